/*
 * Finds requested fields in data laid out by a stored type tree and computes where each one lies,
 * so that a template with another layout can read them. BeginTransfer opens a node on
 * m_PositionStack and EndTransfer closes it; values are read at the position of the node on top.
 * WalkNode measures stored data, and the child positions found that way are kept in m_Children,
 * which the open nodes share as a stack. Elements also need the entry BeginArrayTransfer puts on
 * m_ArrayStack. Once the reader is out of bounds or a streamed read has failed, lookups below the
 * root find nothing.
 */
#include "Core/Serialize/SafeBinaryRead.h"

#include <climits>

#include "Core/Logging/LogAssert.h"
#include "Core/Serialize/CommonStrings.h"

// The end saturates at the largest size_t instead of wrapping, and TryStreamedElements refuses to
// work with such an end.
SafeBinaryRead::SafeBinaryRead(const TypeTreeIterator& oldBase, size_t basePosition, size_t byteSize, uint32_t flags,
                               MemLabelIdentifier label)
    : TransferBase(flags, label), m_OldBaseType(oldBase), m_BaseBytePosition(basePosition), m_BaseByteSize(byteSize),
      m_EndPosition(byteSize > ~size_t(0) - basePosition ? ~size_t(0) : basePosition + byteSize), m_TypelessDataPosition(kNoPosition),
      m_EmptyElementAllowance(m_BaseByteSize)
{
}

void SafeBinaryRead::PushNode(const TypeTreeIterator& type, const char* typeName, size_t position)
{
    // The new node's children will start at the current end of m_Children, so only the innermost
    // open node may add any. Version 1 holds until the template calls SetVersion.
    m_PositionStack.push_back(StackedInfo{type, typeName, position, 1, m_Children.size(), 0, 0, false});
}

const char* SafeBinaryRead::SetActiveTypeName(const char* typeName)
{
    if (m_PositionStack.empty())
        return nullptr;
    const char* previous = m_PositionStack.back().expectedTypeName;
    m_PositionStack.back().expectedTypeName = typeName;
    return previous;
}

void SafeBinaryRead::MoveOpenNode(size_t position)
{
    StackedInfo& open = m_PositionStack.back();
    m_Children.resize(open.childBegin);
    open.bytePosition = position;
    open.childCount = 0;
    open.cachedChild = 0;
    open.childrenDone = false;
    open.version = 1;
}

// Children become known strictly in order, because each one starts where its predecessor ends: if
// the first lies at 100 and takes 4 bytes, the second is recorded at 104. A failed walk sets
// childrenDone just as the last child does, so it is not tried again.
bool SafeBinaryRead::KnowChild(StackedInfo& info, size_t index)
{
    while (info.childCount <= index)
    {
        if (info.childrenDone)
            return false;
        ++m_NodeVisits;
        if (info.childCount == 0)
        {
            const TypeTreeIterator first = info.type.Children();
            if (first.IsNull())
            {
                info.childrenDone = true;
                return false;
            }
            m_Children.push_back(ChildPosition{first, info.bytePosition});
        }
        else
        {
            const ChildPosition last = m_Children[info.childBegin + info.childCount - 1];
            size_t position = last.bytePosition;
            const TypeTreeIterator next = last.child.Next();
            if (next.IsNull() || !WalkNode(last.child, position))
            {
                info.childrenDone = true;
                return false;
            }
            m_Children.push_back(ChildPosition{next, position});
        }
        ++info.childCount;
    }
    return true;
}

bool SafeBinaryRead::HasEmptyArrayElements(const TypeTreeIterator& node)
{
    for (TypeTreeIterator child = node.Children(); !child.IsNull(); child = child.Next())
    {
        // The first child of an array node is its count, so only the children after it are tested
        // as elements.
        if (node.GetNode().m_IsArray && child != node.Children() && child.GetNode().m_ByteSize == 0)
            return true;
        if (HasEmptyArrayElements(child))
            return true;
    }
    return false;
}

// Alignment padding depends on where the data starts, so a node that aligns, or contains one that
// does, has no constant stride. Only -1 is excluded here; callers that compute with the size check
// for other negative values themselves.
bool SafeBinaryRead::HasFixedSize(const TypeTreeNode& node)
{
    return node.m_ByteSize != -1 && (node.m_MetaFlag & (kAlignBytesMetaFlag | kAnyChildUsesAlignBytesMetaFlag)) == 0;
}

bool SafeBinaryRead::Fail()
{
    m_Cache.ReportCorruption();
    return false;
}

bool SafeBinaryRead::ReadStoredCount(size_t position, int32_t& count)
{
    count = 0;
    m_Cache.ReadAt(count, position);
    if (ConvertEndianess())
        SwapEndianBytes(count);
    return !m_Cache.IsOutOfBounds();
}

