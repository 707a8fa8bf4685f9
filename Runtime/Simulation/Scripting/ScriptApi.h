#pragma once

#include <bit>
#include <tuple>
#include <type_traits>
#include <vector>

#include "Runtime/Simulation/Scripting/ScriptingBackend.h"
#include "Runtime/Simulation/Scripting/ScriptingEngineClasses.h"
#include "Runtime/Simulation/Scripting/ScriptingRuntime.h"
#include "Runtime/Simulation/Scripting/ScriptingTypes.h"

// A script API member is a plain definition, and each class has one row
// list, at the end of the file that holds most of its members. The class's
// script methods and internal-call table are generated from that list in its
// order: the method table is built in row order, and overloads resolve in it.
//
//   // Time.h declares `static float deltaTime();` for C++ scripts.
//   float Time::deltaTime() { return ...; }
//
//   static const ScriptApiRows<Time> s_TimeRows{
//       ScriptApiRow::Method<&Time::deltaTime>("get_deltaTime"),
//   };
//
//   registration:  AddScriptApiMethods<Time>(c);
//   table:         ScriptApiInternalCalls<Time>("VelkoEngine.Time")
//
// A static function's Method row is an internal call of the class and one of
// its static methods; a member function's is a method. The ...As rows
// register the internal call the script side makes with the engine's own
// value layouts ("INTERNAL_get_position" with a Vector3f out-parameter),
// generated from the member: a null or dead self raises the null-reference
// error.

enum ScriptApiRowKind
{
    kScriptApiMethod = 1,
    kScriptApiInternalCall = 2,
};

namespace ScriptApiDetail
{
template <auto Function, bool MethodOnly> struct MethodRow;
template <class Result, auto Member, class Fallback> struct IncompleteResultRow;
} // namespace ScriptApiDetail

// One row of a class's list: a script method, an internal call, or both.
struct ScriptApiRow
{
    InternalCallEntry entry;
    int kinds;

    // The row as the class's list takes it; a built row needs no class.
    template <class Class> ScriptApiRow For() const { return *this; }

    // A script method; a static function is also the class's internal call.
    template <auto Function> static ScriptApiDetail::MethodRow<Function, false> Method(const char* name);
    // Only a script method (a static function whose internal call is
    // spelled apart, or that has none).
    template <auto Function> static ScriptApiDetail::MethodRow<Function, true> MethodOnly(const char* name);
    // Only an internal call, of the function's own type.
    template <auto Function> static ScriptApiRow Internal(const char* name);
    // The internal calls in the engine's layout: "INTERNAL_get_<name>"
    // (self, Engine& out) and "INTERNAL_set_<name>" (self, const Engine&).
    template <auto Member, class Engine> static ScriptApiRow GetterAs(const char* name);
    template <auto Member, class Engine> static ScriptApiRow SetterAs(const char* name);
    // A member's internal call of the function type Signature: the wrapper
    // as self, the other parameters and the result converted.
    template <auto Member, class Signature> static ScriptApiRow CallAs(const char* name);
    // A static member's internal call of the function type Signature.
    template <auto Function, class Signature> static ScriptApiRow StaticCallAs(const char* name);
    // A static property in the engine's layout, through an out-parameter.
    template <auto Function, class Engine> static ScriptApiRow StaticGetterAs(const char* name);
    template <auto Function, class Engine> static ScriptApiRow StaticSetterAs(const char* name);
    // A value type's member as an internal call taking the value first, by
    // reference (`Bounds::Contains` as INTERNAL_CALL_Internal_Contains).
    template <auto Member, class Signature> static ScriptApiRow ValueCallAs(const char* name);
    // A parameterless member whose result is a script class this unit only
    // declares (`Component::transform`): its method's result type is that
    // class once registered, else Fallback.
    template <class Result, auto Member, class Fallback>
    static ScriptApiDetail::IncompleteResultRow<Result, Member, Fallback> IncompleteResult(const char* name);
};

