// Pictures: the 5-5-5 rule, the choice of loader, PNG colour types and JPEG row padding.
#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>
#include <csetjmp>

#include <jpeglib.h>
#include <zlib.h>

#include <string>
#include <vector>

#include "data/picture.h"
#include "data_support.h"
#include "platform/picture_writer.h"
#include "test_support.h"

namespace {

class DataPicture : public DataDirTest {};

// Channels are 8 bits each and stand in the order in which RowsOf writes them as samples.
struct Rgb {
    uint8_t r, g, b;
};

// A 5 x 3 test image with black, near-black, white and mixed colours.
const std::vector<Rgb> kImage = {
    {0, 0, 0},     {7, 7, 7},     {8, 8, 8},    {255, 255, 255}, {255, 0, 0},
    {0, 255, 0},   {0, 0, 255},   {12, 200, 77}, {128, 64, 32},  {3, 250, 9},
    {250, 3, 100}, {16, 16, 16},  {0, 0, 8},    {99, 99, 99},   {200, 150, 100},
};
// The product must equal the 15 entries of kImage: RowsOf gets its row count from the image's size
// divided by the width, while the encoder is told kHeight.
constexpr int kWidth = 5, kHeight = 3;

// Builds the expected pixels with PackRgb555 itself, so the tests using it check only that a
// loader delivers the right samples. The packing rule is pinned to literal values in DataPack555.
std::vector<uint16_t> Expected555(const std::vector<Rgb>& image)
{
    std::vector<uint16_t> pixels;
    for (const Rgb& c : image) pixels.push_back(PackRgb555(c.r, c.g, c.b));
    return pixels;
}

// One PNG of the given type; `rows` are already in that type's sample layout.
Bytes MakePng(int width, int height, int depth, int colorType, const std::vector<Bytes>& rows,
              const Bytes& palette = {}, const Bytes& transparency = {})
{
    // The encoder takes one block with the rows end to end, so nothing may be added between them.
    Bytes samples;
    for (const Bytes& row : rows) samples.insert(samples.end(), row.begin(), row.end());
    return EncodePng({width, height, depth, colorType, palette, transparency}, samples.data());
}

// Lays the image out as interleaved samples, for 3 or 4 channels (the sample array holds no more).
// At 16 bits each sample takes two bytes, high byte first as PNG stores them: pixel 7 of kImage,
// {12, 200, 77} in column 2, becomes 12 5A 200 5A 77 5A 105 5A with alpha, the 5As being hex.
std::vector<Bytes> RowsOf(const std::vector<Rgb>& image, int width, int channels, int depth)
{
    std::vector<Bytes> rows;
    for (size_t y = 0; y < image.size() / static_cast<size_t>(width); ++y) {
        Bytes row;
        for (int x = 0; x < width; ++x) {
            const Rgb& c = image[y * static_cast<size_t>(width) + static_cast<size_t>(x)];
            // Alpha changes by column (5, 55, 105, 155, 205 for five pixels) and is never 255, so
            // a loader that blended with it would give other colours than the RGB file.
            const uint8_t samples[4] = {c.r, c.g, c.b, static_cast<uint8_t>(x * 50 + 5)};
            for (int k = 0; k < channels; ++k) {
                row.push_back(samples[k]);
                if (depth == 16) row.push_back(static_cast<uint8_t>(0x5A));  // low byte, dropped
            }
        }
        rows.push_back(row);
    }
    return rows;
}

// Takes the rows as contiguous, Width pixels each. The cast makes the product size_t, and the
// result is a copy that outlives the picture.
std::vector<uint16_t> PixelsOf(const Picture& picture)
{
    return std::vector<uint16_t>(picture.Pixels,
                                 picture.Pixels + static_cast<size_t>(picture.Width) * picture.Height);
}

// Loads a member of the current archive through LoadPicture, so MakeArchive has to come first.
// Either size pointer may be null.
std::vector<uint16_t> LoadPixels(const char* name, int* width = nullptr, int* height = nullptr)
{
    Picture picture{};
    LoadPicture(name, &picture);
    if (width) *width = picture.Width;
    if (height) *height = picture.Height;
    // The pixels must be copied before the free below: the loader hands its buffer over, and the
    // caller releases it with std::free.
    std::vector<uint16_t> pixels = PixelsOf(picture);
    std::free(picture.Pixels);
    return pixels;
}

// Each channel keeps its top five bits, red highest: {9, 17, 250} gives 1, 2 and 31, packed as
// 0x0400 + 0x0040 + 0x001F = 0x045F. The value 0 is kept for pure black, because it doubles as the
// transparent colour; a colour that is not black but loses all its bits, such as {7, 7, 7} or {1,
// 0, 0}, becomes 1.
TEST(DataPack555, ColourRule)
{
    struct Case {
        Rgb in;
        uint16_t out;
    } cases[] = {
        {{0, 0, 0}, 0},          {{7, 7, 7}, 1},          {{8, 8, 8}, 0x0421},
        {{255, 255, 255}, 0x7FFF}, {{255, 0, 0}, 0x7C00}, {{0, 255, 0}, 0x03E0},
        {{0, 0, 255}, 0x001F},   {{0, 7, 0}, 1},          {{1, 0, 0}, 1},
        {{0, 8, 0}, 0x0020},     {{9, 17, 250}, 0x045F},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PackRgb555(c.in.r, c.in.g, c.in.b), c.out) << int(c.in.r) << "," << int(c.in.g) << "," << int(c.in.b);
}

// One image is stored in six layouts, and each must decode to the same pixels. The mixed-case
// extensions also check that the choice of loader ignores case.
TEST_F(DataPicture, PngColourTypesGiveTheSamePicture)
{
    const std::vector<uint16_t> expected = Expected555(kImage);
    Bytes palette;
    std::vector<Bytes> indexRows(kHeight);
    // Every pixel gets a palette entry of its own, so the index is simply the pixel's position:
    // pixel 7 is index 7, in row 7 / 5 = 1.
    for (size_t i = 0; i < kImage.size(); ++i) {
        palette.insert(palette.end(), {kImage[i].r, kImage[i].g, kImage[i].b});
        indexRows[i / kWidth].push_back(static_cast<uint8_t>(i));
    }
    Bytes alphas(kImage.size(), 0);  // fully transparent entries still show their colour

    struct Case {
        const char* name;
        Bytes png;
    } cases[] = {
        {"rgb.png", MakePng(kWidth, kHeight, 8, PNG_COLOR_TYPE_RGB, RowsOf(kImage, kWidth, 3, 8))},
        {"rgba.PNG", MakePng(kWidth, kHeight, 8, PNG_COLOR_TYPE_RGBA, RowsOf(kImage, kWidth, 4, 8))},
        {"rgb16.PnG", MakePng(kWidth, kHeight, 16, PNG_COLOR_TYPE_RGB, RowsOf(kImage, kWidth, 3, 16))},
        {"rgba16.png", MakePng(kWidth, kHeight, 16, PNG_COLOR_TYPE_RGBA, RowsOf(kImage, kWidth, 4, 16))},
        {"palette.png", MakePng(kWidth, kHeight, 8, PNG_COLOR_TYPE_PALETTE, indexRows, palette)},
        {"palette-trns.png",
         MakePng(kWidth, kHeight, 8, PNG_COLOR_TYPE_PALETTE, indexRows, palette, alphas)},
    };
    std::vector<std::pair<std::string, Bytes>> members;
    for (const Case& c : cases) members.push_back({c.name, c.png});
    MakeArchive(members);
    for (const Case& c : cases) {
        int w = 0, h = 0;
        EXPECT_EQ(LoadPixels(c.name, &w, &h), expected) << c.name;
        EXPECT_EQ(w, kWidth);
        EXPECT_EQ(h, kHeight);
    }
    // Decoding must leave no extracted file behind.
    EXPECT_EQ(CountTemporaries(), 0);
}

// Samples of fewer than 8 bits are spread over the full range, leftmost pixel in the highest bits.
// 0x1B is 00 01 10 11, times 85 gives 0, 85, 170, 255; in the 4-bit row the 8 of 0x8F becomes 8 *
// 17 = 136.
TEST_F(DataPicture, GreyPngsBecomeGreyPixels)
{
    // The 16-bit row tells dropping the low byte from rounding: the sample 7, 255 must stay 7,
    // which packs to 1, where rounding would make it 8 and pack to 0x0421. In the grey-alpha row
    // every second byte is an alpha of 9, which must not darken the pixel.
    struct Case {
        const char* name;
        int depth;
        int colorType;
        Bytes row;  // samples as stored
        std::vector<uint8_t> values;  // the 8-bit grey values they stand for
    } cases[] = {
        {"g8.png", 8, PNG_COLOR_TYPE_GRAY, {0, 7, 8, 200}, {0, 7, 8, 200}},
        {"ga8.png", 8, PNG_COLOR_TYPE_GRAY_ALPHA, {0, 9, 7, 9, 8, 9, 200, 9}, {0, 7, 8, 200}},
        {"g16.png", 16, PNG_COLOR_TYPE_GRAY, {0, 0, 7, 255, 8, 1, 200, 200}, {0, 7, 8, 200}},
        {"g1.png", 1, PNG_COLOR_TYPE_GRAY, {0x50}, {0, 255, 0, 255}},
        {"g2.png", 2, PNG_COLOR_TYPE_GRAY, {0x1B}, {0, 85, 170, 255}},
        {"g4.png", 4, PNG_COLOR_TYPE_GRAY, {0x0F, 0x8F}, {0, 255, 136, 255}},
    };
    std::vector<std::pair<std::string, Bytes>> members;
    for (const Case& c : cases) members.push_back({c.name, MakePng(4, 1, c.depth, c.colorType, {c.row})});
    MakeArchive(members);
    for (const Case& c : cases) {
        std::vector<uint16_t> expected;
        for (uint8_t v : c.values) expected.push_back(PackRgb555(v, v, v));
        EXPECT_EQ(LoadPixels(c.name), expected) << c.name;
    }
}

TEST_F(DataPicture, BrokenPngs)
{
    // The damaged files are cut or altered from this one, so each has a single defect. Five bytes
    // are less than the 8-byte PNG signature, and 30 bytes off the end is more than the 12-byte
    // end chunk, so that cut reaches into the chunk before it.
    const Bytes good = MakePng(kWidth, kHeight, 8, PNG_COLOR_TYPE_RGB, RowsOf(kImage, kWidth, 3, 8));
    Bytes badCrc = good;
    // Byte 20 is the top byte of the height: 8 of signature, 4 of length, 4 of chunk name and 4 of
    // width precede it. The height becomes enormous, yet the expected message is the CRC's, so the
    // checksum has to be judged before the size.
    badCrc[20] ^= 0x40;  // inside the header chunk
    MakeArchive({{"notpng.png", Bytes{'G', 'I', 'F', '8', '9', 'a', 0, 0, 0, 0}},
                 {"short.png", Bytes(good.begin(), good.begin() + 5)},
                 {"cut.png", Bytes(good.begin(), good.begin() + static_cast<long>(good.size()) - 30)},
                 {"crc.png", badCrc}});
    Picture picture{};
    // The reader's text, and after it the picture and what libpng found.
    const struct {
        const char* name;
        const char* why;
    } cases[] = {
        {"notpng.png", "not a PNG file"},
        {"short.png", "not a PNG file"},
        {"cut.png", "the file ends early"},
        {"crc.png", "IHDR: CRC error"},
    };
    // LoadPng is called directly, so these texts do not depend on how LoadPicture chooses a
    // loader.
    for (const auto& c : cases)
        EXPECT_FATAL_AT(LoadPng(c.name, &picture), "PNG - format error !",
                        std::string(c.name) + ": " + c.why);
    // A name the archive does not hold fails in the member lookup, with that lookup's text instead
    // of the PNG reader's.
    EXPECT_FATAL(LoadPng("none.png", &picture), "File not in resource !\n[none.png]");
    EXPECT_EQ(CountTemporaries(), 0);
}

// ---- JPEG --------------------------------------------------------------------------------

Bytes MakeJpeg(int width, int height, int components, const Bytes& samples)
{
    // JPEG is lossy even at quality 95, so decoded pixels are compared with ReferenceDecode and
    // never with the samples given here.
    return EncodeJpeg(width, height, components, samples.data(), 95);
}

// What libjpeg itself makes of the file, as RGB, packed.
std::vector<uint16_t> ReferenceDecode(const Bytes& jpeg)
{
    jpeg_decompress_struct info{};
    jpeg_error_mgr errors{};
    // The error manager must be in place before the decompressor is created, since creation can
    // already report errors. The standard one ends the process on a fatal error, so only
    // well-formed files belong here.
    info.err = jpeg_std_error(&errors);
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, jpeg.data(), static_cast<unsigned long>(jpeg.size()));
    jpeg_read_header(&info, TRUE);
    // Must stand between reading the header, which sets a default colour space, and starting the
    // decoder, which fixes it. With it a grey file also yields three bytes a pixel, as the row
    // buffer below expects.
    info.out_color_space = JCS_RGB;
    jpeg_start_decompress(&info);
    Bytes row(info.output_width * 3);
    std::vector<uint16_t> pixels;
    // jpeg_read_scanlines advances output_scanline itself. All rows have to be read before
    // jpeg_finish_decompress, which otherwise reports an error.
    while (info.output_scanline < info.output_height) {
        JSAMPROW p = row.data();
        jpeg_read_scanlines(&info, &p, 1);
        for (size_t x = 0; x < info.output_width; ++x)
            pixels.push_back(PackRgb555(row[3 * x], row[3 * x + 1], row[3 * x + 2]));
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return pixels;
}

TEST_F(DataPicture, JpegRowsWithAndWithoutPadding)
{
    // Widths 3 (9 bytes padded to 12), 4 (no padding), 5 and 6; rows differ so that a wrong
    // row length shifts visible colours.
    std::vector<std::pair<std::string, Bytes>> members;
    // Runs parallel to members: files[i] is the bytes of members[i], and the comparison loop
    // relies on both being appended together.
    std::vector<Bytes> files;
    const int widths[] = {3, 4, 5, 6};
    for (int width : widths) {
        Bytes samples;
        for (int y = 0; y < 9; ++y)
            for (int x = 0; x < width; ++x) {
                // Red rises and green falls by 28 a row, reaching 224 and 31 in the ninth, while
                // blue follows the column. At x = 5 the blue value 300 wraps to 44, which does not
                // matter because the expectation is decoded from the same file.
                samples.push_back(static_cast<uint8_t>(y * 28));
                samples.push_back(static_cast<uint8_t>(255 - y * 28));
                samples.push_back(static_cast<uint8_t>(x * 60));
            }
        files.push_back(MakeJpeg(width, 9, 3, samples));
        members.push_back({"w" + std::to_string(width) + ".jpg", files.back()});
    }
    // One component a pixel: the loader has to widen grey to three equal channels. The largest
    // sample is 34 * 7 = 238, so nothing wraps.
    Bytes grey;
    for (int i = 0; i < 7 * 5; ++i) grey.push_back(static_cast<uint8_t>(i * 7));
    files.push_back(MakeJpeg(7, 5, 1, grey));
    members.push_back({"grey.JPG", files.back()});
    MakeArchive(members);

    for (size_t i = 0; i < members.size(); ++i) {
        int w = 0, h = 0;
        const std::vector<uint16_t> pixels = LoadPixels(members[i].first.c_str(), &w, &h);
        EXPECT_EQ(pixels, ReferenceDecode(files[i])) << members[i].first;
        EXPECT_EQ(static_cast<size_t>(w) * h, pixels.size());
    }
    // Grey pixels have three equal channels.
    for (uint16_t p : LoadPixels("grey.JPG"))
        EXPECT_TRUE(p == 0 || p == 1 || ((p >> 10) == (p & 31) && ((p >> 5) & 31) == (p & 31))) << p;
}

TEST_F(DataPicture, BrokenJpegs)
{
    Bytes cmyk(4 * 8 * 8, 100);
    Bytes rgb(3 * 8 * 8, 60);
    const Bytes good = MakeJpeg(8, 8, 3, rgb);
    // The first file is a valid JPEG that the loader refuses for its four components. The last
    // keeps 30 bytes of a good file, too few to reach the frame header, so the decoder comes to
    // the end without an image.
    MakeArchive({{"cmyk.jpg", MakeJpeg(8, 8, 4, cmyk)},
                 {"text.jpg", Bytes{'h', 'e', 'l', 'l', 'o'}},
                 {"empty.jpg", {}},
                 {"header.jpg", Bytes(good.begin(), good.begin() + 30)}});
    Picture picture{};
    const struct {
        const char* name;
        const char* why;
    } cases[] = {
        {"cmyk.jpg", "neither one nor three colour components"},
        {"text.jpg", "Not a JPEG file: starts with 0x68 0x65"},
        {"empty.jpg", "Empty input file"},
        {"header.jpg", "JPEG datastream contains no image"},
    };
    for (const auto& c : cases)
        EXPECT_FATAL_AT(LoadJpeg(c.name, &picture),
                        std::string("JPG loader error ! (") + c.name + ")",
                        std::string(c.name) + ": " + c.why);
    EXPECT_EQ(CountTemporaries(), 0);
}

// A progressive JPEG of `width` x `height` whose `scans` scans carry no data. Each still walks
// the whole picture (the decoder makes up zeros), which is what a hostile file asks for: a
// few bytes a scan, thousands of scans.
Bytes EmptyScansJpeg(int width, int height, int scans)
{
    // A real 16 x 16 progressive file is compressed first, so that its tables and headers are
    // valid; its pieces are then reassembled below. The size goes into 16-bit fields, so neither
    // side may exceed 65535.
    jpeg_compress_struct info{};
    jpeg_error_mgr errors{};
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    // Null and 0 make jpeg_mem_dest allocate the buffer. Both variables are final only after
    // jpeg_finish_compress, and the buffer is the caller's to free: destroying the compressor does
    // not release it.
    unsigned char* out = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &out, &size);
    info.image_width = 16;
    info.image_height = 16;
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    // Needs the components that jpeg_set_defaults sets up, so it comes after it. It makes the
    // frame header a progressive one, marker 0xC2, which the size patch below searches for.
    jpeg_simple_progression(&info);
    jpeg_start_compress(&info, TRUE);
    Bytes row(16 * 3, 90);
    while (info.next_scanline < info.image_height) {
        JSAMPROW p = row.data();
        jpeg_write_scanlines(&info, &p, 1);
    }
    jpeg_finish_compress(&info);
    const Bytes file(out, out + size);
    std::free(out);
    jpeg_destroy_compress(&info);

