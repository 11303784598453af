// The resource archive: a run of members, each a 273-byte header followed by its data.
//
// The directory is read once and kept in memory. Members are decoded straight into memory, so
// a reader never writes into the folder (it may be read-only, or shared with another
// reader); ExtractMember still writes "_#q_%i.t$p" for a caller that wants a file. The archive
// file is opened anew for each member; nothing stays open between calls, and every failure
// closes what it opened before it reports.
#include "data/archive.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/fatal.h"
#include "data/huffman.h"

ArchiveEntry* ArchiveDirectory = nullptr;
int32_t ExtractCounter = 0;

namespace {

char NameChar(char c)
{
    if (c == '\\') return '/';
    if (c >= 'a' && c <= 'z') return static_cast<char>(c - 'a' + 'A');
    return c;
}

std::string g_archivePath = "mivora.rs";

const char kWriteError[] = "Cannot extact files from resource !\n[write/rights error] !";

int32_t ReadLe32(const uint8_t* p)
{
    return static_cast<int32_t>(static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
                                static_cast<uint32_t>(p[2]) << 16 |
                                static_cast<uint32_t>(p[3]) << 24);
}

const ArchiveEntry* FindMember(const char* name)
{
    for (const ArchiveEntry* e = ArchiveDirectory; e; e = e->NextEntry)
        if (MemberNamesMatch(e->MemberName, name)) return e;
    return nullptr;
}

void FreeEntries(ArchiveEntry* entry)
{
    while (entry) {
        ArchiveEntry* next = entry->NextEntry;
        std::free(entry);
        entry = next;
    }
}

// Never writes through a link or a file planted under the temporary name.
std::FILE* CreateTemporary(const char* name)
{
    ::unlink(name);
    const int fd = ::open(name, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return nullptr;
    std::FILE* file = ::fdopen(fd, "wb");
    if (!file) ::close(fd);
    return file;
}

// Frees what the unpacking holds before the fatal error.
[[noreturn]] void FailUnpacking(std::FILE* archive, void* block1, void* block2,
                                const char* message)
{
    std::free(block1);
    std::free(block2);
    std::fclose(archive);
    FatalError(message);
}

// The member's bytes, decoded straight from the archive into memory.
uint8_t* UnpackMember(const char* name, int32_t* size)
{
    std::FILE* archive = std::fopen(g_archivePath.c_str(), "rb");
    if (!archive) FatalError("Cannot open resource file !");
    const ArchiveEntry* entry = FindMember(name);
    if (!entry) {
        char message[1024];
        std::snprintf(message, sizeof message, "File not in resource !\n[%s]", name);
        FailUnpacking(archive, nullptr, nullptr, message);
    }
    if (::fseeko(archive, entry->DataOffset, SEEK_SET) != 0)
        FailUnpacking(archive, nullptr, nullptr, kWriteError);

    const int32_t storedSize = entry->StoredSize;
    auto* packed = static_cast<uint8_t*>(AllocZeroed(storedSize));
    if (std::fread(packed, 1, static_cast<size_t>(storedSize), archive) !=
        static_cast<size_t>(storedSize))
        FailUnpacking(archive, packed, nullptr, kWriteError);
    if (entry->IsCompressed == 0) {
        std::fclose(archive);
        *size = storedSize;
        return packed;
    }
    const int32_t unpackedSize = entry->UnpackedSize;
    // A stream gives at most one byte per bit after its count table: a larger (or a
    // negative) size can never decode, so it is refused before allocating for it.
    const int64_t mostPossible =
        storedSize > 1024 ? (static_cast<int64_t>(storedSize) - 1024) * 8 : 0;
    if (unpackedSize < 0 || unpackedSize > mostPossible)
        FailUnpacking(archive, packed, nullptr, "HUFF decompresion error !");
    auto* unpacked = static_cast<uint8_t*>(AllocZeroed(unpackedSize));
    if (HuffDecode(packed, storedSize, unpacked, unpackedSize) != unpackedSize)
        FailUnpacking(archive, packed, unpacked, "HUFF decompresion error !");
    std::free(packed);
    std::fclose(archive);
    *size = unpackedSize;
    return unpacked;
}

}  // namespace

bool MemberNamesMatch(const char* a, const char* b)
{
    for (; *a && *b; ++a, ++b)
        if (NameChar(*a) != NameChar(*b)) return false;
    return *a == *b;
}

bool HasMember(const char* name) { return FindMember(name) != nullptr; }

void OpenArchive(const char* path)
{
    FreeArchive();
    g_archivePath = path;
    std::FILE* file = std::fopen(path, "rb");
    if (!file) FatalError("Cannot open resource file !");
    int64_t fileSize = -1;
    if (::fseeko(file, 0, SEEK_END) == 0) fileSize = ::ftello(file);
    if (fileSize < 0 || ::fseeko(file, 0, SEEK_SET) != 0) {
        std::fclose(file);
        FatalError("Read error !");
    }

    ArchiveEntry* head = nullptr;
    ArchiveEntry** tail = &head;
    int64_t position = 0;
    const char* failure = nullptr;
    for (;;) {
        uint8_t header[kMemberHeaderSize];
        if (std::fread(header, 1, sizeof header, file) != sizeof header) {
            failure = "Read error !";
            break;
        }
        position += kMemberHeaderSize;
        if (ReadLe32(header) != kArchiveMagic) {
            failure = "Resource format error !";
            break;
        }
        const int32_t storedSize = ReadLe32(header + 261);
        // A negative size or data past the end would seek backwards or beyond the file.
        if (storedSize < 0 || storedSize > fileSize - position) {
            failure = "Read error !";
            break;
        }
        auto* entry = static_cast<ArchiveEntry*>(AllocZeroed(sizeof(ArchiveEntry)));
        std::memcpy(entry->MemberName, header + 4, 256);
        entry->MemberName[256] = '\0';
        entry->DataOffset = position;
        entry->StoredSize = storedSize;
        entry->UnpackedSize = ReadLe32(header + 265);
        entry->IsCompressed = ReadLe32(header + 269);
        *tail = entry;
        tail = &entry->NextEntry;
        position += storedSize;
        if (position == fileSize) break;
        if (::fseeko(file, position, SEEK_SET) != 0) {
            failure = "Read error !";
            break;
        }
    }
    std::fclose(file);
    if (failure) {
        FreeEntries(head);
        FatalError(failure);
    }
    ArchiveDirectory = head;
}

void FreeArchive()
{
    FreeEntries(ArchiveDirectory);
    ArchiveDirectory = nullptr;
}

char* ExtractMember(const char* name)
{
    const int32_t number = ExtractCounter;
    ExtractCounter = static_cast<int32_t>(static_cast<uint32_t>(ExtractCounter) + 1);

    // Unpacked first: a missing or damaged member is fatal before the name is allocated.
    int32_t size = 0;
    uint8_t* bytes = UnpackMember(name, &size);
    auto* tempName = static_cast<char*>(AllocZeroed(257));
    std::snprintf(tempName, 257, "_#q_%i.t$p", static_cast<int>(number));
    std::FILE* temp = CreateTemporary(tempName);
    const bool written = temp && std::fwrite(bytes, 1, static_cast<size_t>(size), temp) ==
                                     static_cast<size_t>(size);
    const bool closed = temp && std::fclose(temp) == 0;
    std::free(bytes);
    if (!written || !closed) {
        if (temp) ::unlink(tempName);
        std::free(tempName);
        FatalError(kWriteError);
    }
    return tempName;
}

void RemoveExtracted(const char* tempName) { ::unlink(tempName); }

uint8_t* LoadMember(const char* name, int32_t* size) { return UnpackMember(name, size); }
