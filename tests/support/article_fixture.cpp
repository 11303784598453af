/*
 * Builds a small archive in a scratch directory, lays out one article from it and lets a test look
 * at the pixels of font_bitmap. Layout adds the markup to the members and goes through Archive,
 * which also loads the bitmap font. SetUp has to come first, as the archive is written to the
 * current directory; TearDown releases the objects and removes the directory last.
 */
#include "article_fixture.h"

#include <cstring>

#include "data/archive.h"
#include "platform/picture_writer.h"

namespace article_test {

std::string SolidPng(int width, int height, uint16_t colour)
{
    const std::vector<uint16_t> pixels(size_t(width) * height, colour);
    const std::vector<uint8_t> png = EncodePng555(width, height, pixels.data());
    return std::string(png.begin(), png.end());
}

void ArticleTest::SetUp()
{
    scratch_.emplace();
    CreateTextObjects();
    ASSERT_NE(DefaultFont, nullptr);
    ResetPageDrawing();
    // TearDown frees bitFont_ even when no font was loaded, so it must not start with stray
    // values.
    std::memset(&bitFont_, 0, sizeof bitFont_);
    std::memset(&article_, 0, sizeof article_);
}

void ArticleTest::TearDown()
{
    if (laidOut_) ReleaseArticle(&article_);
    FreeBitmapFont(&bitFont_);
    FreeArchive();
    text::DeleteBitmap(font_bitmap);
    text::DeleteFont(DefaultFont);
    text::DeleteDC(CompatibleHDC);
    // These globals outlive the fixture; cleared, they keep no deleted handle for the next test.
    font_bitmap = nullptr;
    DefaultFont = nullptr;
    CompatibleHDC = nullptr;
    scratch_.reset();
}

void ArticleTest::Archive(Members members, bool withFont)
{
    if (withFont) members.emplace_back("DATA/font1.fnt", StripedFont());
    ::Members bytes;
    for (auto& [name, data] : members) bytes.emplace_back(name, Bytes(data.begin(), data.end()));
    WriteArchive("test.rs", bytes, false);
    OpenArchive("test.rs");
    if (withFont) LoadBitmapFont(&bitFont_, "DATA/font1.fnt");
}

std::string ArticleTest::StripedFont()
{
    // 256 glyphs of 16 one-byte rows: code 65 starts at byte 1040.
    std::string font(4096, '\0');
    for (int code = 0; code < 256; ++code) font[size_t(code) * 16] = char(0x80);
    return font;
}

Article& ArticleTest::Layout(const std::string& markup, Members extra)
{
    extra.emplace_back("ARTS/t.txt", markup);
    Archive(extra);
    LayoutArticle(&article_, "ARTS/t.txt", 60, 396, &bitFont_);
    // Set after the call, so TearDown does not release an article whose layout threw.
    laidOut_ = true;
    return article_;
}

void ArticleTest::Clear(uint16_t value)
{
    for (int i = 0; i < 640 * 480; ++i) font_bitmap->Pixels[i] = value;
}

// Nothing is clipped, so the box must lie within 640 by 480; an empty box gives false.
bool ArticleTest::AnyPixel(int x0, int y0, int x1, int y1, uint16_t value) const
{
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            if (Pixel(x, y) == value) return true;
    return false;
}

bool ArticleTest::AnyInk(int x0, int y0, int x1, int y1) const
{
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            if (Pixel(x, y) != 0) return true;
    return false;
}

}  // namespace article_test
