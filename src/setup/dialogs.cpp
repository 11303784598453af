// The launcher and the setup dialog: templates, dialog procedures, and the stage that runs
// them before the magazine.
#include "setup/dialogs.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/files.h"
#include "platform/paths.h"
#include "platform/platform.h"
#include "setup/settings.h"

// Two modal dialogs run in turn before the program starts, and both report through the flags in
// Launch rather than through a dialog result. The launcher's buttons set those flags; when setup
// is asked for, a second dialog is filled from Settings as it opens and copied back into Settings
// at each command. Once the dialogs are gone, RunLaunchDialogs normalizes the settings, saves them
// if that was asked, and ends the process unless a run is requested.
LaunchRecord Launch;

// RunLaunchDialogs does not clear the record itself, so without this call the flags of an earlier
// pass would still count.
void ResetLaunch() { Launch = LaunchRecord{}; }

using plat::ControlKind;

namespace {
constexpr auto Push = ControlKind::PushButton;
constexpr auto Check = ControlKind::CheckBox;
constexpr auto Radio = ControlKind::RadioButton;
constexpr auto GroupBox = ControlKind::GroupBox;
constexpr auto Text = ControlKind::Static;

// As in Win32, the low word of wParam holds the control's id; whatever sits above it is dropped,
// so 0x00010005 gives 5.
int CommandId(uintptr_t wParam) { return static_cast<int>(wParam & 0xFFFF); }

bool Ticked(const plat::Dialog& dialog, int id) { return plat::IsDlgButtonChecked(dialog, id); }

// Copies the whole dialog into Settings; every command does this first.
void ReadSetupDialog(plat::Dialog& dialog)
{
    // The setting holds the id of the ticked button itself. With neither button ticked, it keeps
    // its old value.
    if (Ticked(dialog, IDC_MAX_QUALITY)) Settings.SoundQuality = IDC_MAX_QUALITY;
    if (Ticked(dialog, IDC_MAX_SPEED)) Settings.SoundQuality = IDC_MAX_SPEED;
    Settings.WaitVsync = Ticked(dialog, IDC_WAIT_VSYNC);
    Settings.CursorHide = Ticked(dialog, IDC_CURSOR_HIDE);
    Settings.UseMMX = Ticked(dialog, IDC_USE_MMX);
    Settings.UseScroll = Ticked(dialog, IDC_USE_SCROLL);
    Settings.UseBltFast = Ticked(dialog, IDC_USE_BLTFAST);
    Settings.UseMsxPlayer = Ticked(dialog, IDC_USE_MSX_PLAYER);
    Settings.CrossFade = Ticked(dialog, IDC_CROSSFADE);
    Settings.SoftScroll = Ticked(dialog, IDC_SOFTSCROLL);
    // Must be read before the test below, which relies on the fresh value and not on the one from
    // the last command.
    Settings.PlasmaLike = Ticked(dialog, IDC_PLASMALIKE);
    // "Scroll w/o background" cannot stay ticked together with "PlasmaLike".
    if (Ticked(dialog, IDC_SCROLL_WITHOUT_BACKGROUND)) {
        if (Settings.PlasmaLike == 1) {
            Settings.ScrollWithoutBackground = 0;
            // Clears the tick on screen as well, so that the dialog shows what Settings now holds.
            plat::CheckDlgButton(dialog, IDC_SCROLL_WITHOUT_BACKGROUND, false);
        } else {
            Settings.ScrollWithoutBackground = 1;
        }
    } else {
        Settings.ScrollWithoutBackground = 0;
    }
    // These loops need the ids of each group to be consecutive. A group with nothing ticked leaves
    // its setting alone.
    for (int id = IDC_TUNE_0; id <= IDC_TUNE_2; ++id)
        if (Ticked(dialog, id)) Settings.StartingTune = id;
    for (int id = IDC_FMOD; id <= IDC_BASS; ++id)
        if (Ticked(dialog, id)) Settings.MusicPlayer = id;
    // Here the speed is stored, not the id: the button at IDC_SPEED_4 + 2 gives Speeds[2], which
    // is 16. The four ids must therefore follow one another in the order of this table.
    static constexpr int32_t Speeds[] = {4, 8, 16, 32};
    for (int i = 0; i < 4; ++i)
        if (Ticked(dialog, IDC_SPEED_4 + i)) Settings.SoftScrollSpeed = Speeds[i];
    for (int id = IDC_WINMM; id <= IDC_A3D; ++id)
        if (Ticked(dialog, id)) Settings.FmodOut = id;
}

// Has to run before the first command, since ReadSetupDialog would otherwise overwrite Settings
// with the state of unfilled boxes. It sets ticks and clears none, so it counts on boxes that
// start out clear.
void InitSetupDialog(plat::Dialog& dialog)
{
    const std::pair<int, int32_t> boxes[] = {
        {IDC_SCROLL_WITHOUT_BACKGROUND, Settings.ScrollWithoutBackground},
        {IDC_WAIT_VSYNC, Settings.WaitVsync},
        {IDC_CURSOR_HIDE, Settings.CursorHide},
        {IDC_USE_MMX, Settings.UseMMX},
        {IDC_USE_BLTFAST, Settings.UseBltFast},
        {IDC_USE_MSX_PLAYER, Settings.UseMsxPlayer},
        {IDC_CROSSFADE, Settings.CrossFade},
        {IDC_SOFTSCROLL, Settings.SoftScroll},
        {IDC_PLASMALIKE, Settings.PlasmaLike},
        {IDC_USE_SCROLL, Settings.UseScroll},
    };
    // Just the value 1 ticks a box; any other number shows as clear and becomes 0 at the next
    // command.
    for (auto [id, value] : boxes)
        if (value == 1) plat::CheckDlgButton(dialog, id, true);
    // A value outside its own group's ids ticks nothing.
    const struct {
        // Each value doubles as the id of the button to tick, so without the range check a stray
        // number could tick a control of another group.
        int32_t value, first, last;
    } choices[] = {{Settings.StartingTune, IDC_TUNE_0, IDC_TUNE_2},
                   {Settings.SoundQuality, IDC_MAX_QUALITY, IDC_MAX_SPEED},
                   {Settings.MusicPlayer, IDC_FMOD, IDC_BASS},
                   {Settings.FmodOut, IDC_WINMM, IDC_A3D}};
    for (const auto& c : choices)
        if (c.value >= c.first && c.value <= c.last) plat::CheckDlgButton(dialog, c.value, true);
    // Another speed, such as 12, ticks nothing and stays in Settings until a button of the group
    // is chosen.
    switch (Settings.SoftScrollSpeed) {
    case 4: plat::CheckDlgButton(dialog, IDC_SPEED_4, true); break;
    case 8: plat::CheckDlgButton(dialog, IDC_SPEED_8, true); break;
    case 16: plat::CheckDlgButton(dialog, IDC_SPEED_16, true); break;
    case 32: plat::CheckDlgButton(dialog, IDC_SPEED_32, true); break;
    default: break;
    }
}

}  // namespace

