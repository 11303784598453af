// The parts of the writer that are the same on every system; the rest is in output_posix.cpp
// and win/output.cpp.
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <string_view>

#include "platform/output.h"
#include "platform/output_parts.h"
#ifdef _WIN32
#include "platform/win/wide.h"
#endif

namespace plat {
namespace {

#ifdef _WIN32
constexpr std::string_view kSeparators = "/\\";
#else
constexpr std::string_view kSeparators = "/";
#endif

// Atomic, so one thread can install the callbacks while another is writing. Null means nobody
// watches, and the two calls at the end then do nothing.
std::atomic<void (*)(const std::string&)> g_made{nullptr}, g_gone{nullptr};

}  // namespace

bool SplitName(const std::string& name, std::vector<std::string>* parts)
{
    parts->clear();
    for (size_t start = 0;;) {
        const size_t end = name.find('/', start);
        // At the last part `end` is npos, and substr clamps the huge length to what remains: "a/b"
        // gives "a", then "b".
        parts->push_back(name.substr(start, end - start));
        const std::string& part = parts->back();
        // An empty part comes from "", "/a", "a//b" or "a/". On false, `parts` still holds what
        // was split so far.
        if (part.empty() || part == "." || part == "..") return false;
#ifdef _WIN32
        if (part.find_first_of("\\:") != std::string::npos || IsDeviceName(part)) return false;
#endif
        if (end == std::string::npos) return true;
        start = end + 1;
    }
}

bool WriteAll(int fd, const void* data, size_t size)
{
    const auto* bytes = static_cast<const char*>(data);
    while (size > 0) {
        // At most 1 GiB at a time: Windows takes the count as an unsigned int.
        const auto n = ::write(fd, bytes, unsigned(std::min<size_t>(size, 1u << 30)));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        // A return of zero sets no errno, and trying again could loop for ever, so it is reported
        // as a full disk.
        if (n == 0) {
            errno = ENOSPC;
            return false;
        }
        bytes += n;
        size -= size_t(n);
    }
    return true;
}

std::string TemporaryName()
{
    // The process id keeps processes apart and the counter keeps threads and calls apart. OwnerOf
    // in output_posix.cpp parses this form, so the two must change together.
    static std::atomic<unsigned> counter{0};
    return ".mivora-" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
}

void SplitPath(const std::string& path, std::string* folder, std::string* name)
{
    std::string trimmed = path;
    // "out/" becomes "out", so the name is not empty; the size test keeps "/" itself, which splits
    // into "/" and "".
    while (trimmed.size() > 1 && kSeparators.find(trimmed.back()) != std::string_view::npos)
        trimmed.pop_back();
    const size_t slash = trimmed.find_last_of(kSeparators);
    *folder = slash == std::string::npos ? "." : trimmed.substr(0, slash == 0 ? 1 : slash);
    *name = slash == std::string::npos ? trimmed : trimmed.substr(slash + 1);
}

bool WriteFileAt(const std::string& path, const void* data, size_t size, std::string* why,
                 Existing existing)
{
    std::string folder, name;
    SplitPath(path, &folder, &name);
    OutputFolder out;
    // Write runs only after a successful Open, so `why` holds the reason of whichever step failed.
    return out.Open(folder, why, true) && out.Write(name, data, size, why, existing);
}

void WatchTemporaryFiles(void (*made)(const std::string& path), void (*gone)(const std::string& path))
{
    g_made = made;
    g_gone = gone;
}

void WritingFile(const std::string& path)
{
    if (auto made = g_made.load()) made(path);
}

void FileWritten(const std::string& path)
{
    if (auto gone = g_gone.load()) gone(path);
}

}  // namespace plat
