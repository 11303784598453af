// The Windows places of the reader's files: the settings under %APPDATA%\Mivora, the reading
// place under %LOCALAPPDATA%\Mivora, screenshots in the Pictures folder, the sample issue in
// the "issue" folder beside the programs.
#include "platform/paths.h"

#include <shlobj.h>
#include <windows.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <string_view>
#include <system_error>

#include "platform/win/wide.h"

// Ours, not the macro for ReplaceFileW.
#undef ReplaceFile

// Empty or "." stands for the current folder: InIssueFolder then returns the bare name, with no
// "./" in front.
std::string IssueFolder;

namespace {

// An empty result means the shell could not give the folder. The callers test for that and move on
// to their fallback.
std::string KnownFolder(const KNOWNFOLDERID& id)
{
    PWSTR path = nullptr;
    std::string folder;
    if (SHGetKnownFolderPath(id, KF_FLAG_DEFAULT, nullptr, &path) == S_OK) folder = plat::Utf8(path);
    // The shell's string is the caller's to free whether or not the call succeeded; CoTaskMemFree
    // ignores null.
    CoTaskMemFree(path);
    return folder;
}

bool IsSeparator(char c) { return c == '/' || c == '\\'; }

}  // namespace

std::string ProgramFolder()
{
    // A path too long for the buffer is cut and the buffer's own size returned, so only n below
    // the size proves the whole path came back. Otherwise the buffer doubles, 260 to 520 to 1040,
    // and the call is made again.
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD n = GetModuleFileNameW(nullptr, path.data(), DWORD(path.size()));
        if (n == 0) return {};
        if (n < path.size()) {
            path.resize(n);
            break;
        }
        path.resize(path.size() * 2);
    }
    const std::string exe = plat::Utf8(path.c_str());
    const size_t slash = exe.find_last_of("/\\");
    return slash == std::string::npos ? std::string() : exe.substr(0, slash);
}

std::string InIssueFolder(const char* name)
{
    if (IssueFolder.empty() || IssueFolder == ".") return name;
    // '/' as on Linux: Windows takes either, and the messages naming the file stay the same.
    return IssueFolder + (IsSeparator(IssueFolder.back()) ? "" : "/") + name;
}

std::string InstalledIssueFolder()
{
    const std::string folder = ProgramFolder();
    return folder.empty() ? folder : folder + "\\issue";
}

std::string HomeFolder()
{
    // The shell's answer comes first, then the environment, then the current folder, so the result
    // is never empty and callers can append to it directly.
    if (std::string home = KnownFolder(FOLDERID_Profile); !home.empty()) return home;
    if (const wchar_t* profile = _wgetenv(L"USERPROFILE"); profile && *profile)
        return plat::Utf8(profile);
    return ".";
}

std::string ConfigHomeFolder()
{
    if (std::string roaming = KnownFolder(FOLDERID_RoamingAppData); !roaming.empty()) return roaming;
    return HomeFolder() + "\\AppData\\Roaming";
}

std::string UserConfigFolder() { return ConfigHomeFolder() + "\\Mivora"; }

std::string UserStateFolder()
{
    if (std::string local = KnownFolder(FOLDERID_LocalAppData); !local.empty())
        return local + "\\Mivora";
    return HomeFolder() + "\\AppData\\Local\\Mivora";
}

// Makes the missing parents first by calling itself on the part before the last separator, until
// it meets a folder that exists. For "C:\a\b" with neither present it goes to "C:\a", where the
// ':' before the slash stops it, makes that, then "C:\a\b". On failure errno is set for the
// caller.
bool MakeFolders(const std::string& folder)
{
    const std::wstring wide = plat::Wide(folder);
    const DWORD attributes = GetFileAttributesW(wide.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES) {
        if (attributes & FILE_ATTRIBUTE_DIRECTORY) return true;
        errno = ENOTDIR;
        return false;
    }
    const size_t slash = folder.find_last_of("/\\");
    // Not above a drive ("C:") or a share's root.
    if (slash != std::string::npos && slash > 0 && folder[slash - 1] != ':' &&
        !IsSeparator(folder[slash - 1]) && !MakeFolders(folder.substr(0, slash)))
        return false;
    // "Already exists" is no failure yet: another process may have made the folder meanwhile, or a
    // trailing separator made the recursion create it. The attributes then tell a folder from a
    // file of that name.
    if (CreateDirectoryW(wide.c_str(), nullptr) || GetLastError() == ERROR_ALREADY_EXISTS) {
        const DWORD made = GetFileAttributesW(wide.c_str());
        if (made != INVALID_FILE_ATTRIBUTES && (made & FILE_ATTRIBUTE_DIRECTORY)) return true;
    }
    errno = GetLastError() == ERROR_ACCESS_DENIED ? EACCES : ENOENT;
    return false;
}

