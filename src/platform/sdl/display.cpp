// Presentation of frames: the worker converts a frame into the pending buffer, the main
// thread uploads it to a texture scaled into the window; frames are paced to the display's
// refresh. The screenshot keys save the frame on the screen.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/log.h"
#include "platform/platform.h"
#include "platform/screenshot.h"
#include "platform/sdl/sdl_internal.h"

namespace plat {
namespace sdl {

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
        LogLine("mivora: screenshot not saved: %s\n", error.c_str());
    else
        LogLine("mivora: screenshot saved as %s\n", path.c_str());
    if (!path.empty()) FileSaved(path);
}

}  // namespace sdl

using namespace sdl;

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
        SleepUntil(due);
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
    s.repeats = 0;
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
    s.inputsSeen = s.inputs;
    ++s.framesEnded;
}

// Frames in a row that stay the same before the worker may idle: longer than any effect or
// cover that repeats a frame while it waits for the clock.
constexpr int IdleAfterRepeats = 60;

void RepeatFrame()
{
    SyncPoint sync;
    State& s = S();
    const auto idle = IdleFrameWait();
    if (idle.count() == 0 || ++s.repeats < IdleAfterRepeats || s.held || s.inputs != s.inputsSeen) {
        WaitForFramePeriod();
    } else {
        // Nothing moved, nothing is held and no input came since the worker last looked: the
        // next frame can only differ once input comes.
        std::unique_lock lock(s.lock);
        s.changed.wait_for(lock, idle, [&] { return s.inputs != s.inputsSeen || !s.loopRunning; });
        s.lastFrame = std::chrono::steady_clock::now();
    }
    s.inputsSeen = s.inputs;
    ++s.framesEnded;
}

void EndPass()
{
    SyncPoint sync;
    State& s = S();
    if (s.framesEnded == s.framesAtPass) WaitForFramePeriod();
    s.framesAtPass = s.framesEnded;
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
