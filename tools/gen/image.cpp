// Drawing on the canvas (noise, gradients, shapes) and its PNG, JPEG and GIF writers.
#include "image.h"

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <stdexcept>

#include "platform/picture_writer.h"

namespace gen {

// t = 0 gives a and t = 1 gives b. t is not clamped here, so callers keep it in 0 to 1.
Rgb Mix(Rgb a, Rgb b, float t) { return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t}; }
Rgb Hex(uint32_t v)
{
    // Takes 0xRRGGBB; channels are floats on a 0 to 255 scale.
    return {static_cast<float>((v >> 16) & 255), static_cast<float>((v >> 8) & 255), static_cast<float>(v & 255)};
}
// The result is not clamped, so k above 1 can push a channel past 255; the writers clamp when they
// make bytes.
Rgb Scale(Rgb c, float k) { return {c.r * k, c.g * k, c.b * k}; }

// The canvas starts fully opaque, whatever the fill. opaque takes its length from px, so px must
// be declared before it in the class.
Canvas::Canvas(int width, int height, Rgb fill)
    : w(width), h(height), px(static_cast<size_t>(width) * height, fill), opaque(px.size(), 1)
{
}

void Canvas::Blend(int x, int y, Rgb c, float a)
{
    // The shape functions rely on this test: they may pass points off the canvas or with no
    // coverage. A pixel with zero alpha also keeps its transparent mark.
    if (!Inside(x, y) || a <= 0) return;
    if (a > 1) a = 1;
    Rgb& p = At(x, y);
    p = Mix(p, c, a);
    // However faint the blend, the pixel now counts as opaque as a whole; there is no partial
    // transparency.
    opaque[static_cast<size_t>(y) * w + x] = 1;
}

uint32_t Random::Next()
{
    // A xorshift step: the same starting state gives the same sequence, and the order of the three
    // shifts is part of it. A state of zero would stay zero for good, so the seed must not be
    // zero.
    state ^= state << 13;
    state ^= state >> 7;
    state ^= state << 17;
    return static_cast<uint32_t>(state >> 16);
}
// 24 bits fit a float exactly, so the result runs from 0 up to but not including 1.
float Random::Unit() { return static_cast<float>(Next() & 0xFFFFFF) / 16777216.0f; }

namespace {
float Hash(int x, int y, uint32_t seed)
{
    // Depends on nothing but its arguments, so neighbouring noise cells get the same value for a
    // corner they share. Unsigned arithmetic lets the products wrap and takes negative coordinates
    // too.
    uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    h ^= h >> 16;
    return static_cast<float>(h & 0xFFFFFF) / 16777215.0f;
}
// Eases t with zero slope at 0 and 1, so noise cells join without visible creases. 0.25 becomes
// 0.15625.
float Smooth(float t) { return t * t * (3 - 2 * t); }
float Clamp01(float v) { return v < 0 ? 0 : (v > 1 ? 1 : v); }
}  // namespace

float ValueNoise(float x, float y, uint32_t seed)
{
    // floor, not a plain cast, keeps cells even below zero: x = -0.25 lies in cell -1 with a
    // fraction of 0.75.
    const int xi = static_cast<int>(std::floor(x)), yi = static_cast<int>(std::floor(y));
    const float fx = Smooth(x - static_cast<float>(xi)), fy = Smooth(y - static_cast<float>(yi));
    const float a = Hash(xi, yi, seed), b = Hash(xi + 1, yi, seed);
    const float c = Hash(xi, yi + 1, seed), d = Hash(xi + 1, yi + 1, seed);
    // Blends along x on the upper and lower cell edges, then between the two along y.
    return (a + (b - a) * fx) + ((c + (d - c) * fx) - (a + (b - a) * fx)) * fy;
}

float Fbm(float x, float y, uint32_t seed, int octaves)
{
    // Each octave has half the weight of the one before, and norm collects the weights to bring
    // the sum back to 0 to 1: three octaves give 0.5 + 0.25 + 0.125 = 0.875. octaves must be at
    // least 1, or this divides zero by zero.
    float sum = 0, amp = 0.5f, norm = 0;
    for (int i = 0; i < octaves; ++i) {
        sum += amp * ValueNoise(x, y, seed + static_cast<uint32_t>(i) * 101u);
        norm += amp;
        x *= 2.03f;
        y *= 2.03f;
        amp *= 0.5f;
    }
    return sum / norm;
}

