// Drawing one page of a laid-out document into the frame, with the link under the mouse.
#include <cstdlib>
#include <cstring>

#include "article/article.h"
#include "core/input.h"

// Draws a document's lines, in one or two columns, into font_bitmap and finds the link under the
// mouse. DrawArticlePage hit-tests the visible lines before it draws, because the command left in
// PageDrawing.LinkCommand decides which segments are drawn as hovered; icons follow the text.
// PageDrawing carries the column offset and the selected font to the line and icon drawing, so
// both must be right before each call. PageColumns and SegmentSpan give the same geometry without
// drawing.
PageDrawingRecord PageDrawing;

void ResetPageDrawing() { PageDrawing = PageDrawingRecord{}; }

// A link is taken only while the command is empty, so the last one found stays until this or
// ResetPageDrawing runs.
void ClearLinkCommand() { std::memset(PageDrawing.LinkCommand, 0, sizeof PageDrawing.LinkCommand); }

namespace {

// Count uses neither the surface nor dy, which lets PageColumns pass a null surface.
enum class ColumnWork { Count, Hover, Draw };

// Walks the column that starts at line `start`: every line that fits the view height.
// Returns how many lines fit; only drawing marks the end of the document.
int32_t WalkColumn(Article* a, int32_t start, int32_t dy, ColumnWork work, Picture* surface)
{
    const int32_t height = a->ViewBottom - a->ViewTop;
    const int32_t top = a->Lines[start].Top;
    int32_t i = start;
    for (; i < a->ArtLinesNum; ++i) {
        ArticleLine* line = &a->Lines[i];
        // Strictly less: in a view 100 rows high, lines of 20 rows fit four times, as the fifth
        // ends at exactly 100. A first line as high as the view gives a count of 0.
        if (!(line->Bottom - top < height)) break;
        if (work == ColumnWork::Hover) TestLinkHover(a, line, dy);
        if (work == ColumnWork::Draw) DrawArticleLine(a, line, dy, surface);
    }
    if (i >= a->ArtLinesNum && work == ColumnWork::Draw) a->MoreBelow = 0;
    return i - start;
}

// Brings the DC and the SelectedFont record back in step, and keeps a justified line's spacing
// from reaching later text.
void SelectDefaults()
{
    PageDrawing.SelectedFont = DefaultFont;
    if (!CompatibleHDC) return;
    if (DefaultFont) text::SelectFont(CompatibleHDC, DefaultFont);
    text::SetTextCharacterExtra(CompatibleHDC, 0);
    text::SetTextJustification(CompatibleHDC, 0, 0);
}

}  // namespace

void TestLinkHover(Article* article, ArticleLine* line, int32_t dy)
{
    if (line->IsLink != 1 || !line->Command) return;
    const int32_t c = PageDrawing.ColumnOffset;
    const int32_t mx = article->MouseX;
    const int32_t my = article->MouseY;
    // The edges themselves do not count: a line from 10 to 50 is hit at 11 to 49. The first link
    // found wins.
    if (line->Left + c < mx && mx < line->Right + c && line->Top + dy < my &&
        my < line->Bottom + dy && PageDrawing.LinkCommand[0] == 0) {
        std::strncpy(PageDrawing.LinkCommand, line->Command, sizeof PageDrawing.LinkCommand - 1);
        // strncpy writes no terminator when the command fills the room it is given.
        PageDrawing.LinkCommand[sizeof PageDrawing.LinkCommand - 1] = 0;
    }
}

