// The GDI-like text engine: sizes, widths, justification spacing, underline, blending.
#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>
#include <vector>

#include "article_fixture.h"

namespace article_test {
namespace {

// Deletes the fonts a test makes after that test, so the tests below can create them inline and
// leave them selected. Fonts created without Make have to be added to fonts_ by the test itself.
class TextEngine : public ArticleTest {
protected:
    // Takes the width before the height, the reverse of CreateFont, and passes on neither italic
    // nor escapement. The font belongs to fonts_ from here on, so a test must not delete it too.
    text::Font* Make(const char* face, int width, int height, int weight = text::FW_NORMAL,
                     int underline = 0)
    {
        text::Font* font = text::CreateFont(height, width, 0, 0, weight, 0, underline, 0,
                                            text::OEM_CHARSET, 0, 0, 0, 0, face);
        fonts_.push_back(font);
        return font;
    }
    void TearDown() override
    {
        // The last font a test selected is usually one of fonts_, so the default font goes back
        // into the DC before any of them is deleted.
        text::SelectFont(CompatibleHDC, DefaultFont);
        for (text::Font* f : fonts_) text::DeleteFont(f);
        ArticleTest::TearDown();
    }
    // First inked column at or after x0 in rows [y0, y1).
    int FirstInk(int x0, int y0, int y1) const
    {
        // Goes column by column, so the leftmost ink wins whatever its row; -1 means the rows are
        // blank from x0 to the right edge.
        for (int x = x0; x < 640; ++x)
            for (int y = y0; y < y1; ++y)
                if (Pixel(x, y) != 0) return x;
        return -1;
    }
    std::vector<text::Font*> fonts_;
};

TEST_F(TextEngine, BreakExtraRemainderGoesToTheFirstSpaces)
{
    text::SetTextColor(CompatibleHDC, text::RGB(255, 255, 255));
    Clear();
    // A glyph need not ink the first column of its cell. The gap is measured on a lone "x" and
    // added to each expected position below.
    text::TextOut(CompatibleHDC, 0, 0, "x", 1);
    const int offset = FirstInk(0, 0, 16);
    ASSERT_GE(offset, 0);
    Clear();
    // Five extra pixels over two spaces give 2 each with 1 left over, which the first space takes.
    // The second "x" starts at 8 + 8 + 3 = 19 and the third at 19 + 8 + 8 + 2 = 37.
    text::SetTextJustification(CompatibleHDC, 5, 2);
    text::TextOut(CompatibleHDC, 0, 0, "x x x", 5);
    EXPECT_EQ(FirstInk(0, 0, 16), offset);
    EXPECT_EQ(FirstInk(8, 0, 16), 19 + offset);  // first space: 8 + 3
    // The search starts at 27, the end of the second "x" cell (19 + 8), so that letter cannot be
    // found again.
    EXPECT_EQ(FirstInk(27, 0, 16), 37 + offset);  // second space: 8 + 2
    text::Size size{};
    text::GetTextExtentPoint32(CompatibleHDC, "x x x", 5, &size);
    // Measuring counts the justification as well: five cells of 8 plus the 5 extra pixels.
    EXPECT_EQ(size.cx, 45);
    EXPECT_EQ(size.cy, 16);
}

TEST_F(TextEngine, CharacterExtraAddsToEveryCharacter)
{
    text::SetTextCharacterExtra(CompatibleHDC, 2);
    text::Size size{};
    text::GetTextExtentPoint32(CompatibleHDC, "abc", 3, &size);
    // 3 * (8 + 2): the last character gets its extra too, otherwise this would be 28.
    EXPECT_EQ(size.cx, 30);
}

TEST_F(TextEngine, CellHeightAndWidthRules)
{
    text::Font* arial20 = Make("Arial", 0, 20);
    EXPECT_EQ(text::FontHeight(arial20), 20);
    int32_t narrow[256], wide[256], mono[256];
    text::SelectFont(CompatibleHDC, Make("Arial", 6, 20));
    text::GetCharWidth(CompatibleHDC, 0, 255, narrow);
    text::SelectFont(CompatibleHDC, Make("Arial", 12, 20));
    text::GetCharWidth(CompatibleHDC, 0, 255, wide);
    EXPECT_LT(narrow['i'], narrow['W']);
    // The requested width doubles from 6 to 12 at the same height. Asking for more than one and a
    // half times leaves room for rounding to whole pixels.
    EXPECT_GT(wide['W'], narrow['W'] + narrow['W'] / 2);  // scaled horizontally
    text::SelectFont(CompatibleHDC, Make("Courier New", 0, 16));
    text::GetCharWidth(CompatibleHDC, 0, 255, mono);
    for (int c = 'a'; c <= 'z'; ++c) EXPECT_EQ(mono[c], mono['a']) << char(c);
    // Widths that were all zero would pass the comparison above.
    EXPECT_GT(mono['a'], 0);
}

// A test name from a face name: letters and digits only ("TimesNewRoman"; "Default" for "").
std::string Identifier(const char* face)
{
    std::string out;
    // isalnum is undefined for negative values, hence the cast. Spaces have to go because a
    // parameterized test name may hold only letters, digits and underscores.
    for (const char* c = face; *c; ++c)
        if (std::isalnum(static_cast<unsigned char>(*c))) out += *c;
    return out.empty() ? "Default" : out;
}

// CreateFontA's width is the face's average character width: the weighted average of the
// lower-case letters and the space, in whole pixels at the whole-pixel em of the height. The
// widths are GDI's for the faces Liberation stands in for.
struct WidthCase {
    const char* face;
    int width;
    int height;
    int pixels;  // "The quick brown fox jumps over the lazy dog"
};

class TextWidths : public TextEngine, public ::testing::WithParamInterface<WidthCase> {};

TEST_P(TextWidths, PangramIsAsWideAsUnderGdi)
{
    const WidthCase& c = GetParam();
    text::SelectFont(CompatibleHDC, Make(c.face, c.width, c.height));
    const char* pangram = "The quick brown fox jumps over the lazy dog";
    text::Size size{};
    text::GetTextExtentPoint32(CompatibleHDC, pangram, int(std::strlen(pangram)), &size);
    EXPECT_NEAR(size.cx, c.pixels, 2);
}

// Arial at width 8 and at width 0 expect the same 356 pixels: 0 leaves the face at its natural
// proportions, which average 8 at this height.
INSTANTIATE_TEST_SUITE_P(Faces, TextWidths,
                         ::testing::Values(WidthCase{"Arial", 9, 20, 398},
                                           WidthCase{"Arial", 8, 20, 356},
                                           WidthCase{"Arial", 0, 20, 356},
                                           WidthCase{"Times New Roman", 9, 20, 430},
                                           WidthCase{"Courier New", 9, 20, 387}),
                         [](const ::testing::TestParamInfo<WidthCase>& info) {
                             // Arial appears three times, so the size is needed to keep the names
                             // unique, as in "Arial_9x20".
                             return Identifier(info.param.face) + "_" + std::to_string(info.param.width) +
                                    "x" + std::to_string(info.param.height);
                         });

// Terminus strikes for the fixed OEM font: the largest whose cell fits the requested one, and
// no pixel of any code outside its cell.
struct CellCase {
    int width;
    int height;
    int blockWidth;  // ink of the full block, the whole strike cell cut to the requested one
    int blockHeight;
};

class FixedCells : public TextEngine, public ::testing::WithParamInterface<CellCase> {
protected:
    // The box [x0, x1) x [y0, y1) of the inked pixels around (100, 100).
    void InkBox(int& x0, int& y0, int& x1, int& y1) const
    {
        // The box starts inside out, so x1 stays -1 when nothing is inked; the test relies on that
        // to recognise a blank glyph.
        x0 = y0 = 640;
        x1 = y1 = -1;
        // The window reaches 40 pixels left of and above the drawing position, so ink that strays
        // out of the cell on those sides is seen as well.
        for (int y = 60; y < 160; ++y)
            for (int x = 60; x < 160; ++x)
                if (Pixel(x, y) != 0) {
                    x0 = std::min(x0, x), y0 = std::min(y0, y);
                    x1 = std::max(x1, x + 1), y1 = std::max(y1, y + 1);
                }
    }
};

TEST_P(FixedCells, StrikeFitsTheCellAndNoGlyphLeavesIt)
{
    const CellCase& c = GetParam();
    // With the underline on, the check covers that line as well as the glyph.
    text::SelectFont(CompatibleHDC, Make("", c.width, c.height, text::FW_BOLD, 1));  // underlined
    text::SetTextColor(CompatibleHDC, text::RGB(255, 255, 255));
    int32_t widths[256];
    text::GetCharWidth(CompatibleHDC, 0, 255, widths);
    int x0, y0, x1, y1;
    std::vector<int> outside;
    for (int code = 0; code < 256; ++code) {
        Clear();
        const char byte = char(code);
        text::TextOut(CompatibleHDC, 100, 100, &byte, 1);
        InkBox(x0, y0, x1, y1);
        // Blank codes pass. The others are held to their own reported width and to the requested
        // height, and are collected so that a failure lists every offending code at once.
        if (x1 >= 0 && (x0 < 100 || y0 < 100 || x1 > 100 + widths[code] || y1 > 100 + c.height))
            outside.push_back(code);
    }
    EXPECT_EQ(outside, std::vector<int>{});
    // Selected again without the underline, so that the box measured below is the block's ink
    // alone.
    text::SelectFont(CompatibleHDC, Make("", c.width, c.height, text::FW_BOLD));
    Clear();
    text::TextOut(CompatibleHDC, 100, 100, "\xDB", 1);
    InkBox(x0, y0, x1, y1);
    EXPECT_EQ(x1 - x0, c.blockWidth);
    EXPECT_EQ(y1 - y0, c.blockHeight);
}

// The block can be smaller than the request: 8x8 expects 6x8 and 4x16 expects 4x12, both what a
// 6x12 cell leaves when cut to the requested one.
INSTANTIATE_TEST_SUITE_P(Sizes, FixedCells,
                         ::testing::Values(CellCase{8, 16, 8, 16}, CellCase{6, 14, 6, 12},
                                           CellCase{7, 14, 7, 14}, CellCase{10, 20, 10, 20},
                                           CellCase{12, 28, 12, 24}, CellCase{8, 8, 6, 8},
                                           CellCase{4, 16, 4, 12}),
                         [](const ::testing::TestParamInfo<CellCase>& info) {
                             return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
                         });

// The faces the issue and its readers name, and what stands in for them.
struct FaceCase {
    const char* face;
    int weight;
    int italic;
    const char* family;
    const char* style;
};

class FaceMapping : public TextEngine, public ::testing::WithParamInterface<FaceCase> {};

TEST_P(FaceMapping, StandIn)
{
    const FaceCase& c = GetParam();
    // Called directly because Make has no italic parameter.
    text::Font* font = text::CreateFont(20, 0, 0, 0, c.weight, c.italic, 0, 0, text::OEM_CHARSET,
                                        0, 0, 0, 0, c.face);
    ASSERT_NE(font, nullptr);
    // Stored only after the null check, so TearDown never gets a null font from here.
    fonts_.push_back(font);
    EXPECT_STREQ(text::FamilyOf(font), c.family);
    EXPECT_STREQ(text::StyleOf(font), c.style);
    EXPECT_FALSE(text::IsFallbackFace(font));
}

TEST_F(TextEngine, AnUnknownFaceIsAFallback)
{
    text::Font* font = Make("Comic Sans MS", 0, 20);
    EXPECT_TRUE(text::IsFallbackFace(font));
    EXPECT_STRNE(text::FamilyOf(font), "Comic Sans MS");
}

// "Terminal" and "terminal" both expect Terminus, so the lookup must ignore case.
INSTANTIATE_TEST_SUITE_P(
    Faces, FaceMapping,
    ::testing::Values(FaceCase{"Arial", 400, 0, "Liberation Sans", "Regular"},
                      FaceCase{"Arial", 700, 1, "Liberation Sans", "Bold Italic"},
                      FaceCase{"Times New Roman", 400, 1, "Liberation Serif", "Italic"},
                      FaceCase{"Courier New", 700, 0, "Liberation Mono", "Bold"},
                      FaceCase{"", 700, 0, "Terminus", "Bold"},
                      FaceCase{"Terminal", 400, 0, "Terminus", "Medium"},
                      FaceCase{"terminal", 700, 0, "Terminus", "Bold"},
                      FaceCase{"Lucida Console", 400, 0, "DejaVu Sans Mono", "Book"},
                      FaceCase{"Arial Narrow", 400, 0, "Liberation Sans Narrow", "Regular"},
                      FaceCase{"Arial Narrow", 700, 0, "Liberation Sans Narrow", "Bold"}),
    [](const ::testing::TestParamInfo<FaceCase>& info) {
        return Identifier(info.param.face) + "_" + std::to_string(info.index);
    });

TEST_F(TextEngine, GlyphsAreBlendedAndClipped)
{
    text::SelectFont(CompatibleHDC, Make("Times New Roman", 0, 40));
    text::SetTextColor(CompatibleHDC, text::RGB(255, 255, 255));
    Clear();
    // At height 40 this text would reach row 490, below the 480 rows; the next one starts 20
    // pixels outside the top left corner.
    text::TextOut(CompatibleHDC, 600, 450, "Swash", 5);  // runs past both edges
    text::TextOut(CompatibleHDC, -20, -20, "Swash", 5);
    bool partial = false;
    for (int i = 0; i < 640 * 480; ++i) {
        uint16_t p = font_bitmap->Pixels[i];
        // Neither background nor full white (0x7FFF, five bits for each colour) means a blended
        // edge pixel.
        partial |= p != 0 && p != 0x7FFF;
    }
    EXPECT_TRUE(partial);
    EXPECT_NE(FirstInk(600, 450, 480), -1);
}

TEST_F(TextEngine, UnderlineSpansTheString)
{
    text::SelectFont(CompatibleHDC, Make("", 8, 16, text::FW_BOLD, 1));
    text::SetTextColor(CompatibleHDC, text::RGB(0, 255, 0));
    Clear();
    text::TextOut(CompatibleHDC, 10, 10, "    ", 4);  // spaces: only the line shows
    // The underline's row is searched for in column 20, well inside the string, so the test does
    // not depend on where the font puts it.
    int row = -1;
    for (int y = 10; y < 30 && row < 0; ++y)
        if (Pixel(20, y) == 0x03E0) row = y;
    ASSERT_GE(row, 0);
    EXPECT_EQ(Pixel(10, row), 0x03E0);
    // Four spaces of 8 pixels from x = 10 cover columns 10 to 41; the columns on either side must
    // stay blank.
    EXPECT_EQ(Pixel(41, row), 0x03E0);
    EXPECT_EQ(Pixel(9, row), 0);
    EXPECT_EQ(Pixel(42, row), 0);
}

TEST_F(TextEngine, OemCodesMapThroughCodePage437)
{
    text::SetTextColor(CompatibleHDC, text::RGB(255, 255, 255));
    Clear();
    // In Latin-1 this byte would be an accented letter, which could not fill all 8 x 16 pixels of
    // the cell.
    text::TextOut(CompatibleHDC, 0, 0, "\xDB", 1);  // full block
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 8; ++x) ASSERT_EQ(Pixel(x, y), 0x7FFF) << x << "," << y;
}

}  // namespace
}  // namespace article_test
