// Fixtures for the archive and picture tests: a scratch directory per test, archives written
// with the writer, and small PNG, JPEG and GIF files made on the spot.
#pragma once
#include <gtest/gtest.h>
#include <limits.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "data/archive.h"
#include "data/archive_writer.h"
#include "test_support.h"

using Bytes = std::vector<uint8_t>;

// Runs each test in a fresh directory of its own (temporary files go to the current one).
class DataDirTest : public ::testing::Test {
protected:
    void SetUp() override { scratch_.emplace(); }
    void TearDown() override
    {
        FreeArchive();
        scratch_.reset();
    }

    // Writes mivora.rs from (name, bytes) pairs and opens it.
    static void MakeArchive(const std::vector<std::pair<std::string, Bytes>>& members,
                            bool compress = true)
    {
        Bytes archive;
        for (const auto& [name, bytes] : members)
            ASSERT_TRUE(AppendArchiveMember(&archive, name, bytes.data(), bytes.size(), compress));
        WriteFile("mivora.rs", archive);
        OpenArchive();
    }
    // Temporary files left in the directory.
    static int CountTemporaries()
    {
        int n = 0;
        for (const auto& entry : std::filesystem::directory_iterator("."))
            if (entry.path().filename().string().rfind("_#q_", 0) == 0) ++n;
        return n;
    }

    std::optional<ScratchDirectory> scratch_;
};
