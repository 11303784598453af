// A small RGB canvas for the art, and the writers for the formats the magazine reads.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace gen {

struct Rgb {
    float r = 0, g = 0, b = 0;
};

Rgb Mix(Rgb a, Rgb b, float t);
Rgb Hex(uint32_t rrggbb);
Rgb Scale(Rgb c, float k);

// The house palette of the sample issue and the icon.
inline const Rgb kInk = Hex(0x101828);
inline const Rgb kNavy = Hex(0x18223a);
inline const Rgb kSteel = Hex(0x3a4c6e);
inline const Rgb kSteelLight = Hex(0x7d93b8);
inline const Rgb kTeal = Hex(0x2fb3b0);
inline const Rgb kTealDark = Hex(0x176a72);
inline const Rgb kAmber = Hex(0xf4b860);
inline const Rgb kCream = Hex(0xf0e6cc);
inline const Rgb kCreamDark = Hex(0xd2c29c);
inline const Rgb kPlum = Hex(0x2c1c30);
inline const Rgb kBrass = Hex(0xc89a4a);
inline const Rgb kCopper = Hex(0xb0603a);
inline const Rgb kWhite = Hex(0xfff8ec);

struct Canvas {
    int w = 0, h = 0;
    std::vector<Rgb> px;
    std::vector<uint8_t> opaque;  // 0 where the picture is transparent (written as pure black)

    Canvas(int width, int height, Rgb fill = {});
    Rgb& At(int x, int y) { return px[static_cast<size_t>(y) * w + x]; }
    const Rgb& At(int x, int y) const { return px[static_cast<size_t>(y) * w + x]; }
    bool Inside(int x, int y) const { return x >= 0 && y >= 0 && x < w && y < h; }
    void Blend(int x, int y, Rgb c, float a);
};

// Deterministic noise so that every build draws the same pixels.
struct Random {
    uint64_t state;
    explicit Random(uint64_t seed) : state(seed * 0x9E3779B97F4A7C15ull + 1) {}
    uint32_t Next();
    float Unit();  // [0, 1)
};
float ValueNoise(float x, float y, uint32_t seed);  // smooth, [0, 1]
float Fbm(float x, float y, uint32_t seed, int octaves);

// Shapes. Coordinates are pixel edges; antialiased where it matters.
void FillRect(Canvas& c, int x0, int y0, int x1, int y1, Rgb col);
void VGradient(Canvas& c, int x0, int y0, int x1, int y1, Rgb top, Rgb bottom);
void RoundRect(Canvas& c, float x0, float y0, float x1, float y1, float radius, Rgb col, float alpha = 1);
void RoundRectVGrad(Canvas& c, float x0, float y0, float x1, float y1, float radius, Rgb top, Rgb bottom);
void Bevel(Canvas& c, int x0, int y0, int x1, int y1, int depth, Rgb light, Rgb dark, float strength);
void Disc(Canvas& c, float cx, float cy, float radius, Rgb col, float alpha = 1);
void Ring(Canvas& c, float cx, float cy, float radius, float width, Rgb col, float alpha = 1);
void Polygon(Canvas& c, const std::vector<float>& xy, Rgb col, float alpha = 1);
void Line(Canvas& c, float x0, float y0, float x1, float y1, float width, Rgb col, float alpha = 1);
void Blit(Canvas& dst, const Canvas& src, int x, int y);

// Text in the magazine's own 8 x 16 bitmap font (DATA/font1.fnt), scaled by whole pixels.
struct BitFont {
    std::vector<uint8_t> glyphs;  // 4096 bytes
    bool Load(const std::string& path);
    bool Ink(unsigned char ch, int x, int y) const { return (glyphs[ch * 16 + y] >> (7 - x)) & 1; }
};
void Text(Canvas& c, const BitFont& f, int x, int y, const std::string& s, Rgb col, int scale = 1,
          float alpha = 1);
void TextShadow(Canvas& c, const BitFont& f, int x, int y, const std::string& s, Rgb col, Rgb shadow,
                int scale = 1);
int TextWidth(const std::string& s, int scale = 1);

// Encoders and writers. PNG and GIF pixels are snapped to the 5-5-5 grid with ordered dithering;
// opaque pixels never become pure black (which the magazine treats as transparent).
std::vector<uint8_t> PngOf(const Canvas& c, bool dither = true);
std::vector<uint8_t> JpegOf(const Canvas& c, int quality);
std::vector<uint8_t> GifOf(int w, int h, const std::vector<uint8_t>& indices,
                           const std::vector<Rgb>& palette);
void WritePng(const std::string& path, const Canvas& c, bool dither = true);
void WriteJpeg(const std::string& path, const Canvas& c, int quality);
// indices: w * h bytes; palette: up to 256 colours.
void WriteGif(const std::string& path, int w, int h, const std::vector<uint8_t>& indices,
              const std::vector<Rgb>& palette);
void WriteFile(const std::string& path, const std::vector<uint8_t>& bytes);
std::vector<uint8_t> ReadFile(const std::string& path);
void MakeDirs(const std::string& path);  // parent folders of a file path
// Files made in memory, by their paths relative to a folder, and written there together.
using Files = std::map<std::string, std::vector<uint8_t>>;
void WriteFiles(const std::string& folder, const Files& files);

// The 5-5-5 value the magazine will hold for a canvas pixel as WritePng stores it.
uint16_t Pixel555(const Canvas& c, int x, int y);

}  // namespace gen
