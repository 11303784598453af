// The panel around every document: two variants of picture, hot-spot map and button
// highlights, plus the transition map of the dissolve.
#pragma once
#include <cstdint>
#include <cstdlib>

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

extern Picture Panel0;
extern Picture Panel1;
extern Picture CurrentPanel;  // shares the pixels of Panel0 or Panel1
extern HotSpotMap HotSpots0;
extern HotSpotMap HotSpots1;
extern HotSpotMap CurrentHotSpots;  // a copy of HotSpots0 or HotSpots1, data shared
extern int32_t PanelVariant;
extern IndexedPicture TransitionMap;

void LoadPanelPictures();
void LoadHotSpotMaps();
void SelectPanelVariant(int32_t variant);
void DrawHotSpotHighlight(int32_t width, int32_t height, uint16_t* pixels);
// Highlights and hot-spot values of both variants; the panel pictures and the transition map
// are freed by RunMagazine.
void FreePanelImages();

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
