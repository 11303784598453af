// SDL platform: the main window, its messages, the clock, cursor, message boxes and the
// presentation of frames. SDL's window, renderer and events live on the main thread; the
// worker reaches them only through events it posts.
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/input_queue.h"
#include "platform/platform.h"
#include "platform/scaling.h"
#include "platform/screenshot.h"
#include "platform/sdl/sdl_internal.h"

extern char** environ;

namespace plat {
namespace {

constexpr int Width = 640;
constexpr int Height = 480;

enum UserCode { FrameReady = 1, CloseRequest, TimerTick, MainCall, CursorUpdate, InputReady };

struct Call {
    std::function<void()> work;
    bool done = false;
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

// Never destroyed: an exit from the worker must not tear these down under the main thread.
State& S()
{
    static State* state = new State;
    return *state;
}

bool IsMainThread() { return std::this_thread::get_id() == S().mainThread; }

void PushUser(int code, void* data1 = nullptr, void* data2 = nullptr)
{
    SDL_Event event{};
    event.type = S().userEvent;
    event.user.code = code;
    event.user.data1 = data1;
    event.user.data2 = data2;
    SDL_PushEvent(&event);
}

// Runs `work` on the main thread and waits for it (bounded, so a busy main thread cannot
// hang an exit path).
void RunOnMain(std::function<void()> work)
{
    State& s = S();
    if (IsMainThread() || !s.loopRunning || !s.videoUp) {
        work();
        return;
    }
    auto call = std::make_shared<Call>();
    call->work = std::move(work);
    auto* handle = new std::shared_ptr<Call>(call);
    PushUser(MainCall, handle);
    std::unique_lock lock(s.lock);
    s.changed.wait_for(lock, std::chrono::seconds(2), [&] { return call->done; });
}

void ApplyCursor()
{
    State& s = S();
    if (!s.videoUp) return;
    if (s.cursor) SDL_SetCursor(s.cursor);
    SDL_ShowCursor(s.cursorCount >= 0 && !s.cursorTaken ? SDL_ENABLE : SDL_DISABLE);
}

Uint32 TimerCallback(Uint32 interval, void* param)
{
    PushUser(TimerTick, param);
    return interval;
}

void Deliver(uint32_t message, uintptr_t wParam, intptr_t lParam)
{
    if (S().proc) S().proc(message, wParam, lParam);
}

// Keys and the mouse go through the queue that lets a release wait for the worker.
void DeliverInput(uint32_t message, uintptr_t wParam, intptr_t lParam)
{
    S().input.Push(message, wParam, lParam);
    if (S().proc) S().input.Deliver(S().proc);
}

// The worker at one of its sync points for as long as this lives.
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

// ---- Frames ----
bool MakeTexture(std::string& error)
{
    State& s = S();
    if (s.texture) SDL_DestroyTexture(s.texture);
    s.texture = SDL_CreateTexture(s.renderer, s.textureFormat, SDL_TEXTUREACCESS_STREAMING, Width, Height);
    if (!s.texture) {
        error = SDL_GetError();
        return false;
    }
    return true;
}

// The frame on the screen again, scaled to the window as it is now.
void Redraw()
{
    State& s = S();
    if (!s.renderer || !s.texture) return;
    SDL_SetRenderDrawColor(s.renderer, 0, 0, 0, 255);
    SDL_RenderClear(s.renderer);
    SDL_RenderCopy(s.renderer, s.texture, nullptr, nullptr);
    SDL_RenderPresent(s.renderer);
}

// Sharp scaling takes whole multiples only where the window holds one; nearest neighbour in
// any case. Smooth fills the window, filtered.
void ApplyScaling()
{
    State& s = S();
    if (!s.renderer) return;
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(s.renderer, &w, &h);
    const bool sharp = s.scaling == Scaling::Sharp;
    SDL_RenderSetIntegerScale(s.renderer, sharp && w >= Width && h >= Height ? SDL_TRUE : SDL_FALSE);
    if (s.texture) SDL_SetTextureScaleMode(s.texture, sharp ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
}

void ShowPendingFrame()
{
    State& s = S();
    if (!s.renderer || !s.texture) return;
    uint64_t target;
    {
        std::lock_guard lock(s.frameLock);
        if (!s.pendingFull) return;
        const int pitch = Width * s.bytesPerPixel;
        if (s.useBltFast) {
            SDL_UpdateTexture(s.texture, nullptr, s.pending.data(), pitch);
        } else {
            void* pixels = nullptr;
            int texturePitch = 0;
            if (SDL_LockTexture(s.texture, nullptr, &pixels, &texturePitch) == 0) {
                for (int y = 0; y < Height; ++y)
                    std::memcpy(static_cast<uint8_t*>(pixels) + y * texturePitch,
                                s.pending.data() + y * pitch, static_cast<size_t>(pitch));
                SDL_UnlockTexture(s.texture);
            }
        }
        s.pendingFull = false;
        target = s.submitted;
    }
    Redraw();
    std::lock_guard lock(s.lock);
    s.shown = target;
    s.changed.notify_all();
}

// ---- Input ----
intptr_t MouseLParam(int x, int y)
{
    // Letterbox bars and captured drags give positions outside the frame.
    x = x < 0 ? 0 : (x >= Width ? Width - 1 : x);
    y = y < 0 ? 0 : (y >= Height ? Height - 1 : y);
    return static_cast<intptr_t>(static_cast<uint32_t>(y) << 16 | static_cast<uint32_t>(x));
}

uintptr_t MouseWParam()
{
    uint32_t bits = S().buttons;
    SDL_Keymod mod = SDL_GetModState();
    if (mod & KMOD_SHIFT) bits |= MK_SHIFT;
    if (mod & KMOD_CTRL) bits |= MK_CONTROL;
    return bits;
}

bool IsMainWindowEvent(Uint32 windowId)
{
    return S().window && windowId == SDL_GetWindowID(S().window);
}

// The frame on the screen, back in 5-5-5 from the screen's layout (every layout keeps the
// five bits of each channel).
void SaveShownFrame()
{
    State& s = S();
    std::vector<uint16_t> frame(static_cast<size_t>(Width) * Height);
    {
        std::lock_guard lock(s.frameLock);
        if (s.pending.empty()) return;
        for (size_t i = 0; i < frame.size(); ++i) {
            if (s.bytesPerPixel == 4) {
                uint32_t p;
                std::memcpy(&p, &s.pending[4 * i], 4);
                frame[i] = static_cast<uint16_t>((p >> 9 & 0x7C00) | (p >> 6 & 0x03E0) | (p >> 3 & 0x001F));
            } else {
                uint16_t p;
                std::memcpy(&p, &s.pending[2 * i], 2);
                if (s.textureFormat == SDL_PIXELFORMAT_RGB565)
                    p = static_cast<uint16_t>((p >> 1 & 0x7FE0) | (p & 0x1F));
                frame[i] = p;
            }
        }
    }
    std::string error;
    const std::string path = SaveScreenshot(frame.data(), error);
    if (path.empty())
        std::fprintf(stderr, "mivora: screenshot not saved: %s\n", error.c_str());
    else
        std::fprintf(stderr, "mivora: screenshot saved as %s\n", path.c_str());
    if (!path.empty()) FileSaved(path);
}

// The largest whole multiple of the frame within nine tenths of the desktop (2x on
// 1920 x 1080).
void DefaultWindowSize(int& w, int& h)
{
    SDL_DisplayMode desktop{};
    int k = 1;
    if (SDL_GetDesktopDisplayMode(0, &desktop) == 0)
        k = std::max(1, std::min(desktop.w * 9 / 10 / Width, desktop.h * 9 / 10 / Height));
    w = Width * k;
    h = Height * k;
}

// Full screen is a borderless window over the whole display, also where no window manager
// makes full screen windows for us.
void EnterFullscreen()
{
    State& s = S();
    SDL_Rect bounds{0, 0, Width, Height};
    SDL_GetDisplayBounds(std::max(0, SDL_GetWindowDisplayIndex(s.window)), &bounds);
    SDL_SetWindowBordered(s.window, SDL_FALSE);
    SDL_SetWindowPosition(s.window, bounds.x, bounds.y);
    SDL_SetWindowSize(s.window, bounds.w, bounds.h);
    SDL_SetWindowFullscreen(s.window, SDL_WINDOW_FULLSCREEN_DESKTOP);
    s.fullscreen = true;
}

// Alt+Enter: the frame and the input state stay as they are.
void ToggleFullscreen()
{
    State& s = S();
    if (!s.fullscreen) {
        SDL_GetWindowSize(s.window, &s.windowWidth, &s.windowHeight);
        EnterFullscreen();
    } else {
        SDL_SetWindowFullscreen(s.window, 0);
        SDL_SetWindowBordered(s.window, SDL_TRUE);
        SDL_SetWindowSize(s.window, s.windowWidth, s.windowHeight);
        SDL_SetWindowPosition(s.window, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
        s.fullscreen = false;
    }
    ApplyScaling();
    Redraw();
}

// Alt+S: sharp or smooth, remembered for the next run.
void ToggleScaling()
{
    State& s = S();
    s.scaling = s.scaling == Scaling::Sharp ? Scaling::Smooth : Scaling::Sharp;
    if (!SaveScaling(s.scaling))
        std::fprintf(stderr, "mivora: cannot remember the scaling in %s\n", ScalingFile().c_str());
    ApplyScaling();
    Redraw();
}

void TranslateKey(const SDL_KeyboardEvent& key)
{
    int vk = sdl::VirtualKey(key.keysym);
    if (vk == 0) return;
    bool down = key.type == SDL_KEYDOWN;
    bool alt = (key.keysym.mod & KMOD_ALT) != 0;
    // F10 and keys held with Alt are system keys; they never reach KeyCode.
    bool system = vk == 121 || vk == 18 || alt;
    uint32_t message = system ? (down ? WM_SYSKEYDOWN : WM_SYSKEYUP) : (down ? WM_KEYDOWN : WM_KEYUP);
    intptr_t lParam = down ? 1 : static_cast<intptr_t>(0xC0000001u);
    DeliverInput(message, static_cast<uintptr_t>(vk), lParam);
    if (!down || key.repeat) return;
    if (alt && vk == 115) Deliver(WM_CLOSE, 0, 0);  // Alt+F4
    if (alt && vk == VK_RETURN) ToggleFullscreen();
    if (alt && vk == 'S') ToggleScaling();
    if (IsScreenshotKey(vk)) SaveShownFrame();
}

void Dispatch(const SDL_Event& event)
{
    State& s = S();
    if (sdl::HandleOwnEvent(event)) return;
    switch (event.type) {
    case SDL_QUIT:
        Deliver(WM_CLOSE, 0, 0);
        break;
    case SDL_WINDOWEVENT:
        if (!IsMainWindowEvent(event.window.windowID)) break;
        if (event.window.event == SDL_WINDOWEVENT_CLOSE) Deliver(WM_CLOSE, 0, 0);
        if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) ApplyScaling();
        // The picture is not sent again while it stays the same: redrawn here.
        if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
            event.window.event == SDL_WINDOWEVENT_EXPOSED)
            Redraw();
        break;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        if (IsMainWindowEvent(event.key.windowID)) TranslateKey(event.key);
        break;
    case SDL_MOUSEMOTION:
        if (IsMainWindowEvent(event.motion.windowID))
            DeliverInput(WM_MOUSEMOVE, MouseWParam(), MouseLParam(event.motion.x, event.motion.y));
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        if (!IsMainWindowEvent(event.button.windowID)) break;
        bool down = event.type == SDL_MOUSEBUTTONDOWN;
        uint32_t bit = 0, message = 0;
        switch (event.button.button) {
        case SDL_BUTTON_LEFT: bit = MK_LBUTTON; message = down ? WM_LBUTTONDOWN : WM_LBUTTONUP; break;
        case SDL_BUTTON_RIGHT: bit = MK_RBUTTON; message = down ? WM_RBUTTONDOWN : WM_RBUTTONUP; break;
        case SDL_BUTTON_MIDDLE: bit = MK_MBUTTON; message = down ? 0x0207 : 0x0208; break;
        default: return;
        }
        s.buttons = down ? (s.buttons | bit) : (s.buttons & ~bit);
        DeliverInput(message, MouseWParam(), MouseLParam(event.button.x, event.button.y));
        break;
    }
    case SDL_MOUSEWHEEL: {
        if (!IsMainWindowEvent(event.wheel.windowID)) break;
        const int flip = event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1 : 1;
        const int y = event.wheel.y * flip, x = event.wheel.x * flip;
        if (y != 0) s.input.PushWheel(y, (SDL_GetModState() & KMOD_SHIFT) != 0);
        if (x != 0) s.input.PushWheel(-x, true);  // to the right: the next page
        if (s.proc) s.input.Deliver(s.proc);
        break;
    }
    case SDL_RENDER_TARGETS_RESET:
    case SDL_RENDER_DEVICE_RESET:
        // The texture's contents (or the texture) are gone: the frame on the screen is sent
        // again, as the worker does not send a frame that stays the same.
        if (s.renderer) {
            std::string error;
            {
                std::lock_guard lock(s.frameLock);
                if (MakeTexture(error)) s.pendingFull = true;
            }
            ApplyScaling();
            ShowPendingFrame();
        }
        break;
    default:
        break;
    }
}

}  // namespace

namespace sdl {

namespace {
// Does the comma-separated driver list `wanted` name `driver`?
bool NamesDriver(const char* wanted, const char* driver)
{
    if (!wanted) return false;
    const size_t length = std::strlen(driver);
    for (const char* p = wanted;; ++p) {
        const char* end = std::strchr(p, ',');
        size_t n = end ? static_cast<size_t>(end - p) : std::strlen(p);
        if (n == length && SDL_strncasecmp(p, driver, n) == 0) return true;
        if (!end) return false;
        p = end;
    }
}
}  // namespace

bool EnsureVideo(std::string& error)
{
    State& s = S();
    if (s.videoUp) return true;
    // Signals end the process as usual instead of becoming a close request.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_TIMER | SDL_INIT_EVENTS) != 0) {
        error = SDL_GetError();
        return false;
    }
    // Without a display SDL falls back to drivers that show nothing, where the launcher would
    // wait for a click nobody can make. They serve only who asks for them by name.
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0) &&
        !NamesDriver(SDL_GetHint(SDL_HINT_VIDEODRIVER), driver)) {
        error = std::string("No display to open (check DISPLAY or WAYLAND_DISPLAY); SDL found only its ") +
                driver + " video driver";
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return false;
    }
    s.mainThread = std::this_thread::get_id();
    s.userEvent = SDL_RegisterEvents(1);
    s.videoUp = true;
    return true;
}

