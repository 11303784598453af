/*
 * Makes picture members in memory and prepares the display for tests that run on a scratch
 * archive. PNG and JPEG go through the platform's encoders, while the GIF is put together byte by
 * byte with an LZW stream that never uses a table string. ScratchTest adds the display to the
 * set-up of DataDirTest and fixes its archives to uncompressed members.
 */
#include "flow_fixture.h"

#include <algorithm>

#include "core/display.h"
#include "platform/picture_writer.h"

namespace flowtest {

Bytes Png(int width, int height, const std::vector<uint16_t>& pixels)
{
    return EncodePng555(width, height, pixels.data());
}

Bytes Jpeg(int width, int height, uint8_t grey)
{
    return EncodeJpeg(width, height, 3, Bytes(size_t(width) * height * 3, grey).data(), 75);
}

Bytes Gif(int width, int height, const std::vector<uint8_t>& indices)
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
    // A grey ramp: index i shows as the colour (i, i, i).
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
    // Codes are packed low bit first. The opening 256 emits byte 0x00 and leaves one bit, 1; index
    // 5 then makes 1 + (5 << 1) = 11, so 0x0B follows.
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
        // A decoder adds its first entry at 258; 250 indices add 249, up to 506, still short of
        // 512, where codes would widen to 10 bits.
        if (sinceClear == 250) {
            put(256);
            sinceClear = 0;
        }
        put(index);
        ++sinceClear;
    }
    put(257);
    if (count > 0) stream.push_back(uint8_t(bits));
    // Sub-blocks hold at most 255 bytes: 600 bytes go out as 255, 255 and 90, and the zero after
    // the loop ends the list.
    for (size_t i = 0; i < stream.size(); i += 255) {
        size_t n = std::min<size_t>(255, stream.size() - i);
        g.push_back(uint8_t(n));
        g.insert(g.end(), stream.begin() + i, stream.begin() + i + n);
    }
    g.push_back(0);
    g.push_back(0x3B);
    return g;
}

Bytes Raw16(const std::vector<uint16_t>& pixels)
{
    Bytes b;
    // Low byte first: 0x7C1F becomes 1F 7C.
    for (uint16_t p : pixels) {
        b.push_back(uint8_t(p));
        b.push_back(uint8_t(p >> 8));
    }
    return b;
}

void ScratchTest::SetUp()
{
    // A fatal error in an earlier test gives the display back.
    InitDisplay();
    DataDirTest::SetUp();
}

void ScratchTest::MakeArchive(const Members& members) { DataDirTest::MakeArchive(members, false); }

}  // namespace flowtest
