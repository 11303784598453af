// The edition's output folder. Every file is written under a temporary name of its own and
// renamed over its place: a reader of a served edition never sees half a page, and a link
// left where a page goes is replaced instead of followed. Folders are opened without
// following links, and every later step works relative to them.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <dirent.h>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <vector>

#include "html.h"
#include "platform/log.h"

namespace {

constexpr const char* kManifest = ".mivora-manifest";
constexpr const char* kManifestHead =
    "# mivora-tool html: the files of this edition (the next run removes those it no longer "
    "writes)\n";

bool WriteAll(int fd, const char* data, size_t size)
{
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        data += n, size -= size_t(n);
    }
    return true;
}

// A name the edition may have written: one of its own names, alone or in one of its folders.
bool OwnName(const std::string& name)
{
    const size_t slash = name.find('/');
    const std::string folder = slash == std::string::npos ? "" : name.substr(0, slash);
    const std::string file = slash == std::string::npos ? name : name.substr(slash + 1);
    if (!folder.empty() && folder != "pics" && folder != "fonts") return false;
    if (file.empty() || file[0] == '.' || file.size() > 200) return false;
    for (char c : file)
        if (!std::isalnum(uint8_t(c)) && !std::strchr("._-~", c)) return false;
    return true;
}

std::string Describe(int error) { return std::strerror(error); }

}  // namespace

void OutputFolder::Fail(const std::string& what, int error)
{
    LogLine("mivora-tool: html: %s%s%s\n", what.c_str(), error ? ": " : "",
            error ? Describe(error).c_str() : "");
    throw Failed{};
}

OutputFolder::OutputFolder(const std::string& path) : path_(path)
{
    std::error_code error;
    struct stat info;
    if (::stat(path.c_str(), &info) == 0 && !S_ISDIR(info.st_mode))
        Fail(path + " is not a folder", 0);
    // The folders missing on the way, deepest first: removed again when the last cannot be
    // made (it lies under a file, its name is too long), so that a failed run leaves nothing.
    std::vector<std::filesystem::path> missing;
    for (std::filesystem::path p = path;
         !p.empty() && !std::filesystem::exists(std::filesystem::symlink_status(p, error));
         p = p.parent_path()) {
        missing.push_back(p);
        if (p == p.parent_path()) break;
    }
    if (!missing.empty()) std::filesystem::create_directories(path, error);
    root_ = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (root_ < 0) {
        const int why = error ? error.value() : errno;
        for (const std::filesystem::path& folder : missing) std::filesystem::remove(folder, error);
        Fail("cannot make the folder " + path, why);
    }
    // The last manifest, read only when it is a plain file.
    const int fd = ::openat(root_, kManifest, O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd >= 0) {
        std::string text;
        char buffer[4096];
        for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;)
            text.append(buffer, size_t(n));
        ::close(fd);
        for (size_t at = 0; at < text.size();) {
            size_t end = text.find('\n', at);
            if (end == std::string::npos) end = text.size();
            const std::string line = text.substr(at, end - at);
            if (OwnName(line)) previous_.insert(line);
            at = end + 1;
        }
    }
    // The manifest lists every file this run writes as it goes, with the last run's, so that
    // a run that stops half-way still leaves a complete list for the next one.
    std::string start = kManifestHead;
    for (const std::string& name : previous_) start += name + "\n";
    Write(kManifest, start);
    written_.erase(kManifest);
    manifest_ = ::openat(root_, kManifest, O_WRONLY | O_APPEND | O_NOFOLLOW | O_CLOEXEC);
    if (manifest_ < 0) Fail("cannot write " + path_ + "/" + kManifest, errno);
}

OutputFolder::~OutputFolder()
{
    if (manifest_ >= 0) ::close(manifest_);
    for (const auto& [name, fd] : folders_)
        if (fd >= 0) ::close(fd);
    if (root_ >= 0) ::close(root_);
}

