// Fixtures for the magazine's tests: a scratch directory, an archive made on the spot, and
// PNG, JPEG and GIF members written by the tests themselves.
#pragma once
#include <cstdint>
#include <vector>

#include "core/display.h"
#include "data_support.h"
#include "test_support.h"

namespace flowtest {

// A PNG of 5-5-5 pixels; loading it gives the same pixels back.
Bytes Png(int width, int height, const std::vector<uint16_t>& pixels);
// A baseline JPEG of one grey level.
Bytes Jpeg(int width, int height, uint8_t grey);
// A GIF of 8-bit indices. The LZW stream restarts its table often enough that every code
// stays 9 bits wide.
Bytes Gif(int width, int height, const std::vector<uint8_t>& indices);
// 5-5-5 pixels as little-endian 16-bit words.
Bytes Raw16(const std::vector<uint16_t>& pixels);

// Each test runs in a fresh directory with the headless display ready to count frames.
class ScratchTest : public DataDirTest {
protected:
    void SetUp() override;
    // Members go in stored.
    static void MakeArchive(const Members& members);
};

}  // namespace flowtest
