/*
 * Converts text between the program's UTF-8 and the system's UTF-16, and answers two questions
 * about a path: by spelling alone whether it names a device, and by asking the file system whether
 * it is a reparse point.
 */
#include "platform/win/wide.h"

#include <windows.h>

#include <algorithm>
#include <cctype>

namespace plat {

std::wstring Wide(const std::string& utf8)
{
    if (utf8.empty()) return {};
    // The first call only measures. The length is passed explicitly, so no terminator is counted.
    const int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), int(utf8.size()), nullptr, 0);
    std::wstring wide(size_t(std::max(n, 0)), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), int(utf8.size()), wide.data(), n);
    return wide;
}

std::string Utf8(const wchar_t* wide)
{
    if (!wide || !*wide) return {};
    const int n = WideCharToMultiByte(CP_UTF8, 0, wide, -1, nullptr, 0, nullptr, nullptr);
    // Here n counts the terminator: "ab" gives 3, cut to 2 below. A failed call's 0 becomes 1,
    // hence an empty string.
    std::string utf8(size_t(std::max(n, 1)), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide, -1, utf8.data(), n, nullptr, nullptr);
    utf8.resize(utf8.size() - 1);
    return utf8;
}

bool IsDeviceName(const std::string& path)
{
    if (path.rfind("\\\\.\\", 0) == 0 || path.rfind("\\\\?\\", 0) == 0 || path.rfind("//./", 0) == 0)
        return true;
    // The reserved names stand for devices in every folder and with any extension ("nul.txt").
    const size_t slash = path.find_last_of("/\\:");
    std::string base = path.substr(slash == std::string::npos ? 0 : slash + 1);
    base = base.substr(0, base.find('.'));
    while (!base.empty() && (base.back() == ' ')) base.pop_back();
    for (char& c : base) c = char(std::toupper(static_cast<unsigned char>(c)));
    static const char* const kReserved[] = {"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$"};
    for (const char* name : kReserved)
        if (base == name) return true;
    // "com1.log" matches as COM1; "com10" has five characters and does not.
    return base.size() == 4 && (base.rfind("COM", 0) == 0 || base.rfind("LPT", 0) == 0) &&
           base[3] >= '0' && base[3] <= '9';
}

bool IsReparsePoint(const std::string& path)
{
    const DWORD attributes = GetFileAttributesW(Wide(path).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT);
}

}  // namespace plat
