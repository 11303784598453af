#include "platform/input_queue.h"

namespace plat {
namespace {

bool IsInput(uint32_t message)
{
    return (message >= WM_KEYDOWN && message <= WM_SYSKEYUP) ||
           (message >= WM_MOUSEMOVE && message <= WM_RBUTTONUP + 3);  // up to the middle button
}
bool IsPress(uint32_t message)
{
    return message == WM_KEYDOWN || message == WM_LBUTTONDOWN || message == WM_RBUTTONDOWN;
}
bool IsRelease(uint32_t message)
{
    return message == WM_KEYUP || message == WM_LBUTTONUP || message == WM_RBUTTONUP;
}

}  // namespace

void InputQueue::Push(uint32_t message, uintptr_t wParam, intptr_t lParam)
{
    std::lock_guard lock(lock_);
    queue_.push_back({message, wParam, lParam});
}

std::deque<InputQueue::Message>::iterator InputQueue::Next()
{
    bool held = false;
    for (auto it = queue_.begin(); it != queue_.end(); ++it) {
        if (!IsInput(it->message)) return it;
        if (held) continue;
        if (!IsRelease(it->message)) return it;
        // Announce the wait before looking at the stage: the worker moves the stage before
        // it looks whether anyone waits, so one of the two sees the other.
        holding_ = true;
        if (stage_ >= releaseAt_) {
            holding_ = false;
            return it;
        }
        held = true;
    }
    holding_ = held;
    return queue_.end();
}

void InputQueue::Deliver(WindowProc proc)
{
    for (;;) {
        Message m;
        {
            std::lock_guard lock(lock_);
            auto it = Next();
            if (it == queue_.end()) return;
            m = *it;
            queue_.erase(it);
        }
        proc(m.message, m.wParam, m.lParam);
        // Read after the press is in place: a worker at a sync point sees it from the next
        // stretch on, one between sync points only from the stretch after its next one.
        if (IsPress(m.message)) releaseAt_ = (stage_ + 2) | 1;
    }
}

bool InputQueue::Ready()
{
    std::lock_guard lock(lock_);
    return Next() != queue_.end();
}

bool InputQueue::Arrive()
{
    uint64_t stage = ++stage_;
    return holding_ && stage >= releaseAt_;
}

void InputQueue::Leave() { ++stage_; }

}  // namespace plat