    // Everything up to the first scan, the size put into the frame header, then the first
    // scan's header over and over, and the end.
    auto segment = [&](size_t at) { return size_t(2 + (file[at + 2] << 8 | file[at + 3])); };
    // The walk starts after the 2-byte start marker, which has no length. A segment's stored
    // length counts its own two bytes but not the marker: a length of 16 means a step of 18.
    size_t sos = 2;
    while (!(file[sos] == 0xFF && file[sos + 1] == 0xDA)) sos += segment(sos);
    Bytes hostile(file.begin(), file.begin() + static_cast<long>(sos));
    for (size_t at = 2; at < sos; at += segment(at))
        if (hostile[at + 1] == 0xC2) {
            // In a frame header the marker, the length and one precision byte come first, so the
            // size begins at offset 5, height before width and high byte first: 8192 is written as
            // 0x20, 0x00.
            const uint8_t size[4] = {uint8_t(height >> 8), uint8_t(height), uint8_t(width >> 8),
                                     uint8_t(width)};
            std::memcpy(&hostile[at + 5], size, 4);
        }
    // Only the scan's header segment is taken; the compressed data that followed it in the real
    // file is left out.
    const Bytes scan(file.begin() + static_cast<long>(sos),
                     file.begin() + static_cast<long>(sos + segment(sos)));
    for (int i = 0; i < scans; ++i) hostile.insert(hostile.end(), scan.begin(), scan.end());
    hostile.push_back(0xFF);
    hostile.push_back(0xD9);
    return hostile;
}

