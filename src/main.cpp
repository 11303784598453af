// The magazine on SDL.
#include "app/shell.h"

int main(int argc, char** argv) { return MivoraMain(argc - 1, argv + 1); }
