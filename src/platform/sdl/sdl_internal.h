// What the pieces of the SDL platform share. SDL's window, renderer and events live on the
// main thread; the worker reaches them only through events it posts. Main thread unless said
// otherwise.
#pragma once
#include <SDL.h>

#include <atomic>
#include <bitset>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/input_queue.h"
#include "platform/platform.h"
#include "platform/scaling.h"
#include "platform/worker.h"

namespace plat::sdl {

constexpr int Width = 640;
constexpr int Height = 480;

// Our own events, posted from any thread.
enum UserCode {
    FrameReady = 1,
    CloseRequest,
    TimerTick,
    MainCall,
    CursorUpdate,
    InputReady,
    PointerMove
};

struct State {
    std::mutex lock;
    Condition changed;
    std::thread::id mainThread;
    Uint32 userEvent = 0;
    bool videoUp = false;
    std::atomic<bool> loopRunning{false};
    bool quit = false;

    WindowProc proc = nullptr;
    InputQueue input;
    SDL_Window* window = nullptr;
    bool windowed = true;
    bool fullscreen = false;
    int windowWidth = Width, windowHeight = Height;  // the window's size out of full screen
    Scaling scaling = Scaling::Sharp;
    uint32_t buttons = 0;
    int16_t stickX = 0, stickY = 0;  // a game controller's left stick
    std::bitset<256> keysDown;       // by virtual-key code
    // Input delivered so far, and whether a key or button is held now: the worker idles only
    // while nothing happens (RepeatFrame). Any thread.
    std::atomic<uint64_t> inputs{0};
    std::atomic<bool> held{false};
    // A finger on the main window: where it went down and how far it has scrolled.
    struct Touch {
        SDL_FingerID finger = 0;
        bool down = false;
        float startX = 0, startY = 0;
        int rowsScrolled = 0;
        enum { Undecided, Rows, Page } gesture = Undecided;
    } touch;

    uint64_t closesPosted = 0, closesHandled = 0;
    std::vector<std::pair<uint32_t, SDL_TimerID>> timers;

    std::atomic<int> cursorCount{0};
    SDL_Cursor* cursor = nullptr;
    bool cursorTaken = false;

