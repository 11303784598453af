// Article markup and layout: tags, positioned segments, justified rows.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "article/article.h"
#include "core/fatal.h"
#include "data/archive.h"

namespace {

// Positions are kept well inside int32 so that the sums of the justification and the page
// drawing cannot overflow, whatever sizes a document asks for.
constexpr int64_t kCoordLimit = int64_t(1) << 28;

int32_t ClampCoord(int64_t value)
{
    if (value > kCoordLimit) return int32_t(kCoordLimit);
    if (value < -kCoordLimit) return int32_t(-kCoordLimit);
    return int32_t(value);
}

constexpr uint32_t Word(const char (&w)[5])
{
    return uint32_t(uint8_t(w[0])) | uint32_t(uint8_t(w[1])) << 8 | uint32_t(uint8_t(w[2])) << 16 |
           uint32_t(uint8_t(w[3])) << 24;
}

uint32_t WordAt(const uint8_t* p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// The pair after "<#" that makes a tag.
bool IsTagPair(uint8_t a, uint8_t b)
{
    switch (a) {
    case 'C': return b == 'O';
    case 'F': return b == 'T';
    case 'I': return b == 'C';
    case 'S': return b == 'E';
    case 'E': return b == 'N';
    case 'J': return b == 'U' || b == 'E';
    case 'T': return b == 'W' || b == 'I';
    case 'N': return b == 'L';
    case 'H': return b == 'A';
    default: return false;
    }
}

// Makes the font and hangs its node at `*tail`, which then points at the new node's Next.
text::Font* MakeFontAt(ArticleFontNode**& tail, const char* face, int32_t underline, int32_t bold,
                       int32_t italic, int32_t width, int32_t height)
{
    text::Font* font = text::CreateFont(height, width, 0, 0, bold == 1 ? text::FW_BOLD : text::FW_NORMAL,
                                        italic, underline, 0, text::OEM_CHARSET, 0, 0, 0, 0, face);
    if (!font) FatalError("WinAPI->CreateFont FAILED !");
    auto* node = static_cast<ArticleFontNode*>(AllocZeroed(sizeof(ArticleFontNode)));
    node->Font = font;
    *tail = node;
    tail = &node->Next;
    return font;
}

struct Pen {
    int32_t X = 0;
    int32_t Y = 0;
    int32_t LineHeight = 16;
    int32_t CellWidth = 8;
    text::Font* Font = nullptr;
    uint8_t Color[3] = {128, 128, 128};
    int32_t Underline = 0;
    int32_t Bold = 0;
    int32_t Italic = 0;
    int32_t Justify = 0;
    int32_t Link = 0;
    char* Command = nullptr;
    bool CommandUsed = false;
    int32_t BitmapText = 0;
    char Face[256] = {};
    int32_t* Widths = nullptr;
};

struct Scan {
    Article* A;
    const uint8_t* Text;  // working text; N characters, then spaces and zero bytes
    int32_t N;
    int32_t TotalArtLines;
    Pen P;
    ArticleFontNode** FontTail;  // a document makes thousands of fonts: no walk per font
    ArticleIcon** IconTail;      // and places thousands of pictures
    char* TextPool;              // segment texts, behind the line table in the same block
};

// The document and the line of the tag that the text ended in.
[[noreturn]] void UnexpectedEnd(const Scan& s, int32_t tagAt)
{
    int32_t line = 1;
    for (int32_t q = 0; q < tagAt && q < s.N; ++q) line += s.Text[q] == '\n';
    FatalErrorAt("Unexpected end of file !", s.A->FileName,
                 "the tag on line " + std::to_string(line) + " has no closing #>");
}

// Index of the "#" of the first "#>" at or after `from`; fatal when the text ends first.
int32_t FindClose(const Scan& s, int32_t from)
{
    for (int32_t q = from; q < s.N; ++q) {
        if (s.Text[q] == '#' && s.Text[q + 1] == '>') return q;
    }
    UnexpectedEnd(s, from);
}

// A new NUL-terminated copy of `length` bytes.
char* CopyOf(const uint8_t* bytes, int32_t length)
{
    char* copy = static_cast<char*>(AllocZeroed(length));
    std::memcpy(copy, bytes, size_t(length));
    return copy;
}

// The parameter as a short C string for the numeric tags; the bytes past "#>" never count.
void ShortParameter(const Scan& s, int32_t from, char* out, size_t size)
{
    size_t n = 0;
    for (int32_t q = from; q < s.N && n + 1 < size; ++q) {
        if (s.Text[q] == '#' && s.Text[q + 1] == '>') break;
        out[n++] = char(s.Text[q]);
    }
    out[n] = 0;
}

void SelectPenFont(Scan& s, text::Font* font)
{
    s.P.Font = font;
    text::SelectFont(CompatibleHDC, font);
    text::GetCharWidth(CompatibleHDC, 0, 255, s.P.Widths);
}

void MakePenFont(Scan& s)
{
    SelectPenFont(s, MakeFontAt(s.FontTail, s.P.Face, s.P.Underline, s.P.Bold, s.P.Italic,
                                s.P.CellWidth, s.P.LineHeight));
}

// A link command nobody took (SELC directly followed by ENDS) would otherwise be lost.
void DropPenCommand(Pen& pen)
{
    if (pen.Command && !pen.CommandUsed) std::free(pen.Command);
    pen.Command = nullptr;
    pen.CommandUsed = false;
}

ArticleLine* NextEntry(Scan& s)
{
    Article* a = s.A;
    ++a->ArtLinesNum;
    if (a->ArtLinesNum > s.TotalArtLines) FatalError("ArtLinesNum > TotalArtLines");
    return &a->Lines[a->ArtLinesNum - 1];
}

void AppendSegment(Scan& s, int32_t start, int32_t length)
{
    ArticleLine* line = NextEntry(s);
    Pen& p = s.P;
    line->Left = p.X;
    line->Top = p.Y;
    line->Bottom = ClampCoord(int64_t(p.Y) + p.LineHeight);
    if (length <= 0) {
        line->Right = p.X;
        return;
    }
    const uint8_t* bytes = s.Text + start;
    line->Justify = p.Justify;
    line->BitmapText = p.BitmapText;
    line->IsLink = p.Link;
    line->Text = s.TextPool;
    std::memcpy(s.TextPool, bytes, size_t(length));
    s.TextPool += length + 1;  // the pool is zero-filled: the NUL is there
    line->Length = length;
    int64_t right = p.X;
    if (p.BitmapText) {
        right += int64_t(length) * p.CellWidth;
    } else {
        for (int32_t i = 0; i < length; ++i) right += p.Widths[bytes[i]];
    }
    line->Right = ClampCoord(right);
    line->Font = p.Font;
    std::memcpy(line->Color, p.Color, 3);
    line->Command = p.Command;
    if (p.Command) p.CommandUsed = true;
    p.X = line->Right;
}

// The style words of FTPE and the flags each sets.
struct Style {
    uint32_t Word;
    int32_t Underline, Bold, Italic;
};
constexpr Style kStyles[] = {
    {Word("NORM"), 0, 0, 0}, {Word("BOLD"), 0, 1, 0}, {Word("ITAL"), 0, 0, 1},
    {Word("UNDE"), 1, 0, 0}, {Word("UNBO"), 1, 1, 0}, {Word("ITBO"), 0, 1, 1},
    {Word("IUBO"), 1, 1, 1}, {Word("BITS"), 0, 0, 0},
};

void ApplyStyle(Pen& p, uint32_t word, const BitmapFont* bitFont)
{
    for (const Style& style : kStyles) {
        if (style.Word != word) continue;
        p.Underline = style.Underline;
        p.Bold = style.Bold;
        p.Italic = style.Italic;
        if (word == Word("BITS")) {
            p.BitmapText = 1;
            p.Font = nullptr;
            p.CellWidth = bitFont ? bitFont->Width : 8;
            p.LineHeight = bitFont ? bitFont->Height : 16;
            p.Justify = 0;
        }
        return;
    }
}

void ApplyIcon(Scan& s, int32_t from)
{
    int32_t end = FindClose(s, from);
    const uint8_t* param = s.Text + from;
    int32_t length = end - from;
    const void* star = std::memchr(param, '*', size_t(length));
    if (!star) {
        AddArticleIcon(s.IconTail, CopyOf(param, length), nullptr, nullptr, s.P.X, s.P.Y);
        return;
    }
    int32_t nameEnd = int32_t(static_cast<const uint8_t*>(star) - param);
    const uint8_t* hover = param + nameEnd + 1;
    int32_t rest = length - nameEnd - 1;
    const void* star2 = std::memchr(hover, '*', size_t(rest));
    char* command = nullptr;
    int32_t hoverLength = rest;
    if (star2) {
        hoverLength = int32_t(static_cast<const uint8_t*>(star2) - hover);
        command = CopyOf(hover + hoverLength + 1, rest - hoverLength - 1);
    }
    AddArticleIcon(s.IconTail, CopyOf(param, nameEnd), CopyOf(hover, hoverLength), command, s.P.X,
                   s.P.Y);
}

// Each tag gets the scan and the index where its parameter starts (after the separator).
void ApplyTitle(Scan& s, int32_t from)
{
    int32_t end = FindClose(s, from);
    int32_t length = end - from < kTitleLength ? end - from : kTitleLength;
    std::memcpy(s.A->Title, s.Text + from, size_t(length));
}

void ApplyLink(Scan& s, int32_t from)
{
    int32_t end = FindClose(s, from);
    DropPenCommand(s.P);
    s.P.Link = 1;
    s.P.Command = CopyOf(s.Text + from, end - from);
}

void ApplyLinkEnd(Scan& s, int32_t)
{
    DropPenCommand(s.P);
    s.P.Link = 0;
}

void ApplyColour(Scan& s, int32_t from)
{
    char param[kNumberParameterLength + 1];
    ShortParameter(s, from, param, sizeof param);
    ReadColourParameter(param, s.P.Color);
}

void ApplyFace(Scan& s, int32_t from)
{
    int32_t end = FindClose(s, from);
    int32_t length = end - from < 255 ? end - from : 255;
    s.P.BitmapText = 0;
    std::memcpy(s.P.Face, s.Text + from, size_t(length));
    s.P.Face[length] = 0;
    MakePenFont(s);
}

void ApplySize(Scan& s, int32_t from)
{
    char param[kNumberParameterLength + 1];
    ShortParameter(s, from, param, sizeof param);
    int width = s.P.CellWidth;
    int height = s.P.LineHeight;
    ReadSizeParameter(param, &width, &height);
    s.P.CellWidth = ClampCoord(width);
    s.P.LineHeight = ClampCoord(height);
    MakePenFont(s);
}

void ApplyType(Scan& s, int32_t from)
{
    ApplyStyle(s.P, WordAt(s.Text + from), s.A->BitFont);
    if (!s.P.BitmapText) MakePenFont(s);
}

// The parser's table: every tag word it acts on. A recognised pair with another word is
// dropped.
struct Tag {
    const char* Name;
    void (*Apply)(Scan& s, int32_t from);
};
constexpr Tag kTags[] = {
    {"TITL", ApplyTitle},
    {"TWOC", [](Scan& s, int32_t) { s.A->TwoColumns = 1; }},
    {"HALF", [](Scan& s, int32_t) { s.A->HalfPage = 1; }},
    {"NLSC", [](Scan& s, int32_t) { s.A->NoLineScroll = 1; }},
    {"JUST", [](Scan& s, int32_t) { s.P.Justify = 1; }},
    {"JEND", [](Scan& s, int32_t) { s.P.Justify = 0; }},
    {"SELC", ApplyLink},
    {"ENDS", ApplyLinkEnd},
    {"COLR", ApplyColour},
    {"FTNM", ApplyFace},
    {"FTSZ", ApplySize},
    {"FTPE", ApplyType},
    {"ICON", ApplyIcon},
};

// `w` is the index of the tag word; the parameter starts after the separator.
void ApplyTag(Scan& s, int32_t w)
{
    const uint32_t word = WordAt(s.Text + w);
    for (const Tag& tag : kTags)
        if (WordAt(reinterpret_cast<const uint8_t*>(tag.Name)) == word) return tag.Apply(s, w + 5);
}

}  // namespace

void JustifyRows(Article* a)
{
    const int32_t column = ColumnWidth(a);
    int32_t i = 0;
    while (i < a->ArtLinesNum) {
        if (a->Lines[i].Justify != 1) {
            ++i;
            continue;
        }
        int32_t k = 1;
        while (i + k < a->ArtLinesNum && a->Lines[i + k].Top == a->Lines[i].Top) ++k;
        ArticleLine* run = a->Lines + i;
        ArticleLine& last = run[k - 1];
        int32_t gap = column - last.Right;
        if (gap > 0) {
            int32_t totalTextLen = 0;
            for (int32_t j = 0; j < k; ++j) totalTextLen += run[j].Length;
            if (totalTextLen <= 0) FatalError("TotalTextLen <= 0");
            // The ratio is kept as a 32-bit float and each extra is that stored value times the
            // length, truncated: a product rounded to single precision would sometimes reach the
            // next whole pixel.
            const float ratio = float(double(gap) / (double(totalTextLen) + 0.5));
            int32_t x = run[0].Left + 8;
            for (int32_t j = 0; j < k; ++j) {
                int32_t width = run[j].Right - run[j].Left;
                int32_t extra = int32_t(double(ratio) * run[j].Length);
                run[j].Left = x;
                run[j].Right = ClampCoord(int64_t(x) + width + extra);
                x = run[j].Right;
            }
        }
        last.Right = column;
        i += k;
    }

    // Second pass: what the row still lacks goes to the spaces.
    for (i = 0; i < a->ArtLinesNum; ++i) {
        ArticleLine& line = a->Lines[i];
        if (line.Justify != 1) continue;
        if (line.Font) text::SelectFont(CompatibleHDC, line.Font);
        text::SetTextCharacterExtra(CompatibleHDC, 0);
        text::SetTextJustification(CompatibleHDC, 0, 0);
        text::Size size{};
        text::GetTextExtentPoint32(CompatibleHDC, line.Text, line.Length, &size);
        int64_t room = int64_t(line.Right) - line.Left - size.cx;
        if (room > 0) {
            line.BreakExtra = ClampCoord(room);
            line.CharExtra = 0;
            int32_t spaces = 0;
            for (int32_t c = 0; c < line.Length; ++c) spaces += line.Text[c] == ' ';
            line.BreakCount = spaces;
        }
    }
}

bool IsMarkupTag(const uint8_t* p) { return p[0] == '<' && p[1] == '#' && IsTagPair(p[2], p[3]); }

std::vector<std::string> MarkupTagWords()
{
    std::vector<std::string> words;
    for (const Tag& tag : kTags) words.push_back(tag.Name);
    return words;
}

std::vector<std::string> StyleWords()
{
    std::vector<std::string> words;
    for (const Style& style : kStyles)
        words.push_back({char(style.Word), char(style.Word >> 8), char(style.Word >> 16),
                         char(style.Word >> 24)});
    return words;
}

bool ReadColourParameter(const char* parameter, uint8_t rgb[3])
{
    unsigned int value = 0;
    if (std::sscanf(parameter, "%X", &value) != 1) return false;
    rgb[0] = uint8_t(value >> 16);
    rgb[1] = uint8_t(value >> 8);
    rgb[2] = uint8_t(value);
    return true;
}

int ReadSizeParameter(const char* parameter, int* width, int* height)
{
    const int read = std::sscanf(parameter, "%i, %i", width, height);
    return read < 0 ? 0 : read;
}

text::Font* CreateArticleFont(Article* article, const char* face, int32_t underline,
                              int32_t bold, int32_t italic, int32_t width, int32_t height)
{
    ArticleFontNode** tail = &article->Fonts;
    while (*tail) tail = &(*tail)->Next;
    return MakeFontAt(tail, face, underline, bold, italic, width, height);
}

Article* LayoutArticle(Article* article, const char* path, int32_t viewTop, int32_t viewBottom,
                       BitmapFont* bitFont)
{
    ScanArticle(article, path, viewTop, viewBottom, bitFont);
    JustifyRows(article);
    LoadArticlePictures(article);
    return article;
}

void ReleaseArticle(Article* article)
{
    std::free(article->FileData);
    article->FileData = nullptr;
    // Segment texts live in the block of the line table. Segments of one link share its
    // command and follow each other in the table.
    const char* lastCommand = nullptr;
    for (int32_t i = 0; i < article->ArtLinesNum; ++i) {
        ArticleLine& line = article->Lines[i];
        if (line.Command && line.Command != lastCommand) {
            lastCommand = line.Command;
            std::free(line.Command);
        }
    }
    if (CompatibleHDC && DefaultFont) text::SelectFont(CompatibleHDC, DefaultFont);
    PageDrawing.SelectedFont = DefaultFont;
    ArticleFontNode* node = article->Fonts;
    while (node) {
        ArticleFontNode* next = node->Next;
        text::DeleteFont(node->Font);
        std::free(node);
        node = next;
    }
    article->Fonts = nullptr;
    FreeArticleIcons(article);
    std::free(article->Lines);
    article->Lines = nullptr;
    article->ArtLinesNum = 0;
}

Article* ScanArticle(Article* article, const char* path, int32_t viewTop, int32_t viewBottom,
                     BitmapFont* bitFont)
{
    Article* a = article;
    a->Fonts = nullptr;
    a->Icons = nullptr;
    a->ArtLinesNum = 0;
    a->TopRow = 0;
    a->TwoColumns = 0;
    a->HalfPage = 0;
    a->HalfView = 0;
    a->NoLineScroll = 0;
    a->MoreBelow = 1;
    a->BitFont = bitFont;
    a->ViewTop = viewTop;
    a->ViewBottom = viewBottom;
    std::memset(a->Title, 0, sizeof a->Title);
    std::snprintf(a->FileName, sizeof a->FileName, "%s", path);

    a->FileData = LoadMember(path, &a->FileSize);

    // The file, one space where a last carriage return would stand, and a closing line feed.
    const int32_t size = a->FileSize;
    auto* work = static_cast<uint8_t*>(AllocZeroed(size + 8));
    std::memset(work, ' ', size_t(size) + 8);
    std::memcpy(work, a->FileData, size_t(size));
    work[size + 1] = '\n';
    const int32_t n = size + 2;

    int32_t rows = 0;
    int32_t tags = 0;
    for (int32_t i = 0; i < n; ++i) {
        rows += work[i] == '\n';
        tags += work[i] == '<' && work[i + 1] == '#';
    }
    a->RowCount = rows;
    Scan s{a, work, n, rows + tags + 8, Pen{}, &a->Fonts, &a->Icons, nullptr};
    // A fatal error in a test or fuzz build throws; the scratch blocks still go.
    struct Scratch {
        Scan& S;
        ~Scratch()
        {
            std::free(const_cast<uint8_t*>(S.Text));
            std::free(S.P.Widths);
            DropPenCommand(S.P);
        }
    } scratch{s};
    // One block holds the table and every segment's text with its NUL (at most the whole
    // text plus one NUL per entry): the document owns its texts without one block each.
    const int64_t tableBytes = int64_t(sizeof(ArticleLine)) * s.TotalArtLines;
    const int64_t blockBytes = tableBytes + n + s.TotalArtLines;
    if (blockBytes > INT32_MAX - 8) FatalError("Allocator Error !");
    a->Lines = static_cast<ArticleLine*>(AllocZeroed(int32_t(blockBytes)));
    s.TextPool = reinterpret_cast<char*>(a->Lines) + tableBytes;

    s.P.Font = DefaultFont;
    s.P.Widths = static_cast<int32_t*>(AllocZeroed(256 * sizeof(int32_t)));
    text::SelectFont(CompatibleHDC, DefaultFont);
    text::GetCharWidth(CompatibleHDC, 0, 255, s.P.Widths);

    int32_t p = 0;
    int32_t start = 0;
    while (p < n) {
        const uint8_t c = work[p];
        const bool tag = IsMarkupTag(work + p);
        if (c != '\n' && !tag) {
            ++p;
            continue;
        }
        // A line feed ends the row without the carriage return before it; a bare line feed
        // (what Linux editors write) has none to drop. The space appended after the file
        // stands where the last line's carriage return would.
        const bool dropOne = c == '\n' && p > start && (work[p - 1] == '\r' || p == n - 1);
        AppendSegment(s, start, p - start - (dropOne ? 1 : 0));
        if (c == '\n') {
            s.P.X = 0;
            s.P.Y = ClampCoord(int64_t(s.P.Y) + s.P.LineHeight);
            start = ++p;
            continue;
        }
        p += 2;
        if (p > n) UnexpectedEnd(s, p - 2);
        ApplyTag(s, p);
        p = FindClose(s, p) + 2;
        start = p;
    }
    return a;
}
