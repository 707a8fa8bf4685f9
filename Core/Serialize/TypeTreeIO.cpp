#include <cstring>

#include "Core/Logging/LogAssert.h"
#include "Core/Serialize/CommonStrings.h"
#include "Core/Serialize/SwapEndianBytes.h"
#include "Core/Serialize/TypeTree.h"

namespace
{
const char kInvalidHeaderMessage[] = "Fatal error while reading file. Header is invalid!";

void ReportInvalidHeader()
{
    ErrorString(kInvalidHeaderMessage);
}

// Bounds-checked reads of stored values; a read that does not fit fails and
// leaves the cursor where it was.
class StoredDataReader
{
public:
    StoredDataReader(const uint8_t* cursor, const uint8_t* end, bool swapEndian) : m_Cursor(cursor), m_End(end), m_Swap(swapEndian) {}

    const uint8_t* GetCursor() const { return m_Cursor; }
    size_t GetRemaining() const { return size_t(m_End - m_Cursor); }

    template <class T> bool Read(T& value)
    {
        if (GetRemaining() < sizeof(T))
            return false;
        std::memcpy(&value, m_Cursor, sizeof(T));
        m_Cursor += sizeof(T);
        if (m_Swap)
            SwapEndianBytes(value);
        return true;
    }

    // A NUL-terminated string lying wholly before the end.
    bool ReadString(const char*& string)
    {
        const void* nul = std::memchr(m_Cursor, '\0', GetRemaining());
        if (nul == nullptr)
            return false;
        string = reinterpret_cast<const char*>(m_Cursor);
        m_Cursor = static_cast<const uint8_t*>(nul) + 1;
        return true;
    }

private:
    const uint8_t* m_Cursor;
    const uint8_t* m_End;
    bool m_Swap;
};

bool ReadRecursiveNode(TypeTree& tree, const TypeTreeIterator& node, StoredDataReader& reader, int version)
{
    if (node.GetNode().m_Depth > kMaxTypeTreeDepth)
    {
        ReportInvalidHeader();
        return false;
    }

    const char* typeName;
    const char* fieldName;
    int32_t byteSize;
    if (!reader.ReadString(typeName) || !reader.ReadString(fieldName) || !reader.Read(byteSize))
        return false;
    // Older writers named the 32-bit integers differently.
    if (std::strcmp(typeName, "SInt32") == 0)
        typeName = "int";
    else if (std::strcmp(typeName, "UInt32") == 0)
        typeName = "unsigned int";
    tree.SetTypeName(node, typeName);
    tree.SetFieldName(node, fieldName);

    int32_t index = -1;
    int32_t isArray;
    int32_t nodeVersion;
    uint32_t metaFlags = 0;
    if (version == 3)
    {
        if (!reader.Read(isArray) || !reader.Read(nodeVersion))
            return false;
    }
    else
    {
        int32_t skipped;
        if (version == 2 && !reader.Read(skipped))
            return false;
        if (!reader.Read(index) || !reader.Read(isArray) || !reader.Read(nodeVersion) || !reader.Read(metaFlags))
            return false;
    }

    TypeTreeNode& record = tree.EditNode(node);
    record.m_ByteSize = byteSize;
    record.m_Index = index;
    record.m_IsArray = uint8_t(isArray);
    record.m_Version = int16_t(nodeVersion);
    record.m_MetaFlag = metaFlags;

    int32_t childCount;
    if (!reader.Read(childCount))
        return false;
    if (childCount < 0 || childCount > kMaxTypeTreeChildCount)
    {
        ReportInvalidHeader();
        return false;
    }
    for (int32_t i = 0; i < childCount; ++i)
    {
        const TypeTreeIterator child = tree.AddChild(node);
        if (!ReadRecursiveNode(tree, child, reader, version))
            return false;
    }
    return true;
}

bool IsValidStringReference(int32_t reference, size_t stringBufferSize, size_t endOfLastString)
{
    const uint32_t bits = uint32_t(reference);
    if (bits & kCommonStringReferenceBit)
        return (bits & ~kCommonStringReferenceBit) < kCommonStringTableSize;
    // The string must end with a NUL inside the buffer.
    return bits < stringBufferSize && bits < endOfLastString;
}

// Stored flat trees are outside data: every string reference must lie in its
// table and the depths must describe one pre-order tree within the limits of
// the recursive form.
bool IsValidFlatTree(const TypeTreeArray<TypeTreeNode>& nodes, const TypeTreeArray<char>& stringBuffer)
{
    size_t endOfLastString = 0;
    for (size_t i = stringBuffer.size(); i-- > 0;)
    {
        if (stringBuffer[i] == '\0')
        {
            endOfLastString = i + 1;
            break;
        }
    }

    // childCounts[d] counts the children of the latest node of depth d.
    int32_t childCounts[kMaxTypeTreeDepth + 1] = {};
    for (size_t i = 0; i < nodes.size(); ++i)
    {
        const TypeTreeNode& node = nodes[i];
        if (!IsValidStringReference(node.m_TypeStrOffset, stringBuffer.size(), endOfLastString) ||
            !IsValidStringReference(node.m_NameStrOffset, stringBuffer.size(), endOfLastString))
            return false;

        const int depth = node.m_Depth;
        if (i == 0 ? depth != 0 : (depth == 0 || depth > nodes[i - 1].m_Depth + 1))
            return false;
        if (depth > kMaxTypeTreeDepth)
            return false;
        childCounts[depth] = 0;
        if (depth > 0 && ++childCounts[depth - 1] > kMaxTypeTreeChildCount)
            return false;
    }
    return true;
}

bool ReadFlatTree(TypeTreeArray<TypeTreeNode>& nodes, TypeTreeArray<char>& stringBuffer, const uint8_t*& cursor, const uint8_t* end,
                  bool swapEndian)
{
    StoredDataReader reader(cursor, end, swapEndian);
    uint32_t nodeCount;
    uint32_t stringBufferSize;
    if (!reader.Read(nodeCount) || !reader.Read(stringBufferSize))
        return false;
    const uint64_t nodeBytes = uint64_t(nodeCount) * sizeof(TypeTreeNode);
    if (nodeBytes + stringBufferSize > reader.GetRemaining())
        return false;

    const uint8_t* data = reader.GetCursor();
    nodes.resize(nodeCount);
    if (nodeCount > 0)
        std::memcpy(nodes.data(), data, size_t(nodeBytes));
    stringBuffer.assign(data + nodeBytes, data + nodeBytes + stringBufferSize);
    cursor = data + nodeBytes + stringBufferSize;

    if (swapEndian)
    {
        for (TypeTreeNode& node : nodes)
        {
            SwapEndianBytes(node.m_Version);
            SwapEndianBytes(node.m_TypeStrOffset);
            SwapEndianBytes(node.m_NameStrOffset);
            SwapEndianBytes(node.m_ByteSize);
            SwapEndianBytes(node.m_Index);
            SwapEndianBytes(node.m_MetaFlag);
        }
    }

    if (!IsValidFlatTree(nodes, stringBuffer))
    {
        ReportInvalidHeader();
        return false;
    }
    return true;
}

// ---------------------------------------------------------------------------
// Writing

class StoredDataWriter
{
public:
    StoredDataWriter(TypeTreeByteArray& output, bool swapEndian) : m_Output(output), m_Swap(swapEndian) {}

