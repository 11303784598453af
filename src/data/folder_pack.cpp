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
#include "core/printable.h"
#include "platform/files.h"
#include "platform/log.h"
#include "platform/text/text.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kTemporaryName = "mivora-issue";
// Far more than any member a 640 x 480 page can use (a full-screen picture stored raw is
// 1.2 MB): a larger file in the folder is no member, and reading it would stall the preview.
constexpr uintmax_t kLargestMember = uintmax_t(64) << 20;

// The largest archive the format holds: its offsets are signed 32-bit.
constexpr uint64_t kLargestArchive = 0x7FFFFFFFu;

// The member's file, whole; its size is looked at first, so that a file no archive can hold
// (a sparse file of gigabytes) is refused by its size without a byte read. `room`: what the
// archive has left for it, header included.
std::vector<uint8_t> ReadMemberFile(const std::string& name, const fs::path& path, uint64_t room)
{
    std::string why;
    const int fd = plat::OpenRegularFile(path.string().c_str(), &why);
    if (fd < 0) FatalErrorAt("Cannot read file !", PrintableText(path.string()), why);
    struct stat st;
    if (::fstat(fd, &st) != 0) {
        const int error = errno;
        ::close(fd);
        FatalErrorAt("Cannot read file !", PrintableText(path.string()), std::strerror(error));
    }
    const uint64_t size = uint64_t(st.st_size);
    if (size + kMemberHeaderSize > room) {
        ::close(fd);
        FatalErrorAt("File does not fit the resource format !", PrintableText(name),
                     std::to_string(size) + " bytes, more than an archive of 2 GiB can hold");
    }
    std::vector<uint8_t> bytes(size);
    size_t have = 0;
    while (have < bytes.size()) {
        const ssize_t n = ::read(fd, bytes.data() + have, bytes.size() - have);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            const int error = errno;
            ::close(fd);
            FatalErrorAt("Cannot read file !", PrintableText(path.string()), std::strerror(error));
        }
        if (n == 0) break;  // it shrank meanwhile: read as far as it went
        have += size_t(n);
    }
    ::close(fd);
    bytes.resize(have);
    return bytes;
}

// The files under DIR with their member names. Links are followed only while they stay
// inside DIR and do not lead back into a directory being walked; the output archive itself
// is left out, and for a temporary archive the program's temporaries (a $TMPDIR inside DIR)
// and files too large to be a member.
struct PackWalk {
    fs::path root;                  // DIR, canonical
    fs::path output;                // the archive being written
    fs::path leaveOut;              // a folder the command writes to, canonical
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
    LogLine("%s: skipped %s: %s\n", program_invocation_short_name,
            PrintableText(path.string()).c_str(), why);
}

void Walk(PackWalk& walk, const fs::path& dir, const std::string& prefix)
{
    std::error_code error;
    fs::directory_iterator it(dir, error);
    for (; !error && it != fs::directory_iterator(); it.increment(error)) {
        const fs::path& path = it->path();
        if (const char* why = LeftOutOfIssue(prefix + path.filename().string())) {
            std::error_code typeError;
            walk.leftOut.push_back(PrintableText(path.string()) +
                                   (it->is_directory(typeError) ? "/: " : ": ") + why);
            continue;
        }
        const fs::path real = fs::canonical(path, error);
        if (error) continue;  // a dangling link
        if (it->is_symlink(error) && !Inside(real, walk.root)) {
            Skip(path, "link leaves the directory");
        } else if (fs::is_directory(real, error)) {
            if (!walk.leaveOut.empty() && real == walk.leaveOut) {
                Skip(path, "the output folder");
                continue;
            }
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
    if (error) FatalErrorF("Cannot read directory !\n[%s]", dir.string().c_str());
}

// The files under `folder` with their member names, in byte order of the names.
std::vector<std::pair<std::string, fs::path>> FolderMembers(const char* folder, bool temporary,
                                                            const char* output,
                                                            const char* leaveOut = nullptr)
{
    std::error_code error;
    struct stat st;
    if (::stat(folder, &st) != 0) FatalErrorAt("Not a directory !", folder, std::strerror(errno));
    if (!S_ISDIR(st.st_mode)) FatalErrorAt("Not a directory !", folder, "not a folder");

    PackWalk walk;
    walk.root = fs::canonical(folder, error);
    if (output) walk.output = output;
    if (leaveOut) walk.leaveOut = fs::weakly_canonical(leaveOut, error);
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
            FatalErrorF("Two files have the same member name !\n[%s]\n[%s]",
                        PrintableText(*first->second).c_str(), PrintableText(name).c_str());
    }
    return std::move(files);
}

// One member, header and bytes, after `archive`.
void AppendFileMember(std::vector<uint8_t>* archive, const std::string& name, const fs::path& path,
                      bool store,
                      void (*convert)(const std::string& name, std::vector<uint8_t>* bytes))
{
    std::vector<uint8_t> bytes =
        ReadMemberFile(name, path, archive->size() >= kLargestArchive ? 0 : kLargestArchive - archive->size());
    if (convert) convert(name, &bytes);
    if (!AppendArchiveMember(archive, name, bytes.data(), bytes.size(), !store))
        FatalErrorAt("File does not fit the resource format !", PrintableText(name),
                     "its name is over 256 bytes");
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
        std::vector<uint8_t> bytes = ReadMemberFile(name, path, kLargestArchive - archive.size());
        if (convert) convert(name, &bytes);
        if (!AppendArchiveMember(&archive, name, bytes.data(), bytes.size(), !store))
            FatalErrorAt("File does not fit the resource format !", PrintableText(name),
                         std::to_string(bytes.size()) + " bytes, or a name over 256 bytes");
        if (archive.size() > kLargestArchive) FatalError("Resource file too large !");
    }
    return archive;
}

