// The plain-text export: numbering, tag stripping, exclusive creation.
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>

#include "article_fixture.h"

namespace article_test {
namespace {

// Passes raw article bytes to ExportArticleText and compares the art-N.txt file it writes with
// what is expected. The files have relative names and land in the scratch directory that the base
// fixture sets up. ExportCounter holds the next number to try and is global, so it goes back to 0
// before each test; without that, the expected names would depend on which tests ran earlier. No
// article is laid out here, so the base teardown has none to release.
class ExportTest : public ArticleTest {
protected:
    void SetUp() override
    {
        ArticleTest::SetUp();
        ExportCounter = 0;
    }
    // Only FileData and FileSize are filled in; the rest of the Article stays zero. The bytes are
    // kept in data_ because FileData points into that string during the export.
    void Export(const std::string& bytes)
    {
        data_ = bytes;
        Article a{};
        a.FileData = reinterpret_cast<uint8_t*>(data_.data());
        a.FileSize = int32_t(data_.size());
        ExportArticleText(&a);
    }
    // Binary mode keeps carriage returns and zero bytes as they are. A file that cannot be opened
    // gives an empty string.
    static std::string Read(const std::string& name)
    {
        std::ifstream in(name, std::ios::binary);
        std::stringstream out;
        out << in.rdbuf();
        return out.str();
    }
    static void Write(const std::string& name, const std::string& bytes)
    {
        // The temporary stream closes at the end of this statement, so the bytes are on disk
        // before an export looks at the file.
        std::ofstream(name, std::ios::binary) << bytes;
    }
    std::string data_;
};

// Numbers 0 and 1 are taken, so the text goes to 2 and the counter moves to 3, where the next
// export starts.
TEST_F(ExportTest, TakesTheFirstFreeNumber)
{
    Write("art-0.txt", "old0");
    Write("art-1.txt", "old1");
    Export("Hello\r\n");
    EXPECT_EQ(Read("art-2.txt"), "Hello\r\n");
    EXPECT_EQ(Read("art-0.txt"), "old0");
    EXPECT_EQ(Read("art-1.txt"), "old1");
    EXPECT_EQ(ExportCounter, 3);
    Export("next");
    EXPECT_EQ(Read("art-3.txt"), "next");
}

// The counter only moves forward, so deleting art-0.txt does not make its number available again.
TEST_F(ExportTest, NumbersAreNeverReused)
{
    Export("a");
    ASSERT_EQ(Read("art-0.txt"), "a");
    std::filesystem::remove("art-0.txt");
    Export("b");
    EXPECT_FALSE(std::filesystem::exists("art-0.txt"));
    EXPECT_EQ(Read("art-1.txt"), "b");
}

// The name becomes part of the test's name and so may hold only letters, digits and underscores.
struct StripCase {
    const char* name;
    std::string in;
    std::string out;
};

class ExportStrip : public ExportTest, public ::testing::WithParamInterface<StripCase> {};

TEST_P(ExportStrip, Bytes)
{
    Export(GetParam().in);
    EXPECT_EQ(Read("art-0.txt"), GetParam().out);
}

// A tag runs from "<#" through the next "#>", whatever word is inside. The two may share their
// "#", so "<#>" is a whole tag. With no close, everything up to the end goes, line ends included.
// The zero-byte strings need an explicit length of 3, or they would end at the zero.
INSTANTIATE_TEST_SUITE_P(
    Tags, ExportStrip,
    ::testing::Values(StripCase{"TitleAndLine", "<#TITL=x#>Hello\r\n", "Hello\r\n"},
                      StripCase{"LookalikeRemovedToo", "a<#BOLD#>b", "ab"},
                      StripCase{"ThreeCharacterTag", "a<#>b", "ab"},
                      StripCase{"UnclosedRemovesTheRest", "a<#TITL=x\r\nmore", "a"},
                      StripCase{"LoneLessThan", "a<b<", "a<b<"},
                      StripCase{"CloseWithoutOpen", "a#>b", "a#>b"},
                      StripCase{"ZeroBytesKept", std::string("a\0b", 3), std::string("a\0b", 3)},
                      StripCase{"Empty", "", ""}),
    [](const ::testing::TestParamInfo<StripCase>& info) { return std::string(info.param.name); });

// A link counts as a taken name whether or not its target exists, so 0 and 1 are both passed over
// and the text goes to art-2.txt.
TEST_F(ExportTest, NeverWritesThroughALink)
{
    Write("target.txt", "keep");
    std::filesystem::create_symlink("target.txt", "art-0.txt");
    std::filesystem::create_symlink("missing.txt", "art-1.txt");  // dangling: not created either
    Export("new");
    EXPECT_EQ(Read("target.txt"), "keep");
    EXPECT_FALSE(std::filesystem::exists("missing.txt"));
    EXPECT_TRUE(std::filesystem::is_symlink("art-0.txt"));
    EXPECT_EQ(Read("art-2.txt"), "new");
}

TEST_F(ExportTest, UncreatableFileIsSkipped)
{
    // A removed working directory refuses every creation, whoever runs the test.
    std::filesystem::create_directory("gone");
    std::filesystem::current_path("gone");
    std::filesystem::remove(scratch_->path() / "gone");
    testing::internal::CaptureStderr();
    Export("text");
    std::string err = testing::internal::GetCapturedStderr();
    // Has to come before the checks and the teardown, which need a working directory that exists.
    std::filesystem::current_path(scratch_->path());
    EXPECT_NE(err.find("art-0.txt"), std::string::npos);
    // One line of output means one attempt: a failure other than a taken name ends the export
    // instead of moving on to the next number. That number is used up all the same, leaving the
    // counter at 1.
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1);
    EXPECT_EQ(ExportCounter, 1);
    EXPECT_FALSE(std::filesystem::exists("art-0.txt"));
}

}  // namespace
}  // namespace article_test