bool HandleOwnEvent(const SDL_Event& event)
{
    State& s = S();
    if (!s.videoUp || event.type != s.userEvent) return false;
    switch (event.user.code) {
    case FrameReady:
        ShowPendingFrame();
        break;
    case CloseRequest:
        Deliver(WM_CLOSE, 0, 0);
        {
            std::lock_guard lock(s.lock);
            ++s.closesHandled;
            s.changed.notify_all();
        }
        break;
    case TimerTick:
        Deliver(WM_TIMER, reinterpret_cast<uintptr_t>(event.user.data1), 0);
        break;
    case MainCall: {
        auto* handle = static_cast<std::shared_ptr<Call>*>(event.user.data1);
        (*handle)->work();
        {
            std::lock_guard lock(s.lock);
            (*handle)->done = true;
            s.changed.notify_all();
        }
        delete handle;
        break;
    }
    case CursorUpdate:
        ApplyCursor();
        break;
    case InputReady:
        if (s.proc) s.input.Deliver(s.proc);
        break;
    default:
        break;
    }
    return true;
}

SDL_Window* MainWindow() { return S().window; }

int VirtualKey(const SDL_Keysym& key)
{
    SDL_Keycode k = key.sym;
    // With Num Lock off the keypad is the cursor block.
    if ((key.mod & KMOD_NUM) == 0) {
        switch (k) {
        case SDLK_KP_8: return 38;
        case SDLK_KP_2: return 40;
        case SDLK_KP_4: return 37;
        case SDLK_KP_6: return 39;
        case SDLK_KP_9: return 33;
        case SDLK_KP_3: return 34;
        case SDLK_KP_7: return 36;
        case SDLK_KP_1: return 35;
        case SDLK_KP_0: return 45;
        case SDLK_KP_PERIOD: return 46;
        default: break;
        }
    }
    if (k >= SDLK_a && k <= SDLK_z) return 'A' + (k - SDLK_a);
    if (k >= SDLK_0 && k <= SDLK_9) return '0' + (k - SDLK_0);
    if (k >= SDLK_F1 && k <= SDLK_F12) return 112 + (k - SDLK_F1);
    if (k >= SDLK_KP_1 && k <= SDLK_KP_9) return 0x61 + (k - SDLK_KP_1);
    switch (k) {
    case SDLK_BACKSPACE: return 8;
    case SDLK_TAB: return 9;
    case SDLK_RETURN: case SDLK_KP_ENTER: return 13;
    case SDLK_LSHIFT: case SDLK_RSHIFT: return 16;
    case SDLK_LCTRL: case SDLK_RCTRL: return 17;
    case SDLK_LALT: case SDLK_RALT: return 18;
    case SDLK_PAUSE: return 19;
    case SDLK_PRINTSCREEN: return 44;
    case SDLK_CAPSLOCK: return 20;
    case SDLK_ESCAPE: return 27;
    case SDLK_SPACE: return 32;
    case SDLK_PAGEUP: return 33;
    case SDLK_PAGEDOWN: return 34;
    case SDLK_END: return 35;
    case SDLK_HOME: return 36;
    case SDLK_LEFT: return 37;
    case SDLK_UP: return 38;
    case SDLK_RIGHT: return 39;
    case SDLK_DOWN: return 40;
    case SDLK_INSERT: return 45;
    case SDLK_DELETE: return 46;
    case SDLK_KP_0: return 0x60;
    case SDLK_KP_MULTIPLY: return 0x6A;
    case SDLK_KP_PLUS: return 0x6B;
    case SDLK_KP_MINUS: return 0x6D;
    case SDLK_KP_PERIOD: return 0x6E;
    case SDLK_KP_DIVIDE: return 0x6F;
    case SDLK_SEMICOLON: return 0xBA;
    case SDLK_EQUALS: return 0xBB;
    case SDLK_COMMA: return 0xBC;
    case SDLK_MINUS: return 0xBD;
    case SDLK_PERIOD: return 0xBE;
    case SDLK_SLASH: return 0xBF;
    case SDLK_BACKQUOTE: return 0xC0;
    case SDLK_LEFTBRACKET: return 0xDB;
    case SDLK_BACKSLASH: return 0xDC;
    case SDLK_RIGHTBRACKET: return 0xDD;
    case SDLK_QUOTE: return 0xDE;
    default: return 0;
    }
}

}  // namespace sdl

