// Draws the pictures of the sample issue: panels with their hot-spot maps and button
// highlights, the dissolve map, the covers (art.cpp) and the pictures of the articles.
// Usage: mivora-gen-art FONT.fnt OUTDIR
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "art.h"

using namespace gen;

namespace {

// Builds the sample issue's pictures in memory and writes them to a directory in one go at the
// end. main loads the font first, since the drawing code needs it, then calls DrawScreens, whose
// returned panels are shrunk into thumbnails. The other functions are independent of each other:
// each draws one picture or a small set and puts it into the shared table under its file name. An
// "h" before the extension marks the picture for the mouse being over a link. An exception on the
// way skips the writing and ends the program with code 1.
constexpr float kPi = 3.14159265f;

// Loaded once in main, before any text is drawn. The pointers of the same names in art.cpp are
// separate; DrawScreens points them at these two objects.
BitFont g_font;
// Finished pictures by file name. Assigning a name twice keeps the later picture.
Files g_files;

// Thumbnails of both panels for the article about them.
void MakeThumbnails(const PanelPictures& panels)
{
    for (int v = 0; v < 2; ++v)
        for (int hover = 0; hover < 2; ++hover) {
            const Canvas& p = hover ? panels.lit[v] : panels.plain[v];
            // 160 x 120 for the quarter-size panel plus a two-pixel border on each side, which the
            // bevel fills.
            Canvas t(164, 124, kInk);
            for (int y = 0; y < 120; ++y)
                for (int x = 0; x < 160; ++x) {
                    Rgb sum{};
                    for (int k = 0; k < 16; ++k) {
                        // k walks through a 4 x 4 block, column k % 4 and row k / 4. The last
                        // block ends at 159 * 4 + 3 = 639 and 119 * 4 + 3 = 479, the panel's last
                        // pixel.
                        const Rgb& q = p.At(x * 4 + k % 4, y * 4 + k / 4);
                        // Each of the 16 pixels adds a sixteenth, so the sum is their average and
                        // small lettering blurs rather than breaking up.
                        sum = {sum.r + q.r / 16, sum.g + q.g / 16, sum.b + q.b / 16};
                    }
                    t.At(x + 2, y + 2) = sum;
                }
            if (hover) Bevel(t, 0, 0, 164, 124, 2, kAmber, kAmber, 1.0f);
            else Bevel(t, 0, 0, 164, 124, 2, kSteelLight, kSteel, 1.0f);
            g_files["PICS/panel" + std::to_string(v) + (hover ? "h" : "") + ".png"] = PngOf(t);
        }
}

// ---------------------------------------------------------------- article pictures

// A wide banner for the menu and the editorial.
void MakeBanner()
{
    Canvas c(624, 80);
    for (int y = 0; y < c.h; ++y)
        for (int x = 0; x < c.w; ++x) {
            const float n = Fbm(x / 60.0f, y / 30.0f, 5, 4);
            // The base colour shifts from left to right, then noise mixes in some teal.
            c.At(x, y) = Mix(Mix(Hex(0x1a2a4a), Hex(0x3a1a4a), static_cast<float>(x) / c.w), kTealDark, n * 0.5f);
        }
    // Slanted bands of light, 80 pixels further right at the top than at the bottom. At 4 percent
    // they barely show.
    for (int k = 0; k < 9; ++k)
        Line(c, -40 + k * 90.0f, 80, 40 + k * 90.0f, 0, 14, kWhite, 0.04f);
    // Four times 16 rows from row 8 and three times 16 from row 24 both end at row 72, so the name
    // and the smaller number stand on one line.
    BigTitle(c, g_font, "MIVORA", 170, 8, 4, Hex(0xfff0b0), Hex(0xff8a3a));
    BigTitle(c, g_font, "#2", 330, 24, 3, Hex(0x9ff4f0), kTeal);
    Text(c, g_font, 390, 20, "the disk magazine that", kCream);
    Text(c, g_font, 390, 38, "fits in one archive", kCream);
    Text(c, g_font, 390, 56, "winter 2026", kAmber);
    Bevel(c, 0, 0, c.w, c.h, 3, kSteelLight, kInk, 0.8f);
    g_files["PICS/banner.png"] = PngOf(c);
}

// A "photograph": lake, hills and sky, for the JPEG loader.
void MakeLandscape()
{
    Canvas c(300, 176);
    const int water = 112;
    for (int y = 0; y < c.h; ++y)
        for (int x = 0; x < c.w; ++x) {
            const float t = static_cast<float>(y) / water;
            // Squaring t keeps the blue high up and gathers the warm colour near the water line.
            // Rows below it would exceed 1, hence the min; the water replaces them later.
            Rgb sky = Mix(Hex(0x3a5a9a), Hex(0xf0b890), std::min(1.0f, t * t));
            const float cloud = Fbm(x / 50.0f, y / 14.0f, 31, 5);
            // Noise up to 0.55 leaves clear sky; what lies above it turns into cloud.
            sky = Mix(sky, Hex(0xfff0e0), std::max(0.0f, cloud - 0.55f) * 1.6f);
            c.At(x, y) = sky;
        }
    // Noise read along a single line gives one height per column. A larger amp makes higher hills,
    // as the height is taken off the base row.
    auto ridge = [](int x, float base, float amp, uint32_t seed) {
        return base - amp * Fbm(x / 70.0f, 1.7f, seed, 5);
    };
    const Rgb layers[3] = {Hex(0x6a6a9a), Hex(0x3a4a6a), Hex(0x22343a)};
    // Far to near: each later range is lower, with amplitudes 60, 44 and 28, and hides the foot of
    // the one behind. Haze of 0.2, 0.1 and 0 makes the far ones paler.
    for (int l = 0; l < 3; ++l)
        for (int x = 0; x < c.w; ++x) {
            const float top = ridge(x, water - 4 + l * 2.0f, 60.0f - l * 16, 40 + l);
            for (int y = static_cast<int>(top); y < water; ++y) c.At(x, y) = Mix(layers[l], Hex(0xf0b890), 0.1f * (2 - l));
        }
    // Must follow the sky and the hills, because the water is made by reading their finished
    // pixels.
    for (int y = water; y < c.h; ++y)
        for (int x = 0; x < c.w; ++x) {
            // Mirrors around the water line: row 112 shows row 111 and row 175 shows row 48. The
            // source always lies above the water, so no reflection is read back.
            const int my = 2 * water - y - 1;
            const float ripple = 2.5f * std::sin(y * 0.9f + x * 0.05f);
            // The ripple shifts the source column by up to 2.5 pixels; the clamp keeps it on the
            // canvas at both sides.
            const int mx = std::clamp(static_cast<int>(x + ripple), 0, c.w - 1);
            // The deeper in the picture, the less reflection: the share of water colour grows from
            // 0.35 to nearly 0.65.
            c.At(x, y) = Mix(c.At(mx, std::max(0, my)), Hex(0x203a5a), 0.35f + 0.3f * (y - water) / (c.h - water));
        }
    Bevel(c, 0, 0, c.w, c.h, 2, kCream, kInk, 0.6f);
    g_files["PICS/lake.jpg"] = JpegOf(c, 90);
}

// A little tracker screen, for the music article.
void MakeTrackerShot()
{
    Canvas c(300, 160, Hex(0x10182a));
    FillRect(c, 0, 0, 300, 18, Hex(0x2a3a5a));
    Text(c, g_font, 6, 1, "PATTERN 03   ROW 16   BPM 112", kCream);
    const char* rows[] = {"C-4 01 .. | ... .. .. | E-3 03 ..", "... .. .. | G-4 02 .. | ... .. ..",
                          "D#4 01 .. | ... .. .. | ... .. ..", "... .. .. | A#4 02 40 | C-3 03 ..",
                          "G-4 01 .. | ... .. .. | ... .. ..", "... .. .. | ... .. 20 | ... .. ..",
                          "C-5 01 .. | F-4 02 .. | G-2 03 .."};
    // The count must match the seven strings above. Row pitch 19 puts the last line at 22 + 6 * 19
    // = 136, which leaves room for its 16 rows.
    for (int i = 0; i < 7; ++i) {
        const int y = 22 + i * 19;
        // Marks the playing row. Numbers start at 13, so i = 3 is row 16, the one named in the
        // heading; change them together. The bar goes under the text and so comes first.
        if (i == 3) FillRect(c, 2, y - 1, 298, y + 17, Hex(0x3a2a1a));
        Text(c, g_font, 4, y, std::to_string(13 + i), kSteelLight);
        Text(c, g_font, 28, y, rows[i], i == 3 ? kAmber : Hex(0x9fd8e8));
    }
    Bevel(c, 0, 0, c.w, c.h, 2, kSteelLight, kInk, 0.8f);
    g_files["PICS/tracker.png"] = PngOf(c);
}

// A compact disc on a transparent ground; the hub shows the magazine's colours.
void MakeDisc()
{
    Canvas c(128, 128);
    std::fill(c.opaque.begin(), c.opaque.end(), 0);
    const float cx = 64, cy = 64;
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 128; ++x) {
            // Measured from the pixel's centre, which keeps the disc symmetrical around (64, 64).
            const float dx = x + 0.5f - cx, dy = y + 0.5f - cy, d = std::hypot(dx, dy);
            // Skipped pixels stay transparent: the ground outside and the hole in the middle.
            if (d > 62 || d < 9) continue;
            const float a = std::atan2(dy, dx);
            // The angle enters here and below in whole multiples, so the pattern closes without a
            // seam where atan2 jumps from pi to -pi.
            const float rainbow = 0.5f + 0.5f * std::sin(a * 2 + d * 0.05f);
            Rgb col = Mix(Hex(0xc8d0e0), Hex(0x9aa8c8), d / 62);
            // Red, green and blue follow the same wave, shifted by 2 and 4 radians, roughly a
            // third of a turn each. The hues thus run through the rainbow three times around the
            // disc.
            col = Mix(col, Rgb{255.0f * (0.5f + 0.5f * std::sin(a * 3)), 255.0f * (0.5f + 0.5f * std::sin(a * 3 + 2)),
                               255.0f * (0.5f + 0.5f * std::sin(a * 3 + 4))},
                      0.35f * rainbow);
            // The hub replaces the rainbow from radius 9 to 22, blending from steel to teal.
            if (d < 22) col = Mix(kSteel, kTeal, (d - 9) / 13);
            // Softens the outer rim: full strength up to radius 61.5, half at 62.
            c.Blend(x, y, col, std::min(1.0f, 62 - d + 0.5f));
        }
    Ring(c, cx, cy, 21, 1.5f, kInk, 0.5f);
    Ring(c, cx, cy, 60.5f, 1.5f, kWhite, 0.5f);
    g_files["PICS/disc.png"] = PngOf(c);
}

