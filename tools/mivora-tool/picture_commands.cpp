// picture and indices: placeholders until the loaders land.
#include <cstdio>

#include "commands.h"

int ToolPicture(int, char**)
{
    std::printf("\n ERROR not available yet ");
    return 1;
}

int ToolIndices(int, char**)
{
    std::printf("\n ERROR not available yet ");
    return 1;
}
