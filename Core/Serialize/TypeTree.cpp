/*
 * Holds a serialized layout as one flat pre-order node array in which m_Depth alone encodes the
 * hierarchy. Iterators are a tree pointer plus an index, and they find children, siblings and
 * fathers by scanning depths. A build adds a node, then names it; names become integer references
 * into the common table or the tree's own buffer, so they survive growth of that buffer. Byte
 * offsets sit in a separate array that may be shorter than the node array.
 */
#include "Core/Serialize/TypeTree.h"

#include <cstring>

#include "Core/Serialize/CommonStrings.h"
#include "Core/Serialize/TransferFlags.h"

namespace
{
// Reference 0 is the start of the tree's own buffer, so a node left unnamed resolves to null while
// that buffer is empty and to its first string afterwards.
TypeTreeNode MakeNode(uint8_t depth)
{
    TypeTreeNode node;
    node.m_Version = 1;
    node.m_Depth = depth;
    node.m_IsArray = 0;
    node.m_TypeStrOffset = 0;
    node.m_NameStrOffset = 0;
    node.m_ByteSize = -1;
    node.m_Index = -1;
    node.m_MetaFlag = 0;
    return node;
}
} // namespace

// ---------------------------------------------------------------------------
// TypeTreeIterator

const TypeTreeNode& TypeTreeIterator::GetNode() const
{
    // The iterator must not be null here. The returned reference is only good until the node array
    // grows.
    return m_Tree->GetNodes()[m_NodeIndex];
}

const char* TypeTreeIterator::Name() const
{
    return m_Tree->GetString(GetNode().m_NameStrOffset);
}

const char* TypeTreeIterator::Type() const
{
    return m_Tree->GetString(GetNode().m_TypeStrOffset);
}

TypeTreeIterator TypeTreeIterator::Children() const
{
    const TypeTreeArray<TypeTreeNode>& nodes = m_Tree->GetNodes();
    const size_t next = m_NodeIndex + 1;
    // In pre-order a first child directly follows its father. With depths 0, 1, 2, 1 node 1 has
    // node 2 as child, while node 2 has none because the next depth is lower.
    if (next < nodes.size() && nodes[next].m_Depth == nodes[m_NodeIndex].m_Depth + 1)
        return TypeTreeIterator(m_Tree, next);
    return TypeTreeIterator();
}

TypeTreeIterator TypeTreeIterator::Next() const
{
    const TypeTreeArray<TypeTreeNode>& nodes = m_Tree->GetNodes();
    const uint8_t depth = nodes[m_NodeIndex].m_Depth;
    // Deeper nodes on the way are descendants and are skipped. With depths 0, 1, 2, 2, 1 the
    // sibling of node 1 is node 4, and node 3 has none because the scan meets depth 1 first.
    for (size_t i = m_NodeIndex + 1; i < nodes.size(); ++i)
    {
        if (nodes[i].m_Depth == depth)
            return TypeTreeIterator(m_Tree, i);
        if (nodes[i].m_Depth < depth)
            break;
    }
    return TypeTreeIterator();
}

TypeTreeIterator TypeTreeIterator::Father() const
{
    const TypeTreeArray<TypeTreeNode>& nodes = m_Tree->GetNodes();
    const uint8_t depth = nodes[m_NodeIndex].m_Depth;
    if (depth == 0)
        return TypeTreeIterator();
    // The test runs before the decrement, so the scan starts just before this node and ends after
    // index 0 without the unsigned index wrapping.
    for (size_t i = m_NodeIndex; i-- > 0;)
    {
        if (nodes[i].m_Depth == depth - 1)
            return TypeTreeIterator(m_Tree, i);
    }
    return TypeTreeIterator();
}

TypeTreeIterator TypeTreeIterator::Last() const
{
    TypeTreeIterator last = *this;
    for (TypeTreeIterator next = Next(); !next.IsNull(); next = next.Next())
        last = next;
    return last;
}

int32_t TypeTreeIterator::GetByteOffset() const
{
    return m_Tree->GetByteOffset(m_NodeIndex);
}

// ---------------------------------------------------------------------------
// TypeTree

TypeTree::TypeTree()
{
    m_Nodes.push_back(MakeNode(0));
}

TypeTreeIterator TypeTree::Root() const
{
    if (m_Nodes.empty())
        return TypeTreeIterator();
    return TypeTreeIterator(this, 0);
}

TypeTreeIterator TypeTree::AddChild(const TypeTreeIterator& parent)
{
    // Depth is the only link to the parent. With depths 0, 1, 1, a child added to node 1 lands at
    // index 3, and its Father() is node 2.
    const uint8_t depth = uint8_t(EditNode(parent).m_Depth + 1);
    m_Nodes.push_back(MakeNode(depth));
    return TypeTreeIterator(this, m_Nodes.size() - 1);
}

