// The GIF decoder: the supported subset code by code, the features beyond it, and a
// comparison against a plain prefix-chain decoder on random code streams.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "data/gif.h"
#include "data/picture.h"
#include "data_support.h"
#include "test_support.h"

namespace {

// Packs codes LSB first with the width the decoder will be using for each one.
class CodeWriter {
public:
    // Reset gives the starting width but leaves afterClear_ false, so in a stream that doesn't
    // begin with a clear code the first code already counts as defining a slot.
    explicit CodeWriter(int minCodeSize) : m_(minCodeSize) { Reset(); }

    // No strings are kept here. The width depends only on how many slots the decoder has defined,
    // so counting them is enough to stay in step with it.
    void Put(int code)
    {
        // At most 7 bits are left over from the call before, and a code adds up to 12, so the
        // 64-bit buffer has ample room.
        bits_ |= static_cast<uint64_t>(code) << held_;
        held_ += size_;
        while (held_ >= 8) {
            data_.push_back(static_cast<uint8_t>(bits_));
            bits_ >>= 8;
            held_ -= 8;
        }
        const int clear = 1 << m_;
        // The clear code itself goes out at the old width; the reset applies from the next code
        // on.
        if (code == clear) {
            Reset();
            afterClear_ = true;
            return;
        }
        // The first code after a clear has no string before it to extend, so it defines no slot. A
        // second clear in a row returns above and leaves the flag set.
        if (afterClear_) {
            afterClear_ = false;
            return;
        }
        if (next_ < top_) ++next_;
        // With m_ = 2 the codes start 3 bits wide at slot 6. Two definitions bring next_ to 8, so
        // the following code takes 4 bits and top_ becomes 16. At 12 bits both stop at 4096.
        if (next_ >= top_ && size_ < 12) {
            top_ <<= 1;
            ++size_;
        }
    }
    // The next slot the decoder will define.
    int NextSlot() const { return next_; }
    Bytes Finish()
    {
        Bytes out = data_;
        // The last partial byte is filled up with zero bits.
        if (held_ > 0) out.push_back(static_cast<uint8_t>(bits_));
        return out;
    }

private:
    void Reset()
    {
        size_ = m_ + 1;
        // Two values above the literals are taken by the clear and end codes, so with m_ = 2 these
        // are 4 and 5 and the first free slot is 6.
        next_ = (1 << m_) + 2;
        top_ = 1 << size_;
    }
    int m_;
    int size_ = 0, next_ = 0, top_ = 0;
    bool afterClear_ = false;
    uint64_t bits_ = 0;
    int held_ = 0;
    Bytes data_;
};

// The defaults describe a valid picture of 4 x 1 with four colours, so a test sets only what it is
// about.
struct GifLayout {
    int width = 4, height = 1;
    int minCodeSize = 2;
    int globalBits = 1;  // the table has 2^(bits+1) entries
    bool globalTable = true;
    Bytes extensions;    // raw blocks before the image
    uint8_t separator = 0x2C;
    // Bit 0x80 announces a local colour table, whose size is in the low bits, and 0x40 marks
    // interlaced rows.
    uint8_t imageFlags = 0;
    Bytes localTable;
};

// Each block is a length byte and its data, and a zero length ends the list: 300 bytes become
// blocks of 255 and 45. Empty data gives the ending zero alone.
Bytes SubBlocks(const Bytes& data, size_t blockSize = 255)
{
    Bytes out;
    for (size_t i = 0; i < data.size(); i += blockSize) {
        const size_t n = std::min(blockSize, data.size() - i);
        out.push_back(static_cast<uint8_t>(n));
        out.insert(out.end(), data.begin() + static_cast<long>(i), data.begin() + static_cast<long>(i + n));
    }
    out.push_back(0);
    return out;
}

// Palette entry i is (i, 255 - i, i * 3) so that tests can tell entries apart.
Bytes MakeGif(const GifLayout& s, const Bytes& codeData, size_t blockSize = 255)
{
    // Only the low byte of the width and height goes into this screen header. The image descriptor
    // below carries both bytes, and wider test pictures depend on the decoder taking their size
    // from there.
    Bytes gif = {'G', 'I', 'F', '8', '9', 'a', static_cast<uint8_t>(s.width), 0,
                 static_cast<uint8_t>(s.height), 0,
                 static_cast<uint8_t>((s.globalTable ? 0x80 : 0) | s.globalBits), 0, 0};
    if (s.globalTable)
        for (int i = 0; i < (2 << s.globalBits); ++i) {
            gif.push_back(static_cast<uint8_t>(i));
            gif.push_back(static_cast<uint8_t>(255 - i));
            // The product wraps at 256 from entry 86 on, but red alone still tells the entries
            // apart.
            gif.push_back(static_cast<uint8_t>(i * 3));
        }
    gif.insert(gif.end(), s.extensions.begin(), s.extensions.end());
    const uint8_t descriptor[10] = {s.separator, 0, 0, 0, 0,
                                    static_cast<uint8_t>(s.width), static_cast<uint8_t>(s.width >> 8),
                                    static_cast<uint8_t>(s.height), static_cast<uint8_t>(s.height >> 8),
                                    s.imageFlags};
    gif.insert(gif.end(), descriptor, descriptor + 10);
    gif.insert(gif.end(), s.localTable.begin(), s.localTable.end());
    gif.push_back(static_cast<uint8_t>(s.minCodeSize));
    const Bytes blocks = SubBlocks(codeData, blockSize);
    gif.insert(gif.end(), blocks.begin(), blocks.end());
    gif.push_back(0x3B);
    return gif;
}

Bytes Codes(int minCodeSize, const std::vector<int>& codes)
{
    CodeWriter writer(minCodeSize);
    for (int c : codes) writer.Put(c);
    return writer.Finish();
}

struct Decoded {
    bool ok = false;
    int width = 0, height = 0;
    Bytes indices;
    Bytes palette;
};

// The picture is copied into vectors and its buffer freed, so tests can compare and drop results
// without caring about ownership. After a refusal the fields stay empty and nothing is freed.
Decoded Decode(const Bytes& gif)
{
    Decoded d;
    IndexedPicture picture{};
    uint8_t palette[768];
    d.ok = DecodeGif(gif.data(), gif.size(), &picture, palette);
    if (d.ok) {
        d.width = picture.Width;
        d.height = picture.Height;
        d.indices.assign(picture.Indices, picture.Indices + static_cast<size_t>(d.width) * d.height);
        d.palette.assign(palette, palette + 768);
        std::free(picture.Indices);
    }
    return d;
}

// Real LZW compression (for round trips), with a clear code whenever the table fills.
Bytes Compress(const Bytes& indices, int m)
{
    CodeWriter writer(m);
    const int clear = 1 << m;
    // A string is stored as the code of all but its last index, together with that index, so each
    // lookup extends the current match by one pixel.
    std::map<std::pair<int, int>, int> table;
    int next = clear + 2;
    writer.Put(clear);
    // Index 0 is a valid prefix, so -1 stands for no match in progress.
    int prefix = -1;
    for (uint8_t index : indices) {
        if (prefix < 0) {
            prefix = index;
            continue;
        }
        auto found = table.find({prefix, index});
        if (found != table.end()) {
            prefix = found->second;
            continue;
        }
        writer.Put(prefix);
        // The clear goes out after the prefix that found the table full, and both sides then begin
        // again at the first free slot. The index that ended the match is kept as the new prefix,
        // so no pixel is lost.
        if (next < 4096) {
            table[{prefix, index}] = next++;
        } else {
            writer.Put(clear);
            table.clear();
            next = clear + 2;
        }
        prefix = index;
    }
    // The last match is still unwritten when the input ends; with empty input there is none.
    if (prefix >= 0) writer.Put(prefix);
    writer.Put(clear + 1);
    return writer.Finish();
}

// The decoder as a plain prefix chain, step by step, for comparison.
Bytes ReferenceLzw(const Bytes& data, int m, size_t count)
{
    // Pixels the stream never reaches stay 0, which is also what the decoder must give for a short
    // stream.
    Bytes out(count, 0);
    std::vector<uint16_t> prefix(4097, 0);
    Bytes suffix(4097, 0), stack;
    const int clear = 1 << m, end = clear + 1, firstFree = clear + 2;
    // Since old starts at 0, the first code of a stream without a clear defines index 0 followed
    // by itself: codes 1, 2, 6 give 1, 2, 0, 1 when m is 2.
    int size = m + 1, next = firstFree, top = 1 << size, old = 0, first = 0;
    size_t bitPos = 0, pos = 0;
    auto read = [&](int* code) {
        // A code that is cut short at the end of the data counts as the end and is not filled up
        // with zeros.
        if (bitPos + static_cast<size_t>(size) > data.size() * 8) return false;
        int c = 0;
        for (int i = 0; i < size; ++i, ++bitPos) c |= ((data[bitPos / 8] >> (bitPos % 8)) & 1) << i;
        *code = c;
        return true;
    };
    auto emit = [&](uint8_t v) {
        // The position moves on even when the value is dropped, so a string that crosses the end
        // of the picture is cut there.
        if (pos < count) out[pos] = v;
        ++pos;
    };
    for (;;) {
        int c;
        if (!read(&c) || c == end) break;
        if (c == clear) {
            size = m + 1;
            next = firstFree;
            top = 1 << size;
            // The width is reset before this loop, so further clear codes are read at the starting
            // width and skipped.
            do {
                if (!read(&c)) c = end;
            } while (c == clear);
            if (c == end) break;
            // Nothing is defined yet, so a code above the literals reads as index 0. It also
            // defines no slot, which is what CodeWriter counts on.
            if (c >= next) c = 0;
            old = first = c;
            emit(static_cast<uint8_t>(c));
            continue;
        }
        int code = c;
        stack.clear();
        // A code not yet defined stands for the previous string plus its own first index. In 4, 1,
        // 6, 6 with m = 2, the first 6 meets next = 6 and gives 1, 1, and slot 6 is then defined
        // as just that. The index is pushed first because the stack comes out in reverse.
        if (code >= next) {
            stack.push_back(static_cast<uint8_t>(first));
            code = old;
        }
        bool loop = false;
        while (code >= firstFree) {
            // An out-of-range code is still kept in old, so a later slot can point at one ahead of
            // it and the chain can close into a ring. No proper string is longer than the table,
            // so this length ends the decoding and the rest stays 0.
            if (stack.size() >= 4096) {
                loop = true;
                break;
            }
            stack.push_back(suffix[code]);
            code = prefix[code];
        }
        if (loop) break;
        stack.push_back(static_cast<uint8_t>(code));
        // Once 4096 slots are in use nothing more is defined, and codes are only looked up until a
        // clear.
        if (next < top) {
            suffix[next] = static_cast<uint8_t>(code);
            first = code;
            prefix[next] = static_cast<uint16_t>(old);
            ++next;
            // The code as read is kept, not the one that replaced it: if it was the slot being
            // defined, that slot now exists.
            old = c;
        }
        // The check follows the definition, so the very next code is already read at the new
        // width, as in CodeWriter.
        if (next >= top && size < 12) {
            top <<= 1;
            ++size;
        }
        while (!stack.empty()) {
            emit(stack.back());
            stack.pop_back();
        }
        if (pos >= count) break;
    }
    return out;
}

TEST(DataGif, SixteenColoursReadFortyEightPaletteBytes)
{
    GifLayout layout;
    layout.globalBits = 3;
    const Decoded d = Decode(MakeGif(layout, Codes(2, {4, 1, 2, 3, 0, 5})));
    ASSERT_TRUE(d.ok);
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(d.palette[3 * i], i);
        EXPECT_EQ(d.palette[3 * i + 1], 255 - i);
    }
    // The palette buffer was not cleared by the caller, so the decoder itself has to zero the
    // entries after the table.
    for (int i = 48; i < 768; ++i) EXPECT_EQ(d.palette[i], 0) << i;
    EXPECT_EQ(d.indices, (Bytes{1, 2, 3, 0}));
}

