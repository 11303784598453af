// The unit tests' entry: fatal errors throw, and undo what the program's start-up has them undo.
#include <gtest/gtest.h>

#include "app/shell.h"
#include "core/cleanup.h"
#include "core/fatal.h"

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    // Fatal errors throw so each test can check the message and go on.
    SetFatalErrorThrows(true);
    AddCleanup(FatalCleanup, CleanupWhen::FatalError);
    return RUN_ALL_TESTS();
}
