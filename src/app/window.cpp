// The window procedure: input into InputState, the cursor-hide timer, the refused close.
#include "app/window.h"

#include "app/shell.h"
#include "core/input.h"
#include "platform/platform.h"
#include "platform/screenshot.h"
#include "platform/text/text.h"

uint32_t CursorTimerId;
std::atomic<bool> CursorHideEnabled{false};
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

namespace {

// A game controller's buttons as the keys they stand for in the magazine: the d-pad's up and
// down scroll by rows, left and right go through the links as Shift+Tab and Tab do, the
// shoulders turn pages, A follows a link as Enter does, B goes back as Esc does, Start opens
// the help. The others keep their own codes, which no command knows.
void PadAsKey(int32_t& key, bool& shift)
{
    switch (key) {
    case plat::VK_GAMEPAD_DPAD_UP: key = plat::VK_UP; break;
    case plat::VK_GAMEPAD_DPAD_DOWN: key = plat::VK_DOWN; break;
    case plat::VK_GAMEPAD_DPAD_LEFT:
        key = plat::VK_TAB;
        shift = true;
        break;
    case plat::VK_GAMEPAD_DPAD_RIGHT:
        key = plat::VK_TAB;
        shift = false;
        break;
    case plat::VK_GAMEPAD_LEFT_SHOULDER: key = plat::VK_PRIOR; break;
    case plat::VK_GAMEPAD_RIGHT_SHOULDER: key = plat::VK_NEXT; break;
    case plat::VK_GAMEPAD_A: key = plat::VK_RETURN; break;
    case plat::VK_GAMEPAD_B: key = plat::VK_ESCAPE; break;
    case plat::VK_GAMEPAD_MENU: key = 'H'; break;
    default: break;
    }
}

void KeyDown(int32_t key, intptr_t lParam)
{
    bool shift = InputEvents.ShiftHeld;
    const bool ctrl = InputEvents.CtrlHeld;
    PadAsKey(key, shift);
    InputState.KeyCode = key;
    if (key == plat::VK_SHIFT) InputEvents.ShiftHeld = true;
    if (key == plat::VK_CONTROL) InputEvents.CtrlHeld = true;
    PushKeyPress({key, 0, shift, ctrl});
    const bool modifier = key == plat::VK_SHIFT || key == plat::VK_CONTROL;
    if (!(lParam & plat::KeyRepeatBit) && !modifier && !plat::IsScreenshotKey(key))
        ++InputEvents.Presses;
}

void MouseMessage(uintptr_t wParam, intptr_t lParam)
{
    InputState.CursorX = static_cast<int32_t>(lParam & 0xFFFF);
    InputState.CursorY = static_cast<int32_t>((lParam >> 16) & 0xFFFF);
    InputState.ButtonState = static_cast<int32_t>(wParam);
}

}  // namespace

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
        if (WorkerFinished) plat::PostQuit();
        return 1;
    case plat::WM_KEYDOWN:
        KeyDown(static_cast<int32_t>(wParam), lParam);
        return 1;
    case plat::WM_KEYUP:
        InputState.KeyCode = 0;
        if (wParam == plat::VK_SHIFT) InputEvents.ShiftHeld = false;
        if (wParam == plat::VK_CONTROL) InputEvents.CtrlHeld = false;
        return 1;
    case plat::WM_CHAR:
        if (const uint8_t c = text::CodePage437Of(static_cast<uint32_t>(wParam)))
            PushKeyPress({0, c, InputEvents.ShiftHeld, InputEvents.CtrlHeld});
        return 1;
    case plat::WM_APP_STICK:
        InputEvents.StickX = static_cast<int16_t>(wParam & 0xFFFF);
        InputEvents.StickY = static_cast<int16_t>(wParam >> 16 & 0xFFFF);
        return 1;
    case plat::WM_TIMER:
        if (CursorHideEnabled && wParam == CursorTimerIdent) CursorHideTick();
        return 1;
    case plat::WM_LBUTTONUP:
    case plat::WM_RBUTTONUP:
        InputState.ClickLatch = 1;
        MouseMessage(wParam, lParam);
        return 1;
    case plat::WM_LBUTTONDOWN:
    case plat::WM_RBUTTONDOWN:
        ++InputEvents.Presses;
        MouseMessage(wParam, lParam);
        return 1;
    case plat::WM_MOUSEMOVE:
        MouseMessage(wParam, lParam);
        return 1;
    default:
        return 0;  // what the default window procedure does with the rest
    }
}
