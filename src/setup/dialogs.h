// The launcher and the setup dialog that run before the magazine.
#pragma once
#include <cstdint>
#include <string>

#include "platform/dialog.h"

// Flags of the dialog stage.
extern int32_t RunRequested;
extern int32_t SetupRequested;
extern int32_t SaveRequested;

// Launcher, then setup on request; normalises and stores the settings. Returns only when the
// magazine is to run; otherwise the process ends with status 0.
void RunLaunchDialogs();

intptr_t LauncherDialogProc(plat::Dialog& dialog, uint32_t message, uintptr_t wParam, intptr_t lParam);
intptr_t SetupDialogProc(plat::Dialog& dialog, uint32_t message, uintptr_t wParam, intptr_t lParam);

// "DIALOG_666" and "DIALOG_1".
plat::DialogTemplate LauncherTemplate();
plat::DialogTemplate SetupTemplate();

// The caption of a starting-tune button: the module's title (bytes 17-36 of an XM header,
// trailing blanks removed), or the file name when it is missing or not an XM module.
std::string TuneTitle(const char* fileName);