void FillRect(Canvas& c, int x0, int y0, int x1, int y1, Rgb col)
{
    // x1 and y1 are exclusive, and clipping happens in the loop bounds.
    for (int y = std::max(0, y0); y < std::min(c.h, y1); ++y)
        for (int x = std::max(0, x0); x < std::min(c.w, x1); ++x) c.Blend(x, y, col, 1);
}

void VGradient(Canvas& c, int x0, int y0, int x1, int y1, Rgb top, Rgb bottom)
{
    for (int y = std::max(0, y0); y < std::min(c.h, y1); ++y) {
        // Measured from the unclipped y0, so a gradient partly off the canvas keeps its colours in
        // place. Ten rows divide by 9, which gives the last row exactly the bottom colour; a
        // single row takes the top colour.
        const float t = y1 - y0 > 1 ? static_cast<float>(y - y0) / static_cast<float>(y1 - y0 - 1) : 0;
        for (int x = std::max(0, x0); x < std::min(c.w, x1); ++x) c.Blend(x, y, Mix(top, bottom, t), 1);
    }
}

namespace {
// Coverage of a pixel by a rounded rectangle, from the signed distance at its centre.
float RoundRectCover(float px, float py, float x0, float y0, float x1, float y1, float r)
{
    // The nearest point of the rectangle shrunk by r; the distance to it less r is negative inside
    // the shape and positive outside. A centre right on the edge gets a coverage of 0.5.
    const float cx = std::clamp(px, x0 + r, x1 - r), cy = std::clamp(py, y0 + r, y1 - r);
    const float d = std::hypot(px - cx, py - cy) - r;
    return Clamp01(0.5f - d);
}
}  // namespace

void RoundRect(Canvas& c, float x0, float y0, float x1, float y1, float radius, Rgb col, float alpha)
{
    // The bounds reach a little past the shape so that its soft edge pixels are visited; those
    // with no coverage are dropped by Blend.
    for (int y = std::max(0, static_cast<int>(y0) - 1); y < std::min(c.h, static_cast<int>(y1) + 2); ++y)
        for (int x = std::max(0, static_cast<int>(x0) - 1); x < std::min(c.w, static_cast<int>(x1) + 2); ++x)
            c.Blend(x, y, col, alpha * RoundRectCover(x + 0.5f, y + 0.5f, x0, y0, x1, y1, radius));
}

void RoundRectVGrad(Canvas& c, float x0, float y0, float x1, float y1, float radius, Rgb top, Rgb bottom)
{
    for (int y = std::max(0, static_cast<int>(y0) - 1); y < std::min(c.h, static_cast<int>(y1) + 2); ++y) {
        // Taken at the pixel's centre and clamped, because the loop also visits rows just outside
        // the shape.
        const float t = Clamp01((y + 0.5f - y0) / (y1 - y0));
        for (int x = std::max(0, static_cast<int>(x0) - 1); x < std::min(c.w, static_cast<int>(x1) + 2); ++x)
            c.Blend(x, y, Mix(top, bottom, t), RoundRectCover(x + 0.5f, y + 0.5f, x0, y0, x1, y1, radius));
    }
}

void Bevel(Canvas& c, int x0, int y0, int x1, int y1, int depth, Rgb light, Rgb dark, float strength)
{
    for (int i = 0; i < depth; ++i) {
        // Fades inwards: with depth 4 and strength 1 the rings get 1, 0.75, 0.5 and 0.25.
        const float a = strength * (1.0f - static_cast<float>(i) / static_cast<float>(depth));
        for (int x = x0 + i; x < x1 - i; ++x) {
            c.Blend(x, y0 + i, light, a);
            c.Blend(x, y1 - 1 - i, dark, a);
        }
        // Leaves out the first and last row of the ring, which the loop above has drawn; otherwise
        // the corners would be blended twice.
        for (int y = y0 + i + 1; y < y1 - i - 1; ++y) {
            c.Blend(x0 + i, y, light, a);
            c.Blend(x1 - 1 - i, y, dark, a);
        }
    }
}

