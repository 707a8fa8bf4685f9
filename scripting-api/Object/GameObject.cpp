/*
 * Implements the script class GameObject on top of the engine's own game objects. A script object
 * is a wrapper: Construct makes an engine game object and binds the two, and the instance methods
 * that need engine state then resolve the wrapper through EngineGameObject. Component lookups fill
 * a ComponentQuery and share one search, while adding a component goes through the global
 * AddComponentWithType at the end. The static registrations and the row table tie these functions
 * to their script names, and GetGameObjectInternalCalls hands out the internal calls. The wrapper
 * must be bound before an engine-backed method is used on it.
 */
#include "scripting-api/Object/GameObject.h"

#include <string>
#include <vector>

#include "Platform/Trellis/TrellisException.h"
#include "Platform/Trellis/TrellisRuntime.h"
#include "Runtime/Objects/BaseClasses/AddRemoveComponent.h"
#include "Runtime/Objects/BaseClasses/ClassIDs.h"
#include "Runtime/Objects/BaseClasses/GameObject.h"
#include "Runtime/Objects/BaseClasses/HierarchyQueries.h"
#include "Runtime/Objects/BaseClasses/TagManager.h"
#include "Runtime/Objects/BaseClasses/Transform.h"
#include "Core/Logging/LogAssert.h"
#include "Core/Strings/StringUtilities.h"
#include "Runtime/Objects/Geometry/Primitives.h"
#include "Runtime/Simulation/Scripting/GetComponentsOfType.h"
#include "Runtime/Simulation/Scripting/ScriptingBackend.h"
#include "Runtime/Simulation/Scripting/ScriptingEngineClasses.h"
#include "Runtime/Simulation/Scripting/ScriptingObjectServices.h"
#include "Runtime/Simulation/Scripting/TagConversion.h"
#include "Runtime/Simulation/Scripting/TrellisScript.h"
#include "scripting-api/Generics/GenericMethods.h"
#include "scripting-api/Object/ObjectBindings.h"
#include "scripting-api/Object/ObjectNativeSupport.h"
#include "scripting-api/ScriptApi.h"
#include "scripting-api/Transform/Transform.h"

