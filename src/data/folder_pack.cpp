// A folder read as an archive: `pack`, and `check` and the live preview, which read a folder's
// files through a temporary archive so that every member is read as the reader reads it.
#include "data/folder_pack.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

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

std::string PackFolderToTemporary(const char* folder)
{
    const std::vector<uint8_t> archive = PackFolder(folder, true);
    std::string path = (fs::temp_directory_path() / "mivora-issue-XXXXXX").string();
    const int fd = ::mkstemp(path.data());
    if (fd < 0) FatalError("Cannot create resource file !");
    const bool written = ::write(fd, archive.data(), archive.size()) == ssize_t(archive.size());
    ::close(fd);
    if (!written) {
        ::unlink(path.c_str());
        FatalError("Cannot write resource file !");
    }
    return path;
}
