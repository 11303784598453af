// The main window on a desktop: sized to the screen, full screen or a window, switched with
// Alt+Enter; the message loop waits in SDL. The browser's counterparts are in
// platform/web/canvas.cpp.
#include <algorithm>
#include <chrono>

#include "platform/platform.h"
#include "platform/sdl/sdl_internal.h"

namespace plat::sdl {
namespace {

// The largest whole multiple of the frame within nine tenths of the desktop (2x on
// 1920 x 1080).
void DefaultWindowSize(int& w, int& h)
{
    SDL_DisplayMode desktop{};
    int k = 1;
    if (SDL_GetDesktopDisplayMode(0, &desktop) == 0)
        k = std::max(1, std::min(desktop.w * 9 / 10 / Width, desktop.h * 9 / 10 / Height));
    w = Width * k;
    h = Height * k;
}

// Full screen is a borderless window over the whole display, also where no window manager
// makes full screen windows for us.
void EnterFullscreen()
{
    State& s = S();
    SDL_Rect bounds{0, 0, Width, Height};
    SDL_GetDisplayBounds(std::max(0, SDL_GetWindowDisplayIndex(s.window)), &bounds);
    SDL_SetWindowBordered(s.window, SDL_FALSE);
    SDL_SetWindowPosition(s.window, bounds.x, bounds.y);
    SDL_SetWindowSize(s.window, bounds.w, bounds.h);
    SDL_SetWindowFullscreen(s.window, SDL_WINDOW_FULLSCREEN_DESKTOP);
    s.fullscreen = true;
}

}  // namespace

SDL_Window* MakeMainWindow(bool windowed)
{
    // Controllers are read where something wakes anyway (PollControllers, WaitEvent): SDL's
    // own wait would read them every millisecond while one is plugged in.
    SDL_SetHint(SDL_HINT_AUTO_UPDATE_JOYSTICKS, "0");
    State& s = S();
    DefaultWindowSize(s.windowWidth, s.windowHeight);
    // High-DPI displays get the full drawable size.
    const Uint32 flags = SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    const int x = SDL_WINDOWPOS_CENTERED, y = SDL_WINDOWPOS_CENTERED;
    // Ready for the OpenGL renderer the display will make, which would otherwise destroy the
    // window and make it again; without OpenGL the software renderer takes it as it is.
    s.window =
        SDL_CreateWindow("Mivora", x, y, s.windowWidth, s.windowHeight, flags | SDL_WINDOW_OPENGL);
    if (!s.window)
        s.window = SDL_CreateWindow("Mivora", x, y, s.windowWidth, s.windowHeight, flags);
    if (!s.window) return nullptr;
    SDL_SetWindowMinimumSize(s.window, Width / 2, Height / 2);
    if (!windowed) EnterFullscreen();
    return s.window;
}

// Alt+Enter: the frame and the input state stay as they are.
void ToggleFullscreen()
{
    State& s = S();
    if (!s.fullscreen) {
        SDL_GetWindowSize(s.window, &s.windowWidth, &s.windowHeight);
        EnterFullscreen();
    } else {
        SDL_SetWindowFullscreen(s.window, 0);
        SDL_SetWindowBordered(s.window, SDL_TRUE);
        SDL_SetWindowSize(s.window, s.windowWidth, s.windowHeight);
        SDL_SetWindowPosition(s.window, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
        s.fullscreen = false;
    }
    ApplyScaling();
    Redraw();
}

void ShowScaling()
{
    ApplyScaling();
    Redraw();
}

// While the reader runs its worker reads the controllers; a dialog has none beside it and
// reads them itself: once a frame while one is plugged in, else (to see one plugged in) at
// each event, as SDL's own wait did.
bool WaitEvent(SDL_Event& event)
{
    constexpr int PadPollMs = 16;
    if (S().loopRunning) return SDL_WaitEvent(&event) != 0;
    while (SDL_NumJoysticks() > 0) {
        if (SDL_WaitEventTimeout(&event, PadPollMs)) return true;
        SDL_GameControllerUpdate();
    }
    const bool got = SDL_WaitEvent(&event) != 0;
    SDL_GameControllerUpdate();
    return got;
}

// The worker's waits come once a frame or more often; the controllers are read at most every
// few milliseconds, and what changed comes to the main thread as SDL's events.
void PollControllers()
{
    using Clock = std::chrono::steady_clock;
    static Clock::time_point last;
    const Clock::time_point now = Clock::now();
    if (now - last < std::chrono::milliseconds(8)) return;
    last = now;
    SDL_GameControllerUpdate();
}

// SDL's wait wakes by itself.
void WakeMainThread() {}

// The worker composes every frame: the live preview, the CD and the game controllers are
// polled on the way.
std::chrono::milliseconds IdleFrameWait() { return std::chrono::milliseconds(0); }

}  // namespace plat::sdl
