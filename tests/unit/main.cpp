#include <gtest/gtest.h>

#include "app/fatal.h"

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    // Fatal errors throw so each test can check the message and go on.
    SetFatalErrorThrows(true);
    return RUN_ALL_TESTS();
}
