// The worker: a thread of its own, or, in the browser's reader built without threads, a fiber
// that takes turns with the main thread's loop on the page's one thread. Both run the same
// code: the worker's waits (its condition and its sleeps) are the places where it gives the
// main thread its turn, and the main thread lets it go on where it would wait itself.
#pragma once
#include <chrono>
#include <condition_variable>
#include <mutex>

// The build without threads defines MIVORA_ONE_THREAD (platform/web/worker.cpp).
#ifndef MIVORA_ONE_THREAD
#define MIVORA_ONE_THREAD 0
#endif

namespace plat {

using WorkerClock = std::chrono::steady_clock;

// Main thread. The worker runs `run` (one worker at a time); JoinWorker returns once it ended.
void StartWorker(void (*run)());
void JoinWorker();
// Sleeps until `until` (the worker gives the main thread its turn meanwhile).
void SleepUntil(WorkerClock::time_point until);

#if MIVORA_ONE_THREAD
// The calling code runs on the worker.
bool OnWorker();
// The worker gives the main thread its turn: back when the main thread lets it go on, after
// a notify or once `until` has come.
void WorkerYield(WorkerClock::time_point until);
// Main thread: lets the worker go on until its next wait; false when there is none waiting.
bool WorkerTurn();
// Main thread: a notify came or the worker's time has come since it last went on.
bool WorkerDue();
// When the worker wants to go on whatever happens; max() when only a notify wakes it.
WorkerClock::time_point WorkerDeadline();
// Called by a notify, so that a main thread asleep in the browser wakes (the platform's).
extern void (*WakeMainForWorker)();

// std::condition_variable's waits for the one thread. The worker yields until the condition
// holds; the main thread lets the worker go on until it does (the worker is the only one who
// can make it hold), or gives up with false once the worker has nothing left to do.
class Condition {
public:
    void notify_all();
    void notify_one() { notify_all(); }
    template <class Done>
    bool wait_until(std::unique_lock<std::mutex>& lock, WorkerClock::time_point until, Done done)
    {
        while (!done()) {
            if (WorkerClock::now() >= until) return false;
            lock.unlock();
            const bool went = Turn(until);
            lock.lock();
            if (!went) return done();
        }
        return true;
    }
    template <class Rep, class Period, class Done>
    bool wait_for(std::unique_lock<std::mutex>& lock, std::chrono::duration<Rep, Period> time,
                  Done done)
    {
        return wait_until(lock, WorkerClock::now() + time, done);
    }
    template <class Done>
    void wait(std::unique_lock<std::mutex>& lock, Done done)
    {
        wait_until(lock, WorkerClock::time_point::max(), done);
    }

private:
    static bool Turn(WorkerClock::time_point until);
};
#else
using Condition = std::condition_variable;
#endif

}  // namespace plat