void Disc(Canvas& c, float cx, float cy, float radius, Rgb col, float alpha)
{
    for (int y = std::max(0, static_cast<int>(cy - radius) - 1); y < std::min(c.h, static_cast<int>(cy + radius) + 2); ++y)
        for (int x = std::max(0, static_cast<int>(cx - radius) - 1); x < std::min(c.w, static_cast<int>(cx + radius) + 2); ++x)
            c.Blend(x, y, col, alpha * Clamp01(radius - std::hypot(x + 0.5f - cx, y + 0.5f - cy) + 0.5f));
}

void Ring(Canvas& c, float cx, float cy, float radius, float width, Rgb col, float alpha)
{
    // radius is the inner edge and the band grows outwards. Radius 10 and width 4 cover distances
    // 10 to 14, with half coverage at both edges.
    const float r1 = radius + width;
    for (int y = std::max(0, static_cast<int>(cy - r1) - 1); y < std::min(c.h, static_cast<int>(cy + r1) + 2); ++y)
        for (int x = std::max(0, static_cast<int>(cx - r1) - 1); x < std::min(c.w, static_cast<int>(cx + r1) + 2); ++x) {
            const float d = std::hypot(x + 0.5f - cx, y + 0.5f - cy);
            c.Blend(x, y, col, alpha * Clamp01(0.5f + width / 2 - std::fabs(d - radius - width / 2)));
        }
}

void Polygon(Canvas& c, const std::vector<float>& xy, Rgb col, float alpha)
{
    // The inverted starting bounds leave the loops with nothing to do when the list is empty.
    // Points come as x, y pairs.
    float minx = 1e9f, miny = 1e9f, maxx = -1e9f, maxy = -1e9f;
    const size_t n = xy.size() / 2;
    for (size_t i = 0; i < n; ++i) {
        minx = std::min(minx, xy[2 * i]);
        maxx = std::max(maxx, xy[2 * i]);
        miny = std::min(miny, xy[2 * i + 1]);
        maxy = std::max(maxy, xy[2 * i + 1]);
    }
    for (int y = std::max(0, static_cast<int>(miny)); y < std::min(c.h, static_cast<int>(maxy) + 1); ++y)
        for (int x = std::max(0, static_cast<int>(minx)); x < std::min(c.w, static_cast<int>(maxx) + 1); ++x) {
            int hits = 0;
            // Coverage is the share of 16 sample points inside the outline: 6 hits give 0.375 of
            // alpha.
            for (int sy = 0; sy < 4; ++sy)
                for (int sx = 0; sx < 4; ++sx) {
                    const float px = x + (sx + 0.5f) / 4, py = y + (sy + 0.5f) / 4;
                    bool in = false;
                    for (size_t i = 0, j = n - 1; i < n; j = i++) {
                        const float xi = xy[2 * i], yi = xy[2 * i + 1], xj = xy[2 * j], yj = xy[2 * j + 1];
                        // Even-odd rule: each edge crossed to the right of the sample flips in.
                        // The first test also rejects horizontal edges, so the division by yj - yi
                        // cannot be by zero. The last point is joined to the first.
                        if ((yi > py) != (yj > py) && px < (xj - xi) * (py - yi) / (yj - yi) + xi) in = !in;
                    }
                    hits += in;
                }
            c.Blend(x, y, col, alpha * static_cast<float>(hits) / 16.0f);
        }
}

void Line(Canvas& c, float x0, float y0, float x1, float y1, float width, Rgb col, float alpha)
{
    const float pad = width + 1;
    // The lower limit on len2 keeps a line of zero length from dividing by zero; it comes out as a
    // dot.
    const float dx = x1 - x0, dy = y1 - y0, len2 = std::max(1e-6f, dx * dx + dy * dy);
    for (int y = std::max(0, static_cast<int>(std::min(y0, y1) - pad)); y < std::min(c.h, static_cast<int>(std::max(y0, y1) + pad)); ++y)
        for (int x = std::max(0, static_cast<int>(std::min(x0, x1) - pad)); x < std::min(c.w, static_cast<int>(std::max(x0, x1) + pad)); ++x) {
            const float px = x + 0.5f, py = y + 0.5f;
            // Nearest point along the segment; clamping t to its ends gives the line round caps.
            // At width 9, pixels up to 4 from the axis are covered fully.
            const float t = Clamp01(((px - x0) * dx + (py - y0) * dy) / len2);
            const float d = std::hypot(px - (x0 + t * dx), py - (y0 + t * dy));
            c.Blend(x, y, col, alpha * Clamp01(width / 2 - d + 0.5f));
        }
}

