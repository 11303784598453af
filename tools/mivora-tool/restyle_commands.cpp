// lit, highlights, map and font: the panel's binary members made from ordinary pictures and
// back, so that an author restyles an issue with an image editor. The reader's own loaders
// and its own highlight walk do the reading and the cutting.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "commands.h"
#include "core/fatal.h"
#include "data/archive.h"
#include "data/gif.h"
#include "data/picture.h"
#include "image.h"
#include "platform/files.h"
#include "platform/picture_writer.h"
#include "viewer/panel.h"

namespace {

constexpr int32_t kScreenWidth = 640;
constexpr int32_t kScreenHeight = 480;

// The font's picture: 16 x 16 cells of 8 x 16 pixels in code order, row by row, each cell
// framed by a one-pixel grid line.
constexpr int kCellsAcross = 16;
// Eight pixels of glyph and one of grid line across; sixteen and one down.
constexpr int kPitchX = 9;
constexpr int kPitchY = 17;
// The leading 1 is the line at the left or top edge; each cell brings its own closing line. That
// makes 1 + 16 * 9 = 145 across and 1 + 16 * 17 = 273 down.
constexpr int kGridWidth = 1 + kCellsAcross * kPitchX;
constexpr int kGridHeight = 1 + kCellsAcross * kPitchY;
constexpr uint8_t kGridColour[3] = {0x30, 0x48, 0x80};

// A name ends in `tail` (lower case), the name in any case.
bool EndsWithIgnoringCase(const std::string& text, const char* tail)
{
    const size_t n = std::strlen(tail);
    if (text.size() < n) return false;
    for (size_t i = 0; i < n; ++i) {
        char c = text[text.size() - n + i];
        // Only the name is folded, and only A to Z; a `tail` with a capital in it would never
        // match.
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
        if (c != tail[i]) return false;
    }
    return true;
}

// An author's picture or font: a regular file (a FIFO would hang the read), at most what the
// largest picture the reader takes could need.
std::vector<uint8_t> ReadInput(const char* path)
{
    RequireExisting(path);
    std::string why;
    std::FILE* in = plat::OpenRegularStream(path, &why);
    if (!in) ToolError("Cannot read file !", path, why);
    std::vector<uint8_t> bytes;
    uint8_t block[65536];
    size_t n = 0;
    while ((n = std::fread(block, 1, sizeof block, in)) > 0) {
        bytes.insert(bytes.end(), block, block + n);
        // Checked after each block, so an endless or huge file is given up at most one block past
        // the limit of four bytes a pixel.
        if (bytes.size() > size_t(kMaxPicturePixels) * 4)
            ToolError("Cannot read file !", path, "too large for a picture of the reader's");
    }
    // The error flag belongs to the stream, so it is taken before fclose. A read error ends the
    // loop just as the end of the file does; without this test a cut-off file would pass for a
    // whole one.
    const bool failed = std::ferror(in);
    std::fclose(in);
    if (failed) ToolError("Cannot read file !", path, std::strerror(errno));
    return bytes;
}

// A PNG of the author's as the reader decodes one, `width` x `height` or refused.
Picture ReadPicture(const char* path, int32_t width, int32_t height)
{
    const std::vector<uint8_t> bytes = ReadInput(path);
    Picture picture{};
    DecodePng(path, bytes.data(), static_cast<int32_t>(bytes.size()), &picture);
    // The callers walk the pixels with fixed dimensions and no bounds checks of their own, so the
    // size must match exactly. They also own `Pixels` afterwards and release it with free.
    if (picture.Width != width || picture.Height != height)
        ToolError("Bad picture size !", path,
                  SizeText(picture.Width, picture.Height) + ", not " + SizeText(width, height));
    return picture;
}

// ToolError has to end the command here, since no value is returned after it.
int Variant(const char* text)
{
    if (!std::strcmp(text, "0")) return 0;
    if (!std::strcmp(text, "1")) return 1;
    ToolError("Bad panel variant !", text, "give 0 or 1");
}

// ---- the commands' halves -------------------------------------------------------------------

void MapToPng(const char* in, const char* out)
{
    const std::vector<uint8_t> bytes = ReadInput(in);
    IndexedPicture map{};
    uint8_t palette[768];
    const char* why = nullptr;
    if (!DecodeGif(bytes.data(), bytes.size(), &map, palette, &why))
        ToolError("GIF Loader Error !", in, why ? why : "not a GIF the reader reads");
    PngLayout layout{map.Width, map.Height};
    // The indices are written as they are, not as colours: they are the map's values, and two
    // entries of the same colour would become one if the picture went through RGB.
    layout.ColorType = 3;  // palette
    layout.Palette.assign(palette, palette + 768);
    WriteFile(out, EncodePng(layout, map.Indices));
    std::free(map.Indices);
}

void MapFromPng(const char* in, const char* out)
{
    const std::vector<uint8_t> bytes = ReadInput(in);
    IndexedPicture map{};
    uint8_t palette[768];
    std::string why;
    if (!DecodeIndexedPng(bytes.data(), bytes.size(), &map, palette, &why))
        ToolError("PNG - format error !", in, why);
    // This must come before the copy below, which takes 640 * 480 indices without looking at the
    // map's own size.
    if (map.Width != kScreenWidth || map.Height != kScreenHeight)
        ToolError("Bad picture size !", in,
                  SizeText(map.Width, map.Height) + "; a hot-spot map is 640 x 480");
    // All 256 entries are handed over in palette order, used or not, so that index n still goes
    // with entry n.
    std::vector<gen::Rgb> colours;
    for (int i = 0; i < 256; ++i)
        colours.push_back({float(palette[3 * i]), float(palette[3 * i + 1]), float(palette[3 * i + 2])});
    const std::vector<uint8_t> indices(map.Indices, map.Indices + kScreenWidth * kScreenHeight);
    std::free(map.Indices);
    WriteFile(out, gen::GifOf(kScreenWidth, kScreenHeight, indices, colours));
}

void FontToPng(const char* in, const char* out)
{
    const std::vector<uint8_t> font = ReadInput(in);
    // 256 codes of 16 rows, one byte a row, make 4096; the loop below indexes the font on the
    // strength of this.
    if (font.size() != 4096)
        ToolError("ERROR IN *.FNT FILE !", in, std::to_string(font.size()) + " bytes, not 4096");
    std::vector<uint8_t> rgb(size_t{kGridWidth} * kGridHeight * 3);
    for (int y = 0; y < kGridHeight; ++y)
        for (int x = 0; x < kGridWidth; ++x) {
            uint8_t* p = &rgb[(size_t(y) * kGridWidth + x) * 3];
            // Position inside the cell, the grid line being column 8 or row 16: x = 1 gives 0, x =
            // 9 gives 8, x = 10 starts the next cell at 0. At x = 0 or y = 0 the remainder is -1,
            // which is why the edges are tested by themselves before cx and cy are used.
            const int cx = (x - 1) % kPitchX, cy = (y - 1) % kPitchY;
            if (x == 0 || y == 0 || cx == 8 || cy == 16) {
                std::memcpy(p, kGridColour, 3);
                continue;
            }
            // The pixel at x = 10, y = 69 lies in cell column 9 / 9 = 1 and cell row 68 / 17 = 4,
            // so it belongs to code 4 * 16 + 1 = 65.
            const int code = (y - 1) / kPitchY * kCellsAcross + (x - 1) / kPitchX;
            // The top bit of a row's byte is its leftmost pixel, hence 7 - cx.
            const bool ink = font[size_t(code) * 16 + cy] >> (7 - cx) & 1;
            std::memset(p, ink ? 255 : 0, 3);
        }
    WriteFile(out, EncodePng(PngLayout{kGridWidth, kGridHeight}, rgb.data()));
}

void FontFromPng(const char* in, const char* out)
{
    Picture grid = ReadPicture(in, kGridWidth, kGridHeight);
    // Starts as all paper; the loop only sets bits. The grid lines are never sampled, so their
    // colour in the edited picture does not matter.
    std::vector<uint8_t> font(4096, 0);
    for (int code = 0; code < 256; ++code)
        for (int row = 0; row < 16; ++row)
            for (int column = 0; column < 8; ++column) {
                // The inverse of FontToPng's division: code 65 starts at x = 1 + 1 * 9 = 10 and y
                // = 1 + 4 * 17 = 69.
                const int x = 1 + code % kCellsAcross * kPitchX + column;
                const int y = 1 + code / kCellsAcross * kPitchY + row;
                // Three channels of five bits each, so their sum runs from 0 to 93 and 47 is the
                // first value above half.
                const uint16_t p = grid.Pixels[y * kGridWidth + x];
                // Ink is whatever is lighter than middle grey.
                if ((p >> 10 & 31) + (p >> 5 & 31) + (p & 31) >= 47)
                    font[size_t(code) * 16 + row] |= uint8_t(0x80 >> column);
            }
    std::free(grid.Pixels);
    WriteFile(out, font);
}

// A member and its picture, told apart by their extensions: MEMBER to .png, or .png to MEMBER.
int ConvertEitherWay(int argc, char** argv, const char* member,
                     void (*toPng)(const char*, const char*),
                     void (*fromPng)(const char*, const char*), const char* usage)
{
    // The direction comes from the extensions alone. A pair that fits neither way, such as two
    // .png names, gets the usage line and no file is touched.
    if (argc != 2) ToolError(usage);
    if (EndsWithIgnoringCase(argv[0], member) && EndsWithIgnoringCase(argv[1], ".png"))
        toPng(argv[0], argv[1]);
    else if (EndsWithIgnoringCase(argv[0], ".png") && EndsWithIgnoringCase(argv[1], member))
        fromPng(argv[0], argv[1]);
    else
        ToolError(usage);
    return 0;
}

}  // namespace

