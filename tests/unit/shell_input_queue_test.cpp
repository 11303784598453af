// Input delivery: a release waits until the worker has run once between two sync points
// with its press in place.
#include <gtest/gtest.h>

#include <vector>

#include "platform/input_queue.h"

namespace {

using namespace plat;

std::vector<uint32_t> Delivered;

intptr_t Record(uint32_t message, uintptr_t, intptr_t)
{
    Delivered.push_back(message);
    return 1;
}

// What the queue hands over now.
std::vector<uint32_t> Deliver(InputQueue& queue)
{
    Delivered.clear();
    queue.Deliver(Record);
    return Delivered;
}

using List = std::vector<uint32_t>;

TEST(InputQueue, ReleaseTogetherWithItsPressWaitsForAStretchOfTheWorker)
{
    const std::pair<uint32_t, uint32_t> pairs[] = {
        {WM_LBUTTONDOWN, WM_LBUTTONUP}, {WM_RBUTTONDOWN, WM_RBUTTONUP}, {WM_KEYDOWN, WM_KEYUP}};
    for (auto [press, release] : pairs) {
        for (bool atSyncPoint : {false, true}) {
            SCOPED_TRACE(testing::Message() << press << (atSyncPoint ? " at a sync point" : " between"));
            InputQueue queue;
            if (atSyncPoint) queue.Arrive();
            queue.Push(press, 0, 0);
            queue.Push(release, 0, 0);
            EXPECT_EQ(Deliver(queue), List{press});
            EXPECT_FALSE(queue.Ready());
            // Between sync points the worker may have read its input before the press came:
            // one more stretch.
            if (!atSyncPoint) {
                EXPECT_FALSE(queue.Arrive());
                EXPECT_EQ(Deliver(queue), List{});
            }
            queue.Leave();
            EXPECT_EQ(Deliver(queue), List{});
            EXPECT_TRUE(queue.Arrive());  // wakes the main thread
            EXPECT_TRUE(queue.Ready());
            EXPECT_EQ(Deliver(queue), List{release});
        }
    }
}

TEST(InputQueue, InputBehindAWaitingReleaseWaitsOtherMessagesDoNot)
{
    InputQueue queue;
    queue.Arrive();
    for (uint32_t m : {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_MOUSEMOVE, WM_TIMER, WM_LBUTTONDOWN,
                       WM_SYSKEYDOWN, WM_CLOSE, WM_LBUTTONUP})
        queue.Push(m, 0, 0);
    EXPECT_EQ(Deliver(queue), (List{WM_LBUTTONDOWN, WM_TIMER, WM_CLOSE}));
    queue.Leave();
    queue.Arrive();
    // The second click's release waits again.
    EXPECT_EQ(Deliver(queue), (List{WM_LBUTTONUP, WM_MOUSEMOVE, WM_LBUTTONDOWN, WM_SYSKEYDOWN}));
    queue.Leave();
    queue.Arrive();
    EXPECT_EQ(Deliver(queue), List{WM_LBUTTONUP});
}

TEST(InputQueue, ReleaseLongAfterItsPressAndSystemKeysGoAtOnce)
{
    InputQueue queue;
    queue.Push(WM_KEYDOWN, 0, 0);
    EXPECT_EQ(Deliver(queue), List{WM_KEYDOWN});
    for (int i = 0; i < 3; ++i) {
        queue.Arrive();
        queue.Leave();
    }
    for (uint32_t m : {WM_KEYUP, WM_SYSKEYDOWN, WM_SYSKEYUP, WM_MOUSEMOVE}) queue.Push(m, 0, 0);
    EXPECT_FALSE(queue.Arrive());  // nothing waits: no wake-up
    EXPECT_EQ(Deliver(queue), (List{WM_KEYUP, WM_SYSKEYDOWN, WM_SYSKEYUP, WM_MOUSEMOVE}));
}

}  // namespace
