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
#include "sound/player.h"
#include "viewer/panel.h"
#include "viewer/viewer.h"

namespace fs = std::filesystem;

std::string StoredName(const char* name)
{
    const ArchiveEntry* entry = FindMember(name);
    return entry ? entry->MemberName : name;
}

namespace {

constexpr int kHistoryLimit = 32;
// Documents shown at each end of a round of links longer than twice this.
constexpr size_t kCycleEnds = 8;

int g_errors = 0;

// Names and text from the issue may hold anything: control bytes are written as \xHH.
void Report(const std::string& member, int line, bool error, const std::string& text)
{
    std::printf("%s:%d: %s: %s\n", PrintableText(member).c_str(), line, error ? "error" : "warning",
                PrintableText(text).c_str());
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
        Error(member, line, OneLineMessage(fatal.Full()));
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
    for (const ArchiveEntry* e = ArchiveDirectory; e; e = e->NextEntry) {
        const std::string name = e->MemberName;
        if (const ArchiveEntry* first = FindMember(e->MemberName); first != e)
            Error(name, 1,
                  std::string("name equals that of member ") + first->MemberName +
                      "; the reader finds only that one");
        // The reader never writes members out; a tool that unpacks by name could.
        if (name[0] == '/' || name[0] == '\\')
            Warning(name, 1,
                    "name starts with '" + name.substr(0, 1) +
                        "'; unpacked by name, it would be written from the root of the disk");
        else if (plat::HasDotDotPart(name))
            Warning(name, 1,
                    "name has a '..' part; unpacked by name, it would land outside the folder");
        auto control = [](char c) { return uint8_t(c) < 0x20 || c == 0x7F; };
        if (std::any_of(name.begin(), name.end(), control))
            Warning(name, 1,
                    "name holds control bytes; a terminal that shows it may take them as commands");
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
        if (why.empty() || code == kFileNotFound)
            return std::string(FmodErrorText(code)) + " (neither back end loads it)";
        return std::string(FmodErrorText(code)) + ": " + why;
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
        // Documents reached while checking join the end of the list.
        for (size_t next = 0; next < order_.size(); ++next)
            CheckDocument(std::string(order_[next]));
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
        if (reached_.insert(name).second) order_.push_back(name);
    }

    // Line of the first `needle` at or after *cursor (then past it), else of the first anywhere.
    int LineOf(const std::string& text, const char* needle, size_t* cursor)
    {
        size_t at = text.find(needle, *cursor);
        if (at == std::string::npos) at = text.find(needle);
        if (at == std::string::npos) return 1;
        *cursor = at + 1;
        return LineAt(at);
    }

    // The line of an offset of the document being checked, from its line breaks.
    int LineAt(size_t offset) const
    {
        return 1 + int(std::lower_bound(breaks_.begin(), breaks_.end(), offset) - breaks_.begin());
    }

    void CheckDocument(const std::string& member)
    {
        int32_t size = 0;
        uint8_t* bytes = nullptr;
        if (!Try(member, 1, [&] { bytes = LoadMember(member.c_str(), &size); })) return;
        const std::string text(reinterpret_cast<const char*>(bytes), size_t(size));
        breaks_.clear();
        for (size_t p = 0; p < text.size(); ++p)
            if (text[p] == '\n') breaks_.push_back(p);
        // Tags that are none: shown as text.
        for (size_t p = 0; p < size_t(size); ++p)
            if (bytes[p] == '<' && bytes[p + 1] == '#' && !IsMarkupTag(bytes + p))
                Warning(member, LineAt(p),
                        "'" + PrintableBytes(bytes + p, 4) +
                            "' is not a tag; the reader shows it as text");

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

    // Each picture, and all of them together: the reader decodes a document's pictures at once,
    // within a budget, and stops at the one that passes it.
    void CheckPictures(const std::string& member, const std::string& text, const Article& a)
    {
        size_t cursor = 0;
        std::set<std::string> loaded;  // as the reader shares: names of the icons before
        int64_t pixels = 0;
        bool overBudget = false;
        auto check = [&](int line, const char* name) {
            const DecodedPicture* picture = CheckPicture(member, line, name);
            if (!picture || overBudget || loaded.count(StoredName(name))) return;
            pixels += picture->Pixels;
            if (pixels <= kDocumentPicturePixels) return;
            overBudget = true;
            try {
                PicturesOverBudget(name, pixels);
            } catch (const FatalErrorThrown& fatal) {
                Error(member, line,
                      "picture " + std::string(name) + ": " + OneLineMessage(fatal.Full()));
            }
        };
        for (const ArticleIcon* icon = a.Icons; icon; icon = icon->Next) {
            const int line = LineOf(text, icon->Name, &cursor);
            check(line, icon->Name);
            if (icon->HasHover) check(line, icon->HoverName);
            loaded.insert(StoredName(icon->Name));
            if (icon->HasHover) loaded.insert(StoredName(icon->HoverName));
        }
    }

    struct DecodedPicture {
        std::string Why;  // the loader's message, empty when it loads
        int64_t Pixels;
    };

    // Each picture is decoded once for the whole issue. Null when it does not load.
    const DecodedPicture* CheckPicture(const std::string& member, int line, const char* name)
    {
        if (!HasMember(name)) {
            Error(member, line, std::string("picture ") + name + " matches no member");
            return nullptr;
        }
        const std::string stored = StoredName(name);
        auto found = pictures_.find(stored);
        if (found == pictures_.end()) {
            DecodedPicture decoded{};
            Picture picture{};
            try {
                LoadPicture(name, &picture);
                decoded.Pixels = int64_t{picture.Width} * picture.Height;
                std::free(picture.Pixels);
            } catch (const FatalErrorThrown& fatal) {
                decoded.Why = OneLineMessage(fatal.Full());
            }
            found = pictures_.emplace(stored, decoded).first;
        }
        if (found->second.Why.empty()) return &found->second;
        Error(member, line, "picture " + std::string(name) + ": " + found->second.Why);
        return nullptr;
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

    // Each ART: link that closes a cycle, found once by a walk from the menu. The walk keeps
    // its own stack: a chain of thousands of documents is no deeper for it than one.
    void CheckCycles()
    {
        std::unordered_map<std::string, std::vector<const Link*>> out;  // in the order found
        for (const Link& link : links_) out[link.From].push_back(&link);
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
                } else if (to == 1) {
                    std::string cycle;
                    const size_t first = depth[link.To], length = path.size() - first;
                    for (size_t i = first; i < path.size(); ++i) {
                        // A long round shows its ends.
                        if (length > 2 * kCycleEnds && i == first + kCycleEnds) {
                            cycle +=
                                "... (" + std::to_string(length - 2 * kCycleEnds) + " more) -> ";
                            i = path.size() - kCycleEnds;
                        }
                        cycle += *path[i].Document + " -> ";
                    }
                    Warning(link.From, link.Line,
                            "ART: links go round (" + cycle + link.To +
                                "); a reader who keeps following them fills the " +
                                std::to_string(kHistoryLimit) +
                                "-document history and Esc no longer leads back to "
                                "where they came in");
                }
            }
        }
    }

    BitmapFont* font_;
    Modules* modules_;
    std::vector<std::string> order_;
    std::set<std::string> reached_;
    std::vector<Link> links_;
    std::map<std::string, DecodedPicture> pictures_;
    std::vector<size_t> breaks_;  // offsets of the line breaks of the document being checked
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
