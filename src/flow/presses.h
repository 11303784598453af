// The keys that act once per press rather than while held.
#pragma once

// Worker, once a pass before its commands: the presses since the last pass, in order — the
// find line's.
void HandleKeyPresses();
