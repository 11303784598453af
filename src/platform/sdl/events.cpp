// The message loop of the SDL platform: SDL's events turned into the window procedure's
// messages, our own events from the worker and the timers, the clock and the waits.
#include <chrono>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include "platform/platform.h"
#include "platform/sdl/sdl_internal.h"

namespace plat {
namespace sdl {
namespace {

struct Call {
    std::function<void()> work;
    bool done = false;
};

Uint32 TimerCallback(Uint32 interval, void* param)
{
    PushUser(TimerTick, param);
    return interval;
}

void Dispatch(const SDL_Event& event)
{
    State& s = S();
    if (HandleOwnEvent(event) || DispatchInput(event)) return;
    switch (event.type) {
    case SDL_QUIT:
        Deliver(WM_CLOSE, 0, 0);
        break;
    case SDL_WINDOWEVENT:
        if (!IsMainWindowEvent(event.window.windowID)) break;
        if (event.window.event == SDL_WINDOWEVENT_CLOSE) Deliver(WM_CLOSE, 0, 0);
        if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) ApplyScaling();
        // The picture is not sent again while it stays the same: redrawn here.
        if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
            event.window.event == SDL_WINDOWEVENT_EXPOSED)
            Redraw();
        break;
    case SDL_RENDER_TARGETS_RESET:
    case SDL_RENDER_DEVICE_RESET:
        // The texture's contents (or the texture) are gone: the frame on the screen is sent
        // again, as the worker does not send a frame that stays the same.
        if (s.renderer) {
            std::string error;
            {
                std::lock_guard lock(s.frameLock);
                if (MakeTexture(error)) s.pendingFull = true;
            }
            ApplyScaling();
            ShowPendingFrame();
        }
        break;
    default:
        break;
    }
}

// Does the comma-separated driver list `wanted` name `driver`?
bool NamesDriver(const char* wanted, const char* driver)
{
    if (!wanted) return false;
    const size_t length = std::strlen(driver);
    for (const char* p = wanted;; ++p) {
        const char* end = std::strchr(p, ',');
        size_t n = end ? static_cast<size_t>(end - p) : std::strlen(p);
        if (n == length && SDL_strncasecmp(p, driver, n) == 0) return true;
        if (!end) return false;
        p = end;
    }
}
}  // namespace

State& S()
{
    static State* state = new State;
    return *state;
}

bool IsMainThread()
{
#if MIVORA_ONE_THREAD
    return !OnWorker();
#else
    return std::this_thread::get_id() == S().mainThread;
#endif
}

void PushUser(int code, void* data1, void* data2)
{
    SDL_Event event{};
    event.type = S().userEvent;
    event.user.code = code;
    event.user.data1 = data1;
    event.user.data2 = data2;
    SDL_PushEvent(&event);
    if (!IsMainThread()) WakeMainThread();
}

void RunOnMain(std::function<void()> work)
{
    State& s = S();
    if (IsMainThread() || !s.loopRunning || !s.videoUp) {
        work();
        return;
    }
    auto call = std::make_shared<Call>();
    call->work = std::move(work);
    auto* handle = new std::shared_ptr<Call>(call);
    PushUser(MainCall, handle);
    std::unique_lock lock(s.lock);
    s.changed.wait_for(lock, std::chrono::seconds(2), [&] { return call->done; });
}

void Deliver(uint32_t message, uintptr_t wParam, intptr_t lParam)
{
    if (S().proc) S().proc(message, wParam, lParam);
}

void DeliverInput(uint32_t message, uintptr_t wParam, intptr_t lParam)
{
    S().input.Push(message, wParam, lParam);
    InputQueued();
}

void InputQueued()
{
    State& s = S();
    if (s.proc) s.input.Deliver(s.proc);
    std::lock_guard lock(s.lock);
    ++s.inputs;
    s.changed.notify_all();
}