// ---- Clock and waits -------------------------------------------------------------------
namespace {
const auto ProgramStart = std::chrono::steady_clock::now();
}

uint32_t Clock()
{
    auto elapsed = std::chrono::steady_clock::now() - ProgramStart;
    return static_cast<uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count());
}

void Sleep(uint32_t ms)
{
    SyncPoint sync;
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

// Sleeps most of the wait and spins only its last millisecond.
void WaitUntilElapsed(uint32_t start, uint32_t ms)
{
    SyncPoint sync;
    for (;;) {
        uint32_t elapsed = Clock() - start;
        if (elapsed >= ms) return;
        uint32_t left = ms - elapsed;
        if (left > 1)
            std::this_thread::sleep_for(std::chrono::milliseconds(left - 1));
        else
            std::this_thread::yield();
    }
}

// ---- Message box, cursor, shell --------------------------------------------------------
#ifndef __EMSCRIPTEN__  // the browser's are in platform/web
void MessageBox(const char* caption, const char* text)
{
    State& s = S();
    Uint32 flags = std::strcmp(caption, "ERROR") == 0 ? SDL_MESSAGEBOX_ERROR : SDL_MESSAGEBOX_INFORMATION;
    if (SDL_ShowSimpleMessageBox(flags, caption, text, s.window) != 0) {
        // No display to show it on: the text still reaches the reader.
        std::fprintf(stderr, "%s: %s\n", caption, text);
    }
}
#endif

int ShowCursor(bool show)
{
    int count = show ? ++S().cursorCount : --S().cursorCount;
    if (S().videoUp) {
        if (IsMainThread())
            ApplyCursor();
        else
            PushUser(CursorUpdate);
    }
    return count;
}

#ifndef __EMSCRIPTEN__
void ShellOpen(const char* target)
{
    // Never through a shell: the target is one argument of xdg-open.
    char program[] = "xdg-open";
    std::string argument = target;
    char* argv[] = {program, argument.data(), nullptr};
    pid_t pid;
    if (posix_spawnp(&pid, program, nullptr, nullptr, argv, environ) == 0) {
        std::thread([pid] { waitpid(pid, nullptr, 0); }).detach();
    }
}

void FileSaved(const std::string&) {}
#endif

CursorHandle SetCursor(CursorHandle cursor)
{
    State& s = S();
    CursorHandle previous = s.cursorTaken ? nullptr : (s.cursor ? s.cursor : (s.videoUp ? SDL_GetCursor() : nullptr));
    RunOnMain([&] {
        s.cursorTaken = cursor == nullptr;
        if (cursor) s.cursor = static_cast<SDL_Cursor*>(cursor);
        ApplyCursor();
    });
    return previous;
}

CursorHandle LoadArrowCursor()
{
    std::string error;
    if (!sdl::EnsureVideo(error)) return nullptr;
    return SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_ARROW);
}

