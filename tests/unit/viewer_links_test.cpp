// The link command vocabulary: what each command asks of the CD drive, the player, the shell
// and the main loop.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "article/article.h"
#include "platform/headless/devices.h"
#include "platform/headless/replay.h"
#include "platform/platform.h"
#include "sound/player.h"
#include "viewer/panel.h"
#include "viewer/viewer.h"

namespace {

// The player writes to stderr too, so one capture shows the order of everything.
void FakePlay(const char* name) { std::fprintf(stderr, "player: play %s\n", name); }
void FakeStop() { std::fprintf(stderr, "player: stop\n"); }
void FakeResume() { std::fprintf(stderr, "player: resume\n"); }
void FakeVolume(int32_t) {}

struct LinkCase {
    std::string command;
    std::string log;  // stderr of the drive, the player and the shell
    bool open;
    std::string path;
    int variant;  // PanelVariant afterwards; starts at 1
    uint32_t ms;  // program time taken
};

class Links : public ::testing::TestWithParam<LinkCase> {
protected:
    PlayerOpsTable saved{};
    void SetUp() override
    {
        saved = PlayerOps;
        PlayerOps = {1, FakePlay, FakeStop, FakeResume, FakeVolume};
        plat::headless::Options.cdTracks = 5;
        plat::headless::ResetCdDrive();
        ResetViewer();
        ResetPanels();
        SelectPanelVariant(1);
    }
    void TearDown() override
    {
        PlayerOps = saved;
        plat::headless::Options.cdTracks = 0;
        plat::headless::ResetCdDrive();
        ResetPanels();
    }
};

TEST_P(Links, Execute)
{
    const LinkCase& c = GetParam();
    std::memset(PageDrawing.LinkCommand, 0, sizeof PageDrawing.LinkCommand);
    std::strncpy(PageDrawing.LinkCommand, c.command.c_str(), sizeof PageDrawing.LinkCommand - 1);
    const uint32_t t0 = plat::Clock();
    ::testing::internal::CaptureStderr();
    ExecuteLinkCommand();
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), c.log);
    EXPECT_EQ(Viewer.OpenRequested, c.open);
    EXPECT_EQ(std::string(Viewer.RequestedPath), c.path);
    EXPECT_EQ(Panels.PanelVariant, c.variant);
    EXPECT_EQ(plat::Clock() - t0, c.ms);
}

const std::string Long255(255, 'a');

INSTANTIATE_TEST_SUITE_P(
    Vocabulary, Links,
    ::testing::Values(
        LinkCase{"ART:ARTS/help.txt", "", 1, "ARTS/help.txt", 1, 0},
        LinkCase{"art:ARTS/Mixed.TXT", "", 1, "ARTS/Mixed.TXT", 1, 0},
        LinkCase{"ART:" + Long255, "", 1, Long255, 1, 0},
        // A longer path would open some other document: refused.
        LinkCase{"ART:" + Long255 + "b", "", 0, "", 1, 0},
        LinkCase{"CD_TRAY", "replay: CD eject\n", 0, "", 1, 250},
        LinkCase{"cd_trayAndMore", "replay: CD eject\n", 0, "", 1, 250},
        LinkCase{"CD_FRWD", "replay: CD play 1\nplayer: stop\n", 0, "", 1, 0},
        LinkCase{"CD_BCKW", "player: stop\n", 0, "", 1, 0},  // no track before the first
        LinkCase{"CD_STOP", "replay: CD stop\n", 0, "", 1, 0},
        LinkCase{"PMSX:Msx1.XM", "replay: CD stop\nplayer: play Msx1.XM\n", 0, "", 1, 0},
        LinkCase{"Pmsx:tune.mod", "replay: CD stop\nplayer: play tune.mod\n", 0, "", 1, 0},
        LinkCase{"SILENT", "player: stop\n", 0, "", 1, 0},
        LinkCase{"SILENTURL:http://x", "player: stop\n", 0, "", 1, 0},
        LinkCase{"URL:http://example.org/a b", "replay: OPEN http://example.org/a b\n", 0, "", 1, 0},
        LinkCase{"url:Readme.TXT", "replay: OPEN Readme.TXT\n", 0, "", 1, 0},
        // The opener would read these as its options: refused.
        LinkCase{"URL:--manual", "", 0, "", 1, 0},
        LinkCase{"URL:-", "", 0, "", 1, 0},
        LinkCase{"URL:a-b", "replay: OPEN a-b\n", 0, "", 1, 0},
        // Line breaks in a target cannot forge a second line.
        LinkCase{"URL:a\r\nreplay: OPEN forged", "replay: OPEN a\\r\\nreplay: OPEN forged\n", 0, "", 1, 0},
        LinkCase{"mailto:a\nb", "replay: OPEN mailto:a\\nb\n", 0, "", 1, 0},
        LinkCase{"MAILTO:ed@example.org", "replay: OPEN MAILTO:ed@example.org\n", 0, "", 1, 0},
        LinkCase{"PANEL_V0", "", 0, "", 0, 0},
        LinkCase{"panel_v1", "", 0, "", 1, 0},
        LinkCase{"", "", 0, "", 1, 0},
        LinkCase{"ART", "", 0, "", 1, 0},
        LinkCase{"BOGUS", "", 0, "", 1, 0}));

}  // namespace
