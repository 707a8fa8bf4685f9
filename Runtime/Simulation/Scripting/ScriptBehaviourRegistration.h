/*
 * Registers a C++ struct as a script component class and finds at compile time which engine
 * message methods it declares. One macro list holds the message names, and a second gives the
 * parameter type of those messages that have a fixed one; AddScriptMessageMethods expands both.
 * Constructing a ScriptBehaviourRegistration enlists it, and its Describe sets the parent, applies
 * the caller's description and adds the found methods, all on one script class. The signature
 * checks run while the template is compiled, so a script with a wrong message parameter does not
 * build.
 */
#pragma once

#include <cstdint>
#include <type_traits>

#include "Platform/Trellis/TrellisRegistration.h"
#include "Runtime/Simulation/Scripting/ScriptBehaviourClasses.h"

// Every method the engine calls on a script component by its name: the
// callbacks of the script cache, then the messages sent to scripts.
#define VELKO_SCRIPT_MESSAGE_METHODS(X)                                                                                                    \
    X(Update)                                                                                                                              \
    X(LateUpdate)                                                                                                                          \
    X(FixedUpdate)                                                                                                                         \
    X(Awake)                                                                                                                               \
    X(Start)                                                                                                                               \
    X(Main)                                                                                                                                \
    X(OnRenderObject)                                                                                                                      \
    X(OnEnable)                                                                                                                            \
    X(OnDisable)                                                                                                                           \
    X(OnDisableINTERNAL)                                                                                                                   \
    X(OnRenderImage)                                                                                                                       \
    X(OnDrawGizmos)                                                                                                                        \
    X(OnGUI)                                                                                                                               \
    X(OnValidate)                                                                                                                          \
    X(OnSerializeNetworkView)                                                                                                              \
    X(OnNetworkInstantiate)                                                                                                                \
    X(OnDestroy)                                                                                                                           \
    X(OnAudioFilterRead)                                                                                                                   \
    X(OnDidApplyAnimationProperties)                                                                                                       \
    X(OnStateEnter)                                                                                                                        \
    X(OnStateExit)                                                                                                                         \
    X(OnStateUpdate)                                                                                                                       \
    X(OnStateMove)                                                                                                                         \
    X(OnStateIK)                                                                                                                           \
    X(OnStateMachineEnter)                                                                                                                 \
    X(OnStateMachineExit)                                                                                                                  \
    X(OnTriggerEnter)                                                                                                                      \
    X(OnTriggerExit)                                                                                                                       \
    X(OnTriggerStay)                                                                                                                       \
    X(OnCollisionEnter)                                                                                                                    \
    X(OnCollisionExit)                                                                                                                     \
    X(OnCollisionStay)                                                                                                                     \
    X(OnCollisionEnter2D)                                                                                                                  \
    X(OnCollisionExit2D)                                                                                                                   \
    X(OnCollisionStay2D)                                                                                                                   \
    X(OnTriggerEnter2D)                                                                                                                    \
    X(OnTriggerExit2D)                                                                                                                     \
    X(OnTriggerStay2D)                                                                                                                     \
    X(OnJointBreak)                                                                                                                        \
    X(OnBeforeTransformParentChanged)                                                                                                      \
    X(OnTransformParentChanged)                                                                                                            \
    X(OnTransformChildrenChanged)                                                                                                          \
    X(OnParticleCollision)                                                                                                                 \
    X(OnBecameVisible)                                                                                                                     \
    X(OnBecameInvisible)                                                                                                                   \
    X(OnWillRenderObject)                                                                                                                  \
    X(OnPreCull)                                                                                                                           \
    X(OnPostRender)                                                                                                                        \
    X(OnPreRender)                                                                                                                         \
    X(OnControllerColliderHit)                                                                                                             \
    X(OnAnimatorMove)                                                                                                                      \
    X(OnAnimatorIK)                                                                                                                        \
    X(OnServerInitialized)                                                                                                                 \
    X(OnPlayerConnected)                                                                                                                   \
    X(OnConnectedToServer)                                                                                                                 \
    X(OnPlayerDisconnected)                                                                                                                \
    X(OnDisconnectedFromServer)                                                                                                            \
    X(OnFailedToConnect)                                                                                                                   \
    X(OnFailedToConnectToMasterServer)                                                                                                     \
    X(OnDisconnectedFromMasterServer)                                                                                                      \
    X(OnMasterServerEvent)                                                                                                                 \
    X(OnLevelWasLoaded)                                                                                                                    \
    X(OnApplicationPause)                                                                                                                  \
    X(OnApplicationFocus)                                                                                                                  \
    X(OnApplicationQuit)                                                                                                                   \
    X(OnTerrainChanged)                                                                                                                    \
    X(OnRectTransformRemoved)                                                                                                              \
    X(OnRectTransformDimensionsChange)                                                                                                     \
    X(OnMovieEvent)                                                                                                                        \
    X(OnCanvasGroupChanged)                                                                                                                \
    X(OnCanvasHierarchyChanged)

