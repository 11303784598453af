// A folder read as an archive: `pack`, and `check` and the live preview, which read a folder's
// files through a temporary archive so that every member is read as the reader reads it.
#include "data/folder_pack.h"

#include <errno.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <unordered_map>

#include "core/cleanup.h"
#include "core/fatal.h"
#include "data/archive.h"
#include "data/archive_writer.h"
#include "platform/log.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kTemporaryName = "mivora-issue";
// Far more than any member a 640 x 480 page can use (a full-screen picture stored raw is
// 1.2 MB): a larger file in the folder is no member, and reading it would stall the preview.
constexpr uintmax_t kLargestMember = uintmax_t(64) << 20;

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
// is left out, and for a temporary archive the program's temporaries (a $TMPDIR inside DIR)
// and files too large to be a member.
struct PackWalk {
    fs::path root;                  // DIR, canonical
    fs::path output;                // the archive being written
    bool temporary = false;         // the folder is read through a temporary archive
    std::vector<fs::path> walking;  // canonical directories from DIR down to the current one
    std::vector<std::pair<std::string, fs::path>> files;
    std::vector<std::string> leftOut;  // what LeftOutOfIssue names: path and why
};

bool Inside(const fs::path& path, const fs::path& root)
{
    const fs::path relative = path.lexically_relative(root);
    return !relative.empty() && *relative.begin() != "..";
}

void Skip(const fs::path& path, const char* why)
{
    LogLine("%s: skipped %s: %s\n", program_invocation_short_name, path.c_str(), why);
}

void Walk(PackWalk& walk, const fs::path& dir, const std::string& prefix)
{
    std::error_code error;
    fs::directory_iterator it(dir, error);
    for (; !error && it != fs::directory_iterator(); it.increment(error)) {
        const fs::path& path = it->path();
        if (const char* why = LeftOutOfIssue(prefix + path.filename().string())) {
            std::error_code typeError;
            walk.leftOut.push_back(path.string() + (it->is_directory(typeError) ? "/: " : ": ") + why);
            continue;
        }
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
            std::error_code sizeError;
            if (fs::equivalent(real, walk.output, error))
                Skip(path, "the archive being written");
            else if (walk.temporary && IsTemporaryArchive(real.string()))
                continue;  // a temporary archive, this one's before or another reader's
            else if (walk.temporary && fs::file_size(real, sizeError) > kLargestMember &&
                     !sizeError)
                Skip(path, "over 64 MiB, too large to be a member");
            else
                walk.files.emplace_back(prefix + path.filename().string(), path);
        } else {
            Skip(path, "not a regular file");  // a FIFO would block the packing for ever
        }
    }
    if (error) FatalErrorF("Cannot read directory !\n[%s]", dir.c_str());
}

// The files under `folder` with their member names, in byte order of the names.
std::vector<std::pair<std::string, fs::path>> FolderMembers(const char* folder, bool temporary,
                                                            const char* output)
{
    std::error_code error;
    struct stat st;
    if (::stat(folder, &st) != 0) FatalErrorAt("Not a directory !", folder, std::strerror(errno));
    if (!S_ISDIR(st.st_mode)) FatalErrorAt("Not a directory !", folder, "not a folder");

    PackWalk walk;
    walk.root = fs::canonical(folder, error);
    if (output) walk.output = output;
    walk.temporary = temporary;
    walk.walking.push_back(walk.root);
    Walk(walk, folder, "");
    // Said by pack only, in the order of the names: check and the preview read the folder again
    // and again.
    if (!temporary) {
        std::sort(walk.leftOut.begin(), walk.leftOut.end());
        for (const std::string& line : walk.leftOut)
            LogLine("%s: left out %s\n", program_invocation_short_name, line.c_str());
    }
    std::vector<std::pair<std::string, fs::path>>& files = walk.files;
    if (files.empty())
        FatalErrorAt("No files to pack !", folder,
                     !walk.leftOut.empty() ? "the folder holds only files an issue leaves out (dot files, "
                                    "editors' backups, the tunes Msx0.xm-Msx9.xm)"
                                  : "an empty folder");
    std::sort(files.begin(), files.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    // Names the reader cannot tell apart would leave all but one of those files unreachable.
    std::unordered_map<std::string, const std::string*> folded;
    for (size_t i = 0; output && i < files.size(); ++i) {
        const std::string& name = files[i].first;
        const auto [first, added] = folded.emplace(FoldedMemberName(name.c_str()), &name);
        if (!added)
            FatalErrorF("Two files have the same member name !\n[%s]\n[%s]", first->second->c_str(),
                        name.c_str());
    }
    return std::move(files);
}

// One member, header and bytes, after `archive`.
void AppendFileMember(std::vector<uint8_t>* archive, const std::string& name, const fs::path& path,
                      bool store)
{
    const std::vector<uint8_t> bytes = ReadWholeFile(path);
    if (!AppendArchiveMember(archive, name, bytes.data(), bytes.size(), !store))
        FatalErrorF("File does not fit the resource format !\n[%s]", name.c_str());
}

}  // namespace

