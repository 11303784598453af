// `html`: the issue as a static web edition. Every document the menu and the help reach becomes
// a page whose text is HTML text placed where the layout puts it, over the panel picture, in
// the faces the text engine draws with; pictures, the bitmap-font title and the panel buttons
// are PNGs beside the pages. Reading needs no script. Below 640 CSS pixels the same page is a
// reading view: the text flows in one column at a readable size.
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "article/article.h"
#include "check/diagnose.h"
#include "commands.h"
#include "core/fatal.h"
#include "data/archive.h"
#include "html.h"
#include "output.h"
#include "core/printable.h"
#include "platform/log.h"
#include "platform/picture_writer.h"
#include "viewer/panel.h"
#include "viewer/viewer.h"

namespace fs = std::filesystem;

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

namespace {

constexpr int32_t kViewHeight = ViewBottom - ViewTop;
constexpr int32_t kColumnStep = 320;  // the second column of a two-column page

std::string Format(const char* format, auto... values)
{
    char buffer[512];
    std::snprintf(buffer, sizeof buffer, format, values...);
    return buffer;
}

// Eight hex digits of a name: FNV-1a, folded.
std::string ShortHash(const std::string& text)
{
    uint64_t hash = 14695981039346656037ull;
    for (char c : text) hash = (hash ^ uint8_t(c)) * 1099511628211ull;
    return Format("%08x", unsigned(uint32_t(hash ^ hash >> 32)));
}

// Archive bytes (code page 437) as the characters they show.
std::u32string Characters(const char* bytes, size_t length)
{
    std::u32string out;
    for (size_t i = 0; i < length; ++i) {
        const uint8_t byte = uint8_t(bytes[i]);
        const char32_t c = byte < 0x20 || byte >= 0x7F ? text::kCodePage437[byte] : byte;
        out += c ? c : U' ';
    }
    return out;
}

// Characters as UTF-8, with what HTML would read as markup escaped.
std::string Html(const std::u32string& text)
{
    std::string out;
    for (char32_t c : text) {
        switch (c) {
        case '&': out += "&amp;"; continue;
        case '<': out += "&lt;"; continue;
        case '>': out += "&gt;"; continue;
        case '"': out += "&quot;"; continue;
        default: break;
        }
        text::AppendUtf8(out, uint32_t(c));
    }
    return out;
}
std::string Html(const char* bytes, size_t length) { return Html(Characters(bytes, length)); }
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
bool Drawn(const ArticleLine& line)
{
    if (!line.Text || line.Length <= 0) return false;
    for (int32_t i = 0; i < line.Length; ++i)
        if (line.Text[i] != ' ') return true;
    return line.BitmapText != 1 && line.Font && text::RequestOf(line.Font).Underline;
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

// What the author says each picture shows, by ICON tag: `<#ICAL=text#>` after an ICON tag
// (a word of a known pair, which the reader passes over) is the text of that picture for
// readers who do not see it; pictures without one are decoration.
std::vector<std::string> Descriptions(const std::string& document)
{
    int32_t size = 0;
    uint8_t* bytes = LoadMember(document.c_str(), &size);
    const std::string text(reinterpret_cast<const char*>(bytes), size_t(size));
    std::free(bytes);
    std::vector<std::string> out;
    for (size_t p = 0; p + 6 <= text.size();) {
        if (!IsMarkupTag(reinterpret_cast<const uint8_t*>(text.data()) + p)) {
            ++p;
            continue;
        }
        const size_t end = text.find("#>", p + 2);  // as the layout reads a tag
        if (end == std::string::npos) break;
        const std::string word = text.substr(p + 2, 4);
        if (word == "ICON") out.emplace_back();
        if (word == "ICAL" && !out.empty() && end > p + 7)
            out.back() = text.substr(p + 7, end - p - 7);
        p = end + 2;
    }
    return out;
}

std::string Colour(const uint8_t rgb[3]) { return Format("#%02x%02x%02x", rgb[0], rgb[1], rgb[2]); }

struct Button {
    int32_t Value;
    int32_t Left, Top, Right, Bottom;  // bounding box of the region, right and bottom exclusive
    std::string Highlight;             // its highlight picture, "" when the panel has none
};

class Edition {
public:
    Edition(EditionFolder* out, BitmapFont* font, std::string lang)
        : out_(out), font_(font), lang_(std::move(lang))
    {
        // Page and picture names come from member names alone: one that another member's name
        // also turns into, or that lacks the '.' that sets it apart from the edition's own
        // names, gets 8 hex digits of the member's name. So a name never changes meaning.
        for (const ArchiveEntry* e = ArchiveDirectory; e; e = e->NextEntry)
            ++clashes_[SafeName(e->MemberName)];
    }

    void Build(const std::vector<std::string>& documents)
    {
        for (const std::string& document : documents) {
            pages_[document] = document == StoredMemberName("ARTS/menu.lg2")
                                   ? "index.html"
                                   : NameOf(document, ".html");
            static Article article;
            article = Article{};
            ScanArticle(&article, document.c_str(), ViewTop, ViewBottom, font_);
            titles_[document] = article.Title[0] ? std::string(article.Title) : document;
            ReleaseArticle(&article);
        }
        help_ = pages_[StoredMemberName("ARTS/help.txt")];
        out_->Write("pics/panel.png",
                    EncodePng555Small(640, 480, Panels.CurrentPanel.Pixels, false));
        MakeButtons();
        for (const std::string& document : documents) Page(document);
        out_->Write("edition.css", Styles());
        WriteFonts();
    }

private:
    std::string NameOf(const std::string& member, const char* extension)
    {
        std::string name = SafeName(member);
        if (clashes_[name] > 1 || name.find('.') == std::string::npos) {
            std::string key = member;
            for (char& c : key) c = c == '\\' ? '/' : char(std::tolower(uint8_t(c)));
            name += "~" + ShortHash(key);
        }
        return name + extension;
    }

    // ---- Pictures ----------------------------------------------------------------------------
    std::string Picture(const char* name, const ::Picture& image)
    {
        const std::string stored = StoredMemberName(name);
        auto found = pictures_.find(stored);
        if (found != pictures_.end()) return found->second;
        const std::string file = "pics/" + NameOf(stored, ".png");
        out_->Write(file, EncodePng555Small(image.Width, image.Height, image.Pixels, true));
        return pictures_[stored] = file;
    }

    // Bitmap-font text as a picture of exactly the cells the viewer paints, named by what it shows.
    std::string BitmapText(const char* text, uint16_t colour, bool hover, int32_t* width)
    {
        const int32_t length = int32_t(std::strlen(text));
        *width = length * font_->Width;
        if (length == 0) return {};
        std::vector<uint16_t> pixels(size_t(*width) * font_->Height);
        (hover ? DrawBitmapTextHover : DrawBitmapText)(font_, *width, font_->Height, pixels.data(), text,
                                                       colour, 0, 0);
        if (std::all_of(pixels.begin(), pixels.end(), [](uint16_t p) { return p == 0; })) return {};
        const std::string key(reinterpret_cast<const char*>(pixels.data()), pixels.size() * 2);
        std::string file = "pics/text-" + ShortHash(Format("%d:", *width) + key) + ".png";
        if (textPictures_.insert(file).second)
            out_->Write(file, EncodePng555Small(*width, font_->Height, pixels.data(), true));
        return file;
    }

    void MakeButtons()
    {
        const HotSpotMap& map = Panels.CurrentHotSpots;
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
                b.Highlight = Format("pics/button%d.png", v);
                out_->Write(b.Highlight, EncodePng555Small(w, h, pixels.data(), true));
            }
            buttons_.push_back(b);
        }
    }

