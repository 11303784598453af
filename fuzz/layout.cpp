// LayoutArticle and the page drawing on arbitrary markup: every input ends laid out or in
// one of the layout's fatal messages. A picture "a.png" is in the archive for ICON tags.
#include <cstring>
#include <string>
#include <vector>

#include "article/article.h"
#include "core/fatal.h"
#include "data/archive.h"
#include "data/archive_writer.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static BitmapFont* font = (CreateTextObjects(), StandInBitmapFont());
    static const std::vector<uint8_t> png = TinyPng();
    std::vector<uint8_t> archive;
    AppendArchiveMember(&archive, "ARTS/t.txt", data, size, false);
    AppendArchiveMember(&archive, "a.png", png.data(), png.size(), false);
    WriteBytes(ScratchArchivePath(), archive.data(), archive.size());
    static Article article;
    std::memset(&article, 0, sizeof article);
    try {
        OpenArchive(ScratchArchivePath());
        LayoutArticle(&article, "ARTS/t.txt", 60, 396, font);
        // Draw from the first line and from the middle one, in every mode, with the mouse on
        // a spot the input chooses.
        article.MouseX = size > 0 ? data[0] * 3 : 0;
        article.MouseY = size > 1 ? data[1] * 2 : 0;
        const int32_t middle = article.ArtLinesNum / 2;
        for (int32_t mode = 0; mode < 3; ++mode) {
            PageDrawing.LinkCommand[0] = 0;
            DrawArticlePage(&article, article.Lines, 0, 0, mode);
            DrawArticlePage(&article, article.Lines + middle, middle, mode * 100, mode);
        }
    } catch (const FatalErrorThrown&) {
    }
    if (article.Lines) ReleaseArticle(&article);
    FreeArchive();
    return 0;
}
