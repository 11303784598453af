// LoadPicture on arbitrary PNG, JPEG and GIF members; the first byte chooses which.
#include <cstdlib>
#include <vector>

#include "core/fatal.h"
#include "data/archive.h"
#include "data/archive_writer.h"
#include "data/picture.h"
#include "fuzz_support.h"

// Packs the input, less its first byte, into an archive of one member and loads that through
// LoadPicture, so the archive reader runs as well; a fatal error is an accepted end.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1) return 0;
    static const char* const names[] = {"pic.png", "pic.jpg", "pic.gif"};
    // A first byte of 7 gives 7 % 3 = 1, pic.jpg, whatever the bytes after it hold.
    const char* name = names[data[0] % 3];
    std::vector<uint8_t> archive;
    AppendArchiveMember(&archive, name, data + 1, size - 1, false);
    WriteBytes(ScratchArchivePath(), archive.data(), archive.size());
    try {
        OpenArchive(ScratchArchivePath());
        Picture picture{};
        LoadPicture(name, &picture);
        std::free(picture.Pixels);
    } catch (const FatalErrorThrown&) {
    }
    FreeArchive();
    unlink(ScratchArchivePath());
    return 0;
}
