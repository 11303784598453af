// Builds archive images: the tool's `pack` and the tests' fixtures.
#include "data/archive_writer.h"

#include <cstring>

#include "data/archive.h"
#include "data/huffman.h"

namespace {

// Appends members to a growing byte vector: AppendArchiveMember checks the name and size and
// chooses stored or compressed form, then AppendRawMember writes the header fields low byte first,
// followed by the data.
void PutLe32(std::vector<uint8_t>* out, int32_t value)
{
    const auto v = static_cast<uint32_t>(value);
    for (int b = 0; b < 4; ++b) out->push_back(static_cast<uint8_t>(v >> (8 * b)));
}

}  // namespace

void AppendRawMember(std::vector<uint8_t>* archive, const std::string& name, int32_t storedSize,
                     int32_t unpackedSize, int32_t isCompressed, const uint8_t* data,
                     size_t dataSize, int32_t magic)
{
    PutLe32(archive, magic);
    // Zero-filled, and at most 256 of its 257 bytes are copied, so even a cut name keeps its
    // terminator.
    uint8_t field[kMemberNameSize] = {};
    std::memcpy(field, name.data(), name.size() < 256 ? name.size() : 256);
    archive->insert(archive->end(), field, field + kMemberNameSize);
    PutLe32(archive, storedSize);
    PutLe32(archive, unpackedSize);
    PutLe32(archive, isCompressed);
    if (dataSize > 0) archive->insert(archive->end(), data, data + dataSize);
}

bool AppendArchiveMember(std::vector<uint8_t>* archive, const std::string& name,
                         const uint8_t* data, size_t size, bool compress)
{
    if (name.size() > 256 || name.find('\0') != std::string::npos) return false;
    // Keeps header plus data within int32_t: the largest size accepted is 2147483647 - 273 =
    // 2147483374.
    if (size > 0x7FFFFFFFu - kMemberHeaderSize) return false;
    const auto unpacked = static_cast<int32_t>(size);
    if (compress) {
        std::vector<uint8_t> stream = HuffEncode(data, size);
        // An empty stream counts as failure, and the archive is still untouched here.
        if (stream.empty()) return false;
        // On a tie the data go in stored, with both size fields equal.
        if (stream.size() < size) {
            AppendRawMember(archive, name, static_cast<int32_t>(stream.size()), unpacked, 1,
                            stream.data(), stream.size());
            return true;
        }
    }
    AppendRawMember(archive, name, unpacked, unpacked, 0, data, size);
    return true;
}
