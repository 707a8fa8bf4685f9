#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

#include "Core/Allocator/STLAllocator.h"

// The arrays of a type tree. One alias, so the container is switched in one place.
template <class T> using TypeTreeArray = std::vector<T, stl_allocator<T, kMemTypeTree>>;

// Bytes of stored type trees.
using TypeTreeByteArray = std::vector<uint8_t, stl_allocator<uint8_t, kMemSerialization>>;

// One field of a serialized layout. The same 24 bytes are stored, byte for
// byte, in the flat stored format.
struct TypeTreeNode
{
    int16_t m_Version;       // layout version of the field's type, 1 unless set
    uint8_t m_Depth;         // 0 for the root
    uint8_t m_IsArray;       // 1 for "Array" and "TypelessData" nodes
    int32_t m_TypeStrOffset; // string reference of the type name
    int32_t m_NameStrOffset; // string reference of the field name
    int32_t m_ByteSize;      // bytes of the field's stored data, -1 when variable
    int32_t m_Index;         // running number given during generation, -1 when none
    uint32_t m_MetaFlag;
};
static_assert(sizeof(TypeTreeNode) == 24, "type-tree nodes are stored byte for byte");
static_assert(std::is_standard_layout_v<TypeTreeNode> && std::is_trivially_copyable_v<TypeTreeNode>);

// Limits of stored trees; deeper or wider trees are refused as invalid headers.
constexpr int kMaxTypeTreeDepth = 49;
constexpr int kMaxTypeTreeChildCount = 5000;

class TypeTree;

// A node of a tree. An iterator without a tree is the null iterator ("end").
class TypeTreeIterator
{
public:
    TypeTreeIterator() = default;
    TypeTreeIterator(const TypeTree* tree, size_t nodeIndex) : m_Tree(tree), m_NodeIndex(nodeIndex) {}

    bool IsNull() const { return m_Tree == nullptr; }
    explicit operator bool() const { return m_Tree != nullptr; }

    const TypeTree* GetTypeTree() const { return m_Tree; }
    size_t GetNodeIndex() const { return m_NodeIndex; }
    const TypeTreeNode& GetNode() const;

    // The referenced strings; null when a reference points nowhere.
    const char* Name() const;
    const char* Type() const;

    // First child, or end.
    TypeTreeIterator Children() const;
    // Next node of equal depth before any shallower node, or end.
    TypeTreeIterator Next() const;
    // Nearest earlier node one level up; end for the root.
    TypeTreeIterator Father() const;
    // The last of this node's siblings from here on.
    TypeTreeIterator Last() const;
    // Offset of the field inside its object, -1 when none was recorded.
    int32_t GetByteOffset() const;

    bool operator==(const TypeTreeIterator& other) const
    {
        return m_Tree == other.m_Tree && (m_Tree == nullptr || m_NodeIndex == other.m_NodeIndex);
    }
    bool operator!=(const TypeTreeIterator& other) const { return !(*this == other); }

private:
    const TypeTree* m_Tree = nullptr;
    size_t m_NodeIndex = 0;
};

// The serialized layout of one class: nodes in depth-first pre-order, a
// buffer of the strings not found in the common-strings table, and the
// fields' byte offsets inside their object.
class TypeTree
{
public:
    // One root node and nothing else.
    TypeTree();

    // The root, or end for a tree without nodes.
    TypeTreeIterator Root() const;

    size_t GetNodeCount() const { return m_Nodes.size(); }
    const TypeTreeArray<TypeTreeNode>& GetNodes() const { return m_Nodes; }
    const TypeTreeArray<char>& GetStringBuffer() const { return m_StringBuffer; }
    const TypeTreeArray<int32_t>& GetByteOffsets() const { return m_ByteOffsets; }

    // Appends a child of `parent` at the end of the node array. Only the last
    // open node of a pre-order build may receive children.
    TypeTreeIterator AddChild(const TypeTreeIterator& parent);

    // Node records of this tree may be edited while it is built.
    TypeTreeNode& EditNode(const TypeTreeIterator& node);

    // Interns the string (common table, then this tree's buffer, else appended).
    void SetTypeName(const TypeTreeIterator& node, const char* typeName);
    void SetFieldName(const TypeTreeIterator& node, const char* fieldName);
    int32_t InternString(const char* string);

    void SetByteOffset(const TypeTreeIterator& node, int32_t offset);
    int32_t GetByteOffset(size_t nodeIndex) const;

    // The string a reference points at, or null when it points outside the
    // tables (only possible for unchecked stored data).
    const char* GetString(int32_t reference) const;

private:
    friend bool ReadTypeTree(TypeTree& tree, const uint8_t*& cursor, const uint8_t* end, int fileFormatVersion, bool swapEndian);

    TypeTreeArray<TypeTreeNode> m_Nodes;
    TypeTreeArray<char> m_StringBuffer;
    TypeTreeArray<int32_t> m_ByteOffsets;
};

// Same byte size, version, field name, type name and alignment bit, and
// children equal pairwise. Depth, array flag, index and other meta bits are
// not compared.
bool TypeTreesEqual(const TypeTreeIterator& a, const TypeTreeIterator& b);

// Reads a stored tree into a freshly constructed one. Format versions 10 and
// above 11 are flat, the others recursive. Returns false when the data is
// short (silently) or describes an invalid tree (reported); the tree is then
// partly filled and must be discarded. Never reads at or past `end`.
bool ReadTypeTree(TypeTree& tree, const uint8_t*& cursor, const uint8_t* end, int fileFormatVersion, bool swapEndian);

// Appends the tree in the stored form of that format version, the inverse of
// ReadTypeTree. The recursive form needs a root; false for an empty tree.
bool WriteTypeTree(const TypeTree& tree, TypeTreeByteArray& output, int fileFormatVersion, bool swapEndian);

// True for the format versions whose trees are stored flat.
inline bool IsFlatTypeTreeFormat(int fileFormatVersion)
{
    return fileFormatVersion == 10 || fileFormatVersion > 11;
}

// Copies the bytes up to the first NUL (or the end) and moves the cursor past
// the NUL; without a NUL the cursor stops at the end. Always true.
bool ReadMetadataString(const uint8_t*& cursor, const uint8_t* end, std::string& output);

// Length up to the first '.' or the end: splits dotted field paths.
size_t StrLenUntilDot(const char* string);
