// Shared by the fuzz targets: archive files written from the input into /tmp. Temporary
// members still go to the current directory, and every path removes them again.
#pragma once
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

inline const char* ScratchArchivePath()
{
    static const std::string path = "/tmp/mivora-fuzz-" + std::to_string(getpid()) + ".rs";
    return path.c_str();
}

inline void WriteBytes(const char* path, const uint8_t* data, size_t size)
{
    std::FILE* f = std::fopen(path, "wb");
    if (!f) std::abort();
    if (size > 0 && std::fwrite(data, 1, size, f) != size) std::abort();
    std::fclose(f);
}
