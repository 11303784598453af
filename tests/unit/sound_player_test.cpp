// The music player: kind selection, the silent player's lines, and both real back ends run
// on the headless audio device with modules made by the tests.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/audio/music.h"
#include "platform/headless/devices.h"
#include "platform/headless/replay.h"
#include "platform/platform.h"
#include "setup/settings.h"
#include "sound/player.h"
#include "sound_xm.h"
#include "test_support.h"
#include "test_support.h"

namespace {
namespace fs = std::filesystem;
using plat::headless::PullAudio;

// Audio here is 16-bit stereo with left and right interleaved, so the buffer holds two samples per
// frame. Callers think in frames or in time: 4410 frames are 8820 samples, a tenth of a second at
// 44100 Hz.
std::vector<int16_t> Pull(int frames)
{
    std::vector<int16_t> samples(static_cast<size_t>(frames) * 2);
    PullAudio(samples.data(), frames);
    return samples;
}

// `from` and `to` count samples, not frames, so a position in frames must be doubled by the
// caller. `to` is cut to the length, and a range that ends up empty gives 0 instead of a division
// by zero. The squares are summed as doubles, since one full-scale square is already near 2^30.
double Rms(const std::vector<int16_t>& samples, size_t from = 0, size_t to = SIZE_MAX)
{
    to = std::min(to, samples.size());
    double sum = 0;
    for (size_t i = from; i < to; ++i) sum += double(samples[i]) * samples[i];
    return to > from ? std::sqrt(sum / double(to - from)) : 0;
}

// Also true for an empty vector, so a caller that depends on there being samples has to check the
// size itself.
bool AllZero(const std::vector<int16_t>& samples)
{
    for (int16_t s : samples)
        if (s != 0) return false;
    return true;
}

// PlayerOps, the busy flag and the headless Options outlive a single test, so this fixture resets
// them around each one. A test can therefore return early from a failed ASSERT without leaving an
// open player or a busy device to the next.
class Sound : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The two modules must sound different: the switching test tells them apart by their
        // samples alone.
        tuneA_ = Write("a.xm", MakeTestXm(0));
        tuneB_ = Write("b.xm", MakeTestXm(1));
        plat::headless::SetAudioDeviceBusy(false);
        plat::headless::Options = {};
    }
    void TearDown() override
    {
        // Many tests have closed the player already. A second DeInitPlayer is fine, as it then
        // finds kind 0. The player goes before FinishAudio, and Options, which may name a WAV
        // file, are cleared last.
        DeInitPlayer(&PlayerOps);
        plat::headless::FinishAudio();
        plat::headless::SetAudioDeviceBusy(false);
        plat::headless::Options = {};
    }
    std::string Write(const char* name, const std::vector<uint8_t>& bytes)
    {
        std::string path = dir_ + "/" + name;
        // The stream is a temporary, destroyed at the end of this statement, so the bytes are
        // flushed and the file is closed before a player opens the returned path.
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                    static_cast<std::streamsize>(bytes.size()));
        return path;
    }
    // What a fresh start of `tune` sounds like after `skip` device frames.
    std::vector<int16_t> FreshStart(int kind, const std::string& tune, uint64_t skip, int frames)
    {
        // Closing the current player first makes the new one load the module and begin at its
        // first frame. The new player stays open; TearDown or the test closes it.
        DeInitPlayer(&PlayerOps);
        InitPlayer(&PlayerOps, tune.c_str(), 208, kind);
        if (skip) Pull(static_cast<int>(skip));
        return Pull(frames);
    }
    // Must stay above dir_, whose initializer reads it: members are initialized in order of
    // declaration. `false` leaves the working directory alone, so the tests use full paths.
    ScratchDirectory scratch_{false};
    std::string dir_ = scratch_.path().string(), tuneA_, tuneB_;
};

// ---- Kind selection ------------------------------------------------------------------------

