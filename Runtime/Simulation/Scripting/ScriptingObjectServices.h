#pragma once

#include <cstdint>

#include "Core/Misc/Hook.h"
#include "Runtime/Simulation/Scripting/ScriptingTypes.h"

class Object;
class Component;
class GameObject;

// The services that tie engine objects to their script wrappers, and the
// engine side of a group of script API calls.

// Gives the object model the runtime's functions for cached wrappers
// (pinning, clearing the native pointer), the field serialization its
// object lookup and the script destruction the object model's. Once, when
// the runtime starts.
void InstallScriptingObjectHooks();

// ---- Wrappers ------------------------------------------------------------

// The object's cached wrapper, else a new one of the script class bound to
// its class ID or nearest base. Null for null, for a script component (it
// makes its own instance) and when no script class exists.
ScriptingObjectPtr ScriptingWrapperFor(Object* object);
// Under the object lock: when the object meanwhile got a wrapper, that one
// is answered and `wrapper` dropped; else `wrapper` is bound and cached.
ScriptingObjectPtr BindScriptingWrapperToObject(ScriptingObjectPtr wrapper, Object* object);
// The wrapper of the object with that ID, loading the object when needed.
ScriptingObjectPtr ScriptingWrapperForLoadedID(int32_t instanceID);
// Flags 0: as ScriptingWrapperForLoadedID. Other flags (reading on the
// loading thread): the object table under the object lock, else the
// persistent manager's read.
ScriptingObjectPtr ScriptingObjectForInstanceID(int32_t instanceID, int transferFlags);
// A new script array of the class holding the wrappers in order.
ScriptingArrayPtr ScriptingObjectArrayFromPointers(ScriptingObjectPtr const* wrappers, int count, ScriptingClassPtr elementClass);

// For native records whose first field is a GC-handle slot: the script
// object the slot holds, else a new object of the class (no constructor),
// pinned into the slot, whose first field points back at the record.
ScriptingObjectPtr GetOrCreateCachedScriptingObject(void* record, ScriptingClassPtr klass);

// ---- Classes and methods -------------------------------------------------

// Methods by class and method name: FindScriptingMethodByNames
// (ScriptingManager.h).
// The first method of that name (any parameter count) passing the search
// flags (ScriptingMethodSearchFlags); null for a null class.
ScriptingMethodPtr FindScriptingMethodRecursive(ScriptingClassPtr klass, const char* methodName, int searchFlags);
// The native class ID of the nearest class in the chain that names an engine
// class of the same kind (script component or not); -1 when none, or when
// the class does not derive from VelkoEngine.Object.
int ClassIDForScriptingClassChain(ScriptingClassPtr klass);
// The script class the scripting manager binds to the class ID, or null.
ScriptingClassPtr ScriptingClassForClassIDOfManager(int classID);

// ---- Object queries and unloading ---------------------------------------

enum FindObjectsMode
{
    // Objects of the loaded scenes: active, not from files, not hidden.
    kFindSceneObjects = 1,
    kFindAllObjects = 2,
};
// The wrappers of all objects of the reflection type's class, in instance-ID
// order, as a script array of that class; null (and an error) for a type
// without class or one that does not derive from VelkoEngine.Object.
ScriptingArrayPtr FindAllObjectsOfType(ScriptingSystemTypeObjectPtr type, int mode);

// Deletes the object at once under the object lock; null does nothing.
void UnloadAssetImmediate(Object* object);

// ---- Scriptable objects ----------------------------------------------------

// A scriptable object is a script component without game object. Each of
// these makes its native part, binds the script instance, resets it and
// wakes it (Awake and OnEnable), and answers the script instance, or null
// after reporting why.
// The class of the reflection type; null for a type without class.
ScriptingObjectPtr CreateScriptableObjectFromType(ScriptingSystemTypeObjectPtr type);
// The script asset of that class name; it must be of the scriptable-object
// kind and compiled.
ScriptingObjectPtr CreateScriptableObjectByName(const char* className);
// Called by the scriptable object's script constructor: an object that the
// engine made already has its native part; one made with a plain script
// `new` gets one now (with a warning), bound to this very object.
void CreateScriptableObjectForInstance(ScriptingObjectPtr wrapper);
// The internal calls of VelkoEngine.ScriptableObject, in the class's order.
struct InternalCallTable;
InternalCallTable GetScriptableObjectInternalCalls();

// ---- Destroying from scripts ---------------------------------------------

// The object model's destruction: through the delayed-call manager after a
// delay, and at once with the engine's refusals. Installed by the object
// model; without them nothing is destroyed.
struct ScriptDestroyFunctions
{
    void (*scheduleDelayedDestroy)(Object& object, float delay);
    void (*destroyWithChecks)(Object& object, bool allowDestroyingAssets);
};
// Null removes them.
void SetScriptDestroyFunctions(const ScriptDestroyFunctions* functions);
const ScriptDestroyFunctions* GetScriptDestroyFunctions();

// Object.Destroy: with no delay a behaviour stops at once (a game object's
// behaviours and those of its direct children too); the object itself goes
// at the delayed-call point. An unknown ID does nothing.
void DestroyObjectDelayed(int32_t instanceID, float delay);
// Object.DestroyImmediate: never destroys assets, whatever the script asked.
void DestroyObjectImmediateChecked(Object* object);

// Object.DontDestroyOnLoad: the scene layer keeps the object through the
// next level load. That layer sits above this library, so the script API
// fills this in every program that has both; without it nothing is kept.
// Null removes it.
typedef void (*DontDestroyOnLoadFunction)(Object* object);
void SetDontDestroyOnLoadFunction(DontDestroyOnLoadFunction function);
void MarkScriptObjectDontDestroyOnLoad(Object* object);

// ---- Messages by name ----------------------------------------------------

// The per-component part of a message: on a script component with a script
// instance, find the instance method by name and call it with the argument
// (or start its coroutine). True when a method was called. Installed by the
// script component; without one no component receives messages. Only
// components of the script component's class are handed to it.
typedef bool (*ScriptBehaviourMessageFunction)(Component& behaviour, const char* methodName, ScriptingObjectPtr argument);
void SetScriptBehaviourMessageFunction(ScriptBehaviourMessageFunction function);
ScriptBehaviourMessageFunction GetScriptBehaviourMessageFunction();

// Components that live beside the engine's on a game object (the UI kit's)
// hear a message sent by name too, before its script components; true when
// one of them took it. Their module fills it.
extern Hook<bool(GameObject& gameObject, const char* methodName, ScriptingObjectPtr argument)> g_KitComponentMessages;

// To the script components of an active game object, enabled or not, in
// component order; stops when a receiver destroys the game object. True
// when any received it. The options are accepted and not used: a message
// that nobody handles is dropped silently.
bool SendScriptingMessage(GameObject& gameObject, const char* methodName, ScriptingObjectPtr argument, int options);
// The object, then its children's game objects depth first.
bool BroadcastScriptingMessage(GameObject& gameObject, const char* methodName, ScriptingObjectPtr argument, int options);
// The object, then each parent up to the root.
bool SendScriptingMessageUpwards(GameObject& gameObject, const char* methodName, ScriptingObjectPtr argument, int options);
