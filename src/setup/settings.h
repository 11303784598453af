// The fifteen options of the setup dialog; the exact 60 bytes of mivora.cfg.
#pragma once
#include <cstdint>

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

extern SettingsRecord Settings;

void SetDefaultSettings();
void LoadSettings();
void SaveSettings();
void NormalizeScrollSettings();
