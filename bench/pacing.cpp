// Pacing of the real display with vsync: a step that waits for its period and then presents
// should take its period (the present only queues the frame, as a flip does), and presenting
// alone should give one frame per vertical blank. Needs a display that paces presents;
// `xvfb-run` gives one at 60 Hz. Without a display it says so and measures nothing.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <thread>

#include "platform/platform.h"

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

// The covers' and effects' step: compose, wait for the period, present.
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

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    std::string error;
    plat::ScreenLayout layout;
    if (!plat::CreateMainWindow(true, Proc, nullptr, error)) {
        std::printf("pacing: no display, nothing measured (%s)\n", error.c_str());
        return 0;
    }
    plat::ShowMainWindow();
    if (!plat::OpenDisplay(true, true, false, layout, error)) {
        std::printf("pacing: %s\n", error.c_str());
        return 1;
    }
    // SDL's window lives on this thread; the measured steps run on a worker, as the magazine's do.
    std::thread worker([] {
        benchmark::RunSpecifiedBenchmarks();
        plat::SendClose();
    });
    plat::RunMessageLoop();
    worker.join();
    plat::CloseDisplay();
    benchmark::Shutdown();
    std::printf("targets: PresentAlone one vertical blank; WaitThenPresent/N N ms\n");
    return 0;
}
