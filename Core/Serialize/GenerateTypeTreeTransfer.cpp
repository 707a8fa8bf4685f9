#include "Core/Serialize/GenerateTypeTreeTransfer.h"

namespace
{
// Byte offsets inside a script component's script instance carry the top bit.
constexpr uint32_t kScriptDataOffsetBit = 0x80000000u;

// Offset of `member` inside [start, start + size), or -1. Addresses are
// compared as integers: the member may belong to another object entirely.
int64_t OffsetInside(const void* member, const char* start, int32_t size)
{
    if (member == nullptr || start == nullptr || size <= 0)
        return -1;
    const uintptr_t address = reinterpret_cast<uintptr_t>(member);
    const uintptr_t begin = reinterpret_cast<uintptr_t>(start);
    if (address < begin || address - begin >= uintptr_t(size))
        return -1;
    return int64_t(address - begin);
}
} // namespace

GenerateTypeTreeTransfer::GenerateTypeTreeTransfer(TypeTree& tree, uint32_t flags, const void* objectStart, int32_t objectSize)
    : GenerateTypeTreeTransfer(tree, flags, objectStart, objectSize, nullptr, 0)
{
}

GenerateTypeTreeTransfer::GenerateTypeTreeTransfer(TypeTree& tree, uint32_t flags, const void* objectStart, int32_t objectSize,
                                                   const void* scriptDataStart, int32_t scriptDataSize)
    : TransferBase(flags, kMemTypeTree), m_Tree(tree), m_ObjectStart(static_cast<const char*>(objectStart)), m_ObjectSize(objectSize),
      m_ScriptDataStart(static_cast<const char*>(scriptDataStart)), m_ScriptDataSize(scriptDataSize)
{
}

TypeTreeIterator GenerateTypeTreeTransfer::GetActiveNode() const
{
    if (m_OpenNodes.empty())
        return TypeTreeIterator();
    return TypeTreeIterator(&m_Tree, m_OpenNodes.back());
}

void GenerateTypeTreeTransfer::BeginTransfer(const char* name, const char* typeName, const void* member, TransferMetaFlags metaFlags)
{
    TypeTreeIterator node;
    if (m_OpenNodes.empty())
    {
        // Opening the root starts the tree afresh, so nodes of an earlier run
        // cannot break the pre-order.
        m_Tree = TypeTree();
        node = m_Tree.Root();
        m_Tree.EditNode(node).m_MetaFlag = metaFlags;
    }
    else
    {
        const TypeTreeIterator father = GetActiveNode();
        const uint32_t fatherFlags = father.GetNode().m_MetaFlag;
        node = m_Tree.AddChild(father);
        m_Tree.EditNode(node).m_MetaFlag = (uint32_t(metaFlags) | fatherFlags) & ~uint32_t(kAnyChildUsesAlignBytesMetaFlag);
    }

    m_Tree.SetTypeName(node, typeName);
    m_Tree.SetFieldName(node, name);
    TypeTreeNode& record = m_Tree.EditNode(node);
    record.m_ByteSize = 0;
    if ((record.m_MetaFlag & kIgnoreIndexMetaFlag) && HasAnyFlag(kNoIndexForIgnoredFields))
        record.m_Index = -1;
    else
        record.m_Index = m_IndexCounter++;

    if (m_ObjectStart != nullptr && member != nullptr)
    {
        const int64_t offset = OffsetInside(member, m_ObjectStart, m_ObjectSize);
        if (offset >= 0)
        {
            m_Tree.SetByteOffset(node, int32_t(offset));
        }
        else
        {
            const int64_t scriptOffset = OffsetInside(member, m_ScriptDataStart, m_ScriptDataSize);
            if (scriptOffset >= 0)
                m_Tree.SetByteOffset(node, int32_t(uint32_t(scriptOffset) | kScriptDataOffsetBit));
        }
    }

    m_OpenNodes.push_back(node.GetNodeIndex());
}

void GenerateTypeTreeTransfer::EndTransfer()
{
    if (m_OpenNodes.empty())
        return;
    const TypeTreeIterator child(&m_Tree, m_OpenNodes.back());
    m_OpenNodes.pop_back();
    if (m_OpenNodes.empty())
        return;

    const TypeTreeNode& childRecord = child.GetNode();
    const int32_t childSize = childRecord.m_ByteSize;
    const bool childAligned = (childRecord.m_MetaFlag & kAnyChildUsesAlignBytesMetaFlag) != 0;
    TypeTreeNode& father = m_Tree.EditNode(GetActiveNode());
    if (father.m_ByteSize != -1 && childSize != -1)
        father.m_ByteSize += childSize;
    else
        father.m_ByteSize = -1;
    if (childAligned)
        father.m_MetaFlag |= kAnyChildUsesAlignBytesMetaFlag;
}

void GenerateTypeTreeTransfer::BeginArrayTransfer(const char* name, const char* typeName, int32_t& size, TransferMetaFlags metaFlags)
{
    BeginArrayTransferAt(name, typeName, &size, metaFlags);
}

void GenerateTypeTreeTransfer::BeginArrayTransferAt(const char* name, const char* typeName, const void* countAddress,
                                                    TransferMetaFlags metaFlags)
{
    BeginTransfer(name, typeName, nullptr, metaFlags);
    m_Tree.EditNode(GetActiveNode()).m_IsArray = 1;
    BeginTransfer("size", "int", countAddress, kNoTransferMetaFlags);
    SetActiveByteSize(4);
    EndTransfer();
}

void GenerateTypeTreeTransfer::EndArrayTransfer()
{
    SetActiveByteSize(-1);
    EndTransfer();
}

void GenerateTypeTreeTransfer::Align()
{
    if (m_OpenNodes.empty())
        return;
    // Every node after the open one belongs to it; its last child is the last
    // of them one level down.
    const size_t active = m_OpenNodes.back();
    const TypeTreeArray<TypeTreeNode>& nodes = m_Tree.GetNodes();
    const uint8_t childDepth = uint8_t(nodes[active].m_Depth + 1);
    for (size_t i = nodes.size(); i-- > active + 1;)
    {
        if (nodes[i].m_Depth == childDepth)
        {
            m_Tree.EditNode(TypeTreeIterator(&m_Tree, i)).m_MetaFlag |= kAlignBytesMetaFlag;
            m_Tree.EditNode(TypeTreeIterator(&m_Tree, active)).m_MetaFlag |= kAnyChildUsesAlignBytesMetaFlag;
            return;
        }
    }
}

void GenerateTypeTreeTransfer::SetVersion(int version)
{
    if (!m_OpenNodes.empty())
        m_Tree.EditNode(GetActiveNode()).m_Version = int16_t(version);
}

void GenerateTypeTreeTransfer::AddMetaFlag(TransferMetaFlags metaFlags)
{
    if (!m_OpenNodes.empty())
        m_Tree.EditNode(GetActiveNode()).m_MetaFlag |= uint32_t(metaFlags);
}

void GenerateTypeTreeTransfer::TransferTypelessSize(uint32_t& size, const char* name, TransferMetaFlags metaFlags)
{
    BeginArrayTransferAt(name, "TypelessData", &size, metaFlags);
    BeginTransfer("data", "UInt8", nullptr, metaFlags);
    SetActiveByteSize(1);
    EndTransfer();
    EndArrayTransfer();
    Align();
}

void GenerateTypeTreeTransfer::SetActiveByteSize(int32_t byteSize)
{
    if (!m_OpenNodes.empty())
        m_Tree.EditNode(GetActiveNode()).m_ByteSize = byteSize;
}
