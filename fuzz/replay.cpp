// The replay script parser on arbitrary text: every script is taken, or refused with a
// message that names its line.
#include <cstdlib>
#include <string>

#include "platform/headless/replay.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string error;
    if (!plat::headless::ParseScript(std::string(reinterpret_cast<const char*>(data), size), error) &&
        error.rfind("script line ", 0) != 0)
        std::abort();
    return 0;
}
