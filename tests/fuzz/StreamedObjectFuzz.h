#pragma once

// Engine objects fuzzed through the streamed reader: the input's first
// byte picks the byte order (1 = the other one), the rest is the object.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "Runtime/Objects/BaseClasses/BaseObject.h"
#include "Core/Serialize/MemoryCacheReader.h"
#include "Core/Serialize/StreamedBinaryRead.h"
#include "Core/Serialize/StreamedBinaryWrite.h"
#include "Core/Serialize/TransferKinds.h"

template <class T> T* MakeFuzzObject()
{
    T* object = static_cast<T*>(Object::Produce(T::GetClassIDStatic()));
    Object::AllocateInstanceID(object);
    return object;
}

template <class T> std::vector<uint8_t> StreamedFuzzSeed(T& object, bool swapped)
{
    dynamic_array<uint8_t> buffer;
    WriteObjectToBuffer(object, buffer, swapped ? uint32_t(kSwapEndianess) : 0u);
    std::vector<uint8_t> seed(buffer.size() + 1);
    seed[0] = swapped ? 1 : 0;
    std::copy(buffer.begin(), buffer.end(), seed.begin() + 1);
    return seed;
}

// Reads the input (size at least 1) into the object.
template <class T> void ReadStreamedFuzzInput(T& object, const uint8_t* data, size_t size)
{
    dynamic_array<uint8_t> bytes;
    bytes.assign(data + 1, data + size);
    MemoryCacheReader cacher(bytes);
    if ((data[0] & 1) != 0)
    {
        StreamedBinaryRead<true> transfer(kSwapEndianess);
        transfer.GetCachedReader().InitRead(cacher, 0, bytes.size());
        object.VirtualRedirectTransfer(transfer);
        transfer.GetCachedReader().End();
    }
    else
    {
        StreamedBinaryRead<false> transfer(0);
        transfer.GetCachedReader().InitRead(cacher, 0, bytes.size());
        object.VirtualRedirectTransfer(transfer);
        transfer.GetCachedReader().End();
    }
}
