// mivora.cfg, the defaults and the clean-up of the scroll options.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "setup/settings.h"
#include "test_support.h"

namespace {

// Each test in a directory of its own: mivora.cfg is a fixed name.
class SettingsFileTest : public ::testing::Test {
protected:
    // The unnamed stream closes at the end of the statement, so the whole file is on hand when
    // LoadSettings opens it next.
    static void Write(const std::vector<uint8_t>& bytes)
    {
        std::ofstream("mivora.cfg", std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    static std::vector<uint8_t> Read()
    {
        std::ifstream file("mivora.cfg", std::ios::binary);
        return {std::istreambuf_iterator<char>(file), {}};
    }
    // Shifting the unsigned copy of a value yields its bytes lowest first, negative numbers
    // included: 300 becomes 2C 01 00 00 and -1 becomes four FF bytes.
    static std::vector<uint8_t> Le(std::initializer_list<int32_t> fields)
    {
        std::vector<uint8_t> bytes;
        for (int32_t f : fields)
            for (int b = 0; b < 4; ++b) bytes.push_back(static_cast<uint8_t>(static_cast<uint32_t>(f) >> (8 * b)));
        return bytes;
    }
    ScratchDirectory scratch_;
};

// Indexing past WaitVsync reaches the following settings, so the record must keep them adjacent
// and in file order; a field inserted among them shifts the expected lists.
const int32_t* Fields() { return &Settings.WaitVsync; }

const std::vector<int32_t> Defaults = {1, 0, 1, 1, 1, 0, 1, 1, 1, 203, 208, 16, 217, 219, 0};

void ExpectFields(const std::vector<int32_t>& expected)
{
    for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(Fields()[i], expected[i]) << "field " << i;
}

TEST_F(SettingsFileTest, MissingFileGivesDefaults)
{
    // The pattern matches no default, which makes sure LoadSettings really assigns the fields when
    // there is no file.
    std::memset(&Settings, 0x55, sizeof Settings);
    LoadSettings();
    ExpectFields(Defaults);
}

TEST_F(SettingsFileTest, ShortFileIsIgnoredLongFileLoadsItsFirstSixtyBytes)
{
    auto bytes = Le({0, 1, 0, 0, 0, 1, 0, 1, 0, 204, 209, 4, 216, 218, 1});
    // The cut removes the last byte of the fifteenth field. The record must then hold defaults
    // throughout, not a mixture of file and defaults.
    Write(std::vector<uint8_t>(bytes.begin(), bytes.begin() + 59));
    LoadSettings();
    ExpectFields(Defaults);

    auto longer = bytes;
    // Byte 61 lies behind the last field and must neither spoil the load nor show up in a setting.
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
    // Makes the later Read depend on SaveSettings alone, not on the file written at the top.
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
    // Any nonzero use counts as on and comes out as 1. Plasma is looked at before soft: {1, 1, 1,
    // 1} ends as {1, 0, 1, 0}.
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
        // Each case starts from the same record, so nothing set by the one before carries over.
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

}  // namespace
