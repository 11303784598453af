// Panels, hot-spot maps and highlights loaded from a small archive of their own.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "core/input.h"
#include "flow_fixture.h"
#include "test_support.h"
#include "viewer/panel.h"

namespace {

using namespace flowtest;

// Size of the panel pictures and maps that the loaders accept; BadSizes shows that a picture off
// by a single row or column is refused.
constexpr int W = 640;
constexpr int H = 480;

std::vector<uint16_t> Uniform(uint16_t value, int w = W, int h = H)
{
    return std::vector<uint16_t>(size_t(w) * h, value);
}

// Buttons 1..7 side by side, ten columns each, from column `left` in rows 395..479; a lone
// pixel of value 3 far above them and value 1 in the ten rows above them.
std::vector<uint8_t> ButtonMap(int left, int w = W, int h = H)
{
    // Zero means no hot spot. With left 200, column 225 gets (225 - 200) / 10 + 1 = 3.
    std::vector<uint8_t> map(size_t(w) * h, 0);
    for (int y = 385; y < h; ++y)
        for (int x = left; x < left + 70; ++x)
            if (y >= HighlightTopRow || x < left + 10) map[y * w + x] = uint8_t((x - left) / 10 + 1);
    map[100 * w + 600] = 3;
    return map;
}

// One pixel per region pixel in rows 395..479: 85 rows of 10.
Bytes Highlight(uint16_t value, int pixels = 850) { return Raw16(std::vector<uint16_t>(pixels, value)); }

// Each file is filled with one value of its own, so a drawn pixel tells which member it came from:
// 0x4003 is butt_3, 0x5006 is tt_6. The two hot-spot maps differ by 200 columns for the same
// reason.
Members PanelMembers()
{
    Members m = {
        {"DATA/panel0.png", Png(W, H, Uniform(0x1111))},
        {"DATA/panel1.png", Png(W, H, Uniform(0x2222))},
        {"DATA/pmap.gif", Gif(W, H, std::vector<uint8_t>(W * H, 0))},
        {"DATA/smap.gif", Gif(W, H, ButtonMap(0))},
        {"DATA/smap2.gif", Gif(W, H, ButtonMap(200))},
        {"data/tt_5.dat", Highlight(0x5005)},
        {"data/tt_6.dat", Highlight(0x5006)},
        {"data/tt_7.dat", Highlight(0x5007)},
    };
    for (int v = 1; v <= 6; ++v) {
        // Button 4's file holds only 100 pixels: ten rows of its region.
        m.push_back({"data/butt_" + std::to_string(v) + ".dat",
                     Highlight(uint16_t(0x4000 + v), v == 4 ? 100 : 850)});
    }
    return m;
}

// The fixture has the same name as the global panel state, so the tests must write ::Panels to
// reach the global.
class Panels : public ScratchTest {
protected:
    void TearDown() override
    {
        ResetPanels();
        // The cursor is global and would otherwise carry over into the next test.
        InputState.CursorX = 0;
        InputState.CursorY = 0;
        ScratchTest::TearDown();
    }
    // The archive has to exist before the loaders run. This is not part of SetUp because BadSizes
    // builds an altered archive and calls the loaders itself.
    void Load()
    {
        MakeArchive(PanelMembers());
        LoadPanelPictures();
        LoadHotSpotMaps();
    }
};

TEST_F(Panels, VariantsSwitchPictureMapAndHighlights)
{
    Load();
    // Going through both variants twice also shows that switching away from a variant leaves its
    // picture, map and highlights usable.
    for (int variant : {1, 0, 1, 0}) {
        SelectPanelVariant(variant);
        EXPECT_EQ(::Panels.PanelVariant, variant);
        const Picture& panel = variant == 0 ? ::Panels.Panel0 : ::Panels.Panel1;
        // The pointers are equal: the current panel refers to the loaded picture and is no copy of
        // it.
        EXPECT_EQ(::Panels.CurrentPanel.Pixels, panel.Pixels);
        EXPECT_EQ(::Panels.CurrentPanel.Pixels[1234], variant == 0 ? 0x1111 : 0x2222);
        EXPECT_EQ(::Panels.CurrentHotSpots.Width, W);
        EXPECT_EQ(::Panels.CurrentHotSpots.Height, H);
        const int left = variant == 0 ? 0 : 200;
        // Column left + 25 lies in the third button, as 25 / 10 + 1 = 3; row 400 is inside the
        // button rows.
        EXPECT_EQ(::Panels.CurrentHotSpots.Values[400 * W + left + 25], 3);
        for (int v = 1; v <= 7; ++v) {
            // The butt files 1 to 6 belong to panel 0 and the tt files 5 to 7 to panel 1, so
            // values 5 and 6 have a highlight on both.
            const bool has = variant == 0 ? v <= 6 : v >= 5;
            EXPECT_EQ(::Panels.CurrentHotSpots.Highlights[v] != nullptr, has)
                << "variant " << variant << " value " << v;
        }
    }
    EXPECT_EQ(::Panels.TransitionMap.Width, W);
    EXPECT_EQ(::Panels.TransitionMap.Indices[W * H - 1], 0);
}

// With lit 0 nothing may be drawn, and colour is then not looked at.
struct HighlightCase {
    const char* what;
    int variant;
    int x, y;
    int lit;            // value whose region lights up, 0 none
    int litPixels;      // how many of its pixels
    uint16_t colour;
};

class Highlights : public Panels, public ::testing::WithParamInterface<HighlightCase> {};

TEST_P(Highlights, Draw)
{
    const HighlightCase& c = GetParam();
    Load();
    SelectPanelVariant(c.variant);
    InputState.CursorX = c.x;
    InputState.CursorY = c.y;
    // No highlight file uses 0x0AAA, so a pixel that differs from it must have been drawn.
    std::vector<uint16_t> frame = Uniform(0x0AAA);
    DrawHotSpotHighlight(W, H, frame.data());

    int lit = 0;
    for (int i = 0; i < W * H; ++i) {
        if (frame[i] == 0x0AAA) continue;
        ++lit;
        // The map also holds value 1 in rows 385 to 394 and a lone 3 in row 100. The cursor may
        // find a button there, but those pixels must stay unlit.
        EXPECT_GE(i / W, HighlightTopRow) << c.what;
        EXPECT_EQ(::Panels.CurrentHotSpots.Values[i], c.lit) << c.what;
        EXPECT_EQ(frame[i], c.colour) << c.what;
        // One wrong colour is enough; going on could report hundreds of pixels.
        if (frame[i] != c.colour) break;
    }
    // A full button is 85 rows of 10, or 850 pixels. Button 4 has data for 100, so only rows 395
    // to 404 light up, even with the cursor in row 450.
    EXPECT_EQ(lit, c.litPixels) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Highlights,
    ::testing::Values(HighlightCase{"button 1", 0, 5, 400, 1, 850, 0x4001},
                      HighlightCase{"button 1 from above row 395", 0, 5, 388, 1, 850, 0x4001},
                      HighlightCase{"a lone pixel of 3 lights button 3", 0, 600, 100, 3, 850, 0x4003},
                      HighlightCase{"no hot spot", 0, 300, 200, 0, 0, 0},
                      HighlightCase{"outside the map", 0, 5, 600, 0, 0, 0},
                      HighlightCase{"value 7 has no highlight on panel 0", 0, 65, 400, 0, 0, 0},
                      HighlightCase{"value 1 has no highlight on panel 1", 1, 205, 400, 0, 0, 0},
                      HighlightCase{"tab 5 on panel 1", 1, 245, 479, 5, 850, 0x5005},
                      HighlightCase{"a short file stops where it ends", 0, 35, 450, 4, 100, 0x4004}));

// What the author's tool does: every highlight of a variant painted into its panel, and cut
// out again by the map, gives each file back, in the order painted; the region's pixels above
// row 395 (and the lone pixel of 3 far above) are no part of it. A file shorter than its region
// comes back as long as the region, its tail the panel's pixels.
TEST_F(Panels, HighlightsCutFromTheLitPanelAreTheFiles)
{
    Load();
    const HotSpotMap& map = ::Panels.HotSpots0;
    std::vector<uint16_t> lit(::Panels.Panel0.Pixels, ::Panels.Panel0.Pixels + W * H);
    for (int v = 0; v < 8; ++v) PaintHighlight(map, v, W, H, lit.data());
    for (int v = 1; v <= 6; ++v) {
        const std::vector<uint16_t> cut = CutHighlight(map, v, W, H, lit.data());
        ASSERT_EQ(cut.size(), 850u) << v;
        const int painted = v == 4 ? 100 : 850;
        for (int i = 0; i < 850; ++i)
            ASSERT_EQ(cut[i], i < painted ? uint16_t(0x4000 + v) : 0x1111) << v << " pixel " << i;
    }
    EXPECT_TRUE(CutHighlight(map, 9, W, H, lit.data()).empty());
    EXPECT_EQ(lit[388 * W + 5], 0x1111) << "value 1 above row 395 is not lit";
    EXPECT_EQ(lit[100 * W + 600], 0x1111) << "the lone 3 far above is not lit";
}

struct SizeCase {
    std::string member;
    Bytes bytes;
};

// The parameter is an index into the case list inside the test, so the range given to the suite
// must match the length of that list.
class BadSizes : public Panels, public ::testing::WithParamInterface<int> {};

TEST_P(BadSizes, RefusedByName)
{
    // The pixel data agrees with each picture's own stated size, which leaves the size itself as
    // the only thing to refuse.
    const std::vector<SizeCase> cases = {
        {"DATA/panel0.png", Png(320, 240, Uniform(0x1111, 320, 240))},
        {"DATA/panel1.png", Png(640, 481, Uniform(0x1111, 640, 481))},
        {"DATA/pmap.gif", Gif(639, 480, std::vector<uint8_t>(639 * 480, 0))},
        {"DATA/smap.gif", Gif(640, 200, std::vector<uint8_t>(640 * 200, 0))},
        {"DATA/smap2.gif", Gif(700, 480, std::vector<uint8_t>(700 * 480, 0))},
    };
    const SizeCase& c = cases[GetParam()];
    Members members = PanelMembers();
    // Swapping the bytes in place keeps the name and order of the members, and the others stay
    // valid, so the message can only be about this one.
    for (auto& [name, bytes] : members)
        if (name == c.member) bytes = c.bytes;
    MakeArchive(members);
    const std::string message = "Bad picture size - file: " + c.member + " !";
    // A wrong panel must already stop the first loader. For a map both loaders run in order, and
    // the extra parentheses keep the comma from splitting the macro argument.
    if (c.member.find(".png") != std::string::npos)
        EXPECT_FATAL(LoadPanelPictures(), message);
    else
        EXPECT_FATAL((LoadPanelPictures(), LoadHotSpotMaps()), message);
}

INSTANTIATE_TEST_SUITE_P(Members, BadSizes, ::testing::Range(0, 5));

}  // namespace
