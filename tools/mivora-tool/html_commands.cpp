// `html`: the issue as a static web edition. Every document the menu and the help reach becomes
// a page whose text is HTML text placed where the layout puts it, over the panel picture, in
// the font files the text engine draws with; pictures, the bitmap-font title and the panel
// buttons are PNGs beside the pages. Reading needs no script.
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "article/article.h"
#include "commands.h"
#include "core/fatal.h"
#include "data/archive.h"
#include "platform/picture_writer.h"
#include "viewer/panel.h"
#include "viewer/viewer.h"

namespace fs = std::filesystem;

namespace {

constexpr int32_t kViewHeight = kViewBottom - kViewTop;
constexpr int32_t kColumnStep = 320;  // the second column of a two-column page

std::string Format(const char* format, auto... values)
{
    char buffer[512];
    std::snprintf(buffer, sizeof buffer, format, values...);
    return buffer;
}

// Archive bytes (code page 437) as UTF-8, with what HTML would read as markup escaped.
std::string Html(const char* bytes, size_t length)
{
    std::string out;
    for (size_t i = 0; i < length; ++i) {
        const uint8_t byte = uint8_t(bytes[i]);
        switch (byte) {
        case '&': out += "&amp;"; continue;
        case '<': out += "&lt;"; continue;
        case '>': out += "&gt;"; continue;
        case '"': out += "&quot;"; continue;
        default: break;
        }
        uint32_t c = byte < 0x20 || byte >= 0x7F ? text::kCodePage437[byte] : byte;
        if (c == 0) c = ' ';
        if (c < 0x80) {
            out += char(c);
        } else if (c < 0x800) {
            out += char(0xC0 | c >> 6);
            out += char(0x80 | (c & 0x3F));
        } else {
            out += char(0xE0 | c >> 12);
            out += char(0x80 | ((c >> 6) & 0x3F));
            out += char(0x80 | (c & 0x3F));
        }
    }
    return out;
}
std::string Html(const std::string& s) { return Html(s.data(), s.size()); }

// A link target with what a URL may not hold percent-encoded.
std::string Url(const std::string& target)
{
    std::string out;
    for (char c : target) {
        const uint8_t b = uint8_t(c);
        if (b <= 0x20 || b >= 0x7F || std::strchr("\"<>\\^`{|}", c))
            out += Format("%%%02X", b);
        else
            out += c;
    }
    return Html(out);
}

// Spaces alone draw nothing unless underlined; such segments are left out.
bool Blank(const ArticleLine& line)
{
    for (int32_t i = 0; i < line.Length; ++i)
        if (line.Text[i] != ' ') return false;
    return line.BitmapText == 1 || !line.Font || !text::RequestOf(line.Font).Underline;
}

// A file name of our own for an archive name: letters, digits, '.', '-' and '_' only, the
// folders joined by '-', never starting with '.', so nothing can leave the output folder.
std::string SafeName(const std::string& member)
{
    std::string out;
    for (char c : member) {
        const uint8_t b = uint8_t(c);
        if (std::isalnum(b) && b < 0x80)
            out += char(std::tolower(b));
        else if (c == '.' || c == '-' || c == '_')
            out += c;
        else if (c == '/' || c == '\\')
            out += '-';
        else
            out += '_';
    }
    if (out.empty() || out[0] == '.' || out[0] == '-') out.insert(out.begin(), '_');
    return out.substr(0, 120);
}

// Names handed out once each: a second member that sanitises alike gets "-2", "-3"...
class Names {
public:
    std::string Take(const std::string& stem, const char* extension)
    {
        std::string name = stem + extension;
        for (int n = 2; !taken_.insert(name).second; ++n) name = stem + "-" + std::to_string(n) + extension;
        return name;
    }

private:
    std::set<std::string> taken_;
};

void WriteText(const fs::path& path, const std::string& text)
{
    WriteFile(path.c_str(), std::vector<uint8_t>(text.begin(), text.end()));
}

// The Debian package that installed a file, from dpkg's file lists ("" when none did).
std::string PackageOf(const fs::path& file)
{
    std::error_code error;
    const std::string wanted = file.string();
    const std::string canonical = fs::weakly_canonical(file, error).string();
    for (const auto& entry : fs::directory_iterator("/var/lib/dpkg/info", error)) {
        if (entry.path().extension() != ".list") continue;
        std::ifstream list(entry.path());
        for (std::string line; std::getline(list, line);)
            if (line == wanted || line == canonical) {
                std::string package = entry.path().stem().string();
                return package.substr(0, package.find(':'));
            }
    }
    return {};
}

struct Button {
    int32_t Value;
    int32_t Left, Top, Right, Bottom;  // bounding box of the region, right and bottom exclusive
    std::string Highlight;             // its highlight picture, "" when the panel has none
};

class Edition {
public:
    Edition(fs::path out, BitmapFont* font) : out_(std::move(out)), font_(font) {}

