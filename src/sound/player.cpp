// The music player: the silent player, the "Bass" back end (libxmp) and the "Fmod" back end
// (libopenmpt), all behind PlayerOps. Each real back end keeps the order of calls, the pauses
// and the failure texts of the sound library it stands in for.
#include "sound/player.h"

#include <cstdio>

#include "core/fatal.h"
#include "platform/audio/music.h"
#include "platform/log.h"
#include "platform/paths.h"
#include "platform/platform.h"
#include "setup/settings.h"

namespace {
namespace music = plat::music;

// A held key or a repeated link must not restart the music many times a second.
constexpr uint32_t kRestartPauseMs = 250;

// ---- Kind 0: nothing to play, but safe to call ---------------------------------------------
void NonePlayModule(const char*) {}
// These four fill an empty table, so a caller can play, stop, resume or set the volume without
// first asking which player is in use.
void NoneStopModule() {}
void NoneResumeModule() {}
void NoneSetVolume(int32_t) {}

// InitPlayer calls this before it chooses a back end and DeInitPlayer after closing one, so
// callers need no null check and no pointer to a closed back end stays in the table.
void ClearTable(PlayerOpsTable* ops)
{
    *ops = {0, NonePlayModule, NoneStopModule, NoneResumeModule, NoneSetVolume};
}

// ---- Kind 1: the silent player -------------------------------------------------------------
void Say(const char* line)
{
    std::fputs(line, stdout);
    // The lines open with a line feed and end without one, so a line-buffered stdout would hold
    // each back until the next one; the flush shows it at once.
    std::fflush(stdout);
}

void Dummy_PlayModule(const char* fileName)
{
    std::printf("\n DUMMY: Dummy_PlayModule( %s )", fileName);
    std::fflush(stdout);
}
void Dummy_StopModule() { Say("\n DUMMY: Dummy_StopModule()"); }
void Dummy_ResumeModule() { Say("\n DUMMY: Dummy_ResumeModule()"); }
void Dummy_SetVolume(int32_t volume)
{
    std::printf("\n DUMMY: Dummy_SetVolume( %i )", volume);
    std::fflush(stdout);
}

// ---- Kind 2: "Bass" (libxmp) ---------------------------------------------------------------
int32_t BassRunning = 0;
// Owned here: Bass_PlayModule and DeInitBass free it and set it to null, while Bass_StopModule
// leaves it loaded for Bass_ResumeModule.
music::Module* BassMusic = nullptr;
int32_t BassLoadFlags = 0;  // 6 quality, 4 speed
// Tracked apart from BassRunning: a tune that fails to load ends InitBass with the device open and
// BassRunning still 0, and DeInitBass must close the output then too.
bool BassDeviceOpen = false;

// Modules lie beside the issue's archive, wherever the reader started the program. One that
// does not load is fatal with `failure` (FMOD's own text when null), naming the file and why.
music::Module* LoadFromIssue(music::Engine engine, const char* fileName, bool highQuality,
                             const char* failure)
{
    const std::string path = InIssueFolder(fileName);
    int code = 0;
    std::string why;
    music::Module* module = music::LoadModule(engine, path.c_str(), highQuality, code, &why);
    // An empty `why` is replaced by the text of `code`. With a null `failure`, code 9 and an empty
    // `why`, heading and reason both read "File not found".
    if (!module)
        FatalErrorAt(failure ? failure : FmodErrorText(code), path,
                     why.empty() ? FmodErrorText(code) : why);
    LogDetail(LogChannel::Sound, "tune %s started", path.c_str());
    return module;
}

// Full volume is 100 on this scale and 256 on Fmod's, so SetVolume(100) is full here and about 39
// percent there.
void Bass_SetOutputVolume(int32_t volume) { music::SetGain(volume, 100); }

void Bass_PlayModule(const char* fileName)
{
    if (!BassRunning) return;
    // Playback stops before the module it reads is freed. The pointer is then cleared before the
    // load, because a failing load leaves through the fatal error and DeInitBass would otherwise
    // free the old module a second time.
    music::StopPlaying();
    music::FreeModule(BassMusic);
    BassMusic = nullptr;
    BassMusic = LoadFromIssue(music::Engine::Xmp, fileName, BassLoadFlags == 6,
                              "Can't play the file - open/load/format error (BASS)!");
    music::PlayFromStart(BassMusic);
    Bass_SetOutputVolume(100);
    plat::Sleep(kRestartPauseMs);
}

void Bass_StopModule()
{
    if (!BassRunning) return;
    music::StopPlaying();
    LogDetail(LogChannel::Sound, "tune stopped");
}

void Bass_ResumeModule()
{
    // The loaded tune starts again from its beginning, not from where Bass_StopModule ended it,
    // and at full volume.
    if (!BassRunning) return;
    music::PlayFromStart(BassMusic);
    Bass_SetOutputVolume(100);
    plat::Sleep(kRestartPauseMs);
}

void Bass_SetVolume(int32_t volume) { Bass_SetOutputVolume(volume); }

// A device that does not open is only a warning. The table is filled either way, because play,
// stop and resume return at once while BassRunning is 0.
void InitBass(PlayerOpsTable* ops, const char* moduleName, int32_t soundQuality)
{
    BassRunning = 0;
    if (!music::LibraryVersionMatches(music::Engine::Xmp))
        FatalError("BASS version 0.8 was not loaded !");
    BassLoadFlags = soundQuality == IDC_MAX_QUALITY ? 6 : 4;
    std::string error;
    BassDeviceOpen = music::OpenOutput(soundQuality == IDC_MAX_QUALITY ? 44100 : 22050, error);
    if (BassDeviceOpen) {
        BassMusic = LoadFromIssue(music::Engine::Xmp, moduleName, BassLoadFlags == 6,
                                  "Can't play the file - load error (BASS)!");
        music::PlayFromStart(BassMusic);
        // Set once the tune is loaded and started, so that after a start without music the
        // operations stay idle and DeInitBass skips the fade.
        BassRunning = 1;
        Bass_SetOutputVolume(100);
    } else {
        // The magazine goes on without music.
        plat::MessageBox("WARNING", "Sound Device BUSY - Press <ENTER>");
    }
    *ops = {ops->Kind, Bass_PlayModule, Bass_StopModule, Bass_ResumeModule, Bass_SetVolume};
}

void DeInitBass()
{
    if (BassRunning) {
        // A quick fade rather than a click.
        for (int32_t volume = 100; volume >= 1; --volume) Bass_SetOutputVolume(volume);
    }
    // Whatever was acquired is released, also after a start that failed half way.
    music::FreeModule(BassMusic);
    BassMusic = nullptr;
    // Only a device that was opened is closed, and the flag is reset after it, so a second call
    // closes nothing.
    if (BassDeviceOpen) music::CloseOutput();
    BassDeviceOpen = false;
    BassRunning = 0;
}

// ---- Kind 3: "Fmod" (libopenmpt) -----------------------------------------------------------
music::Module* CurrentSong = nullptr;
bool FmodHighQuality = true;
bool FmodDeviceOpen = false;

music::Module* Fmod_LoadSong(const char* fileName)
{
    return LoadFromIssue(music::Engine::Openmpt, fileName, FmodHighQuality, nullptr);
}

void Fmod_PlayModule(const char* fileName)
{
    // No running check is needed as in Bass_PlayModule: InitFmod fills the table only once device
    // and song are there. The pointer is cleared before the load for the same reason as there, so
    // that DeInitFmod cannot free the old song again.
    music::FreeModule(CurrentSong);
    CurrentSong = nullptr;
    CurrentSong = Fmod_LoadSong(fileName);
    music::PlayFromStart(CurrentSong);
    // A new song starts at full master volume.
    music::SetGain(256, 256);
    plat::Sleep(kRestartPauseMs);
}

void Fmod_StopModule()
{
    music::StopPlaying();
    LogDetail(LogChannel::Sound, "tune stopped");
}

void Fmod_ResumeModule()
{
    // Playback begins at the start of the song. No gain is set here, unlike in Bass_ResumeModule.
    music::PlayFromStart(CurrentSong);
    plat::Sleep(kRestartPauseMs);
}

void Fmod_SetVolume(int32_t volume) { music::SetGain(volume, 256); }

void InitFmod(PlayerOpsTable* ops, const char* moduleName, int32_t soundQuality)
{
    if (!music::LibraryVersionMatches(music::Engine::Openmpt)) FatalError("FMOD: wrong DLL version !");
    // FmodOut picks WinMM, DirectSound or A3D on Windows; here every choice is the one
    // SDL device.
    FmodHighQuality = soundQuality == IDC_MAX_QUALITY;
    std::string error;
    FmodDeviceOpen = music::OpenOutput(FmodHighQuality ? 44100 : 22050, error);
    // Code 3 is "Error initializing output device." A missing device ends the start here, where
    // InitBass warns and goes on.
    if (!FmodDeviceOpen) FatalError(FmodErrorText(3));
    CurrentSong = Fmod_LoadSong(moduleName);
    music::PlayFromStart(CurrentSong);
    *ops = {ops->Kind, Fmod_PlayModule, Fmod_StopModule, Fmod_ResumeModule, Fmod_SetVolume};
}

void DeInitFmod()
{
    music::FreeModule(CurrentSong);
    CurrentSong = nullptr;
    if (FmodDeviceOpen) music::CloseOutput();
    FmodDeviceOpen = false;
}
}  // namespace