// Pixel art in GIF: small palette pictures drawn cell by cell and enlarged.
struct PixelArt {
    int w, h;
    // One palette index per cell, row by row from the top left.
    std::vector<uint8_t> cells;
    PixelArt(int width, int height, uint8_t fill) : w(width), h(height), cells(static_cast<size_t>(width) * height, fill) {}
    void Set(int x, int y, uint8_t v)
    {
        // Cells outside are dropped, so shapes may run over the edge without checks of their own.
        if (x >= 0 && y >= 0 && x < w && y < h) cells[static_cast<size_t>(y) * w + x] = v;
    }
    void Rect(int x0, int y0, int x1, int y1, uint8_t v)
    {
        // x1 and y1 are exclusive, so an empty or reversed range draws nothing.
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) Set(x, y, v);
    }
    // A one-cell frame around the picture.
    void Frame(uint8_t v)
    {
        Rect(0, 0, w, 1, v);
        Rect(0, h - 1, w, h, v);
        Rect(0, 0, 1, h, v);
        Rect(w - 1, 0, w, h, v);
    }
};

void WritePixelArt(const std::string& name, const PixelArt& art, int scale, const std::vector<Rgb>& pal)
{
    // One index per enlarged pixel. Integer division maps a scale x scale square to one cell,
    // which keeps the edges hard: 40 x 30 cells at scale 4 give 160 x 120 pixels, with x = 7
    // reading cell 1. The palette must cover the highest index used.
    std::vector<uint8_t> idx(static_cast<size_t>(art.w * scale) * art.h * scale);
    for (int y = 0; y < art.h * scale; ++y)
        for (int x = 0; x < art.w * scale; ++x)
            idx[static_cast<size_t>(y) * art.w * scale + x] = art.cells[static_cast<size_t>(y / scale) * art.w + x / scale];
    g_files[name] = GifOf(art.w * scale, art.h * scale, idx, pal);
}

