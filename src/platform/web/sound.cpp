// The browser's audio rests while all it would play is silence (the music stopped): its
// player would otherwise wake the page some forty times a second for nothing. Any change of
// the sound wakes it again.
#include <emscripten.h>

#include <algorithm>
#include <atomic>

#include "platform/sdl/sdl_internal.h"

namespace plat::sdl {
namespace {

// About a second of silence at either rate.
constexpr int SilentBuffersBeforeRest = 45;
std::atomic<int> g_silentBuffers{0};
std::atomic<bool> g_resting{false};

}  // namespace

// On the browser's main thread, where its audio asks for every buffer. Again after each
// second of silence: a click or key also wakes the browser's audio.
void AudioPlayed(const Uint8* stream, int length)
{
    const bool silent = std::all_of(stream, stream + length, [](Uint8 b) { return b == 0; });
    const int silentBuffers = silent ? ++g_silentBuffers : (g_silentBuffers = 0);
    if (silentBuffers > 0 && silentBuffers % SilentBuffersBeforeRest == 0) {
        g_resting = true;
        EM_ASM({
            if (Module.SDL2 && Module.SDL2.audioContext) Module.SDL2.audioContext.suspend();
        });
    }
}

void AudioChanged()
{
    g_silentBuffers = 0;
    if (g_resting.exchange(false))
        MAIN_THREAD_ASYNC_EM_ASM({
            if (Module.SDL2 && Module.SDL2.audioContext) Module.SDL2.audioContext.resume();
        });
}

}  // namespace plat::sdl
