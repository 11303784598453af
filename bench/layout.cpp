// LayoutArticle of a 10 000-line article mixing three TrueType faces, bitmap text,
// justification and links, in MB of markup per second (target: at least 20).
#include <benchmark/benchmark.h>

#include <cstring>

#include "article_bench.h"

namespace {

std::string BigArticle()
{
    static const char* const kLines[] = {
        "<#FTNM=Arial#><#FTSZ=9, 20#><#FTPE=NORM#><#COLR=E0D8C4#><#JUST#>Every page of this "
        "magazine is a plain text file, written in any editor that saves",
        "<#FTNM=Times New Roman#><#FTPE=ITAL#>8-bit text with DOS line ends; tags change the "
        "font, the colour, or turn text into links<#JEND#>",
        "<#FTNM=Courier New#><#FTSZ=8, 18#><#FTPE=BOLD#>    <<#COPY#>#FTNM=Arial#> - all "
        "letters equally wide, for code and listings.",
        "<#FTPE=BITS#><#COLR=FFFF00#>  Bitmap text in the magazine's own font, eight by sixteen "
        "<#FTNM=Arial#><#FTSZ=9, 20#>",
        "<#FTPE=BOLD#><#SELC=ART:ARTS/edit.txt#>  Editorial: Hello Again<#ENDS#> - why a second "
        "issue, <#SELC=URL:http://example.org#>and who made it<#ENDS#>.",
    };
    std::string text;
    for (int i = 0; i < 10000; ++i) {
        text += kLines[i % 5];
        text += "\r\n";
    }
    return text;
}

// Lays the member out afresh in every iteration.
void LayoutEachTime(benchmark::State& state, const char* path)
{
    BitmapFont* font = article_bench::BlankFont();
    static Article article;
    for (auto _ : state) {
        std::memset(&article, 0, sizeof article);
        LayoutArticle(&article, path, 60, 396, font);
        benchmark::DoNotOptimize(article.ArtLinesNum);
        ReleaseArticle(&article);
    }
}

void BM_LayoutArticle(benchmark::State& state)
{
    const std::string markup = BigArticle();
    article_bench::Prepare({{"ARTS/big.txt", markup}});
    LayoutEachTime(state, "ARTS/big.txt");
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(markup.size()));
    state.counters["MB/s"] = benchmark::Counter(double(markup.size()) / 1e6,
                                                benchmark::Counter::kIsIterationInvariantRate);
    article_bench::Finish();
}
BENCHMARK(BM_LayoutArticle)->Unit(benchmark::kMillisecond);

// A document of nothing but picture tags, one picture for all of them: placing and sharing
// must grow with the number of tags, not with its square (bench/layout-icons.sh measures the
// tool on such documents, with peak memory).
void BM_LayoutIcons(benchmark::State& state)
{
    const int icons = int(state.range(0));
    std::string markup;
    for (int i = 0; i < icons; ++i)
        markup += i % 4 == 3 ? "<#ICON=PICS/a.gif*PICS/b.gif*ART:x#>" : "<#ICON=PICS/a.gif#>";
    // 1 x 1: header, a screen with two colours, one image, one block of LZW codes.
    static const char kGif[] =
        "GIF89a\1\0\1\0\200\0\0\377\0\0\0\0\377,\0\0\0\0\1\0\1\0\0\2\2D\1\0;";
    const std::string gif(kGif, sizeof kGif - 1);
    article_bench::Prepare({{"ARTS/icons.txt", markup}, {"PICS/a.gif", gif}, {"PICS/b.gif", gif}});
    LayoutEachTime(state, "ARTS/icons.txt");
    state.counters["icons/s"] =
        benchmark::Counter(double(icons), benchmark::Counter::kIsIterationInvariantRate);
    article_bench::Finish();
}
BENCHMARK(BM_LayoutIcons)->Arg(50000)->Arg(200000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