TEST(SoundChoice, KindAndTuneFollowTheSettings)
{
    // UseMsxPlayer decides first: 0 gives kind 1 whatever MusicPlayer holds. Otherwise 216 gives
    // 3, 217 gives 2 and the other values tried give 0. The tune is chosen independently: 203 is
    // Msx0.xm, 204 is Msx1.xm, and 205, 0 and 999 all end at Msx2.xm.
    struct Case {
        int32_t useMsxPlayer, musicPlayer, startingTune;
        int32_t kind;
        const char* module;
    } cases[] = {
        {1, 216, 203, 3, "Msx0.xm"},  // "Fmod"
        {1, 217, 204, 2, "Msx1.xm"},  // "Bass"
        {1, 217, 205, 2, "Msx2.xm"},
        {1, 215, 203, 0, "Msx0.xm"},  // hand-edited player: none
        {1, 0, 0, 0, "Msx2.xm"},
        {0, 216, 204, 1, "Msx1.xm"},  // music off: the silent player whatever was chosen
        {0, 217, 999, 1, "Msx2.xm"},
        {0, 5, 203, 1, "Msx0.xm"},
    };
    for (const Case& c : cases) {
        SettingsRecord settings{};
        settings.UseMsxPlayer = c.useMsxPlayer;
        settings.MusicPlayer = c.musicPlayer;
        settings.StartingTune = c.startingTune;
        // Neither -1 nor null is expected by a case, so an output that ChoosePlayer fails to set
        // shows up as a failure.
        int32_t kind = -1;
        const char* module = nullptr;
        ChoosePlayer(settings, &kind, &module);
        EXPECT_EQ(kind, c.kind) << c.useMsxPlayer << " " << c.musicPlayer;
        EXPECT_STREQ(module, c.module) << c.startingTune;
    }
}

TEST(SoundChoice, FmodErrorTexts)
{
    struct {
        int code;
        const char* text;
    } cases[] = {
        {0, "No errors"},
        {3, "Error initializing output device."},
        {9, "File not found"},
        {10, "Unknown file format"},
        {11, "Error loading file"},
        {12, "Not enough memory "},
        {19, "Recording not supported on this device"},
        {20, "Unknown error"},
        {-1, "Unknown error"},
    };
    // The comparison is exact, down to the trailing space in the text for code 12. Codes 20 and -1
    // check that values outside the known ones get the fallback text.
    for (const auto& c : cases) EXPECT_STREQ(FmodErrorText(c.code), c.text) << c.code;
}

TEST(SoundChoice, LoadedLibrariesMatchTheHeaders)
{
    EXPECT_TRUE(plat::music::LibraryVersionMatches(plat::music::Engine::Xmp));
    EXPECT_TRUE(plat::music::LibraryVersionMatches(plat::music::Engine::Openmpt));
}

// ---- Silent player and the empty table -------------------------------------------------------

TEST_F(Sound, SilentPlayerWritesItsLinesAndOpensNothing)
{
    // Capturing has to begin before InitPlayer, which prints the first line. Every line starts
    // with its newline and the last has none after it, so the expected text does not end in one.
    testing::internal::CaptureStdout();
    InitPlayer(&PlayerOps, "Msx0.xm", 208, 1);
    EXPECT_EQ(PlayerOps.Kind, 1);
    PlayerOps.PlayModule("Msx1.xm");
    PlayerOps.StopModule();
    PlayerOps.ResumeModule();
    PlayerOps.SetVolume(42);
    DeInitPlayer(&PlayerOps);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "\n DUMMY: Dummy_InitPlayer"
              "\n DUMMY: Dummy_PlayModule( Msx1.xm )"
              "\n DUMMY: Dummy_StopModule()"
              "\n DUMMY: Dummy_ResumeModule()"
              "\n DUMMY: Dummy_SetVolume( 42 )"
              "\n DUMMY: Dummy_DeInitPlayer");
    EXPECT_EQ(plat::headless::AudioDeviceRate(), 0);
}