void DestroyCursor(CursorHandle cursor)
{
    if (!cursor || !S().videoUp) return;
    RunOnMain([cursor] {
        if (S().cursor == cursor) S().cursor = nullptr;
        SDL_FreeCursor(static_cast<SDL_Cursor*>(cursor));
    });
}

// ---- Main window and messages ------------------------------------------------------------
bool CreateMainWindow(bool windowed, WindowProc proc, CursorHandle cursor, std::string& error)
{
    if (!sdl::EnsureVideo(error)) return false;
    State& s = S();
    s.windowed = windowed;
    s.scaling = LoadScaling();
    DefaultWindowSize(s.windowWidth, s.windowHeight);
    // High-DPI displays get the full drawable size.
    const Uint32 flags = SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    const int x = SDL_WINDOWPOS_CENTERED, y = SDL_WINDOWPOS_CENTERED;
    // Ready for the OpenGL renderer the display will make, which would otherwise destroy the
    // window and make it again; without OpenGL the software renderer takes it as it is.
    s.window = SDL_CreateWindow("Mivora", x, y, s.windowWidth, s.windowHeight, flags | SDL_WINDOW_OPENGL);
    if (!s.window) s.window = SDL_CreateWindow("Mivora", x, y, s.windowWidth, s.windowHeight, flags);
    if (!s.window) {
        error = SDL_GetError();
        return false;
    }
    SDL_SetWindowMinimumSize(s.window, Width / 2, Height / 2);
    if (!windowed) EnterFullscreen();
    if (cursor) {
        s.cursor = static_cast<SDL_Cursor*>(cursor);
        s.cursorTaken = false;
        ApplyCursor();
    }
    s.proc = proc;
    proc(WM_CREATE, 0, 0);
    return true;
}

