// Huffman streams: the worked examples, the tie-break, round trips and hostile input.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "data/huffman.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Builds the 1024-byte stream header: 256 counts of four bytes each, low byte first, indexed by
// byte value. A count of 1 for 'a' (97) puts 1 at offset 388. Values not listed keep a count of
// zero.
Bytes CountTable(const std::vector<std::pair<int, int32_t>>& counts)
{
    Bytes table(1024, 0);
    for (const auto& [value, count] : counts) {
        // Going through uint32_t keeps the shifts well defined for a negative count too.
        const auto c = static_cast<uint32_t>(count);
        for (int b = 0; b < 4; ++b) table[4 * value + b] = static_cast<uint8_t>(c >> (8 * b));
    }
    return table;
}

// Decodes into a buffer with guard bytes after `capacity` and checks they stay untouched.
int32_t GuardedDecode(const Bytes& stream, int32_t capacity, Bytes* out)
{
    // The 64 extra bytes give an overrun a place to land inside the vector, where the loop below
    // can find it.
    Bytes buffer(static_cast<size_t>(capacity) + 64, 0xA5);
    const int32_t n = HuffDecode(stream.data(), static_cast<int32_t>(stream.size()), buffer.data(), capacity);
    for (size_t i = static_cast<size_t>(capacity); i < buffer.size(); ++i)
        EXPECT_EQ(buffer[i], 0xA5) << "write past the capacity at " << i;
    // The cut is at the capacity, not at n, so after a short decode the tail still holds 0xA5.
    // Comparing the output with whole data is meaningful only when n equals the capacity.
    buffer.resize(static_cast<size_t>(capacity));
    *out = buffer;
    return n;
}

TEST(DataHuffman, AbcEncodesToTheTableAnd0x72)
{
    const Bytes abc = {'a', 'b', 'c'};
    const Bytes stream = HuffEncode(abc.data(), abc.size());
    Bytes expected = CountTable({{'a', 1}, {'b', 1}, {'c', 1}});
    // With every weight 1, the end code pairs with c first, then b with a, and the later pair
    // takes bit 0. That gives a 01, b 00, c 11, end 10. Bits fill a byte from its lowest one up,
    // so 01 00 11 10 reads as 0x72.
    expected.push_back(0x72);
    EXPECT_EQ(stream, expected);
    Bytes out;
    EXPECT_EQ(GuardedDecode(stream, 3, &out), 3);
    EXPECT_EQ(out, abc);
}

TEST(DataHuffman, FourEqualBytesGive0x0F)
{
    const Bytes four(4, 'x');
    const Bytes stream = HuffEncode(four.data(), four.size());
    // Only x (weight 4) and the end code (weight 1) exist, so x is 1 and end is 0. The bits 1111 0
    // fit into one byte after the table.
    ASSERT_EQ(stream.size(), 1025u);
    EXPECT_EQ(stream.back(), 0x0F);
    Bytes out;
    EXPECT_EQ(GuardedDecode(stream, 4, &out), 4);
    EXPECT_EQ(out, four);
}

TEST(DataHuffman, AllCountsZeroDecodeToNothingWithoutReadingABit)
{
    const Bytes stream(1024, 0);
    Bytes out;
    EXPECT_EQ(GuardedDecode(stream, 0, &out), 0);
    EXPECT_EQ(GuardedDecode(stream, 5, &out), 0);  // differs from 5: an error for the caller
    // Empty input encodes to the bare table: with the end code alone in the tree, no bits are
    // needed and no byte follows.
    EXPECT_EQ(HuffEncode(nullptr, 0), stream);
}

TEST(DataHuffman, TiesGoToTheLaterNode)
{
    // Weights 5, 5, 5 for 10, 20, 30 and the end code 1: the codes are
    // end 00, 30 01, 20 10, 10 11. "30 20 10 end" packs to 0x36.
    Bytes stream = CountTable({{10, 5}, {20, 5}, {30, 5}});
    stream.push_back(0x36);
    Bytes out;
    EXPECT_EQ(GuardedDecode(stream, 3, &out), 3);
    EXPECT_EQ(out, (Bytes{30, 20, 10}));

    const Bytes data = {10, 10, 10, 10, 10, 20, 20, 20, 20, 20, 30, 30, 30, 30, 30};
    // The encoder must arrive at the same codes from data as the decoder did from the table above,
    // or the two sides would disagree on ties.
    const Bytes encoded = HuffEncode(data.data(), data.size());
    // 10 = 11, 10 = 11, 10 = 11, 10 = 11: the first byte is all ones.
    EXPECT_EQ(encoded[1024], 0xFF);
}

