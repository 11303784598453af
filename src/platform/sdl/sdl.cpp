// SDL platform: placeholder until the application shell lands.
#include <cstdio>
#include <string>

#include "platform/platform.h"

namespace plat {
namespace {
uint32_t g_clock = 0;
int g_cursorCount = 0;

}  // namespace

uint32_t Clock() { return g_clock; }
void Sleep(uint32_t ms) { g_clock += ms; }
void WaitUntilElapsed(uint32_t start, uint32_t ms)
{
    if (g_clock - start < ms) g_clock = start + ms;
}

void MessageBox(const char* caption, const char* text)
{
    std::fprintf(stderr, "%s: %s\n", caption, text);
}
int ShowCursor(bool show) { return show ? ++g_cursorCount : --g_cursorCount; }
void ShellOpen(const char* target) { std::fprintf(stderr, "replay: OPEN %s\n", target); }

CursorHandle SetCursor(CursorHandle) { return nullptr; }
CursorHandle LoadArrowCursor() { return nullptr; }
void DestroyCursor(CursorHandle) {}
void RunModalDialog(Dialog&) {}
bool CreateMainWindow(bool, WindowProc, CursorHandle, std::string&) { return true; }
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