    // ---- Fonts -------------------------------------------------------------------------------
    // The class of a font: its face at the engine's size; a stretched face is a font of its own.
    std::string FontClass(text::Font* font, int32_t lineHeight, WebFont** web)
    {
        const text::FaceInfo face = text::FaceOf(font);
        const text::FontRequest& request = text::RequestOf(font);
        std::string rule;
        *web = nullptr;
        if (face.Bitmap) {
            rule = Format("font-family:monospace;--z:%dpx;font-weight:bold;", face.Height);
        } else {
            *web = &fonts_.Get(face.File, face.EmX / face.EmY);
            rule = Format("font-family:'%s';--z:%gpx;", (*web)->Name.c_str(), face.EmY);
            licences_.insert(face.File);
        }
        rule += Format("line-height:%dpx;", lineHeight);
        if (face.Embolden) rule += "font-weight:bold;";
        if (face.Oblique) rule += "font-style:oblique;";
        if (request.Underline) rule += "text-decoration:underline;";
        auto found = fontClasses_.find(rule);
        if (found != fontClasses_.end()) return found->second;
        return fontClasses_[rule] = Format("f%zu", fontClasses_.size());
    }

    void WriteFonts()
    {
        for (const auto& [name, font] : fonts_.All()) {
            std::string why;
            const std::vector<uint8_t> bytes = fonts_.Encode(font, &why);
            if (bytes.empty())
                LogLine(
                    "mivora-tool: html: cannot ship %s (%s); its text falls back to the "
                    "browser's faces\n",
                    font.File.c_str(), why.c_str());
            else
                out_->Write("fonts/" + name + ".woff2", bytes);
        }
        // The licences travel with the fonts.
        std::set<std::string> packages;
        for (const std::string& file : licences_) {
            std::string package = PackageOf(file);
            fs::path licence = "/usr/share/doc/" + package + "/copyright";
            std::error_code error;
            // Fonts shipped with the programs (the Windows build) keep their package's licence
            // beside them, in a folder named after the package.
            if (package.empty() && fs::exists(fs::path(file).parent_path() / "copyright", error)) {
                package = fs::path(file).parent_path().filename().string();
                licence = fs::path(file).parent_path() / "copyright";
            }
            if (package.empty() || !fs::exists(licence, error)) {
                LogLine("mivora-tool: no licence found for %s; add it to fonts/\n", file.c_str());
                continue;
            }
            if (!packages.insert(package).second) continue;
            std::ifstream in(licence, std::ios::binary);
            const std::string text((std::istreambuf_iterator<char>(in)),
                                   std::istreambuf_iterator<char>());
            out_->Write("fonts/" + SafeName(package) + ".copyright.txt", text);
        }
    }

