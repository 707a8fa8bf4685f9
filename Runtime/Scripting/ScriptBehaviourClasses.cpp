#include "Runtime/Scripting/ScriptBehaviourClasses.h"

#include "Platform/Trellis/TrellisException.h"
#include "Runtime/Scripting/ScriptingBackend.h"
#include "Runtime/Scripting/ScriptingEngineClasses.h"
#include "Runtime/Scripting/TrellisBehaviour.h"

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

const Trellis::ClassRegistrationOf<ScriptEnumerator> s_Enumerator(kEngineImageName, "VelkoEngine", "ScriptEnumerator",
                                                                  [](auto& c)
                                                                  {
                                                                      c.template Implements<System::Collections::IEnumerator>();
                                                                      c.Sealed();
                                                                      c.template Method<&ScriptEnumerator::MoveNext>("MoveNext");
                                                                      c.template Method<&ScriptEnumerator::get_Current>("get_Current");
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

typedef Trellis::ScriptString* MessageName;
typedef Trellis::ScriptSystemType* SystemType;

const Trellis::ClassRegistrationOf<VelkoEngine::Component> s_Component(
    kEngineImageName, "VelkoEngine", "Component",
    [](auto& c)
    {
        typedef VelkoEngine::Component C;
        c.template Parent<ScriptingObjectWrapper>();
        AddIncompleteResultMethod<VelkoEngine::Transform, C, &C::get_transform>(c, "get_transform", Trellis::ClassOf<C>());
        AddIncompleteResultMethod<VelkoEngine::GameObject, C, &C::get_gameObject>(c, "get_gameObject",
                                                                                  Trellis::ClassOf<ScriptingObjectWrapper>());
        c.template Method<&C::GetComponent>("GetComponent");
        c.template Method<&C::GetComponentFastPath>("GetComponentFastPath");
        c.template Method<&C::GetComponentInChildren>("GetComponentInChildren");
        c.template Method<&C::get_tag>("get_tag");
        c.template Method<&C::set_tag>("set_tag");
        c.template Method<&C::CompareTag>("CompareTag");
        c.template Method<static_cast<void (C::*)(MessageName, ScriptObject*, SendMessageOptions)>(&C::SendMessageUpwards)>(
            "SendMessageUpwards");
        c.template Method<static_cast<void (C::*)(MessageName, ScriptObject*)>(&C::SendMessageUpwards)>("SendMessageUpwards");
        c.template Method<static_cast<void (C::*)(MessageName, SendMessageOptions)>(&C::SendMessageUpwards)>("SendMessageUpwards");
        c.template Method<static_cast<void (C::*)(MessageName, ScriptObject*, SendMessageOptions)>(&C::SendMessage)>("SendMessage");
        c.template Method<static_cast<void (C::*)(MessageName, ScriptObject*)>(&C::SendMessage)>("SendMessage");
        c.template Method<static_cast<void (C::*)(MessageName)>(&C::SendMessage)>("SendMessage");
        c.template Method<static_cast<void (C::*)(MessageName, SendMessageOptions)>(&C::SendMessage)>("SendMessage");
        c.template Method<static_cast<void (C::*)(MessageName, ScriptObject*, SendMessageOptions)>(&C::BroadcastMessage)>(
            "BroadcastMessage");
        c.template Method<static_cast<void (C::*)(MessageName, ScriptObject*)>(&C::BroadcastMessage)>("BroadcastMessage");
        c.template Method<static_cast<void (C::*)(MessageName)>(&C::BroadcastMessage)>("BroadcastMessage");
        c.template Method<static_cast<void (C::*)(MessageName, SendMessageOptions)>(&C::BroadcastMessage)>("BroadcastMessage");
    });
const Trellis::ClassRegistrationOf<VelkoEngine::Behaviour>
    s_Behaviour(kEngineImageName, "VelkoEngine", "Behaviour",
                [](auto& c)
                {
                    c.template Parent<VelkoEngine::Component>();
                    c.template Method<&VelkoEngine::Behaviour::get_enabled>("get_enabled");
                    c.template Method<&VelkoEngine::Behaviour::set_enabled>("set_enabled");
                });
const Trellis::ClassRegistrationOf<VelkoEngine::TrellisBehaviour>
    s_TrellisBehaviour(kEngineImageName, "VelkoEngine", "TrellisBehaviour",
                       [](auto& c)
                       {
                           c.template Parent<VelkoEngine::Behaviour>();
                           c.template Method<&VelkoEngine::TrellisBehaviour::StartCoroutine>("StartCoroutine");
                           c.template Method<&VelkoEngine::TrellisBehaviour::StopAllCoroutines>("StopAllCoroutines");
                           c.template Method<&VelkoEngine::TrellisBehaviour::Invoke>("Invoke");
                           c.template Method<&VelkoEngine::TrellisBehaviour::InvokeRepeating>("InvokeRepeating");
                           c.template Method<&VelkoEngine::TrellisBehaviour::CancelInvoke>("CancelInvoke");
                           c.template Method<&VelkoEngine::TrellisBehaviour::CancelAllInvokes>("CancelInvoke");
                           c.template Method<&VelkoEngine::TrellisBehaviour::GetEnabled>("get_enabled");
                           c.template Method<&VelkoEngine::TrellisBehaviour::SetEnabled>("set_enabled");
                       });
const Trellis::ClassRegistrationOf<ScriptableObject> s_ScriptableObject(kEngineImageName, "VelkoEngine", "ScriptableObject",
                                                                        [](auto& c) { c.template Parent<ScriptingObjectWrapper>(); });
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
                                                                       });
