#include "Runtime/Simulation/Scripting/ScriptBehaviourClasses.h"

#include <cstring>

#include "Platform/Trellis/TrellisClass.h"
#include "Platform/Trellis/TrellisException.h"
#include "Platform/Trellis/TrellisObject.h"
#include "Platform/Trellis/TrellisRuntime.h"
#include "Runtime/Objects/BaseClasses/Behaviour.h"
#include "Runtime/Objects/BaseClasses/GameObject.h"
#include "Runtime/Simulation/Scripting/Coroutine.h"
#include "Runtime/Simulation/Scripting/GetComponentsOfType.h"
#include "Runtime/Simulation/Scripting/NativeObjectFor.h"
#include "Runtime/Simulation/Scripting/ScriptApi.h"
#include "Runtime/Simulation/Scripting/ScriptingBackend.h"
#include "Runtime/Simulation/Scripting/ScriptingEngineClasses.h"
#include "Runtime/Simulation/Scripting/ScriptingInvocation.h"
#include "Runtime/Simulation/Scripting/ScriptingObjectServices.h"
#include "Runtime/Simulation/Scripting/TagConversion.h"
#include "Runtime/Simulation/Scripting/TrellisBehaviour.h"

using Trellis::ScriptObject;
using Trellis::ScriptString;

