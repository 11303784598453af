// The commands of mivora-tool; each gets the arguments after its name and returns the exit
// status. Errors go through FatalError.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "data/folder_pack.h"

// The whole file, written new and renamed into place (a link there is replaced), or a fatal
// error naming it with the system's reason; nothing is left by a failure.
void WriteFile(const char* path, const uint8_t* data, size_t size);
// The same for an encoding's bytes: none (a failed encoding) are an error, and nothing is
// created for them.
void WriteFile(const char* path, const std::vector<uint8_t>& bytes);

int ToolPack(int argc, char** argv);
int ToolUnpack(int argc, char** argv);
int ToolNew(int argc, char** argv);
int ToolList(int argc, char** argv);
int ToolExtract(int argc, char** argv);
int ToolPicture(int argc, char** argv);
int ToolIndices(int argc, char** argv);
int ToolCheck(int argc, char** argv);
int ToolHtml(int argc, char** argv);
namespace plat {
class OutputFolder;
}
// html's work: ISSUE checked (with an error nothing is written, status 1) and its edition
// written into `folder` under `prefix` ("" or "text/"); `output` is the folder's path as given
// (left out of a folder issue it lies in). Returns the status.
int WriteEdition(const char* issue, const char* output, const std::string& lang,
                 plat::OutputFolder& folder, const std::string& prefix);
int ToolPublish(int argc, char** argv);
// The article engine's commands.
int ToolLayout(int argc, char** argv);
int ToolRender(int argc, char** argv);

struct BitmapFont;
// What RunMagazine sets up for text: the default font and the memory context on a frame.
void SetUpText();
// The magazine's font when the archive has it, else a blank one of the same cell.
void LoadToolFont(BitmapFont* font);
// The view the main loop lays documents out for.
constexpr int32_t kViewTop = 60;
constexpr int32_t kViewBottom = 396;
// Opens an archive, or says that a folder was given instead.
void OpenToolArchive(const char* path);
// A member the reader may open as a document: a .txt or .lg2, or anything under ARTS/ but a
// picture.
bool IsDocumentName(const char* member);
// Opens ISSUE as the reader would: an archive, or a folder packed into a temporary archive
// whose path is returned ("" for an archive); it goes when the process ends, whichever way.
// A folder that holds mivora.rs and no sources (no ARTS/) is that archive. `output`, a folder
// the command writes to, is left out of a folder it lies in.
std::string OpenIssue(const char* issue, const char* output = nullptr);
// The archive ISSUE names (itself, or the mivora.rs of a folder that holds no sources), or ""
// for a folder of sources.
std::string IssueArchive(const char* issue);
// The folder of ISSUE's files: the folder itself, or the archive's ("" for the current one).
std::string IssueFolderOf(const char* issue);
// Whether `output` is the issue's own folder, which a command never writes into; says so on
// stderr when it is.
bool OutputIsIssueFolder(const char* command, const char* issue, const char* output);
// Checks the open archive, writing its lines; returns the number of errors. Modules are looked
// for in `modulesFolder` (null: not checked); `documents` gets the documents the menu and the
// help reach, in the order they are found.
int CheckIssue(const char* modulesFolder, std::vector<std::string>* documents);
