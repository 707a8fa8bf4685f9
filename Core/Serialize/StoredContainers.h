#pragma once

#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include "Core/Serialize/SerializeTraits.h"

// A 128-bit hash stored as sixteen bytes in order, never byte-swapped.
struct StoredHash128
{
    uint8_t bytes[16] = {};

    bool operator==(const StoredHash128& other) const = default;

    static const char* GetTypeString() { return "Hash128"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        static const char* const kNames[16] = {"bytes[0]",  "bytes[1]",  "bytes[2]",  "bytes[3]", "bytes[4]",  "bytes[5]",
                                               "bytes[6]",  "bytes[7]",  "bytes[8]",  "bytes[9]", "bytes[10]", "bytes[11]",
                                               "bytes[12]", "bytes[13]", "bytes[14]", "bytes[15]"};
        for (int i = 0; i < 16; ++i)
            transfer.Transfer(bytes[i], kNames[i]);
    }
};

// A map kept as the vector of its pairs in their stored order; stored as a
// "map" of "pair" elements.
template <class Key, class Value> struct StoredPairMap
{
    std::vector<std::pair<Key, Value>> entries;
};

template <class Key, class Value> struct SerializeTraits<StoredPairMap<Key, Value>> : SerializeTraitsBase<StoredPairMap<Key, Value>>
{
    static constexpr bool MightContainPPtr() { return false; }
    static const char* GetTypeString() { return "map"; }

    template <class TransferFunction> static void Transfer(StoredPairMap<Key, Value>& data, TransferFunction& transfer)
    {
        transfer.TransferSTLStyleArray(data.entries);
    }
};

// A set kept as a vector in its stored order; stored as a "set".
template <class T> struct StoredVectorSet
{
    std::vector<T> elements;
};

template <class T> struct SerializeTraits<StoredVectorSet<T>> : SerializeTraitsBase<StoredVectorSet<T>>
{
    static constexpr bool MightContainPPtr() { return false; }
    static const char* GetTypeString() { return "set"; }

    template <class TransferFunction> static void Transfer(StoredVectorSet<T>& data, TransferFunction& transfer)
    {
        transfer.TransferSTLStyleArray(data.elements);
    }
};

// Several values under one key, in key order and, under one key, in the
// order they were stored; stored as a "map" of "pair" elements.
template <class Key, class Value, class Compare, class Alloc>
struct SerializeTraits<std::multimap<Key, Value, Compare, Alloc>> : SerializeTraitsBase<std::multimap<Key, Value, Compare, Alloc>>
{
    static constexpr bool MightContainPPtr()
    {
        return SerializeTraits<Key>::MightContainPPtr() || SerializeTraits<Value>::MightContainPPtr();
    }
    static const char* GetTypeString() { return "map"; }

    template <class TransferFunction> static void Transfer(std::multimap<Key, Value, Compare, Alloc>& data, TransferFunction& transfer)
    {
        transfer.TransferSTLStyleMap(data);
    }
};
