// The worker thread's life: the whole magazine from the opening to the closing cover.
#pragma once
#include <cstdint>

struct Article;
struct BitmapFont;

void RunMagazine();

// The document on screen.
extern Article* ArticlePointer;
extern BitmapFont* TitleFont;

void ShowOpeningCover();
void ShowClosingCover();
