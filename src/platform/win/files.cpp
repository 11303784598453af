// Files named by someone else, on Windows: only a regular file on a disk opens; a device name
// (CON, NUL, \\.\...), a folder, a pipe and a reparse point (a symbolic link, a junction) are
// refused, as the Linux build refuses devices, FIFOs and what is not a file.
#include "platform/files.h"

#include <windows.h>

#include <cerrno>
#include <cstring>

#include "platform/win/wide.h"

namespace plat {
namespace {

int Refuse(std::string* why, const std::string& reason)
{
    if (why) *why = reason;
    return -1;
}

std::string SystemReason(DWORD error)
{
    switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
        return std::strerror(ENOENT);
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
        return std::strerror(EACCES);
    default:
        return std::strerror(EIO);
    }
}

}  // namespace

int OpenRegularFile(const char* path, std::string* why)
{
    if (IsDeviceName(path)) return Refuse(why, "a device, not a regular file");
    const std::wstring wide = Wide(path);
    const DWORD attributes = GetFileAttributesW(wide.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) return Refuse(why, SystemReason(GetLastError()));
    if (attributes & FILE_ATTRIBUTE_REPARSE_POINT) return Refuse(why, "a link, not a regular file");
    if (attributes & FILE_ATTRIBUTE_DIRECTORY) return Refuse(why, "a folder, not a regular file");
    // Not through a reparse point put there since: the handle is the name's own.
    HANDLE handle = CreateFileW(wide.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT,
                                nullptr);
    if (handle == INVALID_HANDLE_VALUE) return Refuse(why, SystemReason(GetLastError()));
    BY_HANDLE_FILE_INFORMATION info;
    if (GetFileType(handle) != FILE_TYPE_DISK || !GetFileInformationByHandle(handle, &info) ||
        (info.dwFileAttributes & (FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DIRECTORY))) {
        CloseHandle(handle);
        return Refuse(why, "not a regular file");
    }
    const int fd = _open_osfhandle(intptr_t(handle), _O_RDONLY | _O_BINARY);
    if (fd < 0) {
        CloseHandle(handle);
        return Refuse(why, std::strerror(EMFILE));
    }
    return fd;
}

std::FILE* OpenRegularStream(const char* path, std::string* why)
{
    const int fd = OpenRegularFile(path, why);
    if (fd < 0) return nullptr;
    std::FILE* file = ::_fdopen(fd, "rb");
    if (!file) {
        if (why) *why = std::strerror(errno);
        ::_close(fd);
    }
    return file;
}

}  // namespace plat
