// What the page does for the program in a browser, in place of the desktop's (sdl/desktop.cpp):
// message boxes, saved files, links and the dialogs' place. All run on the browser's main
// thread, where the page lives; the worker waits for them as it waits for a box to be closed
// on the desktop.
#include <emscripten.h>

#include <cstdio>

#include "platform/log.h"
#include "platform/platform.h"
#include "platform/sdl/sdl_internal.h"

// The JavaScript below names its arguments $0, $1.
#pragma clang diagnostic ignored "-Wdollar-in-identifier-extension"

namespace plat {

void MessageBox(const char* caption, const char* text)
{
    LogLine(LogChannel::Platform, "%s: %s\n", caption, text);
    MAIN_THREAD_EM_ASM({ alert(UTF8ToString($0) + '\n\n' + UTF8ToString($1)); }, caption, text);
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

// URLs and mail addresses open in a new tab or the mail program, as the browser decides.
void ShellOpen(const char* target)
{
    MAIN_THREAD_EM_ASM({ window.open(UTF8ToString($0), '_blank', 'noopener'); }, target);
}

// Every window shares the one canvas and each receives every event: a dialog is drawn over
// the main window.
bool sdl::DialogsInOwnWindow() { return false; }

}  // namespace plat
