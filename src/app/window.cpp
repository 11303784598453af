#include "app/input.h"

#include "app/shell.h"
#include "platform/platform.h"

InputStateRecord InputState;
std::atomic<uint32_t> QuietTicks{0};
uint32_t CursorTimerId;
std::atomic<int32_t> CursorHideEnabled{0};
int32_t LastCursorX, LastCursorY;

int32_t PeekClick() { return InputState.ClickLatch == 1 ? InputState.ButtonState.load() : 0; }

void ConsumeClick()
{
    int32_t buttons = InputState.ButtonState;
    if (buttons == 1 || buttons == 2) InputState.ClickLatch = 0;
}

void CursorHideTick()
{
    if (InputState.CursorX == LastCursorX && InputState.CursorY == LastCursorY) {
        if (++QuietTicks > 20) {
            while (plat::ShowCursor(false) >= 0) {
            }
            return;
        }
    } else {
        LastCursorX = InputState.CursorX;
        LastCursorY = InputState.CursorY;
        QuietTicks = 0;
    }
    while (plat::ShowCursor(true) < 0) {
    }
}

intptr_t MainWindowProc(uint32_t message, uintptr_t wParam, intptr_t lParam)
{
    switch (message) {
    case plat::WM_CREATE:
        plat::StartTimer(CursorTimerIdent, 250);
        CursorTimerId = CursorTimerIdent;
        return 1;
    case plat::WM_CLOSE:
    case plat::WM_DESTROY:
        // Closing is refused until the magazine has ended.
        if (WorkerFinished == 1) plat::PostQuit();
        return 1;
    case plat::WM_KEYDOWN:
        InputState.KeyCode = static_cast<int32_t>(wParam);
        return 1;
    case plat::WM_KEYUP:
        InputState.KeyCode = 0;
        return 1;
    case plat::WM_TIMER:
        if (CursorHideEnabled != 0 && wParam == CursorTimerIdent) CursorHideTick();
        return 1;
    case plat::WM_LBUTTONUP:
    case plat::WM_RBUTTONUP:
        InputState.ClickLatch = 1;
        [[fallthrough]];
    case plat::WM_MOUSEMOVE:
    case plat::WM_LBUTTONDOWN:
    case plat::WM_RBUTTONDOWN:
        InputState.CursorX = static_cast<int32_t>(lParam & 0xFFFF);
        InputState.CursorY = static_cast<int32_t>((lParam >> 16) & 0xFFFF);
        InputState.ButtonState = static_cast<int32_t>(wParam);
        return 1;
    default:
        return 0;  // what the default window procedure does with the rest
    }
}
