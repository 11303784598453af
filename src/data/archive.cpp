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

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unordered_map>

#include "core/fatal.h"
#include "core/printable.h"
#include "data/huffman.h"
#include "platform/files.h"
#include "platform/log.h"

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

// Folded name -> the first entry of that name in file order.
std::unordered_map<std::string, const ArchiveEntry*> g_index;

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

// Only a regular file is opened, and without waiting: a FIFO would block the reader for ever.
std::FILE* OpenArchiveFile(const std::string& path)
{
    std::string why;
    std::FILE* file = plat::OpenRegularStream(path.c_str(), &why);
    if (!file) FatalErrorAt("Cannot open resource file !", path, why);
    return file;
}

// The member's bytes, decoded straight from the archive into memory.
uint8_t* UnpackEntry(std::FILE* archive, const ArchiveEntry* entry, int32_t* size)
{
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

uint8_t* UnpackMember(const char* name, int32_t* size)
{
    std::FILE* archive = OpenArchiveFile(g_archivePath);
    const ArchiveEntry* entry = FindMember(name);
    if (!entry) {
        const std::string message = "File not in resource !\n[" + PrintableText(name) + "]";
        FailUnpacking(archive, nullptr, nullptr, message.c_str());
    }
    return UnpackEntry(archive, entry, size);
}

}  // namespace

bool MemberNamesMatch(const char* a, const char* b)
{
    for (; *a && *b; ++a, ++b)
        if (NameChar(*a) != NameChar(*b)) return false;
    return *a == *b;
}

std::string FoldedMemberName(const char* name)
{
    std::string folded(name);
    for (char& c : folded) c = NameChar(c);
    return folded;
}

const ArchiveEntry* FindMember(const char* name)
{
    const auto found = g_index.find(FoldedMemberName(name));
    return found == g_index.end() ? nullptr : found->second;
}

bool HasMember(const char* name) { return FindMember(name) != nullptr; }

std::string StoredMemberName(const char* name)
{
    const ArchiveEntry* entry = FindMember(name);
    return entry ? entry->MemberName : name;
}

void OpenArchive(const char* path)
{
    FreeArchive();
    g_archivePath = path;
    std::FILE* file = OpenArchiveFile(g_archivePath);
    int64_t fileSize = -1;
    if (::fseeko(file, 0, SEEK_END) == 0) fileSize = ::ftello(file);
    if (fileSize < 0 || ::fseeko(file, 0, SEEK_SET) != 0) {
        const std::string why = std::strerror(errno);
        std::fclose(file);
        FatalErrorAt("Read error !", path, why);
    }

    ArchiveEntry* head = nullptr;
    ArchiveEntry** tail = &head;
    int64_t position = 0;
    const ArchiveEntry* last = nullptr;
    const char* failure = nullptr;
    std::string why;
    for (;;) {
        uint8_t header[kMemberHeaderSize];
        if (std::fread(header, 1, sizeof header, file) != sizeof header) {
            failure = "Read error !";
            if (std::ferror(file))
                why = std::strerror(errno);
            else if (fileSize == 0)
                why = "empty file";
            else if (!last)
                why = "too short for a member header";
            else
                why = std::to_string(fileSize - position) + " bytes after member " +
                      last->MemberName + " are too few for a member header";
            break;
        }
        position += kMemberHeaderSize;
        if (ReadLe32(header) != kArchiveMagic) {
            failure = "Resource format error !";
            why = "no member header at byte " + std::to_string(position - kMemberHeaderSize);
            break;
        }
        auto* entry = static_cast<ArchiveEntry*>(AllocZeroed(sizeof(ArchiveEntry)));
        std::memcpy(entry->MemberName, header + 4, 256);
        entry->MemberName[256] = '\0';
        const int32_t storedSize = ReadLe32(header + 261);
        // A negative size or data past the end would seek backwards or beyond the file.
        if (storedSize < 0 || storedSize > fileSize - position) {
            failure = "Read error !";
            why = std::string("member ") + entry->MemberName +
                  (storedSize < 0 ? " has a negative size"
                                  : " runs " + std::to_string(storedSize - (fileSize - position)) +
                                        " bytes past the end of the file");
            std::free(entry);
            break;
        }
        entry->DataOffset = position;
        entry->StoredSize = storedSize;
        entry->UnpackedSize = ReadLe32(header + 265);
        entry->IsCompressed = ReadLe32(header + 269);
        *tail = entry;
        tail = &entry->NextEntry;
        last = entry;
        position += storedSize;
        if (position == fileSize) break;
        if (::fseeko(file, position, SEEK_SET) != 0) {
            failure = "Read error !";
            why = std::strerror(errno);
            break;
        }
    }
    std::fclose(file);
    if (failure) {
        FreeEntries(head);
        FatalErrorAt(failure, path, why);
    }
    ArchiveDirectory = head;
    for (const ArchiveEntry* e = head; e; e = e->NextEntry)
        g_index.emplace(FoldedMemberName(e->MemberName), e);  // the first of a name stays
    size_t members = 0;
    for (const ArchiveEntry* e = head; e; e = e->NextEntry) ++members;
    LogDetail(LogChannel::Data, "archive %s opened, %zu members", path, members);
}

const char* ArchiveFile() { return g_archivePath.c_str(); }

void FreeArchive()
{
    g_index.clear();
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

uint8_t* LoadEntry(const ArchiveEntry* entry, int32_t* size)
{
    return UnpackEntry(OpenArchiveFile(g_archivePath), entry, size);
}
