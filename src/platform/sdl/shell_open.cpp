// Links opened by the Linux desktop's handler.
#include <spawn.h>
#include <sys/wait.h>

#include <string>
#include <thread>

#include "platform/platform.h"

extern char** environ;

namespace plat {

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

}  // namespace plat