TEST(DataHuffman, RoundTrips)
{
    std::mt19937 rng(7);
    std::vector<Bytes> cases;
    cases.push_back({});
    cases.push_back({0});
    // A single repeated value makes one-bit codes, the shortest that real data can get.
    cases.push_back(Bytes(100000, 0xEE));
    Bytes all;
    for (int i = 0; i < 256; ++i) all.push_back(static_cast<uint8_t>(i));
    cases.push_back(all);
    std::string text;
    const char* words[] = {"the ", "magazine ", "Mivora ", "issue ", "of ", "and ", "music\n", "Art. "};
    while (text.size() < 200000) text += words[rng() % 8];
    cases.push_back(Bytes(text.begin(), text.end()));
    // Fibonacci weights: codes far longer than the 12-bit table.
    Bytes skewed;
    uint32_t a = 1, b = 1;
    for (int s = 0; s < 24; ++s) {
        // The 24 values run from 0 to 253 in steps of 11, so they stay distinct and each keeps its
        // own Fibonacci weight.
        skewed.insert(skewed.end(), a, static_cast<uint8_t>(s * 11));
        const uint32_t c = a + b;
        a = b;
        b = c;
    }
    // Shuffling mixes long and short codes instead of leaving each value in one run.
    std::shuffle(skewed.begin(), skewed.end(), rng);
    cases.push_back(skewed);
    Bytes noise(70001);
    for (auto& x : noise) x = static_cast<uint8_t>(rng());
    cases.push_back(noise);

    for (const Bytes& data : cases) {
        const Bytes stream = HuffEncode(data.data(), data.size());
        Bytes out;
        ASSERT_EQ(GuardedDecode(stream, static_cast<int32_t>(data.size()), &out),
                  static_cast<int32_t>(data.size()));
        EXPECT_EQ(out, data);
    }
}

// A caller recognises success by the result being equal to the capacity it passed, so each damaged
// stream has to return something else. Where the capacity is 0, even a plain 0 would count as
// success.
TEST(DataHuffman, BadStreamsNeverMatchTheCapacity)
{
    std::string text;
    for (int i = 0; i < 3000; ++i) text += "scroll the page by rows ";
    const Bytes data(text.begin(), text.end());
    const auto size = static_cast<int32_t>(data.size());
    const Bytes stream = HuffEncode(data.data(), data.size());
    Bytes out;

    struct Case {
        const char* what;
        size_t keep;
        int32_t capacity;
    } cases[] = {
        {"last byte missing (no end code)", stream.size() - 1, size},
        {"half the bits missing", 1024 + (stream.size() - 1024) / 2, size},
        {"count table only", 1024, size},
        {"count table cut short", 1000, 0},
        {"one byte too little room", stream.size(), size - 1},
        {"no room at all", stream.size(), 0},
    };
    for (const Case& c : cases) {
        // Dropping the last byte always loses at least one bit of the end code, since that code is
        // written last.
        const Bytes cut(stream.begin(), stream.begin() + static_cast<long>(c.keep));
        EXPECT_NE(GuardedDecode(cut, c.capacity, &out), c.capacity) << c.what;
    }
    // One byte more room than the data: the length comes back, not the capacity.
    EXPECT_EQ(GuardedDecode(stream, size + 1, &out), size);
}

TEST(DataHuffman, HostileCountsStayInBounds)
{
    std::mt19937 rng(11);
    const int32_t extremes[] = {0, 1, -1, 2, INT32_MAX, INT32_MIN, INT32_MAX - 1, -5, 1 << 30};
    for (int round = 0; round < 300; ++round) {
        Bytes stream(1024 + rng() % 64);
        for (auto& x : stream) x = static_cast<uint8_t>(rng());
        for (int s = 0; s < 256; ++s) {
            // Rounds rotate through three kinds of table: fully random counts, extremes only, and
            // extremes with about three quarters of the counts zeroed, which leaves few symbols.
            // Several INT32_MAX counts together exceed a 32-bit sum.
            int32_t count = round % 3 == 0 ? static_cast<int32_t>(rng()) : extremes[rng() % 9];
            if (round % 3 == 2 && rng() % 4) count = 0;
            std::memcpy(&stream[4 * s], &count, 4);
        }
        Bytes out;
        const int32_t capacity = static_cast<int32_t>(rng() % 600);
        // No particular output is expected here. The guard bytes and the upper limit on the result
        // are the whole check.
        const int32_t n = GuardedDecode(stream, capacity, &out);
        EXPECT_LE(n, capacity);
    }
}

}  // namespace
