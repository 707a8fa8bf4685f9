#pragma once

#include <cstdint>

class Object;

// The script-side wrapper of an engine object; opaque to the object model.
// The same type the scripting layer names, so both headers can meet.
namespace Trellis
{
struct ScriptObject;
}
typedef Trellis::ScriptObject ScriptingObject;
typedef ScriptingObject* ScriptingObjectPtr;

// What the object model asks of the scripting bridge for an object's cached
// wrapper. The bridge installs its functions when the script runtime starts;
// until then every hook does nothing (handle 0).
struct ObjectScriptingHooks
{
    // A handle that keeps the wrapper alive and unmoved until freed.
    uint32_t (*gcHandleNewPinned)(ScriptingObjectPtr wrapper);
    void (*gcHandleFree)(uint32_t handle);
    // The native object the wrapper refers to; null makes it compare equal
    // to null in script code.
    void (*setCachedPtr)(ScriptingObjectPtr wrapper, Object* object);
    void (*setInstanceID)(ScriptingObjectPtr wrapper, int32_t instanceID);
};

// Fills the hook "ObjectScriptingHooks" with a copy; null empties it (the
// no-op entries answer). Set on the main thread before objects get
// wrappers.
void SetObjectScriptingHooks(const ObjectScriptingHooks* hooks);
const ObjectScriptingHooks& GetObjectScriptingHooks();
