#include "check/diagnose.h"

#include <strings.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>

#include "article/article.h"
#include "core/display.h"
#include "core/fatal.h"
#include "core/printable.h"
#include "data/archive.h"
#include "data/picture.h"
#include "platform/platform.h"
#include "platform/text/text.h"
#include "viewer/viewer.h"

namespace {

// The sizes FTSZ is meant for: a character no wider than this, and a row lower than the
// page (a row as high as the page never fits on one).
constexpr int kWidestCell = 100;
constexpr int kPageRows = 336;
static_assert(kWidestCell == 100 && kPageRows == 336 && kTitleLength == 62,
              "the numbers as the messages name them");

std::string Hex6(const uint8_t rgb[3])
{
    char text[8];
    std::snprintf(text, sizeof text, "%02X%02X%02X", rgb[0], rgb[1], rgb[2]);
    return text;
}

std::string Printable(const std::string& bytes)
{
    return PrintableBytes(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

// "A, B and C".
std::string Listed(const std::vector<std::string>& words)
{
    std::string out;
    for (size_t i = 0; i < words.size(); ++i)
        out += (i == 0 ? "" : i + 1 == words.size() ? " and " : ", ") + words[i];
    return out;
}

// FTSZ as an author means it: "WIDTH" or "WIDTH, HEIGHT", whole decimal numbers. How many it
// holds, 0 when it is not that.
int DecimalSizes(const std::string& parameter, long* width, long* height)
{
    const char* p = parameter.c_str();
    char* end = nullptr;
    auto number = [&](long* value) {
        while (*p == ' ') ++p;
        if (!std::isdigit(uint8_t(p[*p == '-' || *p == '+' ? 1 : 0]))) return false;
        *value = std::strtol(p, &end, 10);
        p = end;
        while (*p == ' ') ++p;
        return true;
    };
    if (!number(width)) return 0;
    if (!*p) return 1;
    if (*p++ != ',' || !number(height) || *p) return 0;
    return 2;
}

bool ValidUrl(const char* url)
{
    // scheme "://" host, nothing blank or control anywhere.
    const char* c = url;
    if (!std::isalpha(uint8_t(*c))) return false;
    while (std::isalnum(uint8_t(*c)) || *c == '+' || *c == '-' || *c == '.') ++c;
    if (std::strncmp(c, "://", 3) != 0 || !c[3] || c[3] == '/') return false;
    for (c = url; *c; ++c)
        if (uint8_t(*c) <= 0x20 || uint8_t(*c) == 0x7F) return false;
    return true;
}

bool ValidMailto(const char* command)
{
    // mailto:local@domain[?headers]; the headers may hold blanks, the address not.
    const char* address = command + 7;
    const char* end = std::strchr(address, '?');
    const std::string mail(address, end ? size_t(end - address) : std::strlen(address));
    const size_t at = mail.find('@');
    if (at == std::string::npos || at == 0 || at + 1 >= mail.size() ||
        mail.find('@', at + 1) != std::string::npos)
        return false;
    for (char c : mail)
        if (uint8_t(c) <= 0x20 || uint8_t(c) == 0x7F) return false;
    return mail.find('.', at) != std::string::npos;
}

// Whether one letter added, removed or changed, or two neighbours swapped, makes `a` of `b`.
bool OneEditApart(const std::string& a, const std::string& b)
{
    if (a == b || (a.size() > b.size() ? a.size() - b.size() : b.size() - a.size()) > 1) return false;
    size_t i = 0;
    while (i < a.size() && i < b.size() && a[i] == b[i]) ++i;
    if (a.size() == b.size())
        return a.compare(i + 1, std::string::npos, b, i + 1) == 0 ||
               (i + 1 < a.size() && a[i] == b[i + 1] && a[i + 1] == b[i] &&
                a.compare(i + 2, std::string::npos, b, i + 2) == 0);
    const std::string& longer = a.size() > b.size() ? a : b;
    const std::string& shorter = a.size() > b.size() ? b : a;
    return longer.compare(i + 1, std::string::npos, shorter, i) == 0;
}

// "; did you mean NAME?" for a member one letter away from `name` (or two swapped), else nothing.
std::string NearMember(const char* name)
{
    const std::string folded = FoldedMemberName(name);
    for (const ArchiveEntry* e = ArchiveDirectory; e; e = e->NextEntry)
        if (OneEditApart(folded, FoldedMemberName(e->MemberName)))
            return std::string("; did you mean ") + e->MemberName + "?";
    return {};
}

// Text as a finding quotes it: its blanks at either end left out.
std::string Trimmed(const std::string& text)
{
    const size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// Where a segment's text shows, its blanks at either end left out, as the page draws it;
// false for a segment that shows nothing.
bool InkOf(Article* a, const ArticleLine& line, int32_t* left, int32_t* right)
{
    if (!line.Text) return false;
    const std::string_view text(line.Text, size_t(line.Length));
    const size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) return false;
    SegmentSpan(a, &line, int32_t(first), int32_t(text.find_last_not_of(' ') + 1), left, right);
    *left += line.Left;
    *right += line.Left;
    return true;
}

}  // namespace

std::string OneLineMessage(std::string text)
{
    for (char& c : text)
        if (c == '\n' || c == '\r') c = ' ';
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
}

std::string PrintableBytes(const uint8_t* bytes, size_t length)
{
    std::string out;
    for (size_t i = 0; i < length && bytes[i]; ++i)
        out += bytes[i] >= 0x20 && bytes[i] < 0x7F ? char(bytes[i]) : '?';
    return out;
}

std::string FindingLine(const Finding& finding)
{
    return PrintableText(finding.Member) + ":" + std::to_string(finding.Line) + ": " +
           (finding.Error ? "error" : "warning") + ": " + PrintableText(finding.Text);
}

void SortFindings(std::vector<Finding>* findings)
{
    std::stable_sort(findings->begin(), findings->end(), [](const Finding& a, const Finding& b) {
        return a.Member != b.Member ? a.Member < b.Member : a.Line < b.Line;
    });
}

bool WebLinkable(const char* target)
{
    for (const char* scheme : plat::WebLinkSchemes)
        if (strncasecmp(target, scheme, std::strlen(scheme)) == 0) return true;
    return false;
}

void DocumentChecker::Report(int line, Said kind, std::initializer_list<std::string> parts)
{
    result_.Findings.push_back({member_, line, MessageOf(kind).Error, Say(kind, parts)});
}

int DocumentChecker::LineAt(size_t offset) const
{
    return 1 + int(std::lower_bound(breaks_.begin(), breaks_.end(), offset) - breaks_.begin());
}

// The line of the document's icon number `icon`, as the markup places its ICON tag.
int DocumentChecker::IconLine(size_t icon) const
{
    return icon < icons_.size() ? LineAt(icons_[icon]) : 1;
}

DocumentChecker::Result DocumentChecker::Check(const std::string& member, bool pictures)
{
    result_ = {};
    member_ = member;
    int32_t size = 0;
    uint8_t* bytes = nullptr;
    try {
        bytes = LoadMember(member.c_str(), &size);
    } catch (const FatalErrorThrown& fatal) {
        Report(1, Said::ReaderMessage, {OneLineMessage(fatal.Full())});
        return std::move(result_);
    }
    text_.assign(reinterpret_cast<const char*>(bytes), size_t(size));
    std::free(bytes);
    breaks_.clear();
    for (size_t p = 0; p < text_.size(); ++p)
        if (text_[p] == '\n') breaks_.push_back(p);

    CheckCharacters();
    const size_t unterminated = CheckMarkup();
    auto* article = new Article{};
    bool laidOut = false;
    try {
        ScanArticle(article, member.c_str(), viewTop_, viewBottom_, font_);
        laidOut = true;
    } catch (const FatalErrorThrown& fatal) {
        if (unterminated != std::string::npos &&
            OneLineMessage(fatal.text) == "Unexpected end of file !")
            Report(LineAt(unterminated), Said::Unterminated,
                   {Printable(text_.substr(unterminated, 6))});
        else
            Report(1, Said::ReaderMessage, {OneLineMessage(fatal.Full())});
    }
    if (laidOut) {
        // Rows at their own widths first: justification stretches every one to the column.
        CheckRows(*article);
        CheckFaces(*article);
        try {
            JustifyRows(article);
        } catch (const FatalErrorThrown& fatal) {
            Report(1, Said::ReaderMessage, {OneLineMessage(fatal.Full())});
            laidOut = false;
        }
    }
    if (laidOut) {
        CheckLinks(*article);
        CheckTextLinkEdges(*article);
        if (pictures) CheckPictures(*article);
    } else {
        LinksOfMarkup();
    }
    ReleaseArticle(article);
    delete article;
    return std::move(result_);
}

// What the reader shows otherwise than an editor does: UTF-8 (with every character code page
// 437 has no place for), tabs, carriage returns without a line feed.
void DocumentChecker::CheckCharacters()
{
    size_t first = 0;
    if (text::IsUtf8Beyond7Bits(text_, &first)) {
        size_t length = 1;
        while (first + length < text_.size() && (uint8_t(text_[first + length]) & 0xC0) == 0x80)
            ++length;
        const auto* character = reinterpret_cast<const uint8_t*>(text_.data() + first);
        const std::vector<size_t> missing = text::MissingFromCodePage437(text_);
        Report(LineAt(first), Said::Utf8Text,
               {text_.substr(first, length), text::Utf8FromCodePage437(character, length),
                missing.empty()        ? ""
                : missing.size() == 1 ? " once the 1 character code page 437 lacks is replaced"
                                       : " once the " + std::to_string(missing.size()) +
                                             " characters code page 437 lacks are replaced"});
        for (const size_t at : missing) {
            const int line = LineAt(at);
            const size_t start = line == 1 ? 0 : breaks_[size_t(line) - 2] + 1;
            const size_t column = text::Utf8CodePoints(text_.substr(start, at - start)).size() + 1;
            size_t bytes = 1;
            while (at + bytes < text_.size() && (uint8_t(text_[at + bytes]) & 0xC0) == 0x80) ++bytes;
            Report(line, Said::NoCodePagePlace, {std::to_string(column), text_.substr(at, bytes)});
        }
    }
    // Once a line each.
    int tabLine = 0, crLine = 0;
    for (size_t p = 0; p < text_.size(); ++p) {
        if (text_[p] == '\t' && LineAt(p) != tabLine) {
            tabLine = LineAt(p);
            const size_t start = tabLine == 1 ? 0 : breaks_[size_t(tabLine) - 2] + 1;
            Report(tabLine, Said::Tab, {std::to_string(p - start + 1)});
        }
        if (text_[p] == '\r' && (p + 1 == text_.size() || text_[p + 1] != '\n') &&
            LineAt(p) != crLine) {
            crLine = LineAt(p);
            Report(crLine, Said::LoneCarriageReturn);
        }
    }
}

// The tags as the layout reads them: a tag runs from "<#" and a known pair to the first "#>"
// after its word. Returns the offset of a tag that no "#>" closes (where the reader stops),
// else npos.
size_t DocumentChecker::CheckMarkup()
{
    // As the layout reads it: the file, a space and a line feed, and zero bytes to look ahead.
    const std::string work = text_ + " \n" + std::string(8, '\0');
    const auto* w = reinterpret_cast<const uint8_t*>(work.data());
    const size_t n = text_.size() + 2;
    icons_.clear();
    faces_.clear();
    colour_[0] = colour_[1] = colour_[2] = 128;
    width_ = 8;
    height_ = 16;
    justifiedAt_ = std::string::npos;
    for (size_t p = 0; p < n;) {
        if (w[p] != '<' || w[p + 1] != '#') {
            ++p;
            continue;
        }
        if (!IsMarkupTag(w + p)) {
            Report(LineAt(p), Said::NotATag, {PrintableBytes(w + p + 2, 2)});
            ++p;
            continue;
        }
        const size_t word = p + 2;
        size_t close = word;
        while (close < n && !(w[close] == '#' && w[close + 1] == '>')) ++close;
        if (close >= n) return p;
        if (work.find('\n', p) < close)
            Report(LineAt(p), Said::TagOpenOnLine,
                   {Printable(work.substr(p, 6)), std::to_string(LineAt(close))});
        const std::string tag = work.substr(word, 4);
        const std::string parameter = close > word + 5 ? work.substr(word + 5, close - word - 5) : "";
        if (tag == "ICON") icons_.push_back(p);
        if (tag == "FTNM") faces_.emplace(parameter, p);
        CheckTag(tag, parameter, p);
        p = close + 2;
    }
    if (justifiedAt_ != std::string::npos)
        Report(LineAt(justifiedAt_), Said::JustNotEnded);
    return std::string::npos;
}

void DocumentChecker::CheckTag(const std::string& word, const std::string& parameter, size_t at)
{
    const int line = LineAt(at);
    const std::vector<std::string> words = MarkupTagWords();
    if (std::find(words.begin(), words.end(), word) == words.end()) {
        // <#COPY#> is the customary tag that does nothing ("<<#COPY#>#" shows "<#"); ICAL
        // describes a picture for the web edition.
        if (word == "COPY" || word == "ICAL") return;
        std::vector<std::string> near;
        for (const std::string& known : words)
            if (known[0] == word[0]) near.push_back(known);
        Report(line, Said::UnknownTagWord, {Printable(word), Listed(near)});
        return;
    }
    const std::string number = parameter.substr(0, kNumberParameterLength);
    if (word == "TITL" && parameter.size() > size_t(kTitleLength)) {
        Report(line, Said::TitleTooLong,
               {std::to_string(parameter.size()), Printable(parameter.substr(size_t(kTitleLength)))});
    } else if (word == "JUST") {
        if (justifiedAt_ == std::string::npos) justifiedAt_ = at;
    } else if (word == "JEND") {
        justifiedAt_ = std::string::npos;
    } else if (word == "COLR") {
        const bool six =
            parameter.size() == 6 && std::all_of(parameter.begin(), parameter.end(),
                                                 [](char c) { return std::isxdigit(uint8_t(c)); });
        uint8_t rgb[3];
        const bool read = ReadColourParameter(number.c_str(), rgb);
        if (!six)
            Report(line, Said::ColourNotRead,
                   {Printable(parameter),
                    read ? "shows " + Hex6(rgb) : "ignores it and keeps " + Hex6(colour_)});
        if (read) std::memcpy(colour_, rgb, 3);
    } else if (word == "FTSZ") {
        int width = width_, height = height_;
        const int read = ReadSizeParameter(number.c_str(), &width, &height);
        long meantWidth = 0, meantHeight = 0;
        const int meant = DecimalSizes(parameter, &meantWidth, &meantHeight);
        const bool asMeant = meant > 0 && meant == read && (read < 1 || meantWidth == width) &&
                             (read < 2 || meantHeight == height);
        if (!asMeant) {
            std::string octal;
            for (size_t i = 0; i + 1 < number.size(); ++i)
                if (number[i] == '0' && std::isdigit(uint8_t(number[i + 1])) &&
                    (i == 0 || !std::isalnum(uint8_t(number[i - 1]))))
                    octal = " (a number with a leading 0 is octal)";
            Report(line, Said::SizeNotRead,
                   {Printable(parameter), std::string(read == 0 ? "keeps" : "reads") + " width " +
                                              std::to_string(width) + " and " +
                                              (read == 1 ? "keeps " : "") + "line height " +
                                              std::to_string(height) + octal});
        }
        if (read >= 1 && (width < 0 || width > kWidestCell))
            Report(line, Said::WidthOutOfRange, {Printable(parameter), std::to_string(width)});
        if (read >= 2 && (height < 1 || height >= kPageRows))
            Report(line, Said::HeightOutOfRange, {Printable(parameter), std::to_string(height)});
        width_ = width;
        height_ = height;
    } else if (word == "FTPE") {
        const std::vector<std::string> styles = StyleWords();
        const std::string style = parameter.substr(0, 4);
        if (std::find(styles.begin(), styles.end(), style) == styles.end())
            Report(line, Said::NoStyleWord, {Printable(parameter), Listed(styles)});
        // The bitmap font ends justification.
        if (style == "BITS") justifiedAt_ = std::string::npos;
    }
}

void DocumentChecker::CheckRows(const Article& a)
{
    const int32_t column = ColumnWidth(&a);
    rows_.assign(size_t(a.ArtLinesNum), 0);
    int row = 0;
    for (int32_t i = 0; i < a.ArtLinesNum;) {
        int32_t right = a.Lines[i].Right;
        int32_t j = i + 1;
        for (; j < a.ArtLinesNum && a.Lines[j].Top == a.Lines[i].Top; ++j)
            if (a.Lines[j].Right > right) right = a.Lines[j].Right;
        std::fill(rows_.begin() + i, rows_.begin() + j, row);
        ++row;
        if (right > column)
            Report(row, Said::RowTooWide, {std::to_string(right - column), std::to_string(column)});
        i = j;
    }
}

// Each face name once, at its first use.
void DocumentChecker::CheckFaces(const Article& a)
{
    std::set<std::string> seen;
    for (const ArticleFontNode* node = a.Fonts; node; node = node->Next) {
        const std::string face = text::RequestOf(node->Font).Face;
        if (!text::IsFallbackFace(node->Font) || !seen.insert(face).second) continue;
        const auto tag = faces_.find(face);
        Report(tag == faces_.end() ? 1 : LineAt(tag->second), Said::FaceFallsBack,
               {face, text::FamilyOf(node->Font)});
    }
}

// Each link at the line of its first segment; a picture's at the line of its ICON tag.
void DocumentChecker::CheckLinks(const Article& a)
{
    const char* last = nullptr;
    for (int32_t i = 0; i < a.ArtLinesNum; ++i) {
        const char* command = a.Lines[i].Command;
        if (!command || command == last) continue;
        last = command;
        CheckCommand(rows_[size_t(i)] + 1, command);
    }
    size_t n = 0;
    for (const ArticleIcon* icon = a.Icons; icon; icon = icon->Next, ++n)
        if (icon->Command) CheckCommand(IconLine(n), icon->Command);
}

// The main loop turns the page at a left click near either side of the screen, whatever the
// click also hits: a link that reaches there turns the page as it is followed.
static_assert(kPageBackEdge == 10 && kPageOnEdge == 530, "the edges as the messages name them");
void DocumentChecker::CheckEdges(int line, const std::string& what, int32_t left, int32_t right)
{
    // The mouse is on a link strictly inside it.
    if (right - 1 > kPageOnEdge) Report(line, Said::LinkAtRightEdge, {what, std::to_string(right)});
    if (left + 1 < kPageBackEdge) Report(line, Said::LinkAtLeftEdge, {what, std::to_string(left)});
}

void DocumentChecker::CheckTextLinkEdges(const Article& a)
{
    // The column each line is drawn in: pages from the top, as the page turns go.
    columnX_.assign(size_t(a.ArtLinesNum), 0);
    for (int32_t first = 0; a.TwoColumns == 1 && first < a.ArtLinesNum;) {
        PageColumn columns[2];
        const int32_t n = PageColumns(const_cast<Article*>(&a), first, columns);
        for (int32_t c = 0; c < n; ++c)
            std::fill(columnX_.begin() + columns[c].First,
                      columnX_.begin() + columns[c].First + columns[c].Count, columns[c].X);
        const int32_t next = columns[n - 1].First + columns[n - 1].Count;
        if (next <= first) break;  // a row higher than the page: the rest as they come
        first = next;
    }
    // Each link once a row, over the box of all its segments there: the mouse is on a link
    // wherever one of them is, the blanks inside the link included.
    struct Box {
        int row;
        const char* command;
        std::string text;
        int32_t left, right;
    };
    std::vector<Box> boxes;
    for (int32_t i = 0; i < a.ArtLinesNum; ++i) {
        const ArticleLine& line = a.Lines[size_t(i)];
        if (line.IsLink != 1 || !line.Command || !line.Text || line.Right <= line.Left) continue;
        const int row = rows_[size_t(i)];
        const int32_t left = line.Left + columnX_[size_t(i)], right = line.Right + columnX_[size_t(i)];
        auto box = std::find_if(boxes.begin(), boxes.end(), [&](const Box& b) {
            return b.row == row && b.command == line.Command;
        });
        if (box == boxes.end()) {
            boxes.push_back({row, line.Command, std::string(line.Text, size_t(line.Length)), left, right});
            continue;
        }
        box->text.append(line.Text, size_t(line.Length));
        box->left = std::min(box->left, left);
        box->right = std::max(box->right, right);
    }
    for (const Box& box : boxes) {
        const std::string text = Trimmed(box.text);
        CheckEdges(box.row + 1, "link '" + Printable(text.empty() ? box.text : text) + "'", box.left,
                   box.right);
    }
}

// A document that does not lay out still names its links: those to members, as the markup
// has them (a SELC's command, an ICON's third part).
void DocumentChecker::LinksOfMarkup()
{
    for (size_t p = text_.find("<#"); p != std::string::npos; p = text_.find("<#", p + 2)) {
        const std::string word = text_.substr(p + 2, 4);
        if (word != "SELC" && word != "ICON") continue;
        const size_t close = text_.find("#>", p + 2);
        if (close == std::string::npos) break;
        if (close < p + 7) continue;
        std::string command = text_.substr(p + 7, close - p - 7);
        if (word == "ICON") {
            const size_t star = command.find('*');
            const size_t star2 = star == std::string::npos ? star : command.find('*', star + 1);
            command = star2 == std::string::npos ? "" : command.substr(star2 + 1);
        }
        if (CommandIs(command.c_str(), "ART:") && HasMember(command.c_str() + 4))
            result_.Articles.push_back({LineAt(p), StoredMemberName(command.c_str() + 4)});
    }
    result_.Failed = true;
}

void DocumentChecker::CheckCommand(int line, const char* command)
{
    if (CommandIs(command, "ART:")) {
        const char* target = command + 4;
        if (!HasMember(target))
            Report(line, Said::NoTarget, {target, NearMember(target)});
        else
            result_.Articles.push_back({line, StoredMemberName(target)});
    } else if (CommandIs(command, "PMSX:")) {
        result_.Modules.push_back({line, command + 5});
    } else if (CommandIs(command, "URL:")) {
        // A scheme, after whatever blanks or control bytes stand before it.
        const char* target = command + 4;
        const char* scheme = target;
        while (*scheme && uint8_t(*scheme) <= 0x20) ++scheme;
        const char* colon = scheme;
        while (std::isalnum(uint8_t(*colon)) || *colon == '+' || *colon == '-' || *colon == '.')
            ++colon;
        if (!WebLinkable(target) && std::isalpha(uint8_t(*scheme)) && *colon == ':')
            Report(line, Said::NotAWebAddress, {Printable(target)});
        else if (!ValidUrl(target))
            Report(line, Said::MalformedUrl, {target});
    } else if (CommandIs(command, "mailto:")) {
        if (!ValidMailto(command)) Report(line, Said::MalformedMail, {command});
    }
}

// Each picture, and all of them together: the reader decodes a document's pictures at once,
// within a budget, and stops at the one that passes it. Then where each stands on the page.
void DocumentChecker::CheckPictures(const Article& a)
{
    std::set<std::string> loaded;  // as the reader shares: names of the icons before
    int64_t pixels = 0;
    bool overBudget = false;
    auto check = [&](int line, const char* name) {
        const DecodedPicture* picture = CheckPicture(line, name);
        if (!picture || overBudget || loaded.count(StoredMemberName(name))) return picture;
        pixels += int64_t{picture->Width} * picture->Height;
        if (pixels <= kDocumentPicturePixels) return picture;
        overBudget = true;
        try {
            PicturesOverBudget(name, pixels);
        } catch (const FatalErrorThrown& fatal) {
            Report(line, Said::PictureRefused, {name, OneLineMessage(fatal.Full())});
        }
        return picture;
    };
    size_t n = 0;
    for (const ArticleIcon* icon = a.Icons; icon; icon = icon->Next, ++n) {
        const int line = IconLine(n);
        const DecodedPicture* picture = check(line, icon->Name);
        const DecodedPicture* hover = icon->HasHover ? check(line, icon->HoverName) : nullptr;
        loaded.insert(StoredMemberName(icon->Name));
        if (icon->HasHover) loaded.insert(StoredMemberName(icon->HoverName));
        if (picture) CheckPlace(a, *icon, line, icon->Name, *picture);
        if (hover && (!picture || hover->Width != picture->Width || hover->Height != picture->Height))
            CheckPlace(a, *icon, line, icon->HoverName, *hover);
    }
}

// Where a picture stands: inside its column, over no text (pictures are drawn after the
// text, over it), and as a link not out at the page-turning edges.
void DocumentChecker::CheckPlace(const Article& a, const ArticleIcon& icon, int line,
                                 const char* picture, const DecodedPicture& p)
{
    const std::string width = std::to_string(p.Width), height = std::to_string(p.Height);
    // In the half view the page turns by halves of 320, each showing a column's width.
    const bool halves = a.TwoColumns == 1 || a.HalfPage == 1;
    const int32_t column = halves ? kTwoColumnWidth : kColumnWidth;
    const int32_t right = icon.X + p.Width;
    if (right > column) {
        const char* what = a.TwoColumns == 1    ? "the reader draws it over the other column"
                           : a.HalfPage == 1 && right <= kColumnWidth
                               ? "in the half view the reader draws it over the other half"
                           : right > FrameWidth ? "the reader cuts it at the screen's edge"
                                                : "the reader draws it over the panel's edge";
        Report(line, Said::PictureTooWide,
               {picture, width, height, std::to_string(right), std::to_string(column), what,
                std::to_string(column - icon.X), icon.X > 0 ? " or place it further left" : ""});
    }
    // The lines from its own row down (the layout's rows come top to bottom), the first of
    // them with text it covers.
    const ArticleLine* lines = a.Lines;
    const int32_t own = int32_t(
        std::lower_bound(lines, lines + a.ArtLinesNum, icon.Y,
                         [](const ArticleLine& l, int32_t y) { return l.Top < y; }) -
        lines);
    int32_t row = -1;
    for (int32_t i = own; i < a.ArtLinesNum && row < 0; ++i) {
        const ArticleLine& l = lines[i];
        if (l.Top >= icon.Y + p.Height) break;
        int32_t left = 0, inkRight = 0;
        if (l.Left < right && l.Right > icon.X &&
            InkOf(const_cast<Article*>(&a), l, &left, &inkRight) && left < right &&
            inkRight > icon.X)
            row = rows_[size_t(i)];
    }
    const bool inRow = own < a.ArtLinesNum && lines[own].Top == icon.Y;
    if (row >= 0) {
        // Rows as high as the one it stands in, enough to pass its bottom.
        const int32_t rowBottom = inRow ? lines[own].Bottom : icon.Y;
        const int32_t rowHeight = std::max(1, rowBottom - icon.Y);
        const int32_t rows = (icon.Y + p.Height - rowBottom + rowHeight - 1) / rowHeight;
        if (row + 1 == line)
            Report(line, Said::PictureOverItsLine, {picture, width, height, std::to_string(right)});
        else
            Report(line, Said::PictureOverText,
                   {picture, width, height, std::to_string(row + 1), std::to_string(rows),
                    std::to_string(rowHeight), std::to_string(icon.X), std::to_string(right)});
    }
    if (icon.Command) {
        // In the column of the row it stands in.
        const int32_t x = inRow ? columnX_[size_t(own)] : 0;
        CheckEdges(line, "picture " + std::string(picture) + " (a link)", icon.X + x, right + x);
    }
}

// Null when the picture does not load.
const DocumentChecker::DecodedPicture* DocumentChecker::CheckPicture(int line, const char* name)
{
    if (!HasMember(name)) {
        Report(line, Said::NoPicture, {name, NearMember(name)});
        return nullptr;
    }
    const std::string stored = StoredMemberName(name);
    auto found = pictures_.find(stored);
    if (found == pictures_.end()) {
        DecodedPicture decoded{};
        Picture picture{};
        try {
            LoadPicture(name, &picture);
            decoded.Width = picture.Width;
            decoded.Height = picture.Height;
            std::free(picture.Pixels);
        } catch (const FatalErrorThrown& fatal) {
            decoded.Why = OneLineMessage(fatal.Full());
        }
        found = pictures_.emplace(stored, decoded).first;
    }
    if (found->second.Why.empty()) return &found->second;
    Report(line, Said::PictureRefused, {name, found->second.Why});
    return nullptr;
}
