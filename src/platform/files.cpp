/*
 * Opens a path only if it is a regular file, checking it by name before the open and by descriptor
 * after it, and puts the reason for a refusal into words; the stream version wraps that same
 * descriptor.
 */
#include "platform/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace plat {
namespace {

const char* KindOf(mode_t mode)
{
    if (S_ISDIR(mode)) return "a folder, not a regular file";
    if (S_ISFIFO(mode)) return "a FIFO, not a regular file";
    if (S_ISCHR(mode)) return "a character device, not a regular file";
    if (S_ISBLK(mode)) return "a block device, not a regular file";
    if (S_ISSOCK(mode)) return "a socket, not a regular file";
    return "not a regular file";
}

int Refuse(std::string* why, const std::string& reason)
{
    if (why) *why = reason;
    return -1;
}

}  // namespace

int OpenRegularFile(const char* path, std::string* why)
{
    // Looked at first, so that no device is even opened; checked again on what was opened.
    struct stat st;
    if (::stat(path, &st) != 0) return Refuse(why, std::strerror(errno));
    if (!S_ISREG(st.st_mode)) return Refuse(why, KindOf(st.st_mode));
    // The path may name a FIFO by now; without O_NONBLOCK the open would wait for a writer.
    const int fd = ::open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return Refuse(why, std::strerror(errno));
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        // When fstat fails, st still holds the regular mode from stat, which selects the errno
        // text; it is copied before close can change errno.
        const std::string reason = S_ISREG(st.st_mode) ? std::strerror(errno) : KindOf(st.st_mode);
        ::close(fd);
        return Refuse(why, reason);
    }
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    return fd;
}

std::FILE* OpenRegularStream(const char* path, std::string* why)
{
    const int fd = OpenRegularFile(path, why);
    if (fd < 0) return nullptr;
    std::FILE* file = ::fdopen(fd, "rb");
    // Only a successful fdopen hands the descriptor to the stream, so here it must still be
    // closed.
    if (!file) {
        if (why) *why = std::strerror(errno);
        ::close(fd);
    }
    return file;
}

}  // namespace plat
