// What the pieces of the headless platform share: the run's state under one lock, and the
// script runner (script.cpp) that the clock's sync points and the dialogs call.
#pragma once
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/input_queue.h"
#include "platform/platform.h"
#include "platform/worker.h"

namespace plat::headless {

constexpr int Width = 640;
constexpr int Height = 480;
// Program time the run may go on after the script has nothing more to do.
constexpr uint64_t StillRunningMs = 600000;

enum class Op {
    DialogPress, DialogKey, Frames, Ms, Move, Down, Up, KeyDown, KeyUp, Wheel, Close, Shot, Write,
    Type, Clipboard, Pad, Stick,
};

struct ScriptOp {
    Op op;
    int line;
    int a = 0, b = 0;  // key down: b is the modifier held with it (VK_SHIFT, VK_CONTROL or 0)
    std::string file;  // type: the text, UTF-8
    std::string member;  // write: the preview folder's file that `file` replaces
};

struct Timer {
    uint32_t id;
    uint32_t period;
    uint64_t due;
};

struct State {
    std::mutex lock;
    Condition changed;
    std::mutex advanceLock;  // keeps clock moves and their audio in order

    std::atomic<uint32_t> clock{0};
    uint64_t now = 0;  // the same time without wrapping
    std::atomic<int> cursorCount{0};
    std::thread::id mainThread = std::this_thread::get_id();

    WindowProc proc = nullptr;
    InputQueue queue;
    bool busy = false, loopRunning = false, loopEnded = false, quit = false;
    // The worker waits at a sync point: only then are messages delivered, so it never sees
    // input change between two of its sync points.
    bool parked = false;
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
    int heldModifier = 0;
    std::string clipboard;  // UTF-8, as the program last put it there

    std::vector<uint16_t> frame = std::vector<uint16_t>(Width * Height);
    uint64_t frames = 0;
    uint64_t framesAtPass = 0;  // `frames` at the end of the main loop's last pass
};

// Never destroyed: an exit from the worker must not tear these down under the main thread.
State& S();

// Ends the run with `status`, the line written to stderr as "replay: <line>".
[[noreturn]] void EndRun(int status, const std::string& line);
// Queues a message for the window procedure (lock held).
void Post(State& s, uint32_t message, uintptr_t wParam, intptr_t lParam);

// ---- The script runner (script.cpp) -------------------------------------------------------
// Carries out the lines whose time has come (lock held, no dialog open).
void RunScript(State& s);
// Nothing the script still holds can happen on its own: ran out, or waiting for frames or
// a dialog.
bool ScriptStalled(const State& s);

}  // namespace plat::headless
