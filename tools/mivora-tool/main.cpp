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

// One row of the command table. Run gets only the arguments after the command's name, so its
// argv[0] is the first of them and argc may be 0; what it returns becomes the exit status. Usage
// leaves out the program's name, which Usage() puts in front.
struct ToolCommand {
    const char* Name;
    int (*Run)(int argc, char** argv);
    const char* Usage;
};

// The help lists the commands in this order, and main runs the first row whose name matches
// exactly, so names must stay unique.
const ToolCommand kCommands[] = {
    {"new", ToolNew, "new DIR [--title TEXT]"},
    {"pack", ToolPack, "pack DIR ARCHIVE [--store] [--cp437]"},
    {"unpack", ToolUnpack, "unpack ARCHIVE DIR"},
    {"list", ToolList, "list ARCHIVE"},
    {"extract", ToolExtract, "extract ARCHIVE NAME [OUT]"},
    {"picture", ToolPicture, "picture ARCHIVE NAME OUT"},
    {"indices", ToolIndices, "indices ARCHIVE NAME OUT"},
    {"layout", ToolLayout, "layout ARCHIVE NAME"},
    {"check", ToolCheck, "check ISSUE [--strict] | check --messages"},
    {"html", ToolHtml, "html ISSUE OUTDIR [--lang CODE] [--cp437]"},
    {"publish", ToolPublish, "publish ISSUE OUTDIR [--cp437] [--title TEXT]"},
    {"render", ToolRender, "render ARCHIVE NAME OUT.png [--row N] [--panel 0|1] [--mouse X Y]"},
    {"lit", ToolLit, "lit ISSUE 0|1 OUT.png"},
    {"highlights", ToolHighlights, "highlights DIR 0|1 LIT.png"},
    {"map", ToolMap, "map MAP.gif OUT.png | map MAP.png OUT.gif"},
    {"font", ToolFont, "font FONT.fnt OUT.png | font FONT.png OUT.fnt"},
};

std::string Usage()
{
    std::string usage = "usage: mivora-tool COMMAND ...\n";
    for (const ToolCommand& command : kCommands)
        usage += std::string("  mivora-tool ") + command.Usage + "\n";
    // The guide and the sample are installed under the prefix the tool runs from: share/doc/mivora
    // and share/mivora.
    std::error_code error;
    // The issue folder's parent serves as the share folder. The error code keeps a failed lookup
    // from throwing, and the help then falls back to its general text.
    const fs::path share = fs::weakly_canonical(fs::path(InstalledIssueFolder()) / "..", error);
    const fs::path guide = share / "doc" / "mivora" / "authoring.md";
    const fs::path sample = share / "mivora" / "mivora.rs";
    if (!error && fs::is_regular_file(guide, error))
        usage += "Writing an issue, every tag and every file: " + guide.string() + "\n";
    else
        usage += "Writing an issue, every tag and every file: docs/authoring.md in Mivora's "
                 "source;\n  installed, PREFIX/share/doc/mivora/authoring.md "
                 "(/usr/share/doc/mivora/authoring.md from the package)\n";
    if (!error && fs::is_regular_file(sample, error))
        usage += "The sample issue: " + sample.string() + "\n";
    return usage;
}

// The "ERROR" box of a failure: its reason as one plain line on stderr.
void WriteReason(const char*, const char* text)
{
    // A copy, since the line breaks are overwritten below; text must not be null. Each break
    // character becomes one space, so "a\r\nb" gives two spaces between a and b.
    std::string line = text;
    for (char& c : line)
        if (c == '\n' || c == '\r') c = ' ';
    LogLine("mivora-tool: %s\n", line.c_str());
}

}  // namespace

int main(int argc, char** argv)
{
    // Set before any command runs, so that a failure in one already reaches WriteReason.
    plat::headless::MessageBoxWriter = WriteReason;
    if (argc < 2) {
        LogLine("%s", Usage().c_str());
        return 2;
    }
    // Help that was asked for goes to stdout with status 0; a missing or unknown command logs it
    // and returns 2.
    if (!std::strcmp(argv[1], "--help") || !std::strcmp(argv[1], "-h")) {
        std::fputs(Usage().c_str(), stdout);
        return 0;
    }
    // For "mivora-tool list A", argc is 3 and Run gets 1 and {"A"}.
    for (const ToolCommand& command : kCommands)
        if (!std::strcmp(argv[1], command.Name)) return command.Run(argc - 2, argv + 2);
    LogLine("mivora-tool: unknown command '%s'\n", argv[1]);
    LogLine("%s", Usage().c_str());
    return 2;
}
