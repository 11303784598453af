// Presentation of 640 x 480 5-5-5 frames.
#pragma once
#include <cstdint>
#include <mutex>

constexpr int FrameWidth = 640;
constexpr int FrameHeight = 480;
constexpr int FramePixels = FrameWidth * FrameHeight;

// A window ("-win"), not the full screen; set by start-up before InitDisplay.
extern bool WindowedMode;
extern int32_t PixelFormat;  // 0 Rgb555, 1 Rgb565, 2 Xrgb8888
// Guards the display in set-up, every presentation and release.
extern std::recursive_mutex DisplayLock;

void InitDisplay();
void PresentFrame(const uint16_t* pixels);
void ReleaseDisplay();

// Row conversions of the presentation. 5-6-5: red and green move up one bit, green's lowest
// bit takes blue's highest. The two 5-6-5 loops give the same result.
void ConvertRow565Words32(const uint16_t* source, uint16_t* target, int pixels);
void ConvertRow565Words64(const uint16_t* source, uint16_t* target, int pixels);
void ConvertRowXrgb8888(const uint16_t* source, uint32_t* target, int pixels);
