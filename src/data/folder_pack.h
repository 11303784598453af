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
// The folder packed, stored, into a new temporary file "$TMPDIR/mivora-issue-PID-XXXXXX";
// returns its path. The file goes on every way out of the process (core/cleanup.h), or earlier
// through RemoveTemporaryFile. Left out: the program's own temporary archives (a $TMPDIR inside
// the folder) and, with a line on stderr, files too large to be a member (over 64 MiB).
std::string PackFolderToTemporary(const char* folder);
// Whether `path` is a temporary archive PackFolderToTemporary made, in this run or another.
bool IsTemporaryArchive(const std::string& path);
