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
// The article engine's commands.
int ToolLayout(int argc, char** argv);
int ToolRender(int argc, char** argv);
