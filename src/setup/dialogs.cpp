#include "setup/dialogs.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/platform.h"
#include "setup/settings.h"

int32_t RunRequested;
int32_t SetupRequested;
int32_t SaveRequested;

using plat::ControlKind;

namespace {
constexpr auto Push = ControlKind::PushButton;
constexpr auto Check = ControlKind::CheckBox;
constexpr auto Radio = ControlKind::RadioButton;
constexpr auto GroupBox = ControlKind::GroupBox;
constexpr auto Text = ControlKind::Static;

int CommandId(uintptr_t wParam) { return static_cast<int>(wParam & 0xFFFF); }

bool Ticked(const plat::Dialog& dialog, int id) { return plat::IsDlgButtonChecked(dialog, id); }

// Copies the whole dialog into Settings; every command does this first.
void ReadSetupDialog(plat::Dialog& dialog)
{
    if (Ticked(dialog, 208)) Settings.SoundQuality = 208;
    if (Ticked(dialog, 209)) Settings.SoundQuality = 209;
    Settings.WaitVsync = Ticked(dialog, 200);
    Settings.CursorHide = Ticked(dialog, 969);
    Settings.UseMMX = Ticked(dialog, 202);
    Settings.UseScroll = Ticked(dialog, 666);
    Settings.UseBltFast = Ticked(dialog, 210);
    Settings.UseMsxPlayer = Ticked(dialog, 201);
    Settings.CrossFade = Ticked(dialog, 206);
    Settings.SoftScroll = Ticked(dialog, 211);
    Settings.PlasmaLike = Ticked(dialog, 555);
    // "Scroll w/o background" cannot stay ticked together with "PlasmaLike".
    if (Ticked(dialog, 169)) {
        if (Settings.PlasmaLike == 1) {
            Settings.ScrollWithoutBackground = 0;
            plat::CheckDlgButton(dialog, 169, false);
        } else {
            Settings.ScrollWithoutBackground = 1;
        }
    } else {
        Settings.ScrollWithoutBackground = 0;
    }
    for (int id = 203; id <= 205; ++id)
        if (Ticked(dialog, id)) Settings.StartingTune = id;
    for (int id = 216; id <= 217; ++id)
        if (Ticked(dialog, id)) Settings.MusicPlayer = id;
    static constexpr int32_t Speeds[] = {4, 8, 16, 32};
    for (int i = 0; i < 4; ++i)
        if (Ticked(dialog, 212 + i)) Settings.SoftScrollSpeed = Speeds[i];
    for (int id = 218; id <= 220; ++id)
        if (Ticked(dialog, id)) Settings.FmodOut = id;
}

void InitSetupDialog(plat::Dialog& dialog)
{
    const std::pair<int, int32_t> boxes[] = {
        {169, Settings.ScrollWithoutBackground}, {200, Settings.WaitVsync},
        {969, Settings.CursorHide},              {202, Settings.UseMMX},
        {210, Settings.UseBltFast},              {201, Settings.UseMsxPlayer},
        {206, Settings.CrossFade},               {211, Settings.SoftScroll},
        {555, Settings.PlasmaLike},              {666, Settings.UseScroll},
    };
    for (auto [id, value] : boxes)
        if (value == 1) plat::CheckDlgButton(dialog, id, true);
    // A value outside its own group's ids ticks nothing.
    const struct {
        int32_t value, first, last;
    } choices[] = {{Settings.StartingTune, 203, 205}, {Settings.SoundQuality, 208, 209},
                   {Settings.MusicPlayer, 216, 217}, {Settings.FmodOut, 218, 220}};
    for (const auto& c : choices)
        if (c.value >= c.first && c.value <= c.last) plat::CheckDlgButton(dialog, c.value, true);
    switch (Settings.SoftScrollSpeed) {
    case 4: plat::CheckDlgButton(dialog, 212, true); break;
    case 8: plat::CheckDlgButton(dialog, 213, true); break;
    case 16: plat::CheckDlgButton(dialog, 214, true); break;
    case 32: plat::CheckDlgButton(dialog, 215, true); break;
    default: break;
    }
}

}  // namespace

plat::DialogTemplate LauncherTemplate()
{
    return {"Mivora#2", 105, 45, 145, 83,
            {
                {101, Push, "Run Mivora  !   ", 5, 5, 135, 15, false, true},
                {102, Push, "Enter setup !", 5, 25, 135, 14, false, true},
                {103, Push, "Exit !", 5, 65, 135, 14, false, true},
            }};
}

