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

// The files under DIR with their member names. Links are followed only while they stay
// inside DIR and do not lead back into a directory being walked; the output archive itself
// is left out.
struct PackWalk {
    fs::path root;                  // DIR, canonical
    fs::path output;                // the archive being written
    std::vector<fs::path> walking;  // canonical directories from DIR down to the current one
    std::vector<std::pair<std::string, fs::path>> files;
};

bool Inside(const fs::path& path, const fs::path& root)
{
    const fs::path relative = path.lexically_relative(root);
    return !relative.empty() && *relative.begin() != "..";
}

void Skip(const fs::path& path, const char* why)
{
    std::fprintf(stderr, "mivora-tool: skipped %s: %s\n", path.c_str(), why);
}

void Walk(PackWalk& walk, const fs::path& dir, const std::string& prefix)
{
    std::error_code error;
    fs::directory_iterator it(dir, error);
    for (; !error && it != fs::directory_iterator(); it.increment(error)) {
        const fs::path& path = it->path();
        const fs::path real = fs::canonical(path, error);
        if (error) continue;  // a dangling link
        if (it->is_symlink(error) && !Inside(real, walk.root)) {
            Skip(path, "link leaves the directory");
        } else if (fs::is_directory(real, error)) {
            if (std::find(walk.walking.begin(), walk.walking.end(), real) != walk.walking.end()) {
                Skip(path, "link loop");
                continue;
            }
            walk.walking.push_back(real);
            Walk(walk, path, prefix + path.filename().string() + "/");
            walk.walking.pop_back();
        } else if (fs::is_regular_file(real, error)) {
            // (false, with an error, while there is no archive yet)
            if (fs::equivalent(real, walk.output, error))
                Skip(path, "the archive being written");
            else
                walk.files.emplace_back(prefix + path.filename().string(), path);
        }
    }
    if (error) FatalErrorF("Cannot read directory !\n[%s]", dir.c_str());
}

}  // namespace

std::vector<uint8_t> PackFolder(const char* folder, bool store, const char* output)
{
    std::error_code error;
    if (!fs::is_directory(folder, error)) FatalErrorF("Not a directory !\n[%s]", folder);

    PackWalk walk;
    walk.root = fs::canonical(folder, error);
    if (output) walk.output = output;
    walk.walking.push_back(walk.root);
    Walk(walk, folder, "");
    std::vector<std::pair<std::string, fs::path>>& files = walk.files;
    if (files.empty()) FatalErrorF("No files to pack !\n[%s]", folder);
    // Members in byte order of their names.
    std::sort(files.begin(), files.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    // Names the reader cannot tell apart would leave all but one of those files unreachable.
    for (size_t i = 0; output && i < files.size(); ++i)
        for (size_t j = 0; j < i; ++j)
            if (MemberNamesMatch(files[j].first.c_str(), files[i].first.c_str()))
                FatalErrorF("Two files have the same member name !\n[%s]\n[%s]",
                            files[j].first.c_str(), files[i].first.c_str());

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
