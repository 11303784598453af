// Placeholders until the article engine provides `layout` and `render`.
#include <cstdio>

#include "commands.h"

int ToolLayout(int, char**)
{
    std::printf("\n ERROR not available yet ");
    return 1;
}

int ToolRender(int, char**)
{
    std::printf("\n ERROR not available yet ");
    return 1;
}
