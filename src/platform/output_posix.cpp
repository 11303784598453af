// The writer on POSIX systems: every step relative to a folder opened with O_DIRECTORY and
// O_NOFOLLOW, new files made with O_EXCL under a name of their own and renamed into place.
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <map>
#include <set>

#include "platform/output.h"
#include "platform/output_parts.h"

namespace plat {
namespace {

// O_NOFOLLOW guards only the last component of a path, which is why Impl::Folder opens nested
// names one part at a time, each relative to the folder before it.
constexpr int kFolderFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

std::string Reason(int error) { return std::strerror(error); }

bool Fail(std::string* why, const std::string& reason, int error = EINVAL)
{
    // The text is stored before errno is set, since copying a string may allocate and change
    // errno. Callers may pass a null `why` and rely on errno alone.
    if (why) *why = reason;
    errno = error;
    return false;
}

// The system's reason, in `why` and errno alike.
bool SystemFail(std::string* why, int error) { return Fail(why, Reason(error), error); }

// The process id in a name TemporaryName makes, or 0 when `name` has another form.
pid_t OwnerOf(const char* name)
{
    static constexpr char kPrefix[] = ".mivora-";
    if (std::strncmp(name, kPrefix, sizeof kPrefix - 1) != 0) return 0;
    const char* pid = name + sizeof kPrefix - 1;
    const size_t digits = std::strspn(pid, "0123456789");
    const char* counter = pid + digits + 1;
    // ".mivora-4321-7" passes and gives 4321; ".mivora-4321" and ".mivora-4321-7x" do not. At most
    // nine digits are taken so that the number fits a 32-bit pid_t. The '-' is tested before
    // `*counter`, because without it `counter` may point past the end of the name.
    if (digits == 0 || digits > 9 || pid[digits] != '-' || *counter == 0 ||
        counter[std::strspn(counter, "0123456789")] != 0)
        return 0;
    return pid_t(std::strtol(pid, nullptr, 10));
}

EntryKind KindAt(int folder, const char* name)
{
    struct stat st;
    // A failure of any kind counts as None, not just a missing name. Links are reported as links
    // and not as what they point to.
    if (::fstatat(folder, name, &st, AT_SYMLINK_NOFOLLOW) != 0) return EntryKind::None;
    if (S_ISREG(st.st_mode)) return EntryKind::File;
    if (S_ISDIR(st.st_mode)) return EntryKind::Folder;
    if (S_ISLNK(st.st_mode)) return EntryKind::Link;
    return EntryKind::Other;
}

mode_t Umask()
{
    // POSIX has no call that only reads the mask, so it is set to 0 and put straight back.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return mask;
}

// Everything under the open folder `fd` removed; async-signal-safe (getdents64, a bare system
// call, into a buffer on the stack).
void EmptyFolderNow(int fd, int depth)
{
    struct Dirent64 {
        uint64_t Inode;
        int64_t Offset;
        unsigned short Length;
        unsigned char Type;
        char Name[1];
    };
    // The records start with 64-bit fields, so the buffer must be aligned for them. It is small
    // because each level of the recursion has one on the stack.
    alignas(8) char buffer[2048];
    // Read from the start again after every batch: removing names moves the others.
    for (bool removed = true; removed;) {
        removed = false;
        ::lseek(fd, 0, SEEK_SET);
        // Ends at the end of the folder (0) or on an error (below 0). The outer loop runs again
        // only if this pass removed something, so entries that cannot be removed do not keep it
        // going for ever.
        for (;;) {
            // (glibc's takes a void*, musl's a dirent*; both fill in 64-bit records)
            const long n = ::getdents64(fd, reinterpret_cast<dirent*>(buffer), sizeof buffer);
            if (n <= 0) break;
            for (long at = 0; at < n;) {
                const auto* entry = reinterpret_cast<const Dirent64*>(buffer + at);
                // Moved on before the name is looked at, so that each `continue` below goes to the
                // next record and not to the same one again.
                at += entry->Length;
                const char* name = entry->Name;
                if (name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0))) continue;
                if (::unlinkat(fd, name, 0) == 0) {
                    removed = true;
                } else if ((errno == EISDIR || errno == EPERM) && depth < 64) {
                    const int child = ::openat(fd, name, kFolderFlags);
                    if (child < 0) continue;
                    EmptyFolderNow(child, depth + 1);
                    ::close(child);
                    if (::unlinkat(fd, name, AT_REMOVEDIR) == 0) removed = true;
                }
            }
        }
    }
}

