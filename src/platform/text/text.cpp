// GDI text on FreeType and fontconfig.
//
// A Font is a thin handle: what was asked for, plus a shared Instance (one face at one pixel
// size) holding the 256 advance widths and the 256 rendered glyphs. Instances and the
// fontconfig matches are cached for the whole run, because a layout makes a new font at
// every style tag and must not rasterise or match again each time.
#include "platform/text/text.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_ADVANCES_H
#include FT_SIZES_H
#include FT_SYNTHESIS_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include <strings.h>
#ifdef _WIN32
#include <filesystem>

#include "platform/paths.h"
#include "platform/win/wide.h"
#endif

namespace text {

// Bytes are OEM characters: code page 437, with its pictures for the control codes.
extern const uint16_t kCodePage437[256] = {
    0x0000, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022, 0x25D8, 0x25CB, 0x25D9,
    0x2642, 0x2640, 0x266A, 0x266B, 0x263C, 0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7,
    0x25AC, 0x21A8, 0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,
    0x0020, 0x0021, 0x0022, 0x0023, 0x0024, 0x0025, 0x0026, 0x0027, 0x0028, 0x0029, 0x002A,
    0x002B, 0x002C, 0x002D, 0x002E, 0x002F, 0x0030, 0x0031, 0x0032, 0x0033, 0x0034, 0x0035,
    0x0036, 0x0037, 0x0038, 0x0039, 0x003A, 0x003B, 0x003C, 0x003D, 0x003E, 0x003F, 0x0040,
    0x0041, 0x0042, 0x0043, 0x0044, 0x0045, 0x0046, 0x0047, 0x0048, 0x0049, 0x004A, 0x004B,
    0x004C, 0x004D, 0x004E, 0x004F, 0x0050, 0x0051, 0x0052, 0x0053, 0x0054, 0x0055, 0x0056,
    0x0057, 0x0058, 0x0059, 0x005A, 0x005B, 0x005C, 0x005D, 0x005E, 0x005F, 0x0060, 0x0061,
    0x0062, 0x0063, 0x0064, 0x0065, 0x0066, 0x0067, 0x0068, 0x0069, 0x006A, 0x006B, 0x006C,
    0x006D, 0x006E, 0x006F, 0x0070, 0x0071, 0x0072, 0x0073, 0x0074, 0x0075, 0x0076, 0x0077,
    0x0078, 0x0079, 0x007A, 0x007B, 0x007C, 0x007D, 0x007E, 0x2302,
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8,
    0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2,
    0x00FB, 0x00F9, 0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192, 0x00E1,
    0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA, 0x00BF, 0x2310, 0x00AC, 0x00BD,
    0x00BC, 0x00A1, 0x00AB, 0x00BB, 0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562,
    0x2556, 0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510, 0x2514, 0x2534,
    0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F, 0x255A, 0x2554, 0x2569, 0x2566, 0x2560,
    0x2550, 0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580, 0x03B1, 0x00DF, 0x0393,
    0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4, 0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6,
    0x03B5, 0x2229, 0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248, 0x00B0,
    0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,
};

namespace {

// Sizes beyond this are clamped: nothing on a 640 x 480 page needs more, and FreeType's
// fixed-point scales stay far from overflow.
constexpr int32_t kMaxPixels = 1024;

struct FaceEntry {
    FT_Face Face = nullptr;
    std::string File;
    bool Embolden = false;
    bool Oblique = false;  // fontconfig asked for a slant the face does not have
    bool Bitmap = false;   // fixed strikes only (Terminus)
    bool Fallback = false; // none of the faces the name asks for: fontconfig's last resort
};

struct Glyph {
    bool Ready = false;
    int32_t Left = 0;  // from the pen to the first column
    int32_t Top = 0;   // from the baseline up to the first row
    int32_t Width = 0;
    int32_t Rows = 0;
    std::vector<uint8_t> Coverage;  // Width x Rows, 0..32 (32 = opaque)
    std::vector<uint16_t> RowStart;  // per row: first and past-last non-zero column
    std::vector<uint16_t> RowEnd;
    // The inked pixels as offsets into a surface InkStride wide, for glyphs drawn whole.
    int32_t InkStride = -1;
    std::vector<uint32_t> SolidOffset;  // alpha 32: the colour is stored as it is
    std::vector<uint32_t> InkOffset;    // the rest is blended
    std::vector<uint8_t> InkAlpha;
};

struct Instance {
    FaceEntry* Entry = nullptr;
    FT_Size Size = nullptr;
    int32_t StrikeIndex = -1;
    FT_Matrix Matrix{};
    bool UseMatrix = false;
    int32_t Ascent = 0;
    int32_t Height = 0;
    double EmX = 0;  // pixels per em, across and down
    double EmY = 0;
    int32_t UnderlinePos = 0;  // below the baseline, pixels
    int32_t UnderlineThick = 1;
    int32_t Advance[256] = {};
    uint32_t GlyphIndex[256] = {};
    Glyph Glyphs[256];
    int32_t Users = 0;
};

// The caches live for the whole run (never destroyed, so still reachable at exit).
FT_Library g_library = nullptr;
bool g_fontconfigReady = false;
using MatchMap = std::map<std::tuple<std::string, int, int>, FaceEntry*>;  // face, bold, italic
using FaceMap = std::map<std::string, FaceEntry*>;                          // file + index
using InstanceMap = std::map<std::tuple<FaceEntry*, int32_t, int32_t, bool>, Instance*>;
MatchMap& g_matches = *new MatchMap;
FaceMap& g_faces = *new FaceMap;
InstanceMap& g_instances = *new InstanceMap;

#ifdef _WIN32
// The fonts shipped beside the programs, each file by itself rather than through a <dir> of
// fonts.conf: on Windows fontconfig tells its folder caches apart by the inode and the mtime
// second only, and with no inodes there it takes one folder's cache for another's written in
// the same second (the faces are then missing, or named with the wrong folder). A file added
// by itself is read directly, never through a cache. In the order a folder scan takes them.
bool AddShippedFonts()
{
    namespace fs = std::filesystem;
    std::error_code error;
    std::vector<std::pair<fs::path, fs::path>> files;  // folder, name
    const fs::path fonts = fs::path(plat::Wide(ProgramFolder())) / L"fonts";
    for (fs::recursive_directory_iterator it(fonts, error), end; !error && it != end; it.increment(error))
        if (it->is_regular_file(error) && it->path().extension() != L".conf")
            files.emplace_back(it->path().parent_path(), it->path().filename());
    std::sort(files.begin(), files.end());
    for (const auto& [folder, name] : files)
        FcConfigAppFontAddFile(nullptr, reinterpret_cast<const FcChar8*>((folder / name).string().c_str()));
    return true;
}
#endif

bool EnsureLibraries()
{
    if (!g_library && FT_Init_FreeType(&g_library) != 0) {
        g_library = nullptr;
        return false;
    }
    if (!g_fontconfigReady) {
        g_fontconfigReady = FcInit() == FcTrue;
#ifdef _WIN32
        if (g_fontconfigReady) AddShippedFonts();
#endif
    }
    return g_fontconfigReady;
}

FaceEntry* OpenFace(const char* file, int index)
{
    std::string key = std::string(file) + "#" + std::to_string(index);
    auto found = g_faces.find(key);
    if (found != g_faces.end()) return found->second;
    FT_Face face = nullptr;
    if (FT_New_Face(g_library, file, index, &face) != 0) return nullptr;
    auto* entry = new FaceEntry;
    entry->Face = face;
    entry->File = file;
    entry->Bitmap = !FT_IS_SCALABLE(face) && face->num_fixed_sizes > 0;
    FT_Select_Charmap(face, FT_ENCODING_UNICODE);
    g_faces[key] = entry;
    return entry;
}

// Windows faces fontconfig does not know by a metric alias: the stand-in and a fallback.
struct FaceAlias {
    const char* Name;
    const char* Family;
    const char* Fallback;
};
constexpr FaceAlias kFaceAliases[] = {
    {"", "Terminus", "monospace"},  // the system's fixed OEM font
    {"Terminal", "Terminus", "monospace"},
    {"Lucida Console", "DejaVu Sans Mono", "monospace"},
    {"Arial Narrow", "Liberation Sans Narrow", "sans-serif"},
};

// Whether `match` is none of the families the substituted `pattern` binds strongly: the name
// itself, its metric aliases (Arial: Liberation Sans) and our stand-ins. The rest are the
// generic families fontconfig appends for a name it does not know.
bool IsFallback(FcPattern* pattern, FcPattern* match)
{
    FcChar8* matched = nullptr;
    for (int m = 0; FcPatternGetString(match, FC_FAMILY, m, &matched) == FcResultMatch; ++m) {
        FcValue value;
        FcValueBinding binding;
        for (int i = 0; FcPatternGetWithBinding(pattern, FC_FAMILY, i, &value, &binding) == FcResultMatch; ++i)
            if (binding != FcValueBindingWeak && value.type == FcTypeString &&
                FcStrCmpIgnoreCase(value.u.s, matched) == 0)
                return false;
    }
    return true;
}

// fontconfig's best face for a name; face names are matched without regard to case.
FaceEntry* MatchFace(const char* face, bool bold, bool italic)
{
    std::string name;
    for (const char* c = face; *c; ++c) name += (static_cast<uint8_t>(*c) < 0x80) ? *c : '?';
    auto key = std::make_tuple(name, int(bold), int(italic));
    auto found = g_matches.find(key);
    if (found != g_matches.end()) return found->second;

    FcPattern* pattern = FcPatternCreate();
    const FaceAlias* alias = nullptr;
    for (const FaceAlias& a : kFaceAliases)
        if (strcasecmp(a.Name, name.c_str()) == 0) alias = &a;
    FcPatternAddString(pattern, FC_FAMILY,
                       reinterpret_cast<const FcChar8*>(alias ? alias->Family : name.c_str()));
    if (alias) FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(alias->Fallback));
    FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    FaceEntry* entry = nullptr;
    if (match) {
        FcChar8* file = nullptr;
        int index = 0;
        FcBool embolden = FcFalse;
        int slant = FC_SLANT_ROMAN;
        int weight = FC_WEIGHT_REGULAR;
        FcPatternGetInteger(match, FC_INDEX, 0, &index);
        FcPatternGetInteger(match, FC_SLANT, 0, &slant);
        FcPatternGetInteger(match, FC_WEIGHT, 0, &weight);
        FcPatternGetBool(match, FC_EMBOLDEN, 0, &embolden);
        if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch) {
            FaceEntry* opened = OpenFace(reinterpret_cast<const char*>(file), index);
            if (opened) {
                // One record per synthesis, so a face shared by two styles keeps both.
                entry = new FaceEntry(*opened);
                entry->Embolden = embolden == FcTrue || (bold && weight < FC_WEIGHT_DEMIBOLD);
                entry->Oblique = italic && slant == FC_SLANT_ROMAN;
                entry->Fallback = IsFallback(pattern, match);
            }
        }
        FcPatternDestroy(match);
    }
    FcPatternDestroy(pattern);
    g_matches[key] = entry;
    return entry;
}

