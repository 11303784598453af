// Draws the program's desktop icon, a disk magazine: a floppy with its shutter and a paper label
// with an "M", in the house colours of the sample issue. The icon has real transparency around
// the rounded body, so it is drawn twice: in colour on black and as a white coverage mask.
// Usage: mivora-gen-icon OUTDIR NAME  (writes OUTDIR/NxN/apps/NAME.png for N = 48, 128, 256)
#include <cmath>
#include <cstdio>
#include <exception>
#include <string>

#include "image.h"
#include "platform/picture_writer.h"

using namespace gen;

namespace {

// Everything is laid out on a 256-unit square and scaled to the icon's size.
void Draw(Canvas& c, float s)
{
    // The body, lit from the top.
    RoundRectVGrad(c, 10 * s, 10 * s, 246 * s, 246 * s, 30 * s, kSteel, kNavy);
    RoundRect(c, 14 * s, 14 * s, 242 * s, 40 * s, 24 * s, kSteelLight, 0.25f);

    // The metal shutter and its window.
    RoundRectVGrad(c, 64 * s, 10 * s, 196 * s, 92 * s, 6 * s, kWhite, kSteelLight);
    RoundRect(c, 146 * s, 24 * s, 176 * s, 78 * s, 4 * s, kInk);

    // The label: a sheet of the magazine with a big teal "M" and two amber lines of text.
    RoundRect(c, 36 * s, 114 * s, 220 * s, 232 * s, 10 * s, kCream);
    RoundRect(c, 36 * s, 214 * s, 220 * s, 232 * s, 10 * s, kCreamDark, 0.6f);
    const float w = 15 * s, y0 = 196 * s, y1 = 132 * s;
    Line(c, 58 * s, y0, 66 * s, y1, w, kTealDark);
    Line(c, 66 * s, y1, 92 * s, 176 * s, w, kTealDark);
    Line(c, 92 * s, 176 * s, 118 * s, y1, w, kTeal);
    Line(c, 118 * s, y1, 126 * s, y0, w, kTeal);
    for (int i = 0; i < 3; ++i) {
        const float y = (142 + 24 * i) * s;
        Line(c, 146 * s, y, (i == 2 ? 182 : 200) * s, y, 9 * s, i == 0 ? kAmber : kSteel);
    }
}

void WriteIcon(const std::string& path, int size)
{
    const float s = static_cast<float>(size) / 256.0f;
    Canvas colour(size, size), cover(size, size);
    Draw(colour, s);
    RoundRect(cover, 10 * s, 10 * s, 246 * s, 246 * s, 30 * s, Hex(0xffffff));

    // RGBA; the colour was blended over black, so it is divided by the coverage again.
    std::vector<uint8_t> rgba(static_cast<size_t>(size) * size * 4);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const float a = cover.At(x, y).r / 255.0f;
            const Rgb p = a > 0 ? Scale(colour.At(x, y), 1 / a) : Rgb{};
            uint8_t* q = &rgba[(static_cast<size_t>(y) * size + x) * 4];
            const float v[4] = {p.r, p.g, p.b, a * 255};
            for (int k = 0; k < 4; ++k) q[k] = static_cast<uint8_t>(std::fmin(255.0f, std::fmax(0.0f, v[k])) + 0.5f);
        }
    PngLayout layout{size, size};
    layout.ColorType = 6;  // RGB with alpha
    layout.Compression = 9;
    WriteFile(path, EncodePng(layout, rgba.data()));
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s OUTDIR NAME\n", argv[0]);
        return 2;
    }
    try {
        // 192 and 512 are the web reader's (its manifest); the desktop installs the others.
        for (int size : {48, 128, 192, 256, 512}) {
            const std::string n = std::to_string(size);
            WriteIcon(std::string(argv[1]) + "/" + n + "x" + n + "/apps/" + argv[2] + ".png", size);
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "mivora-gen-icon: %s\n", e.what());
        return 1;
    }
    return 0;
}
