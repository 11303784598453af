// The data archive: members behind 273-byte headers, stored or Huffman-compressed.
#pragma once
#include <cstdint>
#include <string>

// The program opens "mivora.rs" in the current directory; the tool passes any path.
// Later extractions reopen the same path.
void OpenArchive(const char* path = "mivora.rs");
void FreeArchive();
// The file OpenArchive was given.
const char* ArchiveFile();
// Writes the member to a temporary file "_#q_%i.t$p" in the current directory and returns a
// 257-byte AllocZeroed block holding its name; free() it after RemoveExtracted. The program's
// own loaders use LoadMember, which writes nothing.
char* ExtractMember(const char* name);
void RemoveExtracted(const char* tempName);
// The member's bytes, decoded in memory, with at least 8 zero bytes after them;
// *size = byte count. free() it.
uint8_t* LoadMember(const char* name, int32_t* size);
// The reader's name rule: ASCII case and "/" against "\\" do not count.
bool MemberNamesMatch(const char* a, const char* b);
// The name as the rule sees it (upper case, "/"): equal for names that match.
std::string FoldedMemberName(const char* name);
bool HasMember(const char* name);
// The name the member the rule finds is stored under; `name` itself when there is none.
std::string StoredMemberName(const char* name);

// One directory entry per member, in file order (read-only outside the archive code).
struct ArchiveEntry {
    char MemberName[257];
    int64_t DataOffset;
    int32_t StoredSize;
    int32_t UnpackedSize;
    int32_t IsCompressed;
    ArchiveEntry* NextEntry;
};
extern ArchiveEntry* ArchiveDirectory;
// The first member in file order whose name matches, or null; found through an index, so that
// looking up every member of a large archive stays linear.
const ArchiveEntry* FindMember(const char* name);
// The bytes of this entry (LoadMember's bytes of the first entry of a name).
uint8_t* LoadEntry(const ArchiveEntry* entry, int32_t* size);
// Number of the next temporary file ("_#q_%i.t$p"); rises with every extraction.
extern int32_t ExtractCounter;

// Header layout, shared with the writer.
constexpr int32_t kArchiveMagic = 0x666;
constexpr int kMemberHeaderSize = 273;
constexpr int kMemberNameSize = 257;
