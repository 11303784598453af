#include "flow/issue_index.h"

#include <cstdlib>

#include "article/article.h"
#include "core/fatal.h"
#include "data/archive.h"
#include "flow/magazine.h"
#include "viewer/viewer.h"

IssueIndexRecord IssueIndex;

namespace {

bool IsBlank(uint8_t c) { return c == ' ' || c == '\t'; }

// Appends one byte as the index keeps it; false when it adds nothing (a blank after a blank).
bool AppendFolded(std::string& text, uint8_t c)
{
    if (IsBlank(c)) {
        if (!text.empty() && text.back() == ' ') return false;
        c = ' ';
    }
    text += char(text::FoldCase437(c));
    return true;
}

void AddText(IndexedDocument& doc, const Article& a)
{
    for (int32_t i = 0; i < a.ArtLinesNum; ++i) {
        const ArticleLine& line = a.Lines[i];
        if (i > 0 && line.Top != a.Lines[i - 1].Top && AppendFolded(doc.Text, ' '))
            doc.Places.push_back({i - 1, a.Lines[i - 1].Length});
        for (int32_t k = 0; k < line.Length; ++k)
            if (AppendFolded(doc.Text, uint8_t(line.Text[k]))) doc.Places.push_back({i, k});
    }
}

// The ART: targets of the document's links and linked pictures, in order.
std::vector<std::string> LinkTargets(const Article& a)
{
    std::vector<std::string> targets;
    for (int32_t i = 0; i < a.ArtLinesNum; ++i)
        if (a.Lines[i].IsLink == 1 && a.Lines[i].Command && CommandIs(a.Lines[i].Command, "ART:"))
            targets.push_back(a.Lines[i].Command + 4);
    for (const ArticleIcon* icon = a.Icons; icon; icon = icon->Next)
        if (icon->HasHover == 1 && icon->Command && CommandIs(icon->Command, "ART:"))
            targets.push_back(icon->Command + 4);
    return targets;
}

// Lays the document out far enough to read its rows and links; false when it does not lay out
// (the reader would stop there, so a find does not lead there).
bool IndexDocument(IndexedDocument& doc, std::vector<std::string>& targets)
{
    FatalErrorsThrowHere throwing;
    const ZeroedPtr<Article> a = MakeZeroed<Article>();
    bool scanned = true;
    try {
        ScanArticle(a.get(), doc.Path.c_str(), ViewTop, ViewBottom, TitleFont);
        AddText(doc, *a);
        targets = LinkTargets(*a);
    } catch (const FatalErrorThrown&) {
        scanned = false;
    }
    ReleaseArticle(a.get());
    return scanned;
}

}  // namespace

std::string FoldedForSearch(const std::string& text)
{
    std::string folded;
    for (char c : text) AppendFolded(folded, uint8_t(c));
    return folded;
}

int IndexedDocumentOf(const char* path)
{
    const std::vector<IndexedDocument>& docs = IssueDocuments();
    for (size_t i = 0; i < docs.size(); ++i)
        if (MemberNamesMatch(docs[i].Path.c_str(), path)) return int(i);
    return -1;
}

const std::vector<IndexedDocument>& IssueDocuments()
{
    IssueIndexRecord& index = IssueIndex;
    if (index.Built) return index.Documents;
    index.Built = true;
    index.Documents.clear();
    std::vector<std::string> queue = {"ARTS/menu.lg2", "ARTS/help.txt"};
    for (size_t next = 0; next < queue.size(); ++next) {
        bool known = false;
        for (const IndexedDocument& doc : index.Documents)
            known = known || MemberNamesMatch(doc.Path.c_str(), queue[next].c_str());
        // A longer path is a link the reader refuses to follow.
        if (known || queue[next].size() >= sizeof Viewer.RequestedPath ||
            !HasMember(queue[next].c_str()))
            continue;
        IndexedDocument doc;
        doc.Path = queue[next];
        std::vector<std::string> targets;
        if (!IndexDocument(doc, targets)) continue;
        index.Documents.push_back(std::move(doc));
        queue.insert(queue.end(), targets.begin(), targets.end());
    }
    return index.Documents;
}

void ForgetIssueIndex()
{
    IssueIndex.Built = false;
    IssueIndex.Documents.clear();
}
