// The worker thread's life: the whole magazine from the opening to the closing cover.
#pragma once
#include <cstdint>

struct Article;
struct BitmapFont;

void RunMagazine();

// The view every document is laid out for.
constexpr int32_t ViewTop = 60;
constexpr int32_t ViewBottom = 396;
Article* OpenDocument(const char* path);
// Puts `article` on screen in place of the document there, which is released.
void ShowDocument(Article* article);
// Panels, hot-spot maps with their highlights, the title font.
void LoadScreenImages();
void FreeScreenImages();

// The document on screen.
extern Article* ArticlePointer;
extern BitmapFont* TitleFont;

void ShowOpeningCover();
void ShowClosingCover();
