// The 8 x 16 bitmap font: loading, the four-cell step and its edges, the boxed hover cells.
#include <string>
#include <vector>

#include "article_fixture.h"

namespace article_test {
namespace {

constexpr uint16_t kInk = 0x1234;

class BitmapFontTest : public ArticleTest {
protected:
    // Glyph c's top row is the byte c, so "\x80\x40\x20\x10" inks columns 0, 1, 2, 3 of
    // their cells; all other rows are empty.
    void LoadCodeFont()
    {
        std::string font(4096, '\0');
        for (int code = 0; code < 256; ++code) font[size_t(code) * 16] = char(code);
        Archive({{"DATA/code.fnt", font}}, false);
        LoadBitmapFont(&bitFont_, "DATA/code.fnt");
    }
    std::vector<int> InkedColumns(int y) const
    {
        std::vector<int> out;
        for (int x = 0; x < 640; ++x)
            if (frame[size_t(y) * 640 + x] == kInk) out.push_back(x);
        return out;
    }
    std::vector<uint16_t> frame = std::vector<uint16_t>(640 * 480, 0);
};

TEST_F(BitmapFontTest, FourCellStepKeepsCharacterOrder)
{
    LoadCodeFont();
    DrawBitmapText(&bitFont_, 640, 480, frame.data(), "\x80\x40\x20\x10\x08", kInk, 10, 5);
    EXPECT_EQ(InkedColumns(5), (std::vector<int>{10, 19, 28, 37, 46}));
}

TEST_F(BitmapFontTest, GroupOfFourDroppedAtTheRightEdge)
{
    LoadCodeFont();
    // Six cells at 612: the first four would end at 644 and go as a group, the last two lie
    // beyond the edge.
    DrawBitmapText(&bitFont_, 640, 480, frame.data(), "\x80\x80\x80\x80\x80\x80", kInk, 612, 0);
    EXPECT_TRUE(InkedColumns(0).empty());
    // Five cells at 604: the group fits (604..636), the fifth cell (636..644) does not.
    DrawBitmapText(&bitFont_, 640, 480, frame.data(), "\x80\x80\x80\x80\x80", kInk, 604, 0);
    EXPECT_EQ(InkedColumns(0), (std::vector<int>{604, 612, 620, 628}));
}

TEST_F(BitmapFontTest, CellsBelowTheBottomOrLeftAreDropped)
{
    LoadCodeFont();
    DrawBitmapText(&bitFont_, 640, 480, frame.data(), "\x80\x80", kInk, 0, 470);
    DrawBitmapText(&bitFont_, 640, 480, frame.data(), "\x80", kInk, -1, 0);
    DrawBitmapText(&bitFont_, 640, 480, frame.data(), "", kInk, 0, 0);
    for (uint16_t p : frame) ASSERT_EQ(p, 0);
}

TEST_F(BitmapFontTest, HoverCellsAreOpaque)
{
    LoadCodeFont();
    DrawBitmapTextHover(&bitFont_, 640, 480, frame.data(), "\x80\x40", kInk, 0, 0);
    EXPECT_EQ(frame[0], kInk);
    EXPECT_EQ(frame[1], 0x1DE0);
    EXPECT_EQ(frame[9], kInk);
    EXPECT_EQ(frame[8], 0x1DE0);
    EXPECT_EQ(frame[15 * 640 + 15], 0x1DE0);
    EXPECT_EQ(frame[16], 0);
    EXPECT_EQ(frame[16 * 640], 0);
}

TEST_F(BitmapFontTest, GlyphRowsAreTheFileBytes)
{
    LoadCodeFont();
    EXPECT_EQ(bitFont_.Width, 8);
    EXPECT_EQ(bitFont_.Height, 16);
    EXPECT_EQ(bitFont_.Loaded, 1);
    EXPECT_EQ(bitFont_.Glyphs[0xC9][0], 0xC9);
    EXPECT_EQ(bitFont_.Glyphs[0xC9][1], 0);
}

class WrongFontSize : public BitmapFontTest, public ::testing::WithParamInterface<size_t> {};

TEST_P(WrongFontSize, IsFatal)
{
    Archive({{"DATA/bad.fnt", std::string(GetParam(), '\0')}}, false);
    EXPECT_FATAL(LoadBitmapFont(&bitFont_, "DATA/bad.fnt"), "ERROR IN *.FNT FILE !");
    EXPECT_EQ(bitFont_.Loaded, 0);
}

INSTANTIATE_TEST_SUITE_P(Sizes, WrongFontSize, ::testing::Values(4095u, 4097u, 0u));

TEST_F(BitmapFontTest, FreeTwiceFreesOnce)
{
    LoadCodeFont();
    FreeBitmapFont(&bitFont_);
    EXPECT_EQ(bitFont_.Loaded, 0);
    EXPECT_EQ(bitFont_.Glyphs[0], nullptr);
    FreeBitmapFont(&bitFont_);  // a double free would abort under the sanitizers
    DrawBitmapText(&bitFont_, 640, 480, frame.data(), "\x80", kInk, 0, 0);
    EXPECT_EQ(frame[0], 0);
}

}  // namespace
}  // namespace article_test
