#pragma once

#include "Runtime/Objects/BaseClasses/BaseObject.h"
#include "Runtime/Objects/BaseClasses/DestroyObject.h"

// An engine object the terrain makes for itself, held by instance ID: the
// engine's stop destroys every object in one sweep, so an owner cannot tell
// from a pointer whether its object is still there.
template <class T> class OwnedObject
{
public:
    OwnedObject() = default;
    OwnedObject(const OwnedObject&) = delete;
    OwnedObject& operator=(const OwnedObject&) = delete;
    ~OwnedObject() { Destroy(); }

    T* Get() const { return m_InstanceID != 0 ? dynamic_cast<T*>(Object::IDToPointer(m_InstanceID)) : nullptr; }
    operator T*() const { return Get(); }
    T* operator->() const { return Get(); }
    void Reset(T* object)
    {
        Destroy();
        m_InstanceID = object != nullptr ? object->GetInstanceID() : 0;
    }
    void Destroy()
    {
        if (T* object = Get())
            DestroyObjectWithChecks(object, true);
        m_InstanceID = 0;
    }

private:
    int32_t m_InstanceID = 0;
};
