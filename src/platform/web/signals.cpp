// A browser has no signals, nor quick_exit; the web build makes no temporary files either.
#include <cstdlib>

#include "platform/platform.h"

namespace plat {

namespace {
void (*g_removeFiles)() = nullptr;
}  // namespace

void CatchEndingSignals(void (*removeFiles)()) { g_removeFiles = removeFiles; }

void QuickExit(int status)
{
    if (g_removeFiles) g_removeFiles();
    std::_Exit(status);
}

}  // namespace plat