const char* LeftOutOfIssue(std::string_view path)
{
    for (size_t start = 0; start < path.size();) {
        if (path[start] == '.') return "a dot file or folder";
        const size_t end = path.find('/', start);
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    const size_t slash = path.rfind('/');
    const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    if (name.empty()) return nullptr;
    if (name.back() == '~' || name.ends_with(".swp") || name.ends_with(".bak") ||
        (name.size() > 1 && name.front() == '#' && name.back() == '#'))
        return "an editor's backup";
    // The reader plays its tunes from beside the archive, never from inside it.
    if (slash == std::string_view::npos && name.size() == 7 && name.starts_with("Msx") &&
        name[3] >= '0' && name[3] <= '9' && name.ends_with(".xm"))
        return "a tune, played from beside the archive";
    return nullptr;
}

std::vector<uint8_t> PackFolder(const char* folder, bool store, const char* output,
                                void (*convert)(const std::string& name,
                                                std::vector<uint8_t>* bytes))
{
    std::vector<uint8_t> archive;
    for (const auto& [name, path] : FolderMembers(folder, false, output)) {
        std::vector<uint8_t> bytes = ReadWholeFile(path);
        if (convert) convert(name, &bytes);
        if (!AppendArchiveMember(&archive, name, bytes.data(), bytes.size(), !store))
            FatalErrorF("File does not fit the resource format !\n[%s]", name.c_str());
        if (archive.size() > 0x7FFFFFFFu) FatalError("Resource file too large !");
    }
    return archive;
}

bool IsTemporaryArchive(const std::string& path) { return IsTemporaryFile(path, kTemporaryName); }

std::string PackFolderToTemporary(const char* folder)
{
    const auto members = FolderMembers(folder, true, nullptr);
    int fd = -1;
    std::string path = CreateTemporaryFile(kTemporaryName, &fd);
    if (path.empty()) FatalError("Cannot create resource file !");
    // Gone again unless it is finished; a fatal error that throws (the preview) passes here.
    struct Unfinished {
        std::string Path;
        std::FILE* File;
        ~Unfinished()
        {
            if (File) std::fclose(File);
            if (!Path.empty()) RemoveTemporaryFile(Path);
        }
    } unfinished{path, ::fdopen(fd, "wb")};
    if (!unfinished.File) {
        ::close(fd);
        FatalError("Cannot write resource file !");
    }
    // Member by member: no more than one file is held in memory.
    uint64_t size = 0;
    std::vector<uint8_t> member;
    for (const auto& [name, file] : members) {
        member.clear();
        AppendFileMember(&member, name, file, true);
        size += member.size();
        if (size > 0x7FFFFFFFu) FatalError("Resource file too large !");
        if (std::fwrite(member.data(), 1, member.size(), unfinished.File) != member.size())
            FatalError("Cannot write resource file !");
    }
    const bool closed = std::fclose(unfinished.File) == 0;
    unfinished.File = nullptr;
    if (!closed) FatalError("Cannot write resource file !");
    unfinished.Path.clear();
    return path;
}
