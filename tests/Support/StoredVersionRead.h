#pragma once

#include <cstdint>

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Core/Serialize/MemoryCacheReader.h"
#include "Runtime/Core/Serialize/TransferKinds.h"

// Reads an object's own stream into another object of its class through the
// checked reader, as if the data had been stored at the class version given:
// the reads of old layouts. True when the read found no error.
inline bool ReadAtStoredVersion(Object& source, Object& into, int version)
{
    dynamic_array<uint8_t> bytes;
    if (!WriteObjectToBuffer(source, bytes, 0))
        return false;
    TypeTree tree;
    GenerateTypeTreeTransfer generate(tree, 0, nullptr, 0);
    source.VirtualRedirectTransfer(generate);
    tree.EditNode(tree.Root()).m_Version = int16_t(version);
    MemoryCacheReader cacher(bytes);
    SafeBinaryRead read(tree.Root(), 0, bytes.size(), 0, into.GetMemoryLabel());
    read.GetCachedReader().InitRead(cacher, 0, bytes.size());
    into.VirtualRedirectTransfer(read);
    read.GetCachedReader().End();
    return !read.HasReadError();
}
