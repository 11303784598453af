// Helpers shared by the unit tests.
#pragma once
#include <gtest/gtest.h>

#include <string>

#include "app/fatal.h"

// Runs `statement` and expects it to end in FatalError with exactly `message`.
#define EXPECT_FATAL(statement, message)                                              \
    do {                                                                              \
        try {                                                                         \
            statement;                                                                \
            ADD_FAILURE() << "no fatal error, expected \"" << (message) << "\"";      \
        } catch (const FatalErrorThrown& fatal) {                                     \
            EXPECT_EQ(fatal.text, std::string(message));                              \
        }                                                                             \
    } while (0)
