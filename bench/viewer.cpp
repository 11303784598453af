// The viewer's per-frame work on a busy page of the sample issue ("ARTS/cdaudio.txt": two
// faces, pictures, links), against a memcpy of three frames; and the compute of one dissolve
// step and of one cross-fade pass. Targets: the step at most 4 x the copy; a dissolve step and
// a BlendTowards pass at most 2 ms each, so the 40 ms pacing is never late.
#include <benchmark/benchmark.h>
#include <limits.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "article/article.h"
#include "core/display.h"
#include "core/fatal.h"
#include "core/input.h"
#include "core/pacing.h"
#include "data/archive.h"
#include "flow/magazine.h"
#include "setup/settings.h"
#include "viewer/buffers.h"
#include "viewer/panel.h"
#include "viewer/viewer.h"

namespace {

Article* Busy = nullptr;
int LinkX = 0, LinkY = 0;    // a point inside the first link of the page
int ButtonX = 0, ButtonY = 0;  // a point of panel button 5 (the music button)

// The sample issue is built beside the benchmarks: <build>/issue/mivora.rs.
std::string IssuePath()
{
    char exe[PATH_MAX] = {};
    if (readlink("/proc/self/exe", exe, sizeof exe - 1) < 0) return {};
    std::filesystem::path p = std::filesystem::path(exe).parent_path().parent_path() / "issue" / "mivora.rs";
    return std::filesystem::exists(p) ? p.string() : std::string();
}

// The magazine's own set-up, up to the document on screen.
bool SetUpOnce()
{
    static bool done = false;
    static bool ok = false;
    if (done) return ok;
    done = true;
    const std::string issue = IssuePath();
    if (issue.empty()) return false;
    char dir[] = "/tmp/mivora-bench-viewer-XXXXXX";
    if (!mkdtemp(dir)) return false;
    std::filesystem::current_path(dir);
    OpenArchive(issue.c_str());

    ComposeBuffer = {FrameWidth, FrameHeight,
                     static_cast<uint16_t*>(AllocZeroed(sizeof(uint16_t) * FramePixels))};
    ScratchBuffer = static_cast<uint16_t*>(AllocZeroed(sizeof(uint16_t) * FramePixels));
    LoadPanelPictures();
    TitleFont = LoadBitmapFont(static_cast<BitmapFont*>(AllocZeroed(sizeof(BitmapFont))),
                               "DATA/font1.fnt");
    LoadHotSpotMaps();
    CreateTextObjects();
    SelectPanelVariant(1);

    Busy = LayoutArticle(static_cast<Article*>(AllocZeroed(sizeof(Article))), "ARTS/cdaudio.txt",
                         60, 396, TitleFont);
    const int32_t top = Busy->Lines[0].Top;
    for (int32_t i = 0; i < Busy->ArtLinesNum; ++i) {
        const ArticleLine& l = Busy->Lines[i];
        if (l.IsLink && l.Bottom - top < 336) {
            LinkX = (l.Left + l.Right) / 2;
            LinkY = 60 + (l.Top + l.Bottom) / 2 - top;
            break;
        }
    }
    const HotSpotMap& map = Panels.CurrentHotSpots;
    for (int i = map.Width * HighlightTopRow; i < map.Width * map.Height; ++i)
        if (map.Values[i] == 5) {
            ButtonX = i % map.Width;
            ButtonY = i / map.Width;
            break;
        }
    ok = true;
    return ok;
}

void ViewStep(benchmark::State& state, int x, int y)
{
    if (!SetUpOnce()) {
        state.SkipWithError("no sample issue; build the issue target first");
        return;
    }
    InitDisplay();  // the headless presentation copies the frame, as an upload would
    Settings = SettingsRecord{};
    InputState.CursorX = x;
    InputState.CursorY = y;
    for (auto _ : state) {
        ArticleViewStep(Busy);
        benchmark::DoNotOptimize(font_bitmap->Pixels[1000]);
    }
    ReleaseDisplay();
}

void BM_ViewStepLinkHovered(benchmark::State& state) { ViewStep(state, LinkX, LinkY); }
void BM_ViewStepButtonLit(benchmark::State& state) { ViewStep(state, ButtonX, ButtonY); }

void BM_MemcpyThreeFrames(benchmark::State& state)
{
    std::vector<uint16_t> a(FramePixels, 1), b(FramePixels), c(FramePixels), d(FramePixels);
    for (auto _ : state) {
        std::memcpy(b.data(), a.data(), sizeof(uint16_t) * FramePixels);
        std::memcpy(c.data(), b.data(), sizeof(uint16_t) * FramePixels);
        std::memcpy(d.data(), c.data(), sizeof(uint16_t) * FramePixels);
        benchmark::DoNotOptimize(d.data());
        benchmark::ClobberMemory();
    }
}

// Sixteen steps per call without a display: the waits are virtual, so this is the compute.
void BM_DissolveStep(benchmark::State& state)
{
    if (!SetUpOnce()) {
        state.SkipWithError("no sample issue; build the issue target first");
        return;
    }
    for (int i = 0; i < FramePixels; ++i) font_bitmap->Pixels[i] = uint16_t(i);
    for (auto _ : state) {
        std::memset(ComposeBuffer.Pixels, 0, sizeof(uint16_t) * FramePixels);
        DissolveEffect(60, 396);
        benchmark::DoNotOptimize(ComposeBuffer.Pixels[100000]);
    }
    // items: dissolve steps; one step takes 1 / items_per_second.
    state.SetItemsProcessed(int64_t(state.iterations()) * 16);
}

void BM_BlendTowards(benchmark::State& state)
{
    std::vector<uint16_t> source(FramePixels), destination(FramePixels);
    for (int i = 0; i < FramePixels; ++i) source[i] = uint16_t(i * 7 & 0x7FFF);
    for (auto _ : state) {
        state.PauseTiming();
        std::fill(destination.begin(), destination.end(), 0x1234);
        state.ResumeTiming();
        BlendTowards(destination.data(), source.data(), StepClock(40));
        benchmark::DoNotOptimize(destination.data());
    }
}

}  // namespace

BENCHMARK(BM_MemcpyThreeFrames)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ViewStepLinkHovered)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ViewStepButtonLit)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DissolveStep)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BlendTowards)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
