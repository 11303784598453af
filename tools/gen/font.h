// The magazine's 8 x 16 bitmap font (DATA/font1.fnt), converted from Terminus Bold when the
// project is built: 256 glyphs in code page 437 order, 16 bytes each.
#pragma once
#include <cstdint>

namespace gen {
extern const uint8_t kIssueFont[4096];
}