TEST_F(Sound, EmptyTableIsSafeToCall)
{
    // An unknown kind such as 7 is stored as given, yet its calls do as little as those of kind 0.
    // The file name does not exist, so an attempt to load it would be noticed.
    for (int32_t kind : {0, 7}) {
        testing::internal::CaptureStdout();
        uint32_t before = plat::Clock();
        InitPlayer(&PlayerOps, "missing.xm", 208, kind);
        EXPECT_EQ(PlayerOps.Kind, kind);
        PlayerOps.PlayModule("missing.xm");
        PlayerOps.StopModule();
        PlayerOps.ResumeModule();
        PlayerOps.SetVolume(10);
        DeInitPlayer(&PlayerOps);
        DeInitPlayer(&PlayerOps);  // twice: finds kind 0 and only clears
        EXPECT_EQ(PlayerOps.Kind, 0);
        PlayerOps.PlayModule("missing.xm");
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
        // The real back ends let 250 ms pass in PlayModule and ResumeModule; here the clock must
        // stand still.
        EXPECT_EQ(plat::Clock(), before);
        EXPECT_EQ(plat::headless::AudioDeviceRate(), 0);
    }
}

// ---- Real back ends ----------------------------------------------------------------------------

class RealPlayer : public Sound, public ::testing::WithParamInterface<int> {};

TEST_P(RealPlayer, StartsAtOnceStopsAndRestartsFromTheBeginning)
{
    const int kind = GetParam();
    InitPlayer(&PlayerOps, tuneA_.c_str(), 208, kind);
    EXPECT_EQ(PlayerOps.Kind, kind);
    EXPECT_EQ(plat::headless::AudioDeviceRate(), 44100);
    std::vector<int16_t> start = Pull(4410);
    EXPECT_GT(Rms(start), 300.0) << "music right after the start";

    PlayerOps.StopModule();
    EXPECT_TRUE(AllZero(Pull(4410))) << "silent after StopModule";

    uint32_t clock = plat::Clock();
    // ResumeModule lets the clock run for 250 ms, and the device may render frames meanwhile. They
    // are counted so that FreshStart can drop as many; otherwise the two takes would be offset and
    // could not match sample for sample.
    uint64_t before = plat::headless::AudioFramesRendered();
    PlayerOps.ResumeModule();
    EXPECT_EQ(plat::Clock() - clock, 250u);
    uint64_t skipped = plat::headless::AudioFramesRendered() - before;
    std::vector<int16_t> resumed = Pull(8820);
    EXPECT_GT(Rms(resumed), 300.0);
    EXPECT_EQ(resumed, FreshStart(kind, tuneA_, skipped, 8820)) << "ResumeModule restarts the tune";
}

TEST_P(RealPlayer, PlayModuleSwitchesToTheOtherTune)
{
    const int kind = GetParam();
    InitPlayer(&PlayerOps, tuneA_.c_str(), 208, kind);
    std::vector<int16_t> tuneA = Pull(8820);

    uint32_t clock = plat::Clock();
    uint64_t before = plat::headless::AudioFramesRendered();
    PlayerOps.PlayModule(tuneB_.c_str());
    EXPECT_EQ(plat::Clock() - clock, 250u);
    uint64_t skipped = plat::headless::AudioFramesRendered() - before;
    std::vector<int16_t> switched = Pull(8820);
    EXPECT_GT(Rms(switched), 300.0);
    // This alone would also hold for tune A at a later position. The comparison with a fresh start
    // of tune B settles which tune plays, and that it plays from its beginning.
    EXPECT_NE(switched, tuneA);
    EXPECT_EQ(switched, FreshStart(kind, tuneB_, skipped, 8820));
}

