// The live preview's folder watch on inotify. The kernel queues an event while the write or
// rename that causes it runs, so a poll after a change made at a sync point always sees it:
// the headless platform's runs stay the same from one run to the next.
#include "platform/platform.h"

#include <sys/inotify.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <map>
#include <mutex>

namespace plat {
namespace {

constexpr uint32_t kEvents =
    IN_CLOSE_WRITE | IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_DELETE_SELF;

std::mutex g_lock;
int g_fd = -1;
std::string g_folder;
std::map<int, std::string> g_folders;  // watch descriptor -> folder

// Watches `folder` and every folder below it; editors and unpackers make new ones too.
void WatchTree(const std::string& folder)
{
    const int wd = ::inotify_add_watch(g_fd, folder.c_str(), kEvents | IN_ONLYDIR);
    if (wd < 0) return;
    g_folders[wd] = folder;
    std::error_code error;
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
        if (it->is_directory(error) && !it->is_symlink(error)) WatchTree(it->path().string());
}

}  // namespace

bool WatchFolder(const std::string& folder)
{
    std::lock_guard lock(g_lock);
    if (g_fd < 0) g_fd = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (g_fd < 0) return false;
    g_folder = folder;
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
            changed = true;
            const auto folder = g_folders.find(event.wd);
            if ((event.mask & IN_ISDIR) && (event.mask & (IN_CREATE | IN_MOVED_TO)) &&
                folder != g_folders.end() && event.len > 0)
                WatchTree(folder->second + "/" + name);
        }
    }
    return changed;
}

}  // namespace plat
