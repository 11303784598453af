// The opening and closing covers: a dissolve in, a comb wipe out, both paced by the clock.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "core/display.h"
#include "core/input.h"
#include "core/pacing.h"
#include "flow/magazine.h"
#include "platform/platform.h"
#include "viewer/buffers.h"
#include "viewer/panel.h"

namespace {
constexpr uint32_t DissolvePeriod = 40;
constexpr uint32_t CombPeriod = 18;
// A long pause is waited out in steps of this, so that a key or a click ends it at once.
constexpr uint32_t PauseStep = 20;

// The reader pressed a key or a button since `presses` were counted.
bool Skipped(uint32_t presses) { return InputEvents.Presses != presses; }

// Waits until `ms` after `start` as one pause would; true when a press came meanwhile.
bool PauseUnlessSkipped(uint32_t ms, uint32_t presses, uint32_t start = plat::Clock())
{
    for (uint32_t waited = 0; waited < ms; waited = std::min(ms, waited + PauseStep)) {
        plat::WaitUntilElapsed(start, std::min(ms, waited + PauseStep));
        if (Skipped(presses)) return true;
    }
    return false;
}

// What skipped the cover does nothing else: its presses are dropped, a click is not a click
// on the page, and a key still held counts for nothing until it is released (X aside, which
// leaves as it always did).
void SwallowSkip()
{
    ForgetKeyPresses();
    ConsumeClick();
    if (InputState.KeyCode != 'X') IgnoreHeldKey();
}
}  // namespace

ClosingCoverRecord ClosingCover;

void ShowOpeningCover()
{
    QuietTicks = 0xFFFFFF;
    const uint32_t presses = InputEvents.Presses;
    // The time the picture takes to load is part of the blank pause, as every step's work is
    // part of its period: the cover keeps the clock.
    const uint32_t start = plat::Clock();
    Picture cover{};
    LoadPng("DATA/begcvr.png", &cover);
    RequireScreenSize(cover.Width, cover.Height, cover.Pixels, "DATA/begcvr.png");
    if (PauseUnlessSkipped(2000, presses, start)) {
        std::free(cover.Pixels);
        return SwallowSkip();
    }

    uint16_t* screen = ComposeBuffer.Pixels;
    std::memset(screen, 0, sizeof(uint16_t) * FramePixels);
    StepClock steps(DissolvePeriod, start + 2000);
    for (int t = 4; t < 256;) {
        for (int y = 0; y < FrameHeight; ++y) {
            const uint16_t* src = cover.Pixels + y * FrameWidth;
            uint16_t* dst = screen + y * FrameWidth;
            for (int x = 0; x < FrameWidth; ++x)
                if (((x ^ y) & 0xFF) <= t) dst[x] = src[x];
        }
        const uint32_t d = steps.Elapsed();
        // A late step is made up by a larger increment.
        if (d > DissolvePeriod)
            t += int(d / DissolvePeriod) * 4;
        else
            steps.Wait();
        t += 4;
        PresentFrame(screen);
        if (Skipped(presses)) break;
        d > DissolvePeriod ? steps.Restart() : steps.Next();
    }
    if (!Skipped(presses)) PresentFrame(cover.Pixels);
    std::free(cover.Pixels);
    // The whole picture's present is part of the held cover too.
    if (Skipped(presses) || PauseUnlessSkipped(4000, presses, steps.Start())) SwallowSkip();
}

void ShowClosingCover()
{
    QuietTicks = 0xFFFFFF;
    const uint32_t presses = InputEvents.Presses;
    ClosingCover = {presses, false};
    Picture cover{};
    LoadJpeg("DATA/endcvr.jpg", &cover);
    RequireScreenSize(cover.Width, cover.Height, cover.Pixels, "DATA/endcvr.jpg");

    uint16_t* screen = ComposeBuffer.Pixels;
    std::memset(screen, 0, sizeof(uint16_t) * FramePixels);
    PresentFrame(screen);
    StepClock steps(CombPeriod);
    for (int w = 4; w < FrameWidth;) {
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
        if ((ClosingCover.Skipped = Skipped(presses))) break;
        const uint32_t d = steps.Elapsed();
        if (d > CombPeriod) {
            w += int(d / CombPeriod) * 4;
            steps.Restart();
        } else {
            steps.Wait();
            steps.Next();
        }
        w += 4;
    }
    if (!ClosingCover.Skipped) PresentFrame(cover.Pixels);
    std::free(cover.Pixels);
}

void HoldClosingCover(uint32_t ms)
{
    if (!ClosingCover.Skipped) ClosingCover.Skipped = PauseUnlessSkipped(ms, ClosingCover.Presses);
}
