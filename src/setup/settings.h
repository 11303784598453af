// The fifteen options of the setup dialog; the exact 60 bytes of mivora.cfg.
#pragma once
#include <cstdint>
#include <string>

struct SettingsRecord {
    int32_t WaitVsync;
    int32_t UseMMX;
    int32_t UseBltFast;
    int32_t UseMsxPlayer;
    int32_t CrossFade;
    int32_t SoftScroll;
    int32_t PlasmaLike;
    int32_t UseScroll;
    int32_t CursorHide;
    int32_t StartingTune;
    int32_t SoundQuality;
    int32_t SoftScrollSpeed;
    int32_t MusicPlayer;
    int32_t FmodOut;
    int32_t ScrollWithoutBackground;
};
static_assert(sizeof(SettingsRecord) == 60, "mivora.cfg is 60 bytes");

// A choice of the setup dialog is stored as the control id of its ticked radio button.
enum : int32_t {
    IDC_TUNE_0 = 203, IDC_TUNE_1 = 204, IDC_TUNE_2 = 205,   // StartingTune
    IDC_MAX_QUALITY = 208, IDC_MAX_SPEED = 209,              // SoundQuality
    IDC_FMOD = 216, IDC_BASS = 217,                          // MusicPlayer
    IDC_WINMM = 218, IDC_DSOUND = 219, IDC_A3D = 220,        // FmodOut
};

// The settings as stored: LoadSettings and the setup dialogs write them, Save Setup stores them.
extern SettingsRecord Settings;
// What this run goes by: Settings once they are loaded and set up (StartRunSettings), then this
// run's own changes, which mivora.cfg never sees: the F1-F4 scroll presets and no BltFast in a
// window. Everything after start-up reads this one.
extern SettingsRecord RunSettings;

void SetDefaultSettings();
void LoadSettings();
// Writes mivora.cfg (SettingsPathToSave); a file that cannot be written leaves the old one as it
// was and gives false, with the path and the reason in `why`.
bool SaveSettings(std::string* why = nullptr);
// The mivora.cfg read at start and the one Save Setup writes.
std::string SettingsPathToLoad();
std::string SettingsPathToSave();
void NormalizeScrollSettings();
void StartRunSettings();
