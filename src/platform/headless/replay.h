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

// Message boxes are "replay: MESSAGEBOX" lines unless this is set (mivora-tool, which is no
// replay, writes its own).
extern void (*MessageBoxWriter)(const char* caption, const char* text);

// The virtual clock calls this whenever it moves, so the music is rendered for exactly the
// program time that passes.
void AdvanceAudio(uint32_t fromMs, uint32_t toMs);
// Finishes the WAV file at the end of the run.
void FinishAudio();

// Reads and checks the replay script; on a bad one returns false with `error` set to
// "script line N: <why>" (or why the file cannot be read). Without a script the headless
// platform runs unattended: waits only move the clock.
bool LoadScript(const std::string& path, std::string& error);
// Parses script text (tests).
bool ParseScript(const std::string& text, std::string& error);
// Forgets what the last run of the program left behind (messages, timers, the ended message
// loop, held input), so that one process can run the program again; the clock goes on.
void NewRun();

// A copy of the last presented frame (640 x 480, 5-5-5); black before the first.
const uint16_t* LastFrame();
uint64_t FramesPresented();

}  // namespace plat::headless