int32_t RoundF26(FT_Pos value) { return static_cast<int32_t>((value + 32) >> 6); }

// A strike for a fixed face: the tallest whose cells fit the requested cell (any width when
// none is asked for), else the smallest. What still overhangs is cut off at the cell.
int32_t PickStrike(FT_Face face, int32_t cellWidth, int32_t cellHeight)
{
    const FT_Bitmap_Size* sizes = face->available_sizes;
    int32_t best = -1;
    int32_t smallest = 0;
    for (int32_t i = 0; i < face->num_fixed_sizes; ++i) {
        if (sizes[i].height < sizes[smallest].height) smallest = i;
        const bool fits = sizes[i].height <= cellHeight && (cellWidth <= 0 || sizes[i].width <= cellWidth);
        if (fits && (best < 0 || sizes[i].height > sizes[best].height)) best = i;
    }
    return best >= 0 ? best : smallest;
}

// The average character width GDI stretches a face by, in font units: the weighted average of
// the lower-case letters and the space that the first OS/2 table versions define. Faces with
// a newer table carry an average over all glyphs instead, which is much wider.
double AverageWidthUnits(FT_Face face, const TT_OS2* os2)
{
    static constexpr int kWeights[27] = {64, 14, 27, 35, 100, 20, 14, 42, 63, 3, 6, 35, 20, 56,
                                         56, 17, 4,  49, 56, 71,  31, 10, 18, 3,  18, 2, 166};
    int64_t sum = 0;
    for (int i = 0; i < 27; ++i) {
        const FT_UInt index = FT_Get_Char_Index(face, i < 26 ? 'a' + i : ' ');
        FT_Fixed advance = 0;
        if (index == 0 || FT_Get_Advance(face, index, FT_LOAD_NO_SCALE, &advance) != 0) {
            sum = -1;
            break;
        }
        sum += int64_t(advance) * kWeights[i];
    }
    // Rounded to whole units on purpose.
    if (sum > 0) return double((sum + 500) / 1000);  // NOLINT(bugprone-integer-division)
    if (os2 && os2->xAvgCharWidth > 0) return os2->xAvgCharWidth;
    return face->units_per_EM > 0 ? face->units_per_EM / 2.0 : 1024;
}

