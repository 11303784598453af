// What the writers of every system share (platform/output.cpp).
#pragma once
#include <cstddef>
#include <string>
#include <vector>

namespace plat {

// The parts of a name meant to stay inside a folder; false when one is empty, "." or "..", or
// is something else to the system (on Windows a drive, a second separator, a device).
bool SplitName(const std::string& name, std::vector<std::string>* parts);
// All of `data` to `fd`; false with errno.
bool WriteAll(int fd, const void* data, size_t size);
// A name for a temporary file or folder of this process, short enough for any file name.
std::string TemporaryName();
// `path` split at its last separator into its folder ("." when it has none) and its name.
void SplitPath(const std::string& path, std::string* folder, std::string* name);

}  // namespace plat
