#pragma once

#include <cstddef>
#include <cstdint>

class Component;
class Object;

// Reports a batch of instance IDs held by engine-object wrappers that a walk
// of the script heap found reachable.
typedef void ScriptingLivenessReportFunction(const int32_t* instanceIDs, size_t count, void* userData);

// What destroying, cloning and unloading ask of the script components
// (TrellisBehaviour). The scripting layer installs these when the script
// runtime starts; a null entry answers "nothing to do" (not being destroyed,
// no script, no script heap).
struct ObjectLifetimeScriptingHooks
{
    // The behaviour is running its destruction callbacks.
    bool (*isBeingDestroyed)(Component& behaviour);
    // Gives a freshly produced clone the script of its source, before the
    // source's data is copied into it.
    void (*rebuildScriptInstanceFrom)(Component& clone, Component& source);
    // Before an unreferenced behaviour is unloaded: its disable and destroy
    // callbacks, when it has a script instance and a loaded script.
    void (*willUnloadScriptInstance)(Component& behaviour);
    // The instance ID of the behaviour's script asset, 0 when none.
    int32_t (*getScriptInstanceID)(Component& behaviour);

    // A walk of the script heap that reports every reachable wrapper of an
    // engine object: begun once, continued from the static fields and from
    // each behaviour (its script instance and running coroutines), ended once.
    void* (*livenessBegin)(ScriptingLivenessReportFunction* report, void* userData);
    void (*livenessFromStatics)(void* walk);
    void (*livenessFromBehaviour)(void* walk, Component& behaviour);
    void (*livenessEnd)(void* walk);
};

// Fills the hook "ObjectLifetimeScriptingHooks" with a copy; null empties
// it. Main thread.
void SetObjectLifetimeScriptingHooks(const ObjectLifetimeScriptingHooks* hooks);
const ObjectLifetimeScriptingHooks& GetObjectLifetimeScriptingHooks();
