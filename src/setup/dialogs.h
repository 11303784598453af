// The launcher and the setup dialog that run before the magazine.
#pragma once
#include <cstdint>
#include <string>

#include "platform/dialog.h"

// Control ids of the launcher's buttons and of the setup dialog's check boxes and push
// buttons; the ids of its radio buttons are the setting values in setup/settings.h.
enum : int32_t {
    IDC_RUN = 101, IDC_ENTER_SETUP = 102, IDC_EXIT = 103,
    IDC_SCROLL_WITHOUT_BACKGROUND = 169, IDC_WAIT_VSYNC = 200, IDC_USE_MSX_PLAYER = 201,
    IDC_USE_MMX = 202, IDC_CROSSFADE = 206, IDC_SAVE_SETUP = 207, IDC_USE_BLTFAST = 210,
    IDC_SOFTSCROLL = 211, IDC_SPEED_4 = 212, IDC_SPEED_8 = 213, IDC_SPEED_16 = 214,
    IDC_SPEED_32 = 215, IDC_PLASMALIKE = 555, IDC_USE_SCROLL = 666, IDC_CURSOR_HIDE = 969,
};

// What the reader asked for in the dialogs. Owner: the dialogs (setup/dialogs.cpp).
struct LaunchRecord {
    bool RunRequested = false;
    bool SetupRequested = false;
    bool SaveRequested = false;
};
extern LaunchRecord Launch;
void ResetLaunch();

// Launcher, then setup on request; normalises and stores the settings. Returns only when the
// magazine is to run; otherwise the process ends with status 0.
void RunLaunchDialogs();

intptr_t LauncherDialogProc(plat::Dialog& dialog, uint32_t message, uintptr_t wParam, intptr_t lParam);
intptr_t SetupDialogProc(plat::Dialog& dialog, uint32_t message, uintptr_t wParam, intptr_t lParam);

// "DIALOG_666" and "DIALOG_1".
plat::DialogTemplate LauncherTemplate();
plat::DialogTemplate SetupTemplate();

// The caption of a starting-tune button: the module's title (bytes 17-36 of an XM header,
// trailing blanks removed), or the file name when it is missing, not a regular file or not an
// XM module. The file is the one in the folder.
std::string TuneTitle(const char* fileName);
