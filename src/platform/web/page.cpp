// What the page does for the program in a browser, in place of the desktop's (sdl/desktop.cpp):
// message boxes, saved files, links, the Back button and the dialogs' place. The page's side
// is index.html (Module.showMessage, Module.readingHistory).
#include <emscripten.h>

#include <atomic>
#include <cstdio>

#include "platform/log.h"
#include "platform/platform.h"
#include "platform/sdl/sdl_internal.h"

// The JavaScript below names its arguments $0, $1.
#pragma clang diagnostic ignored "-Wdollar-in-identifier-extension"

namespace plat {

// In the page, over the canvas, never the browser's alert(), which stops the page and names
// nothing. An "ERROR" box is the last thing the program says: the page tells the reader that
// the magazine has stopped, why, and how to go on.
void MessageBox(const char* caption, const char* text)
{
    LogLine("%s: %s\n", caption, text);
    MAIN_THREAD_EM_ASM({ Module.showMessage(UTF8ToString($0), UTF8ToString($1)); }, caption, text);
}

// The page has no folders of the reader's to leave files in: a saved file is downloaded.
void FileSaved(const std::string& path)
{
    MAIN_THREAD_EM_ASM({
        const path = UTF8ToString($0);
        const link = document.createElement('a');
        link.href = URL.createObjectURL(new Blob([FS.readFile(path)]));
        link.download = path.split('/').pop();
        document.body.appendChild(link);
        link.click();
        link.remove();
        setTimeout(() => URL.revokeObjectURL(link.href), 60000);
    }, path.c_str());
}

// Web and mail addresses open in a new tab or the mail program, as the browser decides; the
// page refuses the rest (Module.openLink).
void ShellOpen(const char* target)
{
    MAIN_THREAD_EM_ASM({ Module.openLink(UTF8ToString($0)); }, target);
}

// The page keeps one entry of the browser's history per level, so that Back goes back in
// the magazine (MivoraBack) as long as it can.
void ReadingHistory(int depth)
{
    static std::atomic<int> known{0};
    if (known.exchange(depth) != depth)
        MAIN_THREAD_ASYNC_EM_ASM({ Module.readingHistory($0); }, depth);
}

// Every window shares the one canvas and each receives every event: a dialog is drawn over
// the main window.
bool sdl::DialogsInOwnWindow() { return false; }

}  // namespace plat

// The browser's Back button: Esc, as the reader would press it. Main thread.
extern "C" EMSCRIPTEN_KEEPALIVE void MivoraBack()
{
    plat::sdl::DeliverInput(plat::WM_KEYDOWN, plat::VK_ESCAPE, 1);
    plat::sdl::DeliverInput(plat::WM_KEYUP, plat::VK_ESCAPE, static_cast<intptr_t>(0xC0000001u));
}
