// The main window in a browser: the page's canvas. Its pixels stay 640 x 480 whatever the
// screen's pixel ratio, and the page scales the canvas with the frame's aspect, so drawing,
// the canvas and the pointer agree on every screen; full screen is the page's. The message
// loop sleeps until SDL queues an event instead of polling: an idle page costs nothing. A
// game controller is the exception: the browser tells of its buttons only when asked.
#include <emscripten.h>

#include <algorithm>
#include <chrono>

#include "platform/platform.h"
#include "platform/sdl/sdl_internal.h"

// The JavaScript below names its arguments $0, $1.
#pragma clang diagnostic ignored "-Wdollar-in-identifier-extension"

namespace plat::sdl {
namespace {

// Until Module.wakeMain() is called or, when `ms` is not 0, that many milliseconds have
// passed; at once when it was called since the last sleep. EM_ASYNC_JS with a wake-up of its
// own: the program's end after a sleep (exit() unwinds the stack with ExitStatus) is caught
// here, where EM_ASYNC_JS would leave it an unhandled rejection that Firefox reports as an
// uncaught exception. The wake-up comes as a promise job, never inside a call into the program.
// clang-format off
// One line: the build's metadata takes no line breaks.
_EM_JS(void, SleepUntilWoken, __asyncjs__SleepUntilWoken, (int ms),
    "{ return Asyncify.handleSleep(wakeUp => {"
    "    const resume = () => Promise.resolve().then(() => {"
    "        try { wakeUp(); } catch (error) { if (!(error instanceof ExitStatus)) throw error; }"
    "    });"
    "    if (Module.wakePending) { Module.wakePending = false; resume(); return; }"
    "    const timer = ms ? setTimeout(() => { Module.resumeMain = null; resume(); }, ms) : 0;"
    "    Module.resumeMain = () => { clearTimeout(timer); resume(); };"
    "}); }");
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
#if MIVORA_ONE_THREAD
    WakeMainForWorker = [] { EM_ASM({ Module.wakeMain(); }); };
#endif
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
    while (!SDL_PollEvent(&event)) {
        int ms = SDL_NumJoysticks() > 0 ? PadPollMs : 0;
#if MIVORA_ONE_THREAD
        // The worker's turn comes where the main thread would wait: when its time has come or
        // what it waits for may have happened.
        if (WorkerDue()) {
            WorkerTurn();
            continue;
        }
        const auto until = WorkerDeadline();
        if (until != WorkerClock::time_point::max()) {
            const auto left =
                std::chrono::ceil<std::chrono::milliseconds>(until - WorkerClock::now()).count();
            const int worker = static_cast<int>(std::max<decltype(left)>(1, left));
            ms = ms ? std::min(ms, worker) : worker;
        }
#endif
        SleepUntilWoken(ms);
    }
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
