// The data archive: members behind 273-byte headers, stored or Huffman-compressed.
#pragma once
#include <cstdint>

// The program opens "mivora.rs" in the current directory; the tool passes any path.
// Later extractions reopen the same path.
void OpenArchive(const char* path = "mivora.rs");
void FreeArchive();
// Returns a 257-byte AllocZeroed block holding the temporary file's name; free() it after
// RemoveExtracted.
char* ExtractMember(const char* name);
void RemoveExtracted(const char* tempName);
// The member's bytes with at least 8 zero bytes after them; *size = byte count. free() it.
uint8_t* LoadMember(const char* name, int32_t* size);
