// The display: set-up, presentation of frames in the screen's layout, release.
#include "core/display.h"

#include <cstring>
#include <string>
#include <vector>

#include "core/fatal.h"
#include "platform/platform.h"
#include "setup/settings.h"

bool WindowedMode = false;
int32_t PixelFormat = 0;
std::recursive_mutex DisplayLock;

namespace {
int32_t DisplayInitialised;
bool DisplayReady;
// The frame last handed to the screen: the same frame again is neither converted nor
// uploaded, which is most frames of a reader who reads.
std::vector<uint16_t> OnScreen;
}  // namespace

// The conversions are plain word loops the compiler turns into vector code; GCC needs its
// full loop vectoriser for that, which -O2 leaves out, and a wider copy is picked at load
// time where the processor has one.
// Windows has no ifunc to pick one by: the plain copy there.
#if defined(__GNUC__) && !defined(__clang__) && defined(__x86_64__) && !defined(_WIN32)
#define MIVORA_VECTORISE __attribute__((optimize("O3"), target_clones("default", "avx2", "arch=x86-64-v4")))
#else
#define MIVORA_VECTORISE
#endif

// Two pixels per 32-bit word; `pixels` is even (a row is 640).
MIVORA_VECTORISE void ConvertRow565Words32(const uint16_t* __restrict source, uint16_t* __restrict target,
                                           int pixels)
{
    for (int i = 0; i < pixels / 2; ++i) {
        uint32_t w;
        std::memcpy(&w, source + 2 * i, 4);
        w = (w & 0x001F001Fu) | ((w << 1) & 0xFFE0FFE0u);
        std::memcpy(target + 2 * i, &w, 4);
    }
}

// Four pixels per 64-bit word (a row is 640); the bit shifted across a pixel boundary lands
// under the mask.
MIVORA_VECTORISE void ConvertRow565Words64(const uint16_t* __restrict source, uint16_t* __restrict target,
                                           int pixels)
{
    for (int i = 0; i < pixels / 4; ++i) {
        uint64_t w;
        std::memcpy(&w, source + 4 * i, 8);
        w = (w & 0x001F001F001F001Full) | ((w << 1) & 0xFFE0FFE0FFE0FFE0ull);
        std::memcpy(target + 4 * i, &w, 8);
    }
}

// Each 5-bit channel c widens to c << 3 | c >> 2, so white stays white.
MIVORA_VECTORISE void ConvertRowXrgb8888(const uint16_t* __restrict source, uint32_t* __restrict target,
                                         int pixels)
{
    for (int i = 0; i < pixels; ++i) {
        uint32_t p = source[i];
        uint32_t rgb = (p & 0x7C00) << 9 | (p & 0x03E0) << 6 | (p & 0x001F) << 3;  // c << 3 per channel
        target[i] = rgb | ((rgb >> 5) & 0x070707);                                   // | c >> 2
    }
}

void InitDisplay()
{
    std::unique_lock lock(DisplayLock);
    plat::Sleep(1000);
    DisplayInitialised = 1;
    plat::ScreenLayout layout = plat::ScreenLayout::Rgb555;
    std::string error;
    if (!plat::OpenDisplay(WindowedMode, RunSettings.WaitVsync == 1, RunSettings.UseBltFast == 1, layout,
                           error)) {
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
    if (!OnScreen.empty() && std::memcmp(OnScreen.data(), pixels, FramePixels * 2) == 0) {
        plat::RepeatFrame();
        return;
    }
    int pitch = 0;
    auto* target = static_cast<uint8_t*>(plat::BeginFrame(pitch));
    if (!target) return;  // the frame is dropped
    OnScreen.assign(pixels, pixels + FramePixels);
    for (int y = 0; y < FrameHeight; ++y) {
        const uint16_t* row = pixels + y * FrameWidth;
        uint8_t* out = target + static_cast<ptrdiff_t>(y) * pitch;
        switch (PixelFormat) {
        case 1:
            if (RunSettings.UseMMX != 0)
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
    plat::EndFrame();
}

void ReleaseDisplay()
{
    if (DisplayInitialised == 0) return;
    std::lock_guard lock(DisplayLock);
    if (DisplayReady) plat::CloseDisplay();
    DisplayReady = false;
    OnScreen.clear();
}
