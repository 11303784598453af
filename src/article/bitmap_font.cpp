// The 8 x 16 bitmap font of a .fnt file, drawn straight into 16-bit pixels.
#include <cstdlib>

#include "article/article.h"
#include "core/fatal.h"
#include "data/archive.h"

namespace {

// Loads a font of 256 one-bit glyphs from the archive and draws its characters into a 16-bit pixel
// buffer. LoadBitmapFont spreads the file into one row array per code and sets Loaded last; the
// drawing functions do nothing without it. Strings go through DrawFourGlyphs or the single-glyph
// functions, which share DrawCell. Whatever does not fit the buffer whole is left out rather than
// clipped, so no pixel is written outside it.
bool CellFits(const BitmapFont* font, int32_t width, int32_t height, int32_t x, int32_t y,
              int32_t cells)
{
    // The sums are 64-bit so that a huge x or y cannot wrap around and pass. With width 640, four
    // cells fit at x = 608 (608 + 32 = 640) but not at 609.
    return x >= 0 && y >= 0 && int64_t(x) + int64_t(cells) * font->Width <= width &&
           int64_t(y) + font->Height <= height;
}

void DrawCell(const BitmapFont* font, int32_t width, int32_t height, uint16_t* pixels,
              uint8_t code, uint16_t colour, int32_t x, int32_t y, bool boxed)
{
    if (!font->Loaded || !CellFits(font, width, height, x, y, 1)) return;
    for (int32_t r = 0; r < font->Height; ++r) {
        uint32_t bits = uint32_t(font->Glyphs[code][r]);
        uint16_t* dst = pixels + size_t(y + r) * width + x;
        for (int32_t c = 0; c < font->Width; ++c, bits <<= 1) {
            // Bit 7 is the leftmost pixel and each shift brings up the next: a row of 0xC0 colours
            // dst[0] and dst[1] only.
            if (bits & 0x80)
                dst[c] = colour;
            else if (boxed)
                dst[c] = 0x1DE0;
        }
    }
}

}  // namespace

BitmapFont* LoadBitmapFont(BitmapFont* font, const char* path)
{
    font->Width = 8;
    font->Height = 16;
    for (auto& rows : font->Glyphs) rows = static_cast<int32_t*>(AllocZeroed(font->Height * 4));
    int32_t size = 0;
    uint8_t* data = LoadMember(path, &size);
    // One bit per pixel: 8 * 16 * 256 / 8 = 4096 bytes, and any other size is refused.
    if (size != font->Width * font->Height * 256 / 8) {
        std::free(data);
        for (auto& rows : font->Glyphs) {
            std::free(rows);
            rows = nullptr;
        }
        FatalError("ERROR IN *.FNT FILE !");
    }
    const uint8_t* byte = data;
    // Glyphs lie in code order, 16 bytes each, top row first: code 65 starts at byte 1040.
    for (int32_t code = 0; code < 256; ++code)
        for (int32_t r = 0; r < font->Height; ++r) font->Glyphs[code][r] = *byte++;
    std::free(data);
    font->Loaded = 1;
    return font;
}

void FreeBitmapFont(BitmapFont* font)
{
    // Loaded guards the rows, so a second call does nothing.
    if (!font->Loaded) return;
    font->Loaded = 0;
    for (auto& rows : font->Glyphs) {
        std::free(rows);
        rows = nullptr;
    }
}

void DrawGlyph(const BitmapFont* font, int32_t width, int32_t height, uint16_t* pixels,
               uint8_t code, uint16_t colour, int32_t x, int32_t y)
{
    DrawCell(font, width, height, pixels, code, colour, x, y, false);
}

void DrawGlyphBoxed(const BitmapFont* font, int32_t width, int32_t height, uint16_t* pixels,
                    uint8_t code, uint16_t colour, int32_t x, int32_t y)
{
    DrawCell(font, width, height, pixels, code, colour, x, y, true);
}

void DrawFourGlyphs(const BitmapFont* font, int32_t width, int32_t height, uint16_t* pixels,
                    const char* four, uint16_t colour, int32_t x, int32_t y)
{
    if (!font->Loaded || !CellFits(font, width, height, x, y, 4)) return;
    // The cast keeps codes above 127 from becoming negative indexes where char is signed.
    const int32_t* g1 = font->Glyphs[uint8_t(four[0])];
    const int32_t* g2 = font->Glyphs[uint8_t(four[1])];
    const int32_t* g3 = font->Glyphs[uint8_t(four[2])];
    const int32_t* g4 = font->Glyphs[uint8_t(four[3])];
    for (int32_t r = 0; r < font->Height; ++r) {
        // Rotating left walks character 1, 2, 3, 4 from their top bits through bit 7.
        uint32_t word = uint32_t(g1[r]) | uint32_t(g4[r]) << 8 | uint32_t(g3[r]) << 16 |
                        uint32_t(g2[r]) << 24;
        uint16_t* dst = pixels + size_t(y + r) * width + x;
        for (int32_t c = 0; c < 4 * font->Width; ++c) {
            if (word & 0x80) dst[c] = colour;
            // The bit leaving the top re-enters at the bottom, so after 8 steps the second
            // character's row is in the low byte and dst[8] tests its bit 7.
            word = word << 1 | word >> 31;
        }
    }
}

void DrawBitmapText(const BitmapFont* font, int32_t width, int32_t height, uint16_t* pixels,
                    const char* text, uint16_t colour, int32_t x, int32_t y)
{
    const char* c = text;
    int32_t remaining = 0;
    while (c[remaining]) ++remaining;
    // Ten characters become two groups of four and two single glyphs. A group is drawn or dropped
    // as a whole: at x = 616 in a width of 640, four characters show nothing, while three would
    // all be drawn singly.
    while (remaining >= 4) {
        DrawFourGlyphs(font, width, height, pixels, c, colour, x, y);
        x += 4 * font->Width;
        c += 4;
        remaining -= 4;
    }
    for (; remaining > 0; --remaining, ++c, x += font->Width)
        DrawGlyph(font, width, height, pixels, uint8_t(*c), colour, x, y);
}

void DrawBitmapTextHover(const BitmapFont* font, int32_t width, int32_t height,
                         uint16_t* pixels, const char* text, uint16_t colour, int32_t x,
                         int32_t y)
{
    for (const char* c = text; *c; ++c, x += font->Width)
        DrawGlyphBoxed(font, width, height, pixels, uint8_t(*c), colour, x, y);
}