TEST(DataGif, CodeSequences)
{
    struct Case {
        const char* what;
        int m;
        int width;
        std::vector<int> codes;
        // A stream that ends early leaves zeros, which is why some rows end in 0. In the nine-bit
        // row 300 & 255 = 44, and code 514 repeats the pair of them, giving four values for five
        // pixels.
        Bytes expected;
    } cases[] = {
        {"literals", 2, 4, {4, 3, 2, 1, 0, 5}, {3, 2, 1, 0}},
        {"code being defined (run of one index)", 2, 6, {4, 1, 6, 6, 5}, {1, 1, 1, 1, 1, 0}},
        {"defined pair reused", 2, 6, {4, 2, 3, 6, 5}, {2, 3, 2, 3, 0, 0}},
        {"no clear code first", 2, 4, {1, 2, 5}, {1, 2, 0, 0}},
        {"first code defines its string with index 0", 2, 5, {1, 2, 6, 5}, {1, 2, 0, 1, 0}},
        {"clear then end", 2, 4, {4, 1, 2, 4, 5, 3}, {1, 2, 0, 0}},
        {"clears in a row", 2, 3, {4, 4, 4, 2, 4, 3, 5}, {2, 3, 0}},
        {"code after clear beyond next slot reads as 0", 2, 3, {4, 7, 1, 5}, {0, 1, 0}},
        {"indices past width x height dropped", 2, 2, {4, 1, 2, 3, 0, 1, 5}, {1, 2}},
        {"no end code", 2, 5, {4, 3, 3}, {3, 3, 0, 0, 0}},
        {"nine-bit indices keep their low 8 bits", 9, 5, {512, 300, 300, 514, 513}, {44, 44, 44, 44, 0}},
    };
    for (const Case& c : cases) {
        GifLayout layout;
        layout.width = c.width;
        layout.minCodeSize = c.m;
        const Decoded d = Decode(MakeGif(layout, Codes(c.m, c.codes)));
        ASSERT_TRUE(d.ok) << c.what;
        EXPECT_EQ(d.indices, c.expected) << c.what;
    }
}

