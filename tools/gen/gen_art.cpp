// Draws the pictures of the sample issue: panels with their hot-spot maps and button
// highlights, the dissolve map, the covers and the pictures of the articles.
// Usage: mivora-gen-art FONT.fnt OUTDIR
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "image.h"

using namespace gen;

namespace {

constexpr int kW = 640, kH = 480;
constexpr int kViewTop = 60, kViewBottom = 396, kButtonRows = 395;
constexpr float kPi = 3.14159265f;

std::string g_out;
BitFont g_font;

std::string Out(const std::string& member) { return g_out + "/" + member; }

// ---------------------------------------------------------------- the article background

// Dark paper-like texture behind the text: soft noise, faint weave, darker towards the edges.
void ArticleBackground(Canvas& c, Rgb base, Rgb tint, uint32_t seed)
{
    for (int y = kViewTop; y < kViewBottom; ++y)
        for (int x = 0; x < kW; ++x) {
            const float n = Fbm(x / 90.0f, y / 70.0f, seed, 4);
            const float weave = 0.5f + 0.5f * std::sin((x + y) * 0.9f) * std::sin((x - y) * 0.9f);
            const float ex = std::min(x, kW - 1 - x) / 60.0f, ey = std::min(y - kViewTop, kViewBottom - 1 - y) / 40.0f;
            const float edge = std::min(1.0f, std::min(ex, ey));
            Rgb p = Mix(base, tint, n * 0.55f);
            p = Scale(p, 0.78f + 0.22f * edge + 0.03f * weave);
            c.At(x, y) = p;
        }
    // Hairlines that frame the view left and right.
    for (int y = kViewTop; y < kViewBottom; ++y) {
        c.Blend(0, y, kSteelLight, 0.35f);
        c.Blend(kW - 1, y, kSteelLight, 0.35f);
    }
}

// Brushed metal: horizontal streaks over a vertical gradient.
void BrushedMetal(Canvas& c, int y0, int y1, Rgb top, Rgb bottom, uint32_t seed)
{
    for (int y = y0; y < y1; ++y) {
        const float t = static_cast<float>(y - y0) / static_cast<float>(std::max(1, y1 - y0 - 1));
        const Rgb base = Mix(top, bottom, t);
        for (int x = 0; x < kW; ++x) {
            const float streak = Fbm(x / 160.0f, y * 1.7f, seed, 3);
            c.At(x, y) = Scale(base, 0.88f + 0.24f * streak);
        }
    }
}

// ---------------------------------------------------------------- button icons

enum class Icon { Up, Right, Down, Left, Music, Exit, Help };

void DrawIcon(Canvas& c, Icon icon, float cx, float cy, float s, Rgb col)
{
    switch (icon) {
    case Icon::Up:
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
        Polygon(c, {cx - s * 0.28f, cy - s * 0.75f, cx + s * 1.03f, cy - s * 1.15f, cx + s * 1.03f, cy - s * 0.75f,
                    cx - s * 0.28f, cy - s * 0.35f},
                col);
        break;
    case Icon::Exit: {
        // A power symbol: an open ring with a bar through the gap.
        const float r = s * 0.85f;
        for (int k = 0; k < 160; ++k) {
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

// ---------------------------------------------------------------- panels, maps, highlights

struct Button {
    int value;
    Icon icon;
    int x0, y0, x1, y1;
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
    const float cx = (x0 + x1) / 2, cy = (y0 + y1) / 2 - (b.label != nullptr ? 5 : 0);
    const float s = std::min(x1 - x0, y1 - y0) * 0.2f;
    DrawIcon(c, b.icon, cx + 1, cy + 1, s, kInk);
    DrawIcon(c, b.icon, cx, cy, s, lit ? st.iconLit : st.iconCol);
    if (b.label != nullptr) {
        const std::string label = b.label;
        Text(c, g_font, static_cast<int>(cx) - TextWidth(label) / 2, b.y1 - 19, label, lit ? st.iconLit : st.labelCol);
    }
}

// Map pixels of a button: its face and a two-pixel margin.
void MarkButton(std::vector<uint8_t>& map, const Button& b)
{
    for (int y = b.y0 - 2; y < b.y1 + 2; ++y)
        for (int x = b.x0 - 2; x < b.x1 + 2; ++x)
            if (x >= 0 && y >= 0 && x < kW && y < kH) map[static_cast<size_t>(y) * kW + x] = static_cast<uint8_t>(b.value);
}

// Each highlight holds the lit button's pixels for every map pixel of its value in rows 395-479,
// row by row, left to right - the order in which the highlight is painted.
std::vector<uint8_t> Highlight(const Canvas& lit, const std::vector<uint8_t>& map, int value)
{
    std::vector<uint8_t> out;
    for (int i = kW * kButtonRows; i < kW * kH; ++i)
        if (map[static_cast<size_t>(i)] == value) {
            const uint16_t p = Pixel555(lit, i % kW, i / kW);
            out.push_back(static_cast<uint8_t>(p & 0xFF));
            out.push_back(static_cast<uint8_t>(p >> 8));
        }
    return out;
}

std::vector<Rgb> GreyPalette()
{
    std::vector<Rgb> pal;
    for (int i = 0; i < 256; ++i) pal.push_back({static_cast<float>(i * 17 % 256), static_cast<float>(i * 17 % 256), static_cast<float>(i * 17 % 256)});
    return pal;
}

void TitleBar(Canvas& c, Rgb top, Rgb bottom, Rgb edge)
{
    // Title text sits at (56, 41), 16 rows high, up to 62 cells.
    RoundRect(c, 38, 32, 602, 60, 7, kInk, 0.6f);
    RoundRectVGrad(c, 40, 34, 600, 58, 6, top, bottom);
    for (int x = 46; x < 594; ++x) {
        c.Blend(x, 35, kInk, 0.25f);
        c.Blend(x, 57, kWhite, 0.35f);
    }
    RoundRect(c, 40, 34, 44, 58, 2, edge, 0.8f);
    RoundRect(c, 596, 34, 600, 58, 2, edge, 0.8f);
}

struct PanelResult {
    Canvas plain, lit;
    std::vector<uint8_t> map;
};

PanelResult MakePanel(const PanelStyle& st, const std::vector<Button>& buttons, const std::vector<int>& litValues,
                      const std::function<void(Canvas&)>& decorate)
{
    Canvas c(kW, kH);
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
    PanelResult r{c, c, std::vector<uint8_t>(static_cast<size_t>(kW) * kH, 0)};
    for (const Button& b : buttons) {
        DrawButton(r.plain, b, st, false);
        const bool lights = std::find(litValues.begin(), litValues.end(), b.value) != litValues.end();
        DrawButton(r.lit, b, st, lights);
        MarkButton(r.map, b);
    }
    return r;
}

void MakePanels()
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
    PanelResult p0 = MakePanel(cool, b0, {1, 2, 3, 4, 5, 6}, [](Canvas& c) {
        TitleBar(c, kCream, kCreamDark, kTeal);
        TextShadow(c, g_font, 14, 9, "MIVORA", kAmber, kInk);
        TextShadow(c, g_font, 14 + 7 * 8, 9, "#2", kTeal, kInk);
        const std::string right = "disk magazine  \xFA  issue two";
        Text(c, g_font, 626 - TextWidth(right), 9, right, kSteelLight);
        // Engraved caption between the key groups.
        Text(c, g_font, 340, 422, "H help", kSteelLight, 1, 0.7f);
        Text(c, g_font, 340, 440, "P panel", kSteelLight, 1, 0.7f);
        for (float sx : {8.0f, 631.0f})
            for (float sy : {406.0f, 470.0f}) {
                Disc(c, sx, sy, 3.5f, kSteelLight, 0.6f);
                Line(c, sx - 2, sy - 2, sx + 2, sy + 2, 1, kInk, 0.7f);
            }
    });
    WritePng(Out("DATA/panel0.png"), p0.plain);
    WriteGif(Out("DATA/smap.gif"), kW, kH, p0.map, GreyPalette());
    for (int v = 1; v <= 6; ++v) WriteFile(Out("data/butt_" + std::to_string(v) + ".dat"), Highlight(p0.lit, p0.map, v));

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
    PanelResult p1 = MakePanel(warm, b1, {5, 6, 7}, [](Canvas& c) {
        TitleBar(c, Hex(0xf6e8c8), Hex(0xdcc59a), kBrass);
        const std::string logo = "MIVORA#2";
        TextShadow(c, g_font, 320 - TextWidth(logo) / 2, 8, logo, kBrass, kInk);
        for (int x = 40; x < 600; ++x)
            if (x < 270 || x > 370) c.Blend(x, 16, kBrass, 0.45f);
        // A plate behind the arrow rocker.
        RoundRect(c, 16, 412, 234, 470, 12, kInk, 0.35f);
        RoundRect(c, 18, 414, 232, 468, 11, Hex(0x5a3a40), 0.5f);
        Text(c, g_font, 246, 424, "turn", kCreamDark, 1, 0.6f);
        Text(c, g_font, 246, 442, "page", kCreamDark, 1, 0.6f);
    });
    WritePng(Out("DATA/panel1.png"), p1.plain);
    WriteGif(Out("DATA/smap2.gif"), kW, kH, p1.map, GreyPalette());
    for (int v = 5; v <= 7; ++v) WriteFile(Out("data/tt_" + std::to_string(v) + ".dat"), Highlight(p1.lit, p1.map, v));

    // Thumbnails of both panels for the article about them.
    for (int v = 0; v < 2; ++v) {
        const PanelResult& p = v == 0 ? p0 : p1;
        for (int hover = 0; hover < 2; ++hover) {
            Canvas t(164, 124, kInk);
            for (int y = 0; y < 120; ++y)
                for (int x = 0; x < 160; ++x) {
                    Rgb sum{};
                    for (int k = 0; k < 16; ++k) {
                        const Rgb& q = (hover ? p.lit : p.plain).At(x * 4 + k % 4, y * 4 + k / 4);
                        sum = {sum.r + q.r / 16, sum.g + q.g / 16, sum.b + q.b / 16};
                    }
                    t.At(x + 2, y + 2) = sum;
                }
            if (hover) Bevel(t, 0, 0, 164, 124, 2, kAmber, kAmber, 1.0f);
            else Bevel(t, 0, 0, 164, 124, 2, kSteelLight, kSteel, 1.0f);
            WritePng(Out("PICS/panel" + std::to_string(v) + (hover ? "h" : "") + ".png"), t);
        }
    }
}

// Dissolve order: a plasma, with a fine dither so that the bands fray as they open.
void MakeTransitionMap()
{
    std::vector<uint8_t> map(static_cast<size_t>(kW) * kH);
    static const int bayer[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            const float fx = static_cast<float>(x), fy = static_cast<float>(y);
            float v = std::sin(fx / 41.0f) + std::sin(fy / 29.0f) + std::sin((fx + fy) / 57.0f) +
                      std::sin(std::hypot(fx - 320, fy - 228) / 33.0f);
            v = (v + 4) / 8;  // 0..1
            v = 0.5f + 0.5f * std::sin(v * 2 * kPi * 1.5f);
            const float d = (static_cast<float>(bayer[y & 3][x & 3]) + 0.5f) / 16.0f;
            map[static_cast<size_t>(y) * kW + x] = static_cast<uint8_t>(std::clamp(static_cast<int>(v * 13.99f + d * 2), 0, 15));
        }
    std::vector<Rgb> pal;
    for (int i = 0; i < 256; ++i) pal.push_back(Mix(Hex(0x101830), Hex(0xf4b860), std::min(1.0f, i / 15.0f)));
    WriteGif(Out("DATA/pmap.gif"), kW, kH, map, pal);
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
        const Rgb col = t < 0.6f ? Mix(skyTop, skyMid, t / 0.6f) : Mix(skyMid, skyLow, (t - 0.6f) / 0.4f);
        for (int x = 0; x < kW; ++x) c.At(x, y) = col;
    }
    Random rnd(seed);
    for (int i = 0; i < 220; ++i) {
        const float x = rnd.Unit() * kW, y = rnd.Unit() * horizon * 0.75f;
        const float b = 0.3f + 0.7f * rnd.Unit();
        Disc(c, x, y, 0.6f + b * (night ? 1.0f : 0.6f), kWhite, b * (1 - y / horizon));
    }
    // Sun (or moon) with cut bands.
    const float sx = 320, sy = night ? 150.0f : 232.0f, sr = night ? 60.0f : 110.0f;
    for (int y = static_cast<int>(sy - sr - 40); y < horizon; ++y)
        for (int x = static_cast<int>(sx - sr - 40); x < static_cast<int>(sx + sr + 40); ++x) {
            if (!c.Inside(x, y)) continue;
            const float d = std::hypot(x + 0.5f - sx, y + 0.5f - sy);
            c.Blend(x, y, night ? Hex(0x8090d0) : Hex(0xff9a5a), 0.35f * std::max(0.0f, 1 - (d - sr) / 40) * (d > sr));
            if (d > sr + 0.5f) continue;
            const float t = (y - (sy - sr)) / (2 * sr);
            Rgb col = night ? Mix(Hex(0xf4f0e0), Hex(0xb8c0e0), t) : Mix(Hex(0xffe08a), Hex(0xff3a7a), t);
            const bool band = !night && t > 0.5f && std::fmod(static_cast<float>(y), 14.0f) < (t - 0.5f) * 16;
            if (!band) c.Blend(x, y, col, std::min(1.0f, sr + 0.5f - d));
        }
    if (night)
        for (int i = 0; i < 6; ++i)
            Disc(c, sx - 20 + i * 9.0f, sy - 14 + (i % 3) * 12.0f, 5.0f + i % 2 * 3, Hex(0x9aa0c0), 0.35f);
    // Mountains against the sky.
    for (int x = 0; x < kW; ++x) {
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
        const float y = horizon + 180.0f * std::pow(k / 13.0f, 2.2f);
        Line(c, 0, y, kW, y, 1.2f, grid, 0.75f);
    }
    for (int x = 0; x < kW; ++x) c.Blend(x, horizon, grid, 0.9f);
}

void BigTitle(Canvas& c, const std::string& s, int cx, int y, int scale, Rgb top, Rgb bottom)
{
    const int x0 = cx - TextWidth(s, scale) / 2;
    Text(c, g_font, x0 + scale, y + scale, s, kInk, scale, 0.85f);
    // Gradient letters: draw each scaled row with its own colour.
    for (size_t k = 0; k < s.size(); ++k)
        for (int gy = 0; gy < 16; ++gy)
            for (int gx = 0; gx < 8; ++gx)
                if (g_font.Ink(static_cast<unsigned char>(s[k]), gx, gy))
                    for (int sy = 0; sy < scale; ++sy)
                        for (int sx = 0; sx < scale; ++sx) {
                            const int py = y + gy * scale + sy;
                            const float t = static_cast<float>(gy * scale + sy) / (16.0f * scale);
                            Rgb col = Mix(top, bottom, t);
                            if (sx == 0 || sy == 0) col = Mix(col, kWhite, 0.35f);
                            c.Blend(x0 + (static_cast<int>(k) * 8 + gx) * scale + sx, py, col, 1);
                        }
}

void MakeCovers()
{
    Canvas begin(kW, kH);
    Horizon(begin, false, 77);
    BigTitle(begin, "MIVORA", 320, 40, 8, Hex(0xfff0b0), Hex(0xff7a3a));
    BigTitle(begin, "#2", 320, 172, 4, Hex(0x9ff4f0), kTeal);
    const std::string sub = "a disk magazine  \xFA  winter 2026";
    TextShadow(begin, g_font, 320 - TextWidth(sub) / 2, 440, sub, kCream, kInk);
    WritePng(Out("DATA/begcvr.png"), begin);

    Canvas end(kW, kH);
    Horizon(end, true, 91);
    BigTitle(end, "THANKS", 320, 250, 6, Hex(0xe8f0ff), Hex(0x7a9aff));
    const std::string l1 = "for reading Mivora#2";
    const std::string l2 = "issue three is already on the drawing board";
    TextShadow(end, g_font, 320 - TextWidth(l1, 2) / 2, 360, l1, kCream, kInk, 2);
    TextShadow(end, g_font, 320 - TextWidth(l2) / 2, 420, l2, kSteelLight, kInk);
    WriteJpeg(Out("DATA/endcvr.jpg"), end, 92);
}

// ---------------------------------------------------------------- article pictures

// A wide banner for the menu and the editorial.
void MakeBanner()
{
    Canvas c(624, 80);
    for (int y = 0; y < c.h; ++y)
        for (int x = 0; x < c.w; ++x) {
            const float n = Fbm(x / 60.0f, y / 30.0f, 5, 4);
            c.At(x, y) = Mix(Mix(Hex(0x1a2a4a), Hex(0x3a1a4a), static_cast<float>(x) / c.w), kTealDark, n * 0.5f);
        }
    for (int k = 0; k < 9; ++k)
        Line(c, -40 + k * 90.0f, 80, 40 + k * 90.0f, 0, 14, kWhite, 0.04f);
    BigTitle(c, "MIVORA", 170, 8, 4, Hex(0xfff0b0), Hex(0xff8a3a));
    BigTitle(c, "#2", 330, 24, 3, Hex(0x9ff4f0), kTeal);
    Text(c, g_font, 390, 20, "the disk magazine that", kCream);
    Text(c, g_font, 390, 38, "fits in one archive", kCream);
    Text(c, g_font, 390, 56, "winter 2026", kAmber);
    Bevel(c, 0, 0, c.w, c.h, 3, kSteelLight, kInk, 0.8f);
    WritePng(Out("PICS/banner.png"), c);
}

// A "photograph": lake, hills and sky, for the JPEG loader.
void MakeLandscape()
{
    Canvas c(300, 176);
    const int water = 112;
    for (int y = 0; y < c.h; ++y)
        for (int x = 0; x < c.w; ++x) {
            const float t = static_cast<float>(y) / water;
            Rgb sky = Mix(Hex(0x3a5a9a), Hex(0xf0b890), std::min(1.0f, t * t));
            const float cloud = Fbm(x / 50.0f, y / 14.0f, 31, 5);
            sky = Mix(sky, Hex(0xfff0e0), std::max(0.0f, cloud - 0.55f) * 1.6f);
            c.At(x, y) = sky;
        }
    auto ridge = [](int x, float base, float amp, uint32_t seed) {
        return base - amp * Fbm(x / 70.0f, 1.7f, seed, 5);
    };
    const Rgb layers[3] = {Hex(0x6a6a9a), Hex(0x3a4a6a), Hex(0x22343a)};
    for (int l = 0; l < 3; ++l)
        for (int x = 0; x < c.w; ++x) {
            const float top = ridge(x, water - 4 + l * 2.0f, 60.0f - l * 16, 40 + l);
            for (int y = static_cast<int>(top); y < water; ++y) c.At(x, y) = Mix(layers[l], Hex(0xf0b890), 0.1f * (2 - l));
        }
    for (int y = water; y < c.h; ++y)
        for (int x = 0; x < c.w; ++x) {
            const int my = 2 * water - y - 1;
            const float ripple = 2.5f * std::sin(y * 0.9f + x * 0.05f);
            const int mx = std::clamp(static_cast<int>(x + ripple), 0, c.w - 1);
            c.At(x, y) = Mix(c.At(mx, std::max(0, my)), Hex(0x203a5a), 0.35f + 0.3f * (y - water) / (c.h - water));
        }
    Bevel(c, 0, 0, c.w, c.h, 2, kCream, kInk, 0.6f);
    WriteJpeg(Out("PICS/lake.jpg"), c, 90);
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
    for (int i = 0; i < 7; ++i) {
        const int y = 22 + i * 19;
        if (i == 3) FillRect(c, 2, y - 1, 298, y + 17, Hex(0x3a2a1a));
        Text(c, g_font, 4, y, std::to_string(13 + i), kSteelLight);
        Text(c, g_font, 28, y, rows[i], i == 3 ? kAmber : Hex(0x9fd8e8));
    }
    Bevel(c, 0, 0, c.w, c.h, 2, kSteelLight, kInk, 0.8f);
    WritePng(Out("PICS/tracker.png"), c);
}

// Round buttons with a caption: normal and hovered, for links made of pictures.
void RoundKey(const std::string& name, const std::string& caption, Icon icon, Rgb face)
{
    for (int hover = 0; hover < 2; ++hover) {
        Canvas c(112, 40);
        std::fill(c.opaque.begin(), c.opaque.end(), 0);
        RoundRect(c, 1, 2, 111, 40, 12, kInk, 0.8f);
        RoundRectVGrad(c, 0, 0, 110, 37, 12, hover ? Mix(face, kWhite, 0.45f) : face, hover ? face : Scale(face, 0.55f));
        RoundRect(c, 3, 2, 107, 16, 8, kWhite, 0.18f);
        DrawIcon(c, icon, 20, 18.5f, 7, hover ? kInk : kCream);
        Text(c, g_font, 36, 11, caption, hover ? kInk : kCream);
        WritePng(Out("PICS/" + name + (hover ? "h" : "") + ".png"), c);
    }
}

// A compact disc on a transparent ground; the hub shows the magazine's colours.
void MakeDisc()
{
    Canvas c(128, 128);
    std::fill(c.opaque.begin(), c.opaque.end(), 0);
    const float cx = 64, cy = 64;
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 128; ++x) {
            const float dx = x + 0.5f - cx, dy = y + 0.5f - cy, d = std::hypot(dx, dy);
            if (d > 62 || d < 9) continue;
            const float a = std::atan2(dy, dx);
            const float rainbow = 0.5f + 0.5f * std::sin(a * 2 + d * 0.05f);
            Rgb col = Mix(Hex(0xc8d0e0), Hex(0x9aa8c8), d / 62);
            col = Mix(col, Rgb{255.0f * (0.5f + 0.5f * std::sin(a * 3)), 255.0f * (0.5f + 0.5f * std::sin(a * 3 + 2)),
                               255.0f * (0.5f + 0.5f * std::sin(a * 3 + 4))},
                      0.35f * rainbow);
            if (d < 22) col = Mix(kSteel, kTeal, (d - 9) / 13);
            c.Blend(x, y, col, std::min(1.0f, 62 - d + 0.5f));
        }
    Ring(c, cx, cy, 21, 1.5f, kInk, 0.5f);
    Ring(c, cx, cy, 60.5f, 1.5f, kWhite, 0.5f);
    WritePng(Out("PICS/disc.png"), c);
}

// Pixel art in GIF: small palette pictures drawn cell by cell and enlarged.
struct PixelArt {
    int w, h;
    std::vector<uint8_t> cells;
    PixelArt(int width, int height, uint8_t fill) : w(width), h(height), cells(static_cast<size_t>(width) * height, fill) {}
    void Set(int x, int y, uint8_t v)
    {
        if (x >= 0 && y >= 0 && x < w && y < h) cells[static_cast<size_t>(y) * w + x] = v;
    }
    void Rect(int x0, int y0, int x1, int y1, uint8_t v)
    {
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
    std::vector<uint8_t> idx(static_cast<size_t>(art.w * scale) * art.h * scale);
    for (int y = 0; y < art.h * scale; ++y)
        for (int x = 0; x < art.w * scale; ++x)
            idx[static_cast<size_t>(y) * art.w * scale + x] = art.cells[static_cast<size_t>(y / scale) * art.w + x / scale];
    WriteGif(Out(name), art.w * scale, art.h * scale, idx, pal);
}

// Palette entries: 0 frame, 1.. colours. Entry 0 is never pure black: the pictures are opaque.
PixelArt Castle(bool night)
{
    PixelArt a(40, 30, 1);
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
        const int hill = 22 + static_cast<int>(2 * std::sin(x * 0.3f));
        a.Rect(x, hill, x + 1, 30, 4);
    }
    a.Rect(12, 12, 28, 24, 5);
    a.Rect(10, 8, 15, 24, 6);
    a.Rect(25, 8, 30, 24, 6);
    a.Rect(18, 5, 22, 24, 6);
    for (int x = 10; x < 30; x += 2) a.Set(x, 11, 1);
    for (int x = 10; x < 15; x += 2) a.Set(x, 7, 6);
    for (int x = 25; x < 30; x += 2) a.Set(x, 7, 6);
    a.Rect(18, 3, 22, 5, 7);
    a.Rect(19, 1, 20, 3, 8);
    a.Rect(20, 1, 23, 2, 7);
    a.Rect(18, 18, 22, 24, 8);
    a.Set(12, 13, night ? 9 : 8);
    a.Set(27, 13, night ? 9 : 8);
    a.Set(20, 9, night ? 9 : 8);
    a.Frame(10);
    return a;
}

PixelArt Ship(bool stormy)
{
    PixelArt a(40, 30, 1);
    for (int y = 0; y < 30; ++y) a.Rect(0, y, 40, y + 1, static_cast<uint8_t>(y < 10 ? 1 : (y < 18 ? 2 : 3)));
    for (int k = 0; k < 5; ++k) a.Rect(4 + k * 7, 4 + k % 2 * 3, 9 + k * 7, 6 + k % 2 * 3, stormy ? 8 : 9);
    for (int y = 19; y < 30; ++y)
        for (int x = 0; x < 40; ++x) a.Set(x, y, static_cast<uint8_t>(((x + y * 3 + (stormy ? y : 0)) / 4) % 3 == 0 ? 5 : 4));
    a.Rect(12, 17, 30, 20, 6);
    a.Rect(14, 20, 28, 21, 6);
    a.Rect(20, 5, 21, 17, 6);
    for (int y = 6; y < 16; ++y) a.Rect(21, y, 21 + (y - 5) / 2 + 2, y + 1, 7);
    for (int y = 8; y < 16; ++y) a.Rect(19 - (y - 7) / 2 - 1, y, 20, y + 1, 7);
    a.Rect(20, 3, 24, 5, 8);
    a.Frame(10);
    return a;
}

PixelArt Cat(bool blink)
{
    PixelArt a(40, 30, 1);
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x) a.Set(x, y, static_cast<uint8_t>(((x / 4 + y / 4) % 2) ? 1 : 2));
    a.Rect(0, 24, 40, 30, 3);
    // Body, head, ears, tail.
    for (int y = 14; y < 25; ++y) a.Rect(12 - (y - 14) / 3, y, 28 + (y - 14) / 3, y + 1, 4);
    a.Rect(13, 6, 27, 15, 4);
    for (int k = 0; k < 4; ++k) {
        a.Rect(13 + k, 2 + k, 14 + k, 6, 4);
        a.Rect(26 - k, 2 + k, 27 - k, 6, 4);
    }
    a.Rect(14, 4, 15, 6, 5);
    a.Rect(25, 4, 26, 6, 5);
    for (int y = 12; y < 24; ++y) a.Set(31 + (y - 12) / 3, y, 4);
    a.Rect(33, 9, 35, 13, 4);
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
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 24; ++x) a.Set(x, y, static_cast<uint8_t>((y + x / 3) % 6 < 3 ? 1 : 2));
    for (int y = 22; y < 30; ++y) a.Rect(4 - (y - 22) / 3, y, 20 + (y - 22) / 3, y + 1, 3);
    a.Rect(7, 6, 17, 20, 4);
    a.Rect(6, 9, 18, 17, 4);
    a.Rect(10, 19, 14, 23, 4);
    a.Rect(6, 3, 18, 8, 5);
    a.Rect(5, 5, 7, 14, 5);
    a.Rect(17, 5, 19, 12, 5);
    a.Rect(8, 10, 11, 13, 6);
    a.Rect(13, 10, 16, 13, 6);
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
    std::vector<Rgb> p;
    for (uint32_t c : colours) p.push_back(Hex(c));
    return p;
}

