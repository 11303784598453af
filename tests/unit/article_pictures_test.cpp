// Pictures in articles: sharing, the colour-keyed copy, hover pictures and their commands.
#include <string>
#include <vector>

#include "article_fixture.h"

namespace article_test {
namespace {

constexpr uint16_t kGreen = 0x03E0;
constexpr uint16_t kBlue = 0x001F;
constexpr uint16_t kGrey = 0x4210;  // the default text colour, 128 grey
constexpr uint16_t kRed = 0x7C00;

std::vector<ArticleIcon*> Icons(const Article& a)
{
    std::vector<ArticleIcon*> out;
    for (ArticleIcon* icon = a.Icons; icon; icon = icon->Next) out.push_back(icon);
    return out;
}

TEST_F(ArticleTest, IconsShareOnePictureByPathComparison)
{
    Article& a = Layout("<#ICON=DATA/a.png#><#ICON=data\\A.PNG#><#ICON=DATA/b.png#>",
                        {{"DATA/a.png", SolidPng(4, 3, kGreen)}, {"DATA/b.png", SolidPng(5, 2, kBlue)}});
    auto icons = Icons(a);
    ASSERT_EQ(icons.size(), 3u);
    EXPECT_EQ(icons[0]->SharedImage, 0);
    EXPECT_EQ(icons[1]->SharedImage, 1);
    EXPECT_EQ(icons[1]->Image.Pixels, icons[0]->Image.Pixels);
    EXPECT_EQ(icons[1]->Image.Width, 4);
    EXPECT_EQ(icons[2]->SharedImage, 0);
    EXPECT_NE(icons[2]->Image.Pixels, icons[0]->Image.Pixels);
    EXPECT_EQ(icons[2]->Image.Width, 5);
    EXPECT_EQ(icons[0]->Image.Pixels[0], kGreen);
}

// The pictures of one document are decoded at once: together they may hold 64 screens, eight
// pictures of the largest size. The one that passes the budget is named; a picture named
// again (or as a hover picture) counts once.
TEST_F(ArticleTest, PicturesOfADocumentStayWithinTheirBudget)
{
    const std::string most = SolidPng(1600, 1536, kGreen);  // 8 screens
    Members pictures;
    std::string eight, nine;
    for (int i = 1; i <= 9; ++i) {
        const std::string name = "DATA/p" + std::to_string(i) + ".png";
        pictures.push_back({name, most});
        (i <= 8 ? eight : nine) += "<#ICON=" + name + "#>";
    }
    pictures.push_back({"ARTS/over.txt", eight + nine});
    Article& fits = Layout(eight + eight + "<#ICON=DATA/p1.png*DATA/p2.png*ART:x#>", pictures);
    EXPECT_EQ(Icons(fits).size(), 17u);
    Article over{};
    EXPECT_FATAL_AT(LayoutArticle(&over, "ARTS/over.txt", 60, 396, &bitFont_),
                    "Too many pictures in one document !",
                    "DATA/p9.png: with it the document's pictures hold 22118400 pixels, more than "
                    "19660800 (64 screens of 640 x 480)");
    ReleaseArticle(&over);
}

TEST_F(ArticleTest, HoverPictureSharesAnEarlierName)
{
    Article& a = Layout("<#ICON=DATA/a.png#><#ICON=DATA/b.png*data/a.png*ART:x*y#>",
                        {{"DATA/a.png", SolidPng(4, 3, kGreen)}, {"DATA/b.png", SolidPng(5, 2, kBlue)}});
    auto icons = Icons(a);
    ASSERT_EQ(icons.size(), 2u);
    EXPECT_EQ(icons[1]->HasHover, 1);
    EXPECT_STREQ(icons[1]->HoverName, "data/a.png");
    EXPECT_STREQ(icons[1]->Command, "ART:x*y");
    EXPECT_EQ(icons[1]->SharedHover, 1);
    EXPECT_EQ(icons[1]->HoverImage.Pixels, icons[0]->Image.Pixels);
    EXPECT_EQ(icons[1]->SharedImage, 0);
}

// Each name takes the picture of the first earlier icon showing it, an icon's own picture
// tried before its hover picture, and never one of its own.
TEST_F(ArticleTest, IconsShareWithTheFirstEarlierIconShowingTheName)
{
    Article& a = Layout(
        "<#ICON=DATA/b.png*DATA/a.png*x#><#ICON=data/A.png*data\\B.PNG*y#>"
        "<#ICON=DATA/a.png#><#ICON=DATA/c.png*DATA/c.png*z#><#ICON=DATA/C.PNG#>",
        {{"DATA/a.png", SolidPng(4, 3, kGreen)},
         {"DATA/b.png", SolidPng(5, 2, kBlue)},
         {"DATA/c.png", SolidPng(2, 2, kRed)}});
    auto icons = Icons(a);
    ASSERT_EQ(icons.size(), 5u);
    EXPECT_EQ(icons[0]->SharedImage + icons[0]->SharedHover, 0);
    EXPECT_EQ(icons[1]->SharedImage, 1);
    EXPECT_EQ(icons[1]->Image.Pixels, icons[0]->HoverImage.Pixels);
    EXPECT_EQ(icons[1]->SharedHover, 1);
    EXPECT_EQ(icons[1]->HoverImage.Pixels, icons[0]->Image.Pixels);
    EXPECT_EQ(icons[2]->Image.Pixels, icons[0]->HoverImage.Pixels);
    // An icon's hover picture does not share with its own picture; the next icon takes the
    // picture, not the hover picture, of that icon.
    EXPECT_EQ(icons[3]->SharedImage + icons[3]->SharedHover, 0);
    EXPECT_NE(icons[3]->HoverImage.Pixels, icons[3]->Image.Pixels);
    EXPECT_EQ(icons[4]->Image.Pixels, icons[3]->Image.Pixels);
}

// A document of many pictures (a hostile one has hundreds of thousands): every icon after the
// first shares the first picture (a name is tried against pictures before hover pictures), the
// last ones with a name of their own load their picture once.
TEST_F(ArticleTest, ManyIconsShareOnePicture)
{
    constexpr int kIcons = 60000;
    std::string text;
    for (int i = 0; i < kIcons; ++i)
        text += i % 3 ? "<#ICON=DATA/a.png#>" : "<#ICON=DATA/a.png*DATA/a.png*x#>";
    text += "<#ICON=DATA/b.png#><#ICON=DATA/b.png#>";
    Article& a = Layout(
        text, {{"DATA/a.png", SolidPng(4, 3, kGreen)}, {"DATA/b.png", SolidPng(5, 2, kBlue)}});
    auto icons = Icons(a);
    ASSERT_EQ(icons.size(), size_t(kIcons + 2));
    for (int i = 1; i < kIcons; ++i) {
        ASSERT_EQ(icons[i]->Image.Pixels, icons[0]->Image.Pixels) << i;
        if (i % 3 == 0) {
            ASSERT_EQ(icons[i]->HoverImage.Pixels, icons[0]->Image.Pixels) << i;
        }
    }
    EXPECT_EQ(icons[kIcons]->SharedImage, 0);
    EXPECT_EQ(icons[kIcons + 1]->Image.Pixels, icons[kIcons]->Image.Pixels);
}

TEST_F(ArticleTest, IconWithOneStarHasHoverAndNoCommand)
{
    Article& a = Layout("<#ICON=DATA/a.png*DATA/b.png#>",
                        {{"DATA/a.png", SolidPng(4, 3, kGreen)}, {"DATA/b.png", SolidPng(5, 2, kBlue)}});
    ASSERT_NE(a.Icons, nullptr);
    EXPECT_EQ(a.Icons->HasHover, 1);
    EXPECT_STREQ(a.Icons->HoverName, "DATA/b.png");
    EXPECT_EQ(a.Icons->Command, nullptr);
    // Hovered, it shows its hover picture but never becomes the link.
    a.MouseX = 2;
    a.MouseY = 61;
    DrawArticlePage(&a, a.Lines, 0, 0, 0);
    EXPECT_EQ(Pixel(0, 60), kBlue);
    EXPECT_STREQ(PageDrawing.LinkCommand, "");
}

TEST_F(ArticleTest, IconsArePlacedAtThePen)
{
    Article& a = Layout("ab<#ICON=DATA/a.png#>cd\r\nx<#ICON=DATA/a.png#>",
                        {{"DATA/a.png", SolidPng(4, 3, kGreen)}});
    auto icons = Icons(a);
    ASSERT_EQ(icons.size(), 2u);
    EXPECT_EQ(icons[0]->X, 16);
    EXPECT_EQ(icons[0]->Y, 0);
    EXPECT_EQ(icons[1]->X, 8);
    EXPECT_EQ(icons[1]->Y, 16);
    EXPECT_EQ(a.Lines[1].Left, 16);  // the text flows on unchanged
}

struct SpanCase {
    const char* name;
    std::vector<uint16_t> source;
    int32_t x0;
    std::vector<uint16_t> expected;  // the 6-pixel destination row, prefilled with 7
};

class KeyedSpan : public ::testing::TestWithParam<SpanCase> {};

TEST_P(KeyedSpan, Row)
{
    const SpanCase& c = GetParam();
    std::vector<uint16_t> src = c.source;
    std::vector<uint16_t> dst(6, 7);
    Picture picture{int32_t(src.size()), 1, src.data()};
    Picture surface{6, 1, dst.data()};
    BlitKeyed(&picture, &surface, c.x0, 0, c.x0 + picture.Width, 1, 0);
    EXPECT_EQ(dst, c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Spans, KeyedSpan,
    ::testing::Values(SpanCase{"OnePixel", {9}, 0, {9, 7, 7, 7, 7, 7}},
                      SpanCase{"OneZeroPixel", {0}, 0, {7, 7, 7, 7, 7, 7}},
                      SpanCase{"Empty", {}, 0, {7, 7, 7, 7, 7, 7}},
                      SpanCase{"PairWithZeroIsWritten", {0, 5, 0, 0}, 0, {0, 5, 7, 7, 7, 7}},
                      SpanCase{"OddFirstZeroSkipped", {0, 5, 0}, 1, {7, 7, 5, 0, 7, 7}},
                      SpanCase{"ClippedLeft", {1, 2, 3, 4}, -1, {2, 3, 4, 7, 7, 7}},
                      SpanCase{"ClippedRight", {1, 2, 3, 4}, 4, {7, 7, 7, 7, 1, 2}},
                      SpanCase{"BeyondRightEdge", {1, 2}, 7, {7, 7, 7, 7, 7, 7}},
                      SpanCase{"BeyondLeftEdge", {1, 2}, -3, {7, 7, 7, 7, 7, 7}}),
    [](const ::testing::TestParamInfo<SpanCase>& info) { return std::string(info.param.name); });

std::vector<uint16_t> Gradient(int width, int height)
{
    std::vector<uint16_t> pixels(size_t(width) * height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) pixels[size_t(y) * width + x] = uint16_t(y * 100 + x + 1);
    return pixels;
}

TEST(BlitKeyed, ScreenEdgesAndClipTop)
{
    std::vector<uint16_t> frame(640 * 480, 0);
    Picture surface{640, 480, frame.data()};
    std::vector<uint16_t> pixels = Gradient(40, 30);
    Picture picture{40, 30, pixels.data()};

    BlitKeyed(&picture, &surface, -10, 100, 30, 130, 60);
    EXPECT_EQ(frame[100 * 640 + 0], 11);  // from the eleventh column
    EXPECT_EQ(frame[100 * 640 + 29], 40);
    EXPECT_EQ(frame[100 * 640 + 30], 0);

    BlitKeyed(&picture, &surface, 630, 200, 670, 230, 60);
    EXPECT_EQ(frame[200 * 640 + 630], 1);
    EXPECT_EQ(frame[200 * 640 + 639], 10);  // its first ten columns

    // 20 rows above the clip top: shows from its 21st row, starting at the clip top.
    BlitKeyed(&picture, &surface, 100, 40, 140, 70, 60);
    EXPECT_EQ(frame[59 * 640 + 100], 0);
    EXPECT_EQ(frame[60 * 640 + 100], 2001);
    EXPECT_EQ(frame[69 * 640 + 100], 2901);
    EXPECT_EQ(frame[70 * 640 + 100], 0);
}

TEST(BlitKeyed, RefusesRequestsLargerThanThePicture)
{
    std::vector<uint16_t> frame(64 * 48, 0);
    Picture surface{64, 48, frame.data()};
    std::vector<uint16_t> pixels = Gradient(4, 4);
    Picture picture{4, 4, pixels.data()};
    BlitKeyed(&picture, &surface, 0, 0, 5, 4, 0);    // wider than the picture
    BlitKeyed(&picture, &surface, 0, 0, 4, 5, 0);    // taller
    BlitKeyed(&picture, &surface, 65, 0, 69, 4, 0);  // right of the surface
    BlitKeyed(&picture, &surface, 0, 49, 4, 53, 0);  // below it
    BlitKeyed(&picture, &surface, -8, 0, -4, 4, 0);  // ends left of it
    BlitKeyed(&picture, &surface, 0, -10, 4, -6, -20);  // above, whatever the clip top
    for (uint16_t p : frame) ASSERT_EQ(p, 0);
}

class HoverPrecedence : public ArticleTest {
protected:
    Article& Page(const std::string& markup, int mx, int my)
    {
        Article& a = Layout(markup, {{"DATA/a.png", SolidPng(80, 16, kGreen)},
                                     {"DATA/b.png", SolidPng(80, 16, kBlue)},
                                     {"DATA/c.png", SolidPng(80, 16, kGrey)}});
        a.MouseX = mx;
        a.MouseY = my;
        Clear();
        DrawArticlePage(&a, a.Lines, 0, 0, 0);
        return a;
    }
};

TEST_F(HoverPrecedence, TextLinkWinsButHoverPictureIsDrawn)
{
    Page("<#ICON=DATA/a.png*DATA/b.png*ART:pic#><#SELC=ART:text#>abcdef<#ENDS#>", 10, 68);
    EXPECT_STREQ(PageDrawing.LinkCommand, "ART:text");
    EXPECT_EQ(Pixel(70, 70), kBlue);  // the picture paints over the text
}

TEST_F(HoverPrecedence, PictureAloneBecomesTheLink)
{
    Page("<#ICON=DATA/a.png*DATA/b.png*ART:pic#><#SELC=ART:text#>abcdef<#ENDS#>", 70, 68);
    EXPECT_STREQ(PageDrawing.LinkCommand, "ART:pic");
}

TEST_F(HoverPrecedence, OverlappingHoverPicturesFirstCommandWins)
{
    Page("<#ICON=DATA/a.png*DATA/b.png*ART:one#><#ICON=DATA/a.png*DATA/c.png*ART:two#>", 70, 68);
    EXPECT_STREQ(PageDrawing.LinkCommand, "ART:one");
    EXPECT_EQ(Pixel(70, 70), kGrey);  // both hover pictures drawn, the second on top
}

TEST_F(HoverPrecedence, MouseOffPictureShowsPlainPicture)
{
    Page("<#ICON=DATA/a.png*DATA/b.png*ART:pic#>", 70, 100);
    EXPECT_STREQ(PageDrawing.LinkCommand, "");
    EXPECT_EQ(Pixel(70, 70), kGreen);
    EXPECT_EQ(Pixel(70, 76), 0);
}

TEST_F(HoverPrecedence, LinkTextDrawnRedOnlyWhenHovered)
{
    Page("<#SELC=ART:a#>abcd\r\nefgh<#ENDS#>\r\nijkl", 0, 68);  // exactly on the left edge
    EXPECT_STREQ(PageDrawing.LinkCommand, "");
    EXPECT_FALSE(AnyPixel(0, 60, 40, 92, kRed));
    EXPECT_TRUE(AnyPixel(0, 60, 40, 76, kGrey));
}

TEST_F(HoverPrecedence, LinkOverTwoRowsAndSameCommandHighlightTogether)
{
    Page("<#SELC=ART:a#>abcd\r\nefgh<#ENDS#>\r\nijkl\r\n<#SELC=ART:a#>mnop<#ENDS#>", 10, 84);
    EXPECT_STREQ(PageDrawing.LinkCommand, "ART:a");
    EXPECT_TRUE(AnyPixel(0, 60, 40, 76, kRed));
    EXPECT_TRUE(AnyPixel(0, 76, 40, 92, kRed));
    EXPECT_FALSE(AnyPixel(0, 92, 40, 108, kRed));
    EXPECT_TRUE(AnyPixel(0, 108, 40, 124, kRed));
}

TEST_F(HoverPrecedence, EmptyCommandHighlightedWhenNoLinkUnderMouse)
{
    Page("<#SELC=#>abcd<#ENDS#>", 300, 300);
    EXPECT_TRUE(AnyPixel(0, 60, 40, 76, kRed));
}

}  // namespace
}  // namespace article_test
