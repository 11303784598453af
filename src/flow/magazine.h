// The worker thread's life: the whole magazine from the opening to the closing cover.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct Article;
struct BitmapFont;
struct PlaceEntry;

void RunMagazine();

// Every document is opened here: laid out for the view. One that does not lay out stops the
// reader with its fatal error; given `failure`, it gives null instead, with the reason there.
Article* OpenDocument(const char* path, std::string* failure = nullptr);
// As a link opens a document: the one on screen goes onto the history; false when it does not
// lay out in the live preview, which keeps the page.
bool OpenThroughHistory(const char* path);
// The documents back to the menu and their rows, for the next run.
void KeepReadingPlace();
// A saved place on screen with its history; false, and the menu stays, when its document does
// not lay out.
bool ResumeAt(const std::vector<PlaceEntry>& place);
// Puts `article` on screen in place of the document there, which is released.
void ShowDocument(Article* article);
// A page up or down; two-column documents move by both columns unless the half view is on.
void MovePage(bool up);
// Panels, hot-spot maps with their highlights, the title font.
void LoadScreenImages();
void FreeScreenImages();

// The document on screen.
extern Article* ArticlePointer;
extern BitmapFont* TitleFont;

// A key, a click or a controller button skips the opening cover, and ends the closing one.
void ShowOpeningCover();
void ShowClosingCover();
struct ClosingCoverRecord {
    uint32_t Presses = 0;  // counted when it began
    bool Skipped = false;
};
extern ClosingCoverRecord ClosingCover;
// The closing cover stays on screen for `ms`, less when the reader presses something.
void HoldClosingCover(uint32_t ms);
