// Start-up and shutdown of the process, and the worker thread.
#include <cstdlib>
#include <cstring>
#include <string>

#include "app/options.h"
#include "app/shell.h"
#include "app/window.h"
#include "core/cleanup.h"
#include "core/display.h"
#include "core/fatal.h"
#include "data/archive.h"
#include "flow/magazine.h"
#include "flow/preview.h"
#include "flow/resume.h"
#include "platform/log.h"
#include "platform/worker.h"
#include "setup/dialogs.h"
#include "setup/settings.h"
#include "sound/cd.h"
#include "sound/player.h"

// Takes the process from its arguments to its exit status. MivoraMain opens the issue, creates the
// window, loads the settings, and sets up the display and player. It then pumps messages on its
// own thread while WorkerThread runs the magazine. The end travels back through WorkerFinished and
// a close message, which the window procedure turns into the quit that ends the loop.
std::atomic<bool> WorkerFinished{false};
plat::CursorHandle SavedCursor;
plat::CursorHandle ArrowCursor;

bool IsWindowedCommandLine(const char* commandLine)
{
    return commandLine && std::strncmp(commandLine, "-win", 4) == 0;
}

void RestoreCursor()
{
    plat::SetCursor(SavedCursor);
    // When no arrow could be loaded, ArrowCursor is just a copy of SavedCursor, which was not
    // created here and must not be destroyed.
    if (ArrowCursor != SavedCursor) plat::DestroyCursor(ArrowCursor);
}

void FatalCleanup()
{
    DeInitPlayer(&PlayerOps);
    CdControl(CD_STOP);
    ReleaseDisplay();
}

void WorkerThread()
{
    RunMagazine();
    // Set before the close is sent: MainWindowProc ignores WM_CLOSE while this is false, so in the
    // other order the close could be refused and the message loop would go on.
    WorkerFinished = true;
    plat::SendClose();
}

namespace {
void FreeArchiveAtExit() { FreeArchive(); }
void RestoreCursorAtExit() { RestoreCursor(); }
}  // namespace

int MivoraMain(int argc, const char* const* argv)
{
    CommandLineOptions options;
    const int status = ParseCommandLine(argc, argv, &options);
    if (status >= 0) return status;
    if (options.verbose) AddLogDetail("all");
    AddCleanup(FatalCleanup, CleanupWhen::FatalError);
    if (options.windowed) WindowedMode = true;
    ReadingPlaceState.FromStart = options.fromStart;

    if (options.preview)
        OpenPreview(options.issue.empty() ? "." : options.issue, options.cp437);
    else
        OpenArchive(FindIssueArchive(options.issue).c_str());
    AddCleanup(FreeArchiveAtExit);

    SavedCursor = plat::SetCursor(nullptr);
    ArrowCursor = plat::LoadArrowCursor();
    if (!ArrowCursor) ArrowCursor = SavedCursor;
    AddCleanup(RestoreCursorAtExit);

    std::string error;
    if (!plat::CreateMainWindow(WindowedMode, MainWindowProc, ArrowCursor, error))
        FatalError(("CreateWindow FAILED !\n" + error).c_str());

    LoadSettings();
    CursorHideEnabled = false;
    // An author previewing a folder goes straight to the page, with the settings as stored.
    if (options.preview)
        NormalizeScrollSettings();
    else
        RunLaunchDialogs();
    StartRunSettings();
    // Only this run: mivora.cfg keeps the reader's choice.
    if (WindowedMode) RunSettings.UseBltFast = 0;

    plat::ShowMainWindow();
    InitDisplay();
    int32_t kind;
    const char* module;
    ChoosePlayer(RunSettings, &kind, &module);
    // A preview folder without its starting tune reads on in silence.
    RunForgiving([&] { InitPlayer(&PlayerOps, module, RunSettings.SoundQuality, kind); });

    plat::StartWorker(WorkerThread);
    if (RunSettings.CursorHide == 1) CursorHideEnabled = true;
    plat::RunMessageLoop();

    // The quit message comes only after the worker set WorkerFinished, so this is quick.
    plat::JoinWorker();
    DeInitPlayer(&PlayerOps);
    ReleaseDisplay();
    plat::StopTimer(CursorTimerId);
    while (plat::ShowCursor(true) < 0) {
    }
    return 0;
}
