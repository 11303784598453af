/*
 * Gives each test its own current directory and an archive in it, freed before the directory is
 * removed.
 */
#include "data_support.h"

#include "data/archive.h"

void DataDirTest::SetUp() { scratch_.emplace(); }

void DataDirTest::TearDown()
{
    FreeArchive();
    scratch_.reset();
}

void DataDirTest::MakeArchive(const Members& members, bool compress)
{
    WriteArchive("mivora.rs", members, compress);
    OpenArchive();
}

int DataDirTest::CountTemporaries()
{
    int n = 0;
    // rfind at position 0 can match only the start of the name.
    for (const auto& entry : std::filesystem::directory_iterator("."))
        if (entry.path().filename().string().rfind("_#q_", 0) == 0) ++n;
    return n;
}