// The open folder a name goes in, made (or put in place of a link) when needed.
int OutputFolder::FolderOf(const std::string& name, std::string* file)
{
    const size_t slash = name.find('/');
    if (slash == std::string::npos) {
        *file = name;
        return root_;
    }
    const std::string folder = name.substr(0, slash);
    *file = name.substr(slash + 1);
    auto found = folders_.find(folder);
    if (found != folders_.end()) return found->second;
    struct stat info;
    if (::fstatat(root_, folder.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 &&
        S_ISLNK(info.st_mode)) {
        if (::unlinkat(root_, folder.c_str(), 0) != 0)
            Fail("cannot replace the link " + path_ + "/" + folder, errno);
        LogLine("mivora-tool: html: replaced the link %s/%s with a folder\n", path_.c_str(),
                folder.c_str());
    }
    if (::mkdirat(root_, folder.c_str(), 0777) != 0 && errno != EEXIST)
        Fail("cannot make " + path_ + "/" + folder, errno);
    const int fd = ::openat(root_, folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) Fail("cannot use " + path_ + "/" + folder + " as the edition's folder", errno);
    return folders_[folder] = fd;
}

void OutputFolder::Write(const std::string& name, const std::vector<uint8_t>& bytes)
{
    std::string file;
    const int folder = FolderOf(name, &file);
    const std::string temporary = ".mivora-" + std::to_string(::getpid()) + "-" + file;
    ::unlinkat(folder, temporary.c_str(), 0);
    const int fd = ::openat(folder, temporary.c_str(),
                            O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0) Fail("cannot write " + path_ + "/" + name, errno);
    const bool written = WriteAll(fd, reinterpret_cast<const char*>(bytes.data()), bytes.size());
    const int error = errno;
    if (::close(fd) != 0 || !written) {
        ::unlinkat(folder, temporary.c_str(), 0);
        Fail("cannot write " + path_ + "/" + name, written ? errno : error);
    }
    struct stat info;
    const bool link =
        ::fstatat(folder, file.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(info.st_mode);
    Record(name);
    if (::renameat(folder, temporary.c_str(), folder, file.c_str()) != 0) {
        const int renameError = errno;
        ::unlinkat(folder, temporary.c_str(), 0);
        Fail("cannot write " + path_ + "/" + name, renameError);
    }
    if (link) LogLine("mivora-tool: html: replaced the link %s/%s\n", path_.c_str(), name.c_str());
}

void OutputFolder::Write(const std::string& name, const std::string& text)
{
    Write(name, std::vector<uint8_t>(text.begin(), text.end()));
}

void OutputFolder::Record(const std::string& name)
{
    if (!written_.insert(name).second || manifest_ < 0 || previous_.count(name)) return;
    const std::string line = name + "\n";
    if (!WriteAll(manifest_, line.data(), line.size()))
        Fail("cannot write " + path_ + "/" + kManifest, errno);
}

void OutputFolder::Finish()
{
    // The edition's folders this run did not write to, opened to clear what is ours in them.
    const std::set<std::string> used = [&] {
        std::set<std::string> names;
        for (const auto& [name, fd] : folders_) names.insert(name);
        return names;
    }();
    for (const char* folder : {"pics", "fonts"})
        if (!folders_.count(folder))
            folders_[folder] =
                ::openat(root_, folder, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    for (const std::string& name : previous_) {
        if (written_.count(name)) continue;
        const size_t slash = name.find('/');
        const int folder = slash == std::string::npos ? root_ : folders_[name.substr(0, slash)];
        const std::string file = slash == std::string::npos ? name : name.substr(slash + 1);
        struct stat info;
        if (folder < 0 || ::fstatat(folder, file.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0 ||
            S_ISDIR(info.st_mode))
            continue;
        if (::unlinkat(folder, file.c_str(), 0) != 0)
            LogLine("mivora-tool: html: cannot remove %s/%s: %s\n", path_.c_str(), name.c_str(),
                    Describe(errno).c_str());
    }
    // A folder of ours that this edition does not need goes once it is empty.
    for (auto& [name, fd] : folders_)
        if (fd >= 0 && !used.count(name) && ::unlinkat(root_, name.c_str(), AT_REMOVEDIR) == 0) {
            ::close(fd);
            fd = -1;
        }

    std::string text = kManifestHead;
    for (const std::string& name : written_) text += name + "\n";
    ::close(manifest_);
    manifest_ = -1;
    previous_.clear();
    Write(kManifest, text);

    // What else is here stays; the author hears of it.
    auto report = [&](int fd, const std::string& prefix) {
        const int copy = ::dup(fd);
        DIR* dir = copy >= 0 ? ::fdopendir(copy) : nullptr;
        if (!dir) return;
        ::rewinddir(dir);
        std::set<std::string> names;
        while (const dirent* entry = ::readdir(dir))
            if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
                names.insert(entry->d_name);
        ::closedir(dir);
        for (const std::string& name : names) {
            const std::string full = prefix + name;
            const bool ourFolder = prefix.empty() && folders_.count(name) && folders_[name] >= 0;
            if (written_.count(full) || ourFolder) continue;
            LogLine("mivora-tool: html: %s/%s is not part of the edition; left alone\n",
                    path_.c_str(), full.c_str());
        }
    };
    report(root_, "");
    for (const auto& [name, fd] : folders_)
        if (fd >= 0) report(fd, name + "/");
}
