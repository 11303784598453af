// Helpers shared by the unit tests: fatal errors expected, scratch directories, whole files
// and archives made on the spot.
#pragma once
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "core/fatal.h"

using Bytes = std::vector<uint8_t>;
// Archive members: name and bytes.
using Members = std::vector<std::pair<std::string, Bytes>>;

// Runs `statement` and expects it to end in FatalError; `checks` look at the error, `fatal`.
#define EXPECT_FATAL_WITH(statement, checks)      \
    do {                                          \
        try {                                     \
            statement;                            \
            ADD_FAILURE() << "no fatal error";    \
        } catch (const FatalErrorThrown& fatal) { \
            checks;                               \
        }                                         \
    } while (0)
// ... with exactly `message`,
#define EXPECT_FATAL(statement, message) \
    EXPECT_FATAL_WITH(statement, EXPECT_EQ(fatal.text, std::string(message)))
// ... and the detail `reason` ("PATH: REASON").
#define EXPECT_FATAL_AT(statement, message, reason)                           \
    EXPECT_FATAL_WITH(statement, EXPECT_EQ(fatal.text, std::string(message)); \
                      EXPECT_EQ(fatal.detail, std::string(reason)))

// A fresh directory under /tmp, removed again at the end. Entered by default, since the
// archive's temporary files and mivora.cfg live in the current directory.
class ScratchDirectory {
public:
    explicit ScratchDirectory(bool enter = true);
    ~ScratchDirectory();
    ScratchDirectory(const ScratchDirectory&) = delete;
    ScratchDirectory& operator=(const ScratchDirectory&) = delete;

    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
    std::filesystem::path previous_;
};

// A whole file's bytes; empty when it cannot be opened.
std::vector<uint8_t> ReadFile(const std::string& path);
void WriteFile(const std::string& path, const std::vector<uint8_t>& bytes);

// The archive of these members as the file `path`; with `compress` members go in Huffman
// coded where that is smaller.
void WriteArchive(const std::string& path, const Members& members, bool compress);
