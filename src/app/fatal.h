// The one error path and the allocator every subsystem uses.
#pragma once
#include <cstdint>
#include <string>

// Writes "\n ERROR %s " to stdout, stops music and CD, gives the display back, shows the
// "ERROR" box and ends the process with status 1. Never returns.
[[noreturn]] void FatalError(const char* text);
// printf-style convenience for the messages that name a member or a value.
[[noreturn]] void FatalErrorF(const char* format, ...) __attribute__((format(printf, 1, 2)));

// len + 8 zero bytes (the spare bytes NUL-terminate loaded text); never returns null.
// Release with free().
void* AllocZeroed(int32_t len);

// Tests and fuzzers make FatalError throw this instead of ending the process; fuzz builds
// start that way. The steps before the exit still run.
struct FatalErrorThrown {
    std::string text;
};
void SetFatalErrorThrows(bool on);
