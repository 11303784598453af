// `check`: what in an issue would stop the reader (errors) or show wrong (warnings), one line
// each as compilers write them, so that an editor jumps to the place. Every member goes
// through the reader's own loaders and layout; their fatal errors are caught and reported,
// and the check goes on.
#include <strings.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "article/article.h"
#include "commands.h"
#include "core/fatal.h"
#include "core/printable.h"
#include "data/archive.h"
#include "data/picture.h"
#include "platform/audio/music.h"
#include "platform/files.h"
#include "platform/log.h"
#include "sound/player.h"
#include "check/diagnose.h"
#include "check/messages.h"
#include "viewer/panel.h"
#include "viewer/viewer.h"

namespace fs = std::filesystem;

namespace {

// The messages name the reader's history and the rows of the highlights.
static_assert(HistorySize == 32, "the history as the messages name it");
static_assert(HighlightTopRow == 395, "the rows as the messages name them");
// Documents shown at each end of a path of links longer than twice this.
constexpr size_t kPathEnds = 8;

// Written sorted, and its errors counted, once the issue is checked.
std::vector<Finding> g_findings;

void Report(const std::string& member, int line, Said kind,
            std::initializer_list<std::string> parts = {})
{
    const bool error = MessageOf(kind).Error;
    g_findings.push_back({member, line, error, Say(kind, parts)});
}

// Runs a step of the reader's; its fatal error becomes an error line and false.
bool Try(const std::string& member, int line, const std::function<void()>& step)
{
    try {
        step();
        return true;
    } catch (const FatalErrorThrown& fatal) {
        Report(member, line, Said::ReaderMessage, {OneLineMessage(fatal.Full())});
        return false;
    }
}

bool RequireMember(const char* name, const char* why)
{
    if (HasMember(name)) return true;
    Report(name, 1, Said::MissingMember, {why});
    return false;
}

void CheckScreenPicture(const char* name, void (*load)(const char*, Picture*))
{
    if (!RequireMember(name, "shows it full screen")) return;
    Picture picture{};
    if (!Try(name, 1, [&] { load(name, &picture); })) return;
    std::free(picture.Pixels);
    if (picture.Width != 640 || picture.Height != 480)
        Report(name, 1, Said::ScreenSize,
               {std::to_string(picture.Width), std::to_string(picture.Height)});
}

// A hot-spot map; its values stay for the highlight checks (null when it did not load).
uint8_t* CheckMap(const char* name)
{
    if (!RequireMember(name, "loads it as a hot-spot map")) return nullptr;
    IndexedPicture map{};
    uint8_t palette[768];
    if (!Try(name, 1, [&] { LoadGif(name, &map, palette); })) return nullptr;
    if (map.Width == 640 && map.Height == 480) return map.Indices;
    std::free(map.Indices);
    Report(name, 1, Said::MapSize, {std::to_string(map.Width), std::to_string(map.Height)});
    return nullptr;
}

void CheckHighlight(const char* name, const uint8_t* map, const char* mapName, int value)
{
    if (!RequireMember(name, "loads it as a button highlight")) return;
    int32_t size = 0;
    if (!Try(name, 1, [&] { std::free(LoadMember(name, &size)); }) || !map) return;
    int32_t region = 0;
    for (int32_t i = 640 * HighlightTopRow; i < 640 * 480; ++i) region += map[i] == value;
    if (size != region * 2)
        Report(name, 1, Said::HighlightSize,
               {std::to_string(size / 2), std::to_string(value), mapName, std::to_string(region)});
}

void CheckPanels()
{
    CheckScreenPicture("DATA/begcvr.png", LoadPng);
    CheckScreenPicture("DATA/endcvr.jpg", LoadJpeg);
    CheckScreenPicture("DATA/panel0.png", LoadPng);
    CheckScreenPicture("DATA/panel1.png", LoadPng);
    // This map has no highlights to compare, so it is freed as soon as it is checked. A null from
    // a failed check is fine for free.
    std::free(CheckMap("DATA/pmap.gif"));
    // A map with the highlights that belong to it. The numbers from First to Last serve twice: as
    // the number in the member's name and as the value that marks the button's pixels in the map.
    struct Set {
        const char* Map;
        const char* Pattern;
        int First, Last;
    };
    // The first set covers data/butt_1.dat to data/butt_6.dat, the second data/tt_5.dat to
    // data/tt_7.dat.
    for (const Set& set : {Set{"DATA/smap.gif", "data/butt_%d.dat", 1, 6},
                           Set{"DATA/smap2.gif", "data/tt_%d.dat", 5, 7}}) {
        uint8_t* map = CheckMap(set.Map);
        for (int v = set.First; v <= set.Last; ++v) {
            char name[32];
            std::snprintf(name, sizeof name, set.Pattern, v);
            CheckHighlight(name, map, set.Map, v);
        }
        std::free(map);
    }
}

void CheckFont(BitmapFont* font)
{
    const char* name = "DATA/font1.fnt";
    font->Width = 8;
    font->Height = 16;
    if (!RequireMember(name, "draws titles with it")) return;
    int32_t size = 0;
    if (!Try(name, 1, [&] { std::free(LoadMember(name, &size)); })) return;
    if (size != 4096)
        Report(name, 1, Said::FontSize, {std::to_string(size)});
}

void CheckNames()
{
    for (const ArchiveEntry* e = ArchiveDirectory; e; e = e->NextEntry) {
        const std::string name = e->MemberName;
        if (const ArchiveEntry* first = FindMember(e->MemberName); first != e)
            Report(name, 1, Said::SameName, {first->MemberName});
        // The reader never writes members out; a tool that unpacks by name could.
        if (name[0] == '/' || name[0] == '\\')
            Report(name, 1, Said::NameFromRoot, {name.substr(0, 1)});
        else if (plat::HasDotDotPart(name))
            Report(name, 1, Said::NameWithDotDot);
        auto control = [](char c) { return uint8_t(c) < 0x20 || c == 0x7F; };
        if (std::any_of(name.begin(), name.end(), control))
            Report(name, 1, Said::NameWithControlBytes);
    }
}

// Modules are files beside the archive (or in the issue folder).
class Modules {
public:
    explicit Modules(fs::path folder) : folder_(std::move(folder)) {}

