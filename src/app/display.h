// Presentation of 640 x 480 5-5-5 frames.
#pragma once
#include <cstdint>

constexpr int FrameWidth = 640;
constexpr int FrameHeight = 480;
constexpr int FramePixels = FrameWidth * FrameHeight;

extern int32_t PixelFormat;  // 0 Rgb555, 1 Rgb565, 2 Xrgb8888

void InitDisplay();
void PresentFrame(const uint16_t* pixels);
void ReleaseDisplay();
