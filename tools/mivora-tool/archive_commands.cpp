// pack, list and extract.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "commands.h"
#include "core/fatal.h"
#include "data/archive.h"
#include "data/archive_writer.h"

namespace fs = std::filesystem;

namespace {

std::vector<uint8_t> ReadWholeFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) FatalErrorF("Cannot read file !\n[%s]", path.c_str());
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) FatalErrorF("Cannot read file !\n[%s]", path.c_str());
    return bytes;
}

}  // namespace

std::vector<uint8_t> PackFolder(const char* folder, bool store)
{
    const fs::path root = folder;
    std::error_code error;
    if (!fs::is_directory(root, error)) FatalErrorF("Not a directory !\n[%s]", folder);

    // Members in byte order of their names.
    std::vector<std::pair<std::string, fs::path>> files;
    fs::recursive_directory_iterator it(root, fs::directory_options::follow_directory_symlink, error);
    if (error) FatalErrorF("Cannot read directory !\n[%s]", folder);
    for (; it != fs::recursive_directory_iterator(); it.increment(error)) {
        if (error) FatalErrorF("Cannot read directory !\n[%s]", folder);
        if (!it->is_regular_file(error)) continue;
        files.emplace_back(it->path().lexically_relative(root).generic_string(), it->path());
    }
    if (files.empty()) FatalErrorF("No files to pack !\n[%s]", folder);
    std::sort(files.begin(), files.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });

    std::vector<uint8_t> archive;
    for (const auto& [name, path] : files) {
        const std::vector<uint8_t> bytes = ReadWholeFile(path);
        if (!AppendArchiveMember(&archive, name, bytes.data(), bytes.size(), !store))
            FatalErrorF("File does not fit the resource format !\n[%s]", name.c_str());
        if (archive.size() > 0x7FFFFFFFu) FatalError("Resource file too large !");
    }
    return archive;
}

int ToolPack(int argc, char** argv)
{
    bool store = false;
    std::vector<const char*> paths;
    for (int i = 0; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--store")) store = true;
        else paths.push_back(argv[i]);
    }
    if (paths.size() != 2) FatalError("Usage: mivora-tool pack DIR ARCHIVE [--store]");
    const std::vector<uint8_t> archive = PackFolder(paths[0], store);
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