TEST(DataGif, FullTableKeepsTwelveBitsUntilAClear)
{
    // m = 2: 4090 definitions fill the table; the codes after that are read 12 bits wide.
    CodeWriter writer(2);
    std::vector<int> literals;
    writer.Put(4);
    Bytes expected;
    // The first code after the clear defines nothing and the next 4090 fill slots 6 to 4095, so
    // the last 9 of the 4100 are read with the table full.
    for (int i = 0; i < 4100; ++i) {
        const int index = (i * 7 + i / 5) % 4;
        writer.Put(index);
        expected.push_back(static_cast<uint8_t>(index));
    }
    // This confirms that the table really is full; otherwise the test would pass without reaching
    // the case.
    EXPECT_EQ(writer.NextSlot(), 4096);
    // The clear is still 12 bits wide, and the codes after it are back at 3.
    writer.Put(4);
    writer.Put(2);
    writer.Put(1);
    writer.Put(5);
    expected.push_back(2);
    expected.push_back(1);
    GifLayout layout;
    layout.width = static_cast<int>(expected.size());
    const Decoded d = Decode(MakeGif(layout, writer.Finish()));
    ASSERT_TRUE(d.ok);
    EXPECT_EQ(d.indices, expected);
}

TEST(DataGif, RefusedFiles)
{
    GifLayout layout;
    const Bytes codes = Codes(2, {4, 1, 5});
    Bytes notGif = MakeGif(layout, codes);
    // A changed first letter is enough to break the signature while the rest stays valid.
    notGif[0] = 'J';
    GifLayout small = layout;
    small.minCodeSize = 1;
    GifLayout large = layout;
    large.minCodeSize = 10;
    // The header takes 13 bytes and the four colours 12, so the image descriptor fills bytes 25 to
    // 34. The cuts at 15 and 30 fall inside the table and the descriptor.
    const Bytes good = MakeGif(layout, codes);
    GifLayout huge = layout;
    // The small code stream stays the same, so the size in the descriptor alone must cause the
    // refusal, at 8192 x 8192 = 67108864 pixels.
    huge.width = huge.height = 8192;
    struct Case {
        const char* what;
        Bytes file;
        const char* why;
    } cases[] = {
        {"no GIF signature", notGif, "not a GIF file"},
        {"minimum code size 1", MakeGif(small, codes), "LZW code size outside 2 to 9"},
        {"minimum code size 10", MakeGif(large, codes), "LZW code size outside 2 to 9"},
        {"cut inside the colour table", Bytes(good.begin(), good.begin() + 15),
         "the file ends in its colour table"},
        {"cut inside the image descriptor", Bytes(good.begin(), good.begin() + 30),
         "the file ends before its image"},
        {"empty", {}, "not a GIF file"},
        {"8192 x 8192", MakeGif(huge, codes), "too large"},
    };
    for (const Case& c : cases) {
        IndexedPicture picture{};
        uint8_t palette[768];
        const char* why = "";
        EXPECT_FALSE(DecodeGif(c.file.data(), c.file.size(), &picture, palette, &why)) << c.what;
        EXPECT_STREQ(why, c.why) << c.what;
        // A refusal leaves no buffer behind, so the caller has nothing to free.
        EXPECT_EQ(picture.Indices, nullptr) << c.what;
    }
}