    void Check(const std::string& member, int line, const std::string& name)
    {
        auto found = results_.find(name);
        if (found == results_.end()) found = results_.emplace(name, Load(name)).first;
        if (!found->second.empty()) Report(member, line, Said::ModuleRefused, {name, found->second});
    }

private:
    // Empty when a back end loads it, else why not.
    std::string Load(const std::string& name)
    {
        const std::string path = (folder_ / name).string();
        int code = 0;
        std::string why;
        for (auto engine : {plat::music::Engine::Xmp, plat::music::Engine::Openmpt}) {
            plat::music::Module* module =
                plat::music::LoadModule(engine, path.c_str(), false, code, &why);
            if (module) {
                plat::music::FreeModule(module);
                return {};
            }
            if (!why.empty()) break;  // not read at all: the other library fares no better
        }
        constexpr int kFileNotFound = 9;  // FMOD's numbering
        if (code == kFileNotFound)
            return std::string(FmodErrorText(code)) + " (not in the folder of the issue)";
        if (why.empty()) return std::string(FmodErrorText(code)) + " (neither back end loads it)";
        return std::string(FmodErrorText(code)) + ": " + why;
    }

    fs::path folder_;
    std::map<std::string, std::string> results_;
};

// One ART: link as an edge between two documents. Line is where it stands in From, so that a
// warning about a path or a cycle can point at the link itself.
struct Link {
    std::string From;
    int Line;
    std::string To;
};

// "A -> B -> C", a long path shown by its ends.
std::string PathText(const std::vector<const std::string*>& path)
{
    std::string text;
    for (size_t i = 0; i < path.size(); ++i) {
        // With 34 documents the first 8 are written, then "... (18 more) -> ", and `i` jumps to 26
        // for the last 8. Up to 16 documents are written in full.
        if (path.size() > 2 * kPathEnds && i == kPathEnds) {
            text += "... (" + std::to_string(path.size() - 2 * kPathEnds) + " more) -> ";
            i = path.size() - kPathEnds;
        }
        text += *path[i] + (i + 1 < path.size() ? " -> " : "");
    }
    return text;
}


class IssueChecker {
public:
    IssueChecker(BitmapFont* font, Modules* modules)
        : documents_(font, ViewTop, ViewBottom), modules_(modules)
    {
    }

    const std::vector<std::string>& Documents() const { return order_; }

    void Run()
    {
        Open("ARTS/menu.lg2", "opens it first");
        Open("ARTS/help.txt", "opens it with the H key");
        // Documents reached while checking join the end of the list.
        for (size_t next = 0; next < order_.size(); ++next)
            CheckDocument(std::string(order_[next]), true);
        CheckBehindErrors();
        CheckUnreached();
        CheckDepth();
        CheckCycles();
    }

private:
    void Open(const char* name, const char* why)
    {
        // A missing member is an error but does not end the run; it just never joins the queue.
        // The stored spelling is used so that a document has one key, however it was asked for.
        if (RequireMember(name, why)) Reach(StoredMemberName(name));
    }

    void Reach(const std::string& name)
    {
        // The push may move the strings of order_, which is why Run passes CheckDocument a copy of
        // the name and not a reference into the list.
        if (reached_.insert(name).second) order_.push_back(name);
    }