    void Build(const std::vector<std::string>& documents)
    {
        fs::create_directories(out_ / "pics");
        fs::create_directories(out_ / "fonts");
        for (const std::string& document : documents)
            pages_[document] = document == StoredName("ARTS/menu.lg2") ? names_.Take("index", ".html")
                                                                     : names_.Take(SafeName(document), ".html");
        help_ = pages_[StoredName("ARTS/help.txt")];
        panel_ = "pics/" + names_.Take("panel", ".png");
        WriteFile((out_ / panel_).c_str(), EncodePng555(640, 480, CurrentPanel.Pixels));
        MakeButtons();
        for (const std::string& document : documents) Page(document);
        WriteText(out_ / "edition.css", Styles());
    }

private:
    // ---- Pictures ----------------------------------------------------------------------------
    std::string Picture(const char* name, const ::Picture& image)
    {
        const std::string stored = StoredName(name);
        auto found = pictures_.find(stored);
        if (found != pictures_.end()) return found->second;
        const std::string file = "pics/" + names_.Take(SafeName(stored), ".png");
        WriteFile((out_ / file).c_str(), EncodePng555(image.Width, image.Height, image.Pixels, true));
        return pictures_[stored] = file;
    }

    // Bitmap-font text as a picture of exactly the cells the viewer paints.
    std::string BitmapText(const char* text, uint16_t colour, bool hover, int32_t* width)
    {
        const int32_t length = int32_t(std::strlen(text));
        *width = length * font_->Width;
        if (length == 0) return {};
        std::vector<uint16_t> pixels(size_t(*width) * font_->Height);
        (hover ? DrawBitmapTextHover : DrawBitmapText)(font_, *width, font_->Height, pixels.data(), text,
                                                       colour, 0, 0);
        if (std::all_of(pixels.begin(), pixels.end(), [](uint16_t p) { return p == 0; })) return {};
        const std::string file = "pics/" + names_.Take("text", ".png");
        WriteFile((out_ / file).c_str(), EncodePng555(*width, font_->Height, pixels.data(), true));
        return file;
    }

    void MakeButtons()
    {
        const HotSpotMap& map = CurrentHotSpots;
        for (int32_t v = 1; v <= 7; ++v) {
            if (v == 5) continue;  // music: nothing to switch on a web page
            Button b{v, map.Width, map.Height, 0, 0, {}};
            for (int32_t y = 0; y < map.Height; ++y)
                for (int32_t x = 0; x < map.Width; ++x)
                    if (map.Values[y * map.Width + x] == v) {
                        b.Left = std::min(b.Left, x), b.Right = std::max(b.Right, x + 1);
                        b.Top = std::min(b.Top, y), b.Bottom = std::max(b.Bottom, y + 1);
                    }
            if (b.Right == 0) continue;
            // The highlight paints the region's pixels from row 395 down, as the viewer does.
            if (const uint16_t* lit = map.Highlights[v]) {
                const int32_t w = b.Right - b.Left, h = b.Bottom - b.Top;
                std::vector<uint16_t> pixels(size_t(w) * h);
                int32_t next = 0;
                for (int32_t i = 640 * HighlightTopRow; i < 640 * 480 && next < map.HighlightPixels[v]; ++i)
                    if (map.Values[i] == v) pixels[size_t(i / 640 - b.Top) * w + (i % 640 - b.Left)] = lit[next++];
                b.Highlight = "pics/" + names_.Take(Format("button%d", v), ".png");
                WriteFile((out_ / b.Highlight).c_str(), EncodePng555(w, h, pixels.data(), true));
            }
            buttons_.push_back(b);
        }
    }

