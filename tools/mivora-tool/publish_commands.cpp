// mivora-tool publish ISSUE OUTDIR [--title TEXT]: one folder for any static web host. The
// web reader (built by `make web`, installed under share/mivora/web) named after the issue,
// the issue's archive and tunes beside it, the web edition under text/, files.json for the
// page, a gzip copy of every file that gains from one, and a README on hosting.
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "commands.h"
#include "core/cleanup.h"
#include "core/fatal.h"
#include "core/printable.h"
#include "output.h"
#include "platform/files.h"
#include "platform/log.h"
#include "platform/paths.h"

namespace fs = std::filesystem;

namespace {

// The reader's program files, as the page and files.json name them.
const char* const kProgram[] = {"mivora.js", "mivora.wasm", "mivora.data"};
// The largest file a site holds (an archive is smaller).
constexpr uint64_t kLargestFile = uint64_t(0x7FFFFFFF);
// The build's own issue beside the reader (and its compressed copies), and what publish
// writes anew.
bool IsIssueFile(const std::string& name)
{
    auto starts = [&](const char* prefix) { return name.rfind(prefix, 0) == 0; };
    return starts("mivora.rs") || starts("mivora.cfg") || starts("files.json") ||
           (starts("Msx") && name.find(".xm") != std::string::npos);
}

// A file name as a JSON string.
std::string Quoted(const std::string& name)
{
    std::string quoted = "\"";
    for (unsigned char c : name) {
        char escape[8];
        std::snprintf(escape, sizeof escape, "\\u%04x", c);
        quoted += (c < 0x20 || c == '"' || c == '\\') ? std::string(escape)
                                                      : std::string(1, static_cast<char>(c));
    }
    return quoted + "\"";
}

// The web reader beside the tool in a build folder (build/web), else the installed one.
fs::path FindWebReader()
{
    std::error_code error;
    std::vector<fs::path> places;
    if (const std::string folder = ProgramFolder(); !folder.empty()) places.push_back(fs::path(folder) / "web");
    places.push_back(fs::path(InstalledIssueFolder()) / "web");
    for (const fs::path& place : places) {
        bool whole = fs::is_regular_file(place / "index.html", error);
        for (const char* name : kProgram) whole = whole && fs::is_regular_file(place / name, error);
        if (whole) return place;
    }
    return {};
}

// A file the site copies, whole: a regular file, refused by its size before it is read.
std::vector<uint8_t> ReadAll(const fs::path& path)
{
    std::string why;
    const int fd = plat::OpenRegularFile(path.string().c_str(), &why);
    if (fd < 0) ToolError("Cannot read file !", path.string(), why);
    struct stat st;
    std::vector<uint8_t> bytes;
    if (::fstat(fd, &st) == 0 && uint64_t(st.st_size) <= kLargestFile) bytes.resize(size_t(st.st_size));
    else why = "larger than 2 GiB";
    size_t have = 0;
    while (why.empty() && have < bytes.size()) {
        const ssize_t n = ::read(fd, bytes.data() + have, bytes.size() - have);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) why = std::strerror(errno);
        if (n <= 0) break;
        have += size_t(n);
    }
    ::close(fd);
    if (!why.empty()) ToolError("Cannot read file !", path.string(), why);
    bytes.resize(have);
    return bytes;
}

// The site being built: a write that fails ends the command, and the folder goes with it.
struct Site {
    plat::OutputFolder& Folder;
    std::string Shown;  // OUTDIR, for the lines

    void Write(const std::string& name, const std::vector<uint8_t>& bytes)
    {
        std::string why;
        if (!Folder.Write(name, bytes.data(), bytes.size(), &why))
            ToolError("Cannot write file !", Shown + "/" + name, why);
    }
};

