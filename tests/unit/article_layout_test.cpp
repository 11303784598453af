// Layout of the markup over the default font, where every code is 8 pixels wide.
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "article_fixture.h"

namespace article_test {
namespace {

// One entry as "left top right bottom text J B L" (text "-" when empty).
std::string Describe(const ArticleLine& line)
{
    // Length bounds the text, so no terminator is relied on. A null Text, as an empty entry has,
    // prints as a dash.
    std::string text = line.Text ? "'" + std::string(line.Text, size_t(line.Length)) + "'" : "-";
    return std::to_string(line.Left) + " " + std::to_string(line.Top) + " " +
           std::to_string(line.Right) + " " + std::to_string(line.Bottom) + " " + text +
           (line.Justify ? " J" : "") + (line.BitmapText ? " B" : "") + (line.IsLink ? " L" : "");
}

std::vector<std::string> DescribeAll(const Article& a)
{
    std::vector<std::string> out;
    for (int32_t i = 0; i < a.ArtLinesNum; ++i) out.push_back(Describe(a.Lines[i]));
    return out;
}

struct LayoutCase {
    const char* name;
    std::string markup;
    // Can be smaller than the number of entries: a tag splits a row into several entries that
    // share their top.
    int32_t rowCount;
    std::vector<std::string> entries;
};

class LayoutTable : public ArticleTest, public ::testing::WithParamInterface<LayoutCase> {};

TEST_P(LayoutTable, Entries)
{
    const LayoutCase& c = GetParam();
    Article& a = Layout(c.markup);
    EXPECT_EQ(a.RowCount, c.rowCount);
    EXPECT_EQ(DescribeAll(a), c.entries);
}

const std::string kWide(80, 'x');  // 640 pixels: wider than the column

// A recognised tag ends the current entry, so one at the start leaves an empty entry, and a final
// line feed adds an empty row. Recognition goes by two letters: COPY shares CO with COLR and is
// removed, while BOLD stays as text. A justified entry at the start of a row begins at 8, and the
// row ends at 632, or 312 in two columns. In JustifiedRunSpreadsByLength, ab ends at 8 + 16 + 179
// = 203; cdef would end at 203 + 32 + 359 = 594, but as the last entry it runs on to 632.
INSTANTIATE_TEST_SUITE_P(
    Markup, LayoutTable,
    ::testing::Values(
        LayoutCase{"EmptyFile", "", 1, {"0 0 0 16 -"}},
        LayoutCase{"TitleAndJustOnOneLine",
                   "<#TITL=News#><#JUST#>Line one\r\n",
                   2,
                   {"0 0 0 16 -", "0 0 0 16 -", "8 0 632 16 'Line one' J", "0 16 0 32 -"}},
        LayoutCase{"CarriageReturnDropped", "Hello\r\n", 2, {"0 0 40 16 'Hello'", "0 16 0 32 -"}},
        LayoutCase{"BareLineFeedsKeepLastCharacter",
                   "ab\ncd\n",
                   3,
                   {"0 0 16 16 'ab'", "0 16 16 32 'cd'", "0 32 0 48 -"}},
        LayoutCase{"LastLineWithoutLineEnd", "ab\ncd", 2, {"0 0 16 16 'ab'", "0 16 16 32 'cd'"}},
        LayoutCase{"LineFeedAfterTag", "<#JEND#>\nab\r\n", 3,
                   {"0 0 0 16 -", "0 0 0 16 -", "0 16 16 32 'ab'", "0 32 0 48 -"}},
        LayoutCase{"TagsBackToBack",
                   "<#JUST#><#JEND#>x\r\n\r\n",
                   3,
                   {"0 0 0 16 -", "0 0 0 16 -", "0 0 8 16 'x'", "0 16 0 32 -", "0 32 0 48 -"}},
        LayoutCase{"UnrecognisedPairIsText", "<#BOLD#>ab\r\n", 2,
                   {"0 0 80 16 '<#BOLD#>ab'", "0 16 0 32 -"}},
        LayoutCase{"RecognisedPairOtherWordRemoved", "<#COPY#>ab\r\n", 2,
                   {"0 0 0 16 -", "0 0 16 16 'ab'", "0 16 0 32 -"}},
        LayoutCase{"BitmapTextKeepsThroughStyles",
                   "<#FTPE=BITS#>ab<#FTPE=NORM#>cd\r\n",
                   2,
                   {"0 0 0 16 -", "0 0 16 16 'ab' B", "16 0 32 16 'cd' B", "0 16 0 32 -"}},
        LayoutCase{"FtszWithOneValueKeepsHeight", "<#FTSZ=10#>ab\r\nc\r\n", 3,
                   {"0 0 0 16 -", "0 0 20 16 'ab'", "0 16 10 32 'c'", "0 32 0 48 -"}},
        LayoutCase{"FtszInBitmapText",
                   "<#FTPE=BITS#><#FTSZ=10, 20#>ab\r\n",
                   2,
                   {"0 0 0 16 -", "0 0 0 16 -", "0 0 20 20 'ab' B", "0 20 0 40 -"}},
        LayoutCase{"SelcWithoutEnds",
                   "<#SELC=ART:a#>ab\r\ncd\r\n",
                   3,
                   {"0 0 0 16 -", "0 0 16 16 'ab' L", "0 16 16 32 'cd' L", "0 32 0 48 -"}},
        LayoutCase{"JustifiedRowWiderThanColumn",
                   "<#JUST#>" + kWide + "\r\n",
                   2,
                   {"0 0 0 16 -", "0 0 632 16 '" + kWide + "' J", "0 16 0 32 -"}},
        LayoutCase{"JustifiedRunSpreadsByLength",
                   "<#JUST#>ab<#JEND#>cdef\r\n",
                   2,
                   // gap 584 over 6.5 characters: a ratio of 89.846..., 179 and 359 extra
                   {"0 0 0 16 -", "8 0 203 16 'ab' J", "203 0 632 16 'cdef'", "0 16 0 32 -"}},
        LayoutCase{"JustifiedExtraTruncatesTheStoredRatio",
                   "abc<#JUST#>" + std::string(48, 'a') + " <#COLR=FFFFFF#>" + std::string(23, 'b') + " ",
                   1,
                   // 24 / 73.5 stored as a float is just below 0.32653..., so 49 characters get
                   // 15 extra pixels, not 16
                   {"0 0 24 16 'abc'", "32 0 439 16 '" + std::string(48, 'a') + " ' J",
                    "439 0 632 16 '" + std::string(23, 'b') + " ' J"}},
        LayoutCase{"TwoColumnsJustifyTo312", "<#TWOC#><#JUST#>a b\r\n", 2,
                   {"0 0 0 16 -", "0 0 0 16 -", "8 0 312 16 'a b' J", "0 16 0 32 -"}},
        LayoutCase{"ControlBytesAndHighCodes", std::string("a\x01\xC9", 3) + "\r\n", 2,
                   {"0 0 24 16 'a\x01\xC9'", "0 16 0 32 -"}},
        LayoutCase{"UnclosedLookalikeIsText", "<#ZZ\r\n", 2, {"0 0 32 16 '<#ZZ'", "0 16 0 32 -"}}),
    [](const ::testing::TestParamInfo<LayoutCase>& info) { return std::string(info.param.name); });

// The coordinates in the table rest on these two sizes, so another default font would shift them.
// The range 0 to 255 includes both ends and fills the 256 widths.
TEST_F(ArticleTest, DefaultFontIsEightWideForEveryCode)
{
    int32_t widths[256];
    text::GetCharWidth(CompatibleHDC, 0, 255, widths);
    for (int code = 0; code < 256; ++code) EXPECT_EQ(widths[code], 8) << code;
    EXPECT_EQ(text::FontHeight(DefaultFont), 16);
}

TEST_F(ArticleTest, JustifiedEntryGetsTheRoomOnItsSpaces)
{
    Article& a = Layout("<#TITL=News#><#JUST#>Line one\r\n");
    EXPECT_STREQ(a.Title, "News");
    // Entries 0 and 1 are the empty ones left by the two tags.
    const ArticleLine& line = a.Lines[2];
    EXPECT_EQ(line.BreakCount, 1);
    // Right edge less left margin less 8 characters of 8 pixels: 632 - 8 - 64 = 560, given whole
    // to the one space.
    EXPECT_EQ(line.BreakExtra, 632 - 8 - 64);
    EXPECT_EQ(line.CharExtra, 0);
}

// The 81 characters take 648 pixels, more than the 624 between the margins. With no room to share
// out, the space is not counted as a break either.
TEST_F(ArticleTest, WideJustifiedRowGetsNoStretch)
{
    Article& a = Layout("<#JUST#>" + std::string(40, 'x') + " " + std::string(40, 'y') + "\r\n");
    EXPECT_EQ(a.Lines[1].BreakExtra, 0);
    EXPECT_EQ(a.Lines[1].BreakCount, 0);
}

TEST_F(ArticleTest, DocumentFlagsAndFields)
{
    Article& a = Layout("<#TWOC#><#HALF#><#NLSC#>x");
    EXPECT_EQ(a.TwoColumns, 1);
    EXPECT_EQ(a.HalfPage, 1);
    EXPECT_EQ(a.NoLineScroll, 1);
    // Already set before a page has been drawn; DrawArticlePage updates it.
    EXPECT_EQ(a.MoreBelow, 1);
    EXPECT_EQ(a.TopRow, 0);
    EXPECT_EQ(a.ViewTop, 60);
    EXPECT_EQ(a.ViewBottom, 396);
    // The article keeps the pointer it was given, so the font has to outlive it.
    EXPECT_EQ(a.BitFont, &bitFont_);
    EXPECT_STREQ(a.FileName, "ARTS/t.txt");
    EXPECT_EQ(a.FileSize, 25);
}

// Hi replaces the first two bytes of Hello World and brings no terminator, so the rest of the
// longer title stays.
TEST_F(ArticleTest, ShorterSecondTitleOverwritesItsLengthOnly)
{
    Article& a = Layout("<#TITL=Hello World#><#TITL=Hi#>");
    EXPECT_STREQ(a.Title, "Hillo World");
}

TEST_F(ArticleTest, TitleIsCutAt62Characters)
{
    Article& a = Layout("<#TITL=" + std::string(100, 'T') + "#>");
    EXPECT_EQ(std::string(a.Title), std::string(62, 'T'));
}

// The six hex digits are red, green and blue: FF, 80, 01 give 255, 128, 1. A value that is not hex
// leaves the colour in force, here that of b, instead of returning to the initial 128s.
TEST_F(ArticleTest, ColourTagAndNonHexKeepsColour)
{
    Article& a = Layout("a<#COLR=FF8001#>b<#COLR=zz#>c");
    const ArticleLine& first = a.Lines[0];
    EXPECT_EQ(first.Color[0], 128);
    EXPECT_EQ(first.Color[1], 128);
    EXPECT_EQ(first.Color[2], 128);
    for (int i : {1, 2}) {
        EXPECT_EQ(a.Lines[i].Color[0], 255) << i;
        EXPECT_EQ(a.Lines[i].Color[1], 128) << i;
        EXPECT_EQ(a.Lines[i].Color[2], 1) << i;
    }
}

TEST_F(ArticleTest, LinkSegmentsShareOneCommandCopy)
{
    Article& a = Layout("<#SELC=ART:x#>ab<#FTPE=BOLD#>cd<#ENDS#>ef");
    EXPECT_STREQ(a.Lines[1].Command, "ART:x");
    // Compares addresses, not text. Both entries hold the same pointer, so the command must not be
    // freed once per entry.
    EXPECT_EQ(a.Lines[1].Command, a.Lines[2].Command);
    EXPECT_EQ(a.Lines[3].IsLink, 0);
    EXPECT_EQ(a.Lines[3].Command, nullptr);
}

// The two FTNM tags and the FTSZ tag make one font each and the two FTPE tags none, which gives 3.
// An equal request is not reused, so the two Arial entries have different fonts.
TEST_F(ArticleTest, FontsAreMadeForEveryFontTagEvenRepeated)
{
    Article& a = Layout("<#FTNM=Arial#>a<#FTNM=Arial#>b<#FTPE=BITS#>c<#FTPE=NORM#>d<#FTSZ=9, 18#>e");
    int fonts = 0;
    for (ArticleFontNode* n = a.Fonts; n; n = n->Next) ++fonts;
    EXPECT_EQ(fonts, 3);
    EXPECT_NE(a.Lines[1].Font, a.Lines[2].Font);
    EXPECT_EQ(a.Lines[3].Font, nullptr);  // bitmap text
    EXPECT_EQ(a.Lines[5].BitmapText, 1);  // FTSZ keeps bitmap text on
    // The list is in order of creation: its head is the first Arial, its third node the FTSZ font.
    EXPECT_STREQ(text::RequestOf(a.Fonts->Font).Face, "Arial");
    const text::FontRequest& last = text::RequestOf(a.Fonts->Next->Next->Font);
    EXPECT_EQ(last.Width, 9);
    EXPECT_EQ(last.Height, 18);
}

// Width 0 leaves the character width to the face, so i and W differ. Both rows start at the left
// edge, so comparing Right compares their widths.
TEST_F(ArticleTest, ProportionalFaceMeasuresWithItsOwnWidths)
{
    Article& a = Layout("<#FTNM=Arial#><#FTSZ=0, 20#>iiii\r\nWWWW");
    const ArticleLine& narrow = a.Lines[2];
    const ArticleLine& wide = a.Lines[3];
    EXPECT_LT(narrow.Right, wide.Right);
    EXPECT_EQ(wide.Top, 20);
}

struct FatalCase {
    const char* name;
    std::string markup;
    const char* message;
    const char* detail;  // the document and the line of the open tag
};

class LayoutFatal : public ArticleTest, public ::testing::WithParamInterface<FatalCase> {};

TEST_P(LayoutFatal, Message)
{
    Archive({{"ARTS/t.txt", GetParam().markup}});
    EXPECT_FATAL_AT(LayoutArticle(&article_, "ARTS/t.txt", 60, 396, &bitFont_),
                    GetParam().message, GetParam().detail);
    // The fatal error ends the layout part-way, so the flag is set from what was allocated by
    // then. SetUp zeroed the article, hence a null Lines tells TearDown that there is nothing to
    // release.
    laidOut_ = article_.Lines != nullptr;
}

INSTANTIATE_TEST_SUITE_P(
    Markup, LayoutFatal,
    ::testing::Values(FatalCase{"UnclosedTag", "<#JUST", "Unexpected end of file !",
                                "ARTS/t.txt: the tag on line 1 has no closing #>"},
                      FatalCase{"UnclosedTitle", "a\r\nb\n<#TITL=abc", "Unexpected end of file !",
                                "ARTS/t.txt: the tag on line 3 has no closing #>"},
                      FatalCase{"UnclosedLinkAtEnd", "ab<#SELC=x#", "Unexpected end of file !",
                                "ARTS/t.txt: the tag on line 1 has no closing #>"},
                      FatalCase{"UnclosedIcon", "\r\n<#ICON=a.png*b", "Unexpected end of file !",
                                "ARTS/t.txt: the tag on line 2 has no closing #>"},
                      FatalCase{"TagWordAtTheEnd", "x\r\n<#JU", "Unexpected end of file !",
                                "ARTS/t.txt: the tag on line 2 has no closing #>"}),
    [](const ::testing::TestParamInfo<FatalCase>& info) { return std::string(info.param.name); });

TEST_F(ArticleTest, ReleaseFreesAndResetsTheDeviceContext)
{
    Article& a = Layout("<#FTNM=Arial#><#SELC=ART:a#>x<#SELC=ART:b#>y<#ENDS#>z");
    ReleaseArticle(&a);
    // Keeps TearDown from releasing the article a second time.
    laidOut_ = false;
    // A GDI font must not be deleted while it is selected, so the release has to put DefaultFont
    // back.
    EXPECT_EQ(CompatibleHDC->SelectedFont, DefaultFont);
    EXPECT_EQ(a.Fonts, nullptr);
}

}  // namespace
}  // namespace article_test

// The author's guide names every tag the parser acts on, and every style word of FTPE: the
// lists come from the parser's own tables.
TEST(AuthorsGuide, NamesEveryTagAndStyle)
{
    // The macro joins with the path at compile time, so the source tree has to be present when the
    // test runs.
    std::ifstream in(MIVORA_SOURCE_DIR "/docs/authoring.md");
    ASSERT_TRUE(in) << "docs/authoring.md";
    // The parentheses around the first argument keep this from being parsed as a function
    // declaration.
    const std::string guide((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // An empty list would let the loop below pass without a single check.
    ASSERT_FALSE(MarkupTagWords().empty());
    // The search text has no closing part, so a tag written with a value is found too.
    for (const std::string& word : MarkupTagWords())
        EXPECT_NE(guide.find("`<#" + word), std::string::npos) << word;
    // A style has to stand alone between its backticks; a longer word containing it does not
    // count.
    for (const std::string& style : StyleWords())
        EXPECT_NE(guide.find("`" + style + "`"), std::string::npos) << style;
}
