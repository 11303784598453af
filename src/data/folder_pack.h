// A folder laid out like an issue, read as an archive: its files are the members, named by
// their paths relative to the folder with "/".
#pragma once
#include <cstdint>
#include <string>
#include <vector>

// The files under `folder` as archive members named by their paths (what `pack` writes),
// leaving out `output`, the archive being written; with an output, names the reader cannot
// tell apart are refused (check reports them itself).
std::vector<uint8_t> PackFolder(const char* folder, bool store, const char* output = nullptr);
// The folder packed, stored, into a new temporary file; returns its path. The caller removes it.
std::string PackFolderToTemporary(const char* folder);
