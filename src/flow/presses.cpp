#include "flow/presses.h"

#include "core/input.h"
#include "flow/find.h"

void HandleKeyPresses()
{
    for (KeyPress press; PopKeyPress(&press);) FindKeyPress(press);
    ShowFindLine();
}
