// The GIF decoder against giflib's DGifSlurp on the same 640 x 480 plasma map in memory.
#include <benchmark/benchmark.h>
#include <gif_lib.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "data/gif.h"
#include "data/picture.h"

namespace {

// Decodes one generated picture with both decoders and compares the indices, and only when they
// agree runs the timings. The picture is encoded in memory on first use and then shared, so the
// check and both benchmarks read the same bytes. giflib reaches that memory through two callbacks,
// which find their Memory in the UserData given at opening, while DecodeGif takes the pointer and
// size directly. Both rates count decoded indices, not compressed bytes, so they compare directly.
constexpr int kWidth = 640, kHeight = 480;

// Serves both directions: writing appends to bytes and leaves pos alone, reading advances pos.
struct Memory {
    std::vector<uint8_t> bytes;
    size_t pos = 0;
};

int WriteToMemory(GifFileType* gif, const GifByteType* data, int length)
{
    auto* m = static_cast<Memory*>(gif->UserData);
    m->bytes.insert(m->bytes.end(), data, data + length);
    return length;
}

int ReadFromMemory(GifFileType* gif, GifByteType* data, int length)
{
    auto* m = static_cast<Memory*>(gif->UserData);
    // Cuts the read short at the end: with 100 bytes left, a request for 255 copies and returns
    // 100, and the next returns 0. pos never passes the size, so the subtraction cannot wrap.
    const size_t n = std::min(static_cast<size_t>(length), m->bytes.size() - m->pos);
    std::memcpy(data, m->bytes.data() + m->pos, n);
    m->pos += n;
    return static_cast<int>(n);
}

// A smooth plasma of 256 levels, as the dissolve maps are, written by giflib.
const std::vector<uint8_t>& PlasmaGif()
{
    static const std::vector<uint8_t> file = [] {
        std::vector<uint8_t> map(kWidth * kHeight);
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                // Four sines keep v within -4 to 4, so the scaled value below stays within 0 to
                // 255.92 and fits a byte; v = 0 gives 127. A factor of 32 could reach 256.
                const double v = std::sin(x / 37.0) + std::sin(y / 23.0) +
                                 std::sin((x + y) / 51.0) + std::sin(std::sqrt(double(x * x + y * y)) / 29.0);
                map[y * kWidth + x] = static_cast<uint8_t>((v + 4.0) * 31.99);
            }
        Memory out;
        int error = 0;
        GifFileType* gif = EGifOpen(&out, WriteToMemory, &error);
        GifColorType colours[256];
        for (int i = 0; i < 256; ++i) colours[i] = {static_cast<GifByteType>(i), static_cast<GifByteType>(255 - i), static_cast<GifByteType>(i / 2)};
        ColorMapObject* palette = GifMakeMapObject(256, colours);
        EGifPutScreenDesc(gif, kWidth, kHeight, 8, 0, palette);
        EGifPutImageDesc(gif, 0, 0, kWidth, kHeight, false, nullptr);
        for (int y = 0; y < kHeight; ++y) EGifPutLine(gif, map.data() + y * kWidth, kWidth);
        // Closing writes the GIF trailer through the callback, so it must come before out.bytes is
        // returned.
        EGifCloseFile(gif, &error);
        GifFreeMapObject(palette);
        return out.bytes;
    }();
    return file;
}

void BM_DecodeGif(benchmark::State& state)
{
    const std::vector<uint8_t>& file = PlasmaGif();
    uint8_t palette[768];
    for (auto _ : state) {
        IndexedPicture picture{};
        if (!DecodeGif(file.data(), file.size(), &picture, palette)) state.SkipWithError("decode failed");
        benchmark::DoNotOptimize(picture.Indices);
        // Freed in every pass, inside the timing, as DGifCloseFile frees giflib's picture in the
        // other loop.
        std::free(picture.Indices);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kWidth * kHeight);
}

void BM_GiflibSlurp(benchmark::State& state)
{
    const std::vector<uint8_t>& file = PlasmaGif();
    for (auto _ : state) {
        // Starts at pos 0 in each pass, since the previous pass has read its Memory onwards.
        Memory in{file, 0};
        int error = 0;
        GifFileType* gif = DGifOpen(&in, ReadFromMemory, &error);
        if (!gif || DGifSlurp(gif) != GIF_OK) state.SkipWithError("giflib failed");
        benchmark::DoNotOptimize(gif->SavedImages[0].RasterBits);
        DGifCloseFile(gif, &error);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kWidth * kHeight);
}

// Both decoders must agree before their speed means anything.
void CheckSameIndices()
{
    const std::vector<uint8_t>& file = PlasmaGif();
    uint8_t palette[768];
    IndexedPicture picture{};
    Memory in{file, 0};
    int error = 0;
    GifFileType* gif = DGifOpen(&in, ReadFromMemory, &error);
    // The || order matters: the indices are compared only once both decoders have succeeded. The
    // palettes are not compared.
    if (!DecodeGif(file.data(), file.size(), &picture, palette) || DGifSlurp(gif) != GIF_OK ||
        std::memcmp(picture.Indices, gif->SavedImages[0].RasterBits, kWidth * kHeight) != 0) {
        std::fprintf(stderr, "bench-gif: decoders disagree\n");
        std::exit(1);
    }
    std::free(picture.Indices);
    DGifCloseFile(gif, &error);
}

BENCHMARK(BM_DecodeGif)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GiflibSlurp)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv)
{
    CheckSameIndices();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
