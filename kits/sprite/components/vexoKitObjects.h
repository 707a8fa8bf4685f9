#pragma once

#include <cstdint>

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Scripting/ScriptingBackend.h"

// The engine objects behind the kit's script wrappers and instance IDs.
namespace VexoScripts
{
// The native object of a script wrapper, as T; null when none or another kind.
template <class T> T* KitNative(Trellis::ScriptObject* wrapper)
{
    return wrapper != nullptr ? dynamic_cast<T*>(static_cast<::Object*>(ScriptingObjectGetCachedPtr(wrapper))) : nullptr;
}

// The live object of an instance ID, as T; null for 0, a dead or another kind.
template <class T> T* KitObject(int32_t id)
{
    return id != 0 ? dynamic_cast<T*>(::Object::IDToPointer(id)) : nullptr;
}
} // namespace VexoScripts
