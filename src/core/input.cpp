// The input state and its click latch; presses for the keys that act once per press.
#include "core/input.h"

#include "platform/platform.h"

InputStateRecord InputState;
std::atomic<uint32_t> QuietTicks{0};
InputEventsRecord InputEvents;
HeldKeyFilter HeldKeyRules;

namespace {
// More than anyone types between two frames.
constexpr size_t MaxQueuedPresses = 64;
}  // namespace

int32_t PeekClick() { return InputState.ClickLatch == 1 ? InputState.ButtonState.load() : 0; }

void ConsumeClick()
{
    // Read once, so both comparisons see the same value even if the window procedure stores a new
    // one in between.
    int32_t buttons = InputState.ButtonState;
    // Any other value, 0 included, leaves the latch set, so PeekClick still reports a press that
    // comes later.
    if (buttons == 1 || buttons == 2) InputState.ClickLatch = 0;
}

void PushKeyPress(const KeyPress& press)
{
    std::lock_guard lock(InputEvents.Lock);
    // With 64 presses waiting, the new one is dropped and the older ones keep their order.
    if (InputEvents.Queue.size() < MaxQueuedPresses) InputEvents.Queue.push_back(press);
}

bool PopKeyPress(KeyPress* press)
{
    std::lock_guard lock(InputEvents.Lock);
    if (InputEvents.Queue.empty()) return false;
    *press = InputEvents.Queue.front();
    InputEvents.Queue.pop_front();
    return true;
}

void ForgetKeyPresses()
{
    std::lock_guard lock(InputEvents.Lock);
    InputEvents.Queue.clear();
}

int32_t HeldKey()
{
    const int32_t key = InputState.KeyCode;
    if (HeldKeyRules.Ignored != 0) {
        if (key == HeldKeyRules.Ignored) return 0;
        // Another key, or 0 after a release, ends the ignoring: with 65 ignored, reads of 65, 0,
        // 65 return 0, 0, 65.
        HeldKeyRules.Ignored = 0;
    }
    if (HeldKeyRules.Typing && !(key >= plat::VK_PRIOR && key <= plat::VK_DOWN)) return 0;
    return key;
}

// With no key held this stores 0, which ignores nothing.
void IgnoreHeldKey() { HeldKeyRules.Ignored = InputState.KeyCode; }

void ResetInput()
{
    InputState.CursorX = 0;
    InputState.CursorY = 0;
    InputState.ButtonState = 0;
    // Set, not cleared: at 0 PeekClick would hide the first press.
    InputState.ClickLatch = 1;
    InputState.KeyCode = 0;
    QuietTicks = 0;
    InputEvents.ShiftHeld = false;
    InputEvents.CtrlHeld = false;
    InputEvents.Presses = 0;
    InputEvents.StickX = 0;
    InputEvents.StickY = 0;
    // Takes InputEvents.Lock itself, and that mutex is not recursive, so it must not be held here.
    ForgetKeyPresses();
    HeldKeyRules = {};
}
