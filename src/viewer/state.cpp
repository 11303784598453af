// The viewer's flags, requests and spare frames, kept apart so that each operation can be
// used on its own.
#include "article/article.h"
#include "viewer/buffers.h"
#include "viewer/viewer.h"

Picture ComposeBuffer;
uint16_t* ScratchBuffer = nullptr;

int32_t ScrollEffectPending = 0;
int32_t ScrollEffectDirection = 0;
int32_t CrossFadePending = 0;
int32_t OpenRequested = 0;
char RequestedPath[256];

ArticleLine* SavedPageLine = nullptr;
int32_t SavedPageIndex = -1;
int32_t SavedPageReleased = 0;

uint16_t* FrameBuffer() { return font_bitmap->Pixels; }
