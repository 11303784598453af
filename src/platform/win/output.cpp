// The writer on Windows: names reached by their paths from the opened folder, each part looked
// at on the way so that a reparse point (a symbolic link, a junction) is replaced, never
// followed; new files made with CREATE_NEW under a name of their own and moved into place with
// MoveFileExW, which replaces the old file in one step.
#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/output.h"
#include "platform/output_parts.h"
#include "platform/win/wide.h"
// After the platform's names, which its macros would replace.
#include <windows.h>

namespace plat {
namespace {

// Returns false in every case so that a caller can report and leave in one statement, `return
// Fail(why, ...)`; a null `why` drops the reason.
bool Fail(std::string* why, const std::string& reason)
{
    if (why) *why = reason;
    return false;
}

// Puts Windows errors into errno values, so that failures of the Win32 calls and of the C runtime
// calls both end as `strerror` texts. Errors without a case here become EIO.
int ErrnoOf(DWORD error)
{
    switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
        return ENOENT;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
        return EACCES;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
        return ENOSPC;
    case ERROR_ALREADY_EXISTS:
    case ERROR_FILE_EXISTS:
        return EEXIST;
    case ERROR_DIR_NOT_EMPTY:
        return ENOTEMPTY;
    case ERROR_DIRECTORY:
        return ENOTDIR;
    default:
        return EIO;
    }
}

// Reads the thread's last error, so it has to be called before any other Win32 call, such as a
// cleanup, can overwrite it.
std::string LastReason() { return std::strerror(ErrnoOf(GetLastError())); }

// An empty folder and "." both mean the current one and add no prefix: "." and "a" give "a", while
// "out" and "a" give "out/a".
std::string Join(const std::string& folder, const std::string& name)
{
    return folder.empty() || folder == "." ? name : folder + "/" + name;
}

DWORD Attributes(const std::string& path) { return GetFileAttributesW(Wide(path).c_str()); }

// The reparse test comes first because a junction or a link to a folder carries the directory
// attribute too and would otherwise pass for a plain folder. None also covers a path whose
// attributes can't be read for another reason than absence.
EntryKind KindAt(const std::string& path)
{
    const DWORD attributes = Attributes(path);
    if (attributes == INVALID_FILE_ATTRIBUTES) return EntryKind::None;
    if (attributes & FILE_ATTRIBUTE_REPARSE_POINT) return EntryKind::Link;
    if (attributes & FILE_ATTRIBUTE_DIRECTORY) return EntryKind::Folder;
    if (attributes & FILE_ATTRIBUTE_DEVICE) return EntryKind::Other;
    return EntryKind::File;
}

// A link itself, never what it names: a link to a folder goes as a folder does.
bool RemoveLink(const std::string& path)
{
    const DWORD attributes = Attributes(path);
    const std::wstring wide = Wide(path);
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)
               ? RemoveDirectoryW(wide.c_str())
               : DeleteFileW(wide.c_str());
}

// Goes depth first, since RemoveDirectoryW takes only empty folders. Links are removed themselves
// and never entered, so nothing outside the tree is touched. Below depth 64 it stops descending
// and a folder there goes only if it is empty. Failures are not reported: an entry that stays
// keeps its parents in place as well.
void RemoveTree(const std::string& path, int depth)
{
    if (KindAt(path) != EntryKind::Folder || depth > 64) {
        RemoveLink(path);
        return;
    }
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW(Wide(path + "/*").c_str(), &found);
    if (search != INVALID_HANDLE_VALUE) {
        do {
            const std::string name = Utf8(found.cFileName);
            // Without this test the walk would go into the folder itself and its parent.
            if (name != "." && name != "..") RemoveTree(path + "/" + name, depth + 1);
        } while (FindNextFileW(search, &found));
        FindClose(search);
    }
    RemoveDirectoryW(Wide(path).c_str());
}

}  // namespace

// ---- OutputFolder ----------------------------------------------------------------------------

struct OutputFolder::Impl {
    std::string path;
    // Set only by a successful Open; while it is false, the methods that take a name refuse it or
    // find nothing.
    bool open = false;
    bool sync = false;
    // Names relative to the opened folder, in the order their links were replaced.
    std::vector<std::string> replacedLinks;

