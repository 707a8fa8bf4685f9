#pragma once

// Internal-call registration and the start of the script runtime.

#include <cstddef>
#include <string>
#include <vector>

#include "Platform/Trellis/TrellisInternalCalls.h"
#include "Platform/Trellis/TrellisRegistration.h"

// Hands one (script name, native function) pair to the runtime's table, with
// the function's exact type. The name is "Namespace.Class::Method" without a
// parameter list.
template <class R, class... A> void ScriptingAddInternalCall(const char* name, R (*function)(A...))
{
    Trellis::AddInternalCall(name, function);
}

// One row of a script class's internal-call table: the script-side method
// name and the native function with its exact type, which the script side's
// typed slot must match. A class whose natives take and give script types
// also takes the rows as its script methods (AddInternalCallMethods).
struct InternalCallEntry
{
    const char* method;
    const void* function;
    const Trellis::InternalCallType* type;
    void (*addMethod)(Trellis::ClassBuilderBase& builder, const char* name);
};

namespace InternalCallDetail
{
template <auto Function> void AddMethod(Trellis::ClassBuilderBase& builder, const char* name)
{
    typedef Trellis::Detail::FunctionTraits<decltype(Function)> Traits;
    static_assert(Traits::kStatic, "an internal call is a free or static function");
    builder.AddMethod(name, Traits::Params(), Trellis::TypeOf<std::remove_cvref_t<typename Traits::Return>>::Class()->GetType(), true,
                      &Trellis::Detail::MethodThunk<Function, void>);
}
} // namespace InternalCallDetail

template <auto Function> InternalCallEntry InternalCall(const char* method)
{
    return {method, reinterpret_cast<const void*>(Function), Trellis::InternalCallTypeOf<decltype(Function)>(),
            &InternalCallDetail::AddMethod<Function>};
}

// The internal calls of one script class ("VelkoEngine.Time").
struct InternalCallTable
{
    const char* managedClassName;
    const InternalCallEntry* entries;
    int count;
};
template <std::size_t N> InternalCallTable MakeInternalCallTable(const char* managedClassName, const InternalCallEntry (&entries)[N])
{
    return {managedClassName, entries, static_cast<int>(N)};
}
template <std::size_t N> constexpr int CountOf(const InternalCallTable (&)[N])
{
    return static_cast<int>(N);
}
// Adds every row of the table to the script class as a static method of the
// row's name.
void AddInternalCallMethods(Trellis::ClassBuilderBase& builder, const InternalCallTable& table);
// Registers every row of the tables as "<class>::<method>".
void RegisterInternalCallTables(const InternalCallTable* tables, int count);
// The same for the tables an area's list function gives.
void RegisterInternalCallTables(const InternalCallTable* (*getTables)(int& outCount));
// The full script name of a row.
std::string InternalCallName(const InternalCallTable& table, const InternalCallEntry& entry);

// The bridge's own tables (Behaviour, Component, Coroutine, Object,
// ScriptableObject, TrellisBehaviour), in order of the managed class name,
// compared without regard to case.
const InternalCallTable* GetInternalCallTables(int& outCount);
void RegisterAllInternalCalls();

// Every internal call that script code calls through a typed slot and that
// the table holds with another type: one message each, naming the call and
// both types. Empty when every type agrees.
std::vector<std::string> FindMistypedInternalCalls();

// Once at process start, after the command line is saved: registers every
// internal call, ends the process with code 1 when a script-side call does
// not match the type of its native function (FindMistypedInternalCalls),
// starts the runtime ("Trellis Root Domain"), hands it the saved command line
// and installs the report pre-processing hook.
void InitializeScriptingRuntime();
// Removes the hook; the runtime's heap lives on until the process ends.
void CleanupScriptingRuntime();
bool IsScriptingRuntimeRunning();
