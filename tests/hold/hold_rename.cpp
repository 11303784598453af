// Loaded with LD_PRELOAD into a program under test: while MIVORA_HOLD names a FIFO, a rename
// or an fsync waits until something opens that FIFO for writing (the first MIVORA_HOLD_AFTER
// of them pass), and FIFO.held is made. A test catches a writer so, its file whole and not yet in place, and sends
// it a signal there.
#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <string>

namespace {

void Hold()
{
    static std::atomic<long> passed{0};
    const char* fifo = std::getenv("MIVORA_HOLD");
    const char* after = std::getenv("MIVORA_HOLD_AFTER");
    if (!fifo || passed++ < (after ? std::atol(after) : 0)) return;
    // FIFO.held says it waits.
    const std::string held = std::string(fifo) + ".held";
    const int mark = ::open(held.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    if (mark >= 0) ::close(mark);
    const int fd = ::open(fifo, O_RDONLY | O_CLOEXEC);
    if (fd >= 0) ::close(fd);
}

template <typename Real>
Real Next(const char* name)
{
    return reinterpret_cast<Real>(dlsym(RTLD_NEXT, name));
}

}  // namespace

extern "C" int renameat(int from, const char* old, int to, const char* fresh)
{
    static const auto real = Next<int (*)(int, const char*, int, const char*)>("renameat");
    Hold();
    return real(from, old, to, fresh);
}

extern "C" int rename(const char* old, const char* fresh)
{
    static const auto real = Next<int (*)(const char*, const char*)>("rename");
    Hold();
    return real(old, fresh);
}

extern "C" int fsync(int fd)
{
    static const auto real = Next<int (*)(int)>("fsync");
    Hold();
    return real(fd);
}