bool SafeBinaryRead::WalkNode(const TypeTreeIterator& iterator, size_t& position)
{
    ++m_NodeVisits;
    if (m_Cache.IsOutOfBounds() || position > m_EndPosition)
        return Fail();
    const TypeTreeNode& node = iterator.GetNode();
    // The node's own alignment flag does not matter here, since its padding is added at the end of
    // this method; only padding inside the node makes m_ByteSize unusable.
    if (node.m_ByteSize != -1 && (node.m_MetaFlag & kAnyChildUsesAlignBytesMetaFlag) == 0)
    {
        if (node.m_ByteSize < 0 || size_t(node.m_ByteSize) > m_EndPosition - position)
            return Fail();
        position += size_t(node.m_ByteSize);
    }
    else if (node.m_IsArray)
    {
        int32_t count = 0;
        if (!ReadStoredCount(position, count))
            return false;
        position += 4;
        const size_t remaining = m_EndPosition - position;
        const TypeTreeIterator sizeNode = iterator.Children();
        const TypeTreeIterator element = sizeNode.IsNull() ? TypeTreeIterator() : sizeNode.Next();
        // Every element takes at least one byte, except empty fixed ones.
        if (count < 0 || (count > 0 && element.IsNull()) || size_t(count) > remaining)
            return Fail();
        if (count > 0)
        {
            const TypeTreeNode& elementNode = element.GetNode();
            if (HasFixedSize(elementNode))
            {
                // Both factors are below 2^31, so the 64-bit product cannot overflow before it is
                // compared.
                if (elementNode.m_ByteSize < 0 || uint64_t(count) * uint64_t(elementNode.m_ByteSize) > remaining)
                    return Fail();
                position += size_t(count) * size_t(elementNode.m_ByteSize);
            }
            else
            {
                for (int32_t i = 0; i < count; ++i)
                {
                    const size_t before = position;
                    if (!WalkNode(element, position))
                        return false;
                    // The walk depends only on the data at its position: an
                    // element without bytes is followed by more of the same.
                    if (position == before)
                        break;
                }
            }
        }
    }
    else
    {
        for (TypeTreeIterator child = iterator.Children(); !child.IsNull(); child = child.Next())
        {
            if (!WalkNode(child, position))
                return false;
        }
    }
    // Rounds the absolute position up to a multiple of four: 13 becomes 16, and 16 stays. The
    // result may pass m_EndPosition, which the check at the top of the next walk catches.
    if (node.m_MetaFlag & kAlignBytesMetaFlag)
        position = (position + 3) & ~size_t(3);
    return true;
}

