// What the reader's own tools lay over the page: the find line in the title's place, and the
// marked match, drawn inverted so that it shows on any colour.
#include <algorithm>

#include "article/article.h"
#include "core/display.h"
#include "viewer/viewer.h"

PageOverlayRecord PageOverlay;

namespace {
constexpr uint16_t TitleColour = 0x7C00;  // pure red
constexpr uint16_t LineColour = 0x0092;   // dark blue: a line that takes typing, not a title
}  // namespace

void DrawTitle(const Article* article, uint16_t* frame)
{
    if (!article->BitFont) return;
    const bool replaced = PageOverlay.TitleReplaced;
    DrawBitmapText(article->BitFont, FrameWidth, FrameHeight, frame,
                   replaced ? PageOverlay.TitleLine.c_str() : article->Title,
                   replaced ? LineColour : TitleColour, 56, 41);
}

void DrawPageMarks(Article* article, int32_t firstIndex)
{
    if (PageOverlay.Marks.empty()) return;
    PageColumn columns[2];
    const int32_t count = PageColumns(article, firstIndex, columns);
    uint16_t* frame = font_bitmap ? font_bitmap->Pixels : nullptr;
    if (!frame) return;
    for (const PageMark& mark : PageOverlay.Marks) {
        for (int32_t c = 0; c < count; ++c) {
            const PageColumn& column = columns[c];
            if (mark.Line < column.First || mark.Line >= column.First + column.Count) continue;
            const ArticleLine* line = &article->Lines[mark.Line];
            if (!line->Text || mark.From < 0 || mark.To > line->Length || mark.From >= mark.To)
                continue;
            int32_t x0, x1;
            SegmentSpan(article, line, mark.From, mark.To, &x0, &x1);
            x0 = std::max(0, line->Left + column.X + x0);
            x1 = std::min(FrameWidth, line->Left + column.X + x1);
            const int32_t y0 = std::max(article->ViewTop, line->Top + column.Dy);
            const int32_t y1 = std::min(article->ViewBottom, line->Bottom + column.Dy);
            for (int32_t y = y0; y < y1; ++y)
                for (int32_t x = x0; x < x1; ++x) frame[y * FrameWidth + x] ^= 0x7FFF;
        }
    }
}
