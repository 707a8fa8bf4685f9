#pragma once

#include <atomic>
#include <cstdint>

#include "Runtime/Objects/BaseClasses/BaseObject.h"
#include "Runtime/Objects/BaseClasses/ClassRegistry.h"
#include "Runtime/Simulation/Scripting/ScriptingBackend.h"
#include "Runtime/Simulation/Scripting/ScriptingObjectServices.h"
#include "Runtime/Simulation/Scripting/ScriptingTypes.h"

// How the rendering calls take their objects: the receiving object must be
// alive (else the null-reference error with an empty message), an object
// argument is either the native pointer (null for a null or dead wrapper)
// or the instance ID stored unresolved.
namespace RenderingBindings
{
// The last class found derived from T (a mesh renderer asked as a renderer):
// the next call on an object of that class skips the derivation table.
template <class T> inline std::atomic<int32_t> s_LastClassDerivedFrom{-1};

template <class T> __attribute__((always_inline)) inline T* LiveObjectOf(ScriptingObjectPtr wrapper)
{
    // Every script call on an engine object passes here: the wrapper's field
    // and the registered class ID are read in place.
    Object* object = wrapper != nullptr ? static_cast<Object*>(static_cast<ScriptingObjectWrapper*>(wrapper)->m_CachedPtr) : nullptr;
    if (object == nullptr)
        return nullptr;
    int32_t classID = object->GetCachedClassID();
    if (classID == T::GetClassIDStatic() || (classID != 0 && classID == s_LastClassDerivedFrom<T>.load(std::memory_order_relaxed)))
        return static_cast<T*>(object);
    if (classID == 0)
        classID = object->GetClassID(); // not registered
    if (!GetClassRegistry().IsDerivedFrom(classID, T::GetClassIDStatic()))
        return nullptr;
    s_LastClassDerivedFrom<T>.store(classID, std::memory_order_relaxed);
    return static_cast<T*>(object);
}

template <class T> __attribute__((always_inline)) inline T& SelfOf(ScriptingObjectPtr self)
{
    T* object = LiveObjectOf<T>(self);
    if (object == nullptr)
        RaiseNullExceptionForObject(self);
    return *object;
}

// The loaded object of that ID when it is a T, else null.
template <class T> T* LoadedObjectOf(int32_t instanceID)
{
    Object* object = instanceID != 0 ? Object::IDToPointer(instanceID) : nullptr;
    if (object == nullptr || !Object::IsDerivedFrom(object->GetClassID(), T::GetClassIDStatic()))
        return nullptr;
    return static_cast<T*>(object);
}

// The object's wrapper: the cached one in place, else ScriptingWrapperFor.
inline ScriptingObjectPtr WrapperOf(Object* object)
{
    if (object != nullptr)
    {
        if (ScriptingObjectPtr cached = object->GetCachedScriptingObject())
            return cached;
    }
    return ScriptingWrapperFor(object);
}

inline int32_t InstanceIDOf(ScriptingObjectPtr wrapper)
{
    return wrapper != nullptr ? ScriptingObjectGetInstanceID(wrapper) : 0;
}
} // namespace RenderingBindings

#include "Core/Logging/LogAssert.h"

namespace RenderingBindings
{
// Misuse that the script survives: an error with no source file.
inline void ReportRenderingError(const char* message)
{
    ReportMessage(message, 0, "", 0, kErrorMode, 0);
}
} // namespace RenderingBindings
