// The one colour rule, the choice of loader by extension, and GIF members as pictures.
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/fatal.h"
#include "data/picture.h"

// Keeps the top five bits of each channel: red in bits 10-14, green in 5-9, blue in 0-4. For
// example (255, 128, 8) gives 31744 + 512 + 1 = 32257.
uint16_t PackRgb555(uint8_t r, uint8_t g, uint8_t b)
{
    // Tested on the full bytes, since after the shifts (7, 7, 7) is 0 just like black.
    if ((r | g | b) == 0) return 0;
    const auto pixel = static_cast<uint16_t>((r >> 3) << 10 | (g >> 3) << 5 | (b >> 3));
    // 0 is reserved for pure black (transparent): very dark colours become 1.
    return pixel != 0 ? pixel : 1;
}

namespace {

// Only `a` is folded, so `upper` must already be in capitals.
bool SameIgnoringCase(const char* a, const char* upper)
{
    for (; *a && *upper; ++a, ++upper) {
        char c = *a;
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        if (c != *upper) return false;
    }
    // Equal only if both strings ended together: "PN" and "PNGX" both differ from "PNG" here.
    return *a == *upper;
}

}  // namespace

void PictureTooLarge(const char* name, int64_t width, int64_t height)
{
    FatalErrorAt("Picture too large !", name,
                 std::to_string(width) + " x " + std::to_string(height) + " is more than " +
                     std::to_string(kMaxPicturePixels) + " pixels (8 screens of 640 x 480)");
}

void LoadPicture(const char* name, Picture* picture)
{
    // The first dot counts, even one in a directory part.
    const char* dot = std::strchr(name, '.');
    if (!dot) FatalErrorAt("File w/o extension !", name, "no dot; a picture is .png, .jpg or .gif");
    // For "a.b.png" this is "b.png", which matches no format and ends in the fatal error.
    const char* extension = dot + 1;
    if (SameIgnoringCase(extension, "PNG")) LoadPng(name, picture);
    else if (SameIgnoringCase(extension, "JPG")) LoadJpeg(name, picture);
    else if (SameIgnoringCase(extension, "GIF")) LoadGifPicture(name, picture);
    else FatalErrorAt("Unsupported Picture format !(GIF || PNG || JPG)", name,
                      "the text after the first dot, \"" + std::string(extension) +
                          "\", is not png, jpg or gif");
}

void LoadGifPicture(const char* name, Picture* picture)
{
    IndexedPicture indexed{};
    uint8_t palette[768];
    LoadGif(name, &indexed, palette);
    // Packing the 256 palette entries once leaves one lookup per pixel, and a byte index cannot
    // pass the table's end.
    uint16_t colours[256];
    for (int i = 0; i < 256; ++i)
        colours[i] = PackRgb555(palette[3 * i], palette[3 * i + 1], palette[3 * i + 2]);
    const int32_t count = indexed.Width * indexed.Height;
    picture->Width = indexed.Width;
    picture->Height = indexed.Height;
    picture->Pixels = static_cast<uint16_t*>(AllocZeroed(count * 2));
    for (int32_t i = 0; i < count; ++i) picture->Pixels[i] = colours[indexed.Indices[i]];
    // The index block was only a step on the way; the caller gets Pixels and frees it.
    std::free(indexed.Indices);
}
