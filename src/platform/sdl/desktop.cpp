// What the desktop does for the program: message boxes, saved files left where they are,
// dialogs in windows of their own. The browser's counterparts are in platform/web.
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/log.h"
#include "platform/platform.h"
#include "platform/sdl/sdl_internal.h"

namespace plat {

void MessageBox(const char* caption, const char* text)
{
    const bool error = std::strcmp(caption, "ERROR") == 0;
    // An error goes to stderr as well, where a terminal or the session's log keeps it.
    if (error) LogLine("%s: %s\n", caption, text);
    Uint32 flags = error ? SDL_MESSAGEBOX_ERROR : SDL_MESSAGEBOX_INFORMATION;
    if (SDL_ShowSimpleMessageBox(flags, caption, text, sdl::MainWindow()) != 0 && !error) {
        // No display to show it on: the text still reaches the reader.
        LogLine("%s: %s\n", caption, text);
    }
}

void FileSaved(const std::string&) {}

void ReadingHistory(int) {}

bool sdl::DialogsInOwnWindow() { return true; }

// The desktop's sound device costs nothing when it plays silence.
void sdl::AudioPlayed(const Uint8*, int) {}
void sdl::AudioChanged() {}

}  // namespace plat
