// Fingers on the main window, as a reader on a phone or a touch screen expects: a tap follows
// the link or presses the button under it, a drag up or down scrolls the rows with the finger,
// a swipe sideways turns the page. Only the first finger counts.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "platform/platform.h"
#include "platform/sdl/sdl_internal.h"

namespace plat::sdl {
namespace {

// Frame pixels a finger may wander and still tap; beyond them it drags or swipes.
constexpr float Slop = 12;
// Frame pixels of drag per row scrolled: about a line of text.
constexpr float RowPixels = 16;

intptr_t FrameLParam(float x, float y)
{
    const int fx = std::min(Width - 1, std::max(0, static_cast<int>(x * Width)));
    const int fy = std::min(Height - 1, std::max(0, static_cast<int>(y * Height)));
    return static_cast<intptr_t>(static_cast<uint32_t>(fy) << 16 | static_cast<uint32_t>(fx));
}

}  // namespace

void DispatchTouch(const SDL_TouchFingerEvent& finger)
{
    State& s = S();
    State::Touch& t = s.touch;
    if (finger.type == SDL_FINGERDOWN) {
        if (t.down) return;
        t = State::Touch{finger.fingerId, true, finger.x, finger.y};
        return;
    }
    if (!t.down || finger.fingerId != t.finger) return;
    const float dx = (finger.x - t.startX) * Width, dy = (finger.y - t.startY) * Height;
    if (t.gesture == State::Touch::Undecided && std::max(std::fabs(dx), std::fabs(dy)) >= Slop)
        t.gesture = std::fabs(dy) >= std::fabs(dx) ? State::Touch::Rows : State::Touch::Page;
    if (t.gesture == State::Touch::Rows) {
        // A finger going up pulls the later rows into view, as the wheel turned down does.
        const int rows = static_cast<int>(dy / RowPixels);
        if (rows != t.rowsScrolled) {
            s.input.PushWheel(rows - t.rowsScrolled, false);
            t.rowsScrolled = rows;
            InputQueued();
        }
    }
    if (finger.type != SDL_FINGERUP) return;
    t.down = false;
    if (t.gesture == State::Touch::Undecided) {
        s.input.PushTap(FrameLParam(finger.x, finger.y));
        InputQueued();
    } else if (t.gesture == State::Touch::Page) {
        // Swiped to the left: the next page comes in from the right.
        s.input.PushWheel(dx < 0 ? -1 : 1, true);
        InputQueued();
    }
}

}  // namespace plat::sdl
