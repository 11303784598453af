// The desktop's clipboard, through SDL on the main thread, which owns the selection.
#include "platform/platform.h"
#include "platform/sdl/sdl_internal.h"

namespace plat {

void SetClipboardText(const std::string& utf8)
{
    if (!sdl::S().videoUp) return;
    sdl::RunOnMain([utf8] { SDL_SetClipboardText(utf8.c_str()); });
}

}  // namespace plat