TEST(DataGif, FilesAsImageEditorsWriteThem)
{
    const Bytes indices = {0, 1, 2, 3, 3, 2, 1, 0, 1, 1, 2, 2, 0, 0, 3, 3, 2, 0, 2, 0};
    GifLayout plain;
    plain.width = 4;
    plain.height = 5;
    const Bytes codes = Compress(indices, 2);
    const Decoded reference = Decode(MakeGif(plain, codes));
    ASSERT_TRUE(reference.ok);
    EXPECT_EQ(reference.indices, indices);

    // Graphic control and comment blocks before the image are skipped.
    GifLayout withExtensions = plain;
    withExtensions.extensions = {0x21, 0xF9, 4, 1, 0, 0, 0, 0, 0x21, 0xFE, 3, 'h', 'i', '!', 2, 'x', 'y', 0};
    EXPECT_EQ(Decode(MakeGif(withExtensions, codes)).indices, indices);

    // The separator byte is not checked.
    GifLayout oddSeparator = plain;
    oddSeparator.separator = 0;
    EXPECT_EQ(Decode(MakeGif(oddSeparator, codes)).indices, indices);

    // Codes split over sub-blocks of one byte each.
    EXPECT_EQ(Decode(MakeGif(plain, codes, 1)).indices, indices);

    // A local colour table replaces the global one.
    GifLayout local = plain;
    // Low bits of 1 mean 2 << 1 = 4 entries, which matches the 12 bytes below.
    local.imageFlags = 0x80 | 1;
    local.localTable = {9, 8, 7, 6, 5, 4, 3, 2, 1, 10, 11, 12};
    const Decoded withLocal = Decode(MakeGif(local, codes));
    EXPECT_EQ(withLocal.indices, indices);
    EXPECT_EQ(Bytes(withLocal.palette.begin(), withLocal.palette.begin() + 13),
              (Bytes{9, 8, 7, 6, 5, 4, 3, 2, 1, 10, 11, 12, 0}));

    // No global table: nothing is read as one.
    GifLayout noGlobal = local;
    noGlobal.globalTable = false;
    noGlobal.globalBits = 0;
    EXPECT_EQ(Decode(MakeGif(noGlobal, codes)).indices, indices);

    // Interlaced rows come in passes 0, 4 / 2 / 1, 3 and are put in their places.
    GifLayout interlaced;
    interlaced.width = 2;
    interlaced.height = 6;
    interlaced.imageFlags = 0x40;
    const Bytes rows = {0, 0, 1, 1, 2, 2, 3, 3, 0, 1, 2, 3};  // stored order: rows 0, 4, 2, 1, 3, 5
    const Decoded d = Decode(MakeGif(interlaced, Compress(rows, 2)));
    // The second stored pair belongs to row 4 and the fourth to row 1, so 1, 1 ends up in the
    // fifth place and 3, 3 in the second.
    EXPECT_EQ(d.indices, (Bytes{0, 0, 3, 3, 2, 2, 0, 1, 1, 1, 2, 3}));
}

