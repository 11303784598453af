// Converts the 8 x 16 strike of Terminus Bold into the magazine's .fnt file:
// 256 glyphs in code page 437 order, 16 bytes each, top row first, MSB = leftmost pixel.
// Usage: mivora-gen-font FONT.otb OUT.fnt
//        mivora-gen-font FONT.otb OUT.cpp   (the same bytes as gen::kIssueFont, font.h)
#include <ft2build.h>
#include FT_FREETYPE_H

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// Unicode of every code page 437 byte (0 draws as an empty cell).
constexpr std::array<uint16_t, 256> kCp437 = {
    0x0000, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022, 0x25D8, 0x25CB, 0x25D9, 0x2642,
    0x2640, 0x266A, 0x266B, 0x263C, 0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,
    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC, 0x0020, 0x0021, 0x0022, 0x0023,
    0x0024, 0x0025, 0x0026, 0x0027, 0x0028, 0x0029, 0x002A, 0x002B, 0x002C, 0x002D, 0x002E, 0x002F,
    0x0030, 0x0031, 0x0032, 0x0033, 0x0034, 0x0035, 0x0036, 0x0037, 0x0038, 0x0039, 0x003A, 0x003B,
    0x003C, 0x003D, 0x003E, 0x003F, 0x0040, 0x0041, 0x0042, 0x0043, 0x0044, 0x0045, 0x0046, 0x0047,
    0x0048, 0x0049, 0x004A, 0x004B, 0x004C, 0x004D, 0x004E, 0x004F, 0x0050, 0x0051, 0x0052, 0x0053,
    0x0054, 0x0055, 0x0056, 0x0057, 0x0058, 0x0059, 0x005A, 0x005B, 0x005C, 0x005D, 0x005E, 0x005F,
    0x0060, 0x0061, 0x0062, 0x0063, 0x0064, 0x0065, 0x0066, 0x0067, 0x0068, 0x0069, 0x006A, 0x006B,
    0x006C, 0x006D, 0x006E, 0x006F, 0x0070, 0x0071, 0x0072, 0x0073, 0x0074, 0x0075, 0x0076, 0x0077,
    0x0078, 0x0079, 0x007A, 0x007B, 0x007C, 0x007D, 0x007E, 0x2302, 0x00C7, 0x00FC, 0x00E9, 0x00E2,
    0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9, 0x00FF, 0x00D6, 0x00DC, 0x00A2,
    0x00A3, 0x00A5, 0x20A7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB, 0x2591, 0x2592, 0x2593, 0x2502,
    0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F, 0x255A, 0x2554, 0x2569, 0x2566,
    0x2560, 0x2550, 0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580, 0x03B1, 0x00DF, 0x0393, 0x03C0,
    0x03A3, 0x03C3, 0x00B5, 0x03C4, 0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248, 0x00B0, 0x2219, 0x00B7, 0x221A,
    0x207F, 0x00B2, 0x25A0, 0x00A0,
};

