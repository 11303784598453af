// Headless audio device. The device runs on program time: whenever the virtual clock moves,
// exactly that much music is rendered, resampled to 44100 Hz and written to the WAV file of
// --audio-out (or discarded). Time before the device opens and after it closes is silence, so
// a sample's position in the file is its program time.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <mutex>

#include "platform/headless/devices.h"
#include "platform/headless/replay.h"
#include "platform/log.h"
#include "platform/platform.h"

namespace plat {
namespace {
constexpr int kOutRate = 44100;
constexpr int kChunk = 1024;

// Held while the callback runs and while the system changes what it reads.
std::mutex g_audioLock;
// Serialises the clock's calls and the file.
std::mutex g_timeLock;

AudioCallback g_callback = nullptr;
void* g_user = nullptr;
int g_rate = 0;
bool g_busy = false;
uint64_t g_deviceFrames = 0;

uint64_t g_totalMs = 0;        // program time seen so far
uint64_t g_outFrames = 0;      // 44100 Hz frames produced since time 0
uint64_t g_openOutFrame = 0;   // g_outFrames when the device opened
int16_t g_held[2] = {};        // the device frame being held
uint64_t g_sourceNext = 0;     // index of the next device frame to render

FILE* g_wav = nullptr;
bool g_wavFailed = false;
uint64_t g_wavFrames = 0;

void RenderDevice(int16_t* stereo, int frames)
{
    std::lock_guard<std::mutex> hold(g_audioLock);
    if (!g_callback) {
        std::memset(stereo, 0, static_cast<size_t>(frames) * 4);
        return;
    }
    g_callback(g_user, stereo, frames);
    g_deviceFrames += static_cast<uint64_t>(frames);
}

void Put32(uint8_t* p, uint32_t v)
{
    for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

void WavHeader(uint8_t* h, uint64_t frames)
{
    uint32_t data = static_cast<uint32_t>(frames * 4);
    std::memcpy(h, "RIFF", 4);
    Put32(h + 4, 36 + data);
    std::memcpy(h + 8, "WAVEfmt ", 8);
    Put32(h + 16, 16);
    Put32(h + 20, 1 | (2u << 16));           // PCM, two channels
    Put32(h + 24, kOutRate);
    Put32(h + 28, kOutRate * 4);
    Put32(h + 32, 4 | (16u << 16));          // block align 4, 16 bits
    std::memcpy(h + 36, "data", 4);
    Put32(h + 40, data);
}

void WriteOut(const int16_t* stereo, int frames)
{
    const std::string& path = headless::Options.audioOut;
    if (path.empty() || g_wavFailed) return;
    if (!g_wav) {
        g_wav = std::fopen(path.c_str(), "wb");
        if (!g_wav) {
            g_wavFailed = true;
            LogLine("replay: cannot write %s\n", path.c_str());
            return;
        }
        uint8_t header[44];
        WavHeader(header, 0);
        std::fwrite(header, 1, sizeof header, g_wav);
        g_wavFrames = 0;
    }
    uint8_t bytes[kChunk * 4];
    for (int i = 0; i < frames * 2; ++i) {
        auto v = static_cast<uint16_t>(stereo[i]);
        bytes[2 * i] = static_cast<uint8_t>(v);
        bytes[2 * i + 1] = static_cast<uint8_t>(v >> 8);
    }
    std::fwrite(bytes, 1, static_cast<size_t>(frames) * 4, g_wav);
    g_wavFrames += static_cast<uint64_t>(frames);
}

// The next `frames` output frames from the device, brought to 44100 Hz by holding each
// device frame until the next one is due. Nothing is rendered before its time, so a stop is
// silent from the very output frame it happens in.
void Produce(int16_t* out, int frames)
{
    if (!g_callback) {
        std::memset(out, 0, static_cast<size_t>(frames) * 4);
        return;
    }
    if (g_rate == kOutRate) {
        RenderDevice(out, frames);
        return;
    }
    // The device frames due within this block, rendered in one go (a block never spans a
    // change: the clock only moves between the system's calls).
    uint64_t first = g_outFrames - g_openOutFrame;
    uint64_t lastDue = (first + static_cast<uint64_t>(frames) - 1) * static_cast<uint64_t>(g_rate) / kOutRate;
    int16_t device[(kChunk + 1) * 2];
    uint64_t base = g_sourceNext;
    int count = lastDue >= base ? static_cast<int>(lastDue + 1 - base) : 0;
    if (count > 0) RenderDevice(device, count);
    g_sourceNext = base + static_cast<uint64_t>(count);
    for (int n = 0; n < frames; ++n) {
        uint64_t due = (first + static_cast<uint64_t>(n)) * static_cast<uint64_t>(g_rate) / kOutRate;
        if (due >= base) {
            g_held[0] = device[2 * (due - base)];
            g_held[1] = device[2 * (due - base) + 1];
        }
        out[2 * n] = g_held[0];
        out[2 * n + 1] = g_held[1];
    }
}
}  // namespace

bool OpenAudio(int rate, AudioCallback callback, void* user, std::string& error)
{
    std::lock_guard<std::mutex> time(g_timeLock);
    if (g_busy) {
        error = "audio device busy";
        return false;
    }
    std::lock_guard<std::mutex> hold(g_audioLock);
    g_callback = callback;
    g_user = user;
    g_rate = rate;
    g_deviceFrames = 0;
    g_openOutFrame = g_outFrames;
    g_sourceNext = 0;
    return true;
}

void LockAudio() { g_audioLock.lock(); }
void UnlockAudio() { g_audioLock.unlock(); }

void CloseAudio()
{
    std::lock_guard<std::mutex> time(g_timeLock);
    std::lock_guard<std::mutex> hold(g_audioLock);
    g_callback = nullptr;
    g_user = nullptr;
    g_rate = 0;
}

}  // namespace plat

namespace plat::headless {

void AdvanceAudio(uint32_t fromMs, uint32_t toMs)
{
    std::lock_guard<std::mutex> time(g_timeLock);
    g_totalMs += static_cast<uint32_t>(toMs - fromMs);
    uint64_t target = g_totalMs * kOutRate / 1000;
    int16_t block[kChunk * 2];
    while (g_outFrames < target) {
        int n = static_cast<int>(std::min<uint64_t>(target - g_outFrames, kChunk));
        Produce(block, n);
        g_outFrames += static_cast<uint64_t>(n);
        WriteOut(block, n);
    }
}

void FinishAudio()
{
    std::lock_guard<std::mutex> time(g_timeLock);
    if (g_wav) {
        uint8_t header[44];
        WavHeader(header, g_wavFrames);
        std::fseek(g_wav, 0, SEEK_SET);
        std::fwrite(header, 1, sizeof header, g_wav);
        std::fclose(g_wav);
        g_wav = nullptr;
    }
    // A later run (the next test) starts its own file at time 0.
    g_wavFailed = false;
    g_wavFrames = 0;
    g_totalMs = 0;
    g_outFrames = 0;
    g_openOutFrame = 0;
    g_sourceNext = 0;
}

void SetAudioDeviceBusy(bool busy) { g_busy = busy; }

bool PullAudio(int16_t* stereo, int frames)
{
    bool open;
    {
        std::lock_guard<std::mutex> hold(g_audioLock);
        open = g_callback != nullptr;
    }
    RenderDevice(stereo, frames);
    return open;
}

int AudioDeviceRate()
{
    std::lock_guard<std::mutex> hold(g_audioLock);
    return g_rate;
}

uint64_t AudioFramesRendered()
{
    std::lock_guard<std::mutex> hold(g_audioLock);
    return g_deviceFrames;
}

}  // namespace plat::headless