TEST_P(RealPlayer, TuneLoopsPastItsEnd)
{
    InitPlayer(&PlayerOps, tuneA_.c_str(), 208, GetParam());
    // The pattern lasts about two seconds; the fifth second still plays.
    std::vector<int16_t> fiveSeconds = Pull(5 * 44100);
    // Five seconds are 441000 samples; 4 * 88200 = 352800 skips the first four seconds, so only
    // the fifth is measured.
    EXPECT_GT(Rms(fiveSeconds, 4 * 88200), 300.0);
}

TEST_P(RealPlayer, SpeedSettingHalvesTheRate)
{
    // 209 in place of 208 opens the device at 22050 Hz, where 2205 frames are again a tenth of a
    // second.
    InitPlayer(&PlayerOps, tuneA_.c_str(), 209, GetParam());
    EXPECT_EQ(plat::headless::AudioDeviceRate(), 22050);
    EXPECT_GT(Rms(Pull(2205)), 300.0);
    DeInitPlayer(&PlayerOps);
    EXPECT_EQ(plat::headless::AudioDeviceRate(), 0);
}

TEST_P(RealPlayer, VolumeScalesTheOutput)
{
    const int kind = GetParam();
    // The volume scale depends on the kind: 100 is full for kind 2 and 256 for kind 3, so half is
    // 50 or 128.
    const int full = kind == 2 ? 100 : 256;
    InitPlayer(&PlayerOps, tuneA_.c_str(), 208, kind);
    PlayerOps.SetVolume(0);
    EXPECT_TRUE(AllZero(Pull(4410)));
    // The reference is taken without any SetVolume call. The ratio comes out at 0.5 only if a new
    // player starts at full volume and the 0 set above does not carry over. Both takes cover the
    // same first 4410 frames, so the music itself cancels out.
    std::vector<int16_t> loud = FreshStart(kind, tuneA_, 0, 4410);
    DeInitPlayer(&PlayerOps);
    InitPlayer(&PlayerOps, tuneA_.c_str(), 208, kind);
    PlayerOps.SetVolume(full / 2);
    double ratio = Rms(Pull(4410)) / Rms(loud);
    EXPECT_NEAR(ratio, 0.5, 0.01);
}

TEST_P(RealPlayer, StopAndPlayAfterDeInitDoNothing)
{
    InitPlayer(&PlayerOps, tuneA_.c_str(), 208, GetParam());
    DeInitPlayer(&PlayerOps);
    EXPECT_EQ(PlayerOps.Kind, 0);
    EXPECT_EQ(plat::headless::AudioDeviceRate(), 0);
    PlayerOps.PlayModule(tuneB_.c_str());
    PlayerOps.ResumeModule();
    // PullAudio returns false when no device is open, which shows that the two calls above did not
    // reopen one. The temporary vector lives until the end of the full expression, so its pointer
    // is valid during the call.
    EXPECT_FALSE(PullAudio(Pull(1).data(), 1));
}

INSTANTIATE_TEST_SUITE_P(Kinds, RealPlayer, ::testing::Values(2, 3),
                         [](const auto& info) { return info.param == 2 ? "Bass" : "Fmod"; });

// ---- Failures -----------------------------------------------------------------------------------

