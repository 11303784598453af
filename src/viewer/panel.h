// The panel around every document: two variants of picture, hot-spot map and button
// highlights, plus the transition map of the dissolve.
#pragma once
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "data/picture.h"

struct HotSpotMap {
    int32_t Width;
    int32_t Height;
    uint8_t* Values;  // Width x Height hot-spot values, 0 = none
    // Highlights[v]: packed pixels of region v in rows 395..479, null = none.
    uint16_t* Highlights[256];
    // How many pixels each highlight file holds; drawing stops there.
    int32_t HighlightPixels[256];
};

// First screen row a highlight paints.
constexpr int HighlightTopRow = 395;

// The members of a panel variant: its picture, its hot-spot map, and the highlight file of
// each hot-spot value (null: that value lights nothing).
struct PanelVariantMembers {
    const char* Picture;
    const char* Map;
    const char* Highlights[8];
};
extern const PanelVariantMembers PanelMembers[2];

// Owner: the panel (viewer/panel.cpp), which loads, selects and frees it; the live preview
// swaps in freshly loaded sets.
struct PanelRecord {
    Picture Panel0{};
    Picture Panel1{};
    Picture CurrentPanel{};  // shares the pixels of Panel0 or Panel1
    HotSpotMap HotSpots0{};
    HotSpotMap HotSpots1{};
    HotSpotMap CurrentHotSpots{};  // a copy of HotSpots0 or HotSpots1, data shared
    int32_t PanelVariant = 0;
    IndexedPicture TransitionMap{};
};
extern PanelRecord Panels;

void LoadPanelPictures();
void LoadHotSpotMaps();
void SelectPanelVariant(int32_t variant);
void DrawHotSpotHighlight(int32_t width, int32_t height, uint16_t* pixels);
// The highlight of value v painted into a frame (`width` wide, rows top-down) as the mouse on
// its button paints it; the author's tool makes a lit panel with it.
void PaintHighlight(const HotSpotMap& map, int v, int32_t width, int32_t height, uint16_t* pixels);
// The other way round: the pixels of a lit frame that the highlight of value v is made of, in
// the order PaintHighlight paints them.
std::vector<uint16_t> CutHighlight(const HotSpotMap& map, int v, int32_t width, int32_t height,
                                   const uint16_t* pixels);
// Pictures, hot-spot maps, highlights and the transition map of both variants; the variant
// chosen stays.
void FreePanelImages();
// Everything freed, and the variant as at the start of a run.
void ResetPanels();

// Every full-screen picture is addressed as 640 x 480; anything else is refused by name,
// its freshly loaded `data` freed first.
[[noreturn]] void BadPictureSize(const char* name);
template <typename T>
void RequireScreenSize(int32_t width, int32_t height, T*& data, const char* name)
{
    if (width == 640 && height == 480) return;
    std::free(data);
    data = nullptr;
    BadPictureSize(name);
}