// The names of the list above, in its order.
extern const char* const kScriptMessageMethodNames[];
// The element count of kScriptMessageMethodNames, whose size cannot be seen through its
// declaration above. Valid indexes run from 0 to this value minus one. The extern also matters to
// the definition: a const int at namespace scope would otherwise have internal linkage, and other
// source files could not link to it.
extern const int kScriptMessageMethodCount;

namespace ScriptMessageMethodsDetail
{
// Yields the class a pointer to member belongs to. This primary template answers for other types,
// such as the address of a static function, with void. That cannot equal a script class, so
// DeclaredBy turns out false instead of failing to compile.
template <class F> struct DeclaringClass
{
    typedef void Type;
};
// Matches pointers to member functions and to data members alike, since F can be a function type
// or an object type. For void (spinner::*)() F is void() and C is spinner.
template <class C, class F> struct DeclaringClass<F C::*>
{
    // C is the class that declares the member, even when the pointer is written through a derived
    // class. If Base declares Update and Derived only inherits it, &Derived::Update has the type
    // void (Base::*)(), so C is Base.
    typedef C Type;
};

// A non-static member function that T itself declares (an inherited one is
// registered by the class that declares it).
template <class T, auto Member> constexpr bool DeclaredBy()
{
    // The first test turns away static functions and data members. The second compares the
    // declaring class with T: for an Update that Derived inherits from Base it compares Base with
    // Derived and gives false, while for Base itself it gives true. Without it an inherited method
    // would be registered again on each derived class.
    return std::is_member_function_pointer_v<decltype(Member)> && std::is_same_v<typename DeclaringClass<decltype(Member)>::Type, T>;
}
} // namespace ScriptMessageMethodsDetail

// The script API's classes the engine sends with its messages (declared
// here only to name the parameter types).
namespace VelkoEngine
{
// These types stay incomplete here, which is enough because the table below uses them only behind
// pointers. They must be the same types that scripts name in their signatures: a type of equal
// name in another namespace is a different one, and the check would refuse it.
struct Collider;
struct Collision;
struct Collider2D;
struct Collision2D;
struct ControllerColliderHit;
struct GameObject;
} // namespace VelkoEngine

