// `layout` and `render`: how a document's markup was understood, and the page it makes.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "article/article.h"
#include "commands.h"
#include "core/fatal.h"
#include "core/input.h"
#include "data/archive.h"
#include "platform/picture_writer.h"
#include "viewer/panel.h"
#include "viewer/viewer.h"

// What RunMagazine sets up for text, with a check the magazine does not make.
void SetUpText()
{
    if (!DefaultFont) CreateTextObjects();  // once: the checker may run many times
    // Checked here because LayoutArticle, which both commands call later, works with text fonts; a
    // missing default font ends the command before any layout starts.
    if (!DefaultFont) FatalError("WinAPI->CreateFont FAILED !");
}

// The magazine's font when the archive has it, else a blank one of the same cell.
void LoadToolFont(BitmapFont* font)
{
    if (HasMember("DATA/font1.fnt")) {
        LoadBitmapFont(font, "DATA/font1.fnt");
        return;
    }
    // The fallback is an 8 by 16 cell. Each glyph gets its own zeroed block of 16 rows, one 32-bit
    // value per row (64 bytes), so no pixel is set and line measures still work from a real cell
    // size. The blocks belong to the font, which the commands hand to FreeBitmapFont.
    font->Width = 8;
    font->Height = 16;
    for (auto& rows : font->Glyphs) rows = static_cast<int32_t*>(AllocZeroed(16 * 4));
    font->Loaded = 1;
}

namespace {

void Json(std::string& out, const char* bytes, size_t length)
{
    out += '"';
    for (size_t i = 0; i < length; ++i) {
        // Where char is signed, 0xE9 would be negative and print as FFFFFFE9.
        unsigned char c = static_cast<unsigned char>(bytes[i]);
        if (c < 0x20 || c > 0x7E || c == '"' || c == '\\') {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u00%02X", c);
            out += escaped;
        } else {
            out += char(c);
        }
    }
    out += '"';
}

// A null pointer gives the bare word null, which keeps it distinct from an empty string, written
// as "".
void Json(std::string& out, const char* text)
{
    if (!text)
        out += "null";
    else
        Json(out, text, std::strlen(text));
}

// Appends for example `, "left": 12`; the first member of an object passes true to drop the comma.
// The name is not escaped, so it must be a plain literal.
void Field(std::string& out, const char* name, int64_t value, bool first = false)
{
    if (!first) out += ", ";
    out += '"';
    out += name;
    out += "\": ";
    out += std::to_string(value);
}

// Begins with a comma, so the object must already have a member, and the caller must append the
// value straight after.
void Key(std::string& out, const char* name)
{
    out += ", \"";
    out += name;
    out += "\": ";
}

std::string DescribeLine(const ArticleLine& line)
{
    std::string out = "{";
    Field(out, "justify", line.Justify, true);
    Field(out, "bitmapText", line.BitmapText);
    Field(out, "isLink", line.IsLink);
    Field(out, "left", line.Left);
    Field(out, "top", line.Top);
    Field(out, "right", line.Right);
    Field(out, "bottom", line.Bottom);
    Key(out, "text");
    if (line.Text)
        Json(out, line.Text, size_t(line.Length));
    else
        out += "null";
    Field(out, "length", line.Length);
    Key(out, "color");
    out += "[" + std::to_string(line.Color[0]) + ", " + std::to_string(line.Color[1]) + ", " +
           std::to_string(line.Color[2]) + "]";
    Key(out, "command");
    Json(out, line.Command);
    Field(out, "breakCount", line.BreakCount);
    Field(out, "breakExtra", line.BreakExtra);
    Field(out, "charExtra", line.CharExtra);
    Key(out, "font");
    // The font is null for lines without text and for those drawn with the bitmap font, which have
    // no font request to describe.
    if (!line.Text || line.BitmapText || !line.Font) {
        out += "null";
    } else {
        const text::FontRequest& r = text::RequestOf(line.Font);
        out += "{\"face\": ";
        Json(out, r.Face);
        Field(out, "width", r.Width);
        Field(out, "height", r.Height);
        // 700 is the usual weight for bold, so 400 gives 0 and 700 gives 1.
        Field(out, "bold", r.Weight >= 700 ? 1 : 0);
        Field(out, "italic", r.Italic);
        Field(out, "underline", r.Underline);
        out += "}";
    }
    out += "}";
    return out;
}

std::string DescribeIcon(const ArticleIcon& icon)
{
    std::string out = "{\"name\": ";
    Json(out, icon.Name);
    Key(out, "hoverName");
    Json(out, icon.HoverName);
    Key(out, "command");
    Json(out, icon.Command);
    Field(out, "x", icon.X);
    Field(out, "y", icon.Y);
    Field(out, "width", icon.Image.Width);
    Field(out, "height", icon.Image.Height);
    Field(out, "sharedImage", icon.SharedImage);
    Field(out, "sharedHover", icon.SharedHover);
    out += "}";
    return out;
}

std::string DescribeArticle(const Article& a)
{
    std::string out = "{\"fileName\": ";
    Json(out, a.FileName);
    Key(out, "title");
    Json(out, a.Title);
    Field(out, "rowCount", a.RowCount);
    Field(out, "twoColumns", a.TwoColumns);
    Field(out, "halfPage", a.HalfPage);
    Field(out, "noLineScroll", a.NoLineScroll);
    Field(out, "viewTop", a.ViewTop);
    Field(out, "viewBottom", a.ViewBottom);
    // The list keeps no count here, so its nodes are walked.
    int fonts = 0;
    for (const ArticleFontNode* n = a.Fonts; n; n = n->Next) ++fonts;
    Field(out, "fonts", fonts);
    out += ",\n \"lines\": [";
    for (int32_t i = 0; i < a.ArtLinesNum; ++i) {
        if (i) out += ",";
        out += "\n  " + DescribeLine(a.Lines[i]);
    }
    out += "],\n \"icons\": [";
    // A linked list has no index to test as the lines above do, so a flag decides where the comma
    // goes.
    bool first = true;
    for (const ArticleIcon* icon = a.Icons; icon; icon = icon->Next) {
        if (!first) out += ",";
        first = false;
        out += "\n  " + DescribeIcon(*icon);
    }
    out += "]}\n";
    return out;
}

bool ParseInt(const char* text, int32_t* value)
{
    char* end = nullptr;
    long v = std::strtol(text, &end, 10);
    // The whole text must be a number: "12x" stops at x and fails. Empty text needs its own test,
    // since strtol then leaves end on the terminator. A number too big for long comes back as its
    // limit and falls outside the range. On failure the value is left untouched.
    if (!*text || *end || v < -1000000 || v > 1000000) return false;
    *value = int32_t(v);
    return true;
}

}  // namespace