void DrawArticleLine(Article* article, ArticleLine* line, int32_t dy, Picture* surface)
{
    if (!line->Text) return;
    // Compared by command, not by position, so all segments of a link broken over several rows
    // light up together.
    const bool hovered = line->IsLink == 1 && line->Command &&
                         std::strcmp(line->Command, PageDrawing.LinkCommand) == 0;
    const uint8_t red = line->Color[0], green = line->Color[1], blue = line->Color[2];

    if (line->BitmapText == 1) {
        if (!article->BitFont) return;
        // Packs 8-bit channels into 5-5-5: grey 128, 128, 128 gives 0x4000 + 0x0200 + 0x10 =
        // 0x4210. A hovered link gets full red, 0x7C00.
        uint16_t colour = hovered ? 0x7C00
                                  : uint16_t(((red * 128) & 0x7C00) + ((green * 4) & 0x03E0) + blue / 8);
        auto draw = hovered ? DrawBitmapTextHover : DrawBitmapText;
        draw(article->BitFont, surface->Width, surface->Height, surface->Pixels, line->Text, colour,
             line->Left + PageDrawing.ColumnOffset, line->Top + dy);
        return;
    }

    text::DC* dc = CompatibleHDC;
    if (!dc) return;
    if (line->Font != PageDrawing.SelectedFont) {
        // A missing font leaves the last one selected, as a failed selection would.
        if (line->Font) text::SelectFont(dc, line->Font);
        PageDrawing.SelectedFont = line->Font;
    }
    text::SetTextCharacterExtra(dc, 0);
    text::SetTextColor(dc, hovered ? text::RGB(255, 0, 0) : text::RGB(red, green, blue));
    // SegmentSpan repeats these settings; change both together, or measured spans no longer match
    // the drawn text.
    if (line->Justify == 1) {
        text::SetTextJustification(dc, line->BreakExtra + 1, line->BreakCount < 1 ? 1 : line->BreakCount);
        text::SetTextCharacterExtra(dc, line->CharExtra);
    } else {
        text::SetTextJustification(dc, 0, 0);
    }
    text::TextOut(dc, line->Left + PageDrawing.ColumnOffset, line->Top + dy, line->Text,
                  line->Length);
}

void DrawArticlePage(Article* a, ArticleLine* first, int32_t firstIndex, int32_t x, int32_t mode)
{
    if (!first) return;
    PageDrawing.ColumnOffset = x;
    if (x < 0 || x >= 640) return;
    if (firstIndex < 0 || firstIndex >= a->ArtLinesNum || !font_bitmap) return;
    Picture surface{font_bitmap->Width, font_bitmap->Height, font_bitmap->Pixels};

    const int32_t f = a->Lines[firstIndex].Top;
    // Turns document rows into frame rows: with ViewTop 40 and a first line at 500, dy is -460 and
    // a line at 516 lands at 56.
    const int32_t dy = a->ViewTop - f;
    SelectDefaults();

    const int32_t n = WalkColumn(a, firstIndex, dy, ColumnWork::Hover, &surface);

    // Mode 1 shows the same lines in both columns, so both walks start at firstIndex.
    if (mode == 1) {
        PageDrawing.ColumnOffset = x;
        WalkColumn(a, firstIndex, dy, ColumnWork::Draw, &surface);
        PageDrawing.ColumnOffset = x + kSecondColumnX;
        WalkColumn(a, firstIndex, dy, ColumnWork::Draw, &surface);
        PageDrawing.ColumnOffset = x;
        DrawArticleIcons(a, &surface, f);
        PageDrawing.ColumnOffset = x + kSecondColumnX;
        DrawArticleIcons(a, &surface, f);
    } else if (mode == 2) {
        // Mode 2 draws the second column alone; counting the first tells where it starts.
        const int32_t k = WalkColumn(a, firstIndex, dy, ColumnWork::Count, &surface);
        PageDrawing.ColumnOffset = x + kSecondColumnX;
        if (a->TwoColumns == 1 && firstIndex + k < a->ArtLinesNum) {
            const int32_t s = firstIndex + k;
            const int32_t f2 = a->Lines[s].Top;
            WalkColumn(a, s, a->ViewTop - f2, ColumnWork::Draw, &surface);
            DrawArticleIcons(a, &surface, f2);
        }
    } else {
        const bool twoColumns = a->TwoColumns == 1 && x + kSecondColumnX < 640;
        // The second column is tested before the first is drawn, since a link may run from one
        // into the other and both parts must show the hover.
        if (twoColumns && firstIndex + n < a->ArtLinesNum) {
            const int32_t s = firstIndex + n;
            PageDrawing.ColumnOffset = x + kSecondColumnX;
            WalkColumn(a, s, a->ViewTop - a->Lines[s].Top, ColumnWork::Hover, &surface);
            PageDrawing.ColumnOffset = x;
        }
        const int32_t k = WalkColumn(a, firstIndex, dy, ColumnWork::Draw, &surface);
        bool second = false;
        int32_t f2 = 0;
        if (twoColumns && firstIndex + k < a->ArtLinesNum) {
            const int32_t s = firstIndex + k;
            // The second column has its own first row, which its icons need as well as its lines.
            f2 = a->Lines[s].Top;
            PageDrawing.ColumnOffset = x + kSecondColumnX;
            WalkColumn(a, s, a->ViewTop - f2, ColumnWork::Draw, &surface);
            PageDrawing.ColumnOffset = x;
            second = true;
        }
        SelectDefaults();
        // Icons go over the finished text. A command taken from an icon here comes too late to
        // colour text already drawn.
        DrawArticleIcons(a, &surface, f);
        if (second) {
            PageDrawing.ColumnOffset = x + kSecondColumnX;
            DrawArticleIcons(a, &surface, f2);
        }
    }

    PageDrawing.ColumnOffset = x;
    SelectDefaults();
}