bool IsDocumentName(const char* member)
{
    const std::string name = FoldedMemberName(member);
    auto ends = [&](const char* end) { return name.ends_with(end); };
    if (ends(".TXT") || ends(".LG2")) return true;
    return name.starts_with("ARTS/") && !ends(".PNG") && !ends(".JPG") && !ends(".JPEG") &&
           !ends(".GIF");
}

namespace {

// A document's UTF-8 as code page 437; false, and the document as it is, for other text.
// `missing`: the offset of the first character the code page lacks, else npos.
bool ConvertDocument(const std::string& name, std::vector<uint8_t>* bytes, size_t* missing)
{
    *missing = std::string_view::npos;
    const std::string_view text(reinterpret_cast<const char*>(bytes->data()), bytes->size());
    if (!IsDocumentName(name.c_str()) || !text::IsUtf8Beyond7Bits(text)) return false;
    const std::string converted = text::CodePage437FromUtf8(text, missing);
    if (*missing != std::string_view::npos) return false;
    bytes->assign(converted.begin(), converted.end());
    return true;
}

}  // namespace

void DocumentToCodePage437(const std::string& name, std::vector<uint8_t>* bytes)
{
    size_t missing = 0;
    if (ConvertDocument(name, bytes, &missing)) {
        LogLine("mivora-tool: %s: UTF-8 converted to code page 437\n",
                     PrintableText(name).c_str());
        return;
    }
    if (missing == std::string_view::npos) return;
    const std::string_view text(reinterpret_cast<const char*>(bytes->data()), bytes->size());
    const size_t lineStart = text.rfind('\n', missing) + 1;  // npos + 1 is 0
    size_t length = 1;
    while (missing + length < text.size() && (uint8_t(text[missing + length]) & 0xC0) == 0x80)
        ++length;
    const size_t line = 1 + size_t(std::count(text.begin(), text.begin() + long(missing), '\n'));
    const size_t column = 1 + text::Utf8CodePoints(std::string(text.substr(lineStart, missing - lineStart))).size();
    FatalErrorAt("Character not in code page 437 !", name + ":" + std::to_string(line),
                 "column " + std::to_string(column) + ": '" +
                     std::string(text.substr(missing, length)) + "' has no place in it");
}

void DocumentToCodePage437Quietly(const std::string& name, std::vector<uint8_t>* bytes)
{
    const std::string_view text(reinterpret_cast<const char*>(bytes->data()), bytes->size());
    if (!IsDocumentName(name.c_str()) || !text::IsUtf8Beyond7Bits(text)) return;
    size_t missing = 0;
    const std::string converted = text::CodePage437FromUtf8(text, &missing, '?');
    bytes->assign(converted.begin(), converted.end());
}

bool IsTemporaryArchive(const std::string& path) { return IsTemporaryFile(path, kTemporaryName); }

std::string PackFolderToTemporary(const char* folder,
                                  void (*convert)(const std::string& name,
                                                  std::vector<uint8_t>* bytes),
                                  const char* leaveOut)
{
    const auto members = FolderMembers(folder, true, nullptr, leaveOut);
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
        AppendFileMember(&member, name, file, true, convert);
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
