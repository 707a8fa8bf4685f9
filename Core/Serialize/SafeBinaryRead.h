#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <utility>
#include <vector>

#include "Core/Allocator/STLAllocator.h"
#include "Core/Serialize/CachedReader.h"
#include "Core/Serialize/CommonStrings.h"
#include "Core/Serialize/GenerateTypeTreeTransfer.h"
#include "Core/Serialize/SerializeTraits.h"
#include "Core/Serialize/StreamedBinaryRead.h"
#include "Core/Serialize/SwapEndianBytes.h"
#include "Core/Serialize/TransferBase.h"
#include "Core/Serialize/TypeTree.h"
#include "Core/Serialize/TypeTreeConversion.h"

// Reads data whose stored layout, described by the stored type tree, may
// differ from the current template. Each field the template asks for is
// looked up by name among the stored fields (renamed fields through the
// renamed-field table), its position is computed from the stored tree, and
// it is read when the stored type equals the requested one, else handed to a
// registered converter. Missing fields keep their values; stored fields the
// template no longer asks for are skipped.
//
// Every count and size found in the data is checked against the object's
// bytes before it is used; an inconsistent one reports the corruption message
// once, and the field it belongs to keeps its value.
//
// The work is linear in the object's size: the positions of an open node's
// children are kept once walked, so a field is found without walking the
// fields before it again; a stored element that takes no bytes ends the walk
// of its array (every later one is the same), and all the arrays of elements
// without bytes together hold at most as many elements as the object has
// bytes. Arrays of structures whose stored layout is the current one are read
// by the streamed read.
class SafeBinaryRead : public TransferBase
{
public:
    // Reads the object stored at [basePosition, basePosition + byteSize) whose
    // layout is the tree under `oldBase`. The caller attaches the reader:
    //     transfer.GetCachedReader().InitRead(cacher, basePosition, byteSize);
    SafeBinaryRead(const TypeTreeIterator& oldBase, size_t basePosition, size_t byteSize, uint32_t flags, MemLabelIdentifier label);

    static constexpr bool IsReading() { return true; }
    static constexpr bool IsSafeBinaryRead() { return true; }

    CachedReader& GetCachedReader() { return m_Cache; }
    bool HasReadError() const { return m_Cache.IsOutOfBounds() || m_StreamedReadFailed; }

    // 0: no such stored field (do not call EndTransfer); 1: found with an
    // acceptable type; 2: as 1 and of fixed size without padding; -1: found
    // with another type, `converter` (when given) receives the registered
    // converter or null.
    int BeginTransfer(const char* name, const char* typeName, ConversionFunction* converter, bool acceptAnyType);
    void EndTransfer();
    // Opens the array node and delivers the stored count; false (count
    // unchanged) when there is no such array.
    bool BeginArrayTransfer(const char* name, const char* typeName, int32_t& size, TransferMetaFlags = kNoTransferMetaFlags);
    void EndArrayTransfer();
    // Whether the field closed last was present in the stored data.
    bool DidReadLastProperty() const { return m_DidReadLastProperty; }
    // Stored nodes stepped over or walked so far: the measure of the work done.
    size_t GetNodeVisits() const { return m_NodeVisits; }

    void SetVersion(int version);
    bool IsCurrentVersion() const;
    bool IsOldVersion(int version) const;
    bool IsVersionSmallerOrEqual(int version) const;

    // Positions come from the stored tree; the stream itself is never aligned.
    void Align() {}

    template <class T> void TransferRoot(T& object, const char* className)
    {
        ConversionFunction converter = nullptr;
        const int result = BeginTransfer("Base", className, &converter, true);
        if (result > 0)
            SerializeTraits<T>::Transfer(object, *this);
        else if (result < 0 && converter != nullptr)
            converter(&object, *this);
        if (result != 0)
            EndTransfer();
    }

    template <class T> void Transfer(T& data, const char* name, TransferMetaFlags metaFlags = kNoTransferMetaFlags)
    {
        TransferWithTypeString(data, name, SerializeTraits<T>::GetTypeString(), metaFlags);
    }

    template <class T>
    void TransferWithTypeString(T& data, const char* name, const char* typeName, TransferMetaFlags = kNoTransferMetaFlags)
    {
        ConversionFunction converter = nullptr;
        const int result = BeginTransfer(name, typeName, &converter, SafeBinaryReadAcceptsAnyType<T>::value);
        if (result == 0)
            return;
        if (result > 0)
            SerializeTraits<T>::Transfer(data, *this);
        else if (converter != nullptr)
            converter(&data, *this);
        EndTransfer();
    }