// A key not listed here leaves the folder empty and so gives the home folder, as does a known
// folder that is not there on disk.
std::string UserDirOrHome(const char* key)
{
    const std::string_view name = key;
    std::string folder;
    if (name == "XDG_PICTURES_DIR") folder = KnownFolder(FOLDERID_Pictures);
    else if (name == "XDG_DOCUMENTS_DIR") folder = KnownFolder(FOLDERID_Documents);
    else if (name == "XDG_MUSIC_DIR") folder = KnownFolder(FOLDERID_Music);
    else if (name == "XDG_DOWNLOAD_DIR") folder = KnownFolder(FOLDERID_Downloads);
    const DWORD attributes = folder.empty() ? INVALID_FILE_ATTRIBUTES : GetFileAttributesW(plat::Wide(folder).c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) return folder;
    return HomeFolder();
}

bool FolderWritable(const std::string& folder)
{
    // What the folder's access list allows shows only by trying: a file made and removed.
    const std::wstring base = plat::Wide(folder.empty() ? "." : folder);
    wchar_t probe[MAX_PATH + 16];
    // With 0 as the unique number the call itself creates the file, which is why success proves
    // write access and why the file must be deleted.
    if (GetTempFileNameW(base.c_str(), L"mvw", 0, probe) == 0) return false;
    DeleteFileW(probe);
    return true;
}

// Takes over fd and closes it on success and failure alike. errno ends as the first error met, or
// 0 on success.
bool WriteAndClose(int fd, const void* data, size_t size)
{
    const auto* bytes = static_cast<const char*>(data);
    int error = 0;
    while (size > 0 && error == 0) {
        // _write returns its count as an int, so a piece stays at 1 GiB or less: 2.5 GiB goes out
        // as 1, 1 and 0.5. A short write just moves the pointer on.
        const unsigned chunk = unsigned(size > (1u << 30) ? (1u << 30) : size);
        const int written = _write(fd, bytes, chunk);
        if (written > 0) {
            bytes += written;
            size -= size_t(written);
        } else if (written == 0) {
            // Without an error here a write that makes no progress would loop forever.
            error = ENOSPC;
        } else {
            error = errno;
        }
    }
    // On the disk before the caller counts it written (or renames it into place).
    if (error == 0 && _commit(fd) != 0 && errno != EBADF) error = errno;
    if (_close(fd) != 0 && error == 0) error = errno;
    errno = error;
    return error == 0;
}

bool RenameOver(const std::string& from, const std::string& to)
{
    // Write-through makes the call return only once the move is on the disk.
    if (MoveFileExW(plat::Wide(from).c_str(), plat::Wide(to).c_str(),
                    MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return true;
    const DWORD error = GetLastError();
    // A target held open by another program shows up as a sharing violation, reported like refused
    // access.
    errno = error == ERROR_ACCESS_DENIED || error == ERROR_SHARING_VIOLATION ? EACCES
            : error == ERROR_DISK_FULL                                        ? ENOSPC
                                                                              : ENOENT;
    return false;
}

// The data goes to a ".new" file beside the target, so the rename stays on one volume and the old
// contents remain until the new ones are completely written.
bool ReplaceFile(const std::string& path, const void* data, size_t size)
{
    const std::string fresh = path + ".new";
    // A leftover from an interrupted run would make the exclusive create below fail.
    _wunlink(plat::Wide(fresh).c_str());
    // CREATE_NEW: a reparse point planted under the new name is never written through.
    const int fd = _wopen(plat::Wide(fresh).c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY | _O_NOINHERIT,
                          _S_IREAD | _S_IWRITE);
    if (fd < 0) return false;
    if (WriteAndClose(fd, data, size) && RenameOver(fresh, path)) return true;
    const int error = errno;
    _wunlink(plat::Wide(fresh).c_str());
    errno = error;  // for the caller's message
    return false;
}