// Returns how many entries of `columns` were filled: 0 for an index out of range, else 1 or 2.
int32_t PageColumns(Article* a, int32_t firstIndex, PageColumn columns[2])
{
    if (firstIndex < 0 || firstIndex >= a->ArtLinesNum) return 0;
    const int32_t f = a->Lines[firstIndex].Top;
    // When k is 0 the second column starts at the same line, so a caller stepping through pages
    // must check that it moves on.
    const int32_t k = WalkColumn(a, firstIndex, 0, ColumnWork::Count, nullptr);
    columns[0] = {firstIndex, k, 0, a->ViewTop - f, f};
    if (a->TwoColumns != 1 || firstIndex + k >= a->ArtLinesNum) return 1;
    const int32_t s = firstIndex + k;
    const int32_t f2 = a->Lines[s].Top;
    columns[1] = {s, WalkColumn(a, s, 0, ColumnWork::Count, nullptr), kSecondColumnX, a->ViewTop - f2, f2};
    return 2;
}

// The results are relative to the line's Left; the caller adds it.
void SegmentSpan(Article* article, const ArticleLine* line, int32_t from, int32_t to, int32_t* x0,
                 int32_t* x1)
{
    if (line->BitmapText == 1) {
        const int32_t cell = article->BitFont ? article->BitFont->Width : 8;
        *x0 = from * cell;
        *x1 = to * cell;
        return;
    }
    text::DC* dc = CompatibleHDC;
    if (line->Font) text::SelectFont(dc, line->Font);
    text::SetTextCharacterExtra(dc, 0);
    if (line->Justify == 1) {
        text::SetTextJustification(dc, line->BreakExtra + 1,
                                   line->BreakCount < 1 ? 1 : line->BreakCount);
        text::SetTextCharacterExtra(dc, line->CharExtra);
    } else {
        text::SetTextJustification(dc, 0, 0);
    }
    // Both ends are measured from the start of the text, so x0 includes the spacing of everything
    // before `from`.
    text::Size before{}, through{};
    text::GetTextExtentPoint32(dc, line->Text, from, &before);
    text::GetTextExtentPoint32(dc, line->Text, to, &through);
    *x0 = before.cx;
    *x1 = through.cx;
    // The font was selected above without updating SelectedFont; without this, DrawArticleLine
    // could skip a selection it needs.
    SelectDefaults();
}

void TrackMouse(Article* article)
{
    // Text and icon hit tests read this copy, so one page is tested against one mouse position.
    article->MouseX = InputState.CursorX;
    article->MouseY = InputState.CursorY;
}
