// Code page 437 against Unicode: typed characters in, UTF-8 out, and its capitals folded.
#include <array>

#include "platform/text/text.h"

namespace text {
namespace {

// The small letter of a Unicode capital, for the scripts code page 437 holds.
uint32_t SmallLetter(uint32_t c)
{
    if (c >= 'A' && c <= 'Z') return c + 32;
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return c + 32;     // Latin-1 capitals
    if (c >= 0x391 && c <= 0x3A9 && c != 0x3A2) return c + 32;  // Greek capitals
    return c;
}

}  // namespace

uint8_t CodePage437Of(uint32_t character)
{
    if (character < 0x20) return 0;
    for (int b = 0x20; b < 256; ++b)
        if (kCodePage437[b] == character) return uint8_t(b);
    return 0;
}

std::string Utf8FromCodePage437(const uint8_t* bytes, size_t length)
{
    std::string out;
    out.reserve(length + length / 4);
    for (size_t i = 0; i < length; ++i) {
        const uint8_t b = bytes[i];
        if (b == '\r' || b == '\n') {
            out += '\n';
            if (b == '\r' && i + 1 < length && bytes[i + 1] == '\n') ++i;
            continue;
        }
        AppendUtf8(out, b == '\t' ? '\t' : kCodePage437[b]);
    }
    return out;
}

void AppendUtf8(std::string& out, uint32_t c)
{
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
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

std::vector<uint32_t> Utf8CodePoints(const std::string& utf8)
{
    std::vector<uint32_t> out;
    for (size_t i = 0; i < utf8.size();) {
        const auto lead = static_cast<uint8_t>(utf8[i]);
        const int extra = lead < 0x80         ? 0
                          : (lead >> 5) == 6  ? 1
                          : (lead >> 4) == 14 ? 2
                          : (lead >> 3) == 30 ? 3
                                              : -1;
        if (extra < 0 || utf8.size() - i <= size_t(extra)) return {};
        uint32_t c = extra == 0 ? lead : lead & (0x3Fu >> extra);
        for (int k = 1; k <= extra; ++k) {
            const auto next = static_cast<uint8_t>(utf8[i + size_t(k)]);
            if ((next & 0xC0) != 0x80) return {};
            c = c << 6 | (next & 0x3F);
        }
        out.push_back(c);
        i += size_t(extra) + 1;
    }
    return out;
}

uint8_t FoldCase437(uint8_t byte)
{
    static const std::array<uint8_t, 256> folded = [] {
        std::array<uint8_t, 256> table{};
        for (int b = 0; b < 256; ++b) {
            table[b] = uint8_t(b);
            const uint32_t small = SmallLetter(kCodePage437[b]);
            if (small == kCodePage437[b]) continue;
            for (int s = 0; s < 256; ++s)
                if (kCodePage437[s] == small) table[b] = uint8_t(s);
        }
        return table;
    }();
    return folded[byte];
}

}  // namespace text
