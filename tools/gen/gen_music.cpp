// Composes the three modules of the sample issue (music.cpp).
// Usage: mivora-gen-music OUTDIR  (writes Msx0.xm, Msx1.xm, Msx2.xm)
#include <cstdio>
#include <stdexcept>
#include <string>

#include "image.h"
#include "music.h"

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTDIR\n", argv[0]);
        return 1;
    }
    try {
        const auto tunes = gen::SampleTunes();
        for (size_t i = 0; i < tunes.size(); ++i)
            gen::WriteFile(std::string(argv[1]) + "/Msx" + std::to_string(i) + ".xm", tunes[i]);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "gen-music: %s\n", e.what());
        return 1;
    }
    return 0;
}
