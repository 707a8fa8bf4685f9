#pragma once

#include <coroutine>
#include <cstdint>
#include <type_traits>

#include "Platform/Trellis/TrellisRegistration.h"
#include "Runtime/Simulation/Scripting/ScriptingEngineClasses.h"
#include "Runtime/Simulation/Scripting/ScriptingTypes.h"

// The script-side classes that script components are written against, and
// the C++ coroutine form of a script enumerator. A script class is a plain
// struct deriving from VelkoEngine::TrellisBehaviour with one registration
// (ScriptBehaviourRegistration.h), which lists its fields and its own
// methods; its message methods are found by the compiler:
//
//   struct spinner : VelkoEngine::TrellisBehaviour
//   {
//       float speed;
//       void Update();
//       ScriptEnumerator* Start() { co_yield VelkoEngine::WaitForSeconds::New(1.0f); ... }
//   };
//   const ScriptBehaviourRegistration<spinner> s_Spinner("GameScripts.dll", "", "spinner", [](auto& c) {
//       c.Field("speed", &spinner::speed);
//   });
//
// The engine finds the callbacks and message handlers by name.

namespace System::Collections
{
// The enumerator interface: MoveNext, get_Current, Reset.
struct IEnumerator : Trellis::ScriptObject
{
};
} // namespace System::Collections

struct ScriptEnumerator;

namespace VelkoEngine
{
struct Coroutine;
struct GameObject;
struct Transform;

// Whether a message must find a receiver; the engine accepts both and reports
// nothing either way.
enum class SendMessageOptions : int32_t
{
    RequireReceiver = 0,
    DontRequireReceiver = 1,
};

// Members marked "via the game object" read gameObject first and raise the
// null-reference error when the component has none. The shorter message
// overloads send a null value and RequireReceiver.
struct Component : Object
{
    Transform* transform();
    GameObject* gameObject();
    // Via the game object.
    Component* GetComponent(Trellis::ScriptSystemType* type);
    // The first component of script class T, from a script's own members
    // as well (defined with the generic methods of the script API).
    template <class T> T* GetComponent();
    // Writes the component found (or null) into the pointer-sized slot that
    // ends at `oneFurtherThanResultValue`; for the generic getter.
    void GetComponentFastPath(Trellis::ScriptSystemType* type, void* oneFurtherThanResultValue);
    // Its internal call, which clears the slot before it checks the object.
    static void Internal_GetComponentFastPath(ScriptingObjectPtr self, ScriptingSystemTypeObjectPtr type, void* oneFurtherThanResultValue);
    // Via the game object's GetComponentInChildren.
    Component* GetComponentInChildren(Trellis::ScriptSystemType* t);
    // Via the game object.
    Trellis::ScriptString* tag();
    void set_tag(Trellis::ScriptString* value);
    bool CompareTag(Trellis::ScriptString* tag);
    // Its internal call, which reads the tag before the component.
    static bool Internal_CompareTag(ScriptingObjectPtr self, ScriptingStringPtr tag);

    void SendMessageUpwards(Trellis::ScriptString* methodName, Trellis::ScriptObject* value, SendMessageOptions options);
    void SendMessageUpwards(Trellis::ScriptString* methodName, Trellis::ScriptObject* value);
    void SendMessageUpwards(Trellis::ScriptString* methodName, SendMessageOptions options);
    void SendMessage(Trellis::ScriptString* methodName, Trellis::ScriptObject* value, SendMessageOptions options);
    void SendMessage(Trellis::ScriptString* methodName, Trellis::ScriptObject* value);
    void SendMessage(Trellis::ScriptString* methodName);
    void SendMessage(Trellis::ScriptString* methodName, SendMessageOptions options);
    void BroadcastMessage(Trellis::ScriptString* methodName, Trellis::ScriptObject* parameter, SendMessageOptions options);
    void BroadcastMessage(Trellis::ScriptString* methodName, Trellis::ScriptObject* parameter);
    void BroadcastMessage(Trellis::ScriptString* methodName);
    void BroadcastMessage(Trellis::ScriptString* methodName, SendMessageOptions options);
};

struct Behaviour : Component
{
    bool enabled();
    void set_enabled(bool value);
};

// The base of script components. The members call the engine side of the
// component the script instance is bound to; on an instance without one
// they raise the null-reference error.
struct TrellisBehaviour : Behaviour
{
    // Starts the enumerator as a coroutine of this component; null when it
    // finished in its first step or could not start.
    Coroutine* StartCoroutine(ScriptEnumerator* routine);
    void StopAllCoroutines();
    void Invoke(Trellis::ScriptString* methodName, float time);
    void InvokeRepeating(Trellis::ScriptString* methodName, float time, float repeatRate);
    void CancelInvoke(Trellis::ScriptString* methodName);
    void CancelAllInvokes();
    bool GetEnabled();
    void SetEnabled(bool enabled);

