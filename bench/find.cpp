// The find over the sample issue: the first search, which lays out every document the menu
// and the help reach to index their text, and the searches after it, which read the index
// alone. Target: a search after the first under 2 ms (one on every key typed into the line).
#include <benchmark/benchmark.h>
#include <limits.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "article/article.h"
#include "core/fatal.h"
#include "data/archive.h"
#include "flow/find.h"
#include "flow/issue_index.h"
#include "flow/magazine.h"

namespace {

// The sample issue is built beside the benchmarks: <build>/issue/mivora.rs.
bool OpenSampleIssue()
{
    static int opened = -1;
    if (opened >= 0) return opened == 1;
    char exe[PATH_MAX] = {};
    opened = 0;
    if (readlink("/proc/self/exe", exe, sizeof exe - 1) < 0) return false;
    const std::filesystem::path issue =
        std::filesystem::path(exe).parent_path().parent_path() / "issue" / "mivora.rs";
    if (!std::filesystem::exists(issue)) return false;
    OpenArchive(issue.c_str());
    CreateTextObjects();
    TitleFont =
        LoadBitmapFont(static_cast<BitmapFont*>(AllocZeroed(sizeof(BitmapFont))), "DATA/font1.fnt");
    opened = 1;
    return true;
}

// A word of the last document found from the menu: every text before it is searched.
void Search(benchmark::State& state, const char* word, bool first)
{
    if (!OpenSampleIssue()) {
        state.SkipWithError("no sample issue; build the issue target first");
        return;
    }
    const std::string query = FoldedForSearch(word);
    MatchPlace hit;
    for (auto _ : state) {
        if (first) ForgetIssueIndex();
        benchmark::DoNotOptimize(NextMatch(query, {0, 0}, true, &hit));
        benchmark::DoNotOptimize(AnyMatch(query));
    }
    state.counters["documents"] = double(IssueDocuments().size());
    size_t bytes = 0;
    for (const IndexedDocument& doc : IssueDocuments()) bytes += doc.Text.size();
    state.counters["text_bytes"] = double(bytes);
}

void BM_FindFirstSearch(benchmark::State& state) { Search(state, "Tracker", true); }
// Nothing found: the whole issue's text is read, twice (the search, and the line's "not found").
void BM_FindAfterTheFirstNotFound(benchmark::State& state)
{
    Search(state, "quixotic zebra", false);
}
void BM_FindAfterTheFirstFound(benchmark::State& state) { Search(state, "licence", false); }

BENCHMARK(BM_FindFirstSearch)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FindAfterTheFirstNotFound)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FindAfterTheFirstFound)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
