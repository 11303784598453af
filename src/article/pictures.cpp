// Pictures placed in articles: one decode per file, colour-keyed copy, hover pictures.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unordered_map>

#include "article/article.h"
#include "core/fatal.h"

namespace {

// The picture each name already stands for: the first icon of the list showing it, its own
// picture tried before its hover picture. A map, so that a document of many icons is not
// searched from its head for every one.
using LoadedPictures = std::unordered_map<std::string, const Picture*>;

std::string PathKey(const char* name)
{
    std::string key = name;
    for (char& c : key) {
        if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
        if (c == '\\') c = '/';
    }
    return key;
}

// `pixels` counts what the document's pictures decoded so far hold.
void ResolvePicture(const LoadedPictures& loaded, const char* name, Picture* out, int32_t* shared,
                    int64_t* pixels)
{
    *shared = 0;
    if (const auto earlier = loaded.find(PathKey(name)); earlier != loaded.end()) {
        *out = *earlier->second;
        *shared = 1;
        return;
    }
    LoadPicture(name, out);
    *pixels += int64_t{out->Width} * out->Height;
    if (*pixels > kDocumentPicturePixels) PicturesOverBudget(name, *pixels);
}

void CopyLinkCommand(const char* command)
{
    std::strncpy(PageDrawing.LinkCommand, command, sizeof PageDrawing.LinkCommand - 1);
    PageDrawing.LinkCommand[sizeof PageDrawing.LinkCommand - 1] = 0;
}

}  // namespace

void AddArticleIcon(ArticleIcon**& tail, char* name, char* hoverName, char* command, int32_t x,
                    int32_t y)
{
    auto* icon = static_cast<ArticleIcon*>(AllocZeroed(sizeof(ArticleIcon)));
    icon->Name = name;
    icon->X = x;
    icon->Y = y;
    if (hoverName) {
        icon->HasHover = 1;
        icon->HoverName = hoverName;
        icon->Command = command;
    } else {
        std::free(command);
    }
    *tail = icon;
    tail = &icon->Next;
}

void AddArticleIcon(Article* article, char* name, char* hoverName, char* command, int32_t x,
                    int32_t y)
{
    ArticleIcon** tail = &article->Icons;
    while (*tail) tail = &(*tail)->Next;
    AddArticleIcon(tail, name, hoverName, command, x, y);
}

void PicturesOverBudget(const char* name, int64_t pixels)
{
    FatalErrorAt("Too many pictures in one document !", name,
                 "with it the document's pictures hold " + std::to_string(pixels) +
                     " pixels, more than " + std::to_string(kDocumentPicturePixels) +
                     " (64 screens of 640 x 480)");
}

void LoadArticlePictures(Article* article)
{
    // An icon shares only with the icons before it: its names go in after its own lookups.
    LoadedPictures loaded;
    int64_t pixels = 0;
    for (ArticleIcon* icon = article->Icons; icon; icon = icon->Next) {
        icon->SharedImage = 0;
        icon->SharedHover = 0;
        ResolvePicture(loaded, icon->Name, &icon->Image, &icon->SharedImage, &pixels);
        if (icon->HasHover == 1)
            ResolvePicture(loaded, icon->HoverName, &icon->HoverImage, &icon->SharedHover, &pixels);
        loaded.try_emplace(PathKey(icon->Name), &icon->Image);
        if (icon->HoverName) loaded.try_emplace(PathKey(icon->HoverName), &icon->HoverImage);
    }
}

void BlitKeyed(const Picture* picture, Picture* surface, int32_t x0, int32_t y0, int32_t x1,
               int32_t y1, int32_t clipTop)
{
    const Picture& p = *picture;
    Picture& s = *surface;
    if (x0 > s.Width || y0 > s.Height || int64_t(x1) - x0 > p.Width ||
        int64_t(y1) - y0 > p.Height || x1 < 0 || y1 < 0)
        return;
    if (!p.Pixels || !s.Pixels) return;
    if (x1 >= s.Width) x1 = s.Width;
    if (y1 >= s.Height) y1 = s.Height;
    // Rows above the clip top (and above the surface) are skipped.
    const int32_t top = std::max(clipTop, 0);
    int32_t sourceRow = 0;
    if (y0 < top) {
        sourceRow = top - y0;
        y0 = top;
    }
    const int32_t dstX = std::max(x0, 0);
    const int32_t sourceCol = x0 < 0 ? -x0 : 0;
    const int32_t n = x1 - dstX;
    if (n <= 0) return;
    for (int32_t y = y0; y < y1; ++y, ++sourceRow) {
        const uint16_t* src = p.Pixels + size_t(sourceRow) * p.Width + sourceCol;
        uint16_t* dst = s.Pixels + size_t(y) * s.Width + dstX;
        int32_t i = 0;
        if (n & 1) {
            if (src[0] != 0) dst[0] = src[0];
            i = 1;
        }
        // Pairs go as one 32-bit unit; only a pair of two zero pixels is transparent.
        for (; i < n; i += 2) {
            uint32_t pair;
            std::memcpy(&pair, src + i, 4);
            if (pair != 0) std::memcpy(dst + i, &pair, 4);
        }
    }
}

void DrawArticleIcons(Article* article, Picture* surface, int32_t firstRowY)
{
    const int32_t v = article->ViewTop;
    const int32_t b = article->ViewBottom;
    const int32_t c = PageDrawing.ColumnOffset;
    for (ArticleIcon* icon = article->Icons; icon; icon = icon->Next) {
        const int32_t y0 = v + (icon->Y - firstRowY);
        const int32_t x0 = icon->X + c;
        const Picture& image = icon->Image;
        const int32_t y1 = std::min(y0 + image.Height, b);
        if (icon->HasHover != 1) {
            BlitKeyed(&image, surface, x0, y0, x0 + image.Width, y1, v);
            continue;
        }
        const int32_t mx = article->MouseX;
        const int32_t my = article->MouseY;
        const bool over = x0 < mx && mx < x0 + image.Width && y0 < my && my < y1 && v < my && my < b;
        if (!over) {
            BlitKeyed(&image, surface, x0, y0, x0 + image.Width, y1, v);
            continue;
        }
        const Picture& hover = icon->HoverImage;
        BlitKeyed(&hover, surface, x0, y0, x0 + hover.Width, std::min(y0 + hover.Height, b), v);
        // A hover picture without a command is decoration only.
        if (PageDrawing.LinkCommand[0] == 0 && icon->Command) CopyLinkCommand(icon->Command);
    }
}

void FreeArticleIcons(Article* article)
{
    ArticleIcon* icon = article->Icons;
    while (icon) {
        ArticleIcon* next = icon->Next;
        std::free(icon->Name);
        std::free(icon->HoverName);
        std::free(icon->Command);
        if (icon->SharedImage != 1) std::free(icon->Image.Pixels);
        if (icon->SharedHover != 1) std::free(icon->HoverImage.Pixels);
        std::free(icon);
        icon = next;
    }
    article->Icons = nullptr;
}
