// `check`: what in an issue would stop the reader (errors) or show wrong (warnings), one line
// each as compilers write them, so that an editor jumps to the place. Every member goes
// through the reader's own loaders and layout; their fatal errors are caught and reported,
// and the check goes on.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "article/article.h"
#include "commands.h"
#include "core/fatal.h"
#include "data/archive.h"
#include "data/picture.h"
#include "platform/audio/music.h"
#include "sound/player.h"
#include "viewer/panel.h"
#include "viewer/viewer.h"

namespace fs = std::filesystem;

std::string StoredName(const char* name)
{
    for (const ArchiveEntry* e = ArchiveDirectory; e; e = e->NextEntry)
        if (MemberNamesMatch(e->MemberName, name)) return e->MemberName;
    return name;
}

namespace {

constexpr int kHistoryLimit = 32;

int g_errors = 0;

void Report(const std::string& member, int line, bool error, const std::string& text)
{
    std::printf("%s:%d: %s: %s\n", member.c_str(), line, error ? "error" : "warning",
                text.c_str());
    if (error) ++g_errors;
}
void Error(const std::string& member, int line, const std::string& text) { Report(member, line, true, text); }
void Warning(const std::string& member, int line, const std::string& text) { Report(member, line, false, text); }

// Runs a step of the reader's; its fatal error becomes an error line and false.
bool Try(const std::string& member, int line, const std::function<void()>& step)
{
    try {
        step();
        return true;
    } catch (const FatalErrorThrown& fatal) {
        Error(member, line, OneLineMessage(fatal.text));
        return false;
    }
}

bool RequireMember(const char* name, const char* why)
{
    if (HasMember(name)) return true;
    Error(name, 1, std::string("missing member; the reader ") + why);
    return false;
}

std::string SizeText(int32_t width, int32_t height)
{
    return std::to_string(width) + " x " + std::to_string(height);
}

void CheckScreenPicture(const char* name, void (*load)(const char*, Picture*))
{
    if (!RequireMember(name, "shows it full screen")) return;
    Picture picture{};
    if (!Try(name, 1, [&] { load(name, &picture); })) return;
    std::free(picture.Pixels);
    if (picture.Width != 640 || picture.Height != 480)
        Error(name, 1, "picture is " + SizeText(picture.Width, picture.Height) + ", not 640 x 480");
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
    Error(name, 1, "map is " + SizeText(map.Width, map.Height) + ", not 640 x 480");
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
        Warning(name, 1, "highlight holds " + std::to_string(size / 2) + " pixels; button " +
                             std::to_string(value) + " of " + mapName + " has " +
                             std::to_string(region) + " in rows 395 to 479");
}

void CheckPanels()
{
    CheckScreenPicture("DATA/begcvr.png", LoadPng);
    CheckScreenPicture("DATA/endcvr.jpg", LoadJpeg);
    CheckScreenPicture("DATA/panel0.png", LoadPng);
    CheckScreenPicture("DATA/panel1.png", LoadPng);
    std::free(CheckMap("DATA/pmap.gif"));
    struct Set {
        const char* Map;
        const char* Pattern;
        int First, Last;
    };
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
        Error(name, 1, "bitmap font is " + std::to_string(size) + " bytes, not 4096");
}

void CheckNames()
{
    for (const ArchiveEntry* e = ArchiveDirectory; e; e = e->NextEntry)
        for (const ArchiveEntry* f = ArchiveDirectory; f != e; f = f->NextEntry)
            if (MemberNamesMatch(f->MemberName, e->MemberName)) {
                Error(e->MemberName, 1, std::string("name equals that of member ") +
                                            f->MemberName + "; the reader finds only that one");
                break;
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
        if (!found->second.empty()) Error(member, line, "module " + name + ": " + found->second);
    }

private:
    // Empty when a back end loads it, else why not.
    std::string Load(const std::string& name)
    {
        const std::string path = (folder_ / name).string();
        int code = 0;
        for (auto engine : {plat::music::Engine::Xmp, plat::music::Engine::Openmpt}) {
            if (plat::music::Module* module = plat::music::LoadModule(engine, path.c_str(), false, code)) {
                plat::music::FreeModule(module);
                return {};
            }
        }
        return std::string(FmodErrorText(code)) + " (neither back end loads it)";
    }

    fs::path folder_;
    std::map<std::string, std::string> results_;
};

bool ValidUrl(const char* url)
{
    // scheme "://" host, nothing blank or control anywhere.
    const char* c = url;
    if (!std::isalpha(uint8_t(*c))) return false;
    while (std::isalnum(uint8_t(*c)) || *c == '+' || *c == '-' || *c == '.') ++c;
    if (std::strncmp(c, "://", 3) != 0 || !c[3] || c[3] == '/') return false;
    for (c = url; *c; ++c)
        if (uint8_t(*c) <= 0x20 || uint8_t(*c) == 0x7F) return false;
    return true;
}

bool ValidMailto(const char* command)
{
    // mailto:local@domain[?headers]; the headers may hold blanks, the address not.
    const char* address = command + 7;
    const char* end = std::strchr(address, '?');
    const std::string mail(address, end ? size_t(end - address) : std::strlen(address));
    const size_t at = mail.find('@');
    if (at == std::string::npos || at == 0 || at + 1 >= mail.size() || mail.find('@', at + 1) != std::string::npos)
        return false;
    for (char c : mail)
        if (uint8_t(c) <= 0x20 || uint8_t(c) == 0x7F) return false;
    return mail.find('.', at) != std::string::npos;
}

struct Link {
    std::string From;
    int Line;
    std::string To;
};

class DocumentChecker {
public:
    DocumentChecker(BitmapFont* font, Modules* modules) : font_(font), modules_(modules) {}

