// Pacing of the real display. First the bare steps: presenting alone should give one frame per
// vertical blank, and a step that waits for its period and then presents should take its
// period. Then the real effects and covers of the sample issue in real time, with "Wait for
// Vsync" on and off, idle and beside busy loops on every core the process may use (as a busy
// build would be): the 16-step dissolve (640 ms), the opening cover (8520 ms) and the closing
// comb (2862 ms) must each last their nominal time plus at most one frame.
// Needs a display that paces presents; `xvfb-run` gives one at 60 Hz (a two-core machine:
// `taskset -c 0,1 xvfb-run build/bench/bench-pacing`). Without a display it says so and
// measures nothing.
#include <benchmark/benchmark.h>
#include <limits.h>
#include <sched.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "article/article.h"
#include "core/display.h"
#include "core/fatal.h"
#include "data/archive.h"
#include "flow/magazine.h"
#include "platform/platform.h"
#include "setup/settings.h"
#include "viewer/buffers.h"
#include "viewer/panel.h"
#include "viewer/viewer.h"

namespace {

intptr_t Proc(uint32_t message, uintptr_t, intptr_t)
{
    if (message == plat::WM_CLOSE) plat::PostQuit();
    return 1;
}

void Present(uint8_t shade)
{
    int pitch = 0;
    if (void* pixels = plat::BeginFrame(pitch)) std::memset(pixels, shade, static_cast<size_t>(pitch) * 480);
    plat::EndFrame();
}

void BM_PresentAlone(benchmark::State& state)
{
    uint8_t shade = 0;
    for (auto _ : state) Present(shade += 8);
}

// A bare step: compose nothing, wait for the period, present.
void BM_WaitThenPresent(benchmark::State& state)
{
    const auto period = static_cast<uint32_t>(state.range(0));
    uint8_t shade = 0;
    for (auto _ : state) {
        const uint32_t t0 = plat::Clock();
        plat::WaitUntilElapsed(t0, period);
        Present(shade += 8);
    }
}

BENCHMARK(BM_PresentAlone)->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(120);
BENCHMARK(BM_WaitThenPresent)->Arg(40)->Arg(18)->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(60);

// The sample issue is built beside the benchmarks: <build>/issue/mivora.rs.
std::string IssuePath()
{
    char exe[PATH_MAX] = {};
    if (readlink("/proc/self/exe", exe, sizeof exe - 1) < 0) return {};
    std::filesystem::path p = std::filesystem::path(exe).parent_path().parent_path() / "issue" / "mivora.rs";
    return std::filesystem::exists(p) ? p.string() : std::string();
}

// What the effects and covers draw with: the panels, the transition map, the frame buffer.
void SetUpMagazine(const std::string& issue)
{
    OpenArchive(issue.c_str());
    ComposeBuffer = {FrameWidth, FrameHeight,
                     static_cast<uint16_t*>(AllocZeroed(sizeof(uint16_t) * FramePixels))};
    ScratchBuffer = static_cast<uint16_t*>(AllocZeroed(sizeof(uint16_t) * FramePixels));
    LoadPanelPictures();
    LoadHotSpotMaps();
    CreateTextObjects();
    SelectPanelVariant(1);
}

double MillisecondsOf(const std::function<void()>& run)
{
    const auto t0 = std::chrono::steady_clock::now();
    run();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

// Busy loops on every core the process may run on, for as long as it lives.
class Load {
public:
    Load()
    {
        cpu_set_t set;
        const int cores = sched_getaffinity(0, sizeof set, &set) == 0 ? CPU_COUNT(&set) : 2;
        for (int i = 0; i < cores; ++i)
            threads_.emplace_back([this] {
                while (!stop_) benchmark::DoNotOptimize(stop_.load(std::memory_order_relaxed));
            });
    }
    ~Load()
    {
        stop_ = true;
        for (auto& t : threads_) t.join();
    }

private:
    std::atomic<bool> stop_{false};
    std::vector<std::thread> threads_;
};

// Each effect and cover once, with the verdict against its nominal time plus one frame.
int MeasureEffects(bool vsync, bool loaded)
{
    constexpr double Frame = 1000.0 / 60;
    struct Case {
        const char* name;
        double nominal;
        std::function<void()> run;
    };
    uint16_t* frame = FrameBuffer();
    const Case cases[] = {
        {"dissolve, 16 steps of 40 ms", 16 * 40.0,
         [frame] {
             for (int i = 0; i < FramePixels; ++i) frame[i] = uint16_t(i * 5 & 0x7FFF);
             std::memset(ComposeBuffer.Pixels, 0, sizeof(uint16_t) * FramePixels);
             DissolveEffect(60, 396);
         }},
        {"cross-fade, 8 steps of 40 ms", 8 * 40.0,
         [frame] {
             for (int i = 0; i < FramePixels; ++i) frame[i] = uint16_t(i * 3 & 0x7FFF);
             std::memset(ComposeBuffer.Pixels, 0, sizeof(uint16_t) * FramePixels);
             CrossFadeEffect();
         }},
        {"opening cover, 2 s + 63 x 40 ms + 4 s", 2000 + 63 * 40.0 + 4000, [] { ShowOpeningCover(); }},
        {"closing comb, 159 steps of 18 ms", 159 * 18.0, [] { ShowClosingCover(); }},
    };
    int failed = 0;
    std::unique_ptr<Load> load;
    if (loaded) load = std::make_unique<Load>();
    for (const Case& c : cases) {
        const double ms = MillisecondsOf(c.run);
        const bool ok = ms <= c.nominal + Frame;
        failed += !ok;
        std::printf("vsync %-3s %-6s %-40s nominal %6.0f ms  took %7.1f ms (%+6.1f)  %s\n",
                    vsync ? "on" : "off", loaded ? "loaded" : "idle", c.name, c.nominal, ms,
                    ms - c.nominal, ok ? "ok: within one frame" : "LATE: more than one frame over");
        std::fflush(stdout);
    }
    return failed;
}

// The display opened with or without vsync, `work` on a worker as the magazine's steps run.
void WithDisplay(bool vsync, const std::function<void()>& work)
{
    Settings.WaitVsync = vsync;
    Settings.UseBltFast = 0;
    InitDisplay();
    std::thread worker([&] {
        work();
        plat::SendClose();
    });
    plat::RunMessageLoop();
    worker.join();
    ReleaseDisplay();
}

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    std::string error;
    if (!plat::CreateMainWindow(true, Proc, nullptr, error)) {
        std::printf("pacing: no display, nothing measured (%s)\n", error.c_str());
        return 0;
    }
    plat::ShowMainWindow();
    SetDefaultSettings();
    WithDisplay(true, [] { benchmark::RunSpecifiedBenchmarks(); });
    std::printf("targets: PresentAlone one vertical blank; WaitThenPresent/N N ms\n\n");

    const std::string issue = IssuePath();
    if (issue.empty()) {
        std::printf("pacing: no sample issue (build the issue target); effects not measured\n");
        return 0;
    }
    SetUpMagazine(issue);
    int failed = 0;
    for (bool vsync : {true, false})
        for (bool loaded : {false, true}) WithDisplay(vsync, [&] { failed += MeasureEffects(vsync, loaded); });
    std::printf("targets: each effect and cover within its nominal time plus one frame (16.7 ms): %s\n",
                failed ? "MISSED" : "met");
    benchmark::Shutdown();
    return 0;
}
