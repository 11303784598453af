// The pictures every issue needs, drawn for its title: the panels with their hot-spot maps and
// button highlights, the dissolve map and the covers.
#include "art.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "viewer/viewer.h"

namespace gen {
namespace {

constexpr int kW = 640, kH = 480;
// Highlights are cut from row 395 down, so a button that is to light up whole must lie below that
// row together with its margin.
constexpr int kViewTop = ViewTop, kViewBottom = ViewBottom, kButtonRows = 395;
constexpr float kPi = 3.14159265f;

// DrawScreens sets both pointers before it calls the helpers, which use them without a null check.
// Functions that can be called on their own, such as DrawKey and BigTitle, take the font as a
// parameter instead.
const BitFont* g_font = nullptr;
Files* g_files = nullptr;

// ---------------------------------------------------------------- the article background

// Dark paper-like texture behind the text: soft noise, faint weave, darker towards the edges.
void ArticleBackground(Canvas& c, Rgb base, Rgb tint, uint32_t seed)
{
    for (int y = kViewTop; y < kViewBottom; ++y)
        for (int x = 0; x < kW; ++x) {
            const float n = Fbm(x / 90.0f, y / 70.0f, seed, 4);
            // The product of the two sines lies between -1 and 1, so weave runs from 0 to 1 and
            // changes the brightness below by at most 0.03.
            const float weave = 0.5f + 0.5f * std::sin((x + y) * 0.9f) * std::sin((x - y) * 0.9f);
            // ex reaches 1 at 60 pixels from the sides and ey at 40 rows from the top or bottom of
            // the view. The smaller one decides, so brightness starts at 0.78 on the border and
            // rises to 1.00 before the weave is added.
            const float ex = std::min(x, kW - 1 - x) / 60.0f, ey = std::min(y - kViewTop, kViewBottom - 1 - y) / 40.0f;
            const float edge = std::min(1.0f, std::min(ex, ey));
            Rgb p = Mix(base, tint, n * 0.55f);
            p = Scale(p, 0.78f + 0.22f * edge + 0.03f * weave);
            c.At(x, y) = p;
        }
    // Hairlines that frame the view left and right.
    for (int y = kViewTop; y < kViewBottom; ++y) {
        // The hairlines come after the texture, because the loop above assigns whole pixels and
        // would wipe them out.
        c.Blend(0, y, kSteelLight, 0.35f);
        c.Blend(kW - 1, y, kSteelLight, 0.35f);
    }
}

// Brushed metal: horizontal streaks over a vertical gradient.
void BrushedMetal(Canvas& c, int y0, int y1, Rgb top, Rgb bottom, uint32_t seed)
{
    for (int y = y0; y < y1; ++y) {
        // t is 0 in the first row and 1 in the last, as y1 is exclusive: rows 0 to 59 are divided
        // by 59. The max keeps a band of one row from dividing by zero.
        const float t = static_cast<float>(y - y0) / static_cast<float>(std::max(1, y1 - y0 - 1));
        const Rgb base = Mix(top, bottom, t);
        for (int x = 0; x < kW; ++x) {
            // The noise is sampled slowly along x and quickly along y, so neighbours in a row are
            // alike while rows differ. That is what makes the streaks horizontal.
            const float streak = Fbm(x / 160.0f, y * 1.7f, seed, 3);
            c.At(x, y) = Scale(base, 0.88f + 0.24f * streak);
        }
    }
}

}  // namespace

// ---------------------------------------------------------------- button icons

void DrawIcon(Canvas& c, Icon icon, float cx, float cy, float s, Rgb col)
{
    // All icons are laid out in units of s around (cx, cy). y grows downwards, so cy - s is the
    // upper edge.
    switch (icon) {
    case Icon::Up:
        // The tip lies a full s from the centre and the base only 0.6 s, which keeps the
        // triangle's centre of mass within 0.07 s of (cx, cy). The other three arrows use the same
        // proportions.
        Polygon(c, {cx, cy - s, cx + s, cy + s * 0.6f, cx - s, cy + s * 0.6f}, col);
        break;
    case Icon::Down:
        Polygon(c, {cx, cy + s, cx + s, cy - s * 0.6f, cx - s, cy - s * 0.6f}, col);
        break;
    case Icon::Left:
        Polygon(c, {cx - s, cy, cx + s * 0.6f, cy - s, cx + s * 0.6f, cy + s}, col);
        break;
    case Icon::Right:
        Polygon(c, {cx + s, cy, cx - s * 0.6f, cy - s, cx - s * 0.6f, cy + s}, col);
        break;
    case Icon::Music:
        Disc(c, cx - s * 0.55f, cy + s * 0.6f, s * 0.38f, col);
        Disc(c, cx + s * 0.6f, cy + s * 0.4f, s * 0.38f, col);
        Line(c, cx - s * 0.2f, cy + s * 0.6f, cx - s * 0.2f, cy - s * 0.9f, s * 0.16f, col);
        Line(c, cx + s * 0.95f, cy + s * 0.4f, cx + s * 0.95f, cy - s * 1.1f, s * 0.16f, col);
        // The beam runs from -0.28 s to 1.03 s, which is 0.08 s beyond each stem's centre line, or
        // half the 0.16 s given for the stems, so that its ends are flush with them.
        Polygon(c, {cx - s * 0.28f, cy - s * 0.75f, cx + s * 1.03f, cy - s * 1.15f, cx + s * 1.03f, cy - s * 0.75f,
                    cx - s * 0.28f, cy - s * 0.35f},
                col);
        break;
    case Icon::Exit: {
        // A power symbol: an open ring with a bar through the gap.
        const float r = s * 0.85f;
        for (int k = 0; k < 160; ++k) {
            // -kPi / 2 points straight up. The arc starts 0.55 radians after it and sweeps 1.1
            // less than a full turn, which leaves a gap of 1.1 radians, about 63 degrees, centred
            // on the top for the bar.
            const float a0 = -kPi / 2 + 0.55f + (2 * kPi - 1.1f) * k / 160.0f;
            const float a1 = -kPi / 2 + 0.55f + (2 * kPi - 1.1f) * (k + 1) / 160.0f;
            Line(c, cx + r * std::cos(a0), cy + r * std::sin(a0), cx + r * std::cos(a1), cy + r * std::sin(a1),
                 s * 0.2f, col, 0.35f);
        }
        Line(c, cx, cy - s * 1.05f, cx, cy - s * 0.1f, s * 0.22f, col);
        break;
    }
    case Icon::Help: {
        // A question mark: an open hook, a short stem and a dot.
        const float r = s * 0.55f, hx = cx, hy = cy - s * 0.45f;
        for (int k = 0; k < 40; ++k) {
            // The angle goes from -189 to 90 degrees: from the left, over the top and down the
            // right side to the bottom of the circle. The stem below starts at that same end
            // point, so a change of the sweep must be repeated there.
            const float a0 = -kPi * 1.05f + kPi * 1.55f * k / 40.0f, a1 = -kPi * 1.05f + kPi * 1.55f * (k + 1) / 40.0f;
            Line(c, hx + r * std::cos(a0), hy + r * std::sin(a0), hx + r * std::cos(a1), hy + r * std::sin(a1), s * 0.24f,
                 col, 0.6f);
        }
        Line(c, hx + r * std::cos(kPi * 0.5f), hy + r * std::sin(kPi * 0.5f), cx, cy + s * 0.35f, s * 0.24f, col);
        Disc(c, cx, cy + s * 0.8f, s * 0.16f, col);
        break;
    }
    }
}

namespace {

// ---------------------------------------------------------------- panels, maps, highlights

struct Button {
    // The value ties a button together: it is the byte in the hot-spot map and the number in the
    // highlight file's name. It does not follow the order on screen.
    int value;
    Icon icon;
    int x0, y0, x1, y1;
    // Null means no caption; the icon then stays in the middle of the face.
    const char* label;
};

struct PanelStyle {
    Rgb headTop, headBottom, consoleTop, consoleBottom, trim, viewBase, viewTint;
    Rgb faceTop, faceBottom, litTop, litBottom, iconCol, iconLit, labelCol;
    float radius;
    uint32_t seed;
};

void DrawButton(Canvas& c, const Button& b, const PanelStyle& st, bool lit)
{
    const float x0 = static_cast<float>(b.x0), y0 = static_cast<float>(b.y0);
    const float x1 = static_cast<float>(b.x1), y1 = static_cast<float>(b.y1);
    // Recess, then the bevelled face.
    RoundRect(c, x0 - 2, y0 - 1, x1 + 2, y1 + 3, st.radius + 2, kInk, 0.55f);
    RoundRectVGrad(c, x0, y0, x1, y1, st.radius, lit ? st.litTop : st.faceTop, lit ? st.litBottom : st.faceBottom);
    RoundRect(c, x0 + 2, y0 + 2, x1 - 2, y0 + (y1 - y0) * 0.45f, st.radius - 2, kWhite, lit ? 0.22f : 0.12f);
    if (lit) Ring(c, (x0 + x1) / 2, (y0 + y1) / 2, std::min(x1 - x0, y1 - y0) * 0.36f, 3, kWhite, 0.10f);
    // A captioned button lifts its icon by 5 pixels. The caption starts 19 rows above the lower
    // edge and, being 16 rows high, ends 3 rows short of it.
    const float cx = (x0 + x1) / 2, cy = (y0 + y1) / 2 - (b.label != nullptr ? 5 : 0);
    const float s = std::min(x1 - x0, y1 - y0) * 0.2f;
    // The dark copy, one pixel down and right, goes first and shows as a shadow behind the
    // coloured icon.
    DrawIcon(c, b.icon, cx + 1, cy + 1, s, kInk);
    DrawIcon(c, b.icon, cx, cy, s, lit ? st.iconLit : st.iconCol);
    if (b.label != nullptr) {
        const std::string label = b.label;
        Text(c, *g_font, static_cast<int>(cx) - TextWidth(label) / 2, b.y1 - 19, label, lit ? st.iconLit : st.labelCol);
    }
}

// Map pixels of a button: its face and a two-pixel margin.
void MarkButton(std::vector<uint8_t>& map, const Button& b)
{
    // Later buttons overwrite earlier ones, so faces need at least four pixels between them to
    // keep both margins whole. The closest pair, 70 and 76 in variant 1, leaves two columns
    // unmarked between the margins.
    for (int y = b.y0 - 2; y < b.y1 + 2; ++y)
        for (int x = b.x0 - 2; x < b.x1 + 2; ++x)
            if (x >= 0 && y >= 0 && x < kW && y < kH) map[static_cast<size_t>(y) * kW + x] = static_cast<uint8_t>(b.value);
}

// Each highlight holds the lit button's pixels for every map pixel of its value in rows 395-479,
// row by row, left to right - the order in which the highlight is painted.
std::vector<uint8_t> Highlight(const Canvas& lit, const std::vector<uint8_t>& map, int value)
{
    std::vector<uint8_t> out;
    // The result stores neither size nor position; the map alone says where each pixel belongs.
    // Map and highlights must therefore come from the same layout. A 60 by 56 key has 64 by 60 map
    // pixels and gives 7680 bytes, while a value missing from the map gives an empty file.
    for (int i = kW * kButtonRows; i < kW * kH; ++i)
        if (map[static_cast<size_t>(i)] == value) {
            const uint16_t p = Pixel555(lit, i % kW, i / kW);
            // Each pixel is a 16-bit word stored low byte first.
            out.push_back(static_cast<uint8_t>(p & 0xFF));
            out.push_back(static_cast<uint8_t>(p >> 8));
        }
    return out;
}

std::vector<Rgb> GreyPalette()
{
    std::vector<Rgb> pal;
    // Steps of 17 spread the small map values over the whole grey range, 1 to 17 and 15 to 255, so
    // that the regions can be told apart by eye. From 16 on the values wrap round: 16 * 17 = 272
    // gives 16.
    for (int i = 0; i < 256; ++i) pal.push_back({static_cast<float>(i * 17 % 256), static_cast<float>(i * 17 % 256), static_cast<float>(i * 17 % 256)});
    return pal;
}

void TitleBar(Canvas& c, Rgb top, Rgb bottom, Rgb edge)
{
    // Title text sits at (56, 41), 16 rows high, up to 62 cells.
    RoundRect(c, 38, 32, 602, 60, 7, kInk, 0.6f);
    RoundRectVGrad(c, 40, 34, 600, 58, 6, top, bottom);
    // A dark line near the top and a bright one near the bottom make the bar look sunk into the
    // metal.
    for (int x = 46; x < 594; ++x) {
        c.Blend(x, 35, kInk, 0.25f);
        c.Blend(x, 57, kWhite, 0.35f);
    }
    RoundRect(c, 40, 34, 44, 58, 2, edge, 0.8f);
    RoundRect(c, 596, 34, 600, 58, 2, edge, 0.8f);
}

struct PanelResult {
    // Both pictures share one background and differ only in the buttons that light up.
    Canvas plain, lit;
    std::vector<uint8_t> map;
};

PanelResult MakePanel(const PanelStyle& st, const std::vector<Button>& buttons, const std::vector<int>& litValues,
                      const std::function<void(Canvas&)>& decorate)
{
    Canvas c(kW, kH);
    // The three bands cover rows 0-59, 60-395 and 396-479 without overlap. They assign pixels, so
    // the trims and the decoration have to follow them. The seed offsets give each band its own
    // noise.
    BrushedMetal(c, 0, kViewTop, st.headTop, st.headBottom, st.seed);
    ArticleBackground(c, st.viewBase, st.viewTint, st.seed + 7);
    BrushedMetal(c, kViewBottom, kH, st.consoleTop, st.consoleBottom, st.seed + 13);
    // Trims: a bright line above the view and a double line under it.
    for (int x = 0; x < kW; ++x) {
        c.Blend(x, kViewTop - 1, st.trim, 0.9f);
        c.Blend(x, kViewTop - 2, kInk, 0.5f);
        c.Blend(x, kViewBottom, st.trim, 0.9f);
        c.Blend(x, kViewBottom + 1, kInk, 0.6f);
        c.Blend(x, kViewBottom + 3, st.trim, 0.35f);
        c.Blend(x, kH - 1, kInk, 0.6f);
    }
    decorate(c);
    // The canvas is copied only after decorate has run, so the decoration is the same in plain and
    // lit, and the buttons are then drawn on top of it.
    PanelResult r{c, c, std::vector<uint8_t>(static_cast<size_t>(kW) * kH, 0)};
    for (const Button& b : buttons) {
        DrawButton(r.plain, b, st, false);
        // A button missing from litValues is drawn unlit in the lit picture too, yet it still gets
        // its map region and remains a hot spot.
        const bool lights = std::find(litValues.begin(), litValues.end(), b.value) != litValues.end();
        DrawButton(r.lit, b, st, lights);
        MarkButton(r.map, b);
    }
    return r;
}

PanelPictures MakePanels(const Masthead& m)
{
    // Variant 0: cool steel and teal, round keys in one row.
    const PanelStyle cool{Hex(0x3b4a68), Hex(0x222c44), Hex(0x2a3550), Hex(0x151c2e), kTeal, Hex(0x111a2c),
                          Hex(0x1d2f4a), Hex(0x3d5478), Hex(0x1f2c46), Hex(0x45d0c8), Hex(0x1a7f86),
                          kCream, kWhite, kSteelLight, 12, 11};
    const std::vector<Button> b0 = {
        {4, Icon::Left, 40, 410, 100, 466, nullptr},   {1, Icon::Up, 112, 410, 172, 466, nullptr},
        {3, Icon::Down, 184, 410, 244, 466, nullptr},  {2, Icon::Right, 256, 410, 316, 466, nullptr},
        {5, Icon::Music, 430, 410, 500, 466, "MUSIC"}, {6, Icon::Exit, 530, 410, 600, 466, "EXIT"},
    };
    PanelResult p0 = MakePanel(cool, b0, {1, 2, 3, 4, 5, 6}, [&m](Canvas& c) {
        TitleBar(c, kCream, kCreamDark, kTeal);
        TextShadow(c, *g_font, 14, 9, m.name, kAmber, kInk);
        // The number stands one blank 8-pixel cell after the name: a name of five characters puts
        // it at 14 + 6 * 8 = 62.
        if (!m.number.empty())
            TextShadow(c, *g_font, 14 + (static_cast<int>(m.name.size()) + 1) * 8, 9, m.number, kTeal, kInk);
        // Aligned to the right, ending 14 pixels from the edge to mirror the name on the left.
        Text(c, *g_font, 626 - TextWidth(m.tagline), 9, m.tagline, kSteelLight);
        // Engraved caption between the key groups.
        Text(c, *g_font, 340, 422, "H help", kSteelLight, 1, 0.7f);
        Text(c, *g_font, 340, 440, "P panel", kSteelLight, 1, 0.7f);
        for (float sx : {8.0f, 631.0f})
            for (float sy : {406.0f, 470.0f}) {
                Disc(c, sx, sy, 3.5f, kSteelLight, 0.6f);
                Line(c, sx - 2, sy - 2, sx + 2, sy + 2, 1, kInk, 0.7f);
            }
    });
    (*g_files)["DATA/panel0.png"] = PngOf(p0.plain);
    (*g_files)["DATA/smap.gif"] = GifOf(kW, kH, p0.map, GreyPalette());
    // These numbers must match the values lit above, since the highlight is cut from the lit
    // picture by the map value.
    for (int v = 1; v <= 6; ++v) (*g_files)["data/butt_" + std::to_string(v) + ".dat"] = Highlight(p0.lit, p0.map, v);

    // Variant 1: plum and brass, a rocker of arrows on the left, labelled keys on the right.
    const PanelStyle warm{Hex(0x4a2c3a), Hex(0x2a1a26), Hex(0x3a2430), Hex(0x1c1018), kBrass, Hex(0x1a1420),
                          Hex(0x2e2236), Hex(0x7a5a3a), Hex(0x4a3222), Hex(0xf8d070), Hex(0xc08a30),
                          kCream, kInk, kCreamDark, 9, 23};
    const std::vector<Button> b1 = {
        {4, Icon::Left, 24, 420, 70, 462, nullptr},      {1, Icon::Up, 76, 420, 122, 462, nullptr},
        {3, Icon::Down, 128, 420, 174, 462, nullptr},    {2, Icon::Right, 180, 420, 226, 462, nullptr},
        {5, Icon::Music, 300, 412, 396, 470, "MUSIC"},  {7, Icon::Help, 408, 412, 504, 470, "HELP"},
        {6, Icon::Exit, 516, 412, 612, 470, "EXIT"},
    };
    // Only 5, 6 and 7 light up here, so the loop below writes just those three files; the arrows
    // work without a highlight.
    PanelResult p1 = MakePanel(warm, b1, {5, 6, 7}, [&m](Canvas& c) {
        TitleBar(c, Hex(0xf6e8c8), Hex(0xdcc59a), kBrass);
        const std::string logo = m.name + m.number;
        TextShadow(c, *g_font, 320 - TextWidth(logo) / 2, 8, logo, kBrass, kInk);
        // A brass rule, open where the title stands.
        const int gap = TextWidth(logo) / 2 + 18;
        for (int x = 40; x < 600; ++x)
            if (x < 320 - gap || x > 320 + gap) c.Blend(x, 16, kBrass, 0.45f);
        // A plate behind the arrow rocker.
        RoundRect(c, 16, 412, 234, 470, 12, kInk, 0.35f);
        RoundRect(c, 18, 414, 232, 468, 11, Hex(0x5a3a40), 0.5f);
        Text(c, *g_font, 246, 424, "turn", kCreamDark, 1, 0.6f);
        Text(c, *g_font, 246, 442, "page", kCreamDark, 1, 0.6f);
    });
    (*g_files)["DATA/panel1.png"] = PngOf(p1.plain);
    (*g_files)["DATA/smap2.gif"] = GifOf(kW, kH, p1.map, GreyPalette());
    for (int v = 5; v <= 7; ++v) (*g_files)["data/tt_" + std::to_string(v) + ".dat"] = Highlight(p1.lit, p1.map, v);
    return {{p0.plain, p1.plain}, {p0.lit, p1.lit}};
}

// Dissolve order: a plasma, with a fine dither so that the bands fray as they open.
void MakeTransitionMap()
{
    std::vector<uint8_t> map(static_cast<size_t>(kW) * kH);
    static const int bayer[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            const float fx = static_cast<float>(x), fy = static_cast<float>(y);
            // Four sines add up to a value between -4 and 4, which the next line brings to 0..1.
            // The sine after that runs through one and a half periods, folding the range so that
            // separate bands open at the same time.
            float v = std::sin(fx / 41.0f) + std::sin(fy / 29.0f) + std::sin((fx + fy) / 57.0f) +
                      std::sin(std::hypot(fx - 320, fy - 228) / 33.0f);
            v = (v + 4) / 8;  // 0..1
            v = 0.5f + 0.5f * std::sin(v * 2 * kPi * 1.5f);
            // The 4 by 4 table gives sixteen evenly spaced thresholds from 1/32 to 31/32, repeated
            // over the picture.
            const float d = (static_cast<float>(bayer[y & 3][x & 3]) + 0.5f) / 16.0f;
            // The dither adds between 0.06 and 1.94, so v = 0.5 gives 7.06 to 8.93 and mixes steps
            // 7 and 8. The largest sum is below 16. The values must stay in 0..15, because the
            // dissolve runs sixteen steps and a pixel with 16 or more would keep the old frame.
            map[static_cast<size_t>(y) * kW + x] = static_cast<uint8_t>(std::clamp(static_cast<int>(v * 13.99f + d * 2), 0, 15));
        }
    std::vector<Rgb> pal;
    // The colours only serve to look at the map, as the index itself is the step. The ramp ends at
    // index 15, and all later entries repeat its last colour.
    for (int i = 0; i < 256; ++i) pal.push_back(Mix(Hex(0x101830), Hex(0xf4b860), std::min(1.0f, i / 15.0f)));
    (*g_files)["DATA/pmap.gif"] = GifOf(kW, kH, map, pal);
}

// ---------------------------------------------------------------- covers

// A synthwave horizon: banded sun, perspective grid, stars.
void Horizon(Canvas& c, bool night, uint32_t seed)
{
    const int horizon = 300;
    const Rgb skyTop = night ? Hex(0x070a1c) : Hex(0x140c2e), skyMid = night ? Hex(0x1a1840) : Hex(0x5a1f5a);
    const Rgb skyLow = night ? Hex(0x2a2458) : Hex(0xe0704a);
    for (int y = 0; y < horizon; ++y) {
        const float t = static_cast<float>(y) / horizon;
        // Two gradients meet at 0.6 of the height, row 180, where both give skyMid, so no edge
        // shows.
        const Rgb col = t < 0.6f ? Mix(skyTop, skyMid, t / 0.6f) : Mix(skyMid, skyLow, (t - 0.6f) / 0.4f);
        for (int x = 0; x < kW; ++x) c.At(x, y) = col;
    }
    // A fixed seed gives the same stars on every run.
    Random rnd(seed);
    for (int i = 0; i < 220; ++i) {
        const float x = rnd.Unit() * kW, y = rnd.Unit() * horizon * 0.75f;
        const float b = 0.3f + 0.7f * rnd.Unit();
        // Stars fade towards the horizon: one at row 225, the lowest reach of the field, has a
        // quarter of its strength.
        Disc(c, x, y, 0.6f + b * (night ? 1.0f : 0.6f), kWhite, b * (1 - y / horizon));
    }
    // Sun (or moon) with cut bands.
    const float sx = 320, sy = night ? 150.0f : 232.0f, sr = night ? 60.0f : 110.0f;
    // The box holds the disc and its 40-pixel glow. It ends at the horizon, which cuts off the
    // lower part of the day sun.
    for (int y = static_cast<int>(sy - sr - 40); y < horizon; ++y)
        for (int x = static_cast<int>(sx - sr - 40); x < static_cast<int>(sx + sr + 40); ++x) {
            if (!c.Inside(x, y)) continue;
            const float d = std::hypot(x + 0.5f - sx, y + 0.5f - sy);
            // The glow falls from 0.35 at the rim to 0 at 40 pixels outside. The comparison at the
            // end acts as a factor of 0 or 1 and keeps the glow off the disc itself.
            c.Blend(x, y, night ? Hex(0x8090d0) : Hex(0xff9a5a), 0.35f * std::max(0.0f, 1 - (d - sr) / 40) * (d > sr));
            if (d > sr + 0.5f) continue;
            const float t = (y - (sy - sr)) / (2 * sr);
            Rgb col = night ? Mix(Hex(0xf4f0e0), Hex(0xb8c0e0), t) : Mix(Hex(0xffe08a), Hex(0xff3a7a), t);
            // Cuts appear only in the lower half of the day sun, every 14 rows, and grow with t.
            // Just above the horizon t is about 0.80, so the limit is 4.9 and five rows of each 14
            // stay open to the sky.
            const bool band = !night && t > 0.5f && std::fmod(static_cast<float>(y), 14.0f) < (t - 0.5f) * 16;
            // The strength drops from 1 to 0 over the last pixel at the rim, which smooths the
            // edge.
            if (!band) c.Blend(x, y, col, std::min(1.0f, sr + 0.5f - d));
        }
    if (night)
        for (int i = 0; i < 6; ++i)
            Disc(c, sx - 20 + i * 9.0f, sy - 14 + (i % 3) * 12.0f, 5.0f + i % 2 * 3, Hex(0x9aa0c0), 0.35f);
    // Mountains against the sky.
    for (int x = 0; x < kW; ++x) {
        // Noise read along one fixed line gives a ridge profile. The peak stands m + 10 rows above
        // the horizon, and a column with m at -10 or lower gets no mountain.
        const float m = 40 * Fbm(x / 120.0f, 3.3f, seed + 5, 5) + 18 * std::sin(x / 70.0f);
        for (int y = horizon - static_cast<int>(m) - 10; y < horizon; ++y)
            if (y >= 0) c.At(x, y) = Mix(night ? Hex(0x141430) : Hex(0x3a1440), skyLow, 0.15f * (horizon - y) / 60.0f);
    }
    // Ground and grid.
    for (int y = horizon; y < kH; ++y) {
        const float t = static_cast<float>(y - horizon) / (kH - horizon);
        for (int x = 0; x < kW; ++x) c.At(x, y) = Mix(night ? Hex(0x0c0c24) : Hex(0x1c0830), Hex(0x080418), t);
    }
    const Rgb grid = night ? Hex(0x3a6ad0) : Hex(0xff4ab0);
    for (int k = -22; k <= 22; ++k) {
        const float xb = 320 + k * 90.0f;
        Line(c, 320 + k * 6.0f, horizon, xb, kH, 1.4f, grid, 0.7f);
    }
    for (int k = 1; k < 14; ++k) {
        // The power bunches the cross lines near the horizon: the first lies less than a pixel
        // below it, the twelfth near row 451 and the thirteenth at 480.
        const float y = horizon + 180.0f * std::pow(k / 13.0f, 2.2f);
        Line(c, 0, y, kW, y, 1.2f, grid, 0.75f);
    }
    for (int x = 0; x < kW; ++x) c.Blend(x, horizon, grid, 0.9f);
}

void MakeCovers(const Masthead& m)
{
    Canvas begin(kW, kH);
    Horizon(begin, false, 77);
    // The title as large as it fits: eight times the font's size at most.
    const int scale = std::clamp(600 / std::max(1, TextWidth(m.name)), 1, 8);
    // Each step of scale that is lost moves the title down 8 pixels, so its middle stays at row
    // 104. At scale 8 it ends at row 168, just above the number at 172.
    BigTitle(begin, *g_font, m.name, 320, 40 + (8 - scale) * 8, scale, Hex(0xfff0b0), Hex(0xff7a3a));
    if (!m.number.empty()) BigTitle(begin, *g_font, m.number, 320, 172, 4, Hex(0x9ff4f0), kTeal);
    TextShadow(begin, *g_font, 320 - TextWidth(m.subtitle) / 2, 440, m.subtitle, kCream, kInk);
    (*g_files)["DATA/begcvr.png"] = PngOf(begin);

    Canvas end(kW, kH);
    Horizon(end, true, 91);
    BigTitle(end, *g_font, "THANKS", 320, 250, 6, Hex(0xe8f0ff), Hex(0x7a9aff));
    // Double size is used only if the line then stays within 620 pixels; the same factor must be
    // used for the centring below.
    const int thanks = TextWidth(m.thanks, 2) <= 620 ? 2 : 1;
    TextShadow(end, *g_font, 320 - TextWidth(m.thanks, thanks) / 2, 360, m.thanks, kCream, kInk, thanks);
    TextShadow(end, *g_font, 320 - TextWidth(m.farewell) / 2, 420, m.farewell, kSteelLight, kInk);
    (*g_files)["DATA/endcvr.jpg"] = JpegOf(end, 92);
}

}  // namespace

void BigTitle(Canvas& c, const BitFont& font, const std::string& s, int cx, int y, int scale, Rgb top, Rgb bottom)
{
    const int x0 = cx - TextWidth(s, scale) / 2;
    // The shadow is offset by one scaled font pixel and has to be drawn before the letters that
    // cover it.
    Text(c, font, x0 + scale, y + scale, s, kInk, scale, 0.85f);
    // Gradient letters: draw each scaled row with its own colour.
    for (size_t k = 0; k < s.size(); ++k)
        for (int gy = 0; gy < 16; ++gy)
            for (int gx = 0; gx < 8; ++gx)
                if (font.Ink(static_cast<unsigned char>(s[k]), gx, gy))
                    for (int sy = 0; sy < scale; ++sy)
                        for (int sx = 0; sx < scale; ++sx) {
                            const int py = y + gy * scale + sy;
                            // t depends only on the row within the text, so all letters share one
                            // gradient from top to bottom.
                            const float t = static_cast<float>(gy * scale + sy) / (16.0f * scale);
                            Rgb col = Mix(top, bottom, t);
                            // Lightens the left column and top row of every enlarged font pixel,
                            // like a small bevel. At scale 1 each font pixel is nothing but that
                            // corner, so the whole text gets lighter.
                            if (sx == 0 || sy == 0) col = Mix(col, kWhite, 0.35f);
                            c.Blend(x0 + (static_cast<int>(k) * 8 + gx) * scale + sx, py, col, 1);
                        }
}

PanelPictures DrawScreens(const BitFont& font, const Masthead& masthead, Files* files)
{
    // These must be set before the calls below. The pointers are kept and nothing is copied, so
    // font and files must stay alive while the helpers run. Pictures go into files under fixed
    // names, and a second call replaces the first call's entries.
    g_font = &font;
    g_files = files;
    PanelPictures panels = MakePanels(masthead);
    MakeTransitionMap();
    MakeCovers(masthead);
    return panels;
}

// Round buttons with a caption: normal and hovered, for links made of pictures.
void DrawKey(const BitFont& font, const std::string& name, const std::string& caption, Icon icon, Rgb face,
             Files* files)
{
    for (int hover = 0; hover < 2; ++hover) {
        Canvas c(112, 40);
        // The mask is cleared before drawing, so the corners that no shape covers do not start out
        // opaque.
        std::fill(c.opaque.begin(), c.opaque.end(), 0);
        RoundRect(c, 1, 2, 111, 40, 12, kInk, 0.8f);
        // The normal key darkens from face to 55 percent of it; the hovered one starts from a
        // lighter tone and ends at face. Icon and caption turn from cream to ink to stay readable
        // on it.
        RoundRectVGrad(c, 0, 0, 110, 37, 12, hover ? Mix(face, kWhite, 0.45f) : face, hover ? face : Scale(face, 0.55f));
        RoundRect(c, 3, 2, 107, 16, 8, kWhite, 0.18f);
        DrawIcon(c, icon, 20, 18.5f, 7, hover ? kInk : kCream);
        Text(c, font, 36, 11, caption, hover ? kInk : kCream);
        (*files)["PICS/" + name + (hover ? "h" : "") + ".png"] = PngOf(c);
    }
}

}  // namespace gen