// Palette entries: 0 frame, 1.. colours. Entry 0 is never pure black: the pictures are opaque.
PixelArt Castle(bool night)
{
    PixelArt a(40, 30, 1);
    // Three flat bands of sky, changing at rows 8 and 16; the hill covers the end of the lowest.
    for (int y = 0; y < 30; ++y) a.Rect(0, y, 40, y + 1, static_cast<uint8_t>(y < 8 ? 1 : (y < 16 ? 2 : 3)));
    if (night) {
        a.Rect(31, 3, 35, 7, 9);
        a.Set(31, 3, 2);
        for (int i = 0; i < 12; ++i) a.Set((i * 17 + 3) % 40, (i * 7) % 14, 9);
    } else {
        a.Rect(4, 3, 8, 7, 9);
        a.Rect(5, 2, 7, 8, 9);
    }
    for (int x = 0; x < 40; ++x) {
        // The cast cuts towards zero, so the hilltop wavers between rows 21 and 23. The walls
        // reach down to row 23, so no sky shows beneath them.
        const int hill = 22 + static_cast<int>(2 * std::sin(x * 0.3f));
        a.Rect(x, hill, x + 1, 30, 4);
    }
    a.Rect(12, 12, 28, 24, 5);
    a.Rect(10, 8, 15, 24, 6);
    a.Rect(25, 8, 30, 24, 6);
    a.Rect(18, 5, 22, 24, 6);
    for (int x = 10; x < 30; x += 2) a.Set(x, 11, 1);
    // Every second cell above the tower tops is filled, which makes the battlements.
    for (int x = 10; x < 15; x += 2) a.Set(x, 7, 6);
    for (int x = 25; x < 30; x += 2) a.Set(x, 7, 6);
    a.Rect(18, 3, 22, 5, 7);
    a.Rect(19, 1, 20, 3, 8);
    a.Rect(20, 1, 23, 2, 7);
    a.Rect(18, 18, 22, 24, 8);
    // Windows use the dark index of the gate by day and the bright index of the moon by night, so
    // they seem lit.
    a.Set(12, 13, night ? 9 : 8);
    a.Set(27, 13, night ? 9 : 8);
    a.Set(20, 9, night ? 9 : 8);
    // The frame comes last and covers whatever reached the outermost cells.
    a.Frame(10);
    return a;
}

