// Rendering 10 s of music at 44100 Hz stereo with each back end, the way the audio device
// pulls it. The "realtime" counter is seconds of music per second of CPU time, that is how
// many times faster than real time the rendering runs; the target is at least 100 (the music
// then costs under 1 % of a core).
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "../tests/support/sound_xm.h"
#include "platform/headless/devices.h"
#include "sound/player.h"

namespace {

constexpr int kRate = 44100;
constexpr int kSeconds = 10;
constexpr int kDeviceBuffer = 1024;

// The sample issue's modules when they are built, else a small module made here.
std::vector<std::string> Modules()
{
    std::vector<std::string> dirs;
    if (const char* build = std::getenv("MIVORA_BUILD_DIR")) dirs.push_back(std::string(build) + "/issue");
    dirs.push_back("build/issue");
    dirs.push_back("issue");
    for (const std::string& dir : dirs) {
        std::vector<std::string> found;
        for (const char* name : {"Msx0.xm", "Msx1.xm", "Msx2.xm"}) {
            std::string path = dir + "/" + name;
            if (std::ifstream(path).good()) found.push_back(path);
        }
        if (!found.empty()) return found;
    }
    static const std::string made = [] {
        std::string path = "/tmp/mivora-bench-music.xm";
        std::vector<uint8_t> bytes = MakeTestXm(0);
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        return path;
    }();
    return {made};
}

void RenderTenSeconds(benchmark::State& state, int kind, std::string module)
{
    InitPlayer(&PlayerOps, module.c_str(), 208, kind);
    std::vector<int16_t> buffer(kDeviceBuffer * 2);
    for (auto _ : state) {
        for (int done = 0; done < kRate * kSeconds; done += kDeviceBuffer) {
            plat::headless::PullAudio(buffer.data(), kDeviceBuffer);
            benchmark::DoNotOptimize(buffer.data());
        }
    }
    DeInitPlayer(&PlayerOps);
    // Seconds of music per second of work.
    state.counters["realtime"] =
        benchmark::Counter(double(kSeconds) * double(state.iterations()), benchmark::Counter::kIsRate);
}

const bool registered = [] {
    for (const std::string& module : Modules()) {
        std::string base = module.substr(module.find_last_of('/') + 1);
        benchmark::RegisterBenchmark(("Bass_libxmp/" + base).c_str(), RenderTenSeconds, 2, module)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("Fmod_libopenmpt/" + base).c_str(), RenderTenSeconds, 3, module)
            ->Unit(benchmark::kMillisecond);
    }
    return true;
}();

}  // namespace

BENCHMARK_MAIN();
