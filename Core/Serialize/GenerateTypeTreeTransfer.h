#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "Core/Allocator/STLAllocator.h"
#include "Core/Serialize/SerializeTraits.h"
#include "Core/Serialize/TransferBase.h"
#include "Core/Serialize/TypeTree.h"

// Runs a transfer template and records every field as a node of a type tree:
// name, type name, byte size, array flag, version, index, meta flags, and the
// field's byte offset inside the object described.
class GenerateTypeTreeTransfer : public TransferBase
{
public:
    // Opening the root node starts the tree afresh. The object range gives
    // byte offsets; pass null and 0 when there is no object.
    GenerateTypeTreeTransfer(TypeTree& tree, uint32_t flags, const void* objectStart, int32_t objectSize);
    // For script components: offsets inside the script instance are recorded
    // with the top bit set.
    GenerateTypeTreeTransfer(TypeTree& tree, uint32_t flags, const void* objectStart, int32_t objectSize, const void* scriptDataStart,
                             int32_t scriptDataSize);

    static constexpr bool IsGeneratingTypeTree() { return true; }

    const TypeTree& GetTypeTree() const { return m_Tree; }
    // The open node; null before the root is opened and after it is closed.
    TypeTreeIterator GetActiveNode() const;

    // An object's root: the "Base" node named after its class, around its template.
    template <class T> void TransferRoot(T& object, const char* className)
    {
        BeginTransfer("Base", className, &object, kNoTransferMetaFlags);
        object.Transfer(*this);
        EndTransfer();
    }

    template <class T> void Transfer(T& data, const char* name, TransferMetaFlags metaFlags = kNoTransferMetaFlags)
    {
        TransferWithTypeString(data, name, SerializeTraits<T>::GetTypeString(), metaFlags);
    }

    template <class T>
    void TransferWithTypeString(T& data, const char* name, const char* typeName, TransferMetaFlags metaFlags = kNoTransferMetaFlags)
    {
        BeginTransfer(name, typeName, &data, metaFlags);
        SerializeTraits<T>::Transfer(data, *this);
        EndTransfer();
    }

    template <class T> void TransferBasicData(T&) { SetActiveByteSize(int32_t(sizeof(T))); }

    // A basic field of type T recorded at `member` without a T there to bind
    // to: a value stored in another form than it is kept (a colour's four
    // bytes, stored as one 32-bit value, need not be aligned as one).
    template <class T> void TransferBasicAt(const void* member, const char* name)
    {
        BeginTransfer(name, SerializeTraits<T>::GetTypeString(), member, kNoTransferMetaFlags);
        SetActiveByteSize(int32_t(sizeof(T)));
        EndTransfer();
    }

    // One prototype element named "data" describes every element.
    template <class T> void TransferSTLStyleArray(T& data, TransferMetaFlags metaFlags = kNoTransferMetaFlags)
    {
        int32_t size = int32_t(data.size());
        BeginArrayTransfer("Array", "Array", size, metaFlags);
        typename T::value_type element{};
        Transfer(element, "data", metaFlags);
        EndArrayTransfer();
    }

    template <class T> void TransferSTLStyleSet(T& data, TransferMetaFlags metaFlags = kNoTransferMetaFlags)
    {
        TransferSTLStyleArray(data, metaFlags);
    }

    template <class T> void TransferSTLStyleMap(T& data, TransferMetaFlags metaFlags = kNoTransferMetaFlags)
    {
        int32_t size = int32_t(data.size());
        BeginArrayTransfer("Array", "Array", size, metaFlags);
        std::pair<typename T::key_type, typename T::mapped_type> element{};
        Transfer(element, "data", metaFlags);
        EndArrayTransfer();
    }

    // Opens a field's node; `member` is the field's address or null.
    void BeginTransfer(const char* name, const char* typeName, const void* member, TransferMetaFlags metaFlags);
    void EndTransfer();
    // Opens the array node with its "size" child; the caller transfers one "data" element.
    void BeginArrayTransfer(const char* name, const char* typeName, int32_t& size, TransferMetaFlags metaFlags);
    void EndArrayTransfer();

    // Marks the last field transferred with the padding bit.
    void Align();
    void SetVersion(int version);
    // Fields opened afterwards inherit the flags like any others.
    void AddMetaFlag(TransferMetaFlags metaFlags);

    void TransferTypelessSize(uint32_t& size, const char* name, TransferMetaFlags metaFlags = kNoTransferMetaFlags);
    void TransferTypelessData(uint32_t, void*, TransferMetaFlags = kNoTransferMetaFlags) {}

private:
    void BeginArrayTransferAt(const char* name, const char* typeName, const void* countAddress, TransferMetaFlags metaFlags);
    void SetActiveByteSize(int32_t byteSize);

    TypeTree& m_Tree;
    // Indices of the open nodes, the innermost last.
    std::vector<size_t, stl_allocator<size_t, kMemSerialization>> m_OpenNodes;
    const char* m_ObjectStart;
    int32_t m_ObjectSize;
    const char* m_ScriptDataStart;
    int32_t m_ScriptDataSize;
    int32_t m_IndexCounter = 0;
};
