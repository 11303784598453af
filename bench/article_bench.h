// Shared by the article benchmarks: a scratch directory with an archive, and the GDI objects.
#pragma once
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "article/article.h"
#include "core/fatal.h"
#include "data/archive.h"
#include "data/archive_writer.h"

namespace article_bench {

// Enters a fresh directory, writes the archive there and opens it; sets up text as the
// magazine loop does.
inline void Prepare(const std::vector<std::pair<std::string, std::string>>& members)
{
    char templ[] = "/tmp/mivora-bench-XXXXXX";
    if (!mkdtemp(templ)) std::abort();
    std::filesystem::current_path(templ);
    std::vector<uint8_t> image;
    for (auto& [name, data] : members)
        AppendArchiveMember(&image, name, reinterpret_cast<const uint8_t*>(data.data()),
                            data.size(), false);
    std::FILE* f = std::fopen("bench.rs", "wb");
    std::fwrite(image.data(), 1, image.size(), f);
    std::fclose(f);
    OpenArchive("bench.rs");
    CreateTextObjects();
}

inline void Finish()
{
    const std::filesystem::path dir = std::filesystem::current_path();
    FreeArchive();
    std::filesystem::current_path("/tmp");
    std::filesystem::remove_all(dir);
}

inline BitmapFont* BlankFont()
{
    static BitmapFont font;
    font.Width = 8;
    font.Height = 16;
    for (auto& rows : font.Glyphs) {
        rows = static_cast<int32_t*>(AllocZeroed(16 * 4));
        rows[3] = 0x3C;
    }
    font.Loaded = 1;
    return &font;
}

}  // namespace article_bench
