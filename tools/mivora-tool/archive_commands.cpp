// pack, list and extract.
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "commands.h"
#include "core/fatal.h"
#include "core/printable.h"
#include "data/archive.h"
#include "platform/output.h"
#include "platform/log.h"
#include "platform/paths.h"

namespace fs = std::filesystem;

int ToolPack(int argc, char** argv)
{
    bool store = false, cp437 = false;
    std::vector<const char*> paths;
    for (int i = 0; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--store")) store = true;
        else if (!std::strcmp(argv[i], "--cp437"))
            cp437 = true;
        else paths.push_back(argv[i]);
    }
    if (paths.size() != 2) ToolError("Usage: mivora-tool pack DIR ARCHIVE [--store] [--cp437]");
    RequireExisting(paths[0]);
    const std::vector<uint8_t> archive =
        PackFolder(paths[0], store, paths[1], cp437 ? DocumentToCodePage437 : nullptr);
    // A new file renamed over the old archive, with its permissions: a full disk leaves the old
    // one whole, and a link named as the archive is replaced, never written through.
    struct stat st;
    if (::lstat(paths[1], &st) == 0 && !S_ISREG(st.st_mode) && !S_ISLNK(st.st_mode))
        FatalErrorAt("Cannot create resource file !", PrintableText(paths[1]),
                     "it exists and is not a regular file");
    std::string why;
    if (!plat::WriteFileAt(paths[1], archive.data(), archive.size(), &why, plat::Existing::KeepMode))
        FatalErrorAt("Cannot write resource file !", PrintableText(paths[1]), why);
    return 0;
}

int ToolList(int argc, char** argv)
{
    if (argc != 1) ToolError("Usage: mivora-tool list ARCHIVE");
    OpenToolArchive(argv[0]);
    // A name's control bytes (a newline, a tab, a terminal's escape) are written as \xHH.
    for (const ArchiveEntry* e = ArchiveDirectory; e; e = e->NextEntry)
        std::printf("%s\t%d\t%d\t%d\n", PrintableText(e->MemberName).c_str(), e->StoredSize,
                    e->UnpackedSize, e->IsCompressed != 0 ? 1 : 0);
    FreeArchive();
    return 0;
}

int ToolExtract(int argc, char** argv)
{
    if (argc != 2 && argc != 3) ToolError("Usage: mivora-tool extract ARCHIVE NAME [OUT]");
    OpenToolArchive(argv[0]);
    int32_t size = 0;
    uint8_t* bytes = LoadMember(argv[1], &size);
    if (argc == 3) {
        WriteFile(argv[2], bytes, static_cast<size_t>(size));
    } else if (std::fwrite(bytes, 1, static_cast<size_t>(size), stdout) !=
                   static_cast<size_t>(size) ||
               std::fflush(stdout) != 0) {
        ToolError("Cannot write file !", "stdout", std::strerror(errno));
    }
    std::free(bytes);
    FreeArchive();
    return 0;
}
