#include "check/diagnose.h"

#include <strings.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>

#include "article/article.h"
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

std::string Hex6(const uint8_t rgb[3])
{
    char text[8];
    std::snprintf(text, sizeof text, "%02X%02X%02X", rgb[0], rgb[1], rgb[2]);
    return text;
}

std::string Quoted(const std::string& bytes)
{
    return "'" + PrintableBytes(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()) + "'";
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

void DocumentChecker::Report(int line, bool error, const std::string& text)
{
    result_.Findings.push_back({member_, line, error, text});
}

int DocumentChecker::LineAt(size_t offset) const
{
    return 1 + int(std::lower_bound(breaks_.begin(), breaks_.end(), offset) - breaks_.begin());
}

// Line of the first `needle` at or after *cursor (then past it), else of the first anywhere.
int DocumentChecker::LineOf(const char* needle, size_t* cursor) const
{
    size_t at = text_.find(needle, *cursor);
    if (at == std::string::npos) at = text_.find(needle);
    if (at == std::string::npos) return 1;
    *cursor = at + 1;
    return LineAt(at);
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
        Report(1, true, OneLineMessage(fatal.Full()));
        return std::move(result_);
    }
    text_.assign(reinterpret_cast<const char*>(bytes), size_t(size));
    std::free(bytes);
    breaks_.clear();
    for (size_t p = 0; p < text_.size(); ++p)
        if (text_[p] == '\n') breaks_.push_back(p);

    size_t first = 0;
    if (text::IsUtf8Beyond7Bits(text_, &first)) {
        size_t length = 1;
        while (first + length < text_.size() && (uint8_t(text_[first + length]) & 0xC0) == 0x80)
            ++length;
        const auto* character = reinterpret_cast<const uint8_t*>(text_.data() + first);
        Report(LineAt(first), false,
               "text is UTF-8; the reader reads code page 437 and shows '" +
                   text_.substr(first, length) + "' as '" +
                   text::Utf8FromCodePage437(character, length) + "' (pack --cp437 converts it)");
    }

    const size_t unterminated = CheckMarkup();
    auto* article = new Article{};
    bool laidOut = false;
    try {
        ScanArticle(article, member.c_str(), viewTop_, viewBottom_, font_);
        laidOut = true;
    } catch (const FatalErrorThrown& fatal) {
        if (unterminated != std::string::npos &&
            OneLineMessage(fatal.text) == "Unexpected end of file !")
            Report(LineAt(unterminated), true,
                   "unterminated tag " + Quoted(text_.substr(unterminated, 6)) +
                       ": no \"#>\" follows");
        else
            Report(1, true, OneLineMessage(fatal.Full()));
    }
    if (laidOut) {
        CheckRows(*article);
        CheckFaces(*article);
        CheckLinks(*article);
        if (pictures) CheckPictures(*article);
    }
    ReleaseArticle(article);
    delete article;
    return std::move(result_);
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
            Report(LineAt(p), false,
                   "'" + PrintableBytes(w + p, 4) + "' is not a tag; the reader shows it as text");
            ++p;
            continue;
        }
        const size_t word = p + 2;
        size_t close = word;
        while (close < n && !(w[close] == '#' && w[close + 1] == '>')) ++close;
        if (close >= n) return p;
        if (work.find('\n', p) < close)
            Report(LineAt(p), false,
                   "tag " + Quoted(work.substr(p, 6)) +
                       " has no \"#>\" on its line; the reader "
                       "reads on to the \"#>\" on line " +
                       std::to_string(LineAt(close)) + ", and the text in between does not show");
        CheckTag(work.substr(word, 4),
                 close > word + 5 ? work.substr(word + 5, close - word - 5) : "", p);
        p = close + 2;
    }
    if (justifiedAt_ != std::string::npos)
        Report(LineAt(justifiedAt_), false,
               "JUST is not ended by JEND; every row from here to the end is justified");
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
        Report(line, false,
               "tag word " + Quoted(word) + " is unknown (the reader knows " + Listed(near) +
                   "); the tag is removed and does nothing");
        return;
    }
    const std::string number = parameter.substr(0, kNumberParameterLength);
    if (word == "TITL" && parameter.size() > size_t(kTitleLength)) {
        Report(line, false,
               "title is " + std::to_string(parameter.size()) +
                   " characters; the title box shows " + std::to_string(kTitleLength) +
                   " and cuts " + Quoted(parameter.substr(size_t(kTitleLength))));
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
            Report(line, false,
                   "COLR " + Quoted(parameter) + " is not six hex digits (RRGGBB); the reader " +
                       (read ? "shows " + Hex6(rgb) : "ignores it and keeps " + Hex6(colour_)));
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
            const std::string heightText = "line height " + std::to_string(height);
            Report(line, false,
                   "FTSZ " + Quoted(parameter) +
                       " is not 'WIDTH, HEIGHT' in whole pixels; the reader " +
                       (read == 0 ? "keeps" : "reads") + " width " + std::to_string(width) +
                       " and " + (read == 1 ? "keeps " : "") + heightText + octal);
        }
        if (read >= 1 && (width < 0 || width > kWidestCell))
            Report(line, false,
                   "FTSZ " + Quoted(parameter) + ": width " + std::to_string(width) +
                       " is out of range (0 to " + std::to_string(kWidestCell) +
                       "; 0 is the face's own width)");
        if (read >= 2 && (height < 1 || height >= kPageRows))
            Report(line, false,
                   "FTSZ " + Quoted(parameter) + ": line height " + std::to_string(height) +
                       " is out of range (1 to " + std::to_string(kPageRows - 1) +
                       "; the page is " + std::to_string(kPageRows) + " rows high)");
        width_ = width;
        height_ = height;
    } else if (word == "FTPE") {
        const std::vector<std::string> styles = StyleWords();
        const std::string style = parameter.substr(0, 4);
        if (std::find(styles.begin(), styles.end(), style) == styles.end())
            Report(line, false,
                   "FTPE " + Quoted(parameter) + " is no style word (" + Listed(styles) +
                       "); the reader keeps the style in force");
        // The bitmap font ends justification.
        if (style == "BITS") justifiedAt_ = std::string::npos;
    }
}