    template <class T> void TransferBasicData(T& data)
    {
        if (m_PositionStack.empty())
            return;
        ReadStoredValue(data);
    }

    // The value of the open stored field, read at its position in the stored
    // byte order; for converters. Left unchanged when it cannot be read.
    template <class T> void ReadStoredValue(T& data)
    {
        const size_t position = m_PositionStack.back().bytePosition;
        if constexpr (std::is_same_v<T, bool>)
        {
            uint8_t stored = 0;
            m_Cache.ReadAt(stored, position);
            if (!m_Cache.IsOutOfBounds())
                data = stored != 0;
        }
        else
        {
            T value;
            m_Cache.ReadAt(value, position);
            if (ConvertEndianess())
                SwapEndianBytes(value);
            if (!m_Cache.IsOutOfBounds())
                data = value;
        }
    }

    // Reads `count` elements of the open array: `read(i)` transfers the
    // children of element i while it is the open node. Stored elements of a
    // fixed size are looked up once and then placed at start + size x i;
    // others are looked up one by one, and one that is missing or of another
    // type is not read.
    template <class ReadElement> void ReadArrayElements(int32_t count, const char* typeName, bool acceptAnyType, ReadElement read)
    {
        if (count <= 0)
            return;
        const int first = BeginTransfer("data", typeName, nullptr, acceptAnyType);
        if (first == 0)
            return;
        m_ArrayStack.back().arrayPosition = 0;
        if (first == 2)
        {
            ReadFixedSizeElements(count, read);
            return;
        }
        EndTransfer();
        for (int32_t i = 0; i < count; ++i)
        {
            const int result = BeginTransfer("data", typeName, nullptr, acceptAnyType);
            if (result == 0)
                continue;
            if (result > 0)
                read(i);
            EndTransfer();
        }
    }

    // Makes the open node known by another type name for the renamed fields
    // registered under that name (a script component's fields belong to its
    // script class) and answers the name it had. The text must stay alive
    // while the node is open; the caller puts the old name back.
    const char* SetActiveTypeName(const char* typeName);

    // The open stored node and the absolute position of its data.
    TypeTreeIterator GetActiveOldTypeTree() const;
    size_t GetActivePosition() const;

    template <class T> void TransferSTLStyleArray(T& data, TransferMetaFlags = kNoTransferMetaFlags)
    {
        typedef typename T::value_type Element;
        int32_t count = int32_t(data.size());
        if (!BeginArrayTransfer("Array", "Array", count))
            return;
        if (!IsValidArrayCount(count))
        {
            EndArrayTransfer();
            return;
        }
        if constexpr (SerializeDetail::IsRawArray<T>())
        {
            if (TryReadRawArray(data, count))
            {
                EndArrayTransfer();
                return;
            }
        }
        if constexpr (std::is_same_v<Element, bool>)
        {
            SerializeDetail::ResizeForRead(data, size_t(count), GetMemLabel());
            size_t index = 0;
            ForEachElement<bool>(
                count, [&](bool& value) { value = data[index]; }, [&](bool& value) { data[index++] = value; });
        }
        else
        {
            SerializeDetail::ResizeForRead(data, size_t(count), GetMemLabel());
            auto element = data.begin();
            ForEachElementInPlace(count, [&]() -> Element& { return *element++; });
        }
        EndArrayTransfer();
    }

    template <class T> void TransferSTLStyleSet(T& data, TransferMetaFlags = kNoTransferMetaFlags)
    {
        typedef typename T::value_type Element;
        int32_t count = int32_t(data.size());
        if (!BeginArrayTransfer("Array", "Array", count))
            return;
        if (IsValidArrayCount(count))
        {
            data.clear();
            ForEachElement<Element>(
                count, [](Element&) {}, [&](Element& element) { data.insert(std::move(element)); });
        }
        EndArrayTransfer();
    }

    template <class T> void TransferSTLStyleMap(T& data, TransferMetaFlags = kNoTransferMetaFlags)
    {
        typedef std::pair<typename T::key_type, typename T::mapped_type> Element;
        int32_t count = int32_t(data.size());
        if (!BeginArrayTransfer("Array", "Array", count))
            return;
        if (IsValidArrayCount(count))
        {
            data.clear();
            ForEachElement<Element>(
                count, [](Element&) {}, [&](Element& element) { data.insert(std::move(element)); });
        }
        EndArrayTransfer();
    }

