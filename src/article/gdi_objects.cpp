// The GDI objects shared by the magazine loop (which makes them) and the page drawing.
#include "article/article.h"

text::DC* CompatibleHDC = nullptr;
text::Font* DefaultFont = nullptr;
text::Bitmap* font_bitmap = nullptr;
