// HuffDecode against zlib's inflate on the same 4 MiB of magazine-like text.
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <cctype>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "data/huffman.h"

namespace {

// Compresses the same generated text with each encoder before the timed loop, then times only the
// decoding into a buffer of the full size. Inside the loop a pass is judged by its length or end
// status; the whole output is compared with the text once afterwards, outside the timing. Rates
// count decoded bytes, and the ratio counter is compressed size over original size, so smaller
// means tighter packing.
constexpr size_t kTextSize = 4u << 20;

// Articles in the magazine's markup: tagged headings, paragraphs of Zipf-distributed words.
const std::vector<uint8_t>& MagazineText()
{
    // Built once, on first use, so both benchmarks work on identical text and neither times its
    // making.
    static const std::vector<uint8_t> text = [] {
        const char* words[] = {
            "the", "of", "and", "a", "to", "in", "is", "you", "that", "it", "he", "was", "for",
            "on", "are", "as", "with", "his", "they", "at", "be", "this", "have", "from", "or",
            "one", "had", "by", "word", "but", "not", "what", "all", "were", "we", "when",
            "your", "can", "said", "there", "use", "an", "each", "which", "she", "do", "how",
            "their", "if", "will", "up", "other", "about", "out", "many", "then", "them",
            "demo", "scene", "party", "magazine", "music", "tracker", "module", "graphics",
            "coder", "release", "competition", "Amiga", "intro", "article", "reader",
            "interview", "group", "issue", "editor", "sound", "effects", "screen", "pixel",
            "palette", "Mivora", "compo", "invitation", "greetings", "disk", "chip",
        };
        const size_t n = sizeof words / sizeof words[0];
        // The fixed seed repeats the text from run to run. The standard fixes this generator's
        // sequence but not that of discrete_distribution, so another standard library may give
        // other text.
        std::mt19937 rng(1998);
        // Zipf-like weights 1/(rank+1).
        std::vector<double> weights;
        // The order of the word list sets the frequencies: "the" weighs 1, "of" 1/2 and "and" 1/3,
        // so moving a word changes how well the text compresses.
        for (size_t i = 0; i < n; ++i) weights.push_back(1.0 / static_cast<double>(i + 1));
        std::discrete_distribution<size_t> pick(weights.begin(), weights.end());
        std::string out;
        out.reserve(kTextSize + 256);
        int sentence = 0;
        while (out.size() < kTextSize) {
            // Opens a new article every 40 sentences: sentence 0 starts Article 0, sentence 80
            // starts Article 2.
            if (sentence % 40 == 0) out += "\n<T>Article " + std::to_string(sentence / 40) + "</T>\n<P>";
            // Gives 6 to 19 words.
            const int length = 6 + static_cast<int>(rng() % 14);
            for (int w = 0; w < length; ++w) {
                std::string word = words[pick(rng)];
                if (w == 0) word[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(word[0])));
                out += word;
                // Between words, about one gap in 12 gets a comma; after the last word, about one
                // sentence in five ends with "!" and a line break, the others with a full stop.
                out += w + 1 < length ? (rng() % 12 == 0 ? ", " : " ") : (rng() % 5 == 0 ? "!\n" : ". ");
            }
            ++sentence;
        }
        // The last sentence usually runs past the target, so the text is cut to exactly kTextSize,
        // even in the middle of a word.
        out.resize(kTextSize);
        return std::vector<uint8_t>(out.begin(), out.end());
    }();
    return text;
}

void BM_HuffDecode(benchmark::State& state)
{
    const std::vector<uint8_t>& text = MagazineText();
    const std::vector<uint8_t> stream = HuffEncode(text.data(), text.size());
    std::vector<uint8_t> out(text.size());
    for (auto _ : state) {
        const int32_t n = HuffDecode(stream.data(), static_cast<int32_t>(stream.size()), out.data(),
                                     static_cast<int32_t>(out.size()));
        if (n != static_cast<int32_t>(text.size())) state.SkipWithError("decode failed");
        benchmark::DoNotOptimize(out.data());
    }
    // Checks what the last pass left in the buffer.
    if (out != text) state.SkipWithError("output differs");
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
    state.counters["ratio"] = static_cast<double>(stream.size()) / static_cast<double>(text.size());
}

void BM_ZlibInflate(benchmark::State& state)
{
    const std::vector<uint8_t>& text = MagazineText();
    // The worst-case size serves as the capacity; compress2 then overwrites it with the real size,
    // to which the buffer is cut.
    uLongf packedSize = compressBound(text.size());
    std::vector<uint8_t> packed(packedSize);
    compress2(packed.data(), &packedSize, text.data(), text.size(), Z_BEST_COMPRESSION);
    packed.resize(packedSize);
    std::vector<uint8_t> out(text.size());
    // Zeroed because inflateInit reads the allocator fields, where null selects zlib's own.
    z_stream z{};
    inflateInit(&z);
    for (auto _ : state) {
        // Reuses the allocated state, so set-up is not timed. inflate moves the pointers and
        // counts below as it works, so each pass must set them again.
        inflateReset(&z);
        z.next_in = packed.data();
        z.avail_in = static_cast<uInt>(packed.size());
        z.next_out = out.data();
        z.avail_out = static_cast<uInt>(out.size());
        // Input and output are both complete, so one call does it all. Z_STREAM_END comes only
        // after zlib has verified its checksum, which is therefore part of the time.
        if (inflate(&z, Z_FINISH) != Z_STREAM_END) state.SkipWithError("inflate failed");
        benchmark::DoNotOptimize(out.data());
    }
    inflateEnd(&z);
    if (out != text) state.SkipWithError("output differs");
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
    state.counters["ratio"] = static_cast<double>(packed.size()) / static_cast<double>(text.size());
}

BENCHMARK(BM_HuffDecode)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ZlibInflate)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