    // The path of the folder `parts[0..count)`; made on the way with `make`. False with errno.
    bool Folder(const std::vector<std::string>& parts, size_t count, bool make, std::string* folder)
    {
        std::string at = path, name;
        for (size_t i = 0; i < count; ++i) {
            // Builds the name relative to the opened folder beside the full path: parts "a", "b"
            // give "a", then "a/b". This is the form recorded in `replacedLinks`.
            name += (i ? "/" : "") + parts[i];
            at = Join(at, parts[i]);
            const EntryKind kind = KindAt(at);
            if (kind == EntryKind::Folder) continue;
            // Without `make` each part must already be a real folder, so looking something up
            // never changes the disk. With it, a missing part is created and a link gives way to a
            // new folder, but a file in the way stops the walk with ENOTDIR.
            if (!make || (kind != EntryKind::None && kind != EntryKind::Link)) {
                errno = kind == EntryKind::None ? ENOENT : kind == EntryKind::Link ? ELOOP : ENOTDIR;
                return false;
            }
            if (kind == EntryKind::Link) {
                if (!RemoveLink(at)) return errno = ErrnoOf(GetLastError()), false;
                replacedLinks.push_back(name);
            }
            // A folder that appeared between the look and this call is accepted.
            if (!CreateDirectoryW(Wide(at).c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS)
                return errno = ErrnoOf(GetLastError()), false;
        }
        *folder = at;
        return true;
    }
};

OutputFolder::OutputFolder() : impl_(std::make_unique<Impl>()) {}
OutputFolder::~OutputFolder() = default;

// Starts from a new Impl, so the list of replaced links begins empty and a failed Open leaves the
// object closed, whatever was open before. No handle is held: later calls build their paths from
// `path`.
bool OutputFolder::Open(const std::string& path, std::string* why, bool sync)
{
    impl_ = std::make_unique<Impl>();
    impl_->path = path;
    impl_->sync = sync;
    const DWORD attributes = Attributes(path.empty() ? "." : path);
    if (attributes == INVALID_FILE_ATTRIBUTES) return Fail(why, LastReason());
    if (!(attributes & FILE_ATTRIBUTE_DIRECTORY)) return Fail(why, "not a folder");
    impl_->open = true;
    return true;
}

const std::string& OutputFolder::Path() const { return impl_->path; }

// References got earlier from Path() or ReplacedLinks() point into the old Impl and end here, as
// they do at Open.
void OutputFolder::Close() { impl_ = std::make_unique<Impl>(); }

const std::vector<std::string>& OutputFolder::ReplacedLinks() const { return impl_->replacedLinks; }

// The data goes to a temporary file in the same folder, which is then renamed over the name, so
// readers see the old content or the new, never a half-written file. Missing parent folders are
// made on the way. The steps after the write run only while `done` holds, and `error` keeps the
// reason of the first that failed.
bool OutputFolder::Write(const std::string& name, const void* data, size_t size, std::string* why,
                         Existing)
{
    std::vector<std::string> parts;
    if (!impl_->open || !SplitName(name, &parts)) return Fail(why, "not a name inside the folder");
    std::string folder;
    if (!impl_->Folder(parts, parts.size() - 1, true, &folder)) return Fail(why, std::strerror(errno));
    const std::string file = Join(folder, parts.back());
    const EntryKind old = KindAt(file);
    if (old != EntryKind::None && old != EntryKind::File && old != EntryKind::Link)
        return Fail(why, "it exists and is not a regular file");
    const std::string temporary = Join(folder, TemporaryName());
    // Watched from before it exists to after it is renamed: a Ctrl+C in between removes it.
    WritingFile(temporary);
    // _O_EXCL makes the call fail if the temporary name is already taken, rather than write into
    // what is there.
    const int fd = _wopen(Wide(temporary).c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY | _O_NOINHERIT,
                          _S_IREAD | _S_IWRITE);
    if (fd < 0) {
        // Saved first, since FileWritten may change errno.
        const int error = errno;
        FileWritten(temporary);
        return Fail(why, std::strerror(error));
    }
    // With `sync` the data is flushed to the disk before the rename, so that the name does not
    // come to stand for content not yet stored.
    bool done = WriteAll(fd, data, size);
    if (done && impl_->sync && _commit(fd) != 0) done = false;
    int error = errno;
    // The file must be closed before the move: the C runtime opens it without delete sharing, and
    // Windows refuses to rename it while it is open. A failed close counts as a failed write, but
    // does not hide an earlier error.
    if (_close(fd) != 0 && done) done = false, error = errno;
    // A link at the name goes first: the new file takes its place instead of its target's.
    if (done && old == EntryKind::Link && !RemoveLink(file)) done = false, error = ErrnoOf(GetLastError());
    if (done && !MoveFileExW(Wide(temporary).c_str(), Wide(file).c_str(),
                             MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        done = false, error = ErrnoOf(GetLastError());
    if (!done) DeleteFileW(Wide(temporary).c_str());
    FileWritten(temporary);
    if (!done) return Fail(why, std::strerror(error));
    if (old == EntryKind::Link) impl_->replacedLinks.push_back(name);
    return true;
}

// All parts are walked, the last included, so an existing folder counts as success and a link at
// the name is replaced by a real folder.
bool OutputFolder::MakeFolder(const std::string& name, std::string* why)
{
    std::vector<std::string> parts;
    std::string folder;
    if (!impl_->open || !SplitName(name, &parts)) return Fail(why, "not a name inside the folder");
    if (!impl_->Folder(parts, parts.size(), true, &folder)) return Fail(why, std::strerror(errno));
    return true;
}

// A bad name, a missing parent and a parent that is a link all give None, the same as a missing
// entry.
EntryKind OutputFolder::KindOf(const std::string& name) const
{
    std::vector<std::string> parts;
    std::string folder;
    if (!impl_->open || !SplitName(name, &parts)) return EntryKind::None;
    if (!impl_->Folder(parts, parts.size() - 1, false, &folder)) return EntryKind::None;
    return KindAt(Join(folder, parts.back()));
}

// Succeeds only when the whole file fits into `limit` bytes. A file of exactly `limit` passes, as
// the next read returns 0. After a failure during reading, `bytes` may hold the beginning of the
// file.
bool OutputFolder::Read(const std::string& name, size_t limit, std::string* bytes) const
{
    std::vector<std::string> parts;
    std::string folder;
    if (!impl_->open || !SplitName(name, &parts)) return false;
    if (!impl_->Folder(parts, parts.size() - 1, false, &folder)) return false;
    const std::string file = Join(folder, parts.back());
    if (KindAt(file) != EntryKind::File) return false;
    const int fd = _wopen(Wide(file).c_str(), _O_RDONLY | _O_BINARY | _O_NOINHERIT);
    if (fd < 0) return false;
    bytes->clear();
    char buffer[8192];
    bool ok = true;
    for (;;) {
        const int n = _read(fd, buffer, sizeof buffer);
        // With a limit of 10000 and a file of 12000 bytes, the first 8192 are kept; the next 3808
        // would exceed the limit, so n is not 0 and the result is false. Testing n first keeps a
        // -1 out of the unsigned sum.
        if (n <= 0 || bytes->size() + size_t(n) > limit) {
            ok = n == 0;
            break;
        }
        bytes->append(buffer, size_t(n));
    }
    _close(fd);
    return ok;
}

bool OutputFolder::Remove(const std::string& name, std::string* why, bool folder)
{
    std::vector<std::string> parts;
    std::string parent;
    if (!impl_->open || !SplitName(name, &parts)) return Fail(why, "not a name inside the folder");
    if (!impl_->Folder(parts, parts.size() - 1, false, &parent)) return Fail(why, std::strerror(errno));
    const std::wstring path = Wide(Join(parent, parts.back()));
    const bool removed = folder ? RemoveDirectoryW(path.c_str()) : RemoveLink(Join(parent, parts.back()));
    return removed || Fail(why, LastReason());
}

// An empty name lists the opened folder itself. A folder that can't be read gives an empty list,
// like one with nothing in it.
std::vector<std::string> OutputFolder::List(const std::string& name) const
{
    std::vector<std::string> names, parts;
    std::string folder = impl_->path;
    if (!impl_->open) return names;
    if (!name.empty() && (!SplitName(name, &parts) || !impl_->Folder(parts, parts.size(), false, &folder)))
        return names;
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW(Wide(Join(folder, "*")).c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return names;
    do {
        std::string entry = Utf8(found.cFileName);
        if (entry != "." && entry != "..") names.push_back(std::move(entry));
    } while (FindNextFileW(search, &found));
    FindClose(search);
    // The order FindNextFileW gives depends on the file system; sorting makes it the same
    // everywhere.
    std::sort(names.begin(), names.end());
    return names;
}

// ---- NewFolder -------------------------------------------------------------------------------

struct NewFolder::Impl {
    bool begun = false;
    std::string target;
    std::string temporaryPath;             // what goes should the process end
    std::string temporary;                 // the folder being built
    std::vector<std::string> madeParents;  // deepest first
    OutputFolder folder;

    // Does nothing unless a build is under way, so it may be called repeatedly, and the destructor
    // can call it after Finish. The parents go deepest first, each empty by then; one that has
    // gained other content stays, because RemoveDirectoryW refuses it.
    void Abandon()
    {
        if (!begun) return;
        folder.Close();
        if (!temporary.empty()) RemoveTree(temporary, 0);
        temporary.clear();
        for (const std::string& made : madeParents) RemoveDirectoryW(Wide(made).c_str());
        madeParents.clear();
        begun = false;
    }
};

NewFolder::NewFolder() : impl_(std::make_unique<Impl>()) {}
NewFolder::~NewFolder() { impl_->Abandon(); }

OutputFolder& NewFolder::Folder() { return impl_->folder; }
const std::string& NewFolder::TemporaryPath() const { return impl_->temporaryPath; }
void NewFolder::Abandon() { impl_->Abandon(); }

// Builds beside the target, under a temporary name in the same parent, so that Finish needs only a
// rename on one volume. Until then nothing stands at the target's name.
bool NewFolder::Begin(const std::string& target, std::string* why)
{
    Impl& s = *impl_;
    std::string parent, name;
    SplitPath(target, &parent, &name);
    if (name.empty() || name == "." || name == ".." || name == "/" || name == "\\" || IsDeviceName(name))
        return Fail(why, "not a name for a new folder");
    std::vector<std::string> missing;
    // Climbs from the parent to the first folder that exists. For "a/b/new" with "a" missing,
    // `missing` becomes "a/b", "a": deepest first, so creation walks it backwards. Any error other
    // than "not found" ends Begin before a folder is made.
    for (std::string p = parent; p != "." && p.size() > 1 && p.back() != ':';) {
        if (Attributes(p) != INVALID_FILE_ATTRIBUTES) break;
        if (GetLastError() != ERROR_FILE_NOT_FOUND && GetLastError() != ERROR_PATH_NOT_FOUND)
            return Fail(why, LastReason());
        missing.push_back(p);
        std::string up, ignored;
        SplitPath(p, &up, &ignored);
        p = up;
    }
    for (auto it = missing.rbegin(); it != missing.rend(); ++it) {
        if (!CreateDirectoryW(Wide(*it).c_str(), nullptr)) {
            const std::string reason = LastReason();
            for (auto made = missing.rbegin(); made != it; ++made) RemoveDirectoryW(Wide(*made).c_str());
            return Fail(why, reason);
        }
    }
    s.madeParents = missing;
    s.begun = true;
    s.target = target;
    s.temporary = Join(parent, TemporaryName());
    if (!CreateDirectoryW(Wide(s.temporary).c_str(), nullptr)) {
        const std::string reason = LastReason();
        // This folder was not made here, so its name is cleared to keep Abandon from deleting a
        // tree of someone else's. The reason is taken before Abandon overwrites the last error.
        s.temporary.clear();
        s.Abandon();
        return Fail(why, reason);
    }
    // The topmost folder made here, which holds all the rest: for "a/b/new" with "a" new it is
    // "a", and with no new parents it is the temporary folder itself.
    s.temporaryPath = s.madeParents.empty() ? s.temporary : s.madeParents.back();
    if (!s.folder.Open(s.temporary, why)) {
        s.Abandon();
        return false;
    }
    return true;
}

// On failure `begun` stays true and the temporary folder remains, so Abandon or the destructor can
// still clear it away.
bool NewFolder::Finish(std::string* why)
{
    Impl& s = *impl_;
    if (!s.begun) return Fail(why, "nothing was built");
    // From here on, writes through the reference Folder() gave are refused.
    s.folder.Close();
    const EntryKind kind = KindAt(s.target);
    // An empty folder or a link at the name gives way; a folder with something in it stays.
    if (kind == EntryKind::Link && !RemoveLink(s.target)) return Fail(why, LastReason());
    if (kind == EntryKind::Folder && !RemoveDirectoryW(Wide(s.target).c_str()))
        return Fail(why, GetLastError() == ERROR_DIR_NOT_EMPTY ? "it is no longer empty" : LastReason());
    // Without the replace flag the move fails if something has appeared at the target since it was
    // cleared.
    if (!MoveFileExW(Wide(s.temporary).c_str(), Wide(s.target).c_str(), 0))
        return Fail(why, GetLastError() == ERROR_ALREADY_EXISTS ? "it is no longer empty" : LastReason());
    s.temporary.clear();
    s.madeParents.clear();
    // Makes the destructor's Abandon return at once, leaving the finished folder and its new
    // parents in place.
    s.begun = false;
    return true;
}

void RemoveTreeNow(const char* path) { RemoveTree(path, 0); }

}  // namespace plat