// A PNG, JPEG or GIF may hold at most 8 screens of 640 x 480; a larger one is refused from its
// header, before anything is decoded, naming the picture and its size.
TEST_F(DataPicture, PicturesLargerThanEightScreensAreRefusedFromTheirHeaders)
{
    // A PNG's size sits in its header chunk, guarded by a CRC.
    auto putBe32 = [](uint8_t* at, uint32_t value) {
        // PNG numbers are stored high byte first: 8192 becomes 0, 0, 0x20, 0.
        for (int i = 0; i < 4; ++i) at[i] = uint8_t(value >> (24 - 8 * i));
    };
    auto pngOfSize = [&](uint32_t width, uint32_t height) {
        Bytes png = MakePng(1, 1, 8, PNG_COLOR_TYPE_GRAY, {Bytes{7}});
        putBe32(&png[16], width);
        putBe32(&png[20], height);
        // The checksum covers the chunk's name and its 13 data bytes, 17 from offset 12, and
        // stands right after them at 29. Without recomputing it the file would be refused for its
        // CRC, as in BrokenPngs, and the size check would not be reached.
        putBe32(&png[29], static_cast<uint32_t>(::crc32(0, &png[12], 17)));
        return png;
    };
    Bytes gif = {'G', 'I',  'F', '8',  '9', 'a', 0,   0x20, 0,    0x20, 0x80, 0,
                 0,   0,    0,   0,    255, 255, 255, ',',  0,    0,    0,    0,
                 0,   0x20, 0,   0x20, 0,   2,   2,   0x44, 0x01, 0,    ';'};
    // The limit is 8 * 640 * 480 = 2457600 pixels. most.png has 1600 * 1536, exactly that, and
    // must load; wide.png has one column more, 2459136 pixels, and must not.
    MakeArchive({{"huge.png", pngOfSize(8192, 8192)},
                 {"wide.png", pngOfSize(1601, 1536)},
                 {"huge.jpg", EmptyScansJpeg(8192, 8192, 1)},
                 {"huge.gif", gif},
                 {"most.png", MakePng(1600, 1536, 8, PNG_COLOR_TYPE_GRAY,
                                      std::vector<Bytes>(1536, Bytes(1600, 9)))}});
    const struct {
        const char* name;
        const char* size;
    } cases[] = {
        {"huge.png", "8192 x 8192"},
        {"wide.png", "1601 x 1536"},
        {"huge.jpg", "8192 x 8192"},
        {"huge.gif", "8192 x 8192"},
    };
    Picture picture{};
    for (const auto& c : cases)
        EXPECT_FATAL_AT(LoadPicture(c.name, &picture), "Picture too large !",
                        std::string(c.name) + ": " + c.size +
                            " is more than 2457600 pixels (8 screens of 640 x 480)");
    int width = 0, height = 0;
    EXPECT_EQ(LoadPixels("most.png", &width, &height).size(), 1600u * 1536u);
}

