// SDL audio device. The callback never waits for the worker: if a module switch holds the
// lock at that moment, the device plays one buffer of silence instead.
#include <SDL.h>

#include <cstring>
#include <mutex>

#include "platform/platform.h"
#include "platform/sdl/sdl_internal.h"

namespace plat {
namespace {
std::mutex g_audioLock;
SDL_AudioDeviceID g_device = 0;
AudioCallback g_callback = nullptr;
void* g_user = nullptr;

void SDLCALL Feed(void*, Uint8* stream, int len)
{
    if (g_audioLock.try_lock()) {
        g_callback(g_user, reinterpret_cast<int16_t*>(stream), len / 4);
        g_audioLock.unlock();
    } else {
        std::memset(stream, 0, static_cast<size_t>(len));
    }
    sdl::AudioPlayed(stream, len);
}
}  // namespace

bool OpenAudio(int rate, AudioCallback callback, void* user, std::string& error)
{
    if (g_device) CloseAudio();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error = SDL_GetError();
        return false;
    }
    g_callback = callback;
    g_user = user;
    SDL_AudioSpec want{};
    want.freq = rate;
    want.format = AUDIO_S16SYS;
    want.channels = 2;
    // About 23 ms at either rate: short enough that switches are heard at once.
    want.samples = rate >= 44100 ? 1024 : 512;
    want.callback = Feed;
    // No changes allowed: SDL converts to whatever the hardware wants.
    g_device = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
    if (!g_device) {
        error = SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    SDL_PauseAudioDevice(g_device, 0);
    return true;
}

void LockAudio() { g_audioLock.lock(); }
void UnlockAudio()
{
    g_audioLock.unlock();
    sdl::AudioChanged();
}

void CloseAudio()
{
    if (!g_device) return;
    // Returns once the callback has finished for good.
    SDL_CloseAudioDevice(g_device);
    g_device = 0;
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

}  // namespace plat
