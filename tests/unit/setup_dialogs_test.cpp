// The launcher and setup dialog procedures, driven through the dialog manager.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/dialog.h"
#include "platform/paths.h"
#include "platform/platform.h"
#include "setup/dialogs.h"
#include "setup/settings.h"

namespace {

using namespace plat;

// Drives the setup and launcher dialogs without a window: Open starts a template with its
// procedure, and clicks, keys or controller buttons then go through the dialog manager. Results
// show in the controls' ticks, in Ended, and in the globals Settings and Launch. Those globals
// outlive a dialog, so they are reset before one opens. The last test stands apart and reads tune
// titles from files in a temporary folder.
Dialog Open(DialogTemplate templ, DialogProc proc)
{
    Dialog dialog;
    dialog.Template = std::move(templ);
    dialog.Proc = proc;
    StartDialog(dialog);
    return dialog;
}

// ClickControl takes an index, so the id is looked up first. A missing id fails the test but
// returns only from here; the caller's next lines still run.
void Click(Dialog& dialog, int id)
{
    int index = FindControl(dialog, id);
    ASSERT_GE(index, 0) << id;
    ClickControl(dialog, index);
}

class SetupDialogTest : public ::testing::Test {
protected:
    // The reset must come before OpenSetup, because the dialog takes its ticks from Settings as it
    // opens.
    void SetUp() override
    {
        SetDefaultSettings();
        ResetLaunch();
    }
    Dialog OpenSetup() { return Open(SetupTemplate(), SetupDialogProc); }
};

TEST_F(SetupDialogTest, OpensWithTheDefaultsTicked)
{
    Dialog d = OpenSetup();
    for (int id : {200, 201, 206, 210, 666, 969, 203, 208, 214, 217, 219, 555})
        EXPECT_TRUE(IsDlgButtonChecked(d, id)) << id;
    for (int id : {202, 169, 204, 205, 209, 212, 213, 215, 216, 218, 220, 211})
        EXPECT_FALSE(IsDlgButtonChecked(d, id)) << id;
    // No control has the focus until a key moves it; the first Tab then lands on 200.
    EXPECT_EQ(d.Focus, -1);
}

TEST_F(SetupDialogTest, OutOfRangeChoiceTicksNothingAndStaysUntilPicked)
{
    Settings.StartingTune = 999;
    Settings.SoftScrollSpeed = 12;
    Settings.FmodOut = 203;  // a control of another group is not ticked either
    Settings.UseMMX = 2;
    Dialog d = OpenSetup();
    for (int id : {203, 204, 205, 212, 213, 214, 215, 218, 219, 220, 202}) EXPECT_FALSE(IsDlgButtonChecked(d, id)) << id;
    Click(d, 200);  // any command copies the dialog
    // A radio group with nothing ticked leaves its setting alone, so 999, 12 and 203 survive the
    // copy. A check box has no such third state: UseMMX goes from 2 to 0 because its box is
    // unticked.
    EXPECT_EQ(Settings.StartingTune, 999);
    EXPECT_EQ(Settings.SoftScrollSpeed, 12);
    EXPECT_EQ(Settings.FmodOut, 203);
    EXPECT_EQ(Settings.UseMMX, 0);
    EXPECT_EQ(Settings.WaitVsync, 0);
    Click(d, 205);
    Click(d, 212);
    EXPECT_EQ(Settings.StartingTune, 205);
    // The tune setting stores the control's id, 205, but the scroll speed stores a value of its
    // own: control 212 means 4.
    EXPECT_EQ(Settings.SoftScrollSpeed, 4);
}

TEST_F(SetupDialogTest, ScrollWithoutBackgroundCannotStayWithPlasma)
{
    Dialog d = OpenSetup();
    ASSERT_TRUE(IsDlgButtonChecked(d, 555));
    // With 555 ticked the procedure takes the new tick straight back, so both box and setting stay
    // off.
    Click(d, 169);
    EXPECT_FALSE(IsDlgButtonChecked(d, 169));
    EXPECT_EQ(Settings.ScrollWithoutBackground, 0);
    Click(d, 211);  // SoftScroll: the radio group unticks PlasmaLike
    EXPECT_FALSE(IsDlgButtonChecked(d, 555));
    Click(d, 169);
    EXPECT_TRUE(IsDlgButtonChecked(d, 169));
    EXPECT_EQ(Settings.ScrollWithoutBackground, 1);
    EXPECT_EQ(Settings.SoftScroll, 1);
    EXPECT_EQ(Settings.PlasmaLike, 0);
}

TEST_F(SetupDialogTest, OkAndCancelClearScrollingWhenUseScrollIsOff)
{
    for (int button : {IDOK, IDCANCEL}) {
        // The pass before left the scroll settings at 0, so they need their defaults again. Launch
        // is not reset: RunRequested is still true from OK when the Cancel pass starts, which
        // shows that Cancel clears it.
        SetDefaultSettings();
        Dialog d = OpenSetup();
        Click(d, 666);  // untick "Use Scroll"
        // Unticking alone leaves PlasmaLike at 1; it is cleared when the dialog closes, by either
        // button.
        EXPECT_EQ(Settings.PlasmaLike, 1);
        Click(d, button);
        EXPECT_TRUE(d.Ended);
        EXPECT_EQ(Settings.UseScroll, 0);
        EXPECT_EQ(Settings.SoftScroll, 0);
        EXPECT_EQ(Settings.PlasmaLike, 0);
        EXPECT_EQ(Launch.RunRequested, button == IDOK);
    }
}

TEST_F(SetupDialogTest, SaveSetupKeepsTheDialogOpenAndEscapeCancels)
{
    Dialog d = OpenSetup();
    Click(d, 202);
    Click(d, 207);
    EXPECT_FALSE(d.Ended);
    EXPECT_TRUE(Launch.SaveRequested);
    // Set by hand so that the false below can only come from Escape.
    Launch.RunRequested = true;
    DialogKey(d, 27, false);
    EXPECT_TRUE(d.Ended);
    EXPECT_FALSE(Launch.RunRequested);
    EXPECT_EQ(Settings.UseMMX, 1);  // the values copied stay
}

TEST_F(SetupDialogTest, KeyboardWalksTabStopsAndRadioGroups)
{
    Dialog d = OpenSetup();
    DialogKey(d, 9, false);
    EXPECT_EQ(d.Template.Controls[d.Focus].Id, 200);
    DialogKey(d, 9, false);
    DialogKey(d, 9, false);
    EXPECT_EQ(d.Template.Controls[d.Focus].Id, 1);
    // The last argument is Shift, which makes Tab go backwards, from 1 to 201.
    DialogKey(d, 9, true);
    EXPECT_EQ(d.Template.Controls[d.Focus].Id, 201);
    DialogKey(d, 32, false);  // Space toggles the focused box
    EXPECT_EQ(Settings.UseMsxPlayer, 0);
    // Into the tune group; the arrows move the choice and wrap inside the group.
    while (d.Template.Controls[d.Focus].Id != 203) DialogKey(d, 9, false);
    DialogKey(d, 40, false);
    EXPECT_TRUE(IsDlgButtonChecked(d, 204));
    EXPECT_FALSE(IsDlgButtonChecked(d, 203));
    EXPECT_EQ(Settings.StartingTune, 204);
    // Two steps up from 204: first 203, then round the group's start to its end, 205.
    DialogKey(d, 38, false);
    DialogKey(d, 38, false);
    EXPECT_TRUE(IsDlgButtonChecked(d, 205));
    EXPECT_EQ(Settings.StartingTune, 205);
    // Enter on a box is the OK command.
    DialogKey(d, 9, true);
    DialogKey(d, 13, false);
    EXPECT_TRUE(d.Ended);
    EXPECT_TRUE(Launch.RunRequested);
}

// DialogKeyDown and DialogKeyUp give the halves of a key stroke separately, which a held key
// needs.
TEST_F(SetupDialogTest, HeldSpaceClicksOnceWhenItComesUp)
{
    Dialog d = OpenSetup();
    DialogKey(d, 9, false);
    DialogKey(d, 9, false);
    ASSERT_EQ(d.Template.Controls[d.Focus].Id, 201);
    // Down, then auto-repeat: the box stays as it was.
    for (int i = 0; i < 5; ++i) DialogKeyDown(d, 32, false);
    EXPECT_TRUE(IsDlgButtonChecked(d, 201));
    EXPECT_EQ(Settings.UseMsxPlayer, 1);
    DialogKeyUp(d, 32);
    EXPECT_FALSE(IsDlgButtonChecked(d, 201));
    EXPECT_EQ(Settings.UseMsxPlayer, 0);
    // Focus moved on to OK while Space was held: nothing is clicked.
    DialogKeyDown(d, 32, false);
    DialogKey(d, 9, false);
    // This repeat arrives with the focus already on OK. It must not count as a new press there, or
    // the release would click OK and end the dialog.
    DialogKeyDown(d, 32, false);
    DialogKeyUp(d, 32);
    EXPECT_FALSE(IsDlgButtonChecked(d, 201));
    EXPECT_FALSE(d.Ended);
}

// Button 101 asks for a run, 102 for a run with setup, and 103 for neither.
TEST(LauncherDialog, ButtonsSetTheFlagsAndNothingElseEndsIt)
{
    struct Case {
        int id;
        bool run, setup;
    } cases[] = {{101, 1, 0}, {102, 1, 1}, {103, 0, 0}};
    for (const Case& c : cases) {
        ResetLaunch();
        // Set as no button would leave it: only a button may change it.
        Launch.RunRequested = !c.run;
        Dialog d = Open(LauncherTemplate(), LauncherDialogProc);
        DialogKey(d, 27, false);
        // Enter does nothing here, with no Tab before it; the next test moves the focus first, and
        // then it presses the button.
        DialogKey(d, 13, false);
        DialogCloseBox(d);
        EXPECT_FALSE(d.Ended);
        EXPECT_EQ(Launch.RunRequested, !c.run);
        Click(d, c.id);
        EXPECT_TRUE(d.Ended);
        EXPECT_EQ(Launch.RunRequested, c.run);
        EXPECT_EQ(Launch.SetupRequested, c.setup);
    }
}

TEST(LauncherDialog, EnterPressesTheFocusedButton)
{
    ResetLaunch();
    Dialog d = Open(LauncherTemplate(), LauncherDialogProc);
    DialogKey(d, 9, false);
    DialogKey(d, 9, false);
    EXPECT_EQ(d.Template.Controls[d.Focus].Id, 102);
    DialogKey(d, 13, false);
    EXPECT_TRUE(d.Ended);
    EXPECT_TRUE(Launch.SetupRequested);
}

TEST(LauncherDialog, ControllerMovesTheFocusAndPresses)
{
    ResetLaunch();
    Dialog d = Open(LauncherTemplate(), LauncherDialogProc);
    // Three steps forward and one back come to two, so the focus ends on 102 just as after two
    // Tabs.
    for (int vk :
         {VK_GAMEPAD_DPAD_DOWN, VK_GAMEPAD_DPAD_RIGHT, VK_GAMEPAD_DPAD_DOWN, VK_GAMEPAD_DPAD_UP}) {
        DialogPadButton(d, vk, true);
        DialogPadButton(d, vk, false);
    }
    EXPECT_EQ(d.Template.Controls[d.Focus].Id, 102);
    DialogPadButton(d, VK_GAMEPAD_B, true);  // Escape, which the launcher ignores
    DialogPadButton(d, VK_GAMEPAD_A, true);
    EXPECT_FALSE(d.Ended);  // pressed when A comes up, as with Space
    DialogPadButton(d, VK_GAMEPAD_A, false);
    EXPECT_TRUE(d.Ended);
    EXPECT_TRUE(Launch.SetupRequested);
}

TEST_F(SetupDialogTest, ControllerBIsCancel)
{
    Dialog d = OpenSetup();
    // B acts as it goes down, with no release needed, while A waits for its release.
    DialogPadButton(d, VK_GAMEPAD_B, true);
    EXPECT_TRUE(d.Ended);
    EXPECT_FALSE(Launch.RunRequested);
}

// A title is taken only from a file that starts with the module header and has a whole name field
// with something in it; in the other cases the file name stands in.
TEST(TuneTitles, ModuleNameOrFileName)
{
    // The process id keeps test runs going on at the same time out of each other's folder.
    auto dir = std::filesystem::temp_directory_path() / ("mivora-tunes-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    auto write = [&](const char* name, const std::string& bytes) {
        // The stream is a temporary, closed at the end of the statement, so the bytes are in the
        // file before TuneTitle reads it.
        std::ofstream((dir / name).string(), std::ios::binary) << bytes;
    };
    std::string header = "Extended Module: ";
    // The name field is 20 bytes, here 12 and 8. "FastTracker" is a separate literal because the
    // \x escape would otherwise take in its F and a as hex digits.
    write("named.xm", header + std::string("Deep Blue   ") + std::string(8, ' ') + "\x1a" + "FastTracker");
    // The explicit length 20 is needed, as the string would otherwise end at the first NUL.
    write("padded.xm", header + std::string("Abc\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0", 20) + "\x1a");
    write("blank.xm", header + std::string(20, ' ') + "\x1a");
    write("other.xm", "MOD file, not an XM one at all, sorry!");
    // Nineteen bytes: the file ends two characters into the name, and that fragment is not used as
    // a title.
    write("short.xm", "Extended Module: Ab");
    const std::pair<const char*, std::string> cases[] = {
        {"named.xm", "Deep Blue"}, {"padded.xm", "Abc"}, {"blank.xm", "blank.xm"},
        {"other.xm", "other.xm"},  {"short.xm", "short.xm"}, {"missing.xm", "missing.xm"},
        {"fifo.xm", "fifo.xm"},  // not waited for
    };
    // An ordinary open of a FIFO for reading blocks until a writer comes, and none does here, so
    // waiting for it would hang the test.
    ASSERT_EQ(mkfifo((dir / "fifo.xm").c_str(), 0600), 0);
    // The issue's folder, not the current one.
    const std::string oldFolder = IssueFolder;
    IssueFolder = dir.string();
    // EXPECT goes on after a mismatch, so the loop still reaches the lines that restore
    // IssueFolder and delete the files.
    for (const auto& [file, title] : cases) EXPECT_EQ(TuneTitle(file), title) << file;
    IssueFolder = oldFolder;
    std::filesystem::remove_all(dir);
}

}  // namespace
