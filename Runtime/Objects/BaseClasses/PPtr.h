#pragma once

#include <cstdint>
#include <string>
#include <type_traits>

#include "Runtime/Objects/BaseClasses/BaseObject.h"
#include "Runtime/Objects/BaseClasses/PersistentManager.h"
#include "Core/Serialize/SerializeTraits.h"
#include "Core/Serialize/TransferBase.h"

// Whether an object found for a reference of class T may be handed out as a
// T: its class is T or derives from T. Stored IDs come from files, which can
// name any object; the check is one bit of the class registry's matrix.
template <class T> T* AsReferencedClass(int32_t instanceID, Object* object)
{
    if constexpr (!std::is_same_v<std::remove_cv_t<T>, Object>)
    {
        if (object != nullptr && !object->IsDerivedFrom<T>()) [[unlikely]]
            return static_cast<T*>(RefuseReferenceOfOtherClass(instanceID, *object, T::GetClassIDStatic()));
    }
    return static_cast<T*>(object);
}

// A persistent reference: the instance ID of the referenced object, 0 for
// none. Dereferencing finds the object in the instance-ID table, or loads it
// from its file; an object of another class than T (or one derived from it)
// reads as none. Main thread only.
template <class T> class PPtr
{
public:
    PPtr() = default;
    PPtr(const T* object) : m_InstanceID(object ? object->GetInstanceID() : 0) {}

    static PPtr FromInstanceID(int32_t instanceID)
    {
        PPtr reference;
        reference.m_InstanceID = instanceID;
        return reference;
    }

    int32_t GetInstanceID() const { return m_InstanceID; }
    void SetInstanceID(int32_t instanceID) { m_InstanceID = instanceID; }

    T* Get() const { return AsReferencedClass<T>(m_InstanceID, InstanceIDToObject(m_InstanceID)); }
    operator T*() const { return Get(); }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }

    bool operator==(const PPtr& other) const { return m_InstanceID == other.m_InstanceID; }
    bool operator!=(const PPtr& other) const { return m_InstanceID != other.m_InstanceID; }

    // The type name of the reference in type trees, e.g. "PPtr<GameObject>".
    // Appended in place: g++ 12 warns falsely on the operator+ chain when the
    // name ends exactly at the short-string limit (e.g. "GameObject").
    static std::string GetTypeString()
    {
        std::string name("PPtr<");
        name += T::GetClassStringStatic();
        name += '>';
        return name;
    }

private:
    int32_t m_InstanceID = 0;
};

// A reference kept as a plain pointer (a component's game object, a
// transform's children) and stored exactly like a PPtr<T>.
template <class T> class ImmediatePtr
{
public:
    ImmediatePtr() = default;
    ImmediatePtr(T* object) : m_Target(object) {}

    T* Get() const { return m_Target; }
    void Set(T* object) { m_Target = object; }
    operator T*() const { return m_Target; }
    T* operator->() const { return m_Target; }
    T& operator*() const { return *m_Target; }

    int32_t GetInstanceID() const { return m_Target ? m_Target->GetInstanceID() : 0; }
    // Resolves an instance ID to the pointer (loading thread: threaded).
    void SetInstanceID(int32_t instanceID, bool threaded)
    {
        m_Target = AsReferencedClass<T>(instanceID, InstanceIDToObjectThreadSafe(instanceID, threaded));
    }

    static std::string GetTypeString() { return PPtr<T>::GetTypeString(); }

private:
    T* m_Target = nullptr;
};

// The stored form of a reference: "m_FileID" (int) then "m_PathID" (SInt64),
// 12 bytes with no padding. With kReadWriteFromSerializedFile the pair is the
// object's file location, converted through the persistent manager; without
// it (in-memory copies) the file ID carries the instance ID and the path ID
// is 0.
template <class TransferFunction>
void TransferPPtrInstanceID(int32_t& instanceID, TransferFunction& transfer, TransferMetaFlags metaFlags = kNoTransferMetaFlags)
{
    static_assert(!TransferFunction::IsRemapPPtrTransfer(), "reference remapping joins with RemapPPtrTransfer");

    PersistentFileLocation location;
    if constexpr (TransferFunction::IsWriting())
    {
        if (!transfer.NeedsInstanceIDRemapping())
            location.fileID = instanceID;
        else if (instanceID != 0)
        {
            if (PersistentManager* manager = GetPersistentManagerPtr())
                location = manager->InstanceIDToFileLocation(instanceID);
        }
    }

    transfer.Transfer(location.fileID, "m_FileID", metaFlags);
    transfer.Transfer(location.pathID, "m_PathID", metaFlags);

    if constexpr (TransferFunction::IsReading())
    {
        if (!transfer.NeedsInstanceIDRemapping())
            instanceID = location.fileID;
        else
        {
            PersistentManager* manager = GetPersistentManagerPtr();
            instanceID = manager ? manager->FileLocationToInstanceID(location) : 0;
        }
    }
}

template <class T> struct SerializeTraits<PPtr<T>> : SerializeTraitsBase<PPtr<T>>
{
    static const char* GetTypeString()
    {
        static const std::string typeName = PPtr<T>::GetTypeString();
        return typeName.c_str();
    }

    template <class TransferFunction> static void Transfer(PPtr<T>& data, TransferFunction& transfer)
    {
        if constexpr (TransferFunction::IsRemapPPtrTransfer())
        {
            const int32_t remapped = transfer.GenerateInstanceID(data.GetInstanceID());
            if (transfer.IsReadingPPtr())
                data.SetInstanceID(remapped);
        }
        else
        {
            int32_t instanceID = data.GetInstanceID();
            TransferPPtrInstanceID(instanceID, transfer);
            if constexpr (TransferFunction::IsReading())
                data.SetInstanceID(instanceID);
        }
    }
};

// Stored like PPtr<T>; reading resolves the pointer at once, loading the
// object if needed (on the loading thread through the threaded read).
template <class T> struct SerializeTraits<ImmediatePtr<T>> : SerializeTraitsBase<ImmediatePtr<T>>
{
    static const char* GetTypeString() { return SerializeTraits<PPtr<T>>::GetTypeString(); }

    template <class TransferFunction> static void Transfer(ImmediatePtr<T>& data, TransferFunction& transfer)
    {
        // Remapping an object pointer looks the new ID's object up in the
        // object table, the thread-safe way.
        if constexpr (TransferFunction::IsRemapPPtrTransfer())
        {
            const int32_t remapped = transfer.GenerateInstanceID(data.GetInstanceID());
            if (transfer.IsReadingPPtr())
                data.SetInstanceID(remapped, false);
        }
        else
        {
            int32_t instanceID = data.GetInstanceID();
            TransferPPtrInstanceID(instanceID, transfer);
            if constexpr (TransferFunction::IsReading())
                data.SetInstanceID(instanceID, transfer.IsThreadedReferenceRead());
        }
    }
};

// References are read whatever class their stored type name carries: the
// stored shape is the same.
template <class T> struct SafeBinaryReadAcceptsAnyType<PPtr<T>> : std::true_type
{
};
template <class T> struct SafeBinaryReadAcceptsAnyType<ImmediatePtr<T>> : std::true_type
{
};
