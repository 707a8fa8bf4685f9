#pragma once

#include <cstdint>

#include "Runtime/Objects/BaseClasses/BaseObject.h"
#include "Runtime/Simulation/Scripting/ScriptingBackend.h"

class GameObject;

// The engine side of script objects, for the members that reach it.

// The engine object behind a wrapper, as T; a null wrapper, a destroyed
// object or one of another class raises the null-reference error for it.
template <class T> T& NativeObjectFor(ScriptingObjectPtr wrapper)
{
    T* native = dynamic_cast<T*>(static_cast<Object*>(ScriptingObjectGetCachedPtr(wrapper)));
    if (native == nullptr)
        RaiseNullExceptionForObject(wrapper);
    return *native;
}

// The wrapper of the game object's first component, which is its transform;
// null when it has none.
ScriptingObjectPtr TransformWrapperOf(GameObject& gameObject);

// Hands a message sent by name from a script to the script components of
// the game object (kind: 0 the object, 1 its subtree, 2 it and its
// ancestors). The options pass through; nobody reads the result.
enum ScriptMessageKind
{
    kScriptMessageSend = 0,
    kScriptMessageBroadcast = 1,
    kScriptMessageUpwards = 2,
};
void SendScriptMessage(GameObject& gameObject, ScriptMessageKind kind, ScriptingStringPtr methodName, ScriptingObjectPtr value,
                       int32_t options);