plat::DialogTemplate LauncherTemplate()
{
    return {"Mivora#2", 105, 45, 145, 83,
            {
                {IDC_RUN, Push, "Run Mivora  !   ", 5, 5, 135, 15, false, true},
                {IDC_ENTER_SETUP, Push, "Enter setup !", 5, 25, 135, 14, false, true},
                {IDC_EXIT, Push, "Exit !", 5, 65, 135, 14, false, true},
            }};
}

// Labels and group boxes keep the ids they always had; nothing refers to them.
plat::DialogTemplate SetupTemplate()
{
    // Building this template opens the three tune files to label their buttons, so the titles are
    // those found at the moment of the call.
    return {"Mivora#2 [setup]", 41, 42, 213, 223,
            {
                {IDC_WAIT_VSYNC, Check, "Wait for Vsync", 5, 20, 65, 10, false, true},
                {IDC_USE_MSX_PLAYER, Check, "Use MSX player", 5, 35, 63, 10, false, true},
                {plat::IDOK, Push, "OK", 5, 145, 55, 20, false, true},
                {plat::IDCANCEL, Push, "Cancel", 5, 170, 55, 20, false, true},
                {104, Text, "Setup", 5, 5, 37, 8, false, false},
                {IDC_USE_MMX, Check, "Use MMX", 5, 50, 63, 10, false, true},
                {IDC_TUNE_0, Radio, TuneTitle("Msx0.xm"), 75, 15, 127, 10, true, true},
                {IDC_TUNE_1, Radio, TuneTitle("Msx1.xm"), 75, 31, 129, 10, false, true},
                {IDC_TUNE_2, Radio, TuneTitle("Msx2.xm"), 75, 45, 130, 10, false, true},
                {104, GroupBox, "Starting Tune:", 70, 5, 138, 55, false, false},
                {IDC_CROSSFADE, Check, "CrossFade", 5, 65, 60, 10, true, true},
                {IDC_SAVE_SETUP, Push, "Save Setup", 5, 195, 55, 19, false, true},
                {IDC_MAX_QUALITY, Radio, "MAX Quality    ", 75, 75, 73, 10, false, true},
                {IDC_MAX_SPEED, Radio, "MAX Speed", 75, 90, 65, 10, false, true},
                {109, GroupBox, "Sound Quality", 70, 65, 80, 40, true, false},
                {IDC_USE_BLTFAST, Check, "Use BltFast", 5, 80, 62, 10, false, true},
                {101, GroupBox, "SoftScroll Speed", 70, 120, 80, 70, true, false},
                {IDC_SPEED_4, Radio, "4 (smothest)", 75, 130, 55, 10, false, true},
                {IDC_SPEED_8, Radio, "8", 75, 145, 40, 10, false, true},
                {IDC_SPEED_16, Radio, "16", 75, 160, 40, 10, false, true},
                {IDC_SPEED_32, Radio, "32 (fastest)", 75, 175, 50, 10, false, true},
                {106, GroupBox, "Player", 155, 65, 53, 40, true, false},
                {IDC_FMOD, Radio, "Fmod", 160, 75, 40, 10, false, true},
                {IDC_BASS, Radio, "Bass", 160, 90, 40, 10, false, true},
                {100, GroupBox, "Fmod OUT", 155, 120, 53, 70, true, false},
                {IDC_WINMM, Radio, "WinMM", 160, 130, 40, 10, false, true},
                {IDC_DSOUND, Radio, "DSound", 160, 145, 40, 10, false, true},
                {IDC_A3D, Radio, "A3D", 160, 160, 40, 10, false, true},
                {100, GroupBox, "Scroll Method", 70, 193, 139, 25, false, false},
                {IDC_SOFTSCROLL, Radio, "SoftScroll", 80, 205, 50, 10, true, false},
                {IDC_PLASMALIKE, Radio, "PlasmaLike", 145, 205, 60, 10, false, false},
                {IDC_USE_SCROLL, Check, "Use Scroll", 5, 95, 60, 10, false, true},
                {IDC_CURSOR_HIDE, Check, "Cursor hide", 5, 110, 60, 10, false, true},
                {IDC_SCROLL_WITHOUT_BACKGROUND, Check, "Scroll w/o background", 70, 110, 90, 10,
                 false, true},
            }};
}

