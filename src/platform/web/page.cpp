// What the page does for the program in a browser: message boxes and opening links. Both run
// on the browser's main thread, where the page lives; the worker waits for them as it waits
// for a box to be closed on the desktop.
#include <emscripten.h>

#include <cstdio>

#include "platform/platform.h"

// The JavaScript below names its arguments $0, $1.
#pragma clang diagnostic ignored "-Wdollar-in-identifier-extension"

namespace plat {

void MessageBox(const char* caption, const char* text)
{
    std::fprintf(stderr, "%s: %s\n", caption, text);
    MAIN_THREAD_EM_ASM({ alert(UTF8ToString($0) + '\n\n' + UTF8ToString($1)); }, caption, text);
}

// URLs and mail addresses open in a new tab or the mail program, as the browser decides.
void ShellOpen(const char* target)
{
    MAIN_THREAD_EM_ASM({ window.open(UTF8ToString($0), '_blank', 'noopener'); }, target);
}

}  // namespace plat
