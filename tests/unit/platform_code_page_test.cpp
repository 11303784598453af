// Code page 437 against Unicode: typed characters, text for the clipboard, capitals folded.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/text/text.h"

namespace {

TEST(CodePage437, TypedCharactersFindTheirByte)
{
    const std::pair<uint32_t, uint8_t> cases[] = {
        {'a', 'a'},  {' ', ' '}, {0xE9, 0x82}, {0xC7, 0x80}, {0x3A3, 0xE4}, {0x2302, 0x7F},
        {0x20AC, 0}, {'\r', 0},  {0x263A, 0},  {0x1F600, 0}, {0, 0},
    };
    for (auto [character, byte] : cases)
        EXPECT_EQ(text::CodePage437Of(character), byte) << character;
}

TEST(CodePage437, TextBecomesUtf8WithLineEndsAsNewlines)
{
    const std::string bytes =
        "Caf\x82 \x9C"
        "5\r\nA\tB\rC\nD\x01\r";
    EXPECT_EQ(
        text::Utf8FromCodePage437(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()),
        "Caf\u00E9 \u00A35\nA\tB\nC\nD\u263A\n");
}

TEST(CodePage437, CapitalsFoldToTheirSmallLettersWithinTheCodePage)
{
    const std::pair<uint8_t, uint8_t> cases[] = {
        {'A', 'a'},   {'Z', 'z'},   {'a', 'a'},   {'@', '@'},   {0x80, 0x87}, {0x8E, 0x84},
        {0x8F, 0x86}, {0x90, 0x82}, {0x92, 0x91}, {0x99, 0x94}, {0x9A, 0x81}, {0xA5, 0xA4},
        {0xE4, 0xE5}, {0xE8, 0xED}, {0xE2, 0xE2}, {0xE1, 0xE1},  // Gamma has no small letter here
    };
    for (auto [capital, small] : cases)
        EXPECT_EQ(text::FoldCase437(capital), small) << int(capital);
}

TEST(CodePage437, Utf8DecodesAndRefusesWhatIsNotUtf8)
{
    EXPECT_EQ(text::Utf8CodePoints("a\u00E9\u20AC\U0001F600"),
              (std::vector<uint32_t>{'a', 0xE9, 0x20AC, 0x1F600}));
    // Overlong forms and surrogates are no UTF-8 either.
    for (const char* bad : {"\x80", "\xC3", "\xE2\x82", "a\xFF", "\xC3\x28", "\xC0\xAF", "\xED\xA0\x80"})
        EXPECT_TRUE(text::Utf8CodePoints(bad).empty()) << bad;
}

// What check warns about and pack --cp437 converts: UTF-8 beyond ASCII, never text already in
// the code page (whose high bytes are almost never UTF-8).
TEST(CodePage437, Utf8TextIsToldFromCodePageText)
{
    size_t first = 0;
    EXPECT_TRUE(text::IsUtf8Beyond7Bits("ab\ncaf\u00E9", &first));
    EXPECT_EQ(first, 6u);
    EXPECT_FALSE(text::IsUtf8Beyond7Bits("plain ASCII\r\n"));
    EXPECT_FALSE(text::IsUtf8Beyond7Bits("caf\x82 \xC9\xCD\xBB"));  // code page 437 bytes
}

TEST(CodePage437, Utf8BecomesTheBytesTheFontsShow)
{
    struct Case {
        std::string Utf8, Bytes;
        size_t Missing;
    };
    const Case cases[] = {
        {"caf\u00E9 \u00C4rger\r\n\t\u2500\u2551 \u263A", "caf\x82 \x8Erger\r\n\t\xC4\xBA \x01", std::string::npos},
        // An editor's typography: its neighbours in the code page.
        {"\u201CIt\u2019s\u201D \u2013 \u2014 wait\u2026\u00A0x\u00AD\u2122", "\"It's\" - - wait... x(TM)", std::string::npos},
        {"\xEF\xBB\xBF" "bom", "bom", std::string::npos},  // a byte-order mark goes
        {"ab\u20AC", "", 2},                           // the euro sign has no byte
        {"ab\u266A", "", 2},                           // nor has the picture of a line end
        {"a\xFF", "", 1},
    };
    for (const Case& c : cases) {
        size_t missing = 0;
        EXPECT_EQ(text::CodePage437FromUtf8(c.Utf8, &missing), c.Bytes) << c.Utf8;
        EXPECT_EQ(missing, c.Missing) << c.Utf8;
    }
}

TEST(CodePage437, ASubstituteStandsForWhatTheCodePageLacks)
{
    size_t missing = 0;
    EXPECT_EQ(text::CodePage437FromUtf8("5 \u20AC \u2013 caf\u00E9 \u20AC", &missing, '?'), "5 ? - caf\x82 ?");
    EXPECT_EQ(missing, 2u);
    EXPECT_EQ(text::CodePage437FromUtf8("caf\u00E9", &missing, '?'), "caf\x82");
    EXPECT_EQ(missing, std::string::npos);
    EXPECT_EQ(text::CodePage437FromUtf8("a\xFF", &missing, '?'), "");  // not UTF-8 at all
    EXPECT_EQ(missing, 1u);
}

TEST(CodePage437, EveryCharacterWithNoPlaceIsFound)
{
    EXPECT_EQ(text::MissingFromCodePage437("\u20AC1 \u2014 caf\u00E9 \u0161\u2019"),
              (std::vector<size_t>{0, 15}));
    EXPECT_TRUE(text::MissingFromCodePage437("\u201Cplain\u201D").empty());
    EXPECT_TRUE(text::MissingFromCodePage437("\x82\x20\x80").empty());  // not UTF-8
    // A neighbour stands only for what the code page lacks, and is plain ASCII.
    for (const text::Neighbour& n : text::CodePage437Neighbours()) {
        if (n.Character != 0xA0) {
            EXPECT_EQ(text::CodePage437Of(n.Character), 0) << n.Name;
        }
        for (const char* b = n.Bytes; *b; ++b) EXPECT_TRUE(*b >= 0x20 && *b < 0x7F) << n.Name;
    }
}

// The guide lists every neighbour, as this table says, between its two markers.
TEST(CodePage437, TheGuideListsEveryNeighbour)
{
    std::string table = "| Character | | Name | Becomes |\n|---|---|---|---|\n";
    for (const text::Neighbour& n : text::CodePage437Neighbours()) {
        char code[16];
        std::snprintf(code, sizeof code, "U+%04X", unsigned(n.Character));
        std::string shown;
        text::AppendUtf8(shown, n.Character);
        table += std::string("| ") + code + " | " + (n.Bytes[0] == ' ' || !n.Bytes[0] ? "" : shown) +
                 " | " + n.Name + " | " + (std::string(n.Bytes) == " " ? "a space"
                                   : n.Bytes[0]    ? "`" + std::string(n.Bytes) + "`"
                                                   : "nothing") +
                 " |\n";
    }
    std::ifstream file(MIVORA_SOURCE_DIR "/docs/authoring.md");
    const std::string guide((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    const std::string begin = "<!-- code page 437 neighbours -->\n", end = "<!-- end of code page 437 neighbours -->";
    const size_t from = guide.find(begin), to = guide.find(end);
    ASSERT_NE(from, std::string::npos);
    ASSERT_NE(to, std::string::npos);
    EXPECT_EQ(guide.substr(from + begin.size(), to - from - begin.size()), table);
}

}  // namespace
