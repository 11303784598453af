// Scrolling by rows and pages over hand-made line tables.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "article/article.h"
#include "setup/settings.h"
#include "viewer/viewer.h"

namespace {

// A document of rows given as {top, bottom}; each row one segment unless split.
struct Doc {
    // The article's Lines points into this vector's buffer, so nothing may be added to it once the
    // constructor has run.
    std::vector<ArticleLine> lines;
    std::unique_ptr<Article> article = std::make_unique<Article>();

    explicit Doc(const std::vector<std::pair<int, int>>& rows)
    {
        for (auto [top, bottom] : rows) {
            ArticleLine line{};
            line.Top = top;
            line.Bottom = bottom;
            lines.push_back(line);
        }
        Article& a = *article;
        a = Article{};
        // This is taken only after the loop, because push_back may move the buffer. Article
        // borrows the lines and Doc owns them, so a Doc must outlive every use of its article.
        a.Lines = lines.data();
        a.ArtLinesNum = int32_t(lines.size());
        a.ViewTop = 60;
        a.ViewBottom = 396;  // 336 rows
        // PageDown and RowDown refuse to move while this is 0, so a fresh Doc starts with it set.
        a.MoreBelow = 1;
        a.RowCount = a.ArtLinesNum;
    }
    Article* operator->() { return article.get(); }
    Article* get() { return article.get(); }
};

// n rows of equal height.
Doc Uniform(int n, int height)
{
    // Row i covers pixels i * height up to (i + 1) * height, so each row has its own Top and
    // counts as a separate row.
    std::vector<std::pair<int, int>> rows;
    for (int i = 0; i < n; ++i) rows.push_back({i * height, (i + 1) * height});
    return Doc(rows);
}

class Scroll : public ::testing::Test {
protected:
    void SetUp() override
    {
        RunSettings = SettingsRecord{};
        // A page move leaves a pending effect only with SoftScroll or PlasmaLike on; the cases
        // below expect effects, so one of them is set here.
        RunSettings.SoftScroll = 1;
        ResetViewer();
    }
};

TEST_F(Scroll, RowsAreCountedByChangesOfTop)
{
    // The third line has the same Top as the first but still opens row 2, because a line is
    // compared with the one before it and not with all earlier ones. Row 3 does not exist and
    // gives null and -1.
    Doc doc({{0, 16}, {20, 36}, {0, 16}});
    const int32_t expected[] = {0, 1, 2, -1};
    for (int32_t row = 0; row < 4; ++row) {
        doc->TopRow = row;
        // A start value that no row can return shows that the index is written even when no line
        // is found.
        int32_t index = 99;
        ArticleLine* line = FindFirstVisibleLine(doc.get(), &index);
        EXPECT_EQ(index, expected[row]) << "row " << row;
        EXPECT_EQ(line, expected[row] < 0 ? nullptr : &doc.lines[expected[row]]);
    }
}

TEST_F(Scroll, SegmentsOfOneRowShareIt)
{
    // Tops 0, 0, 0, 16, 16 make two rows, so row 1 begins at index 3, the first of its segments.
    Doc doc({{0, 16}, {0, 16}, {0, 16}, {16, 32}, {16, 32}});
    doc->TopRow = 1;
    int32_t index = -1;
    EXPECT_EQ(FindFirstVisibleLine(doc.get(), &index), &doc.lines[3]);
    EXPECT_EQ(index, 3);
    Doc empty({});
    EXPECT_EQ(FindFirstVisibleLine(empty.get(), &index), nullptr);
    EXPECT_EQ(index, -1);
}

struct PageCase {
    const char* what;
    int rows;
    int height;
    int startRow;
    int moreBelow;
    bool down;
    int expectedRow;
    int expectedEffect;  // 0 none, else the direction
};

class PageMoves : public Scroll, public ::testing::WithParamInterface<PageCase> {};

TEST_P(PageMoves, MoveAndEffect)
{
    const PageCase& c = GetParam();
    // With 16-pixel rows a page is 20 rows: down from 0 gives 20, and up from 30 gives 10. From
    // row 85 the 15 rows left take 240 of the 336 pixels, so PageDown stays and asks for no
    // effect.
    Doc doc = Uniform(c.rows, c.height);
    doc->TopRow = c.startRow;
    doc->MoreBelow = c.moreBelow;
    c.down ? PageDown(doc.get()) : PageUp(doc.get());
    EXPECT_EQ(doc->TopRow, c.expectedRow) << c.what;
    EXPECT_EQ(Viewer.ScrollEffectPending, c.expectedEffect != 0) << c.what;
    if (c.expectedEffect) {
        EXPECT_EQ(Viewer.ScrollEffectDirection, c.expectedEffect) << c.what;
    }
    // The upward cases start with MoreBelow at 0; a move up must set it again, or the next move
    // down would be refused.
    if (!c.down && c.expectedEffect) {
        EXPECT_EQ(doc->MoreBelow, 1) << c.what;
    }
}

// Rows of 16 pixels: twenty fit in the 336-row view (the 21st ends exactly on its edge).
INSTANTIATE_TEST_SUITE_P(
    Cases, PageMoves,
    ::testing::Values(PageCase{"down from the top", 100, 16, 0, 1, true, 20, 1},
                      PageCase{"down again", 100, 16, 20, 1, true, 40, 1},
                      PageCase{"down when the rest fits", 100, 16, 85, 1, true, 85, 0},
                      PageCase{"down at the last row", 100, 16, 99, 1, true, 99, 0},
                      PageCase{"down refused after the end", 100, 16, 20, 0, true, 20, 0},
                      PageCase{"up at row 0", 100, 16, 0, 0, false, 0, 0},
                      PageCase{"up from row 1", 100, 16, 1, 0, false, 0, 2},
                      PageCase{"up from row 20", 100, 16, 20, 0, false, 0, 2},
                      PageCase{"up from row 30", 100, 16, 30, 0, false, 10, 2},
                      PageCase{"up past the end", 100, 16, 150, 0, false, 80, 2}));

TEST_F(Scroll, PageUpFromPastTheEndStepsBackToRealRows)
{
    // TopRow 150 of 100 rows: the first existing row above is 99; the view then ends with it.
    Doc doc = Uniform(100, 16);
    doc->TopRow = 150;
    // Rows 80 to 99 take 320 pixels. Row 79 would fill the view to exactly 336, which does not
    // count as fitting, so the page starts at 80.
    PageUp(doc.get());
    EXPECT_EQ(doc->TopRow, 80);
}

TEST_F(Scroll, NoEffectWithoutSoftScrollOrPlasma)
{
    RunSettings.SoftScroll = 0;
    Doc doc = Uniform(100, 16);
    PageDown(doc.get());
    EXPECT_EQ(doc->TopRow, 20);
    EXPECT_FALSE(Viewer.ScrollEffectPending);
    // PlasmaLike alone is enough for a pending effect, even with SoftScroll still off.
    RunSettings.PlasmaLike = 1;
    PageUp(doc.get());
    EXPECT_TRUE(Viewer.ScrollEffectPending);
    EXPECT_EQ(Viewer.ScrollEffectDirection, 2);
}

TEST_F(Scroll, RowTallerThanTheViewStopsPageDownButNotRowDown)
{
    // Row 1 is 400 pixels high in a 336-pixel view, so no whole row fits below it and PageDown
    // finds no new top row. The effect is pending all the same.
    Doc doc({{0, 16}, {16, 416}, {416, 432}, {432, 448}});
    doc->TopRow = 1;
    PageDown(doc.get());
    EXPECT_EQ(doc->TopRow, 1);
    EXPECT_TRUE(Viewer.ScrollEffectPending);
    RowDown(doc.get());
    EXPECT_EQ(doc->TopRow, 2);
}

TEST_F(Scroll, RowMoves)
{
    Doc doc = Uniform(30, 16);
    RowUp(doc.get());
    EXPECT_EQ(doc->TopRow, 0);
    for (int i = 0; i < 20; ++i) RowDown(doc.get());
    // From row 10 on the rest (rows 10..29) fits: row moves stop there.
    EXPECT_EQ(doc->TopRow, 10);
    EXPECT_FALSE(Viewer.ScrollEffectPending);
    // With MoreBelow at 0 RowDown stays on row 5. RowUp goes to 4 and sets the flag to 1, which is
    // what lets the last RowDown reach 5 again.
    doc->MoreBelow = 0;
    doc->TopRow = 5;
    RowDown(doc.get());
    EXPECT_EQ(doc->TopRow, 5);
    RowUp(doc.get());
    EXPECT_EQ(doc->TopRow, 4);
    EXPECT_EQ(doc->MoreBelow, 1);
    RowDown(doc.get());
    EXPECT_EQ(doc->TopRow, 5);
}

TEST_F(Scroll, HomeAndEndLeaveOneEffectPending)
{
    Doc doc = Uniform(100, 16);
    RememberPage(doc.get());
    // The moves go 0, 20, 40, 60, 80 and then stop, since rows 80 to 99 fit. The calls that no
    // longer move leave the pending effect as it was.
    for (int i = 0; i < 1000; ++i) PageDown(doc.get());
    EXPECT_EQ(doc->TopRow, 80);
    EXPECT_TRUE(Viewer.ScrollEffectPending);
    EXPECT_EQ(Viewer.ScrollEffectDirection, 1);
    // Clears the effect left by the downward half, so that the checks below can only see what
    // PageUp sets.
    ResetViewer();
    doc->TopRow = 50;
    for (int i = 0; i < 1000; ++i) PageUp(doc.get());
    EXPECT_EQ(doc->TopRow, 0);
    EXPECT_TRUE(Viewer.ScrollEffectPending);
    EXPECT_EQ(Viewer.ScrollEffectDirection, 2);
}

TEST_F(Scroll, RememberPageRecordsTheFirstVisibleLine)
{
    Doc doc = Uniform(100, 16);
    doc->TopRow = 7;
    RememberPage(doc.get());
    EXPECT_EQ(Viewer.SavedPageLine, &doc.lines[7]);
    EXPECT_EQ(Viewer.SavedPageIndex, 7);
    EXPECT_FALSE(Viewer.SavedPageReleased);
    ForgetSavedPage();
    EXPECT_EQ(Viewer.SavedPageLine, nullptr);
    EXPECT_EQ(Viewer.SavedPageIndex, -1);
    EXPECT_TRUE(Viewer.SavedPageReleased);

    Doc empty({});
    // An empty document has no first visible line, so the saved page becomes null and -1, the same
    // pair that ForgetSavedPage leaves.
    RememberPage(empty.get());
    EXPECT_EQ(Viewer.SavedPageLine, nullptr);
    EXPECT_EQ(Viewer.SavedPageIndex, -1);
    // Upward moves bring an empty document's TopRow down to 0.
    empty->TopRow = 3;
    PageUp(empty.get());
    EXPECT_EQ(empty->TopRow, 0);
}

}  // namespace
