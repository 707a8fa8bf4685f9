// The native side of the script class GameObject, and the creation of game
// objects and components that it asks for.
#include <string>
#include <vector>

#include "Runtime/BaseClasses/AddRemoveComponent.h"
#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/HierarchyQueries.h"
#include "Runtime/BaseClasses/TagManager.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Strings/StringUtilities.h"
#include "Runtime/Geometry/Primitives.h"
#include "Runtime/Scripting/GetComponentsOfType.h"
#include "Runtime/Scripting/ScriptBehaviourClasses.h"
#include "Runtime/Scripting/ScriptingObjectServices.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Runtime/Scripting/TagConversion.h"
#include "Runtime/Scripting/TrellisScript.h"
#include "scripting-api/Object/GameObject.h"
#include "scripting-api/Object/ObjectNativeSupport.h"

namespace
{
// The shape arrives as a plain number and goes to the engine unchanged; the values of the script
// enum run from 0 for Sphere to 5 for Quad.
ScriptingObjectPtr GameObjectCreatePrimitive(int32_t type)
{
    return ScriptingWrapperFor(CreatePrimitive(type));
}

ScriptingObjectPtr GameObjectGetComponent(ScriptingObjectPtr self, ScriptingSystemTypeObjectPtr type)
{
    // Asking for the first match only makes the search return one component and not an array.
    // Inactive ones count as well.
    ComponentQuery query;
    query.gameObject = &NativeObjectFor<GameObject>(self);
    query.type = type;
    query.firstOnly = true;
    query.includeInactive = true;
    return GetComponentsOfTypeImplementation(query);
}

void GameObjectGetComponentFastPath(ScriptingObjectPtr self, ScriptingSystemTypeObjectPtr type, void* oneFurtherThanResultValue)
{
    // The caller passes the address just past the result slot, so stepping back one pointer gives
    // the slot: with 8-byte pointers, 0x2010 means a write at 0x2008. It is cleared first, so it
    // already holds null if the check below raises.
    ScriptingObjectPtr* result = static_cast<ScriptingObjectPtr*>(oneFurtherThanResultValue) - 1;
    *result = nullptr;
    // The dynamic_cast gives null both for a wrapper with no engine object and for one whose
    // object is not a GameObject, so the one test below covers both cases.
    GameObject* gameObject = dynamic_cast<GameObject*>(static_cast<Object*>(ScriptingObjectGetCachedPtr(self)));
    if (gameObject == nullptr)
        RaiseNullExceptionForObject(self);
    *result = GameObjectGetComponentOfSystemType(*gameObject, type);
}

// Carries the script's search flags into a query one by one. Since firstOnly is not requested, the
// result is handed back as an array.
ScriptingArrayPtr GameObjectGetComponentsInternal(ScriptingObjectPtr self, ScriptingSystemTypeObjectPtr type,
                                                  bool useSearchTypeAsArrayReturnType, bool recursive, bool includeInactive, bool reverse,
                                                  ScriptingObjectPtr resultList)
{
    ComponentQuery query;
    query.gameObject = &NativeObjectFor<GameObject>(self);
    query.type = type;
    query.searchTypeAsArrayType = useSearchTypeAsArrayReturnType;
    query.recursive = recursive;
    query.includeInactive = includeInactive;
    query.reverse = reverse ? 1 : 0;
    // Nothing checks the type here: the script side must pass null or a real ScriptList.
    query.resultList = static_cast<Trellis::ScriptList*>(resultList);
    return static_cast<ScriptingArrayPtr>(GetComponentsOfTypeImplementation(query));
}

ScriptingObjectPtr GameObjectGetTransform(ScriptingObjectPtr self)
{
    return TransformWrapperOf(NativeObjectFor<GameObject>(self));
}

int32_t GameObjectGetLayer(ScriptingObjectPtr self)
{
    return static_cast<int32_t>(NativeObjectFor<GameObject>(self).GetLayer());
}

void GameObjectSetLayer(ScriptingObjectPtr self, int32_t layer)
{
    // The signed script value is reinterpreted as unsigned, so -1 becomes 4294967295 on the way to
    // SetLayer.
    NativeObjectFor<GameObject>(self).SetLayer(static_cast<uint32_t>(layer));
}

void GameObjectSetActive(ScriptingObjectPtr self, bool value)
{
    NativeObjectFor<GameObject>(self).SetActive(value);
}

bool GameObjectGetActiveSelf(ScriptingObjectPtr self)
{
    return NativeObjectFor<GameObject>(self).IsSelfActive();
}

bool GameObjectGetActiveInHierarchy(ScriptingObjectPtr self)
{
    return NativeObjectFor<GameObject>(self).IsActiveInHierarchy();
}

ScriptingStringPtr GameObjectGetTag(ScriptingObjectPtr self)
{
    GameObject& gameObject = NativeObjectFor<GameObject>(self);
    // Without a tag manager the name stays empty, which raises the same exception as a tag number
    // that has no name.
    TagManager* tags = GetTagManagerPtr();
    const std::string name = tags != nullptr ? tags->TagToString(gameObject.GetTag()) : std::string();
    if (name.empty())
        RaiseVelkoException("GameObject has undefined tag!");
    return ScriptingStringNew(name.c_str());
}

void GameObjectSetTag(ScriptingObjectPtr self, ScriptingStringPtr tagName)
{
    // Self first: a destroyed object with an undefined tag raises the
    // null-reference error.
    GameObject& gameObject = NativeObjectFor<GameObject>(self);
    const uint32_t tag = TagStringToTag(tagName);
    gameObject.SetTag(static_cast<uint16_t>(tag));
}

ScriptingObjectPtr GameObjectFindGameObjectWithTag(ScriptingStringPtr tagName)
{
    return ScriptingWrapperFor(FindGameObjectWithTag(TagStringToTag(tagName)));
}

ScriptingArrayPtr GameObjectFindGameObjectsWithTag(ScriptingStringPtr tagName)
{
    // The name is resolved once, ahead of the walk, so each object costs only a comparison of
    // numbers.
    const uint32_t tag = TagStringToTag(tagName);
    // The wrappers are cached in their game objects, which keeps them alive
    // while they wait here.
    std::vector<ScriptingObjectPtr> found;
    // The walk covers the engine's active tagged objects, so others are not reported even when
    // their tag matches.
    for (GameObject& gameObject : GameObject::GetActiveTaggedGameObjects())
    {
        if (gameObject.GetTag() == tag)
            found.push_back(ScriptingWrapperFor(&gameObject));
    }
    // The element type comes from the class registered for the engine's class ID, with the
    // statically known script class as the fallback.
    ScriptingClassPtr elementClass = ScriptingClassForClassIDOfManager(ClassID::GameObject);
    if (elementClass == nullptr)
        elementClass = Trellis::ClassOf<VelkoEngine::GameObject>();
    return ScriptingObjectArrayFromPointers(found.data(), static_cast<int>(found.size()), elementClass);
}

// The options stay a plain number here. The message kind is the only difference from the broadcast
// function below.
void GameObjectSendMessage(ScriptingObjectPtr self, ScriptingStringPtr methodName, ScriptingObjectPtr value, int32_t options)
{
    SendScriptMessage(NativeObjectFor<GameObject>(self), kScriptMessageSend, methodName, value, options);
}

void GameObjectBroadcastMessage(ScriptingObjectPtr self, ScriptingStringPtr methodName, ScriptingObjectPtr value, int32_t options)
{
    SendScriptMessage(NativeObjectFor<GameObject>(self), kScriptMessageBroadcast, methodName, value, options);
}

ScriptingObjectPtr GameObjectAddComponentWithType(ScriptingObjectPtr self, ScriptingSystemTypeObjectPtr type)
{
    return AddComponentWithType(NativeObjectFor<GameObject>(self), type);
}

void GameObjectCreateGameObject(ScriptingObjectPtr wrapper, ScriptingStringPtr name)
{
    // This copy must outlive the creation call, which gets a pointer into it. The null test looks
    // at the script string, so an empty name is kept while a null one leads to the default name.
    const std::string text = ScriptingStringToUTF8(name);
    GameObject* gameObject = CreateGameObject(name != nullptr ? text.c_str() : nullptr);
    // The binding is what lets later calls on this wrapper find the engine object. If none was
    // created, the wrapper is left unbound.
    if (gameObject != nullptr)
        BindScriptingWrapperToObject(wrapper, gameObject);
}

ScriptingObjectPtr GameObjectFind(ScriptingStringPtr name)
{
    // The text is treated as a path to a transform, whose game object is the result; null means
    // nothing matched.
    Transform* transform = Transform::FindTransformWithPath(ScriptingStringToUTF8(name));
    return transform != nullptr ? ScriptingWrapperFor(transform->GetGameObjectPtr()) : nullptr;
}

// The cast to a plain pointer drops the function's signature, so the compiler cannot compare it
// with the script declaration. A changed parameter list or return type has to be changed on both
// sides.
template <class Function> void Add(const char* name, Function function)
{
    ScriptingAddInternalCall(name, reinterpret_cast<const void*>(function));
}
} // namespace