TEST(DataGif, RoundTripsOfLargerMaps)
{
    std::mt19937 rng(5);
    for (int round = 0; round < 6; ++round) {
        GifLayout layout;
        layout.width = 97 + round * 13;
        layout.height = 61;
        layout.minCodeSize = 8;
        layout.globalBits = 7;
        Bytes indices;
        // Even rounds use smooth patterns with repeats, odd ones random indices from a growing
        // range: 42, 122 and 202 values in rounds 1, 3 and 5.
        for (int y = 0; y < layout.height; ++y)
            for (int x = 0; x < layout.width; ++x)
                indices.push_back(round % 2 ? static_cast<uint8_t>(rng() % (round * 40 + 2))
                                            : static_cast<uint8_t>((x / 3 + y / 5 + (x * y) / 97) & 0xFF));
        const Decoded d = Decode(MakeGif(layout, Compress(indices, 8)));
        ASSERT_TRUE(d.ok);
        EXPECT_EQ(d.indices, indices) << "round " << round;
    }
}

TEST(DataGif, RandomCodeStreamsDecodeAsThePrefixChainSays)
{
    std::mt19937 rng(3);
    for (int round = 0; round < 3000; ++round) {
        // This covers each code size that the decoder accepts, 2 to 9.
        const int m = 2 + static_cast<int>(rng() % 8);
        GifLayout layout;
        layout.minCodeSize = m;
        layout.width = 1 + static_cast<int>(rng() % 200);
        layout.height = 1 + static_cast<int>(rng() % 20);
        // Mostly valid codes with some out of range ones, clears and ends.
        CodeWriter writer(m);
        const int clear = 1 << m;
        if (rng() % 2) writer.Put(clear);
        const int n = static_cast<int>(rng() % 3000);
        for (int i = 0; i < n; ++i) {
            // Of 1000 rolls, 3 give a clear, 1 an end, 16 any 12-bit value, 480 a literal and 500
            // a table code. The table codes reach up to NextSlot() itself, so the slot just being
            // defined comes up too.
            const unsigned roll = rng() % 1000;
            int code;
            if (roll < 3) code = clear;
            else if (roll < 4) code = clear + 1;
            else if (roll < 20) code = static_cast<int>(rng() % 4096) & ((1 << 12) - 1);
            else if (roll < 500) code = static_cast<int>(rng() % static_cast<unsigned>(clear));
            else code = clear + 2 + static_cast<int>(rng() % static_cast<unsigned>(std::max(1, writer.NextSlot() - clear - 1)));
            // An arbitrary code can be wider than the current width, and its upper bits then mix
            // into the codes after it. That does no harm, since both decoders read the same
            // finished bytes and no expected pixels are worked out from the codes.
            writer.Put(code & ((1 << 12) - 1));
        }
        const Bytes data = writer.Finish();
        const Decoded d = Decode(MakeGif(layout, data));
        ASSERT_TRUE(d.ok);
        const size_t count = static_cast<size_t>(layout.width) * layout.height;
        ASSERT_EQ(d.indices, ReferenceLzw(data, m, count)) << "round " << round;
    }
}

