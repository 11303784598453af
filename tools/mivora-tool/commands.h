// The commands of mivora-tool; each gets the arguments after its name and returns the exit
// status. Errors go through FatalError.
#pragma once
#include <cstdint>
#include <vector>

// The whole file, or a fatal error naming it; no bytes (a failed encoding) are an error too.
void WriteFile(const char* path, const std::vector<uint8_t>& bytes);

int ToolPack(int argc, char** argv);
int ToolList(int argc, char** argv);
int ToolExtract(int argc, char** argv);
int ToolPicture(int argc, char** argv);
int ToolIndices(int argc, char** argv);
int ToolCheck(int argc, char** argv);
// The article engine's commands.
int ToolLayout(int argc, char** argv);
int ToolRender(int argc, char** argv);

struct BitmapFont;
// What RunMagazine sets up for text: the default font and the memory context on a frame.
void SetUpText();
// The magazine's font when the archive has it, else a blank one of the same cell.
void LoadToolFont(BitmapFont* font);
// The files under `folder` as archive members named by their paths (what `pack` writes),
// leaving out `output`, the archive being written; with an output, names the reader cannot
// tell apart are refused (check reports them itself).
std::vector<uint8_t> PackFolder(const char* folder, bool store, const char* output = nullptr);
// The view the main loop lays documents out for.
constexpr int32_t kViewTop = 60;
constexpr int32_t kViewBottom = 396;
