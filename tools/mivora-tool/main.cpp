// mivora-tool: builds and inspects archives without a display.
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "commands.h"
#include "core/fatal.h"
#include "core/printable.h"
#include "platform/headless/replay.h"
#include "platform/log.h"
#include "platform/paths.h"

namespace fs = std::filesystem;

namespace {

struct ToolCommand {
    const char* Name;
    int (*Run)(int argc, char** argv);
    const char* Usage;
};

const ToolCommand kCommands[] = {
    {"new", ToolNew, "new DIR [--title TEXT]"},
    {"pack", ToolPack, "pack DIR ARCHIVE [--store] [--cp437]"},
    {"unpack", ToolUnpack, "unpack ARCHIVE DIR"},
    {"list", ToolList, "list ARCHIVE"},
    {"extract", ToolExtract, "extract ARCHIVE NAME [OUT]"},
    {"picture", ToolPicture, "picture ARCHIVE NAME OUT"},
    {"indices", ToolIndices, "indices ARCHIVE NAME OUT"},
    {"layout", ToolLayout, "layout ARCHIVE NAME"},
    {"check", ToolCheck, "check ISSUE [--strict]"},
    {"html", ToolHtml, "html ISSUE OUTDIR [--lang CODE] [--cp437]"},
    {"publish", ToolPublish, "publish ISSUE OUTDIR [--cp437]"},
    {"render", ToolRender, "render ARCHIVE NAME OUT.png [--row N] [--panel 0|1] [--mouse X Y]"},
    {"lit", ToolLit, "lit ISSUE 0|1 OUT.png"},
    {"highlights", ToolHighlights, "highlights DIR 0|1 LIT.png"},
    {"map", ToolMap, "map MAP.gif OUT.png | map MAP.png OUT.gif"},
    {"font", ToolFont, "font FONT.fnt OUT.png | font FONT.png OUT.fnt"},
};

void PrintUsage(std::FILE* to)
{
    std::fprintf(to, "usage: mivora-tool COMMAND ...\n");
    for (const ToolCommand& command : kCommands) std::fprintf(to, "  mivora-tool %s\n", command.Usage);
    // The guide and the sample are installed under the prefix the tool runs from: share/doc/mivora
    // and share/mivora.
    std::error_code error;
    const fs::path share = fs::weakly_canonical(fs::path(InstalledIssueFolder()) / "..", error);
    const fs::path guide = share / "doc" / "mivora" / "authoring.md";
    const fs::path sample = share / "mivora" / "mivora.rs";
    if (!error && fs::is_regular_file(guide, error))
        std::fprintf(to, "Writing an issue, every tag and every file: %s\n", guide.string().c_str());
    else
        std::fprintf(to,
                     "Writing an issue, every tag and every file: docs/authoring.md in Mivora's "
                     "source;\n  installed, PREFIX/share/doc/mivora/authoring.md "
                     "(/usr/share/doc/mivora/authoring.md from the package)\n");
    if (!error && fs::is_regular_file(sample, error))
        std::fprintf(to, "The sample issue: %s\n", sample.string().c_str());
}

// The "ERROR" box of a failure: its reason as one plain line on stderr.
void WriteReason(const char*, const char* text)
{
    std::string line = text;
    for (char& c : line)
        if (c == '\n' || c == '\r') c = ' ';
    std::fprintf(stderr, "mivora-tool: %s\n", line.c_str());
}

}  // namespace

void ToolError(const std::string& text, const std::string& path, const std::string& reason)
{
    std::string line = text;
    if (!path.empty() || !reason.empty())
        line += " [" + PrintableText(path.empty() ? reason : path + ": " + reason) + "]";
    LogLine(LogChannel::App, "mivora-tool: %s\n", line.c_str());
    std::exit(1);
}

void RequireExisting(const char* path)
{
    struct stat st;
    if (::lstat(path, &st) != 0 && errno == ENOENT)
        ToolError(PrintableText(path) + ": no such file or folder");
}

int main(int argc, char** argv)
{
    plat::headless::MessageBoxWriter = WriteReason;
    if (argc < 2) {
        PrintUsage(stderr);
        return 2;
    }
    if (!std::strcmp(argv[1], "--help") || !std::strcmp(argv[1], "-h")) {
        PrintUsage(stdout);
        return 0;
    }
    for (const ToolCommand& command : kCommands)
        if (!std::strcmp(argv[1], command.Name)) return command.Run(argc - 2, argv + 2);
    std::fprintf(stderr, "mivora-tool: unknown command '%s'\n", argv[1]);
    PrintUsage(stderr);
    return 2;
}