TypeTreeNode& TypeTree::EditNode(const TypeTreeIterator& node)
{
    // Only the index is used, and the reference is invalidated when AddChild makes the array grow.
    return m_Nodes[node.GetNodeIndex()];
}

void TypeTree::SetTypeName(const TypeTreeIterator& node, const char* typeName)
{
    const int32_t reference = InternString(typeName);
    EditNode(node).m_TypeStrOffset = reference;
}

void TypeTree::SetFieldName(const TypeTreeIterator& node, const char* fieldName)
{
    const int32_t reference = InternString(fieldName);
    EditNode(node).m_NameStrOffset = reference;
}

int32_t TypeTree::InternString(const char* string)
{
    if (string == nullptr)
        string = "";
    const int32_t common = FindCommonStringOffset(string);
    // The bit marks a reference into the common table; GetString strips it again.
    if (common >= 0)
        return int32_t(kCommonStringReferenceBit | uint32_t(common));

    // Strings of the buffer start at 0 and after every NUL.
    const size_t length = std::strlen(string);
    const char* buffer = m_StringBuffer.data();
    const size_t bufferSize = m_StringBuffer.size();
    // Only whole strings match. With "ab" at 0 and "cd" at 3, interning "cd" returns 3, but "b" is
    // appended at 6.
    for (size_t start = 0; start < bufferSize;)
    {
        const void* nul = std::memchr(buffer + start, '\0', bufferSize - start);
        if (nul == nullptr)
            break;
        const size_t stringLength = size_t(static_cast<const char*>(nul) - (buffer + start));
        if (stringLength == length && std::memcmp(buffer + start, string, length) == 0)
            return int32_t(start);
        start += stringLength + 1;
    }

    const int32_t offset = int32_t(bufferSize);
    // The extra byte is the NUL that the search above needs to find the next start.
    m_StringBuffer.insert(m_StringBuffer.end(), string, string + length + 1);
    return offset;
}

void TypeTree::SetByteOffset(const TypeTreeIterator& node, int32_t offset)
{
    const size_t index = node.GetNodeIndex();
    // Skipped nodes get -1: setting node 3 first makes four entries, three of them -1.
    if (m_ByteOffsets.size() < index + 1)
        m_ByteOffsets.resize(index + 1, -1);
    m_ByteOffsets[index] = offset;
}

int32_t TypeTree::GetByteOffset(size_t nodeIndex) const
{
    return nodeIndex < m_ByteOffsets.size() ? m_ByteOffsets[nodeIndex] : -1;
}

const char* TypeTree::GetString(int32_t reference) const
{
    // As an unsigned value the offset can't be negative, so one upper bound check is enough in
    // either branch.
    const uint32_t bits = uint32_t(reference);
    if (bits & kCommonStringReferenceBit)
    {
        const uint32_t offset = bits & ~kCommonStringReferenceBit;
        return offset < kCommonStringTableSize ? GetCommonStringBlock() + offset : nullptr;
    }
    return bits < m_StringBuffer.size() ? m_StringBuffer.data() + bits : nullptr;
}

// ---------------------------------------------------------------------------

bool TypeTreesEqual(const TypeTreeIterator& a, const TypeTreeIterator& b)
{
    const TypeTreeNode& nodeA = a.GetNode();
    const TypeTreeNode& nodeB = b.GetNode();
    if (nodeA.m_ByteSize != nodeB.m_ByteSize || nodeA.m_Version != nodeB.m_Version)
        return false;
    if (!TypeTreeStringEquals(a.Name(), b.Name()) || !TypeTreeStringEquals(a.Type(), b.Type()))
        return false;
    // Padding moves the data that follows, so equal sizes alone don't make two layouts match.
    if ((nodeA.m_MetaFlag & kAlignBytesMetaFlag) != (nodeB.m_MetaFlag & kAlignBytesMetaFlag))
        return false;

    TypeTreeIterator childA = a.Children();
    TypeTreeIterator childB = b.Children();
    while (!childA.IsNull() && !childB.IsNull())
    {
        if (!TypeTreesEqual(childA, childB))
            return false;
        childA = childA.Next();
        childB = childB.Next();
    }
    // The loop stops when either side runs out; two children against three end here as unequal.
    return childA.IsNull() && childB.IsNull();
}

// "m_Pos.x" and "m_Pos" both give 5, and a leading dot gives 0. The string must not be null.
size_t StrLenUntilDot(const char* string)
{
    const char* dot = std::strchr(string, '.');
    return dot != nullptr ? size_t(dot - string) : std::strlen(string);
}
