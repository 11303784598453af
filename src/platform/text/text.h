// GDI text on FreeType and fontconfig: fonts made like CreateFontA, character widths, text
// extents and TextOutA into a 16-bit 5-5-5 surface held by a device-context record.
// Bytes are OEM characters (code page 437). Works without a display.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace text {

// The character of each byte: code page 437, with its pictures for the control codes.
extern const uint16_t kCodePage437[256];
// The byte of a character typed (a Unicode code point); 0 when the code page has none. The
// control characters have none.
uint8_t CodePage437Of(uint32_t character);
// Text of the code page as UTF-8: a line end (CR LF, CR or LF) becomes "\n", a tab stays, every
// other byte is the character the fonts show for it.
std::string Utf8FromCodePage437(const uint8_t* bytes, size_t length);
// A character (a Unicode code point) appended as UTF-8.
void AppendUtf8(std::string& out, uint32_t character);
// The code points of UTF-8 text; none for text that is not UTF-8.
std::vector<uint32_t> Utf8CodePoints(const std::string& utf8);
// Whether the bytes are UTF-8 with characters beyond ASCII; `*first` is the offset of the first.
// Code page 437 text is almost never UTF-8.
bool IsUtf8Beyond7Bits(std::string_view bytes, size_t* first = nullptr);
// An editor's typographic character the code page lacks, and what stands for it there.
struct Neighbour {
    uint32_t Character;
    const char* Bytes;  // ASCII; empty for a character that shows nothing
    const char* Name;
};
const std::vector<Neighbour>& CodePage437Neighbours();
// UTF-8 text as code page 437 bytes, each character the byte the fonts show it for or its
// neighbour from the table above, a leading byte-order mark dropped. `*missing` is npos, or the offset of the first character the code
// page lacks (or of bytes that are not UTF-8), and the result is then empty; with a
// `substitute`, each character the code page lacks becomes that byte and the rest is converted.
std::string CodePage437FromUtf8(std::string_view utf8, size_t* missing, char substitute = 0);
// The offsets of the characters of UTF-8 text that neither the code page nor the table holds;
// none for text that is not UTF-8.
std::vector<size_t> MissingFromCodePage437(std::string_view utf8);
// The small letter of a capital that has its small letter in the code page too (A-Z, the
// accented capitals, Sigma, Phi); any other byte as it is.
uint8_t FoldCase437(uint8_t byte);

struct Font;  // opaque; owns its face and its 256 cached glyphs

// What the font was asked for (the layout tool prints it).
struct FontRequest {
    char Face[256];
    int32_t Width;   // average character width, 0 = natural
    int32_t Height;  // cell height (ascent + descent) in pixels
    int32_t Weight;  // 400 normal, 700 bold
    int32_t Italic;
    int32_t Underline;
};

// A 16-bit top-down surface without row padding; the DIB section of GDI.
struct Bitmap {
    int32_t Width;
    int32_t Height;
    uint16_t* Pixels;
    bool OwnsPixels;
};

// The memory device context: selected surface and font, colour and spacing state. A NULL
// context is accepted everywhere and does nothing (measures 0).
struct DC {
    Bitmap* Surface;     // target of TextOut; NULL draws nothing
    Font* SelectedFont;  // NULL draws nothing and measures 0
    uint32_t TextColor;  // COLORREF: 0x00BBGGRR
    uint32_t BkColor;
    int32_t BkMode;       // text is always drawn transparent
    int32_t BreakExtra;   // SetTextJustification
    int32_t BreakCount;
    int32_t CharExtra;    // SetTextCharacterExtra
};

constexpr int32_t FW_NORMAL = 400;
constexpr int32_t FW_BOLD = 700;
constexpr int32_t OEM_CHARSET = 255;
constexpr int32_t TRANSPARENT = 1;

constexpr uint32_t RGB(uint8_t r, uint8_t g, uint8_t b)
{
    return uint32_t(r) | uint32_t(g) << 8 | uint32_t(b) << 16;
}

// fontconfig set up with the fonts the programs use (on Windows the ones shipped beside them),
// for a caller that matches faces itself.
bool InitFonts();

// CreateFontA's size rules: a positive height is the cell height, a negative one the
// character height; a non-zero width is the average character width, reached by scaling
// horizontally. Returns NULL when no face can be had.
Font* CreateFont(int32_t height, int32_t width, int32_t escapement, int32_t orientation,
                 int32_t weight, int32_t italic, int32_t underline, int32_t strikeOut,
                 int32_t charSet, int32_t outPrecision, int32_t clipPrecision,
                 int32_t quality, int32_t pitchAndFamily, const char* face);
void DeleteFont(Font* font);
const FontRequest& RequestOf(const Font* font);
// Family and style of the face that stands in for the requested one ("Liberation Sans",
// "Bold").
const char* FamilyOf(const Font* font);
const char* StyleOf(const Font* font);
// The face is not what the name asks for, nor a deliberate stand-in for it (Arial's
// Liberation Sans, Terminal's Terminus), but whatever fontconfig had left.
bool IsFallbackFace(const Font* font);
// Line height of the font in pixels (ascent + descent).
int32_t FontHeight(const Font* font);
// What another text renderer needs to draw like this one: the face's file, what is
// synthesised, the size (scalable faces; 0 for fixed strikes) and the cell.
struct FaceInfo {
    const char* File;
    bool Bitmap;
    bool Embolden;
    bool Oblique;
    double EmX;  // pixels per em across; differs from EmY when the font is stretched
    double EmY;
    int32_t Ascent;
    int32_t Height;
};
FaceInfo FaceOf(const Font* font);

DC* CreateCompatibleDC();
void DeleteDC(DC* dc);
// A width x height surface; `pixels` NULL allocates zero-filled pixels owned by the bitmap.
Bitmap* CreateDIBSection(int32_t width, int32_t height, uint16_t* pixels);
void DeleteBitmap(Bitmap* bitmap);

Font* SelectFont(DC* dc, Font* font);            // returns the previous font
Bitmap* SelectBitmap(DC* dc, Bitmap* bitmap);    // returns the previous surface
void SetBkColor(DC* dc, uint32_t color);
void SetBkMode(DC* dc, int32_t mode);
void SetTextColor(DC* dc, uint32_t color);
void SetTextJustification(DC* dc, int32_t breakExtra, int32_t breakCount);
void SetTextCharacterExtra(DC* dc, int32_t extra);

// Advance widths (whole pixels) of codes first..last of the selected font.
void GetCharWidth(DC* dc, int32_t first, int32_t last, int32_t* widths);
struct Size {
    int32_t cx;
    int32_t cy;
};
// Extent of `length` bytes with the character extra and break extra TextOut would use.
void GetTextExtentPoint32(DC* dc, const char* text, int32_t length, Size* size);
// Draws `length` bytes with the cell's top-left at (x, y): transparent, in the text colour,
// with character extra and the justification's break extra on the spaces.
void TextOut(DC* dc, int32_t x, int32_t y, const char* text, int32_t length);

}  // namespace text
