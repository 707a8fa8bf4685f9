#pragma once

#include <cstdint>
#include <cstring>

#include "Core/Utilities/Checksum.h"

// The user data the engine hangs on kit sounds and voices. Its tag is the
// CRC-32 of the owner type's text, so a kit callback takes only data of the
// type it expects (foreign or stale data carries another tag).
template <class T> struct SoundUserDataGeneric
{
    uint32_t typeTag = 0;
    T* owner = nullptr;
    const char* typeText = nullptr;

    static const char* GetUserDataString();
    static uint32_t GetTypeTag()
    {
        static const uint32_t tag = StandardCRC32(GetUserDataString(), std::strlen(GetUserDataString()));
        return tag;
    }
    static SoundUserDataGeneric Make(T* owner) { return SoundUserDataGeneric{GetTypeTag(), owner, GetUserDataString()}; }
    // The owner named by kit user data, or null when the data is not ours.
    static T* OwnerOf(const void* data)
    {
        const SoundUserDataGeneric* record = static_cast<const SoundUserDataGeneric*>(data);
        if (record == nullptr || record->typeTag != GetTypeTag())
            return nullptr;
        return record->owner;
    }
};
