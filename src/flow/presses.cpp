#include "flow/presses.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "article/article.h"
#include "core/display.h"
#include "core/input.h"
#include "flow/find.h"
#include "flow/magazine.h"
#include "platform/platform.h"
#include "viewer/viewer.h"

StickPointerRecord StickPointer;

namespace {

// The stick's lean that moves nothing (a stick at rest is seldom at 0).
constexpr int32_t DeadZone = 8000;
// Pixels a millisecond at full lean, in 1/65536: 600 pixels a second.
constexpr int64_t FullSpeed = 39322;

void PointAt(const LinkSpot& spot)
{
    InputState.CursorX = spot.X;
    InputState.CursorY = spot.Y;
    plat::MovePointer(spot.X, spot.Y);
}

// Tab: the pointer to the next link on the page, or the previous one; past the last (the
// first) the page turns as Page Down (Page Up) would and its first (last) link is taken.
void NextLink(bool forward)
{
    Article* a = ArticlePointer;
    std::vector<LinkSpot> spots = LinksOnPage(a);
    const void* current = LinkAt(a, InputState.CursorX, InputState.CursorY);
    const auto here = std::find_if(spots.begin(), spots.end(),
                                   [&](const LinkSpot& s) { return s.Link == current; });
    const int32_t i = here == spots.end() ? -1 : int32_t(here - spots.begin());
    const int32_t next = forward ? i + 1 : (i < 0 ? int32_t(spots.size()) - 1 : i - 1);
    if (next >= 0 && next < int32_t(spots.size())) return PointAt(spots[next]);
    const int32_t row = a->TopRow;
    MovePage(!forward);
    if (a->TopRow != row) spots = LinksOnPage(a);
    if (!spots.empty()) PointAt(forward ? spots.front() : spots.back());
}

// 1/65536 pixel a millisecond for a lean of one axis; growing with its square, for fine
// moves near the middle.
int64_t StickSpeed(int32_t lean)
{
    const int64_t past = std::abs(lean) - DeadZone;
    if (past <= 0) return 0;
    constexpr int64_t range = 32767 - DeadZone;
    const int64_t speed =
        std::min(past, range) * std::min(past, range) * FullSpeed / (range * range);
    return lean < 0 ? -speed : speed;
}

// One axis moved by `distance` (1/65536 pixel), within 0..size-1.
int32_t Moved(int32_t position, int32_t& fraction, int64_t distance, int32_t size)
{
    const int64_t at = (int64_t(position) << 16) + fraction + distance;
    const int64_t clamped = std::clamp<int64_t>(at, 0, (int64_t(size - 1) << 16) | 0xFFFF);
    fraction = int32_t(clamped & 0xFFFF);
    return int32_t(clamped >> 16);
}

}  // namespace

void HandleKeyPresses()
{
    for (KeyPress press; PopKeyPress(&press);) {
        if (FindKeyPress(press)) continue;
        if (press.Key == 'C' && press.Ctrl)
            plat::SetClipboardText(ArticlePlainText(ArticlePointer));
        else if (press.Key == plat::VK_TAB && !press.Ctrl)
            NextLink(!press.Shift);
    }
    ShowFindLine();
}

void MovePointerWithStick()
{
    StickPointerRecord& stick = StickPointer;
    const int64_t vx = StickSpeed(InputEvents.StickX), vy = StickSpeed(InputEvents.StickY);
    const uint32_t now = plat::Clock();
    if (vx == 0 && vy == 0) {
        stick.Moving = false;
        return;
    }
    // A long pause (a page effect) moves no further than a frame or two would.
    const int64_t elapsed = stick.Moving ? std::min<uint32_t>(now - stick.Last, 50) : 0;
    stick.Moving = true;
    stick.Last = now;
    const int32_t x0 = InputState.CursorX, y0 = InputState.CursorY;
    const int32_t x = Moved(x0, stick.FractionX, vx * elapsed, FrameWidth);
    const int32_t y = Moved(y0, stick.FractionY, vy * elapsed, FrameHeight);
    if (x == x0 && y == y0) return;
    InputState.CursorX = x;
    InputState.CursorY = y;
    plat::MovePointer(x, y);
}
