// The covers: their frames and their time on the virtual clock.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "core/input.h"
#include "flow/magazine.h"
#include "flow_fixture.h"
#include "platform/headless/replay.h"
#include "platform/platform.h"
#include "test_support.h"
#include "viewer/buffers.h"

namespace {

using namespace flowtest;

constexpr int W = 640;
constexpr int H = 480;

class Covers : public ScratchTest {
protected:
    std::vector<uint16_t> compose = std::vector<uint16_t>(W * H, 0x7777);
    std::vector<uint16_t> cover = std::vector<uint16_t>(W * H);

    void SetUp() override
    {
        ScratchTest::SetUp();
        ComposeBuffer = {W, H, compose.data()};
        for (int i = 0; i < W * H; ++i) cover[i] = uint16_t(1 + (i * 7) % 0x7FFE);
    }
    void TearDown() override
    {
        ComposeBuffer = {};
        ScratchTest::TearDown();
    }
    static uint64_t Frames() { return plat::headless::FramesPresented(); }
};

TEST_F(Covers, OpeningDissolvesInSixtyThreeStepsOfFortyMilliseconds)
{
    MakeArchive({{"DATA/begcvr.png", Png(W, H, cover)}});
    QuietTicks = 0;
    const uint64_t f0 = Frames();
    const uint32_t t0 = plat::Clock();
    ShowOpeningCover();
    EXPECT_EQ(QuietTicks.load(), 0xFFFFFFu);
    // 63 steps and the whole picture.
    EXPECT_EQ(Frames() - f0, 64u);
    // 2 s blank, 63 steps of 40 ms, 4 s: a present's time is part of what follows it.
    EXPECT_EQ(plat::Clock() - t0, 2000u + 63 * 40 + 4000);
    // The last step's threshold is 252: pattern values above it stay black in the dissolve.
    EXPECT_EQ(compose[252], cover[252]);
    EXPECT_EQ(compose[253], 0);
    EXPECT_EQ(compose[1 * W + 255], 0);  // 255 xor 1 = 254
    EXPECT_EQ(compose[1 * W + 253], cover[W + 253]);  // 253 xor 1 = 252
    // The final frame is the whole cover.
    EXPECT_EQ(std::vector<uint16_t>(plat::headless::LastFrame(), plat::headless::LastFrame() + W * H), cover);
}

TEST_F(Covers, ClosingCombsInAHundredFiftyNineStepsOfEighteenMilliseconds)
{
    MakeArchive({{"DATA/endcvr.jpg", Jpeg(W, H, 200)}});
    const uint64_t f0 = Frames();
    const uint32_t t0 = plat::Clock();
    ShowClosingCover();
    // Black, 159 steps (w = 4 .. 636), the whole picture.
    EXPECT_EQ(Frames() - f0, 161u);
    EXPECT_EQ(plat::Clock() - t0, 1u + 159 * 18 + 1);
    const uint16_t grey = plat::headless::LastFrame()[0];
    EXPECT_NE(grey, 0);
    // After the last step (w = 636): even rows came in from the right, odd ones from the left.
    EXPECT_EQ(compose[0 * W + 3], 0);
    EXPECT_EQ(compose[0 * W + 4], grey);
    EXPECT_EQ(compose[1 * W + 635], grey);
    EXPECT_EQ(compose[1 * W + 636], 0);
}

TEST_F(Covers, ACoverOfAnotherSizeIsRefused)
{
    MakeArchive({{"DATA/begcvr.png", Png(320, 240, std::vector<uint16_t>(320 * 240, 5))},
                 {"DATA/endcvr.jpg", Jpeg(640, 400, 100)}});
    EXPECT_FATAL(ShowOpeningCover(), "Bad picture size - file: DATA/begcvr.png !");
    EXPECT_FATAL(ShowClosingCover(), "Bad picture size - file: DATA/endcvr.jpg !");
}

}  // namespace
