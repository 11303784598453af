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
        queue_.push_back({WM_KEYUP, vk, static_cast<intptr_t>(0xC0000001u), Poll});
    }
}

void InputQueue::PushTap(intptr_t lParam)
{
    std::lock_guard lock(lock_);
    queue_.push_back({WM_MOUSEMOVE, 0, lParam});
    queue_.push_back({WM_LBUTTONDOWN, MK_LBUTTON, lParam, Move});
    queue_.push_back({WM_LBUTTONUP, 0, lParam});
}

bool InputQueue::Waits(const Message& m) const { return IsRelease(m.message) || m.wait == Move; }

bool InputQueue::MayGo(Wait wait) const
{
    switch (wait) {
    case Poll: return polls_ >= pollAt_;
    case Move: return stage_ >= moveAt_;
    default: return stage_ >= releaseAt_;
    }
}

std::deque<InputQueue::Message>::iterator InputQueue::Next()
{
    bool held = false;
    for (auto it = queue_.begin(); it != queue_.end(); ++it) {
        if (!IsInput(it->message)) return it;
        if (held) continue;
        if (!Waits(*it)) return it;
        // Announce the wait before looking at the stage: the worker moves the stage before
        // it looks whether anyone waits, so one of the two sees the other.
        holding_ = true;
        heldWait_ = it->wait;
        if (MayGo(it->wait)) {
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
        if (m.message == WM_MOUSEMOVE) moveAt_ = (stage_ + 2) | 1;
    }
}

bool InputQueue::Ready()
{
    std::lock_guard lock(lock_);
    return Next() != queue_.end();
}

bool InputQueue::Arrive()
{
    ++stage_;
    return holding_ && MayGo(static_cast<Wait>(heldWait_.load()));
}

void InputQueue::Leave() { ++stage_; }

void InputQueue::Polled() { ++polls_; }

void InputQueue::Clear()
{
    std::lock_guard lock(lock_);
    queue_.clear();
    stage_ = releaseAt_ = polls_ = pollAt_ = moveAt_ = 0;
    holding_ = false;
}

}  // namespace plat
