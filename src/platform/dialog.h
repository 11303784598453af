// Modal dialogs from templates: the record both platforms show, and the dialog manager's
// rules (focus, Tab order, radio groups, Space/Enter/Escape, automatic buttons). Free of any
// toolkit, so dialog procedures are tested by calling these directly.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace plat {

enum : uint32_t { WM_INITDIALOG = 0x0110, WM_COMMAND = 0x0111 };
enum : int { IDOK = 1, IDCANCEL = 2 };

enum class ControlKind { PushButton, CheckBox, RadioButton, GroupBox, Static };

struct DialogControl {
    int Id;
    ControlKind Kind;
    std::string Caption;
    int X, Y, Width, Height;  // dialog units
    bool Group;               // starts a group (WS_GROUP)
    bool TabStop;             // WS_TABSTOP
};

struct DialogTemplate {
    std::string Caption;
    int X, Y, Width, Height;  // dialog units
    std::vector<DialogControl> Controls;
};

struct Dialog;
// WM_INITDIALOG and WM_COMMAND (wParam: low word the control id, high word 0 = BN_CLICKED).
using DialogProc = intptr_t (*)(Dialog& dialog, uint32_t message, uintptr_t wParam, intptr_t lParam);

struct Dialog {
    DialogTemplate Template;
    DialogProc Proc = nullptr;
    std::vector<uint8_t> Checked;  // one per control
    int Focus = -1;                // control index, -1 none
    int Pushed = -1;               // control held down by Space, clicked when it comes up
    bool Ended = false;
    intptr_t Result = 0;
};

// Resets the state, sends WM_INITDIALOG. Focus stays unset, as when the procedure returns 0.
void StartDialog(Dialog& dialog);
void EndDialog(Dialog& dialog, intptr_t result);
bool IsDlgButtonChecked(const Dialog& dialog, int id);
void CheckDlgButton(Dialog& dialog, int id, bool checked);
// First control with this id, or -1.
int FindControl(const Dialog& dialog, int id);
bool CanFocus(const DialogControl& control);

// A click on control `index` (mouse released over it, or the replay's `dialog ID`):
// focus, the automatic check box or radio button behaviour, then WM_COMMAND.
void ClickControl(Dialog& dialog, int index);
// A key going down in the dialog, auto-repeat too: 9 Tab (shift: backwards), 13 Enter,
// 27 Escape, 37-40 arrows within the focused control's group; 32 Space pushes the focused
// button, which is clicked when Space comes up (DialogKeyUp), so holding it clicks once.
void DialogKeyDown(Dialog& dialog, int vk, bool shift);
void DialogKeyUp(Dialog& dialog, int vk);
// A key pressed and released.
void DialogKey(Dialog& dialog, int vk, bool shift);
// A game-controller button (VK_GAMEPAD_*) going down or up: the d-pad moves the focus through
// the tab stops (down and right forwards), A presses the focused control as Space does, B is
// Escape.
void DialogPadButton(Dialog& dialog, int vk, bool down);
// The close box: the cancel command, which the procedure may ignore.
void DialogCloseBox(Dialog& dialog);
// The command a dialog sends for control `id`.
void SendCommand(Dialog& dialog, int id);

}  // namespace plat
