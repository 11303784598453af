// The live preview's folder watch on inotify. The kernel queues an event while the write or
// rename that causes it runs, so a poll after a change made at a sync point always sees it:
// the headless platform's runs stay the same from one run to the next.
#include "platform/platform.h"

#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <map>
#include <mutex>

namespace plat {
namespace {

constexpr uint32_t kEvents = IN_CLOSE_WRITE | IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO |
                             IN_DELETE_SELF | IN_MOVE_SELF;

std::mutex g_lock;
int g_fd = -1;
std::string g_folder;
bool (*g_ignored)(const std::string& path) = nullptr;
std::map<int, std::string> g_folders;  // watch descriptor -> folder
int g_root = -1;                       // the folder's own watch; -1 while it is gone

// Watches `folder` and every folder below it; editors and unpackers make new ones too.
void WatchTree(const std::string& folder)
{
    const int wd = ::inotify_add_watch(g_fd, folder.c_str(), kEvents | IN_ONLYDIR);
    if (wd < 0) return;
    g_folders[wd] = folder;
    if (folder == g_folder) g_root = wd;
    std::error_code error;
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
        if (it->is_directory(error) && !it->is_symlink(error)) WatchTree(it->path().string());
}

// The folder was deleted or moved away: the watches left follow nothing of it.
void LoseRoot()
{
    for (const auto& [wd, folder] : g_folders) ::inotify_rm_watch(g_fd, wd);
    g_folders.clear();
    g_root = -1;
}

}  // namespace

bool WatchFolder(const std::string& folder, bool (*ignored)(const std::string& path))
{
    std::lock_guard lock(g_lock);
    if (g_fd < 0) g_fd = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (g_fd < 0) return false;
    g_folder = folder;
    g_ignored = ignored;
    WatchTree(folder);
    return !g_folders.empty();
}

const std::string& WatchedFolder() { return g_folder; }

bool FolderChanged()
{
    std::lock_guard lock(g_lock);
    if (g_fd < 0) return false;
    bool changed = false;
    alignas(inotify_event) char buffer[16384];
    for (;;) {
        const ssize_t length = ::read(g_fd, buffer, sizeof buffer);
        if (length <= 0) break;
        for (ssize_t at = 0; at < length;) {
            inotify_event event;
            std::memcpy(&event, buffer + at, sizeof event);
            const char* name = buffer + at + sizeof event;
            at += ssize_t(sizeof event + event.len);
            if (event.mask & IN_IGNORED) {
                g_folders.erase(event.wd);
                continue;
            }
            const auto folder = g_folders.find(event.wd);
            if (folder == g_folders.end() && event.wd >= 0) continue;  // a watch given up
            if (event.wd == g_root && (event.mask & (IN_DELETE_SELF | IN_MOVE_SELF))) {
                LoseRoot();
                changed = true;
                continue;
            }
            const std::string path =
                event.len > 0 && folder != g_folders.end() ? folder->second + "/" + name : "";
            if (!path.empty() && g_ignored && g_ignored(path)) continue;
            changed = true;
            if ((event.mask & IN_ISDIR) && (event.mask & (IN_CREATE | IN_MOVED_TO)) &&
                !path.empty())
                WatchTree(path);
        }
    }
    // A folder back under the name (re-created, moved back, checked out anew) is watched again
    // and read afresh.
    struct stat st;
    if (g_root < 0 && !g_folder.empty() && ::stat(g_folder.c_str(), &st) == 0 &&
        S_ISDIR(st.st_mode)) {
        WatchTree(g_folder);
        changed = true;
    }
    return changed;
}

bool FolderPresent()
{
    std::lock_guard lock(g_lock);
    return g_root >= 0;
}

}  // namespace plat
