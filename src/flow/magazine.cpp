// The worker thread's life: set-up, the main loop with its commands and history, leaving.
#include "flow/magazine.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "article/article.h"
#include "core/display.h"
#include "core/fatal.h"
#include "core/input.h"
#include "flow/find.h"
#include "flow/issue_index.h"
#include "flow/presses.h"
#include "flow/preview.h"
#include "flow/resume.h"
#include "platform/log.h"
#include "platform/platform.h"
#include "setup/settings.h"
#include "sound/cd.h"
#include "sound/player.h"
#include "viewer/buffers.h"
#include "viewer/panel.h"
#include "viewer/viewer.h"

// Runs the magazine from set-up to clean-up around a single document on screen. SetUp opens the
// menu, or the saved place over it, and each turn of the loop then draws a step with
// ArticleViewStep and lets RunPass act on keys, clicks and open requests. Links, finds and Back
// all change the page through SwitchDocument and ShowDocument, which frees the old article, so a
// pointer taken from ArticlePointer is stale after any of them. Navigation holds the way back, and
// KeepReadingPlace saves it with the current page for the next run.
Article* ArticlePointer = nullptr;
BitmapFont* TitleFont = nullptr;

namespace {

constexpr uint32_t RepeatPause = 250;
constexpr const char* HelpPath = "ARTS/help.txt";

struct HistorySlot {
    char Path[256];
    int32_t TopRow;
};

// The documents left behind and the half view, for one run. Owner: the main loop (this file).
struct NavigationRecord {
    HistorySlot History[HistorySize];
    // Index of the newest slot, not a count: 0 means one document is stacked, 31 means the history
    // is full.
    int32_t HistoryDepth = -1;  // -1: nothing stacked
    bool HalfViewToggle = false;
    bool HalfViewAllowed = false;  // this pass: the settings and the document allow it
    bool HalfViewActive = false;
};
NavigationRecord Navigation;

// The loop's own state for one run.
struct LoopState {
    bool BackRequested = false;
    bool MusicOff = false;
    bool Leave = false;
};

// VkKeyScanA on a US layout: the key's code, with the Shift bit for upper-case letters.
int32_t KeyScan(char c)
{
    if (c >= 'a' && c <= 'z') return c - 'a' + 'A';
    if (c >= 'A' && c <= 'Z') return 0x100 | c;
    return c;
}

// KeyScan gives 's' as 83 and 'S' as 0x100 + 83, so a letter wanted with and without Shift needs
// both tests. RunCommand compares codes directly, and its 'H' is the plain, unshifted key.
bool KeyIs(char c) { return HeldKey() == KeyScan(c); }

bool SameName(const char* a, const char* b)
{
    for (;; ++a, ++b) {
        char x = *a;
        char y = *b;
        if (x >= 'A' && x <= 'Z') x = char(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = char(y - 'A' + 'a');
        if (x != y) return false;
        if (!x) return true;
    }
}

// Blocks the whole loop for a quarter of a second, so a key kept down acts at most about four
// times a second.
void Pause() { plat::Sleep(RepeatPause); }

// A full history forgets its oldest document: a reader who keeps following links forward (a
// chain of "next article" links) reads on, and Esc still goes back 32 documents.
void PushHistory(const HistorySlot& slot)
{
    NavigationRecord& n = Navigation;
    // With depth 31 the memmove drops slot 0 and moves the other 31 down, depth becomes 30, and
    // the new slot is written at 31 again.
    if (n.HistoryDepth == HistorySize - 1) {
        std::memmove(n.History, n.History + 1, sizeof n.History - sizeof n.History[0]);
        --n.HistoryDepth;
    }
    n.History[++n.HistoryDepth] = slot;
}

// The document at `path` laid out. One that does not lay out stops the reader with its fatal
// error; given `failure`, it gives null instead, with the reason there.
Article* LayOutDocument(const char* path, std::string* failure)
{
    if (!failure) {
        auto* record = static_cast<Article*>(AllocZeroed(sizeof(Article)));
        Article* article = LayoutArticle(record, path, ViewTop, ViewBottom, TitleFont);
        if (!article) FatalError("ArticlePointer == NULL");
        return article;
    }
    FatalErrorsThrowHere throwing;
    ZeroedPtr<Article> article = MakeZeroed<Article>();
    try {
        LayoutArticle(article.get(), path, ViewTop, ViewBottom, TitleFont);
        return article.release();
    } catch (const FatalErrorThrown& fatal) {
        ReleaseArticle(article.get());
        *failure = fatal.Full();
        return nullptr;
    }
}

void CloseDocument()
{
    if (!ArticlePointer) return;
    // ReleaseArticle frees what the article holds and free() the record itself, so the record must
    // come from the matching allocator. The null afterwards makes a second call return at once.
    ReleaseArticle(ArticlePointer);
    std::free(ArticlePointer);
    ArticlePointer = nullptr;
    // A page remembered in it is gone too.
    ForgetSavedPage();
}

void PlayTune(const char* name)
{
    CdControl(CD_STOP);
    RunForgiving([name] { PlayerOps.PlayModule(name); });
}

void SetScrollPreset(int32_t use, int32_t soft, int32_t plasma, int32_t withoutBackground)
{
    RunSettings.UseScroll = use;
    RunSettings.SoftScroll = soft;
    RunSettings.PlasmaLike = plasma;
    RunSettings.ScrollWithoutBackground = withoutBackground;
}

void RunCommand(int32_t c, LoopState& state)
{
    Article* a = ArticlePointer;
    switch (c) {
    case plat::VK_ESCAPE: state.BackRequested = true; break;
    case plat::VK_PRIOR:
    case plat::VK_LEFT: MovePage(true); Pause(); break;
    case plat::VK_NEXT:
    case plat::VK_RIGHT: MovePage(false); Pause(); break;
    case plat::VK_END:
        // The page is remembered once, before the first step, rather than at each of the 1000
        // steps that carry the view to the end.
        RememberPage(a);
        for (int i = 0; i < 1000; ++i) PageDown(a);
        break;
    case plat::VK_HOME:
        RememberPage(a);
        for (int i = 0; i < 1000; ++i) PageUp(a);
        break;
    case plat::VK_UP:
        // Where single rows cannot be scrolled, the arrow turns a page and needs the pause. Row by
        // row it runs without one, so scrolling stays smooth while the key is down.
        if (a->TwoColumns == 1 || a->NoLineScroll != 0) {
            MovePage(true);
            Pause();
        } else {
            RowUp(a);
        }
        break;
    case plat::VK_DOWN:
        if (a->TwoColumns == 1 || a->NoLineScroll != 0) {
            MovePage(false);
            Pause();
        } else {
            RowDown(a);
        }
        break;
    case '1': PlayTune("Msx0.xm"); break;
    case '2': PlayTune("Msx1.xm"); break;
    case '3': PlayTune("Msx2.xm"); break;
    case 'H':
        // Asking for the help while it is on screen would stack it on itself, and Esc would then
        // seem to do nothing.
        if (!SameName(a->FileName, HelpPath)) {
            RequestOpen(HelpPath);
        }
        break;
    case 'P':
        SelectPanelVariant(Panels.PanelVariant == 1 ? 0 : 1);
        Pause();
        break;
    case plat::VK_F1: SetScrollPreset(0, 0, 0, 0); break;
    case plat::VK_F2: SetScrollPreset(1, 1, 0, 0); break;
    case plat::VK_F3:
        // Once a search has been made, F3 finds the next match instead (once a press).
        if (!Find.Searched) SetScrollPreset(1, 0, 1, 0);
        break;
    case plat::VK_F4: SetScrollPreset(1, 1, 0, 1); break;
    case plat::VK_F5: CdControl(CD_PLAY); PlayerOps.StopModule(); break;
    case plat::VK_F6: CdControl(CD_NEXT); PlayerOps.StopModule(); break;
    case plat::VK_F7: CdControl(CD_PREVIOUS); PlayerOps.StopModule(); break;
    case plat::VK_F8: CdControl(CD_STOP); break;
    case plat::VK_F9:
        PlayerOps.StopModule();
        state.MusicOff = true;
        break;
    case plat::VK_F10:
        CdControl(CD_STOP);
        PlayerOps.ResumeModule();
        state.MusicOff = false;
        break;
    case plat::VK_F11:
        CdControl(CD_EJECT);
        Pause();
        break;
    default: break;
    }
}

bool HalfViewSettings()
{
    const SettingsRecord& s = RunSettings;
    const int32_t use = s.UseScroll, soft = s.SoftScroll, plasma = s.PlasmaLike,
                  without = s.ScrollWithoutBackground;
    return (use == 1 && soft == 1 && plasma == 0 && without == 1) ||
           (use == 1 && soft == 0 && plasma == 1 && without == 0) ||
           (use == 0 && soft == 0 && plasma == 0 && without == 0);
}

int32_t HotSpotUnderClick()
{
    const HotSpotMap& map = Panels.CurrentHotSpots;
    if (!map.Values) return 0;
    // The map is stored row by row: with a Width of 640, the cursor at x 10, y 2 reads entry 2 *
    // 640 + 10 = 1290. An index off the map counts as no hot spot.
    const int64_t p = int64_t(InputState.CursorY.load()) * map.Width + InputState.CursorX.load();
    int32_t v = (p >= 0 && p < int64_t(map.Width) * map.Height) ? map.Values[p] : 0;
    if (PeekClick() != 1) v = 0;
    return v;
}

// One pass after the viewer step. Returns false when the reader leaves.
bool RunPass(LoopState& state)
{
    HandleKeyPresses();
    Article* a = ArticlePointer;
    if (KeyIs('s') || KeyIs('S')) ExportArticleText(a);

    Navigation.HalfViewAllowed = a->HalfPage != 0 && HalfViewSettings();
    if (KeyIs('0')) {
        Navigation.HalfViewToggle = !Navigation.HalfViewToggle;
        Pause();
    }
    Navigation.HalfViewActive = Navigation.HalfViewToggle && Navigation.HalfViewAllowed;
    a->HalfView = Navigation.HalfViewActive;

    int32_t c = HeldKey();
    plat::InputPolled();
    switch (HotSpotUnderClick()) {
    case 1: c = plat::VK_UP; break;
    case 2: c = plat::VK_RIGHT; break;
    case 3: c = plat::VK_DOWN; break;
    case 4: c = plat::VK_LEFT; break;
    case 5:
        if (!state.MusicOff) {
            c = plat::VK_F9;
            state.MusicOff = true;
        } else {
            c = plat::VK_F10;
            state.MusicOff = false;
        }
        Pause();
        break;
    case 6: return false;
    case 7: c = 'H'; break;
    default: break;
    }
    RunCommand(c, state);

    if (PeekClick() == 2) state.BackRequested = true;
    if (PeekClick() == 1) {
        const int32_t x = InputState.CursorX.load();
        if (x < kPageBackEdge)
            MovePage(true);
        else if (x > kPageOnEdge)
            MovePage(false);
    }

    if (const char* path = TakeOpenRequest()) {
        OpenThroughHistory(path);
        Pause();
    }
    if (state.BackRequested) {
        state.BackRequested = false;
        if (Navigation.HistoryDepth >= 0) {
            if (OpenDocument(Navigation.History[Navigation.HistoryDepth].Path)) {
                if (RunSettings.CrossFade == 1) RequestCrossFade();
                // A preview's document may have become shorter meanwhile.
                ClampTopRow(ArticlePointer, Navigation.History[Navigation.HistoryDepth].TopRow);
                --Navigation.HistoryDepth;
                KeepReadingPlace();
            }
            Pause();
        }
    }
    ConsumeClick();
    plat::ReadingHistory(Navigation.HistoryDepth + 1);
    return true;
}

void SetUp()
{
    // The reader's own tools start afresh, also when one process runs the magazine again.
    Find = FindRecord{};
    PageOverlay = PageOverlayRecord{};
    ResetViewer();
    HeldKeyRules = HeldKeyFilter{};
    StickPointer = StickPointerRecord{};
    ForgetKeyPresses();
    ForgetIssueIndex();
    ReadingPlaceState.File.clear();
    ComposeBuffer = {FrameWidth, FrameHeight,
                     static_cast<uint16_t*>(AllocZeroed(sizeof(uint16_t) * FramePixels))};
    ScratchBuffer = static_cast<uint16_t*>(AllocZeroed(sizeof(uint16_t) * FramePixels));
    // The preview opens on the menu and closes at once: an author restarts it often.
    if (!PreviewActive()) ShowOpeningCover();
    LoadScreenImages();

    CreateTextObjects();

    Navigation = NavigationRecord{};
    OpenDocument("ARTS/menu.lg2");
    SelectPanelVariant(1);
    ReadingPlace place;
    if (LoadReadingPlace(&place)) ResumeAt(place);
}

void Leave()
{
    // Must run before CloseDocument, because it reads the path and row from ArticlePointer.
    KeepReadingPlace();
    if (!PreviewActive()) ShowClosingCover();
    CloseDocument();
    FreeScreenImages();
    std::free(ComposeBuffer.Pixels);
    ComposeBuffer = {};
    std::free(ScratchBuffer);
    ScratchBuffer = nullptr;

    // The bitmap and the font are taken out of the device context before they are deleted; the
    // context itself goes last.
    text::SelectBitmap(CompatibleHDC, nullptr);
    text::SelectFont(CompatibleHDC, nullptr);
    text::DeleteBitmap(font_bitmap);
    text::DeleteFont(DefaultFont);
    font_bitmap = nullptr;
    DefaultFont = nullptr;
    // The closing cover stays on screen meanwhile.
    if (!PreviewActive()) HoldClosingCover(2000);
    CdControl(CD_STOP);
    text::DeleteDC(CompatibleHDC);
    CompatibleHDC = nullptr;
    std::fflush(stdout);
}

}  // namespace

bool OpenThroughHistory(const char* path)
{
    HistorySlot left;
    std::memcpy(left.Path, ArticlePointer->FileName, sizeof left.Path);
    left.TopRow = ArticlePointer->TopRow;
    if (!OpenDocument(path)) return false;
    if (RunSettings.CrossFade == 1) RequestCrossFade();
    PushHistory(left);
    KeepReadingPlace();
    return true;
}

void KeepReadingPlace()
{
    ReadingPlace place;
    // Oldest first, the document on screen last, the order ResumeAt expects. With nothing stacked
    // the loop does not run and the place has one entry.
    for (int32_t i = 0; i <= Navigation.HistoryDepth; ++i)
        place.push_back({Navigation.History[i].Path, Navigation.History[i].TopRow});
    place.push_back({ArticlePointer->FileName, ArticlePointer->TopRow});
    SaveReadingPlace(place);
}

bool ResumeAt(const ReadingPlace& place)
{
    if (place.empty() || place.size() > size_t(HistorySize) + 1) return false;
    if (!OpenDocument(place.back().Path.c_str(), OpenFailure::KeepsPage)) return false;
    ClampTopRow(ArticlePointer, place.back().TopRow);
    Navigation.HistoryDepth = -1;
    for (size_t i = 0; i + 1 < place.size(); ++i) {
        HistorySlot& slot = Navigation.History[++Navigation.HistoryDepth];
        std::snprintf(slot.Path, sizeof slot.Path, "%s", place[i].Path.c_str());
        slot.TopRow = place[i].TopRow;
    }
    return true;
}

bool OpenDocument(const char* path, OpenFailure onFailure)
{
    const bool preview = PreviewActive();
    std::string failure;
    Article* article =
        LayOutDocument(path, preview || onFailure == OpenFailure::KeepsPage ? &failure : nullptr);
    if (preview) PreviewOpened(path, article, failure);
    // With no page on screen yet there is none to keep: the reader stops on it.
    if (!article && !ArticlePointer) article = LayOutDocument(path, nullptr);
    if (!article) return false;
    // A match marked on the page leaves with it; `path` may be the page's own name, gone now.
    PageOverlay.Marks.clear();
    CloseDocument();
    ArticlePointer = article;
    LogDetail(LogChannel::Viewer, "document %s opened, %d rows", article->FileName,
              article->RowCount);
    return true;
}

void ClampTopRow(Article* article, int32_t row)
{
    article->TopRow = row < article->RowCount ? row : article->RowCount - 1;
    if (article->TopRow < 0) article->TopRow = 0;
}

void MovePage(bool up)
{
    Article* a = ArticlePointer;
    RememberPage(a);
    up ? PageUp(a) : PageDown(a);
    // A second step for the second column. The page was remembered once above, so both steps count
    // as one move.
    if (a->TwoColumns && (a->HalfPage == 0 || !Navigation.HalfViewActive))
        up ? PageUp(a) : PageDown(a);
}

void LoadScreenImages()
{
    LoadPanelPictures();
    TitleFont = LoadBitmapFont(static_cast<BitmapFont*>(AllocZeroed(sizeof(BitmapFont))),
                               "DATA/font1.fnt");
    LoadHotSpotMaps();
}

void FreeScreenImages()
{
    if (TitleFont) {
        FreeBitmapFont(TitleFont);
        std::free(TitleFont);
        TitleFont = nullptr;
    }
    FreePanelImages();
}

void RunMagazine()
{
    SetUp();
    LoopState state;
    for (;;) {
        if (KeyIs('x') || KeyIs('X')) break;
        RefreshPreview();
        MovePointerWithStick();
        // The link under a click runs in the step: a tune it names may be missing.
        RunForgiving([] { ArticleViewStep(ArticlePointer); });
        if (!RunPass(state)) break;
        plat::EndPass();
    }
    Leave();
}
