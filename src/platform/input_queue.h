// Input on its way to the window procedure, shared by both platforms. The worker polls the
// state the procedure writes, so a press whose release follows at once (a touchpad's tap, a
// synthetic click, a quick key) would never be seen. A release therefore waits until the
// worker has run once from one of its sync points (presents, sleeps, paced waits) to the
// next with the press in place (a finger's press, likewise, with the mouse moved under it);
// input after a waiting message waits behind it, in order.
// Messages that are not input go at once.
#pragma once
#include <atomic>
#include <cstdint>
#include <deque>
#include <mutex>

#include "platform/platform.h"

namespace plat {

class InputQueue {
public:
    // Any thread: a message for the window procedure.
    void Push(uint32_t message, uintptr_t wParam, intptr_t lParam);
    // A mouse wheel of `notches` (positive: away from the reader) becomes that many taps of
    // Up or Down, or of Page Up or Page Down with `pages` (Shift, or a horizontal wheel): the
    // window procedure sees what the keys give. Each tap's release waits until the main loop
    // has taken its command once with the press in place (Polled), so that every notch acts
    // exactly once, whatever sync points come between.
    void PushWheel(int notches, bool pages);
    // A finger's tap at lParam's point: the mouse moves there, and the left button's press
    // waits until the worker has run once from one sync point to the next with the mouse
    // there, so that the link under it is lit and known when the click comes (hover and click
    // at once); the release then waits as a release does.
    void PushTap(intptr_t lParam);
    // Main thread: hands every message that may go now to `proc`, in order.
    void Deliver(WindowProc proc);
    // Is there a message that may go now?
    bool Ready();
    // Worker: arriving at a sync point, and leaving it. Arrive returns true when it lets a
    // waiting release go (the platform then wakes the main thread for it).
    bool Arrive();
    void Leave();
    // Worker: the main loop has taken its command from the input state.
    void Polled();
    // Forgets everything, for a new run in the same process.
    void Clear();

private:
    // What a held message waits for: a stretch of the worker with the press in place (a
    // release), a poll of the main loop (a wheel's release), a stretch with the last move in
    // place (a tap's press).
    enum Wait { Stretch, Poll, Move };
    struct Message {
        uint32_t message;
        uintptr_t wParam;
        intptr_t lParam;
        Wait wait = Stretch;
    };
    bool Waits(const Message& m) const;
    // May a message waiting so go now?
    bool MayGo(Wait wait) const;
    // The first message that may go now, or end (lock held).
    std::deque<Message>::iterator Next();

    std::mutex lock_;
    std::deque<Message> queue_;
    std::atomic<uint64_t> stage_{0};      // odd while the worker is at a sync point
    std::atomic<uint64_t> releaseAt_{0};  // stage from which a release may go
    std::atomic<bool> holding_{false};    // a release is waiting for the worker
    std::atomic<uint64_t> polls_{0};
    std::atomic<uint64_t> pollAt_{0};     // polls from which a wheel's release may go
    std::atomic<int> heldWait_{Stretch};  // what the held message waits for
    std::atomic<uint64_t> moveAt_{0};     // stage from which a tap's press may go
};

}  // namespace plat