void ShowMainWindow()
{
    State& s = S();
    if (!s.window) return;
    SDL_ShowWindow(s.window);
    SDL_RaiseWindow(s.window);
}

bool MainWindowExists() { return S().window != nullptr; }

void StartTimer(uint32_t id, uint32_t ms)
{
    SDL_TimerID timer = SDL_AddTimer(ms, TimerCallback, reinterpret_cast<void*>(static_cast<uintptr_t>(id)));
    if (timer) S().timers.emplace_back(id, timer);
}

void StopTimer(uint32_t id)
{
    auto& timers = S().timers;
    for (auto it = timers.begin(); it != timers.end();) {
        if (it->first == id) {
            SDL_RemoveTimer(it->second);
            it = timers.erase(it);
        } else {
            ++it;
        }
    }
}

void RunMessageLoop()
{
    State& s = S();
    s.quit = false;
    s.loopRunning = true;
    SDL_Event event;
    while (!s.quit && SDL_WaitEvent(&event)) Dispatch(event);
    s.loopRunning = false;
    std::lock_guard lock(s.lock);
    s.changed.notify_all();
}

void PostQuit() { S().quit = true; }

void InputPolled() { S().input.Polled(); }

void SendClose()
{
    State& s = S();
    if (IsMainThread()) {
        Deliver(WM_CLOSE, 0, 0);
        return;
    }
    uint64_t mine;
    {
        std::lock_guard lock(s.lock);
        mine = ++s.closesPosted;
    }
    PushUser(CloseRequest);
    std::unique_lock lock(s.lock);
    s.changed.wait(lock, [&] { return s.closesHandled >= mine || !s.loopRunning; });
}

