// Audio device: placeholder until the music lands.
#include "platform/platform.h"

namespace plat {

bool OpenAudio(int, AudioCallback, void*, std::string&) { return true; }
void LockAudio() {}
void UnlockAudio() {}
void CloseAudio() {}

}  // namespace plat