PixelArt Ship(bool stormy)
{
    PixelArt a(40, 30, 1);
    for (int y = 0; y < 30; ++y) a.Rect(0, y, 40, y + 1, static_cast<uint8_t>(y < 10 ? 1 : (y < 18 ? 2 : 3)));
    for (int k = 0; k < 5; ++k) a.Rect(4 + k * 7, 4 + k % 2 * 3, 9 + k * 7, 6 + k % 2 * 3, stormy ? 8 : 9);
    // Index 5 fills four cells in twelve as wave crests. In calm sea the pattern moves 3 cells per
    // row; the storm's extra y makes it 4, a whole group, so the crests line up into steeper
    // steps. The hull is drawn later and sits in the water.
    for (int y = 19; y < 30; ++y)
        for (int x = 0; x < 40; ++x) a.Set(x, y, static_cast<uint8_t>(((x + y * 3 + (stormy ? y : 0)) / 4) % 3 == 0 ? 5 : 4));
    a.Rect(12, 17, 30, 20, 6);
    a.Rect(14, 20, 28, 21, 6);
    a.Rect(20, 5, 21, 17, 6);
    // The sail widens by one cell every two rows, from 2 cells at row 6 to 7 at row 15. The loop
    // below does the same to the left of the mast.
    for (int y = 6; y < 16; ++y) a.Rect(21, y, 21 + (y - 5) / 2 + 2, y + 1, 7);
    for (int y = 8; y < 16; ++y) a.Rect(19 - (y - 7) / 2 - 1, y, 20, y + 1, 7);
    a.Rect(20, 3, 24, 5, 8);
    a.Frame(10);
    return a;
}

