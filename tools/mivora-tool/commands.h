// The commands of mivora-tool; each gets the arguments after its name and returns the exit
// status. Errors go through FatalError.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "data/folder_pack.h"

// The whole file, or a fatal error naming it; a file a failed write left is removed.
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
int ToolPublish(int argc, char** argv);
// The article engine's commands.
int ToolLayout(int argc, char** argv);
int ToolRender(int argc, char** argv);

struct BitmapFont;
// What RunMagazine sets up for text: the default font and the memory context on a frame.
void SetUpText();
// The magazine's font when the archive has it, else a blank one of the same cell.
void LoadToolFont(BitmapFont* font);
// Opens an archive, or says that a folder was given instead.
void OpenToolArchive(const char* path);
// A member the reader may open as a document: a .txt or .lg2, or anything under ARTS/ but a
// picture.
bool IsDocumentName(const char* member);
// Opens ISSUE as the reader would: an archive, or a folder packed into a temporary archive
// whose path is returned ("" for an archive); it goes when the process ends, whichever way.
std::string OpenIssue(const char* issue);
// Checks the open archive, writing its lines; returns the number of errors. Modules are looked
// for in `modulesFolder` (null: not checked); `documents` gets the documents the menu and the
// help reach, in the order they are found.
int CheckIssue(const char* modulesFolder, std::vector<std::string>* documents);