    // ---- Fonts -------------------------------------------------------------------------------
    // The class of a font: the face file it is drawn with, at the engine's size.
    std::string FontClass(text::Font* font, int32_t lineHeight, double* stretch)
    {
        const text::FaceInfo face = text::FaceOf(font);
        const text::FontRequest& request = text::RequestOf(font);
        std::string family = "monospace";
        if (!face.Bitmap) family = "'" + FontFamily(face.File) + "'";
        std::string rule = Format("font-family:%s;line-height:%dpx;", family.c_str(), lineHeight);
        if (face.Bitmap)
            rule += Format("font-size:%dpx;font-weight:bold;", face.Height);
        else
            rule += Format("font-size:%gpx;", face.EmY);
        if (face.Embolden) rule += "font-weight:bold;";
        if (face.Oblique) rule += "font-style:oblique;";
        if (request.Underline) rule += "text-decoration:underline;";
        if (!face.Bitmap && std::fabs(face.EmX - face.EmY) > 0.01) {
            *stretch = face.EmX / face.EmY;
            rule += Format("transform:scaleX(%.4f);transform-origin:0 0;", *stretch);
        }
        auto found = fontClasses_.find(rule);
        if (found != fontClasses_.end()) return found->second;
        return fontClasses_[rule] = Format("f%zu", fontClasses_.size());
    }

    // The face's file is shipped beside the pages with its licence; its family is its file name.
    std::string FontFamily(const char* file)
    {
        auto found = fontFiles_.find(file);
        if (found != fontFiles_.end()) return found->second;
        const fs::path source = file;
        const std::string family = SafeName(source.stem().string());
        const std::string name = names_.Take(family, source.extension().c_str());
        fs::copy_file(source, out_ / "fonts" / name, fs::copy_options::overwrite_existing);
        const std::string package = PackageOf(source);
        const fs::path licence = "/usr/share/doc/" + package + "/copyright";
        std::error_code error;
        if (!package.empty() && fs::exists(licence, error))
            fs::copy_file(licence, out_ / "fonts" / (SafeName(package) + ".copyright.txt"),
                          fs::copy_options::overwrite_existing);
        else
            std::fprintf(stderr, "mivora-tool: no licence found for %s; add it to fonts/\n", file);
        faces_ += Format("@font-face{font-family:'%s';src:url('fonts/%s')}\n", name.c_str(), name.c_str());
        return fontFiles_[file] = name;
    }

    // ---- Pages -------------------------------------------------------------------------------
    // Where the reader's command leads on the web; "" when it does nothing there.
    std::string Href(const char* command, std::string* label)
    {
        if (CommandIs(command, "ART:")) {
            auto page = pages_.find(StoredName(command + 4));
            if (page == pages_.end()) return {};
            *label = "Open " + std::string(command + 4);
            return page->second;
        }
        if (CommandIs(command, "URL:")) return *label = command + 4;
        if (CommandIs(command, "mailto:")) return *label = command;
        return {};
    }

    // Segment boxes, placed inside the block of their column.
    std::string Segment(const ArticleLine& line, int32_t x, int32_t y, bool link)
    {
        std::string style = Format("left:%dpx;top:%dpx;", x, y);
        if (line.BitmapText == 1) {
            const uint16_t colour = uint16_t(((line.Color[0] * 128) & 0x7C00) + ((line.Color[1] * 4) & 0x03E0) +
                                             line.Color[2] / 8);
            int32_t width = 0;
            const std::string plain = BitmapText(line.Text, colour, false, &width);
            style += Format("width:%dpx;height:%dpx;line-height:%dpx;", width, font_->Height, font_->Height);
            if (!plain.empty()) style += "--n:url('" + plain + "');";
            if (link) {
                const std::string hover = BitmapText(line.Text, 0x7C00, true, &width);
                if (!hover.empty()) style += "--h:url('" + hover + "');";
            }
            return "<span class=\"s b\" style=\"" + style + "\">" + Html(line.Text, size_t(line.Length)) + "</span>";
        }
        std::string classes = "s";
        double stretch = 1;
        if (line.Font) classes += " " + FontClass(line.Font, line.Bottom - line.Top, &stretch);
        style += Format("color:#%02x%02x%02x;", line.Color[0], line.Color[1], line.Color[2]);
        if (line.Justify == 1) {
            // The engine spreads BreakExtra + 1 pixels over the spaces and adds CharExtra after
            // every character; a stretched font stretches the spacing too.
            // What the browser's own advances leave is spread by justifying to the segment's width.
            if (line.BreakExtra + 1 != 0 && line.BreakCount > 0)
                style += Format("word-spacing:%.3fpx;width:%.3fpx;text-align:justify;text-align-last:justify;",
                                double(line.BreakExtra + 1) / line.BreakCount / stretch,
                                (line.Right - line.Left) / stretch);
            if (line.CharExtra) style += Format("letter-spacing:%.3fpx;", line.CharExtra / stretch);
        }
        // Underlined spaces are kept as no-break spaces: a page checker drops blank elements.
        std::string text = Html(line.Text, size_t(line.Length));
        if (text.find_first_not_of(' ') == std::string::npos) {
            text.clear();
            for (int32_t i = 0; i < line.Length; ++i) text += "\u00A0";
        }
        return "<span class=\"" + classes + "\" style=\"" + style + "\">" + text + "</span>";
    }

