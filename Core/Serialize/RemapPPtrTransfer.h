#pragma once

#include <cstddef>
#include <cstdint>
#include <set>
#include <type_traits>
#include <utility>
#include <vector>

#include "Core/Containers/dynamic_array.h"
#include "Core/Serialize/SerializeTraits.h"
#include "Core/Serialize/TransferBase.h"

// Answers the replacement instance ID for each reference a RemapPPtrTransfer
// visits; `metaFlags` are the combined meta flags of the fields that hold it.
class GenerateIDFunctor
{
public:
    virtual int32_t GenerateID(int32_t instanceID, TransferMetaFlags metaFlags) = 0;
    virtual ~GenerateIDFunctor() = default;
};

// Runs a transfer template to visit every object reference: each one is
// handed to the functor and, with read references on, replaced by its
// answer. Fields that cannot hold a reference are not visited.
//
// Reference types (the object model's PPtr, object-pointer fields) call
// TransferInstanceID with the instance ID they hold, or GenerateInstanceID
// and then store the object of the answer when IsReadingPPtr().
class RemapPPtrTransfer : public TransferBase
{
public:
    RemapPPtrTransfer(uint32_t flags, bool readPPtrs);

    static constexpr bool IsRemapPPtrTransfer() { return true; }

    void SetGenerateIDFunctor(GenerateIDFunctor* functor) { m_GenerateIDFunctor = functor; }
    GenerateIDFunctor* GetGenerateIDFunctor() const { return m_GenerateIDFunctor; }
    bool IsReadingPPtr() const { return m_ReadPPtrs; }

    // Meta flags combine downwards: a reference inside a field carrying 0x40 is strong.
    void PushMetaFlag(TransferMetaFlags flags);
    void PopMetaFlag();
    TransferMetaFlags GetMetaFlags() const { return TransferMetaFlags(m_CachedMetaFlags); }

    // The functor's answer for the reference, under the current meta flags.
    int32_t GenerateInstanceID(int32_t instanceID)
    {
        return m_GenerateIDFunctor != nullptr ? m_GenerateIDFunctor->GenerateID(instanceID, GetMetaFlags()) : instanceID;
    }
    // The same, stored back into the reference when reading references.
    void TransferInstanceID(int32_t& instanceID)
    {
        const int32_t newID = GenerateInstanceID(instanceID);
        if (m_ReadPPtrs)
            instanceID = newID;
    }

    template <class T> void TransferRoot(T& object, const char*) { SerializeTraits<T>::Transfer(object, *this); }

    template <class T> void Transfer(T& data, const char*, TransferMetaFlags metaFlags = kNoTransferMetaFlags)
    {
        if constexpr (SerializeTraits<T>::MightContainPPtr())
        {
            if (metaFlags != kNoTransferMetaFlags)
                PushMetaFlag(metaFlags);
            SerializeTraits<T>::Transfer(data, *this);
            if (metaFlags != kNoTransferMetaFlags)
                PopMetaFlag();
        }
    }

    template <class T>
    void TransferWithTypeString(T& data, const char* name, const char*, TransferMetaFlags metaFlags = kNoTransferMetaFlags)
    {
        Transfer(data, name, metaFlags);
    }

    template <class T> void TransferBasicData(T&) {}
    void Align() {}
    void BeginArrayTransfer(const char*, const char*, int32_t&, TransferMetaFlags = kNoTransferMetaFlags) {}
    void EndArrayTransfer() {}
    void TransferTypelessSize(uint32_t&, const char* = nullptr, TransferMetaFlags = kNoTransferMetaFlags) {}
    void TransferTypelessData(uint32_t, void*, TransferMetaFlags = kNoTransferMetaFlags) {}

    template <class T> void TransferSTLStyleArray(T& data, TransferMetaFlags = kNoTransferMetaFlags)
    {
        typedef typename T::value_type Element;
        if constexpr (SerializeTraits<Element>::MightContainPPtr() && !std::is_same_v<Element, bool>)
        {
            for (Element& element : data)
                SerializeTraits<Element>::Transfer(element, *this);
        }
    }

    // Set elements are constant: the set is rebuilt from the visited copies.
    template <class T> void TransferSTLStyleSet(T& data, TransferMetaFlags = kNoTransferMetaFlags)
    {
        typedef typename T::value_type Element;
        if constexpr (SerializeTraits<Element>::MightContainPPtr())
        {
            std::vector<Element> elements(data.begin(), data.end());
            for (Element& element : elements)
                SerializeTraits<Element>::Transfer(element, *this);
            if (m_ReadPPtrs)
            {
                data.clear();
                data.insert(elements.begin(), elements.end());
            }
        }
    }

    template <class T> void TransferSTLStyleMap(T& data, TransferMetaFlags = kNoTransferMetaFlags)
    {
        typedef typename T::key_type Key;
        typedef typename T::mapped_type Value;
        if constexpr (SerializeTraits<Key>::MightContainPPtr())
        {
            // Keys are constant: the map is rebuilt from the visited copies.
            std::vector<std::pair<Key, Value>> entries(data.begin(), data.end());
            for (auto& entry : entries)
            {
                SerializeTraits<Key>::Transfer(entry.first, *this);
                if constexpr (SerializeTraits<Value>::MightContainPPtr())
                    SerializeTraits<Value>::Transfer(entry.second, *this);
            }
            if (m_ReadPPtrs)
            {
                data.clear();
                data.insert(entries.begin(), entries.end());
            }
        }
        else if constexpr (SerializeTraits<Value>::MightContainPPtr())
        {
            for (auto& entry : data)
                SerializeTraits<Value>::Transfer(entry.second, *this);
        }
    }

private:
    GenerateIDFunctor* m_GenerateIDFunctor = nullptr;
    dynamic_array<int32_t> m_MetaFlags;
    int32_t m_CachedMetaFlags = 0;
    bool m_ReadPPtrs;
};

// How the reference collector reaches objects; the object model installs it
// at start-up.
struct ReferencedObjectAccess
{
    // The object of the instance ID, loaded through the persistent manager
    // when it is not loaded; null when there is none.
    Object* (*findOrLoadObject)(int32_t instanceID) = nullptr;
    // Runs the object's reference walk (its RemapPPtrTransfer slot).
    void (*remapObjectReferences)(Object& object, RemapPPtrTransfer& transfer) = nullptr;
};
void SetReferencedObjectAccess(const ReferencedObjectAccess& access);
const ReferencedObjectAccess& GetReferencedObjectAccess();

typedef std::set<int32_t> InstanceIDSet;

// Gathers every object reachable through strong references (meta flag 0x40).
class IDCollectorFunctor : public GenerateIDFunctor
{
public:
    explicit IDCollectorFunctor(InstanceIDSet& ids) : m_IDs(&ids) {}
    int32_t GenerateID(int32_t instanceID, TransferMetaFlags metaFlags) override;

private:
    InstanceIDSet* m_IDs;
};

// Collects the object's instance ID and every instance ID reachable from it
// through strong references into the set.
void CollectReferencedIDs(int32_t instanceID, InstanceIDSet& ids);
