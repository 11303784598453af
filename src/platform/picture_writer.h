// The writer side of the picture formats: screen shots, the tool's output, test pictures and
// the sample issue's art are all encoded here.
#pragma once
#include <cstdint>
#include <vector>

// A PNG as libpng lays it out: rows top-down, each of Width pixels of ColorType
// (PNG_COLOR_TYPE_*) at Depth bits a sample, padded to whole bytes.
struct PngLayout {
    int32_t Width;
    int32_t Height;
    int32_t Depth = 8;
    int32_t ColorType = 2;  // RGB
    std::vector<uint8_t> Palette;       // red, green, blue per entry
    std::vector<uint8_t> Transparency;  // alpha per palette entry
    int32_t Compression = -1;           // zlib's level, -1 its default
    int32_t Filters = -1;               // PNG_FILTER_* bits to choose from, -1 libpng's choice
    int32_t Strategy = -1;              // zlib's strategy, -1 its default
    bool BlackTransparent = false;      // RGB: pure black is transparent (a tRNS colour)
};

// The file's bytes; empty when libpng refuses the layout.
std::vector<uint8_t> EncodePng(const PngLayout& layout, const uint8_t* samples);
// 8-bit RGB, each 5-bit channel c as c << 3 | c >> 2; `keyed`: RGBA with colour 0 transparent,
// as pictures are drawn on a page.
std::vector<uint8_t> EncodePng555(int32_t width, int32_t height, const uint16_t* pixels,
                                  bool keyed = false);
// The smallest PNG of the same pixels (8-bit channels as above) that libpng makes: a palette
// of the fewest bits per pixel when 256 colours or fewer, else RGB, with colour 0 transparent
// when `keyed`; the filters and zlib strategies that win on such pictures are tried. For
// files that are kept.
std::vector<uint8_t> EncodePng555Small(int32_t width, int32_t height, const uint16_t* pixels,
                                       bool keyed);
// A baseline JPEG of 8-bit samples: 1 component grey, 3 RGB, 4 CMYK. Empty when libjpeg
// refuses.
std::vector<uint8_t> EncodeJpeg(int32_t width, int32_t height, int32_t components,
                                const uint8_t* samples, int32_t quality);
