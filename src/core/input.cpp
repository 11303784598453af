// The input state and its click latch.
#include "core/input.h"

InputStateRecord InputState;
std::atomic<uint32_t> QuietTicks{0};

int32_t PeekClick() { return InputState.ClickLatch == 1 ? InputState.ButtonState.load() : 0; }

void ConsumeClick()
{
    int32_t buttons = InputState.ButtonState;
    if (buttons == 1 || buttons == 2) InputState.ClickLatch = 0;
}