int ToolLayout(int argc, char** argv)
{
    if (argc != 2) ToolError("Usage: mivora-tool layout ISSUE NAME");
    OpenIssue(argv[0]);
    SetUpText();
    static BitmapFont font;
    LoadToolFont(&font);
    static Article article;
    LayoutArticle(&article, argv[1], ViewTop, ViewBottom, &font);
    // Built before ReleaseArticle, since it reads the article's lines, icons and fonts.
    std::string json = DescribeArticle(article);
    std::fwrite(json.data(), 1, json.size(), stdout);
    ReleaseArticle(&article);
    FreeBitmapFont(&font);
    return std::fflush(stdout) == 0 ? 0 : 1;
}

int ToolRender(int argc, char** argv)
{
    const char* usage = "Usage: mivora-tool render ISSUE NAME OUT.png [--row N] [--panel 0|1] [--mouse X Y]";
    if (argc < 3) ToolError(usage);
    int32_t row = 0, panel = 1, mouseX = 0, mouseY = 0;
    // A branch is taken only if its option has its values and they are in range. Otherwise the
    // chain falls through to the usage error: `--row -5` parses, fails the sign test and matches
    // nothing else.
    for (int i = 3; i < argc; ++i) {
        // NOLINTNEXTLINE(bugprone-branch-clone): each branch has read its own option
        if (!std::strcmp(argv[i], "--row") && i + 1 < argc && ParseInt(argv[i + 1], &row) && row >= 0) {
            i += 1;
        } else if (!std::strcmp(argv[i], "--panel") && i + 1 < argc &&
                   ParseInt(argv[i + 1], &panel) && (panel == 0 || panel == 1)) {
            i += 1;
        } else if (!std::strcmp(argv[i], "--mouse") && i + 2 < argc &&
                   ParseInt(argv[i + 1], &mouseX) && ParseInt(argv[i + 2], &mouseY)) {
            i += 2;
        } else {
            ToolError(usage);
        }
    }

    OpenIssue(argv[0]);
    LoadPanelPictures();
    LoadHotSpotMaps();
    SelectPanelVariant(panel);
    SetUpText();
    static BitmapFont font;
    LoadToolFont(&font);
    static Article article;
    LayoutArticle(&article, argv[1], ViewTop, ViewBottom, &font);
    // Set after the layout and before the calls below, which take the article with its scroll
    // position.
    article.TopRow = row;

    // The viewer's composing, without effects, presenting or running the link.
    InputState.CursorX = mouseX;
    InputState.CursorY = mouseY;
    // The cursor must be in InputState by now, as only the article is passed.
    TrackMouse(&article);
    int32_t index = -1;
    ArticleLine* first = FindFirstVisibleLine(&article, &index);
    ComposeArticleFrame(&article, first, index);
    WriteFile(argv[2], EncodePng555(640, 480, FrameBuffer()));

    ReleaseArticle(&article);
    FreeBitmapFont(&font);
    return 0;
}
