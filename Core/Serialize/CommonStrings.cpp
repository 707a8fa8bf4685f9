/*
 * Keeps the fixed block of common strings and answers lookups through a hash index built on first
 * use. A lookup hashes the text, walks one bucket and returns a pointer into the block, which can
 * then be turned into an offset or compared by address. Index entries point into the block and own
 * no text, and the index does not change once built.
 */
#include "Core/Serialize/CommonStrings.h"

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
} // namespace

// The block has static storage: its address is the same on each call and nobody frees it.
const char* GetCommonStringBlock()
{
    return kCommonStrings;
}

// The text must be non-null and end in a NUL. For "int" the value goes 0x69, 0x6FE, 0x7054.
uint32_t CommonStringHash(const char* text)
{
    uint32_t h = 0;
    // Bytes are read as unsigned, since a plain char may be signed and a byte above 0x7F would
    // then lower the hash.
    for (const unsigned char* c = reinterpret_cast<const unsigned char*>(text); *c != 0; ++c)
    {
        h = (h << 4) + *c;
        // Bits 28 to 31 are folded into bits 4 to 7 and then cleared, so the next shift by four
        // pushes nothing out. For example, 0x12345678 becomes 0x12345668 after the XOR and
        // 0x02345668 after the mask.
        const uint32_t g = h & 0xF0000000u;
        h ^= g >> 24;
        h &= ~g;
    }
    return h;
}

namespace
{
// Every string of the block from "AABB" to the empty one at its end.
CommonStringTable BuildCommonStringTable()
{
    CommonStringTable table;
    // Each step skips a string and its NUL: "AABB" is at 0, "AnimationClip" at 5, "AnimationCurve"
    // at 19. The last string has length zero, yet the added 1 still moves the offset from 1057 to
    // 1058 and ends the loop.
    for (size_t offset = 0; offset < kCommonStringTableSize;)
    {
        const char* text = kCommonStrings + offset;
        const uint32_t hash = CommonStringHash(text);
        // The full hash is kept because different hashes can share a bucket: "AABB" (284002) and
        // "int" (28756) both leave 9 modulo 19.
        table.buckets[hash % kCommonStringBucketCount].push_back({hash, text});
        offset += std::strlen(text) + 1;
    }
    for (std::vector<CommonStringEntry>& bucket : table.buckets)
        bucket.shrink_to_fit();
    return table;
}
} // namespace

const CommonStringTable& GetCommonStringTable()
{
    // Initialised once, on the first call, even if several threads arrive together.
    static const CommonStringTable s_Table = BuildCommonStringTable();
    return s_Table;
}

const char* FindCommonString(const CommonStringTable& table, const char* text)
{
    if (text == nullptr)
        return nullptr;
    // Tested before hashing to save the work. A pointer into the middle of a string also comes
    // back unchanged, not moved to that string's start.
    if (IsCommonStringPointer(text))
        return text;
    const uint32_t hash = CommonStringHash(text);
    // The bucket choice must match the one made when the table was built. Comparing hashes first
    // skips strcmp for entries that merely share the bucket, and strcmp settles equal hashes.
    for (const CommonStringEntry& entry : table.buckets[hash % kCommonStringBucketCount])
        if (entry.hash == hash && std::strcmp(entry.text, text) == 0)
            return entry.text;
    return nullptr;
}

int32_t FindCommonStringOffset(const char* string)
{
    const char* found = FindCommonString(GetCommonStringTable(), string);
    // Both pointers lie in the same array, so the subtraction is defined, and the result is below
    // 1058. "AnimationClip" gives 5; null and unknown text give -1.
    return found != nullptr ? int32_t(found - kCommonStrings) : -1;
}

bool TypeTreeStringEquals(const char* a, const char* b)
{
    // strcmp must not receive null, and this comparison is true only when both are null.
    if (a == nullptr || b == nullptr)
        return a == b;
    // The block holds no string twice, so different starting addresses mean different text. Both
    // pointers must be string starts: the tail "Object" inside "GameObject" compares unequal to
    // the entry "Object".
    if (IsCommonStringPointer(a) && IsCommonStringPointer(b))
        return a == b;
    return std::strcmp(a, b) == 0;
}