GameObject* CreateGameObject(const char* name)
{
    // The default name replaces only a null name, and each object made here begins with a
    // Transform.
    return CreateGameObjectWithComponents(name != nullptr ? name : "New Game Object", "Transform", nullptr);
}

// Shared by the internal call above and other native callers. Each failure is reported and returns
// null, so callers have to expect null.
ScriptingObjectPtr AddComponentWithType(GameObject& gameObject, ScriptingSystemTypeObjectPtr type)
{
    ScriptingClassPtr klass = ScriptingClassFromSystemType(type);
    if (klass == nullptr)
    {
        WarningString("AddComponent asking for invalid type");
        return nullptr;
    }
    // Kept so that the report after a failed add can test whether the object still exists without
    // using the reference.
    const int32_t gameObjectID = gameObject.GetInstanceID();
    std::string error;
    Component* component = nullptr;
    if (ScriptingClassIsSubclassOf(klass, Trellis::ClassOf<VelkoEngine::TrellisBehaviour>()))
    {
        // The runtime script must exist before the component that uses it, so it is created the
        // first time a behaviour class is added.
        if (FindRuntimeScript(klass) == nullptr)
            TrellisScript::CreateForClass(klass);
        // The class ID is the same for every behaviour, and klass says which script it is. The
        // engine branch passes null in its place, since the ID alone names the type there.
        component = AddComponent(gameObject, ClassID::TrellisBehaviour, klass, &error);
    }
    else
    {
        const char* className = ScriptingClassGetName(klass);
        const int32_t classID = Object::StringToClassID(className);
        // A negative ID means the class name belongs to no engine type, so the add is not
        // attempted.
        if (classID < 0)
        {
            WarningString(FormatString("AddComponent asking for \"%s\" which is not a Velko engine type.", className).c_str());
            return nullptr;
        }
        component = AddComponent(gameObject, classID, nullptr, &error);
    }
    if (component == nullptr)
    {
        // Uses the error text filled in by AddComponent, and 0 as the object ID if the game object
        // no longer resolves.
        ReportMessage(error.c_str(), 0, __FILE__, __LINE__, kLogMode, Object::IDToPointer(gameObjectID) != nullptr ? gameObjectID : 0);
        return nullptr;
    }
    return ScriptingWrapperFor(component);
}