    // The size of the stored raw bytes; unchanged when the field is missing
    // or its size is inconsistent (TransferTypelessData then reads nothing).
    void TransferTypelessSize(uint32_t& size, const char* name, TransferMetaFlags = kNoTransferMetaFlags);
    void TransferTypelessData(uint32_t size, void* data, TransferMetaFlags = kNoTransferMetaFlags);

private:
    struct StackedInfo
    {
        TypeTreeIterator type;
        const char* expectedTypeName;
        size_t bytePosition;
        int version;
        // The node's children whose positions are known: m_Children from
        // childBegin on, childCount of them; the last match among them.
        size_t childBegin;
        size_t childCount;
        size_t cachedChild;
        bool childrenDone;
    };
    struct ChildPosition
    {
        TypeTreeIterator child;
        size_t bytePosition;
    };
    struct ArrayPositionInfo
    {
        int32_t arrayPosition;
        size_t cachedBytePosition;
        int32_t cachedArrayPosition;
    };

    // Advances `position` past the stored data of `node`; false (after
    // reporting) when the data is inconsistent with the tree.
    bool WalkNode(const TypeTreeIterator& node, size_t& position);
    void PushNode(const TypeTreeIterator& type, const char* typeName, size_t position);
    // Places the open node at another position (the next element of an
    // array), forgetting the positions of its children.
    void MoveOpenNode(size_t position);
    // Makes child `index` of the open node known, walking its predecessor;
    // false when there is no such child or the data is inconsistent.
    bool KnowChild(StackedInfo& info, size_t index);
    bool ReadStoredCount(size_t position, int32_t& count);
    bool Fail();
    static bool HasFixedSize(const TypeTreeNode& node);
    // The open array's count fits in the bytes left and, for elements that
    // take no bytes, in what is left of the object's allowance; reports
    // otherwise.
    bool IsValidArrayCount(int32_t count);

    // Whether an array under the node has elements of no bytes: the streamed
    // read does not bound those, so such layouts keep the safe read.
    static bool HasEmptyArrayElements(const TypeTreeIterator& node);

    // Element layouts of arrays shorter than this are not compared.
    static constexpr int32_t kStreamedElementsMinimum = 8;

    template <class Element> struct ElementHolder
    {
        Element data{};
        template <class TransferFunction> void Transfer(TransferFunction& transfer) { transfer.Transfer(data, "data"); }
    };

    // Reads `count` elements with the streamed read when the open stored
    // element has the layout the template would write; false (nothing read)
    // otherwise.
    template <class Element, class Next> bool TryStreamedElements(int32_t count, Next& next)
    {
        if constexpr (SerializeTraits<Element>::IsBasicType() || !std::is_default_constructible_v<Element>)
            return false;
        else
        {
            if (count < kStreamedElementsMinimum || m_Cache.GetCacher() == nullptr || m_EndPosition == ~size_t(0))
                return false;
            const StackedInfo& stored = m_PositionStack.back();
            ElementHolder<Element> holder;
            TypeTree current;
            GenerateTypeTreeTransfer generate(current, m_Flags, &holder, int32_t(sizeof(holder)));
            generate.TransferRoot(holder, "Base");
            const TypeTreeIterator element = current.Root().Children();
            if (element.IsNull() || HasEmptyArrayElements(element) || !TypeTreesEqual(stored.type, element))
                return false;
            const size_t start = stored.bytePosition;
            if (ConvertEndianess())
                ReadStreamedElements<Element, true>(start, count, next);
            else
                ReadStreamedElements<Element, false>(start, count, next);
            return true;
        }
    }

    template <class Element, bool kSwap, class Next> void ReadStreamedElements(size_t start, int32_t count, Next& next)
    {
        StreamedBinaryRead<kSwap> streamed(m_Flags, m_MemLabel);
        CachedReader& reader = streamed.GetCachedReader();
        reader.SetResourceImage(m_Cache.GetResourceImageGroup());
        reader.InitRead(*m_Cache.GetCacher(), start, m_EndPosition - start);
        for (int32_t i = 0; i < count && !reader.IsOutOfBounds(); ++i)
            SerializeTraits<Element>::Transfer(next(), streamed);
        // The streamed reader has reported; this one refuses the rest.
        m_StreamedReadFailed = reader.IsOutOfBounds();
        reader.End();
        m_NodeVisits += size_t(count);
    }

