// Audio device: placeholder until the music lands.
#include "platform/platform.h"
#include "platform/headless/replay.h"

namespace plat {

bool OpenAudio(int, AudioCallback, void*, std::string&) { return true; }
void LockAudio() {}
void UnlockAudio() {}
void CloseAudio() {}

}  // namespace plat

namespace plat::headless {

void AdvanceAudio(uint32_t, uint32_t) {}
void FinishAudio() {}

}  // namespace plat::headless
