// The find line: / or Ctrl+F opens it in the title's place, typed text searches every
// document the reader can reach, Enter goes to the next match after the place on screen (as a
// link opens a document), F3 and Shift+F3 to the next and the previous, Esc closes it.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

struct KeyPress;

struct FindRecord {
    bool Open = false;      // the line takes the typing
    bool Fresh = false;     // it shows the last search: the first character typed replaces it
    bool Searched = false;  // a search has been made this run: F3 finds, no scroll preset
    bool NotFound = false;  // "not found" after the text, until the next key
    std::string Text;       // as typed, code page 437
    std::string Query;      // the last search, as typed
    // The last match: its document in the index (-1 none) and where in its text.
    int32_t MatchDocument = -1;
    size_t MatchAt = 0;
};
extern FindRecord Find;

// A place in the texts of the index.
struct MatchPlace {
    int32_t Document;
    size_t At;
    bool After = false;  // a search forward starts after At (the last match), not at it
};
// The next match of `query` (as the index folds text) from `from` on (before it when not
// `forward`), round the issue and back to `from`'s document; false when there is none.
bool NextMatch(const std::string& query, MatchPlace from, bool forward, MatchPlace* hit);
// Whether `query` (folded) is anywhere in the issue: what typing in the line shows.
bool AnyMatch(const std::string& query);

// A press for the find; false when it is none of its business (the line is closed and the
// press neither opens it nor is F3 after a search).
bool FindKeyPress(const KeyPress& press);
// The title line as the find wants it shown, once a pass.
void ShowFindLine();
// The next (or previous) match of `query` (as the index folds text) from the place on screen;
// false when there is none. Goes there as a link would and marks it.
bool GoToMatch(const std::string& query, bool forward);
