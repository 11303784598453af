// Headless platform: no window, no device. The clock is virtual and moves only when the
// program waits; a replay script's lines take effect at those waits (sync points), and the
// worker stays at each sync point until the main thread has delivered every message through
// the window procedure, so the same script always gives the same run.
#include <png.h>

#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <fstream>
#include <mutex>
#include <sstream>
#include <thread>
#include <vector>

#include "platform/dialog.h"
#include "platform/headless/replay.h"
#include "platform/platform.h"

namespace plat::headless {
ReplayOptions Options;
}

namespace plat {
namespace {

constexpr int Width = 640;
constexpr int Height = 480;
// Program time the run may go on after the script has nothing more to do.
constexpr uint64_t StillRunningMs = 600000;

enum class Op { DialogPress, DialogKey, Frames, Ms, Move, Down, Up, KeyDown, KeyUp, Close, Shot };

struct ScriptOp {
    Op op;
    int line;
    int a = 0, b = 0;
    std::string file;
};

struct Message {
    uint32_t message;
    uintptr_t wParam;
    intptr_t lParam;
};

struct Timer {
    uint32_t id;
    uint32_t period;
    uint64_t due;
};

struct State {
    std::mutex lock;
    std::condition_variable changed;
    std::mutex advanceLock;  // keeps clock moves and their audio in order

    std::atomic<uint32_t> clock{0};
    uint64_t now = 0;  // the same time without wrapping
    std::atomic<int> cursorCount{0};
    std::thread::id mainThread = std::this_thread::get_id();

    WindowProc proc = nullptr;
    std::deque<Message> queue;
    bool busy = false, loopRunning = false, loopEnded = false, quit = false;
    // The worker waits at a sync point: only then are messages delivered, so it never sees
    // input change between two of its sync points.
    bool parked = false;
    uint64_t posted = 0, handled = 0;
    std::vector<Timer> timers;

    bool scripted = false;
    std::vector<ScriptOp> ops;
    size_t next = 0;
    bool waiting = false, waitForFrames = false;
    int waitLine = 0;
    uint64_t waitTarget = 0;
    uint64_t lastEffect = 0;
    int mouseX = 0, mouseY = 0;
    uint32_t buttons = 0;
    int heldKey = 0;

