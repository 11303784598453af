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

void InputQueue::PushWheel(int notches, bool pages)
{
    const int up = pages ? VK_PRIOR : VK_UP, down = pages ? VK_NEXT : VK_DOWN;
    const auto vk = static_cast<uintptr_t>(notches > 0 ? up : down);
    std::lock_guard lock(lock_);
    for (int n = notches > 0 ? notches : -notches; n > 0; --n) {
        queue_.push_back({WM_KEYDOWN, vk, 1});
        queue_.push_back({WM_KEYUP, vk, static_cast<intptr_t>(0xC0000001u), true});
    }
}

bool InputQueue::ReleaseMayGo(const Message& m) const
{
    return m.tap ? polls_ >= pollAt_ : stage_ >= releaseAt_;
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
        heldTap_ = it->tap;
        if (ReleaseMayGo(*it)) {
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
        if (IsPress(m.message)) {
            releaseAt_ = (stage_ + 2) | 1;
            pollAt_ = polls_ + 1;
        }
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
    return holding_ && (heldTap_ ? polls_ >= pollAt_ : stage >= releaseAt_);
}

void InputQueue::Leave() { ++stage_; }

void InputQueue::Polled() { ++polls_; }

void InputQueue::Clear()
{
    std::lock_guard lock(lock_);
    queue_.clear();
    stage_ = releaseAt_ = polls_ = pollAt_ = 0;
    holding_ = false;
}

}  // namespace plat
