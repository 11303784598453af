// Byte-oriented Huffman streams of the archive.
//
// A stream is 256 little-endian int32 counts followed by the codes, packed least significant
// bit first. The tree is rebuilt from the counts exactly as the writer built it: the two
// unmerged nodes of smallest weight are merged, ties going to the later node. Counts are taken
// as they stand (negative or huge ones too); weights compare as signed 32-bit and add with
// wrap-around, so any table gives some tree and decoding stays bounded.
//
// Decoding goes through a 4096-entry table indexed by the next 12 bits that yields up to three
// whole byte codes at once; longer codes continue by walking the tree bit by bit.
#include "data/huffman.h"

#include <cstring>

namespace {

constexpr int kEndSymbol = 256;
constexpr int kSymbols = 257;
constexpr int kMaxNodes = 2 * kSymbols - 1;
constexpr int kCountBytes = 1024;

struct HuffNode {
    int32_t Weight;
    int32_t Symbol;  // -1 for an inner node
    int32_t Index;
    int16_t Child0;
    int16_t Child1;
    int16_t Parent;
};

struct HuffTree {
    HuffNode Nodes[kMaxNodes];
    int Count;
    int Root;
    int16_t Leaf[kSymbols];  // node of each symbol, -1 when absent
};

int32_t ReadLe32(const uint8_t* p)
{
    return static_cast<int32_t>(static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
                                static_cast<uint32_t>(p[2]) << 16 |
                                static_cast<uint32_t>(p[3]) << 24);
}

// The unmerged nodes in a binary heap ordered by weight, the highest index first on a tie:
// its top is exactly the node a linear scan for the smallest weight would pick.
struct PickHeap {
    int16_t Items[kMaxNodes];
    int Count = 0;
    const HuffNode* Nodes;