    template <class T> void Write(T value)
    {
        if (m_Swap)
            SwapEndianBytes(value);
        WriteBytes(&value, sizeof(T));
    }

    void WriteString(const char* string)
    {
        if (string == nullptr)
            string = "";
        WriteBytes(string, std::strlen(string) + 1);
    }

    void WriteBytes(const void* data, size_t size)
    {
        const uint8_t* bytes = static_cast<const uint8_t*>(data);
        m_Output.insert(m_Output.end(), bytes, bytes + size);
    }

private:
    TypeTreeByteArray& m_Output;
    bool m_Swap;
};

void WriteRecursiveNode(const TypeTreeIterator& node, StoredDataWriter& writer, int version)
{
    const TypeTreeNode& record = node.GetNode();
    writer.WriteString(node.Type());
    writer.WriteString(node.Name());
    writer.Write<int32_t>(record.m_ByteSize);
    if (version == 3)
    {
        writer.Write<int32_t>(record.m_IsArray);
        writer.Write<int32_t>(record.m_Version);
    }
    else
    {
        if (version == 2)
            writer.Write<int32_t>(0);
        writer.Write<int32_t>(record.m_Index);
        writer.Write<int32_t>(record.m_IsArray);
        writer.Write<int32_t>(record.m_Version);
        writer.Write<uint32_t>(record.m_MetaFlag);
    }

    int32_t childCount = 0;
    for (TypeTreeIterator child = node.Children(); !child.IsNull(); child = child.Next())
        ++childCount;
    writer.Write<int32_t>(childCount);
    for (TypeTreeIterator child = node.Children(); !child.IsNull(); child = child.Next())
        WriteRecursiveNode(child, writer, version);
}
} // namespace

