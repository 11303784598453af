// DrawArticlePage of a full page of justified text in two faces with three pictures, after
// its first frame, against a memcpy of three frames (what the viewer copies every step).
// Target: the page costs at most three times the copy.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "article_bench.h"
#include "platform/picture_writer.h"

namespace {

// Times the redrawing of one laid-out page, with three plain copies of a 640 x 480 frame of 16-bit
// pixels as the yardstick. The markup and its three pictures are generated, packed into a scratch
// archive and laid out once; only the drawing repeats. Prepare must come before the layout, which
// reads from the archive, and Finish last, because it frees the archive and deletes the directory.
std::string Picture(int seed)
{
    std::vector<uint8_t> rgb(size_t(120) * 90 * 3);
    for (int y = 0; y < 90; ++y)
        for (int x = 0; x < 120; ++x) {
            uint8_t* p = &rgb[(size_t(y) * 120 + x) * 3];
            const bool hole = (x / 10 + y / 10 + seed) % 5 == 0;  // transparent cells
            // The cast wraps: with seed 2, x = 119 gives 318, stored as 62. Blue is at least 128
            // outside the holes, so no visible pixel is black like them.
            p[0] = hole ? 0 : uint8_t(x * 2 + seed * 40);
            p[1] = hole ? 0 : uint8_t(y * 2);
            p[2] = hole ? 0 : uint8_t(128 + seed);
        }
    const std::vector<uint8_t> png = EncodePng({120, 90}, rgb.data());
    return std::string(png.begin(), png.end());
}

std::string PageArticle()
{
    std::string text =
        "<#TITL=Benchmark#><#ICON=P/a.png#><#FTNM=Arial#><#FTSZ=9, 20#><#COLR=E0D8C4#>\r\n";
    static const char* const kWords =
        "Every page of this magazine is a plain text file you can write in any editor that";
    for (int i = 0; i < 16; ++i) {
        if (i == 5) text += "<#ICON=P/b.png#>";
        if (i == 9) text += "<#ICON=P/c.png*P/a.png*ART:x#>";
        // Even lines are in Arial, odd ones in Times New Roman, so the face changes at every line.
        text += i % 2 ? "<#FTNM=Times New Roman#>" : "<#FTNM=Arial#>";
        text += "<#JUST#>";
        text += kWords;
        text += " saves<#JEND#>\r\n";
    }
    return text;
}

void BM_DrawArticlePage(benchmark::State& state)
{
    article_bench::Prepare({{"ARTS/page.txt", PageArticle()},
                            {"P/a.png", Picture(0)},
                            {"P/b.png", Picture(1)},
                            {"P/c.png", Picture(2)}});
    static Article article;
    LayoutArticle(&article, "ARTS/page.txt", 60, 396, article_bench::BlankFont());
    article.MouseX = 320;
    article.MouseY = 200;
    DrawArticlePage(&article, article.Lines, 0, 0, 0);  // the first frame fills the caches
    for (auto _ : state) {
        // Emptied before each pass, so that no pass starts with a link command left by the one
        // before.
        PageDrawing.LinkCommand[0] = 0;
        DrawArticlePage(&article, article.Lines, 0, 0, 0);
        benchmark::ClobberMemory();
    }
    ReleaseArticle(&article);
    article_bench::Finish();
}
BENCHMARK(BM_DrawArticlePage)->Unit(benchmark::kMicrosecond);

void BM_MemcpyThreeFrames(benchmark::State& state)
{
    std::vector<uint16_t> from(640 * 480, 0x1234), to(640 * 480);
    for (auto _ : state) {
        for (int i = 0; i < 3; ++i) {
            std::memcpy(to.data(), from.data(), from.size() * 2);
            // Inside the inner loop, so the compiler cannot merge the three identical copies into
            // one.
            benchmark::ClobberMemory();
        }
    }
}
BENCHMARK(BM_MemcpyThreeFrames)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
