// The magazine. Until the shell lands this only proves the build links.
#include <cstdio>

int main() { return 0; }
