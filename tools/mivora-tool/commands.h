// The commands of mivora-tool; each gets the arguments after its name and returns the exit
// status. Errors go through FatalError.
#pragma once

int ToolPack(int argc, char** argv);
int ToolList(int argc, char** argv);
int ToolExtract(int argc, char** argv);
int ToolPicture(int argc, char** argv);
int ToolIndices(int argc, char** argv);
// The article engine's commands.
int ToolLayout(int argc, char** argv);
int ToolRender(int argc, char** argv);
