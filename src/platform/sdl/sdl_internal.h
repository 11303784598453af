// What the pieces of the SDL platform share (main thread unless said otherwise).
#pragma once
#include <SDL.h>

#include "platform/platform.h"

namespace plat::sdl {

// Starts SDL's video and timers once; false with SDL's reason when there is no display.
bool EnsureVideo(std::string& error);
// Handles our own events (timer ticks, frames, close requests, calls from the worker) while
// a dialog runs its own loop; true when the event was one of them.
bool HandleOwnEvent(const SDL_Event& event);
// Virtual-key code of a key, 0 for keys the magazine does not know.
int VirtualKey(const SDL_Keysym& key);
// The main window, null before it is made.
SDL_Window* MainWindow();

}  // namespace plat::sdl