// ---- Display -----------------------------------------------------------------------------
bool OpenDisplay(bool windowed, bool waitVsync, bool useBltFast, ScreenLayout& layout,
                 std::string& error)
{
    State& s = S();
    (void)windowed;
    Uint32 flags = SDL_RENDERER_ACCELERATED | (waitVsync ? SDL_RENDERER_PRESENTVSYNC : 0);
    s.renderer = SDL_CreateRenderer(s.window, -1, flags);
    if (!s.renderer) s.renderer = SDL_CreateRenderer(s.window, -1, SDL_RENDERER_SOFTWARE);
    if (!s.renderer) {
        error = std::string("DirectDrawCreate FAILED !\n") + SDL_GetError();
        return false;
    }
    if (SDL_RenderSetLogicalSize(s.renderer, Width, Height) != 0) {
        error = std::string("SetDisplayMode FAILED \n No 15/16 bit modes !\n") + SDL_GetError();
        return false;
    }
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(s.renderer, &info);
    auto offers = [&](Uint32 format) {
        for (Uint32 i = 0; i < info.num_texture_formats; ++i)
            if (info.texture_formats[i] == format) return true;
        return false;
    };
    if (offers(SDL_PIXELFORMAT_RGB555)) {
        layout = ScreenLayout::Rgb555;
        s.textureFormat = SDL_PIXELFORMAT_RGB555;
        s.bytesPerPixel = 2;
    } else if (offers(SDL_PIXELFORMAT_RGB565)) {
        layout = ScreenLayout::Rgb565;
        s.textureFormat = SDL_PIXELFORMAT_RGB565;
        s.bytesPerPixel = 2;
    } else {
        layout = ScreenLayout::Xrgb8888;
        s.textureFormat = SDL_PIXELFORMAT_RGB888;
        s.bytesPerPixel = 4;
    }
    std::string reason;
    if (!MakeTexture(reason)) {
        error = "CreateSurface FAILED !\n" + reason;
        return false;
    }
    ApplyScaling();
    SDL_DisplayMode mode{};
    const int display = std::max(0, SDL_GetWindowDisplayIndex(s.window));
    const int refresh =
        SDL_GetCurrentDisplayMode(display, &mode) == 0 && mode.refresh_rate > 0 ? mode.refresh_rate : 60;
    s.period = std::chrono::microseconds(1000000 / refresh);
    s.useBltFast = useBltFast;
    s.waitVsync = waitVsync;
    s.pending.assign(static_cast<size_t>(Width) * Height * s.bytesPerPixel, 0);
    SDL_SetRenderDrawColor(s.renderer, 0, 0, 0, 255);
    SDL_RenderClear(s.renderer);
    SDL_RenderPresent(s.renderer);
    return true;
}

