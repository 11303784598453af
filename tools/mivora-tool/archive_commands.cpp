// pack, list and extract.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "commands.h"
#include "core/fatal.h"
#include "data/archive.h"

int ToolPack(int argc, char** argv)
{
    bool store = false;
    std::vector<const char*> paths;
    for (int i = 0; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--store")) store = true;
        else paths.push_back(argv[i]);
    }
    if (paths.size() != 2) FatalError("Usage: mivora-tool pack DIR ARCHIVE [--store]");
    const std::vector<uint8_t> archive = PackFolder(paths[0], store, paths[1]);
    std::FILE* out = std::fopen(paths[1], "wb");
    if (!out) FatalErrorF("Cannot create resource file !\n[%s]", paths[1]);
    const bool written = std::fwrite(archive.data(), 1, archive.size(), out) == archive.size();
    if (std::fclose(out) != 0 || !written) FatalErrorF("Cannot write resource file !\n[%s]", paths[1]);
    return 0;
}

int ToolList(int argc, char** argv)
{
    if (argc != 1) FatalError("Usage: mivora-tool list ARCHIVE");
    OpenArchive(argv[0]);
    for (const ArchiveEntry* e = ArchiveDirectory; e; e = e->NextEntry)
        std::printf("%s\t%d\t%d\t%d\n", e->MemberName, e->StoredSize, e->UnpackedSize,
                    e->IsCompressed != 0 ? 1 : 0);
    FreeArchive();
    return 0;
}

int ToolExtract(int argc, char** argv)
{
    if (argc != 2 && argc != 3) FatalError("Usage: mivora-tool extract ARCHIVE NAME [OUT]");
    OpenArchive(argv[0]);
    int32_t size = 0;
    uint8_t* bytes = LoadMember(argv[1], &size);
    std::FILE* out = argc == 3 ? std::fopen(argv[2], "wb") : stdout;
    if (!out) FatalErrorF("Cannot create file !\n[%s]", argv[2]);
    const bool written = std::fwrite(bytes, 1, static_cast<size_t>(size), out) == static_cast<size_t>(size);
    const bool closed = out == stdout ? std::fflush(out) == 0 : std::fclose(out) == 0;
    std::free(bytes);
    FreeArchive();
    if (!written || !closed) FatalError("Cannot write file !");
    return 0;
}