// FILE.gz beside FILE: level 9, no name or time in the header, so the same file gives the
// same copy.
void WriteGzip(Site& site, const std::string& name, const std::string& bytes)
{
    z_stream z{};
    if (deflateInit2(&z, 9, Z_DEFLATED, 15 + 16, 9, Z_DEFAULT_STRATEGY) != Z_OK)
        FatalError("zlib error !");
    std::vector<uint8_t> out(deflateBound(&z, bytes.size()) + 32);
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    z.avail_in = static_cast<uInt>(bytes.size());
    z.next_out = out.data();
    z.avail_out = static_cast<uInt>(out.size());
    const int result = deflate(&z, Z_FINISH);
    out.resize(z.total_out);
    deflateEnd(&z);
    if (result != Z_STREAM_END) FatalError("zlib error !");
    site.Write(name + ".gz", out);
}

// Every file under `folder` of the site that a host may send compressed: text, the program,
// the issue.
void Precompress(Site& site, const std::string& folder)
{
    for (const std::string& entry : site.Folder.List(folder)) {
        const std::string name = folder.empty() ? entry : folder + "/" + entry;
        const plat::EntryKind kind = site.Folder.KindOf(name);
        if (kind == plat::EntryKind::Folder) Precompress(site, name);
        if (kind != plat::EntryKind::File) continue;
        const std::string ext = fs::path(name).extension().string();
        std::string bytes;
        if (ext == ".gz" || ext == ".br" || ext == ".lzma" || ext == ".png" || ext == ".jpg" ||
            ext == ".woff2" ||
            site.Folder.KindOf(name + ".gz") != plat::EntryKind::None ||
            !site.Folder.Read(name, kLargestFile, &bytes) || bytes.size() < 256)
            continue;
        WriteGzip(site, name, bytes);
    }
}

