// The writer side of the archive format, for the tool and the tests.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Appends one member, header and data. With `compress` the data go in as a Huffman stream
// when that is smaller than the data. False when the name (over 256 bytes) or the size
// (2 GiB or more) does not fit the format.
bool AppendArchiveMember(std::vector<uint8_t>* archive, const std::string& name,
                         const uint8_t* data, size_t size, bool compress);
// Appends a header with exactly these fields and then `dataSize` bytes (broken archives for
// tests and seeds).
void AppendRawMember(std::vector<uint8_t>* archive, const std::string& name, int32_t storedSize,
                     int32_t unpackedSize, int32_t isCompressed, const uint8_t* data,
                     size_t dataSize, int32_t magic = 0x666);
