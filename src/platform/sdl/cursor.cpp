// The cursor over the main window: its display count, its image, and the worker's changes
// carried over to the main thread.
#include <string>

#include "platform/platform.h"
#include "platform/sdl/sdl_internal.h"

namespace plat {

void sdl::ApplyCursor()
{
    State& s = S();
    if (!s.videoUp) return;
    if (s.cursor) SDL_SetCursor(s.cursor);
    // Both conditions must hold: a count of 0 shows the pointer and -1 hides it, while a null
    // cursor hides it whatever the count.
    SDL_ShowCursor(s.cursorCount >= 0 && !s.cursorTaken ? SDL_ENABLE : SDL_DISABLE);
}

void sdl::WarpPointer(const SDL_Event& event)
{
    State& s = S();
    if (!s.window || !s.renderer) return;
    int x, y;
    // The added half aims at the middle of the frame's pixel: at twice the size pixel 10 covers 20
    // and 21, and the pointer goes to 21.
    SDL_RenderLogicalToWindow(s.renderer,
                              float(reinterpret_cast<intptr_t>(event.user.data1)) + 0.5f,
                              float(reinterpret_cast<intptr_t>(event.user.data2)) + 0.5f, &x, &y);
    SDL_WarpMouseInWindow(s.window, x, y);
}

using namespace sdl;

void MovePointer(int x, int y)
{
    if (S().videoUp)
        PushUser(PointerMove, reinterpret_cast<void*>(intptr_t(x)),
                 reinterpret_cast<void*>(intptr_t(y)));
}

int ShowCursor(bool show)
{
    int count = show ? ++S().cursorCount : --S().cursorCount;
    if (S().videoUp) {
        // The count has already changed on the caller's thread; the pointer itself is touched on
        // the main thread only.
        if (IsMainThread())
            ApplyCursor();
        else
            PushUser(CursorUpdate);
    }
    return count;
}

CursorHandle SetCursor(CursorHandle cursor)
{
    State& s = S();
    CursorHandle previous = s.cursorTaken ? nullptr : (s.cursor ? s.cursor : (s.videoUp ? SDL_GetCursor() : nullptr));
    RunOnMain([cursor] {
        // Null only sets the flag: the image stays in S().cursor until another one replaces it.
        S().cursorTaken = cursor == nullptr;
        if (cursor) S().cursor = static_cast<SDL_Cursor*>(cursor);
        ApplyCursor();
    });
    return previous;
}

CursorHandle LoadArrowCursor()
{
    std::string error;
    if (!sdl::EnsureVideo(error)) return nullptr;
    return SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_ARROW);
}

void DestroyCursor(CursorHandle cursor)
{
    if (!cursor || !S().videoUp) return;
    RunOnMain([cursor] {
        // Forgotten before it is freed, or the next ApplyCursor would hand SDL a dead cursor.
        if (S().cursor == cursor) S().cursor = nullptr;
        SDL_FreeCursor(static_cast<SDL_Cursor*>(cursor));
    });
}

}  // namespace plat