bool EnsureVideo(std::string& error)
{
    State& s = S();
    if (s.videoUp) return true;
    // Signals end the process as usual instead of becoming a close request.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_TIMER | SDL_INIT_EVENTS) != 0) {
        error = SDL_GetError();
        return false;
    }
    // Without a display SDL falls back to drivers that show nothing, where the launcher would
    // wait for a click nobody can make. They serve only who asks for them by name.
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0) &&
        !NamesDriver(SDL_GetHint(SDL_HINT_VIDEODRIVER), driver)) {
        error = std::string("No display to open (check DISPLAY or WAYLAND_DISPLAY); SDL found only its ") +
                driver + " video driver";
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return false;
    }
    // Game controllers are a bonus: without them the keyboard and the mouse still work.
    SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER);
    s.mainThread = std::this_thread::get_id();
    s.userEvent = SDL_RegisterEvents(1);
    s.videoUp = true;
    return true;
}

bool HandleOwnEvent(const SDL_Event& event)
{
    State& s = S();
    if (!s.videoUp || event.type != s.userEvent) return false;
    switch (event.user.code) {
    case FrameReady:
        ShowPendingFrame();
        break;
    case CloseRequest:
        Deliver(WM_CLOSE, 0, 0);
        {
            std::lock_guard lock(s.lock);
            ++s.closesHandled;
            s.changed.notify_all();
        }
        break;
    case TimerTick:
        Deliver(WM_TIMER, reinterpret_cast<uintptr_t>(event.user.data1), 0);
        break;
    case MainCall: {
        auto* handle = static_cast<std::shared_ptr<Call>*>(event.user.data1);
        (*handle)->work();
        {
            std::lock_guard lock(s.lock);
            (*handle)->done = true;
            s.changed.notify_all();
        }
        delete handle;
        break;
    }
    case CursorUpdate:
        ApplyCursor();
        break;
    case PointerMove: WarpPointer(event); break;
    case InputReady: InputQueued(); break;
    default:
        break;
    }
    return true;
}

}  // namespace sdl

using namespace sdl;

// ---- Clock and waits -------------------------------------------------------------------
namespace {
const auto ProgramStart = std::chrono::steady_clock::now();
}

uint32_t Clock()
{
    auto elapsed = std::chrono::steady_clock::now() - ProgramStart;
    return static_cast<uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count());
}

void Sleep(uint32_t ms)
{
    SyncPoint sync;
    SleepUntil(WorkerClock::now() + std::chrono::milliseconds(ms));
}

// Sleeps most of the wait and spins only its last millisecond.
void WaitUntilElapsed(uint32_t start, uint32_t ms)
{
    SyncPoint sync;
    for (;;) {
        uint32_t elapsed = Clock() - start;
        if (elapsed >= ms) return;
        uint32_t left = ms - elapsed;
        if (left > 1)
            SleepUntil(WorkerClock::now() + std::chrono::milliseconds(left - 1));
        else
            std::this_thread::yield();
    }
}

void StartTimer(uint32_t id, uint32_t ms)
{
    SDL_TimerID timer = SDL_AddTimer(ms, TimerCallback, reinterpret_cast<void*>(static_cast<uintptr_t>(id)));
    if (timer) S().timers.emplace_back(id, timer);
}

void StopTimer(uint32_t id)
{
    auto& timers = S().timers;
    for (auto it = timers.begin(); it != timers.end();) {
        if (it->first == id) {
            SDL_RemoveTimer(it->second);
            it = timers.erase(it);
        } else {
            ++it;
        }
    }
}

void RunMessageLoop()
{
    State& s = S();
    s.quit = false;
    s.loopRunning = true;
    SDL_Event event;
    while (!s.quit && WaitEvent(event)) Dispatch(event);
    s.loopRunning = false;
    std::lock_guard lock(s.lock);
    s.changed.notify_all();
}

void PostQuit() { S().quit = true; }

void InputPolled() { S().input.Polled(); }

void SendClose()
{
    State& s = S();
    if (IsMainThread()) {
        Deliver(WM_CLOSE, 0, 0);
        return;
    }
    uint64_t mine;
    {
        std::lock_guard lock(s.lock);
        mine = ++s.closesPosted;
    }
    PushUser(CloseRequest);
    std::unique_lock lock(s.lock);
    s.changed.wait(lock, [&] { return s.closesHandled >= mine || !s.loopRunning; });
}

}  // namespace plat
