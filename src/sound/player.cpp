#include "sound/player.h"

#include <cstring>

PlayerOpsTable PlayerOps;

// Placeholder until the back ends land: every kind behaves as kind 0.
void InitPlayer(PlayerOpsTable* ops, const char*, int32_t, int32_t kind)
{
    std::memset(ops, 0, sizeof *ops);
    ops->Kind = kind;
}

void DeInitPlayer(PlayerOpsTable* ops) { std::memset(ops, 0, sizeof *ops); }
