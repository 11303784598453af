// Panels, hot-spot maps and button highlights.
#include "viewer/panel.h"

#include <cstdlib>
#include <cstring>

#include "core/fatal.h"
#include "core/input.h"
#include "data/archive.h"

Picture Panel0;
Picture Panel1;
Picture CurrentPanel;
HotSpotMap HotSpots0;
HotSpotMap HotSpots1;
HotSpotMap CurrentHotSpots;
int32_t PanelVariant;
IndexedPicture TransitionMap;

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
    map.Highlights[value] = reinterpret_cast<uint16_t*>(LoadMember(name, &size));
    map.HighlightPixels[value] = size / 2;
}

void FreeMap(HotSpotMap& map)
{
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

void LoadPanelPictures()
{
    LoadScreenPng("DATA/panel0.png", &Panel0);
    LoadScreenPng("DATA/panel1.png", &Panel1);
}

void LoadHotSpotMaps()
{
    LoadScreenGif("DATA/pmap.gif", &TransitionMap);

    static const char* const buttons[] = {"data/butt_1.dat", "data/butt_2.dat", "data/butt_3.dat",
                                          "data/butt_4.dat", "data/butt_5.dat", "data/butt_6.dat"};
    for (int v = 1; v <= 6; ++v) LoadHighlight(HotSpots0, v, buttons[v - 1]);
    IndexedPicture map{};
    LoadScreenGif("DATA/smap.gif", &map);
    HotSpots0.Width = map.Width;
    HotSpots0.Height = map.Height;
    HotSpots0.Values = map.Indices;

    static const char* const tabs[] = {"data/tt_5.dat", "data/tt_6.dat", "data/tt_7.dat"};
    for (int v = 5; v <= 7; ++v) LoadHighlight(HotSpots1, v, tabs[v - 5]);
    map = {};
    LoadScreenGif("DATA/smap2.gif", &map);
    HotSpots1.Width = map.Width;
    HotSpots1.Height = map.Height;
    HotSpots1.Values = map.Indices;
}

void SelectPanelVariant(int32_t variant)
{
    // Shares pixels and maps: switching copies no image data.
    CurrentPanel = variant == 0 ? Panel0 : Panel1;
    CurrentHotSpots = variant == 0 ? HotSpots0 : HotSpots1;
    PanelVariant = variant;
}

void DrawHotSpotHighlight(int32_t width, int32_t height, uint16_t* pixels)
{
    const HotSpotMap& map = CurrentHotSpots;
    if (!map.Values) return;
    const int64_t mapSize = int64_t(map.Width) * map.Height;
    const int64_t p = int64_t(InputState.CursorY.load()) * map.Width + InputState.CursorX.load();
    if (p < 0 || p >= mapSize) return;
    const uint8_t v = map.Values[p];
    if (v == 0) return;
    const uint16_t* h = map.Highlights[v];
    if (!h) return;

    int64_t end = int64_t(width) * height;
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

void FreePanelImages()
{
    FreeMap(HotSpots0);
    FreeMap(HotSpots1);
    CurrentHotSpots = HotSpotMap{};
}
