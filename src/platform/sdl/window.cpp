// The main window: made hidden at start, full screen or a window of the largest whole multiple
// of the frame, switched with Alt+Enter; the scaling switched with Alt+S.
#include <algorithm>
#include <cstdio>

#include "platform/log.h"
#include "platform/platform.h"
#include "platform/scaling.h"
#include "platform/sdl/sdl_internal.h"

namespace plat {
namespace sdl {
namespace {

// The largest whole multiple of the frame within nine tenths of the desktop (2x on
// 1920 x 1080).
void DefaultWindowSize(int& w, int& h)
{
    SDL_DisplayMode desktop{};
    int k = 1;
    if (SDL_GetDesktopDisplayMode(0, &desktop) == 0)
        k = std::max(1, std::min(desktop.w * 9 / 10 / Width, desktop.h * 9 / 10 / Height));
    w = Width * k;
    h = Height * k;
}

// Full screen is a borderless window over the whole display, also where no window manager
// makes full screen windows for us.
void EnterFullscreen()
{
    State& s = S();
    SDL_Rect bounds{0, 0, Width, Height};
    SDL_GetDisplayBounds(std::max(0, SDL_GetWindowDisplayIndex(s.window)), &bounds);
    SDL_SetWindowBordered(s.window, SDL_FALSE);
    SDL_SetWindowPosition(s.window, bounds.x, bounds.y);
    SDL_SetWindowSize(s.window, bounds.w, bounds.h);
    SDL_SetWindowFullscreen(s.window, SDL_WINDOW_FULLSCREEN_DESKTOP);
    s.fullscreen = true;
}

}  // namespace

SDL_Window* MainWindow() { return S().window; }

bool IsMainWindowEvent(Uint32 windowId)
{
    return S().window && windowId == SDL_GetWindowID(S().window);
}

// Alt+Enter: the frame and the input state stay as they are.
void ToggleFullscreen()
{
    State& s = S();
    if (!s.fullscreen) {
        SDL_GetWindowSize(s.window, &s.windowWidth, &s.windowHeight);
        EnterFullscreen();
    } else {
        SDL_SetWindowFullscreen(s.window, 0);
        SDL_SetWindowBordered(s.window, SDL_TRUE);
        SDL_SetWindowSize(s.window, s.windowWidth, s.windowHeight);
        SDL_SetWindowPosition(s.window, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
        s.fullscreen = false;
    }
    ApplyScaling();
    Redraw();
}

// Alt+S: sharp or smooth, remembered for the next run.
void ToggleScaling()
{
    State& s = S();
    s.scaling = s.scaling == Scaling::Sharp ? Scaling::Smooth : Scaling::Sharp;
    if (!SaveScaling(s.scaling))
        LogLine(LogChannel::Platform, "mivora: cannot remember the scaling in %s\n",
                ScalingFile().c_str());
    ApplyScaling();
    Redraw();
}

}  // namespace sdl

using namespace sdl;

bool CreateMainWindow(bool windowed, WindowProc proc, CursorHandle cursor, std::string& error)
{
    if (!sdl::EnsureVideo(error)) return false;
    State& s = S();
    s.windowed = windowed;
    s.scaling = LoadScaling();
    DefaultWindowSize(s.windowWidth, s.windowHeight);
    // High-DPI displays get the full drawable size.
    const Uint32 flags = SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    const int x = SDL_WINDOWPOS_CENTERED, y = SDL_WINDOWPOS_CENTERED;
    // Ready for the OpenGL renderer the display will make, which would otherwise destroy the
    // window and make it again; without OpenGL the software renderer takes it as it is.
    s.window = SDL_CreateWindow("Mivora", x, y, s.windowWidth, s.windowHeight, flags | SDL_WINDOW_OPENGL);
    if (!s.window) s.window = SDL_CreateWindow("Mivora", x, y, s.windowWidth, s.windowHeight, flags);
    if (!s.window) {
        error = SDL_GetError();
        return false;
    }
    SDL_SetWindowMinimumSize(s.window, Width / 2, Height / 2);
    if (!windowed) EnterFullscreen();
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