// The messages whose one parameter the engine always sends: (name, type, the
// declaration to write). A script method of such a name takes that parameter
// or none.
// clang-format off
#define VELKO_SCRIPT_MESSAGE_PARAMETERS(X) \
    X(OnTriggerEnter, VelkoEngine::Collider*, "void OnTriggerEnter(VelkoEngine::Collider* other)") \
    X(OnTriggerExit, VelkoEngine::Collider*, "void OnTriggerExit(VelkoEngine::Collider* other)") \
    X(OnTriggerStay, VelkoEngine::Collider*, "void OnTriggerStay(VelkoEngine::Collider* other)") \
    X(OnCollisionEnter, VelkoEngine::Collision*, "void OnCollisionEnter(VelkoEngine::Collision* collision)") \
    X(OnCollisionExit, VelkoEngine::Collision*, "void OnCollisionExit(VelkoEngine::Collision* collision)") \
    X(OnCollisionStay, VelkoEngine::Collision*, "void OnCollisionStay(VelkoEngine::Collision* collision)") \
    X(OnCollisionEnter2D, VelkoEngine::Collision2D*, "void OnCollisionEnter2D(VelkoEngine::Collision2D* collision)") \
    X(OnCollisionExit2D, VelkoEngine::Collision2D*, "void OnCollisionExit2D(VelkoEngine::Collision2D* collision)") \
    X(OnCollisionStay2D, VelkoEngine::Collision2D*, "void OnCollisionStay2D(VelkoEngine::Collision2D* collision)") \
    X(OnTriggerEnter2D, VelkoEngine::Collider2D*, "void OnTriggerEnter2D(VelkoEngine::Collider2D* other)") \
    X(OnTriggerExit2D, VelkoEngine::Collider2D*, "void OnTriggerExit2D(VelkoEngine::Collider2D* other)") \
    X(OnTriggerStay2D, VelkoEngine::Collider2D*, "void OnTriggerStay2D(VelkoEngine::Collider2D* other)") \
    X(OnJointBreak, float, "void OnJointBreak(float breakForce)") \
    X(OnParticleCollision, VelkoEngine::GameObject*, "void OnParticleCollision(VelkoEngine::GameObject* other)") \
    X(OnControllerColliderHit, VelkoEngine::ControllerColliderHit*, "void OnControllerColliderHit(VelkoEngine::ControllerColliderHit* hit)") \
    X(OnAnimatorIK, int32_t, "void OnAnimatorIK(int32_t layerIndex)") \
    X(OnLevelWasLoaded, int32_t, "void OnLevelWasLoaded(int32_t level)") \
    X(OnApplicationPause, bool, "void OnApplicationPause(bool paused)") \
    X(OnApplicationFocus, bool, "void OnApplicationFocus(bool focused)")
// clang-format on

namespace ScriptMessageMethodsDetail
{
// Decides whether a method of a fixed-parameter message has an accepted signature. This primary
// template is the refusal: it catches what the two specializations below do not match, such as a
// method with two or more parameters, or a const one.
template <class Member, class Parameter> struct TakesMessageParameter : std::false_type
{
};
// A method without parameters is accepted whatever the message sends. NoExcept is deduced because
// noexcept is part of a function's type since C++17, so the method matches with or without it. The
// return type R is deduced too and not looked at.
template <class R, class C, bool NoExcept, class Parameter>
struct TakesMessageParameter<R (C::*)() noexcept(NoExcept), Parameter> : std::true_type
{
};
// Reduces a parameter type to the form the message table uses. A plain type comes out unchanged,
// so float stays float; the specialization for Ref turns a Ref to VelkoEngine::Collider into
// VelkoEngine::Collider*.
template <class P> struct MessageParameterPointer
{
    using Type = P;
};
// A handle over the parameter's pointer takes it too.
template <class T> struct MessageParameterPointer<VelkoEngine::Ref<T>>
{
    using Type = T*;
};
// One parameter must match exactly after the reduction; implicit conversions do not count. The
// table gives float for OnJointBreak, so a method taking float passes, while one taking double
// compares double with float and is refused. A Ref has to be taken by value: a reference to a Ref
// does not match the Ref specialization and stays a different type.
template <class R, class C, class P, bool NoExcept, class Parameter>
struct TakesMessageParameter<R (C::*)(P) noexcept(NoExcept), Parameter>
    : std::is_same<typename MessageParameterPointer<std::remove_cv_t<P>>::Type, Parameter>
{
};
} // namespace ScriptMessageMethodsDetail

