// GIF decoder: one image, LZW codes of variable width, indices into a 768-byte palette.
//
// Reads: "GIF" signature, the global colour table (when the screen flags announce one),
// extension blocks before the image (skipped), the image descriptor (the separator byte is
// not checked), a local colour table (replaces the palette), minimum code size 2 to 9,
// interlaced rows (put in their places). Reads nothing after the first image.
//
// Decoding follows the classic prefix/suffix tables. For speed the string of a code is
// copied from where it was already written in the output; only codes whose string never
// appeared there go down the prefix chain, and after an impossible code (beyond the next
// free slot) everything does, so broken data decode exactly as the chain walk says.
// Indices beyond Width x Height are dropped; data ending early leave the rest 0.
#include "data/gif.h"

#include <cstdlib>
#include <cstring>

#include "core/fatal.h"
#include "data/archive.h"

namespace {

constexpr int kMaxCodes = 4096;

int ReadLe16(const uint8_t* p) { return p[0] | p[1] << 8; }

uint64_t Load64(const uint8_t* p)
{
    uint64_t value = 0;
    for (int i = 7; i >= 0; --i) value = value << 8 | p[i];
    return value;
}

// LSB-first codes over the image data, the sub-blocks already joined.
struct CodeReader {
    const uint8_t* Data;
    size_t Size;
    size_t Pos;
    uint64_t Bits;
    unsigned Held;

    bool Read(unsigned width, int* code)
    {
        if (Held < width) {
            if (Pos + 8 <= Size) {
                Bits |= Load64(Data + Pos) << Held;
                Pos += (63 - Held) >> 3;
                Held |= 56;
            } else {
                while (Held <= 56 && Pos < Size) {
                    Bits |= static_cast<uint64_t>(Data[Pos++]) << Held;
                    Held += 8;
                }
                if (Held < width) return false;  // the data ended before the end code
            }
        }
        *code = static_cast<int>(Bits & ((1u << width) - 1));
        Bits >>= width;
        Held -= width;
        return true;
    }
};

struct LzwTables {
    uint16_t Prefix[kMaxCodes + 1];
    uint8_t Suffix[kMaxCodes + 1];
    uint8_t Stack[kMaxCodes + 1];
    int32_t Offset[kMaxCodes + 1];  // where the code's string lies in the output, -1: nowhere
    int32_t Length[kMaxCodes + 1];
};

// Copies an earlier string of the output to its end. The string lies wholly before `pos`,
// so whole 8-byte words may be copied where there is room: bytes read past the string's end
// are never part of it, and bytes written past it are overwritten by the strings that
// follow; `dirty` marks how far such bytes reach, for clearing when decoding ends early.
size_t CopyString(uint8_t* out, size_t pos, size_t from, size_t length, size_t limit, size_t* dirty)
{
    if (length > limit - pos) length = limit - pos;
    const size_t words = (length + 7) / 8;
    if (words * 8 <= limit - pos) {
        for (size_t w = 0; w < words; ++w) {
            uint64_t chunk;
            std::memcpy(&chunk, out + from + 8 * w, 8);
            std::memcpy(out + pos + 8 * w, &chunk, 8);
        }
        if (pos + words * 8 > *dirty) *dirty = pos + words * 8;
    } else {
        for (size_t i = 0; i < length; ++i) out[pos + i] = out[from + i];
    }
    return pos + length;
}

void DecodeLzw(const uint8_t* data, size_t size, int minCodeSize, uint8_t* out, size_t limit)
{
    const ZeroedPtr<LzwTables> tables = MakeZeroed<LzwTables>();
    LzwTables* t = tables.get();
    CodeReader reader{data, size, 0, 0, 0};
    const int clearCode = 1 << minCodeSize;
    const int endCode = clearCode + 1;
    const int firstFree = clearCode + 2;
    unsigned codeSize = minCodeSize + 1;
    int nextSlot = firstFree;
    int topSlot = 1 << codeSize;
    int oldCode = 0;
    int firstChar = 0;
    size_t pos = 0;
    int64_t oldPos = -1;  // where the old code's string was written, -1 when it was not
    bool chainOnly = false;
    size_t dirty = 0;  // bytes up to here may hold copies past the decoded end

    while (pos < limit) {
        int c;
        if (!reader.Read(codeSize, &c) || c == endCode) break;
        if (c == clearCode) {
            codeSize = minCodeSize + 1;
            nextSlot = firstFree;
            topSlot = 1 << codeSize;
            do {
                if (!reader.Read(codeSize, &c)) c = endCode;
            } while (c == clearCode);
            if (c == endCode) break;
            if (c >= nextSlot) c = 0;
            oldCode = firstChar = c;
            oldPos = static_cast<int64_t>(pos);
            out[pos++] = static_cast<uint8_t>(c);
            continue;
        }

        const size_t start = pos;
        if (!chainOnly && c < clearCode) {
            out[pos++] = static_cast<uint8_t>(c);
        } else if (!chainOnly && c >= firstFree && c < nextSlot && t->Offset[c] >= 0) {
            pos = CopyString(out, pos, static_cast<size_t>(t->Offset[c]),
                             static_cast<size_t>(t->Length[c]), limit, &dirty);
        } else if (!chainOnly && c == nextSlot && oldPos >= 0) {
            // The code being defined: the old string and its own first index.
            pos = CopyString(out, pos, static_cast<size_t>(oldPos), start - static_cast<size_t>(oldPos),
                             limit, &dirty);
            if (pos < limit) out[pos++] = static_cast<uint8_t>(firstChar);
        } else {
            if (c > nextSlot) chainOnly = true;
            int sp = 0;
            int code = c;
            if (code >= nextSlot) {
                t->Stack[sp++] = static_cast<uint8_t>(firstChar);
                code = oldCode;
            }
            while (code >= firstFree) {
                if (sp >= kMaxCodes) goto done;  // a prefix loop: broken data end here
                t->Stack[sp++] = t->Suffix[code];
                code = t->Prefix[code];
            }
            t->Stack[sp++] = static_cast<uint8_t>(code);
            // Popped first index first; pos < limit, so out[start] is written.
            while (sp > 0 && pos < limit) out[pos++] = t->Stack[--sp];
        }

        if (nextSlot < topSlot) {
            const uint8_t first = out[start];
            t->Suffix[nextSlot] = first;
            t->Prefix[nextSlot] = static_cast<uint16_t>(oldCode);
            if (oldPos >= 0) {
                t->Offset[nextSlot] = static_cast<int32_t>(oldPos);
                t->Length[nextSlot] = static_cast<int32_t>(start - static_cast<size_t>(oldPos)) + 1;
            } else {
                t->Offset[nextSlot] = -1;
            }
            ++nextSlot;
            firstChar = first;
            oldCode = c;
            oldPos = static_cast<int64_t>(start);
        }
        if (nextSlot >= topSlot && codeSize < 12) {
            topSlot <<= 1;
            ++codeSize;
        }
    }
done:
    if (dirty > pos) std::memset(out + pos, 0, dirty - pos);
}

// Rows of an interlaced image come in four passes.
void Deinterlace(const uint8_t* linear, uint8_t* rows, int width, int height)
{
    static const int kStart[4] = {0, 4, 2, 1};
    static const int kStep[4] = {8, 8, 4, 2};
    const size_t w = static_cast<size_t>(width);
    int source = 0;
    for (int pass = 0; pass < 4; ++pass)
        for (int y = kStart[pass]; y < height; y += kStep[pass])
            std::memcpy(rows + static_cast<size_t>(y) * w, linear + static_cast<size_t>(source++) * w, w);
}

}  // namespace

