// What `check` and the live preview say about the documents of an issue: each goes through
// the reader's own layout and loaders, and what would stop the reader (an error) or show wrong
// (a warning) is found at its member and line.
#pragma once
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "check/messages.h"

struct Article;
struct ArticleIcon;
struct BitmapFont;

// A fatal error's text on one line, without the trailing blanks some messages carry.
std::string OneLineMessage(std::string text);
// Up to `length` bytes (a NUL ends them early), '?' for what does not print.
std::string PrintableBytes(const uint8_t* bytes, size_t length);

struct Finding {
    std::string Member;
    int Line;
    bool Error;
    std::string Text;
};
// "MEMBER:LINE: error: TEXT" (or "warning"), as compilers write them, so that editors jump to
// the place; control bytes and bytes that are not UTF-8 are written as \xHH.
std::string FindingLine(const Finding& finding);
// By member, then line; the findings of one line keep their order.
void SortFindings(std::vector<Finding>* findings);

// A link target a web page may hold: http:, https: or mailto:, in any case, first thing.
bool WebLinkable(const char* target);

// Checks documents one at a time. Fatal errors must throw meanwhile (SetFatalErrorThrows, or a
// FatalErrorsThrowHere): the reader's own would end the program. Each picture is decoded once
// for all the documents one checker checks.
class DocumentChecker {
public:
    DocumentChecker(BitmapFont* font, int32_t viewTop, int32_t viewBottom)
        : font_(font), viewTop_(viewTop), viewBottom_(viewBottom)
    {
    }

    struct Link {
        int Line;
        std::string Target;
    };
    struct Result {
        std::vector<Finding> Findings;
        std::vector<Link> Articles;  // ART: targets the archive holds, as they are stored
        std::vector<Link> Modules;   // PMSX: modules
        // The document does not lay out: Articles are then the ART: targets its markup names,
        // which the reader reaches once the error is mended.
        bool Failed = false;
    };
    // Without `pictures` none is decoded: a document the reader has laid out has them all.
    Result Check(const std::string& member, bool pictures = true);

private:
    struct DecodedPicture {
        std::string Why;  // the loader's message, empty when it loads
        int32_t Width, Height;
    };

    void Report(int line, Said kind, std::initializer_list<std::string> parts = {});
    int LineAt(size_t offset) const;
    int IconLine(size_t icon) const;
    void CheckCharacters();
    size_t CheckMarkup();
    void CheckTag(const std::string& word, const std::string& parameter, size_t at);
    void CheckRows(const Article& a);
    void CheckFaces(const Article& a);
    void CheckLinks(const Article& a);
    void CheckCommand(int line, const char* command);
    void CheckPictures(const Article& a);
    const DecodedPicture* CheckPicture(int line, const char* name);
    void CheckPlace(const Article& a, const ArticleIcon& icon, int line, const char* picture,
                    const DecodedPicture& p);
    void CheckEdges(int line, const std::string& what, int32_t left, int32_t right);
    void CheckTextLinkEdges(const Article& a);
    void LinksOfMarkup();

    BitmapFont* font_;
    int32_t viewTop_, viewBottom_;
    std::map<std::string, DecodedPicture> pictures_;
    // The document being checked.
    std::string member_;
    std::string text_;
    std::vector<size_t> breaks_;  // offsets of its line feeds
    std::vector<size_t> icons_;   // offsets of its ICON tags, one per icon of the layout
    std::map<std::string, size_t> faces_;  // the offset of each face's first FTNM
    // Of each entry of the laid-out lines: its row (the file's line, counted from 0) and the x
    // of the column it is drawn in.
    std::vector<int32_t> rows_, columnX_;
    Result result_;
    // What the reader keeps in force while the markup is read.
    uint8_t colour_[3];
    int width_, height_;
    size_t justifiedAt_;
};