bool LoadGlyph(Instance* inst, int code)
{
    FT_Face face = inst->Entry->Face;
    FT_Activate_Size(inst->Size);
    if (inst->StrikeIndex >= 0) FT_Select_Size(face, inst->StrikeIndex);
    FT_Set_Transform(face, inst->UseMatrix ? &inst->Matrix : nullptr, nullptr);
    FT_Int32 flags = inst->Entry->Bitmap ? FT_LOAD_DEFAULT : FT_LOAD_TARGET_NORMAL;
    if (FT_Load_Glyph(face, inst->GlyphIndex[code], flags) != 0) return false;
    if (inst->Entry->Embolden && !inst->Entry->Bitmap) FT_GlyphSlot_Embolden(face->glyph);
    return true;
}

void MakeMetrics(Instance* inst, int32_t height, int32_t width)
{
    FaceEntry* entry = inst->Entry;
    FT_Face face = entry->Face;
    FT_New_Size(face, &inst->Size);
    FT_Activate_Size(inst->Size);
    for (int code = 0; code < 256; ++code)
        inst->GlyphIndex[code] = FT_Get_Char_Index(face, kCodePage437[code]);

    if (entry->Bitmap) {
        const int32_t cell = height > 0 ? height : (height < 0 ? -height : 16);
        inst->StrikeIndex = PickStrike(face, width, cell);
        FT_Select_Size(face, inst->StrikeIndex);
        const FT_Bitmap_Size& strike = face->available_sizes[inst->StrikeIndex];
        // A strike taller than the cell is centred on it, which loses the descenders first.
        inst->Height = std::min<int32_t>(strike.height, cell);
        inst->Ascent = RoundF26(face->size->metrics.ascender) - (strike.height - inst->Height) / 2;
        inst->UnderlinePos = std::min(1, inst->Height - inst->Ascent - 1);
        inst->UnderlineThick = 1;
        for (int code = 0; code < 256; ++code) {
            int32_t advance = strike.width;
            if (LoadGlyph(inst, code)) advance = RoundF26(face->glyph->advance.x);
            // A fixed font asked for a cell width keeps every code on that grid.
            inst->Advance[code] = width > 0 ? width : advance;
        }
        return;
    }

    // GDI sizes TrueType in whole pixels: the em that makes the cell height (Windows ascent +
    // descent) the requested height, rounded.
    TT_OS2* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
    const double units = face->units_per_EM > 0 ? face->units_per_EM : 2048;
    double cellUnits = 0;
    double ascentUnits = 0;
    if (os2 && os2->usWinAscent + os2->usWinDescent > 0) {
        cellUnits = double(os2->usWinAscent) + os2->usWinDescent;
        ascentUnits = os2->usWinAscent;
    } else {
        cellUnits = double(face->ascender) - face->descender;
        ascentUnits = face->ascender;
    }
    if (cellUnits <= 0) cellUnits = units, ascentUnits = units * 0.8;
    const double em = height > 0 ? height * units / cellUnits
                                 : (height < 0 ? -height : 16 * units / cellUnits);
    const int32_t ppemY = int32_t(std::clamp(std::lround(em), 1L, long(kMaxPixels)));
    double ppemX = ppemY;
    if (width > 0) {
        // Stretched until the average width, in whole pixels at this size, is the one asked for.
        const long average = std::max(1L, std::lround(AverageWidthUnits(face, os2) * ppemY / units));
        ppemX = std::clamp(double(ppemY) * width / double(average), 1.0, double(kMaxPixels));
    }
    FT_Set_Char_Size(face, FT_F26Dot6(ppemX * 64 + 0.5), FT_F26Dot6(ppemY) * 64, 72, 72);
    inst->EmX = double(FT_F26Dot6(ppemX * 64 + 0.5)) / 64;
    inst->EmY = ppemY;
    inst->Ascent = int32_t(std::lround(ascentUnits * ppemY / units));
    inst->Height = height > 0 ? height : int32_t(std::lround(cellUnits * ppemY / units));
    inst->UnderlinePos = std::max<int32_t>(1, int32_t(std::lround(-face->underline_position * ppemY / units)));
    inst->UnderlineThick =
        std::max<int32_t>(1, int32_t(std::lround(face->underline_thickness * ppemY / units)));
    if (entry->Oblique) {
        inst->UseMatrix = true;
        inst->Matrix = {0x10000, 0x0366A, 0, 0x10000};  // a 12 degree slant
    }
    for (int code = 0; code < 256; ++code)
        inst->Advance[code] = LoadGlyph(inst, code) ? RoundF26(face->glyph->advance.x) : 0;
}

