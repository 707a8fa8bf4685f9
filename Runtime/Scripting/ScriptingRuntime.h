#pragma once

// Internal-call registration and the start of the script runtime.

// Hands one (script name, native function) pair to the runtime's table. The
// name is "Namespace.Class::Method" without a parameter list and stays valid
// for the life of the process.
void ScriptingAddInternalCall(const char* name, const void* function);

// The registration functions of every owning unit, in one fixed list ordered
// by managed class name (compared without regard to case).
struct InternalCallRegistration
{
    const char* managedClassName;
    void (*registerCalls)();
};
const InternalCallRegistration* GetInternalCallRegistrations(int& outCount);
void RegisterAllInternalCalls();

// Once at process start, after the command line is saved: registers every
// internal call, starts the runtime ("Trellis Root Domain"), hands it the
// saved command line and installs the report pre-processing hook.
void InitializeScriptingRuntime();
// Removes the hook; the runtime's heap lives on until the process ends.
void CleanupScriptingRuntime();
bool IsScriptingRuntimeRunning();