    // Display: frames are converted by the worker into `pending` and uploaded here.
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* texture = nullptr;
    Uint32 textureFormat = 0;
    int bytesPerPixel = 2;
    bool useBltFast = false;
    bool waitVsync = false;
    std::mutex frameLock;
    std::vector<uint8_t> pending;  // also the frame on the screen once it is shown
    bool pendingFull = false;
    uint64_t submitted = 0, shown = 0;
    // Worker: frames are paced to the display's refresh, also without vsync.
    std::chrono::steady_clock::duration period = std::chrono::microseconds(16667);
    std::chrono::steady_clock::time_point lastFrame;
    int repeats = 0;          // frames in a row that stayed as they were
    uint64_t inputsSeen = 0;  // `inputs` when the worker last went on from a frame
    uint64_t framesEnded = 0, framesAtPass = 0;  // frames presented or repeated, and at the last pass
};

// ---- Messages (events.cpp) ----
// The one state, never destroyed: an exit from the worker must not tear it down under the
// main thread. Any thread.
State& S();
bool IsMainThread();
// Any thread.
void PushUser(int code, void* data1 = nullptr, void* data2 = nullptr);
// Runs `work` on the main thread and waits for it (bounded, so a busy main thread cannot
// hang an exit path): `work` may run after the wait has given up, so it holds copies of what
// it uses, never references into the caller's frame. Any thread.
void RunOnMain(std::function<void()> work);
void Deliver(uint32_t message, uintptr_t wParam, intptr_t lParam);
// Keys and the mouse go through the queue that lets a release wait for the worker.
void DeliverInput(uint32_t message, uintptr_t wParam, intptr_t lParam);
// Input has been queued for the window procedure: it is handed on, and an idle worker wakes.
void InputQueued();
// Starts SDL's video and timers once; false with SDL's reason when there is no display.
bool EnsureVideo(std::string& error);
// Handles our own events (timer ticks, frames, close requests, calls from the worker) while
// a dialog runs its own loop; true when the event was one of them.
bool HandleOwnEvent(const SDL_Event& event);

// Worker, at each of its waits: the game controllers read, what changed queued as SDL's
// events (on a desktop; a browser's message loop reads them itself).
void PollControllers();  // screen.cpp, web/canvas.cpp
// The worker at one of its sync points for as long as this lives. Any thread.
class SyncPoint {
public:
    SyncPoint() : worker_(!IsMainThread())
    {
        if (!worker_) return;
        PollControllers();
        if (S().input.Arrive()) PushUser(InputReady);
    }
    ~SyncPoint()
    {
        if (worker_) S().input.Leave();
    }
    SyncPoint(const SyncPoint&) = delete;
    SyncPoint& operator=(const SyncPoint&) = delete;

private:
    bool worker_;
};

// ---- Keys and the mouse (keys.cpp) ----
// Virtual-key code of a key, 0 for keys the magazine does not know.
int VirtualKey(const SDL_Keysym& key);
// Keys, buttons, motion and the wheel over the main window, and game controllers, go to the
// window procedure; false for every other event.
bool DispatchInput(const SDL_Event& event);
// The VK_GAMEPAD_* key of a controller button event; 0 for a button without one.
int PadKey(const SDL_Event& event);
// A controller plugged in is opened, one pulled out closed (the dialogs' loop too).
void ControllerPlugged(const SDL_Event& event);

// ---- Fingers (touch.cpp) ----
// A tap is the mouse moved there and clicked, the click waiting until the worker has seen
// the mouse there; a finger dragged up or down scrolls rows with it, one swiped sideways
// turns the page.
void DispatchTouch(const SDL_TouchFingerEvent& finger);

// ---- The main window (window.cpp) ----
// The main window, null before it is made.
SDL_Window* MainWindow();
bool IsMainWindowEvent(Uint32 windowId);
void ToggleScaling();  // Alt+S

// ---- Frames (display.cpp) ----
bool MakeTexture(std::string& error);
void Redraw();
void ApplyScaling();
void ShowPendingFrame();
// The frame on the screen saved as a screenshot.
void SaveShownFrame();

// ---- Cursor (cursor.cpp) ----
void ApplyCursor();
// The pointer put where the worker asked (data1, data2: x, y of the frame).
void WarpPointer(const SDL_Event& event);

// ---- The desktop or the page (desktop.cpp and screen.cpp, web/page.cpp and web/canvas.cpp) ----
// Whether a dialog gets a window of its own; in a browser every window shares the one
// canvas and each window receives every event, so there it is drawn over the main window.
bool DialogsInOwnWindow();
// Makes the hidden main window (S().window), null with SDL's error: on a desktop sized to
// the screen and full screen unless `windowed`, in a browser the page's 640 x 480 canvas.
SDL_Window* MakeMainWindow(bool windowed);
void ToggleFullscreen();  // Alt+Enter
// The scaling (S().scaling) has changed: shown from now on.
void ShowScaling();
// Waits for the next event (the message loop's and the dialogs' wait); false on SDL's error.
bool WaitEvent(SDL_Event& event);
// Another thread has queued an event: the main thread's wait ends. Any thread.
void WakeMainThread();
// The audio device has played a buffer (the device's thread), the sound has changed (a tune
// started, stopped or switched; any thread): a browser lets its audio rest while all is silent.
void AudioPlayed(const Uint8* stream, int length);
void AudioChanged();
// How long the worker may sleep through frames that stay the same while no input comes;
// zero where something else must be polled every frame.
std::chrono::milliseconds IdleFrameWait();

}  // namespace plat::sdl
