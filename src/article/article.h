// The article engine: markup and layout, article pictures, page drawing, bitmap fonts and
// the plain-text export.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "data/picture.h"
#include "platform/text/text.h"

// ---- GDI objects all text goes through (made by RunMagazine) ---------------------------
extern text::DC* CompatibleHDC;      // holds DefaultFont and font_bitmap
extern text::Font* DefaultFont;      // bold 8 x 16, no face name
extern text::Bitmap* font_bitmap;    // 640 x 480 16-bit; its pixels are the frame composed
// Makes the three; the tools, tests and benchmarks set up text the same way.
void CreateTextObjects();

// ---- Bitmap fonts ----------------------------------------------------------------------------
struct BitmapFont {
    int32_t Width;   // always 8
    int32_t Height;  // always 16
    uint8_t Loaded;
    int32_t* Glyphs[256];  // per code, Height row bytes stored as int32
};

BitmapFont* LoadBitmapFont(BitmapFont* font, const char* path);
void FreeBitmapFont(BitmapFont* font);
void DrawBitmapText(const BitmapFont* font, int32_t width, int32_t height, uint16_t* pixels,
                    const char* text, uint16_t colour, int32_t x, int32_t y);
void DrawBitmapTextHover(const BitmapFont* font, int32_t width, int32_t height,
                         uint16_t* pixels, const char* text, uint16_t colour, int32_t x,
                         int32_t y);
void DrawGlyph(const BitmapFont* font, int32_t width, int32_t height, uint16_t* pixels,
               uint8_t code, uint16_t colour, int32_t x, int32_t y);
void DrawGlyphBoxed(const BitmapFont* font, int32_t width, int32_t height, uint16_t* pixels,
                    uint8_t code, uint16_t colour, int32_t x, int32_t y);
void DrawFourGlyphs(const BitmapFont* font, int32_t width, int32_t height, uint16_t* pixels,
                    const char* four, uint16_t colour, int32_t x, int32_t y);

// ---- Laid-out documents --------------------------------------------------------------------
struct ArticleFontNode {
    text::Font* Font;
    ArticleFontNode* Next;
};

struct ArticleLine {
    int32_t Justify;
    int32_t BitmapText;
    int32_t IsLink;
    int32_t Left;
    int32_t Top;
    int32_t Right;
    int32_t Bottom;
    char* Text;  // owned, NUL-terminated; NULL for an empty segment
    int32_t Length;
    text::Font* Font;
    uint8_t Color[3];  // red, green, blue
    char* Command;     // shared by every segment of one link
    int32_t BreakCount;
    int32_t BreakExtra;
    int32_t CharExtra;
};

struct ArticleIcon {
    int32_t HasHover;
    char* Name;
    char* HoverName;
    char* Command;
    Picture Image;
    Picture HoverImage;
    int32_t X;
    int32_t Y;
    int32_t SharedImage;
    int32_t SharedHover;
    ArticleIcon* Next;
};

// The page's columns: one 632 pixels wide, or two of 312 with the second drawn 320 further
// right. Rows are justified to the column's width.
constexpr int32_t kColumnWidth = 632;
constexpr int32_t kTwoColumnWidth = 312;
constexpr int32_t kSecondColumnX = 320;

struct Article {
    ArticleFontNode* Fonts;
    uint8_t* FileData;
    int32_t FileSize;
    BitmapFont* BitFont;
    int32_t ViewTop;
    int32_t ViewBottom;
    ArticleLine* Lines;
    int32_t ArtLinesNum;
    ArticleIcon* Icons;
    int32_t MouseX;
    int32_t MouseY;
    int32_t MoreBelow;
    char Title[1024];
    char FileName[256];
    int32_t TopRow;
    int32_t RowCount;
    int32_t TwoColumns;
    int32_t HalfPage;
    int32_t HalfView;
    int32_t NoLineScroll;
};

// The width of a column of this document.
inline int32_t ColumnWidth(const Article* article)
{
    return article->TwoColumns == 1 ? kTwoColumnWidth : kColumnWidth;
}

// ---- Layout ------------------------------------------------------------------------------------

// `article` is allocated by the caller (zero-filled); fully laid out, pictures loaded.
Article* LayoutArticle(Article* article, const char* path, int32_t viewTop, int32_t viewBottom,
                       BitmapFont* bitFont);
// Frees what the document owns, not the record.
void ReleaseArticle(Article* article);
// The layout's first step alone: segments at their natural widths (rows not yet justified),
// icons placed but their pictures not loaded. The checker reads rows and pictures from it.
Article* ScanArticle(Article* article, const char* path, int32_t viewTop, int32_t viewBottom,
                     BitmapFont* bitFont);