// The rows of one C++ class, in the order of its row list.
template <class Class> std::vector<ScriptApiRow>& ScriptApiRowsOf()
{
    static std::vector<ScriptApiRow> rows;
    return rows;
}

// A class's row list, written once at the end of the file that holds most
// of its members; it joins the class's rows during static construction.
template <class Class> struct ScriptApiRows
{
    template <class... Rows> explicit ScriptApiRows(const Rows&... rows)
    {
        std::vector<ScriptApiRow>& list = ScriptApiRowsOf<Class>();
        (list.push_back(rows.template For<Class>()), ...);
    }
};

// What an internal call does with a null self instead of running the member:
// raise the null-reference error. A class whose calls answer a null self in
// their own way specialises it, in the one file that holds its rows:
//   template <> struct ScriptApiNullSelf<AsyncOperation>
//   {
//       static void Answer() { RaiseNullReferenceException("GetRef"); }
//   };
// Its calls then run that answer and return nothing (void, null, false, 0).
template <class Class> struct ScriptApiNullSelf
{
    [[noreturn]] static void Answer() { RaiseNullExceptionForObject(nullptr); }
};

namespace ScriptApiDetail
{
template <auto Function, class Class> void AddMemberMethod(Trellis::ClassBuilderBase& builder, const char* name)
{
    typedef Trellis::Detail::FunctionTraits<decltype(Function)> Traits;
    builder.AddMethod(name, Traits::Params(), Trellis::TypeOf<std::remove_cvref_t<typename Traits::Return>>::Class()->GetType(),
                      Traits::kStatic, &Trellis::Detail::MethodThunk<Function, Class>);
}

template <auto Function, class Class> InternalCallEntry Entry(const char* name)
{
    if constexpr (Trellis::Detail::FunctionTraits<decltype(Function)>::kStatic)
        return InternalCall<Function>(name);
    else
        return {name, nullptr, nullptr, &AddMemberMethod<Function, Class>};
}

template <auto Function> constexpr int KindsOf()
{
    return Trellis::Detail::FunctionTraits<decltype(Function)>::kStatic ? kScriptApiMethod | kScriptApiInternalCall : kScriptApiMethod;
}

// A member whose result class this unit only declares (a higher library
// registers it): the method names that class once it is registered, else
// Fallback.
template <class Result, class Class, Result* (Class::*Member)(), class Fallback>
void AddIncompleteResult(Trellis::ClassBuilderBase& builder, const char* name)
{
    AddIncompleteResultMethod<Result, Class, Member>(builder, name, Trellis::ClassOf<Fallback>());
}

void AddMethods(Trellis::ClassBuilderBase& builder, const std::vector<ScriptApiRow>& rows);
std::vector<InternalCallEntry> CollectInternalCalls(const std::vector<ScriptApiRow>& rows);

template <class T> struct IsHandle : std::false_type
{
};
template <class T> struct IsHandle<VelkoEngine::Ref<T>> : std::true_type
{
};

// Values cross between the engine's layouts and the script's: wrappers and
// class pointers, handles, string arguments, and value types of one layout.
template <class To, class From> std::remove_cvref_t<To> Convert(const From& value)
{
    typedef std::remove_cvref_t<To> T;
    typedef std::remove_cvref_t<From> F;
    if constexpr (std::is_same_v<T, F>)
        return value;
    else if constexpr (std::is_same_v<F, ICallString>)
        return value.str;
    else if constexpr (std::is_same_v<T, ICallString>)
        return ICallString{value};
    else if constexpr (IsHandle<F>::value)
        // A handle (a member's Ref<T> result) crosses as its pointer.
        return Convert<To>(value.get());
    else if constexpr (std::is_pointer_v<T> && std::is_pointer_v<F> && requires { static_cast<T>(value); })
        return static_cast<T>(value);
    else if constexpr (std::is_pointer_v<T> && std::is_pointer_v<F>)
        // A script class this unit only declares: every script object starts
        // with the object header, so the address is the same.
        return reinterpret_cast<T>(value);
    else
    {
        static_assert(sizeof(T) == sizeof(F) && std::is_trivially_copyable_v<T>, "script and engine types share one layout");
        return std::bit_cast<T>(value);
    }
}

// An argument as the member takes it: the caller's own object where the types
// agree (so an out-parameter reaches the caller), else a converted value.
template <class To, class From> decltype(auto) Pass(From& value)
{
    if constexpr (std::is_same_v<std::remove_cvref_t<To>, std::remove_cvref_t<From>>)
        return static_cast<From&>(value);
    else
        return Convert<To>(value);
}

// The member's object behind a wrapper; a null one gets the class's answer
// (ScriptApiNullSelf) before the member runs, and the member checks a dead
// one. Null only where that answer returns.
template <class Class> Class* Self(ScriptingObjectPtr self)
{
    if (self == nullptr)
        ScriptApiNullSelf<Class>::Answer();
    return static_cast<Class*>(self);
}

template <auto Member, class Engine, class MemberType = decltype(Member)> struct Getter;
template <auto Member, class Engine, class Class, class R> struct Getter<Member, Engine, R (Class::*)()>
{
    static void Call(ScriptingObjectPtr self, Engine& value)
    {
        if (Class* object = Self<Class>(self))
            value = Convert<Engine>((object->*Member)());
    }
};

template <auto Member, class Engine, class MemberType = decltype(Member)> struct Setter;
template <auto Member, class Engine, class Class, class P> struct Setter<Member, Engine, void (Class::*)(P)>
{
    static void Call(ScriptingObjectPtr self, const Engine& value)
    {
        if (Class* object = Self<Class>(self))
            (object->*Member)(Convert<P>(value));
    }
};

template <auto Member, class Signature, class MemberType = decltype(Member)> struct Call;
template <auto Member, class R, class... A, class Class, class MR, class... MA>
struct Call<Member, R (*)(ScriptingObjectPtr, A...), MR (Class::*)(MA...)>
{
    static_assert(sizeof...(A) == sizeof...(MA), "the internal call takes the member's parameters");
    static R Invoke(ScriptingObjectPtr self, A... args)
    {
        Class* object = Self<Class>(self);
        if (object == nullptr)
            return R();
        std::tuple<decltype(Pass<MA>(args))...> values{Pass<MA>(args)...};
        auto call = [object](auto&... values) -> decltype(auto) { return (object->*Member)(values...); };
        if constexpr (std::is_void_v<R>)
            std::apply(call, values);
        else
            return Convert<R>(std::apply(call, values));
    }
};
// A static property in the engine's layout, through an out-parameter.
template <auto Function, class Engine> struct StaticGetter
{
    static void Call(Engine& value) { value = Convert<Engine>(Function()); }
};
template <auto Function, class Engine, class FunctionType = decltype(Function)> struct StaticSetter;
template <auto Function, class Engine, class P> struct StaticSetter<Function, Engine, void (*)(P)>
{
    static void Call(const Engine& value) { Function(Convert<P>(value)); }
};
// A member of a value type as an internal call that takes the value first,
// by reference in the engine's layout.
template <auto Member, class Signature, class MemberType = decltype(Member)> struct ValueCall;
template <auto Member, class R, class S, class... A, class Class, class MR, class... MA>
struct ValueCall<Member, R (*)(const S&, A...), MR (Class::*)(MA...) const>
{
    static_assert(sizeof...(A) == sizeof...(MA), "the internal call takes the value and the member's parameters");
    static R Invoke(const S& self, A... args)
    {
        const Class object = Convert<Class>(self);
        std::tuple<decltype(Pass<MA>(args))...> values{Pass<MA>(args)...};
        auto call = [&object](auto&... values) -> decltype(auto) { return (object.*Member)(values...); };
        if constexpr (std::is_void_v<R>)
            std::apply(call, values);
        else
            return Convert<R>(std::apply(call, values));
    }
};
// A static member as an internal call of other parameter and result types.
template <auto Function, class Signature, class FunctionType = decltype(Function)> struct StaticCall;
template <auto Function, class R, class... A, class FR, class... FA> struct StaticCall<Function, R (*)(A...), FR (*)(FA...)>
{
    static_assert(sizeof...(A) == sizeof...(FA), "the internal call takes the member's parameters");
    // Converted values are locals, so a member taking references gets
    // lvalues.
    static R Invoke(A... args)
    {
        std::tuple<decltype(Pass<FA>(args))...> values{Pass<FA>(args)...};
        if constexpr (std::is_void_v<R>)
            std::apply(Function, values);
        else
            return Convert<R>(std::apply(Function, values));
    }
};

// The method's thunk takes the class whose list holds the row as self.
template <auto Function, bool MethodOnly> struct MethodRow
{
    const char* name;
    template <class Class> ScriptApiRow For() const
    {
        return {Entry<Function, Class>(name), MethodOnly ? kScriptApiMethod : KindsOf<Function>()};
    }
};

template <class Result, auto Member, class Fallback> struct IncompleteResultRow
{
    const char* name;
    template <class Class> ScriptApiRow For() const
    {
        return {{name, nullptr, nullptr, &AddIncompleteResult<Result, Class, Member, Fallback>}, kScriptApiMethod};
    }
};
} // namespace ScriptApiDetail

