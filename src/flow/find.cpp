#include "flow/find.h"

#include <algorithm>

#include "article/article.h"
#include "core/input.h"
#include "flow/issue_index.h"
#include "flow/magazine.h"
#include "platform/platform.h"
#include "viewer/viewer.h"

FindRecord Find;

namespace {

// What fits the title box with " not found" after it.
constexpr size_t MaxText = 40;
// Rows shown above a match that is brought into view.
constexpr int32_t ContextRows = 2;

// Where the search starts in the document on screen: the last match when it is there, else
// the first byte of the page.
MatchPlace PlaceOnScreen(int32_t document)
{
    const IndexedDocument& doc = IssueDocuments()[document];
    if (Find.MatchDocument == document) return {document, Find.MatchAt, true};
    int32_t first = -1;
    FindFirstVisibleLine(ArticlePointer, &first);
    size_t at = 0;
    while (first > 0 && at < doc.Places.size() && doc.Places[at].Line < first) ++at;
    return {document, at};
}

}  // namespace

bool NextMatch(const std::string& query, MatchPlace from, bool forward, MatchPlace* hit)
{
    const std::vector<IndexedDocument>& docs = IssueDocuments();
    const int32_t n = int32_t(docs.size());
    if (n == 0 || query.empty() || from.Document < 0 || from.Document >= n) return false;
    for (int32_t step = 0; step <= n; ++step) {
        const int32_t d = ((from.Document + (forward ? step : -step)) % n + n) % n;
        const std::string& text = docs[d].Text;
        size_t at;
        if (forward) {
            const size_t start = step == 0 ? from.At + (from.After ? 1 : 0) : 0;
            at = start > text.size() ? std::string::npos : text.find(query, start);
            // Back in the document it started from: only up to the start (the last match
            // itself when it is the only one).
            if (step == n && at != std::string::npos && at > from.At) at = std::string::npos;
        } else {
            at = step == 0 ? (from.At == 0 ? std::string::npos : text.rfind(query, from.At - 1))
                           : text.rfind(query);
            if (step == n && at != std::string::npos && at < from.At) at = std::string::npos;
        }
        if (at != std::string::npos) {
            *hit = {d, at};
            return true;
        }
    }
    return false;
}

bool AnyMatch(const std::string& query)
{
    for (const IndexedDocument& doc : IssueDocuments())
        if (doc.Text.find(query) != std::string::npos) return true;
    return false;
}

namespace {

// The match marked on the document on screen, its row brought into view.
void MarkMatch(const IndexedDocument& doc, size_t at, size_t length)
{
    Article* a = ArticlePointer;
    PageOverlay.Marks.clear();
    for (size_t k = at; k < at + length && k < doc.Places.size(); ++k) {
        const TextPlace& p = doc.Places[k];
        if (p.Line < 0 || p.Line >= a->ArtLinesNum || p.Offset >= a->Lines[p.Line].Length) continue;
        if (!PageOverlay.Marks.empty() && PageOverlay.Marks.back().Line == p.Line &&
            PageOverlay.Marks.back().To == p.Offset)
            PageOverlay.Marks.back().To = p.Offset + 1;
        else
            PageOverlay.Marks.push_back({p.Line, p.Offset, p.Offset + 1});
    }
    if (PageOverlay.Marks.empty()) return;
    const int32_t line = PageOverlay.Marks.front().Line;
    int32_t first = -1;
    FindFirstVisibleLine(a, &first);
    PageColumn columns[2];
    const int32_t count = PageColumns(a, first, columns);
    const int32_t end = count > 0 ? columns[count - 1].First + columns[count - 1].Count : first;
    if (first >= 0 && line >= first && line < end) return;
    // Two rows above it for context, where a page of one column has them.
    const int32_t row = RowOfLine(a, line);
    a->TopRow = a->TwoColumns == 1 ? row : std::max(0, row - ContextRows);
    a->MoreBelow = 1;
}

void CloseLine()
{
    Find.Open = false;
    Find.NotFound = false;
    HeldKeyRules.Typing = false;
    // Enter, Esc or F3 is still down: it must not act as a held key once the line is gone.
    IgnoreHeldKey();
}

// Enter or F3 in the line: the text is searched.
void SearchLine(bool forward)
{
    if (Find.Text.empty()) return CloseLine();
    Find.Query = Find.Text;
    Find.Searched = true;
    if (GoToMatch(FoldedForSearch(Find.Query), forward))
        CloseLine();
    else
        Find.NotFound = true;
}

// A character typed, or Backspace (0): the line edited and searched as it stands.
void Typed(uint8_t c)
{
    if (Find.Fresh) Find.Text.clear();
    Find.Fresh = false;
    if (c == 0 && !Find.Text.empty()) Find.Text.pop_back();
    if (c != 0 && Find.Text.size() < MaxText) Find.Text += char(c);
    Find.NotFound = !Find.Text.empty() && !AnyMatch(FoldedForSearch(Find.Text));
}

}  // namespace

bool GoToMatch(const std::string& query, bool forward)
{
    if (query.empty() || IssueDocuments().empty()) return false;
    int32_t current = IndexedDocumentOf(ArticlePointer->FileName);
    MatchPlace hit;
    if (!NextMatch(query, current >= 0 ? PlaceOnScreen(current) : MatchPlace{0, 0}, forward, &hit))
        return false;
    // The index may hold documents the reader cannot show (the preview's, while it is broken).
    const IndexedDocument& doc = IssueDocuments()[hit.Document];
    if (hit.Document != current && !OpenThroughHistory(doc.Path.c_str())) return false;
    Find.MatchDocument = hit.Document;
    Find.MatchAt = hit.At;
    MarkMatch(doc, hit.At, query.size());
    return true;
}

bool FindKeyPress(const KeyPress& press)
{
    // Any key ends the mark and the "not found" of a closed line.
    if (press.Char != 0 || (press.Key != plat::VK_SHIFT && press.Key != plat::VK_CONTROL)) {
        PageOverlay.Marks.clear();
        if (!Find.Open) Find.NotFound = false;
    }
    if (!Find.Open) {
        const bool opens = (press.Char == '/' && !press.Ctrl) || (press.Key == 'F' && press.Ctrl);
        if (opens) {
            Find.Open = true;
            Find.Fresh = !Find.Text.empty();
            Find.NotFound = false;
            HeldKeyRules.Typing = true;
            return true;
        }
        if (press.Key == plat::VK_F3 && Find.Searched) {
            Find.NotFound = !GoToMatch(FoldedForSearch(Find.Query), !press.Shift);
            return true;
        }
        return false;
    }
    if (press.Char != 0) {
        Typed(press.Char);
    } else if (press.Key == plat::VK_BACK) {
        Typed(0);
    } else if (press.Key == plat::VK_RETURN) {
        SearchLine(true);
    } else if (press.Key == plat::VK_F3) {
        SearchLine(!press.Shift);
    } else if (press.Key == plat::VK_ESCAPE) {
        CloseLine();
    }
    return true;
}

void ShowFindLine()
{
    PageOverlay.TitleReplaced = Find.Open || Find.NotFound;
    if (!PageOverlay.TitleReplaced) return;
    PageOverlay.TitleLine = "/" + (Find.Open ? Find.Text : Find.Query);
    if (Find.NotFound)
        PageOverlay.TitleLine += "  not found";
    else
        PageOverlay.TitleLine += "_";
}
