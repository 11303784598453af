// mivora-tool publish ISSUE OUTDIR: one folder for any static web host. The web reader (built
// by `make web`, installed under share/mivora/web), the issue's archive and tunes beside it,
// the web edition under text/, files.json for the page, a gzip copy of every file that gains
// from one, and a README on hosting.
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "commands.h"
#include "core/fatal.h"
#include "platform/paths.h"

namespace fs = std::filesystem;

namespace {

// The reader's program files, as the page and files.json name them.
const char* const kProgram[] = {"mivora.js", "mivora.wasm", "mivora.data"};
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
    const fs::path exe = fs::read_symlink("/proc/self/exe", error);
    std::vector<fs::path> places;
    if (!error) places.push_back(exe.parent_path() / "web");
    places.push_back(fs::path(InstalledIssueFolder()) / "web");
    for (const fs::path& place : places) {
        bool whole = fs::is_regular_file(place / "index.html", error);
        for (const char* name : kProgram) whole = whole && fs::is_regular_file(place / name, error);
        if (whole) return place;
    }
    return {};
}

std::vector<uint8_t> ReadAll(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                               std::istreambuf_iterator<char>());
    if (!in.good() && !in.eof()) FatalErrorF("Cannot read %s !", path.c_str());
    return bytes;
}

// FILE.gz beside FILE: level 9, no name or time in the header, so the same file gives the
// same copy.
void WriteGzip(const fs::path& path)
{
    const std::vector<uint8_t> bytes = ReadAll(path);
    z_stream z{};
    if (deflateInit2(&z, 9, Z_DEFLATED, 15 + 16, 9, Z_DEFAULT_STRATEGY) != Z_OK)
        FatalError("zlib error !");
    std::vector<uint8_t> out(deflateBound(&z, bytes.size()) + 32);
    z.next_in = const_cast<Bytef*>(bytes.data());
    z.avail_in = static_cast<uInt>(bytes.size());
    z.next_out = out.data();
    z.avail_out = static_cast<uInt>(out.size());
    const int result = deflate(&z, Z_FINISH);
    out.resize(z.total_out);
    deflateEnd(&z);
    if (result != Z_STREAM_END) FatalError("zlib error !");
    WriteFile((path.string() + ".gz").c_str(), out);
}

// Every file under `folder` that a host may send compressed: text, the program, the issue.
void Precompress(const fs::path& folder)
{
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        if (!entry.is_regular_file()) continue;
        const std::string ext = entry.path().extension().string();
        if (ext == ".gz" || ext == ".br" || ext == ".png" || ext == ".jpg" || ext == ".woff2" ||
            entry.file_size() < 256 || fs::exists(entry.path().string() + ".gz"))
            continue;
        WriteGzip(entry.path());
    }
}

void Copy(const fs::path& from, const fs::path& to)
{
    std::error_code error;
    fs::create_directories(to.parent_path(), error);
    if (!fs::copy_file(from, to, fs::copy_options::overwrite_existing, error))
        FatalErrorF("Cannot write %s !\n%s", to.c_str(), error.message().c_str());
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
    "- Every file that gains from it has a gzip copy beside it (FILE.gz, some FILE.br). The\n"
    "  page fetches the copies of the program and the issue (files.json names them) and\n"
    "  unpacks them itself, so they come compressed from any host.\n"
    "- Opened straight from the disk (file://) the magazine cannot run; try it locally with\n"
    "  `python3 -m http.server` in this folder and http://localhost:8000/.\n";

}  // namespace

int ToolPublish(int argc, char** argv)
{
    if (argc != 2) FatalError("Usage: mivora-tool publish ISSUE OUTDIR");
    const fs::path reader = FindWebReader();
    if (reader.empty()) {
        std::fprintf(
            stderr,
            "mivora-tool: publish: the web reader is not built. Build it with `make web` in the "
            "source tree (it lands in build/web beside build/mivora-tool), or install Mivora from "
            "a build made after `make web` (share/mivora/web). Nothing written.\n");
        return 1;
    }
    const fs::path out = argv[1];
    std::error_code error;
    if (fs::exists(out, error) && !fs::is_empty(out, error)) {
        std::fprintf(stderr, "mivora-tool: publish: %s is not empty; nothing written\n", argv[1]);
        return 1;
    }

    // The edition first: it checks the issue, and with an error nothing is written.
    std::string text = (out / "text").string();
    char* html[] = {argv[0], text.data()};
    if (const int status = ToolHtml(2, html); status != 0) return status;

    // The reader's own files; the build's sample issue stays behind.
    for (const auto& entry : fs::recursive_directory_iterator(reader)) {
        const fs::path relative = fs::relative(entry.path(), reader);
        if (entry.is_regular_file() && !IsIssueFile(relative.filename().string()))
            Copy(entry.path(), out / relative);
    }

    // The issue: its archive (a folder is packed as check packs it) and, from its folder, the
    // tunes and its own settings.
    const std::string temporary = OpenIssue(argv[0]);
    Copy(temporary.empty() ? fs::path(argv[0]) : fs::path(temporary), out / "mivora.rs");
    if (!temporary.empty()) ::unlink(temporary.c_str());
    const fs::path folder =
        fs::is_directory(argv[0], error) ? fs::path(argv[0]) : fs::path(argv[0]).parent_path();
    std::string listing = "{\n \"program\": {";
    for (const char* name : kProgram)
        listing += std::string(name == kProgram[0] ? "\n  " : ",\n  ") + Quoted(name) + ": " +
                   std::to_string(fs::file_size(out / name));
    listing += "\n },\n \"issue\": {\n  \"mivora.rs\": " +
               std::to_string(fs::file_size(out / "mivora.rs"));
    for (const auto& entry : fs::directory_iterator(folder.empty() ? "." : folder)) {
        const std::string name = entry.path().filename().string();
        const bool tune = name.size() > 3 && name.compare(name.size() - 3, 3, ".xm") == 0;
        if (!entry.is_regular_file() || (!tune && name != "mivora.cfg")) continue;
        Copy(entry.path(), out / name);
        if (tune) listing += ",\n  " + Quoted(name) + ": " + std::to_string(entry.file_size());
    }
    WriteFile((out / "README.txt").string().c_str(),
              std::vector<uint8_t>(std::begin(kReadme), std::end(kReadme) - 1));
    Precompress(out);
    // The gzip copies the page fetches and unpacks itself: those that save a tenth or more.
    listing += "\n },\n \"gzip\": {";
    bool first = true;
    for (const auto& entry : fs::directory_iterator(out)) {
        const fs::path packed = entry.path().string() + ".gz";
        const std::string name = entry.path().filename().string();
        const bool loaded = IsIssueFile(name) || std::find(std::begin(kProgram), std::end(kProgram),
                                                           name) != std::end(kProgram);
        if (!entry.is_regular_file() || !loaded || name == "mivora.cfg" ||
            !fs::exists(packed, error) || fs::file_size(packed) * 10 >= entry.file_size() * 9)
            continue;
        listing += std::string(first ? "\n  " : ",\n  ") + Quoted(name) + ": " +
                   std::to_string(fs::file_size(packed));
        first = false;
    }
    listing += "\n },\n \"text\": \"text/index.html\"\n}\n";
    WriteFile((out / "files.json").string().c_str(),
              std::vector<uint8_t>(listing.begin(), listing.end()));
    std::printf(
        "publish: %s holds the issue for the web; open %s/index.html through a web server\n",
        argv[1], argv[1]);
    return 0;
}
