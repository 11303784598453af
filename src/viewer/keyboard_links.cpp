// The links of the page on screen for Tab and a game controller's d-pad: where each one is,
// in reading order, and which one the pointer is on. The geometry is the page drawing's:
// text links by their segments, pictures with a hover picture and a command by their
// visible part.
#include <algorithm>

#include "article/article.h"
#include "viewer/viewer.h"

namespace {

struct Box {
    int32_t Column, X0, Y0, X1, Y1;  // open: the pointer must lie strictly inside
    const void* Link;
};

// Every link box of the page, text before pictures as the page drawing tests them.
std::vector<Box> PageBoxes(Article* a)
{
    std::vector<Box> boxes;
    int32_t index = -1;
    if (!FindFirstVisibleLine(a, &index)) return boxes;
    PageColumn columns[2];
    const int32_t count = PageColumns(a, index, columns);
    for (int32_t c = 0; c < count; ++c) {
        const PageColumn& column = columns[c];
        for (int32_t i = column.First; i < column.First + column.Count; ++i) {
            const ArticleLine& line = a->Lines[i];
            if (line.IsLink != 1 || !line.Command) continue;
            boxes.push_back({c, line.Left + column.X, line.Top + column.Dy, line.Right + column.X,
                             line.Bottom + column.Dy, line.Command});
        }
    }
    for (int32_t c = 0; c < count; ++c) {
        for (const ArticleIcon* icon = a->Icons; icon; icon = icon->Next) {
            if (icon->HasHover != 1 || !icon->Command) continue;
            const int32_t x0 = icon->X + columns[c].X;
            const int32_t y0 = a->ViewTop + icon->Y - columns[c].FirstRowY;
            boxes.push_back({c, x0, std::max(y0, a->ViewTop), x0 + icon->Image.Width,
                             std::min(y0 + icon->Image.Height, a->ViewBottom), icon});
        }
    }
    return boxes;
}

bool Inside(const Box& b, int32_t x, int32_t y)
{
    return b.X0 < x && x < b.X1 && b.Y0 < y && y < b.Y1;
}

}  // namespace

std::vector<LinkSpot> LinksOnPage(Article* a)
{
    std::vector<Box> boxes = PageBoxes(a);
    // Too small to hold the pointer strictly inside: not to be reached.
    std::erase_if(boxes, [](const Box& b) { return b.X1 - b.X0 < 3 || b.Y1 - b.Y0 < 3; });
    std::stable_sort(boxes.begin(), boxes.end(), [](const Box& p, const Box& q) {
        return p.Column != q.Column ? p.Column < q.Column
               : p.Y0 != q.Y0       ? p.Y0 < q.Y0
                                    : p.X0 < q.X0;
    });
    std::vector<LinkSpot> spots;
    for (const Box& b : boxes) {
        // A link broken over rows is one link: its first part stands for it.
        if (std::any_of(spots.begin(), spots.end(),
                        [&](const LinkSpot& s) { return s.Link == b.Link; }))
            continue;
        spots.push_back({(b.X0 + b.X1) / 2, (b.Y0 + b.Y1) / 2, b.Link});
    }
    return spots;
}

const void* LinkAt(Article* a, int32_t x, int32_t y)
{
    for (const Box& b : PageBoxes(a))
        if (Inside(b, x, y)) return b.Link;
    return nullptr;
}