// libjpeg-turbo's own limit: a progressive file stops after 500 scans.
TEST_F(DataPicture, ProgressiveJpegsStopAfterFiveHundredScans)
{
    // The two files differ by one scan, which puts the limit between them: 500 still loads, with
    // all its pixels although no scan carries data, and 501 is refused.
    MakeArchive(
        {{"500.jpg", EmptyScansJpeg(64, 48, 500)}, {"501.jpg", EmptyScansJpeg(64, 48, 501)}});
    int width = 0, height = 0;
    EXPECT_EQ(LoadPixels("500.jpg", &width, &height).size(), 64u * 48u);
    Picture picture{};
    EXPECT_FATAL_AT(LoadPicture("501.jpg", &picture), "JPG loader error ! (501.jpg)",
                    "501.jpg: a progressive file of more than 500 scans");
}

// Members are decoded in memory: with every temporary name taken, so that no file could be
// created, pictures and texts still load and the folder is left as it was.
TEST_F(DataPicture, LoadersWriteNothingIntoTheFolder)
{
    MakeArchive({{"a.png", MakePng(kWidth, kHeight, 8, PNG_COLOR_TYPE_RGB, RowsOf(kImage, kWidth, 3, 8))},
                 {"b.jpg", MakeJpeg(8, 8, 3, Bytes(3 * 8 * 8, 60))},
                 {"c.txt", Bytes{'t', 'e', 'x', 't'}}});
    // A folder sitting on each of the next eight names makes creating a file there fail. The names
    // start from ExtractCounter because earlier extractions may have advanced it.
    for (int i = 0; i < 8; ++i)
        ASSERT_EQ(mkdir(("_#q_" + std::to_string(ExtractCounter + i) + ".t$p").c_str(), 0700), 0);
    // Counted after the folders are made, so that they cannot show up as a difference at the end.
    const int before = CountTemporaries();
    for (const char* name : {"a.png", "b.jpg"}) {
        int w = 0;
        EXPECT_FALSE(LoadPixels(name, &w).empty()) << name;
        EXPECT_EQ(w, std::string(name) == "a.png" ? kWidth : 8);
    }
    int32_t size = 0;
    uint8_t* text = LoadMember("c.txt", &size);
    // Building the string from a bare pointer relies on a zero byte after the member's four bytes,
    // so this also checks that LoadMember adds one.
    EXPECT_EQ(std::string(reinterpret_cast<char*>(text)), "text");
    std::free(text);
    EXPECT_EQ(CountTemporaries(), before);
}