plat::DialogTemplate SetupTemplate()
{
    return {"Mivora#2 [setup]", 41, 42, 213, 223,
            {
                {200, Check, "Wait for Vsync", 5, 20, 65, 10, false, true},
                {201, Check, "Use MSX player", 5, 35, 63, 10, false, true},
                {1, Push, "OK", 5, 145, 55, 20, false, true},
                {2, Push, "Cancel", 5, 170, 55, 20, false, true},
                {104, Text, "Setup", 5, 5, 37, 8, false, false},
                {202, Check, "Use MMX", 5, 50, 63, 10, false, true},
                {203, Radio, TuneTitle("Msx0.xm"), 75, 15, 127, 10, true, true},
                {204, Radio, TuneTitle("Msx1.xm"), 75, 31, 129, 10, false, true},
                {205, Radio, TuneTitle("Msx2.xm"), 75, 45, 130, 10, false, true},
                {104, GroupBox, "Starting Tune:", 70, 5, 138, 55, false, false},
                {206, Check, "CrossFade", 5, 65, 60, 10, true, true},
                {207, Push, "Save Setup", 5, 195, 55, 19, false, true},
                {208, Radio, "MAX Quality    ", 75, 75, 73, 10, false, true},
                {209, Radio, "MAX Speed", 75, 90, 65, 10, false, true},
                {109, GroupBox, "Sound Quality", 70, 65, 80, 40, true, false},
                {210, Check, "Use BltFast", 5, 80, 62, 10, false, true},
                {101, GroupBox, "SoftScroll Speed", 70, 120, 80, 70, true, false},
                {212, Radio, "4 (smothest)", 75, 130, 55, 10, false, true},
                {213, Radio, "8", 75, 145, 40, 10, false, true},
                {214, Radio, "16", 75, 160, 40, 10, false, true},
                {215, Radio, "32 (fastest)", 75, 175, 50, 10, false, true},
                {106, GroupBox, "Player", 155, 65, 53, 40, true, false},
                {216, Radio, "Fmod", 160, 75, 40, 10, false, true},
                {217, Radio, "Bass", 160, 90, 40, 10, false, true},
                {100, GroupBox, "Fmod OUT", 155, 120, 53, 70, true, false},
                {218, Radio, "WinMM", 160, 130, 40, 10, false, true},
                {219, Radio, "DSound", 160, 145, 40, 10, false, true},
                {220, Radio, "A3D", 160, 160, 40, 10, false, true},
                {100, GroupBox, "Scroll Method", 70, 193, 139, 25, false, false},
                {211, Radio, "SoftScroll", 80, 205, 50, 10, true, false},
                {555, Radio, "PlasmaLike", 145, 205, 60, 10, false, false},
                {666, Check, "Use Scroll", 5, 95, 60, 10, false, true},
                {969, Check, "Cursor hide", 5, 110, 60, 10, false, true},
                {169, Check, "Scroll w/o background", 70, 110, 90, 10, false, true},
            }};
}

std::string TuneTitle(const char* fileName)
{
    std::FILE* file = std::fopen(fileName, "rb");
    if (!file) return fileName;
    char header[37];
    size_t got = std::fread(header, 1, sizeof header, file);
    std::fclose(file);
    if (got < sizeof header || std::memcmp(header, "Extended Module: ", 17) != 0) return fileName;
    std::string title(header + 17, 20);
    title = title.substr(0, title.find('\0'));
    while (!title.empty() && title.back() == ' ') title.pop_back();
    return title.empty() ? std::string(fileName) : title;
}

intptr_t LauncherDialogProc(plat::Dialog& dialog, uint32_t message, uintptr_t wParam, intptr_t)
{
    if (message != plat::WM_COMMAND) return 0;
    switch (CommandId(wParam)) {
    case 101:
        RunRequested = 1;
        break;
    case 102:
        SetupRequested = 1;
        RunRequested = 1;
        break;
    case 103:
        RunRequested = 0;
        break;
    default:  // Enter, Escape and the close box end nothing
        return 0;
    }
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
    ReadSetupDialog(dialog);
    switch (CommandId(wParam)) {
    case plat::IDOK:
    case plat::IDCANCEL:
        if (Settings.UseScroll == 0) {
            Settings.SoftScroll = 0;
            Settings.PlasmaLike = 0;
        }
        RunRequested = CommandId(wParam) == plat::IDOK ? 1 : 0;
        plat::EndDialog(dialog, CommandId(wParam));
        break;
    case 207:
        SaveRequested = 1;
        break;
    default:
        break;
    }
    return 1;
}

void RunLaunchDialogs()
{
    while (plat::ShowCursor(true) < 0) {
    }
    plat::Dialog launcher;
    launcher.Template = LauncherTemplate();
    launcher.Proc = LauncherDialogProc;
    plat::RunModalDialog(launcher);
    if (SetupRequested == 1) {
        plat::Dialog setup;
        setup.Template = SetupTemplate();
        setup.Proc = SetupDialogProc;
        plat::RunModalDialog(setup);
    }
    NormalizeScrollSettings();
    if (SaveRequested == 1) SaveSettings();
    if (RunRequested == 0) std::exit(0);
}
