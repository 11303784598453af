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

void BM_LayoutArticle(benchmark::State& state)
{
    const std::string markup = BigArticle();
    article_bench::Prepare({{"ARTS/big.txt", markup}});
    BitmapFont* font = article_bench::BlankFont();
    static Article article;
    for (auto _ : state) {
        std::memset(&article, 0, sizeof article);
        LayoutArticle(&article, "ARTS/big.txt", 60, 396, font);
        benchmark::DoNotOptimize(article.ArtLinesNum);
        ReleaseArticle(&article);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(markup.size()));
    state.counters["MB/s"] = benchmark::Counter(double(markup.size()) / 1e6,
                                                benchmark::Counter::kIsIterationInvariantRate);
    article_bench::Finish();
}
BENCHMARK(BM_LayoutArticle)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