namespace
{
const char* const kCoreLibrary = "mscorlib";

const Trellis::ClassRegistrationOf<System::Collections::IEnumerator>
    s_IEnumerator(kCoreLibrary, "System.Collections", "IEnumerator",
                  [](auto& c)
                  {
                      c.Interface();
                      c.AddMethod("MoveNext", {}, Trellis::ClassOf<bool>()->GetType(), false, nullptr);
                      c.AddMethod("get_Current", {}, Trellis::ClassOf<ScriptObject>()->GetType(), false, nullptr);
                      c.AddMethod("Reset", {}, Trellis::GetVoidClass()->GetType(), false, nullptr);
                  });

const Trellis::ClassRegistrationOf<ScriptEnumerator>
    s_Enumerator(kEngineImageName, "VelkoEngine", "ScriptEnumerator",
                 [](auto& c)
                 {
                     c.template Implements<System::Collections::IEnumerator>();
                     c.Sealed();
                     c.Field("m_Current", &ScriptEnumerator::m_Current, Trellis::kFieldAttrPrivate);
                     c.Field("m_FrameStorage", &ScriptEnumerator::m_FrameStorage, Trellis::kFieldAttrPrivate);
                     c.template Method<&ScriptEnumerator::MoveNext>("MoveNext");
                     c.template Method<&ScriptEnumerator::Current>("get_Current");
                     c.template Method<&ScriptEnumerator::Reset>("Reset");
                 });

using namespace VelkoEngine;

const Trellis::ClassRegistrationOf<SendMessageOptions>
    s_SendMessageOptions(kEngineImageName, "VelkoEngine", "SendMessageOptions",
                         [](auto& c)
                         {
                             c.EnumValue("RequireReceiver", SendMessageOptions::RequireReceiver);
                             c.EnumValue("DontRequireReceiver", SendMessageOptions::DontRequireReceiver);
                         });

const Trellis::ClassRegistrationOf<VelkoEngine::Component> s_Component(kEngineImageName, "VelkoEngine", "Component",
                                                                       [](auto& c)
                                                                       {
                                                                           c.template Parent<ScriptingObjectWrapper>();
                                                                           AddScriptApiMethods<VelkoEngine::Component>(c);
                                                                       });
const Trellis::ClassRegistrationOf<VelkoEngine::Behaviour> s_Behaviour(kEngineImageName, "VelkoEngine", "Behaviour",
                                                                       [](auto& c)
                                                                       {
                                                                           c.template Parent<VelkoEngine::Component>();
                                                                           AddScriptApiMethods<VelkoEngine::Behaviour>(c);
                                                                       });
const Trellis::ClassRegistrationOf<VelkoEngine::TrellisBehaviour> s_TrellisBehaviour(kEngineImageName, "VelkoEngine", "TrellisBehaviour",
                                                                                     [](auto& c)
                                                                                     {
                                                                                         c.template Parent<VelkoEngine::Behaviour>();
                                                                                         AddScriptApiMethods<VelkoEngine::TrellisBehaviour>(
                                                                                             c);
                                                                                     });
const Trellis::ClassRegistrationOf<ScriptableObject> s_ScriptableObject(kEngineImageName, "VelkoEngine", "ScriptableObject",
                                                                        [](auto& c)
                                                                        {
                                                                            c.template Parent<ScriptingObjectWrapper>();
                                                                            AddScriptApiMethods<ScriptableObject>(c);
                                                                        });
const Trellis::ClassRegistrationOf<StateMachineBehaviour> s_StateMachineBehaviour(kEngineImageName, "VelkoEngine", "StateMachineBehaviour",
                                                                                  [](auto& c)
                                                                                  {
                                                                                      c.template Parent<ScriptableObject>();
                                                                                      c.Abstract();
                                                                                  });
const Trellis::ClassRegistrationOf<SharedBetweenAnimatorsAttribute> s_SharedBetweenAnimators(kEngineImageName, "VelkoEngine",
                                                                                             "SharedBetweenAnimatorsAttribute");
const Trellis::ClassRegistrationOf<YieldInstruction> s_YieldInstruction(kEngineImageName, "VelkoEngine", "YieldInstruction");
const Trellis::ClassRegistrationOf<WaitForSeconds> s_WaitForSeconds(kEngineImageName, "VelkoEngine", "WaitForSeconds",
                                                                    [](auto& c)
                                                                    {
                                                                        c.template Parent<YieldInstruction>();
                                                                        c.Field("m_Seconds", &WaitForSeconds::m_Seconds,
                                                                                Trellis::kFieldAttrFamily);
                                                                        c.template Method<&WaitForSeconds::Construct>(".ctor");
                                                                    });
const Trellis::ClassRegistrationOf<WaitForFixedUpdate> s_WaitForFixedUpdate(kEngineImageName, "VelkoEngine", "WaitForFixedUpdate",
                                                                            [](auto& c) { c.template Parent<YieldInstruction>(); });
const Trellis::ClassRegistrationOf<WaitForEndOfFrame> s_WaitForEndOfFrame(kEngineImageName, "VelkoEngine", "WaitForEndOfFrame",
                                                                          [](auto& c) { c.template Parent<YieldInstruction>(); });
const Trellis::ClassRegistrationOf<VelkoEngine::Coroutine> s_Coroutine(kEngineImageName, "VelkoEngine", "Coroutine",
                                                                       [](auto& c)
                                                                       {
                                                                           c.template Parent<YieldInstruction>();
                                                                           c.Sealed();
                                                                           c.Field("m_Ptr", &VelkoEngine::Coroutine::m_Ptr,
                                                                                   Trellis::kFieldAttrFamily);
                                                                           AddScriptApiMethods<VelkoEngine::Coroutine>(c);
                                                                       });
const Trellis::ClassRegistrationOf<SetupCoroutine>
    s_SetupCoroutine(kEngineImageName, "VelkoEngine", "SetupCoroutine",
                     [](auto& c)
                     {
                         c.template Method<&SetupCoroutine::InvokeMember>("InvokeMember");
                         // System.Type is no C++ script type: its
                         // parameter is described by hand.
                         c.AddMethod("InvokeStatic",
                                     {Trellis::GetSystemTypeClass()->GetType(), Trellis::GetStringClass()->GetType(),
                                      Trellis::GetSystemObjectClass()->GetType()},
                                     Trellis::GetSystemObjectClass()->GetType(), true,
                                     &Trellis::Detail::MethodThunk<&SetupCoroutine::InvokeStatic, SetupCoroutine>);
                     });

// The engine side of the script instance, or the null-reference error.
::TrellisBehaviour& Native(ScriptingObjectPtr self)
{
    return NativeObjectFor<::TrellisBehaviour>(self);
}

// The live engine object behind a wrapper, or null.
::Object* AliveBehaviourObjectOf(ScriptingObjectPtr wrapper)
{
    return static_cast<::Object*>(ScriptingObjectGetCachedPtr(wrapper));
}

// A component's game object; one without raises the engine error, as
// reading its transform does.
::GameObject& AttachedGameObject(ScriptingObjectPtr self)
{
    ::Component& component = NativeObjectFor<::Component>(self);
    ::GameObject* gameObject = component.GetGameObjectPtr();
    if (gameObject == nullptr)
        RaiseVelkoException("The component is not attached to any game object!");
    return *gameObject;
}
} // namespace

// ---- Enumerators -----------------------------------------------------------------