int ToolLit(int argc, char** argv)
{
    if (argc != 3) ToolError("Usage: mivora-tool lit ISSUE 0|1 OUT.png");
    // Parsed before the issue is opened, so that a bad variant ends the command with nothing
    // loaded.
    const int variant = Variant(argv[1]);
    OpenIssue(argv[0]);
    LoadPanelPictures();
    LoadHotSpotMaps();
    const Picture& panel = variant == 0 ? Panels.Panel0 : Panels.Panel1;
    const HotSpotMap& map = variant == 0 ? Panels.HotSpots0 : Panels.HotSpots1;
    // A copy, so that the highlights are painted over the panel without changing the loaded
    // picture. `panel` and `map` refer into Panels and must not be used after FreePanelImages.
    std::vector<uint16_t> lit(panel.Pixels, panel.Pixels + kScreenWidth * kScreenHeight);
    for (int v = 0; v < 8; ++v) PaintHighlight(map, v, kScreenWidth, kScreenHeight, lit.data());
    WriteFile(argv[2], EncodePng555(kScreenWidth, kScreenHeight, lit.data()));
    FreePanelImages();
    FreeArchive();
    return 0;
}

// The way back from ToolLit: the edited picture is cut up by the variant's hot-spot map, and each
// piece is written into the folder under its member's name. The map comes from the issue itself,
// so it has to be in place before this runs.
int ToolHighlights(int argc, char** argv)
{
    if (argc != 3) ToolError("Usage: mivora-tool highlights DIR 0|1 LIT.png");
    const int variant = Variant(argv[1]);
    const std::string folder = argv[0];
    RequireExisting(folder.c_str());
    std::error_code error;
    if (!std::filesystem::is_directory(folder, error))
        ToolError("Not a directory !", folder, "highlights are written into an issue folder");
    Picture lit = ReadPicture(argv[2], kScreenWidth, kScreenHeight);
    OpenIssue(folder.c_str());
    const PanelVariantMembers& members = PanelMembers[variant];
    IndexedPicture values{};
    uint8_t palette[768];
    LoadGif(members.Map, &values, palette);
    // CutHighlight is given the fixed screen size, so a map of any other size has to be turned
    // away first.
    RequireScreenSize(values.Width, values.Height, values.Indices, members.Map);
    HotSpotMap map{};
    map.Width = values.Width;
    map.Height = values.Height;
    // Borrowed, not copied: the indices are released once, through `values`, after the last cut.
    map.Values = values.Indices;
    for (int v = 0; v < 8; ++v) {
        // A variant need not have all eight highlights; a null name marks one it lacks.
        if (!members.Highlights[v]) continue;
        const std::vector<uint16_t> cut =
            CutHighlight(map, v, kScreenWidth, kScreenHeight, lit.Pixels);
        // Two bytes a pixel, low byte first, with no header: the size is not recorded in the
        // member.
        std::vector<uint8_t> bytes;
        for (uint16_t p : cut) {
            bytes.push_back(uint8_t(p));
            bytes.push_back(uint8_t(p >> 8));
        }
        const std::string out = folder + "/" + members.Highlights[v];
        WriteFile(out.c_str(), bytes.data(), bytes.size());
    }
    std::free(values.Indices);
    std::free(lit.Pixels);
    FreeArchive();
    return 0;
}

int ToolMap(int argc, char** argv)
{
    return ConvertEitherWay(argc, argv, ".gif", MapToPng, MapFromPng,
                            "Usage: mivora-tool map IN OUT  (a .gif to a .png, or back)");
}

// FontToPng draws ink as 255 and paper as 0, well to either side of FontFromPng's threshold, so an
// unedited font comes back byte for byte.
int ToolFont(int argc, char** argv)
{
    return ConvertEitherWay(argc, argv, ".fnt", FontToPng, FontFromPng,
                            "Usage: mivora-tool font IN OUT  (a .fnt to a .png, or back)");
}