// The layout's second step: the justified rows spread to their column's width.
void JustifyRows(Article* article);
// The four bytes at p open a tag ("<#" and a known pair); other "<#" is text.
bool IsMarkupTag(const uint8_t* p);
// The tag words the layout acts on, from its own table, and the style words of FTPE.
std::vector<std::string> MarkupTagWords();
std::vector<std::string> StyleWords();
// TITL keeps this many characters: the title box above the page.
constexpr int32_t kTitleLength = 62;
// COLR and FTSZ read at most this many characters of their parameter.
constexpr size_t kNumberParameterLength = 63;
// COLR's parameter as the layout reads it ("%X", RRGGBB): false when no number is read, and
// the colour in force stays.
bool ReadColourParameter(const char* parameter, uint8_t rgb[3]);
// FTSZ's parameter as the layout reads it ("%i, %i": a leading 0 is octal, 0x hexadecimal):
// how many of width and height it read; those not read keep their values.
int ReadSizeParameter(const char* parameter, int* width, int* height);
text::Font* CreateArticleFont(Article* article, const char* face, int32_t underline,
                              int32_t bold, int32_t italic, int32_t width, int32_t height);

// ---- Pictures ----------------------------------------------------------------------------------
// The strings become the icon's (free()d with it).
void AddArticleIcon(Article* article, char* name, char* hoverName, char* command, int32_t x,
                    int32_t y);
// The same at `*tail` (the list's head or its last Next), which then points at the new icon's
// Next: the layout places thousands of icons without a walk per icon.
void AddArticleIcon(ArticleIcon**& tail, char* name, char* hoverName, char* command, int32_t x,
                    int32_t y);
// Decodes every distinct picture of the document (hover pictures too) at once; they may hold
// at most kDocumentPicturePixels together: 64 screens, 37.5 MB of pixels.
void LoadArticlePictures(Article* article);
constexpr int64_t kDocumentPicturePixels = 64 * kScreenPixels;
// Fatal "Too many pictures in one document !", naming `name`, the picture that passes the
// budget, and the pixels of the document's pictures with it.
[[noreturn]] void PicturesOverBudget(const char* name, int64_t pixels);
void BlitKeyed(const Picture* picture, Picture* surface, int32_t x0, int32_t y0, int32_t x1,
               int32_t y1, int32_t clipTop);
void DrawArticleIcons(Article* article, Picture* surface, int32_t firstRowY);
void FreeArticleIcons(Article* article);

// ---- Page drawing --------------------------------------------------------------------------
// Owner: the page drawing (article/page.cpp, pictures.cpp); the viewer empties LinkCommand
// before each frame with ClearLinkCommand.
struct PageDrawingRecord {
    int32_t ColumnOffset = 0;            // x of the column being drawn
    text::Font* SelectedFont = nullptr;  // the font last selected into CompatibleHDC
    char LinkCommand[512] = {};          // the link under the mouse in the frame composed
};
extern PageDrawingRecord PageDrawing;
void ResetPageDrawing();
void ClearLinkCommand();

// Draws into font_bitmap through CompatibleHDC. Mode 0 normal page, 1 both halves show the
// same lines, 2 only the second column.
void DrawArticlePage(Article* article, ArticleLine* first, int32_t firstIndex, int32_t x,
                     int32_t mode);
void DrawArticleLine(Article* article, ArticleLine* line, int32_t dy, Picture* surface);
void TestLinkHover(Article* article, ArticleLine* line, int32_t dy);
void TrackMouse(Article* article);
// The columns of the normal page (mode 0) that starts at line `firstIndex`: each column's first
// line, the number of its lines, and where it is drawn (x offset, and dy added to the lines'
// y). Returns how many columns there are, 0 to 2.
struct PageColumn {
    int32_t First;
    int32_t Count;
    int32_t X;
    int32_t Dy;
    int32_t FirstRowY;  // the Top of its first line, for its pictures
};
int32_t PageColumns(Article* article, int32_t firstIndex, PageColumn columns[2]);
// Where bytes `from` to `to` of the segment's text are drawn, from its Left, as
// DrawArticleLine spaces them.
void SegmentSpan(Article* article, const ArticleLine* line, int32_t from, int32_t to, int32_t* x0,
                 int32_t* x1);

// ---- Text export -------------------------------------------------------------------------------
extern int32_t ExportCounter;
void ExportArticleText(Article* article);
// The document's bytes with every tag removed, into `out` (at least `size` bytes); returns
// how many.
int32_t StripTags(const uint8_t* data, int32_t size, uint8_t* out);
// What S saves of the document, as UTF-8 (for the clipboard).
std::string ArticlePlainText(const Article* article);

