// libxmp: the engine of the "Bass" choice.
#include <xmp.h>

#include "platform/audio/engines.h"

namespace plat::music::detail {

bool XmpVersionMatches() { return (xmp_vercode >> 16) == XMP_VER_MAJOR; }

void* XmpCreate(const uint8_t* data, size_t size, int rate, bool highQuality, int& code)
{
    xmp_context ctx = xmp_create_context();
    if (!ctx) {
        code = kNoMemory;
        return nullptr;
    }
    int result = xmp_load_module_from_memory(ctx, data, static_cast<long>(size));
    if (result < 0) {
        code = result == -XMP_ERROR_FORMAT ? kUnknownFormat : kLoadError;
        xmp_free_context(ctx);
        return nullptr;
    }
    if (xmp_start_player(ctx, rate, 0) < 0) {
        code = kNoMemory;
        xmp_release_module(ctx);
        xmp_free_context(ctx);
        return nullptr;
    }
    // Speed mode trades the cubic spline for plain linear interpolation.
    xmp_set_player(ctx, XMP_PLAYER_INTERP, highQuality ? XMP_INTERP_SPLINE : XMP_INTERP_LINEAR);
    return ctx;
}

void XmpRender(void* instance, int16_t* stereo, int frames)
{
    // Loop count 0: the tune repeats for as long as it is played.
    xmp_play_buffer(static_cast<xmp_context>(instance), stereo, frames * 4, 0);
}

void XmpDestroy(void* instance)
{
    auto ctx = static_cast<xmp_context>(instance);
    xmp_end_player(ctx);
    xmp_release_module(ctx);
    xmp_free_context(ctx);
}

}  // namespace plat::music::detail