// Instances nobody uses are kept for the next layout of the same document, up to a bound.
std::vector<Instance*>& g_idle = *new std::vector<Instance*>;
constexpr size_t kMaxIdle = 64;

Instance* AcquireInstance(FaceEntry* entry, int32_t height, int32_t width)
{
    auto key = std::make_tuple(entry, height, width, entry->Bitmap);
    auto found = g_instances.find(key);
    Instance* inst = nullptr;
    if (found != g_instances.end()) {
        inst = found->second;
        auto idle = std::find(g_idle.begin(), g_idle.end(), inst);
        if (idle != g_idle.end()) g_idle.erase(idle);
    } else {
        inst = new Instance;
        inst->Entry = entry;
        MakeMetrics(inst, height, width);
        g_instances[key] = inst;
    }
    ++inst->Users;
    return inst;
}

void ReleaseInstance(Instance* inst)
{
    if (--inst->Users > 0) return;
    g_idle.push_back(inst);
    if (g_idle.size() <= kMaxIdle) return;
    Instance* oldest = g_idle.front();
    g_idle.erase(g_idle.begin());
    for (auto it = g_instances.begin(); it != g_instances.end(); ++it) {
        if (it->second == oldest) {
            g_instances.erase(it);
            break;
        }
    }
    FT_Done_Size(oldest->Size);
    delete oldest;
}

