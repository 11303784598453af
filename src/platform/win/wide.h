// UTF-8 inside the program, UTF-16 at the Windows system calls.
#pragma once
#include <string>

namespace plat {

std::wstring Wide(const std::string& utf8);
std::string Utf8(const wchar_t* wide);
// A name Windows opens as a device (CON, NUL, COM1, a \\.\ or \\?\ path), not a file.
bool IsDeviceName(const std::string& path);
// Whether the path names a reparse point (a symbolic link or a junction).
bool IsReparsePoint(const std::string& path);

}  // namespace plat
