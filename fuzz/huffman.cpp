// HuffDecode on arbitrary streams, and the writer's streams decoding back to their input.
#include <cstdlib>
#include <cstring>
#include <vector>

#include "data/huffman.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 16)) return 0;
    // The first two bytes choose the capacity; the rest is the stream.
    int32_t capacity = 0;
    if (size >= 2) {
        capacity = data[0] | data[1] << 8;
        data += 2;
        size -= 2;
    }
    std::vector<uint8_t> out(static_cast<size_t>(capacity));
    const int32_t n = HuffDecode(data, static_cast<int32_t>(size), out.data(), capacity);
    if (n > capacity) std::abort();

    const std::vector<uint8_t> stream = HuffEncode(data, size);
    std::vector<uint8_t> back(size + 1);
    if (HuffDecode(stream.data(), static_cast<int32_t>(stream.size()), back.data(),
                   static_cast<int32_t>(size)) != static_cast<int32_t>(size) ||
        (size > 0 && std::memcmp(back.data(), data, size) != 0))
        std::abort();
    return 0;
}