PixelArt Cat(bool blink)
{
    PixelArt a(40, 30, 1);
    // A backdrop of 4 x 4 cell squares in two shades.
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x) a.Set(x, y, static_cast<uint8_t>(((x / 4 + y / 4) % 2) ? 1 : 2));
    a.Rect(0, 24, 40, 30, 3);
    // Body, head, ears, tail.
    for (int y = 14; y < 25; ++y) a.Rect(12 - (y - 14) / 3, y, 28 + (y - 14) / 3, y + 1, 4);
    a.Rect(13, 6, 27, 15, 4);
    // Each step inwards starts one row lower, so the ears slope down from their outer edges.
    // Columns 13 + k and 26 - k mirror each other around the middle of the head.
    for (int k = 0; k < 4; ++k) {
        a.Rect(13 + k, 2 + k, 14 + k, 6, 4);
        a.Rect(26 - k, 2 + k, 27 - k, 6, 4);
    }
    a.Rect(14, 4, 15, 6, 5);
    a.Rect(25, 4, 26, 6, 5);
    for (int y = 12; y < 24; ++y) a.Set(31 + (y - 12) / 3, y, 4);
    a.Rect(33, 9, 35, 13, 4);
    // The eyes are the sole difference between the two pictures, so swapping them reads as a
    // blink. Keep other changes out of these branches.
    if (blink) {
        a.Rect(16, 9, 19, 10, 6);
        a.Rect(21, 9, 24, 10, 6);
    } else {
        a.Rect(16, 8, 19, 11, 7);
        a.Rect(21, 8, 24, 11, 7);
        a.Set(17, 9, 6);
        a.Set(22, 9, 6);
    }
    a.Rect(19, 11, 21, 12, 5);
    a.Set(18, 13, 6);
    a.Set(21, 13, 6);
    a.Rect(19, 13, 21, 14, 6);
    for (int k = 0; k < 3; ++k) {
        a.Set(11, 11 + k, 8);
        a.Set(10, 10 + k * 2, 8);
        a.Set(28, 11 + k, 8);
        a.Set(29, 10 + k * 2, 8);
    }
    a.Frame(10);
    return a;
}

// A portrait for the interview.
PixelArt Portrait()
{
    PixelArt a(24, 30, 1);
    // Stripes three rows thick that climb one row every three columns.
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 24; ++x) a.Set(x, y, static_cast<uint8_t>((y + x / 3) % 6 < 3 ? 1 : 2));
    for (int y = 22; y < 30; ++y) a.Rect(4 - (y - 22) / 3, y, 20 + (y - 22) / 3, y + 1, 3);
    // Two overlapping blocks, one taller and one wider, round off the face. Hair follows the skin
    // because it must cover the top of it.
    a.Rect(7, 6, 17, 20, 4);
    a.Rect(6, 9, 18, 17, 4);
    a.Rect(10, 19, 14, 23, 4);
    a.Rect(6, 3, 18, 8, 5);
    a.Rect(5, 5, 7, 14, 5);
    a.Rect(17, 5, 19, 12, 5);
    a.Rect(8, 10, 11, 13, 6);
    a.Rect(13, 10, 16, 13, 6);
    // Joins the two eye blocks along row 11. The pupils lie in the same row and have to be set
    // afterwards.
    for (int x = 7; x < 17; ++x) a.Set(x, 11, 6);
    a.Set(9, 11, 7);
    a.Set(14, 11, 7);
    a.Rect(11, 13, 13, 16, 8);
    a.Rect(10, 17, 14, 18, 9);
    for (int x = 0; x < 24; ++x) {
        a.Set(x, 0, 10);
        a.Set(x, 29, 10);
    }
    for (int y = 0; y < 30; ++y) {
        a.Set(0, y, 10);
        a.Set(23, y, 10);
    }
    return a;
}