// ---- The writers ---------------------------------------------------------------------------

TEST_F(DataPicture, WrittenPngGivesThePixelsBack)
{
    // Values stay below 0x8000, since a 5-5-5 pixel leaves the top bit clear. The round trip is
    // exact because the loader keeps the same five bits a channel that the writer spread over
    // eight.
    std::vector<uint16_t> pixels;
    for (int i = 0; i < 7 * 3; ++i) pixels.push_back(static_cast<uint16_t>(i * 1567 % 0x8000));
    MakeArchive({{"shot.png", EncodePng555(7, 3, pixels.data())}});
    int w = 0, h = 0;
    EXPECT_EQ(LoadPixels("shot.png", &w, &h), pixels);
    EXPECT_EQ(w, 7);
    EXPECT_EQ(h, 3);
}

// The smallest PNG: as few bits as the colours need, the same pixels back, and colour 0 (and
// nothing else) transparent when keyed.
TEST(DataPictureWriter, SmallPngIsLosslessInTheFewestBits)
{
    // A palette is used up to 256 colours at the smallest of 1, 2, 4 or 8 bits that can index
    // them: 3 colours take 2 bits, 17 take 8. From 257 on the file is RGB (type 2). Keying must
    // not cost an extra entry, as 256 keyed colours still fit, nor an alpha channel, as 900 keyed
    // ones remain type 2.
    struct Case {
        int Colours;
        bool Keyed;
        int Depth, ColourType;
    } cases[] = {{1, true, 1, 3},  {2, false, 1, 3},  {3, true, 2, 3},    {16, false, 4, 3},
                 {17, true, 8, 3}, {256, true, 8, 3}, {257, false, 8, 2}, {900, true, 8, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Colours);
        const int w = 40, h = 30;
        std::vector<uint16_t> pixels(w * h);
        // Gives exactly Colours different values: 7919 is odd, so multiples below 0x8000 do not
        // collide modulo 0x8000, and 1200 pixels are enough to show even 900 colours. The first is
        // always 0, so each case contains the colour that keying makes transparent.
        for (int i = 0; i < w * h; ++i)
            pixels[i] = static_cast<uint16_t>(i % c.Colours * 7919 % 0x8000);
        const std::vector<uint8_t> png = EncodePng555Small(w, h, pixels.data(), c.Keyed);
        ASSERT_GT(png.size(), 26u);
        // Bytes 24 and 25 are the bit depth and colour type, right after the signature, the
        // chunk's length and name, and the two sizes.
        EXPECT_EQ(png[24], c.Depth);
        EXPECT_EQ(png[25], c.ColourType);
        // Read back with libpng directly, because the loader discards alpha and the transparency
        // could not be checked through it.
        png_image image{};
        image.version = PNG_IMAGE_VERSION;
        ASSERT_TRUE(png_image_begin_read_from_memory(&image, png.data(), png.size()));
        // The format is set between the two read calls; PNG_IMAGE_SIZE depends on it, so the
        // buffer can be sized only afterwards.
        image.format = PNG_FORMAT_RGBA;
        std::vector<uint8_t> rgba(PNG_IMAGE_SIZE(image));
        ASSERT_TRUE(png_image_finish_read(&image, nullptr, rgba.data(), 0, nullptr));
        for (int i = 0; i < w * h; ++i) {
            const uint8_t* p = &rgba[4 * i];
            ASSERT_EQ(PackRgb555(p[0], p[1], p[2]), pixels[i]) << i;
            ASSERT_EQ(p[3], c.Keyed && pixels[i] == 0 ? 0 : 255) << i;
        }
    }
}