class DataGifMember : public DataDirTest {};

TEST_F(DataGifMember, LoadGifAndTheBlackEntry)
{
    GifLayout layout;  // palette entry 0 is (0, 255, 0): not black
    layout.width = 3;
    Bytes gif = MakeGif(layout, Codes(2, {4, 0, 1, 0, 5}));
    Bytes black = gif;
    // Byte 14 is the green of entry 0, after 13 header bytes and its red; red and blue are 0
    // already.
    black[14] = 0;  // entry 0 becomes (0, 0, 0)
    MakeArchive({{"map.gif", gif}, {"black.GIF", black}, {"bad.gif", Bytes{'G', 'I', 'X'}}});
    IndexedPicture indexed{};
    uint8_t palette[768];
    LoadGif("map.gif", &indexed, palette);
    EXPECT_EQ(indexed.Width, 3);
    EXPECT_EQ(indexed.Height, 1);
    EXPECT_EQ(Bytes(indexed.Indices, indexed.Indices + 3), (Bytes{0, 1, 0}));
    std::free(indexed.Indices);

    Picture picture{};
    LoadPicture("black.GIF", &picture);
    ASSERT_EQ(picture.Width, 3);
    EXPECT_EQ(picture.Pixels[0], 0);
    // Index 1 takes the palette entry (1, 254, 3), packed to 15 bits.
    EXPECT_EQ(picture.Pixels[1], PackRgb555(1, 254, 3));
    EXPECT_EQ(picture.Pixels[2], 0);
    std::free(picture.Pixels);

    EXPECT_FATAL_AT(LoadGif("bad.gif", &indexed, palette), "GIF Loader Error !",
                    "bad.gif: not a GIF file");
    EXPECT_FATAL(LoadGif("none.gif", &indexed, palette), "File not in resource !\n[none.gif]");
    // The temporary files must be gone after the failed loads as well as the good ones.
    EXPECT_EQ(CountTemporaries(), 0);
}

}  // namespace
