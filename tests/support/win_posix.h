// Windows has no FIFOs and no POSIX symlink(): the tests that make them fail there at once
// and scripts/test-windows leaves them out, saying why.
#pragma once
#include <errno.h>

template <class Path>
int mkfifo(const Path&, int)
{
    errno = ENOSYS;
    return -1;
}
template <class Target, class Path>
int symlink(const Target&, const Path&)
{
    errno = ENOSYS;
    return -1;
}