// Each Register function from here on adds one internal call, and the call is unavailable to
// scripts until its function has run. The string joins namespace, class and method as
// "VelkoEngine.GameObject::CreatePrimitive" and must match the script declaration exactly.
void RegisterGameObjectCreatePrimitive()
{
    Add("VelkoEngine.GameObject::CreatePrimitive", &GameObjectCreatePrimitive);
}
void RegisterGameObjectGetComponent()
{
    Add("VelkoEngine.GameObject::GetComponent", &GameObjectGetComponent);
}
void RegisterGameObjectGetComponentFastPath()
{
    Add("VelkoEngine.GameObject::GetComponentFastPath", &GameObjectGetComponentFastPath);
}
void RegisterGameObjectGetComponentsInternal()
{
    Add("VelkoEngine.GameObject::GetComponentsInternal", &GameObjectGetComponentsInternal);
}
// Script properties are registered under their accessor names, with get_ or set_ in front of the
// property name.
void RegisterGameObjectGetTransform()
{
    Add("VelkoEngine.GameObject::get_transform", &GameObjectGetTransform);
}
void RegisterGameObjectGetLayer()
{
    Add("VelkoEngine.GameObject::get_layer", &GameObjectGetLayer);
}
void RegisterGameObjectSetLayer()
{
    Add("VelkoEngine.GameObject::set_layer", &GameObjectSetLayer);
}
void RegisterGameObjectSetActive()
{
    Add("VelkoEngine.GameObject::SetActive", &GameObjectSetActive);
}
void RegisterGameObjectGetActiveSelf()
{
    Add("VelkoEngine.GameObject::get_activeSelf", &GameObjectGetActiveSelf);
}
void RegisterGameObjectGetActiveInHierarchy()
{
    Add("VelkoEngine.GameObject::get_activeInHierarchy", &GameObjectGetActiveInHierarchy);
}
void RegisterGameObjectGetTag()
{
    Add("VelkoEngine.GameObject::get_tag", &GameObjectGetTag);
}
void RegisterGameObjectSetTag()
{
    Add("VelkoEngine.GameObject::set_tag", &GameObjectSetTag);
}
void RegisterGameObjectFindGameObjectWithTag()
{
    Add("VelkoEngine.GameObject::FindGameObjectWithTag", &GameObjectFindGameObjectWithTag);
}
void RegisterGameObjectFindGameObjectsWithTag()
{
    Add("VelkoEngine.GameObject::FindGameObjectsWithTag", &GameObjectFindGameObjectsWithTag);
}
void RegisterGameObjectSendMessage()
{
    Add("VelkoEngine.GameObject::SendMessage", &GameObjectSendMessage);
}
void RegisterGameObjectBroadcastMessage()
{
    Add("VelkoEngine.GameObject::BroadcastMessage", &GameObjectBroadcastMessage);
}
// The name has the Internal_ prefix because scripts declare the call that way, though the native
// function lacks it; the same goes for Internal_CreateGameObject below.
void RegisterGameObjectAddComponentWithType()
{
    Add("VelkoEngine.GameObject::Internal_AddComponentWithType", &GameObjectAddComponentWithType);
}
void RegisterGameObjectCreateGameObject()
{
    Add("VelkoEngine.GameObject::Internal_CreateGameObject", &GameObjectCreateGameObject);
}
void RegisterGameObjectFind()
{
    Add("VelkoEngine.GameObject::Find", &GameObjectFind);
}
