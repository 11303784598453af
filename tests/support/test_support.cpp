/*
 * Provides the scratch directories, whole-file reads and writes, and archives that the test
 * fixtures build on. WriteArchive collects all members in memory and hands them to WriteFile, so a
 * member that fails leaves no file behind.
 */
#include "test_support.h"

#include <stdlib.h>

#include <cstdio>
#include <stdexcept>

#include "data/archive_writer.h"

ScratchDirectory::ScratchDirectory(bool enter)
{
    // mkdtemp writes the final name into this array, so it cannot be a constant.
    char pattern[] = "/tmp/mivora-test-XXXXXX";
    if (!mkdtemp(pattern)) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
    if (enter) {
        previous_ = std::filesystem::current_path();
        std::filesystem::current_path(path_);
    }
}

ScratchDirectory::~ScratchDirectory()
{
    std::error_code ignored;
    // An empty previous_ means the directory was never entered. Leave before removing; errors are
    // dropped so that the destructor does not throw.
    if (!previous_.empty()) std::filesystem::current_path(previous_, ignored);
    std::filesystem::remove_all(path_, ignored);
}

std::vector<uint8_t> ReadFile(const std::string& path)
{
    std::vector<uint8_t> bytes;
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return bytes;
    int c;
    while ((c = std::fgetc(f)) != EOF) bytes.push_back(static_cast<uint8_t>(c));
    std::fclose(f);
    return bytes;
}

void WriteFile(const std::string& path, const std::vector<uint8_t>& bytes)
{
    // A failed ASSERT only returns from this function; the caller goes on.
    std::FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    if (!bytes.empty()) {
        ASSERT_EQ(std::fwrite(bytes.data(), 1, bytes.size(), f), bytes.size());
    }
    std::fclose(f);
}

void WriteArchive(const std::string& path, const Members& members, bool compress)
{
    Bytes archive;
    for (const auto& [name, bytes] : members)
        ASSERT_TRUE(AppendArchiveMember(&archive, name, bytes.data(), bytes.size(), compress));
    WriteFile(path, archive);
}