// Calls made before InitPlayer do nothing. The back ends keep song and device in the variables
// above, not in the table, so two tables cannot use the same back end at once.
PlayerOpsTable PlayerOps = {0, NonePlayModule, NoneStopModule, NoneResumeModule, NoneSetVolume};

const char* FmodErrorText(int code)
{
    // The code is the index, so the order must stay. There are 20 texts for codes 0 to 19; -1 and
    // 20 give "Unknown error".
    static const char* const texts[] = {
        "No errors",
        "Cannot call this command after FSOUND_Init.  Call FSOUND_Close first.",
        "This command failed because FSOUND_Init was not called",
        "Error initializing output device.",
        "The output device is already in use and cannot be reused.",
        "Playing the sound failed.",
        "Soundcard does not support the features needed for this soundsystem (16bit stereo output)",
        "Error setting cooperative level for hardware.",
        "Error creating hardware sound buffer.",
        "File not found",
        "Unknown file format",
        "Error loading file",
        "Not enough memory ",
        "The version number of this file format is not supported",
        "Incorrect mixer selected",
        "An invalid parameter was passed to this function",
        "Tried to use an EAX command on a non EAX enabled channel or output.",
        "Tried to use an advanced EAX2 command on a non EAX2 enabled channel or output.",
        "Failed to allocate a new channel",
        "Recording not supported on this device",
    };
    if (code < 0 || code >= static_cast<int>(sizeof texts / sizeof texts[0])) return "Unknown error";
    return texts[code];
}