void MakePixelArt()
{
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
            const float rx = 17 * std::fabs(std::cos(k * kPi / 6));
            Line(globe, 20 + rx * std::sin(a0), 20 - 17 * std::cos(a0), 20 + rx * std::sin(a1), 20 - 17 * std::cos(a1), 1, kCream, 0.8f);
        }
        const float y = 20 + k * 6.0f, half = std::sqrt(std::max(0.0f, 289 - (y - 20) * (y - 20)));
        Line(globe, 20 - half, y, 20 + half, y, 1, kCream, 0.8f);
    }
    Ring(globe, 20, 20, 17, 1.5f, kCream);
    WritePng(Out("PICS/globe.png"), globe);

    Canvas mail(40, 40);
    std::fill(mail.opaque.begin(), mail.opaque.end(), 0);
    RoundRect(mail, 3, 9, 37, 32, 3, kCream);
    Line(mail, 4, 10, 20, 23, 1.6f, kCopper);
    Line(mail, 36, 10, 20, 23, 1.6f, kCopper);
    Line(mail, 4, 31, 16, 20, 1.2f, kCreamDark);
    Line(mail, 36, 31, 24, 20, 1.2f, kCreamDark);
    WritePng(Out("PICS/mail.png"), mail);
}

// A row of rule ornaments that articles use as dividers.
void MakeRule()
{
    Canvas c(624, 8);
    std::fill(c.opaque.begin(), c.opaque.end(), 0);
    for (int x = 0; x < 624; ++x) {
        const float t = 1 - std::fabs(x - 312.0f) / 312.0f;
        c.Blend(x, 3, kAmber, 0.15f + 0.85f * t);
        c.Blend(x, 4, Hex(0x8a5a2a), 0.15f + 0.6f * t);
    }
    Disc(c, 312, 4, 3.5f, kAmber);
    WritePng(Out("PICS/rule.png"), c);
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s FONT.fnt OUTDIR\n", argv[0]);
        return 1;
    }
    try {
        if (!g_font.Load(argv[1])) throw std::runtime_error(std::string("bad font ") + argv[1]);
        g_out = argv[2];
        MakePanels();
        MakeTransitionMap();
        MakeCovers();
        MakeBanner();
        MakeLandscape();
        MakeTrackerShot();
        RoundKey("tune0", "TUNE 1", Icon::Music, Hex(0x2a7a8a));
        RoundKey("tune1", "TUNE 2", Icon::Music, Hex(0x7a4a8a));
        RoundKey("tune2", "TUNE 3", Icon::Music, Hex(0x8a5a2a));
        RoundKey("cdnext", "NEXT", Icon::Right, Hex(0x2a6a4a));
        RoundKey("cdprev", "BACK", Icon::Left, Hex(0x2a6a4a));
        RoundKey("cdstop", "STOP", Icon::Exit, Hex(0x8a3a3a));
        RoundKey("cdtray", "TRAY", Icon::Up, Hex(0x4a4a6a));
        MakeDisc();
        MakePixelArt();
        MakeSymbols();
        MakeRule();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "gen-art: %s\n", e.what());
        return 1;
    }
    return 0;
}
