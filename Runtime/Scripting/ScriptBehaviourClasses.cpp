/*
 * Registers the script classes for components, behaviours, coroutines and scriptable objects, and
 * implements their members. Static registration objects describe each class to the script runtime:
 * parent, fields, and the names and overloads scripts see. Calls then take different routes:
 * TrellisBehaviour members mostly unwrap the native behaviour through Native, Component and
 * Behaviour members mostly use internal calls found by signature, and SetupCoroutine finds methods
 * by name through a per-thread cache. ScriptEnumerator presents a C++ coroutine as an IEnumerator
 * whose frame lives on the script heap; StartCoroutine hands it to the native behaviour.
 */
#include "Runtime/Scripting/ScriptBehaviourClasses.h"

#include <cstring>

#include "Platform/Trellis/TrellisClass.h"
#include "Platform/Trellis/TrellisException.h"
#include "Platform/Trellis/TrellisObject.h"
#include "Runtime/Scripting/Coroutine.h"
#include "Runtime/Scripting/ScriptApi.h"
#include "Runtime/Scripting/ScriptingBackend.h"
#include "Runtime/Scripting/ScriptingEngineClasses.h"
#include "Runtime/Scripting/ScriptingInvocation.h"
#include "Runtime/Scripting/ScriptingObjectServices.h"
#include "Runtime/Scripting/TrellisBehaviour.h"

using Trellis::ScriptObject;
using Trellis::ScriptString;

namespace
{
// IEnumerator is registered under this image, the engine's own classes under kEngineImageName.
const char* const kCoreLibrary = "mscorlib";

// The interface methods carry no thunk (nullptr). ScriptEnumerator supplies the bodies under the
// same names, so the names must stay equal in both registrations.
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
                     // This reference is what keeps the array that holds the coroutine frame
                     // alive, so it has to be known to the runtime as a field.
                     c.Field("m_FrameStorage", &ScriptEnumerator::m_FrameStorage, Trellis::kFieldAttrPrivate);
                     c.template Method<&ScriptEnumerator::MoveNext>("MoveNext");
                     c.template Method<&ScriptEnumerator::get_Current>("get_Current");
                     c.template Method<&ScriptEnumerator::Reset>("Reset");
                 });

using namespace VelkoEngine;

// The names are what scripts see; the value itself crosses to the engine as an int32_t in
// MessageCall.
const Trellis::ClassRegistrationOf<SendMessageOptions>
    s_SendMessageOptions(kEngineImageName, "VelkoEngine", "SendMessageOptions",
                         [](auto& c)
                         {
                             c.EnumValue("RequireReceiver", SendMessageOptions::RequireReceiver);
                             c.EnumValue("DontRequireReceiver", SendMessageOptions::DontRequireReceiver);
                         });

// Short names that keep the overload casts below readable.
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
        // A member with several overloads cannot be a template argument by name alone, so each
        // cast picks one signature. Scripts see the overloads under one name, told apart by their
        // parameters.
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
// Two classes share this name: VelkoEngine::TrellisBehaviour is the script instance,
// ::TrellisBehaviour the native object behind it.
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
                           // Scripts see one CancelInvoke with or without a method name; in C++
                           // these are two differently named members.
                           c.template Method<&VelkoEngine::TrellisBehaviour::CancelAllInvokes>("CancelInvoke");
                           // Registered again although the parent Behaviour has the same
                           // accessors: these go straight to the native object instead of through
                           // an internal call.
                           c.template Method<&VelkoEngine::TrellisBehaviour::GetEnabled>("get_enabled");
                           c.template Method<&VelkoEngine::TrellisBehaviour::SetEnabled>("set_enabled");
                           c.template Method<&VelkoEngine::TrellisBehaviour::StartCoroutine_Auto>("StartCoroutine_Auto");
                           c.template Method<&VelkoEngine::TrellisBehaviour::Internal_CancelInvokeAll>("Internal_CancelInvokeAll");
                           c.template Method<&VelkoEngine::TrellisBehaviour::set_useGUILayout>("set_useGUILayout");
                           c.template Method<&VelkoEngine::TrellisBehaviour::print>("print");
                       });
