// The GIF decoder behind LoadGif, usable on bytes in memory.
#pragma once
#include <cstddef>
#include <cstdint>

#include "data/picture.h"

// Fills `picture` (a new AllocZeroed index block) and the 768-byte `palette`. False for a
// file the decoder refuses, with `why` (when given) saying why; nothing is left allocated
// then. A picture over kMaxPicturePixels is refused with its Width and Height set and
// Indices null.
bool DecodeGif(const uint8_t* data, size_t size, IndexedPicture* picture, uint8_t* palette,
               const char** why = nullptr);