    const std::vector<std::string>& Documents() const { return order_; }

    void Run()
    {
        Open("ARTS/menu.lg2", "opens it first");
        Open("ARTS/help.txt", "opens it with the H key");
        while (!queue_.empty()) {
            const std::string name = queue_.front();
            queue_.erase(queue_.begin());
            CheckDocument(name);
        }
        CheckUnreached();
        CheckCycles();
    }

private:
    void Open(const char* name, const char* why)
    {
        if (RequireMember(name, why)) Reach(StoredName(name));
    }

    void Reach(const std::string& name)
    {
        if (reached_.insert(name).second) {
            queue_.push_back(name);
            order_.push_back(name);
        }
    }

    // Line of the first `needle` at or after *cursor (then past it), else of the first anywhere.
    int LineOf(const std::string& text, const char* needle, size_t* cursor)
    {
        size_t at = text.find(needle, *cursor);
        if (at == std::string::npos) at = text.find(needle);
        if (at == std::string::npos) return 1;
        *cursor = at + 1;
        return LineAtOffset(text, at);
    }

    void CheckDocument(const std::string& member)
    {
        int32_t size = 0;
        uint8_t* bytes = nullptr;
        if (!Try(member, 1, [&] { bytes = LoadMember(member.c_str(), &size); })) return;
        const std::string text(reinterpret_cast<const char*>(bytes), size_t(size));
        // Tags that are none: shown as text.
        for (size_t p = 0; p < size_t(size); ++p)
            if (bytes[p] == '<' && bytes[p + 1] == '#' && !IsMarkupTag(bytes + p))
                Warning(member, LineAtOffset(text, p),
                        "'" + PrintableBytes(bytes + p, 4) + "' is not a tag; the reader shows it as text");

        Article* article = new Article{};
        bool laidOut = false;
        try {
            ScanArticle(article, member.c_str(), kViewTop, kViewBottom, font_);
            laidOut = true;
        } catch (const FatalErrorThrown& fatal) {
            const LayoutFailure failure = ExplainLayoutFailure(bytes, size, fatal.text);
            Error(member, failure.Line, failure.Text);
        }
        std::free(bytes);
        if (laidOut) {
            CheckRows(member, *article);
            CheckFaces(member, text, *article);
            CheckLinks(member, text, *article);
            CheckPictures(member, text, *article);
        }
        ReleaseArticle(article);
        delete article;
    }