    // ---- Pages -------------------------------------------------------------------------------
    // Where the reader's command leads on the web; "" when it is no link there. `label` names
    // where it leads: a document by its title, an address by itself.
    std::string Href(const char* command, std::string* label)
    {
        if (CommandIs(command, "ART:")) {
            const std::string target = StoredMemberName(command + 4);
            auto page = pages_.find(target);
            if (page == pages_.end()) return {};
            *label = titles_[target];
            return page->second;
        }
        const char* target = CommandIs(command, "URL:") ? command + 4 : command;
        if ((CommandIs(command, "URL:") || CommandIs(command, "mailto:")) && WebLinkable(target))
            return *label = target;
        return {};
    }

    // One segment as a line of its paragraph: `dx`, `dy` move it from where the line falls to
    // where the layout puts it.
    std::string Segment(const ArticleLine& line, int32_t dx, int32_t dy, bool link)
    {
        std::string style;
        if (dx) style += Format("left:%dpx;", dx);
        if (dy) style += Format("top:%dpx;", dy);
        const std::u32string characters = Characters(line.Text, size_t(line.Length));
        if (line.BitmapText == 1) {
            const uint16_t colour = uint16_t(((line.Color[0] * 128) & 0x7C00) + ((line.Color[1] * 4) & 0x03E0) +
                                             line.Color[2] / 8);
            int32_t width = 0;
            const std::string plain = BitmapText(line.Text, colour, false, &width);
            style += Format("padding-right:%dpx;--c:%s;", width, Colour(line.Color).c_str());
            if (!plain.empty()) style += "--n:url('" + plain + "');";
            if (link) {
                const std::string hover = BitmapText(line.Text, 0x7C00, true, &width);
                if (!hover.empty()) style += "--h:url('" + hover + "');";
            }
            return "<span class=\"s b\" style=\"" + style + "\">" + Html(characters) + "</span>";
        }
        std::string classes = "s";
        WebFont* web = nullptr;
        if (line.Font) classes += " " + FontClass(line.Font, line.Bottom - line.Top, &web);
        if (web) web->Characters.insert(characters.begin(), characters.end());
        style += "color:" + Colour(line.Color) + ";";
        if (line.Justify == 1 && line.BreakCount > 0) {
            // The engine spreads the row's room over its spaces and adds CharExtra after every
            // character. What the browser's advances leave of the segment's width goes to the
            // spaces, so the row ends where the engine's does.
            const double spacing = line.CharExtra;
            double room = double(line.BreakExtra + 1);
            if (web) {
                const double natural = fonts_.Width(*web, characters, text::FaceOf(line.Font).EmY) +
                                       spacing * double(characters.size());
                room = double(line.Right - line.Left) - natural;
            }
            style += Format("word-spacing:%.3fpx;", room / line.BreakCount);
            if (spacing != 0) style += Format("letter-spacing:%gpx;", spacing);
        }
        // Underlined spaces are kept as no-break spaces: a page checker drops blank elements.
        std::string text = Html(characters);
        if (text.find_first_not_of(' ') == std::string::npos) {
            text.clear();
            for (int32_t i = 0; i < line.Length; ++i) text += "\u00A0";
        }
        return "<span class=\"" + classes + "\" style=\"" + style + "\">" + text + "</span>";
    }