    bool Before(int a, int b) const
    {
        const HuffNode& x = Nodes[Items[a]];
        const HuffNode& y = Nodes[Items[b]];
        return x.Weight < y.Weight || (x.Weight == y.Weight && x.Index > y.Index);
    }
    void Swap(int a, int b)
    {
        const int16_t t = Items[a];
        Items[a] = Items[b];
        Items[b] = t;
    }
    void Push(int node)
    {
        int i = Count++;
        Items[i] = static_cast<int16_t>(node);
        while (i > 0 && Before(i, (i - 1) / 2)) {
            Swap(i, (i - 1) / 2);
            i = (i - 1) / 2;
        }
    }
    int Pop()
    {
        const int top = Items[0];
        Items[0] = Items[--Count];
        for (int i = 0;;) {
            const int left = 2 * i + 1, right = left + 1;
            int best = i;
            if (left < Count && Before(left, best)) best = left;
            if (right < Count && Before(right, best)) best = right;
            if (best == i) break;
            Swap(i, best);
            i = best;
        }
        return top;
    }
};

void BuildTree(const int32_t* counts, HuffTree* tree)
{
    tree->Count = 0;
    for (int s = 0; s < kSymbols; ++s) {
        tree->Leaf[s] = -1;
        const int32_t count = s == kEndSymbol ? 1 : counts[s];
        if (count == 0) continue;
        HuffNode& leaf = tree->Nodes[tree->Count];
        leaf = {count, s, tree->Count, -1, -1, -1};
        tree->Leaf[s] = static_cast<int16_t>(tree->Count);
        ++tree->Count;
    }
    const int total = 2 * tree->Count - 1;
    PickHeap heap;
    heap.Nodes = tree->Nodes;
    for (int i = 0; i < tree->Count; ++i) heap.Push(i);
    while (tree->Count < total) {
        const int first = heap.Pop();
        const int second = heap.Pop();
        const int index = tree->Count++;
        HuffNode& node = tree->Nodes[index];
        // Wrapping sum: counts come from the file and may be anything.
        const uint32_t sum = static_cast<uint32_t>(tree->Nodes[first].Weight) +
                             static_cast<uint32_t>(tree->Nodes[second].Weight);
        node = {static_cast<int32_t>(sum), -1, index, static_cast<int16_t>(first),
                static_cast<int16_t>(second), -1};
        tree->Nodes[first].Parent = static_cast<int16_t>(index);
        tree->Nodes[second].Parent = static_cast<int16_t>(index);
        heap.Push(index);
    }
    tree->Root = tree->Count - 1;
}

// ---- Decoding tables ----------------------------------------------------------------
//
// Both are indexed by the next 12 bits of the stream.
// Single table, one code per entry: bits 0-7 the byte, 25-29 the code's length.
// Special entries (bit 31): the end code (bit 30 clear, its length in 25-29) or a code
// longer than the table (bit 30 set, the node reached after 12 bits in 0-15).
// Multi table for the fast path: bits 0-23 up to three bytes whose codes fit the 12 bits
// together, 24-25 how many, 26-29 the bits they use; bit 31 where the first code is special.
constexpr int kTableBits = 12;
constexpr uint32_t kTableSize = 1u << kTableBits;
constexpr uint32_t kTableMask = kTableSize - 1;
constexpr uint32_t kSpecial = 1u << 31;
constexpr uint32_t kLongCode = 1u << 30;

void FillTable(const HuffTree& tree, int node, uint32_t code, int depth, uint32_t* table)
{
    const HuffNode& n = tree.Nodes[node];
    if (n.Symbol >= 0) {
        uint32_t entry = static_cast<uint32_t>(depth) << 25;
        if (n.Symbol == kEndSymbol) entry |= kSpecial;
        else entry |= static_cast<uint32_t>(n.Symbol);
        for (uint32_t i = code; i < kTableSize; i += 1u << depth) table[i] = entry;
        return;
    }
    if (depth == kTableBits) {
        table[code] = kSpecial | kLongCode | static_cast<uint32_t>(kTableBits) << 25 |
                      static_cast<uint32_t>(node);
        return;
    }
    FillTable(tree, n.Child0, code, depth + 1, table);
    FillTable(tree, n.Child1, code | 1u << depth, depth + 1, table);
}

void FillMultiTable(const uint32_t* single, uint32_t* multi)
{
    for (uint32_t i = 0; i < kTableSize; ++i) {
        uint32_t entry = 0;
        uint32_t used = 0;
        uint32_t count = 0;
        while (count < 3) {
            const uint32_t next = single[i >> used];
            const uint32_t length = (next >> 25) & 31;
            if ((next & kSpecial) || used + length > kTableBits) break;
            entry |= (next & 0xFF) << (8 * count);
            used += length;
            ++count;
        }
        multi[i] = count == 0 ? kSpecial : entry | count << 24 | used << 26;
    }
}

uint64_t Load64(const uint8_t* p)
{
    uint64_t value = 0;
    for (int i = 7; i >= 0; --i) value = value << 8 | p[i];
    return value;
}

int32_t BadLength(int32_t capacity) { return capacity == -1 ? -2 : -1; }

}  // namespace

