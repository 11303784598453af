// The worker thread's life: the whole magazine from the opening to the closing cover.
#pragma once
#include <cstdint>

#include "data/picture.h"

struct Article;
struct BitmapFont;

void RunMagazine();

// The screen picture of the covers and the transitions; 640 x 480.
extern Picture ComposeBuffer;
// The second spare frame of the slide without background.
extern uint16_t* ScratchBuffer;
// The document on screen.
extern Article* ArticlePointer;
extern BitmapFont* TitleFont;

// The font, memory device context and DIB section that all text is drawn through.
void CreateTextObjects();

void ShowOpeningCover();
void ShowClosingCover();