// Reads the title from the start of an XM module: a 17-byte signature, then a 20-byte name, 37
// bytes in all. Every failure falls back to the file name, so the button is not left without a
// label.
std::string TuneTitle(const char* fileName)
{
    // Beside the issue, where the player finds it; a FIFO of that name must not stop the dialog.
    std::string why;
    std::FILE* file = plat::OpenRegularStream(InIssueFolder(fileName).c_str(), &why);
    if (!file) return fileName;
    char header[37];
    size_t got = std::fread(header, 1, sizeof header, file);
    std::fclose(file);
    // The length is tested first, because a short read leaves the end of the header unset.
    if (got < sizeof header || std::memcmp(header, "Extended Module: ", 17) != 0) return fileName;
    // The name field may fill all 20 bytes without a terminator, hence the explicit length.
    std::string title(header + 17, 20);
    // With no NUL, find gives npos and the whole field stays. Cutting here before trimming turns
    // "Song", two spaces, NUL and leftovers into "Song".
    title = title.substr(0, title.find('\0'));
    while (!title.empty() && title.back() == ' ') title.pop_back();
    return title.empty() ? std::string(fileName) : title;
}

intptr_t LauncherDialogProc(plat::Dialog& dialog, uint32_t message, uintptr_t wParam, intptr_t)
{
    if (message != plat::WM_COMMAND) return 0;
    switch (CommandId(wParam)) {
    case IDC_RUN: Launch.RunRequested = true; break;
    case IDC_ENTER_SETUP:
        Launch.SetupRequested = true;
        // Provisional: OK or Cancel in the setup dialog sets it again.
        Launch.RunRequested = true;
        break;
    case IDC_EXIT: Launch.RunRequested = false; break;
    default:  // Enter, Escape and the close box end nothing
        return 0;
    }
    // The result is 1 for all three buttons and goes unused; the choice travels in Launch.
    plat::EndDialog(dialog, 1);
    return 1;
}