    // The script API's start: a null routine raises the null-reference
    // error "(null)", an instance without a live script component the
    // argument error; StartCoroutine is the same call.
    Coroutine* StartCoroutine_Auto(ScriptEnumerator* routine);
    // Its internal call: the routine is checked before the behaviour.
    static ScriptingObjectPtr Internal_StartCoroutine_Auto(ScriptingObjectPtr self, ScriptingObjectPtr routine);
    void Internal_CancelInvokeAll();
    void set_useGUILayout(bool value);
    // `Log` of the script class Debug with the message.
    static void print(Trellis::ScriptObject* message);
};

// The base of script data objects (their engine part is a script component
// without game object). The constructor gives an object made with a plain
// `Trellis::New` its engine part, with a warning; objects the engine makes
// are bound before their constructor runs and keep the one they have.
struct ScriptableObject : Object
{
    ScriptableObject();
    static void Internal_CreateScriptableObject(ScriptableObject* self);
    // By script class name; null after an error.
    static ScriptableObject* CreateInstance(Trellis::ScriptString* className);
    // By reflection type; null for a type without class.
    static ScriptableObject* CreateInstanceFromType(Trellis::ScriptObject* type);
};

struct StateMachineBehaviour : ScriptableObject
{
};

struct SharedBetweenAnimatorsAttribute : Trellis::ScriptObject
{
};

struct YieldInstruction : Trellis::ScriptObject
{
};

struct WaitForSeconds : YieldInstruction
{
    float m_Seconds;
    static WaitForSeconds* New(float seconds);
    // The script constructor (seconds).
    void Construct(float seconds) { m_Seconds = seconds; }
};

struct WaitForFixedUpdate : YieldInstruction
{
    static WaitForFixedUpdate* New();
};

struct WaitForEndOfFrame : YieldInstruction
{
    static WaitForEndOfFrame* New();
};

// Refers to the engine's record of a running coroutine.
struct Coroutine : YieldInstruction
{
    void* m_Ptr;

    // Lets the engine's record go; the object then stands for a finished
    // coroutine. The finaliser does the same.
    void ReleaseCoroutine();
    void Finalize();
};

// Resolves a method by name and calls it with one argument converted by the
// runtime (the path for arguments the engine cannot match itself).
struct SetupCoroutine : Trellis::ScriptObject
{
    // A null argument calls a method without parameters, any other one of
    // one parameter; private methods and those of base classes count.
    static Trellis::ScriptObject* InvokeMember(Trellis::ScriptObject* target, Trellis::ScriptString* name, Trellis::ScriptObject* argument);
    // The same for a static method of the class of the type object `klass`.
    static Trellis::ScriptObject* InvokeStatic(Trellis::ScriptSystemType* klass, Trellis::ScriptString* name,
                                               Trellis::ScriptObject* argument);
};
} // namespace VelkoEngine

// A script enumerator written as a C++20 coroutine: a function returning
// ScriptEnumerator* may `co_yield` null, a yield instruction, a Coroutine or
// any script object, and `co_return`. In signatures it stands for
// System.Collections.IEnumerator. The coroutine frame lives on the script
// heap, so script objects held in its locals stay alive. Locals with
// destructors may be held too: when the collector frees the enumerator, the
// frame is destroyed with it, also for a coroutine abandoned midway. As in a
// script class's destructor, those destructors must not touch other script
// objects.
struct ScriptEnumerator : System::Collections::IEnumerator
{
    struct promise_type
    {
        static void* operator new(size_t size);
        static void operator delete(void*) noexcept {}

        ScriptEnumerator* get_return_object();
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        std::suspend_always yield_value(std::nullptr_t) noexcept
        {
            m_Enumerator->m_Current = nullptr;
            return {};
        }
        template <class T> std::suspend_always yield_value(T* value) noexcept
        {
            static_assert(std::is_base_of_v<Trellis::ScriptObject, T>, "coroutines yield script objects");
            m_Enumerator->m_Current = value;
            return {};
        }
        void return_void() noexcept {}
        // The exception leaves MoveNext; the coroutine counts as ended.
        void unhandled_exception() { throw; }

        ScriptEnumerator* m_Enumerator = nullptr;
    };

    bool MoveNext();
    Trellis::ScriptObject* Current() { return m_Current; }
    // A coroutine cannot be rewound: raises System.NotSupportedException.
    [[noreturn]] void Reset();

    // The coroutine frame (on the script heap) and the last yielded value.
    void* m_Frame;
    Trellis::ScriptObject* m_Current;
    // The array that holds the frame: walks of the script heap reach the
    // frame's script objects through it.
    Trellis::ScriptArrayOf<void*>* m_FrameStorage;
};

template <class... Args> struct std::coroutine_traits<ScriptEnumerator*, Args...>
{
    typedef ScriptEnumerator::promise_type promise_type;
};

// Signatures that return ScriptEnumerator* declare IEnumerator, as a script
// that returns an enumerator does.
template <> struct Trellis::TypeOf<ScriptEnumerator>
{
    static ScriptClass* Class() { return TypeOf<System::Collections::IEnumerator>::Class(); }
};

// The class of the coroutine enumerators themselves.
ScriptingClassPtr GetScriptEnumeratorClass();
// Links these classes' registrations into the program.
void LinkScriptBehaviourClasses();
