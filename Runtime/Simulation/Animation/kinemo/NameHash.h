#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace kinemo
{
// The standard CRC-32 (reflected 0x04C11DB7, all-ones start and final
// complement): the IDs of names and paths.
uint32_t ComputeCRC32(const void* bytes, size_t length);
inline uint32_t ComputeCRC32(std::string_view text)
{
    return ComputeCRC32(text.data(), text.size());
}

// The running state of the same CRC-32 (not complemented), continued over
// more bytes: paths are hashed a name at a time. 0xFFFFFFFF is the empty
// text; the hash is the complement of the final state.
uint32_t ContinueCRC32(uint32_t state, const void* bytes, size_t length);
const uint32_t kCRC32Start = 0xFFFFFFFFu;

// The hash's own 256 entries, built once (the animator's class
// initialisation asks for it first): each byte's CRC computed most
// significant bit first with 0x04C11DB7, stored bit-reversed at the
// bit-reversed byte, which is the reflected table.
struct AnimationHashTable
{
    uint32_t m_Entries[256];
    AnimationHashTable();
};
const AnimationHashTable& GetAnimationHashTable();

enum
{
    kMuscleCurveSlotCount = 134,
    kLastRootCurveSlot = 13,
};

// Curve name -> slot of a muscle clip's index array (motion, root, goals,
// muscles, fingers).
void BuildMuscleCurveTable();
void ClearMuscleCurveTable();
int32_t FindMuscleCurveIndex(uint32_t hash);
const char* GetMuscleCurveName(int32_t slot);

enum BuiltinValueName
{
    kBuiltinPositionX = 92,
    kBuiltinQuaternionX = 95,
    kBuiltinScaleX = 99,
    kBuiltinGravityWeight = 43,
    kBuiltinValueCount = 103,
};
uint32_t GetBuiltinValueID(int index);
const char* GetBuiltinValueName(int index);
} // namespace kinemo
