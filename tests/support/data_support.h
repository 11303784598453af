// Fixture of the archive and picture tests: a scratch directory per test and archives written
// with the writer.
#pragma once
#include <gtest/gtest.h>

#include <optional>

#include "data/archive.h"
#include "data/archive_writer.h"
#include "test_support.h"

// Runs each test in a fresh directory of its own (temporary files go to the current one).
class DataDirTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Writes mivora.rs from the members and opens it.
    static void MakeArchive(const Members& members, bool compress = true);
    // Temporary files left in the directory.
    static int CountTemporaries();

    std::optional<ScratchDirectory> scratch_;
};
