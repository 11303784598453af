// The GIF decoder on arbitrary files, straight from memory and through the archive.
#include <cstdlib>
#include <vector>

#include "core/fatal.h"
#include "data/archive.h"
#include "data/archive_writer.h"
#include "data/gif.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    IndexedPicture picture{};
    uint8_t palette[768];
    const bool decoded = DecodeGif(data, size, &picture, palette);
    std::free(picture.Indices);

    // Small pictures also go the whole way: archive member, LoadGifPicture.
    if (size > 4096 || (decoded && int64_t{picture.Width} * picture.Height > (1 << 20))) return 0;
    std::vector<uint8_t> archive;
    AppendArchiveMember(&archive, "map.gif", data, size, size % 2 == 0);
    WriteBytes(ScratchArchivePath(), archive.data(), archive.size());
    try {
        OpenArchive(ScratchArchivePath());
        Picture pixels{};
        LoadGifPicture("map.gif", &pixels);
        std::free(pixels.Pixels);
    } catch (const FatalErrorThrown&) {
    }
    FreeArchive();
    unlink(ScratchArchivePath());
    return 0;
}
