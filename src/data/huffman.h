// Byte-oriented Huffman streams: 256 counts, then the LSB-first bit stream.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

// Returns the number of bytes decoded; anything other than `capacity` means a bad stream.
int32_t HuffDecode(const uint8_t* stream, int32_t streamLength, uint8_t* output, int32_t capacity);
// The writer of the same format (for the tool). Empty when the input does not fit the format
// (2 GiB or more); a stream always holds at least the counts.
std::vector<uint8_t> HuffEncode(const uint8_t* data, size_t length);