// Fixed-font glyphs stay inside their cell, `advance` wide and `height` tall from `ascent`
// above the baseline, so that small cells never draw into their neighbours.
void CropToCell(Glyph& glyph, int32_t advance, int32_t ascent, int32_t height)
{
    const int32_t c0 = std::max(0, -glyph.Left);
    const int32_t c1 = std::max(c0, std::min(glyph.Width, advance - glyph.Left));
    const int32_t r0 = std::max(0, glyph.Top - ascent);
    const int32_t r1 = std::max(r0, std::min(glyph.Rows, glyph.Top - ascent + height));
    if (c0 == 0 && r0 == 0 && c1 == glyph.Width && r1 == glyph.Rows) return;
    std::vector<uint8_t> kept(size_t(c1 - c0) * (r1 - r0));
    for (int32_t r = r0; r < r1; ++r)
        std::copy_n(glyph.Coverage.data() + size_t(r) * glyph.Width + c0, c1 - c0,
                    kept.data() + size_t(r - r0) * (c1 - c0));
    glyph.Coverage = std::move(kept);
    glyph.Left += c0;
    glyph.Top -= r0;
    glyph.Width = c1 - c0;
    glyph.Rows = r1 - r0;
}

Glyph& GetGlyph(Instance* inst, uint8_t code)
{
    Glyph& glyph = inst->Glyphs[code];
    if (glyph.Ready) return glyph;
    glyph.Ready = true;
    if (!LoadGlyph(inst, code)) return glyph;
    FT_GlyphSlot slot = inst->Entry->Face->glyph;
    if (slot->format != FT_GLYPH_FORMAT_BITMAP && FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0)
        return glyph;
    const FT_Bitmap& bitmap = slot->bitmap;
    glyph.Left = slot->bitmap_left;
    glyph.Top = slot->bitmap_top;
    glyph.Width = static_cast<int32_t>(bitmap.width);
    glyph.Rows = static_cast<int32_t>(bitmap.rows);
    glyph.Coverage.assign(size_t(glyph.Width) * glyph.Rows, 0);
    for (int32_t r = 0; r < glyph.Rows; ++r) {
        const uint8_t* row = bitmap.buffer + r * bitmap.pitch;
        uint8_t* out = glyph.Coverage.data() + size_t(r) * glyph.Width;
        for (int32_t c = 0; c < glyph.Width; ++c) {
            if (bitmap.pixel_mode == FT_PIXEL_MODE_MONO)
                out[c] = (row[c >> 3] & (0x80 >> (c & 7))) ? 255 : 0;
            else if (bitmap.pixel_mode == FT_PIXEL_MODE_GRAY)
                out[c] = row[c];
        }
    }
    if (inst->Entry->Bitmap) {
        // Fixed fonts asked to embolden: smear one pixel to the right.
        if (inst->Entry->Embolden) {
            for (int32_t r = 0; r < glyph.Rows; ++r) {
                uint8_t* out = glyph.Coverage.data() + size_t(r) * glyph.Width;
                for (int32_t c = glyph.Width - 1; c > 0; --c) out[c] = std::max(out[c], out[c - 1]);
            }
        }
        CropToCell(glyph, inst->Advance[code], inst->Ascent, inst->Height);
    }
    // Blending works in 5-bit steps, like the frame's channels; spans skip the empty margins.
    glyph.RowStart.assign(size_t(glyph.Rows), 0);
    glyph.RowEnd.assign(size_t(glyph.Rows), 0);
    for (int32_t r = 0; r < glyph.Rows; ++r) {
        uint8_t* row = glyph.Coverage.data() + size_t(r) * glyph.Width;
        int32_t first = -1, last = -1;
        for (int32_t c = 0; c < glyph.Width; ++c) {
            row[c] = uint8_t((row[c] + 4) >> 3);
            if (row[c] == 0) continue;
            if (first < 0) first = c;
            last = c;
        }
        if (first >= 0) {
            glyph.RowStart[size_t(r)] = uint16_t(first);
            glyph.RowEnd[size_t(r)] = uint16_t(last + 1);
        }
    }
    return glyph;
}

