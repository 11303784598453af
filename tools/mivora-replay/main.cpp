// mivora-replay: the whole program on the headless platform, driven by a script.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/shell.h"
#include "core/cleanup.h"
#include "platform/headless/replay.h"

namespace {
int Usage()
{
    std::fprintf(stderr,
                 "replay: usage: mivora-replay [--audio-out FILE.wav] [--cd-tracks N] SCRIPT [-- ARGS]\n");
    return 2;
}

void FinishAudioAtExit() { plat::headless::FinishAudio(); }
}  // namespace

int main(int argc, char** argv)
{
    std::string script;
    int i = 1;
    for (; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--audio-out" && i + 1 < argc) {
            plat::headless::Options.audioOut = argv[++i];
        } else if (arg == "--cd-tracks" && i + 1 < argc) {
            char* end = nullptr;
            long n = std::strtol(argv[++i], &end, 10);
            if (*end != '\0' || n < 0 || n > 99) return Usage();
            plat::headless::Options.cdTracks = static_cast<int>(n);
        } else if (arg == "--") {
            ++i;
            break;
        } else if (script.empty() && (arg.empty() || arg[0] != '-' || arg == "-")) {
            script = arg;
        } else {
            return Usage();
        }
    }
    if (script.empty()) return Usage();

    std::string error;
    if (!plat::headless::LoadScript(script, error)) {
        std::fprintf(stderr, "replay: %s\n", error.c_str());
        return 2;
    }
    // Registered first, so it runs last: the music of the whole run is in the file.
    AddCleanup(FinishAudioAtExit);
    return MivoraMain(argc - i, argv + i);
}
