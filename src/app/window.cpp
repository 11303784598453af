// The window procedure: input into InputState, the cursor-hide timer, the refused close.
#include "app/window.h"

#include "app/shell.h"
#include "core/input.h"
#include "platform/platform.h"

uint32_t CursorTimerId;
std::atomic<int32_t> CursorHideEnabled{0};
int32_t LastCursorX, LastCursorY;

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
