#pragma once

#include <cstdint>
#include <string>

#include "Runtime/BaseClasses/BaseObject.h"

// A persistent reference: the instance ID of the referenced object, 0 for
// none. Dereferencing finds the object in the instance-ID table, or loads it
// from its file; the class in the type documents what is expected and is not
// checked. Main thread only.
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

    T* Get() const { return static_cast<T*>(InstanceIDToObject(m_InstanceID)); }
    operator T*() const { return Get(); }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }

    bool operator==(const PPtr& other) const { return m_InstanceID == other.m_InstanceID; }
    bool operator!=(const PPtr& other) const { return m_InstanceID != other.m_InstanceID; }

    // The type name of the reference in type trees, e.g. "PPtr<GameObject>".
    static std::string GetTypeString() { return std::string("PPtr<") + T::GetClassStringStatic() + ">"; }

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
        m_Target = static_cast<T*>(InstanceIDToObjectThreadSafe(instanceID, threaded));
    }

    static std::string GetTypeString() { return PPtr<T>::GetTypeString(); }

private:
    T* m_Target = nullptr;
};