    std::string Icon(const ArticleIcon& icon, int32_t x, int32_t y)
    {
        const std::string style = Format(" style=\"left:%dpx;top:%dpx\"", x, y);
        const std::string image = Picture(icon.Name, icon.Image);
        if (icon.HasHover != 1)
            return "<img class=\"p\" src=\"" + image + "\" alt=\"\"" + style + ">";
        const std::string hover = Picture(icon.HoverName, icon.HoverImage);
        const std::string pictures = "<img src=\"" + image + "\" alt=\"\"><img class=\"h\" src=\"" + hover + "\" alt=\"\">";
        std::string label;
        const std::string href = icon.Command ? Href(icon.Command, &label) : std::string();
        if (href.empty()) return "<span class=\"p\"" + style + ">" + pictures + "</span>";
        return "<a class=\"p\" href=\"" + Url(href) + "\" aria-label=\"" + Html(label) + "\"" + style + ">" +
               pictures + "</a>";
    }

    // One column block: the lines [first, end) and the pictures that fall into it.
    std::string Column(const Article& a, int32_t first, int32_t end, int32_t top, bool clip, int32_t x, int32_t y)
    {
        // Text and pictures go in reading order (by row, then across), which is Tab's order.
        struct Item {
            int32_t Top, Left;
            std::string Html;
        };
        std::vector<Item> items;
        for (int32_t i = first; i < end;) {
            const ArticleLine& line = a.Lines[i];
            std::string label;
            const std::string href = line.IsLink == 1 && line.Command ? Href(line.Command, &label) : std::string();
            if (href.empty()) {
                if (line.Text && !Blank(line))
                    items.push_back({line.Top, line.Left, Segment(line, line.Left, line.Top - top, false)});
                ++i;
                continue;
            }
            // The segments of one link are one anchor, placed where its first segment is.
            int32_t j = i;
            while (j < end && a.Lines[j].Command == line.Command) ++j;
            int32_t k = i;
            while (k < j && (!a.Lines[k].Text || Blank(a.Lines[k]))) ++k;
            if (k < j) {
                const ArticleLine& head = a.Lines[k];
                std::string html = Format("<a class=\"l\" href=\"%s\" style=\"left:%dpx;top:%dpx\">",
                                          Url(href).c_str(), head.Left, head.Top - top);
                for (int32_t m = k; m < j; ++m)
                    if (a.Lines[m].Text && !Blank(a.Lines[m]))
                        html += Segment(a.Lines[m], a.Lines[m].Left - head.Left, a.Lines[m].Top - head.Top, true);
                items.push_back({head.Top, head.Left, html + "</a>"});
            }
            i = j;
        }
        for (const ArticleIcon* icon = a.Icons; icon; icon = icon->Next) {
            const int32_t iy = icon->Y - top;
            if (clip && (iy >= kViewHeight || iy + icon->Image.Height <= 0)) continue;
            items.push_back({icon->Y, icon->X, Icon(*icon, icon->X, iy)});
        }
        std::stable_sort(items.begin(), items.end(), [](const Item& l, const Item& r) {
            return l.Top != r.Top ? l.Top < r.Top : l.Left < r.Left;
        });
        std::string out;
        if (clip)
            out += Format("<div class=\"c\" style=\"left:%dpx;top:%dpx;width:%dpx;height:%dpx\">\n", x, y, 640 - x,
                          kViewHeight);
        for (const Item& item : items) out += item.Html + "\n";
        return clip ? out + "</div>\n" : out;
    }