namespace VelkoEngine
{
namespace
{
typedef Trellis::ScriptString* Text;
typedef Trellis::ScriptSystemType* SystemType;
typedef Trellis::ScriptArrayOf<SystemType>* TypeArray;
// Free-function shapes for the row table: an instance method takes its wrapper as an explicit
// first argument, while a static one starts with its own first parameter.
typedef ScriptingObjectPtr (*SelfTypeToObjectCall)(ScriptingObjectPtr, ScriptingSystemTypeObjectPtr);
typedef ScriptingObjectPtr (*TextToObjectCall)(ScriptingStringPtr);
typedef void (*MessageCall)(ScriptingObjectPtr, ScriptingStringPtr, ScriptingObjectPtr, int32_t);
// The member pointer types from here on each pick one overload of a method in the row table, where
// a bare &GameObject::Construct would be ambiguous. When an overload's parameters change, its
// typedef has to change with it or the static_cast no longer compiles.
typedef void (GameObject::*ConstructEmpty)();
typedef void (GameObject::*ConstructNamed)(Text);
typedef void (GameObject::*ConstructWithComponents)(Text, TypeArray);
typedef Trellis::ScriptArrayOf<Component*>* (GameObject::*ComponentsOfType)(SystemType);
typedef Trellis::ScriptArrayOf<Component*>* (GameObject::*ComponentsOfTypeInactive)(SystemType, bool);
typedef void (GameObject::*MessageFull)(Text, Trellis::ScriptObject*, SendMessageOptions);
typedef void (GameObject::*MessageValue)(Text, Trellis::ScriptObject*);
typedef void (GameObject::*MessageName)(Text);
typedef void (GameObject::*MessageOptions)(Text, SendMessageOptions);

// The engine game object behind the wrapper, or the null-reference error.
::GameObject& EngineGameObject(GameObject* self)
{
    return NativeObjectFor<::GameObject>(self);
}

// The names are what scripts see and the values come from the C++ enum, so a new shape has to be
// added in both places. CreatePrimitive passes the number itself to the engine, so Cube arrives
// there as 3.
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

const Trellis::ClassRegistrationOf<GameObject> s_GameObject(kEngineImageName, "VelkoEngine", "GameObject",
                                                            [](auto& c)
                                                            {
                                                                c.template Parent<ScriptingObjectWrapper>();
                                                                c.Sealed();
                                                                AddScriptApiMethods<GameObject>(c);
                                                            });
} // namespace

// The body is empty because the call itself is what counts: a reference from another file makes
// the linker keep this object file when it comes from a static library, and with it the static
// registrations above and the row table below.
void LinkGameObjectScriptClass() {}

GameObject* GameObject::New(Text name)
{
    // The new wrapper has no engine object behind it yet. Construct must run before anything that
    // resolves the wrapper through EngineGameObject.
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

// Ends in the same path as the named constructor, where a null name selects the default one.
void GameObject::Construct()
{
    Construct(nullptr);
}

void GameObject::Construct(Text name)
{
    Internal_CreateGameObject(this, name);
}

void GameObject::Construct(Text name, TypeArray components)
{
    // Creation comes first, since adding a component resolves this wrapper and needs the engine
    // object bound to it.
    Construct(name);
    if (components == nullptr)
        throw Trellis::NullReferenceException();
    // The result of each add is ignored. A type that cannot be added is reported and gives null,
    // and the loop goes on, so an invalid type between two valid ones still leaves both valid
    // components on the object.
    for (size_t i = 0; i < components->Length(); ++i)
        Internal_AddComponentWithType(components->Data()[i]);
}

// Static with the wrapper passed in, because it runs before the wrapper can be resolved to an
// engine object.
void GameObject::Internal_CreateGameObject(GameObject* mono, Text name)
{
    // The local string keeps the UTF-8 text alive for the call below. The null test is made on the
    // script string and not on this copy, so an empty name stays empty and only a null one gets
    // the default.
    const std::string text = ScriptingStringToUTF8(name);
    ::GameObject* gameObject = CreateGameObject(name != nullptr ? text.c_str() : nullptr);
    // When no game object was made, the wrapper stays unbound.
    if (gameObject != nullptr)
        BindScriptingWrapperToObject(mono, gameObject);
}

Component* GameObject::AddComponent(SystemType componentType)
{
    return Internal_AddComponentWithType(componentType);
}

// AddComponent and the constructor with a component list both end here. It returns null when the
// type is refused or the engine could not add the component.
Component* GameObject::Internal_AddComponentWithType(SystemType componentType)
{
    return static_cast<Component*>(AddComponentWithType(EngineGameObject(this), componentType));
}

GameObject* GameObject::CreatePrimitive(PrimitiveType type)
{
    // The leading :: is needed: inside the class the plain name finds this member and not the
    // engine function.
    return static_cast<GameObject*>(ScriptingWrapperFor(::CreatePrimitive(static_cast<int32_t>(type))));
}

Component* GameObject::GetComponent(SystemType type)
{
    // With firstOnly set, the search result is read as a single component, not as an array as in
    // GetComponentsInternal. The includeInactive flag lets a component be found on an inactive
    // game object too, which is why GetComponentInChildren does its own activity test first.
    ComponentQuery query;
    query.gameObject = &EngineGameObject(this);
    query.type = type;
    query.firstOnly = true;
    query.includeInactive = true;
    return static_cast<Component*>(GetComponentsOfTypeImplementation(query));
}

void GameObject::GetComponentFastPath(SystemType type, void* oneFurtherThanResultValue)
{
    // The wrapper travels as a plain argument, so the check of it happens in the static function,
    // after the result slot has been cleared.
    Internal_GetComponentFastPath(this, type, oneFurtherThanResultValue);
}

// The slot is cleared before the object is checked, a null one included.
void GameObject::Internal_GetComponentFastPath(ScriptingObjectPtr self, ScriptingSystemTypeObjectPtr type, void* oneFurtherThanResultValue)
{
    // The pointer marks the end of the slot, so the slot lies one pointer below it. With 8-byte
    // pointers, a value of 0x1008 means the result is written at 0x1000.
    ScriptingObjectPtr* result = static_cast<ScriptingObjectPtr*>(oneFurtherThanResultValue) - 1;
    *result = nullptr;
    *result = GameObjectGetComponentOfSystemType(NativeObjectFor<::GameObject>(self), type);
}

// Searches this object, then each child with the same function, and stops at the first hit. With
// children A and B, and A1 under A, the order is this object, A, A1, B.
Component* GameObject::GetComponentInChildren(SystemType type)
{
    if (activeInHierarchy())
    {
        // Ref holds the found component while it is tested and returned.
        Ref<Component> own = GetComponent(type);
        if (own)
            return own;
    }
    // Reached when this object is inactive or has no match of its own. Without a live transform
    // there are no children to walk, and the answer is null and not an error.
    Transform* transform = this->transform();
    if (!Object::op_Implicit(reinterpret_cast<Object*>(transform)))
        return nullptr;
    // The child count is read each step, as an enumerator over the children
    // does, so a search that changes the hierarchy does not read past it.
    for (int32_t i = 0; i < transform->childCount(); ++i)
    {
        GameObject* child = transform->GetChild(i)->gameObject();
        if (child == nullptr)
            throw Trellis::NullReferenceException();
        // The child makes its own activity test, so an inactive one adds no match itself but still
        // passes the search on to its children.
        Ref<Component> found = child->GetComponentInChildren(type);
        if (found)
            return found;
    }
    return nullptr;
}

// Without the flag, inactive objects are left out, unlike in GetComponent.
Trellis::ScriptArrayOf<Component*>* GameObject::GetComponentsInChildren(SystemType type)
{
    return GetComponentsInChildren(type, false);
}

Trellis::ScriptArrayOf<Component*>* GameObject::GetComponentsInChildren(SystemType type, bool includeInactive)
{
    // The arguments ask for a recursive search in forward order that returns a new result and not
    // a filled list. The search type is not requested as the array type, and the result is then
    // viewed as an array of Component.
    return CastToArrayOf<Component>(GetComponentsInternal(type, false, true, includeInactive, false, nullptr));
}

// The general form behind GetComponentsInChildren, also open to scripts through the row table. It
// only copies its arguments into the query, so the meaning of each flag lies in the shared search.
Trellis::ScriptArray* GameObject::GetComponentsInternal(SystemType type, bool useSearchTypeAsArrayReturnType, bool recursive,
                                                        bool includeInactive, bool reverse, Trellis::ScriptObject* resultList)
{
    ComponentQuery query;
    query.gameObject = &EngineGameObject(this);
    query.type = type;
    query.searchTypeAsArrayType = useSearchTypeAsArrayReturnType;
    query.recursive = recursive;
    query.includeInactive = includeInactive;
    query.reverse = reverse ? 1 : 0;
    // The cast is unchecked, so resultList must be null or really be a ScriptList.
    query.resultList = static_cast<Trellis::ScriptList*>(resultList);
    // The query does not ask for firstOnly here, and the result is treated as an array.
    return static_cast<ScriptingArrayPtr>(GetComponentsOfTypeImplementation(query));
}

// Transform is not complete here: its class is named once registered.
Transform* GameObject::transform()
{
    return reinterpret_cast<Transform*>(TransformWrapperOf(EngineGameObject(this)));
}

int32_t GameObject::layer()
{
    return static_cast<int32_t>(EngineGameObject(this).GetLayer());
}

// Scripts use a signed number and the engine an unsigned one, so a negative value wraps: -1
// reaches SetLayer as 4294967295.
void GameObject::set_layer(int32_t value)
{
    EngineGameObject(this).SetLayer(static_cast<uint32_t>(value));
}

void GameObject::SetActive(bool value)
{
    EngineGameObject(this).SetActive(value);
}

bool GameObject::activeSelf()
{
    return EngineGameObject(this).IsSelfActive();
}

// This is the state GetComponentInChildren tests before it looks at the object's own components;
// activeSelf is not consulted there.
bool GameObject::activeInHierarchy()
{
    return EngineGameObject(this).IsActiveInHierarchy();
}

Text GameObject::tag()
{
    ::GameObject& gameObject = EngineGameObject(this);
    // A missing tag manager and a tag number without a name both leave the name empty, so both end
    // in the same exception and scripts do not receive an empty tag.
    TagManager* tags = GetTagManagerPtr();
    const std::string name = tags != nullptr ? tags->TagToString(gameObject.GetTag()) : std::string();
    if (name.empty())
        RaiseVelkoException("GameObject has undefined tag!");
    return ScriptingStringNew(name.c_str());
}

void GameObject::set_tag(Text value)
{
    // Self first: a destroyed object with an undefined tag raises the
    // null-reference error.
    ::GameObject& gameObject = EngineGameObject(this);
    const uint32_t tag = TagStringToTag(value);
    // SetTag is given the low 16 bits, so tag numbers have to stay below 65536 to be kept whole.
    gameObject.SetTag(static_cast<uint16_t>(tag));
}

GameObject* GameObject::FindGameObjectWithTag(Text tag)
{
    // The text becomes a tag number first and the engine searches by that number. The :: again
    // selects the engine function over this member.
    return static_cast<GameObject*>(ScriptingWrapperFor(::FindGameObjectWithTag(TagStringToTag(tag))));
}

Trellis::ScriptArrayOf<GameObject*>* GameObject::FindGameObjectsWithTag(Text tag)
{
    // Converted once before the walk, so the loop compares numbers and a name that cannot be
    // converted fails before any wrapper is made.
    const uint32_t wanted = TagStringToTag(tag);
    // The wrappers are cached in their game objects, which keeps them alive
    // while they wait here.
    std::vector<ScriptingObjectPtr> found;
    // Only objects in the engine's active tagged list are candidates; an object outside it is not
    // found, whatever its tag.
    for (::GameObject& gameObject : ::GameObject::GetActiveTaggedGameObjects())
    {
        if (gameObject.GetTag() == wanted)
            found.push_back(ScriptingWrapperFor(&gameObject));
    }
    // The class registered for the engine's class ID is preferred as element type, and the
    // statically known class steps in when there is none. With no match, an array of length 0 is
    // requested, not null.
    ScriptingClassPtr elementClass = ScriptingClassForClassIDOfManager(ClassID::GameObject);
    if (elementClass == nullptr)
        elementClass = Trellis::ClassOf<GameObject>();
    return static_cast<Trellis::ScriptArrayOf<GameObject*>*>(
        ScriptingObjectArrayFromPointers(found.data(), static_cast<int>(found.size()), elementClass));
}

// The name is looked up as a transform path, and the game object that owns the transform is
// returned. No match gives null.
GameObject* GameObject::Find(Text name)
{
    ::Transform* transform = ::Transform::FindTransformWithPath(ScriptingStringToUTF8(name));
    return transform != nullptr ? static_cast<GameObject*>(ScriptingWrapperFor(transform->GetGameObjectPtr())) : nullptr;
}

void GameObject::SendMessage(Text methodName, Trellis::ScriptObject* value, SendMessageOptions options)
{
    // Sending and broadcasting share this engine call and differ only in the message kind. The
    // shorter overloads end in the full form, so a change to delivery belongs here.
    SendScriptMessage(EngineGameObject(this), kScriptMessageSend, methodName, value, static_cast<int32_t>(options));
}

void GameObject::SendMessage(Text methodName, Trellis::ScriptObject* value)
{
    SendMessage(methodName, value, SendMessageOptions::RequireReceiver);
}

void GameObject::SendMessage(Text methodName)
{
    SendMessage(methodName, nullptr, SendMessageOptions::RequireReceiver);
}

// Keeps the caller's options and fills in only the null value, unlike the other short forms, which
// demand a receiver.
void GameObject::SendMessage(Text methodName, SendMessageOptions options)
{
    SendMessage(methodName, nullptr, options);
}

// The broadcast counterpart of the full SendMessage, and the target of the three shorter broadcast
// forms.
void GameObject::BroadcastMessage(Text methodName, Trellis::ScriptObject* parameter, SendMessageOptions options)
{
    SendScriptMessage(EngineGameObject(this), kScriptMessageBroadcast, methodName, parameter, static_cast<int32_t>(options));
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

// Returns the wrapper without resolving it, so unlike the other getters it raises no
// null-reference error for a destroyed object.
GameObject* GameObject::gameObject()
{
    return this;
}

// Ties C++ functions to script names. Many names appear twice: once with a free-function shape,
// where the wrapper is an explicit argument, and once as a method. The strings are the script
// names and not the C++ ones, so layer is listed as "get_layer", and overloads share a name and
// differ by the cast. A method added to the class needs its rows here, and get_transform has its
// own row kind because Transform is only declared in this file.
static const ScriptApiRows<GameObject> s_GameObjectRows{
    ScriptApiRow::Method<static_cast<ConstructEmpty>(&GameObject::Construct)>(".ctor"),
    ScriptApiRow::Method<static_cast<ConstructNamed>(&GameObject::Construct)>(".ctor"),
    ScriptApiRow::Method<static_cast<ConstructWithComponents>(&GameObject::Construct)>(".ctor"),
    ScriptApiRow::StaticCallAs<&GameObject::Internal_CreateGameObject, void (*)(ScriptingObjectPtr, ScriptingStringPtr)>(
        "Internal_CreateGameObject"),
    ScriptApiRow::Method<&GameObject::AddComponent>("AddComponent"),
    ScriptApiRow::CallAs<&GameObject::Internal_AddComponentWithType, SelfTypeToObjectCall>("Internal_AddComponentWithType"),
    ScriptApiRow::Method<&GameObject::Internal_AddComponentWithType>("Internal_AddComponentWithType"),
    ScriptApiRow::StaticCallAs<&GameObject::CreatePrimitive, ScriptingObjectPtr (*)(int32_t)>("CreatePrimitive"),
    ScriptApiRow::MethodOnly<&GameObject::CreatePrimitive>("CreatePrimitive"),
    ScriptApiRow::CallAs<static_cast<Component* (GameObject::*)(SystemType)>(&GameObject::GetComponent), SelfTypeToObjectCall>(
        "GetComponent"),
    ScriptApiRow::Method<static_cast<Component* (GameObject::*)(SystemType)>(&GameObject::GetComponent)>("GetComponent"),
    ScriptApiRow::Method<&GameObject::GetComponentFastPath>("GetComponentFastPath"),
    ScriptApiRow::Internal<&GameObject::Internal_GetComponentFastPath>("GetComponentFastPath"),
    ScriptApiRow::Method<&GameObject::GetComponentInChildren>("GetComponentInChildren"),
    ScriptApiRow::Method<static_cast<ComponentsOfType>(&GameObject::GetComponentsInChildren)>("GetComponentsInChildren"),
    ScriptApiRow::Method<static_cast<ComponentsOfTypeInactive>(&GameObject::GetComponentsInChildren)>("GetComponentsInChildren"),
    ScriptApiRow::CallAs<&GameObject::GetComponentsInternal, ScriptingArrayPtr (*)(ScriptingObjectPtr, ScriptingSystemTypeObjectPtr, bool,
                                                                                   bool, bool, bool, ScriptingObjectPtr)>(
        "GetComponentsInternal"),
    ScriptApiRow::Method<&GameObject::GetComponentsInternal>("GetComponentsInternal"),
    ScriptApiRow::CallAs<&GameObject::transform, ScriptingObjectPtr (*)(ScriptingObjectPtr)>("get_transform"),
    ScriptApiRow::IncompleteResult<Transform, &GameObject::transform, Component>("get_transform"),
    ScriptApiRow::CallAs<&GameObject::layer, int32_t (*)(ScriptingObjectPtr)>("get_layer"),
    ScriptApiRow::Method<&GameObject::layer>("get_layer"),
    ScriptApiRow::CallAs<&GameObject::set_layer, void (*)(ScriptingObjectPtr, int32_t)>("set_layer"),
    ScriptApiRow::Method<&GameObject::set_layer>("set_layer"),
    ScriptApiRow::CallAs<&GameObject::SetActive, void (*)(ScriptingObjectPtr, bool)>("SetActive"),
    ScriptApiRow::Method<&GameObject::SetActive>("SetActive"),
    ScriptApiRow::CallAs<&GameObject::activeSelf, bool (*)(ScriptingObjectPtr)>("get_activeSelf"),
    ScriptApiRow::Method<&GameObject::activeSelf>("get_activeSelf"),
    ScriptApiRow::CallAs<&GameObject::activeInHierarchy, bool (*)(ScriptingObjectPtr)>("get_activeInHierarchy"),
    ScriptApiRow::Method<&GameObject::activeInHierarchy>("get_activeInHierarchy"),
    ScriptApiRow::CallAs<&GameObject::tag, ScriptingStringPtr (*)(ScriptingObjectPtr)>("get_tag"),
    ScriptApiRow::Method<&GameObject::tag>("get_tag"),
    ScriptApiRow::CallAs<&GameObject::set_tag, void (*)(ScriptingObjectPtr, ScriptingStringPtr)>("set_tag"),
    ScriptApiRow::Method<&GameObject::set_tag>("set_tag"),
    ScriptApiRow::StaticCallAs<&GameObject::FindGameObjectWithTag, TextToObjectCall>("FindGameObjectWithTag"),
    ScriptApiRow::MethodOnly<&GameObject::FindGameObjectWithTag>("FindGameObjectWithTag"),
    ScriptApiRow::StaticCallAs<&GameObject::FindGameObjectsWithTag, ScriptingArrayPtr (*)(ScriptingStringPtr)>("FindGameObjectsWithTag"),
    ScriptApiRow::MethodOnly<&GameObject::FindGameObjectsWithTag>("FindGameObjectsWithTag"),
    ScriptApiRow::StaticCallAs<&GameObject::Find, TextToObjectCall>("Find"),
    ScriptApiRow::MethodOnly<&GameObject::Find>("Find"),
    ScriptApiRow::CallAs<static_cast<MessageFull>(&GameObject::SendMessage), MessageCall>("SendMessage"),
    ScriptApiRow::Method<static_cast<MessageFull>(&GameObject::SendMessage)>("SendMessage"),
    ScriptApiRow::Method<static_cast<MessageValue>(&GameObject::SendMessage)>("SendMessage"),
    ScriptApiRow::Method<static_cast<MessageName>(&GameObject::SendMessage)>("SendMessage"),
    ScriptApiRow::Method<static_cast<MessageOptions>(&GameObject::SendMessage)>("SendMessage"),
    ScriptApiRow::CallAs<static_cast<MessageFull>(&GameObject::BroadcastMessage), MessageCall>("BroadcastMessage"),
    ScriptApiRow::Method<static_cast<MessageFull>(&GameObject::BroadcastMessage)>("BroadcastMessage"),
    ScriptApiRow::Method<static_cast<MessageValue>(&GameObject::BroadcastMessage)>("BroadcastMessage"),
    ScriptApiRow::Method<static_cast<MessageName>(&GameObject::BroadcastMessage)>("BroadcastMessage"),
    ScriptApiRow::Method<static_cast<MessageOptions>(&GameObject::BroadcastMessage)>("BroadcastMessage"),
    ScriptApiRow::Method<&GameObject::gameObject>("get_gameObject"),
};

} // namespace VelkoEngine

::GameObject* CreateGameObject(const char* name)
{
    // Only null selects the default name; an empty string is passed on as it is. The object starts
    // out with a Transform.
    return CreateGameObjectWithComponents(name != nullptr ? name : "New Game Object", "Transform", nullptr);
}

// Turns a script type into a component and returns its wrapper, or null after a message on each
// failure. Script behaviours and built-in engine components take separate branches, because the
// first are identified by their script class and the second by an engine class ID.
ScriptingObjectPtr AddComponentWithType(::GameObject& gameObject, ScriptingSystemTypeObjectPtr type)
{
    ScriptingClassPtr klass = ScriptingClassFromSystemType(type);
    if (klass == nullptr)
    {
        WarningString("AddComponent asking for invalid type");
        return nullptr;
    }
    // Taken before the add, so the failure report can look the object up again by ID and need not
    // touch the reference, whose object may be gone by then.
    const int32_t gameObjectID = gameObject.GetInstanceID();
    std::string error;
    ::Component* component = nullptr;
    if (ScriptingClassIsSubclassOf(klass, Trellis::ClassOf<VelkoEngine::TrellisBehaviour>()))
    {
        // A behaviour class needs a runtime script object before a component of it is added, so
        // one is created when the manager knows none. Later adds of the same class find it.
        if (TrellisScriptManager::FindRuntimeScript(klass) == nullptr)
            TrellisScript::CreateForClass(klass);
        // All script behaviours share one class ID, so the script class is passed along to tell
        // them apart.
        component = AddComponent(gameObject, ClassID::TrellisBehaviour, klass, &error);
    }
    else
    {
        const char* className = ScriptingClassGetName(klass);
        // Built-in components are matched by class name. A class called Foo that the engine does
        // not know gives a negative ID, and the warning then names "Foo".
        const int32_t classID = ::Object::StringToClassID(className);
        if (classID < 0)
        {
            WarningString(FormatString("AddComponent asking for \"%s\" which is not a Velko engine type.", className).c_str());
            return nullptr;
        }
        component = AddComponent(gameObject, classID, nullptr, &error);
    }
    if (component == nullptr)
    {
        // The text is what AddComponent left in error. The message refers to the game object only
        // while its ID still resolves, and otherwise to 0.
        ReportMessage(error.c_str(), 0, __FILE__, __LINE__, kLogMode, ::Object::IDToPointer(gameObjectID) != nullptr ? gameObjectID : 0);
        return nullptr;
    }
    return ScriptingWrapperFor(component);
}

// Collects the internal calls from the row table. The class name has to match the namespace and
// name that s_GameObject is registered under.
InternalCallTable GetGameObjectInternalCalls()
{
    return ScriptApiInternalCalls<VelkoEngine::GameObject>("VelkoEngine.GameObject");
}
