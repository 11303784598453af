// The dialog manager both platforms share: focus, tab order, radio groups, keys and clicks.
#include "platform/dialog.h"

#include "platform/platform.h"

namespace plat {
namespace {

bool IsButtonLike(ControlKind kind)
{
    return kind == ControlKind::PushButton || kind == ControlKind::CheckBox ||
           kind == ControlKind::RadioButton;
}

// The group of control `index`: from the nearest group start at or before it up to the next
// group start after it.
void GroupRange(const Dialog& dialog, int index, int& first, int& last)
{
    const auto& controls = dialog.Template.Controls;
    // Control 0 begins a group even without the flag. With flags on 0 and 3 of six controls, index
    // 4 gives first 3 and last 5.
    first = index;
    while (first > 0 && !controls[first].Group) --first;
    last = index + 1;
    while (last < static_cast<int>(controls.size()) && !controls[last].Group) ++last;
    --last;
}

// Clears the group's radio buttons before setting this one; check boxes and push buttons sharing
// the group keep their state.
void CheckRadio(Dialog& dialog, int index)
{
    int first, last;
    GroupRange(dialog, index, first, last);
    for (int i = first; i <= last; ++i) {
        if (dialog.Template.Controls[i].Kind == ControlKind::RadioButton) dialog.Checked[i] = 0;
    }
    dialog.Checked[index] = 1;
}

}  // namespace

bool CanFocus(const DialogControl& control) { return IsButtonLike(control.Kind); }

void StartDialog(Dialog& dialog)
{
    // Sized before the procedure runs, since it may call CheckDlgButton during WM_INITDIALOG,
    // which indexes this array.
    dialog.Checked.assign(dialog.Template.Controls.size(), 0);
    dialog.Focus = -1;
    dialog.Pushed = -1;
    dialog.Ended = false;
    dialog.Result = 0;
    if (dialog.Proc) dialog.Proc(dialog, WM_INITDIALOG, 0, 0);
}

// Only records the outcome. From then on SendCommand drops commands, while focus and check marks
// can still change.
void EndDialog(Dialog& dialog, intptr_t result)
{
    dialog.Ended = true;
    dialog.Result = result;
}

int FindControl(const Dialog& dialog, int id)
{
    const auto& controls = dialog.Template.Controls;
    for (size_t i = 0; i < controls.size(); ++i) {
        if (controls[i].Id == id) return static_cast<int>(i);
    }
    return -1;
}

bool IsDlgButtonChecked(const Dialog& dialog, int id)
{
    int index = FindControl(dialog, id);
    return index >= 0 && dialog.Checked[index] != 0;
}

// Sets this one mark without clearing the rest of a radio group and without sending WM_COMMAND,
// unlike ClickControl. An unknown id is ignored.
void CheckDlgButton(Dialog& dialog, int id, bool checked)
{
    int index = FindControl(dialog, id);
    if (index >= 0) dialog.Checked[index] = checked ? 1 : 0;
}

void SendCommand(Dialog& dialog, int id)
{
    if (dialog.Proc && !dialog.Ended) dialog.Proc(dialog, WM_COMMAND, static_cast<uint16_t>(id), 0);
}

void ClickControl(Dialog& dialog, int index)
{
    if (index < 0 || index >= static_cast<int>(dialog.Template.Controls.size())) return;
    const DialogControl& control = dialog.Template.Controls[index];
    if (!IsButtonLike(control.Kind)) return;  // group boxes and static text send nothing
    // Focus and check marks change before the command goes out, so the procedure reads the new
    // state.
    dialog.Focus = index;
    if (control.Kind == ControlKind::CheckBox) dialog.Checked[index] ^= 1;
    if (control.Kind == ControlKind::RadioButton) CheckRadio(dialog, index);
    SendCommand(dialog, control.Id);
}

void DialogCloseBox(Dialog& dialog) { SendCommand(dialog, IDCANCEL); }

void DialogKeyDown(Dialog& dialog, int vk, bool shift)
{
    const auto& controls = dialog.Template.Controls;
    const int count = static_cast<int>(controls.size());
    switch (vk) {
    case VK_TAB: {  // next tab stop in template order, wrapping
        int step = shift ? -1 : 1;
        // Without focus, one step from here tries the first control, or the last with shift: with
        // 5 controls, (4 + 1) % 5 = 0, and 0 - 1 wraps to 4.
        int start = dialog.Focus >= 0 ? dialog.Focus : (shift ? 0 : count - 1);
        // Runs up to `count`, so the search ends back at the start. With no tab stop the focus
        // stays, and an empty dialog never reaches the modulo.
        for (int n = 1; n <= count; ++n) {
            int i = ((start + step * n) % count + count) % count;
            if (controls[i].TabStop && CanFocus(controls[i])) {
                dialog.Focus = i;
                break;
            }
        }
        break;
    }
    case VK_SPACE:  // auto-repeat of a held Space leaves the first push as it is
        // With no focus this stores -1, and the release then clicks nothing.
        if (dialog.Pushed < 0) dialog.Pushed = dialog.Focus;
        break;
    case VK_RETURN:  // a focused push button, otherwise the OK command
        if (dialog.Focus >= 0 && controls[dialog.Focus].Kind == ControlKind::PushButton)
            SendCommand(dialog, controls[dialog.Focus].Id);
        else
            SendCommand(dialog, IDOK);
        break;
    case VK_ESCAPE:
        SendCommand(dialog, IDCANCEL);
        break;
    case VK_LEFT:
    case VK_UP:
    case VK_RIGHT:
    case VK_DOWN: {  // move within the group; radios follow
        if (dialog.Focus < 0) break;
        int first, last;
        GroupRange(dialog, dialog.Focus, first, last);
        int step = (vk == VK_LEFT || vk == VK_UP) ? -1 : 1;
        int size = last - first + 1;
        // Stops short of `size`, so the focused control is not tried again. In a group of 3 to 5
        // with focus on 5, Down gives 3 + (2 + 1) % 3 = 3.
        for (int n = 1; n < size; ++n) {
            int i = first + ((dialog.Focus - first + step * n) % size + size) % size;
            if (!CanFocus(controls[i])) continue;
            // A radio button is clicked, which checks it and sends its command; the others only
            // take the focus.
            if (controls[i].Kind == ControlKind::RadioButton)
                ClickControl(dialog, i);
            else
                dialog.Focus = i;
            break;
        }
        break;
    }
    default:
        break;
    }
}

void DialogKeyUp(Dialog& dialog, int vk)
{
    if (vk != VK_SPACE) return;
    // Only the button still focused: focus moved away meanwhile lets the push go.
    const int pushed = dialog.Pushed;
    // Cleared before the click, whose command runs the procedure, and also when the focus has
    // moved.
    dialog.Pushed = -1;
    if (pushed >= 0 && pushed == dialog.Focus) ClickControl(dialog, pushed);
}

void DialogKey(Dialog& dialog, int vk, bool shift)
{
    DialogKeyDown(dialog, vk, shift);
    DialogKeyUp(dialog, vk);
}

void DialogPadButton(Dialog& dialog, int vk, bool down)
{
    switch (vk) {
    case VK_GAMEPAD_DPAD_DOWN:
    case VK_GAMEPAD_DPAD_RIGHT:
    case VK_GAMEPAD_DPAD_UP:
    case VK_GAMEPAD_DPAD_LEFT:
        // Tab acts on the press, so the release is dropped; A passes on both because Space clicks
        // on release.
        if (down)
            DialogKeyDown(dialog, VK_TAB, vk == VK_GAMEPAD_DPAD_UP || vk == VK_GAMEPAD_DPAD_LEFT);
        break;
    case VK_GAMEPAD_A:
        if (down)
            DialogKeyDown(dialog, VK_SPACE, false);
        else
            DialogKeyUp(dialog, VK_SPACE);
        break;
    case VK_GAMEPAD_B:
        if (down) DialogKeyDown(dialog, VK_ESCAPE, false);
        break;
    default: break;
    }
}

}  // namespace plat