bool DecodeGif(const uint8_t* data, size_t size, IndexedPicture* picture, uint8_t* palette,
               const char** why)
{
    picture->Width = 0;
    picture->Height = 0;
    picture->Indices = nullptr;
    std::memset(palette, 0, 768);
    auto refuse = [&](const char* text) {
        if (why) *why = text;
        return false;
    };
    if (size < 13 || std::memcmp(data, "GIF", 3) != 0) return refuse("not a GIF file");
    const uint8_t screenFlags = data[10];
    size_t pos = 13;
    if (screenFlags & 0x80) {
        const size_t n = 3u << ((screenFlags & 7) + 1);
        if (n > size - pos) return refuse("the file ends in its colour table");
        std::memcpy(palette, data + pos, n);
        pos += n;
    }
    // Extension blocks before the image: label, then sub-blocks up to an empty one.
    while (pos < size && data[pos] == 0x21) {
        pos += 2;
        while (pos < size) {
            const size_t length = data[pos++];
            if (length == 0) break;
            pos += length;
        }
    }
    if (pos > size || size - pos < 11) return refuse("the file ends before its image");
    const int width = ReadLe16(data + pos + 5);
    const int height = ReadLe16(data + pos + 7);
    const uint8_t imageFlags = data[pos + 9];
    pos += 10;
    if (imageFlags & 0x80) {
        const size_t n = 3u << ((imageFlags & 7) + 1);
        if (n > size - pos) return refuse("the file ends in its colour table");
        std::memset(palette, 0, 768);
        std::memcpy(palette, data + pos, n);
        pos += n;
    }
    if (pos >= size) return refuse("the file ends before its image data");
    const int minCodeSize = data[pos++];
    if (minCodeSize < 2 || minCodeSize > 9) return refuse("LZW code size outside 2 to 9");
    const int64_t count = static_cast<int64_t>(width) * height;
    if (count > kMaxPicturePixels) {
        picture->Width = width;
        picture->Height = height;
        return refuse("too large");
    }
    // Join the data sub-blocks; a block cut short by the end of the file keeps what is there.
    const ZeroedPtr<uint8_t[]> joined = MakeZeroed<uint8_t[]>(static_cast<int32_t>(size - pos));
    size_t joinedSize = 0;
    while (pos < size) {
        size_t length = data[pos++];
        if (length == 0) break;
        if (length > size - pos) length = size - pos;
        std::memcpy(joined.get() + joinedSize, data + pos, length);
        joinedSize += length;
        pos += length;
    }

    auto* indices = static_cast<uint8_t*>(AllocZeroed(static_cast<int32_t>(count)));
    if (imageFlags & 0x40) {
        const ZeroedPtr<uint8_t[]> linear = MakeZeroed<uint8_t[]>(static_cast<int32_t>(count));
        DecodeLzw(joined.get(), joinedSize, minCodeSize, linear.get(), static_cast<size_t>(count));
        Deinterlace(linear.get(), indices, width, height);
    } else {
        DecodeLzw(joined.get(), joinedSize, minCodeSize, indices, static_cast<size_t>(count));
    }
    picture->Width = width;
    picture->Height = height;
    picture->Indices = indices;
    return true;
}

void LoadGif(const char* name, IndexedPicture* picture, uint8_t* palette)
{
    int32_t size = 0;
    const ZeroedPtr<uint8_t[]> file(LoadMember(name, &size));
    const char* why = "";
    const bool decoded = DecodeGif(file.get(), static_cast<size_t>(size), picture, palette, &why);
    if (decoded) return;
    if (int64_t{picture->Width} * picture->Height > kMaxPicturePixels)
        PictureTooLarge(name, picture->Width, picture->Height);
    FatalErrorAt("GIF Loader Error !", name, why);
}
