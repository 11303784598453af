// Window procedure, input state, cursor-hide timer, command line and music choice.
#include <gtest/gtest.h>

#include "app/shell.h"
#include "app/window.h"
#include "core/input.h"
#include "platform/platform.h"
#include "setup/settings.h"

namespace {

using namespace plat;

intptr_t Mouse(int x, int y) { return static_cast<intptr_t>(y) << 16 | x; }

int CursorCount()
{
    int count = plat::ShowCursor(true);
    plat::ShowCursor(false);
    return count - 1;
}

class WindowProcTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        InputState.CursorX = 0;
        InputState.CursorY = 0;
        InputState.ButtonState = 0;
        InputState.ClickLatch = 1;
        InputState.KeyCode = 0;
        QuietTicks = 0;
        LastCursorX = LastCursorY = 0;
        CursorHideEnabled = 0;
        WorkerFinished = 0;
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
    EXPECT_EQ(PeekClick(), 0);  // released: nothing pressed
    MainWindowProc(WM_RBUTTONDOWN, MK_RBUTTON, Mouse(5, 5));
    EXPECT_EQ(PeekClick(), 2);
    ConsumeClick();
    EXPECT_EQ(PeekClick(), 0);
}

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

TEST_F(WindowProcTest, PressReleasedBeforeThePassIsNotSeen)
{
    MainWindowProc(WM_LBUTTONDOWN, MK_LBUTTON, Mouse(1, 1));
    MainWindowProc(WM_LBUTTONUP, 0, Mouse(1, 1));
    EXPECT_EQ(PeekClick(), 0);
}

TEST_F(WindowProcTest, CloseWaitsForTheWorker)
{
    EXPECT_EQ(MainWindowProc(WM_CLOSE, 0, 0), 1);
    EXPECT_EQ(MainWindowProc(WM_DESTROY, 0, 0), 1);
    WorkerFinished = 1;
    EXPECT_EQ(MainWindowProc(WM_CLOSE, 0, 0), 1);  // now posts the quit
}

TEST_F(WindowProcTest, CursorHidesAfterTwentyOneQuietTicksAndReturnsOnMove)
{
    CursorHideEnabled = 1;
    MainWindowProc(WM_MOUSEMOVE, 0, Mouse(100, 50));
    MainWindowProc(WM_TIMER, CursorTimerIdent, 0);  // sees the move
    EXPECT_EQ(QuietTicks, 0u);
    for (int tick = 1; tick <= 20; ++tick) {
        MainWindowProc(WM_TIMER, CursorTimerIdent, 0);
        EXPECT_GE(CursorCount(), 0) << tick;
    }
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
    CursorHideEnabled = 1;
    QuietTicks = 0xFFFFFF;
    MainWindowProc(WM_TIMER, CursorTimerIdent, 0);
    EXPECT_LT(CursorCount(), 0);
}

TEST_F(WindowProcTest, TimerDoesNothingWhenDisabledOrForeign)
{
    for (int tick = 0; tick < 30; ++tick) MainWindowProc(WM_TIMER, CursorTimerIdent, 0);
    EXPECT_EQ(QuietTicks, 0u);
    EXPECT_GE(CursorCount(), 0);
    CursorHideEnabled = 1;
    for (int tick = 0; tick < 30; ++tick) EXPECT_EQ(MainWindowProc(WM_TIMER, 7, 0), 1);
    EXPECT_EQ(QuietTicks, 0u);
}

TEST(CommandLine, WinIsAFourBytePrefix)
{
    const std::pair<const char*, int32_t> cases[] = {
        {"-win", 1}, {"-window", 1}, {"-win extra", 1}, {"-Win", 0}, {" -win", 0},
        {"-wi", 0},  {"", 0},        {"win", 0},
    };
    for (auto [line, windowed] : cases) EXPECT_EQ(IsWindowedCommandLine(line), windowed) << line;
}

}  // namespace
