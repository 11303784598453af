// mivora-tool: builds and inspects archives without a display.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "commands.h"
#include "core/fatal.h"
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
    {"check", ToolCheck, "check ISSUE"},
    {"html", ToolHtml, "html ISSUE OUTDIR [--lang CODE]"},
    {"publish", ToolPublish, "publish ISSUE OUTDIR"},
    {"render", ToolRender, "render ARCHIVE NAME OUT.png [--row N] [--panel 0|1] [--mouse X Y]"},
};

std::string Usage()
{
    std::string usage = "usage: mivora-tool COMMAND ...\n";
    for (const ToolCommand& command : kCommands)
        usage += std::string("  mivora-tool ") + command.Usage + "\n";
    // The guide is installed beside the sample issue's folder.
    std::error_code error;
    const fs::path guide = fs::weakly_canonical(
        fs::path(InstalledIssueFolder()) / ".." / "doc" / "mivora" / "authoring.md", error);
    return usage + "Writing an issue, every tag and every file: " +
           (!error && fs::is_regular_file(guide, error) ? guide.string()
                                                        : "docs/authoring.md in Mivora's source") +
           "\n";
}

// The "ERROR" box of a failure: its reason as one plain line on stderr.
void WriteReason(const char*, const char* text)
{
    std::string line = text;
    for (char& c : line)
        if (c == '\n' || c == '\r') c = ' ';
    LogLine("mivora-tool: %s\n", line.c_str());
}

}  // namespace

int main(int argc, char** argv)
{
    plat::headless::MessageBoxWriter = WriteReason;
    if (argc < 2) {
        LogLine("%s", Usage().c_str());
        return 2;
    }
    if (!std::strcmp(argv[1], "--help") || !std::strcmp(argv[1], "-h")) {
        std::fputs(Usage().c_str(), stdout);
        return 0;
    }
    for (const ToolCommand& command : kCommands)
        if (!std::strcmp(argv[1], command.Name)) return command.Run(argc - 2, argv + 2);
    LogLine("mivora-tool: unknown command '%s'\n", argv[1]);
    LogLine("%s", Usage().c_str());
    return 2;
}