template <auto Function> ScriptApiDetail::MethodRow<Function, false> ScriptApiRow::Method(const char* name)
{
    return {name};
}
template <auto Function> ScriptApiDetail::MethodRow<Function, true> ScriptApiRow::MethodOnly(const char* name)
{
    return {name};
}
template <auto Function> ScriptApiRow ScriptApiRow::Internal(const char* name)
{
    return {InternalCall<Function>(name), kScriptApiInternalCall};
}
template <auto Member, class Engine> ScriptApiRow ScriptApiRow::GetterAs(const char* name)
{
    return Internal<&ScriptApiDetail::Getter<Member, Engine>::Call>(name);
}
template <auto Member, class Engine> ScriptApiRow ScriptApiRow::SetterAs(const char* name)
{
    return Internal<&ScriptApiDetail::Setter<Member, Engine>::Call>(name);
}
template <auto Member, class Signature> ScriptApiRow ScriptApiRow::CallAs(const char* name)
{
    return Internal<&ScriptApiDetail::Call<Member, Signature>::Invoke>(name);
}
template <auto Function, class Signature> ScriptApiRow ScriptApiRow::StaticCallAs(const char* name)
{
    return Internal<&ScriptApiDetail::StaticCall<Function, Signature>::Invoke>(name);
}
template <auto Function, class Engine> ScriptApiRow ScriptApiRow::StaticGetterAs(const char* name)
{
    return Internal<&ScriptApiDetail::StaticGetter<Function, Engine>::Call>(name);
}
template <auto Function, class Engine> ScriptApiRow ScriptApiRow::StaticSetterAs(const char* name)
{
    return Internal<&ScriptApiDetail::StaticSetter<Function, Engine>::Call>(name);
}
template <auto Member, class Signature> ScriptApiRow ScriptApiRow::ValueCallAs(const char* name)
{
    return Internal<&ScriptApiDetail::ValueCall<Member, Signature>::Invoke>(name);
}
template <class Result, auto Member, class Fallback>
ScriptApiDetail::IncompleteResultRow<Result, Member, Fallback> ScriptApiRow::IncompleteResult(const char* name)
{
    return {name};
}

// The class's methods from its rows (its script registration calls this).
template <class Class> void AddScriptApiMethods(Trellis::ClassBuilderBase& builder)
{
    ScriptApiDetail::AddMethods(builder, ScriptApiRowsOf<Class>());
}

// The class's internal calls from its rows, built once after the rows are.
template <class Class> InternalCallTable ScriptApiInternalCalls(const char* managedClassName)
{
    static const std::vector<InternalCallEntry> entries = ScriptApiDetail::CollectInternalCalls(ScriptApiRowsOf<Class>());
    return {managedClassName, entries.data(), static_cast<int>(entries.size())};
}
