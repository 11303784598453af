// The viewer's flags, requests and spare frames, kept apart so that each operation can be
// used on its own.
#include <cstring>

#include "article/article.h"
#include "viewer/buffers.h"
#include "viewer/viewer.h"

Picture ComposeBuffer;
uint16_t* ScratchBuffer = nullptr;

ViewerRecord Viewer;

void ResetViewer() { Viewer = ViewerRecord{}; }

bool RequestOpen(const char* path)
{
    // A longer path would be cut into the name of some other document.
    if (std::strlen(path) >= sizeof Viewer.RequestedPath) return false;
    std::memset(Viewer.RequestedPath, 0, sizeof Viewer.RequestedPath);
    std::strcpy(Viewer.RequestedPath, path);
    Viewer.OpenRequested = true;
    return true;
}

const char* TakeOpenRequest()
{
    if (!Viewer.OpenRequested) return nullptr;
    Viewer.OpenRequested = false;
    return Viewer.RequestedPath;
}

void RequestCrossFade() { Viewer.CrossFadePending = true; }

uint16_t* FrameBuffer() { return font_bitmap->Pixels; }