// The shade blocks are drawn by pattern so that they tile exactly, whatever the font has.
bool DrawShade(int code, std::array<uint8_t, 16>& rows)
{
    // Returns false and leaves rows alone for other codes, which tells main to take the glyph from
    // the font instead.
    if (code < 0xB0 || code > 0xB2) return false;
    for (int r = 0; r < 16; ++r) {
        // Each pattern alternates two bytes by row parity. 0x88 and 0x22 ink 2 of 8 pixels (a
        // quarter), 0xAA and 0x55 ink 4 (half), 0x77 and 0xDD ink 6 (three quarters). With 16
        // rows, an even number, the alternation carries on unbroken into the cell below.
        if (code == 0xB0) rows[r] = (r % 2 == 0) ? 0x88 : 0x22;
        if (code == 0xB1) rows[r] = (r % 2 == 0) ? 0xAA : 0x55;
        if (code == 0xB2) rows[r] = (r % 2 == 0) ? 0x77 : 0xDD;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s FONT.otb OUT.fnt\n", argv[0]);
        return 1;
    }
    FT_Library library;
    FT_Face face;
    // The || stops at the first failure, so the face is opened only once the library is up. Index
    // 0 picks the first face in the file.
    if (FT_Init_FreeType(&library) != 0 || FT_New_Face(library, argv[1], 0, &face) != 0) {
        std::fprintf(stderr, "gen-font: cannot open %s\n", argv[1]);
        return 1;
    }
    if (FT_Set_Pixel_Sizes(face, 0, 16) != 0) {
        std::fprintf(stderr, "gen-font: %s has no 16-pixel strike\n", argv[1]);
        return 1;
    }
    // FreeType gives the ascender in 1/64 pixel, so the shift by 6 leaves whole pixels: 768
    // becomes 12. It is the row of the baseline, counted from the top of the cell.
    const int ascent = static_cast<int>(face->size->metrics.ascender >> 6);
    std::array<uint8_t, 4096> out{};
    int missing = 0;
    for (int code = 0; code < 256; ++code) {
        // Starts out blank for each code, so byte 0, a missing glyph and cells outside the glyph's
        // bitmap all come out as zeros.
        std::array<uint8_t, 16> rows{};
        if (!DrawShade(code, rows) && kCp437[code] != 0) {
            const FT_UInt index = FT_Get_Char_Index(face, kCp437[code]);
            if (index == 0) {
                ++missing;
            } else if (FT_Load_Glyph(face, index, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO) == 0) {
                const FT_Bitmap& bm = face->glyph->bitmap;
                // The bitmap is cropped to its ink, and bitmap_top counts up from the baseline to
                // its first row. With an ascent of 12 and a bitmap_top of 10, the glyph starts in
                // row 2 of the cell.
                const int top = ascent - face->glyph->bitmap_top;
                const int left = face->glyph->bitmap_left;
                for (unsigned y = 0; y < bm.rows; ++y) {
                    const int r = top + static_cast<int>(y);
                    // Ink outside the 8 x 16 cell is cut off. Without the tests here and on c, the
                    // write to rows or the shift below would leave its range.
                    if (r < 0 || r >= 16) continue;
                    for (unsigned x = 0; x < bm.width; ++x) {
                        const int c = left + static_cast<int>(x);
                        if (c < 0 || c >= 8) continue;
                        bool ink = false;
                        // A mono bitmap packs eight pixels to a byte, leftmost in the high bit,
                        // while the other case holds a byte per pixel and counts 128 and up as
                        // ink. Rows are stepped by pitch, since they may be padded.
                        if (bm.pixel_mode == FT_PIXEL_MODE_MONO)
                            ink = (bm.buffer[y * bm.pitch + x / 8] >> (7 - x % 8)) & 1;
                        else
                            ink = bm.buffer[y * bm.pitch + x] >= 128;
                        // Column 0 sets 0x80 and column 7 sets 0x01.
                        if (ink) rows[r] |= static_cast<uint8_t>(0x80 >> c);
                    }
                }
            }
        }
        // The glyph of a code starts at code * 16, so "A" (65) fills bytes 1040 to 1055.
        for (int r = 0; r < 16; ++r) out[code * 16 + r] = rows[r];
    }
    FT_Done_Face(face);
    FT_Done_FreeType(library);
    // A missing code point is a warning, not an error: the file is still written and the exit code
    // stays 0.
    if (missing > 0) std::fprintf(stderr, "gen-font: %d code points not in the font (left blank)\n", missing);
    const std::string path = argv[2];
    std::string bytes(out.begin(), out.end());
    // The name's ending picks the format. For .cpp the raw bytes are replaced by source text,
    // sixteen decimal numbers to a line.
    if (path.ends_with(".cpp")) {
        bytes =
            "// Made by mivora-gen-font from Terminus Bold.\n#include \"font.h\"\n\n"
            "const uint8_t gen::kIssueFont[4096] = {";
        for (size_t i = 0; i < out.size(); ++i)
            bytes += (i % 16 ? " " : "\n    ") + std::to_string(out[i]) + ",";
        bytes += "\n};\n";
    }
    FILE* f = std::fopen(path.c_str(), "wb");
    // The result of fclose counts too, because buffered bytes may reach the disk only then.
    if (f == nullptr || std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size() ||
        std::fclose(f) != 0) {
        std::fprintf(stderr, "gen-font: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
