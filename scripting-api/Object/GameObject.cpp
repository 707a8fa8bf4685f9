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

namespace
{
ScriptingInternalCall<int32_t (*)(ScriptingObjectPtr)> s_Transform_get_childCount("VelkoEngine.Transform::get_childCount()");
} // namespace

// The children of a transform, through the Transform class's own calls.
int32_t ChildCount(ScriptingObjectPtr transform)
{
    return s_Transform_get_childCount.Get()(transform);
}

namespace
{
ScriptingInternalCall<ScriptingObjectPtr (*)(ScriptingObjectPtr, int32_t)>
    s_Transform_GetChild("VelkoEngine.Transform::GetChild(System.Int32)");
} // namespace

ScriptingObjectPtr Child(ScriptingObjectPtr transform, int32_t index)
{
    return s_Transform_GetChild.Get()(transform, index);
}

namespace
{
ScriptingInternalCall<SelfToObjectCall> s_Component_get_gameObject("VelkoEngine.Component::get_gameObject()");
} // namespace

ScriptingObjectPtr GameObjectOfComponent(ScriptingObjectPtr component)
{
    return s_Component_get_gameObject.Get()(component);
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

namespace
{
ScriptingInternalCall<void (*)(ScriptingObjectPtr, ScriptingStringPtr)>
    s_GameObject_Internal_CreateGameObject("VelkoEngine.GameObject::Internal_CreateGameObject(VelkoEngine.GameObject,System.String)");
} // namespace

void GameObject::Construct(Text name)
{
    s_GameObject_Internal_CreateGameObject.Get()(this, name);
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

namespace
{
ScriptingInternalCall<SelfTypeToObjectCall>
    s_GameObject_Internal_AddComponentWithType("VelkoEngine.GameObject::Internal_AddComponentWithType(System.Type)");
} // namespace

Component* GameObject::Internal_AddComponentWithType(SystemType componentType)
{
    return static_cast<Component*>(s_GameObject_Internal_AddComponentWithType.Get()(this, componentType));
}

namespace
{
ScriptingInternalCall<ScriptingObjectPtr (*)(int32_t)>
    s_GameObject_CreatePrimitive("VelkoEngine.GameObject::CreatePrimitive(VelkoEngine.PrimitiveType)");
} // namespace

GameObject* GameObject::CreatePrimitive(PrimitiveType type)
{
    return static_cast<GameObject*>(s_GameObject_CreatePrimitive.Get()(static_cast<int32_t>(type)));
}

namespace
{
ScriptingInternalCall<SelfTypeToObjectCall> s_GameObject_GetComponent("VelkoEngine.GameObject::GetComponent(System.Type)");
} // namespace

Component* GameObject::GetComponent(SystemType type)
{
    return static_cast<Component*>(s_GameObject_GetComponent.Get()(this, type));
}

namespace
{
ScriptingInternalCall<void (*)(ScriptingObjectPtr, ScriptingSystemTypeObjectPtr, void*)>
    s_GameObject_GetComponentFastPath("VelkoEngine.GameObject::GetComponentFastPath(System.Type,System.IntPtr)");
} // namespace

void GameObject::GetComponentFastPath(SystemType type, void* oneFurtherThanResultValue)
{
    s_GameObject_GetComponentFastPath.Get()(this, type, oneFurtherThanResultValue);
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

namespace
{
ScriptingInternalCall<ScriptingArrayPtr (*)(ScriptingObjectPtr, ScriptingSystemTypeObjectPtr, bool, bool, bool, bool, ScriptingObjectPtr)>
    s_GameObject_GetComponentsInternal(
        "VelkoEngine.GameObject::GetComponentsInternal(System.Type,System.Boolean,System.Boolean,System.Boolean,System.Boolean,"
        "System.Object)");
} // namespace

Trellis::ScriptArray* GameObject::GetComponentsInternal(SystemType type, bool useSearchTypeAsArrayReturnType, bool recursive,
                                                        bool includeInactive, bool reverse, Trellis::ScriptObject* resultList)
{
    return s_GameObject_GetComponentsInternal.Get()(this, type, useSearchTypeAsArrayReturnType, recursive, includeInactive, reverse,
                                                    resultList);
}

namespace
{
ScriptingInternalCall<SelfToObjectCall> s_GameObject_get_transform("VelkoEngine.GameObject::get_transform()");
} // namespace

Transform* GameObject::get_transform()
{
    return reinterpret_cast<Transform*>(s_GameObject_get_transform.Get()(this));
}

namespace
{
ScriptingInternalCall<int32_t (*)(ScriptingObjectPtr)> s_GameObject_get_layer("VelkoEngine.GameObject::get_layer()");
} // namespace

int32_t GameObject::get_layer()
{
    return s_GameObject_get_layer.Get()(this);
}

namespace
{
ScriptingInternalCall<void (*)(ScriptingObjectPtr, int32_t)> s_GameObject_set_layer("VelkoEngine.GameObject::set_layer(System.Int32)");
} // namespace

void GameObject::set_layer(int32_t value)
{
    s_GameObject_set_layer.Get()(this, value);
}

namespace
{
ScriptingInternalCall<void (*)(ScriptingObjectPtr, bool)> s_GameObject_SetActive("VelkoEngine.GameObject::SetActive(System.Boolean)");
} // namespace

void GameObject::SetActive(bool value)
{
    s_GameObject_SetActive.Get()(this, value);
}

namespace
{
ScriptingInternalCall<bool (*)(ScriptingObjectPtr)> s_GameObject_get_activeSelf("VelkoEngine.GameObject::get_activeSelf()");
} // namespace

bool GameObject::get_activeSelf()
{
    return s_GameObject_get_activeSelf.Get()(this);
}

namespace
{
ScriptingInternalCall<bool (*)(ScriptingObjectPtr)> s_GameObject_get_activeInHierarchy("VelkoEngine.GameObject::get_activeInHierarchy()");
} // namespace

bool GameObject::get_activeInHierarchy()
{
    return s_GameObject_get_activeInHierarchy.Get()(this);
}

namespace
{
ScriptingInternalCall<ScriptingStringPtr (*)(ScriptingObjectPtr)> s_GameObject_get_tag("VelkoEngine.GameObject::get_tag()");
} // namespace

Text GameObject::get_tag()
{
    return s_GameObject_get_tag.Get()(this);
}

namespace
{
ScriptingInternalCall<void (*)(ScriptingObjectPtr, ScriptingStringPtr)>
    s_GameObject_set_tag("VelkoEngine.GameObject::set_tag(System.String)");
} // namespace

void GameObject::set_tag(Text value)
{
    s_GameObject_set_tag.Get()(this, value);
}

namespace
{
ScriptingInternalCall<TextToObjectCall> s_GameObject_FindGameObjectWithTag("VelkoEngine.GameObject::FindGameObjectWithTag(System.String)");
} // namespace

GameObject* GameObject::FindGameObjectWithTag(Text tag)
{
    return static_cast<GameObject*>(s_GameObject_FindGameObjectWithTag.Get()(tag));
}

namespace
{
ScriptingInternalCall<ScriptingArrayPtr (*)(ScriptingStringPtr)>
    s_GameObject_FindGameObjectsWithTag("VelkoEngine.GameObject::FindGameObjectsWithTag(System.String)");
} // namespace

Trellis::ScriptArrayOf<GameObject*>* GameObject::FindGameObjectsWithTag(Text tag)
{
    return static_cast<Trellis::ScriptArrayOf<GameObject*>*>(s_GameObject_FindGameObjectsWithTag.Get()(tag));
}

namespace
{
ScriptingInternalCall<TextToObjectCall> s_GameObject_Find("VelkoEngine.GameObject::Find(System.String)");
} // namespace

GameObject* GameObject::Find(Text name)
{
    return static_cast<GameObject*>(s_GameObject_Find.Get()(name));
}

namespace
{
ScriptingInternalCall<MessageCall>
    s_GameObject_SendMessage("VelkoEngine.GameObject::SendMessage(System.String,System.Object,VelkoEngine.SendMessageOptions)");
} // namespace

void GameObject::SendMessage(Text methodName, Trellis::ScriptObject* value, SendMessageOptions options)
{
    s_GameObject_SendMessage.Get()(this, methodName, value, static_cast<int32_t>(options));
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

namespace
{
ScriptingInternalCall<MessageCall>
    s_GameObject_BroadcastMessage("VelkoEngine.GameObject::BroadcastMessage(System.String,System.Object,VelkoEngine.SendMessageOptions)");
} // namespace

void GameObject::BroadcastMessage(Text methodName, Trellis::ScriptObject* parameter, SendMessageOptions options)
{
    s_GameObject_BroadcastMessage.Get()(this, methodName, parameter, static_cast<int32_t>(options));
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