// The page and its manifest carry the issue's name: `title` is HTML text (as the edition's
// <title> holds it). The launcher drawn in the page keeps its own caption.
std::string Unescaped(std::string html)
{
    const std::pair<const char*, const char*> entities[] = {
        {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&#39;", "'"}, {"&amp;", "&"}};
    for (const auto& [entity, text] : entities)
        for (size_t at = 0; (at = html.find(entity, at)) != std::string::npos;
             at += std::strlen(text))
            html.replace(at, std::strlen(entity), text);
    return html;
}

std::string Replaced(std::string text, const std::string& from, const std::string& to)
{
    const size_t at = text.find(from);
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

std::vector<uint8_t> Named(const std::string& file, const std::vector<uint8_t>& bytes,
                           const std::string& title)
{
    std::string text(bytes.begin(), bytes.end());
    if (file == "index.html") {
        text = Replaced(text, "<title>Mivora</title>", "<title>" + title + "</title>");
        text = Replaced(text, "<h1>Mivora</h1>", "<h1>" + title + "</h1>");
    } else if (file == "manifest.webmanifest") {
        const std::string name = Quoted(Unescaped(title));
        text = Replaced(text, "\"name\": \"Mivora\"", "\"name\": " + name);
        text = Replaced(text, "\"short_name\": \"Mivora\"", "\"short_name\": " + name);
        text = Replaced(text, "\"description\": \"The disk magazine Mivora, read in the browser.\"",
                        "\"description\": " +
                            Quoted(Unescaped(title) + ": the disk magazine, read in the browser."));
    } else {
        return bytes;
    }
    return std::vector<uint8_t>(text.begin(), text.end());
}

// TEXT given on the command line (UTF-8) as HTML text.
std::string HtmlText(const std::string& text)
{
    std::string html;
    for (char c : text) {
        switch (c) {
        case '&': html += "&amp;"; break;
        case '<': html += "&lt;"; break;
        case '>': html += "&gt;"; break;
        case '"': html += "&quot;"; break;
        default: html += c;
        }
    }
    return html;
}

// The edition's own contents page names the issue: its <title>.
std::string EditionTitle(const plat::OutputFolder& folder)
{
    std::string page;
    folder.Read("text/index.html", kLargestFile, &page);
    const size_t begin = page.find("<title>"), end = page.find("</title>");
    if (begin == std::string::npos || end == std::string::npos || end < begin) return "Mivora";
    return page.substr(begin + 7, end - begin - 7);
}

const char kReadme[] =
    "This folder is one issue of Mivora for the web: copy all of it, as it is, to any static\n"
    "web host (GitHub Pages, Netlify, an nginx or Apache folder, ...) and open index.html.\n"
    "\n"
    "- index.html is the magazine, the reader compiled to WebAssembly, with the issue\n"
    "  (mivora.rs) and its tunes beside it. text/ is the same issue as plain web pages, for\n"
    "  every browser and for search engines; the magazine's page links to it.\n"
    "- The host needs no special setup: no headers, no compression. The service worker\n"
    "  (sw.js) keeps the reader and the issue, so a reader who has opened it once can read it\n"
    "  again offline; the web app manifest lets it be installed.\n"
    "- Every file that gains from it has a gzip copy beside it (FILE.gz, some FILE.br), the\n"
    "  program an LZMA one too (FILE.lzma). The page fetches the copies of the program and\n"
    "  the issue (files.json names them) and unpacks them itself, so they come compressed\n"
    "  from any host.\n"
    "- Opened straight from the disk (file://) the magazine cannot run; try it locally with\n"
    "  `python3 -m http.server` in this folder and http://localhost:8000/.\n";

}  // namespace

int ToolPublish(int argc, char** argv)
{
    // --cp437: a folder's UTF-8 documents are packed as `pack --cp437` packs them. --title
    // TEXT: the page's name, instead of the title of the issue's contents page.
    bool cp437 = false, titled = false;
    std::string title;
    bool usage = argc < 2;
    for (int i = 2; i < argc && !usage; ++i) {
        if (!std::strcmp(argv[i], "--cp437")) {
            cp437 = true;
        } else if (!std::strcmp(argv[i], "--title") && i + 1 < argc && argv[i + 1][0]) {
            titled = true;
            title = HtmlText(argv[++i]);
        } else {
            usage = true;
        }
    }
    if (usage) ToolError("Usage: mivora-tool publish ISSUE OUTDIR [--cp437] [--title TEXT]");
    const fs::path reader = FindWebReader();
    if (reader.empty()) {
        LogLine(
            "mivora-tool: publish: the web reader is not built. Build it with `make web` in the "
            "source tree (it lands in build/web beside build/mivora-tool), or install Mivora from "
            "a build made after `make web` (share/mivora/web). Nothing written.\n");
        return 1;
    }
    const std::string shown = argv[1];
    std::error_code error;
    struct stat st;
    if (::lstat(argv[1], &st) == 0 && !S_ISLNK(st.st_mode) &&
        (!S_ISDIR(st.st_mode) || !fs::is_empty(argv[1], error))) {
        LogLine("mivora-tool: publish: %s is not empty; nothing written\n",
                     PrintableText(shown).c_str());
        return 1;
    }
    if (OutputIsIssueFolder("publish", argv[0], argv[1])) return 1;

    // Built beside its place and renamed into place once whole.
    StagedFolder staged;
    std::string why;
    if (!staged.Begin(argv[1], &why))
        ToolError("Cannot make folder !", shown, why);
    Site site{staged.Folder(), shown};

    // The edition first: it checks the issue, and with an error nothing is written.
    if (const int status = WriteEdition(argv[0], argv[1], "en", site.Folder, "text/", cp437);
        status != 0)
        return status;

    // The reader's own files, the page named after the issue; the build's sample issue stays
    // behind, and so do the page's compressed copies, made anew below.
    if (!titled) title = EditionTitle(site.Folder);
    for (const auto& entry : fs::recursive_directory_iterator(reader)) {
        const std::string relative = fs::relative(entry.path(), reader).generic_string();
        const bool named = relative == "index.html" || relative == "manifest.webmanifest";
        if (!entry.is_regular_file() || IsIssueFile(fs::path(relative).filename().string()) ||
            relative.rfind("index.html.", 0) == 0 ||
            relative.rfind("manifest.webmanifest.", 0) == 0)
            continue;
        const std::vector<uint8_t> bytes = ReadAll(entry.path());
        site.Write(relative, named ? Named(relative, bytes, title) : bytes);
    }

    // The issue: its archive (a folder is packed as check packs it) and, from its folder, the
    // tunes and its own settings; a link that leaves the folder is left out, as pack leaves
    // it out.
    const std::string temporary = OpenIssue(argv[0], argv[1], cp437);
    const std::vector<uint8_t> archive =
        ReadAll(temporary.empty() ? IssueArchive(argv[0]) : temporary);
    if (!temporary.empty()) RemoveTemporaryFile(temporary);
    site.Write("mivora.rs", archive);
    const std::string ownFolder = IssueFolderOf(argv[0]);
    const fs::path folder = ownFolder.empty() ? "." : ownFolder;
    const fs::path root = fs::canonical(folder, error);
    std::map<std::string, uintmax_t> issueFiles;  // sorted, so that files.json is the same
    for (const auto& entry : fs::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        const bool tune = name.size() > 3 && name.compare(name.size() - 3, 3, ".xm") == 0;
        if (!tune && name != "mivora.cfg") continue;
        const fs::path real = fs::canonical(entry.path(), error);
        const fs::path inside = real.lexically_relative(root);
        if (error || (entry.is_symlink(error) && (inside.empty() || *inside.begin() == ".."))) {
            LogLine("mivora-tool: skipped %s: link leaves the directory\n",
                         PrintableText(entry.path().string()).c_str());
            continue;
        }
        if (!fs::is_regular_file(real, error)) {
            LogLine("mivora-tool: skipped %s: not a regular file\n",
                         PrintableText(entry.path().string()).c_str());
            continue;
        }
        const std::vector<uint8_t> bytes = ReadAll(entry.path());
        site.Write(name, bytes);
        issueFiles[name] = bytes.size();  // the page loads only what files.json lists
    }
    std::string listing = "{\n \"program\": {";
    for (const char* name : kProgram) {
        std::string bytes;
        site.Folder.Read(name, kLargestFile, &bytes);
        listing += std::string(name == kProgram[0] ? "\n  " : ",\n  ") + Quoted(name) + ": " +
                   std::to_string(bytes.size());
    }
    listing += "\n },\n \"issue\": {\n  \"mivora.rs\": " + std::to_string(archive.size());
    for (const auto& [name, size] : issueFiles)
        listing += ",\n  " + Quoted(name) + ": " + std::to_string(size);
    site.Write("README.txt", std::vector<uint8_t>(std::begin(kReadme), std::end(kReadme) - 1));
    Precompress(site, "");
    // The copies the page fetches and unpacks itself: the program's LZMA copies, as the web
    // build made them, and the gzip copies of the rest that save a tenth or more.
    listing += "\n },\n \"lzma\": {";
    bool first = true;
    for (const char* name : kProgram) {
        std::string packed;
        if (!site.Folder.Read(std::string(name) + ".lzma", kLargestFile, &packed)) continue;
        listing += std::string(first ? "\n  " : ",\n  ") + Quoted(name) + ": " +
                   std::to_string(packed.size());
        first = false;
    }
    listing += "\n },\n \"gzip\": {";
    first = true;
    for (const std::string& name : site.Folder.List("")) {
        const bool loaded = IsIssueFile(name) || std::find(std::begin(kProgram), std::end(kProgram),
                                                           name) != std::end(kProgram);
        std::string bytes, packed;
        if (!loaded || name == "mivora.cfg" || name.ends_with(".gz") || name.ends_with(".br") ||
            site.Folder.KindOf(name + ".lzma") == plat::EntryKind::File ||
            site.Folder.KindOf(name) != plat::EntryKind::File ||
            !site.Folder.Read(name, kLargestFile, &bytes) ||
            !site.Folder.Read(name + ".gz", kLargestFile, &packed) ||
            packed.size() * 10 >= bytes.size() * 9)
            continue;
        listing += std::string(first ? "\n  " : ",\n  ") + Quoted(name) + ": " +
                   std::to_string(packed.size());
        first = false;
    }
    listing += "\n },\n \"text\": \"text/index.html\"\n}\n";
    site.Write("files.json", std::vector<uint8_t>(listing.begin(), listing.end()));
    if (!staged.Finish(&why)) ToolError("Cannot make folder !", shown, why);
    std::printf(
        "publish: %s holds the issue for the web; open %s/index.html through a web server\n",
        PrintableText(shown).c_str(), PrintableText(shown).c_str());
    return 0;
}
