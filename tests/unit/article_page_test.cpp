// Page drawing: the fits rule and MoreBelow, columns and modes, justified output.
#include <string>

#include "article_fixture.h"
#include "core/input.h"

namespace article_test {
namespace {

std::string Rows(int count, const std::string& prefix = "L")
{
    std::string out;
    for (int i = 0; i < count; ++i) out += prefix + (i < 10 ? "0" : "") + std::to_string(i) + "\r\n";
    return out;
}

struct FitCase {
    int textRows;
    int32_t moreBelow;
};

class MoreBelowEdge : public ArticleTest, public ::testing::WithParamInterface<FitCase> {};

// Each text row is 16 high and the file's last line feed adds an empty row: with 19 text
// rows the last row ends at 320 and fits; with 20 it ends exactly at the view height (336)
// and does not.
TEST_P(MoreBelowEdge, StrictBottom)
{
    Article& a = Layout(Rows(GetParam().textRows));
    DrawArticlePage(&a, a.Lines, 0, 0, 0);
    EXPECT_EQ(a.MoreBelow, GetParam().moreBelow);
}

INSTANTIATE_TEST_SUITE_P(Rows, MoreBelowEdge, ::testing::Values(FitCase{19, 0}, FitCase{20, 1}));

TEST_F(ArticleTest, LineAtViewBottomIsNotDrawn)
{
    Article& a = Layout(Rows(30));
    Clear();
    DrawArticlePage(&a, a.Lines, 0, 0, 0);
    EXPECT_TRUE(AnyInk(0, 364, 24, 380));   // row 19
    EXPECT_FALSE(AnyInk(0, 380, 640, 480));  // row 20 would end at 396
    EXPECT_EQ(a.MoreBelow, 1);
}

class TwoColumnPage : public ArticleTest {
protected:
    Article& Make()
    {
        // Row 25 lands in the second column, five rows down.
        std::string text = "<#TWOC#>" + Rows(25) + "<#SELC=ART:r#>L25<#ENDS#>\r\n" + Rows(4, "M");
        return Layout(text);
    }
};

TEST_F(TwoColumnPage, SecondColumnContinuesThreeHundredTwentyToTheRight)
{
    Article& a = Make();
    a.MouseX = 330;
    a.MouseY = 60 + 5 * 16 + 8;
    Clear();
    DrawArticlePage(&a, a.Lines, 0, 0, 0);
    EXPECT_TRUE(AnyInk(0, 60, 24, 76));      // row 0
    EXPECT_TRUE(AnyInk(320, 60, 344, 76));   // row 20 at the top of column two
    EXPECT_FALSE(AnyInk(24, 60, 320, 396));  // nothing between the columns
    EXPECT_STREQ(PageDrawing.LinkCommand, "ART:r");
    EXPECT_TRUE(AnyPixel(320, 140, 344, 156, 0x7C00));
    EXPECT_EQ(a.MoreBelow, 0);  // the second column reached the end
}

TEST_F(TwoColumnPage, ModeOneShowsTheSameLinesTwice)
{
    Article& a = Make();
    Clear();
    DrawArticlePage(&a, a.Lines, 0, 0, 1);
    for (int y = 60; y < 76; ++y)
        for (int x = 0; x < 24; ++x) ASSERT_EQ(Pixel(x, y), Pixel(x + 320, y)) << x << "," << y;
    EXPECT_TRUE(AnyInk(0, 60, 24, 76));
}

TEST_F(TwoColumnPage, ModeTwoShowsOnlyTheSecondColumn)
{
    Article& a = Make();
    Clear();
    DrawArticlePage(&a, a.Lines, 0, 0, 2);
    EXPECT_FALSE(AnyInk(0, 0, 320, 480));
    EXPECT_TRUE(AnyInk(320, 60, 344, 76));
}

TEST_F(ArticleTest, ModeTwoOnSingleColumnDrawsNothing)
{
    Article& a = Layout(Rows(30));
    Clear();
    DrawArticlePage(&a, a.Lines, 0, 0, 2);
    EXPECT_FALSE(AnyInk(0, 0, 640, 480));
}

TEST_F(ArticleTest, NullFirstLineOrOffsetOutsideDrawsNothing)
{
    Article& a = Layout(Rows(3));
    Clear();
    DrawArticlePage(&a, nullptr, 0, 0, 0);
    DrawArticlePage(&a, a.Lines, 0, 640, 0);
    DrawArticlePage(&a, a.Lines, 0, -1, 0);
    EXPECT_FALSE(AnyInk(0, 0, 640, 480));
    EXPECT_EQ(a.MoreBelow, 1);
}

TEST_F(ArticleTest, JustifiedRowEndsAtTheColumnEdge)
{
    // One space takes 632 - 8 - 24 = 600 pixels, drawn with one more: "b" starts at 625.
    Article& a = Layout("<#JUST#>a b\r\n");
    Clear();
    DrawArticlePage(&a, a.Lines, 0, 0, 0);
    EXPECT_TRUE(AnyInk(8, 60, 16, 76));
    EXPECT_FALSE(AnyInk(16, 60, 625, 76));
    EXPECT_TRUE(AnyInk(625, 60, 633, 76));
    EXPECT_EQ(CompatibleHDC->BreakCount, 0);  // left without justification
    EXPECT_EQ(CompatibleHDC->SelectedFont, DefaultFont);
}

TEST_F(ArticleTest, BitmapTextSegmentsUseTheBitmapFont)
{
    // The test font inks only the top-left pixel of every cell.
    Article& a = Layout("<#COLR=FF8040#><#FTPE=BITS#>abc");
    Clear();
    DrawArticlePage(&a, a.Lines, 0, 0, 0);
    const uint16_t colour = ((255 * 128) & 0x7C00) + ((128 * 4) & 0x03E0) + 64 / 8;
    EXPECT_EQ(Pixel(0, 60), colour);
    EXPECT_EQ(Pixel(8, 60), colour);
    EXPECT_EQ(Pixel(16, 60), colour);
    EXPECT_EQ(Pixel(1, 60), 0);
}

TEST_F(ArticleTest, HoveredBitmapLinkIsBoxed)
{
    Article& a = Layout("<#FTPE=BITS#><#SELC=ART:b#>ab<#ENDS#>");
    a.MouseX = 4;
    a.MouseY = 64;
    Clear();
    DrawArticlePage(&a, a.Lines, 0, 0, 0);
    EXPECT_STREQ(PageDrawing.LinkCommand, "ART:b");
    EXPECT_EQ(Pixel(0, 60), 0x7C00);
    EXPECT_EQ(Pixel(1, 60), 0x1DE0);
    EXPECT_EQ(Pixel(15, 75), 0x1DE0);
    EXPECT_EQ(Pixel(16, 60), 0);
}

TEST_F(ArticleTest, TrackMouseCopiesTheCursor)
{
    Article& a = Layout("x");
    InputState.CursorX = 123;
    InputState.CursorY = 45;
    TrackMouse(&a);
    EXPECT_EQ(a.MouseX, 123);
    EXPECT_EQ(a.MouseY, 45);
    InputState.CursorX = 0;
    InputState.CursorY = 0;
}

}  // namespace
}  // namespace article_test
