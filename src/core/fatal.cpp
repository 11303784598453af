// The fatal-error path and the allocator.
#include "core/fatal.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/cleanup.h"
#include "core/printable.h"
#include "platform/platform.h"

namespace {
#ifdef MIVORA_FUZZ_BUILD
std::atomic<bool> g_throws{true};
#else
std::atomic<bool> g_throws{false};
#endif
// A fatal error raised while another one is being reported (a failing step of the
// clean-up) skips straight to the exit instead of recursing.
std::atomic<bool> g_reporting{false};
std::atomic<bool> g_quiet{false};
thread_local int g_throwHere = 0;
}  // namespace

FatalErrorsThrowHere::FatalErrorsThrowHere() { ++g_throwHere; }
FatalErrorsThrowHere::~FatalErrorsThrowHere() { --g_throwHere; }

void SetFatalErrorThrows(bool on) { g_throws = on; }

void SetFatalErrorQuiet(bool on) { g_quiet = on; }

namespace {
[[noreturn]] void Fail(const FatalErrorThrown& error)
{
    if ((g_throws && g_quiet) || g_throwHere > 0) throw error;
    std::printf("\n ERROR %s ", error.text.c_str());
    std::fflush(stdout);
    if (!g_reporting.exchange(true)) {
        RunFatalCleanup();
        while (plat::ShowCursor(true) < 0) {
        }
        plat::MessageBox("ERROR", error.Full().c_str());
        g_reporting = false;
    }
    if (g_throws) throw error;
    // A failed run must not report success. The exit handlers run the rest of the clean-up.
    std::exit(1);
}
}  // namespace

void FatalError(const char* text) { Fail({text, {}}); }

void FatalErrorAt(const char* text, const std::string& path, const std::string& reason)
{
    Fail({text, PrintableText(path.empty() ? reason : path + ": " + reason)});
}

void FatalErrorF(const char* format, ...)
{
    char text[1024];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    FatalError(text);
}

void* AllocZeroed(int32_t len)
{
    // A negative length, or one whose spare bytes would overflow, is a refused request.
    if (len < 0 || len > INT32_MAX - 8) FatalError("Allocator Error !");
    void* block = std::calloc(static_cast<size_t>(len) + 8, 1);
    if (!block) FatalError("Allocator Error !");
    return block;
}
