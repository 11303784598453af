// Audio CD control by command code: 1 stop, 2 eject, 3 play/resume, 4 next, 5 pause/resume,
// 6 previous. Anything the drive cannot do is refused silently.
#pragma once
#include <cstdint>

void CdControl(int32_t code);