void RemoveTreeAt(int parent, const char* name)
{
    const int fd = ::openat(parent, name, kFolderFlags);
    // Not a folder that can be opened: a file or a link is unlinked itself, and a link's target
    // stays untouched. A folder that could not be opened stays, since this unlink fails on it.
    if (fd < 0) {
        ::unlinkat(parent, name, 0);
        return;
    }
    EmptyFolderNow(fd, 0);
    ::close(fd);
    ::unlinkat(parent, name, AT_REMOVEDIR);
}

// Long enough that a temporary in the middle of being written (its time changes with every
// write) is never taken for one left behind, even when the folder is shared with another
// machine, whose process ids are not this one's.
constexpr time_t kStaleAfter = 3600;

// Temporaries in the open `folder` of processes that are gone: regular files and folders of
// this user, of the writer's own naming, untouched for a while; never a link, nor through one.
void RemoveStaleTemporaries(int folder)
{
    // Opened anew through "." because fdopendir takes over the descriptor it gets and closedir
    // closes it, while `folder` must stay open for the caller. A new open also has a read position
    // of its own.
    const int copy = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR* dir = copy >= 0 ? ::fdopendir(copy) : nullptr;
    if (!dir) {
        if (copy >= 0) ::close(copy);
        return;
    }
    // Names are collected first and removed after closedir, so that the folder does not change
    // while readdir walks it.
    std::vector<std::string> stale;
    const time_t now = ::time(nullptr);
    while (const dirent* entry = ::readdir(dir)) {
        const pid_t owner = OwnerOf(entry->d_name);
        // Signal 0 sends nothing and only tests whether the process exists. Success means it runs,
        // and EPERM that it runs as another user; only ESRCH shows that it is gone. Zero, which
        // OwnerOf gives for foreign names, must not reach kill, where it means the whole process
        // group.
        if (owner <= 0 || owner == ::getpid() || ::kill(owner, 0) == 0 || errno != ESRCH) continue;
        struct stat st;
        if (::fstatat(folder, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 &&
            (S_ISREG(st.st_mode) || S_ISDIR(st.st_mode)) && st.st_uid == ::geteuid() &&
            now - st.st_mtime >= kStaleAfter)
            stale.push_back(entry->d_name);
    }
    ::closedir(dir);
    for (const std::string& name : stale) RemoveTreeAt(folder, name.c_str());
}

// `path` whole from the root, for a clean-up that may run after the current folder changed.
std::string Absolute(const std::string& path)
{
    if (!path.empty() && path[0] == '/') return path;
    char cwd[PATH_MAX];
    if (!::getcwd(cwd, sizeof cwd)) return path;
    // An empty root avoids a double slash: in "/", the path "out" becomes "/out"; in "/home/u" it
    // becomes "/home/u/out". If getcwd fails, the path is returned as it was given.
    const std::string root = std::strcmp(cwd, "/") == 0 ? "" : cwd;
    return path.empty() || path == "." ? root : root + "/" + path;
}

}  // namespace

// ---- OutputFolder ----------------------------------------------------------------------------

struct OutputFolder::Impl {
    std::string path;
    std::string absolute;  // of `path`, for the clean-up
    // -1 until Open succeeds and again after Close; the methods that take a name test it or get no
    // folder from it.
    int root = -1;
    bool sync = false;
    // The descriptors belong to this object: kept open for later calls, closed by the destructor
    // or by Remove. Callers of Folder must not close what it returns.
    std::map<std::string, int> folders;  // open, by their names inside
    std::set<int> swept;                 // folders rid of stale temporaries
    std::vector<std::string> replacedLinks;

