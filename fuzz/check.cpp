// The checker (`mivora-tool check`) on arbitrary archive files: every input ends in the
// checker's lines, or in the archive's own fatal error when its directory does not read.
// Through the reader's loaders and layout, so hostile pictures and documents come in too.
#include <unistd.h>

#include "commands.h"
#include "core/fatal.h"
#include "data/archive.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    WriteBytes(ScratchArchivePath(), data, size);
    try {
        OpenArchive(ScratchArchivePath());
        CheckIssue(nullptr, nullptr);
    } catch (const FatalErrorThrown&) {
    }
    FreeArchive();
    unlink(ScratchArchivePath());
    return 0;
}
