// Window procedure, input state, cursor-hide timer, command line and music choice.
#include <gtest/gtest.h>

#include <tuple>
#include <vector>

#include "app/shell.h"
#include "app/window.h"
#include "core/input.h"
#include "platform/platform.h"
#include "setup/settings.h"

namespace {

using namespace plat;

// Packs a position as mouse messages carry it in lParam: x in the low 16 bits, y above them, so
// Mouse(10, 20) is 20 * 65536 + 10 = 1310730. A negative x would overwrite y with its sign bits.
intptr_t Mouse(int x, int y) { return static_cast<intptr_t>(y) << 16 | x; }

// Reads the display count and leaves it as it was. ShowCursor returns the count after its change,
// so showing yields n + 1 and hiding goes back to n. Below zero the cursor is hidden.
int CursorCount()
{
    int count = plat::ShowCursor(true);
    plat::ShowCursor(false);
    return count - 1;
}

class WindowProcTest : public ::testing::Test {
protected:
    // The state reset here is global and outlives a test. The two loops bring the display count to
    // exactly 0 from either side, since a test that ends with the cursor hidden leaves it
    // negative.
    void SetUp() override
    {
        ResetInput();
        LastCursorX = LastCursorY = 0;
        CursorHideEnabled = false;
        WorkerFinished = false;
        while (CursorCount() < 0) plat::ShowCursor(true);
        while (CursorCount() > 0) plat::ShowCursor(false);
    }
};

struct MessageCase {
    uint32_t message;
    uintptr_t wParam;
    intptr_t lParam;
    intptr_t result;
    int32_t keyCode, cursorX, cursorY, buttons, latch;
};

TEST_F(WindowProcTest, MessagesChangeTheInputStateAsTabled)
{
    // Start: KeyCode 65, cursor (7, 9), buttons 1, latch 0.
    const MessageCase cases[] = {
        {WM_KEYDOWN, 88, 1, 1, 88, 7, 9, 1, 0},
        {WM_KEYUP, 65, 1, 1, 0, 7, 9, 1, 0},
        {WM_SYSKEYDOWN, 121, 1, 0, 65, 7, 9, 1, 0},  // F10 and Alt keys leave KeyCode alone
        {WM_SYSKEYUP, 121, 1, 0, 65, 7, 9, 1, 0},
        {WM_MOUSEMOVE, MK_SHIFT, Mouse(639, 479), 1, 65, 639, 479, MK_SHIFT, 0},
        {WM_LBUTTONDOWN, MK_LBUTTON, Mouse(10, 20), 1, 65, 10, 20, 1, 0},
        {WM_RBUTTONDOWN, MK_RBUTTON, Mouse(11, 21), 1, 65, 11, 21, 2, 0},
        {WM_LBUTTONUP, 0, Mouse(12, 22), 1, 65, 12, 22, 0, 1},
        {WM_RBUTTONUP, MK_LBUTTON, Mouse(13, 23), 1, 65, 13, 23, 1, 1},
        // Positions are the unsigned low and high words.
        {WM_MOUSEMOVE, 0, static_cast<intptr_t>(0xFFFF0001u), 1, 65, 1, 0xFFFF, 0, 0},
        {0x0207, MK_MBUTTON, Mouse(1, 1), 0, 65, 7, 9, 1, 0},  // middle button: default handling
    };
    for (const MessageCase& c : cases) {
        SCOPED_TRACE(c.message);
        // Seeded anew for each row, so the rows do not depend on their order.
        InputState.KeyCode = 65;
        InputState.CursorX = 7;
        InputState.CursorY = 9;
        InputState.ButtonState = 1;
        InputState.ClickLatch = 0;
        EXPECT_EQ(MainWindowProc(c.message, c.wParam, c.lParam), c.result);
        EXPECT_EQ(InputState.KeyCode, c.keyCode);
        EXPECT_EQ(InputState.CursorX, c.cursorX);
        EXPECT_EQ(InputState.CursorY, c.cursorY);
        EXPECT_EQ(InputState.ButtonState, c.buttons);
        EXPECT_EQ(InputState.ClickLatch, c.latch);
    }
}

// PeekClick returns the button bits while ClickLatch is 1, ConsumeClick clears the latch, and a
// button release sets it again.
TEST_F(WindowProcTest, ClickIsSeenForExactlyOnePass)
{
    EXPECT_EQ(InputState.ClickLatch, 1);  // the first press needs no release before it
    MainWindowProc(WM_LBUTTONDOWN, MK_LBUTTON, Mouse(5, 5));
    EXPECT_EQ(PeekClick(), 1);
    EXPECT_EQ(PeekClick(), 1);  // peeking changes nothing
    ConsumeClick();             // end of pass
    EXPECT_EQ(PeekClick(), 0);  // still held: not again
    ConsumeClick();
    MainWindowProc(WM_LBUTTONUP, 0, Mouse(5, 5));
    // The release has set the latch again, but no button bit is left to report.
    EXPECT_EQ(PeekClick(), 0);  // released: nothing pressed
    MainWindowProc(WM_RBUTTONDOWN, MK_RBUTTON, Mouse(5, 5));
    EXPECT_EQ(PeekClick(), 2);
    ConsumeClick();
    EXPECT_EQ(PeekClick(), 0);
}

// The masks are 1 | 4 = 5 and 1 | 8 = 9. ConsumeClick leaves the latch set for them, so a further
// peek would report the same value.
TEST_F(WindowProcTest, ModifiedClickIsReportedRawAndNeverConsumed)
{
    for (uintptr_t buttons : {MK_LBUTTON | MK_SHIFT, MK_LBUTTON | MK_CONTROL}) {
        InputState.ClickLatch = 1;
        MainWindowProc(WM_LBUTTONDOWN, buttons, Mouse(1, 1));
        EXPECT_EQ(PeekClick(), static_cast<int32_t>(buttons));
        ConsumeClick();
        EXPECT_EQ(InputState.ClickLatch, 1);
    }
}

TEST_F(WindowProcTest, ButtonPressesCountButNotTheirReleasesOrMoves)
{
    MainWindowProc(WM_LBUTTONDOWN, MK_LBUTTON, Mouse(1, 1));
    MainWindowProc(WM_LBUTTONUP, 0, Mouse(1, 1));
    MainWindowProc(WM_MOUSEMOVE, 0, Mouse(2, 2));
    MainWindowProc(WM_RBUTTONDOWN, MK_RBUTTON, Mouse(1, 1));
    MainWindowProc(WM_KEYDOWN, 44, 1);  // a screenshot is no press
    EXPECT_EQ(InputEvents.Presses, 2u);
}

// PeekClick looks at the buttons as they are now, so a press and release between two passes cancel
// out. Key presses differ: they wait in a queue.
TEST_F(WindowProcTest, PressReleasedBeforeThePassIsNotSeen)
{
    MainWindowProc(WM_LBUTTONDOWN, MK_LBUTTON, Mouse(1, 1));
    MainWindowProc(WM_LBUTTONUP, 0, Mouse(1, 1));
    EXPECT_EQ(PeekClick(), 0);
}

// Empties the key queue, oldest press first, until PopKeyPress returns false, so the next call
// sees just what was pressed since.
std::vector<KeyPress> TakePresses()
{
    std::vector<KeyPress> presses;
    for (KeyPress p; PopKeyPress(&p);) presses.push_back(p);
    return presses;
}

// Twelve messages make seven entries: the five key downs and two of the four characters. Releases
// add none, but end a modifier's effect on later entries.
TEST_F(WindowProcTest, KeysAndCharactersArePressesInOrderWithTheirModifiers)
{
    MainWindowProc(WM_KEYDOWN, VK_SHIFT, 1);
    MainWindowProc(WM_KEYDOWN, VK_TAB, 1);
    MainWindowProc(WM_KEYUP, VK_TAB, 1);
    MainWindowProc(WM_KEYUP, VK_SHIFT, 1);
    MainWindowProc(WM_KEYDOWN, VK_CONTROL, 1);
    MainWindowProc(WM_KEYDOWN, 'F', 1);
    // The auto-repeat is queued like a first press, yet does not raise Presses.
    MainWindowProc(WM_KEYDOWN, 'F', 1 | KeyRepeatBit);
    MainWindowProc(WM_KEYUP, VK_CONTROL, 1);
    MainWindowProc(WM_CHAR, '/', 1);
    MainWindowProc(WM_CHAR, 0xE9, 1);    // e acute: 0x82 in code page 437
    MainWindowProc(WM_CHAR, 0x20AC, 1);  // the euro sign: none there, dropped
    MainWindowProc(WM_CHAR, '\r', 1);    // control characters type nothing
    const std::vector<KeyPress> presses = TakePresses();
    // One of key and c is 0 in each row. A modifier's own entry does not carry its flag: Shift
    // goes down with shift still false.
    struct Want {
        int32_t key;
        uint8_t c;
        bool shift, ctrl;
    } const want[] = {{VK_SHIFT, 0, false, false},   {VK_TAB, 0, true, false},
                      {VK_CONTROL, 0, false, false}, {'F', 0, false, true},
                      {'F', 0, false, true},         {0, '/', false, false},
                      {0, 0x82, false, false}};
    // Has to stop the test on a mismatch, because the loop indexes want by the length of presses.
    ASSERT_EQ(presses.size(), std::size(want));
    for (size_t i = 0; i < presses.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(presses[i].Key, want[i].key);
        EXPECT_EQ(presses[i].Char, want[i].c);
        EXPECT_EQ(presses[i].Shift, want[i].shift);
        EXPECT_EQ(presses[i].Ctrl, want[i].ctrl);
    }
    // Tab and F count as presses; modifiers and the repeat do not.
    EXPECT_EQ(InputEvents.Presses, 2u);
}

TEST_F(WindowProcTest, ControllerButtonsAreTheKeysTheyStandFor)
{
    // Button, resulting key, Shift flag. Left and right on the pad both become Tab; the flag turns
    // left into Shift+Tab although no Shift key is down.
    const std::tuple<int, int32_t, bool> cases[] = {
        {VK_GAMEPAD_DPAD_UP, VK_UP, false},
        {VK_GAMEPAD_DPAD_DOWN, VK_DOWN, false},
        {VK_GAMEPAD_DPAD_LEFT, VK_TAB, true},
        {VK_GAMEPAD_DPAD_RIGHT, VK_TAB, false},
        {VK_GAMEPAD_LEFT_SHOULDER, VK_PRIOR, false},
        {VK_GAMEPAD_RIGHT_SHOULDER, VK_NEXT, false},
        {VK_GAMEPAD_A, VK_RETURN, false},
        {VK_GAMEPAD_B, VK_ESCAPE, false},
        {VK_GAMEPAD_MENU, 'H', false},
        {VK_GAMEPAD_X, VK_GAMEPAD_X, false},
    };
    uint32_t presses = 0;
    for (auto [button, key, shift] : cases) {
        SCOPED_TRACE(button);
        MainWindowProc(WM_KEYDOWN, button, 1);
        EXPECT_EQ(InputState.KeyCode, key);
        const std::vector<KeyPress> taken = TakePresses();
        ASSERT_EQ(taken.size(), 1u);
        EXPECT_EQ(taken[0].Key, key);
        EXPECT_EQ(taken[0].Shift, shift);
        EXPECT_EQ(InputEvents.Presses, ++presses);  // every button skips a cover
        // The release has to clear the mapped key, or KeyCode would go on reporting it as held.
        MainWindowProc(WM_KEYUP, button, 1);
        EXPECT_EQ(InputState.KeyCode, 0);
    }
    // Stick axes are signed words, unlike mouse positions: the low word 0x7FFF is x = 32767, the
    // high word 0x8000 is y = -32768.
    MainWindowProc(WM_APP_STICK, 0x8000u << 16 | 0x7FFF, 0);
    EXPECT_EQ(InputEvents.StickX, 32767);
    EXPECT_EQ(InputEvents.StickY, -32768);
}

TEST_F(WindowProcTest, HeldKeyIgnoresWhatTheRulesSay)
{
    MainWindowProc(WM_KEYDOWN, VK_RETURN, 1);
    // Suppresses the key that is down now until its release. The two reads that follow show that
    // reading does not lift this.
    IgnoreHeldKey();
    EXPECT_EQ(HeldKey(), 0);
    EXPECT_EQ(HeldKey(), 0);
    MainWindowProc(WM_KEYUP, VK_RETURN, 1);
    EXPECT_EQ(HeldKey(), 0);
    MainWindowProc(WM_KEYDOWN, VK_RETURN, 1);
    EXPECT_EQ(HeldKey(), VK_RETURN);  // released once: it counts again
    // While typing, HeldKey lets the paging, Home, End and arrow keys through and returns 0 for
    // the others tried here.
    HeldKeyRules.Typing = true;
    for (int key : {int(VK_RETURN), int('X'), int(VK_F3), int(VK_ESCAPE)}) {
        MainWindowProc(WM_KEYDOWN, key, 1);
        EXPECT_EQ(HeldKey(), 0) << key;
    }
    for (int key : {VK_PRIOR, VK_NEXT, VK_END, VK_HOME, VK_LEFT, VK_UP, VK_RIGHT, VK_DOWN}) {
        MainWindowProc(WM_KEYDOWN, key, 1);
        EXPECT_EQ(HeldKey(), key);
    }
}

// The result is 1, handled, whether or not the worker is done.
TEST_F(WindowProcTest, CloseWaitsForTheWorker)
{
    EXPECT_EQ(MainWindowProc(WM_CLOSE, 0, 0), 1);
    EXPECT_EQ(MainWindowProc(WM_DESTROY, 0, 0), 1);
    WorkerFinished = true;
    EXPECT_EQ(MainWindowProc(WM_CLOSE, 0, 0), 1);  // now posts the quit
}

TEST_F(WindowProcTest, CursorHidesAfterTwentyOneQuietTicksAndReturnsOnMove)
{
    CursorHideEnabled = true;
    MainWindowProc(WM_MOUSEMOVE, 0, Mouse(100, 50));
    // The position differs from the (0, 0) set as last seen, so this tick puts the count back to
    // 0.
    MainWindowProc(WM_TIMER, CursorTimerIdent, 0);  // sees the move
    EXPECT_EQ(QuietTicks, 0u);
    for (int tick = 1; tick <= 20; ++tick) {
        MainWindowProc(WM_TIMER, CursorTimerIdent, 0);
        EXPECT_GE(CursorCount(), 0) << tick;
    }
    // Twenty quiet ticks are still allowed; the one that makes the count 21 hides the cursor.
    MainWindowProc(WM_TIMER, CursorTimerIdent, 0);
    EXPECT_EQ(QuietTicks, 21u);
    EXPECT_LT(CursorCount(), 0);
    MainWindowProc(WM_TIMER, CursorTimerIdent, 0);
    EXPECT_LT(CursorCount(), 0);
    MainWindowProc(WM_MOUSEMOVE, 0, Mouse(101, 50));
    MainWindowProc(WM_TIMER, CursorTimerIdent, 0);
    EXPECT_EQ(QuietTicks, 0u);
    EXPECT_GE(CursorCount(), 0);
}

TEST_F(WindowProcTest, CoversHideTheCursorAtTheNextTick)
{
    CursorHideEnabled = true;
    // Far beyond the limit of 20, so one tick hides the cursor without the wait. This needs a
    // cursor at rest, as a move would put the count back to 0.
    QuietTicks = 0xFFFFFF;
    MainWindowProc(WM_TIMER, CursorTimerIdent, 0);
    EXPECT_LT(CursorCount(), 0);
}

TEST_F(WindowProcTest, TimerDoesNothingWhenDisabledOrForeign)
{
    // Thirty ticks would pass the limit of 20 if they counted.
    for (int tick = 0; tick < 30; ++tick) MainWindowProc(WM_TIMER, CursorTimerIdent, 0);
    EXPECT_EQ(QuietTicks, 0u);
    EXPECT_GE(CursorCount(), 0);
    CursorHideEnabled = true;
    for (int tick = 0; tick < 30; ++tick) EXPECT_EQ(MainWindowProc(WM_TIMER, 7, 0), 1);
    EXPECT_EQ(QuietTicks, 0u);
}

// The comparison is case-sensitive and starts at the first byte, so a leading space fails and
// "-wi" is too short. Whatever follows the four bytes is ignored.
TEST(CommandLine, WinIsAFourBytePrefix)
{
    const std::pair<const char*, bool> cases[] = {
        {"-win", 1},  {"-window", 1}, {"-win extra", 1}, {"-Win", 0},
        {" -win", 0}, {"-wi", 0},     {"", 0},           {"win", 0},
    };
    for (auto [line, windowed] : cases) EXPECT_EQ(IsWindowedCommandLine(line), windowed) << line;
}

}  // namespace
