// Audio CD control by command code. Anything the drive cannot do is refused silently.
#pragma once
#include <cstdint>

enum : int32_t {
    CD_STOP = 1,
    CD_EJECT = 2,
    CD_PLAY = 3,   // resumes a paused disc, else plays the current track or the first
    CD_NEXT = 4,
    CD_PAUSE = 5,  // pauses, or resumes a paused disc
    CD_PREVIOUS = 6,
};

void CdControl(int32_t code);
