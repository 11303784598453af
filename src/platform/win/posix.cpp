// The Windows forms of posix.h's functions; and every file of the programs is opened binary,
// as it is on Linux (a text-mode read stops at the first ^Z and turns CR LF into LF).
#include <windows.h>

#include <cstdint>
#include <random>
#include <string>

#include "platform/paths.h"
#include "platform/win/wide.h"

namespace {

std::string ProgramName()
{
    wchar_t path[MAX_PATH];
    const DWORD n = GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring name(path, n < MAX_PATH ? n : 0);
    name = name.substr(name.find_last_of(L"/\\") + 1);
    if (name.size() > 4 && _wcsicmp(name.c_str() + name.size() - 4, L".exe") == 0) name.resize(name.size() - 4);
    return plat::Utf8(name.c_str());
}

const std::string g_programName = ProgramName();

// fontconfig reads the fonts.conf shipped beside the programs (fonts\), not one of the system's.
const bool g_fonts = [] {
    if (!_wgetenv(L"FONTCONFIG_FILE"))
        _wputenv_s(L"FONTCONFIG_FILE", plat::Wide(ProgramFolder() + "\\fonts\\fonts.conf").c_str());
    return true;
}();

const bool g_binary = (_fmode = _O_BINARY, true);

}  // namespace

const char* program_invocation_short_name = g_programName.c_str();

int mkostemp(char* pattern, int flags)
{
    (void)g_binary;
    (void)g_fonts;
    const size_t length = strlen(pattern);
    if (length < 6 || strcmp(pattern + length - 6, "XXXXXX") != 0) {
        errno = EINVAL;
        return -1;
    }
    static const char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    std::random_device device;
    for (int attempt = 0; attempt < 100; ++attempt) {
        for (size_t i = length - 6; i < length; ++i) pattern[i] = kLetters[device() % 62];
        const int fd = _open(pattern, O_RDWR | O_CREAT | O_EXCL | O_BINARY | (flags & O_CLOEXEC),
                             _S_IREAD | _S_IWRITE);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    errno = EEXIST;
    return -1;
}

char* mkdtemp(char* pattern)
{
    const size_t length = strlen(pattern);
    if (length < 6 || strcmp(pattern + length - 6, "XXXXXX") != 0) {
        errno = EINVAL;
        return nullptr;
    }
    std::random_device device;
    for (int attempt = 0; attempt < 100; ++attempt) {
        for (size_t i = length - 6; i < length; ++i) pattern[i] = "abcdefghijklmnopqrstuvwxyz0123456789"[device() % 36];
        if (_mkdir(pattern) == 0) return pattern;
        if (errno != EEXIST) return nullptr;
    }
    return nullptr;
}

int kill(int pid, int signal)
{
    if (signal != 0) {
        errno = EINVAL;
        return -1;
    }
    HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, DWORD(pid));
    if (!process) {
        // Refused access still means someone's process is there.
        errno = GetLastError() == ERROR_ACCESS_DENIED ? EPERM : ESRCH;
        return -1;
    }
    DWORD code = 0;
    const bool running = GetExitCodeProcess(process, &code) && code == STILL_ACTIVE;
    CloseHandle(process);
    if (running) return 0;
    errno = ESRCH;
    return -1;
}
