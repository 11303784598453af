// LayoutArticle and the page drawing on arbitrary markup: every input ends laid out or in
// one of the layout's fatal messages. A picture "a.png" is in the archive for ICON tags.
#include <png.h>

#include <cstring>
#include <string>
#include <vector>

#include "article/article.h"
#include "core/fatal.h"
#include "data/archive.h"
#include "data/archive_writer.h"
#include "fuzz_support.h"

namespace {

std::string TinyPng()
{
    std::string out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_set_write_fn(
        png, &out,
        [](png_structp p, png_bytep bytes, png_size_t n) {
            static_cast<std::string*>(png_get_io_ptr(p))->append(reinterpret_cast<char*>(bytes), n);
        },
        nullptr);
    png_set_IHDR(png, info, 5, 3, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    png_byte row[15];
    for (int i = 0; i < 15; ++i) row[i] = png_byte(i * 17);
    for (int y = 0; y < 3; ++y) png_write_row(png, row);
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return out;
}

BitmapFont* SetUp()
{
    CreateTextObjects();
    static BitmapFont font;
    font.Width = 8;
    font.Height = 16;
    for (auto& rows : font.Glyphs) {
        rows = static_cast<int32_t*>(AllocZeroed(16 * 4));
        rows[0] = 0xA5;
    }
    font.Loaded = 1;
    return &font;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static BitmapFont* font = SetUp();
    static const std::string png = TinyPng();
    std::vector<uint8_t> archive;
    AppendArchiveMember(&archive, "ARTS/t.txt", data, size, false);
    AppendArchiveMember(&archive, "a.png", reinterpret_cast<const uint8_t*>(png.data()),
                        png.size(), false);
    WriteBytes(ScratchArchivePath(), archive.data(), archive.size());
    static Article article;
    std::memset(&article, 0, sizeof article);
    try {
        OpenArchive(ScratchArchivePath());
        LayoutArticle(&article, "ARTS/t.txt", 60, 396, font);
        // Draw from the first line and from the middle one, in every mode, with the mouse on
        // a spot the input chooses.
        article.MouseX = size > 0 ? data[0] * 3 : 0;
        article.MouseY = size > 1 ? data[1] * 2 : 0;
        const int32_t middle = article.ArtLinesNum / 2;
        for (int32_t mode = 0; mode < 3; ++mode) {
            LinkCommand[0] = 0;
            DrawArticlePage(&article, article.Lines, 0, 0, mode);
            DrawArticlePage(&article, article.Lines + middle, middle, mode * 100, mode);
        }
    } catch (const FatalErrorThrown&) {
    }
    if (article.Lines) ReleaseArticle(&article);
    FreeArchive();
    return 0;
}
