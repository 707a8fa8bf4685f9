/*
 * Holds the byte table of common type-tree names and turns strings into offsets within it. A
 * lookup first tries the pointer itself, then does a binary search over an index of offsets that
 * is built once and sorted by content. The table's own order never changes, because stored files
 * refer to it by offset; only the separate index is sorted. The equality test relies on the same
 * table to settle many comparisons without reading any characters.
 */
#include "Runtime/Core/Serialize/CommonStrings.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace
{
// Adjacent literals keep each NUL from merging with the next string.
constexpr char kCommonStrings[] = "AABB\0"
                                  "AnimationClip\0"
                                  "AnimationCurve\0"
                                  "AnimationState\0"
                                  "Array\0"
                                  "Base\0"
                                  "BitField\0"
                                  "bitset\0"
                                  "bool\0"
                                  "char\0"
                                  "ColorRGBA\0"
                                  "Component\0"
                                  "data\0"
                                  "deque\0"
                                  "double\0"
                                  "dynamic_array\0"
                                  "FastPropertyName\0"
                                  "first\0"
                                  "float\0"
                                  "Font\0"
                                  "GameObject\0"
                                  "Generic Trellis\0"
                                  "GradientNEW\0"
                                  "GUID\0"
                                  "GUIStyle\0"
                                  "int\0"
                                  "list\0"
                                  "long long\0"
                                  "map\0"
                                  "Matrix4x4f\0"
                                  "MdFour\0"
                                  "TrellisBehaviour\0"
                                  "TrellisScript\0"
                                  "m_ByteSize\0"
                                  "m_Curve\0"
                                  "m_EditorClassIdentifier\0"
                                  "m_EditorHideFlags\0"
                                  "m_Enabled\0"
                                  "m_ExtensionPtr\0"
                                  "m_GameObject\0"
                                  "m_Index\0"
                                  "m_IsArray\0"
                                  "m_IsStatic\0"
                                  "m_MetaFlag\0"
                                  "m_Name\0"
                                  "m_ObjectHideFlags\0"
                                  "m_PrefabInternal\0"
                                  "m_PrefabParentObject\0"
                                  "m_Script\0"
                                  "m_StaticEditorFlags\0"
                                  "m_Type\0"
                                  "m_Version\0"
                                  "Object\0"
                                  "pair\0"
                                  "PPtr<Component>\0"
                                  "PPtr<GameObject>\0"
                                  "PPtr<Material>\0"
                                  "PPtr<TrellisBehaviour>\0"
                                  "PPtr<TrellisScript>\0"
                                  "PPtr<Object>\0"
                                  "PPtr<Prefab>\0"
                                  "PPtr<Sprite>\0"
                                  "PPtr<TextAsset>\0"
                                  "PPtr<Texture>\0"
                                  "PPtr<Texture2D>\0"
                                  "PPtr<Transform>\0"
                                  "Prefab\0"
                                  "Quaternionf\0"
                                  "Rectf\0"
                                  "RectInt\0"
                                  "RectOffset\0"
                                  "second\0"
                                  "set\0"
                                  "short\0"
                                  "size\0"
                                  "SInt16\0"
                                  "SInt32\0"
                                  "SInt64\0"
                                  "SInt8\0"
                                  "staticvector\0"
                                  "string\0"
                                  "TextAsset\0"
                                  "TextMesh\0"
                                  "Texture\0"
                                  "Texture2D\0"
                                  "Transform\0"
                                  "TypelessData\0"
                                  "UInt16\0"
                                  "UInt32\0"
                                  "UInt64\0"
                                  "UInt8\0"
                                  "unsigned int\0"
                                  "unsigned long long\0"
                                  "unsigned short\0"
                                  "vector\0"
                                  "Vector2f\0"
                                  "Vector3f\0"
                                  "Vector4f\0"
                                  "m_ScriptingClassIdentifier\0";
// The literal's own terminator is the table's final NUL.
static_assert(sizeof(kCommonStrings) == kCommonStringTableSize, "the common-strings table is part of the file format");

// The index scan stops at this count, so it has to match the table: were it too small, the last
// strings would be left out of the index and lookups from outside the table would miss them.
constexpr size_t kCommonStringCount = 100; // 99 names and the empty string

// Offsets of the table's strings sorted by content, for binary search.
struct SortedCommonStrings
{
    // Sixteen bits are enough because every offset is below the table size of 1058.
    std::array<uint16_t, kCommonStringCount> offsets{};
    size_t count = 0;

    SortedCommonStrings()
    {
        // Each step skips one string and its NUL: "AABB" starts at 0, "AnimationClip" at 0 + 4 + 1
        // = 5 and "AnimationCurve" at 5 + 13 + 1 = 19. The empty string at 1057 is the last entry,
        // since the next offset, 1058, ends the loop.
        for (size_t offset = 0; offset < kCommonStringTableSize && count < kCommonStringCount;)
        {
            offsets[count++] = uint16_t(offset);
            offset += std::strlen(kCommonStrings + offset) + 1;
        }
        // The table is not in strcmp order: "bitset" comes before "ColorRGBA", though lowercase
        // letters compare greater than uppercase ones. The search in FindCommonStringOffset uses
        // the same strcmp order and would miss entries if the two differed.
        std::sort(offsets.begin(), offsets.begin() + count,
                  [](uint16_t a, uint16_t b) { return std::strcmp(kCommonStrings + a, kCommonStrings + b) < 0; });
    }
};

const SortedCommonStrings& GetSortedCommonStrings()
{
    // Built on the first call; C++ guarantees that concurrent first calls construct it just once.
    // It is constant afterwards, so readers need no lock.
    static const SortedCommonStrings sorted;
    return sorted;
}
} // namespace

const char* GetCommonStringTable()
{
    return kCommonStrings;
}

int32_t FindCommonStringOffset(const char* string)
{
    if (string == nullptr)
        return -1;
    // A pointer into the middle of an entry is accepted too: one to the "Clip" of "AnimationClip"
    // gives 5 + 9 = 14, while a separate copy of "Clip" is not a whole entry and gives -1.
    if (IsCommonStringPointer(string))
        return int32_t(string - kCommonStrings);

    const SortedCommonStrings& sorted = GetSortedCommonStrings();
    const uint16_t* begin = sorted.offsets.data();
    const uint16_t* end = begin + sorted.count;
    // Finds the first entry that is not less than the key. The comparator takes an offset on the
    // left and the key on the right, the argument order that lower_bound uses.
    const uint16_t* found = std::lower_bound(
        begin, end, string, [](uint16_t offset, const char* key) { return std::strcmp(kCommonStrings + offset, key) < 0; });
    // The entry found may only be the next larger one: "integer" lands on "list" and gives -1. The
    // end test comes first because a key greater than every entry leaves nothing to dereference.
    if (found != end && std::strcmp(kCommonStrings + *found, string) == 0)
        return *found;
    return -1;
}

bool TypeTreeStringEquals(const char* a, const char* b)
{
    // Null is settled here because strcmp must not receive it.
    if (a == nullptr || b == nullptr)
        return a == b;
    // Comparing pointers is enough for whole entries, as each string occurs once in the table. It
    // does not hold for tails: the "Object" inside "GameObject" and the entry "Object" have the
    // same bytes but compare unequal.
    if (IsCommonStringPointer(a) && IsCommonStringPointer(b))
        return a == b;
    // At least one string lies outside the table here, so a separate copy of "int" still equals
    // the table's entry.
    return std::strcmp(a, b) == 0;
}