int SafeBinaryRead::BeginTransfer(const char* name, const char* typeName, ConversionFunction* converter, bool acceptAnyType)
{
    if (converter != nullptr)
        *converter = nullptr;
    m_DidReadLastProperty = false;

    if (m_PositionStack.empty())
    {
        // The root is opened even when its name differs, which is only logged, and its type is not
        // compared, so no converter is ever delivered for it.
        if (m_OldBaseType.IsNull())
            return 0;
        if (!TypeTreeStringEquals(m_OldBaseType.Name(), name))
            ErrorString("name != m_OldBaseType.Name ()");
        PushNode(m_OldBaseType, typeName, m_BaseBytePosition);
        return 1;
    }
    if (m_Cache.IsOutOfBounds() || m_StreamedReadFailed)
        return 0;

    StackedInfo& info = m_PositionStack.back();

    // From the last match onwards, by name; then from the first child, by
    // name or by a registered old name. Positions walked once are kept.
    size_t found = ~size_t(0);
    // Starting at the last match itself, not after it, lets repeated requests for "data" hit the
    // same element node at once. With stored fields a, b, c and b matched last, a request for c
    // takes two comparisons; a request for a runs to the end and is found by the second loop.
    for (size_t index = info.cachedChild; KnowChild(info, index); ++index)
    {
        if (TypeTreeStringEquals(m_Children[info.childBegin + index].child.Name(), name))
        {
            found = index;
            break;
        }
    }
    if (found == ~size_t(0))
    {
        for (size_t index = 0; KnowChild(info, index); ++index)
        {
            const char* storedName = m_Children[info.childBegin + index].child.Name();
            if (TypeTreeStringEquals(storedName, name) || IsAllowedNameConversion(info.expectedTypeName, name, storedName))
            {
                found = index;
                break;
            }
        }
    }
    if (found == ~size_t(0) || m_Cache.IsOutOfBounds())
        return 0;

    // This reference into m_PositionStack must not be used after PushNode below, which may
    // reallocate the stack.
    info.cachedChild = found;
    const TypeTreeIterator match = m_Children[info.childBegin + found].child;
    size_t matchPosition = m_Children[info.childBegin + found].bytePosition;

    // An element of an open array: locate element i.
    if (info.type.GetNode().m_IsArray && match != info.type.Children())
    {
        if (m_ArrayStack.empty())
            return 0;
        ArrayPositionInfo& array = m_ArrayStack.back();
        const int32_t index = array.arrayPosition;
        const TypeTreeNode& element = match.GetNode();
        // Elements of varying length are found by walking the ones before them, resuming from the
        // last element located. If elements 0 and 1 take 3 and 5 bytes from position 20, element 1
        // is cached at 23 and element 2 needs one more walk to reach 28. A request for an earlier
        // index starts again from the first element.
        if (!HasFixedSize(element))
        {
            int32_t from = 0;
            size_t elementPosition = matchPosition;
            if (array.cachedArrayPosition <= index)
            {
                from = array.cachedArrayPosition;
                elementPosition = array.cachedBytePosition;
            }
            for (int32_t i = from; i < index; ++i)
            {
                const size_t before = elementPosition;
                if (!WalkNode(match, elementPosition))
                    return 0;
                // Elements without bytes all lie at the same position.
                if (elementPosition == before)
                    break;
            }
            array.cachedArrayPosition = index;
            array.cachedBytePosition = elementPosition;
            matchPosition = elementPosition;
        }
        else
        {
            // Element 3 of 8-byte elements starting at 40 lies at 40 + 24 = 64. The offset is
            // compared with the bytes left rather than added first, so the sum cannot wrap.
            const uint64_t offset = uint64_t(index) * uint64_t(element.m_ByteSize);
            if (element.m_ByteSize < 0 || matchPosition > m_EndPosition || offset > m_EndPosition - matchPosition)
            {
                Fail();
                return 0;
            }
            matchPosition += size_t(offset);
        }
        // Advances on each element lookup, even when the type turns out not to match. Callers that
        // probe the first element therefore set arrayPosition back to 0 before their loop.
        array.arrayPosition++;
    }

    // The node is open from here on, also when -1 is returned: a converter reads at this node's
    // position, and the caller must still call EndTransfer.
    PushNode(match, typeName, matchPosition);

    if (acceptAnyType || TypeTreeStringEquals(match.Type(), typeName))
        return HasFixedSize(match.GetNode()) ? 2 : 1;
    if (converter != nullptr)
        *converter = FindTypeConversion(match.Type(), typeName);
    return -1;
}

void SafeBinaryRead::EndTransfer()
{
    if (!m_PositionStack.empty())
    {
        // Drops the positions of this node's children and leaves those of its parent, which lie
        // before childBegin.
        m_Children.resize(m_PositionStack.back().childBegin);
        m_PositionStack.pop_back();
    }
    // Set again on every close, because lookups of nested fields have cleared it in the meantime.
    m_DidReadLastProperty = true;
}

bool SafeBinaryRead::BeginArrayTransfer(const char* name, const char* typeName, int32_t& size, TransferMetaFlags)
{
    const int result = BeginTransfer(name, typeName, nullptr, false);
    if (result == 0)
        return false;
    // A differing type name is tolerated as long as the stored node is an array. Otherwise the
    // node just opened has to be closed here, since the caller will not call EndArrayTransfer
    // after false.
    if (!m_PositionStack.back().type.GetNode().m_IsArray)
    {
        EndTransfer();
        return false;
    }

    ConversionFunction converter = nullptr;
    const int sizeResult = BeginTransfer("size", "int", &converter, false);
    if (sizeResult > 0)
    {
        int32_t count = 0;
        if (ReadStoredCount(m_PositionStack.back().bytePosition, count))
            size = count;
    }
    else if (sizeResult < 0 && converter != nullptr)
    {
        converter(&size, *this);
    }
    if (sizeResult != 0)
        EndTransfer();

    // INT32_MAX marks the cache as empty: no index reaches it, so the first lookup starts from the
    // first element.
    m_ArrayStack.push_back(ArrayPositionInfo{0, kNoPosition, INT32_MAX});
    return true;
}

void SafeBinaryRead::EndArrayTransfer()
{
    if (!m_ArrayStack.empty())
        m_ArrayStack.pop_back();
    EndTransfer();
}

