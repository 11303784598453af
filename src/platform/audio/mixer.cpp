// The mixer: one playing engine instance feeding the audio device.
// The callback only renders what it was handed; switching, restarting and freeing are done
// by the caller, who builds the new instance first and swaps it in under the audio lock.
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>
#include <vector>

#include "platform/audio/engines.h"
#include "platform/audio/music.h"
#include "platform/files.h"
#include "platform/platform.h"

namespace plat::music {

struct Module {
    Engine engine;
    bool highQuality;
    std::vector<uint8_t> data;  // the file, kept so a restart is a fresh instance
    void* prepared;             // an unplayed instance made at load time, or null
};

namespace {
using namespace detail;

struct Live {
    Engine engine;
    void* instance;
    const Module* owner;
};

// Read by the callback; written only under LockAudio.
Live g_live{};
bool g_playing = false;

bool g_open = false;
int g_rate = 44100;
std::atomic<int32_t> g_gainQ16{65536};

void* Create(Engine engine, const std::vector<uint8_t>& data, bool highQuality, int& code)
{
    return engine == Engine::Xmp
               ? XmpCreate(data.data(), data.size(), g_rate, highQuality, code)
               : OpenmptCreate(data.data(), data.size(), g_rate, highQuality, code);
}

void Destroy(Engine engine, void* instance)
{
    if (!instance) return;
    if (engine == Engine::Xmp)
        XmpDestroy(instance);
    else
        OpenmptDestroy(instance);
}

void Callback(void*, int16_t* stereo, int frames)
{
    if (!g_playing || !g_live.instance) {
        std::memset(stereo, 0, static_cast<size_t>(frames) * 4);
        return;
    }
    if (g_live.engine == Engine::Xmp)
        XmpRender(g_live.instance, stereo, frames);
    else
        OpenmptRender(g_live.instance, stereo, frames);
    int32_t gain = g_gainQ16.load(std::memory_order_relaxed);
    if (gain != 65536) {
        for (int i = 0; i < frames * 2; ++i)
            stereo[i] = static_cast<int16_t>((stereo[i] * gain) >> 16);
    }
}

// Swaps `next` in as the playing instance; returns the one it replaced.
Live Swap(Live next, bool playing)
{
    LockAudio();
    Live old = g_live;
    g_live = next;
    g_playing = playing;
    UnlockAudio();
    return old;
}

// Only a regular file, opened without waiting: a FIFO under a tune's name must not hang the
// reader.
bool ReadFile(const char* fileName, std::vector<uint8_t>& data, int& code, std::string& why)
{
    FILE* file = OpenRegularStream(fileName, &why);
    if (!file) {
        code = ::access(fileName, F_OK) != 0 ? kFileNotFound : kLoadError;
        return false;
    }
    uint8_t chunk[65536];
    bool ok = true;
    for (;;) {
        size_t got = std::fread(chunk, 1, sizeof chunk, file);
        if (got == 0) {
            ok = !std::ferror(file);
            if (!ok) why = std::strerror(errno);
            break;
        }
        if (static_cast<long>(data.size() + got) > MaxModuleBytes) {
            why = "larger than 64 MB";
            ok = false;
            break;
        }
        data.insert(data.end(), chunk, chunk + got);
    }
    std::fclose(file);
    if (!ok) code = kLoadError;
    return ok;
}
}  // namespace

bool LibraryVersionMatches(Engine engine)
{
    return engine == Engine::Xmp ? XmpVersionMatches() : OpenmptVersionMatches();
}

bool OpenOutput(int rate, std::string& error)
{
    if (g_open) CloseOutput();
    g_rate = rate;
    g_gainQ16 = 65536;
    g_open = OpenAudio(rate, Callback, nullptr, error);
    return g_open;
}

void CloseOutput()
{
    if (g_open) CloseAudio();
    g_open = false;
    // Once handed over, the playing instance is the mixer's to free.
    Live old = Swap({}, false);
    Destroy(old.engine, old.instance);
}

Module* LoadModule(Engine engine, const char* fileName, bool highQuality, int& errorCode,
                   std::string* why)
{
    std::string reason;
    auto* module = new (std::nothrow) Module{engine, highQuality, {}, nullptr};
    if (!module) {
        errorCode = kNoMemory;
        return nullptr;
    }
    try {
        if (!ReadFile(fileName, module->data, errorCode, reason)) {
            if (why) *why = reason;
            delete module;
            return nullptr;
        }
    } catch (const std::bad_alloc&) {
        delete module;
        errorCode = kNoMemory;
        return nullptr;
    }
    module->prepared = Create(engine, module->data, highQuality, errorCode);
    if (!module->prepared) {
        delete module;
        return nullptr;
    }
    return module;
}

void FreeModule(Module* module)
{
    if (!module) return;
    Live old{};
    LockAudio();
    if (g_live.owner == module) {
        old = g_live;
        g_live = {};
        g_playing = false;
    }
    UnlockAudio();
    Destroy(old.engine, old.instance);
    Destroy(module->engine, module->prepared);
    delete module;
}

void PlayFromStart(Module* module)
{
    if (!module) return;
    void* instance = module->prepared;
    module->prepared = nullptr;
    if (!instance) {
        int code = 0;
        instance = Create(module->engine, module->data, module->highQuality, code);
        // It loaded once from the same bytes; only memory can fail now, and then it stays quiet.
        if (!instance) return;
    }
    Live old = Swap({module->engine, instance, module}, true);
    Destroy(old.engine, old.instance);
}

void StopPlaying()
{
    LockAudio();
    g_playing = false;
    UnlockAudio();
}

void SetGain(int numerator, int denominator)
{
    if (denominator <= 0) return;
    if (numerator < 0) numerator = 0;
    if (numerator > denominator) numerator = denominator;
    g_gainQ16 = static_cast<int32_t>((static_cast<int64_t>(numerator) << 16) / denominator);
}

}  // namespace plat::music