TEST_F(Sound, LoadFailuresAreFatalWithEachKindsText)
{
    std::string missing = dir_ + "/missing.xm";
    std::string text = Write("notes.xm", std::vector<uint8_t>(300, 'x'));
    std::string empty = Write("empty.xm", {});
    // Each row breaks the load in a different way: no file, 300 bytes that are no module, no
    // bytes, and a directory, which has a path but cannot be read as a file. Kind 2 has one text
    // for its failures, while kind 3 tells them apart.
    struct {
        int kind;
        std::string module;
        const char* message;
    } atStart[] = {
        {2, missing, "Can't play the file - load error (BASS)!"},
        {2, text, "Can't play the file - load error (BASS)!"},
        {3, missing, "File not found"},
        {3, text, "Unknown file format"},
        {3, empty, "Unknown file format"},
        {3, dir_, "Error loading file"},
    };
    for (const auto& c : atStart) {
        EXPECT_FATAL(InitPlayer(&PlayerOps, c.module.c_str(), 208, c.kind), c.message);
        // The fatal path released the back end.
        EXPECT_EQ(PlayerOps.Kind, 0) << c.module;
        EXPECT_EQ(plat::headless::AudioDeviceRate(), 0) << c.module;
    }
    // Here a good tune is already playing when the load fails. Kind 2 words this failure
    // differently from the one at the start; kind 3 uses the same texts.
    struct {
        int kind;
        std::string module;
        const char* message;
    } later[] = {
        {2, missing, "Can't play the file - open/load/format error (BASS)!"},
        {2, text, "Can't play the file - open/load/format error (BASS)!"},
        {3, missing, "File not found"},
        {3, text, "Unknown file format"},
    };
    for (const auto& c : later) {
        // No DeInitPlayer is needed between rounds, because the fatal path has already closed the
        // previous player.
        InitPlayer(&PlayerOps, tuneA_.c_str(), 208, c.kind);
        EXPECT_FATAL(PlayerOps.PlayModule(c.module.c_str()), c.message);
        EXPECT_EQ(PlayerOps.Kind, 0) << c.module;
        EXPECT_EQ(plat::headless::AudioDeviceRate(), 0) << c.module;
    }
}

TEST_F(Sound, BusyDeviceWarnsForBassAndRunsSilently)
{
    // Set before InitPlayer, since that is the call that tries to open the device.
    plat::headless::SetAudioDeviceBusy(true);
    testing::internal::CaptureStderr();
    InitPlayer(&PlayerOps, tuneA_.c_str(), 208, 2);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "replay: MESSAGEBOX WARNING: Sound Device BUSY - Press <ENTER>\n");
    EXPECT_EQ(PlayerOps.Kind, 2);
    uint32_t clock = plat::Clock();
    // Nothing is loaded, so not even a missing file is noticed; no pauses either.
    PlayerOps.PlayModule((dir_ + "/missing.xm").c_str());
    PlayerOps.StopModule();
    PlayerOps.ResumeModule();
    PlayerOps.SetVolume(50);
    // With a working device, PlayModule and ResumeModule would each have moved the clock by 250.
    EXPECT_EQ(plat::Clock(), clock);
    DeInitPlayer(&PlayerOps);
}

TEST_F(Sound, BusyDeviceIsFatalForFmod)
{
    plat::headless::SetAudioDeviceBusy(true);
    // Kind 3 treats as fatal what kind 2 only warns about. The text is the one FmodErrorText gives
    // for code 3.
    EXPECT_FATAL(InitPlayer(&PlayerOps, tuneA_.c_str(), 208, 3), "Error initializing output device.");
    EXPECT_EQ(PlayerOps.Kind, 0);
}

// ---- The WAV file of --audio-out -----------------------------------------------------------------

struct Wav {
    uint32_t rate = 0;
    uint16_t channels = 0, bits = 0;
    std::vector<int16_t> samples;
};

// Reads only the plain layout with a 44-byte header and the sample data right behind it. A missing
// or shorter file gives an empty Wav with rate 0, so the callers' checks fail instead of reading
// past the end.
Wav ReadWav(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::vector<uint8_t> b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    Wav wav;
    if (b.size() < 44) return wav;
    // WAV numbers are little-endian. The top byte is widened to uint32_t before the shift, because
    // as a promoted int a value of 128 or more would be shifted into the sign bit.
    auto u32 = [&](size_t at) { return uint32_t(b[at]) | b[at + 1] << 8 | b[at + 2] << 16 | uint32_t(b[at + 3]) << 24; };
    auto u16 = [&](size_t at) { return uint16_t(b[at] | b[at + 1] << 8); };
    EXPECT_EQ(std::string(b.begin(), b.begin() + 4), "RIFF");
    // The RIFF size leaves out its own first 8 bytes, and the data size at offset 40 leaves out
    // the whole header. Format 1 at offset 20 is uncompressed PCM.
    EXPECT_EQ(u32(4), b.size() - 8);
    EXPECT_EQ(u16(20), 1);
    wav.channels = u16(22);
    wav.rate = u32(24);
    wav.bits = u16(34);
    EXPECT_EQ(u32(40), b.size() - 44);
    for (size_t i = 44; i + 1 < b.size(); i += 2) wav.samples.push_back(int16_t(u16(i)));
    return wav;
}

