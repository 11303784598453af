// A folder read through a temporary archive (the preview, check, html): what it leaves out.
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "core/cleanup.h"
#include "data/archive.h"
#include "data/folder_pack.h"
#include "test_support.h"

namespace fs = std::filesystem;

namespace {

std::vector<std::string> MemberNames(const std::string& archive)
{
    OpenArchive(archive.c_str());
    std::vector<std::string> names;
    for (const ArchiveEntry* e = ArchiveDirectory; e; e = e->NextEntry)
        names.push_back(e->MemberName);
    FreeArchive();
    return names;
}

}  // namespace

// `cd /tmp && mivora --preview`: $TMPDIR inside the folder. A second pack must not swallow the
// first (each pack would hold all the ones before it); a file too large to be a member is
// skipped with a line, not read into memory.
TEST(FolderPack, TemporaryArchiveLeavesOutTemporariesAndOversizedFiles)
{
    ScratchDirectory dir;
    fs::create_directories("issue/ARTS");
    fs::create_directories("issue/tmp");
    WriteFile("issue/ARTS/menu.lg2", {'m'});
    WriteFile("issue/tmp/notes.txt", {'n'});
    WriteFile("issue/mivora-issue-1-abcdef", {'x'});  // the name, but not in $TMPDIR: a member
    WriteFile("issue/big.bin", {});
    fs::resize_file("issue/big.bin", (uintmax_t(64) << 20) + 1);  // sparse: no disk used
    const char* old = std::getenv("TMPDIR");
    const std::string saved = old ? old : "";
    ::setenv("TMPDIR", (dir.path() / "issue/tmp").c_str(), 1);

    const std::string first = PackFolderToTemporary("issue");
    testing::internal::CaptureStderr();
    const std::string second = PackFolderToTemporary("issue");
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(IsTemporaryArchive(first));
    EXPECT_FALSE(IsTemporaryArchive("issue/mivora-issue-1-abcdef"));
    if (old)
        ::setenv("TMPDIR", saved.c_str(), 1);
    else
        ::unsetenv("TMPDIR");

    EXPECT_NE(first, second);
    EXPECT_EQ(MemberNames(second), (std::vector<std::string>{
                                       "ARTS/menu.lg2", "mivora-issue-1-abcdef", "tmp/notes.txt"}));
    EXPECT_NE(said.find("skipped issue/big.bin: over 64 MiB, too large to be a member"),
              std::string::npos)
        << said;
    RemoveTemporaryFile(first);
    RemoveTemporaryFile(second);
    EXPECT_FALSE(fs::exists(first));
}
