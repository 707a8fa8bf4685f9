/*
 * Moves the fields of whole script objects through the serializers so that tests can compare bytes
 * or round trips. Write produces a byte buffer that Read consumes in the same field order, while
 * GenerateTree describes a class's layout, which SafeRead then uses to match stored data to fields
 * by name. All four go through TransferScriptInstance with a different transfer type.
 */
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "Core/Containers/dynamic_array.h"
#include "Core/Serialize/GenerateTypeTreeTransfer.h"
#include "Core/Serialize/MemoryCacheReader.h"
#include "Core/Serialize/MemoryCacheWriter.h"
#include "Core/Serialize/SafeBinaryRead.h"
#include "Core/Serialize/StreamedBinaryRead.h"
#include "Core/Serialize/StreamedBinaryWrite.h"
#include "Runtime/Simulation/Scripting/ScriptingBackend.h"
#include "Runtime/Simulation/Scripting/Serialization/ScriptSerialization.h"

// Transfers of whole script objects for the field serialization tests.
namespace ScriptSerializationTestSupport
{
using Trellis::ScriptObject;

typedef dynamic_array<uint8_t> Bytes;
typedef std::vector<uint8_t> ByteList;

inline ByteList ToList(const Bytes& bytes)
{
    return ByteList(bytes.begin(), bytes.end());
}

inline Bytes FromList(const ByteList& list)
{
    Bytes bytes(kMemTempAlloc);
    for (uint8_t byte : list)
        bytes.push_back(byte);
    return bytes;
}

inline Bytes Write(ScriptObject* object, uint32_t flags = 0, ScriptSerializationCache* cache = nullptr)
{
    Bytes buffer(kMemTempAlloc);
    MemoryCacheWriter cacher(buffer);
    StreamedBinaryWrite transfer(flags);
    transfer.GetCachedWriter().InitWrite(cacher);
    TransferScriptInstance(transfer, object, object->m_Class, cache);
    // The writer is cached, so writing has to be completed before the buffer is handed back.
    EXPECT_TRUE(transfer.GetCachedWriter().CompleteWriting());
    return buffer;
}

// True when the data was consistent and read to its end.
template <bool kSwap = false>
inline bool Read(ScriptObject* object, const Bytes& buffer, uint32_t flags = 0, ScriptSerializationCache* cache = nullptr)
{
    MemoryCacheReader cacher(buffer);
    StreamedBinaryRead<kSwap> transfer(flags);
    transfer.GetCachedReader().InitRead(cacher, 0, buffer.size());
    TransferScriptInstance(transfer, object, object->m_Class, cache);
    // The end position is compared with the size because a layout mismatch can leave bytes unread
    // without any read error; such a read returns false as well.
    const size_t end = transfer.GetCachedReader().End();
    return !transfer.HasReadError() && end == buffer.size();
}

inline void GenerateTree(ScriptingClassPtr klass, TypeTree& tree, ScriptObject* instance = nullptr)
{
    // The instance may be left null, as the tree describes the class. The fields are placed under
    // a root named "Base" with the class's name as its type, the same pair SafeRead opens.
    GenerateTypeTreeTransfer transfer(tree, 0, nullptr, 0);
    transfer.BeginTransfer("Base", ScriptingClassGetName(klass), nullptr, kNoTransferMetaFlags);
    TransferScriptInstance(transfer, instance, klass, nullptr);
    transfer.EndTransfer();
}

// Reads `data`, stored with the layout `tree`, into the object by field names
// (byte-swapped data with kSwapEndianess).
inline void SafeRead(ScriptObject* object, const TypeTree& tree, const Bytes& data, uint32_t flags = 0)
{
    MemoryCacheReader cacher(data);
    SafeBinaryRead transfer(tree.Root(), 0, data.size(), flags, kMemTempAlloc);
    transfer.GetCachedReader().InitRead(cacher, 0, data.size());
    // The root has to be entered by hand, since TransferScriptInstance handles just what lies
    // below it. If stored and current class names do not match here, the assertion leaves the
    // function before any field is touched.
    ASSERT_EQ(1, transfer.BeginTransfer("Base", ScriptingClassGetName(object->m_Class), nullptr, true));
    TransferScriptInstance(transfer, object, object->m_Class, nullptr);
    transfer.EndTransfer();
    EXPECT_FALSE(transfer.HasReadError());
}

} // namespace ScriptSerializationTestSupport