void* ScriptEnumerator::promise_type::operator new(size_t size)
{
    // A pointer array on the script heap: scanned by the collector and kept
    // alive by the enumerator that refers to it.
    ScriptingArrayPtr storage = Trellis::NewArray(Trellis::GetIntPtrClass(), intptr_t((size + sizeof(void*) - 1) / sizeof(void*)));
    return Trellis::ScriptArrayData(storage);
}

namespace
{
// The frame's locals (and the copies of its arguments) are destroyed with the
// enumerator, whether the coroutine ended or was abandoned midway: only the
// frame's memory belongs to the collector.
void DestroyEnumeratorFrame(Trellis::ScriptObject* object)
{
    ScriptEnumerator* enumerator = static_cast<ScriptEnumerator*>(object);
    if (enumerator->m_Frame == nullptr)
        return;
    std::coroutine_handle<ScriptEnumerator::promise_type>::from_address(enumerator->m_Frame).destroy();
    enumerator->m_Frame = nullptr;
}
} // namespace

ScriptEnumerator* ScriptEnumerator::promise_type::get_return_object()
{
    ScriptEnumerator* enumerator = static_cast<ScriptEnumerator*>(Trellis::NewObject(Trellis::ClassSlot<ScriptEnumerator>::s_Class));
    enumerator->m_Frame = std::coroutine_handle<promise_type>::from_promise(*this).address();
    enumerator->m_Current = nullptr;
    enumerator->m_FrameStorage =
        reinterpret_cast<Trellis::ScriptArrayOf<void*>*>(static_cast<char*>(enumerator->m_Frame) - Trellis::kArrayHeaderSize);
    m_Enumerator = enumerator;
    Trellis::DestroyWhenCollected(enumerator, &DestroyEnumeratorFrame);
    return enumerator;
}

bool ScriptEnumerator::MoveNext()
{
    if (m_Frame == nullptr)
        return false;
    std::coroutine_handle<promise_type> handle = std::coroutine_handle<promise_type>::from_address(m_Frame);
    if (handle.done())
        return false;
    m_Current = nullptr;
    handle.resume();
    return !handle.done();
}

void ScriptEnumerator::Reset()
{
    RaiseManagedException("System", "NotSupportedException", "Specified method is not supported.");
}

ScriptingClassPtr GetScriptEnumeratorClass()
{
    return Trellis::ClassSlot<ScriptEnumerator>::s_Class;
}

void LinkScriptBehaviourClasses() {}

// ---- Script-side members ---------------------------------------------------------

// Releasing a null coroutine does nothing.
VELKO_API_NULL_SELF(VelkoEngine::Coroutine, )

