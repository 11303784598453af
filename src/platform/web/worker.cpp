// The worker as a fiber on the page's one thread, for the reader built without threads
// (worker.h): Emscripten's fibers switch with Asyncify, like the message loop's sleeps.
#include <emscripten.h>
#include <emscripten/fiber.h>

#include <cstdio>
#include <cstdlib>

#include "platform/worker.h"

namespace plat {

namespace {
// As large as a thread's stack would be here; the Asyncify stacks hold the locals of a fiber
// that is switched out.
constexpr size_t StackSize = 2 << 20;
constexpr size_t AsyncifyStackSize = 1 << 20;

emscripten_fiber_t g_mainFiber, g_workerFiber;
void (*g_run)() = nullptr;
bool g_onWorker = false, g_waiting = false, g_notified = false;
WorkerClock::time_point g_until = WorkerClock::time_point::max();

void* Block(size_t size)
{
    void* block = std::aligned_alloc(16, size);
    if (!block) {
        std::fputs("No memory for the worker's stack\n", stderr);
        std::abort();
    }
    return block;
}

void SwitchToMain()
{
    g_onWorker = false;
    emscripten_fiber_swap(&g_workerFiber, &g_mainFiber);
    g_onWorker = true;
}

void WorkerEntry(void*)
{
    g_onWorker = true;
    g_run();
    g_waiting = false;
    // A fiber must not return: it stays switched out for good.
    for (;;) SwitchToMain();
}
}  // namespace

void (*WakeMainForWorker)() = nullptr;

void StartWorker(void (*run)())
{
    g_run = run;
    g_waiting = true;  // until its first turn: it goes as soon as the main thread waits
    g_notified = true;
    emscripten_fiber_init_from_current_context(&g_mainFiber, Block(AsyncifyStackSize),
                                               AsyncifyStackSize);
    emscripten_fiber_init(&g_workerFiber, WorkerEntry, nullptr, Block(StackSize), StackSize,
                          Block(AsyncifyStackSize), AsyncifyStackSize);
}

void JoinWorker()
{
    while (WorkerTurn()) {}
    // Emscripten counts every fiber switch as a hold on the runtime and never lets go of it;
    // with the worker ended, the program's exit ends the runtime again (its exit handlers,
    // Module.onExit).
    EM_ASM({ runtimeKeepaliveCounter = 0; });
}

bool OnWorker() { return g_onWorker; }

void WorkerYield(WorkerClock::time_point until)
{
    g_until = until;
    g_waiting = true;
    SwitchToMain();
}

bool WorkerTurn()
{
    if (!g_waiting || g_onWorker) return false;
    g_waiting = false;
    g_notified = false;
    g_until = WorkerClock::time_point::max();
    emscripten_fiber_swap(&g_mainFiber, &g_workerFiber);
    return true;
}

bool WorkerDue() { return g_waiting && (g_notified || WorkerClock::now() >= g_until); }
WorkerClock::time_point WorkerDeadline() { return g_until; }

void SleepUntil(WorkerClock::time_point until)
{
    if (!g_onWorker) {
        // Only the worker sleeps in a turn of its own; the main thread's rare short waits
        // (never more than a frame) hold the page as a thread would.
        while (WorkerClock::now() < until) {}
        return;
    }
    while (WorkerClock::now() < until) WorkerYield(until);
}

void Condition::notify_all()
{
    if (g_notified || !g_waiting) return;
    g_notified = true;
    if (WakeMainForWorker) WakeMainForWorker();
}

bool Condition::Turn(WorkerClock::time_point until)
{
    if (g_onWorker) {
        WorkerYield(until);
        return true;
    }
    return WorkerTurn();
}

}  // namespace plat