void* BeginFrame(int& pitch)
{
    State& s = S();
    if (!s.texture) return nullptr;
    s.frameLock.lock();  // released by EndFrame
    pitch = Width * s.bytesPerPixel;
    return s.pending.data();
}

namespace {
// Sleeps out the rest of the frame period; a frame that comes late goes at once and starts
// the next period.
void WaitForFramePeriod()
{
    State& s = S();
    const auto now = std::chrono::steady_clock::now();
    const auto due = s.lastFrame + s.period;
    if (now < due) {
        std::this_thread::sleep_until(due);
        s.lastFrame = due;
    } else {
        s.lastFrame = now;
    }
}
}  // namespace

void EndFrame()
{
    SyncPoint sync;
    State& s = S();
    bool post = !s.pendingFull;
    s.pendingFull = true;
    const uint64_t mine = ++s.submitted;
    s.frameLock.unlock();
    if (post) PushUser(FrameReady);
    if (s.waitVsync) {
        // As a flip waits for the vertical blank: until the frame is on the screen. Bounded,
        // so a stalled main thread cannot hang us.
        std::unique_lock lock(s.lock);
        s.changed.wait_for(lock, std::chrono::milliseconds(250),
                           [&] { return s.shown >= mine || !s.loopRunning; });
    }
    WaitForFramePeriod();
}

void RepeatFrame()
{
    SyncPoint sync;
    WaitForFramePeriod();
}

void CloseDisplay()
{
    RunOnMain([] {
        State& s = S();
        std::lock_guard lock(s.frameLock);
        if (s.texture) SDL_DestroyTexture(s.texture);
        s.texture = nullptr;
        if (s.renderer) SDL_DestroyRenderer(s.renderer);
        s.renderer = nullptr;
        s.pendingFull = false;
        // Give the desktop back, so a message box after this is seen.
        if (s.window) {
            if (!s.windowed) SDL_SetWindowFullscreen(s.window, 0);
            SDL_HideWindow(s.window);
        }
    });
}

}  // namespace plat
