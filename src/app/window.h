// The main window's procedure and its cursor-hide timer (main thread).
#pragma once
#include <atomic>
#include <cstdint>

// Records input into InputState, runs the cursor-hide timer and lets the process end only
// once the worker has finished.
intptr_t MainWindowProc(uint32_t message, uintptr_t wParam, intptr_t lParam);
// One tick of the 250 ms cursor-hide timer.
void CursorHideTick();

constexpr uint32_t CursorTimerIdent = 1638;
extern uint32_t CursorTimerId;
extern std::atomic<bool> CursorHideEnabled;
extern int32_t LastCursorX, LastCursorY;
