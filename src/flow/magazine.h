// The worker thread's life: the whole magazine from the opening to the closing cover.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct Article;
struct BitmapFont;
struct PlaceEntry;

void RunMagazine();

// What an open does with a document that does not lay out.
enum class OpenFailure {
    Stops,      // the reader stops with its fatal error; the live preview keeps the page on
                // screen, when there is one, and says why in its title line
    KeepsPage,  // quietly nothing: the page on screen stays
};
// Every document is opened here: laid out for the view, the live preview's hook run on it, and
// put on screen in place of the document there, which is released. False when it does not lay
// out and the page on screen stays.
bool OpenDocument(const char* path, OpenFailure onFailure = OpenFailure::Stops);
// As a link opens a document: the one on screen goes onto the history; false when it does not
// lay out in the live preview, which keeps the page.
bool OpenThroughHistory(const char* path);
// The documents back to the menu and their rows, for the next run.
void KeepReadingPlace();
// A saved place on screen with its history; false, and the menu stays, when its document does
// not lay out.
bool ResumeAt(const std::vector<PlaceEntry>& place);
// TopRow = row, or the last row when the document no longer reaches it.
void ClampTopRow(Article* article, int32_t row);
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
