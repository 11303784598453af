// libopenmpt: the engine of the "Fmod" choice.
#include <libopenmpt/libopenmpt.h>

#include <algorithm>
#include <cstring>
#include <new>

#include "platform/audio/engines.h"

namespace plat::music::detail {
namespace {
// Owns the module handle. The rate is kept beside it because libopenmpt takes the sample rate on
// each read, not when the module is created.
struct OpenmptInstance {
    openmpt_module* module;
    int rate;
};

// The old player mixed songs with a pan separation of 0.15: nearly mono.
constexpr int kStereoSeparationPercent = 15;
}  // namespace

// The library packs its version with the major number in the top byte, so the shift drops minor
// and patch and only the major must agree.
bool OpenmptVersionMatches() { return (openmpt_get_library_version() >> 24) == OPENMPT_API_VERSION_MAJOR; }

void* OpenmptCreate(const uint8_t* data, size_t size, int rate, bool highQuality, int& code)
{
    int error = OPENMPT_ERROR_OK;
    openmpt_module* module = openmpt_module_create_from_memory2(
        data, size, openmpt_log_func_silent, nullptr, openmpt_error_func_store, nullptr, &error,
        nullptr, nullptr);
    if (!module) {
        // Any failure other than lack of memory counts as an unknown format.
        code = error == OPENMPT_ERROR_OUT_OF_MEMORY ? kNoMemory : kUnknownFormat;
        return nullptr;
    }
    auto* instance = new (std::nothrow) OpenmptInstance{module, rate};
    if (!instance) {
        // No instance owns the module yet, so it has to be freed here or it would leak.
        openmpt_module_destroy(module);
        code = kNoMemory;
        return nullptr;
    }
    // -1 repeats without end; by default the module would stop after one pass and the rest would
    // render as silence.
    openmpt_module_set_repeat_count(module, -1);
    openmpt_module_set_render_param(module, OPENMPT_MODULE_RENDER_STEREOSEPARATION_PERCENT,
                                    kStereoSeparationPercent);
    // 8-tap windowed sinc for quality, linear for speed.
    openmpt_module_set_render_param(module, OPENMPT_MODULE_RENDER_INTERPOLATIONFILTER_LENGTH,
                                    highQuality ? 8 : 2);
    return instance;
}

void OpenmptRender(void* instance, int16_t* stereo, int frames)
{
    auto* self = static_cast<OpenmptInstance*>(instance);
    // Float output has no dither, so a tune renders the same every time.
    float chunk[512 * 2];
    // Works through the fixed stack buffer in pieces: 1200 frames go as 512, 512 and 176.
    while (frames > 0) {
        int want = std::min(frames, 512);
        size_t got = openmpt_module_read_interleaved_float_stereo(self->module, self->rate,
                                                                  static_cast<size_t>(want), chunk);
        for (size_t i = 0; i < got * 2; ++i) {
            // Float samples may go beyond 1.0: 1.5 scales to 49150.5, which does not fit 16 bits,
            // and is held at 32767.
            float v = std::clamp(chunk[i] * 32767.0f, -32768.0f, 32767.0f);
            stereo[i] = static_cast<int16_t>(v);
        }
        // After a short read the rest is silenced, at 4 bytes a frame: 500 of 512 frames leaves 48
        // bytes to clear.
        if (got < static_cast<size_t>(want))
            std::memset(stereo + got * 2, 0, (static_cast<size_t>(want) - got) * 4);
        // Advances by what was asked, not what was got, so the loop ends even when a read returns
        // nothing.
        stereo += want * 2;
        frames -= want;
    }
}

void OpenmptDestroy(void* instance)
{
    auto* self = static_cast<OpenmptInstance*>(instance);
    openmpt_module_destroy(self->module);
    delete self;
}

}  // namespace plat::music::detail
