// Headless platform: no window, no device. The clock is virtual and moves only when the
// program waits; a replay script's lines take effect at those waits (sync points), and the
// worker stays at each sync point until the main thread has delivered every message that may
// go (a release waits for the worker's next sync point after its press) through the window
// procedure, so the same script always gives the same run.
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/headless/headless_internal.h"
#include "platform/headless/replay.h"
#include "platform/log.h"
#include "platform/platform.h"

namespace plat::headless {

ReplayOptions Options;
void (*MessageBoxWriter)(const char* caption, const char* text) = nullptr;

State& S()
{
    static State* state = new State;
    return *state;
}

[[noreturn]] void EndRun(int status, const std::string& line)
{
    LogLine("replay: %s\n", line.c_str());
    std::fflush(stdout);
    std::fflush(stderr);
    FinishAudio();
    // Not the exit handlers: the main thread is still running. Temporary files go all the same.
    QuickExit(status);
}

void Post(State& s, uint32_t message, uintptr_t wParam, intptr_t lParam)
{
    s.queue.Push(message, wParam, lParam);
    s.changed.notify_all();
}

}  // namespace plat::headless

namespace plat {

using namespace headless;

namespace {

bool IsMainThread()
{
#if MIVORA_ONE_THREAD
    return !OnWorker();
#else
    return std::this_thread::get_id() == S().mainThread;
#endif
}

// The worker waits until the main thread has delivered every message that may go now.
void Park(State& s, std::unique_lock<std::mutex>& lock)
{
    s.parked = true;
    s.changed.notify_all();
    s.changed.wait(lock, [&] { return s.loopEnded || (s.loopRunning && !s.queue.Ready() && !s.busy); });
    s.parked = false;
}

void SyncPoint()
{
    State& s = S();
    std::unique_lock lock(s.lock);
    if (!s.scripted) return;
    RunScript(s);
    if (ScriptStalled(s) && s.now - s.lastEffect >= StillRunningMs) EndRun(3, "still running");
    if (!IsMainThread()) {
        s.queue.Arrive();
        Park(s, lock);
        s.queue.Leave();
    }
}

void Advance(uint64_t ms)
{
    State& s = S();
    std::lock_guard order(s.advanceLock);
    uint32_t from;
    {
        std::lock_guard lock(s.lock);
        from = s.clock;
        s.now += ms;
        s.clock = static_cast<uint32_t>(s.now);
        for (Timer& timer : s.timers) {
            // A main thread that is free would see every tick; a cap keeps a long wait cheap.
            for (int n = 0; timer.due <= s.now; timer.due += timer.period) {
                if (n++ < 100) Post(s, WM_TIMER, timer.id, 0);
            }
        }
    }
    AdvanceAudio(from, from + static_cast<uint32_t>(ms));
}

}  // namespace

// ---- Clock and waits -------------------------------------------------------------------
uint32_t Clock() { return S().clock; }

void Sleep(uint32_t ms)
{
    Advance(ms);
    SyncPoint();
}

void WaitUntilElapsed(uint32_t start, uint32_t ms)
{
    uint32_t elapsed = S().clock - start;
    if (elapsed < ms) Advance(ms - elapsed);
    SyncPoint();
}

// ---- Message box, cursor, shell --------------------------------------------------------
namespace {
// Line breaks are written as \n and \r so that one event stays one line.
std::string OneLine(const char* text)
{
    std::string out;
    for (const char* p = text; *p; ++p) {
        if (*p == '\n')
            out += "\\n";
        else if (*p == '\r')
            out += "\\r";
        else
            out += *p;
    }
    return out;
}
}  // namespace

void MessageBox(const char* caption, const char* text)
{
    if (headless::MessageBoxWriter) return headless::MessageBoxWriter(caption, text);
    LogLine("replay: MESSAGEBOX %s: %s\n", caption, OneLine(text).c_str());
}
int ShowCursor(bool show) { return show ? ++S().cursorCount : --S().cursorCount; }
void ShellOpen(const char* target) { LogLine("replay: OPEN %s\n", OneLine(target).c_str()); }
void FileSaved(const std::string&) {}
void ReadingHistory(int) {}

// The script's `clipboard FILE` writes it out.
void SetClipboardText(const std::string& utf8)
{
    std::lock_guard lock(S().lock);
    S().clipboard = utf8;
}

// A later `down` or `click` without a position presses where the pointer went.
void MovePointer(int x, int y)
{
    std::lock_guard lock(S().lock);
    S().mouseX = x;
    S().mouseY = y;
}

CursorHandle SetCursor(CursorHandle cursor)
{
    static CursorHandle current = reinterpret_cast<CursorHandle>(1);
    CursorHandle previous = current;
    current = cursor;
    return previous;
}
CursorHandle LoadArrowCursor() { return reinterpret_cast<CursorHandle>(2); }
void DestroyCursor(CursorHandle) {}

// ---- Main window and messages ------------------------------------------------------------
bool CreateMainWindow(bool, WindowProc proc, CursorHandle, std::string&)
{
    {
        std::lock_guard lock(S().lock);
        S().proc = proc;
        S().mainThread = std::this_thread::get_id();
    }
    proc(WM_CREATE, 0, 0);
    return true;
}
void ShowMainWindow() {}
bool MainWindowExists() { return S().proc != nullptr; }

void StartTimer(uint32_t id, uint32_t ms)
{
    std::lock_guard lock(S().lock);
    S().timers.push_back({id, ms, S().now + ms});
}

void StopTimer(uint32_t id)
{
    std::lock_guard lock(S().lock);
    auto& timers = S().timers;
    std::erase_if(timers, [id](const Timer& t) { return t.id == id; });
}

void RunMessageLoop()
{
    State& s = S();
    std::unique_lock lock(s.lock);
    s.loopRunning = true;
    s.changed.notify_all();
    for (;;) {
        s.changed.wait(lock, [&] { return s.quit || (s.parked && s.queue.Ready()); });
        if (s.quit) break;
        s.busy = true;
        lock.unlock();
        s.queue.Deliver(s.proc);
        lock.lock();
        s.busy = false;
        s.changed.notify_all();
    }
    s.loopRunning = false;
    s.loopEnded = true;
    s.changed.notify_all();
}

void PostQuit()
{
    std::lock_guard lock(S().lock);
    S().quit = true;
    S().changed.notify_all();
}

void InputPolled() { S().queue.Polled(); }

void SendClose()
{
    State& s = S();
    std::unique_lock lock(s.lock);
    Post(s, WM_CLOSE, 0, 0);
    Park(s, lock);
}

// ---- Display -----------------------------------------------------------------------------
bool OpenDisplay(bool, bool, bool, ScreenLayout& layout, std::string&)
{
    layout = ScreenLayout::Rgb555;
    return true;
}

void* BeginFrame(int& pitch)
{
    pitch = Width * 2;
    return S().frame.data();
}

void EndFrame()
{
    {
        std::lock_guard lock(S().lock);
        ++S().frames;
    }
    Advance(1);
    SyncPoint();
}

// A frame that stays counts as presented: the script's frames and the clock move alike.
void RepeatFrame() { EndFrame(); }

// A pass that presented nothing moves the clock as a frame would, but is no frame: a script
// that waits for frames that never come meets its guard.
void EndPass()
{
    State& s = S();
    bool presented;
    {
        std::lock_guard lock(s.lock);
        presented = s.frames != s.framesAtPass;
        s.framesAtPass = s.frames;
    }
    if (!presented) Advance(1);
    SyncPoint();
}

void CloseDisplay() {}

}  // namespace plat

namespace plat::headless {

const uint16_t* LastFrame() { return S().frame.data(); }
uint64_t FramesPresented() { return S().frames; }

void NewRun()
{
    State& s = S();
    std::lock_guard lock(s.lock);
    s.proc = nullptr;
    s.queue.Clear();
    s.busy = s.loopRunning = s.loopEnded = s.quit = s.parked = false;
    s.timers.clear();
    s.waiting = false;
    s.lastEffect = s.now;
    s.mouseX = s.mouseY = 0;
    s.buttons = 0;
    s.heldKey = 0;
    s.heldModifier = 0;
    s.clipboard.clear();
}
}  // namespace plat::headless