    // A picture: a link is named by where it leads, another by what the author says it shows.
    std::string Icon(const ArticleIcon& icon, const std::string& description, int32_t x, int32_t y)
    {
        const std::string place = Format(" style=\"left:%dpx;top:%dpx\"", x, y);
        const std::string size =
            Format(" width=\"%d\" height=\"%d\"", icon.Image.Width, icon.Image.Height);
        const std::string image = Picture(icon.Name, icon.Image);
        std::string label;
        const std::string href =
            icon.HasHover == 1 && icon.Command ? Href(icon.Command, &label) : std::string();
        if (href.empty()) label = description;
        if (icon.HasHover != 1)
            return "<img class=\"p\" src=\"" + image + "\" alt=\"" + Html(label) + "\"" + size +
                   place + ">";
        const std::string hover = Picture(icon.HoverName, icon.HoverImage);
        const std::string pictures =
            "<img src=\"" + image + "\" alt=\"" + Html(label) + "\"" + size +
            "><img class=\"h\" src=\"" + hover + "\" alt=\"\"" +
            Format(" width=\"%d\" height=\"%d\"", icon.HoverImage.Width, icon.HoverImage.Height) +
            ">";
        if (href.empty()) return "<span class=\"p\"" + place + ">" + pictures + "</span>";
        return "<a class=\"p\" href=\"" + Url(href) + "\"" + place + ">" + pictures + "</a>";
    }

