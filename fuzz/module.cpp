// Module loading through both music back ends on arbitrary files: the "Bass" kind (libxmp) or
// the "Fmod" kind (libopenmpt) starts with the file, plays a little of it, stops, restarts and
// switches to it again. The first byte chooses back end, quality and a busy device; its two
// highest values pad the file with zeros to exactly the size limit or one byte past it, and a
// file past the limit must be refused with the back end's load error.
#include <cstdlib>
#include <cstring>

#include "fuzz_support.h"
#include "platform/audio/music.h"
#include "platform/headless/devices.h"
#include "sound/player.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1) return 0;
    static const std::string path = ScratchFilePath(".xm");
    const char* name = path.c_str();
    const uint8_t choice = data[0];
    WriteBytes(name, data + 1, size - 1);
    const bool padded = choice >= 0xFE;
    const bool pastLimit = choice == 0xFF;
    if (padded && truncate(name, plat::music::MaxModuleBytes + (pastLimit ? 1 : 0)) != 0) std::abort();
    const int32_t kind = choice & 1 ? 3 : 2;
    const bool busy = !padded && (choice & 4);
    plat::headless::SetAudioDeviceBusy(busy);

    int16_t sound[2 * 1024];
    try {
        InitPlayer(&PlayerOps, name, choice & 2 ? 208 : 209, kind);
        if (pastLimit) std::abort();
        plat::headless::PullAudio(sound, 1024);
        PlayerOps.StopModule();
        PlayerOps.ResumeModule();
        PlayerOps.PlayModule(name);
        plat::headless::PullAudio(sound, 1024);
    } catch (const FatalErrorThrown& e) {
        const char* refused = kind == 3 ? FmodErrorText(11) : "Can't play the file - load error (BASS)!";
        if (pastLimit && e.text != refused) std::abort();
    }
    DeInitPlayer(&PlayerOps);
    unlink(name);
    return 0;
}
