// The clock of the paced steps of the covers and the effects.
#pragma once
#include <cstdint>

#include "platform/platform.h"

// Steps of `period` ms as one schedule: each step counts from where the last one was due, so
// that what a present waits for (the vertical blank) or a wait that woke late is part of the
// next step instead of adding to the whole; the steps after a late one wait less.
class StepClock {
public:
    explicit StepClock(uint32_t period, uint32_t start = plat::Clock())
        : period_(period), start_(start) {}
    // When this step began (or was due to).
    uint32_t Start() const { return start_; }
    // Milliseconds since this step began.
    uint32_t Elapsed() const { return plat::Clock() - start_; }
    // Returns once the step's period is over.
    void Wait() const { plat::WaitUntilElapsed(start_, period_); }
    // The next step begins where this one was due to end.
    void Next() { start_ += period_; }
    // The next step begins now: this one's lateness was made up otherwise.
    void Restart() { start_ = plat::Clock(); }

private:
    uint32_t period_;
    uint32_t start_;
};
