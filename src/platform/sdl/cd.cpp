// CD audio on the default drive through libcdio. The drive is opened for each command, so a
// disc changed in between is seen; no drive, no disc or a track outside the disc is refused
// without a word.
#include <cdio/cdio.h>
// After cdio.h, which it needs.
#include <cdio/audio.h>
#include <cdio/logging.h>
#include <cdio/mmc.h>

#include <mutex>

#include "platform/platform.h"

namespace plat {
namespace {
std::mutex g_driveLock;
int g_lastTrack = 0;  // the track we last started; drives report one only while playing

void Quiet(cdio_log_level_t, const char*) {}

CdIo_t* OpenDrive()
{
    static bool quiet = false;
    if (!quiet) {
        // libcdio writes its complaints to stderr; a missing drive is not worth one.
        cdio_log_set_handler(Quiet);
        quiet = true;
    }
    return cdio_open(nullptr, DRIVER_DEVICE);
}

// The last track number on the disc, 0 without one.
int LastTrack(const CdIo_t* drive)
{
    track_t first = cdio_get_first_track_num(drive);
    track_t count = cdio_get_num_tracks(drive);
    if (first == CDIO_INVALID_TRACK || count == CDIO_INVALID_TRACK || count == 0) return 0;
    return first + count - 1;
}
}  // namespace

bool CdQuery(CdStatus& status)
{
    std::lock_guard<std::mutex> hold(g_driveLock);
    status = {};
    CdIo_t* drive = OpenDrive();
    if (!drive) return false;
    int last = LastTrack(drive);
    if (last > 0) {
        status.hasDisc = true;
        status.tracks = last;
        status.currentTrack = g_lastTrack;
        cdio_subchannel_t sub{};
        if (cdio_audio_read_subchannel(drive, &sub) == DRIVER_OP_SUCCESS) {
            status.playing = sub.audio_status == CDIO_MMC_READ_SUB_ST_PLAY;
            status.paused = sub.audio_status == CDIO_MMC_READ_SUB_ST_PAUSED;
            if ((status.playing || status.paused) && sub.track >= 1 && sub.track <= last)
                status.currentTrack = g_lastTrack = sub.track;
        }
    }
    cdio_destroy(drive);
    return status.hasDisc;
}

void CdPlayTrack(int track)
{
    std::lock_guard<std::mutex> hold(g_driveLock);
    CdIo_t* drive = OpenDrive();
    if (!drive) return;
    track_t first = cdio_get_first_track_num(drive);
    int last = LastTrack(drive);
    msf_t start{}, end{};
    if (last > 0 && track >= first && track <= last &&
        cdio_get_track_format(drive, static_cast<track_t>(track)) == TRACK_FORMAT_AUDIO &&
        cdio_get_track_msf(drive, static_cast<track_t>(track), &start) &&
        cdio_get_track_msf(drive, CDIO_CDROM_LEADOUT_TRACK, &end)) {
        // Like a CD player: from the track on to the end of the disc.
        if (cdio_audio_play_msf(drive, &start, &end) == DRIVER_OP_SUCCESS) g_lastTrack = track;
    }
    cdio_destroy(drive);
}

void CdPause()
{
    std::lock_guard<std::mutex> hold(g_driveLock);
    if (CdIo_t* drive = OpenDrive()) {
        cdio_audio_pause(drive);
        cdio_destroy(drive);
    }
}

void CdResume()
{
    std::lock_guard<std::mutex> hold(g_driveLock);
    if (CdIo_t* drive = OpenDrive()) {
        cdio_audio_resume(drive);
        cdio_destroy(drive);
    }
}

void CdStop()
{
    std::lock_guard<std::mutex> hold(g_driveLock);
    if (CdIo_t* drive = OpenDrive()) {
        cdio_audio_stop(drive);
        cdio_destroy(drive);
    }
}

void CdEject()
{
    std::lock_guard<std::mutex> hold(g_driveLock);
    if (CdIo_t* drive = OpenDrive()) {
        g_lastTrack = 0;
        // Frees the handle itself when it succeeds.
        if (cdio_eject_media(&drive) != DRIVER_OP_SUCCESS && drive) cdio_destroy(drive);
    }
}

}  // namespace plat
