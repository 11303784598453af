// Code page 437 against Unicode: typed characters, text for the clipboard, capitals folded.
#include <gtest/gtest.h>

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
    for (const char* bad : {"\x80", "\xC3", "\xE2\x82", "a\xFF", "\xC3\x28"})
        EXPECT_TRUE(text::Utf8CodePoints(bad).empty()) << bad;
}

}  // namespace
