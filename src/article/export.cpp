// Saving the document on screen as plain text: the stored bytes with every tag removed.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "article/article.h"
#include "core/fatal.h"
#include "platform/log.h"
#include "platform/paths.h"
#include "platform/platform.h"

int32_t ExportCounter = 0;

namespace {

// Creates the next free "art-%i.txt" exclusively: an existing file, or a link planted under
// that name, is never opened for writing. The current folder is used when it is writable (a
// read-only issue folder is not), else the reader's documents folder. Returns -1 when nothing
// could be created.
int CreateExportFile(std::string* name)
{
    const std::string folder = FolderWritable("") ? "" : UserDirOrHome("XDG_DOCUMENTS_DIR") + "/";
    while (ExportCounter < INT32_MAX) {
        *name = folder + "art-" + std::to_string(ExportCounter) + ".txt";
        ++ExportCounter;
        int fd = open(name->c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd >= 0) return fd;
        if (errno != EEXIST) {
            LogLine("export: cannot create %s: %s\n", name->c_str(), std::strerror(errno));
            return -1;
        }
    }
    LogLine("export: no free file name left\n");
    return -1;
}

}  // namespace

int32_t StripTags(const uint8_t* data, int32_t size, uint8_t* out)
{
    int32_t count = 0;
    int32_t i = 0;
    while (i < size) {
        if (data[i] == '<' && i + 1 < size && data[i + 1] == '#') {
            // The "#" of "<#" may close the tag itself, as in "<#>".
            int32_t j = i + 1;
            while (j + 1 < size && !(data[j] == '#' && data[j + 1] == '>')) ++j;
            i = j + 2;  // without a closing "#>" the rest goes
            continue;
        }
        out[count++] = data[i++];
    }
    return count;
}

std::string ArticlePlainText(const Article* article)
{
    std::string out(size_t(article->FileSize), '\0');
    const int32_t count =
        StripTags(article->FileData, article->FileSize, reinterpret_cast<uint8_t*>(out.data()));
    return text::Utf8FromCodePage437(reinterpret_cast<const uint8_t*>(out.data()), size_t(count));
}

void ExportArticleText(Article* article)
{
    std::string name;
    int fd = CreateExportFile(&name);
    if (fd >= 0) {
        const uint8_t* data = article->FileData;
        const int32_t size = article->FileSize;
        const ZeroedPtr<uint8_t[]> out = MakeZeroed<uint8_t[]>(size);
        const int32_t count = StripTags(data, size, out.get());
        // "saved" only once every byte is in the file; a part written to a full disk goes.
        if (WriteAndClose(fd, out.get(), size_t(count))) {
            LogLine("export: saved %s\n", name.c_str());
            plat::FileSaved(name);
        } else {
            const int error = errno;
            ::unlink(name.c_str());
            LogLine("export: cannot write %s: %s\n", name.c_str(), std::strerror(error));
        }
    }
    plat::Sleep(250);
}