int32_t HuffDecode(const uint8_t* stream, int32_t streamLength, uint8_t* output, int32_t capacity)
{
    if (stream == nullptr || streamLength < kCountBytes || capacity < 0) return BadLength(capacity);
    int32_t counts[256];
    for (int s = 0; s < 256; ++s) counts[s] = ReadLe32(stream + 4 * s);
    HuffTree tree;
    BuildTree(counts, &tree);
    // Only the end code: nothing to read.
    if (tree.Nodes[tree.Root].Symbol == kEndSymbol) return 0;

    uint32_t table[kTableSize];
    uint32_t multi[kTableSize];
    FillTable(tree, tree.Root, 0, 0, table);
    FillMultiTable(table, multi);

    const uint8_t* data = stream + kCountBytes;
    const size_t dataLength = static_cast<size_t>(streamLength) - kCountBytes;
    const uint64_t totalBits = static_cast<uint64_t>(dataLength) * 8;
    size_t pos = 0;     // next byte to enter the bit buffer (may pass the end: zeros)
    uint64_t bits = 0;  // bit 0 is the next bit of the stream
    unsigned held = 0;
    int32_t produced = 0;

    for (;;) {
        // Fast path: whole input words available and room for sixteen more bytes.
        while (pos + 8 <= dataLength && produced <= capacity - 16) {
            bits |= Load64(data + pos) << held;
            pos += (63 - held) >> 3;
            held |= 56;
            uint8_t* out = output + produced;
            bool special = false;
            for (int k = 0; k < 4; ++k) {
                const uint32_t entry = multi[bits & kTableMask];
                if (entry & kSpecial) {
                    special = true;
                    break;
                }
                out[0] = static_cast<uint8_t>(entry);
                out[1] = static_cast<uint8_t>(entry >> 8);
                out[2] = static_cast<uint8_t>(entry >> 16);
                out += (entry >> 24) & 3;
                const unsigned used = (entry >> 26) & 15;
                bits >>= used;
                held -= used;
            }
            produced = static_cast<int32_t>(out - output);
            if (special) break;
        }

        // One code at a time, with the end of the stream and the capacity checked exactly.
        while (held <= 48) {
            const uint64_t byte = pos < dataLength ? data[pos] : 0;
            bits |= byte << held;
            ++pos;
            held += 8;
        }
        const uint64_t consumed = static_cast<uint64_t>(pos) * 8 - held;
        const uint32_t entry = table[bits & kTableMask];
        const unsigned length = (entry >> 25) & 31;
        if (consumed + length > totalBits) return BadLength(capacity);
        if (!(entry & kSpecial)) {
            if (produced >= capacity) return BadLength(capacity);
            output[produced++] = static_cast<uint8_t>(entry);
            bits >>= length;
            held -= length;
            continue;
        }
        if (!(entry & kLongCode)) return produced;  // the end code
        bits >>= length;
        held -= length;
        int node = static_cast<int>(entry & 0xFFFF);
        for (;;) {
            if (held == 0) {
                const uint64_t byte = pos < dataLength ? data[pos] : 0;
                bits = byte;
                ++pos;
                held = 8;
            }
            if (static_cast<uint64_t>(pos) * 8 - held >= totalBits) return BadLength(capacity);
            const HuffNode& n = tree.Nodes[node];
            node = (bits & 1) ? n.Child1 : n.Child0;
            bits >>= 1;
            --held;
            const int symbol = tree.Nodes[node].Symbol;
            if (symbol == kEndSymbol) return produced;
            if (symbol >= 0) {
                if (produced >= capacity) return BadLength(capacity);
                output[produced++] = static_cast<uint8_t>(symbol);
                break;
            }
        }
    }
}

std::vector<uint8_t> HuffEncode(const uint8_t* data, size_t length)
{
    // Counts are int32 and the end code adds one to the total.
    if (length >= 0x7FFFFFFFu) return {};
    int32_t counts[256] = {};
    for (size_t i = 0; i < length; ++i) ++counts[data[i]];

    std::vector<uint8_t> stream;
    stream.reserve(kCountBytes + length / 2 + 16);
    for (int s = 0; s < 256; ++s) {
        const uint32_t c = static_cast<uint32_t>(counts[s]);
        for (int b = 0; b < 4; ++b) stream.push_back(static_cast<uint8_t>(c >> (8 * b)));
    }
    HuffTree tree;
    BuildTree(counts, &tree);

    // Codes, root step in bit 0. Positive counts below 2^31 keep every code under 64 bits.
    uint64_t code[kSymbols] = {};
    int codeLength[kSymbols] = {};
    for (int s = 0; s < kSymbols; ++s) {
        if (tree.Leaf[s] < 0) continue;
        uint64_t reversed = 0;
        int depth = 0;
        for (int node = tree.Leaf[s]; tree.Nodes[node].Parent >= 0;
             node = tree.Nodes[node].Parent) {
            const HuffNode& parent = tree.Nodes[tree.Nodes[node].Parent];
            reversed = reversed << 1 | (parent.Child1 == node ? 1u : 0u);
            ++depth;
        }
        if (depth > 56) return {};
        code[s] = reversed;  // the last step taken upwards is the root step: already in bit 0
        codeLength[s] = depth;
    }

    uint64_t bits = 0;
    int held = 0;
    auto put = [&](int symbol) {
        bits |= code[symbol] << held;
        held += codeLength[symbol];
        while (held >= 8) {
            stream.push_back(static_cast<uint8_t>(bits));
            bits >>= 8;
            held -= 8;
        }
    };
    for (size_t i = 0; i < length; ++i) put(data[i]);
    put(kEndSymbol);
    if (held > 0) stream.push_back(static_cast<uint8_t>(bits));
    return stream;
}