void Blit(Canvas& dst, const Canvas& src, int x, int y)
{
    // Transparent source pixels leave dst as it was; the rest replace it and are marked opaque
    // there.
    for (int j = 0; j < src.h; ++j)
        for (int i = 0; i < src.w; ++i)
            if (src.opaque[static_cast<size_t>(j) * src.w + i]) dst.Blend(x + i, y + j, src.At(i, j), 1);
}

bool BitFont::Load(const std::string& path)
{
    // A file that cannot be opened throws from ReadFile; false means a wrong size. 4096 is 256
    // glyphs of 16 bytes.
    glyphs = ReadFile(path);
    return glyphs.size() == 4096;
}

void Text(Canvas& c, const BitFont& f, int x, int y, const std::string& s, Rgb col, int scale, float alpha)
{
    // One byte is one glyph, with no line breaks or multi-byte characters. The cast to unsigned
    // char keeps codes from 128 up from turning negative. Pixels without ink are left untouched.
    for (size_t k = 0; k < s.size(); ++k)
        for (int gy = 0; gy < 16; ++gy)
            for (int gx = 0; gx < 8; ++gx)
                if (f.Ink(static_cast<unsigned char>(s[k]), gx, gy))
                    for (int sy = 0; sy < scale; ++sy)
                        for (int sx = 0; sx < scale; ++sx)
                            c.Blend(x + (static_cast<int>(k) * 8 + gx) * scale + sx, y + gy * scale + sy, col, alpha);
}

void TextShadow(Canvas& c, const BitFont& f, int x, int y, const std::string& s, Rgb col, Rgb shadow, int scale)
{
    // The shadow goes first, one font pixel down and right, so the text covers it where they
    // overlap.
    Text(c, f, x + scale, y + scale, s, shadow, scale, 0.8f);
    Text(c, f, x, y, s, col, scale);
}

int TextWidth(const std::string& s, int scale) { return static_cast<int>(s.size()) * 8 * scale; }

namespace {
constexpr int kBayer[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};

int Quant5(float v, int x, int y, bool dither)
{
    // Without dither, 0.5 gives plain rounding. With it the threshold varies over a 4 x 4 tile:
    // 128 scales to 15.56, so 9 of 16 pixels become 16 and the other 7 become 15.
    const float t = dither ? (static_cast<float>(kBayer[y & 3][x & 3]) + 0.5f) / 16.0f : 0.5f;
    const int q = static_cast<int>(std::floor(std::clamp(v, 0.0f, 255.0f) * 31.0f / 255.0f + t));
    return std::clamp(q, 0, 31);
}

// Five-bit channels of a canvas pixel as written; all zero only where transparent.
void Snap(const Canvas& c, int x, int y, bool dither, int out[3])
{
    const size_t i = static_cast<size_t>(y) * c.w + x;
    if (!c.opaque[i]) {
        out[0] = out[1] = out[2] = 0;
        return;
    }
    const Rgb& p = c.px[i];
    out[0] = Quant5(p.r, x, y, dither);
    out[1] = Quant5(p.g, x, y, dither);
    out[2] = Quant5(p.b, x, y, dither);
    // Zero is reserved for transparent pixels, so an opaque black is written with the smallest
    // step of blue.
    if (out[0] == 0 && out[1] == 0 && out[2] == 0) out[2] = 1;
}

// Repeats the top bits at the bottom so the full range is reached: 31 becomes 255 and 16 becomes
// 132.
uint8_t Expand5(int v) { return static_cast<uint8_t>((v << 3) | (v >> 2)); }

std::vector<uint8_t> Encoded(std::vector<uint8_t> bytes)
{
    // Empty output is taken as the encoder's failure and turned into an exception, so no empty
    // picture gets written.
    if (bytes.empty()) throw std::runtime_error("a picture cannot be encoded");
    return bytes;
}
}  // namespace

uint16_t Pixel555(const Canvas& c, int x, int y)
{
    int q[3];
    // The same snapping as PngOf with dither on, so both give the same five-bit values for a
    // pixel. Red lands in bits 10 to 14, and 0 means transparent.
    Snap(c, x, y, true, q);
    return static_cast<uint16_t>((q[0] << 10) | (q[1] << 5) | q[2]);
}

