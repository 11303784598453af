// The main window: made hidden at start (screen.cpp, or the page's canvas in a browser); the
// scaling switched with Alt+S.
#include <cstdio>

#include "platform/log.h"
#include "platform/platform.h"
#include "platform/scaling.h"
#include "platform/sdl/sdl_internal.h"

namespace plat {
namespace sdl {

SDL_Window* MainWindow() { return S().window; }

bool IsMainWindowEvent(Uint32 windowId)
{
    return S().window && windowId == SDL_GetWindowID(S().window);
}

// Alt+S: sharp or smooth, remembered for the next run.
void ToggleScaling()
{
    State& s = S();
    s.scaling = s.scaling == Scaling::Sharp ? Scaling::Smooth : Scaling::Sharp;
    if (!SaveScaling(s.scaling))
        LogLine("mivora: cannot remember the scaling in %s\n", ScalingFile().c_str());
    ShowScaling();
}

}  // namespace sdl

using namespace sdl;

bool CreateMainWindow(bool windowed, WindowProc proc, CursorHandle cursor, std::string& error)
{
    if (!sdl::EnsureVideo(error)) return false;
    State& s = S();
    s.windowed = windowed;
    s.scaling = LoadScaling();
    if (!MakeMainWindow(windowed)) {
        error = SDL_GetError();
        return false;
    }
    if (cursor) {
        s.cursor = static_cast<SDL_Cursor*>(cursor);
        s.cursorTaken = false;
        ApplyCursor();
    }
    s.proc = proc;
    proc(WM_CREATE, 0, 0);
    return true;
}

void ShowMainWindow()
{
    State& s = S();
    if (!s.window) return;
    SDL_ShowWindow(s.window);
    SDL_RaiseWindow(s.window);
}

bool MainWindowExists() { return S().window != nullptr; }

}  // namespace plat
