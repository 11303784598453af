// The page's clipboard: SDL's does not reach the browser's, the page's own does. The browser
// lets a page write it only in answer to a key or a click, which Ctrl+C is.
#include <emscripten.h>

#include "platform/platform.h"

// The JavaScript below names its argument $0, and has no arrow functions: clang-format takes
// their "=>" for C++ and splits it.
#pragma clang diagnostic ignored "-Wdollar-in-identifier-extension"

namespace plat {

void SetClipboardText(const std::string& utf8)
{
    MAIN_THREAD_EM_ASM(
        {
            const text = UTF8ToString($0);
            if (navigator.clipboard)
                navigator.clipboard.writeText(text).catch(
                    function(error) { console.warn('clipboard: ' + error); });
        },
        utf8.c_str());
}

}  // namespace plat