std::vector<Rgb> Pal(std::initializer_list<uint32_t> colours)
{
    // Position is meaning here: the first colour becomes index 0, and the drawing functions use
    // these numbers directly.
    std::vector<Rgb> p;
    for (uint32_t c : colours) p.push_back(Hex(c));
    return p;
}

void MakePixelArt()
{
    // The drawings go up to index 10, their frame, so each palette needs eleven entries. Castle
    // and ship change palette along with the drawing for their second picture, while the cat keeps
    // one palette for both.
    const auto day = Pal({0x202020, 0x6ab0f0, 0x9fd0f8, 0xd8ecf8, 0x4a8a3a, 0x9a8a7a, 0xb8a890, 0xd04a3a, 0x4a3a2a,
                          0xfff0a0, 0x2a3a5a});
    const auto night = Pal({0x202020, 0x101838, 0x1a2a50, 0x2a3a68, 0x1a3a2a, 0x4a4a5a, 0x5a5a6a, 0x8a2a2a, 0x2a2020,
                            0xfff0a0, 0x2a3a5a});
    WritePixelArt("PICS/castle.gif", Castle(false), 4, day);
    WritePixelArt("PICS/castleh.gif", Castle(true), 4, night);
    const auto sea = Pal({0x202020, 0xf0c080, 0xf09a70, 0xe07a6a, 0x2a5a8a, 0x3a7aaa, 0x6a3a2a, 0xf8f0e0, 0xd04a3a,
                          0xfff0c0, 0x2a3a5a});
    const auto storm = Pal({0x202020, 0x3a3a4a, 0x4a4a5a, 0x5a5a6a, 0x1a2a3a, 0x6a8a9a, 0x4a2a1a, 0xc8c8c0, 0x8a8aa0,
                            0xfff0c0, 0x2a3a5a});
    WritePixelArt("PICS/ship.gif", Ship(false), 4, sea);
    WritePixelArt("PICS/shiph.gif", Ship(true), 4, storm);
    const auto cat = Pal({0x202020, 0xe8d8c0, 0xf0e4d0, 0x8a6a4a, 0xf09a40, 0xf0b8b0, 0x2a1a10, 0x5ad05a, 0xfff8f0,
                          0x000000, 0x2a3a5a});
    WritePixelArt("PICS/cat.gif", Cat(false), 4, cat);
    WritePixelArt("PICS/cath.gif", Cat(true), 4, cat);
    const auto face = Pal({0x202020, 0x3a5a8a, 0x4a6a9a, 0x2a8a7a, 0xf0c8a0, 0x5a3a2a, 0xffffff, 0x2a4a8a, 0xd8a880,
                           0xb05a5a, 0xf4b860});
    WritePixelArt("PICS/portrait.gif", Portrait(), 4, face);
}

