// Headless platform: no window, no device; a virtual clock that moves only when the
// program waits. The full scripted run lives with mivora-replay.
#include <cstdio>
#include <string>

#include "platform/platform.h"
#include "platform/headless/replay.h"

namespace plat {
namespace {
uint32_t g_clock = 0;
int g_cursorCount = 0;

// Line breaks are written as \n so that one event stays one line.
std::string OneLine(const char* text)
{
    std::string out;
    for (const char* p = text; *p; ++p) {
        if (*p == '\n')
            out += "\\n";
        else
            out += *p;
    }
    return out;
}
}  // namespace

uint32_t Clock() { return g_clock; }
void Sleep(uint32_t ms) { g_clock += ms; }
void WaitUntilElapsed(uint32_t start, uint32_t ms)
{
    if (g_clock - start < ms) g_clock = start + ms;
}

void MessageBox(const char* caption, const char* text)
{
    std::fprintf(stderr, "replay: MESSAGEBOX %s: %s\n", caption, OneLine(text).c_str());
}
int ShowCursor(bool show) { return show ? ++g_cursorCount : --g_cursorCount; }
void ShellOpen(const char* target) { std::fprintf(stderr, "replay: OPEN %s\n", target); }

bool CreateMainWindow(bool, WindowProc, std::string&) { return true; }
void ShowMainWindow() {}
bool MainWindowExists() { return false; }
void StartTimer(uint32_t, uint32_t) {}
void StopTimer(uint32_t) {}
void RunMessageLoop() {}
void PostQuit() {}
void SendClose() {}

bool OpenDisplay(bool, bool, bool, ScreenLayout& layout, std::string&)
{
    layout = ScreenLayout::Rgb555;
    return true;
}
void* BeginFrame(int&) { return nullptr; }
void EndFrame(bool) { g_clock += 1; }
void CloseDisplay() {}

}  // namespace plat

namespace plat::headless {
ReplayOptions Options;
}
