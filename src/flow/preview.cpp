// The live preview. The folder is read through a temporary archive, as `check` reads one, so
// every member is found and loaded exactly as from the issue's archive. A change repacks the
// folder and reloads all the pictures and the page: nothing is patched in place.
#include "flow/preview.h"

#include <cstdio>
#include <cstdlib>
#include <utility>

#include "article/article.h"
#include "check/diagnose.h"
#include "core/cleanup.h"
#include "core/fatal.h"
#include "core/printable.h"
#include "data/archive.h"
#include "data/folder_pack.h"
#include "flow/issue_index.h"
#include "flow/magazine.h"
#include "platform/log.h"
#include "platform/paths.h"
#include "platform/platform.h"
#include "viewer/panel.h"
#include "viewer/viewer.h"

namespace {

// Editors save in several steps (a temporary file, a rename, a second write): a reload
// waits until the folder has been quiet this long, in program time.
constexpr uint32_t SettleMs = 150;

bool g_active = false;
std::string g_folder;
std::string g_archive;
bool g_pending = false;
void (*g_convert)(const std::string& name, std::vector<uint8_t>* bytes) = nullptr;
bool g_present = true;
uint32_t g_changedAt = 0;
// A problem met before any page was on screen (the starting tune), for the first page's title.
std::string g_earlyProblem;

// The title box holds a title's characters; what does not fit there, and whatever else there
// is to say, is on stderr, and the box says so.
void ShowInTitle(Article* article, const std::string& text, size_t others = 0)
{
    std::string note = others ? " (+" + std::to_string(others) + " on stderr)" : "";
    std::string shown = text;
    if (shown.size() + note.size() > size_t(kTitleLength)) {
        if (!others) note = " (stderr)";
        shown = shown.substr(0, size_t(kTitleLength) - note.size() - 3) + "...";
    }
    std::snprintf(article->Title, sizeof article->Title, "%s%s", shown.c_str(), note.c_str());
}

void ShowProblem(const std::string& text)
{
    LogLine("mivora: %s\n", PrintableText(text).c_str());
    if (ArticlePointer)
        ShowInTitle(ArticlePointer, text);
    else
        g_earlyProblem = text;
}

// What check says of a document: every finding on stderr, the first error (or else the first
// finding) for the title box; empty when there is nothing to say.
std::string Diagnose(const char* path, bool pictures, size_t* count)
{
    // Fatal errors of the reader's loaders only throw meanwhile.
    FatalErrorsThrowHere throwing;
    DocumentChecker checker(TitleFont, ViewTop, ViewBottom);
    std::vector<Finding> findings = checker.Check(path, pictures).Findings;
    SortFindings(&findings);
    *count = findings.size();
    if (findings.empty()) return {};
    const Finding* first = &findings.front();
    for (const Finding& finding : findings) {
        LogLine("mivora: %s\n", FindingLine(finding).c_str());
        if (finding.Error && !first->Error) first = &finding;
    }
    return FindingLine(*first);
}

// A document that does not lay out: check's line for it in the title box over the page on
// screen, every finding on stderr.
void ExplainDocument(const char* path, const std::string& fatal)
{
    size_t count = 0;
    const std::string line = Diagnose(path, true, &count);
    if (line.find(": error: ") == std::string::npos)
        ShowProblem(std::string(path) + ":1: error: " + OneLineMessage(fatal));
    else if (ArticlePointer)
        ShowInTitle(ArticlePointer, line, count - 1);
}

// The folder's own temporaries, and what an issue leaves out (an editor's swap file, .git),
// are no change to the issue.
bool Ignored(const std::string& path)
{
    if (IsTemporaryArchive(path)) return true;
    std::string prefix = g_folder;
    while (prefix.size() > 1 && prefix.back() == '/') prefix.pop_back();
    prefix += "/";
    return path.starts_with(prefix) && LeftOutOfIssue(path.substr(prefix.size()));
}

// Everything full-screen the reader loads once: panels, maps, highlights, the title font.
struct ScreenImages {
    Picture Panel0, Panel1;
    HotSpotMap HotSpots0, HotSpots1;
    IndexedPicture TransitionMap;
    BitmapFont* TitleFont;
};

void Swap(ScreenImages& other)
{
    std::swap(Panels.Panel0, other.Panel0);
    std::swap(Panels.Panel1, other.Panel1);
    std::swap(Panels.HotSpots0, other.HotSpots0);
    std::swap(Panels.HotSpots1, other.HotSpots1);
    std::swap(Panels.TransitionMap, other.TransitionMap);
    std::swap(TitleFont, other.TitleFont);
}

}  // namespace

