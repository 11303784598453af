// What ends a Windows process and can be caught, so that temporary files go with it: the
// console's Ctrl+C, Ctrl+Break, its window closed, logoff and shutdown (what SIGINT, SIGHUP and
// SIGTERM are on Linux), and the C runtime's abort and crash signals.
#include <atomic>
#include <csignal>
#include <cstdlib>

#include "platform/platform.h"
// After the platform's names, which its macros would replace.
#include <windows.h>

namespace plat {
namespace {

std::atomic<void (*)()> g_removeFiles{nullptr};

void RemoveFiles()
{
    if (void (*removeFiles)() = g_removeFiles.load()) removeFiles();
}

BOOL WINAPI OnConsoleEvent(DWORD)
{
    RemoveFiles();
    // Not handled: the next handler, in the end the system's, ends the process as it would have.
    return FALSE;
}

void OnSignal(int signal)
{
    RemoveFiles();
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

}  // namespace

void CatchEndingSignals(void (*removeFiles)())
{
    g_removeFiles = removeFiles;
    static const bool hooked = [] {
        SetConsoleCtrlHandler(OnConsoleEvent, TRUE);
        for (int signal : {SIGABRT, SIGSEGV, SIGFPE, SIGILL, SIGTERM})
            if (std::signal(signal, OnSignal) == SIG_IGN) std::signal(signal, SIG_IGN);
        return true;
    }();
    (void)hooked;
}

void QuickExit(int status)
{
    RemoveFiles();
    std::_Exit(status);
}

}  // namespace plat
