/*
 * Copies text one UTF-8 sequence at a time; what the decoder refuses is escaped as a single byte,
 * so the scan moves on by at least one byte each round.
 */
#include "core/printable.h"

#include <cstdint>
#include <cstdio>

namespace {

// Length of the valid UTF-8 sequence at `p` (of `left` bytes) that is no control character,
// else 0.
size_t PrintableSequence(const uint8_t* p, size_t left)
{
    const uint8_t c = p[0];
    if (c >= 0x20 && c < 0x7F) return 1;
    size_t length;
    uint32_t code;
    if (c >= 0xC2 && c <= 0xDF)
        length = 2, code = c & 0x1F;
    else if (c >= 0xE0 && c <= 0xEF)
        length = 3, code = c & 0x0F;
    else if (c >= 0xF0 && c <= 0xF4)
        length = 4, code = c & 0x07;
    else
        return 0;
    // Checked before the loop reads the following bytes, so a sequence cut off at the end is
    // refused, not read past.
    if (length > left) return 0;
    for (size_t i = 1; i < length; ++i) {
        if ((p[i] & 0xC0) != 0x80) return 0;
        code = code << 6 | (p[i] & 0x3F);
    }
    // Overlong forms, surrogates, beyond Unicode, and the C1 controls.
    static const uint32_t kSmallest[5] = {0, 0, 0x80, 0x800, 0x10000};
    // For example E0 80 AF decodes to 0x2F, below the 0x800 a three-byte form must reach, and C2
    // 85 decodes to the control 0x85.
    if (code < kSmallest[length] || (code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF ||
        code <= 0x9F)
        return 0;
    return length;
}

}  // namespace

std::string PrintableText(std::string_view bytes)
{
    std::string out;
    out.reserve(bytes.size());
    const auto* p = reinterpret_cast<const uint8_t*>(bytes.data());
    for (size_t i = 0; i < bytes.size();) {
        if (const size_t n = PrintableSequence(p + i, bytes.size() - i)) {
            out.append(bytes.substr(i, n));
            i += n;
        } else {
            char escaped[5];
            // Four characters and the terminator fill the buffer exactly.
            std::snprintf(escaped, sizeof escaped, "\\x%02x", p[i++]);
            out += escaped;
        }
    }
    return out;
}