namespace VelkoEngine
{
typedef void (*SelfCall)(ScriptingObjectPtr);

VELKO_API(TrellisBehaviour, Coroutine*, StartCoroutine, (ScriptEnumerator * routine), "StartCoroutine")
{
    return StartCoroutine_Auto(routine);
}

VELKO_API_AS(TrellisBehaviour, void, StopAllCoroutines, (), SelfCall)
{
    Native(this).StopAllCoroutines();
}

VELKO_API_AS(TrellisBehaviour, void, Invoke, (ScriptString * methodName, float time),
             void (*)(ScriptingObjectPtr, ScriptingStringPtr, float))
{
    Native(this).InvokeDelayed(ScriptingStringToUTF8(methodName).c_str(), time, 0.0f);
}

VELKO_API_AS(TrellisBehaviour, void, InvokeRepeating, (ScriptString * methodName, float time, float repeatRate),
             void (*)(ScriptingObjectPtr, ScriptingStringPtr, float, float))
{
    ::TrellisBehaviour& behaviour = Native(this);
    if (!(repeatRate > 0.00001f) && repeatRate != 0.0f)
        RaiseVelkoException("Invoke repeat rate has to be larger than 0.00001F)");
    behaviour.InvokeDelayed(ScriptingStringToUTF8(methodName).c_str(), time, repeatRate);
}

VELKO_API_AS(TrellisBehaviour, void, CancelInvoke, (ScriptString * methodName), void (*)(ScriptingObjectPtr, ScriptingStringPtr))
{
    Native(this).CancelInvoke(ScriptingStringToUTF8(methodName).c_str());
}

VELKO_API(TrellisBehaviour, void, CancelAllInvokes, (), "CancelInvoke")
{
    Internal_CancelInvokeAll();
}

VELKO_API(TrellisBehaviour, bool, GetEnabled, (), "get_enabled")
{
    return Native(this).GetEnabled();
}

VELKO_API(TrellisBehaviour, void, SetEnabled, (bool enabled), "set_enabled")
{
    Native(this).SetEnabled(enabled);
}

VELKO_API(TrellisBehaviour, Coroutine*, StartCoroutine_Auto, (ScriptEnumerator * routine), "StartCoroutine_Auto")
{
    return static_cast<Coroutine*>(Internal_StartCoroutine_Auto(this, routine));
}

// The routine is checked first, then the behaviour: a null one included, it
// is the argument error.
VELKO_API_INTERNAL_NAMED(TrellisBehaviour, ScriptingObjectPtr, Internal_StartCoroutine_Auto,
                         (ScriptingObjectPtr self, ScriptingObjectPtr routine), "StartCoroutine_Auto")
{
    if (routine == nullptr)
        RaiseNullReferenceException("(null)");
    ::TrellisBehaviour* behaviour = dynamic_cast<::TrellisBehaviour*>(AliveBehaviourObjectOf(self));
    if (ScriptingObjectGetInstanceID(self) == 0 || behaviour == nullptr)
        RaiseArgumentException("Coroutines can only be started from a TrellisBehaviour");
    return behaviour->StartCoroutineManaged(routine);
}

VELKO_API_AS(TrellisBehaviour, void, Internal_CancelInvokeAll, (), SelfCall)
{
    Native(this).CancelInvokeAll();
}

VELKO_API_AS(TrellisBehaviour, void, set_useGUILayout, (bool value), void (*)(ScriptingObjectPtr, bool))
{
    Native(this).SetUseGUILayout(value);
}

VELKO_API_METHOD(TrellisBehaviour, void, print, (Trellis::ScriptObject * message), "print")
{
    // Found by name: the debug class belongs to the scripting API, which
    // this library does not link.
    ScriptingClassPtr debug = Trellis::FindClass(Trellis::FindImage(kEngineImageName), "VelkoEngine", "Debug");
    ScriptingMethodPtr log = debug != nullptr ? ScriptingClassFindMethod(debug, "Log", 1) : nullptr;
    if (log == nullptr)
        RaiseMissingInternalCall("VelkoEngine.Debug::Log");
    ScriptingInvocation call(log);
    call.Arguments().AddObject(message);
    call.InvokeNoException();
}

VELKO_API_AS(Coroutine, void, ReleaseCoroutine, (), void (*)(ScriptingObjectPtr))
{
    // Cleared first, so a second release (or the finaliser after an explicit
    // release) never reaches a record that may be gone by then.
    CoroutineRecord* record = static_cast<CoroutineRecord*>(m_Ptr);
    m_Ptr = nullptr;
    CoroutineReleaseFromScript(record);
}

VELKO_API(Coroutine, void, Finalize, (), "Finalize")
{
    ReleaseCoroutine();
}

ScriptableObject::ScriptableObject()
{
    Internal_CreateScriptableObject(this);
}

VELKO_API_STATIC_AS(ScriptableObject, void, Internal_CreateScriptableObject, (ScriptableObject * self), "Internal_CreateScriptableObject",
                    "Internal_CreateScriptableObject", void (*)(ScriptingObjectPtr))
{
    CreateScriptableObjectForInstance(self);
}

VELKO_API_STATIC_AS(ScriptableObject, ScriptableObject*, CreateInstance, (ScriptString * className), "CreateInstance", "CreateInstance",
                    ScriptingObjectPtr (*)(ScriptingStringPtr))
{
    return static_cast<ScriptableObject*>(CreateScriptableObjectByName(ScriptingStringToUTF8(className).c_str()));
}

// Scripts call it by both names.
VELKO_API_METHOD_ROW(ScriptableObject, "CreateInstance", &ScriptableObject::CreateInstanceFromType)
VELKO_API_STATIC_AS(ScriptableObject, ScriptableObject*, CreateInstanceFromType, (ScriptObject * type), "CreateInstanceFromType",
                    "CreateInstanceFromType", ScriptingObjectPtr (*)(ScriptingSystemTypeObjectPtr))
{
    return static_cast<ScriptableObject*>(CreateScriptableObjectFromType(type));
}

// ---- Component and Behaviour ---------------------------------------------------

namespace
{
typedef ScriptingObjectPtr (*SelfToObjectCall)(ScriptingObjectPtr);
typedef void (*MessageCall)(ScriptingObjectPtr, ScriptingStringPtr, ScriptingObjectPtr, int32_t);

ScriptingObjectWrapper* RequireGameObject(Component* component)
{
    ScriptingObjectPtr gameObject = reinterpret_cast<ScriptingObjectPtr>(component->gameObject());
    if (gameObject == nullptr)
        throw Trellis::NullReferenceException();
    return static_cast<ScriptingObjectWrapper*>(gameObject);
}

// The game object's own calls, which the script API registers.
ScriptingInternalCall<ScriptingObjectPtr (*)(ScriptingObjectPtr, ScriptingSystemTypeObjectPtr)>
    s_GameObject_GetComponent("VelkoEngine.GameObject::GetComponent(System.Type)");
ScriptingInternalCall<ScriptingStringPtr (*)(ScriptingObjectPtr)> s_GameObject_get_tag("VelkoEngine.GameObject::get_tag()");
ScriptingInternalCall<void (*)(ScriptingObjectPtr, ScriptingStringPtr)>
    s_GameObject_set_tag("VelkoEngine.GameObject::set_tag(System.String)");
} // namespace

// Transform and GameObject are the script API's: their classes are named
// once registered.
VELKO_API_CALL_AS(Component, "get_transform", &Component::transform, SelfToObjectCall)
VELKO_API_INCOMPLETE_RESULT(Component, Transform, transform, Component, "get_transform")
{
    return reinterpret_cast<Transform*>(TransformWrapperOf(AttachedGameObject(this)));
}

VELKO_API_CALL_AS(Component, "get_gameObject", &Component::gameObject, SelfToObjectCall)
VELKO_API_INCOMPLETE_RESULT(Component, GameObject, gameObject, ScriptingObjectWrapper, "get_gameObject")
{
    return reinterpret_cast<GameObject*>(ScriptingWrapperFor(NativeObjectFor<::Component>(this).GetGameObjectPtr()));
}

VELKO_API_OVERLOAD(Component, Component*, GetComponent, (Trellis::ScriptSystemType * type), "GetComponent")
{
    ScriptingObjectWrapper* gameObject = RequireGameObject(this);
    return static_cast<Component*>(s_GameObject_GetComponent.Get()(gameObject, type));
}

VELKO_API(Component, void, GetComponentFastPath, (Trellis::ScriptSystemType * type, void* oneFurtherThanResultValue),
          "GetComponentFastPath")
{
    Internal_GetComponentFastPath(this, type, oneFurtherThanResultValue);
}

// The slot is cleared before the object is checked, a null one included.
VELKO_API_INTERNAL_NAMED(Component, void, Internal_GetComponentFastPath,
                         (ScriptingObjectPtr self, ScriptingSystemTypeObjectPtr type, void* oneFurtherThanResultValue),
                         "GetComponentFastPath")
{
    ScriptingObjectPtr* result = static_cast<ScriptingObjectPtr*>(oneFurtherThanResultValue) - 1;
    *result = nullptr;
    ::Component* component = dynamic_cast<::Component*>(AliveBehaviourObjectOf(self));
    if (component == nullptr || component->GetGameObjectPtr() == nullptr)
        RaiseNullExceptionForObject(self);
    *result = GameObjectGetComponentOfSystemType(component->GetGameObject(), type);
}

VELKO_API(Component, Component*, GetComponentInChildren, (Trellis::ScriptSystemType * t), "GetComponentInChildren")
{
    ScriptingObjectWrapper* gameObject = RequireGameObject(this);
    // The game object's own member, as a call on the script object.
    ScriptingMethodPtr method = ScriptingClassFindMethod(gameObject->m_Class, "GetComponentInChildren", 1);
    if (method == nullptr)
        RaiseMissingInternalCall("VelkoEngine.GameObject::GetComponentInChildren(System.Type)");
    void* arguments[] = {t};
    ScriptObject* exception = nullptr;
    ScriptObject* found = Trellis::Invoke(method, gameObject, arguments, &exception);
    if (exception != nullptr)
        Trellis::Raise(exception);
    return static_cast<Component*>(found);
}

VELKO_API_GET(Component, Trellis::ScriptString*, tag)
{
    ScriptingObjectWrapper* gameObject = RequireGameObject(this);
    return s_GameObject_get_tag.Get()(gameObject);
}

VELKO_API(Component, void, set_tag, (Trellis::ScriptString * value), "set_tag")
{
    ScriptingObjectWrapper* gameObject = RequireGameObject(this);
    s_GameObject_set_tag.Get()(gameObject, value);
}

VELKO_API(Component, bool, CompareTag, (Trellis::ScriptString * tag), "CompareTag")
{
    return Internal_CompareTag(this, tag);
}

// The name first: an undefined tag raises even for a null component.
VELKO_API_INTERNAL_NAMED(Component, bool, Internal_CompareTag, (ScriptingObjectPtr self, ScriptingStringPtr tag), "CompareTag")
{
    const uint32_t wanted = TagStringToTag(tag);
    return AttachedGameObject(self).GetTag() == wanted;
}

VELKO_API_OVERLOAD_AS(Component, void, SendMessageUpwards, (ScriptString * methodName, ScriptObject* value, SendMessageOptions options),
                      "SendMessageUpwards", "SendMessageUpwards", MessageCall)
{
    SendScriptMessage(AttachedGameObject(this), kScriptMessageUpwards, methodName, value, static_cast<int32_t>(options));
}

VELKO_API_OVERLOAD(Component, void, SendMessageUpwards, (ScriptString * methodName, ScriptObject* value), "SendMessageUpwards")
{
    SendMessageUpwards(methodName, value, SendMessageOptions::RequireReceiver);
}

VELKO_API_OVERLOAD(Component, void, SendMessageUpwards, (ScriptString * methodName, SendMessageOptions options), "SendMessageUpwards")
{
    SendMessageUpwards(methodName, nullptr, options);
}

VELKO_API_OVERLOAD_AS(Component, void, SendMessage, (ScriptString * methodName, ScriptObject* value, SendMessageOptions options),
                      "SendMessage", "SendMessage", MessageCall)
{
    SendScriptMessage(AttachedGameObject(this), kScriptMessageSend, methodName, value, static_cast<int32_t>(options));
}

VELKO_API_OVERLOAD(Component, void, SendMessage, (ScriptString * methodName, ScriptObject* value), "SendMessage")
{
    SendMessage(methodName, value, SendMessageOptions::RequireReceiver);
}

VELKO_API_OVERLOAD(Component, void, SendMessage, (ScriptString * methodName), "SendMessage")
{
    SendMessage(methodName, nullptr, SendMessageOptions::RequireReceiver);
}

VELKO_API_OVERLOAD(Component, void, SendMessage, (ScriptString * methodName, SendMessageOptions options), "SendMessage")
{
    SendMessage(methodName, nullptr, options);
}

VELKO_API_OVERLOAD_AS(Component, void, BroadcastMessage, (ScriptString * methodName, ScriptObject* parameter, SendMessageOptions options),
                      "BroadcastMessage", "BroadcastMessage", MessageCall)
{
    SendScriptMessage(AttachedGameObject(this), kScriptMessageBroadcast, methodName, parameter, static_cast<int32_t>(options));
}

VELKO_API_OVERLOAD(Component, void, BroadcastMessage, (ScriptString * methodName, ScriptObject* parameter), "BroadcastMessage")
{
    BroadcastMessage(methodName, parameter, SendMessageOptions::RequireReceiver);
}

VELKO_API_OVERLOAD(Component, void, BroadcastMessage, (ScriptString * methodName), "BroadcastMessage")
{
    BroadcastMessage(methodName, nullptr, SendMessageOptions::RequireReceiver);
}

VELKO_API_OVERLOAD(Component, void, BroadcastMessage, (ScriptString * methodName, SendMessageOptions options), "BroadcastMessage")
{
    BroadcastMessage(methodName, nullptr, options);
}

VELKO_API_GET_CALL_AS(Behaviour, bool, enabled, bool (*)(ScriptingObjectPtr))
{
    return NativeObjectFor<::Behaviour>(this).GetEnabled();
}

VELKO_API_AS(Behaviour, void, set_enabled, (bool value), void (*)(ScriptingObjectPtr, bool))
{
    NativeObjectFor<::Behaviour>(this).SetEnabled(value);
}

WaitForSeconds* WaitForSeconds::New(float seconds)
{
    WaitForSeconds* wait = Trellis::New<WaitForSeconds>();
    wait->m_Seconds = seconds;
    return wait;
}

WaitForFixedUpdate* WaitForFixedUpdate::New()
{
    return Trellis::New<WaitForFixedUpdate>();
}

WaitForEndOfFrame* WaitForEndOfFrame::New()
{
    return Trellis::New<WaitForEndOfFrame>();
}

namespace
{
// Calls by name repeat the same few names on the same classes: the method
// found for a script string, keyed by its UTF-16 text, is remembered per
// thread until any class gains a method, so a repeated call converts and
// searches nothing.
const int32_t kNamedMethodLength = 26;
struct NamedMethodEntry
{
    ScriptingClassPtr klass;
    ScriptingMethodPtr method;
    uint32_t generation;
    int32_t searchFlags;
    int32_t length;
    char16_t name[kNamedMethodLength];
};
const size_t kNamedMethodEntries = 32;
thread_local NamedMethodEntry t_NamedMethods[kNamedMethodEntries];

ScriptingMethodPtr FindMethodByScriptName(ScriptingClassPtr klass, ScriptString* name, int count, int searchFlags)
{
    const int32_t length = name != nullptr ? name->m_Length : -1;
    if (length < 0 || length > kNamedMethodLength)
        return ScriptingClassFindMethodWithFlags(klass, ScriptingStringToUTF8(name).c_str(), count, searchFlags);
    // The argument count is 0 or 1: it goes into the flags' low bit.
    const int32_t flags = (searchFlags << 1) | count;
    uint64_t hash = (reinterpret_cast<uintptr_t>(klass) >> 4) ^ uint64_t(uint32_t(flags)) * 0x9E3779B97F4A7C15ull ^ uint64_t(length);
    if (length > 0)
        hash ^= uint64_t(name->m_Chars[0]) * 0xC2B2AE3D27D4EB4Full ^ uint64_t(name->m_Chars[length - 1]) << 21;
    hash ^= hash >> 29;
    NamedMethodEntry& entry = t_NamedMethods[hash % kNamedMethodEntries];
    const uint32_t generation = Trellis::GetMethodTableGeneration();
    const size_t bytes = size_t(length) * sizeof(char16_t);
    if (entry.klass == klass && entry.generation == generation && entry.searchFlags == flags && entry.length == length &&
        std::memcmp(entry.name, name->m_Chars, bytes) == 0)
        return entry.method;
    ScriptingMethodPtr method = ScriptingClassFindMethodWithFlags(klass, ScriptingStringToUTF8(name).c_str(), count, searchFlags);
    entry.klass = klass;
    entry.method = method;
    entry.generation = generation;
    entry.searchFlags = flags;
    entry.length = length;
    std::memcpy(entry.name, name->m_Chars, bytes);
    return method;
}

// The reflection call by name: no arguments for a null value, else one.
ScriptObject* InvokeByName(ScriptingClassPtr klass, ScriptObject* target, ScriptString* name, ScriptObject* argument, int searchFlags)
{
    const int count = argument != nullptr ? 1 : 0;
    ScriptingMethodPtr method = FindMethodByScriptName(klass, name, count, searchFlags);
    if (method == nullptr)
        throw Trellis::ArgumentException("Method not found.");
    // The argument stays on this stack, where the collector sees it: no
    // array is made per call.
    ScriptObject* arguments[1] = {argument};
    ScriptObject* exception = nullptr;
    ScriptObject* result = Trellis::InvokeObjects(method, target, arguments, count, &exception);
    if (exception != nullptr)
        Trellis::Raise(exception);
    return result;
}
} // namespace

ScriptObject* SetupCoroutine::InvokeMember(ScriptObject* target, ScriptString* name, ScriptObject* argument)
{
    if (target == nullptr)
        throw Trellis::NullReferenceException();
    return InvokeByName(ScriptingObjectGetClass(target), target, name, argument, kScriptingMethodInstanceOnly);
}

ScriptObject* SetupCoroutine::InvokeStatic(Trellis::ScriptSystemType* klass, ScriptString* name, ScriptObject* argument)
{
    ScriptingClassPtr scriptClass = ScriptingClassFromSystemType(klass);
    if (scriptClass == nullptr)
        throw Trellis::NullReferenceException();
    return InvokeByName(scriptClass, nullptr, name, argument, kScriptingMethodStaticOnly);
}
} // namespace VelkoEngine
