#pragma once

#include <cstdint>
#include <cstring>

#include "Runtime/Objects/BaseClasses/BaseObject.h"
#include "Core/Serialize/MemoryCacheReader.h"
#include "Core/Serialize/TransferKinds.h"

// Reads an object's own stream into another object of its class through the
// checked reader, after `edit` changed the stream's type tree into that of an
// older stored form. True when the read found no error.
template <class Edit> bool ReadWithStoredTree(Object& source, Object& into, Edit edit)
{
    dynamic_array<uint8_t> bytes;
    if (!WriteObjectToBuffer(source, bytes, 0))
        return false;
    TypeTree tree;
    GenerateTypeTreeTransfer generate(tree, 0, nullptr, 0);
    source.VirtualRedirectTransfer(generate);
    edit(tree);
    MemoryCacheReader cacher(bytes);
    SafeBinaryRead read(tree.Root(), 0, bytes.size(), 0, into.GetMemoryLabel());
    read.GetCachedReader().InitRead(cacher, 0, bytes.size());
    into.VirtualRedirectTransfer(read);
    read.GetCachedReader().End();
    return !read.HasReadError();
}

// As if the data had been stored at the class version given: the reads of
// old layouts.
inline bool ReadAtStoredVersion(Object& source, Object& into, int version)
{
    return ReadWithStoredTree(source, into, [&](TypeTree& tree) { tree.EditNode(tree.Root()).m_Version = int16_t(version); });
}

// As if the data had been stored when the top-level field `field` was named
// `storedName` (a name the class does not have: stored before the field
// existed). False also when the class has no such field.
inline bool ReadWithFieldStoredAs(Object& source, Object& into, const char* field, const char* storedName)
{
    bool found = false;
    const bool read = ReadWithStoredTree(source, into,
                                         [&](TypeTree& tree)
                                         {
                                             for (TypeTreeIterator it = tree.Root().Children(); !it.IsNull() && !found; it = it.Next())
                                                 if (std::strcmp(it.Name(), field) == 0)
                                                 {
                                                     tree.SetFieldName(it, storedName);
                                                     found = true;
                                                 }
                                         });
    return found && read;
}