    std::vector<uint16_t> frame = std::vector<uint16_t>(Width * Height);
    uint64_t frames = 0;
};

// Never destroyed: an exit from the worker must not tear these down under the main thread.
State& S()
{
    static State* state = new State;
    return *state;
}

bool IsMainThread() { return std::this_thread::get_id() == S().mainThread; }

[[noreturn]] void EndRun(int status, const std::string& line)
{
    std::fprintf(stderr, "replay: %s\n", line.c_str());
    std::fflush(stdout);
    std::fflush(stderr);
    headless::FinishAudio();
    std::_Exit(status);
}

[[noreturn]] void ScriptError(int line, const std::string& why)
{
    EndRun(2, "script line " + std::to_string(line) + ": " + why);
}

// F10 and Alt arrive as system keys, as from the real window.
bool IsSystemKey(int vk) { return vk == 121 || vk == 18; }

intptr_t MouseLParam(const State& s)
{
    return static_cast<intptr_t>((static_cast<uint32_t>(s.mouseY) & 0xFFFF) << 16 |
                                 (static_cast<uint32_t>(s.mouseX) & 0xFFFF));
}

void Post(State& s, uint32_t message, uintptr_t wParam, intptr_t lParam)
{
    s.queue.push_back({message, wParam, lParam});
    ++s.posted;
    s.changed.notify_all();
}

void WriteShot(const ScriptOp& op)
{
    if (!headless::WritePng(op.file, S().frame.data(), Width, Height))
        ScriptError(op.line, "cannot write " + op.file);
}

// Is the pending wait over? Clears it when it is.
bool WaitOver(State& s)
{
    if (!s.waiting) return true;
    uint64_t reached = s.waitForFrames ? s.frames : s.now;
    if (reached < s.waitTarget) return false;
    s.waiting = false;
    return true;
}

void StartWait(State& s, const ScriptOp& op)
{
    s.waiting = true;
    s.waitForFrames = op.op == Op::Frames;
    s.waitLine = op.line;
    s.waitTarget = (s.waitForFrames ? s.frames : s.now) + static_cast<uint64_t>(op.a);
}

// Carries out the lines whose time has come (lock held, no dialog open).
void RunScript(State& s)
{
    while (s.next < s.ops.size()) {
        if (!WaitOver(s)) return;
        const ScriptOp& op = s.ops[s.next];
        switch (op.op) {
        case Op::DialogPress:
        case Op::DialogKey:
            return;  // waits until a dialog is open
        case Op::Frames:
        case Op::Ms:
            StartWait(s, op);
            break;
        case Op::Move:
            s.mouseX = op.a;
            s.mouseY = op.b;
            Post(s, WM_MOUSEMOVE, s.buttons, MouseLParam(s));
            break;
        case Op::Down:
            s.buttons |= op.a == 0 ? MK_LBUTTON : MK_RBUTTON;
            Post(s, op.a == 0 ? WM_LBUTTONDOWN : WM_RBUTTONDOWN, s.buttons, MouseLParam(s));
            break;
        case Op::Up:
            s.buttons &= ~(op.a == 0 ? MK_LBUTTON : MK_RBUTTON);
            Post(s, op.a == 0 ? WM_LBUTTONUP : WM_RBUTTONUP, s.buttons, MouseLParam(s));
            break;
        case Op::KeyDown:
            s.heldKey = op.a;
            Post(s, IsSystemKey(op.a) ? WM_SYSKEYDOWN : WM_KEYDOWN, static_cast<uintptr_t>(op.a), 1);
            break;
        case Op::KeyUp:
            Post(s, IsSystemKey(s.heldKey) ? WM_SYSKEYUP : WM_KEYUP,
                 static_cast<uintptr_t>(s.heldKey), static_cast<intptr_t>(0xC0000001u));
            s.heldKey = 0;
            break;
        case Op::Close:
            Post(s, WM_CLOSE, 0, 0);
            break;
        case Op::Shot:
            WriteShot(op);
            break;
        }
        ++s.next;
        s.lastEffect = s.now;
    }
}

// Nothing the script still holds can happen on its own: ran out, or waiting for frames or
// a dialog.
bool ScriptStalled(const State& s)
{
    if (s.next >= s.ops.size()) return true;
    if (s.waiting) return s.waitForFrames;
    Op op = s.ops[s.next].op;
    return op == Op::DialogPress || op == Op::DialogKey;
}

void SyncPoint()
{
    State& s = S();
    std::unique_lock lock(s.lock);
    if (!s.scripted) return;
    RunScript(s);
    if (ScriptStalled(s) && s.now - s.lastEffect >= StillRunningMs) EndRun(3, "still running");
    // The worker goes on only once the main thread has handled every message.
    if (!IsMainThread()) {
        s.parked = true;
        s.changed.notify_all();
        s.changed.wait(lock, [&] {
            return s.loopEnded || (s.loopRunning && s.queue.empty() && !s.busy);
        });
        s.parked = false;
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
    headless::AdvanceAudio(from, from + static_cast<uint32_t>(ms));
}

bool ParseInt(const std::string& token, long low, long high, int& value)
{
    if (token.empty()) return false;
    char* end = nullptr;
    long v = std::strtol(token.c_str(), &end, 10);
    if (*end != '\0' || v < low || v > high) return false;
    value = static_cast<int>(v);
    return true;
}

bool ParseButton(const std::string& token, int& button)
{
    if (token == "left") button = 0;
    else if (token == "right") button = 1;
    else return false;
    return true;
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
// Line breaks are written as \n so that one event stays one line.
std::string OneLine(const char* text)
{
    std::string out;
    for (const char* p = text; *p; ++p) {
        if (*p == '\n')
            out += "\\n";
        else
            out += *p;
    }
    return out;
}
}  // namespace

void MessageBox(const char* caption, const char* text)
{
    std::fprintf(stderr, "replay: MESSAGEBOX %s: %s\n", caption, OneLine(text).c_str());
}
int ShowCursor(bool show) { return show ? ++S().cursorCount : --S().cursorCount; }
void ShellOpen(const char* target) { std::fprintf(stderr, "replay: OPEN %s\n", target); }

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
        s.changed.wait(lock, [&] { return s.quit || (!s.queue.empty() && s.parked); });
        if (s.quit) break;
        Message m = s.queue.front();
        s.queue.pop_front();
        s.busy = true;
        lock.unlock();
        if (s.proc) s.proc(m.message, m.wParam, m.lParam);
        lock.lock();
        s.busy = false;
        ++s.handled;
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

void SendClose()
{
    State& s = S();
    std::unique_lock lock(s.lock);
    Post(s, WM_CLOSE, 0, 0);
    uint64_t mine = s.posted;
    // Messages are handled in order, so ours is done once `handled` reaches it.
    s.parked = true;
    s.changed.notify_all();
    s.changed.wait(lock, [&] { return s.loopEnded || s.handled >= mine; });
    s.parked = false;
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

void EndFrame(bool)
{
    {
        std::lock_guard lock(S().lock);
        ++S().frames;
    }
    Advance(1);
    SyncPoint();
}

void CloseDisplay() {}

// ---- Dialogs -----------------------------------------------------------------------------
// No time passes while a dialog waits: the script's dialog lines drive it.
void RunModalDialog(Dialog& dialog)
{
    StartDialog(dialog);
    State& s = S();
    std::unique_lock lock(s.lock);
    while (!dialog.Ended) {
        if (!s.scripted || s.next >= s.ops.size()) EndRun(3, "still running");
        if (s.waiting) {
            if (!WaitOver(s)) ScriptError(s.waitLine, "no time passes while a dialog is open");
            continue;
        }
        const ScriptOp op = s.ops[s.next];
        switch (op.op) {
        case Op::DialogPress: {
            int index = FindControl(dialog, op.a);
            if (index < 0) ScriptError(op.line, "the dialog has no control " + std::to_string(op.a));
            ++s.next;
            lock.unlock();
            ClickControl(dialog, index);
            lock.lock();
            break;
        }
        case Op::DialogKey:
            ++s.next;
            lock.unlock();
            DialogKey(dialog, op.a, false);
            lock.lock();
            break;
        case Op::Frames:
        case Op::Ms:
            StartWait(s, op);
            ++s.next;
            break;
        case Op::Shot:
            WriteShot(op);
            ++s.next;
            break;
        default:
            ScriptError(op.line, "a dialog is open");
        }
        s.lastEffect = s.now;
    }
}

}  // namespace plat

namespace plat::headless {

const uint16_t* LastFrame() { return S().frame.data(); }
uint64_t FramesPresented() { return S().frames; }

bool ParseScript(const std::string& text, std::string& error)
{
    std::vector<ScriptOp> ops;
    std::istringstream lines(text);
    std::string raw;
    for (int number = 1; std::getline(lines, raw); ++number) {
        while (!raw.empty() && (raw.back() == '\r' || raw.back() == ' ' || raw.back() == '\t'))
            raw.pop_back();
        size_t start = raw.find_first_not_of(" \t");
        if (start == std::string::npos || raw[start] == '#') continue;
        std::istringstream words(raw.substr(start));
        std::vector<std::string> w;
        for (std::string word; words >> word;) w.push_back(word);
        const std::string& cmd = w[0];
        auto fail = [&](const std::string& why) {
            error = "script line " + std::to_string(number) + ": " + why;
            return false;
        };
        auto need = [&](size_t count) { return w.size() == count + 1; };
        ScriptOp op{Op::Close, number};
        int button = 0;
        if (cmd == "dialog" || cmd == "dialog-key") {
            if (!need(1) || !ParseInt(w[1], 0, cmd == "dialog" ? 65535 : 255, op.a))
                return fail(cmd == "dialog" ? "expected: dialog ID" : "expected: dialog-key VK");
            op.op = cmd == "dialog" ? Op::DialogPress : Op::DialogKey;
            ops.push_back(op);
        } else if (cmd == "frames" || cmd == "ms") {
            if (!need(1) || !ParseInt(w[1], 0, 100000000, op.a)) return fail("expected: " + cmd + " N");
            op.op = cmd == "frames" ? Op::Frames : Op::Ms;
            ops.push_back(op);
        } else if (cmd == "move") {
            if (!need(2) || !ParseInt(w[1], 0, 65535, op.a) || !ParseInt(w[2], 0, 65535, op.b))
                return fail("expected: move X Y");
            op.op = Op::Move;
            ops.push_back(op);
        } else if (cmd == "down" || cmd == "up") {
            if (!need(1) || !ParseButton(w[1], op.a)) return fail("expected: " + cmd + " left|right");
            op.op = cmd == "down" ? Op::Down : Op::Up;
            ops.push_back(op);
        } else if (cmd == "click") {
            int x, y;
            if ((w.size() != 3 && w.size() != 4) || !ParseInt(w[1], 0, 65535, x) ||
                !ParseInt(w[2], 0, 65535, y) || (w.size() == 4 && !ParseButton(w[3], button)))
                return fail("expected: click X Y [right]");
            ops.push_back({Op::Move, number, x, y});
            ops.push_back({Op::Down, number, button});
            ops.push_back({Op::Frames, number, 1});
            ops.push_back({Op::Up, number, button});
        } else if (cmd == "key" || cmd == "tap") {
            if (!need(1) || !ParseInt(w[1], 1, 255, op.a)) return fail("expected: " + cmd + " VK");
            ops.push_back({Op::KeyDown, number, op.a});
            if (cmd == "tap") {
                ops.push_back({Op::Frames, number, 1});
                ops.push_back({Op::KeyUp, number});
            }
        } else if (cmd == "keyup" || cmd == "close") {
            if (!need(0)) return fail("expected: " + cmd);
            op.op = cmd == "keyup" ? Op::KeyUp : Op::Close;
            ops.push_back(op);
        } else if (cmd == "shot") {
            std::string rest = raw.substr(start + 4);
            size_t f = rest.find_first_not_of(" \t");
            if (f == std::string::npos) return fail("expected: shot FILE.png");
            op.op = Op::Shot;
            op.file = rest.substr(f);
            ops.push_back(op);
        } else {
            return fail("unknown command '" + cmd + "'");
        }
    }
    std::lock_guard lock(S().lock);
    S().ops = std::move(ops);
    S().next = 0;
    S().scripted = true;
    return true;
}

bool LoadScript(const std::string& path, std::string& error)
{
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        error = "cannot read script " + path;
        return false;
    }
    std::ostringstream text;
    text << file.rdbuf();
    return ParseScript(text.str(), error);
}

bool WritePng(const std::string& path, const uint16_t* pixels, int width, int height)
{
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    std::vector<uint8_t> row(static_cast<size_t>(width) * 3);
    bool ok = false;
    if (png && info && setjmp(png_jmpbuf(png)) == 0) {
        png_init_io(png, file);
        png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                     PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        png_write_info(png, info);
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                uint16_t p = pixels[y * width + x];
                for (int c = 0; c < 3; ++c) {
                    unsigned v = (p >> (10 - 5 * c)) & 31;
                    row[x * 3 + c] = static_cast<uint8_t>(v << 3 | v >> 2);
                }
            }
            png_write_row(png, row.data());
        }
        png_write_end(png, nullptr);
        ok = true;
    }
    png_destroy_write_struct(&png, &info);
    return std::fclose(file) == 0 && ok;
}

}  // namespace plat::headless
