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
    ::setenv("TMPDIR", (dir.path() / "issue/tmp").string().c_str(), 1);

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

// One rule for pack, check, the web edition and the preview.
TEST(FolderPack, LeftOutOfAnIssue)
{
    for (const char* out : {".git", "ARTS/.edit.txt.swp", ".hidden/x.txt", "ARTS/edit.txt~",
                            "ARTS/edit.swp", "PICS/a.png.bak", "ARTS/#edit.txt#", "Msx0.xm", "Msx9.xm"})
        EXPECT_NE(LeftOutOfIssue(out), nullptr) << out;
    for (const char* in : {"ARTS/edit.txt", "ARTS/menu.lg2", "music/Msx0.xm", "Msx10.xm", "msx0.xm",
                           "ARTS/a#b.txt", "#", "DATA/font1.fnt"})
        EXPECT_EQ(LeftOutOfIssue(in), nullptr) << in;
}

TEST(FolderPack, PackLeavesOutAndSaysWhat)
{
    ScratchDirectory dir;
    fs::create_directories("issue/ARTS");
    fs::create_directories("issue/.git/objects");
    WriteFile("issue/ARTS/menu.lg2", {'m'});
    WriteFile("issue/ARTS/menu.lg2~", {'o'});
    WriteFile("issue/.git/objects/ab", {'g'});
    WriteFile("issue/Msx0.xm", {'x'});
    WriteFile("issue/Msx1.xm", {'x'});
    WriteFile("issue/#notes#", {'n'});
    testing::internal::CaptureStderr();
    const std::vector<uint8_t> archive = PackFolder("issue", true, "out.rs");
    const std::string said = testing::internal::GetCapturedStderr();
    WriteFile("out.rs", archive);
    EXPECT_EQ(MemberNames("out.rs"), (std::vector<std::string>{"ARTS/menu.lg2"}));
    // In the order of the names, whatever order the folder lists them in.
    EXPECT_EQ(said,
              "mivora-tests: left out issue/#notes#: an editor's backup\n"
              "mivora-tests: left out issue/.git/: a dot file or folder\n"
              "mivora-tests: left out issue/ARTS/menu.lg2~: an editor's backup\n"
              "mivora-tests: left out issue/Msx0.xm: a tune, played from beside the archive\n"
              "mivora-tests: left out issue/Msx1.xm: a tune, played from beside the archive\n");
}