    void CheckRows(const std::string& member, const Article& a)
    {
        const int32_t column = a.TwoColumns == 1 ? 312 : 632;
        int row = 0;
        for (int32_t i = 0; i < a.ArtLinesNum;) {
            int32_t right = a.Lines[i].Right;
            int32_t j = i + 1;
            for (; j < a.ArtLinesNum && a.Lines[j].Top == a.Lines[i].Top; ++j)
                if (a.Lines[j].Right > right) right = a.Lines[j].Right;
            ++row;
            if (right > column)
                Warning(member, row, "row is " + std::to_string(right - column) +
                                         " pixels wider than its column (" + std::to_string(column) + ")");
            i = j;
        }
    }

    // Each face name once, at its first use.
    void CheckFaces(const std::string& member, const std::string& text, const Article& a)
    {
        std::set<std::string> seen;
        for (const ArticleFontNode* node = a.Fonts; node; node = node->Next) {
            const std::string face = text::RequestOf(node->Font).Face;
            if (!text::IsFallbackFace(node->Font) || !seen.insert(face).second) continue;
            size_t cursor = 0;
            Warning(member, LineOf(text, ("FTNM=" + face).c_str(), &cursor),
                    "face '" + face + "' falls back to " + text::FamilyOf(node->Font));
        }
    }

    void CheckLinks(const std::string& member, const std::string& text, const Article& a)
    {
        size_t cursor = 0;
        const char* last = nullptr;
        for (int32_t i = 0; i < a.ArtLinesNum; ++i) {
            const char* command = a.Lines[i].Command;
            if (!command || command == last) continue;
            last = command;
            CheckCommand(member, LineOf(text, command, &cursor), command);
        }
        cursor = 0;
        for (const ArticleIcon* icon = a.Icons; icon; icon = icon->Next)
            if (icon->Command) CheckCommand(member, LineOf(text, icon->Command, &cursor), icon->Command);
    }

    void CheckCommand(const std::string& member, int line, const char* command)
    {
        if (CommandIs(command, "ART:")) {
            const char* target = command + 4;
            if (!HasMember(target)) {
                Error(member, line, std::string("ART: target ") + target + " matches no member");
                return;
            }
            links_.push_back({member, line, StoredName(target)});
            Reach(StoredName(target));
        } else if (CommandIs(command, "PMSX:")) {
            if (modules_) modules_->Check(member, line, command + 5);
        } else if (CommandIs(command, "URL:")) {
            // A scheme, after whatever blanks or control bytes stand before it.
            const char* target = command + 4;
            const char* scheme = target;
            while (*scheme && uint8_t(*scheme) <= 0x20) ++scheme;
            const char* colon = scheme;
            while (std::isalnum(uint8_t(*colon)) || *colon == '+' || *colon == '-' || *colon == '.')
                ++colon;
            if (!WebLinkable(target) && std::isalpha(uint8_t(*scheme)) && *colon == ':')
                Warning(member, line,
                        "URL '" +
                            PrintableBytes(reinterpret_cast<const uint8_t*>(target),
                                           std::strlen(target)) +
                            "' is not an http:, https: or mailto: address; the web edition shows "
                            "it as plain text");
            else if (!ValidUrl(target))
                Warning(member, line, std::string("malformed URL: ") + target);
        } else if (CommandIs(command, "mailto:")) {
            if (!ValidMailto(command)) Warning(member, line, std::string("malformed mail address: ") + command);
        }
    }

    void CheckPictures(const std::string& member, const std::string& text, const Article& a)
    {
        size_t cursor = 0;
        for (const ArticleIcon* icon = a.Icons; icon; icon = icon->Next) {
            const int line = LineOf(text, icon->Name, &cursor);
            CheckPicture(member, line, icon->Name);
            if (icon->HasHover) CheckPicture(member, line, icon->HoverName);
        }
    }

