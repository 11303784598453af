// The clean-up list. Steps and temporary files share one list, so they are undone in the
// reverse order of their registration; a temporary file's path also sits in a fixed slot that
// a signal handler can read without a lock or an allocation.
#include "core/cleanup.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <mutex>
#include <set>
#include <vector>

#include "platform/output.h"
#include "platform/platform.h"

namespace fs = std::filesystem;

namespace {

struct Entry {
    int Id;
    void (*Step)();
    CleanupWhen When;
    std::string File;  // a temporary file (or folder) instead of a step
    int Slot;          // its slot, or -1 when all were taken
    bool Folder = false;
};

std::mutex g_lock;
std::vector<Entry> g_entries;
int g_nextId = 1;

// What a signal handler removes: paths written before `Used` is set, read only while it is.
struct FileSlot {
    std::atomic<bool> Used{false};
    bool Folder = false;
    char Path[PATH_MAX];
};
FileSlot g_slots[16];
int g_lastSlot = -1;

// Async-signal-safe: a signal handler and quick_exit run it.
void RemovePreparedFiles()
{
    for (FileSlot& slot : g_slots)
        if (slot.Used.load(std::memory_order_acquire)) {
            if (slot.Folder) plat::RemoveTreeNow(slot.Path);
            else ::unlink(slot.Path);
        }
}

int TakeSlot(const std::string& path, bool folder)
{
    if (path.size() >= PATH_MAX) return -1;
    // Round the slots, so that a slot just given back is not written while a handler that
    // started earlier may still read it.
    for (int n = 1; n <= int(std::size(g_slots)); ++n) {
        const int i = (g_lastSlot + n) % int(std::size(g_slots));
        if (g_slots[i].Used.load()) continue;
        std::memcpy(g_slots[i].Path, path.c_str(), path.size() + 1);
        g_slots[i].Folder = folder;
        g_slots[i].Used.store(true, std::memory_order_release);
        g_lastSlot = i;
        return i;
    }
    return -1;
}

void GiveSlot(int slot)
{
    if (slot >= 0) g_slots[slot].Used.store(false);
}

void RunExitCleanup()
{
    for (;;) {
        Entry entry;
        {
            std::lock_guard lock(g_lock);
            auto it = std::find_if(g_entries.rbegin(), g_entries.rend(),
                                   [](const Entry& e) { return e.When == CleanupWhen::Exit; });
            if (it == g_entries.rend()) return;
            entry = *it;
            g_entries.erase(std::next(it).base());
        }
        if (entry.Step) {
            entry.Step();
        } else {
            if (entry.Folder) plat::RemoveTreeNow(entry.File.c_str());
            else ::unlink(entry.File.c_str());
            GiveSlot(entry.Slot);
        }
    }
}

// Registers the exit handler once; the signal handlers with every temporary file, in case a
// library has taken a signal over meanwhile.
int Add(void (*step)(), CleanupWhen when, const std::string& file, bool folder = false)
{
    static const bool hooked = (std::atexit(RunExitCleanup), true);
    (void)hooked;
    std::lock_guard lock(g_lock);
    if (!file.empty()) plat::CatchEndingSignals(RemovePreparedFiles);
    const int id = g_nextId++;
    g_entries.push_back({id, step, when, file, file.empty() ? -1 : TakeSlot(file, folder), folder});
    return id;
}

std::vector<Entry>::iterator FileEntry(const std::string& path)
{
    return std::find_if(g_entries.begin(), g_entries.end(),
                        [&](const Entry& e) { return !e.Step && e.File == path; });
}

fs::path TemporaryFolder()
{
    std::error_code error;
    fs::path folder = fs::temp_directory_path(error);
    return error ? fs::path("/tmp") : folder;
}

// The process id in "NAME-PID-XXXXXX", or 0 when `file` has another form.
pid_t OwnerOf(const std::string& file, const std::string& name)
{
    if (file.size() < name.size() + 9 || file.compare(0, name.size() + 1, name + "-") != 0)
        return 0;
    const std::string rest = file.substr(name.size() + 1);
    const size_t dash = rest.find('-');
    if (dash == 0 || dash == std::string::npos || rest.size() - dash - 1 != 6 ||
        rest.find_first_not_of("0123456789") != dash)
        return 0;
    return pid_t(std::strtol(rest.c_str(), nullptr, 10));
}

// Temporaries of processes that are gone: a run killed outright (SIGKILL, a power cut) could
// not remove its own. Only regular files of this user, never through a link.
void RemoveStaleTemporaries(const fs::path& folder, const std::string& name)
{
    std::error_code error;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        const pid_t owner = OwnerOf(it->path().filename().string(), name);
        if (owner <= 0 || owner == ::getpid()) continue;
        if (::kill(owner, 0) == 0 || errno != ESRCH) continue;
        struct stat st;
        if (::lstat(it->path().string().c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
            st.st_uid == ::geteuid())
            ::unlink(it->path().string().c_str());
    }
}

}  // namespace

