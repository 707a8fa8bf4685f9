#include "scripting-api/Object/GameObject.h"

#include "Platform/Trellis/TrellisException.h"
#include "Platform/Trellis/TrellisRuntime.h"
#include "Runtime/Scripting/ScriptingBackend.h"
#include "Runtime/Scripting/ScriptingEngineClasses.h"
#include "scripting-api/Generics/GenericMethods.h"
#include "scripting-api/Object/ObjectBindings.h"

namespace VelkoEngine
{
namespace
{
typedef Trellis::ScriptString* Text;
typedef Trellis::ScriptSystemType* SystemType;
typedef Trellis::ScriptArrayOf<SystemType>* TypeArray;
typedef ScriptingObjectPtr (*SelfToObjectCall)(ScriptingObjectPtr);
typedef ScriptingObjectPtr (*SelfTypeToObjectCall)(ScriptingObjectPtr, ScriptingSystemTypeObjectPtr);
typedef ScriptingObjectPtr (*TextToObjectCall)(ScriptingStringPtr);
typedef void (*MessageCall)(ScriptingObjectPtr, ScriptingStringPtr, ScriptingObjectPtr, int32_t);

const Trellis::ClassRegistrationOf<PrimitiveType> s_PrimitiveType(kEngineImageName, "VelkoEngine", "PrimitiveType",
                                                                  [](auto& c)
                                                                  {
                                                                      c.EnumValue("Sphere", PrimitiveType::Sphere);
                                                                      c.EnumValue("Capsule", PrimitiveType::Capsule);
                                                                      c.EnumValue("Cylinder", PrimitiveType::Cylinder);
                                                                      c.EnumValue("Cube", PrimitiveType::Cube);
                                                                      c.EnumValue("Plane", PrimitiveType::Plane);
                                                                      c.EnumValue("Quad", PrimitiveType::Quad);
                                                                  });

const Trellis::ClassRegistrationOf<GameObject> s_GameObject(
    kEngineImageName, "VelkoEngine", "GameObject",
    [](auto& c)
    {
        typedef GameObject G;
        c.template Parent<ScriptingObjectWrapper>();
        c.Sealed();
        c.template Method<static_cast<void (G::*)()>(&G::Construct)>(".ctor");
        c.template Method<static_cast<void (G::*)(Text)>(&G::Construct)>(".ctor");
        c.template Method<static_cast<void (G::*)(Text, TypeArray)>(&G::Construct)>(".ctor");
        c.template Method<&G::AddComponent>("AddComponent");
        c.template Method<&G::Internal_AddComponentWithType>("Internal_AddComponentWithType");
        c.template Method<&G::CreatePrimitive>("CreatePrimitive");
        c.template Method<&G::GetComponent>("GetComponent");
        c.template Method<&G::GetComponentFastPath>("GetComponentFastPath");
        c.template Method<&G::GetComponentInChildren>("GetComponentInChildren");
        c.template Method<static_cast<Trellis::ScriptArrayOf<Component*>* (G::*)(SystemType)>(&G::GetComponentsInChildren)>(
            "GetComponentsInChildren");
        c.template Method<static_cast<Trellis::ScriptArrayOf<Component*>* (G::*)(SystemType, bool)>(&G::GetComponentsInChildren)>(
            "GetComponentsInChildren");
        c.template Method<&G::GetComponentsInternal>("GetComponentsInternal");
        AddIncompleteResultMethod<Transform, G, &G::get_transform>(c, "get_transform", Trellis::ClassOf<Component>());
        c.template Method<&G::get_layer>("get_layer");
        c.template Method<&G::set_layer>("set_layer");
        c.template Method<&G::SetActive>("SetActive");
        c.template Method<&G::get_activeSelf>("get_activeSelf");
        c.template Method<&G::get_activeInHierarchy>("get_activeInHierarchy");
        c.template Method<&G::get_tag>("get_tag");
        c.template Method<&G::set_tag>("set_tag");
        c.template Method<&G::FindGameObjectWithTag>("FindGameObjectWithTag");
        c.template Method<&G::FindGameObjectsWithTag>("FindGameObjectsWithTag");
        c.template Method<&G::Find>("Find");
        c.template Method<static_cast<void (G::*)(Text, Trellis::ScriptObject*, SendMessageOptions)>(&G::SendMessage)>("SendMessage");
        c.template Method<static_cast<void (G::*)(Text, Trellis::ScriptObject*)>(&G::SendMessage)>("SendMessage");
        c.template Method<static_cast<void (G::*)(Text)>(&G::SendMessage)>("SendMessage");
        c.template Method<static_cast<void (G::*)(Text, SendMessageOptions)>(&G::SendMessage)>("SendMessage");
        c.template Method<static_cast<void (G::*)(Text, Trellis::ScriptObject*, SendMessageOptions)>(&G::BroadcastMessage)>(
            "BroadcastMessage");
        c.template Method<static_cast<void (G::*)(Text, Trellis::ScriptObject*)>(&G::BroadcastMessage)>("BroadcastMessage");
        c.template Method<static_cast<void (G::*)(Text)>(&G::BroadcastMessage)>("BroadcastMessage");
        c.template Method<static_cast<void (G::*)(Text, SendMessageOptions)>(&G::BroadcastMessage)>("BroadcastMessage");
        c.template Method<&G::get_gameObject>("get_gameObject");
    });

// The children of a transform, through the Transform class's own calls.
int32_t ChildCount(ScriptingObjectPtr transform)
{
    static ScriptingInternalCall<int32_t (*)(ScriptingObjectPtr)> s_Call("VelkoEngine.Transform::get_childCount()");
    return s_Call.Get()(transform);
}

ScriptingObjectPtr Child(ScriptingObjectPtr transform, int32_t index)
{
    static ScriptingInternalCall<ScriptingObjectPtr (*)(ScriptingObjectPtr, int32_t)> s_Call(
        "VelkoEngine.Transform::GetChild(System.Int32)");
    return s_Call.Get()(transform, index);
}

ScriptingObjectPtr GameObjectOfComponent(ScriptingObjectPtr component)
{
    static ScriptingInternalCall<SelfToObjectCall> s_Call("VelkoEngine.Component::get_gameObject()");
    return s_Call.Get()(component);
}
} // namespace

void LinkGameObjectScriptClass() {}

GameObject* GameObject::New(Text name)
{
    GameObject* gameObject = static_cast<GameObject*>(Trellis::NewObject(Trellis::ClassOf<GameObject>()));
    gameObject->Construct(name);
    return gameObject;
}

GameObject* GameObject::New(Text name, TypeArray components)
{
    GameObject* gameObject = static_cast<GameObject*>(Trellis::NewObject(Trellis::ClassOf<GameObject>()));
    gameObject->Construct(name, components);
    return gameObject;
}

void GameObject::Construct()
{
    Construct(nullptr);
}

void GameObject::Construct(Text name)
{
    static ScriptingInternalCall<void (*)(ScriptingObjectPtr, ScriptingStringPtr)> s_Call(
        "VelkoEngine.GameObject::Internal_CreateGameObject(VelkoEngine.GameObject,System.String)");
    s_Call.Get()(this, name);
}

void GameObject::Construct(Text name, TypeArray components)
{
    Construct(name);
    if (components == nullptr)
        throw Trellis::NullReferenceException();
    for (size_t i = 0; i < components->Length(); ++i)
        Internal_AddComponentWithType(components->Data()[i]);
}

Component* GameObject::AddComponent(SystemType componentType)
{
    return Internal_AddComponentWithType(componentType);
}

Component* GameObject::Internal_AddComponentWithType(SystemType componentType)
{
    static ScriptingInternalCall<SelfTypeToObjectCall> s_Call("VelkoEngine.GameObject::Internal_AddComponentWithType(System.Type)");
    return static_cast<Component*>(s_Call.Get()(this, componentType));
}

GameObject* GameObject::CreatePrimitive(PrimitiveType type)
{
    static ScriptingInternalCall<ScriptingObjectPtr (*)(int32_t)> s_Call(
        "VelkoEngine.GameObject::CreatePrimitive(VelkoEngine.PrimitiveType)");
    return static_cast<GameObject*>(s_Call.Get()(static_cast<int32_t>(type)));
}

Component* GameObject::GetComponent(SystemType type)
{
    static ScriptingInternalCall<SelfTypeToObjectCall> s_Call("VelkoEngine.GameObject::GetComponent(System.Type)");
    return static_cast<Component*>(s_Call.Get()(this, type));
}

void GameObject::GetComponentFastPath(SystemType type, void* oneFurtherThanResultValue)
{
    static ScriptingInternalCall<void (*)(ScriptingObjectPtr, ScriptingSystemTypeObjectPtr, void*)> s_Call(
        "VelkoEngine.GameObject::GetComponentFastPath(System.Type,System.IntPtr)");
    s_Call.Get()(this, type, oneFurtherThanResultValue);
}

Component* GameObject::GetComponentInChildren(SystemType type)
{
    if (get_activeInHierarchy())
    {
        Component* own = GetComponent(type);
        if (Object::op_Implicit(own))
            return own;
    }
    ScriptingObjectPtr transform = reinterpret_cast<ScriptingObjectPtr>(get_transform());
    if (!Object::op_Implicit(static_cast<Object*>(transform)))
        return nullptr;
    // The child count is read each step, as an enumerator over the children
    // does, so a search that changes the hierarchy does not read past it.
    for (int32_t i = 0; i < ChildCount(transform); ++i)
    {
        ScriptingObjectPtr child = GameObjectOfComponent(Child(transform, i));
        if (child == nullptr)
            throw Trellis::NullReferenceException();
        Component* found = static_cast<GameObject*>(child)->GetComponentInChildren(type);
        if (Object::op_Implicit(found))
            return found;
    }
    return nullptr;
}

Trellis::ScriptArrayOf<Component*>* GameObject::GetComponentsInChildren(SystemType type)
{
    return GetComponentsInChildren(type, false);
}

Trellis::ScriptArrayOf<Component*>* GameObject::GetComponentsInChildren(SystemType type, bool includeInactive)
{
    return CastToArrayOf<Component>(GetComponentsInternal(type, false, true, includeInactive, false, nullptr));
}

Trellis::ScriptArray* GameObject::GetComponentsInternal(SystemType type, bool useSearchTypeAsArrayReturnType, bool recursive,
                                                        bool includeInactive, bool reverse, Trellis::ScriptObject* resultList)
{
    static ScriptingInternalCall<ScriptingArrayPtr (*)(ScriptingObjectPtr, ScriptingSystemTypeObjectPtr, bool, bool, bool, bool,
                                                       ScriptingObjectPtr)>
        s_Call("VelkoEngine.GameObject::GetComponentsInternal(System.Type,System.Boolean,System.Boolean,System.Boolean,System.Boolean,"
               "System.Object)");
    return s_Call.Get()(this, type, useSearchTypeAsArrayReturnType, recursive, includeInactive, reverse, resultList);
}

Transform* GameObject::get_transform()
{
    static ScriptingInternalCall<SelfToObjectCall> s_Call("VelkoEngine.GameObject::get_transform()");
    return reinterpret_cast<Transform*>(s_Call.Get()(this));
}

int32_t GameObject::get_layer()
{
    static ScriptingInternalCall<int32_t (*)(ScriptingObjectPtr)> s_Call("VelkoEngine.GameObject::get_layer()");
    return s_Call.Get()(this);
}

void GameObject::set_layer(int32_t value)
{
    static ScriptingInternalCall<void (*)(ScriptingObjectPtr, int32_t)> s_Call("VelkoEngine.GameObject::set_layer(System.Int32)");
    s_Call.Get()(this, value);
}

void GameObject::SetActive(bool value)
{
    static ScriptingInternalCall<void (*)(ScriptingObjectPtr, bool)> s_Call("VelkoEngine.GameObject::SetActive(System.Boolean)");
    s_Call.Get()(this, value);
}

bool GameObject::get_activeSelf()
{
    static ScriptingInternalCall<bool (*)(ScriptingObjectPtr)> s_Call("VelkoEngine.GameObject::get_activeSelf()");
    return s_Call.Get()(this);
}

bool GameObject::get_activeInHierarchy()
{
    static ScriptingInternalCall<bool (*)(ScriptingObjectPtr)> s_Call("VelkoEngine.GameObject::get_activeInHierarchy()");
    return s_Call.Get()(this);
}

Text GameObject::get_tag()
{
    static ScriptingInternalCall<ScriptingStringPtr (*)(ScriptingObjectPtr)> s_Call("VelkoEngine.GameObject::get_tag()");
    return s_Call.Get()(this);
}

void GameObject::set_tag(Text value)
{
    static ScriptingInternalCall<void (*)(ScriptingObjectPtr, ScriptingStringPtr)> s_Call("VelkoEngine.GameObject::set_tag(System.String)");
    s_Call.Get()(this, value);
}

GameObject* GameObject::FindGameObjectWithTag(Text tag)
{
    static ScriptingInternalCall<TextToObjectCall> s_Call("VelkoEngine.GameObject::FindGameObjectWithTag(System.String)");
    return static_cast<GameObject*>(s_Call.Get()(tag));
}

Trellis::ScriptArrayOf<GameObject*>* GameObject::FindGameObjectsWithTag(Text tag)
{
    static ScriptingInternalCall<ScriptingArrayPtr (*)(ScriptingStringPtr)> s_Call(
        "VelkoEngine.GameObject::FindGameObjectsWithTag(System.String)");
    return static_cast<Trellis::ScriptArrayOf<GameObject*>*>(s_Call.Get()(tag));
}

GameObject* GameObject::Find(Text name)
{
    static ScriptingInternalCall<TextToObjectCall> s_Call("VelkoEngine.GameObject::Find(System.String)");
    return static_cast<GameObject*>(s_Call.Get()(name));
}

void GameObject::SendMessage(Text methodName, Trellis::ScriptObject* value, SendMessageOptions options)
{
    static ScriptingInternalCall<MessageCall> s_Call(
        "VelkoEngine.GameObject::SendMessage(System.String,System.Object,VelkoEngine.SendMessageOptions)");
    s_Call.Get()(this, methodName, value, static_cast<int32_t>(options));
}

void GameObject::SendMessage(Text methodName, Trellis::ScriptObject* value)
{
    SendMessage(methodName, value, SendMessageOptions::RequireReceiver);
}

void GameObject::SendMessage(Text methodName)
{
    SendMessage(methodName, nullptr, SendMessageOptions::RequireReceiver);
}

void GameObject::SendMessage(Text methodName, SendMessageOptions options)
{
    SendMessage(methodName, nullptr, options);
}

void GameObject::BroadcastMessage(Text methodName, Trellis::ScriptObject* parameter, SendMessageOptions options)
{
    static ScriptingInternalCall<MessageCall> s_Call(
        "VelkoEngine.GameObject::BroadcastMessage(System.String,System.Object,VelkoEngine.SendMessageOptions)");
    s_Call.Get()(this, methodName, parameter, static_cast<int32_t>(options));
}

void GameObject::BroadcastMessage(Text methodName, Trellis::ScriptObject* parameter)
{
    BroadcastMessage(methodName, parameter, SendMessageOptions::RequireReceiver);
}

void GameObject::BroadcastMessage(Text methodName)
{
    BroadcastMessage(methodName, nullptr, SendMessageOptions::RequireReceiver);
}

void GameObject::BroadcastMessage(Text methodName, SendMessageOptions options)
{
    BroadcastMessage(methodName, nullptr, options);
}
} // namespace VelkoEngine
