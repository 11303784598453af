// pack, list and extract.
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "commands.h"
#include "core/fatal.h"
#include "core/printable.h"
#include "data/archive.h"
#include "platform/log.h"
#include "platform/paths.h"
#include "platform/text/text.h"

namespace fs = std::filesystem;

namespace {

// A document written as UTF-8 becomes code page 437, the reader's; others stay as they are.
void ToCodePage437(const std::string& name, std::vector<uint8_t>* bytes)
{
    const std::string_view text(reinterpret_cast<const char*>(bytes->data()), bytes->size());
    if (!IsDocumentName(name.c_str()) || !text::IsUtf8Beyond7Bits(text)) return;
    size_t missing = 0;
    const std::string converted = text::CodePage437FromUtf8(text, &missing);
    if (missing != std::string_view::npos) {
        size_t length = 1;
        while (missing + length < text.size() && (uint8_t(text[missing + length]) & 0xC0) == 0x80)
            ++length;
        const size_t line =
            1 + size_t(std::count(text.begin(), text.begin() + long(missing), '\n'));
        FatalErrorAt("Character not in code page 437 !", name + ":" + std::to_string(line),
                     "'" + std::string(text.substr(missing, length)) + "' has no place in it");
    }
    bytes->assign(converted.begin(), converted.end());
    LogLine("mivora-tool: %s: UTF-8 converted to code page 437\n", PrintableText(name).c_str());
}

}  // namespace

int ToolPack(int argc, char** argv)
{
    bool store = false, cp437 = false;
    std::vector<const char*> paths;
    for (int i = 0; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--store")) store = true;
        else if (!std::strcmp(argv[i], "--cp437"))
            cp437 = true;
        else paths.push_back(argv[i]);
    }
    if (paths.size() != 2) FatalError("Usage: mivora-tool pack DIR ARCHIVE [--store] [--cp437]");
    const std::vector<uint8_t> archive =
        PackFolder(paths[0], store, paths[1], cp437 ? ToCodePage437 : nullptr);
    // A new file renamed over the old archive: a full disk leaves the old one whole. A link
    // named as the archive is followed, so the file it names is the one replaced.
    std::error_code error;
    fs::path target = fs::weakly_canonical(paths[1], error);
    if (error) target = paths[1];
    struct stat st;
    if (::stat(target.c_str(), &st) == 0 && !S_ISREG(st.st_mode))
        FatalErrorAt("Cannot create resource file !", paths[1],
                     "it exists and is not a regular file");
    if (!ReplaceFile(target, archive.data(), archive.size()))
        FatalErrorAt("Cannot write resource file !", paths[1], std::strerror(errno));
    return 0;
}

int ToolList(int argc, char** argv)
{
    if (argc != 1) FatalError("Usage: mivora-tool list ARCHIVE");
    OpenToolArchive(argv[0]);
    // A name's control bytes (a newline, a tab, a terminal's escape) are written as \xHH.
    for (const ArchiveEntry* e = ArchiveDirectory; e; e = e->NextEntry)
        std::printf("%s\t%d\t%d\t%d\n", PrintableText(e->MemberName).c_str(), e->StoredSize,
                    e->UnpackedSize, e->IsCompressed != 0 ? 1 : 0);
    FreeArchive();
    return 0;
}

int ToolExtract(int argc, char** argv)
{
    if (argc != 2 && argc != 3) FatalError("Usage: mivora-tool extract ARCHIVE NAME [OUT]");
    OpenToolArchive(argv[0]);
    int32_t size = 0;
    uint8_t* bytes = LoadMember(argv[1], &size);
    if (argc == 3) {
        WriteFile(argv[2], bytes, static_cast<size_t>(size));
    } else if (std::fwrite(bytes, 1, static_cast<size_t>(size), stdout) !=
                   static_cast<size_t>(size) ||
               std::fflush(stdout) != 0) {
        FatalError("Cannot write file !");
    }
    std::free(bytes);
    FreeArchive();
    return 0;
}