// Adds to T's script class each message method of the list that T declares.
// The compiler finds them: a public, not overloaded member function of that
// name. Its parameters come from its own signature; a method of a message
// whose parameter the engine fixes is refused when it takes another.
template <class T> void AddScriptMessageMethods(Trellis::ClassBuilder<T>& c)
{
// The two nested tests cannot be joined with &&. The inner condition uses &T::name as a template
// argument, which does not compile when T has no such member, so it may only be instantiated once
// the requires expression has held. A name that is missing, overloaded or not accessible ends at
// the outer test without an error, and is then neither checked nor added.
#define VELKO_CHECK_SCRIPT_MESSAGE_PARAMETER(name, type, declaration)                                                                      \
    if constexpr (requires { &T::name; })                                                                                                  \
    {                                                                                                                                      \
        if constexpr (ScriptMessageMethodsDetail::DeclaredBy<T, &T::name>())                                                               \
            static_assert(ScriptMessageMethodsDetail::TakesMessageParameter<decltype(&T::name), type>::value,                              \
                          "the engine sends " #name " with one " #type ": declare it as " declaration ", or without parameters");          \
    }
    // Expands the checks, which leave no code to run. A message outside this table, such as
    // OnAudioFilterRead, is added below with whatever parameters its own signature has. The second
    // expansion repeats the two tests and calls Method with the member pointer and the name as a
    // string: for a T that declares only Update and Start, two calls remain. A new message with a
    // fixed parameter belongs in both lists, because this one checks and the other one adds.
    VELKO_SCRIPT_MESSAGE_PARAMETERS(VELKO_CHECK_SCRIPT_MESSAGE_PARAMETER)
#undef VELKO_CHECK_SCRIPT_MESSAGE_PARAMETER
#define VELKO_ADD_SCRIPT_MESSAGE_METHOD(name)                                                                                              \
    if constexpr (requires { &T::name; })                                                                                                  \
    {                                                                                                                                      \
        if constexpr (ScriptMessageMethodsDetail::DeclaredBy<T, &T::name>())                                                               \
            c.template Method<&T::name>(#name);                                                                                            \
    }
    VELKO_SCRIPT_MESSAGE_METHODS(VELKO_ADD_SCRIPT_MESSAGE_METHOD)
#undef VELKO_ADD_SCRIPT_MESSAGE_METHOD
}

// The registration of a script component class: its parent, then what the
// description lists (fields and the class's own methods), then the message
// methods the class declares, found by AddScriptMessageMethods.
//
//   struct spinner : VelkoEngine::TrellisBehaviour
//   {
//       float speed = 1.0f;
//       void Update();
//       void Spin(float turns);
//   };
//   const ScriptBehaviourRegistration<spinner> s_Spinner("GameScripts.dll", "", "spinner", [](auto& c) {
//       c.Field("speed", &spinner::speed);
//       c.template Method<&spinner::Spin>("Spin");
//   });
template <class T, class Parent = VelkoEngine::TrellisBehaviour> class ScriptBehaviourRegistration : public Trellis::ClassRegistrationOf<T>
{
    // The base class depends on T, so the compiler does not search it for unqualified names. That
    // is why the members below write Base:: and this-> in front of what they inherit.
    typedef Trellis::ClassRegistrationOf<T> Base;

public:
    // The base is told not to enlist itself. While its constructor runs the object is still only a
    // Base, and a virtual call would reach Base::Describe in place of the override below.
    ScriptBehaviourRegistration(const char* image, const char* nameSpace, const char* name,
                                typename Base::DescribeFunction describe = nullptr)
        : Base(image, nameSpace, name, describe, Base::kDeferEnlist)
    {
        // Keeps the parent told to the script runtime in step with C++ inheritance. T has to be a
        // complete type where this constructor is instantiated.
        static_assert(std::is_base_of_v<Parent, T>, "the C++ class derives from its script parent");
        // Done last, when the base is fully built and a virtual call to Describe reaches this
        // class, so that the parent and the message methods are not left out.
        this->Enlist();
    }

protected:
    void Describe(Trellis::ScriptClass* klass) override
    {
        // The builder works on the same klass that Base::Describe receives, so the parent, the
        // described members and the message methods end up on one script class.
        Trellis::ClassBuilder<T> builder(klass);
        builder.template Parent<Parent>();
        Base::Describe(klass);
        // Messages that T only inherits are skipped here by DeclaredBy and belong to the
        // registration of the class that declares them.
        AddScriptMessageMethods<T>(builder);
    }
};