    // One column block: the lines [first, end) and the pictures that fall into it, in reading
    // order (by row, then across), which is Tab's order. Consecutive rows of one size are a
    // paragraph: one block whose lines are the rows' segments, so that the rows read as one
    // text (find and copy run across their ends), each segment moved to its exact place.
    std::string Column(const Article& a, int32_t first, int32_t end, int32_t top, bool clip, int32_t x, int32_t y)
    {
        struct Item {
            int32_t Top, Left;
            std::string Html;
        };
        std::vector<Item> items;
        std::vector<int32_t> linkRows;  // where pictures that are links sit: paragraphs break there
        size_t number = 0;
        for (const ArticleIcon* icon = a.Icons; icon; icon = icon->Next, ++number) {
            const int32_t iy = icon->Y - top;
            if (clip && (iy >= kViewHeight || iy + icon->Image.Height <= 0)) continue;
            const std::string description =
                number < descriptions_.size() ? descriptions_[number] : "";
            items.push_back({icon->Y, icon->X, Icon(*icon, description, icon->X, iy)});
            std::string label;
            if (icon->HasHover == 1 && icon->Command && !Href(icon->Command, &label).empty())
                linkRows.push_back(icon->Y);
        }

        std::string html, openHref;
        const ArticleLine* head = nullptr;  // the paragraph's first segment
        const ArticleLine* last = nullptr;
        const ArticleLine* rowStart = nullptr;
        int32_t flow = 0, rowBottom = 0;
        size_t lastAt = 0;  // where the last segment's span begins
        auto close = [&] {
            if (!head) return;
            if (!openHref.empty()) html += "</a>";
            items.push_back(
                {head->Top, head->Left,
                 Format("<p class=\"q\" style=\"top:%dpx\">", head->Top - top) + html + "</p>"});
            html.clear(), openHref.clear();
            head = last = rowStart = nullptr;
        };
        for (int32_t i = first; i < end; ++i) {
            const ArticleLine& line = a.Lines[i];
            if (!Drawn(line)) continue;
            std::string label;
            const std::string href = line.IsLink == 1 && line.Command ? Href(line.Command, &label) : std::string();
            const int32_t height = line.BitmapText == 1 ? font_->Height : line.Bottom - line.Top;
            if (head && line.Top != last->Top) {
                const bool sameLink = !href.empty() && line.Command == last->Command;
                const bool picture = std::any_of(linkRows.begin(), linkRows.end(), [&](int32_t r) {
                    return r >= rowStart->Top && r < line.Top;
                });
                const int32_t rowHeight =
                    rowStart->BitmapText == 1 ? font_->Height : rowStart->Bottom - rowStart->Top;
                if (!sameLink && (line.Top > rowBottom || height != rowHeight || picture)) close();
            }
            std::string between;
            if (head) {
                // Rows meet at a space, as the words they end with were written; segments of
                // a row meet at what lies between them.
                const bool spaced = last->Text[last->Length - 1] == ' ' || line.Text[0] == ' ';
                const bool newRow = line.Top != last->Top;
                // In the reading view a link is a box of its own, which drops the spaces at its
                // ends: rows that meet where a link begins or ends get a space of the reading
                // view's own between the boxes (the paragraph's spaces have no size there).
                const bool linkEdge = newRow && href != openHref;
                between = linkEdge ? "<span class=\"w\">&nbsp;</span> "
                          : !spaced && (newRow || line.Left > last->Right) ? " "
                                                                           : "<wbr>";
            } else {
                head = &line;
                flow = 0;
            }
            if (!last || line.Top != last->Top) rowStart = &line, rowBottom = line.Bottom;
            rowBottom = std::max(rowBottom, line.Bottom);
            // A row's end that meets the next at a space carries one in the reading view, where
            // the paragraph's own spaces have no size.
            if (between == " ") html.insert(lastAt + std::strlen("<span class=\"s"), " e");
            if (href != openHref) {
                if (!openHref.empty()) html += "</a>";
                html += between;
                if (!href.empty()) html += "<a class=\"l\" href=\"" + Url(href) + "\">";
                openHref = href;
            } else {
                html += between;
            }
            lastAt = html.size();
            html += Segment(line, line.Left, line.Top - head->Top - flow, !href.empty());
            flow += height;
            last = &line;
        }
        close();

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

    // A panel button: a link over its region, lit on hover and focus; its name is shown as
    // text in the reading view.
    std::string ButtonLink(const Button& b, const std::string& href, const char* label)
    {
        std::string out = Format(
            "<a class=\"k\" href=\"%s\" style=\"left:%dpx;top:%dpx;width:%dpx;height:%dpx\">",
            Url(href).c_str(), b.Left, b.Top, b.Right - b.Left, b.Bottom - b.Top);
        if (!b.Highlight.empty()) out += "<img src=\"" + b.Highlight + "\" alt=\"\">";
        return out + "<span>" + label + "</span></a>\n";
    }

    // The panel's buttons: help and exit as links; the arrows turn to the page before or after
    // the one last turned to (a :target per page chooses which arrows show).
    std::string Panel(const std::vector<int32_t>& pages, std::string& style)
    {
        std::string out = "<nav aria-label=\"Panel\">\n";
        for (const Button& b : buttons_) {
            if (b.Value == 6) out += ButtonLink(b, "index.html", "Contents");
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
        LayoutArticle(&article, document.c_str(), ViewTop, ViewBottom, font_);
        const std::string title = titles_[document];
        descriptions_ = Descriptions(document);

        std::string body;
        const std::vector<int32_t> pages = Body(article, body);
        std::string style;
        const std::string panel = Panel(pages, style);

        // The title: drawn in the bitmap font, as text under the picture of it.
        std::string head = "<h1 class=\"t\">";
        int32_t width = 0;
        const std::string titleImage = article.Title[0] ? BitmapText(article.Title, 0x7C00, false, &width) : "";
        if (!titleImage.empty())
            head +=
                Format("<span class=\"b\" style=\"padding-right:%dpx;--c:#ff0000;--n:url('%s')\">",
                       width, titleImage.c_str()) +
                Html(title) + "</span>";
        else
            head += "<span class=\"x\">" + Html(title) + "</span>";
        head += "</h1>\n";

        std::string html =
            "<!DOCTYPE html>\n<html lang=\"" + lang_ + "\">\n<head>\n<meta charset=\"utf-8\">\n";
        html += "<meta name=\"viewport\" content=\"width=device-width,initial-scale=1\">\n";
        html +=
            "<meta http-equiv=\"Content-Security-Policy\" content=\"script-src 'none'; object-src "
            "'none'\">\n";
        html +=
            "<title>" + Html(title) + "</title>\n<link rel=\"stylesheet\" href=\"edition.css\">\n";
        if (!style.empty()) html += "<style>\n" + style + "</style>\n";
        html += "</head>\n<body>\n<div class=\"screen\">\n" + head;
        html += "<main class=\"v\" tabindex=\"0\">\n" + body + "</main>\n" + panel +
                "</div>\n</body>\n</html>\n";
        out_->Write(pages_[document], html);
        ReleaseArticle(&article);
    }

    std::string Styles()
    {
        std::string css;
        for (const auto& [name, font] : fonts_.All())
            css += "@font-face{font-family:'" + name + "';src:url('fonts/" + name +
                   ".woff2') format('woff2')}\n";
        // The page as the reader shows it. Segments are lines of paragraphs of no size (in the
        // flow, so that copying ends each with a line break), moved into place; a link's own
        // box stays where the line fell, so only its text takes the pointer and wears the focus
        // ring.
        css += R"(html,body{margin:0;background:#000}
.screen{position:relative;width:640px;height:480px;overflow:hidden;background:url('pics/panel.png')}
.t{position:absolute;left:56px;top:41px;margin:0;font-size:0;line-height:16px}
.x{color:#f80000;font:16px/16px monospace}
.v{position:absolute;left:0;top:60px;width:640px;height:336px;overflow-x:hidden;overflow-y:auto;scrollbar-width:thin}
.d{position:relative;width:640px;overflow:clip}
.c{position:absolute;overflow:hidden}
.q{position:relative;width:0;height:0;margin:0;font-size:0;line-height:0}
.s{position:relative;white-space:pre;font-size:var(--z,16px);font-kerning:none;font-variant-ligatures:none}
.b{font-size:0;line-height:16px;padding:8px 0;color:transparent;background:var(--n) no-repeat}
.l{color:inherit;text-decoration:none;pointer-events:none}
.l .s{pointer-events:auto}
.l:hover .s,.l:focus .s{color:#ff0000 !important}
.l:hover .b,.l:focus .b{background-image:var(--h,var(--n));color:transparent !important}
.l:focus-visible .s,.p:focus-visible,.k:focus-visible{outline:2px solid #fff;box-shadow:0 0 0 3px #000}
.v:focus-visible{outline:2px solid #fff;outline-offset:-2px}
.l:focus-visible{outline:none}
.p{position:absolute}
.p img{display:block}
.p .h{display:none;position:absolute;left:0;top:0}
.p:hover .h,.p:focus .h{display:block}
.p:hover img:first-child,.p:focus img:first-child{visibility:hidden}
.a{position:absolute;left:0;width:1px;height:1px}
.k{position:absolute;display:block}
.k img{display:block;visibility:hidden}
.k:hover img,.k:focus img{visibility:visible}
.k span{position:absolute;width:1px;height:1px;overflow:hidden;clip-path:inset(50%);white-space:nowrap}
.g{display:none}
.g0{display:block}
.w{display:none}
)";
        for (const auto& [rule, name] : fontClasses_) css += "." + name + "{" + rule + "}\n";
        // The reading view: one column of text at a readable size, pictures to the width, the
        // panel's buttons as a bar at the foot of the window.
        css += R"(@media (max-width:639.98px){
.screen{width:auto;height:auto;overflow:visible;background:none;padding:0 16px}
.t{position:static;padding:16px 0 8px;font-size:24px;line-height:1.3}
.t .b{font-size:inherit}
.x{font-size:24px;line-height:1.3}
.v{position:static;width:auto;height:auto;overflow:visible}
.d,.c{position:static !important;width:auto !important;height:auto !important;overflow:visible}
.q{position:static;width:auto;height:auto;margin:0 0 12px}
.s{position:static !important;white-space:normal;font-size:max(16px,var(--z,16px));line-height:1.45 !important;word-spacing:normal !important;letter-spacing:normal !important}
.b{font-family:monospace;font-size:16px;padding:0 !important;background:none !important;color:var(--c) !important}
.e::after{content:" "}
.w{display:inline;font-size:16px}
.l{display:inline-block;min-width:24px;min-height:24px;pointer-events:auto}
.l:focus-visible{outline:2px solid #fff}
.p{position:static !important;display:block;width:fit-content;max-width:100%;min-width:24px;min-height:24px;margin:8px 0}
.p img{max-width:100%;height:auto}
.p .h{display:none !important}
.p:hover img:first-child,.p:focus img:first-child{visibility:visible}
.a{display:none}
nav{position:sticky;bottom:0;display:flex;gap:8px;padding:8px 0;background:#000}
.k{position:static !important;width:auto !important;height:auto !important;flex:1;display:flex;align-items:center;justify-content:center;min-height:44px;border-radius:4px;background:#303030;color:#fff;font:16px sans-serif;text-decoration:none}
.k span{position:static;width:auto;height:auto;clip-path:none}
.k img{display:none}
.g{display:none !important}
}
)";
        return css;
    }

    EditionFolder* out_;
    BitmapFont* font_;
    std::string lang_;
    WebFonts fonts_;
    std::map<std::string, int> clashes_;           // safe name -> members that turn into it
    std::map<std::string, std::string> pages_;     // stored document name -> page file
    std::map<std::string, std::string> titles_;    // stored document name -> its title
    std::map<std::string, std::string> pictures_;  // stored picture name -> picture file
    std::set<std::string> textPictures_;
    std::vector<std::string> descriptions_;           // of the pictures of the page being made
    std::set<std::string> licences_;                  // face files shipped
    std::map<std::string, std::string> fontClasses_;  // rule -> class
    std::string help_;
    std::vector<Button> buttons_;
};

// A language tag as HTML wants it: letters, then groups of letters and digits after '-'.
bool LanguageTag(const std::string& tag)
{
    size_t group = 0;
    for (size_t i = 0; i <= tag.size(); ++i) {
        if (i == tag.size() || tag[i] == '-') {
            if (group == 0 || group > 8) return false;
            group = 0;
        } else if (std::isalpha(uint8_t(tag[i])) || (i > 3 && std::isdigit(uint8_t(tag[i])))) {
            ++group;
        } else {
            return false;
        }
    }
    return tag.size() >= 2 && std::isalpha(uint8_t(tag[0])) && std::isalpha(uint8_t(tag[1]));
}

}  // namespace

int WriteEdition(const char* issue, const char* output, const std::string& lang,
                 plat::OutputFolder& folder, const std::string& prefix, bool cp437)
{
    OpenIssue(issue, output, cp437);
    std::vector<std::string> documents;
    // The check's errors are what would stop the reader; the warnings are worth seeing too.
    if (CheckIssue(nullptr, &documents) > 0) {
        LogLine("mivora-tool: html: the issue has errors; nothing written\n");
        return 1;
    }
    SetFatalErrorThrows(false);
    SetFatalErrorQuiet(false);
    LoadPanelPictures();
    LoadHotSpotMaps();
    SelectPanelVariant(1);
    static BitmapFont font;
    LoadToolFont(&font);
    const std::string shown = prefix.empty() ? output : (fs::path(output) / prefix).parent_path().string();
    try {
        EditionFolder out(folder, prefix, shown);
        Edition(&out, &font, lang).Build(documents);
        out.Finish();
    } catch (const EditionFolder::Failed&) {
        return 1;
    }
    return 0;
}

int ToolHtml(int argc, char** argv)
{
    std::string lang = "en";
    bool cp437 = false;
    std::vector<const char*> paths;
    for (int i = 0; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--lang") && i + 1 < argc)
            lang = argv[++i];
        else if (!std::strcmp(argv[i], "--cp437"))
            cp437 = true;
        else
            paths.push_back(argv[i]);
    }
    if (paths.size() != 2)
        ToolError("Usage: mivora-tool html ISSUE OUTDIR [--lang CODE] [--cp437]");
    if (!LanguageTag(lang)) {
        std::fprintf(
            stderr, "mivora-tool: html: '%s' is not a language tag (en, de, pt-BR ...)\n",
            PrintableBytes(reinterpret_cast<const uint8_t*>(lang.c_str()), lang.size()).c_str());
        return 1;
    }
    if (OutputIsIssueFolder("html", paths[0], paths[1])) return 1;
    // An edition already there is brought up to date file by file; a new one is made whole
    // beside its place and renamed into place.
    struct stat st;
    std::string why;
    if (::lstat(paths[1], &st) == 0 && S_ISDIR(st.st_mode)) {
        plat::OutputFolder folder;
        if (!folder.Open(paths[1], &why)) {
            LogLine("mivora-tool: html: cannot use the folder %s: %s\n",
                         PrintableText(paths[1]).c_str(), why.c_str());
            return 1;
        }
        return WriteEdition(paths[0], paths[1], lang, folder, "", cp437);
    }
    if (errno = 0, ::lstat(paths[1], &st) == 0 && !S_ISLNK(st.st_mode)) {
        LogLine("mivora-tool: html: %s is not a folder\n", PrintableText(paths[1]).c_str());
        return 1;
    }
    StagedFolder staged;
    if (!staged.Begin(paths[1], &why)) {
        LogLine("mivora-tool: html: cannot make the folder %s: %s\n",
                     PrintableText(paths[1]).c_str(), why.c_str());
        return 1;
    }
    if (const int status = WriteEdition(paths[0], paths[1], lang, staged.Folder(), "", cp437); status != 0)
        return status;
    if (!staged.Finish(&why)) {
        LogLine("mivora-tool: html: cannot make the folder %s: %s\n",
                     PrintableText(paths[1]).c_str(), why.c_str());
        return 1;
    }
    return 0;
}
