// The article viewer: the per-frame step, link commands, scrolling and page transitions.
#pragma once
#include <cstdint>

struct Article;
struct ArticleLine;

// ---- Requests between the viewer and the main loop ----------------------------------------
extern int32_t ScrollEffectPending;
extern int32_t ScrollEffectDirection;  // 1: the new page follows the old one, 2: it precedes it
extern int32_t CrossFadePending;
extern int32_t OpenRequested;
extern char RequestedPath[256];

// ---- The step ----------------------------------------------------------------------------------
// The frame being composed: the pixels of font_bitmap.
uint16_t* FrameBuffer();
// First line of row TopRow; *index = its index, or -1 and null when there is none.
ArticleLine* FindFirstVisibleLine(Article* article, int32_t* index);
// Composes the frame of the document shown from `first` (index `index`): panel around and
// behind the page, title, highlight of the button under the mouse; no `first`, bare panel in
// the view. Fills LinkCommand with the link under the mouse as the page is drawn.
void ComposeArticleFrame(Article* article, ArticleLine* first, int32_t index);
void ArticleViewStep(Article* article);

// ---- Link commands -----------------------------------------------------------------------------
void ExecuteLinkCommand();
// The command begins with the keyword ("ART:", "PMSX:" ...), ASCII case aside.
bool CommandIs(const char* command, const char* keyword);

// ---- Scrolling ---------------------------------------------------------------------------------
extern ArticleLine* SavedPageLine;
extern int32_t SavedPageIndex;
// 1 once the document of the saved page has been released.
extern int32_t SavedPageReleased;
void RememberPage(Article* article);
// The main loop calls this when it releases a document: the saved page is gone with it.
void ForgetSavedPage();
void PageUp(Article* article);
void PageDown(Article* article);
void RowUp(Article* article);
void RowDown(Article* article);

// ---- Page transitions --------------------------------------------------------------------------
// Pixels per slide frame (SoftScrollSpeed).
int32_t SlideSpeed();
void DissolveEffect(int32_t viewTop, int32_t viewBottom);
// Both slides; `composite` builds each frame over the panel in ScratchBuffer.
void SlideEffect(int32_t viewTop, int32_t viewBottom, int32_t direction, int32_t offset,
                 bool composite);
void SlideWithoutBackground(Article* article);
void CrossFadeEffect();
void BlendTowards(uint16_t* destination, const uint16_t* source);
void CompositeOverPanel(uint16_t* destination, const uint16_t* source, int32_t firstRow,
                        int32_t endRow);
