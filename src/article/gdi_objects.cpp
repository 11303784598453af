// The GDI objects shared by the magazine loop (which makes them) and the page drawing.
#include "article/article.h"
#include "core/display.h"
#include "core/fatal.h"

// Sets up one memory device context with the default font and a frame-sized bitmap selected into
// it, so that text output lands in that bitmap; failing to get the context or the bitmap is fatal.
text::DC* CompatibleHDC = nullptr;
text::Font* DefaultFont = nullptr;
text::Bitmap* font_bitmap = nullptr;

void CreateTextObjects()
{
    // Height 16 and width 8 equal the line height and cell width layout starts with.
    DefaultFont = text::CreateFont(16, 8, 0, 0, text::FW_BOLD, 0, 0, 0, text::OEM_CHARSET, 0, 0,
                                   0, 0, "");
    CompatibleHDC = text::CreateCompatibleDC();
    if (!CompatibleHDC) FatalError("CompatibleHDC == NULL !");
    text::SelectFont(CompatibleHDC, DefaultFont);
    font_bitmap = text::CreateDIBSection(FrameWidth, FrameHeight, nullptr);
    if (!font_bitmap) FatalError("font_bitmap == NULL");
    text::SelectBitmap(CompatibleHDC, font_bitmap);
    text::SetBkColor(CompatibleHDC, 0);
    text::SetBkMode(CompatibleHDC, text::TRANSPARENT);
    text::SetTextColor(CompatibleHDC, 0xFF0000);
}
