// Shared by the fuzz targets: archive files written from the input into /tmp. Temporary
// members still go to the current directory, and every path removes them again.
#pragma once
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

// Each input's archive is removed again once the input is done.
inline const char* ScratchArchivePath()
{
    static char path[64];
    if (!path[0]) std::snprintf(path, sizeof path, "/tmp/mivora-fuzz-%d.rs", static_cast<int>(getpid()));
    return path;
}

inline void WriteBytes(const char* path, const uint8_t* data, size_t size)
{
    std::FILE* f = std::fopen(path, "wb");
    if (!f) std::abort();
    if (size > 0 && std::fwrite(data, 1, size, f) != size) std::abort();
    std::fclose(f);
}
