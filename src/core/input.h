// Input recorded by the window procedure and polled by the worker.
#pragma once
#include <atomic>
#include <cstdint>
#include <deque>
#include <mutex>

// Each field is one 32-bit store; the worker reads without a lock.
struct InputStateRecord {
    std::atomic<int32_t> CursorX{0};
    std::atomic<int32_t> CursorY{0};
    std::atomic<int32_t> ButtonState{0};
    std::atomic<int32_t> ClickLatch{1};
    std::atomic<int32_t> KeyCode{0};
};

extern InputStateRecord InputState;
extern std::atomic<uint32_t> QuietTicks;  // the covers set it to 0xFFFFFF to hide the cursor at once

// ButtonState while the latch is set, else 0; changes nothing.
int32_t PeekClick();
// Ends the visibility of a single-button press until the next release.
void ConsumeClick();

// A key pressed (each auto-repeat too) or a character typed.
struct KeyPress {
    int32_t Key;   // virtual-key code; 0 for a character
    uint8_t Char;  // the character typed, in code page 437; 0 for a key
    bool Shift;
    bool Ctrl;
};

// What the keyboard and the game controllers did besides the held key, written by the window
// procedure and read by the worker. The keys that act once per press (find, copy, the links
// from the keyboard) take the presses in order; the covers only count them.
struct InputEventsRecord {
    std::atomic<bool> ShiftHeld{false};
    std::atomic<bool> CtrlHeld{false};
    // Keys (not their repeats, nor Shift, Ctrl or the screenshot keys), mouse buttons and
    // controller buttons pressed since the start.
    std::atomic<uint32_t> Presses{0};
    // The left stick of a game controller, -32768..32767 each.
    std::atomic<int32_t> StickX{0};
    std::atomic<int32_t> StickY{0};
    std::mutex Lock;
    std::deque<KeyPress> Queue;  // oldest first; a worker that stalls loses the newest
};
extern InputEventsRecord InputEvents;

// Window procedure: one more press for the worker.
void PushKeyPress(const KeyPress& press);
// Worker: the oldest press not yet taken; false when there is none.
bool PopKeyPress(KeyPress* press);
// Worker: the presses so far are dropped (the ones that skipped a cover).
void ForgetKeyPresses();

// Worker: what the main loop's commands and the viewer see of the held key.
struct HeldKeyFilter {
    // A key whose press did something else (closed the find line, skipped a cover): it
    // counts for nothing until it is released.
    int32_t Ignored = 0;
    // A line takes the typing: only the keys that type nothing (arrows, Page Up and Down,
    // Home, End) still act as held keys.
    bool Typing = false;
};
extern HeldKeyFilter HeldKeyRules;

// Every input record as the process starts with it, for tests that run the window procedure
// or the worker's input.
void ResetInput();

// KeyCode as the filter lets it through; 0 for nothing.
int32_t HeldKey();
// The key held now counts for nothing until it is released.
void IgnoreHeldKey();
