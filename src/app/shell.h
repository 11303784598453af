// The process: start-up, the worker thread, shutdown.
#pragma once
#include <atomic>
#include <cstdint>

#include "platform/platform.h"

extern std::atomic<bool> WorkerFinished;
extern plat::CursorHandle SavedCursor;
extern plat::CursorHandle ArrowCursor;

// 1 when the command line begins with the four bytes "-win".
bool IsWindowedCommandLine(const char* commandLine);
// The whole program on the current platform, given the arguments after the program's name;
// returns the exit status of a normal end (or of --help, --version, a refused option).
int MivoraMain(int argc, const char* const* argv);
void WorkerThread();
void RestoreCursor();
// What a fatal error undoes before its box shows: stops the music and the CD and gives the
// display back. Start-up registers it with the fatal-error path.
void FatalCleanup();
