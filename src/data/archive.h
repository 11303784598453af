// The data archive: members behind 273-byte headers, stored or Huffman-compressed.
#pragma once
#include <cstdint>
#include <cstdio>

// The program opens "mivora.rs" in the current directory; the tool passes any path.
// Later extractions reopen the same path.
void OpenArchive(const char* path = "mivora.rs");
void FreeArchive();
// Returns a 257-byte AllocZeroed block holding the temporary file's name; free() it after
// RemoveExtracted.
char* ExtractMember(const char* name);
void RemoveExtracted(const char* tempName);
// Reopens an extracted member for reading, never through a link planted under its name;
// null when it cannot be opened.
std::FILE* OpenExtracted(const char* tempName);
// The member's bytes with at least 8 zero bytes after them; *size = byte count. free() it.
uint8_t* LoadMember(const char* name, int32_t* size);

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
// Number of the next temporary file ("_#q_%i.t$p"); rises with every extraction.
extern int32_t ExtractCounter;

// Member names match when they are equal character by character after this: ASCII
// letters in upper case, "\\" as "/".
char MemberNameChar(char c);

// Header layout, shared with the writer.
constexpr int32_t kArchiveMagic = 0x666;
constexpr int kMemberHeaderSize = 273;
constexpr int kMemberNameSize = 257;
