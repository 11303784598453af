// CD control codes against the simulated drive of the headless platform.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/headless/devices.h"
#include "platform/headless/replay.h"
#include "sound/cd.h"

namespace {

// Sends the codes to a freshly reset drive with the given number of tracks and returns what was
// written to stderr meanwhile. The second reset keeps the disc and its state from reaching a later
// test.
std::string RunCodes(int tracks, const std::vector<int>& codes)
{
    plat::headless::Options = {};
    plat::headless::Options.cdTracks = tracks;
    plat::headless::ResetCdDrive();
    testing::internal::CaptureStderr();
    for (int code : codes) CdControl(code);
    std::string out = testing::internal::GetCapturedStderr();
    plat::headless::Options = {};
    plat::headless::ResetCdDrive();
    return out;
}

TEST(SoundCd, CommandCodesOnADiscOfThreeTracks)
{
    // A refused command writes no line, so the expected text holds just the accepted ones. {4, 4,
    // 6, 6, 6} plays tracks 1, 2 and 1 again; the last two steps back add nothing. {4, 4, 4, 4}
    // ends at track 3, because the fourth code would need a track 4.
    struct {
        const char* what;
        std::vector<int> codes;
        const char* expected;
    } cases[] = {
        {"play with nothing played starts track 1", {3}, "replay: CD play 1\n"},
        {"play on a paused disc resumes", {3, 5, 3}, "replay: CD play 1\nreplay: CD pause\nreplay: CD resume\n"},
        {"pause or resume toggles", {3, 5, 5}, "replay: CD play 1\nreplay: CD pause\nreplay: CD resume\n"},
        {"play while playing asks for the track again", {4, 4, 3}, "replay: CD play 1\nreplay: CD play 2\nreplay: CD play 2\n"},
        {"play after a stop replays the last track", {4, 4, 1, 3}, "replay: CD play 1\nreplay: CD play 2\nreplay: CD stop\nreplay: CD play 2\n"},
        {"next from nothing asks for track 1", {4}, "replay: CD play 1\n"},
        {"next past the last track is refused", {4, 4, 4, 4}, "replay: CD play 1\nreplay: CD play 2\nreplay: CD play 3\n"},
        {"previous from nothing asks for -1: refused", {6}, ""},
        {"previous before the first track is refused", {4, 4, 6, 6, 6}, "replay: CD play 1\nreplay: CD play 2\nreplay: CD play 1\n"},
        {"pause with nothing playing is refused", {5}, ""},
        {"stop", {1}, "replay: CD stop\n"},
        {"eject, then the tray holds no disc", {3, 2, 3, 4}, "replay: CD play 1\nreplay: CD eject\n"},
        {"other codes do nothing", {0, 7, -1, 100, 1000000}, ""},
    };
    for (const auto& c : cases) EXPECT_EQ(RunCodes(3, c.codes), c.expected) << c.what;
}

TEST(SoundCd, NoDiscRefusesEverythingButTheTray)
{
    // Even stop, code 1, writes nothing here, though it does with a disc in the drive. Eject is
    // run separately to show that it still works with zero tracks.
    EXPECT_EQ(RunCodes(0, {1, 3, 4, 5, 6}), "");
    EXPECT_EQ(RunCodes(0, {2}), "replay: CD eject\n");
}

}  // namespace
