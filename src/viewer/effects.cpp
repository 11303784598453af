// Page transitions: dissolve, the two slides and the cross-fade. The dissolve and the
// cross-fade are paced at 40 ms a step; the slides only by the presentation.
#include <cstring>

#include "article/article.h"
#include "core/display.h"
#include "core/pacing.h"
#include "platform/platform.h"
#include "setup/settings.h"
#include "viewer/buffers.h"
#include "viewer/panel.h"
#include "viewer/viewer.h"

namespace {

constexpr uint32_t StepPeriod = 40;
constexpr size_t RowBytes = sizeof(uint16_t) * FrameWidth;

void FillRows(uint16_t* pixels, int32_t first, int32_t end)
{
    if (end > first) std::memset(pixels + first * FrameWidth, 0, RowBytes * (end - first));
}

void CopyRows(uint16_t* destination, const uint16_t* source, int32_t first, int32_t end)
{
    if (end > first)
        std::memcpy(destination + first * FrameWidth, source + first * FrameWidth,
                    RowBytes * (end - first));
}

}  // namespace

int32_t SlideSpeed()
{
    // Anything but a positive speed would never finish the slide. The file is not checked:
    // a whole screen or more slides in no frames, capped so that no offset overflows.
    const int32_t s = RunSettings.SoftScrollSpeed;
    if (s < 1) return 4;
    return s < FrameWidth ? s : FrameWidth;
}

void DissolveEffect(int32_t viewTop, int32_t viewBottom)
{
    const uint16_t* frame = FrameBuffer();
    uint16_t* screen = ComposeBuffer.Pixels;
    const uint8_t* order = Panels.TransitionMap.Indices;
    const int32_t first = viewTop * FrameWidth;
    const int32_t end = viewBottom * FrameWidth;
    StepClock steps(StepPeriod);
    for (uint8_t k = 0; k < 16; ++k) {
        for (int32_t i = first; i < end; ++i)
            if (order[i] <= k) screen[i] = frame[i];
        steps.Wait();
        PresentFrame(screen);
        steps.Next();
    }
}

void SlideEffect(int32_t viewTop, int32_t viewBottom, int32_t direction, int32_t offset,
                 bool composite)
{
    const int32_t s = SlideSpeed();
    const uint16_t* frame = FrameBuffer();
    uint16_t* screen = ComposeBuffer.Pixels;
    uint16_t row[FrameWidth];
    for (int32_t o = offset; o < FrameWidth; o += s) {
        const int32_t kept = FrameWidth - o;
        for (int32_t y = viewTop; y < viewBottom; ++y) {
            uint16_t* dst = screen + y * FrameWidth;
            const uint16_t* src = frame + y * FrameWidth;
            if (direction == 1) {
                // The old page moves left by s, the new one comes in from the right.
                std::memcpy(row, dst + s, sizeof(uint16_t) * kept);
                std::memcpy(dst, row, sizeof(uint16_t) * kept);
                std::memcpy(dst + kept, src, sizeof(uint16_t) * o);
            } else {
                std::memcpy(row, dst + o - s, sizeof(uint16_t) * kept);
                std::memcpy(dst + o, row, sizeof(uint16_t) * kept);
                std::memcpy(dst, src + kept, sizeof(uint16_t) * o);
            }
        }
        if (composite) {
            CompositeOverPanel(ScratchBuffer, screen, viewTop, viewBottom);
            PresentFrame(ScratchBuffer);
        } else {
            PresentFrame(screen);
        }
    }
}

void SlideWithoutBackground(Article* article)
{
    int32_t index = -1;
    ArticleLine* first = FindFirstVisibleLine(article, &index);
    if (!first) return;
    const int32_t s = SlideSpeed();
    const int32_t offset = article->HalfView == 1 ? s + 320 : s;
    if (offset >= FrameWidth) {
        // A slide of no frames: the frame keeps what is on screen.
        Viewer.ScrollEffectPending = false;
        return;
    }
    uint16_t* frame = FrameBuffer();
    const int32_t top = article->ViewTop;
    const int32_t bottom = article->ViewBottom;
    const int32_t direction = Viewer.ScrollEffectDirection;

    ClearLinkCommand();
    article->MouseX = 0;
    article->MouseY = 0;

    // The outgoing page. When its document has been released since, the view rows of the
    // last presented frame stand in for it.
    if (!Viewer.SavedPageReleased) {
        FillRows(frame, top, bottom);
        const int32_t moreBelow = article->MoreBelow;
        int32_t mode = 0;
        if (article->HalfView == 1) mode = direction == 1 ? 1 : 2;
        DrawArticlePage(article, Viewer.SavedPageLine, Viewer.SavedPageIndex, 0, mode);
        article->MoreBelow = moreBelow;
    }
    std::memcpy(ComposeBuffer.Pixels, frame, RowBytes * FrameHeight);

    FillRows(frame, top, bottom);
    DrawArticlePage(article, first, index, 0, 0);
    DrawPageMarks(article, index);
    CopyRows(frame, Panels.CurrentPanel.Pixels, 0, top);
    CopyRows(frame, Panels.CurrentPanel.Pixels, bottom, FrameHeight);
    DrawTitle(article, frame);
    DrawHotSpotHighlight(FrameWidth, FrameHeight, frame);

    // The surroundings of the new frame stay still while the view slides.
    CopyRows(ScratchBuffer, frame, 0, top);
    CopyRows(ScratchBuffer, frame, bottom, FrameHeight);
    SlideEffect(top, bottom, direction, offset, true);
    // The frame holds what is on screen again: an effect of the next step (the cross-fade of
    // a document opened meanwhile) starts from it.
    std::memcpy(frame, ScratchBuffer, RowBytes * FrameHeight);
    Viewer.ScrollEffectPending = false;
}

void CompositeOverPanel(uint16_t* destination, const uint16_t* source, int32_t firstRow,
                        int32_t endRow)
{
    const uint16_t* panel = Panels.CurrentPanel.Pixels;
    // Pixels go in pairs: only a pair that is black on both pixels shows the panel.
    for (int32_t i = firstRow * FrameWidth; i < endRow * FrameWidth; i += 2) {
        const uint16_t* from = (source[i] | source[i + 1]) ? source + i : panel + i;
        destination[i] = from[0];
        destination[i + 1] = from[1];
    }
}

void BlendTowards(uint16_t* destination, const uint16_t* source, const StepClock& steps)
{
    // Two pixels a word; the mask keeps each channel's halves from spilling into the next.
    for (int32_t i = 0; i < FramePixels; i += 2) {
        uint32_t d;
        uint32_t s;
        std::memcpy(&d, destination + i, 4);
        std::memcpy(&s, source + i, 4);
        if (d == s) continue;
        d = ((s & 0x7BDE7BDEu) + (d & 0x7BDE7BDEu)) >> 1;
        std::memcpy(destination + i, &d, 4);
    }
    steps.Wait();
}

void CrossFadeEffect()
{
    StepClock steps(StepPeriod);
    for (int step = 0; step < 8; ++step) {
        BlendTowards(ComposeBuffer.Pixels, FrameBuffer(), steps);
        PresentFrame(ComposeBuffer.Pixels);
        steps.Next();
    }
}
