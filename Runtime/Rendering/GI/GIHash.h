#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "Platform/GIKit/GIKit.h"
#include "Core/Hash/SpookyHash.h"
#include "Core/Serialize/StoredContainers.h"

// Keys of realtime GI: two unsigned 64-bit words, ordered by the first then
// the second; the kit's GUIDs are the same sixteen bytes.
typedef GIKit::Guid GIKey;

inline GIKey ToGIKey(const StoredHash128& hash)
{
    GIKey key;
    std::memcpy(&key, hash.bytes, 16);
    return key;
}

inline bool IsZeroKey(const GIKey& key)
{
    return key.a == 0 && key.b == 0;
}

// Chains ComputeHash128 over the bytes, from the running state.
inline void HashInto(GIKey& state, const void* bytes, size_t size)
{
    ComputeHash128(bytes, size, &state.a, &state.b);
}

// The 32 lowercase hexadecimal characters of a key's bytes in memory order.
inline std::string KeyToHex(const GIKey& key)
{
    return GIKit::GuidToString(key);
}

// Records that begin with a key, sorted on the next read with duplicate keys
// dropped, and the hash of their keys cached until the set changes.
template <class T> class SortedHashVector
{
public:
    void Push(const T& element)
    {
        m_Elements.push_back(element);
        m_SortPending = m_HashDirty = true;
    }
    const std::vector<T>& Sorted() const
    {
        if (m_SortPending)
        {
            std::sort(m_Elements.begin(), m_Elements.end(), [](const T& a, const T& b) { return a.key < b.key; });
            m_Elements.erase(std::unique(m_Elements.begin(), m_Elements.end(), [](const T& a, const T& b) { return a.key == b.key; }),
                             m_Elements.end());
            m_SortPending = false;
        }
        return m_Elements;
    }
    const T* Find(const GIKey& key) const
    {
        const std::vector<T>& sorted = Sorted();
        auto found = std::lower_bound(sorted.begin(), sorted.end(), key, [](const T& e, const GIKey& k) { return e.key < k; });
        return found != sorted.end() && found->key == key ? &*found : nullptr;
    }
    // Copies the last element over the erased one.
    bool Erase(const GIKey& key)
    {
        for (size_t i = 0; i < m_Elements.size(); ++i)
            if (m_Elements[i].key == key)
            {
                m_Elements[i] = m_Elements.back();
                m_Elements.pop_back();
                m_SortPending = m_HashDirty = true;
                return true;
            }
        return false;
    }
    void Clear()
    {
        std::vector<T>().swap(m_Elements);
        m_SortPending = m_HashDirty = true;
    }
    void MarkDirty() { m_SortPending = m_HashDirty = true; }
    size_t Size() const { return Sorted().size(); }
    // ComputeHash128 chained over the sorted keys from (0, 0).
    GIKey GetHash() const
    {
        if (m_HashDirty)
        {
            GIKey hash;
            for (const T& element : Sorted())
                HashInto(hash, &element.key, sizeof(GIKey));
            m_Hash = hash;
            m_HashDirty = false;
        }
        return m_Hash;
    }
    bool SameKeys(const SortedHashVector& other) const { return GetHash() == other.GetHash(); }

private:
    mutable std::vector<T> m_Elements;
    mutable bool m_SortPending = false;
    mutable bool m_HashDirty = false;
    mutable GIKey m_Hash;
};

struct GIKeyElement
{
    GIKey key;
};
