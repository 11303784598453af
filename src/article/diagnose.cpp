// What the checker and the live preview say about a document that does not lay out.
#include <cstring>

#include "article/article.h"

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
    for (size_t i = 0; i < length && bytes[i]; ++i) out += bytes[i] >= 0x20 && bytes[i] < 0x7F ? char(bytes[i]) : '?';
    return out;
}

int LineAtOffset(const std::string& text, size_t offset)
{
    int line = 1;
    for (size_t i = 0; i < offset && i < text.size(); ++i) line += text[i] == '\n';
    return line;
}

LayoutFailure ExplainLayoutFailure(const uint8_t* bytes, int32_t size, const std::string& fatal)
{
    const std::string text(reinterpret_cast<const char*>(bytes), size_t(size));
    // The scan stops at the first tag with no "#>" after it.
    size_t lastClose = 0;
    for (size_t p = 0; p + 1 < size_t(size); ++p)
        if (bytes[p] == '#' && bytes[p + 1] == '>') lastClose = p + 2;
    size_t at = lastClose;
    while (at < size_t(size) && !IsMarkupTag(bytes + at)) ++at;
    if (at < size_t(size) && OneLineMessage(fatal) == "Unexpected end of file !")
        return {LineAtOffset(text, at),
                "unterminated tag '" + PrintableBytes(bytes + at, 6) + "': no \"#>\" follows"};
    return {1, OneLineMessage(fatal)};
}
