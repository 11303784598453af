// picture and indices: a member through the loaders, written out for inspection.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "commands.h"
#include "core/fatal.h"
#include "data/archive.h"
#include "data/picture.h"
#include "platform/picture_writer.h"

namespace {

bool EndsWith(const std::string& text, const char* tail)
{
    // The length is tested first: for a text shorter than the tail, `text.size() - n` would wrap
    // round to a huge position and compare would throw.
    const size_t n = std::strlen(tail);
    return text.size() >= n && text.compare(text.size() - n, n, tail) == 0;
}

// Low byte first whatever the machine's own order: 640 (0x280) goes out as 80 02 00 00. The shifts
// work on an unsigned copy, so a negative value gives its two's complement bytes.
void PutLe32(std::vector<uint8_t>* out, int32_t value)
{
    const auto v = static_cast<uint32_t>(value);
    for (int b = 0; b < 4; ++b) out->push_back(static_cast<uint8_t>(v >> (8 * b)));
}

}  // namespace

std::string SizeText(int32_t width, int32_t height)
{
    return std::to_string(width) + " x " + std::to_string(height);
}

int ToolPicture(int argc, char** argv)
{
    if (argc != 3) ToolError("Usage: mivora-tool picture ARCHIVE NAME OUT");
    OpenToolArchive(argv[0]);
    Picture picture{};
    LoadPicture(argv[1], &picture);
    if (EndsWith(argv[2], ".png")) {
        if (picture.Width == 0 || picture.Height == 0)
            FatalErrorAt(
                "Empty picture !", argv[1],
                SizeText(picture.Width, picture.Height) + " pixels, which a PNG cannot hold");
        WriteFile(argv[2], EncodePng555(picture.Width, picture.Height, picture.Pixels));
    } else {
        // Any other extension gets the raw form: width and height in four bytes each, then two
        // bytes a pixel, low byte first. A 640 x 480 picture makes 8 + 614400 = 614408 bytes.
        std::vector<uint8_t> raw;
        PutLe32(&raw, picture.Width);
        PutLe32(&raw, picture.Height);
        const size_t count = static_cast<size_t>(picture.Width) * picture.Height;
        for (size_t i = 0; i < count; ++i) {
            raw.push_back(static_cast<uint8_t>(picture.Pixels[i]));
            raw.push_back(static_cast<uint8_t>(picture.Pixels[i] >> 8));
        }
        // The eight header bytes are there even for a picture without pixels, so WriteFile's
        // refusal of empty output is not met here.
        WriteFile(argv[2], raw);
    }
    std::free(picture.Pixels);
    FreeArchive();
    return 0;
}

int ToolIndices(int argc, char** argv)
{
    if (argc != 3) ToolError("Usage: mivora-tool indices ARCHIVE NAME OUT");
    OpenToolArchive(argv[0]);
    IndexedPicture picture{};
    uint8_t palette[768];
    LoadGif(argv[1], &picture, palette);
    std::vector<uint8_t> raw;
    PutLe32(&raw, picture.Width);
    PutLe32(&raw, picture.Height);
    // The palette goes out whole, 256 entries of three bytes, so the indices start at byte 776
    // whatever the picture uses. A 640 x 480 picture makes 776 + 307200 = 307976 bytes.
    raw.insert(raw.end(), palette, palette + 768);
    raw.insert(raw.end(), picture.Indices,
               picture.Indices + static_cast<size_t>(picture.Width) * picture.Height);
    WriteFile(argv[2], raw);
    std::free(picture.Indices);
    FreeArchive();
    return 0;
}
