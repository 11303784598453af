// Code page 437 against Unicode: typed characters in, UTF-8 out, and its capitals folded.
#include <array>

#include "platform/text/text.h"

namespace text {
namespace {

// The small letter of a Unicode capital, for the scripts code page 437 holds.
uint32_t SmallLetter(uint32_t c)
{
    if (c >= 'A' && c <= 'Z') return c + 32;
    // 0xD7 is the multiplication sign, not a letter; adding 32 would turn it into 0xF7, the
    // division sign, which the code page holds.
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return c + 32;     // Latin-1 capitals
    if (c >= 0x391 && c <= 0x3A9 && c != 0x3A2) return c + 32;  // Greek capitals
    return c;
}

}  // namespace

// Searches from 0x20 up, so the pictures of bytes 1 to 31 are not found: 0xE9 gives 0x82, but
// 0x263A gives 0, the answer for "no such byte". ByteOf below does find those pictures.
uint8_t CodePage437Of(uint32_t character)
{
    if (character < 0x20) return 0;
    for (int b = 0x20; b < 256; ++b)
        if (kCodePage437[b] == character) return uint8_t(b);
    return 0;
}

// CR LF, a lone CR and a lone LF each become one '\n'. Other bytes go through the table, so
// control codes come out as their pictures.
std::string Utf8FromCodePage437(const uint8_t* bytes, size_t length)
{
    std::string out;
    out.reserve(length + length / 4);
    for (size_t i = 0; i < length; ++i) {
        const uint8_t b = bytes[i];
        if (b == '\r' || b == '\n') {
            out += '\n';
            // Steps over the LF of a pair, which would otherwise add a second line end.
            if (b == '\r' && i + 1 < length && bytes[i + 1] == '\n') ++i;
            continue;
        }
        // The table has a picture (0x25CB) for byte 9, so a tab must bypass it to stay a tab.
        AppendUtf8(out, b == '\t' ? '\t' : kCodePage437[b]);
    }
    return out;
}

void AppendUtf8(std::string& out, uint32_t c)
{
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        // 0xE9 becomes C3 A9: the upper bits, 3, go into the lead byte and the low six, 0x29, into
        // the continuation byte. The longer forms below split the same way, six bits to a byte.
        out += char(0xC0 | c >> 6);
        out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += char(0xE0 | c >> 12);
        out += char(0x80 | (c >> 6 & 0x3F));
        out += char(0x80 | (c & 0x3F));
    } else {
        out += char(0xF0 | c >> 18);
        out += char(0x80 | (c >> 12 & 0x3F));
        out += char(0x80 | (c >> 6 & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
}

namespace {

// The character at `i` and its length in bytes; 0 for bytes that are not UTF-8 there (a
// stray continuation byte, a cut sequence, an overlong form, a surrogate, past U+10FFFF).
size_t DecodeUtf8(std::string_view utf8, size_t i, uint32_t* character)
{
    const auto lead = static_cast<uint8_t>(utf8[i]);
    // The lead byte's high bits tell how many continuation bytes follow; -1 marks a byte that
    // cannot start a character.
    const int extra = lead < 0x80         ? 0
                      : (lead >> 5) == 6  ? 1
                      : (lead >> 4) == 14 ? 2
                      : (lead >> 3) == 30 ? 3
                                          : -1;
    // `i` must lie inside the text. A sequence needs extra + 1 bytes, so having only `extra` left
    // means it is cut off.
    if (extra < 0 || utf8.size() - i <= size_t(extra)) return 0;
    // The shifted mask keeps the lead byte's payload: 0x1F, 0x0F or 0x07 for one, two or three
    // continuation bytes.
    uint32_t c = extra == 0 ? lead : lead & (0x3Fu >> extra);
    for (int k = 1; k <= extra; ++k) {
        const auto next = static_cast<uint8_t>(utf8[i + size_t(k)]);
        if ((next & 0xC0) != 0x80) return 0;
        c = c << 6 | (next & 0x3F);
    }
    static constexpr uint32_t kLeast[4] = {0, 0x80, 0x800, 0x10000};
    // The least value for each length rejects overlong forms: C0 80 decodes to 0, below the 0x80
    // that two bytes must reach.
    if (c < kLeast[extra] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return 0;
    *character = c;
    return size_t(extra) + 1;
}

}  // namespace

// All or nothing: one malformed sequence empties the result, so malformed text and empty text look
// the same to the caller.
std::vector<uint32_t> Utf8CodePoints(const std::string& utf8)
{
    std::vector<uint32_t> out;
    for (size_t i = 0; i < utf8.size();) {
        uint32_t c = 0;
        const size_t length = DecodeUtf8(utf8, i, &c);
        if (length == 0) return {};
        out.push_back(c);
        i += length;
    }
    return out;
}

// False for plain ASCII as well as for malformed text. `first` may already be set when a later bad
// byte makes the answer false, so it counts only when the result is true.
bool IsUtf8Beyond7Bits(std::string_view bytes, size_t* first)
{
    bool beyond = false;
    for (size_t i = 0; i < bytes.size();) {
        uint32_t c = 0;
        const size_t length = DecodeUtf8(bytes, i, &c);
        if (length == 0) return false;
        if (c >= 0x80 && !beyond) {
            beyond = true;
            if (first) *first = i;
        }
        i += length;
    }
    return beyond;
}

namespace {

// The code page's byte of a character beyond ASCII, 0 when it has none. Line ends, tabs and
// NUL stay bytes of their own; the pictures of the other control codes are characters.
uint8_t ByteOf(uint32_t c)
{
    // Starts at 1 so that 0 can only mean "none".
    for (int b = 1; b < 256; ++b)
        if (b != '\t' && b != '\n' && b != '\r' && kCodePage437[b] == c) return uint8_t(b);
    return 0;
}

}  // namespace

// Checked before the code page itself: a no-break space becomes a plain one, since rows never
// wrap and only spaces take the justification's extra room.
const std::vector<Neighbour>& CodePage437Neighbours()
{
    static const std::vector<Neighbour> table = {
        {0x00A0, " ", "no-break space"},
        {0x2002, " ", "en space"},
        {0x2003, " ", "em space"},
        {0x2007, " ", "figure space"},
        {0x2009, " ", "thin space"},
        {0x200A, " ", "hair space"},
        {0x202F, " ", "narrow no-break space"},
        {0x00AD, "", "soft hyphen"},
        {0x200B, "", "zero-width space"},
        {0x2060, "", "word joiner"},
        {0xFEFF, "", "zero-width no-break space (byte-order mark)"},
        {0x2010, "-", "hyphen"},
        {0x2011, "-", "non-breaking hyphen"},
        {0x2012, "-", "figure dash"},
        {0x2013, "-", "en dash"},
        {0x2014, "-", "em dash"},
        {0x2015, "-", "horizontal bar"},
        {0x2212, "-", "minus sign"},
        {0x2018, "'", "left single quotation mark"},
        {0x2019, "'", "right single quotation mark, apostrophe"},
        {0x201A, "'", "single low-9 quotation mark"},
        {0x201B, "'", "single high-reversed-9 quotation mark"},
        {0x2032, "'", "prime"},
        {0x00B4, "'", "acute accent"},
        {0x201C, "\"", "left double quotation mark"},
        {0x201D, "\"", "right double quotation mark"},
        {0x201E, "\"", "double low-9 quotation mark"},
        {0x201F, "\"", "double high-reversed-9 quotation mark"},
        {0x2033, "\"", "double prime"},
        {0x2039, "<", "single left-pointing angle quotation mark"},
        {0x203A, ">", "single right-pointing angle quotation mark"},
        {0x2026, "...", "horizontal ellipsis"},
        {0x2044, "/", "fraction slash"},
        {0x00D7, "x", "multiplication sign"},
        {0x00A9, "(c)", "copyright sign"},
        {0x00AE, "(R)", "registered sign"},
        {0x2122, "(TM)", "trade mark sign"},
    };
    return table;
}

namespace {

const Neighbour* NeighbourOf(uint32_t c)
{
    for (const Neighbour& n : CodePage437Neighbours())
        if (n.Character == c) return &n;
    return nullptr;
}

}  // namespace

// On success `missing` is npos, or the offset of the first character replaced by `substitute`. On
// failure the result is empty and `missing` is the offset that stopped it. Malformed bytes fail
// even with a substitute, and offsets count a skipped byte-order mark.
std::string CodePage437FromUtf8(std::string_view utf8, size_t* missing, char substitute)
{
    *missing = std::string_view::npos;
    std::string out;
    out.reserve(utf8.size());
    // Editors of another system start a file with a byte-order mark; it is no character.
    size_t i = utf8.starts_with("\xEF\xBB\xBF") ? 3 : 0;
    while (i < utf8.size()) {
        uint32_t c = 0;
        const size_t length = DecodeUtf8(utf8, i, &c);
        const Neighbour* neighbour = length > 0 && c >= 0x80 ? NeighbourOf(c) : nullptr;
        // 0 is also the right byte for a NUL in the text, so the tests below look at `length` and
        // `c` too, never at `byte` alone.
        const uint8_t byte = length == 0 ? 0 : c < 0x80 ? uint8_t(c) : ByteOf(c);
        if (length > 0 && c >= 0x80 && !neighbour && !byte && substitute) {
            if (*missing == std::string_view::npos) *missing = i;
            out += substitute;
            i += length;
            continue;
        }
        if (length == 0 || (c >= 0x80 && !neighbour && !byte)) {
            *missing = i;
            return {};
        }
        // A neighbour may add nothing (soft hyphen) or several bytes ("..."), so output and input
        // offsets drift apart.
        if (neighbour) out += neighbour->Bytes;
        else out += char(byte);
        i += length;
    }
    return out;
}

// Lists the characters that have neither a neighbour nor a byte, by their offset in the UTF-8.
// Malformed text gives an empty list too, the same as text with nothing missing.
std::vector<size_t> MissingFromCodePage437(std::string_view utf8)
{
    std::vector<size_t> offsets;
    for (size_t i = 0; i < utf8.size();) {
        uint32_t c = 0;
        const size_t length = DecodeUtf8(utf8, i, &c);
        if (length == 0) return {};
        if (c >= 0x80 && !NeighbourOf(c) && !ByteOf(c)) offsets.push_back(i);
        i += length;
    }
    return offsets;
}

// The table is built once, at the first call. 0x90 (É) folds to 0x82 (é).
uint8_t FoldCase437(uint8_t byte)
{
    static const std::array<uint8_t, 256> folded = [] {
        std::array<uint8_t, 256> table{};
        for (int b = 0; b < 256; ++b) {
            table[b] = uint8_t(b);
            const uint32_t small = SmallLetter(kCodePage437[b]);
            if (small == kCodePage437[b]) continue;
            // A capital whose small letter is not in the code page keeps its own byte: 0xE2 (Γ)
            // stays, while 0xE4 (Σ) becomes 0xE5 (σ).
            for (int s = 0; s < 256; ++s)
                if (kCodePage437[s] == small) table[b] = uint8_t(s);
        }
        return table;
    }();
    return folded[byte];
}

}  // namespace text
