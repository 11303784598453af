// The archive directory reader and extraction on arbitrary archive files.
#include <cstdlib>

#include "core/fatal.h"
#include "data/archive.h"
#include "fuzz_support.h"

// Writes the input to a scratch file, opens it as an archive and loads up to four of its members;
// a fatal error while opening ends the input at once.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    WriteBytes(ScratchArchivePath(), data, size);
    try {
        OpenArchive(ScratchArchivePath());
    } catch (const FatalErrorThrown&) {
        unlink(ScratchArchivePath());
        return 0;
    }
    int n = 0;
    for (const ArchiveEntry* e = ArchiveDirectory; e && n < 4; e = e->NextEntry, ++n) {
        // A member that fails to load is passed over, so the next one still gets its turn.
        try {
            int32_t length = 0;
            std::free(LoadMember(e->MemberName, &length));
        } catch (const FatalErrorThrown&) {
        }
    }
    FreeArchive();
    unlink(ScratchArchivePath());
    return 0;
}
