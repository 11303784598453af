// Module music on the one audio device: what the player needs from the tracker libraries.
// The worker loads a module completely (file and library work happen here, never in the
// audio callback) and then hands it to the mixer in one short step.
#pragma once
#include <string>

namespace plat::music {

enum class Engine { Xmp, Openmpt };

// The library loaded at run time has the major version we were built against.
bool LibraryVersionMatches(Engine engine);

// Opens the audio device at `rate` (44100 or 22050); silence until a module plays.
bool OpenOutput(int rate, std::string& error);
// Stops and closes the device; modules stay loaded until freed.
void CloseOutput();

struct Module;
// Larger files are refused (load error) rather than read whole into memory.
constexpr long MaxModuleBytes = 64L << 20;
// Reads and loads a module file (a regular file only) for playback at the device's rate. On
// failure returns null and sets `errorCode` in FMOD's numbering (9 file not found, 10 unknown
// format, 11 load error, 12 out of memory), and `why` (when given) to what stopped the
// reading ("a FIFO, not a regular file"), empty when the library refused the data.
Module* LoadModule(Engine engine, const char* fileName, bool highQuality, int& errorCode,
                   std::string* why = nullptr);
// Takes the module off the device if it plays, then frees it. Null is ignored.
void FreeModule(Module* module);
// Plays the module from its very beginning, whatever it played before.
void PlayFromStart(Module* module);
// Silences the device; the module stays loaded.
void StopPlaying();
// Output gain as a fraction, clamped to 0..1.
void SetGain(int numerator, int denominator);

}  // namespace plat::music
