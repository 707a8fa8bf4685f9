#pragma once

#include <cstdint>

#include "Platform/Trellis/TrellisRegistration.h"
#include "scripting-api/Generics/GenericMethods.h"
#include "Runtime/Simulation/Scripting/ScriptBehaviourClasses.h"
#include "Runtime/Simulation/Scripting/ScriptingEngineClasses.h"

namespace VelkoEngine
{
struct Transform;

// The shapes CreatePrimitive builds.
enum class PrimitiveType : int32_t
{
    Sphere = 0,
    Capsule = 1,
    Cylinder = 2,
    Cube = 3,
    Plane = 4,
    Quad = 5,
};

// The script side of a game object. Script objects live on the script heap,
// so the constructors of VelkoEngine.GameObject are the New functions: each
// makes the wrapper first and binds the new engine game object to it.
struct GameObject : Object
{
    GameObject() = delete;

    // A null name gives "New Game Object".
    static GameObject* New(Trellis::ScriptString* name = nullptr);
    // Adds the components in array order once the game object exists; a null
    // array raises the null-reference error after it exists.
    static GameObject* New(Trellis::ScriptString* name, Trellis::ScriptArrayOf<Trellis::ScriptSystemType*>* components);

    Component* AddComponent(Trellis::ScriptSystemType* componentType);
    Component* Internal_AddComponentWithType(Trellis::ScriptSystemType* componentType);
    static GameObject* CreatePrimitive(PrimitiveType type);

    // On this game object only, inactive components included.
    Component* GetComponent(Trellis::ScriptSystemType* type);
    template <class T> T* GetComponent();
    // For the generic getter: the result goes into the pointer-sized slot
    // that ends at `oneFurtherThanResultValue`.
    void GetComponentFastPath(Trellis::ScriptSystemType* type, void* oneFurtherThanResultValue);
    // Its internal call (the wrapper may be null).
    static void Internal_GetComponentFastPath(Trellis::ScriptObject* self, Trellis::ScriptObject* type, void* oneFurtherThanResultValue);
    // Depth first in child order; a game object that is not active in the
    // hierarchy is skipped, its children are still searched.
    Component* GetComponentInChildren(Trellis::ScriptSystemType* type);
    Trellis::ScriptArrayOf<Component*>* GetComponentsInChildren(Trellis::ScriptSystemType* type);
    Trellis::ScriptArrayOf<Component*>* GetComponentsInChildren(Trellis::ScriptSystemType* type, bool includeInactive);
    Trellis::ScriptArray* GetComponentsInternal(Trellis::ScriptSystemType* type, bool useSearchTypeAsArrayReturnType, bool recursive,
                                                bool includeInactive, bool reverse, Trellis::ScriptObject* resultList);

    Transform* transform();
    int32_t layer();
    void set_layer(int32_t value);
    void SetActive(bool value);
    bool activeSelf();
    bool activeInHierarchy();
    Trellis::ScriptString* tag();
    void set_tag(Trellis::ScriptString* value);
    static GameObject* FindGameObjectWithTag(Trellis::ScriptString* tag);
    static Trellis::ScriptArrayOf<GameObject*>* FindGameObjectsWithTag(Trellis::ScriptString* tag);
    static GameObject* Find(Trellis::ScriptString* name);

    // As on Component: the shorter forms send a null value and
    // RequireReceiver.
    void SendMessage(Trellis::ScriptString* methodName, Trellis::ScriptObject* value, SendMessageOptions options);
    void SendMessage(Trellis::ScriptString* methodName, Trellis::ScriptObject* value);
    void SendMessage(Trellis::ScriptString* methodName);
    void SendMessage(Trellis::ScriptString* methodName, SendMessageOptions options);
    void BroadcastMessage(Trellis::ScriptString* methodName, Trellis::ScriptObject* parameter, SendMessageOptions options);
    void BroadcastMessage(Trellis::ScriptString* methodName, Trellis::ScriptObject* parameter);
    void BroadcastMessage(Trellis::ScriptString* methodName);
    void BroadcastMessage(Trellis::ScriptString* methodName, SendMessageOptions options);

    GameObject* gameObject();

    // Makes the engine game object of the wrapper `mono` and binds the two.
    static void Internal_CreateGameObject(GameObject* mono, Trellis::ScriptString* name);

    // The script constructors (".ctor"): the wrapper is `this`.
    void Construct();
    void Construct(Trellis::ScriptString* name);
    void Construct(Trellis::ScriptString* name, Trellis::ScriptArrayOf<Trellis::ScriptSystemType*>* components);
};

template <class T> T* Component::GetComponent()
{
    return VelkoEngine::GetComponent<T>(this);
}
template <class T> T* GameObject::GetComponent()
{
    return VelkoEngine::GetComponent<T>(this);
}
} // namespace VelkoEngine
