// Fixtures for the magazine's tests: a scratch directory, an archive made on the spot, and
// PNG, JPEG and GIF members written by the tests themselves.
#pragma once
#include <gtest/gtest.h>
#include <limits.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/display.h"
#include "data/archive.h"
#include "data/archive_writer.h"
#include "data/picture_writer.h"
#include "test_support.h"

namespace flowtest {

using Bytes = std::vector<uint8_t>;
using Members = std::vector<std::pair<std::string, Bytes>>;

// A PNG of 5-5-5 pixels; loading it gives the same pixels back.
inline Bytes Png(int width, int height, const std::vector<uint16_t>& pixels)
{
    return EncodePng555(width, height, pixels.data());
}

// A baseline JPEG of one grey level.
inline Bytes Jpeg(int width, int height, uint8_t grey)
{
    return EncodeJpeg(width, height, 3, Bytes(size_t(width) * height * 3, grey).data(), 75);
}

// A GIF of 8-bit indices. The LZW stream restarts its table often enough that every code
// stays 9 bits wide.
inline Bytes Gif(int width, int height, const std::vector<uint8_t>& indices)
{
    Bytes g = {'G', 'I', 'F', '8', '9', 'a'};
    auto u16 = [&g](int v) {
        g.push_back(uint8_t(v));
        g.push_back(uint8_t(v >> 8));
    };
    u16(width);
    u16(height);
    g.push_back(0xF7);  // global table of 256 entries
    g.push_back(0);
    g.push_back(0);
    for (int i = 0; i < 256; ++i) {
        g.push_back(uint8_t(i));
        g.push_back(uint8_t(i));
        g.push_back(uint8_t(i));
    }
    g.push_back(0x2C);
    u16(0);
    u16(0);
    u16(width);
    u16(height);
    g.push_back(0);
    g.push_back(8);  // minimum code size

    Bytes stream;
    uint32_t bits = 0;
    int count = 0;
    auto put = [&](int code) {
        bits |= uint32_t(code) << count;
        count += 9;
        while (count >= 8) {
            stream.push_back(uint8_t(bits));
            bits >>= 8;
            count -= 8;
        }
    };
    int sinceClear = 0;
    put(256);
    for (uint8_t index : indices) {
        if (sinceClear == 250) {
            put(256);
            sinceClear = 0;
        }
        put(index);
        ++sinceClear;
    }
    put(257);
    if (count > 0) stream.push_back(uint8_t(bits));
    for (size_t i = 0; i < stream.size(); i += 255) {
        size_t n = std::min<size_t>(255, stream.size() - i);
        g.push_back(uint8_t(n));
        g.insert(g.end(), stream.begin() + i, stream.begin() + i + n);
    }
    g.push_back(0);
    g.push_back(0x3B);
    return g;
}

inline Bytes Raw16(const std::vector<uint16_t>& pixels)
{
    Bytes b;
    for (uint16_t p : pixels) {
        b.push_back(uint8_t(p));
        b.push_back(uint8_t(p >> 8));
    }
    return b;
}

// Each test runs in a fresh directory with the headless display ready to count frames.
class ScratchTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal error in an earlier test gives the display back.
        InitDisplay();
        scratch_.emplace();
    }
    void TearDown() override
    {
        FreeArchive();
        scratch_.reset();
    }
    static void MakeArchive(const Members& members)
    {
        Bytes archive;
        for (const auto& [name, bytes] : members)
            ASSERT_TRUE(AppendArchiveMember(&archive, name, bytes.data(), bytes.size(), false));
        WriteFile("mivora.rs", archive);
        OpenArchive();
    }

    std::optional<ScratchDirectory> scratch_;
};

}  // namespace flowtest
