// What the Linux desktop does for the program: message boxes, links opened by the desktop's
// handler, saved files left where they are, dialogs in windows of their own. The browser's
// counterparts are in platform/web.
#include <spawn.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <thread>

#include "platform/log.h"
#include "platform/platform.h"
#include "platform/sdl/sdl_internal.h"

extern char** environ;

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

void ShellOpen(const char* target)
{
    // Never through a shell: the target is one argument of xdg-open.
    char program[] = "xdg-open";
    std::string argument = target;
    char* argv[] = {program, argument.data(), nullptr};
    pid_t pid;
    if (posix_spawnp(&pid, program, nullptr, nullptr, argv, environ) == 0) {
        std::thread([pid] { waitpid(pid, nullptr, 0); }).detach();
    }
}

void FileSaved(const std::string&) {}

void ReadingHistory(int) {}

bool sdl::DialogsInOwnWindow() { return true; }

// The desktop's sound device costs nothing when it plays silence.
void sdl::AudioPlayed(const Uint8*, int) {}
void sdl::AudioChanged() {}

}  // namespace plat
