// The writer: a file whole or not at all, never through a link at its name or on the way,
// also one planted after the folder was opened; the permissions a new file or folder gets; a
// new folder that appears whole or leaves nothing.
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/output.h"
#include "test_support.h"

namespace fs = std::filesystem;

namespace {

std::string Text(const fs::path& path)
{
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void Put(const fs::path& path, const std::string& text) { std::ofstream(path) << text; }

struct Umask {
    explicit Umask(mode_t mask) : old(::umask(mask)) {}
    ~Umask() { ::umask(old); }
    mode_t old;
};

mode_t ModeOf(const fs::path& path)
{
    struct stat st {};
    ::lstat(path.c_str(), &st);
    return st.st_mode & 07777;
}

// What a hostile folder holds when the writer comes, planted before it was opened or after.
struct LinkCase {
    const char* what;
    const char* name;        // written
    const char* link;        // a link to outside/, planted at this name
    bool plantedAfterOpen;
};

class WriterLinks : public ::testing::TestWithParam<LinkCase> {};

TEST_P(WriterLinks, AreReplacedNeverFollowed)
{
    const LinkCase& c = GetParam();
    ScratchDirectory dir(false);
    const fs::path out = dir.path() / "out", outside = dir.path() / "outside";
    fs::create_directories(out / "sub");
    fs::create_directories(outside);
    Put(outside / "keep", "outside");
    plat::OutputFolder folder;
    std::string why;
    ASSERT_TRUE(folder.Open(out.string(), &why)) << why;
    ASSERT_TRUE(folder.Write("sub/first", "1", 1, &why)) << why;  // "sub" is open from here on
    auto plant = [&] {
        fs::remove_all(out / c.link);
        fs::create_symlink(std::string(c.link) == c.name ? outside / "keep" : outside, out / c.link);
    };
    if (!c.plantedAfterOpen) {
        plat::OutputFolder fresh;
        plant();
        ASSERT_TRUE(fresh.Open(out.string(), &why));
        ASSERT_TRUE(fresh.Write(c.name, "new", 3, &why)) << why;
        EXPECT_EQ(fresh.ReplacedLinks().size(), 1u);
    } else {
        plant();
        ASSERT_TRUE(folder.Write(c.name, "new", 3, &why)) << why;
    }
    EXPECT_EQ(Text(outside / "keep"), "outside") << c.what;
    EXPECT_EQ(fs::directory_iterator(outside)->path().filename(), "keep") << c.what;
    EXPECT_FALSE(fs::is_symlink(out / c.name)) << c.what;
    EXPECT_EQ(Text(out / c.name), "new") << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Hostile, WriterLinks,
    ::testing::Values(LinkCase{"a link at the name", "index.html", "index.html", false},
                      LinkCase{"a link at the name, planted later", "index.html", "index.html", true},
                      LinkCase{"a link for a folder", "pics/a.png", "pics", false},
                      LinkCase{"a link for a folder, planted later", "pics/a.png", "pics", true},
                      LinkCase{"a link in an open folder, planted later", "sub/x", "sub/x", true}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

TEST(Writer, NewFilesAndFoldersFollowTheUmask)
{
    ScratchDirectory dir(false);
    const Umask mask(027);
    plat::OutputFolder folder;
    std::string why;
    ASSERT_TRUE(folder.Open(dir.path().string(), &why));
    ASSERT_TRUE(folder.Write("a/b.txt", "x", 1, &why)) << why;
    EXPECT_EQ(ModeOf(dir.path() / "a/b.txt"), 0640u);
    EXPECT_EQ(ModeOf(dir.path() / "a"), 0750u);
    // A file kept with KeepMode has the old one's permissions.
    ::chmod((dir.path() / "a/b.txt").c_str(), 0600);
    ASSERT_TRUE(folder.Write("a/b.txt", "y", 1, &why, plat::Existing::KeepMode));
    EXPECT_EQ(ModeOf(dir.path() / "a/b.txt"), 0600u);
    ASSERT_TRUE(folder.Write("a/b.txt", "z", 1, &why));
    EXPECT_EQ(ModeOf(dir.path() / "a/b.txt"), 0640u);

    plat::NewFolder site;
    ASSERT_TRUE(site.Begin((dir.path() / "site").string(), &why)) << why;
    ASSERT_TRUE(site.Folder().Write("x", "x", 1, &why));
    ASSERT_TRUE(site.Finish(&why)) << why;
    EXPECT_EQ(ModeOf(dir.path() / "site"), 0750u);
    EXPECT_EQ(ModeOf(dir.path() / "site/x"), 0640u);
}

TEST(Writer, RefusesWhatIsNoFileWithoutOpeningIt)
{
    ScratchDirectory dir(false);
    ASSERT_EQ(::mkfifo((dir.path() / "pipe").c_str(), 0600), 0);
    std::string why;
    EXPECT_FALSE(plat::WriteFileAt((dir.path() / "pipe").string(), "x", 1, &why));
    EXPECT_EQ(why, "it exists and is not a regular file");
    // A link to a device (as /dev/stdout is) stays, and the device is not written to.
    fs::create_symlink("/dev/null", dir.path() / "null");
    EXPECT_FALSE(plat::WriteFileAt((dir.path() / "null").string(), "x", 1, &why));
    EXPECT_TRUE(fs::is_symlink(dir.path() / "null"));
    plat::OutputFolder folder;
    ASSERT_TRUE(folder.Open(dir.path().string(), &why));
    for (const char* name : {"../escape", "a//b", "./a", "", "a/", "/escape"})
        EXPECT_FALSE(folder.Write(name, "x", 1, &why)) << name;
    EXPECT_FALSE(fs::exists(dir.path().parent_path() / "escape"));
}

// Given up, or stopped by a target that is no longer empty, a new folder leaves nothing: not
// the temporary folder, not the parents made for it.
TEST(NewFolder, LeavesNothingUnlessFinished)
{
    ScratchDirectory dir(false);
    std::string why;
    {
        plat::NewFolder site;
        ASSERT_TRUE(site.Begin((dir.path() / "made/deep/site").string(), &why)) << why;
        ASSERT_TRUE(site.Folder().Write("text/pics/a.png", "x", 1, &why));
        EXPECT_FALSE(fs::exists(dir.path() / "made/deep/site"));
    }
    EXPECT_TRUE(fs::is_empty(dir.path()));

    fs::create_directory(dir.path() / "site");
    plat::NewFolder site;
    ASSERT_TRUE(site.Begin((dir.path() / "site").string(), &why)) << why;
    ASSERT_TRUE(site.Folder().Write("a", "x", 1, &why));
    Put(dir.path() / "site/planted", "p");
    EXPECT_FALSE(site.Finish(&why));
    site.Abandon();
    EXPECT_EQ(fs::directory_iterator(dir.path())->path().filename(), "site");
    EXPECT_EQ(fs::directory_iterator(dir.path() / "site")->path().filename(), "planted");

    // A link in the target's place is replaced; what it named stays as it was.
    fs::create_directory(dir.path() / "elsewhere");
    fs::create_symlink(dir.path() / "elsewhere", dir.path() / "linked");
    plat::NewFolder linked;
    ASSERT_TRUE(linked.Begin((dir.path() / "linked").string(), &why)) << why;
    ASSERT_TRUE(linked.Folder().Write("a", "x", 1, &why));
    ASSERT_TRUE(linked.Finish(&why)) << why;
    EXPECT_FALSE(fs::is_symlink(dir.path() / "linked"));
    EXPECT_TRUE(fs::is_regular_file(dir.path() / "linked/a"));
    EXPECT_TRUE(fs::is_empty(dir.path() / "elsewhere"));
}

}  // namespace
