// Row conversions of the presentation.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "core/display.h"

namespace {

// Rows of 15-bit pixels are run through the 16-bit and 32-bit presentation converters and compared
// with fixed values. The two 565 converters get the same row and must give the same result, first
// on chosen values and then on a full-range row whose expected pixels are worked out in the test.
// The 32-bit converter is tried one pixel at a time.
TEST(PresentRows, FiveSixFiveValues)
{
    const std::pair<uint16_t, uint16_t> cases[] = {
        {0x7FFF, 0xFFFF}, {0x7C00, 0xF800}, {0x03E0, 0x07C0}, {0x001F, 0x003F},
        {0x0000, 0x0000}, {0x0010, 0x0030}, {0x0200, 0x0400}, {0x8000, 0x0000},
    };
    std::vector<uint16_t> row(FrameWidth), wide(FrameWidth), narrow(FrameWidth);
    for (size_t i = 0; i < row.size(); ++i) row[i] = cases[i % std::size(cases)].first;
    ConvertRow565Words32(row.data(), narrow.data(), FrameWidth);
    ConvertRow565Words64(row.data(), wide.data(), FrameWidth);
    for (size_t i = 0; i < row.size(); ++i) {
        EXPECT_EQ(narrow[i], cases[i % std::size(cases)].second) << i;
        EXPECT_EQ(wide[i], cases[i % std::size(cases)].second) << i;
    }
}

TEST(PresentRows, BothWordLoopsAgreeOnEveryPixelValue)
{
    std::vector<uint16_t> row(65536), narrow(65536), wide(65536);
    std::mt19937 random(7);
    // The low 15 bits take each value twice over the row, while bit 15 is flipped at random, so
    // that a set top bit must not change the result.
    for (size_t i = 0; i < row.size(); ++i) row[i] = static_cast<uint16_t>(i ^ (random() & 0x8000));
    ConvertRow565Words32(row.data(), narrow.data(), 65536);
    ConvertRow565Words64(row.data(), wide.data(), 65536);
    for (size_t i = 0; i < row.size(); ++i) {
        uint16_t p = row[i];
        // Blue stays and the rest moves up one, so the top blue bit also lands in bit 5: 0x0010
        // gives 0x0010 | 0x0020 = 0x0030.
        uint16_t expect = static_cast<uint16_t>((p & 0x001F) | ((p << 1) & 0xFFE0));
        ASSERT_EQ(narrow[i], expect) << i;
        ASSERT_EQ(wide[i], expect) << i;
    }
}

TEST(PresentRows, Xrgb8888WidensEachChannel)
{
    // Five bits widen by repeating their top bits: 0x10 becomes 0x80 | 0x04 = 0x84.
    const std::pair<uint16_t, uint32_t> cases[] = {
        {0x7FFF, 0xFFFFFF}, {0x7C00, 0xFF0000}, {0x03E0, 0x00FF00}, {0x001F, 0x0000FF},
        {0x0000, 0x000000}, {0x4210, 0x848484}, {0x0421, 0x080808},
    };
    for (auto [in, out] : cases) {
        uint32_t got = 0;
        ConvertRowXrgb8888(&in, &got, 1);
        EXPECT_EQ(got, out) << std::hex << in;
    }
}

}  // namespace
