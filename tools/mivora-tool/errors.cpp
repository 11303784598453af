// The tool's own errors: one line on stderr and status 1. Apart from main.cpp, so that the
// fuzzer that runs the tool's code without its main links them too.
#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <string>

#include "commands.h"
#include "core/printable.h"
#include "platform/log.h"

void ToolError(const std::string& text, const std::string& path, const std::string& reason)
{
    std::string line = text;
    if (!path.empty() || !reason.empty())
        line += " [" + PrintableText(path.empty() ? reason : path + ": " + reason) + "]";
    LogLine("mivora-tool: %s\n", line.c_str());
    std::exit(1);
}

void RequireExisting(const char* path)
{
    struct stat st;
    if (::lstat(path, &st) != 0 && errno == ENOENT)
        ToolError(PrintableText(path) + ": no such file or folder");
}