void MakeDirs(const std::string& path)
{
    // Makes each folder before a slash and leaves the last part, the file name: "a/b/c.png" makes
    // "a" and "a/b". Starting at 1 skips a leading slash. Results of mkdir are ignored, as the
    // folder may exist already; a real failure shows when WriteFile opens the file.
    for (size_t pos = path.find('/', 1); pos != std::string::npos; pos = path.find('/', pos + 1))
        mkdir(path.substr(0, pos).c_str(), 0755);
}

void WriteFile(const std::string& path, const std::vector<uint8_t>& bytes)
{
    MakeDirs(path);
    FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr || std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size() || std::fclose(f) != 0)
        throw std::runtime_error("cannot write " + path);
}

std::vector<uint8_t> ReadFile(const std::string& path)
{
    std::vector<uint8_t> out;
    FILE* f = std::fopen(path.c_str(), "rb");
    if (f == nullptr) throw std::runtime_error("cannot read " + path);
    uint8_t buf[65536];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) out.insert(out.end(), buf, buf + n);
    std::fclose(f);
    return out;
}

// The files are packed once and read often: smallest PNGs.
std::vector<uint8_t> PngOf(const Canvas& c, bool dither)
{
    std::vector<uint8_t> rgb(static_cast<size_t>(c.w) * c.h * 3);
    for (int y = 0; y < c.h; ++y)
        for (int x = 0; x < c.w; ++x) {
            int q[3];
            Snap(c, x, y, dither, q);
            uint8_t* p = &rgb[(static_cast<size_t>(y) * c.w + x) * 3];
            for (int k = 0; k < 3; ++k) p[k] = q[0] + q[1] + q[2] == 0 ? 0 : Expand5(q[k]);
        }
    PngLayout layout{c.w, c.h};
    layout.Compression = 9;
    return Encoded(EncodePng(layout, rgb.data()));
}

void WritePng(const std::string& path, const Canvas& c, bool dither)
{
    WriteFile(path, PngOf(c, dither));
}

std::vector<uint8_t> JpegOf(const Canvas& c, int quality)
{
    // The opaque marks are not consulted: a JPEG has no transparency here, and every pixel is
    // written from its colour.
    std::vector<uint8_t> rgb(static_cast<size_t>(c.w) * c.h * 3);
    for (size_t i = 0; i < c.px.size(); ++i) {
        const Rgb& p = c.px[i];
        // Kept clear of black: JPEG ringing must not punch transparent holes.
        rgb[i * 3 + 0] = static_cast<uint8_t>(std::clamp(p.r, 14.0f, 255.0f) + 0.5f);
        rgb[i * 3 + 1] = static_cast<uint8_t>(std::clamp(p.g, 14.0f, 255.0f) + 0.5f);
        rgb[i * 3 + 2] = static_cast<uint8_t>(std::clamp(p.b, 14.0f, 255.0f) + 0.5f);
    }
    return Encoded(EncodeJpeg(c.w, c.h, 3, rgb.data(), quality));
}

void WriteJpeg(const std::string& path, const Canvas& c, int quality)
{
    WriteFile(path, JpegOf(c, quality));
}

namespace {
// Packs variable-width codes least significant bit first into 255-byte sub-blocks.
struct CodeWriter {
    // A reference to the caller's bytes, which must outlive the writer. A sub-block is gathered in
    // block first because its length goes in front of it.
    std::vector<uint8_t>& out;
    std::vector<uint8_t> block;
    uint32_t acc = 0;
    int bits = 0;
    void Put(int code, int size)
    {
        // Fewer than 8 bits are left over between calls, so a 12-bit code always fits in acc. The
        // 9-bit code 256 sends a zero byte and leaves a single 1 bit waiting.
        acc |= static_cast<uint32_t>(code) << bits;
        bits += size;
        while (bits >= 8) {
            Byte(static_cast<uint8_t>(acc & 0xFF));
            acc >>= 8;
            bits -= 8;
        }
    }
    void Byte(uint8_t b)
    {
        block.push_back(b);
        if (block.size() == 255) Flush();
    }
    void Flush()
    {
        // An empty block must not be written, since a length of zero marks the end of the data.
        if (block.empty()) return;
        out.push_back(static_cast<uint8_t>(block.size()));
        out.insert(out.end(), block.begin(), block.end());
        block.clear();
    }
    void Finish()
    {
        // The last partial byte is padded with zero bits. Call this once, after the last code.
        if (bits > 0) Byte(static_cast<uint8_t>(acc & 0xFF));
        Flush();
        out.push_back(0);
    }
};
}  // namespace

