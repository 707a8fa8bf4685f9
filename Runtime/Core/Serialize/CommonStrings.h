#pragma once

#include <cstddef>
#include <cstdint>

// The common-strings table shared by every type tree. Its bytes are part of
// the stored flat tree format: a reference with the top bit set is an offset
// into this table, whatever program wrote the file. Never reorder or edit it.
constexpr size_t kCommonStringTableSize = 1058;
constexpr uint32_t kCommonStringReferenceBit = 0x80000000u;

// The table's bytes: each string followed by a NUL, then one more NUL (the
// empty string at the last offset).
const char* GetCommonStringTable();

// True when the pointer lies inside the table.
inline bool IsCommonStringPointer(const char* string)
{
    const uintptr_t table = reinterpret_cast<uintptr_t>(GetCommonStringTable());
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
