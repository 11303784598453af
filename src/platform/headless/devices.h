// Hooks into the headless audio device and CD drive, for tests and benchmarks.
#pragma once
#include <cstdint>

namespace plat::headless {

// While set, OpenAudio fails as a device held by another program would.
void SetAudioDeviceBusy(bool busy);
// Runs the device for `frames` frames at its own rate, as a sound card pulling data would,
// outside the program clock. False (and silence) when no device is open.
bool PullAudio(int16_t* stereo, int frames);
// The open device's rate, 0 when closed.
int AudioDeviceRate();
// Frames the device has rendered since it was opened, by the clock or by PullAudio.
uint64_t AudioFramesRendered();

// Closed tray, disc of Options.cdTracks tracks, nothing played yet.
void ResetCdDrive();

}  // namespace plat::headless