const Trellis::ClassRegistrationOf<ScriptableObject>
    s_ScriptableObject(kEngineImageName, "VelkoEngine", "ScriptableObject",
                       [](auto& c)
                       {
                           c.template Parent<ScriptingObjectWrapper>();
                           c.template Method<&ScriptableObject::Internal_CreateScriptableObject>("Internal_CreateScriptableObject");
                           c.template Method<&ScriptableObject::CreateInstance>("CreateInstance");
                           // One function under two script names: as the CreateInstance overload
                           // that takes a type, and as CreateInstanceFromType.
                           c.template Method<&ScriptableObject::CreateInstanceFromType>("CreateInstance");
                           c.template Method<&ScriptableObject::CreateInstanceFromType>("CreateInstanceFromType");
                       });
const Trellis::ClassRegistrationOf<StateMachineBehaviour> s_StateMachineBehaviour(kEngineImageName, "VelkoEngine", "StateMachineBehaviour",
                                                                                  [](auto& c)
                                                                                  {
                                                                                      c.template Parent<ScriptableObject>();
                                                                                      // Abstract, so scripts have to derive from it to get
                                                                                      // an instance.
                                                                                      c.Abstract();
                                                                                  });
const Trellis::ClassRegistrationOf<SharedBetweenAnimatorsAttribute> s_SharedBetweenAnimators(kEngineImageName, "VelkoEngine",
                                                                                             "SharedBetweenAnimatorsAttribute");
