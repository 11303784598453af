// The simulated CD drive of mivora-replay: a disc of Options.cdTracks audio tracks (none by
// default). Every command the drive carries out is written to stderr as
// "replay: CD <operation> [track]"; what it cannot do is refused without a line.
#include <cstdio>
#include <mutex>

#include "platform/headless/devices.h"
#include "platform/headless/replay.h"
#include "platform/log.h"
#include "platform/platform.h"

namespace plat {
namespace {
std::mutex g_driveLock;
bool g_trayOpen = false;
int g_currentTrack = 0;  // the last track played, kept after a stop as a drive does
bool g_playing = false;
bool g_paused = false;

int Tracks() { return g_trayOpen ? 0 : headless::Options.cdTracks; }

void Report(const char* operation, int track = 0)
{
    if (track > 0)
        LogLine("replay: CD %s %d\n", operation, track);
    else
        LogLine("replay: CD %s\n", operation);
}
}  // namespace

bool CdQuery(CdStatus& status)
{
    std::lock_guard<std::mutex> hold(g_driveLock);
    int tracks = Tracks();
    status = {};
    if (tracks <= 0) return false;
    status.hasDisc = true;
    status.tracks = tracks;
    status.currentTrack = g_currentTrack;
    status.playing = g_playing;
    status.paused = g_paused;
    return true;
}

void CdPlayTrack(int track)
{
    std::lock_guard<std::mutex> hold(g_driveLock);
    if (track < 1 || track > Tracks()) return;
    g_currentTrack = track;
    g_playing = true;
    g_paused = false;
    Report("play", track);
}

void CdPause()
{
    std::lock_guard<std::mutex> hold(g_driveLock);
    if (Tracks() <= 0 || !g_playing) return;
    g_playing = false;
    g_paused = true;
    Report("pause");
}

void CdResume()
{
    std::lock_guard<std::mutex> hold(g_driveLock);
    if (Tracks() <= 0 || !g_paused) return;
    g_playing = true;
    g_paused = false;
    Report("resume");
}

void CdStop()
{
    std::lock_guard<std::mutex> hold(g_driveLock);
    if (Tracks() <= 0) return;
    g_playing = false;
    g_paused = false;
    Report("stop");
}

void CdEject()
{
    std::lock_guard<std::mutex> hold(g_driveLock);
    // The drive is there even without a disc; once open, the tray holds no playable disc.
    g_playing = false;
    g_paused = false;
    g_currentTrack = 0;
    g_trayOpen = true;
    Report("eject");
}

}  // namespace plat

namespace plat::headless {

void ResetCdDrive()
{
    std::lock_guard<std::mutex> hold(g_driveLock);
    g_trayOpen = false;
    g_currentTrack = 0;
    g_playing = false;
    g_paused = false;
}

}  // namespace plat::headless
