// Input recorded by the window procedure and polled by the worker.
#pragma once
#include <atomic>
#include <cstdint>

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
