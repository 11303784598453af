#include "app/display.h"

int32_t PixelFormat = 0;

// Placeholder until the shell lands.
void InitDisplay() {}
void PresentFrame(const uint16_t*) {}
void ReleaseDisplay() {}
