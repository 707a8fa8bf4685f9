#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// The common-strings table shared by every type tree. Its bytes are part of
// the stored flat tree format: a reference with the top bit set is an offset
// into this table, whatever program wrote the file. Never reorder or edit it.
constexpr size_t kCommonStringTableSize = 1058;
constexpr uint32_t kCommonStringReferenceBit = 0x80000000u;

// The table's bytes: each string followed by a NUL, then one more NUL (the
// empty string at the last offset).
const char* GetCommonStringBlock();

// The block's strings by hash: 19 buckets of {hash, text}, built once.
struct CommonStringEntry
{
    uint32_t hash;
    const char* text;
};
constexpr int kCommonStringBucketCount = 19;
struct CommonStringTable
{
    std::vector<CommonStringEntry> buckets[kCommonStringBucketCount];
};
const CommonStringTable& GetCommonStringTable();
// The string hash of the table (the ELF one): shifts in each byte and folds
// the top four bits back.
uint32_t CommonStringHash(const char* text);
// The block's copy of `text`, or null; null gives null and a pointer already
// inside the block is its own answer.
const char* FindCommonString(const CommonStringTable& table, const char* text);

// True when the pointer lies inside the table.
inline bool IsCommonStringPointer(const char* string)
{
    const uintptr_t table = reinterpret_cast<uintptr_t>(GetCommonStringBlock());
    const uintptr_t address = reinterpret_cast<uintptr_t>(string);
    return address >= table && address - table < kCommonStringTableSize;
}

// Offset of a whole string of the table equal to `string`, or -1. A pointer
// already inside the table gives its own offset.
int32_t FindCommonStringOffset(const char* string);

// Name and type comparison of type trees: two strings inside the table are
// equal only when they are the same pointer; otherwise bytes are compared.
// A null string equals only null.
bool TypeTreeStringEquals(const char* a, const char* b);
