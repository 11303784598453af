// The live preview's folder watch on Windows: one ReadDirectoryChangesW over the whole tree,
// asked again after each answer and looked at without waiting on every poll.
#include <mutex>

#include "platform/platform.h"
// After the platform's names, which its macros would replace.
#include <windows.h>
#include "platform/win/wide.h"

namespace plat {
namespace {

constexpr DWORD kChanges = FILE_NOTIFY_CHANGE_FILE_NAME | FILE_NOTIFY_CHANGE_DIR_NAME |
                           FILE_NOTIFY_CHANGE_LAST_WRITE | FILE_NOTIFY_CHANGE_SIZE;

std::mutex g_lock;
std::string g_folder;
bool (*g_ignored)(const std::string& path) = nullptr;
HANDLE g_handle = INVALID_HANDLE_VALUE;  // the folder's; INVALID while it is gone
HANDLE g_event = nullptr;
BY_HANDLE_FILE_INFORMATION g_identity{};  // of the folder the handle holds
OVERLAPPED g_overlapped{};
alignas(DWORD) char g_buffer[64 * 1024];

bool Ask()
{
    ResetEvent(g_event);
    g_overlapped = OVERLAPPED{};
    g_overlapped.hEvent = g_event;
    return ReadDirectoryChangesW(g_handle, g_buffer, sizeof g_buffer, TRUE, kChanges, nullptr,
                                 &g_overlapped, nullptr);
}

void Close()
{
    if (g_handle == INVALID_HANDLE_VALUE) return;
    CancelIoEx(g_handle, &g_overlapped);
    DWORD ignored;
    GetOverlappedResult(g_handle, &g_overlapped, &ignored, TRUE);
    CloseHandle(g_handle);
    g_handle = INVALID_HANDLE_VALUE;
}

// Opened so that the folder can still be deleted or renamed under the watch.
bool Open()
{
    g_handle = CreateFileW(Wide(g_folder).c_str(), FILE_LIST_DIRECTORY,
                           FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                           OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OVERLAPPED, nullptr);
    if (g_handle == INVALID_HANDLE_VALUE) return false;
    if (GetFileInformationByHandle(g_handle, &g_identity) && Ask()) return true;
    CloseHandle(g_handle);
    g_handle = INVALID_HANDLE_VALUE;
    return false;
}

// The folder now under the name, as the file system knows it; false when there is none.
bool IdentityOf(BY_HANDLE_FILE_INFORMATION* info)
{
    HANDLE folder = CreateFileW(Wide(g_folder).c_str(), FILE_READ_ATTRIBUTES,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (folder == INVALID_HANDLE_VALUE) return false;
    const bool known = GetFileInformationByHandle(folder, info) &&
                       (info->dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY);
    CloseHandle(folder);
    return known;
}

// Whether the watched folder is still the one under its name: one deleted, moved away or
// replaced by another is no longer followed by the handle.
bool SameFolder()
{
    BY_HANDLE_FILE_INFORMATION now;
    return IdentityOf(&now) && now.dwVolumeSerialNumber == g_identity.dwVolumeSerialNumber &&
           now.nFileIndexHigh == g_identity.nFileIndexHigh && now.nFileIndexLow == g_identity.nFileIndexLow;
}

// Whether the answer names a change that counts; a full buffer (length 0) counts.
bool Counts(DWORD length)
{
    if (length == 0) return true;
    bool changed = false;
    for (DWORD at = 0;;) {
        FILE_NOTIFY_INFORMATION* note;
        note = reinterpret_cast<FILE_NOTIFY_INFORMATION*>(g_buffer + at);
        std::wstring name(note->FileName, note->FileNameLength / sizeof(wchar_t));
        std::string path = g_folder + "/" + Utf8(name.c_str());
        for (char& c : path)
            if (c == '\\') c = '/';
        if (!g_ignored || !g_ignored(path)) changed = true;
        if (note->NextEntryOffset == 0) break;
        at += note->NextEntryOffset;
    }
    return changed;
}

}  // namespace

bool WatchFolder(const std::string& folder, bool (*ignored)(const std::string& path))
{
    std::lock_guard lock(g_lock);
    Close();
    if (!g_event) g_event = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    if (!g_event) return false;
    g_folder = folder;
    g_ignored = ignored;
    return Open();
}

const std::string& WatchedFolder() { return g_folder; }

bool FolderChanged()
{
    std::lock_guard lock(g_lock);
    if (g_folder.empty()) return false;
    bool changed = false;
    if (g_handle != INVALID_HANDLE_VALUE) {
        DWORD length = 0;
        if (GetOverlappedResult(g_handle, &g_overlapped, &length, FALSE)) {
            changed = Counts(length);
            if (!Ask()) Close();
        } else if (GetLastError() != ERROR_IO_INCOMPLETE) {
            Close();
        }
        if (g_handle != INVALID_HANDLE_VALUE && !SameFolder()) Close();
        if (g_handle == INVALID_HANDLE_VALUE) changed = true;
    }
    // A folder back under the name (or another one put in its place) is watched again and
    // read afresh.
    BY_HANDLE_FILE_INFORMATION there;
    if (g_handle == INVALID_HANDLE_VALUE && IdentityOf(&there) && Open()) changed = true;
    return changed;
}

bool FolderPresent()
{
    std::lock_guard lock(g_lock);
    return g_handle != INVALID_HANDLE_VALUE;
}

}  // namespace plat
