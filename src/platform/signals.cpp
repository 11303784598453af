// The signals that end a process, caught so that temporary files go with it, and an end
// without the exit handlers that does the same.
#include <signal.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <iterator>

#include "platform/platform.h"

namespace plat {
namespace {

// Those that end a process by default and may be caught.
constexpr int kSignals[] = {SIGHUP,  SIGINT,  SIGQUIT, SIGTERM, SIGPIPE, SIGALRM, SIGUSR1, SIGUSR2,
                            SIGXCPU, SIGXFSZ, SIGABRT, SIGSEGV, SIGBUS,  SIGFPE,  SIGILL};
struct sigaction g_previous[std::size(kSignals)];
std::atomic<void (*)()> g_removeFiles{nullptr};

void RemoveFiles()
{
    if (void (*removeFiles)() = g_removeFiles.load()) removeFiles();
}

void OnSignal(int signal, siginfo_t* info, void*)
{
    const int saved = errno;
    RemoveFiles();
    for (size_t i = 0; i < std::size(kSignals); ++i)
        if (kSignals[i] == signal) ::sigaction(signal, &g_previous[i], nullptr);
    // A fault comes back by itself when its instruction runs again, to the handler that was
    // there before (a sanitizer's, or the default); a signal that was sent is sent again.
    const bool fault =
        signal == SIGSEGV || signal == SIGBUS || signal == SIGFPE || signal == SIGILL;
    if (!fault || info->si_code <= 0) ::raise(signal);
    errno = saved;
}

}  // namespace

void CatchEndingSignals(void (*removeFiles)())
{
    static const bool hooked = (std::at_quick_exit(RemoveFiles), true);
    (void)hooked;
    g_removeFiles = removeFiles;
    for (size_t i = 0; i < std::size(kSignals); ++i) {
        struct sigaction old {};
        if (::sigaction(kSignals[i], nullptr, &old) != 0) continue;
        if ((old.sa_flags & SA_SIGINFO) && old.sa_sigaction == OnSignal) continue;
        if (!(old.sa_flags & SA_SIGINFO) && old.sa_handler == SIG_IGN) continue;
        g_previous[i] = old;
        struct sigaction handler {};
        handler.sa_sigaction = OnSignal;
        handler.sa_flags = SA_SIGINFO | SA_RESTART;
        sigemptyset(&handler.sa_mask);
        ::sigaction(kSignals[i], &handler, nullptr);
    }
}

void QuickExit(int status) { std::quick_exit(status); }

}  // namespace plat
