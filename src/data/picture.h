// Pictures decoded into 16-bit 5-5-5 pixels, 0 meaning only pure black (transparent).
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

struct Picture {
    int32_t Width;
    int32_t Height;
    uint16_t* Pixels;  // AllocZeroed block, owner frees
};

struct IndexedPicture {
    int32_t Width;
    int32_t Height;
    uint8_t* Indices;  // AllocZeroed block, owner frees
};

uint16_t PackRgb555(uint8_t r, uint8_t g, uint8_t b);

void LoadPicture(const char* name, Picture* picture);
void LoadPng(const char* name, Picture* picture);
// LoadPng's decoding of bytes already in memory (an author's file); `name` names them in errors.
void DecodePng(const char* name, const uint8_t* data, int32_t size, Picture* picture);
// A palette or grey PNG as stored: its indices (grey levels) in a new AllocZeroed block and
// the 768-byte palette (a grey ramp for grey). False, with `why`, for any other file; nothing
// is left allocated then.
bool DecodeIndexedPng(const uint8_t* data, size_t size, IndexedPicture* picture,
                      uint8_t* palette, std::string* why);
void LoadJpeg(const char* name, Picture* picture);
void LoadGifPicture(const char* name, Picture* picture);
// palette: 768 bytes, red, green, blue per entry.
void LoadGif(const char* name, IndexedPicture* picture, uint8_t* palette);

// The most pixels a picture may have: eight screens of 640 x 480 (640 x 3840, or 1600 x 1536).
// A page shows 640 x 480; more has no use in an issue, and a small file can declare far more
// (an 8 KB PNG of 8192 x 8192 decodes to 133 MB). The loaders refuse larger pictures from
// their headers, before decoding.
constexpr int64_t kScreenPixels = 640 * 480;
constexpr int64_t kMaxPicturePixels = 8 * kScreenPixels;
// Fatal "Picture too large !", naming the picture and its size.
[[noreturn]] void PictureTooLarge(const char* name, int64_t width, int64_t height);
