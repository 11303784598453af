// One frame of the open document: panel, page, title, button highlight, a pending effect,
// the presentation and the link under a click.
#include <cstring>

#include "article/article.h"
#include "core/display.h"
#include "core/input.h"
#include "platform/platform.h"
#include "setup/settings.h"
#include "viewer/buffers.h"
#include "viewer/panel.h"
#include "viewer/viewer.h"

namespace {

constexpr size_t RowBytes = sizeof(uint16_t) * FrameWidth;

void CopyPanelRows(uint16_t* frame, int32_t first, int32_t end)
{
    if (end > first)
        std::memcpy(frame + first * FrameWidth, Panels.CurrentPanel.Pixels + first * FrameWidth,
                    RowBytes * (end - first));
}

}  // namespace

void ComposeArticleFrame(Article* article, ArticleLine* first, int32_t index)
{
    uint16_t* frame = FrameBuffer();
    const int32_t top = article->ViewTop;
    const int32_t bottom = article->ViewBottom;
    CopyPanelRows(frame, top, bottom);
    if (first) {
        DrawArticlePage(article, first, index, 0, 0);
        DrawPageMarks(article, index);
    }
    // Also wipes last frame's highlight and whatever the page drew outside the view.
    CopyPanelRows(frame, 0, top);
    CopyPanelRows(frame, bottom, FrameHeight);
    DrawTitle(article, frame);
    DrawHotSpotHighlight(FrameWidth, FrameHeight, frame);
}

void ArticleViewStep(Article* article)
{
    if (Viewer.ScrollEffectPending && RunSettings.ScrollWithoutBackground == 1) {
        SlideWithoutBackground(article);
        return;
    }
    uint16_t* frame = FrameBuffer();
    // The frame still holds what was presented last: the effects start from it.
    if (Viewer.ScrollEffectPending || Viewer.CrossFadePending)
        std::memcpy(ComposeBuffer.Pixels, frame, RowBytes * FrameHeight);

    TrackMouse(article);
    ClearLinkCommand();
    int32_t index = -1;
    ArticleLine* first = FindFirstVisibleLine(article, &index);
    if (!first) return;
    ComposeArticleFrame(article, first, index);

    if (Viewer.ScrollEffectPending) {
        if (RunSettings.PlasmaLike == 1)
            DissolveEffect(article->ViewTop, article->ViewBottom);
        else
            SlideEffect(article->ViewTop, article->ViewBottom, Viewer.ScrollEffectDirection,
                        SlideSpeed(), false);
        Viewer.ScrollEffectPending = false;
    }
    if (Viewer.CrossFadePending) {
        Viewer.CrossFadePending = false;
        CrossFadeEffect();
    }
    PresentFrame(frame);

    if (PeekClick() == 1 || HeldKey() == plat::VK_RETURN) ExecuteLinkCommand();
}