    // The lines of a column the viewer shows from line `start`: as many as fit the view.
    static int32_t ColumnEnd(const Article& a, int32_t start)
    {
        int32_t i = start;
        while (i < a.ArtLinesNum && a.Lines[i].Bottom - a.Lines[start].Top < kViewHeight) ++i;
        return std::max(i, start + 1);
    }

    // The document as one tall block (one column), or as the viewer's pages of two columns one
    // under the other. Returns the scroll positions of its pages.
    std::vector<int32_t> Body(const Article& a, std::string& out)
    {
        std::vector<int32_t> pages;
        const int32_t top = a.Lines[0].Top;
        int32_t height = 0;
        if (a.TwoColumns == 1) {
            for (int32_t i = 0; i < a.ArtLinesNum;) {
                const int32_t y = int32_t(pages.size()) * kViewHeight;
                pages.push_back(y);
                int32_t end = ColumnEnd(a, i);
                out += Column(a, i, end, a.Lines[i].Top, true, 0, y);
                if (end < a.ArtLinesNum) {
                    const int32_t second = end;
                    end = ColumnEnd(a, second);
                    out += Column(a, second, end, a.Lines[second].Top, true, kColumnStep, y);
                }
                i = end;
                height = y + kViewHeight;
            }
        } else {
            out += Column(a, 0, a.ArtLinesNum, top, false, 0, 0);
            for (int32_t i = 0; i < a.ArtLinesNum; ++i) height = std::max(height, a.Lines[i].Bottom - top);
            for (const ArticleIcon* icon = a.Icons; icon; icon = icon->Next)
                height = std::max(height, icon->Y - top + icon->Image.Height);
            // Pages as the viewer turns them: each starts with the first row not wholly shown.
            for (int32_t i = 0; i < a.ArtLinesNum;) {
                pages.push_back(a.Lines[i].Top - top);
                i = ColumnEnd(a, i);
            }
            height = std::max(height, pages.back() + kViewHeight);
        }
        for (size_t k = 0; k < pages.size(); ++k)
            out += Format("<div class=\"a\" id=\"p%zu\" style=\"top:%dpx\"></div>\n", k, pages[k]);
        out = Format("<div class=\"d\" style=\"height:%dpx\">\n", height) + out + "</div>\n";
        return pages;
    }

    std::string ButtonLink(const Button& b, const std::string& href, const char* label)
    {
        std::string out = Format("<a class=\"k\" href=\"%s\" aria-label=\"%s\" style=\"left:%dpx;top:%dpx;width:%dpx;"
                                 "height:%dpx\">",
                                 Url(href).c_str(), label, b.Left, b.Top, b.Right - b.Left, b.Bottom - b.Top);
        if (!b.Highlight.empty()) out += "<img src=\"" + b.Highlight + "\" alt=\"\">";
        return out + "</a>\n";
    }

    // The panel's buttons: help and exit as links; the arrows turn to the page before or after
    // the one last turned to (a :target per page chooses which arrows show).
    std::string Panel(const std::vector<int32_t>& pages, std::string& style)
    {
        std::string out = "<nav aria-label=\"Panel\">\n";
        for (const Button& b : buttons_) {
            if (b.Value == 6) out += ButtonLink(b, "index.html", "Exit to the contents");
            if (b.Value == 7 && !help_.empty()) out += ButtonLink(b, help_, "Help");
        }
        for (size_t k = 0; k < pages.size() && pages.size() > 1; ++k) {
            out += Format("<div class=\"g g%zu\">\n", k);
            for (const Button& b : buttons_) {
                const bool up = b.Value == 1 || b.Value == 4;
                const bool down = b.Value == 2 || b.Value == 3;
                if (up && k > 0) out += ButtonLink(b, Format("#p%zu", k - 1), "Previous page");
                if (down && k + 1 < pages.size()) out += ButtonLink(b, Format("#p%zu", k + 1), "Next page");
            }
            out += "</div>\n";
            if (k > 0) style += Format("body:has(#p%zu:target) .g%zu{display:block}\n", k, k);
            else style += "body:has(.a:target) .g0{display:none}\nbody:has(#p0:target) .g0{display:block}\n";
        }
        return out + "</nav>\n";
    }