const Trellis::ClassRegistrationOf<YieldInstruction> s_YieldInstruction(kEngineImageName, "VelkoEngine", "YieldInstruction");
// Unlike the two waits below, this one carries data: the seconds, stored in a field that derived
// script classes can reach.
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
const Trellis::ClassRegistrationOf<VelkoEngine::Coroutine>
    s_Coroutine(kEngineImageName, "VelkoEngine", "Coroutine",
                [](auto& c)
                {
                    c.template Parent<YieldInstruction>();
                    c.Sealed();
                    // Holds the CoroutineRecord while the object is tied to one, and null after
                    // ReleaseCoroutine.
                    c.Field("m_Ptr", &VelkoEngine::Coroutine::m_Ptr, Trellis::kFieldAttrFamily);
                    // ReleaseCoroutine and Finalize are not listed here; they are defined with the
                    // VELKO_API macros further down.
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
::TrellisBehaviour& Native(VelkoEngine::TrellisBehaviour* self)
{
    ::TrellisBehaviour* native = static_cast<::TrellisBehaviour*>(ScriptingObjectGetCachedPtr(self));
    // The raise must leave by an exception, because the dereference below has no other guard.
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
    // The size is rounded up to whole pointers: 100 bytes with 8-byte pointers take (100 + 7) / 8
    // = 13 elements. The frame starts at the array's data, just behind its header, which
    // get_return_object relies on to find the array again.
    return Trellis::ScriptArrayData(storage);
}

// The language calls this on the new promise when the coroutine function is called; what it
// returns is what the caller of that function receives.
ScriptEnumerator* ScriptEnumerator::promise_type::get_return_object()
{
    ScriptEnumerator* enumerator = static_cast<ScriptEnumerator*>(Trellis::NewObject(Trellis::ClassSlot<ScriptEnumerator>::s_Class));
    enumerator->m_Frame = std::coroutine_handle<promise_type>::from_promise(*this).address();
    enumerator->m_Current = nullptr;
    // Steps back from the frame over the array header to the array made in operator new. This is
    // right only while the handle's address equals the address operator new returned.
    enumerator->m_FrameStorage =
        reinterpret_cast<Trellis::ScriptArrayOf<void*>*>(static_cast<char*>(enumerator->m_Frame) - Trellis::kArrayHeaderSize);
    // Gives the promise its way back to the enumerator it belongs to.
    m_Enumerator = enumerator;
    return enumerator;
}

// Runs the coroutine to its next suspension. True means it stopped at a yield and m_Current
// belongs to that step; false means it has ended, and later calls keep returning false without
// running anything.
bool ScriptEnumerator::MoveNext()
{
    if (m_Frame == nullptr)
        return false;
    std::coroutine_handle<promise_type> handle = std::coroutine_handle<promise_type>::from_address(m_Frame);
    // Resuming a finished coroutine is undefined behaviour, so it is ruled out first.
    if (handle.done())
        return false;
    // Cleared before the step, so a step that sets no value, or the last one, does not show the
    // previous value again.
    m_Current = nullptr;
    handle.resume();
    // Reads the frame after the resume, so a finished coroutine has to stay suspended at its end
    // and not destroy its own frame.
    return !handle.done();
}

ScriptingClassPtr GetScriptEnumeratorClass()
{
    return Trellis::ClassSlot<ScriptEnumerator>::s_Class;
}

// The empty body is enough: a reference to this function makes the linker take this object file
// out of a static library, and the registration objects above come with it.
void LinkScriptBehaviourClasses() {}

// ---- Script-side members ---------------------------------------------------------

// Releasing a null coroutine does nothing.
VELKO_API_NULL_SELF(VelkoEngine::Coroutine, )

namespace VelkoEngine
{
Coroutine* TrellisBehaviour::StartCoroutine(ScriptEnumerator* routine)
{
    return StartCoroutine_Auto(routine);
}

// Does not use Native, because a missing native side gets its own message here. The routine is
// checked first, so a null routine gives the null-reference error even on an instance without a
// native side.
Coroutine* TrellisBehaviour::StartCoroutine_Auto(ScriptEnumerator* routine)
{
    if (routine == nullptr)
        RaiseNullReferenceException("(null)");
    ::TrellisBehaviour* native = static_cast<::TrellisBehaviour*>(ScriptingObjectGetCachedPtr(this));
    // Both a missing native object and an instance ID of 0 count as not being a usable behaviour,
    // for example an instance made by a plain constructor call.
    if (native == nullptr || ScriptingObjectGetInstanceID(this) == 0)
        RaiseArgumentException("Coroutines can only be started from a TrellisBehaviour");
    return static_cast<Coroutine*>(native->StartCoroutineFromEnumerator(routine));
}

void TrellisBehaviour::set_useGUILayout(bool value)
{
    Native(this).SetUseGUILayout(value);
}

// Cuts the tie between the script object and its record. The record itself may go on running,
// since the script object does not count as one of its holders.
VELKO_API_AS(Coroutine, void, ReleaseCoroutine, (), void (*)(ScriptingObjectPtr))
{
    // Cleared first, so a second release (or the finaliser after an explicit
    // release) never reaches a record that may be gone by then.
    CoroutineRecord* record = static_cast<CoroutineRecord*>(m_Ptr);
    m_Ptr = nullptr;
    CoroutineReleaseFromScript(record);
}

// Shares the explicit release path: if that has already run, m_Ptr is null and a null record is
// passed on.
VELKO_API(Coroutine, void, Finalize, (), "Finalize")
{
    ReleaseCoroutine();
}

void TrellisBehaviour::StopAllCoroutines()
{
    Native(this).StopAllCoroutines();
}

void TrellisBehaviour::Invoke(ScriptString* methodName, float time)
{
    // Invoke and InvokeRepeating share InvokeDelayed and differ only in the repeat rate, which is
    // 0 here. The converted name is a temporary that lives until the call returns, so the pointer
    // must not be kept beyond it.
    Native(this).InvokeDelayed(ScriptingStringToUTF8(methodName).c_str(), time, 0.0f);
}

void TrellisBehaviour::InvokeRepeating(ScriptString* methodName, float time, float repeatRate)
{
    Native(this).InvokeDelayed(ScriptingStringToUTF8(methodName).c_str(), time, repeatRate);
}

void TrellisBehaviour::CancelInvoke(ScriptString* methodName)
{
    // Takes the name in the same UTF-8 form that Invoke and InvokeRepeating pass on.
    Native(this).CancelInvoke(ScriptingStringToUTF8(methodName).c_str());
}

void TrellisBehaviour::CancelAllInvokes()
{
    Native(this).CancelInvokeAll();
}

bool TrellisBehaviour::GetEnabled()
{
    // Raises the null-reference error when the native object is gone, as the other members that
    // use Native do.
    return Native(this).GetEnabled();
}

void TrellisBehaviour::SetEnabled(bool enabled)
{
    Native(this).SetEnabled(enabled);
}

void TrellisBehaviour::print(Trellis::ScriptObject* message)
{
    // Found by name: the debug class belongs to the scripting API, which
    // this library does not link.
    ScriptingClassPtr debug = Trellis::FindClass(Trellis::FindImage(kEngineImageName), "VelkoEngine", "Debug");
    // A missing class and a missing method both leave log null and end in the same error below.
    ScriptingMethodPtr log = debug != nullptr ? ScriptingClassFindMethod(debug, "Log", 1) : nullptr;
    if (log == nullptr)
        RaiseMissingInternalCall("VelkoEngine.Debug::Log");
    ScriptingInvocation call(log);
    call.Arguments().AddObject(message);
    call.InvokeNoException();
}

// Constructing the script object directly also asks the engine for its native side, so such an
// instance is not left as a bare script object.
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
    // The cast is unchecked: it relies on the engine returning a ScriptableObject or null, and
    // null passes through unchanged.
    return static_cast<ScriptableObject*>(CreateScriptableObjectByName(ScriptingStringToUTF8(className).c_str()));
}

ScriptableObject* ScriptableObject::CreateInstanceFromType(ScriptObject* type)
{
    return static_cast<ScriptableObject*>(CreateScriptableObjectFromType(type));
}

// ---- Component and Behaviour ---------------------------------------------------

namespace
{
typedef ScriptingObjectPtr (*SelfToObjectCall)(ScriptingObjectPtr);
// One signature serves the three message calls: receiver, method name, value and options as an
// integer. It must match the engine functions registered under the strings below, since the call
// goes through a plain function pointer.
typedef void (*MessageCall)(ScriptingObjectPtr, ScriptingStringPtr, ScriptingObjectPtr, int32_t);

// Gives the game object for members that belong to it and not to the component, such as the tag. A
// component without one raises a null-reference error here, before any internal call is made with
// a null receiver.
ScriptingObjectWrapper* RequireGameObject(Component* component)
{
    ScriptingObjectPtr gameObject = reinterpret_cast<ScriptingObjectPtr>(component->get_gameObject());
    if (gameObject == nullptr)
        throw Trellis::NullReferenceException();
    return static_cast<ScriptingObjectWrapper*>(gameObject);
}
} // namespace

namespace
{
// The string is the lookup key, with class, method and parameter types spelled out. It has to
// match the registered name exactly, and the function type has to match that function.
ScriptingInternalCall<SelfToObjectCall> s_Component_get_transform("VelkoEngine.Component::get_transform()");
} // namespace

Transform* Component::get_transform()
{
    return reinterpret_cast<Transform*>(s_Component_get_transform.Get()(this));
}

namespace
{
ScriptingInternalCall<SelfToObjectCall> s_Component_get_gameObject("VelkoEngine.Component::get_gameObject()");
} // namespace

GameObject* Component::get_gameObject()
{
    return reinterpret_cast<GameObject*>(s_Component_get_gameObject.Get()(this));
}

namespace
{
ScriptingInternalCall<ScriptingObjectPtr (*)(ScriptingObjectPtr, ScriptingSystemTypeObjectPtr)>
    s_GameObject_GetComponent("VelkoEngine.GameObject::GetComponent(System.Type)");
} // namespace

Component* Component::GetComponent(Trellis::ScriptSystemType* type)
{
    // Components are looked up on the game object, so the component only finds its owner and
    // forwards the request.
    ScriptingObjectWrapper* gameObject = RequireGameObject(this);
    return static_cast<Component*>(s_GameObject_GetComponent.Get()(gameObject, type));
}

namespace
{
ScriptingInternalCall<void (*)(ScriptingObjectPtr, ScriptingSystemTypeObjectPtr, void*)>
    s_Component_GetComponentFastPath("VelkoEngine.Component::GetComponentFastPath(System.Type,System.IntPtr)");
} // namespace

void Component::GetComponentFastPath(Trellis::ScriptSystemType* type, void* oneFurtherThanResultValue)
{
    // The pointer is passed on untouched as the System.IntPtr of the signature. Nothing is
    // returned; the address is the only way a result can come back.
    s_Component_GetComponentFastPath.Get()(this, type, oneFurtherThanResultValue);
}

Component* Component::GetComponentInChildren(Trellis::ScriptSystemType* t)
{
    ScriptingObjectWrapper* gameObject = RequireGameObject(this);
    // The game object's own member, as a call on the script object.
    ScriptingMethodPtr method = ScriptingClassFindMethod(gameObject->m_Class, "GetComponentInChildren", 1);
    // The method is looked up at run time on the object's own class, so its absence shows only
    // here, at the first call.
    if (method == nullptr)
        RaiseMissingInternalCall("VelkoEngine.GameObject::GetComponentInChildren(System.Type)");
    // The runtime takes an array of arguments, so the single type is wrapped in one.
    void* arguments[] = {t};
    ScriptObject* exception = nullptr;
    ScriptObject* found = Trellis::Invoke(method, gameObject, arguments, &exception);
    // Invoke hands a script exception back through the out parameter. Raising it again lets the
    // caller see it; otherwise the failure would look like a null result.
    if (exception != nullptr)
        Trellis::Raise(exception);
    return static_cast<Component*>(found);
}

namespace
{
ScriptingInternalCall<ScriptingStringPtr (*)(ScriptingObjectPtr)> s_GameObject_get_tag("VelkoEngine.GameObject::get_tag()");
} // namespace

Trellis::ScriptString* Component::get_tag()
{
    // A component has no tag of its own: both accessors work on the game object's tag, so
    // components on one object share it.
    ScriptingObjectWrapper* gameObject = RequireGameObject(this);
    return s_GameObject_get_tag.Get()(gameObject);
}

namespace
{
ScriptingInternalCall<void (*)(ScriptingObjectPtr, ScriptingStringPtr)>
    s_GameObject_set_tag("VelkoEngine.GameObject::set_tag(System.String)");
} // namespace

void Component::set_tag(Trellis::ScriptString* value)
{
    ScriptingObjectWrapper* gameObject = RequireGameObject(this);
    s_GameObject_set_tag.Get()(gameObject, value);
}

namespace
{
ScriptingInternalCall<bool (*)(ScriptingObjectPtr, ScriptingStringPtr)>
    s_Component_CompareTag("VelkoEngine.Component::CompareTag(System.String)");
} // namespace

bool Component::CompareTag(Trellis::ScriptString* tag)
{
    // Unlike the tag accessors, this passes the component itself, so no game object is fetched
    // here.
    return s_Component_CompareTag.Get()(this, tag);
}

namespace
{
ScriptingInternalCall<MessageCall>
    s_Component_SendMessageUpwards("VelkoEngine.Component::SendMessageUpwards(System.String,System.Object,VelkoEngine.SendMessageOptions)");
} // namespace

// The full form, the one that makes the internal call. The shorter overloads end up here with the
// missing parts filled in: null for the value and RequireReceiver for the options.
void Component::SendMessageUpwards(ScriptString* methodName, ScriptObject* value, SendMessageOptions options)
{
    s_Component_SendMessageUpwards.Get()(this, methodName, value, static_cast<int32_t>(options));
}

void Component::SendMessageUpwards(ScriptString* methodName, ScriptObject* value)
{
    // Leaving out the options means a receiver is required; callers that can do without one must
    // pass DontRequireReceiver.
    SendMessageUpwards(methodName, value, SendMessageOptions::RequireReceiver);
}

void Component::SendMessageUpwards(ScriptString* methodName, SendMessageOptions options)
{
    SendMessageUpwards(methodName, nullptr, options);
}

namespace
{
ScriptingInternalCall<MessageCall>
    s_Component_SendMessage("VelkoEngine.Component::SendMessage(System.String,System.Object,VelkoEngine.SendMessageOptions)");
} // namespace

// The full form for SendMessage; the three overloads below only supply defaults.
void Component::SendMessage(ScriptString* methodName, ScriptObject* value, SendMessageOptions options)
{
    s_Component_SendMessage.Get()(this, methodName, value, static_cast<int32_t>(options));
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
    // The value is null here, so the receiver cannot tell this call from one that passed null
    // explicitly.
    SendMessage(methodName, nullptr, options);
}

namespace
{
ScriptingInternalCall<MessageCall>
    s_Component_BroadcastMessage("VelkoEngine.Component::BroadcastMessage(System.String,System.Object,VelkoEngine.SendMessageOptions)");
} // namespace

// Built like the two message families above, with its own internal call; a change to the defaults
// should be made in all three.
void Component::BroadcastMessage(ScriptString* methodName, ScriptObject* parameter, SendMessageOptions options)
{
    s_Component_BroadcastMessage.Get()(this, methodName, parameter, static_cast<int32_t>(options));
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

namespace
{
ScriptingInternalCall<bool (*)(ScriptingObjectPtr)> s_Behaviour_get_enabled("VelkoEngine.Behaviour::get_enabled()");
} // namespace

bool Behaviour::get_enabled()
{
    // The script instance goes to the engine as it is; no null check on its native side is made
    // here, unlike in TrellisBehaviour::GetEnabled.
    return s_Behaviour_get_enabled.Get()(this);
}

namespace
{
ScriptingInternalCall<void (*)(ScriptingObjectPtr, bool)> s_Behaviour_set_enabled("VelkoEngine.Behaviour::set_enabled(System.Boolean)");
} // namespace

void Behaviour::set_enabled(bool value)
{
    s_Behaviour_set_enabled.Get()(this, value);
}

// Lets C++ code create the wait in one call, setting the same m_Seconds field that scripts see.
WaitForSeconds* WaitForSeconds::New(float seconds)
{
    WaitForSeconds* wait = Trellis::New<WaitForSeconds>();
    wait->m_Seconds = seconds;
    return wait;
}

WaitForFixedUpdate* WaitForFixedUpdate::New()
{
    // Carries no value of its own; only its class distinguishes it from the other waits.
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
// One remembered lookup: the five parts of the key and the method found. Entries start zeroed, as
// thread-local storage does, and a null klass matches no real class, so an unused entry gives no
// hit.
struct NamedMethodEntry
{
    ScriptingClassPtr klass;
    // May be null: a failed search is remembered too and answers later calls until the generation
    // changes.
    ScriptingMethodPtr method;
    // The method table generation read before the search. A differing value means some class has
    // gained a method and the entry can no longer be relied on.
    uint32_t generation;
    // Not the plain flags: they are shifted left by one with the argument count in the low bit.
    // Flags 2 with one argument give 5, with none 4.
    int32_t searchFlags;
    // The name is stored without a terminator, so the length says how much of it is valid.
    int32_t length;
    char16_t name[kNamedMethodLength];
};
// Each key has exactly one possible slot, so a new lookup simply overwrites whatever was there.
const size_t kNamedMethodEntries = 32;
// One table per thread, so reading and filling it needs no lock; each thread pays for its own
// first searches.
thread_local NamedMethodEntry t_NamedMethods[kNamedMethodEntries];

// Returns the method or null. On a hit, the script string is compared in its UTF-16 form and never
// converted.
ScriptingMethodPtr FindMethodByScriptName(ScriptingClassPtr klass, ScriptString* name, int count, int searchFlags)
{
    // A null name becomes -1 and so takes the uncached path below, as does a name longer than 26
    // characters; one of exactly 26 still fits an entry.
    const int32_t length = name != nullptr ? name->m_Length : -1;
    if (length < 0 || length > kNamedMethodLength)
        return ScriptingClassFindMethodWithFlags(klass, ScriptingStringToUTF8(name).c_str(), count, searchFlags);
    // The argument count is 0 or 1: it goes into the flags' low bit.
    const int32_t flags = (searchFlags << 1) | count;
    // The class pointer drops its low four bits, which alignment tends to make equal, and the
    // flags are multiplied to spread them over the word.
    uint64_t hash = (reinterpret_cast<uintptr_t>(klass) >> 4) ^ uint64_t(uint32_t(flags)) * 0x9E3779B97F4A7C15ull ^ uint64_t(length);
    // An empty name has no first or last character; without this check the second index would be
    // -1.
    if (length > 0)
        hash ^= uint64_t(name->m_Chars[0]) * 0xC2B2AE3D27D4EB4Full ^ uint64_t(name->m_Chars[length - 1]) << 21;
    // The slot is chosen by the low five bits (32 entries), so this mixes bits 29 to 33 into them.
    hash ^= hash >> 29;
    NamedMethodEntry& entry = t_NamedMethods[hash % kNamedMethodEntries];
    // Read before the search, not after it: if a method is added meanwhile, the stored generation
    // is already old and the next call searches again.
    const uint32_t generation = Trellis::GetMethodTableGeneration();
    const size_t bytes = size_t(length) * sizeof(char16_t);
    // The whole key is compared because different names can share a slot. Start and Shoot on one
    // class have the same length, first and last character and therefore the same hash; only the
    // text tells them apart.
    if (entry.klass == klass && entry.generation == generation && entry.searchFlags == flags && entry.length == length &&
        std::memcmp(entry.name, name->m_Chars, bytes) == 0)
        return entry.method;
    // The conversion to UTF-8 and the search run only on a miss.
    ScriptingMethodPtr method = ScriptingClassFindMethodWithFlags(klass, ScriptingStringToUTF8(name).c_str(), count, searchFlags);
    // All fields are replaced together, since a mix of old and new parts could match a wrong key.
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
    // The count also selects the overload: a null argument looks for a method without parameters,
    // so a one-parameter method cannot be given null this way.
    const int count = argument != nullptr ? 1 : 0;
    ScriptingMethodPtr method = FindMethodByScriptName(klass, name, count, searchFlags);
    // This also catches a remembered null, so repeated calls to an unknown name fail here without
    // a new search.
    if (method == nullptr)
        throw Trellis::ArgumentException("Method not found.");
    // The argument stays on this stack, where the collector sees it: no
    // array is made per call.
    ScriptObject* arguments[1] = {argument};
    // Filled when the called method throws. It is raised again below, so the caller gets the
    // script's own exception and not just a null result.
    ScriptObject* exception = nullptr;
    ScriptObject* result = Trellis::InvokeObjects(method, target, arguments, count, &exception);
    if (exception != nullptr)
        Trellis::Raise(exception);
    return result;
}
} // namespace

ScriptObject* SetupCoroutine::InvokeMember(ScriptObject* target, ScriptString* name, ScriptObject* argument)
{
    // Checked first because the class for the search is read from the target.
    if (target == nullptr)
        throw Trellis::NullReferenceException();
    // The search starts from the object's actual class and accepts instance methods only, so a
    // static method of that name is not picked.
    return InvokeByName(ScriptingObjectGetClass(target), target, name, argument, kScriptingMethodInstanceOnly);
}

ScriptObject* SetupCoroutine::InvokeStatic(Trellis::ScriptSystemType* klass, ScriptString* name, ScriptObject* argument)
{
    // A static call has no target, so the class comes from the System.Type object. When that
    // yields no class, the null-reference error is raised before the cache is used, which also
    // keeps a null klass out of it.
    ScriptingClassPtr scriptClass = ScriptingClassFromSystemType(klass);
    if (scriptClass == nullptr)
        throw Trellis::NullReferenceException();
    return InvokeByName(scriptClass, nullptr, name, argument, kScriptingMethodStaticOnly);
}
} // namespace VelkoEngine
