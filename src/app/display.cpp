/*
 * Converts frames of 5-5-5 pixels to the layout the platform's display reports and shows them.
 * InitDisplay opens the display and keeps that layout in PixelFormat, by which PresentFrame picks
 * the conversion for each row. DisplayReady, changed under DisplayLock, is true only between a
 * successful InitDisplay and ReleaseDisplay; frames presented outside that span are dropped.
 */
#include "app/display.h"

#include <cstring>
#include <string>

#include "app/fatal.h"
#include "app/shell.h"
#include "platform/platform.h"
#include "setup/settings.h"

int32_t PixelFormat = 0;
std::recursive_mutex DisplayLock;

namespace {
int32_t DisplayInitialised;
bool DisplayReady;
}  // namespace

// Two pixels per 32-bit word; `pixels` is even (a row is 640).
void ConvertRow565Words32(const uint16_t* source, uint16_t* target, int pixels)
{
    for (int i = 0; i < pixels; i += 2) {
        uint32_t w;
        std::memcpy(&w, source + i, 4);
        // Red and green move up one bit, blue stays, and the new low green bit takes blue's top
        // bit: 0x7FFF becomes 0xFFFF and 0x0010 becomes 0x0030.
        w = (w & 0x001F001Fu) | ((w << 1) & 0xFFE0FFE0u);
        std::memcpy(target + i, &w, 4);
    }
}

// Four pixels per 64-bit word; the bit shifted across a pixel boundary lands under the mask.
void ConvertRow565Words64(const uint16_t* source, uint16_t* target, int pixels)
{
    // The count must be a multiple of four, as 640 is, or the last word would reach past the row.
    for (int i = 0; i < pixels; i += 4) {
        uint64_t w;
        std::memcpy(&w, source + i, 8);
        w = (w & 0x001F001F001F001Full) | ((w << 1) & 0xFFE0FFE0FFE0FFE0ull);
        std::memcpy(target + i, &w, 8);
    }
}

// Each 5-bit channel c widens to c << 3 | c >> 2, so white stays white.
void ConvertRowXrgb8888(const uint16_t* source, uint32_t* target, int pixels)
{
    for (int i = 0; i < pixels; ++i) {
        uint32_t p = source[i];
        uint32_t r = (p >> 10) & 31, g = (p >> 5) & 31, b = p & 31;
        r = r << 3 | r >> 2;
        g = g << 3 | g >> 2;
        b = b << 3 | b >> 2;
        target[i] = r << 16 | g << 8 | b;
    }
}

void InitDisplay()
{
    std::unique_lock lock(DisplayLock);
    plat::Sleep(1000);
    DisplayInitialised = 1;
    plat::ScreenLayout layout = plat::ScreenLayout::Rgb555;
    std::string error;
    if (!plat::OpenDisplay(WindowedMode == 1, Settings.WaitVsync == 1, Settings.UseBltFast == 1,
                           layout, error)) {
        // FatalError does not return normally, so the lock is given up first; otherwise another
        // thread in PresentFrame would wait on it while the error is handled.
        lock.unlock();
        FatalError(error.c_str());
    }
    PixelFormat = static_cast<int32_t>(layout);
    DisplayReady = true;
}

void PresentFrame(const uint16_t* pixels)
{
    std::lock_guard lock(DisplayLock);
    if (!DisplayReady) return;
    int pitch = 0;
    auto* target = static_cast<uint8_t*>(plat::BeginFrame(pitch));
    if (!target) return;  // the frame is dropped
    for (int y = 0; y < FrameHeight; ++y) {
        const uint16_t* row = pixels + y * FrameWidth;
        // The pitch counts bytes and comes from the platform, so target rows are not assumed to
        // lie FrameWidth pixels apart.
        uint8_t* out = target + static_cast<ptrdiff_t>(y) * pitch;
        switch (PixelFormat) {
        case 1:
            if (Settings.UseMMX != 0)
                ConvertRow565Words64(row, reinterpret_cast<uint16_t*>(out), FrameWidth);
            else
                ConvertRow565Words32(row, reinterpret_cast<uint16_t*>(out), FrameWidth);
            break;
        case 2:
            ConvertRowXrgb8888(row, reinterpret_cast<uint32_t*>(out), FrameWidth);
            break;
        default:
            std::memcpy(out, row, FrameWidth * 2);
            break;
        }
    }
    plat::EndFrame(Settings.WaitVsync == 1);
}

void ReleaseDisplay()
{
    // Before the first InitDisplay this returns without waiting for the lock.
    if (DisplayInitialised == 0) return;
    std::lock_guard lock(DisplayLock);
    if (DisplayReady) plat::CloseDisplay();
    DisplayReady = false;
}