// 5-5-5 spread so that the three channels can be scaled in one multiply.
inline uint32_t Spread(uint16_t p) { return (p | uint32_t(p) << 16) & 0x03E07C1Fu; }
inline uint16_t Unspread(uint32_t x) { return uint16_t((x & 0x7C1F) | ((x >> 16) & 0x03E0)); }

inline uint16_t Blend(uint16_t pixel, uint32_t colourSpread, uint32_t alpha)
{
    // No branches: alpha 0 gives the frame's pixel back and 32 the colour itself.
    const uint32_t d = Spread(pixel);
    return Unspread(((colourSpread * alpha + d * (32 - alpha)) >> 5) & 0x03E07C1Fu);
}

void DrawGlyphAt(Bitmap* surface, Glyph& glyph, int32_t penX, int32_t baseline,
                 uint32_t colourSpread)
{
    int32_t x0 = penX + glyph.Left;
    int32_t y0 = baseline - glyph.Top;
    if (x0 >= 0 && y0 >= 0 && x0 + glyph.Width <= surface->Width &&
        y0 + glyph.Rows <= surface->Height) {
        if (glyph.InkStride != surface->Width) {
            glyph.InkStride = surface->Width;
            glyph.SolidOffset.clear();
            glyph.InkOffset.clear();
            glyph.InkAlpha.clear();
            for (int32_t r = 0; r < glyph.Rows; ++r)
                for (int32_t c = glyph.RowStart[size_t(r)]; c < glyph.RowEnd[size_t(r)]; ++c) {
                    const uint8_t a = glyph.Coverage[size_t(r) * glyph.Width + c];
                    if (a == 0) continue;
                    if (a == 32) {
                        glyph.SolidOffset.push_back(uint32_t(r * surface->Width + c));
                        continue;
                    }
                    glyph.InkOffset.push_back(uint32_t(r * surface->Width + c));
                    glyph.InkAlpha.push_back(a);
                }
        }
        uint16_t* origin = surface->Pixels + size_t(y0) * surface->Width + x0;
        const size_t count = glyph.InkOffset.size();
        const uint32_t* offset = glyph.InkOffset.data();
        const uint8_t* alpha = glyph.InkAlpha.data();
        for (size_t i = 0; i < count; ++i) origin[offset[i]] = Blend(origin[offset[i]], colourSpread, alpha[i]);
        const uint16_t colour = Unspread(colourSpread);
        for (uint32_t solid : glyph.SolidOffset) origin[solid] = colour;
        return;
    }
    int32_t cStart = std::max(0, -x0);
    int32_t cEnd = std::min(glyph.Width, surface->Width - x0);
    int32_t rStart = std::max(0, -y0);
    int32_t rEnd = std::min(glyph.Rows, surface->Height - y0);
    for (int32_t r = rStart; r < rEnd; ++r) {
        const uint8_t* cov = glyph.Coverage.data() + size_t(r) * glyph.Width;
        uint16_t* dst = surface->Pixels + size_t(y0 + r) * surface->Width + x0;
        const int32_t from = std::max<int32_t>(cStart, glyph.RowStart[size_t(r)]);
        const int32_t to = std::min<int32_t>(cEnd, glyph.RowEnd[size_t(r)]);
        for (int32_t c = from; c < to; ++c) dst[c] = Blend(dst[c], colourSpread, cov[c]);
    }
}

void FillRow(Bitmap* surface, int32_t x0, int32_t x1, int32_t y, int32_t rows, uint16_t colour)
{
    x0 = std::max(0, x0);
    x1 = std::min(surface->Width, x1);
    for (int32_t r = 0; r < rows; ++r) {
        int32_t row = y + r;
        if (row < 0 || row >= surface->Height) continue;
        for (int32_t x = x0; x < x1; ++x) surface->Pixels[size_t(row) * surface->Width + x] = colour;
    }
}