std::vector<uint8_t> GifOf(int w, int h, const std::vector<uint8_t>& indices,
                           const std::vector<Rgb>& palette)
{
    // indices must hold w * h entries. Palette entries past 256 are ignored, and a shorter palette
    // is filled up with Rgb{}.
    std::vector<uint8_t> out = {'G', 'I', 'F', '8', '9', 'a'};
    auto u16 = [&](int v) {
        out.push_back(static_cast<uint8_t>(v & 255));
        out.push_back(static_cast<uint8_t>(v >> 8));
    };
    u16(w);
    u16(h);
    out.push_back(0xF7);  // global table of 256 entries, 8 bits per channel
    out.push_back(0);
    out.push_back(0);
    for (int i = 0; i < 256; ++i) {
        const Rgb p = i < static_cast<int>(palette.size()) ? palette[i] : Rgb{};
        out.push_back(static_cast<uint8_t>(std::clamp(p.r, 0.0f, 255.0f) + 0.5f));
        out.push_back(static_cast<uint8_t>(std::clamp(p.g, 0.0f, 255.0f) + 0.5f));
        out.push_back(static_cast<uint8_t>(std::clamp(p.b, 0.0f, 255.0f) + 0.5f));
    }
    out.push_back(',');
    u16(0);
    u16(0);
    u16(w);
    u16(h);
    // No flags: the picture uses the global table and is not interlaced.
    out.push_back(0);
    const int m = 8;
    out.push_back(m);

    // LZW with a mirror of the reader's state, so the code width changes exactly where it
    // expects; the table is cleared well before it fills.
    const int clear = 1 << m, end = clear + 1, first = clear + 2;
    CodeWriter cw{out, {}};
    std::map<uint32_t, int> table;
    int size = m + 1, nextCode = first;
    int readerNext = first, readerTop = 1 << (m + 1);
    bool afterClear = true;
    auto emit = [&](int code) {
        // The code goes out at the current width before the state moves on, as the reader also
        // changes width after reading a code.
        cw.Put(code, size);
        if (code == clear) {
            size = m + 1;
            readerNext = first;
            readerTop = 1 << (m + 1);
            afterClear = true;
            return;
        }
        // The first code after a clear adds no entry in the reader's table, so readerNext stays
        // put.
        if (afterClear) {
            afterClear = false;
            return;
        }
        // Every later code adds one entry. When readerNext gets from 258 to 512, the next code may
        // be 512 itself and needs 10 bits.
        if (readerNext < readerTop) ++readerNext;
        if (readerNext == readerTop && size < 12) {
            readerTop *= 2;
            ++size;
        }
    };
    emit(clear);
    const size_t n = static_cast<size_t>(w) * h;
    if (n > 0) {
        int prefix = indices[0];
        // Grows the run while the table knows it, then sends its code and stores the run plus the
        // new pixel. Four pixels of 5 give the codes 256, 5, 258, 5, 257.
        for (size_t i = 1; i < n; ++i) {
            const int k = indices[i];
            const uint32_t key = (static_cast<uint32_t>(prefix) << 8) | static_cast<uint32_t>(k);
            auto it = table.find(key);
            if (it != table.end()) {
                prefix = it->second;
                continue;
            }
            emit(prefix);
            // The highest code stored is 3999, so codes stay within 12 bits. A full table is
            // dropped on both sides by sending clear.
            if (nextCode < 4000) {
                table[key] = nextCode++;
            } else {
                emit(clear);
                table.clear();
                nextCode = first;
            }
            // The pixel that broke the run starts the next one, after a clear as well.
            prefix = k;
        }
        emit(prefix);
    }
    emit(end);
    // Must come before the closing ';', because cw may still hold bits and an unwritten block.
    cw.Finish();
    out.push_back(';');
    return out;
}

void WriteGif(const std::string& path, int w, int h, const std::vector<uint8_t>& indices,
              const std::vector<Rgb>& palette)
{
    WriteFile(path, GifOf(w, h, indices, palette));
}

void WriteFiles(const std::string& folder, const Files& files)
{
    // A name may contain folders, which WriteFile creates. The first failure throws and leaves the
    // files already written in place.
    for (const auto& [name, bytes] : files) WriteFile(folder + "/" + name, bytes);
}

}  // namespace gen
