// The commands of mivora-tool; each gets the arguments after its name and returns the exit
// status. What the reader would stop on goes through FatalError, with the reader's texts; the
// tool's own errors through ToolError.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "data/folder_pack.h"

// The tool's own errors (a command line it cannot use, a path that is not there, a folder or
// file it will not or cannot write): one line on stderr, "mivora-tool: TEXT [PATH: REASON]",
// and status 1, after the clean-up of every way out.
[[noreturn]] void ToolError(const std::string& text, const std::string& path = {},
                            const std::string& reason = {});
// "W x H", as the tool's messages give a picture's size.
std::string SizeText(int32_t width, int32_t height);
// A path given on the command line that does not exist is named as such (a ToolError).
void RequireExisting(const char* path);

// The whole file, written new and renamed into place (a link there is replaced), or a tool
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
                 plat::OutputFolder& folder, const std::string& prefix, bool cp437 = false);
int ToolPublish(int argc, char** argv);
// The article engine's commands.
int ToolLayout(int argc, char** argv);
int ToolRender(int argc, char** argv);
// Restyling: the panel's members made from pictures and back.
int ToolLit(int argc, char** argv);
int ToolHighlights(int argc, char** argv);
int ToolMap(int argc, char** argv);
int ToolFont(int argc, char** argv);

struct BitmapFont;
// What RunMagazine sets up for text: the default font and the memory context on a frame.
void SetUpText();
// The magazine's font when the archive has it, else a blank one of the same cell.
void LoadToolFont(BitmapFont* font);
// Opens an archive, or says that a folder was given instead.
void OpenToolArchive(const char* path);
// Opens ISSUE as the reader would: an archive, or a folder packed into a temporary archive
// whose path is returned ("" for an archive); it goes when the process ends, whichever way.
// A folder that holds mivora.rs and no sources (no ARTS/) is that archive. `output`, a folder
// the command writes to, is left out of a folder it lies in.
// `cp437`: the folder's UTF-8 documents are packed as `pack --cp437` packs them.
std::string OpenIssue(const char* issue, const char* output = nullptr, bool cp437 = false);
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
// help reach, in the order they are found; `warnings`, the number of warnings.
int CheckIssue(const char* modulesFolder, std::vector<std::string>* documents,
               int* warnings = nullptr);
