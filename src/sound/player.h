// Module music behind one table of operations.
#pragma once
#include <cstdint>

struct SettingsRecord;

struct PlayerOpsTable {
    int32_t Kind;  // 0 none, 1 silent, 2 "Bass" (libxmp), 3 "Fmod" (libopenmpt)
    void (*PlayModule)(const char* fileName);
    void (*StopModule)();
    void (*ResumeModule)();
    void (*SetVolume)(int32_t volume);
};

// Never holds null operations: an empty table (kind 0) does nothing when called.
extern PlayerOpsTable PlayerOps;

void InitPlayer(PlayerOpsTable* ops, const char* moduleName, int32_t soundQuality, int32_t kind);
void DeInitPlayer(PlayerOpsTable* ops);

// The start-up's choice from the settings: kind 3 for MusicPlayer 216 ("Fmod"), 2 for 217
// ("Bass"), otherwise 0, and 1 (silent) whenever UseMsxPlayer is 0; the starting tune
// "Msx0.xm" for StartingTune 203, "Msx1.xm" for 204, otherwise "Msx2.xm".
void ChoosePlayer(const SettingsRecord& settings, int32_t* kind, const char** moduleName);

// The text FMOD gives for an error code ("Unknown error" for codes it does not know).
const char* FmodErrorText(int code);
