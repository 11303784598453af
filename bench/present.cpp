// The row conversions of the presentation against a plain copy of the bytes each writes: the
// 5-6-5 rows write the 614400 bytes they read, the XRGB8888 rows twice as many.
// Target: each conversion within 2x its copy.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "core/display.h"

namespace {

constexpr size_t FrameBytes = FramePixels * 2;

const std::vector<uint16_t>& Source()
{
    static std::vector<uint16_t> frame = [] {
        std::vector<uint16_t> f(FramePixels);
        std::mt19937 random(1);
        for (auto& p : f) p = static_cast<uint16_t>(random() & 0x7FFF);
        return f;
    }();
    return frame;
}

void BM_Memcpy(benchmark::State& state)
{
    std::vector<uint16_t> target(FramePixels);
    for (auto _ : state) {
        std::memcpy(target.data(), Source().data(), FrameBytes);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * FrameBytes));
}

// The XRGB8888 rows write twice the bytes they read: the copy of that many bytes shows how
// much of its time is the writing alone.
void BM_MemcpyTwice(benchmark::State& state)
{
    std::vector<uint32_t> source(FramePixels), target(FramePixels);
    for (auto _ : state) {
        std::memcpy(target.data(), source.data(), FrameBytes * 2);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * FrameBytes * 2));
}

template <void (*Convert)(const uint16_t*, uint16_t*, int)>
void BM_Rows565(benchmark::State& state)
{
    std::vector<uint16_t> target(FramePixels);
    for (auto _ : state) {
        for (int y = 0; y < FrameHeight; ++y)
            Convert(Source().data() + y * FrameWidth, target.data() + y * FrameWidth, FrameWidth);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * FrameBytes));
}

void BM_RowsXrgb8888(benchmark::State& state)
{
    std::vector<uint32_t> target(FramePixels);
    for (auto _ : state) {
        for (int y = 0; y < FrameHeight; ++y)
            ConvertRowXrgb8888(Source().data() + y * FrameWidth, target.data() + y * FrameWidth, FrameWidth);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * FrameBytes));
}

BENCHMARK(BM_Memcpy);
BENCHMARK(BM_MemcpyTwice);
BENCHMARK(BM_Rows565<ConvertRow565Words32>)->Name("BM_Rows565_Words32");
BENCHMARK(BM_Rows565<ConvertRow565Words64>)->Name("BM_Rows565_Words64");
BENCHMARK(BM_RowsXrgb8888);

// Prints as usual and remembers each run's processor time per frame for the ratios (the
// processor time, since wall time on a shared machine mostly measures the neighbours).
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Iteration) times[run.benchmark_name()] = run.GetAdjustedCPUTime();
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> times;
};

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // One verdict per conversion, against the copy of as many bytes as it writes.
    const struct {
        const char* name;
        const char* copy;
        size_t bytes;
    } goals[] = {
        {"BM_Rows565_Words32", "BM_Memcpy", FrameBytes},
        {"BM_Rows565_Words64", "BM_Memcpy", FrameBytes},
        {"BM_RowsXrgb8888", "BM_MemcpyTwice", FrameBytes * 2},
    };
    for (const auto& goal : goals) {
        const auto run = reporter.times.find(goal.name);
        const auto copy = reporter.times.find(goal.copy);
        if (run == reporter.times.end() || copy == reporter.times.end() || copy->second <= 0)
            continue;
        const double ratio = run->second / copy->second;
        std::printf("ratio %-22s %.2f x memcpy of %zu bytes (target <= 2.00): %s\n", goal.name,
                    ratio, goal.bytes, ratio <= 2.0 ? "met" : "MISSED");
    }
    benchmark::Shutdown();
    return 0;
}
