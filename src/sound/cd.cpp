#include "sound/cd.h"

// Placeholder until the drive lands.
void CdControl(int32_t) {}
