// new and unpack: an issue folder written from nothing, by our generators or from an archive.
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "art.h"
#include "commands.h"
#include "core/fatal.h"
#include "core/printable.h"
#include "data/archive.h"
#include "font.h"
#include "music.h"
#include "output.h"
#include "platform/files.h"
#include "platform/text/text.h"
#include "starter.h"

namespace fs = std::filesystem;

namespace {

// Cells of the bitmap font: the title fits both panels and stays short of the title box with
// " - Contents" after it.
constexpr size_t kLongestTitle = 40;

// A folder that is new or empty, made whole beside its place and renamed into place: nothing
// half-made is left by a failure, a full disk or a signal, and nothing is written outside it.
class FreshFolder {
public:
    explicit FreshFolder(const std::string& path) : path_(path)
    {
        // A link in its place is replaced, never followed.
        struct stat st;
        std::error_code error;
        const bool exists = ::lstat(path.c_str(), &st) == 0;
        if (exists && !S_ISDIR(st.st_mode) && !S_ISLNK(st.st_mode))
            ToolError("Not a directory !", path, "it exists and is not a folder");
        if (exists && S_ISDIR(st.st_mode) && (!fs::is_empty(path, error) || error))
            ToolError("Folder not empty !", path,
                         error ? error.message() : "give a new or an empty folder");
        std::string why;
        if (!out_.Begin(path, &why)) ToolError("Cannot make folder !", path, why);
    }

    void Write(const std::string& name, const uint8_t* data, size_t size)
    {
        std::string why;
        if (!out_.Folder().Write(name, data, size, &why))
            ToolError("Cannot write file !", path_ + "/" + name, why);
    }

    void Finish()
    {
        std::string why;
        if (!out_.Finish(&why)) ToolError("Cannot make folder !", path_, why);
    }

private:
    std::string path_;
    StagedFolder out_;
};

// A name that stays inside the folder it is unpacked into: relative, with no empty, "." or
// ".." part.
bool PlainRelativePath(const std::string& name)
{
    if (name.empty() || name[0] == '/' || plat::HasDotDotPart(name)) return false;
    for (size_t start = 0;;) {
        const size_t end = name.find('/', start);
        // On the last part end is npos, and the count is large enough to take the rest of the
        // name. "DATA//x" and "DATA/" both give an empty part and are refused.
        const std::string part = name.substr(start, end - start);
        if (part.empty() || part == ".") return false;
        if (end == std::string::npos) return true;
        start = end + 1;
    }
}

// The title in code page 437, as the bitmap font draws it and a TITL tag holds it.
std::string TitleBytes(const std::string& title)
{
    size_t missing = 0;
    std::string bytes = text::CodePage437FromUtf8(title, &missing);
    if (missing != std::string::npos)
        ToolError("Bad title !", title,
                     "a character at byte " + std::to_string(missing + 1) +
                         " is not UTF-8 or has no place in code page 437");
    if (bytes.empty() || bytes.size() > kLongestTitle)
        ToolError("Bad title !", title,
                     "give 1 to " + std::to_string(kLongestTitle) + " characters");
    for (char c : bytes)
        if (uint8_t(c) < 0x20 || c == 0x7F)
            ToolError("Bad title !", title, "it holds a control character");
    if (bytes.find("#>") != std::string::npos || bytes.find("<#") != std::string::npos)
        ToolError("Bad title !", title, "\"<#\" and \"#>\" would open or close a tag");
    return bytes;
}

std::string Replaced(std::string text, const std::string& from, const std::string& to)
{
    // The search goes on after the inserted text, so a replacement that itself contains the
    // searched text is not replaced again and the loop ends. The searched text must not be empty.
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

}  // namespace

int ToolUnpack(int argc, char** argv)
{
    if (argc != 2) ToolError("Usage: mivora-tool unpack ARCHIVE DIR");
    OpenToolArchive(argv[0]);
    // Every name is looked at before anything is written.
    std::vector<std::pair<std::string, const ArchiveEntry*>> members;
    std::set<std::string> files, folders;
    for (const ArchiveEntry* e = ArchiveDirectory; e; e = e->NextEntry) {
        std::string name = e->MemberName;
        for (char& c : name) c = c == '\\' ? '/' : c;
        if (!PlainRelativePath(name))
            ToolError("Member name leaves the folder !", e->MemberName,
                         "a name is a relative path with no empty, '.' or '..' part");
        if (!files.insert(name).second || folders.count(name))
            ToolError("Two members unpack to one file !", e->MemberName,
                         "they have the same name");
        for (size_t slash = name.find('/'); slash != std::string::npos;
             slash = name.find('/', slash + 1))
            folders.insert(name.substr(0, slash));
        members.emplace_back(name, e);
    }
    for (const std::string& folder : folders)
        if (files.count(folder))
            ToolError("Two members unpack to one file !", folder,
                         "a member, and the folder of other members");
    FreshFolder out(argv[1]);
    for (const auto& [name, entry] : members) {
        int32_t size = 0;
        uint8_t* bytes = LoadEntry(entry, &size);
        out.Write(name, bytes, size_t(size));
        std::free(bytes);
    }
    out.Finish();
    FreeArchive();
    return 0;
}

int ToolNew(int argc, char** argv)
{
    const char* usage = "Usage: mivora-tool new DIR [--title TEXT]";
    std::string folder, title = "My Magazine";
    for (int i = 0; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--title") && i + 1 < argc)
            title = argv[++i];
        else if (folder.empty() && argv[i][0] != '-')
            folder = argv[i];
        else
            ToolError(usage);
    }
    if (folder.empty()) ToolError(usage);
    const std::string name = TitleBytes(title);

    // Everything is made before the folder is touched.
    gen::BitFont font;
    font.glyphs.assign(gen::kIssueFont, gen::kIssueFont + sizeof gen::kIssueFont);
    gen::Files files;
    files["DATA/font1.fnt"] = font.glyphs;
    gen::DrawScreens(
        font, {name, "", "a disk magazine", "a disk magazine", "for reading " + name, ""}, &files);
    gen::DrawKey(font, "key", "HELP", gen::Icon::Help, gen::Hex(0x2a7a8a), &files);
    for (const StarterDocument& document : StarterDocuments()) {
        const std::string text = Replaced(document.Text, "@TITLE@", name);
        files[document.Name].assign(text.begin(), text.end());
    }
    const auto tunes = gen::StarterTunes();
    for (size_t i = 0; i < tunes.size(); ++i) files["Msx" + std::to_string(i) + ".xm"] = tunes[i];

    FreshFolder out(folder);
    for (const auto& [member, bytes] : files) out.Write(member, bytes.data(), bytes.size());
    out.Finish();
    std::printf(
        "A new issue in %s. Read it with: mivora --preview %s\n"
        "The author's guide, authoring.md, explains every file (mivora-tool --help says where).\n",
        PrintableText(folder).c_str(), PrintableText(folder).c_str());
    return 0;
}
