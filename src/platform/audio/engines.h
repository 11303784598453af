// The two tracker libraries behind one small shape: an engine instance is a loaded module
// with its own play position, rendering 16-bit stereo at the rate it was made for.
// Only xmp.cpp and openmpt.cpp see the libraries' headers.
#pragma once
#include <cstddef>
#include <cstdint>

namespace plat::music::detail {

// Error codes in FMOD's numbering, so the player can show FMOD's texts.
enum : int { kFileNotFound = 9, kUnknownFormat = 10, kLoadError = 11, kNoMemory = 12 };

// True when the library loaded at run time has the major version we were built against.
bool XmpVersionMatches();
bool OpenmptVersionMatches();

// A fresh instance positioned at the start of the module, or null with `code` set.
void* XmpCreate(const uint8_t* data, size_t size, int rate, bool highQuality, int& code);
void* OpenmptCreate(const uint8_t* data, size_t size, int rate, bool highQuality, int& code);

// Fills `frames` stereo frames; the module loops forever. No allocation, no file access.
void XmpRender(void* instance, int16_t* stereo, int frames);
void OpenmptRender(void* instance, int16_t* stereo, int frames);

void XmpDestroy(void* instance);
void OpenmptDestroy(void* instance);

}  // namespace plat::music::detail
