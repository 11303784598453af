// The few POSIX names the shared code uses that mingw-w64 lacks, in their Windows form.
// The Windows build includes this before anything else (-include); the programs run with
// UTF-8 as their code page (win/utf8.manifest), so a char path is UTF-8 there too.
#pragma once
#include <direct.h>
#include <errno.h>
#include <fcntl.h>
#include <io.h>
#include <limits.h>
#include <process.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <time.h>

// Writers create with O_EXCL, which never opens an existing name (a reparse point included);
// readers of names someone else gives go through plat::OpenRegularFile, which refuses links.
#ifndef O_NOFOLLOW
#define O_NOFOLLOW 0
#endif
#ifndef O_CLOEXEC
#define O_CLOEXEC _O_NOINHERIT
#endif
#ifndef O_NONBLOCK
#define O_NONBLOCK 0
#endif
#ifndef O_NOCTTY
#define O_NOCTTY 0
#endif
#ifndef S_ISSOCK
#define S_ISSOCK(mode) 0
#endif
#ifndef S_ISLNK
#define S_ISLNK(mode) 0
#endif
#ifndef S_ISBLK
#define S_ISBLK(mode) 0
#endif
#ifndef ESRCH
#define ESRCH 3
#endif

// mingw's "printf" format is Microsoft's; the programs use the C99 one (__USE_MINGW_ANSI_STDIO).
#define MIVORA_PRINTF_FORMAT gnu_printf
// The program's name without ".exe", as glibc keeps it.
extern const char* program_invocation_short_name;

#ifdef __cplusplus
// The owner's permissions are all a Windows folder keeps.
inline int mkdir(const char* path, int) { return _mkdir(path); }
inline int fsync(int fd) { return _commit(fd); }
inline int fchmod(int, int) { return 0; }
inline int lstat(const char* path, struct stat* st) { return stat(path, st); }
inline int geteuid() { return 0; }
inline int setenv(const char* name, const char* value, int overwrite)
{
    if (!overwrite && getenv(name)) return 0;
    return _putenv_s(name, value);
}
inline int unsetenv(const char* name) { return _putenv_s(name, ""); }
#ifndef localtime_r
inline struct tm* localtime_r(const time_t* time, struct tm* out)
{
    return localtime_s(out, time) == 0 ? out : nullptr;
}
#endif
// A new file from TEMPLATE's trailing XXXXXX, binary, opened for reading and writing.
int mkostemp(char* pattern, int flags);
// A new folder from PATTERN's trailing XXXXXX.
char* mkdtemp(char* pattern);
// Only the question "is process PID still there" (signal 0).
int kill(int pid, int signal);
#endif