bool ReadTypeTree(TypeTree& tree, const uint8_t*& cursor, const uint8_t* end, int fileFormatVersion, bool swapEndian)
{
    if (cursor == nullptr || end == nullptr || cursor > end)
        return false;

    // Reading fills a fresh tree, whatever the caller passed.
    tree = TypeTree();
    if (IsFlatTypeTreeFormat(fileFormatVersion))
        return ReadFlatTree(tree.m_Nodes, tree.m_StringBuffer, cursor, end, swapEndian);

    StoredDataReader reader(cursor, end, swapEndian);
    const bool ok = ReadRecursiveNode(tree, tree.Root(), reader, fileFormatVersion);
    cursor = reader.GetCursor();
    return ok;
}

bool WriteTypeTree(const TypeTree& tree, TypeTreeByteArray& output, int fileFormatVersion, bool swapEndian)
{
    StoredDataWriter writer(output, swapEndian);
    if (IsFlatTypeTreeFormat(fileFormatVersion))
    {
        const TypeTreeArray<TypeTreeNode>& nodes = tree.GetNodes();
        const TypeTreeArray<char>& stringBuffer = tree.GetStringBuffer();
        writer.Write<uint32_t>(uint32_t(nodes.size()));
        writer.Write<uint32_t>(uint32_t(stringBuffer.size()));
        for (TypeTreeNode node : nodes)
        {
            if (swapEndian)
            {
                SwapEndianBytes(node.m_Version);
                SwapEndianBytes(node.m_TypeStrOffset);
                SwapEndianBytes(node.m_NameStrOffset);
                SwapEndianBytes(node.m_ByteSize);
                SwapEndianBytes(node.m_Index);
                SwapEndianBytes(node.m_MetaFlag);
            }
            writer.WriteBytes(&node, sizeof(node));
        }
        writer.WriteBytes(stringBuffer.data(), stringBuffer.size());
        return true;
    }

    if (tree.GetNodeCount() == 0)
        return false;
    WriteRecursiveNode(tree.Root(), writer, fileFormatVersion);
    return true;
}

bool ReadMetadataString(const uint8_t*& cursor, const uint8_t* end, std::string& output)
{
    const uint8_t* start = cursor;
    const void* nul = start < end ? std::memchr(start, '\0', size_t(end - start)) : nullptr;
    const uint8_t* stop = nul != nullptr ? static_cast<const uint8_t*>(nul) : (start < end ? end : start);
    output.assign(reinterpret_cast<const char*>(start), size_t(stop - start));
    cursor = nul != nullptr ? stop + 1 : stop;
    return true;
}