intptr_t SetupDialogProc(plat::Dialog& dialog, uint32_t message, uintptr_t wParam, intptr_t)
{
    if (message == plat::WM_INITDIALOG) {
        InitSetupDialog(dialog);
        return 0;
    }
    if (message != plat::WM_COMMAND) return 0;
    // Cancel is no exception: it gives up the run but does not restore the earlier Settings.
    ReadSetupDialog(dialog);
    switch (CommandId(wParam)) {
    case plat::IDOK:
    case plat::IDCANCEL:
        // Without scrolling neither method may stay on. This has to follow ReadSetupDialog, which
        // would set both again from their buttons.
        if (Settings.UseScroll == 0) {
            Settings.SoftScroll = 0;
            Settings.PlasmaLike = 0;
        }
        Launch.RunRequested = CommandId(wParam) == plat::IDOK;
        plat::EndDialog(dialog, CommandId(wParam));
        break;
    // Just a mark: the file is written after the dialog closes, so ticks changed after this press
    // are saved too, even if Cancel follows.
    case IDC_SAVE_SETUP: Launch.SaveRequested = true; break;
    default:
        break;
    }
    return 1;
}

void RunLaunchDialogs()
{
    // ShowCursor moves a counter and returns it, and the pointer shows from 0 up. Starting at -3,
    // the calls return -2, -1 and 0, and the loop ends.
    while (plat::ShowCursor(true) < 0) {
    }
    plat::Dialog launcher;
    launcher.Template = LauncherTemplate();
    launcher.Proc = LauncherDialogProc;
    plat::RunModalDialog(launcher);
    if (Launch.SetupRequested) {
        plat::Dialog setup;
        setup.Template = SetupTemplate();
        setup.Proc = SetupDialogProc;
        plat::RunModalDialog(setup);
    }
    // Also runs when setup was not opened, and comes before saving so that the file gets the
    // normalized values.
    NormalizeScrollSettings();
    std::string why;
    // A failed save gives a warning and does not stop the run.
    if (Launch.SaveRequested && !SaveSettings(&why))
        plat::MessageBox("WARNING", ("Settings not saved !\n" + why).c_str());
    // Comes after the save, so leaving still keeps settings marked for saving. Returning from this
    // function means that the run goes on.
    if (!Launch.RunRequested) std::exit(0);
}