    void Sweep(int folder)
    {
        if (swept.insert(folder).second) RemoveStaleTemporaries(folder);
    }

    ~Impl()
    {
        for (const auto& [name, fd] : folders) ::close(fd);
        if (root >= 0) ::close(root);
    }

    // The open folder `parts[0..count)`; made on the way with `make`. -1 with errno.
    int Folder(const std::vector<std::string>& parts, size_t count, bool make)
    {
        int fd = root;
        std::string name;
        for (size_t i = 0; i < count; ++i) {
            // For the parts "a", "b", "c" with a count of 2, the keys are "a" and "a/b". A count
            // of 0 skips the loop and returns the root.
            name += (i ? "/" : "") + parts[i];
            if (const auto found = folders.find(name); found != folders.end()) {
                fd = found->second;
                continue;
            }
            const char* part = parts[i].c_str();
            int child = ::openat(fd, part, kFolderFlags);
            // ENOENT is a missing folder; ELOOP and ENOTDIR are what a link gives under these
            // flags, and ENOTDIR also what a file gives. KindAt tells them apart, so that a link
            // is unlinked while a file is left alone and refused.
            if (child < 0 && make && (errno == ENOENT || errno == ELOOP || errno == ENOTDIR)) {
                const EntryKind kind = KindAt(fd, part);
                if (kind == EntryKind::Link) {
                    if (::unlinkat(fd, part, 0) != 0) return -1;
                    replacedLinks.push_back(name);
                } else if (kind != EntryKind::None) {
                    errno = ENOTDIR;
                    return -1;
                }
                // EEXIST is accepted because another process may have made the folder in the
                // meantime. The open that follows still refuses whatever is there if it is a link
                // or no folder.
                if (::mkdirat(fd, part, 0777) != 0 && errno != EEXIST) return -1;
                child = ::openat(fd, part, kFolderFlags);
            }
            if (child < 0) return -1;
            folders[name] = child;
            fd = child;
        }
        return fd;
    }
};

OutputFolder::OutputFolder() : impl_(std::make_unique<Impl>()) {}
OutputFolder::~OutputFolder() = default;

