// A folder laid out like an issue, read as an archive: its files are the members, named by
// their paths relative to the folder with "/".
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Whether a file or folder of an issue folder (its path relative to the folder, "/" between
// parts) is no member: null for a member, else why it is left out. Dot files and dot folders
// (.git, an editor's swap file), editors' backups (*~, *.swp, *.bak, #*#) and the tunes
// Msx0.xm-Msx9.xm at the top (the reader plays them from beside the archive) are left out by
// `pack`, `check`, the web edition and the live preview alike.
const char* LeftOutOfIssue(std::string_view path);

// The files under `folder` as archive members named by their paths (what `pack` writes),
// leaving out `output`, the archive being written, and what LeftOutOfIssue names, each said on
// stderr; with an output, names the reader cannot tell apart are refused (check reports them
// itself). `convert`, when given, may rewrite a member's bytes before they are packed.
std::vector<uint8_t> PackFolder(const char* folder, bool store, const char* output = nullptr,
                                void (*convert)(const std::string& name,
                                                std::vector<uint8_t>* bytes) = nullptr);
// A member the reader may open as a document: a .txt or .lg2, or anything under ARTS/ but a
// picture.
bool IsDocumentName(const char* member);
// For `convert` (`--cp437`): a document written as UTF-8 becomes code page 437, the reader's,
// each character its byte there or its neighbour (text::CodePage437Neighbours), said on
// stderr; other members stay as they are. A character with neither is fatal, naming member,
// line and column.
void DocumentToCodePage437(const std::string& name, std::vector<uint8_t>* bytes);
// The same for the live preview, which repacks on every save: quiet, and a character the code
// page lacks shows as '?' (the check says where).
void DocumentToCodePage437Quietly(const std::string& name, std::vector<uint8_t>* bytes);

// The folder packed, stored, into a new temporary file "$TMPDIR/mivora-issue-PID-XXXXXX";
// returns its path. The file goes on every way out of the process (core/cleanup.h), or earlier
// through RemoveTemporaryFile. Left out: the program's own temporary archives (a $TMPDIR inside
// the folder) and, with a line on stderr, files too large to be a member (over 64 MiB) and the
// folder `leaveOut` (a command's output inside the issue). `convert` as for PackFolder.
std::string PackFolderToTemporary(const char* folder,
                                  void (*convert)(const std::string& name,
                                                  std::vector<uint8_t>* bytes) = nullptr,
                                  const char* leaveOut = nullptr);
// Whether `path` is a temporary archive PackFolderToTemporary made, in this run or another.
bool IsTemporaryArchive(const std::string& path);
