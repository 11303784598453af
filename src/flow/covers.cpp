// The opening and closing covers: a dissolve in, a comb wipe out, both paced by the clock.
#include <cstdlib>
#include <cstring>

#include "core/display.h"
#include "core/input.h"
#include "flow/magazine.h"
#include "platform/platform.h"
#include "viewer/buffers.h"
#include "viewer/panel.h"

namespace {
constexpr uint32_t DissolvePeriod = 40;
constexpr uint32_t CombPeriod = 18;
}  // namespace

void ShowOpeningCover()
{
    QuietTicks = 0xFFFFFF;
    Picture cover{};
    LoadPng("DATA/begcvr.png", &cover);
    RequireScreenSize(cover.Width, cover.Height, cover.Pixels, "DATA/begcvr.png");
    plat::Sleep(2000);

    uint16_t* screen = ComposeBuffer.Pixels;
    std::memset(screen, 0, sizeof(uint16_t) * FramePixels);
    for (int t = 4; t < 256;) {
        const uint32_t t0 = plat::Clock();
        for (int y = 0; y < FrameHeight; ++y) {
            const uint16_t* src = cover.Pixels + y * FrameWidth;
            uint16_t* dst = screen + y * FrameWidth;
            for (int x = 0; x < FrameWidth; ++x)
                if (((x ^ y) & 0xFF) <= t) dst[x] = src[x];
        }
        const uint32_t d = plat::Clock() - t0;
        // A late step is made up by a larger increment.
        if (d > DissolvePeriod)
            t += int(d / DissolvePeriod) * 4;
        else
            plat::WaitUntilElapsed(t0, DissolvePeriod);
        t += 4;
        PresentFrame(screen);
    }
    PresentFrame(cover.Pixels);
    std::free(cover.Pixels);
    plat::Sleep(4000);
}

void ShowClosingCover()
{
    QuietTicks = 0xFFFFFF;
    Picture cover{};
    LoadJpeg("DATA/endcvr.jpg", &cover);
    RequireScreenSize(cover.Width, cover.Height, cover.Pixels, "DATA/endcvr.jpg");

    uint16_t* screen = ComposeBuffer.Pixels;
    std::memset(screen, 0, sizeof(uint16_t) * FramePixels);
    PresentFrame(screen);
    for (int w = 4; w < FrameWidth;) {
        const uint32_t t0 = plat::Clock();
        for (int y = 0; y < FrameHeight; ++y) {
            const uint16_t* src = cover.Pixels + y * FrameWidth;
            uint16_t* dst = screen + y * FrameWidth;
            // Odd rows come in from the left, even rows from the right.
            if (y & 1)
                std::memcpy(dst, src + FrameWidth - w, sizeof(uint16_t) * w);
            else
                std::memcpy(dst + FrameWidth - w, src, sizeof(uint16_t) * w);
        }
        PresentFrame(screen);
        const uint32_t d = plat::Clock() - t0;
        if (d > CombPeriod)
            w += int(d / CombPeriod) * 4;
        else
            plat::WaitUntilElapsed(t0, CombPeriod);
        w += 4;
    }
    PresentFrame(cover.Pixels);
    std::free(cover.Pixels);
}
