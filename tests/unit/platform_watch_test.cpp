// The preview's folder watch: files it is told to leave out, and a folder deleted and made
// again.
#include <string>

#include "platform/platform.h"
#include "test_support.h"

namespace fs = std::filesystem;

namespace {

bool Scratch(const std::string& path)
{
    return fs::path(path).filename().string().rfind("scratch", 0) == 0;
}

void Touch(const std::string& path) { WriteFile(path, {'x'}); }

}  // namespace

TEST(FolderWatch, LeavesOutWhatItIsTold)
{
    ScratchDirectory dir;
    fs::create_directories("issue/sub");
    ASSERT_TRUE(plat::WatchFolder("issue", Scratch));
    plat::FolderChanged();
    Touch("issue/scratch-1");
    Touch("issue/sub/scratch-2");
    EXPECT_FALSE(plat::FolderChanged());
    Touch("issue/sub/page.txt");
    EXPECT_TRUE(plat::FolderChanged());
}

// Deleted, the folder is no longer there; made again (by a checkout, an unpacker) it is
// watched again, subfolders too, and that counts as a change.
TEST(FolderWatch, FolderDeletedAndMadeAgainIsWatchedAgain)
{
    ScratchDirectory dir;
    fs::create_directories("issue/ARTS");
    ASSERT_TRUE(plat::WatchFolder("issue"));
    plat::FolderChanged();
    EXPECT_TRUE(plat::FolderPresent());

    fs::remove_all("issue");
    EXPECT_TRUE(plat::FolderChanged());
    EXPECT_FALSE(plat::FolderPresent());
    EXPECT_FALSE(plat::FolderChanged());
    EXPECT_FALSE(plat::FolderPresent());

    fs::create_directories("issue/ARTS");
    EXPECT_TRUE(plat::FolderChanged());
    EXPECT_TRUE(plat::FolderPresent());
    EXPECT_FALSE(plat::FolderChanged());
    Touch("issue/ARTS/edit.txt");
    EXPECT_TRUE(plat::FolderChanged());
    Touch("issue/menu.lg2");
    EXPECT_TRUE(plat::FolderChanged());

    fs::rename("issue", "moved");  // moved away: gone too
    EXPECT_TRUE(plat::FolderChanged());
    EXPECT_FALSE(plat::FolderPresent());
    Touch("moved/menu.lg2");
    EXPECT_FALSE(plat::FolderChanged());
    fs::rename("moved", "issue");
    EXPECT_TRUE(plat::FolderChanged());
    Touch("issue/ARTS/edit.txt");
    EXPECT_TRUE(plat::FolderChanged());
}
