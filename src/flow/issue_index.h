// The documents of the issue a reader can reach: the menu, the help and every document their
// ART: links lead to, in the order they are found, each with its text as the find searches it.
// Made on first use; the saved reading place is checked against it.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

// Where a byte of a document's searched text stands in its laid-out segments.
struct TextPlace {
    int32_t Line;    // index in the document's line table
    int32_t Offset;  // byte in that segment's text; its Length for the space that joins two rows
};

struct IndexedDocument {
    std::string Path;  // as the first link to it names it
    // The text without tags, capitals folded, every run of blanks one space, rows joined by a
    // space; one place per byte.
    std::string Text;
    std::vector<TextPlace> Places;
};

struct IssueIndexRecord {
    bool Built = false;
    std::vector<IndexedDocument> Documents;
};
extern IssueIndexRecord IssueIndex;

// Builds the index when it is not built yet (documents that do not lay out are left out).
const std::vector<IndexedDocument>& IssueDocuments();
// The archive has changed (the live preview): the next use builds the index again.
void ForgetIssueIndex();
// The document's place in the index, by the reader's name rule; -1 when it is not there.
int IndexedDocumentOf(const char* path);
// Text as the index holds it: capitals folded, every run of blanks one space.
std::string FoldedForSearch(const std::string& text);