void OpenPreview(const std::string& folder, bool cp437)
{
    IssueFolder = folder;
    g_folder = folder;
    g_convert = cp437 ? DocumentToCodePage437Quietly : nullptr;
    // Removed on every way out (core/cleanup.h), at this place in the clean-up list.
    g_archive = PackFolderToTemporary(folder.c_str(), g_convert);
    OpenArchive(g_archive.c_str());
    g_active = true;
    // Its own temporary archives are no change: a $TMPDIR inside the folder would repack for
    // ever otherwise.
    if (!plat::WatchFolder(folder, Ignored))
        LogLine("mivora: cannot watch %s; changes show after a restart\n", folder.c_str());
}

bool PreviewActive() { return g_active; }

void RunForgiving(const std::function<void()>& step)
{
    if (!g_active) return step();
    FatalErrorsThrowHere throwing;
    try {
        step();
    } catch (const FatalErrorThrown& fatal) {
        ShowProblem("error: " + OneLineMessage(fatal.Full()));
        // As long as the command that failed would have paused: a held key or Enter retries
        // it four times a second, not on every frame.
        plat::Sleep(250);
    }
}

void PreviewOpened(const char* path, Article* article, const std::string& failure)
{
    if (!article) return ExplainDocument(path, failure);
    // Its warnings: the first in place of its title, all of them on stderr.
    size_t count = 0;
    const std::string finding = Diagnose(path, false, &count);
    if (!g_earlyProblem.empty())
        ShowInTitle(article, std::exchange(g_earlyProblem, {}), count);
    else if (count)
        ShowInTitle(article, finding, count - 1);
}

void RefreshPreview()
{
    if (!g_active) return;
    if (plat::FolderChanged()) {
        g_pending = true;
        g_changedAt = plat::Clock();
    }
    // While it is gone the reload shows why in the title line; this says it once.
    if (plat::FolderPresent() != g_present) {
        g_present = !g_present;
        LogLine(g_present ? "mivora: %s is back and watched again\n"
                          : "mivora: %s is gone; it is watched again when it comes back\n",
                g_folder.c_str());
    }
    if (!g_pending || plat::Clock() - g_changedAt < SettleMs) return;
    g_pending = false;

    FatalErrorsThrowHere throwing;
    try {
        const std::string archive = PackFolderToTemporary(g_folder.c_str(), g_convert);
        ReplaceTemporaryFile(g_archive, archive);
        g_archive = archive;
        OpenArchive(g_archive.c_str());
        ForgetIssueIndex();
    } catch (const FatalErrorThrown& fatal) {
        ShowProblem("error: " + OneLineMessage(fatal.Full()));
        return;
    }

    ScreenImages old{};
    Swap(old);
    try {
        LoadScreenImages();
    } catch (const FatalErrorThrown& fatal) {
        FreeScreenImages();
        Swap(old);
        SelectPanelVariant(Panels.PanelVariant);
        ShowProblem("error: " + OneLineMessage(fatal.Full()));
        return;
    }
    const int32_t row = ArticlePointer->TopRow;
    if (!OpenDocument(ArticlePointer->FileName)) {
        FreeScreenImages();
        Swap(old);
        SelectPanelVariant(Panels.PanelVariant);
        return;
    }
    ClampTopRow(ArticlePointer, row);
    Swap(old);
    FreeScreenImages();
    Swap(old);
    SelectPanelVariant(Panels.PanelVariant);
}
