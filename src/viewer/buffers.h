// The two spare frames beside the one being composed, shared by the covers, the viewer step
// and the effects. The magazine allocates them at set-up and frees them when it leaves.
#pragma once
#include <cstdint>

#include "data/picture.h"

// The screen picture of the covers and the transitions; 640 x 480.
extern Picture ComposeBuffer;
// The second spare frame of the slide without background.
extern uint16_t* ScratchBuffer;