const Trellis::ClassRegistrationOf<SetupCoroutine> s_SetupCoroutine(kEngineImageName, "VelkoEngine", "SetupCoroutine",
                                                                    [](auto& c)
                                                                    { c.template Method<&SetupCoroutine::InvokeMember>("InvokeMember"); });

// The engine side of the script instance, or the null-reference error.
::TrellisBehaviour& Native(VelkoEngine::TrellisBehaviour* self)
{
    ::TrellisBehaviour* native = static_cast<::TrellisBehaviour*>(ScriptingObjectGetCachedPtr(self));
    if (native == nullptr)
        RaiseNullExceptionForObject(self);
    return *native;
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

ScriptEnumerator* ScriptEnumerator::promise_type::get_return_object()
{
    ScriptEnumerator* enumerator = static_cast<ScriptEnumerator*>(Trellis::NewObject(Trellis::ClassSlot<ScriptEnumerator>::s_Class));
    enumerator->m_Frame = std::coroutine_handle<promise_type>::from_promise(*this).address();
    enumerator->m_Current = nullptr;
    m_Enumerator = enumerator;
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

ScriptingClassPtr GetScriptEnumeratorClass()
{
    return Trellis::ClassSlot<ScriptEnumerator>::s_Class;
}

void LinkScriptBehaviourClasses() {}

// ---- Script-side members ---------------------------------------------------------

namespace VelkoEngine
{
Coroutine* TrellisBehaviour::StartCoroutine(ScriptEnumerator* routine)
{
    return static_cast<Coroutine*>(Native(this).StartCoroutineFromEnumerator(routine));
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
    Native(this).InvokeDelayed(ScriptingStringToUTF8(methodName).c_str(), time, repeatRate);
}

void TrellisBehaviour::CancelInvoke(ScriptString* methodName)
{
    Native(this).CancelInvoke(ScriptingStringToUTF8(methodName).c_str());
}

void TrellisBehaviour::CancelAllInvokes()
{
    Native(this).CancelInvokeAll();
}

bool TrellisBehaviour::GetEnabled()
{
    return Native(this).GetEnabled();
}

void TrellisBehaviour::SetEnabled(bool enabled)
{
    Native(this).SetEnabled(enabled);
}

// ---- Component and Behaviour ---------------------------------------------------

namespace
{
typedef ScriptingObjectPtr (*SelfToObjectCall)(ScriptingObjectPtr);
typedef void (*MessageCall)(ScriptingObjectPtr, ScriptingStringPtr, ScriptingObjectPtr, int32_t);

ScriptingObjectWrapper* RequireGameObject(Component* component)
{
    ScriptingObjectPtr gameObject = reinterpret_cast<ScriptingObjectPtr>(component->get_gameObject());
    if (gameObject == nullptr)
        throw Trellis::NullReferenceException();
    return static_cast<ScriptingObjectWrapper*>(gameObject);
}
} // namespace

Transform* Component::get_transform()
{
    static ScriptingInternalCall<SelfToObjectCall> s_Call("VelkoEngine.Component::get_transform()");
    return reinterpret_cast<Transform*>(s_Call.Get()(this));
}

GameObject* Component::get_gameObject()
{
    static ScriptingInternalCall<SelfToObjectCall> s_Call("VelkoEngine.Component::get_gameObject()");
    return reinterpret_cast<GameObject*>(s_Call.Get()(this));
}

Component* Component::GetComponent(Trellis::ScriptSystemType* type)
{
    ScriptingObjectWrapper* gameObject = RequireGameObject(this);
    static ScriptingInternalCall<ScriptingObjectPtr (*)(ScriptingObjectPtr, ScriptingSystemTypeObjectPtr)> s_Call(
        "VelkoEngine.GameObject::GetComponent(System.Type)");
    return static_cast<Component*>(s_Call.Get()(gameObject, type));
}

void Component::GetComponentFastPath(Trellis::ScriptSystemType* type, void* oneFurtherThanResultValue)
{
    static ScriptingInternalCall<void (*)(ScriptingObjectPtr, ScriptingSystemTypeObjectPtr, void*)> s_Call(
        "VelkoEngine.Component::GetComponentFastPath(System.Type,System.IntPtr)");
    s_Call.Get()(this, type, oneFurtherThanResultValue);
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

Trellis::ScriptString* Component::get_tag()
{
    ScriptingObjectWrapper* gameObject = RequireGameObject(this);
    static ScriptingInternalCall<ScriptingStringPtr (*)(ScriptingObjectPtr)> s_Call("VelkoEngine.GameObject::get_tag()");
    return s_Call.Get()(gameObject);
}

void Component::set_tag(Trellis::ScriptString* value)
{
    ScriptingObjectWrapper* gameObject = RequireGameObject(this);
    static ScriptingInternalCall<void (*)(ScriptingObjectPtr, ScriptingStringPtr)> s_Call("VelkoEngine.GameObject::set_tag(System.String)");
    s_Call.Get()(gameObject, value);
}

bool Component::CompareTag(Trellis::ScriptString* tag)
{
    static ScriptingInternalCall<bool (*)(ScriptingObjectPtr, ScriptingStringPtr)> s_Call(
        "VelkoEngine.Component::CompareTag(System.String)");
    return s_Call.Get()(this, tag);
}

void Component::SendMessageUpwards(ScriptString* methodName, ScriptObject* value, SendMessageOptions options)
{
    static ScriptingInternalCall<MessageCall> s_Call(
        "VelkoEngine.Component::SendMessageUpwards(System.String,System.Object,VelkoEngine.SendMessageOptions)");
    s_Call.Get()(this, methodName, value, static_cast<int32_t>(options));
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
    static ScriptingInternalCall<MessageCall> s_Call(
        "VelkoEngine.Component::SendMessage(System.String,System.Object,VelkoEngine.SendMessageOptions)");
    s_Call.Get()(this, methodName, value, static_cast<int32_t>(options));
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
    static ScriptingInternalCall<MessageCall> s_Call(
        "VelkoEngine.Component::BroadcastMessage(System.String,System.Object,VelkoEngine.SendMessageOptions)");
    s_Call.Get()(this, methodName, parameter, static_cast<int32_t>(options));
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

bool Behaviour::get_enabled()
{
    static ScriptingInternalCall<bool (*)(ScriptingObjectPtr)> s_Call("VelkoEngine.Behaviour::get_enabled()");
    return s_Call.Get()(this);
}

void Behaviour::set_enabled(bool value)
{
    static ScriptingInternalCall<void (*)(ScriptingObjectPtr, bool)> s_Call("VelkoEngine.Behaviour::set_enabled(System.Boolean)");
    s_Call.Get()(this, value);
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

ScriptObject* SetupCoroutine::InvokeMember(ScriptObject* target, ScriptString* name, ScriptObject* argument)
{
    if (target == nullptr)
        throw Trellis::NullReferenceException();
    ScriptingMethodPtr method = ScriptingClassFindMethod(ScriptingObjectGetClass(target), ScriptingStringToUTF8(name).c_str(), 1);
    if (method == nullptr)
        throw Trellis::ArgumentException("Method not found.");
    ScriptingArrayPtr arguments = Trellis::NewArray(Trellis::GetSystemObjectClass(), 1);
    *static_cast<ScriptObject**>(Trellis::ScriptArrayData(arguments)) = argument;
    ScriptObject* exception = nullptr;
    ScriptObject* result = Trellis::InvokeArray(method, target, arguments, &exception);
    if (exception != nullptr)
        Trellis::Raise(exception);
    return result;
}
} // namespace VelkoEngine
