#pragma once

#include <cstdint>
#include <string>
#include <vector>

class Component;
class GameObject;
class Object;

namespace Trellis
{
class ScriptClass;
}
typedef Trellis::ScriptClass* ScriptingClassPtr;

// What adding and removing script components asks of the scripting layer.
// The layer installs these when the script runtime starts; a null entry
// answers "none" (no script asset, no script class, no attribute).
struct ScriptComponentHooks
{
    // The script class of a script component (TrellisBehaviour), or null.
    ScriptingClassPtr (*getComponentScriptClass)(Component& component);
    // The script class that mirrors a native class ID, or null.
    ScriptingClassPtr (*getScriptingClassForClassID)(int32_t classID);
    // The class is the base or derives from it.
    bool (*classIsSubclassOf)(ScriptingClassPtr klass, ScriptingClassPtr base);
    const char* (*getClassName)(ScriptingClassPtr klass);
    const char* (*getClassNamespace)(ScriptingClassPtr klass);
    // The script asset registered for a script class, or null.
    Object* (*findRuntimeScript)(ScriptingClassPtr klass);
    // The script asset whose class has that name, or null.
    Object* (*findRuntimeScriptByName)(const char* className);
    ScriptingClassPtr (*getScriptClass)(Object& script);
    // 0 a usable behaviour class; negative codes name what is wrong.
    int (*getScriptTypeCode)(Object& script);
    bool (*isEditorScript)(Object& script);
    // The base-most class of the chain that allows one instance per game
    // object, or null.
    ScriptingClassPtr (*getDisallowingScriptClass)(ScriptingClassPtr klass);
    // The classes the script class requires (entries may be null).
    void (*getRequiredComponentTypes)(ScriptingClassPtr klass, std::vector<ScriptingClassPtr>& outTypes);
    // Gives a new script component its script asset.
    void (*setScript)(Component& component, Object& script);
    // Builds the script instance from the class when no asset is known.
    void (*rebuildScriptInstance)(Component& component, ScriptingClassPtr klass);
};
// Fills the hook "ScriptComponentHooks" with a copy; null empties it. Main
// thread.
void SetScriptComponentHooks(const ScriptComponentHooks* hooks);
const ScriptComponentHooks& GetScriptComponentHooks();

// Adds a component of the class (for TrellisBehaviour: of the script class),
// first creating the components it requires. Every refusal is decided before
// anything is created and leaves the game object unchanged; its message goes
// into `error` when given. Returns the requested component, or null.
Component* AddComponent(GameObject& gameObject, int32_t classID, ScriptingClassPtr scriptClass, std::string* error);
// By registered class name ("VelkoEngine." prefix allowed) or script class name.
Component* AddComponentByName(GameObject& gameObject, const char* name, std::string* error);
// Names up to a null; each failure is reported as an error.
void AddComponentsByName(GameObject& gameObject, const char* firstName, ...) __attribute__((sentinel));
// A new active game object with the named components (names up to a null).
GameObject* CreateGameObjectWithComponents(const char* name, const char* firstComponentName, ...) __attribute__((sentinel));
// The same with hide flags, set right after the instance ID; left inactive
// unless `activate`.
GameObject* CreateGameObjectWithHideFlags(const char* name, bool activate, int hideFlags, const char* firstComponentName, ...)
    __attribute__((sentinel));

// Whether the component may be removed from its game object: never a
// Transform, nor a component others require while it is the only one of
// its kind. The refusal goes into `error` when given.
bool CanRemoveComponent(Component& component, std::string* error);