TEST_F(Sound, AudioOutHoldsExactlyTheProgramTime)
{
    for (int quality : {208, 209}) {
        std::string path = dir_ + "/out" + std::to_string(quality) + ".wav";
        plat::headless::Options.audioOut = path;
        // The file must already be named in Options here, so that these 200 ms without a player
        // are recorded as silence.
        plat::headless::AdvanceAudio(0, 200);  // before the music starts
        InitPlayer(&PlayerOps, tuneA_.c_str(), quality, 2);
        plat::headless::AdvanceAudio(200, 1200);
        PlayerOps.StopModule();
        plat::headless::AdvanceAudio(1200, 1701);
        DeInitPlayer(&PlayerOps);
        // The file is read only after this call, which ends the recording.
        plat::headless::FinishAudio();

        Wav wav = ReadWav(path);
        EXPECT_EQ(wav.rate, 44100u);
        EXPECT_EQ(wav.channels, 2);
        EXPECT_EQ(wav.bits, 16);
        // 1701 ms at 44.1 frames each is 75014.1, cut to 75014 frames or 150028 samples, for the
        // 22050 Hz device as well. An ASSERT, since the iterators below would run past the end of
        // a shorter vector.
        ASSERT_EQ(wav.samples.size(), size_t(1701 * 441 / 10) * 2) << quality;
        std::vector<int16_t> before(wav.samples.begin(), wav.samples.begin() + 8820 * 2);
        EXPECT_TRUE(AllZero(before));
        // 200 ms is frame 8820 and 1200 ms is frame 52920, doubled to get sample positions. The
        // music must fill the stretch between them, with exact silence on both sides.
        EXPECT_GT(Rms(wav.samples, 8820 * 2, 52920 * 2), 300.0) << quality;
        std::vector<int16_t> after(wav.samples.begin() + 52920 * 2, wav.samples.end());
        EXPECT_TRUE(AllZero(after)) << quality;
    }
}

TEST_F(Sound, AudioOutAt22050MatchesTheDeviceSamples)
{
    // The WAV at 44100 Hz holds each frame of the 22050 Hz device for two output frames.
    std::string path = dir_ + "/speed.wav";
    plat::headless::Options.audioOut = path;
    InitPlayer(&PlayerOps, tuneA_.c_str(), 209, 3);
    plat::headless::AdvanceAudio(0, 100);
    DeInitPlayer(&PlayerOps);
    plat::headless::FinishAudio();
    // The same tune is started again and pulled straight from the device as the reference. This
    // relies on two starts rendering identical samples.
    InitPlayer(&PlayerOps, tuneA_.c_str(), 209, 3);
    std::vector<int16_t> device = Pull(2205);
    Wav wav = ReadWav(path);
    ASSERT_EQ(wav.samples.size(), 4410u * 2);
    // Four WAV samples, two stereo frames, come from one device frame: i / 4 picks the frame and i
    // % 2 the channel. For i = 7 that is frame 1, right channel, so device[3]; i = 5 reads the
    // same sample.
    for (size_t i = 0; i < 4410 * 2; ++i) ASSERT_EQ(wav.samples[i], device[(i / 4) * 2 + i % 2]) << i;
}

}  // namespace
