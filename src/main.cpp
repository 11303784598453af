// The magazine on SDL.
#include <cstdlib>

#include "app/shell.h"

// Through exit(), which in a browser also ends the page's program when main has waited for
// events on the way (a return would leave it half alive).
int main(int argc, char** argv) { std::exit(MivoraMain(argc - 1, argv + 1)); }
