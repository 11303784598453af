// The resource archive: a run of members, each a 273-byte header followed by its data.
//
// The directory is read once and kept in memory. A member is always unpacked to a temporary
// file "_#q_%i.t$p" in the current directory first (the PNG and JPEG readers want a file).
// The archive file is opened anew for each extraction; nothing stays open between calls, and
// every failure closes what it opened before it reports.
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

std::string g_archivePath = "mivora.rs";

const char kWriteError[] = "Cannot extact files from resource !\n[write/rights error] !";

int32_t ReadLe32(const uint8_t* p)
{
    return static_cast<int32_t>(static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
                                static_cast<uint32_t>(p[2]) << 16 |
                                static_cast<uint32_t>(p[3]) << 24);
}

char NameChar(char c)
{
    if (c == '\\') return '/';
    if (c >= 'a' && c <= 'z') return static_cast<char>(c - 'a' + 'A');
    return c;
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

// Closes and removes a half-written temporary file before the fatal error.
[[noreturn]] void FailExtraction(std::FILE* archive, std::FILE* temp, char* tempName,
                                 void* block1, void* block2, const char* message)
{
    std::free(block1);
    std::free(block2);
    if (temp) std::fclose(temp);
    if (archive) std::fclose(archive);
    ::unlink(tempName);
    std::free(tempName);
    FatalError(message);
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
    auto* tempName = static_cast<char*>(AllocZeroed(257));
    std::snprintf(tempName, 257, "_#q_%i.t$p", static_cast<int>(ExtractCounter));
    ExtractCounter = static_cast<int32_t>(static_cast<uint32_t>(ExtractCounter) + 1);

    std::FILE* archive = std::fopen(g_archivePath.c_str(), "rb");
    if (!archive) {
        std::free(tempName);
        FatalError("Cannot open resource file !");
    }
    std::FILE* temp = CreateTemporary(tempName);
    if (!temp) {
        std::fclose(archive);
        std::free(tempName);
        FatalError(kWriteError);
    }
    const ArchiveEntry* entry = FindMember(name);
    if (!entry) {
        char message[1024];
        std::snprintf(message, sizeof message, "File not in resource !\n[%s]", name);
        FailExtraction(archive, temp, tempName, nullptr, nullptr, message);
    }
    if (::fseeko(archive, entry->DataOffset, SEEK_SET) != 0)
        FailExtraction(archive, temp, tempName, nullptr, nullptr, kWriteError);

    if (entry->IsCompressed == 0) {
        uint8_t chunk[1024];
        int32_t left = entry->StoredSize;
        while (left > 0) {
            const size_t n = left < 1024 ? static_cast<size_t>(left) : 1024;
            if (std::fread(chunk, 1, n, archive) != n || std::fwrite(chunk, 1, n, temp) != n)
                FailExtraction(archive, temp, tempName, nullptr, nullptr, kWriteError);
            left -= static_cast<int32_t>(n);
        }
    } else {
        const int32_t storedSize = entry->StoredSize;
        const int32_t unpackedSize = entry->UnpackedSize;
        // A stream gives at most one byte per bit after its count table: a larger (or a
        // negative) size can never decode, so it is refused before allocating for it.
        const int64_t mostPossible =
            storedSize > 1024 ? (static_cast<int64_t>(storedSize) - 1024) * 8 : 0;
        if (unpackedSize < 0 || unpackedSize > mostPossible)
            FailExtraction(archive, temp, tempName, nullptr, nullptr, "HUFF decompresion error !");
        auto* packed = static_cast<uint8_t*>(AllocZeroed(storedSize));
        if (std::fread(packed, 1, static_cast<size_t>(storedSize), archive) !=
            static_cast<size_t>(storedSize))
            FailExtraction(archive, temp, tempName, packed, nullptr, kWriteError);
        auto* unpacked = static_cast<uint8_t*>(AllocZeroed(unpackedSize));
        if (HuffDecode(packed, storedSize, unpacked, unpackedSize) != unpackedSize)
            FailExtraction(archive, temp, tempName, packed, unpacked, "HUFF decompresion error !");
        if (std::fwrite(unpacked, 1, static_cast<size_t>(unpackedSize), temp) !=
            static_cast<size_t>(unpackedSize))
            FailExtraction(archive, temp, tempName, packed, unpacked, kWriteError);
        std::free(packed);
        std::free(unpacked);
    }
    const bool flushed = std::fflush(temp) == 0;
    const bool closed = std::fclose(temp) == 0;
    if (!flushed || !closed) FailExtraction(archive, nullptr, tempName, nullptr, nullptr, kWriteError);
    std::fclose(archive);
    return tempName;
}

void RemoveExtracted(const char* tempName) { ::unlink(tempName); }

uint8_t* LoadMember(const char* name, int32_t* size)
{
    char* tempName = ExtractMember(name);
    std::FILE* file = std::fopen(tempName, "rb");
    int64_t length = -1;
    if (file && ::fseeko(file, 0, SEEK_END) == 0) {
        length = ::ftello(file);
        if (::fseeko(file, 0, SEEK_SET) != 0) length = -1;
    }
    if (length < 0 || length > 0x7FFFFFF0) {
        if (file) std::fclose(file);
        RemoveExtracted(tempName);
        std::free(tempName);
        FatalErrorF("Load Binary Error - file: %s !", name);
    }
    auto* block = static_cast<uint8_t*>(AllocZeroed(static_cast<int32_t>(length)));
    const bool complete = std::fread(block, 1, static_cast<size_t>(length), file) ==
                          static_cast<size_t>(length);
    std::fclose(file);
    RemoveExtracted(tempName);
    std::free(tempName);
    if (!complete) {
        std::free(block);
        FatalErrorF("Load Binary Error - file: %s !", name);
    }
    *size = static_cast<int32_t>(length);
    return block;
}
