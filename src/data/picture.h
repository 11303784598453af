// Pictures decoded into 16-bit 5-5-5 pixels, 0 meaning only pure black (transparent).
#pragma once
#include <cstdint>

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
void LoadJpeg(const char* name, Picture* picture);
void LoadGifPicture(const char* name, Picture* picture);
// palette: 768 bytes, red, green, blue per entry.
void LoadGif(const char* name, IndexedPicture* picture, uint8_t* palette);

// Pictures larger than this many pixels are refused by the loaders as broken.
constexpr int64_t kMaxPicturePixels = int64_t{1} << 26;
