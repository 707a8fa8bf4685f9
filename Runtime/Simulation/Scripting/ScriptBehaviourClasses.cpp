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
template <> struct ScriptApiNullSelf<VelkoEngine::Coroutine>
{
    static void Answer() {}
};

namespace VelkoEngine
{
typedef void (*SelfCall)(ScriptingObjectPtr);

Coroutine* TrellisBehaviour::StartCoroutine(ScriptEnumerator* routine)
{
    return StartCoroutine_Auto(routine);
}

void TrellisBehaviour::StopAllCoroutines()
{
    Native(this).StopAllCoroutines();
}

void TrellisBehaviour::Invoke(ScriptString* methodName, float time)
{
    Native(this).InvokeDelayed(ScriptingStringToUTF8(methodName).c_str(), time, 0.0f);
}

void TrellisBehaviour::InvokeRepeating(ScriptString* methodName, float time, float repeatRate)
{
    ::TrellisBehaviour& behaviour = Native(this);
    if (!(repeatRate > 0.00001f) && repeatRate != 0.0f)
        RaiseVelkoException("Invoke repeat rate has to be larger than 0.00001F)");
    behaviour.InvokeDelayed(ScriptingStringToUTF8(methodName).c_str(), time, repeatRate);
}

void TrellisBehaviour::CancelInvoke(ScriptString* methodName)
{
    Native(this).CancelInvoke(ScriptingStringToUTF8(methodName).c_str());
}

void TrellisBehaviour::CancelAllInvokes()
{
    Internal_CancelInvokeAll();
}

bool TrellisBehaviour::GetEnabled()
{
    return Native(this).GetEnabled();
}

void TrellisBehaviour::SetEnabled(bool enabled)
{
    Native(this).SetEnabled(enabled);
}

Coroutine* TrellisBehaviour::StartCoroutine_Auto(ScriptEnumerator* routine)
{
    return static_cast<Coroutine*>(Internal_StartCoroutine_Auto(this, routine));
}

// The routine is checked first, then the behaviour: a null one included, it
// is the argument error.
ScriptingObjectPtr TrellisBehaviour::Internal_StartCoroutine_Auto(ScriptingObjectPtr self, ScriptingObjectPtr routine)
{
    if (routine == nullptr)
        RaiseNullReferenceException("(null)");
    ::TrellisBehaviour* behaviour = dynamic_cast<::TrellisBehaviour*>(AliveBehaviourObjectOf(self));
    if (ScriptingObjectGetInstanceID(self) == 0 || behaviour == nullptr)
        RaiseArgumentException("Coroutines can only be started from a TrellisBehaviour");
    return behaviour->StartCoroutineManaged(routine);
}

void TrellisBehaviour::Internal_CancelInvokeAll()
{
    Native(this).CancelInvokeAll();
}

void TrellisBehaviour::set_useGUILayout(bool value)
{
    Native(this).SetUseGUILayout(value);
}

void TrellisBehaviour::print(Trellis::ScriptObject* message)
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

void Coroutine::ReleaseCoroutine()
{
    // Cleared first, so a second release (or the finaliser after an explicit
    // release) never reaches a record that may be gone by then.
    CoroutineRecord* record = static_cast<CoroutineRecord*>(m_Ptr);
    m_Ptr = nullptr;
    CoroutineReleaseFromScript(record);
}

void Coroutine::Finalize()
{
    ReleaseCoroutine();
}

ScriptableObject::ScriptableObject()
{
    Internal_CreateScriptableObject(this);
}

void ScriptableObject::Internal_CreateScriptableObject(ScriptableObject* self)
{
    CreateScriptableObjectForInstance(self);
}

ScriptableObject* ScriptableObject::CreateInstance(ScriptString* className)
{
    return static_cast<ScriptableObject*>(CreateScriptableObjectByName(ScriptingStringToUTF8(className).c_str()));
}

// Scripts call it by both names.
ScriptableObject* ScriptableObject::CreateInstanceFromType(ScriptObject* type)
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
Transform* Component::transform()
{
    return reinterpret_cast<Transform*>(TransformWrapperOf(AttachedGameObject(this)));
}

GameObject* Component::gameObject()
{
    return reinterpret_cast<GameObject*>(ScriptingWrapperFor(NativeObjectFor<::Component>(this).GetGameObjectPtr()));
}

Component* Component::GetComponent(Trellis::ScriptSystemType* type)
{
    ScriptingObjectWrapper* gameObject = RequireGameObject(this);
    return static_cast<Component*>(s_GameObject_GetComponent.Get()(gameObject, type));
}

void Component::GetComponentFastPath(Trellis::ScriptSystemType* type, void* oneFurtherThanResultValue)
{
    Internal_GetComponentFastPath(this, type, oneFurtherThanResultValue);
}

// The slot is cleared before the object is checked, a null one included.
void Component::Internal_GetComponentFastPath(ScriptingObjectPtr self, ScriptingSystemTypeObjectPtr type, void* oneFurtherThanResultValue)
{
    ScriptingObjectPtr* result = static_cast<ScriptingObjectPtr*>(oneFurtherThanResultValue) - 1;
    *result = nullptr;
    ::Component* component = dynamic_cast<::Component*>(AliveBehaviourObjectOf(self));
    if (component == nullptr || component->GetGameObjectPtr() == nullptr)
        RaiseNullExceptionForObject(self);
    *result = GameObjectGetComponentOfSystemType(component->GetGameObject(), type);
}

Component* Component::GetComponentInChildren(Trellis::ScriptSystemType* t)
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

Trellis::ScriptString* Component::tag()
{
    ScriptingObjectWrapper* gameObject = RequireGameObject(this);
    return s_GameObject_get_tag.Get()(gameObject);
}

void Component::set_tag(Trellis::ScriptString* value)
{
    ScriptingObjectWrapper* gameObject = RequireGameObject(this);
    s_GameObject_set_tag.Get()(gameObject, value);
}

bool Component::CompareTag(Trellis::ScriptString* tag)
{
    return Internal_CompareTag(this, tag);
}

// The name first: an undefined tag raises even for a null component.
bool Component::Internal_CompareTag(ScriptingObjectPtr self, ScriptingStringPtr tag)
{
    const uint32_t wanted = TagStringToTag(tag);
    return AttachedGameObject(self).GetTag() == wanted;
}

void Component::SendMessageUpwards(ScriptString* methodName, ScriptObject* value, SendMessageOptions options)
{
    SendScriptMessage(AttachedGameObject(this), kScriptMessageUpwards, methodName, value, static_cast<int32_t>(options));
}

void Component::SendMessageUpwards(ScriptString* methodName, ScriptObject* value)
{
    SendMessageUpwards(methodName, value, SendMessageOptions::RequireReceiver);
}

void Component::SendMessageUpwards(ScriptString* methodName, SendMessageOptions options)
{
    SendMessageUpwards(methodName, nullptr, options);
}

void Component::SendMessage(ScriptString* methodName, ScriptObject* value, SendMessageOptions options)
{
    SendScriptMessage(AttachedGameObject(this), kScriptMessageSend, methodName, value, static_cast<int32_t>(options));
}

void Component::SendMessage(ScriptString* methodName, ScriptObject* value)
{
    SendMessage(methodName, value, SendMessageOptions::RequireReceiver);
}

void Component::SendMessage(ScriptString* methodName)
{
    SendMessage(methodName, nullptr, SendMessageOptions::RequireReceiver);
}

void Component::SendMessage(ScriptString* methodName, SendMessageOptions options)
{
    SendMessage(methodName, nullptr, options);
}

void Component::BroadcastMessage(ScriptString* methodName, ScriptObject* parameter, SendMessageOptions options)
{
    SendScriptMessage(AttachedGameObject(this), kScriptMessageBroadcast, methodName, parameter, static_cast<int32_t>(options));
}

void Component::BroadcastMessage(ScriptString* methodName, ScriptObject* parameter)
{
    BroadcastMessage(methodName, parameter, SendMessageOptions::RequireReceiver);
}

void Component::BroadcastMessage(ScriptString* methodName)
{
    BroadcastMessage(methodName, nullptr, SendMessageOptions::RequireReceiver);
}

void Component::BroadcastMessage(ScriptString* methodName, SendMessageOptions options)
{
    BroadcastMessage(methodName, nullptr, options);
}

bool Behaviour::enabled()
{
    return NativeObjectFor<::Behaviour>(this).GetEnabled();
}

void Behaviour::set_enabled(bool value)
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

static const ScriptApiRows<TrellisBehaviour> s_TrellisBehaviourRows{
    ScriptApiRow::Method<&TrellisBehaviour::StartCoroutine>("StartCoroutine"),
    ScriptApiRow::CallAs<&TrellisBehaviour::StopAllCoroutines, SelfCall>("StopAllCoroutines"),
    ScriptApiRow::Method<&TrellisBehaviour::StopAllCoroutines>("StopAllCoroutines"),
    ScriptApiRow::CallAs<&TrellisBehaviour::Invoke, void (*)(ScriptingObjectPtr, ScriptingStringPtr, float)>("Invoke"),
    ScriptApiRow::Method<&TrellisBehaviour::Invoke>("Invoke"),
    ScriptApiRow::CallAs<&TrellisBehaviour::InvokeRepeating, void (*)(ScriptingObjectPtr, ScriptingStringPtr, float, float)>(
        "InvokeRepeating"),
    ScriptApiRow::Method<&TrellisBehaviour::InvokeRepeating>("InvokeRepeating"),
    ScriptApiRow::CallAs<&TrellisBehaviour::CancelInvoke, void (*)(ScriptingObjectPtr, ScriptingStringPtr)>("CancelInvoke"),
    ScriptApiRow::Method<&TrellisBehaviour::CancelInvoke>("CancelInvoke"),
    ScriptApiRow::Method<&TrellisBehaviour::CancelAllInvokes>("CancelInvoke"),
    ScriptApiRow::Method<&TrellisBehaviour::GetEnabled>("get_enabled"),
    ScriptApiRow::Method<&TrellisBehaviour::SetEnabled>("set_enabled"),
    ScriptApiRow::Method<&TrellisBehaviour::StartCoroutine_Auto>("StartCoroutine_Auto"),
    ScriptApiRow::Internal<&TrellisBehaviour::Internal_StartCoroutine_Auto>("StartCoroutine_Auto"),
    ScriptApiRow::CallAs<&TrellisBehaviour::Internal_CancelInvokeAll, SelfCall>("Internal_CancelInvokeAll"),
    ScriptApiRow::Method<&TrellisBehaviour::Internal_CancelInvokeAll>("Internal_CancelInvokeAll"),
    ScriptApiRow::CallAs<&TrellisBehaviour::set_useGUILayout, void (*)(ScriptingObjectPtr, bool)>("set_useGUILayout"),
    ScriptApiRow::Method<&TrellisBehaviour::set_useGUILayout>("set_useGUILayout"),
    ScriptApiRow::MethodOnly<&TrellisBehaviour::print>("print"),
};

static const ScriptApiRows<Coroutine> s_CoroutineRows{
    ScriptApiRow::CallAs<&Coroutine::ReleaseCoroutine, void (*)(ScriptingObjectPtr)>("ReleaseCoroutine"),
    ScriptApiRow::Method<&Coroutine::ReleaseCoroutine>("ReleaseCoroutine"),
    ScriptApiRow::Method<&Coroutine::Finalize>("Finalize"),
};

static const ScriptApiRows<ScriptableObject> s_ScriptableObjectRows{
    ScriptApiRow::StaticCallAs<&ScriptableObject::Internal_CreateScriptableObject, void (*)(ScriptingObjectPtr)>(
        "Internal_CreateScriptableObject"),
    ScriptApiRow::MethodOnly<&ScriptableObject::Internal_CreateScriptableObject>("Internal_CreateScriptableObject"),
    ScriptApiRow::StaticCallAs<&ScriptableObject::CreateInstance, ScriptingObjectPtr (*)(ScriptingStringPtr)>("CreateInstance"),
    ScriptApiRow::MethodOnly<&ScriptableObject::CreateInstance>("CreateInstance"),
    ScriptApiRow::MethodOnly<&ScriptableObject::CreateInstanceFromType>("CreateInstance"),
    ScriptApiRow::StaticCallAs<&ScriptableObject::CreateInstanceFromType, ScriptingObjectPtr (*)(ScriptingSystemTypeObjectPtr)>(
        "CreateInstanceFromType"),
    ScriptApiRow::MethodOnly<&ScriptableObject::CreateInstanceFromType>("CreateInstanceFromType"),
};

static const ScriptApiRows<Component> s_ComponentRows{
    ScriptApiRow::CallAs<&Component::transform, SelfToObjectCall>("get_transform"),
    ScriptApiRow::IncompleteResult<Transform, &Component::transform, Component>("get_transform"),
    ScriptApiRow::CallAs<&Component::gameObject, SelfToObjectCall>("get_gameObject"),
    ScriptApiRow::IncompleteResult<GameObject, &Component::gameObject, ScriptingObjectWrapper>("get_gameObject"),
    ScriptApiRow::Method<static_cast<Component* (Component::*)(Trellis::ScriptSystemType*)>(&Component::GetComponent)>("GetComponent"),
    ScriptApiRow::Method<&Component::GetComponentFastPath>("GetComponentFastPath"),
    ScriptApiRow::Internal<&Component::Internal_GetComponentFastPath>("GetComponentFastPath"),
    ScriptApiRow::Method<&Component::GetComponentInChildren>("GetComponentInChildren"),
    ScriptApiRow::Method<&Component::tag>("get_tag"),
    ScriptApiRow::Method<&Component::set_tag>("set_tag"),
    ScriptApiRow::Method<&Component::CompareTag>("CompareTag"),
    ScriptApiRow::Internal<&Component::Internal_CompareTag>("CompareTag"),
    ScriptApiRow::CallAs<static_cast<void (Component::*)(ScriptString*, ScriptObject*, SendMessageOptions)>(&Component::SendMessageUpwards),
                         MessageCall>("SendMessageUpwards"),
    ScriptApiRow::Method<static_cast<void (Component::*)(ScriptString*, ScriptObject*, SendMessageOptions)>(
        &Component::SendMessageUpwards)>("SendMessageUpwards"),
    ScriptApiRow::Method<static_cast<void (Component::*)(ScriptString*, ScriptObject*)>(&Component::SendMessageUpwards)>(
        "SendMessageUpwards"),
    ScriptApiRow::Method<static_cast<void (Component::*)(ScriptString*, SendMessageOptions)>(&Component::SendMessageUpwards)>(
        "SendMessageUpwards"),
    ScriptApiRow::CallAs<static_cast<void (Component::*)(ScriptString*, ScriptObject*, SendMessageOptions)>(&Component::SendMessage),
                         MessageCall>("SendMessage"),
    ScriptApiRow::Method<static_cast<void (Component::*)(ScriptString*, ScriptObject*, SendMessageOptions)>(&Component::SendMessage)>(
        "SendMessage"),
    ScriptApiRow::Method<static_cast<void (Component::*)(ScriptString*, ScriptObject*)>(&Component::SendMessage)>("SendMessage"),
    ScriptApiRow::Method<static_cast<void (Component::*)(ScriptString*)>(&Component::SendMessage)>("SendMessage"),
    ScriptApiRow::Method<static_cast<void (Component::*)(ScriptString*, SendMessageOptions)>(&Component::SendMessage)>("SendMessage"),
    ScriptApiRow::CallAs<static_cast<void (Component::*)(ScriptString*, ScriptObject*, SendMessageOptions)>(&Component::BroadcastMessage),
                         MessageCall>("BroadcastMessage"),
    ScriptApiRow::Method<static_cast<void (Component::*)(ScriptString*, ScriptObject*, SendMessageOptions)>(&Component::BroadcastMessage)>(
        "BroadcastMessage"),
    ScriptApiRow::Method<static_cast<void (Component::*)(ScriptString*, ScriptObject*)>(&Component::BroadcastMessage)>("BroadcastMessage"),
    ScriptApiRow::Method<static_cast<void (Component::*)(ScriptString*)>(&Component::BroadcastMessage)>("BroadcastMessage"),
    ScriptApiRow::Method<static_cast<void (Component::*)(ScriptString*, SendMessageOptions)>(&Component::BroadcastMessage)>(
        "BroadcastMessage"),
};

static const ScriptApiRows<Behaviour> s_BehaviourRows{
    ScriptApiRow::CallAs<&Behaviour::enabled, bool (*)(ScriptingObjectPtr)>("get_enabled"),
    ScriptApiRow::Method<&Behaviour::enabled>("get_enabled"),
    ScriptApiRow::CallAs<&Behaviour::set_enabled, void (*)(ScriptingObjectPtr, bool)>("set_enabled"),
    ScriptApiRow::Method<&Behaviour::set_enabled>("set_enabled"),
};

} // namespace VelkoEngine
