// Shared by the fuzz targets: files written from the input into /tmp, a stand-in bitmap font
// and a tiny picture.
#pragma once
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "article/article.h"
#include "core/fatal.h"
#include "platform/picture_writer.h"

// Named by the process, so that fuzzers running side by side never share a file. Each input's
// files are removed again once the input is done.
inline std::string ScratchFilePath(const char* extension)
{
    return "/tmp/mivora-fuzz-" + std::to_string(getpid()) + extension;
}

inline const char* ScratchArchivePath()
{
    static const std::string path = ScratchFilePath(".rs");
    return path.c_str();
}

inline void WriteBytes(const char* path, const uint8_t* data, size_t size)
{
    std::FILE* f = std::fopen(path, "wb");
    if (!f) std::abort();
    if (size > 0 && std::fwrite(data, 1, size, f) != size) std::abort();
    std::fclose(f);
}

// An 8 x 16 font whose every glyph has one row of pixels set.
inline BitmapFont* StandInBitmapFont()
{
    static BitmapFont font;
    if (font.Loaded) return &font;
    font.Width = 8;
    font.Height = 16;
    for (auto& rows : font.Glyphs) {
        rows = static_cast<int32_t*>(AllocZeroed(16 * 4));
        rows[0] = 0xA5;
    }
    font.Loaded = 1;
    return &font;
}

// A 5 x 3 RGB PNG, for the documents' ICON tags.
inline std::vector<uint8_t> TinyPng()
{
    uint8_t samples[3 * 15];
    for (int i = 0; i < 45; ++i) samples[i] = uint8_t((i % 15) * 17);
    return EncodePng({5, 3}, samples);
}
