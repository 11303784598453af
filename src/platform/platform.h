// The platform seam: everything the system needs from the operating system.
// Its implementations: sdl/ (the real program), web/ (the browser's pieces in place of some
// of sdl/'s) and headless/ (tests, tools, mivora-replay). Nothing outside src/platform/
// includes SDL, FreeType, libxmp, libopenmpt or libcdio headers (scripts/check-layers).
#pragma once
#include <cstdint>
#include <string>

namespace plat {

// ---- Clock and waits -------------------------------------------------------------------
// Milliseconds since the program started; 32-bit, wraps.
uint32_t Clock();
void Sleep(uint32_t ms);
// Returns once Clock() - start >= ms. The real platform sleeps most of the wait; the
// headless one moves its virtual clock.
void WaitUntilElapsed(uint32_t start, uint32_t ms);

// ---- Message box, cursor, shell --------------------------------------------------------
// Modal box with an OK button, owned by the main window once it exists.
void MessageBox(const char* caption, const char* text);
// ShowCursor's display count: +1 or -1, returns the new count.
int ShowCursor(bool show);
// Opens a URL or mail address in the desktop's handler, without waiting and never through
// a shell.
void ShellOpen(const char* target);
// What a link may open from a web page (the browser reader's page gets this list from the
// build, and the web edition and check hold links to it): web pages and mail messages, by the
// scheme in front, in any case. A javascript: or data: address would run in the page.
constexpr const char* WebLinkSchemes[] = {"http:", "https:", "mailto:"};
// A file the reader asked for (a saved article, a screenshot) has been written: the browser
// hands it over as a download; on the desktop it stays where it is.
void FileSaved(const std::string& path);
// Worker: `utf8` on the system's clipboard (the page's in a browser).
void SetClipboardText(const std::string& utf8);
// Worker, every pass: the reader can go back `depth` documents (Esc). In a browser the
// page's Back button follows it; elsewhere nothing needs to know.
void ReadingHistory(int depth);

// ---- Cursor images ------------------------------------------------------------------------
using CursorHandle = void*;
// Returns the previous cursor; null takes the image away until the window sets one.
CursorHandle SetCursor(CursorHandle cursor);
// Worker: the pointer goes to (x, y) of the frame, where the keyboard or a game controller
// put it (a browser page cannot move it: there only the input state has it).
void MovePointer(int x, int y);
// The standard arrow, or null when there is none.
CursorHandle LoadArrowCursor();
void DestroyCursor(CursorHandle cursor);

// ---- Main window and messages (main thread) ---------------------------------------------
// Windows message numbers and virtual-key codes the window procedure understands.
enum : uint32_t {
    WM_CREATE = 0x0001, WM_DESTROY = 0x0002, WM_CLOSE = 0x0010,
    WM_KEYDOWN = 0x0100, WM_KEYUP = 0x0101, WM_CHAR = 0x0102, WM_SYSKEYDOWN = 0x0104,
    WM_SYSKEYUP = 0x0105,
    WM_TIMER = 0x0113, WM_MOUSEMOVE = 0x0200,
    WM_LBUTTONDOWN = 0x0201, WM_LBUTTONUP = 0x0202,
    WM_RBUTTONDOWN = 0x0204, WM_RBUTTONUP = 0x0205,
    // Our own: a game controller's left stick, wParam its x and y axes (-32768..32767) as the
    // low and high 16 bits.
    WM_APP_STICK = 0x8001,
};
// WM_CHAR's wParam is the character typed (a Unicode code point); WM_KEYDOWN's lParam has
// bit 30 set for an auto-repeat, as on Windows.
constexpr intptr_t KeyRepeatBit = intptr_t(1) << 30;
enum : uint32_t { MK_LBUTTON = 1, MK_RBUTTON = 2, MK_SHIFT = 4, MK_CONTROL = 8, MK_MBUTTON = 0x10 };
// Letters are their upper-case ASCII codes and digits their ASCII codes ('H', '1').
enum : int {
    VK_BACK = 0x08, VK_TAB = 0x09, VK_RETURN = 0x0D, VK_SHIFT = 0x10, VK_CONTROL = 0x11,
    VK_MENU = 0x12, VK_ESCAPE = 0x1B, VK_SPACE = 0x20,
    VK_PRIOR = 0x21, VK_NEXT = 0x22, VK_END = 0x23, VK_HOME = 0x24,
    VK_LEFT = 0x25, VK_UP = 0x26, VK_RIGHT = 0x27, VK_DOWN = 0x28, VK_SNAPSHOT = 0x2C,
    VK_INSERT = 0x2D, VK_DELETE = 0x2E,
    VK_F1 = 0x70, VK_F2, VK_F3, VK_F4, VK_F5, VK_F6, VK_F7, VK_F8, VK_F9, VK_F10, VK_F11, VK_F12,
    // Game-controller buttons arrive as keys, with Windows' codes for them.
    VK_GAMEPAD_A = 0xC3, VK_GAMEPAD_B, VK_GAMEPAD_X, VK_GAMEPAD_Y, VK_GAMEPAD_RIGHT_SHOULDER,
    VK_GAMEPAD_LEFT_SHOULDER, VK_GAMEPAD_LEFT_TRIGGER, VK_GAMEPAD_RIGHT_TRIGGER,
    VK_GAMEPAD_DPAD_UP, VK_GAMEPAD_DPAD_DOWN, VK_GAMEPAD_DPAD_LEFT, VK_GAMEPAD_DPAD_RIGHT,
    VK_GAMEPAD_MENU, VK_GAMEPAD_VIEW, VK_GAMEPAD_LEFT_THUMBSTICK_BUTTON,
    VK_GAMEPAD_RIGHT_THUMBSTICK_BUTTON,
};
// A controller button's key from its SDL name ("a", "dpup", "start" ...); 0 for no button.
int PadButtonKey(const char* name);

using WindowProc = intptr_t (*)(uint32_t message, uintptr_t wParam, intptr_t lParam);

// Creates the hidden main window; WM_CREATE reaches `proc` before it returns. `cursor` is
// shown over it.
bool CreateMainWindow(bool windowed, WindowProc proc, CursorHandle cursor, std::string& error);
void ShowMainWindow();
bool MainWindowExists();
// Timer `id` posts WM_TIMER (wParam = id) to the window procedure every `ms`.
void StartTimer(uint32_t id, uint32_t ms);
void StopTimer(uint32_t id);
// Runs the message loop until PostQuit.
void RunMessageLoop();
void PostQuit();
// From the worker: WM_CLOSE reaches the window procedure; returns once it was handled.
void SendClose();
// Worker: the main loop has taken its command from the input state (lets a wheel's next
// notch come).
void InputPolled();
// Worker, at the end of every pass of the main loop: input is taken and released here too,
// so that a pass that presents nothing (a page scrolled past its last line) holds no input
// back. Such a pass waits out a frame period as a repeated frame would; the headless clock
// moves a millisecond.
void EndPass();

// ---- Display -----------------------------------------------------------------------------
enum class ScreenLayout { Rgb555 = 0, Rgb565 = 1, Xrgb8888 = 2 };

// Full screen (desktop size) or a window, the 640 x 480 frame scaled into it with its aspect
// kept (black bars); the reader may resize the window and switch with Alt+Enter.
bool OpenDisplay(bool windowed, bool waitVsync, bool useBltFast, ScreenLayout& layout,
                 std::string& error);
// Worker: memory for one frame in the screen layout, rows `pitch` bytes apart; null drops
// the frame. Called under DisplayLock.
void* BeginFrame(int& pitch);
// Worker: hands the frame to the screen; with waitVsync it is shown at the next vertical
// blank, without it at once. Returns once the frame period (the display's refresh, else
// 60 Hz) since the last frame is over, and with waitVsync once the frame is on the screen:
// the worker is never more than one frame ahead.
void EndFrame();
// Worker: the frame on the screen stays as it is; returns when EndFrame would.
void RepeatFrame();
void CloseDisplay();

// ---- Modal dialogs ---------------------------------------------------------------------
// The dialog record and the dialog manager's keyboard and mouse rules are in
// platform/dialog.h, shared by both platforms; the platform only shows the dialog and feeds
// it input. Returns once the dialog procedure has called EndDialog.
struct Dialog;
void RunModalDialog(Dialog& dialog);

// ---- Audio device (sound back ends) ------------------------------------------------------
// Called on the audio thread (headless: on the thread that moves the clock): fill `frames`
// stereo 16-bit frames at the device's rate. Must not block, allocate or touch files.
using AudioCallback = void (*)(void* user, int16_t* stereo, int frames);
// One device, 16-bit stereo at `rate`; false with `error` when it cannot be opened.
bool OpenAudio(int rate, AudioCallback callback, void* user, std::string& error);
// Brackets changes the callback reads (module switches); hold it only for a pointer swap.
// The real device plays a buffer of silence rather than wait for it.
void LockAudio();
void UnlockAudio();
// Returns once the callback has run for the last time.
void CloseAudio();

// ---- CD drive ----------------------------------------------------------------------------
struct CdStatus {
    bool hasDisc;
    int tracks;        // audio tracks 1..tracks
    int currentTrack;  // 0 when nothing was played
    bool playing;
    bool paused;
};
// False without a drive or a disc. The commands below refuse silently what the drive cannot
// do: no drive, no disc, a track outside 1..tracks, pause while not playing.
bool CdQuery(CdStatus& status);
// Plays from the start of `track` on to the end of the disc.
void CdPlayTrack(int track);
void CdPause();
void CdResume();
void CdStop();
void CdEject();

// ---- Watching an issue folder (the live preview) ----------------------------------------
// Starts watching the files under `folder` and its subfolders, leaving out the files that
// `ignored` (when given) names; false when the system cannot.
bool WatchFolder(const std::string& folder, bool (*ignored)(const std::string& path) = nullptr);
// The folder being watched; empty before WatchFolder.
const std::string& WatchedFolder();
// Whether a file under the folder was written, created, moved or removed since the last
// call. A folder deleted or moved away is watched again once a folder is back under its name,
// which counts as a change. Never waits: the worker polls it once a pass.
bool FolderChanged();
// False while the watched folder is gone (deleted or moved away) and not back.
bool FolderPresent();

// ---- Ending without the exit handlers ----------------------------------------------------
// `removeFiles` runs when a signal ends the process (TERM, INT, HUP, QUIT, PIPE, ABRT, a crash
// and the others that end one), which then ends it as it would have, and before QuickExit ends
// it: it must be async-signal-safe. Signals ignored stay ignored (a background job, nohup); a
// handler a library set is called after ours. Called again, it catches anew the signals a
// library has taken over since.
void CatchEndingSignals(void (*removeFiles)());
// Ends the process with `status` without the exit handlers (another thread may be running).
[[noreturn]] void QuickExit(int status);

}  // namespace plat
