// Page transitions on hand-made frames: what each effect leaves and how long it takes on the
// virtual clock.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <span>
#include <utility>
#include <vector>

#include "article/article.h"
#include "core/display.h"
#include "core/fatal.h"
#include "core/pacing.h"
#include "platform/headless/replay.h"
#include "platform/platform.h"
#include "setup/settings.h"
#include "viewer/buffers.h"
#include "viewer/panel.h"
#include "viewer/viewer.h"

namespace {

constexpr int ViewTop = 60;
constexpr int ViewBottom = 396;

class Effects : public ::testing::Test {
protected:
    std::vector<uint16_t> frame = std::vector<uint16_t>(FramePixels);
    std::vector<uint16_t> compose = std::vector<uint16_t>(FramePixels);
    std::vector<uint16_t> scratch = std::vector<uint16_t>(FramePixels);
    // Panel 0 and the transition map, which the panel's state owns.
    std::span<uint16_t> panel;
    std::span<uint8_t> order;
    text::Bitmap bitmap{};

    void SetUp() override
    {
        // The headless display counts every presented frame; a fatal error elsewhere may
        // have given it back.
        InitDisplay();
        RunSettings = SettingsRecord{};
        bitmap = {FrameWidth, FrameHeight, frame.data(), false};
        font_bitmap = &bitmap;
        ComposeBuffer = {FrameWidth, FrameHeight, compose.data()};
        ScratchBuffer = scratch.data();
        ResetPanels();
        Panels.Panel0 = {FrameWidth, FrameHeight,
                         static_cast<uint16_t*>(AllocZeroed(sizeof(uint16_t) * FramePixels))};
        Panels.TransitionMap = {FrameWidth, FrameHeight,
                                static_cast<uint8_t*>(AllocZeroed(FramePixels))};
        SelectPanelVariant(0);
        panel = {Panels.Panel0.Pixels, size_t(FramePixels)};
        order = {Panels.TransitionMap.Indices, size_t(FramePixels)};
        // Old frame: 1 + column; new frame: 1000 + column; panel: 7.
        for (int y = 0; y < FrameHeight; ++y)
            for (int x = 0; x < FrameWidth; ++x) {
                compose[y * FrameWidth + x] = uint16_t(1 + x);
                frame[y * FrameWidth + x] = uint16_t(1000 + x);
                panel[y * FrameWidth + x] = 7;
            }
    }
    void TearDown() override
    {
        font_bitmap = nullptr;
        ComposeBuffer = {};
        ScratchBuffer = nullptr;
        ResetPanels();
    }
    static uint64_t Frames() { return plat::headless::FramesPresented(); }
    uint16_t Old(int x) const { return uint16_t(1 + x); }
    uint16_t New(int x) const { return uint16_t(1000 + x); }
};

TEST_F(Effects, BlendTowardsHalvesEachChannelOfDifferingWords)
{
    // Pairs: both differ; identical; one pixel equal (the word still differs).
    frame[0] = 0x7FFF; frame[1] = 0x7FFF; compose[0] = 0; compose[1] = 0x8000;
    frame[2] = 0x1234; frame[3] = 0x4321; compose[2] = 0x1234; compose[3] = 0x4321;
    frame[4] = 0x7FFF; frame[5] = 0x0421; compose[4] = 0x7FFF; compose[5] = 0x0000;
    const uint32_t t0 = plat::Clock();
    BlendTowards(compose.data(), frame.data(), StepClock(40));
    EXPECT_GE(plat::Clock() - t0, 40u);
    EXPECT_EQ(compose[0], 0x3DEF);
    EXPECT_EQ(compose[1], 0x3DEF);  // bit 15 of the destination is dropped
    EXPECT_EQ(compose[2], 0x1234);
    EXPECT_EQ(compose[3], 0x4321);
    EXPECT_EQ(compose[4], 0x7BDE);  // equal pixel in a differing word loses its low bits
    EXPECT_EQ(compose[5], 0x0000);  // 1 + 0 per channel, halved and rounded down
}

TEST_F(Effects, CrossFadeOfIdenticalFramesChangesNothingAndStillWaitsEightTimes)
{
    compose = frame;
    const uint32_t t0 = plat::Clock();
    const uint64_t f0 = Frames();
    CrossFadeEffect();
    EXPECT_EQ(Frames() - f0, 8u);
    // Eight waits of 40 ms, each followed by a present of 1 ms on the virtual clock.
    EXPECT_EQ(plat::Clock() - t0, 8 * 40u + 1);
    EXPECT_EQ(compose, frame);
}

TEST_F(Effects, CrossFadeGoesMostOfTheWay)
{
    std::fill(compose.begin(), compose.end(), 0);
    std::fill(frame.begin(), frame.end(), 0x7FFF);
    CrossFadeEffect();
    // Each channel halves its distance with both halves rounded down: 0 -> 15, 22, 26, 28, 29
    // and stays two units short of 31; the step's own present shows the exact frame.
    EXPECT_EQ(compose[12345], (29 << 10) | (29 << 5) | 29);
}

TEST_F(Effects, CompositeOverPanelTakesThePanelOnlyForAllBlackPairs)
{
    std::fill(compose.begin(), compose.end(), 0);
    compose[ViewTop * FrameWidth + 2] = 0;
    compose[ViewTop * FrameWidth + 3] = 0x1111;  // one black pixel beside a lit one
    compose[ViewTop * FrameWidth + 4] = 0x2222;
    compose[ViewTop * FrameWidth + 5] = 0x3333;
    std::fill(scratch.begin(), scratch.end(), 0x5555);
    CompositeOverPanel(scratch.data(), compose.data(), ViewTop, ViewBottom);
    const uint16_t* row = scratch.data() + ViewTop * FrameWidth;
    EXPECT_EQ(row[0], 7);
    EXPECT_EQ(row[1], 7);
    EXPECT_EQ(row[2], 0);
    EXPECT_EQ(row[3], 0x1111);
    EXPECT_EQ(row[4], 0x2222);
    EXPECT_EQ(row[5], 0x3333);
    EXPECT_EQ(scratch[(ViewTop - 1) * FrameWidth], 0x5555);
    EXPECT_EQ(scratch[ViewBottom * FrameWidth], 0x5555);
    EXPECT_EQ(scratch[(ViewBottom - 1) * FrameWidth + 639], 7);
}

TEST_F(Effects, DissolveFollowsTheTransitionMap)
{
    // Column x switches at step x % 20: columns with 16..19 never switch during the effect.
    for (int y = 0; y < FrameHeight; ++y)
        for (int x = 0; x < FrameWidth; ++x) order[y * FrameWidth + x] = uint8_t(x % 20);
    const uint32_t t0 = plat::Clock();
    const uint64_t f0 = Frames();
    DissolveEffect(ViewTop, ViewBottom);
    EXPECT_EQ(Frames() - f0, 16u);
    EXPECT_EQ(plat::Clock() - t0, 16 * 40u + 1);
    for (int x : {0, 1, 15, 16, 19, 20, 35, 36, 639}) {
        const int i = 200 * FrameWidth + x;
        EXPECT_EQ(compose[i], x % 20 <= 15 ? New(x) : Old(x)) << "column " << x;
    }
    // Rows outside the view keep the old frame.
    EXPECT_EQ(compose[(ViewTop - 1) * FrameWidth], Old(0));
    EXPECT_EQ(compose[ViewBottom * FrameWidth], Old(0));
}

TEST_F(Effects, DissolveWithAMapOfZerosOrOfSixteens)
{
    std::fill(order.begin(), order.end(), 0);
    DissolveEffect(ViewTop, ViewBottom);
    EXPECT_EQ(compose[100 * FrameWidth + 5], New(5));
    SetUp();
    std::fill(order.begin(), order.end(), 16);
    DissolveEffect(ViewTop, ViewBottom);
    EXPECT_EQ(compose[100 * FrameWidth + 5], Old(5));
}

TEST_F(Effects, SlideSpeedFromAnyFileValue)
{
    // Not positive: the slowest speed; a whole screen or more: no frames, whatever the offset.
    const std::pair<int32_t, int32_t> cases[] = {
        {INT32_MIN, 4}, {-1, 4}, {0, 4}, {1, 1}, {32, 32}, {639, 639},
        {640, 640}, {2147483328, 640}, {INT32_MAX, 640}};
    for (auto [value, speed] : cases) {
        RunSettings.SoftScrollSpeed = value;
        EXPECT_EQ(SlideSpeed(), speed) << value;
    }
    const uint64_t f0 = Frames();
    SlideEffect(ViewTop, ViewBottom, 1, SlideSpeed() + 320, false);
    SlideEffect(ViewTop, ViewBottom, 2, SlideSpeed(), true);
    EXPECT_EQ(Frames(), f0);
    EXPECT_EQ(compose[200 * FrameWidth + 7], Old(7));
}

struct SlideCase {
    int speed;
    int direction;
    bool halfView;
    int lastOffset;
    uint64_t frames;
};

class Slides : public Effects, public ::testing::WithParamInterface<SlideCase> {};

TEST_P(Slides, LastFrameShowsBothPagesAtTheLastOffset)
{
    const SlideCase& c = GetParam();
    RunSettings.SoftScrollSpeed = c.speed;
    const uint64_t f0 = Frames();
    const uint32_t t0 = plat::Clock();
    SlideEffect(ViewTop, ViewBottom, c.direction, c.halfView ? c.speed + 320 : c.speed, false);
    EXPECT_EQ(Frames() - f0, c.frames);
    // Paced by the presentation only.
    EXPECT_EQ(plat::Clock() - t0, c.frames);
    const int o = c.lastOffset;
    const uint16_t* row = compose.data() + 100 * FrameWidth;
    // Frame k shifts the old page by s each time; the new page enters o columns wide.
    const int frames = (o - (c.halfView ? c.speed + 320 : c.speed)) / c.speed + 1;
    const int shift = frames * c.speed;
    for (int x = 0; x < FrameWidth; ++x) {
        uint16_t expected;
        if (c.direction == 1)
            expected = x < FrameWidth - o ? Old(x + shift) : New(x - (FrameWidth - o));
        else
            expected = x < o ? New(FrameWidth - o + x) : Old(x - shift);
        ASSERT_EQ(row[x], expected) << "column " << x;
    }
    EXPECT_EQ(compose[(ViewTop - 1) * FrameWidth + 3], Old(3));
}

INSTANTIATE_TEST_SUITE_P(Cases, Slides,
                         ::testing::Values(SlideCase{32, 1, false, 608, 19},
                                           SlideCase{32, 2, false, 608, 19},
                                           SlideCase{4, 1, false, 636, 159},
                                           SlideCase{4, 2, false, 636, 159},
                                           SlideCase{32, 1, true, 608, 9},
                                           SlideCase{4, 2, true, 636, 79},
                                           SlideCase{16, 1, false, 624, 39},
                                           SlideCase{8, 2, false, 632, 79}));

}  // namespace

namespace {

// A settings file may hold any speed; one that would never reach the edge slides at 4.
TEST_F(Effects, ASpeedBelowOneSlidesAtFour)
{
    for (int32_t speed : {0, -8}) {
        RunSettings.SoftScrollSpeed = speed;
        const uint64_t f0 = Frames();
        SlideEffect(ViewTop, ViewBottom, 1, SlideSpeed(), false);
        EXPECT_EQ(Frames() - f0, 159u) << "speed " << speed;
    }
}

}  // namespace
