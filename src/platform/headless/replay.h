// What mivora-replay tells the headless platform, and the hooks between its pieces.
#pragma once
#include <cstdint>
#include <string>

namespace plat::headless {

struct ReplayOptions {
    std::string audioOut;  // --audio-out FILE.wav, empty: render and discard
    int cdTracks = 0;      // --cd-tracks N, 0: no disc
};
extern ReplayOptions Options;

// The virtual clock calls this whenever it moves, so the music is rendered for exactly the
// program time that passes.
void AdvanceAudio(uint32_t fromMs, uint32_t toMs);
// Finishes the WAV file at the end of the run.
void FinishAudio();

}  // namespace plat::headless