void DocumentChecker::CheckRows(const Article& a)
{
    const int32_t column = a.TwoColumns == 1 ? 312 : 632;
    int row = 0;
    for (int32_t i = 0; i < a.ArtLinesNum;) {
        int32_t right = a.Lines[i].Right;
        int32_t j = i + 1;
        for (; j < a.ArtLinesNum && a.Lines[j].Top == a.Lines[i].Top; ++j)
            if (a.Lines[j].Right > right) right = a.Lines[j].Right;
        ++row;
        if (right > column)
            Report(row, false,
                   "row is " + std::to_string(right - column) + " pixels wider than its column (" +
                       std::to_string(column) + ")");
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
        size_t cursor = 0;
        Report(LineOf(("FTNM=" + face).c_str(), &cursor), false,
               "face '" + face + "' falls back to " + text::FamilyOf(node->Font));
    }
}

void DocumentChecker::CheckLinks(const Article& a)
{
    size_t cursor = 0;
    const char* last = nullptr;
    for (int32_t i = 0; i < a.ArtLinesNum; ++i) {
        const char* command = a.Lines[i].Command;
        if (!command || command == last) continue;
        last = command;
        CheckCommand(LineOf(command, &cursor), command);
    }
    cursor = 0;
    for (const ArticleIcon* icon = a.Icons; icon; icon = icon->Next)
        if (icon->Command) CheckCommand(LineOf(icon->Command, &cursor), icon->Command);
}

void DocumentChecker::CheckCommand(int line, const char* command)
{
    if (CommandIs(command, "ART:")) {
        const char* target = command + 4;
        if (!HasMember(target))
            Report(line, true, std::string("ART: target ") + target + " matches no member");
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
            Report(
                line, false,
                "URL '" +
                    PrintableBytes(reinterpret_cast<const uint8_t*>(target), std::strlen(target)) +
                    "' is not an http:, https: or mailto: address; the web edition shows it as "
                    "plain text");
        else if (!ValidUrl(target))
            Report(line, false, std::string("malformed URL: ") + target);
    } else if (CommandIs(command, "mailto:")) {
        if (!ValidMailto(command))
            Report(line, false, std::string("malformed mail address: ") + command);
    }
}

// Each picture, and all of them together: the reader decodes a document's pictures at once,
// within a budget, and stops at the one that passes it.
void DocumentChecker::CheckPictures(const Article& a)
{
    size_t cursor = 0;
    std::set<std::string> loaded;  // as the reader shares: names of the icons before
    int64_t pixels = 0;
    bool overBudget = false;
    auto check = [&](int line, const char* name) {
        const DecodedPicture* picture = CheckPicture(line, name);
        if (!picture || overBudget || loaded.count(StoredMemberName(name))) return;
        pixels += picture->Pixels;
        if (pixels <= kDocumentPicturePixels) return;
        overBudget = true;
        try {
            PicturesOverBudget(name, pixels);
        } catch (const FatalErrorThrown& fatal) {
            Report(line, true,
                   "picture " + std::string(name) + ": " + OneLineMessage(fatal.Full()));
        }
    };
    for (const ArticleIcon* icon = a.Icons; icon; icon = icon->Next) {
        const int line = LineOf(icon->Name, &cursor);
        check(line, icon->Name);
        if (icon->HasHover) check(line, icon->HoverName);
        loaded.insert(StoredMemberName(icon->Name));
        if (icon->HasHover) loaded.insert(StoredMemberName(icon->HoverName));
    }
}

// Null when the picture does not load.
const DocumentChecker::DecodedPicture* DocumentChecker::CheckPicture(int line, const char* name)
{
    if (!HasMember(name)) {
        Report(line, true, std::string("picture ") + name + " matches no member");
        return nullptr;
    }
    const std::string stored = StoredMemberName(name);
    auto found = pictures_.find(stored);
    if (found == pictures_.end()) {
        DecodedPicture decoded{};
        Picture picture{};
        try {
            LoadPicture(name, &picture);
            decoded.Pixels = int64_t{picture.Width} * picture.Height;
            std::free(picture.Pixels);
        } catch (const FatalErrorThrown& fatal) {
            decoded.Why = OneLineMessage(fatal.Full());
        }
        found = pictures_.emplace(stored, decoded).first;
    }
    if (found->second.Why.empty()) return &found->second;
    Report(line, true, "picture " + std::string(name) + ": " + found->second.Why);
    return nullptr;
}