int AddCleanup(void (*step)(), CleanupWhen when) { return Add(step, when, {}); }

void RemoveCleanup(int id)
{
    std::lock_guard lock(g_lock);
    std::erase_if(g_entries, [&](const Entry& e) { return e.Id == id; });
}

void RunFatalCleanup()
{
    std::vector<void (*)()> steps;
    {
        std::lock_guard lock(g_lock);
        for (auto it = g_entries.rbegin(); it != g_entries.rend(); ++it)
            if (it->When == CleanupWhen::FatalError) steps.push_back(it->Step);
    }
    for (void (*step)() : steps) step();
}

std::string CreateTemporaryFile(const std::string& name, int* fd)
{
    const fs::path folder = TemporaryFolder();
    {
        // Once a run: the preview makes one on every save, and $TMPDIR may be a large folder.
        static std::set<std::string> swept;
        std::lock_guard lock(g_lock);
        if (swept.insert((folder / name).string()).second) RemoveStaleTemporaries(folder, name);
    }
    std::string path = (folder / (name + "-" + std::to_string(::getpid()) + "-XXXXXX")).string();
    *fd = ::mkostemp(path.data(), O_CLOEXEC);
    if (*fd < 0) return {};
    Add(nullptr, CleanupWhen::Exit, path);
    return path;
}

bool IsTemporaryFile(const std::string& path, const std::string& name)
{
    const fs::path file(path);
    const std::string base = file.filename().string();
    // Also the form without the process id, of earlier versions.
    const bool named =
        OwnerOf(base, name) > 0 ||
        (base.size() == name.size() + 7 && base.compare(0, name.size() + 1, name + "-") == 0);
    if (!named) return false;
    std::error_code error;
    return fs::equivalent(fs::absolute(file, error).parent_path(), TemporaryFolder(), error);
}

void RemoveTemporaryFile(const std::string& path)
{
    std::lock_guard lock(g_lock);
    ::unlink(path.c_str());
    if (auto it = FileEntry(path); it != g_entries.end()) {
        GiveSlot(it->Slot);
        g_entries.erase(it);
    }
}

void ReplaceTemporaryFile(const std::string& old, const std::string& fresh)
{
    std::lock_guard lock(g_lock);
    ::unlink(old.c_str());
    auto kept = FileEntry(old);
    auto moved = FileEntry(fresh);
    if (kept == g_entries.end() || moved == g_entries.end()) return;
    GiveSlot(kept->Slot);
    kept->Slot = moved->Slot;
    kept->File = fresh;
    g_entries.erase(moved);
}

void AddTemporaryFolder(const std::string& path) { Add(nullptr, CleanupWhen::Exit, path, true); }

void ForgetTemporaryFolder(const std::string& path)
{
    std::lock_guard lock(g_lock);
    if (auto it = FileEntry(path); it != g_entries.end()) {
        GiveSlot(it->Slot);
        g_entries.erase(it);
    }
}
