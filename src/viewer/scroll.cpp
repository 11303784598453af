// Scrolling by rows and pages. Only TopRow moves here; the next viewer step draws.
#include "article/article.h"
#include "setup/settings.h"
#include "viewer/viewer.h"

namespace {

int32_t ViewHeight(const Article* a) { return a->ViewBottom - a->ViewTop; }

// True when some line from `from` on reaches the view's height below `top`.
bool AnythingBelowView(const Article* a, int32_t from, int32_t top)
{
    // A line ending exactly on the view's lower edge counts too: with a view 336 high and `top`
    // 1000, Bottom 1336 answers true, 1335 does not.
    for (int32_t i = from; i < a->ArtLinesNum; ++i)
        if (a->Lines[i].Bottom - top >= ViewHeight(a)) return true;
    return false;
}

void RequestEffect(int32_t direction)
{
    if (RunSettings.SoftScroll == 1 || RunSettings.PlasmaLike == 1) {
        Viewer.ScrollEffectPending = true;
        Viewer.ScrollEffectDirection = direction;
    }
}

}  // namespace

ArticleLine* FindFirstVisibleLine(Article* article, int32_t* index)
{
    const int32_t n = article->ArtLinesNum;
    if (n <= 0) {
        *index = -1;
        return nullptr;
    }
    // Rows count changes of Top, not distinct values.
    int32_t row = 0;
    int32_t top = article->Lines[0].Top;
    for (int32_t i = 0; i < n; ++i) {
        // Tops 0, 0, 20, 20, 0 give rows 0, 0, 1, 1, 2. RowOfLine has to count the same way, or
        // its result would not fit TopRow.
        if (article->Lines[i].Top != top) {
            ++row;
            top = article->Lines[i].Top;
        }
        if (row == article->TopRow) {
            *index = i;
            return &article->Lines[i];
        }
    }
    *index = -1;
    return nullptr;
}

int32_t RowOfLine(const Article* article, int32_t index)
{
    int32_t row = 0;
    for (int32_t i = 1; i <= index && i < article->ArtLinesNum; ++i)
        row += article->Lines[i].Top != article->Lines[i - 1].Top;
    return row;
}

// Call it before the page moves, since the line is looked up from the current TopRow. The pointer
// kept leads into the article's Lines and is of no use once they are released.
void RememberPage(Article* article)
{
    Viewer.SavedPageIndex = 0;
    Viewer.SavedPageLine = FindFirstVisibleLine(article, &Viewer.SavedPageIndex);
    Viewer.SavedPageReleased = false;
}

void ForgetSavedPage()
{
    Viewer.SavedPageLine = nullptr;
    Viewer.SavedPageIndex = -1;
    Viewer.SavedPageReleased = true;
}

void RowUp(Article* article)
{
    // RowDown and PageDown refuse to move while this is 0, so going up sets it again.
    article->MoreBelow = 1;
    if (--article->TopRow < 0) article->TopRow = 0;
}

void RowDown(Article* article)
{
    if (article->MoreBelow == 0) return;
    int32_t i0 = -1;
    ArticleLine* first = FindFirstVisibleLine(article, &i0);
    if (!first) return;
    if (!AnythingBelowView(article, i0, first->Top)) return;
    if (++article->TopRow >= article->RowCount) article->TopRow = article->RowCount - 1;
}

void PageDown(Article* article)
{
    if (article->MoreBelow == 0) return;
    if (article->TopRow >= article->RowCount - 1) return;
    int32_t i0 = -1;
    ArticleLine* first = FindFirstVisibleLine(article, &i0);
    if (!first) return;
    const int32_t top = first->Top;
    if (!AnythingBelowView(article, i0, top)) return;

    // Skip the rows whose first line is wholly visible from the old top row.
    const ArticleLine* lines = article->Lines;
    int32_t i = i0;
    // With rows 20 high and a view of 336, rows 0 to 15 end by 320 and are skipped; row 16 ends at
    // 340, is cut off, and becomes the new top row.
    while (i < article->ArtLinesNum) {
        if (lines[i].Bottom - top >= ViewHeight(article)) break;
        const int32_t rowTop = lines[i].Top;
        while (i < article->ArtLinesNum && lines[i].Top == rowTop) ++i;
        ++article->TopRow;
    }
    // A row is judged by its first line alone, so a taller line later in the last row can let the
    // loop run past the end.
    if (article->TopRow >= article->RowCount) article->TopRow = article->RowCount - 1;
    RequestEffect(1);
}

void PageUp(Article* article)
{
    if (article->TopRow <= 0) return;
    --article->TopRow;
    int32_t i0 = -1;
    ArticleLine* line = FindFirstVisibleLine(article, &i0);
    // A TopRow beyond the last row finds no line; step back until one does.
    while (!line) {
        if (article->TopRow <= 0) return;
        --article->TopRow;
        line = FindFirstVisibleLine(article, &i0);
    }
    if (i0 != 0) {
        // The new view ends with the row just above the old one.
        const ArticleLine* lines = article->Lines;
        const int32_t bottom = lines[i0].Bottom;
        int32_t i = i0;
        while (i >= 0) {
            if (bottom - lines[i].Top >= ViewHeight(article)) break;
            const int32_t rowTop = lines[i].Top;
            while (i >= 0 && lines[i].Top == rowTop) --i;
            --article->TopRow;
        }
        // The loop stops on the first row that no longer fits, or at -1 past the start, so one
        // step forward is due. With rows 20 high and old top row 40, it stops at 23 and the page
        // shows rows 24 to 39.
        if (++article->TopRow < 0) article->TopRow = 0;
    }
    RequestEffect(2);
    article->MoreBelow = 1;
}