    // The links of a document no link reaches lead nowhere the reader goes.
    void CheckDocument(const std::string& member, bool reached)
    {
        DocumentChecker::Result result = documents_.Check(member);
        for (Finding& finding : result.Findings) g_findings.push_back(std::move(finding));
        if (modules_)
            for (const DocumentChecker::Link& module : result.Modules)
                modules_->Check(member, module.Line, module.Target);
        if (!reached) return;
        for (const DocumentChecker::Link& link : result.Articles) {
            links_.push_back({member, link.Line, link.Target});
            Reach(link.Target);
            if (result.Failed) behindError_.emplace(link.Target, member);
            else linked_.insert(link.Target);
        }
    }

    // What the links of a document with an error lead to: reached once it is mended.
    void CheckBehindErrors()
    {
        for (const auto& [document, from] : behindError_)
            if (!linked_.count(document) && document != Menu() && document != Help())
                Report(document, 1, Said::BehindError, {from});
    }

    static std::string Menu() { return StoredMemberName("ARTS/menu.lg2"); }
    static std::string Help() { return StoredMemberName("ARTS/help.txt"); }

    void CheckUnreached()
    {
        for (const ArchiveEntry* e = ArchiveDirectory; e; e = e->NextEntry) {
            if (!IsDocumentName(e->MemberName) || reached_.count(e->MemberName) ||
                StoredMemberName(e->MemberName) != e->MemberName)
                continue;
            Report(e->MemberName, 1, Said::Unreached);
            CheckDocument(e->MemberName, false);
        }
    }

    // The documents more links from the menu than the history holds: reading on from the
    // menu, the reader has forgotten it there. The help is a key away from every page.
    void CheckDepth()
    {
        std::unordered_map<std::string, std::vector<const Link*>> out;
        for (const Link& link : links_) out[link.From].push_back(&link);
        std::unordered_map<std::string, const Link*> via;  // how the walk first got there
        std::unordered_map<std::string, int> depth;
        std::vector<const std::string*> queue;
        const std::string menu = Menu();
        const std::string help = Help();
        if (!reached_.count(menu)) return;
        depth[menu] = 0;
        queue.push_back(&*reached_.find(menu));
        if (reached_.count(help) && !depth.count(help)) {
            depth[help] = 1;
            queue.push_back(&*reached_.find(help));
        }
        for (size_t next = 0; next < queue.size(); ++next) {
            const std::string& from = *queue[next];
            const auto found = out.find(from);
            if (found == out.end()) continue;
            for (const Link* link : found->second) {
                if (depth.count(link->To)) continue;
                depth[link->To] = depth[from] + 1;
                via[link->To] = link;
                queue.push_back(&link->To);
                if (depth[link->To] != HistorySize + 1) continue;
                std::vector<const std::string*> path = {&link->To};
                for (auto step = via.find(link->To); step != via.end();
                     step = via.find(*path.back()))
                    path.push_back(&step->second->From);
                // The help is opened from the menu with H when no link leads there.
                if (*path.back() != menu) path.push_back(&*reached_.find(menu));
                std::reverse(path.begin(), path.end());
                Report(link->From, link->Line, Said::LinksTooDeep, {PathText(path), *path.front()});
            }
        }
    }

    // Each ART: link that closes a cycle, found once by a walk from the menu. A way back is
    // no round: links to the contents and the help page (where every reader returns), and a
    // link back to the document the walk came from. The walk keeps its own stack: a chain of
    // thousands of documents is no deeper for it than one.
    void CheckCycles()
    {
        const std::string menu = Menu(), help = Help();
        std::unordered_map<std::string, std::vector<const Link*>> out;  // in the order found
        for (const Link& link : links_)
            if (link.To != menu && link.To != help) out[link.From].push_back(&link);
        const std::vector<const Link*> none;
        std::unordered_map<std::string, int> state;     // 1 on the walk's path, 2 done
        std::unordered_map<std::string, size_t> depth;  // place on the path
        struct Step {
            const std::string* Document;
            const std::vector<const Link*>* Links;
            size_t Next;
        };
        std::vector<Step> path;
        auto enter = [&](const std::string& document) {
            state[document] = 1;
            depth[document] = path.size();
            const auto found = out.find(document);
            path.push_back({&document, found == out.end() ? &none : &found->second, 0});
        };
        for (const std::string& start : reached_) {
            if (state[start] != 0) continue;
            enter(start);
            while (!path.empty()) {
                Step& step = path.back();
                if (step.Next == step.Links->size()) {
                    state[*step.Document] = 2;
                    path.pop_back();
                    continue;
                }
                const Link& link = *(*step.Links)[step.Next++];
                const int to = state[link.To];
                if (to == 0) {
                    enter(link.To);
                } else if (to == 1 && depth[link.To] + 2 != path.size()) {
                    std::vector<const std::string*> cycle;
                    for (size_t i = depth[link.To]; i < path.size(); ++i)
                        cycle.push_back(path[i].Document);
                    cycle.push_back(&link.To);
                    Report(link.From, link.Line, Said::LinksGoRound, {PathText(cycle)});
                }
            }
        }
    }

