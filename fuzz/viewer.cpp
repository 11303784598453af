// The viewer step with scrolling, page effects and link commands, driven by random input: the
// input's markup is laid out as "ARTS/a.txt" (a picture "a.png" is there for ICON tags) and a
// stream of reader actions follows, each followed by one pass of what the main loop does
// around the step. Links run for real on the headless platform: URLs and CD commands only
// print their lines, the music is the silent player, nothing is written.
//
// Input: settings from the end, then the markup (up to a backslash that is not doubled),
// then the actions.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstring>
#include <string>
#include <vector>

#include "app/window.h"
#include "core/display.h"
#include "core/input.h"
#include "data/archive.h"
#include "data/archive_writer.h"
#include "fuzz_support.h"
#include "platform/headless/devices.h"
#include "platform/headless/replay.h"
#include "platform/platform.h"
#include "setup/settings.h"
#include "sound/player.h"
#include "viewer/buffers.h"
#include "viewer/panel.h"
#include "viewer/viewer.h"

namespace {

// A second document the input's links can open, and that links back.
constexpr char OtherDocument[] =
    "<#TITL=Other#><#SELC=ART:ARTS/a.txt#>back<#ENDS#>\r\n<#SELC=PANEL_V0#>panel<#ENDS#>\r\n";

// Panels, hot-spot maps with highlights of several lengths, and a transition map with steps
// past the last one.
void SetUpPanels()
{
    for (Picture* panel : {&Panels.Panel0, &Panels.Panel1}) {
        *panel = {FrameWidth, FrameHeight,
                  static_cast<uint16_t*>(AllocZeroed(sizeof(uint16_t) * FramePixels))};
        for (int i = 0; i < FramePixels; ++i)
            panel->Pixels[i] =
                static_cast<uint16_t>(panel == &Panels.Panel0 ? i & 0x7FFF : 0x1234 ^ (i >> 3));
    }
    for (HotSpotMap* map : {&Panels.HotSpots0, &Panels.HotSpots1}) {
        map->Width = FrameWidth;
        map->Height = FrameHeight;
        map->Values = static_cast<uint8_t*>(AllocZeroed(FramePixels));
        for (int y = HighlightTopRow + 5; y < FrameHeight; ++y)
            for (int x = 0; x < FrameWidth; ++x)
                map->Values[y * FrameWidth + x] = static_cast<uint8_t>(x / 80);
        for (int v = 1; v < 8; ++v) {
            const int32_t pixels = v * 700;
            map->Highlights[v] = static_cast<uint16_t*>(AllocZeroed(pixels * 2));
            map->HighlightPixels[v] = pixels;
        }
    }
    IndexedPicture& order = Panels.TransitionMap;
    order = {FrameWidth, FrameHeight, static_cast<uint8_t*>(AllocZeroed(FramePixels))};
    for (int i = 0; i < FramePixels; ++i) order.Indices[i] = static_cast<uint8_t>(i * 7 % 20);
    SelectPanelVariant(1);
}

void SetUp()
{
    CreateTextObjects();
    ComposeBuffer = {FrameWidth, FrameHeight,
                     static_cast<uint16_t*>(AllocZeroed(sizeof(uint16_t) * FramePixels))};
    ScratchBuffer = static_cast<uint16_t*>(AllocZeroed(sizeof(uint16_t) * FramePixels));
    SetUpPanels();
    plat::headless::Options.cdTracks = 5;
}

void Send(uint32_t message, uintptr_t wParam)
{
    MainWindowProc(message, wParam,
                   static_cast<intptr_t>(InputState.CursorY.load()) << 16 | InputState.CursorX.load());
}

void MoveTo(int32_t x, int32_t y)
{
    MainWindowProc(plat::WM_MOUSEMOVE, static_cast<uintptr_t>(InputState.ButtonState.load()),
                   static_cast<intptr_t>(y) << 16 | x);
}

// The middle of a line or a picture, so that links are hit more often than by chance.
void AimAt(Article* a, uint32_t pick)
{
    int32_t first = -1;
    const ArticleLine* top = FindFirstVisibleLine(a, &first);
    if (!top) return;
    std::vector<std::pair<int32_t, int32_t>> spots;
    for (int32_t i = first; i < a->ArtLinesNum; ++i) {
        const ArticleLine& l = a->Lines[i];
        if (l.IsLink) spots.push_back({(l.Left + l.Right) / 2, a->ViewTop + (l.Top + l.Bottom) / 2 - top->Top});
    }
    for (const ArticleIcon* icon = a->Icons; icon; icon = icon->Next)
        spots.push_back({icon->X + icon->Image.Width / 2,
                         a->ViewTop + icon->Y + icon->Image.Height / 2 - top->Top});
    if (spots.empty()) return;
    const auto [x, y] = spots[pick % spots.size()];
    if (x >= 0 && x < 0x8000 && y >= 0 && y < 0x8000) MoveTo(x, y);
}

Article* Open(const char* path)
{
    auto* a = static_cast<Article*>(AllocZeroed(sizeof(Article)));
    try {
        LayoutArticle(a, path, 60, 396, StandInBitmapFont());
    } catch (const FatalErrorThrown&) {
        if (a->Lines) ReleaseArticle(a);
        std::free(a);
        throw;
    }
    return a;
}

void Close(Article*& a)
{
    if (!a) return;
    ReleaseArticle(a);
    std::free(a);
    a = nullptr;
    ForgetSavedPage();
}

void MovePage(Article* a, bool up)
{
    RememberPage(a);
    up ? PageUp(a) : PageDown(a);
    if (a->TwoColumns && (a->HalfPage == 0 || a->HalfView == 0)) up ? PageUp(a) : PageDown(a);
}

void OpenRequestedDocument(Article*& a)
{
    const char* path = TakeOpenRequest();
    if (!path) return;
    Close(a);
    a = Open(path);
    if (Settings.CrossFade == 1) RequestCrossFade();
}

// What the main loop does after the step: clicks at the screen sides page, a requested
// document replaces the open one, the click is consumed.
void AfterStep(Article*& a)
{
    if (PeekClick() == 1) {
        if (InputState.CursorX < 10) MovePage(a, true);
        else if (InputState.CursorX > 530) MovePage(a, false);
    }
    OpenRequestedDocument(a);
    ConsumeClick();
}

void Act(FuzzedDataProvider& in, Article*& a)
{
    switch (in.ConsumeIntegralInRange(0, 15)) {
    case 0: {
        const int32_t x = in.ConsumeIntegralInRange(0, 700);
        MoveTo(x, in.ConsumeIntegralInRange(0, 520));
        break;
    }
    case 1: AimAt(a, in.ConsumeIntegral<uint16_t>()); break;
    case 2: Send(plat::WM_LBUTTONDOWN, InputState.ButtonState | plat::MK_LBUTTON); break;
    case 3: Send(plat::WM_RBUTTONDOWN, InputState.ButtonState | plat::MK_RBUTTON); break;
    case 4: Send(plat::WM_LBUTTONUP, InputState.ButtonState & ~plat::MK_LBUTTON); break;
    case 5: Send(plat::WM_RBUTTONUP, InputState.ButtonState & ~plat::MK_RBUTTON); break;
    case 6: Send(in.ConsumeBool() ? plat::WM_KEYDOWN : plat::WM_KEYUP, 13); break;
    case 7: RowUp(a); break;
    case 8: RowDown(a); break;
    case 9: MovePage(a, in.ConsumeBool()); break;
    case 10: {
        // Home or End.
        const bool up = in.ConsumeBool();
        RememberPage(a);
        for (int i = 0; i < 1000; ++i) up ? PageUp(a) : PageDown(a);
        break;
    }
    case 11:
        // The half view exists only in documents that ask for it.
        if (a->HalfPage) a->HalfView ^= 1;
        break;
    case 12: {
        // The F1 to F4 presets.
        static const int32_t presets[4][4] = {{0, 0, 0, 0}, {1, 1, 0, 0}, {1, 0, 1, 0}, {1, 1, 0, 1}};
        const int32_t* p = presets[in.ConsumeIntegralInRange(0, 3)];
        Settings.UseScroll = p[0];
        Settings.SoftScroll = p[1];
        Settings.PlasmaLike = p[2];
        Settings.ScrollWithoutBackground = p[3];
        break;
    }
    case 13: {
        // Any command, not only those of the document's links.
        const std::string command =
            in.ConsumeRandomLengthString(sizeof PageDrawing.LinkCommand + 8);
        std::memset(PageDrawing.LinkCommand, 0, sizeof PageDrawing.LinkCommand);
        std::strncpy(PageDrawing.LinkCommand, command.c_str(), sizeof PageDrawing.LinkCommand - 1);
        ExecuteLinkCommand();
        OpenRequestedDocument(a);
        return;
    }
    default: break;
    }
    ArticleViewStep(a);
    AfterStep(a);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool ready = (SetUp(), true);
    (void)ready;
    static const std::vector<uint8_t> png = TinyPng();
    FuzzedDataProvider in(data, size);

    Settings = SettingsRecord{};
    Settings.SoftScroll = in.ConsumeBool();
    Settings.PlasmaLike = in.ConsumeBool();
    Settings.ScrollWithoutBackground = in.ConsumeBool();
    Settings.CrossFade = in.ConsumeBool();
    Settings.UseScroll = Settings.SoftScroll | Settings.PlasmaLike;
    // The setup dialog's four speeds, and a few that only a hand-made file holds.
    Settings.SoftScrollSpeed = in.PickValueInArray({4, 8, 16, 32, 0, -3, 640, 100000});
    ResetViewer();
    InputState.CursorX = 0;
    InputState.CursorY = 0;
    InputState.ButtonState = 0;
    InputState.ClickLatch = 1;
    InputState.KeyCode = 0;
    SelectPanelVariant(1);
    plat::headless::ResetCdDrive();
    InitPlayer(&PlayerOps, "Msx0.xm", 208, 1);
    InitDisplay();

    const std::string markup = in.ConsumeRandomLengthString(8192);
    std::vector<uint8_t> archive;
    AppendArchiveMember(&archive, "ARTS/a.txt", reinterpret_cast<const uint8_t*>(markup.data()),
                        markup.size(), false);
    AppendArchiveMember(&archive, "ARTS/b.txt", reinterpret_cast<const uint8_t*>(OtherDocument),
                        sizeof OtherDocument - 1, false);
    AppendArchiveMember(&archive, "a.png", png.data(), png.size(), false);
    WriteBytes(ScratchArchivePath(), archive.data(), archive.size());
    Article* a = nullptr;
    try {
        OpenArchive(ScratchArchivePath());
        a = Open("ARTS/a.txt");
        ArticleViewStep(a);
        for (int n = 0; n < 48 && in.remaining_bytes() > 0; ++n) Act(in, a);
    } catch (const FatalErrorThrown&) {
    }
    Close(a);
    FreeArchive();
    unlink(ScratchArchivePath());
    DeInitPlayer(&PlayerOps);
    ReleaseDisplay();
    return 0;
}
