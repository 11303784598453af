// Opening a file the program only reads, when it may be anything: an issue, an archive, a tune
// or a settings file named by someone else.
#pragma once
#include <cstdio>
#include <string>

namespace plat {

// Opens `path` for reading when it is a regular file. The open never waits (a FIFO or a
// device would block it for ever) and whatever else was given is refused. Returns the
// descriptor, blocking again, or -1 with `why` saying what stood in the way: the system's
// reason ("No such file or directory"), or what the path is ("a FIFO, not a regular file").
int OpenRegularFile(const char* path, std::string* why);
// The same as a stream for binary reading; null with `why` set.
std::FILE* OpenRegularStream(const char* path, std::string* why);

}  // namespace plat