    void CheckPicture(const std::string& member, int line, const char* name)
    {
        if (!HasMember(name)) {
            Error(member, line, std::string("picture ") + name + " matches no member");
            return;
        }
        const std::string stored = StoredName(name);
        auto found = pictures_.find(stored);
        if (found == pictures_.end()) {
            std::string why;
            Picture picture{};
            try {
                LoadPicture(name, &picture);
                std::free(picture.Pixels);
            } catch (const FatalErrorThrown& fatal) {
                why = OneLineMessage(fatal.text);
            }
            found = pictures_.emplace(stored, why).first;
        }
        if (!found->second.empty()) Error(member, line, "picture " + std::string(name) + ": " + found->second);
    }

    void CheckUnreached()
    {
        for (const ArchiveEntry* e = ArchiveDirectory; e; e = e->NextEntry) {
            std::string name = e->MemberName;
            for (char& c : name) c = c == '\\' ? '/' : char(std::toupper(uint8_t(c)));
            const bool document = name.rfind("ARTS/", 0) == 0 ||
                                  (name.size() > 4 && (name.ends_with(".TXT") || name.ends_with(".LG2")));
            if (document && !reached_.count(e->MemberName) && StoredName(e->MemberName) == e->MemberName)
                Warning(e->MemberName, 1, "no link reaches this article");
        }
    }

    // Each ART: link that closes a cycle, found once by a walk from the menu.
    void CheckCycles()
    {
        std::map<std::string, int> state;  // 1 on the walk's path, 2 done
        std::vector<std::string> path;
        std::function<void(const std::string&)> walk = [&](const std::string& from) {
            state[from] = 1;
            path.push_back(from);
            for (const Link& link : links_) {
                if (link.From != from) continue;
                if (state[link.To] == 1) {
                    std::string cycle;
                    for (auto it = std::find(path.begin(), path.end(), link.To); it != path.end(); ++it)
                        cycle += *it + " -> ";
                    Warning(from, link.Line,
                            "ART: links go round (" + cycle + link.To +
                                "); a reader who keeps following them fills the " +
                                std::to_string(kHistoryLimit) +
                                "-document history and Esc no longer leads back to "
                                "where they came in");
                } else if (state[link.To] == 0) {
                    walk(link.To);
                }
            }
            path.pop_back();
            state[from] = 2;
        };
        for (const std::string& start : reached_)
            if (state[start] == 0) walk(start);
    }

    BitmapFont* font_;
    Modules* modules_;
    std::vector<std::string> queue_;
    std::vector<std::string> order_;
    std::set<std::string> reached_;
    std::vector<Link> links_;
    std::map<std::string, std::string> pictures_;
};

}  // namespace

std::string OpenIssue(const char* issue)
{
    std::error_code error;
    if (!fs::is_directory(issue, error)) {
        OpenArchive(issue);
        return {};
    }
    std::string path = PackFolderToTemporary(issue);
    OpenArchive(path.c_str());
    return path;
}

int CheckIssue(const char* modulesFolder, std::vector<std::string>* documents)
{
    SetFatalErrorThrows(true);
    SetFatalErrorQuiet(true);
    SetUpText();
    g_errors = 0;

    CheckNames();
    BitmapFont font{};
    CheckFont(&font);
    CheckPanels();
    std::optional<Modules> modules;
    if (modulesFolder) {
        modules.emplace(modulesFolder);
        for (const char* tune : {"Msx0.xm", "Msx1.xm", "Msx2.xm"}) modules->Check(tune, 1, tune);
    }
    DocumentChecker checker(&font, modules ? &*modules : nullptr);
    checker.Run();
    if (documents) *documents = checker.Documents();
    return g_errors;
}

int ToolCheck(int argc, char** argv)
{
    if (argc != 1) FatalError("Usage: mivora-tool check ISSUE");
    const fs::path issue = argv[0];
    const std::string temporary = OpenIssue(argv[0]);
    const fs::path folder = temporary.empty() ? issue.parent_path() : issue;
    const int errors = CheckIssue(folder.c_str(), nullptr);
    FreeArchive();
    return errors > 0 ? 1 : 0;
}
