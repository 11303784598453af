// The article viewer: the per-frame step, link commands, scrolling and page transitions.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct Article;
struct ArticleLine;
class StepClock;

// The rows of the frame a document shows in, which every document is laid out for.
constexpr int32_t ViewTop = 60;
constexpr int32_t ViewBottom = 396;
// The documents Esc goes back through; a longer chain of links forgets its oldest.
constexpr int32_t HistorySize = 32;

// ---- The viewer's state: requests between it and the main loop, the page saved for a slide ----
// Owner: the viewer (src/viewer); the main loop raises and takes its requests through the
// functions below.
struct ViewerRecord {
    bool ScrollEffectPending = false;
    int32_t ScrollEffectDirection = 0;  // 1: the new page follows the old one, 2: it precedes it
    bool CrossFadePending = false;
    bool OpenRequested = false;
    char RequestedPath[256] = {};
    // The page on screen before a page move, drawn as the outgoing one of the slide without
    // background.
    ArticleLine* SavedPageLine = nullptr;
    int32_t SavedPageIndex = -1;
    bool SavedPageReleased = false;  // its document has been released since
};
extern ViewerRecord Viewer;
// Everything as at the start of a run.
void ResetViewer();
// A document is to be opened at the end of this pass; false, and nothing asked, for a path
// too long for RequestedPath.
bool RequestOpen(const char* path);
// The path asked for, once; null when nothing is.
const char* TakeOpenRequest();
// The next step blends the old frame into the new document.
void RequestCrossFade();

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

// ---- What the reader's own tools lay over the page -------------------------------------------
// A part of one segment: bytes From to To of line Line's text.
struct PageMark {
    int32_t Line;
    int32_t From;
    int32_t To;
};
// Owner: the main loop (src/flow: the find writes it, a change of document clears the marks);
// drawn by the step. The marks belong to the document on screen and go with it.
struct PageOverlayRecord {
    bool TitleReplaced = false;  // TitleLine is drawn in the title's place
    std::string TitleLine;
    std::vector<PageMark> Marks;  // drawn inverted
};
extern PageOverlayRecord PageOverlay;
// The title, or the line in its place, in the bitmap font at (56, 41).
void DrawTitle(const Article* article, uint16_t* frame);
// The marks of the page that starts at line `firstIndex`, over the page drawn.
void DrawPageMarks(Article* article, int32_t firstIndex);

// ---- Link commands -----------------------------------------------------------------------------
void ExecuteLinkCommand();
// The command begins with the keyword ("ART:", "PMSX:" ...), ASCII case aside.
bool CommandIs(const char* command, const char* keyword);

// ---- Scrolling ---------------------------------------------------------------------------------
// A left click at x < kPageBackEdge turns a page back and one at x > kPageOnEdge a page on (the
// main loop's rule), also where it follows a link.
constexpr int32_t kPageBackEdge = 10;
constexpr int32_t kPageOnEdge = 530;
void RememberPage(Article* article);
// The row that line `index` is on.
int32_t RowOfLine(const Article* article, int32_t index);
// The main loop calls this when it releases a document: the saved page is gone with it.
void ForgetSavedPage();
void PageUp(Article* article);
void PageDown(Article* article);
void RowUp(Article* article);
void RowDown(Article* article);

// ---- Links from the keyboard --------------------------------------------------------------------
// A link on the page on screen, for Tab: a point inside it, where the pointer goes.
struct LinkSpot {
    int32_t X;
    int32_t Y;
    const void* Link;  // its command (text) or its picture: one per link
};
// The links of the page on screen, in reading order (a column top to bottom, left to right).
std::vector<LinkSpot> LinksOnPage(Article* article);
// The link under (x, y) as the page drawing finds it; null when none.
const void* LinkAt(Article* article, int32_t x, int32_t y);

// ---- Page transitions --------------------------------------------------------------------------
// Pixels per slide frame (SoftScrollSpeed).
int32_t SlideSpeed();
void DissolveEffect(int32_t viewTop, int32_t viewBottom);
// Both slides; `composite` builds each frame over the panel in ScratchBuffer.
void SlideEffect(int32_t viewTop, int32_t viewBottom, int32_t direction, int32_t offset,
                 bool composite);
void SlideWithoutBackground(Article* article);
void CrossFadeEffect();
// One cross-fade pass, then the wait for the end of the step `steps` is at.
void BlendTowards(uint16_t* destination, const uint16_t* source, const StepClock& steps);
void CompositeOverPanel(uint16_t* destination, const uint16_t* source, int32_t firstRow,
                        int32_t endRow);