// The pixels each byte adds beyond its advance: character extra, and for spaces their share
// of the break extra, the remainder going to the first spaces.
struct Spacing {
    int32_t PerBreak = 0;
    int32_t Remainder = 0;
    int32_t Breaks = 0;
    int32_t Extra(const DC* dc, uint8_t code)
    {
        int32_t extra = dc->CharExtra;
        if (code == ' ' && dc->BreakCount > 0) {
            extra += PerBreak + (Breaks < Remainder ? 1 : 0);
            ++Breaks;
        }
        return extra;
    }
    explicit Spacing(const DC* dc)
    {
        if (dc->BreakCount > 0) {
            PerBreak = dc->BreakExtra / dc->BreakCount;
            Remainder = dc->BreakExtra % dc->BreakCount;
        }
    }
};

// Requests are shared between equal fonts: a layout makes a font at every style tag, and a
// 256-byte face name in each would be most of its memory.
struct SharedRequest {
    FontRequest Request;
    int32_t Users = 0;
};
using RequestKey = std::tuple<std::string, int32_t, int32_t, int32_t, int32_t, int32_t>;
using RequestMap = std::map<RequestKey, SharedRequest*>;
RequestMap& g_requests = *new RequestMap;

SharedRequest* AcquireRequest(const char* face, int32_t width, int32_t height, int32_t weight,
                              int32_t italic, int32_t underline)
{
    RequestKey key{std::string(face).substr(0, 255), width, height, weight, italic, underline};
    SharedRequest*& shared = g_requests[key];
    if (!shared) {
        shared = new SharedRequest;
        std::snprintf(shared->Request.Face, sizeof shared->Request.Face, "%s", face);
        shared->Request.Width = width;
        shared->Request.Height = height;
        shared->Request.Weight = weight;
        shared->Request.Italic = italic;
        shared->Request.Underline = underline;
    }
    ++shared->Users;
    return shared;
}

void ReleaseRequest(SharedRequest* shared)
{
    if (--shared->Users > 0) return;
    const FontRequest& r = shared->Request;
    g_requests.erase(RequestKey{r.Face, r.Width, r.Height, r.Weight, r.Italic, r.Underline});
    delete shared;
}

}  // namespace

bool InitFonts() { return EnsureLibraries(); }

struct Font {
    SharedRequest* Request;
    Instance* Inst;
};

Font* CreateFont(int32_t height, int32_t width, int32_t /*escapement*/, int32_t /*orientation*/,
                 int32_t weight, int32_t italic, int32_t underline, int32_t /*strikeOut*/,
                 int32_t /*charSet*/, int32_t /*outPrecision*/, int32_t /*clipPrecision*/,
                 int32_t /*quality*/, int32_t /*pitchAndFamily*/, const char* face)
{
    if (!EnsureLibraries()) return nullptr;
    if (!face) face = "";
    bool bold = weight >= 600;
    FaceEntry* entry = MatchFace(face, bold, italic != 0);
    if (!entry) return nullptr;
    int32_t h = std::clamp(height, -kMaxPixels, kMaxPixels);
    int32_t w = std::clamp(width < 0 ? -width : width, 0, kMaxPixels);
    return new Font{AcquireRequest(face, width, height, weight, italic, underline),
                    AcquireInstance(entry, h, w)};
}

void DeleteFont(Font* font)
{
    if (!font) return;
    ReleaseInstance(font->Inst);
    ReleaseRequest(font->Request);
    delete font;
}

const FontRequest& RequestOf(const Font* font) { return font->Request->Request; }
const char* FamilyOf(const Font* font)
{
    const char* name = font->Inst->Entry->Face->family_name;
    return name ? name : "";
}

bool IsFallbackFace(const Font* font) { return font->Inst->Entry->Fallback; }

const char* StyleOf(const Font* font)
{
    const char* name = font->Inst->Entry->Face->style_name;
    return name ? name : "";
}

int32_t FontHeight(const Font* font) { return font ? font->Inst->Height : 0; }

FaceInfo FaceOf(const Font* font)
{
    const Instance* inst = font->Inst;
    const FaceEntry* entry = inst->Entry;
    return {entry->File.c_str(), entry->Bitmap, entry->Embolden, entry->Oblique,
            inst->EmX,           inst->EmY,     inst->Ascent,    inst->Height};
}

DC* CreateCompatibleDC()
{
    auto* dc = new DC{};
    dc->BkMode = TRANSPARENT;
    return dc;
}

void DeleteDC(DC* dc) { delete dc; }

Bitmap* CreateDIBSection(int32_t width, int32_t height, uint16_t* pixels)
{
    if (width <= 0 || height <= 0) return nullptr;
    auto* bitmap = new Bitmap{width, height, pixels, false};
    if (!pixels) {
        bitmap->Pixels = static_cast<uint16_t*>(std::calloc(size_t(width) * height, 2));
        if (!bitmap->Pixels) {
            delete bitmap;
            return nullptr;
        }
        bitmap->OwnsPixels = true;
    }
    return bitmap;
}

