// Files and paths named by someone else: an issue, an archive, a tune, a settings file, a
// member's name.
#pragma once
#include <cstdio>
#include <string>
#include <string_view>

namespace plat {

// Opens `path` for reading when it is a regular file. The open never waits (a FIFO or a
// device would block it for ever) and whatever else was given is refused. Returns the
// descriptor, blocking again, or -1 with `why` saying what stood in the way: the system's
// reason ("No such file or directory"), or what the path is ("a FIFO, not a regular file").
int OpenRegularFile(const char* path, std::string* why);
// The same as a stream for binary reading; null with `why` set.
std::FILE* OpenRegularStream(const char* path, std::string* why);

// Whether the path has a ".." part, "/" or "\\" separating its parts (a member's name, or a
// path meant to stay inside a folder).
bool HasDotDotPart(std::string_view path);

}  // namespace plat
