// What the pieces of the SDL platform share. SDL's window, renderer and events live on the
// main thread; the worker reaches them only through events it posts. Main thread unless said
// otherwise.
#pragma once
#include <SDL.h>

#include <atomic>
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
    std::condition_variable changed;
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
};

// ---- Messages (events.cpp) ----
// The one state, never destroyed: an exit from the worker must not tear it down under the
// main thread. Any thread.
State& S();
bool IsMainThread();
// Any thread.
void PushUser(int code, void* data1 = nullptr, void* data2 = nullptr);
// Runs `work` on the main thread and waits for it (bounded, so a busy main thread cannot
// hang an exit path). Any thread.
void RunOnMain(std::function<void()> work);
void Deliver(uint32_t message, uintptr_t wParam, intptr_t lParam);
// Keys and the mouse go through the queue that lets a release wait for the worker.
void DeliverInput(uint32_t message, uintptr_t wParam, intptr_t lParam);
// Starts SDL's video and timers once; false with SDL's reason when there is no display.
bool EnsureVideo(std::string& error);
// Handles our own events (timer ticks, frames, close requests, calls from the worker) while
// a dialog runs its own loop; true when the event was one of them.
bool HandleOwnEvent(const SDL_Event& event);

// The worker at one of its sync points for as long as this lives. Any thread.
class SyncPoint {
public:
    SyncPoint() : worker_(!IsMainThread())
    {
        if (worker_ && S().input.Arrive()) PushUser(InputReady);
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

// ---- The main window (window.cpp) ----
// The main window, null before it is made.
SDL_Window* MainWindow();
bool IsMainWindowEvent(Uint32 windowId);
void ToggleFullscreen();  // Alt+Enter
void ToggleScaling();     // Alt+S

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

// ---- The desktop or the page (desktop.cpp, web/page.cpp) ----
// Whether a dialog gets a window of its own; in a browser every window shares the one
// canvas and each window receives every event, so there it is drawn over the main window.
bool DialogsInOwnWindow();

}  // namespace plat::sdl