void ChoosePlayer(const SettingsRecord& settings, int32_t* kind, const char** moduleName)
{
    // The silent player is tested first and so wins over MusicPlayer. The default settings
    // (UseMsxPlayer 1, MusicPlayer 217, StartingTune 203) give kind 2 and "Msx0.xm".
    if (settings.UseMsxPlayer == 0)
        *kind = 1;
    else if (settings.MusicPlayer == IDC_FMOD)
        *kind = 3;
    else if (settings.MusicPlayer == IDC_BASS)
        *kind = 2;
    else
        *kind = 0;
    // The names are string literals, so the caller frees nothing. The silent player gets a name as
    // well.
    if (settings.StartingTune == IDC_TUNE_0)
        *moduleName = "Msx0.xm";
    else if (settings.StartingTune == IDC_TUNE_1)
        *moduleName = "Msx1.xm";
    else
        *moduleName = "Msx2.xm";
}

void InitPlayer(PlayerOpsTable* ops, const char* moduleName, int32_t soundQuality, int32_t kind)
{
    ClearTable(ops);
    // Set before the back end starts: InitBass and InitFmod copy it into the full table, and after
    // a start that ends in a fatal error DeInitPlayer still knows what to release. An unknown kind
    // such as 7 is kept too, with the empty operations.
    ops->Kind = kind;
    static const char* const players[] = {"none", "silent", "Bass (libxmp)", "Fmod (libopenmpt)"};
    LogDetail(LogChannel::Sound, "player %s", kind >= 0 && kind <= 3 ? players[kind] : "none");
    switch (kind) {
    case 1:
        Say("\n DUMMY: Dummy_InitPlayer");
        *ops = {1, Dummy_PlayModule, Dummy_StopModule, Dummy_ResumeModule, Dummy_SetVolume};
        break;
    case 2:
        InitBass(ops, moduleName, soundQuality);
        break;
    case 3:
        InitFmod(ops, moduleName, soundQuality);
        break;
    default:
        break;
    }
}

void DeInitPlayer(PlayerOpsTable* ops)
{
    switch (ops->Kind) {
    case 1:
        Say("\n DUMMY: Dummy_DeInitPlayer");
        break;
    case 2:
        DeInitBass();
        break;
    case 3:
        DeInitFmod();
        break;
    default:
        break;
    }
    // Kind is 0 again, so a second DeInitPlayer releases nothing.
    ClearTable(ops);
}