    // Reads an array of plain values with one positioned read when the stored
    // elements are the requested type at their own size.
    template <class T> bool TryReadRawArray(T& data, int32_t count)
    {
        typedef typename T::value_type Element;
        if (count == 0)
        {
            SerializeDetail::ResizeForRead(data, 0, GetMemLabel());
            return true;
        }
        const TypeTreeIterator element = m_PositionStack.back().type.Children().Next();
        if (element.IsNull() || !HasFixedSize(element.GetNode()) || element.GetNode().m_ByteSize != int32_t(sizeof(Element)) ||
            !TypeTreeStringEquals(element.Type(), SerializeTraits<Element>::GetTypeString()))
            return false;
        const int result = BeginTransfer("data", SerializeTraits<Element>::GetTypeString(), nullptr, false);
        if (result != 2)
        {
            if (result != 0)
                EndTransfer();
            return false;
        }
        const size_t position = m_PositionStack.back().bytePosition;
        EndTransfer();
        SerializeDetail::ResizeForRead(data, size_t(count), GetMemLabel());
        m_Cache.ReadAt(&data[0], position, size_t(count) * sizeof(Element));
        if constexpr (sizeof(Element) > 1)
        {
            if (ConvertEndianess())
            {
                for (Element& value : data)
                    SwapEndianBytes(value);
            }
        }
        return true;
    }

    // With element 0 open and of a fixed size: element i lies at
    // start + size x i, so it is placed there without a lookup.
    template <class ReadElement> void ReadFixedSizeElements(int32_t count, ReadElement&& read)
    {
        StackedInfo& info = m_PositionStack.back();
        const size_t start = info.bytePosition;
        const size_t byteSize = size_t(info.type.GetNode().m_ByteSize);
        for (int32_t i = 0; i < count; ++i)
        {
            MoveOpenNode(start + size_t(i) * byteSize);
            m_ArrayStack.back().arrayPosition++;
            read(i);
        }
        EndTransfer();
    }

    // Runs the element template on `next()` for each element in place.
    template <class Next> void ForEachElementInPlace(int32_t count, Next next)
    {
        typedef std::remove_reference_t<decltype(next())> Element;
        if (count <= 0)
            return;
        const char* typeName = SerializeTraits<Element>::GetTypeString();
        const bool acceptAny = SafeBinaryReadAcceptsAnyType<Element>::value;
        const int first = BeginTransfer("data", typeName, nullptr, acceptAny);
        if (first == 0)
            return;
        m_ArrayStack.back().arrayPosition = 0;
        if (first == 2)
        {
            ReadFixedSizeElements(count, [&](int32_t) { SerializeTraits<Element>::Transfer(next(), *this); });
            return;
        }
        if (first > 0 && TryStreamedElements<Element>(count, next))
        {
            EndTransfer();
            return;
        }
        EndTransfer();
        for (int32_t i = 0; i < count; ++i)
        {
            Element& element = next();
            ConversionFunction converter = nullptr;
            const int result = BeginTransfer("data", typeName, &converter, acceptAny);
            if (result == 0)
                continue;
            if (result > 0)
                SerializeTraits<Element>::Transfer(element, *this);
            else if (converter != nullptr)
                converter(&element, *this);
            EndTransfer();
        }
    }

    // The same over temporary elements: `prepare` fills one before it is
    // read, `store` takes it afterwards.
    template <class Element, class Prepare, class Store> void ForEachElement(int32_t count, Prepare prepare, Store store)
    {
        Element element{};
        bool pending = false;
        auto next = [&]() -> Element&
        {
            if (pending)
                store(element);
            element = Element{};
            prepare(element);
            pending = true;
            return element;
        };
        ForEachElementInPlace(count, next);
        if (pending)
            store(element);
    }

    CachedReader m_Cache;
    TypeTreeIterator m_OldBaseType;
    size_t m_BaseBytePosition;
    size_t m_BaseByteSize;
    size_t m_EndPosition;
    std::vector<StackedInfo, stl_allocator<StackedInfo, kMemSerialization>> m_PositionStack;
    std::vector<ArrayPositionInfo, stl_allocator<ArrayPositionInfo, kMemSerialization>> m_ArrayStack;
    std::vector<ChildPosition, stl_allocator<ChildPosition, kMemSerialization>> m_Children;
    // Where the bytes announced by TransferTypelessSize start; kNoPosition when none.
    size_t m_TypelessDataPosition;
    bool m_DidReadLastProperty = false;
    bool m_StreamedReadFailed = false;
    size_t m_NodeVisits = 0;
    // Elements that take no bytes still to be allowed in this object.
    size_t m_EmptyElementAllowance;

    static constexpr size_t kNoPosition = ~size_t(0);
};
