// mivora.cfg, the defaults and the clean-up of the scroll options.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <utility>
#include <string>
#include <vector>

#include "platform/paths.h"
#include "platform/scaling.h"
#include "setup/settings.h"
#include "test_support.h"

namespace {

// Each test in a directory of its own: mivora.cfg is a fixed name.
class SettingsFileTest : public ::testing::Test {
protected:
    // The temporary stream is destroyed at the end of the statement, so the bytes are flushed and
    // the file closed before a test calls LoadSettings. An existing mivora.cfg is truncated, not
    // appended to.
    static void Write(const std::vector<uint8_t>& bytes)
    {
        std::ofstream("mivora.cfg", std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    // Raw stream buffer iterators keep bytes that look like white space, which formatted reading
    // would skip. A missing file gives an empty vector, so a save that wrote nothing shows up as a
    // mismatch.
    static std::vector<uint8_t> Read()
    {
        std::ifstream file("mivora.cfg", std::ios::binary);
        return {std::istreambuf_iterator<char>(file), {}};
    }
    // Lays the values out as the file holds them, four bytes each with the lowest first, whatever
    // the byte order of the machine: 999 becomes E7 03 00 00 and -5 becomes FB FF FF FF.
    static std::vector<uint8_t> Le(std::initializer_list<int32_t> fields)
    {
        std::vector<uint8_t> bytes;
        for (int32_t f : fields)
            for (int b = 0; b < 4; ++b) bytes.push_back(static_cast<uint8_t>(static_cast<uint32_t>(f) >> (8 * b)));
        return bytes;
    }
    // Built anew with the fixture before each test body and destroyed after it. The bare relative
    // names used by Write, Read and the tests depend on it.
    ScratchDirectory scratch_;
};

// Views the record as an array, so tests can compare it by position. This holds as long as the
// compared fields are int32_t values lying without gaps from WaitVsync on, in the order of the
// file.
const int32_t* Fields() { return &Settings.WaitVsync; }

// Fifteen values in file order, which at four bytes each make the sixty bytes of mivora.cfg.
const std::vector<int32_t> Defaults = {1, 0, 1, 1, 1, 0, 1, 1, 1, 203, 208, 16, 217, 219, 0};

// Compares as many fields as the list has and goes on after a mismatch, so one run reports each
// wrong position.
void ExpectFields(const std::vector<int32_t>& expected)
{
    for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(Fields()[i], expected[i]) << "field " << i;
}

TEST_F(SettingsFileTest, MissingFileGivesDefaults)
{
    // Fills each field with 0x55555555, which is no default. A load that left the record alone
    // when the file is missing would fail here.
    std::memset(&Settings, 0x55, sizeof Settings);
    LoadSettings();
    ExpectFields(Defaults);
}

TEST_F(SettingsFileTest, ShortFileIsIgnoredLongFileLoadsItsFirstSixtyBytes)
{
    // All but the eighth value differ from the defaults, so the two outcomes of this test can't be
    // confused.
    auto bytes = Le({0, 1, 0, 0, 0, 1, 0, 1, 0, 204, 209, 4, 216, 218, 1});
    // One byte short of sixty: just the top byte of the last field is missing, yet none of the
    // fourteen complete fields may be taken over.
    Write(std::vector<uint8_t>(bytes.begin(), bytes.begin() + 59));
    LoadSettings();
    ExpectFields(Defaults);

    auto longer = bytes;
    longer.push_back(0xEE);
    Write(longer);
    LoadSettings();
    ExpectFields({0, 1, 0, 0, 0, 1, 0, 1, 0, 204, 209, 4, 216, 218, 1});
}

TEST_F(SettingsFileTest, OutOfRangeValuesAreCarriedAndSavedByteForByte)
{
    auto bytes = Le({7, -1, 2, 0, 0, 0, 0, 5, 3, 999, 0, 12, 300, -5, 9});
    Write(bytes);
    LoadSettings();
    ExpectFields({7, -1, 2, 0, 0, 0, 0, 5, 3, 999, 0, 12, 300, -5, 9});
    // Without the removal, a SaveSettings that did nothing would leave the original file for Read
    // and the test would still pass.
    std::remove("mivora.cfg");
    SaveSettings();
    EXPECT_EQ(Read(), bytes);
}

TEST_F(SettingsFileTest, DefaultsSaveAsSixtyLittleEndianBytes)
{
    SetDefaultSettings();
    SaveSettings();
    auto bytes = Read();
    ASSERT_EQ(bytes.size(), 60u);
    EXPECT_EQ(bytes, Le({1, 0, 1, 1, 1, 0, 1, 1, 1, 203, 208, 16, 217, 219, 0}));
}

TEST(NormalizeScroll, LeavesOneConsistentScrollMode)
{
    // Four inputs, then the four values expected from them. With use at zero the other three are
    // cleared; otherwise use becomes 1 and exactly one of soft and plasma stays set. So {5, 1, 0,
    // 1} gives {1, 1, 0, 1}, and {-3, 0, 7, 1} gives {1, 0, 1, 0}.
    struct Case {
        int32_t use, soft, plasma, withoutBackground;
        int32_t useOut, softOut, plasmaOut, withoutOut;
    } cases[] = {
        {0, 1, 1, 1, 0, 0, 0, 0},
        {0, 0, 0, 0, 0, 0, 0, 0},
        {1, 0, 0, 0, 1, 1, 0, 0},  // neither chosen: soft scrolling
        {1, 0, 0, 1, 1, 1, 0, 1},
        {5, 1, 0, 1, 1, 1, 0, 1},
        {1, 1, 1, 1, 1, 0, 1, 0},  // plasma wins and drops "without background"
        {-3, 0, 7, 1, 1, 0, 1, 0},
    };
    for (const Case& c : cases) {
        SetDefaultSettings();
        Settings.UseScroll = c.use;
        Settings.SoftScroll = c.soft;
        Settings.PlasmaLike = c.plasma;
        Settings.ScrollWithoutBackground = c.withoutBackground;
        NormalizeScrollSettings();
        EXPECT_EQ(Settings.UseScroll, c.useOut);
        EXPECT_EQ(Settings.SoftScroll, c.softOut);
        EXPECT_EQ(Settings.PlasmaLike, c.plasmaOut);
        EXPECT_EQ(Settings.ScrollWithoutBackground, c.withoutOut);
    }
}

// HOME and XDG_CONFIG_HOME pointed into the scratch directory for one test.
class ReaderFolders {
public:
    // Makes the home folder but not conf, so code that saves below XDG_CONFIG_HOME has to create
    // its folders. With configHome false the variable is removed, which leads to the .config
    // folder under HOME.
    explicit ReaderFolders(const std::filesystem::path& root, bool configHome)
    {
        Save("HOME", (root / "home").string());
        Save("XDG_CONFIG_HOME", configHome ? (root / "conf").string() : "");
        std::filesystem::create_directories(root / "home");
    }
    // The environment and IssueFolder belong to the whole process, so both are put back for the
    // tests that follow.
    ~ReaderFolders()
    {
        for (auto& [name, value] : saved_)
            value ? setenv(name.c_str(), value->c_str(), 1) : unsetenv(name.c_str());
        IssueFolder.clear();
    }

private:
    void Save(const char* name, const std::string& value)
    {
        // The old value is copied before setenv or unsetenv runs, since either may invalidate the
        // pointer from getenv.
        const char* old = std::getenv(name);
        saved_.push_back({name, old ? std::optional<std::string>(old) : std::nullopt});
        value.empty() ? unsetenv(name) : setenv(name, value.c_str(), 1);
    }
    // An empty optional means the variable was not set at all, which the destructor restores with
    // unsetenv; a variable set to an empty string is kept apart from that.
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

// Which mivora.cfg is read and which one Save Setup writes, for an issue in the current folder
// (as always), another folder with or without its own file, and either config home.
TEST_F(SettingsFileTest, IssueFileOrTheReadersOwn)
{
    const std::filesystem::path root = scratch_.path();
    struct Case {
        const char* issueFolder;
        bool issueFile, configHome;
        const char* load;  // relative to the scratch directory
        const char* save;
    };
    const Case cases[] = {
        {"", false, true, "mivora.cfg", "mivora.cfg"},
        {"", true, false, "mivora.cfg", "mivora.cfg"},
        {"issue", true, true, "issue/mivora.cfg", "issue/mivora.cfg"},
        {"issue", false, true, "conf/mivora/mivora.cfg", "conf/mivora/mivora.cfg"},
        {"issue", false, false, "home/.config/mivora/mivora.cfg", "home/.config/mivora/mivora.cfg"},
    };
    // The reader's own files are named by absolute paths, the issue's as found.
    auto Expected = [&](const std::string& path) {
        // rfind with position 0 can match at the start alone, so this is a prefix test:
        // "conf/mivora/mivora.cfg" gets the root in front, "issue/mivora.cfg" stays as it is.
        const bool own = path.rfind("conf/", 0) == 0 || path.rfind("home/", 0) == 0;
        return own ? root.string() + "/" + path : path;
    };
    for (const Case& c : cases) {
        ReaderFolders folders(root, c.configHome);
        std::filesystem::create_directories("issue");
        IssueFolder = c.issueFolder;
        // Four bytes are too short to load as settings. The file just has to exist for the choice
        // of path; the real contents come from SaveSettings below.
        if (c.issueFile) Write(Le({7}));
        if (c.issueFile && *c.issueFolder) std::filesystem::rename("mivora.cfg", "issue/mivora.cfg");
        EXPECT_EQ(SettingsPathToLoad(), Expected(c.load)) << c.load;
        EXPECT_EQ(SettingsPathToSave(), Expected(c.save)) << c.save;
        SetDefaultSettings();
        // 42 is a marker that must travel through the file. The second SetDefaultSettings wipes it
        // from memory, so LoadSettings can bring it back solely by reading what was saved.
        Settings.UseMMX = 42;
        SaveSettings();  // folders made as needed
        SetDefaultSettings();
        LoadSettings();
        EXPECT_EQ(Settings.UseMMX, 42) << c.load;
        // A file left behind would change which path the next case picks. The home folder is made
        // again by the next ReaderFolders.
        for (const char* p : {"mivora.cfg", "issue", "conf", "home"}) std::filesystem::remove_all(p);
    }
}

TEST(ReaderFoldersTest, DocumentsFolderFromUserDirs)
{
    ScratchDirectory scratch;
    const std::filesystem::path root = scratch.path();
    ReaderFolders folders(root, true);
    std::filesystem::create_directories(root / "conf");
    std::filesystem::create_directories(root / "home/Texte");
    const std::string home = (root / "home").string();
    struct Case {
        std::string file;
        std::string want;
    };
    // A value is accepted with $HOME or as an absolute path when the folder exists. A missing
    // folder, a relative value and an empty file each fall back to home.
    const Case cases[] = {
        {"", home},
        {"XDG_DOCUMENTS_DIR=\"$HOME/Texte\"\n", home + "/Texte"},
        {"# c\nXDG_MUSIC_DIR=\"$HOME/Music\"\nXDG_DOCUMENTS_DIR=\"" + home + "/Texte\"\n", home + "/Texte"},
        {"XDG_DOCUMENTS_DIR=\"$HOME/Missing\"\n", home},  // not there: home
        {"XDG_DOCUMENTS_DIR=relative\n", home},
    };
    for (const Case& c : cases) {
        // Opening truncates the previous case's text, and the stream closes before UserDirOrHome
        // reads the file.
        std::ofstream(root / "conf/user-dirs.dirs") << c.file;
        EXPECT_EQ(UserDirOrHome("XDG_DOCUMENTS_DIR"), c.want) << c.file;
    }
}

// The window's scaling lives in a file of its own beside the reader's mivora.cfg, which it
// never touches; a link planted under its name is replaced, not written through.
TEST_F(SettingsFileTest, ScalingChoiceInAFileOfItsOwn)
{
    const std::filesystem::path root = scratch_.path();
    ReaderFolders folders(root, true);
    const std::filesystem::path file = root / "conf/mivora/display.conf";
    EXPECT_EQ(plat::ScalingFile(), file.string());
    EXPECT_EQ(plat::LoadScaling(), plat::Scaling::Sharp);
    ASSERT_TRUE(plat::SaveScaling(plat::Scaling::Smooth));
    EXPECT_EQ(plat::LoadScaling(), plat::Scaling::Smooth);
    EXPECT_FALSE(std::filesystem::exists(root / "conf/mivora/mivora.cfg"));
    EXPECT_FALSE(std::filesystem::exists("mivora.cfg"));

    std::filesystem::remove(file);
    // The target says smooth while Sharp is about to be saved, so writing through the link would
    // alter this line and the last check would catch it.
    std::ofstream(root / "victim") << "scaling=smooth\n";
    std::filesystem::create_symlink(root / "victim", file);
    ASSERT_TRUE(plat::SaveScaling(plat::Scaling::Sharp));
    EXPECT_FALSE(std::filesystem::is_symlink(file));
    EXPECT_EQ(plat::LoadScaling(), plat::Scaling::Sharp);
    std::ifstream victim(root / "victim");
    std::string line;
    std::getline(victim, line);
    EXPECT_EQ(line, "scaling=smooth");
}

// The file is read only as far as its first 4 KB, and a FIFO or a folder under its name (or
// under mivora.cfg's) neither blocks nor counts.
TEST_F(SettingsFileTest, OnlyTheStartOfARegularScalingFileIsRead)
{
    const std::filesystem::path root = scratch_.path();
    ReaderFolders folders(root, true);
    const std::string file = plat::ScalingFile();
    // An ofstream doesn't create folders; without this the writes below would fail unnoticed and
    // each case would read a missing file.
    std::filesystem::create_directories(root / "conf/mivora");
    // In the third case the newlines fill the whole read window, so the setting starts at the
    // first byte beyond it and the default Sharp is expected.
    struct Case {
        const char* what;
        std::string text;
        plat::Scaling want;
    } cases[] = {
        {"first line", "scaling=smooth\n", plat::Scaling::Smooth},
        {"after other lines", "# mine\nscaling=smooth\n", plat::Scaling::Smooth},
        {"past the first 4 KB", std::string(plat::kScalingFileRead, '\n') + "scaling=smooth\n",
         plat::Scaling::Sharp},
        {"one long line", std::string(1 << 20, 'x') + "\nscaling=smooth\n", plat::Scaling::Sharp},
    };
    for (const Case& c : cases) {
        std::ofstream(file, std::ios::binary) << c.text;
        EXPECT_EQ(plat::LoadScaling(), c.want) << c.what;
    }
    std::filesystem::remove(file);
    // Opening a FIFO for reading normally blocks until a writer appears, and there is none here,
    // so a plain open would hang the test rather than fail it.
    ASSERT_EQ(mkfifo(file.c_str(), 0600), 0);
    EXPECT_EQ(plat::LoadScaling(), plat::Scaling::Sharp);
    std::filesystem::remove(file);
    std::filesystem::create_directory(file);
    EXPECT_EQ(plat::LoadScaling(), plat::Scaling::Sharp);

    ASSERT_EQ(mkfifo("mivora.cfg", 0600), 0);
    std::memset(&Settings, 0x55, sizeof Settings);
    LoadSettings();
    ExpectFields(Defaults);
}

}  // namespace
