// Input delivery: a release waits until the worker has run once between two sync points
// with its press in place.
#include <gtest/gtest.h>

#include <cstdlib>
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

// A wheel is taps of the arrow or page keys. Each release waits until the main loop has
// taken its command with the press in place, however many sync points come between (a page
// command's pause, the frames of an effect): several notches in one event each act once.
TEST(InputQueue, WheelNotchesAreTapsEachPolledOnce)
{
    struct Case {
        int notches;
        bool pages;
        uintptr_t key;
    };
    const Case cases[] = {{3, false, VK_UP}, {-2, false, VK_DOWN}, {2, true, VK_PRIOR}, {-1, true, VK_NEXT}};
    auto record = [](uint32_t message, uintptr_t wParam, intptr_t) -> intptr_t {
        Delivered.push_back(message);
        Delivered.push_back(static_cast<uint32_t>(wParam));
        return 1;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.notches << (c.pages ? " pages" : " rows"));
        InputQueue queue;
        queue.Arrive();
        queue.PushWheel(c.notches, c.pages);
        const auto key = static_cast<uint32_t>(c.key);
        auto deliver = [&] {
            Delivered.clear();
            queue.Deliver(record);
            return Delivered;
        };
        EXPECT_EQ(deliver(), (List{WM_KEYDOWN, key}));
        for (int n = 0; n < std::abs(c.notches); ++n) {
            // Sync points without a poll between them hold the release.
            for (int i = 0; i < 3; ++i) {
                queue.Leave();
                EXPECT_FALSE(queue.Arrive());
                EXPECT_EQ(deliver(), List{});
            }
            queue.Leave();
            queue.Polled();
            EXPECT_TRUE(queue.Arrive());
            const bool last = n + 1 == std::abs(c.notches);
            EXPECT_EQ(deliver(), last ? (List{WM_KEYUP, key}) : (List{WM_KEYUP, key, WM_KEYDOWN, key}));
        }
        EXPECT_FALSE(queue.Ready());
    }
}

// A tap of a finger moves the mouse at once; its press waits for a whole stretch of the
// worker with the mouse there (the link under it lit and known), its release for one more.
TEST(InputQueue, TapPressWaitsForAStretchWithTheMouseThere)
{
    for (bool atSyncPoint : {false, true}) {
        SCOPED_TRACE(atSyncPoint ? "at a sync point" : "between");
        InputQueue queue;
        if (atSyncPoint) queue.Arrive();
        queue.PushTap(7 << 16 | 5);
        EXPECT_EQ(Deliver(queue), List{WM_MOUSEMOVE});
        if (!atSyncPoint) {
            EXPECT_FALSE(queue.Arrive());
            EXPECT_EQ(Deliver(queue), List{});
        }
        queue.Leave();
        EXPECT_EQ(Deliver(queue), List{});
        EXPECT_TRUE(queue.Arrive());
        EXPECT_EQ(Deliver(queue), List{WM_LBUTTONDOWN});
        queue.Leave();
        EXPECT_TRUE(queue.Arrive());
        EXPECT_EQ(Deliver(queue), List{WM_LBUTTONUP});
        EXPECT_FALSE(queue.Ready());
    }
}

}  // namespace
