// The worker's thread (worker.h); platform/web/worker.cpp has its fiber for the build without
// threads.
#include "platform/worker.h"

#include <thread>

namespace plat {

namespace {
// Never destroyed: a fatal error ends the process through exit() while the worker runs.
std::thread& Worker()
{
    static auto* worker = new std::thread;
    return *worker;
}
}  // namespace

void StartWorker(void (*run)()) { Worker() = std::thread(run); }
void JoinWorker()
{
    if (Worker().joinable()) Worker().join();
}
void SleepUntil(WorkerClock::time_point until) { std::this_thread::sleep_until(until); }

}  // namespace plat
