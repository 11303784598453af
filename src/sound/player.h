// Module music behind one table of operations.
#pragma once
#include <cstdint>

struct PlayerOpsTable {
    int32_t Kind;  // 0 none, 1 silent, 2 "Bass" (libxmp), 3 "Fmod" (libopenmpt)
    void (*PlayModule)(const char* fileName);
    void (*StopModule)();
    void (*ResumeModule)();
    void (*SetVolume)(int32_t volume);
};

extern PlayerOpsTable PlayerOps;

void InitPlayer(PlayerOpsTable* ops, const char* moduleName, int32_t soundQuality, int32_t kind);
void DeInitPlayer(PlayerOpsTable* ops);
