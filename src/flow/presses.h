// The keys that act once per press rather than while held, and a game controller's stick.
#pragma once
#include <cstdint>

// Worker, once a pass before its commands: the presses since the last pass, in order — the
// find line's, Ctrl+C (the document's text to the clipboard), Tab and Shift+Tab (the next or
// previous link on the page; the d-pad's right and left come as these).
void HandleKeyPresses();
// Worker, once a pass: the left stick moves the pointer, faster the further it leans.
void MovePointerWithStick();

struct StickPointerRecord {
    bool Moving = false;
    uint32_t Last = 0;                     // clock of the last move
    int32_t FractionX = 0, FractionY = 0;  // the part of a pixel moved, in 1/65536
};
extern StickPointerRecord StickPointer;