bool OutputFolder::Open(const std::string& path, std::string* why, bool sync)
{
    // A fresh Impl closes the descriptors of an earlier Open and forgets its replaced links, so
    // one object can be opened again and again.
    impl_ = std::make_unique<Impl>();
    impl_->path = path;
    impl_->absolute = Absolute(path);
    impl_->sync = sync;
    impl_->root = ::open(path.empty() ? "." : path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (impl_->root < 0) {
        // Saved at once, because building the reason may change errno before Fail sets it again.
        const int error = errno;
        return Fail(why, error == ENOTDIR ? "not a folder" : Reason(error), error);
    }
    return true;
}

const std::string& OutputFolder::Path() const { return impl_->path; }

void OutputFolder::Close() { impl_ = std::make_unique<Impl>(); }

const std::vector<std::string>& OutputFolder::ReplacedLinks() const { return impl_->replacedLinks; }

bool OutputFolder::Write(const std::string& name, const void* data, size_t size, std::string* why,
                         Existing existing)
{
    std::vector<std::string> parts;
    if (impl_->root < 0 || !SplitName(name, &parts)) return Fail(why, "not a name inside the folder");
    // SplitName always yields at least one part on success, so the subtraction cannot wrap. For
    // "a/b.txt" this opens or makes "a"; for "b.txt" it is the root.
    const int folder = impl_->Folder(parts, parts.size() - 1, true);
    if (folder < 0) return SystemFail(why, errno);
    const char* file = parts.back().c_str();
    struct stat old;
    const bool exists = ::fstatat(folder, file, &old, AT_SYMLINK_NOFOLLOW) == 0;
    if (exists && !S_ISREG(old.st_mode) && !S_ISLNK(old.st_mode))
        return Fail(why, "it exists and is not a regular file", EEXIST);
    // A link to a device or a FIFO (/dev/stdout) is no file of anyone's to replace.
    struct stat named;
    // The second fstatat follows the link. If it fails, as for a dangling link, nothing is refused
    // and the link is replaced like one to a regular file.
    if (exists && S_ISLNK(old.st_mode) && ::fstatat(folder, file, &named, 0) == 0 &&
        !S_ISREG(named.st_mode))
        return Fail(why, "it is a link to something that is not a regular file", EEXIST);
    impl_->Sweep(folder);
    // Only the watcher gets this absolute path. The file itself is made, renamed and removed
    // relative to `folder`, so a link put in the path later cannot redirect the write.
    std::string inside = impl_->absolute;
    for (size_t i = 0; i + 1 < parts.size(); ++i) inside += "/" + parts[i];
    std::string temporary, watched;
    int fd = -1;
    // A name taken is one a run before this one left under the same process id.
    for (int tries = 0; fd < 0 && tries < 100; ++tries) {
        temporary = TemporaryName();
        watched = inside + "/" + temporary;
        // Watched from before it exists to after it is renamed: a signal in between removes it.
        WritingFile(watched);
        fd = ::openat(folder, temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                      0666);
        if (fd >= 0) break;
        // Read before FileWritten, whose callback may change errno. Only EEXIST leads to another
        // name; other errors would come back with each try.
        const int error = errno;
        FileWritten(watched);
        if (error != EEXIST) return SystemFail(why, error);
    }
    if (fd < 0) return SystemFail(why, EEXIST);
    bool done = true;
    // The mode is set with fchmod because the umask would cut the one given to openat. It is done
    // before any data goes in, so the contents are never under wider permissions than the old
    // file's. A replaced link has no mode to keep.
    if (exists && S_ISREG(old.st_mode) && existing == Existing::KeepMode)
        done = ::fchmod(fd, old.st_mode & 07777) == 0;
    done = done && WriteAll(fd, data, size);
    // EINVAL means the file system cannot sync this file, which is not taken as a failed write.
    if (done && impl_->sync && ::fsync(fd) != 0 && errno != EINVAL) done = false;
    int error = errno;
    // Closing can report a delayed write error, so it comes before the rename, while the old file
    // is still in place. An earlier error is kept in preference to this one.
    if (::close(fd) != 0 && done) done = false, error = errno;
    if (done && ::renameat(folder, temporary.c_str(), folder, file) != 0) done = false, error = errno;
    if (!done) ::unlinkat(folder, temporary.c_str(), 0);
    // Called once the temporary name is gone, by rename or by unlink, on success and failure
    // alike, so each WritingFile has its FileWritten.
    FileWritten(watched);
    if (!done) return SystemFail(why, error);
    if (exists && S_ISLNK(old.st_mode)) impl_->replacedLinks.push_back(name);
    return true;
}

bool OutputFolder::MakeFolder(const std::string& name, std::string* why)
{
    std::vector<std::string> parts;
    if (impl_->root < 0 || !SplitName(name, &parts)) return Fail(why, "not a name inside the folder");
    if (impl_->Folder(parts, parts.size(), true) < 0) return SystemFail(why, errno);
    return true;
}

EntryKind OutputFolder::KindOf(const std::string& name) const
{
    std::vector<std::string> parts;
    if (impl_->root < 0 || !SplitName(name, &parts)) return EntryKind::None;
    // Without `make` nothing is created or replaced: a missing folder or a link on the way simply
    // gives None.
    const int folder = impl_->Folder(parts, parts.size() - 1, false);
    return folder < 0 ? EntryKind::None : KindAt(folder, parts.back().c_str());
}

bool OutputFolder::Read(const std::string& name, size_t limit, std::string* bytes) const
{
    std::vector<std::string> parts;
    if (impl_->root < 0 || !SplitName(name, &parts)) return false;
    const int folder = impl_->Folder(parts, parts.size() - 1, false);
    if (folder < 0) return false;
    const int fd =
        ::openat(folder, parts.back().c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st;
    // Checked on the open descriptor and not on the name, so what was tested is what is read.
    // O_NONBLOCK above keeps the open from waiting for a FIFO's writer before this can refuse it.
    bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && uint64_t(st.st_size) <= limit;
    bytes->clear();
    char buffer[8192];
    while (ok) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        // The limit is tested again here because the file may grow after fstat. Only a clean end
        // (0) counts as success; on false, `bytes` may hold the part read so far.
        if (n <= 0 || bytes->size() + size_t(n) > limit) {
            ok = n == 0;
            break;
        }
        bytes->append(buffer, size_t(n));
    }
    ::close(fd);
    return ok;
}

bool OutputFolder::Remove(const std::string& name, std::string* why, bool folder)
{
    std::vector<std::string> parts;
    if (impl_->root < 0 || !SplitName(name, &parts)) return Fail(why, "not a name inside the folder");
    const int parent = impl_->Folder(parts, parts.size() - 1, false);
    if (parent < 0) return SystemFail(why, errno);
    if (::unlinkat(parent, parts.back().c_str(), folder ? AT_REMOVEDIR : 0) != 0)
        return SystemFail(why, errno);
    // The cached descriptor would still refer to the deleted folder, and a later write to that
    // name would use it instead of making the folder anew.
    if (folder) {
        const auto found = impl_->folders.find(name);
        if (found != impl_->folders.end()) {
            ::close(found->second);
            impl_->folders.erase(found);
        }
    }
    return true;
}

std::vector<std::string> OutputFolder::List(const std::string& name) const
{
    std::vector<std::string> names;
    std::vector<std::string> parts;
    int fd = impl_->root;
    if (!name.empty()) {
        if (!SplitName(name, &parts)) return names;
        fd = impl_->Folder(parts, parts.size(), false);
    }
    // A separate open, as closedir below closes it while the cached descriptor must survive. With
    // no open folder `fd` is -1 and the list comes back empty.
    const int copy = fd < 0 ? -1 : ::openat(fd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR* dir = copy >= 0 ? ::fdopendir(copy) : nullptr;
    if (!dir) {
        if (copy >= 0) ::close(copy);
        return names;
    }
    while (const dirent* entry = ::readdir(dir))
        if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
            names.push_back(entry->d_name);
    ::closedir(dir);
    std::sort(names.begin(), names.end());
    return names;
}

// ---- NewFolder -------------------------------------------------------------------------------

struct NewFolder::Impl {
    int parent = -1;
    std::string name;       // the target's, in `parent`
    std::string temporary;  // the folder being built, in `parent`
    std::string temporaryPath;
    std::vector<std::string> madeParents;  // deepest first
    OutputFolder folder;

    void Abandon()
    {
        // `parent` doubles as the mark of an unfinished build. After Finish or an earlier Abandon
        // it is -1, so the destructor leaves a finished folder alone.
        if (parent < 0) return;
        folder.Close();
        if (!temporary.empty()) RemoveTreeAt(parent, temporary.c_str());
        temporary.clear();
        ::close(parent);
        parent = -1;
        // Deepest first, since rmdir takes only empty folders. A parent in which something else
        // has been put meanwhile therefore stays.
        for (const std::string& made : madeParents) ::rmdir(made.c_str());
        madeParents.clear();
    }
};

NewFolder::NewFolder() : impl_(std::make_unique<Impl>()) {}
NewFolder::~NewFolder() { impl_->Abandon(); }

OutputFolder& NewFolder::Folder() { return impl_->folder; }
const std::string& NewFolder::TemporaryPath() const { return impl_->temporaryPath; }
void NewFolder::Abandon() { impl_->Abandon(); }

bool NewFolder::Begin(const std::string& target, std::string* why)
{
    Impl& s = *impl_;
    std::string parent;
    SplitPath(target, &parent, &s.name);
    if (s.name.empty() || s.name == "." || s.name == ".." || s.name == "/")
        return Fail(why, "not a name for a new folder");
    // The parents missing on the way; made, and removed again unless the folder is finished.
    std::vector<std::string> missing;
    // Climbs until something exists. For "a/b/c" with nothing there, `missing` becomes "a/b", "a",
    // and the loop ends at ".". lstat also stops at a link, even a dangling one.
    for (std::string p = parent; p != "." && p != "/";) {
        struct stat st;
        if (::lstat(p.c_str(), &st) == 0) break;
        if (errno != ENOENT) return SystemFail(why, errno);
        missing.push_back(p);
        std::string up, ignored;
        SplitPath(p, &up, &ignored);
        p = up;
    }
    // Walked backwards because a parent must exist before its child: "a" is made before "a/b".
    for (auto it = missing.rbegin(); it != missing.rend(); ++it) {
        if (::mkdir(it->c_str(), 0777) != 0) {
            const int error = errno;
            s.Abandon();
            for (auto made = missing.rbegin(); made != it; ++made) ::rmdir(made->c_str());
            return SystemFail(why, error);
        }
    }
    s.madeParents = missing;
    s.parent = ::open(parent.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (s.parent < 0) {
        const int error = errno;
        // Done by hand because Abandon returns at once while `parent` is -1.
        for (const std::string& made : s.madeParents) ::rmdir(made.c_str());
        s.madeParents.clear();
        return SystemFail(why, error);
    }
    RemoveStaleTemporaries(s.parent);
    // Its owner's alone while it is built; what it is to be once it is whole.
    int made = -1;
    for (int tries = 0; made != 0 && tries < 100; ++tries) {
        s.temporary = TemporaryName();
        made = ::mkdirat(s.parent, s.temporary.c_str(), 0700);
        if (made != 0 && errno != EEXIST) break;
    }
    if (made != 0) {
        const int error = errno;
        // None of the names tried was made by this object, and the last may be someone else's
        // folder. Cleared, it is not removed by Abandon.
        s.temporary.clear();
        s.Abandon();
        return SystemFail(why, error);
    }
    const std::string path = (parent == "." ? "" : parent + (parent == "/" ? "" : "/")) + s.temporary;
    // The last of the parents is the outermost one made here; removing it takes the temporary
    // folder along. With "a" and "a/b" made, this is "a".
    s.temporaryPath = s.madeParents.empty() ? path : s.madeParents.back();
    if (!s.folder.Open(path, why)) {
        s.Abandon();
        return false;
    }
    return true;
}

bool NewFolder::Finish(std::string* why)
{
    Impl& s = *impl_;
    if (s.parent < 0) return Fail(why, "nothing was built");
    const int fd = ::openat(s.parent, s.temporary.c_str(), kFolderFlags);
    // The folder was made with 0700; with a umask of 022 it now becomes 0755. This comes before
    // the rename, so the target never appears with the narrower mode.
    const bool moded = fd >= 0 && ::fchmod(fd, 0777 & ~Umask()) == 0;
    if (fd >= 0) ::close(fd);
    if (!moded) return SystemFail(why, errno);
    // A folder cannot be renamed over a link, so the link goes first. An empty folder at the
    // target needs no such step, as the rename replaces it.
    if (KindAt(s.parent, s.name.c_str()) == EntryKind::Link &&
        ::unlinkat(s.parent, s.name.c_str(), 0) != 0)
        return SystemFail(why, errno);
    if (::renameat(s.parent, s.temporary.c_str(), s.parent, s.name.c_str()) != 0) {
        const int error = errno;
        return Fail(why, error == ENOTEMPTY || error == EEXIST ? "it is no longer empty" : Reason(error),
                    error);
    }
    // With these cleared and `parent` at -1, neither Abandon nor the destructor removes the
    // finished folder or its parents. After a failed Finish they are still set, so it can be tried
    // again or abandoned.
    s.temporary.clear();
    s.madeParents.clear();
    s.folder.Close();
    ::close(s.parent);
    s.parent = -1;
    return true;
}

void RemoveTreeNow(const char* path) { RemoveTreeAt(AT_FDCWD, path); }

}  // namespace plat
