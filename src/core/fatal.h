// The one error path and the allocator every subsystem uses. Only the platform seam lies
// below: what must be undone before the box shows is registered by start-up.
#pragma once
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <type_traits>

// The printf checked against: the C library's (on Windows the C99 one, see win/posix.h).
#ifndef MIVORA_PRINTF_FORMAT
#define MIVORA_PRINTF_FORMAT printf
#endif

// Writes "\n ERROR %s " to stdout, runs the clean-up registered for it (music, CD, display:
// core/cleanup.h), shows the "ERROR" box and ends the process with status 1, whose exit
// handlers undo the rest. Never returns.
[[noreturn]] void FatalError(const char* text);
// printf-style convenience for the messages that name a member or a value.
[[noreturn]] void FatalErrorF(const char* format, ...) __attribute__((format(MIVORA_PRINTF_FORMAT, 1, 2)));
// The same text, and what it concerns after it: the box (and so the tools' and the replay's
// stderr) adds "\n[PATH: REASON]", while stdout's "\n ERROR %s " line keeps the text alone, as
// stored issues and readers know it. Control bytes in the detail are written as \xHH.
[[noreturn]] void FatalErrorAt(const char* text, const std::string& path,
                               const std::string& reason);

// len + 8 zero bytes (the spare bytes NUL-terminate loaded text); never returns null.
// Release with free().
void* AllocZeroed(int32_t len);

// The owner of an AllocZeroed block (or of any block that free() releases, such as a loaded
// member): freed when it goes, a fatal error that throws included; release() hands it on.
struct FreeBlock {
    void operator()(void* block) const { std::free(block); }
};
template <typename T>
using ZeroedPtr = std::unique_ptr<T, FreeBlock>;
// AllocZeroed(len) owned, by default the size of one T; T may be an array, T[].
template <typename T>
ZeroedPtr<T> MakeZeroed(int32_t len = sizeof(std::remove_extent_t<T>))
{
    return ZeroedPtr<T>(static_cast<std::remove_extent_t<T>*>(AllocZeroed(len)));
}

// Tests and fuzzers make FatalError throw this instead of ending the process; fuzz builds
// start that way. The steps before the exit still run.
struct FatalErrorThrown {
    std::string text;
    std::string detail;  // "PATH: REASON" of FatalErrorAt, else empty
    // The text as the box shows it, the detail after it.
    std::string Full() const { return detail.empty() ? text : text + "\n[" + detail + "]"; }
};
void SetFatalErrorThrows(bool on);
// With throwing on, a quiet fatal error only throws: the checker reports it in its own form
// and goes on.
void SetFatalErrorQuiet(bool on);
// While one lives, a fatal error on this thread only throws (quietly): the live preview tries
// a reload and shows what stopped it instead of ending.
class FatalErrorsThrowHere {
public:
    FatalErrorsThrowHere();
    ~FatalErrorsThrowHere();
    FatalErrorsThrowHere(const FatalErrorsThrowHere&) = delete;
    FatalErrorsThrowHere& operator=(const FatalErrorsThrowHere&) = delete;
};
