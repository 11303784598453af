// Where the reader was in an issue, kept for the next run: the documents back to the menu with
// their rows, saved whenever a document changes and at the end. The issue is known by its
// archive's bytes, so a copied or moved issue resumes and an edited one starts afresh.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct ReadingPlaceRecord {
    bool FromStart = false;  // --from-start: the saved place is not used (it is still saved)
    bool Warned = false;     // a place that cannot be saved is reported once a run
    bool Tidied = false;     // old places and leftovers are cleared once a run
    std::string File;        // the place file, once known
};
extern ReadingPlaceRecord ReadingPlaceState;

struct PlaceEntry {
    std::string Path;
    int32_t TopRow;
};
// Oldest first; the last is the document on screen.
using ReadingPlace = std::vector<PlaceEntry>;

// The place saved for this issue, when there is one that may be trusted: a file of ours in the
// state folder whose every document is one the reader can reach.
bool LoadReadingPlace(ReadingPlace* place);
// Written to a new file that then replaces the old one, so a run killed at any moment leaves
// the last place saved whole. Nothing is kept for the live preview, whose archive changes with
// every save.
void SaveReadingPlace(const ReadingPlace& place);
// The file the place of this issue is kept in ($XDG_STATE_HOME/mivora/HASH.place).
std::string ReadingPlaceFile();
// The place file's text, and back; false for text that is not one.
std::string FormatReadingPlace(const ReadingPlace& place);
bool ParseReadingPlace(const std::string& text, ReadingPlace* place);
