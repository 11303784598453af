// The allocator's zeroed blocks and refusals; the fatal-error path's clean-up and exit.
#include <gtest/gtest.h>

#include <cstdlib>

#include "app/shell.h"
#include "core/cleanup.h"
#include "core/fatal.h"
#include "test_support.h"

// Allocation is checked for zero filling and refused lengths, and the fatal-error path for its
// exit and its clean-up calls. Most failures are caught inside the running test; the exit status
// needs a child process of its own.
TEST(AllocZeroed, ZeroLengthGivesEightZeroBytes)
{
    auto* block = static_cast<unsigned char*>(AllocZeroed(0));
    for (int i = 0; i < 8; ++i) EXPECT_EQ(block[i], 0) << i;
    std::free(block);
}

TEST(AllocZeroed, EveryByteIncludingSpareIsZero)
{
    auto* block = static_cast<unsigned char*>(AllocZeroed(1000));
    // Eight spare bytes follow the 1000 asked for, and they are read here too.
    for (int i = 0; i < 1008; ++i) ASSERT_EQ(block[i], 0) << i;
    std::free(block);
}

TEST(AllocZeroed, RefusedRequestsAreFatal)
{
    // INT32_MAX - 7 is the smallest positive length whose eight spare bytes overflow: 2147483640 +
    // 8 is one past INT32_MAX.
    for (int32_t len : {-1, INT32_MAX, INT32_MAX - 7}) {
        EXPECT_FATAL(AllocZeroed(len), "Allocator Error !");
    }
}

TEST(FatalError, EndsWithStatusOneAfterTheErrorLine)
{
    EXPECT_EXIT(
        {
            SetFatalErrorThrows(false);
            FatalError("Read error !");
        },
        ::testing::ExitedWithCode(1), "replay: MESSAGEBOX ERROR: Read error !");
}

namespace {
int g_cleanups = 0;
void CountCleanup() { ++g_cleanups; }
}  // namespace

TEST(FatalError, RunsTheRegisteredCleanupBeforeItEnds)
{
    g_cleanups = 0;
    const int id = AddCleanup(CountCleanup, CleanupWhen::FatalError);
    EXPECT_FATAL(FatalError("Read error !"), "Read error !");
    EXPECT_EQ(g_cleanups, 1);
    RemoveCleanup(id);
    // With the callback removed, a second fatal error leaves the count at 1.
    EXPECT_FATAL(FatalError("Read error !"), "Read error !");
    EXPECT_EQ(g_cleanups, 1);
}
