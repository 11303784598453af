// Panels, hot-spot maps and button highlights.
#include "viewer/panel.h"

#include <cstdlib>
#include <cstring>

#include "core/fatal.h"
#include "core/input.h"
#include "data/archive.h"
#include "platform/log.h"

// Loads the two panel pictures and the hot-spot maps, and paints the highlight of the region under
// the cursor. The loaders fill Panels, where Panel0, Panel1, HotSpots0 and HotSpots1 own the
// memory. SelectPanelVariant then makes the current panel and map share one of those pairs, so it
// must come after loading. Freeing goes through the owners and clears the current copies.
PanelRecord Panels;

namespace {

void LoadScreenPng(const char* name, Picture* picture)
{
    LoadPng(name, picture);
    RequireScreenSize(picture->Width, picture->Height, picture->Pixels, name);
}

void LoadScreenGif(const char* name, IndexedPicture* picture)
{
    // The palette is not used by anything that reads the maps.
    uint8_t palette[768];
    LoadGif(name, picture, palette);
    RequireScreenSize(picture->Width, picture->Height, picture->Indices, name);
}

void LoadHighlight(HotSpotMap& map, int value, const char* name)
{
    int32_t size = 0;
    // The file's bytes serve as 16-bit pixels in place; FreeMap releases the block.
    map.Highlights[value] = reinterpret_cast<uint16_t*>(LoadMember(name, &size));
    // Bytes to whole pixels: 2001 bytes give 1000, and the odd byte is ignored.
    map.HighlightPixels[value] = size / 2;
}

void LoadMapValues(HotSpotMap& map, const char* name)
{
    IndexedPicture values{};
    LoadScreenGif(name, &values);
    map.Width = values.Width;
    map.Height = values.Height;
    // The map takes over the index block, which is why nothing is freed here.
    map.Values = values.Indices;
}

void FreeMap(HotSpotMap& map)
{
    // Slots without a highlight hold null, which free accepts; clearing each one makes a second
    // call harmless.
    for (int v = 0; v < 256; ++v) {
        std::free(map.Highlights[v]);
        map.Highlights[v] = nullptr;
        map.HighlightPixels[v] = 0;
    }
    std::free(map.Values);
    map.Values = nullptr;
}

}  // namespace

void BadPictureSize(const char* name) { FatalErrorF("Bad picture size - file: %s !", name); }

// A name's place in the list is the map value of its region: value 5 of variant 1 uses tt_5.dat.
// Null marks a value without a highlight.
const PanelVariantMembers PanelMembers[2] = {
    {"DATA/panel0.png",
     "DATA/smap.gif",
     {nullptr, "data/butt_1.dat", "data/butt_2.dat", "data/butt_3.dat", "data/butt_4.dat",
      "data/butt_5.dat", "data/butt_6.dat", nullptr}},
    {"DATA/panel1.png",
     "DATA/smap2.gif",
     {nullptr, nullptr, nullptr, nullptr, nullptr, "data/tt_5.dat", "data/tt_6.dat",
      "data/tt_7.dat"}},
};

void LoadPanelPictures()
{
    LoadScreenPng(PanelMembers[0].Picture, &Panels.Panel0);
    LoadScreenPng(PanelMembers[1].Picture, &Panels.Panel1);
}

void LoadHotSpotMaps()
{
    LoadScreenGif("DATA/pmap.gif", &Panels.TransitionMap);
    for (int variant = 0; variant < 2; ++variant) {
        HotSpotMap& map = variant == 0 ? Panels.HotSpots0 : Panels.HotSpots1;
        for (int v = 0; v < 8; ++v)
            if (const char* name = PanelMembers[variant].Highlights[v]) LoadHighlight(map, v, name);
        LoadMapValues(map, PanelMembers[variant].Map);
    }
}

void SelectPanelVariant(int32_t variant)
{
    // Shares pixels and maps: switching copies no image data.
    Panels.CurrentPanel = variant == 0 ? Panels.Panel0 : Panels.Panel1;
    Panels.CurrentHotSpots = variant == 0 ? Panels.HotSpots0 : Panels.HotSpots1;
    Panels.PanelVariant = variant;
    LogDetail(LogChannel::Viewer, "panel variant %d", variant);
}

void DrawHotSpotHighlight(int32_t width, int32_t height, uint16_t* pixels)
{
    const HotSpotMap& map = Panels.CurrentHotSpots;
    if (!map.Values) return;
    const int64_t mapSize = int64_t(map.Width) * map.Height;
    // Row by row: on a map 640 wide, the cursor at x 10, y 2 gives 2 * 640 + 10 = 1290.
    const int64_t p = int64_t(InputState.CursorY.load()) * map.Width + InputState.CursorX.load();
    if (p < 0 || p >= mapSize) return;
    const uint8_t v = map.Values[p];
    if (v == 0) return;
    PaintHighlight(map, v, width, height, pixels);
}

// The highlight holds just its region's pixels, packed in scan order, so `next` moves only on a
// match: matches at 50000, 50001 and 50640 take h[0], h[1] and h[2]. One index serves map and
// frame, so `width` must equal the map's width.
void PaintHighlight(const HotSpotMap& map, int v, int32_t width, int32_t height, uint16_t* pixels)
{
    const uint16_t* h = map.Highlights[v];
    if (!h || !map.Values) return;
    int64_t end = int64_t(width) * height;
    const int64_t mapSize = int64_t(map.Width) * map.Height;
    if (end > mapSize) end = mapSize;
    int32_t next = 0;
    const int32_t available = map.HighlightPixels[v];
    for (int64_t i = int64_t(width) * HighlightTopRow; i < end; ++i) {
        if (map.Values[i] != v) continue;
        // A file shorter than its region ends the highlight where it ends.
        if (next >= available) return;
        pixels[i] = h[next++];
    }
}

// The reverse of PaintHighlight: the same scan and limits give pixels in the order Highlights[v]
// stores them. The map must be loaded.
std::vector<uint16_t> CutHighlight(const HotSpotMap& map, int v, int32_t width, int32_t height,
                                   const uint16_t* pixels)
{
    std::vector<uint16_t> cut;
    int64_t end = int64_t(width) * height;
    const int64_t mapSize = int64_t(map.Width) * map.Height;
    if (end > mapSize) end = mapSize;
    for (int64_t i = int64_t(width) * HighlightTopRow; i < end; ++i)
        if (map.Values[i] == v) cut.push_back(pixels[i]);
    return cut;
}

void FreePanelImages()
{
    std::free(Panels.Panel0.Pixels);
    std::free(Panels.Panel1.Pixels);
    std::free(Panels.TransitionMap.Indices);
    Panels.Panel0 = {};
    Panels.Panel1 = {};
    // Cleared without a free, since its pixels belonged to Panel0 or Panel1.
    Panels.CurrentPanel = {};
    Panels.TransitionMap = {};
    FreeMap(Panels.HotSpots0);
    FreeMap(Panels.HotSpots1);
    Panels.CurrentHotSpots = HotSpotMap{};
}

void ResetPanels()
{
    // Must come before the assignment, which would lose the pointers still to be freed.
    FreePanelImages();
    Panels = PanelRecord{};
}