// Must be called with the array node open and before anything is resized to the count. Dividing
// the bytes left avoids an overflowing product: with 100 bytes left and 8-byte elements, counts up
// to 12 pass. Elements without a known positive size are first assumed to take one byte each.
bool SafeBinaryRead::IsValidArrayCount(int32_t count)
{
    if (m_Cache.IsOutOfBounds())
        return false;
    const StackedInfo& array = m_PositionStack.back();
    const size_t remaining = array.bytePosition < m_EndPosition ? m_EndPosition - array.bytePosition : 0;
    const TypeTreeIterator sizeNode = array.type.Children();
    const TypeTreeIterator element = sizeNode.IsNull() ? TypeTreeIterator() : sizeNode.Next();
    size_t elementSize = 1;
    if (!element.IsNull() && HasFixedSize(element.GetNode()) && element.GetNode().m_ByteSize > 0)
        elementSize = size_t(element.GetNode().m_ByteSize);
    if (count < 0 || size_t(count) > remaining / elementSize)
        return Fail();
    if (count == 0 || element.IsNull() || (HasFixedSize(element.GetNode()) && element.GetNode().m_ByteSize > 0))
        return true;
    // Does an element take any bytes? The first one tells for all.
    const size_t dataPosition = array.bytePosition + 4;
    size_t position = dataPosition;
    if (!WalkNode(element, position))
        return false;
    if (position != dataPosition)
        return true;
    // Such elements use up no data, so the bytes left cannot limit them across several arrays. In
    // an object of 100 bytes, an array of 60 leaves an allowance of 40, and a second array of 60
    // is refused.
    if (size_t(count) > m_EmptyElementAllowance)
        return Fail();
    m_EmptyElementAllowance -= size_t(count);
    return true;
}

void SafeBinaryRead::SetVersion(int version)
{
    if (!m_PositionStack.empty())
        m_PositionStack.back().version = version;
}

// Compares the stored version with the one the template gave to SetVersion. For data stored as
// version 2 and a template at 3, this is false while IsOldVersion(2) and
// IsVersionSmallerOrEqual(2) are true. With no node open this answers true and the other two
// false.
bool SafeBinaryRead::IsCurrentVersion() const
{
    if (m_PositionStack.empty())
        return true;
    const StackedInfo& info = m_PositionStack.back();
    return info.type.GetNode().m_Version == info.version;
}

bool SafeBinaryRead::IsOldVersion(int version) const
{
    return !m_PositionStack.empty() && m_PositionStack.back().type.GetNode().m_Version == version;
}

bool SafeBinaryRead::IsVersionSmallerOrEqual(int version) const
{
    return !m_PositionStack.empty() && m_PositionStack.back().type.GetNode().m_Version <= version;
}

TypeTreeIterator SafeBinaryRead::GetActiveOldTypeTree() const
{
    return m_PositionStack.empty() ? TypeTreeIterator() : m_PositionStack.back().type;
}

size_t SafeBinaryRead::GetActivePosition() const
{
    return m_PositionStack.empty() ? m_BaseBytePosition : m_PositionStack.back().bytePosition;
}

void SafeBinaryRead::TransferTypelessSize(uint32_t& size, const char* name, TransferMetaFlags)
{
    // Cleared first, so that a missing or inconsistent field cannot leave the position of an
    // earlier one for TransferTypelessData.
    m_TypelessDataPosition = kNoPosition;
    int32_t count = int32_t(size);
    if (!BeginArrayTransfer(name, "TypelessData", count))
        return;
    const size_t dataPosition = m_PositionStack.back().bytePosition + 4;
    // The bytes start after the four-byte count, and the size is compared with what remains from
    // there. Testing dataPosition against the end first keeps the subtraction from wrapping.
    if (IsValidArrayCount(count) && dataPosition <= m_EndPosition && size_t(count) <= m_EndPosition - dataPosition)
    {
        size = uint32_t(count);
        m_TypelessDataPosition = dataPosition;
    }
    else if (!m_Cache.IsOutOfBounds())
    {
        Fail();
    }
    // The array is closed before its bytes are read; m_TypelessDataPosition carries their place
    // over to TransferTypelessData.
    EndArrayTransfer();
}

void SafeBinaryRead::TransferTypelessData(uint32_t size, void* data, TransferMetaFlags)
{
    if (size == 0 || data == nullptr || m_TypelessDataPosition == kNoPosition)
        return;
    // The size comes from the caller and may differ from the announced one, so it is checked
    // again. The stored position never exceeds m_EndPosition, which keeps the subtraction valid.
    if (size > m_EndPosition - m_TypelessDataPosition)
    {
        Fail();
        return;
    }
    m_Cache.ReadAt(data, m_TypelessDataPosition, size);
    // Each announced position serves one read; another call does nothing until
    // TransferTypelessSize succeeds again.
    m_TypelessDataPosition = kNoPosition;
}
