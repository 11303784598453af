// Loaded with LD_PRELOAD into a command under test: while MIVORA_HOLD names a FIFO, each
// rename waits until something opens that FIFO for writing. A test catches the writer so, its
// temporary file whole beside the target and not yet in place, and sends it a signal.
#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>

namespace {

void Hold()
{
    if (const char* fifo = std::getenv("MIVORA_HOLD")) {
        const int fd = ::open(fifo, O_RDONLY | O_CLOEXEC);
        if (fd >= 0) ::close(fd);
    }
}

}  // namespace

extern "C" int renameat(int from, const char* old, int to, const char* fresh)
{
    using Real = int (*)(int, const char*, int, const char*);
    static const Real real = reinterpret_cast<Real>(dlsym(RTLD_NEXT, "renameat"));
    Hold();
    return real(from, old, to, fresh);
}
