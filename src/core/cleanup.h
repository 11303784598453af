// One list of what the process undoes on its way out, newest first, whichever way it goes: a
// normal end (the exit handlers), FatalError, a replay cut short (quick_exit), and the signals
// that end a process. Steps that are plain functions run where code may run; temporary files
// are also removed from a signal handler, a crash's included, which only calls unlink on a
// path prepared beforehand.
#pragma once
#include <string>

enum class CleanupWhen {
    // FatalError only, before its box: what a normal end undoes itself (music, CD, display).
    FatalError,
    // Every end of the process that runs code; after the box of a fatal error.
    Exit,
};

// Adds a step; the id is for RemoveCleanup.
int AddCleanup(void (*step)(), CleanupWhen when = CleanupWhen::Exit);
void RemoveCleanup(int id);
// FatalError's first part: the FatalError steps, newest first.
void RunFatalCleanup();

// A new file "$TMPDIR/NAME-PID-XXXXXX" open for writing (`*fd`), removed on every way out.
// Files of that form whose process has gone are removed first: a run that was killed
// outright leaves nothing for good. Empty when the file cannot be made (errno says why).
std::string CreateTemporaryFile(const std::string& name, int* fd);
// Whether `path` is a file CreateTemporaryFile(name) makes or made, in this or another run.
bool IsTemporaryFile(const std::string& path, const std::string& name);
// Removes a temporary file now, and its step.
void RemoveTemporaryFile(const std::string& path);
// Removes `old` now; from here on its step, in its place in the list, removes `fresh` (whose
// own step goes).
void ReplaceTemporaryFile(const std::string& old, const std::string& fresh);
// A folder being built: removed, with all it holds, on every way out (a signal's too) until
// ForgetTemporaryFolder says it is in place or gone.
void AddTemporaryFolder(const std::string& path);
void ForgetTemporaryFolder(const std::string& path);