    void Page(const std::string& document)
    {
        static Article article;
        article = Article{};
        LayoutArticle(&article, document.c_str(), kViewTop, kViewBottom, font_);
        const std::string title = article.Title[0] ? std::string(article.Title) : document;

        std::string body;
        const std::vector<int32_t> pages = Body(article, body);
        std::string style;
        const std::string panel = Panel(pages, style);

        std::string head = "<h1 class=\"t\">";
        int32_t width = 0;
        const std::string titleImage = article.Title[0] ? BitmapText(article.Title, 0x7C00, false, &width) : "";
        if (!titleImage.empty())
            head += Format("<img src=\"%s\" width=\"%d\" height=\"%d\" alt=\"%s\">", titleImage.c_str(), width,
                           font_->Height, Html(title).c_str());
        else
            head += "<span class=\"x\">" + Html(title) + "</span>";
        head += "</h1>\n";

        std::string html = "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n";
        html += "<meta name=\"viewport\" content=\"width=640\">\n<title>" + Html(title) + "</title>\n";
        html += "<link rel=\"stylesheet\" href=\"edition.css\">\n";
        if (!style.empty()) html += "<style>\n" + style + "</style>\n";
        html += "</head>\n<body>\n<div class=\"screen\">\n" + head;
        html += "<main class=\"v\">\n" + body + "</main>\n" + panel + "</div>\n</body>\n</html>\n";
        WriteText(out_ / pages_[document], html);
        ReleaseArticle(&article);
    }

    std::string Styles()
    {
        std::string css = faces_;
        css += R"(html,body{margin:0;background:#000}
.screen{position:relative;width:640px;height:480px;overflow:hidden;background:url('PANEL')}
.t{position:absolute;left:56px;top:41px;margin:0;font-size:16px;line-height:16px}
.t img{display:block}
.x{color:#f80000;font-family:monospace}
.v{position:absolute;left:0;top:60px;width:640px;height:336px;overflow-x:hidden;overflow-y:auto;scrollbar-width:thin}
.d{position:relative;width:640px}
.c{position:absolute;left:0;top:0;overflow:hidden}
.s,.l,.p,.a{position:absolute;margin:0;padding:0}
.s{white-space:pre}
.b{color:transparent;background:var(--n) no-repeat}
.l{color:inherit;text-decoration:none}
.l:hover .s,.l:focus .s{color:#ff0000 !important}
.l:hover .b,.l:focus .b{background-image:var(--h,var(--n))}
.l:focus-visible,.k:focus-visible,.p:focus-visible{outline:1px dotted #fff}
.p img{display:block}
.p .h{display:none;position:absolute;left:0;top:0}
.p:hover .h,.p:focus .h{display:block}
.p:hover img:first-child,.p:focus img:first-child{visibility:hidden}
.a{left:0;width:1px;height:1px}
.k{position:absolute;display:block}
.k img{display:block;visibility:hidden}
.k:hover img,.k:focus img{visibility:visible}
.g{display:none}
.g0{display:block}
)";
        css.replace(css.find("PANEL"), 5, panel_);
        for (const auto& [rule, name] : fontClasses_) css += "." + name + "{" + rule + "}\n";
        return css;
    }

    fs::path out_;
    BitmapFont* font_;
    Names names_;
    std::map<std::string, std::string> pages_;     // stored document name -> page file
    std::map<std::string, std::string> pictures_;  // stored picture name -> picture file
    std::map<std::string, std::string> fontFiles_;
    std::map<std::string, std::string> fontClasses_;  // rule -> class
    std::string faces_;
    std::string help_;
    std::string panel_;
    std::vector<Button> buttons_;
};

}  // namespace

int ToolHtml(int argc, char** argv)
{
    if (argc != 2) FatalError("Usage: mivora-tool html ISSUE OUTDIR");
    struct Temporary {
        std::string Path;
        ~Temporary() { if (!Path.empty()) ::unlink(Path.c_str()); }
    } temporary{OpenIssue(argv[0])};
    std::vector<std::string> documents;
    // The check's errors are what would stop the reader; the warnings are worth seeing too.
    if (CheckIssue(nullptr, &documents) > 0) {
        std::fprintf(stderr, "mivora-tool: html: the issue has errors; nothing written\n");
        return 1;
    }
    SetFatalErrorThrows(false);
    SetFatalErrorQuiet(false);
    LoadPanelPictures();
    LoadHotSpotMaps();
    SelectPanelVariant(1);
    static BitmapFont font;
    LoadToolFont(&font);
    Edition(argv[1], &font).Build(documents);
    return 0;
}