void DeleteBitmap(Bitmap* bitmap)
{
    if (!bitmap) return;
    if (bitmap->OwnsPixels) std::free(bitmap->Pixels);
    delete bitmap;
}

Font* SelectFont(DC* dc, Font* font)
{
    if (!dc) return nullptr;
    Font* previous = dc->SelectedFont;
    dc->SelectedFont = font;
    return previous;
}

Bitmap* SelectBitmap(DC* dc, Bitmap* bitmap)
{
    if (!dc) return nullptr;
    Bitmap* previous = dc->Surface;
    dc->Surface = bitmap;
    return previous;
}

void SetBkColor(DC* dc, uint32_t color) { if (dc) dc->BkColor = color; }
void SetBkMode(DC* dc, int32_t mode) { if (dc) dc->BkMode = mode; }
void SetTextColor(DC* dc, uint32_t color) { if (dc) dc->TextColor = color; }

void SetTextJustification(DC* dc, int32_t breakExtra, int32_t breakCount)
{
    if (!dc) return;
    dc->BreakExtra = breakExtra;
    dc->BreakCount = breakCount;
}

void SetTextCharacterExtra(DC* dc, int32_t extra) { if (dc) dc->CharExtra = extra; }

void GetCharWidth(DC* dc, int32_t first, int32_t last, int32_t* widths)
{
    for (int32_t code = first; code <= last; ++code) {
        int32_t w = 0;
        if (dc && dc->SelectedFont && code >= 0 && code < 256) w = dc->SelectedFont->Inst->Advance[code];
        widths[code - first] = w;
    }
}

void GetTextExtentPoint32(DC* dc, const char* text, int32_t length, Size* size)
{
    size->cx = 0;
    size->cy = 0;
    if (!dc || !dc->SelectedFont) return;
    const Instance* inst = dc->SelectedFont->Inst;
    Spacing spacing(dc);
    int64_t x = 0;
    for (int32_t i = 0; i < length; ++i) {
        uint8_t code = static_cast<uint8_t>(text[i]);
        x += inst->Advance[code] + spacing.Extra(dc, code);
    }
    size->cx = int32_t(std::clamp<int64_t>(x, INT32_MIN / 2, INT32_MAX / 2));
    size->cy = inst->Height;
}

void TextOut(DC* dc, int32_t x, int32_t y, const char* text, int32_t length)
{
    if (!dc) return;
    Font* font = dc->SelectedFont;
    Bitmap* surface = dc->Surface;
    if (!font || !surface || !text || length <= 0) return;
    Instance* inst = font->Inst;
    uint32_t c = dc->TextColor;
    uint8_t r = c & 0xFF, g = (c >> 8) & 0xFF, b = (c >> 16) & 0xFF;
    uint16_t colour = uint16_t((r >> 3) << 10 | (g >> 3) << 5 | (b >> 3));
    uint32_t colourSpread = Spread(colour);
    int32_t baseline = y + inst->Ascent;
    Spacing spacing(dc);
    int64_t pen = x;
    for (int32_t i = 0; i < length; ++i) {
        uint8_t code = static_cast<uint8_t>(text[i]);
        if (pen > surface->Width + 64) break;  // the rest lies beyond the right edge
        Glyph& glyph = GetGlyph(inst, code);
        if (glyph.Rows > 0 && pen > -(int64_t(1) << 24))
            DrawGlyphAt(surface, glyph, int32_t(pen), baseline, colourSpread);
        pen += inst->Advance[code] + spacing.Extra(dc, code);
    }
    if (font->Request->Request.Underline)
        FillRow(surface, x, int32_t(std::min<int64_t>(pen, surface->Width)),
                baseline + inst->UnderlinePos, inst->UnderlineThick, colour);
}

}  // namespace text

// Sanitizer builds: blocks that system libraries keep (and partly lose) for the life of the
// process are not ours — fontconfig's parsed configuration, and what SDL's session bus
// connection leaves in libdbus — so the leak checker is told to look away from them. It sits
// here because every program of ours links the text engine.
#if defined(__SANITIZE_ADDRESS__)
#define MIVORA_LSAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define MIVORA_LSAN 1
#endif
#endif

#ifdef MIVORA_LSAN
// The sanitizer's own hooks, named as it names them.
// NOLINTBEGIN(bugprone-reserved-identifier,readability-identifier-naming)
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n"
           "leak:libdbus-1.so\n";
}
// Quietly: the tests read what the programs write on stderr, line by line.
extern "C" const char* __lsan_default_options() { return "print_suppressions=0"; }
// NOLINTEND(bugprone-reserved-identifier,readability-identifier-naming)
#endif
