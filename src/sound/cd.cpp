// Audio CD control by command code. The drive layer refuses what it cannot do (no drive, no
// disc, a track outside the disc) without a word, so nothing here checks.
#include "sound/cd.h"

#include "platform/platform.h"

namespace {
int CurrentTrack()
{
    plat::CdStatus status{};
    plat::CdQuery(status);
    return status.currentTrack;
}

bool Paused()
{
    plat::CdStatus status{};
    plat::CdQuery(status);
    return status.paused;
}
}  // namespace

void CdControl(int32_t code)
{
    switch (code) {
    case CD_STOP:
        plat::CdStop();
        break;
    case CD_EJECT:
        plat::CdEject();
        break;
    case CD_PLAY:
        // Resume a paused disc, replay the current track, or start at the first one.
        if (Paused()) {
            plat::CdResume();
        } else {
            int track = CurrentTrack();
            plat::CdPlayTrack(track != 0 ? track : 1);
        }
        break;
    case CD_NEXT:
        plat::CdPlayTrack(CurrentTrack() + 1);
        break;
    case CD_PAUSE:
        if (Paused())
            plat::CdResume();
        else
            plat::CdPause();
        break;
    case CD_PREVIOUS:
        plat::CdPlayTrack(CurrentTrack() - 1);
        break;
    default:
        break;
    }
}