    DocumentChecker documents_;
    Modules* modules_;
    std::vector<std::string> order_;
    std::set<std::string> reached_;
    std::vector<Link> links_;
    std::map<std::string, std::string> behindError_;  // reached through a document with an error
    std::set<std::string> linked_;                    // reached through one without
};

}  // namespace

void OpenToolArchive(const char* path)
{
    std::error_code error;
    if (fs::is_directory(path, error))
        FatalErrorAt("Cannot open resource file !", path,
                     "a folder, not an archive (mivora-tool pack makes one of it)");
    OpenArchive(path);
}

namespace {

// A folder that holds an archive and no sources (a release folder: mivora.rs beside its
// tunes) is that archive's issue.
bool HoldsArchiveOnly(const fs::path& folder)
{
    std::error_code error;
    if (!fs::is_regular_file(folder / "mivora.rs", error)) return false;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
        if (strcasecmp(it->path().filename().string().c_str(), "ARTS") == 0) return false;
    return true;
}

}  // namespace

std::string IssueArchive(const char* issue)
{
    std::error_code error;
    if (!fs::is_directory(issue, error)) return issue;
    return HoldsArchiveOnly(issue) ? (fs::path(issue) / "mivora.rs").string() : "";
}

std::string IssueFolderOf(const char* issue)
{
    std::error_code error;
    const fs::path folder = fs::is_directory(issue, error) ? fs::path(issue)
                                                          : fs::path(issue).parent_path();
    return folder.string();
}

bool OutputIsIssueFolder(const char* command, const char* issue, const char* output)
{
    std::error_code error;
    const std::string of = IssueFolderOf(issue);
    const fs::path folder = fs::weakly_canonical(of.empty() ? "." : of, error);
    if (error || fs::weakly_canonical(output, error) != folder || error) return false;
    LogLine("mivora-tool: %s: %s is the issue's own folder; nothing written\n",
                 command, PrintableText(output).c_str());
    return true;
}

std::string OpenIssue(const char* issue, const char* output, bool cp437)
{
    RequireExisting(issue);
    if (const std::string archive = IssueArchive(issue); !archive.empty()) {
        OpenArchive(archive.c_str());
        return {};
    }
    std::string path = PackFolderToTemporary(issue, cp437 ? DocumentToCodePage437 : nullptr, output);
    OpenArchive(path.c_str());
    return path;
}

int CheckIssue(const char* modulesFolder, std::vector<std::string>* documents, int* warnings)
{
    SetFatalErrorThrows(true);
    SetFatalErrorQuiet(true);
    SetUpText();

    CheckNames();
    BitmapFont font{};
    CheckFont(&font);
    CheckPanels();
    std::optional<Modules> modules;
    if (modulesFolder) {
        modules.emplace(modulesFolder);
        for (const char* tune : {"Msx0.xm", "Msx1.xm", "Msx2.xm"}) modules->Check(tune, 1, tune);
    }
    IssueChecker checker(&font, modules ? &*modules : nullptr);
    checker.Run();
    if (documents) *documents = checker.Documents();
    SortFindings(&g_findings);
    int errors = 0;
    for (const Finding& finding : g_findings) {
        std::printf("%s\n", FindingLine(finding).c_str());
        errors += finding.Error;
    }
    if (warnings) *warnings = int(g_findings.size()) - errors;
    g_findings.clear();
    return errors;
}

int ToolCheck(int argc, char** argv)
{
    // --messages: what check can say, for the guide.
    if (argc == 1 && !std::strcmp(argv[0], "--messages")) {
        std::fputs(CheckMessagesMarkdown().c_str(), stdout);
        return 0;
    }
    // --strict, for a build script: a warning fails it too.
    bool strict = false;
    std::vector<const char*> paths;
    for (int i = 0; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--strict")) strict = true;
        else paths.push_back(argv[i]);
    }
    if (paths.size() != 1) ToolError("Usage: mivora-tool check ISSUE [--strict]");
    OpenIssue(paths[0]);
    int warnings = 0;
    const int errors = CheckIssue(IssueFolderOf(paths[0]).c_str(), nullptr, &warnings);
    FreeArchive();
    return errors > 0 || (strict && warnings > 0) ? 1 : 0;
}
