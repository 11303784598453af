// The magazine on SDL: the command line is the arguments joined with blanks.
#include <string>

#include "app/shell.h"

int main(int argc, char** argv)
{
    std::string commandLine;
    for (int i = 1; i < argc; ++i) {
        if (i > 1) commandLine += ' ';
        commandLine += argv[i];
    }
    return MivoraMain(commandLine.c_str());
}
