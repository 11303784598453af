// The main window in a browser: the page's canvas. Its pixels stay 640 x 480 whatever the
// screen's pixel ratio, and the page scales the canvas with the frame's aspect, so drawing,
// the canvas and the pointer agree on every screen; full screen is the page's. The message
// loop sleeps until SDL queues an event instead of polling: an idle page costs nothing. A
// game controller is the exception: the browser tells of its buttons only when asked.
#include <emscripten.h>

#include "platform/platform.h"
#include "platform/sdl/sdl_internal.h"

// The JavaScript below names its arguments $0, $1.
#pragma clang diagnostic ignored "-Wdollar-in-identifier-extension"

namespace plat::sdl {
namespace {

// Until Module.wakeMain() is called or, when `ms` is not 0, that many milliseconds have
// passed; at once when it was called since the last sleep.
// clang-format off
EM_ASYNC_JS(void, SleepUntilWoken, (int ms), {
    if (!Module.wakePending) await new Promise(resolve => {
        const timer = ms ? setTimeout(() => { Module.resumeMain = null; resolve(); }, ms) : 0;
        Module.resumeMain = () => { clearTimeout(timer); resolve(); };
    });
    Module.wakePending = false;
});
// clang-format on

// A plugged-in controller's buttons and stick are read at every poll (SDL asks the browser's
// gamepad support): about once a frame.
constexpr int PadPollMs = 16;

// Events come from the page's handlers, which run on the main thread while it sleeps. The
// marker SDL queues at every poll is no event.
int SDLCALL WakeOnEvent(void*, SDL_Event* event)
{
    if (event->type != SDL_POLLSENTINEL && IsMainThread()) EM_ASM({ Module.wakeMain(); });
    return 0;
}

}  // namespace

SDL_Window* MakeMainWindow(bool)
{
    State& s = S();
    // clang-format off
    EM_ASM({
        Module.wakeMain = () => {
            const resume = Module.resumeMain;
            Module.resumeMain = null;
            if (resume) resume();
            else Module.wakePending = true;
        };
    });
    // clang-format on
    SDL_AddEventWatch(WakeOnEvent, nullptr);
    // Neither resizable nor high-DPI: SDL would size the canvas's pixels after its box.
    s.window = SDL_CreateWindow("Mivora", 0, 0, Width, Height, SDL_WINDOW_HIDDEN);
    if (s.window) ShowScaling();
    return s.window;
}

void ToggleFullscreen()
{
    EM_ASM({ Module.toggleFullscreen(); });
}

void ShowScaling()
{
    EM_ASM({ Module.canvas.classList.toggle('smooth', $0); }, S().scaling == Scaling::Smooth);
}

bool WaitEvent(SDL_Event& event)
{
    while (!SDL_PollEvent(&event)) SleepUntilWoken(SDL_NumJoysticks() > 0 ? PadPollMs : 0);
    return true;
}

void WakeMainThread()
{
    MAIN_THREAD_ASYNC_EM_ASM({ Module.wakeMain(); });
}

// The message loop reads the gamepads itself (WaitEvent).
void PollControllers() {}

// Nothing else is polled in a browser: no folder is watched, there is no CD.
std::chrono::milliseconds IdleFrameWait() { return std::chrono::milliseconds(1000); }

}  // namespace plat::sdl