// The encoders report a layout they cannot write by returning an empty vector, not by a fatal
// error. The last call has valid values and the same samples, 48 of the 64 bytes, which shows that
// the refusals come from the arguments.
TEST(DataPictureWriter, RefusedLayoutsGiveNoBytes)
{
    const Bytes samples(64, 0x55);
    EXPECT_TRUE(EncodePng({4, 4, 3, PNG_COLOR_TYPE_GRAY}, samples.data()).empty());  // no 3-bit
    EXPECT_TRUE(EncodePng({0, 4}, samples.data()).empty());
    EXPECT_TRUE(EncodeJpeg(4, 4, 2, samples.data(), 90).empty());  // two components
    EXPECT_TRUE(EncodeJpeg(0, 4, 3, samples.data(), 90).empty());
    EXPECT_FALSE(EncodeJpeg(4, 4, 3, samples.data(), 90).empty());
}

// ---- Choosing the loader ------------------------------------------------------------------

TEST_F(DataPicture, LoaderChosenByTheTextAfterTheFirstDot)
{
    // Every member holds the same good PNG, so only the name can decide the outcome.
    const Bytes png = MakePng(kWidth, kHeight, 8, PNG_COLOR_TYPE_RGB, RowsOf(kImage, kWidth, 3, 8));
    MakeArchive({{"pic", png}, {"pic.jpeg", png}, {"pic.png.bak", png}, {"ARTS.new/pic.png", png},
                 {"pic.png", png}, {"pic.jpg", png}, {"pic.gif", png}});
    // The first dot of the whole path counts, folders included, so ARTS.new/pic.png is refused
    // although its last extension is fine. The .jpg and .gif names do get past the choice and fail
    // inside their loaders, on the PNG bytes.
    struct Case {
        const char* name;
        const char* message;
        const char* detail;  // the member named after the old text; null: not looked at
    } cases[] = {
        {"pic", "File w/o extension !", "pic: no dot; a picture is .png, .jpg or .gif"},
        {"pic.jpeg", "Unsupported Picture format !(GIF || PNG || JPG)",
         "pic.jpeg: the text after the first dot, \"jpeg\", is not png, jpg or gif"},
        {"pic.png.bak", "Unsupported Picture format !(GIF || PNG || JPG)",
         "pic.png.bak: the text after the first dot, \"png.bak\", is not png, jpg or gif"},
        {"ARTS.new/pic.png", "Unsupported Picture format !(GIF || PNG || JPG)",
         "ARTS.new/pic.png: the text after the first dot, \"new/pic.png\", is not png, jpg or gif"},
        {"pic.jpg", "JPG loader error ! (pic.jpg)", nullptr},  // a PNG given to the JPEG loader
        {"pic.gif", "GIF Loader Error !", nullptr},
    };
    Picture picture{};
    for (const Case& c : cases) {
        if (c.detail)
            EXPECT_FATAL_AT(LoadPicture(c.name, &picture), c.message, c.detail);
        else
            EXPECT_FATAL(LoadPicture(c.name, &picture), c.message);
    }
    EXPECT_EQ(LoadPixels("pic.png"), Expected555(kImage));
}

}  // namespace
