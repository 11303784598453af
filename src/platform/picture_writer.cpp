// The one PNG and JPEG writer, through libpng and libjpeg-turbo: screenshots, the tool's
// output, test pictures and the sample issue's art. Both libraries report errors by longjmp,
// so the writing runs in functions that own nothing; the callers release what they made.
// jpeglib.h needs FILE and size_t declared first.
#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <vector>

#include <png.h>

#include "platform/jpeg_errors.h"
#include "platform/picture_writer.h"

namespace {

// libpng needs an error handler that does not return, so this jumps to the setjmp in WritePngTo,
// which then returns false; the message text is dropped.
[[noreturn]] void OnPngError(png_structp png, png_const_charp) { longjmp(png_jmpbuf(png), 1); }
void OnPngWarning(png_structp, png_const_charp) {}

// libpng calls this for each piece of finished output; the io pointer is the vector that
// WritePngTo passed to png_set_write_fn.
void AppendBytes(png_structp png, png_bytep data, png_size_t length)
{
    auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

// Owns nothing.
bool WritePngTo(std::vector<uint8_t>* out, png_structp png, png_infop info,
                const PngLayout& layout, const uint8_t* samples)
{
    if (setjmp(png_jmpbuf(png))) return false;
    png_set_write_fn(png, out, AppendBytes, nullptr);
    png_set_IHDR(png, info, static_cast<png_uint_32>(layout.Width),
                 static_cast<png_uint_32>(layout.Height), layout.Depth, layout.ColorType,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_compression_level(png, layout.Compression);
    // Zero is a real value for both Filters and Strategy, so only a negative number leaves
    // libpng's own choice in place.
    if (layout.Filters >= 0) png_set_filter(png, PNG_FILTER_TYPE_BASE, layout.Filters);
    if (layout.Strategy >= 0) png_set_compression_strategy(png, layout.Strategy);
    // PLTE counts entries, not bytes: 6 palette bytes are 2 colours.
    if (!layout.Palette.empty())
        png_set_PLTE(png, info, reinterpret_cast<png_const_colorp>(layout.Palette.data()),
                     static_cast<int>(layout.Palette.size() / 3));
    if (!layout.Transparency.empty())
        png_set_tRNS(png, info, layout.Transparency.data(),
                     static_cast<int>(layout.Transparency.size()), nullptr);
    png_color_16 black{};
    if (layout.BlackTransparent) png_set_tRNS(png, info, nullptr, 0, &black);
    png_write_info(png, info);
    // The row size follows from the IHDR values and is rounded up to whole bytes: 10 pixels at 1
    // bit take 2 bytes. `samples` must be packed with this same stride.
    const size_t rowBytes = png_get_rowbytes(png, info);
    for (int32_t y = 0; y < layout.Height; ++y) png_write_row(png, samples + rowBytes * y);
    png_write_end(png, nullptr);
    return true;
}

[[noreturn]] void OnJpegError(j_common_ptr info)
{
    // info->err points at the Manager inside a JpegErrors, as QuietErrors set it up; the cast back
    // holds only while Manager is the first member.
    auto* errors = reinterpret_cast<JpegErrors*>(info->err);
    info->err->format_message(info, errors->Reason);
    longjmp(errors->Jump, 1);
}
void OnJpegMessage(j_common_ptr) {}

}  // namespace

// jpeg_std_error fills in the whole manager, so the two replacements must come after it. Jump is
// not set here: the caller must setjmp on it before libjpeg can report an error.
jpeg_error_mgr* QuietErrors(JpegErrors* errors)
{
    jpeg_std_error(&errors->Manager);
    errors->Manager.error_exit = OnJpegError;
    errors->Manager.output_message = OnJpegMessage;
    return &errors->Manager;
}

namespace {

// libjpeg's output gathered into a vector, a chunk at a time.
struct JpegSink {
    // Must stay the first member, because the callbacks cast info->dest back to JpegSink.
    jpeg_destination_mgr Manager;
    std::vector<uint8_t>* Out;
    JOCTET Chunk[4096];
};

void StartSink(j_compress_ptr info)
{
    auto* sink = reinterpret_cast<JpegSink*>(info->dest);
    sink->Manager.next_output_byte = sink->Chunk;
    sink->Manager.free_in_buffer = sizeof sink->Chunk;
}

// libjpeg calls this when the chunk is full, so the whole chunk is taken whatever free_in_buffer
// says. TRUE tells it to go on with the emptied chunk.
boolean FlushSink(j_compress_ptr info)
{
    auto* sink = reinterpret_cast<JpegSink*>(info->dest);
    sink->Out->insert(sink->Out->end(), sink->Chunk, sink->Chunk + sizeof sink->Chunk);
    StartSink(info);
    return TRUE;
}

// The last chunk is usually partly filled: with 4000 of 4096 bytes still free, only the first 96
// are appended.
void EndSink(j_compress_ptr info)
{
    auto* sink = reinterpret_cast<JpegSink*>(info->dest);
    sink->Out->insert(sink->Out->end(), sink->Chunk,
                      sink->Chunk + sizeof sink->Chunk - sink->Manager.free_in_buffer);
}

struct JpegWriteJob {
    jpeg_compress_struct Info;
    JpegErrors Errors;
    JpegSink Sink;
    // Tells EncodeJpeg whether Info was set up and has to be destroyed; it lives in the job so
    // that its value survives the longjmp.
    bool Created;
};

// Owns nothing, like WritePngTo.
bool WriteJpeg(JpegWriteJob* job, int32_t width, int32_t height, int32_t components,
               const uint8_t* samples, int32_t quality)
{
    jpeg_compress_struct* info = &job->Info;
    if (setjmp(job->Errors.Jump)) return false;
    jpeg_create_compress(info);
    job->Created = true;
    // This has to follow jpeg_create_compress, which zeroes the struct except for err and the
    // client data.
    info->dest = &job->Sink.Manager;
    info->image_width = static_cast<JDIMENSION>(width);
    info->image_height = static_cast<JDIMENSION>(height);
    info->input_components = components;
    info->in_color_space = components == 1 ? JCS_GRAYSCALE : components == 4 ? JCS_CMYK : JCS_RGB;
    // The defaults depend on in_color_space and include a quality of their own, so the colour
    // space is set before this call and the quality after it.
    jpeg_set_defaults(info);
    jpeg_set_quality(info, quality, TRUE);
    jpeg_start_compress(info, TRUE);
    // jpeg_write_scanlines advances next_scanline, which ends the loop and also picks the next
    // row.
    while (info->next_scanline < info->image_height) {
        JSAMPROW row = const_cast<uint8_t*>(samples) +
                       static_cast<size_t>(info->next_scanline) * width * components;
        jpeg_write_scanlines(info, &row, 1);
    }
    jpeg_finish_compress(info);
    return true;
}

}  // namespace

std::vector<uint8_t> EncodePng(const PngLayout& layout, const uint8_t* samples)
{
    std::vector<uint8_t> out;
    png_structp png =
        png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, OnPngError, OnPngWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // A failure midway leaves the start of a file in `out`; clearing it makes empty the one sign
    // of failure. The destroy call below runs on success and failure alike.
    if (!info || !WritePngTo(&out, png, info, layout, samples)) out.clear();
    png_destroy_write_struct(&png, &info);
    return out;
}

std::vector<uint8_t> EncodePng555(int32_t width, int32_t height, const uint16_t* pixels, bool keyed)
{
    const int samples = keyed ? 4 : 3;
    std::vector<uint8_t> out(static_cast<size_t>(width) * height * samples);
    for (size_t i = 0; i < out.size() / samples; ++i) {
        const int channel[3] = {(pixels[i] >> 10) & 31, (pixels[i] >> 5) & 31, pixels[i] & 31};
        // Copying the top bits into the low ones spreads 0..31 over the full 0..255: 31 becomes
        // 248 | 7 = 255, and 16 becomes 128 | 4 = 132.
        for (int c = 0; c < 3; ++c)
            out[samples * i + c] = static_cast<uint8_t>((channel[c] << 3) | (channel[c] >> 2));
        if (keyed) out[samples * i + 3] = pixels[i] ? 255 : 0;
    }
    PngLayout layout{width, height};
    if (keyed) layout.ColorType = 6;  // RGBA
    return EncodePng(layout, out.data());
}

std::vector<uint8_t> EncodePng555Small(int32_t width, int32_t height, const uint16_t* pixels,
                                       bool keyed)
{
    const size_t count = static_cast<size_t>(width) * height;
    auto channel = [](int value) { return static_cast<uint8_t>((value << 3) | (value >> 2)); };
    // The colours in use, most used first, the transparent one before all so tRNS is one byte.
    std::vector<uint32_t> uses(32768);
    // The mask drops bit 15, which carries no colour, and keeps the index inside the 32768
    // counters.
    for (size_t i = 0; i < count; ++i) ++uses[pixels[i] & 0x7FFF];
    std::vector<uint16_t> colours;
    for (uint32_t c = 0; c < uses.size(); ++c)
        if (uses[c]) colours.push_back(static_cast<uint16_t>(c));
    // When keyed, colour 0 sorts first however rare it is. Equal counts keep ascending colour
    // order through the stable sort, so the same picture gives the same palette.
    std::stable_sort(colours.begin(), colours.end(), [&](uint16_t a, uint16_t b) {
        if (keyed && (a == 0 || b == 0)) return a == 0 && b != 0;
        return uses[a] > uses[b];
    });

    PngLayout layout{width, height};
    layout.Compression = 9;
    std::vector<uint8_t> samples;
    std::vector<int32_t> filters;
    if (colours.size() <= 256) {
        const size_t n = colours.size();
        // The smallest PNG depth that can index n colours: 3 colours take 2 bits, 17 take 8.
        layout.Depth = n <= 2 ? 1 : n <= 4 ? 2 : n <= 16 ? 4 : 8;
        layout.ColorType = PNG_COLOR_TYPE_PALETTE;
        std::vector<uint8_t> index(32768);
        for (size_t k = 0; k < n; ++k) {
            // The inverse of `colours`: from a 15-bit colour to its palette position.
            index[colours[k]] = static_cast<uint8_t>(k);
            for (int shift : {10, 5, 0})
                layout.Palette.push_back(channel((colours[k] >> shift) & 31));
        }
        if (keyed && colours[0] == 0) layout.Transparency = {0};
        const size_t rowBytes = (static_cast<size_t>(width) * layout.Depth + 7) / 8;
        samples.assign(rowBytes * height, 0);
        for (int32_t y = 0; y < height; ++y)
            for (int32_t x = 0; x < width; ++x) {
                const size_t bit = static_cast<size_t>(x) * layout.Depth;
                // Pixels fill each byte from the high bits down. At depth 2, x = 0 is shifted left
                // by 6 and x = 3 (bit 6) by 0. The OR relies on the zeroed buffer.
                samples[rowBytes * y + bit / 8] |=
                    static_cast<uint8_t>(index[pixels[static_cast<size_t>(y) * width + x] & 0x7FFF]
                                         << (8 - layout.Depth - bit % 8));
            }
        filters = {PNG_FILTER_NONE};
    } else {
        // Widening maps only colour 0 to pure black (a channel of 1 becomes 8), so no other colour
        // turns transparent.
        layout.BlackTransparent = keyed && uses[0] > 0;
        samples.resize(count * 3);
        for (size_t i = 0; i < count; ++i)
            for (int c = 0; c < 3; ++c)
                samples[3 * i + c] = channel((pixels[i] >> (10 - 5 * c)) & 31);
        filters = {PNG_FILTER_NONE, PNG_FILTER_SUB, PNG_ALL_FILTERS};
    }
    // zlib's strategies, by the numbers libpng passes on.
    constexpr int32_t kZlibDefault = 0, kZlibFiltered = 1;
    std::vector<uint8_t> best;
    for (int32_t filter : filters)
        for (int32_t strategy : {kZlibDefault, kZlibFiltered}) {
            layout.Filters = filter;
            layout.Strategy = strategy;
            std::vector<uint8_t> png = EncodePng(layout, samples.data());
            // Failed encodings come back empty and are passed over; on equal size the earlier one
            // stays. The result is empty only when each attempt failed.
            if (!png.empty() && (best.empty() || png.size() < best.size())) best = std::move(png);
        }
    return best;
}

std::vector<uint8_t> EncodeJpeg(int32_t width, int32_t height, int32_t components,
                                const uint8_t* samples, int32_t quality)
{
    std::vector<uint8_t> out;
    JpegWriteJob job{};
    // The error manager must be in place before WriteJpeg, since jpeg_create_compress itself can
    // report an error through it.
    job.Info.err = QuietErrors(&job.Errors);
    job.Sink.Manager.init_destination = StartSink;
    job.Sink.Manager.empty_output_buffer = FlushSink;
    job.Sink.Manager.term_destination = EndSink;
    job.Sink.Out = &out;
    if (!WriteJpeg(&job, width, height, components, samples, quality)) out.clear();
    if (job.Created) jpeg_destroy_compress(&job.Info);
    return out;
}