// Small symbols with transparent ground for the links page.
void MakeSymbols()
{
    Canvas globe(40, 40);
    std::fill(globe.opaque.begin(), globe.opaque.end(), 0);
    Disc(globe, 20, 20, 17, kTealDark);
    for (int k = -2; k <= 2; ++k) {
        for (int t = 0; t < 64; ++t) {
            const float a0 = t * kPi / 32, a1 = (t + 1) * kPi / 32;
            // Meridians are ellipses of full height, narrowed by the cosine of 30 degree steps:
            // half-widths 17, 14.7 and 8.5. The widest coincides with the rim.
            const float rx = 17 * std::fabs(std::cos(k * kPi / 6));
            Line(globe, 20 + rx * std::sin(a0), 20 - 17 * std::cos(a0), 20 + rx * std::sin(a1), 20 - 17 * std::cos(a1), 1, kCream, 0.8f);
        }
        // Half the chord at that height, so each parallel ends on the circle: 17 in the middle,
        // 15.9 at 6 pixels off and 12 at 12. The max guards the root against a negative value.
        const float y = 20 + k * 6.0f, half = std::sqrt(std::max(0.0f, 289 - (y - 20) * (y - 20)));
        Line(globe, 20 - half, y, 20 + half, y, 1, kCream, 0.8f);
    }
    // Drawn last so that it covers the ends of the grid lines.
    Ring(globe, 20, 20, 17, 1.5f, kCream);
    g_files["PICS/globe.png"] = PngOf(globe);

    Canvas mail(40, 40);
    std::fill(mail.opaque.begin(), mail.opaque.end(), 0);
    RoundRect(mail, 3, 9, 37, 32, 3, kCream);
    // The flap's two edges meet at (20, 23). The lower folds stop at columns 16 and 24, right
    // where they touch those edges.
    Line(mail, 4, 10, 20, 23, 1.6f, kCopper);
    Line(mail, 36, 10, 20, 23, 1.6f, kCopper);
    Line(mail, 4, 31, 16, 20, 1.2f, kCreamDark);
    Line(mail, 36, 31, 24, 20, 1.2f, kCreamDark);
    g_files["PICS/mail.png"] = PngOf(mail);
}

// A row of rule ornaments that articles use as dividers.
void MakeRule()
{
    Canvas c(624, 8);
    std::fill(c.opaque.begin(), c.opaque.end(), 0);
    for (int x = 0; x < 624; ++x) {
        // 1 in the middle and 0 at the left end, so the rule fades outwards from full strength to
        // 15 percent.
        const float t = 1 - std::fabs(x - 312.0f) / 312.0f;
        c.Blend(x, 3, kAmber, 0.15f + 0.85f * t);
        c.Blend(x, 4, Hex(0x8a5a2a), 0.15f + 0.6f * t);
    }
    Disc(c, 312, 4, 3.5f, kAmber);
    g_files["PICS/rule.png"] = PngOf(c);
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s FONT.fnt OUTDIR\n", argv[0]);
        return 1;
    }
    try {
        // Has to succeed before anything is drawn; a failure is reported by the handler below like
        // any other exception.
        if (!g_font.Load(argv[1])) throw std::runtime_error(std::string("bad font ") + argv[1]);
        // The panels are kept for the thumbnails. Strings are in code page 437, where \xFA is a
        // raised dot; the space after it also ends the escape, which would otherwise swallow
        // following hex digits.
        const PanelPictures panels = DrawScreens(
            g_font,
            {"MIVORA", "#2", "disk magazine  \xFA  issue two", "a disk magazine  \xFA  winter 2026",
             "for reading Mivora#2", "issue three is already on the drawing board"},
            &g_files);
        MakeThumbnails(panels);
        MakeBanner();
        MakeLandscape();
        MakeTrackerShot();
        // The first argument becomes the file name: "tune0" yields PICS/tune0.png and
        // PICS/tune0h.png.
        DrawKey(g_font, "tune0", "TUNE 1", Icon::Music, Hex(0x2a7a8a), &g_files);
        DrawKey(g_font, "tune1", "TUNE 2", Icon::Music, Hex(0x7a4a8a), &g_files);
        DrawKey(g_font, "tune2", "TUNE 3", Icon::Music, Hex(0x8a5a2a), &g_files);
        DrawKey(g_font, "cdnext", "NEXT", Icon::Right, Hex(0x2a6a4a), &g_files);
        DrawKey(g_font, "cdprev", "BACK", Icon::Left, Hex(0x2a6a4a), &g_files);
        DrawKey(g_font, "cdstop", "STOP", Icon::Exit, Hex(0x8a3a3a), &g_files);
        DrawKey(g_font, "cdtray", "TRAY", Icon::Up, Hex(0x4a4a6a), &g_files);
        MakeDisc();
        MakePixelArt();
        MakeSymbols();
        MakeRule();
        // Comes after the last drawing call, since pictures added later would not reach the
        // directory.
        WriteFiles(argv[2], g_files);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "gen-art: %s\n", e.what());
        return 1;
    }
    return 0;
}
