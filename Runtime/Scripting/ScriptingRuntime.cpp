/*
 * Starts and stops the script runtime and feeds it the engine's native functions. Registration
 * walks a fixed table of function pointers, and ScriptingAddInternalCall forwards a name and
 * function pair to Trellis. An atomic flag tells the rest of the engine whether start-up has
 * finished and cleanup has not yet run.
 */
#include "Runtime/Scripting/ScriptingRuntime.h"

#include <atomic>

#include "Platform/Trellis/TrellisRuntime.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Utilities/CommandLine.h"
#include "Runtime/Scripting/ScriptingBackend.h"
#include "Runtime/Scripting/ScriptingEngineClasses.h"
#include "Runtime/Scripting/ScriptingObjectServices.h"

namespace
{
// Atomic, so threads can query it without taking a lock.
std::atomic<bool> s_Running{false};

// One entry per owning unit's registration function, kept in order of the
// managed class name, compared without regard to case. The owning areas add
// their entries as they come.
const InternalCallRegistration kInternalCallRegistrations[] = {
    {"ScriptableObject", &RegisterScriptableObjectInternalCreateScriptableObject},
    {"ScriptableObject", &RegisterScriptableObjectCreateInstance},
    {"ScriptableObject", &RegisterScriptableObjectCreateInstanceFromType},
};
// Derived from the array, so a new row needs no second edit: three rows give 3.
const int kInternalCallRegistrationCount = int(sizeof(kInternalCallRegistrations) / sizeof(kInternalCallRegistrations[0]));
} // namespace

void ScriptingAddInternalCall(const char* name, const void* function)
{
    Trellis::AddInternalCall(name, function);
}

const InternalCallRegistration* GetInternalCallRegistrations(int& outCount)
{
    // The table has no terminating entry, so callers must stop at this count. The returned pointer
    // refers to static storage and must not be freed.
    outCount = kInternalCallRegistrationCount;
    return kInternalCallRegistrations;
}

void RegisterAllInternalCalls()
{
    for (int i = 0; i < kInternalCallRegistrationCount; ++i)
        kInternalCallRegistrations[i].registerCalls();
}

void InitializeScriptingRuntime()
{
    RegisterAllInternalCalls();
    LinkScriptingEngineClasses();
    Trellis::Initialize("Trellis Root Domain");
    Trellis::SetDebugLevel(0);
    Trellis::SetCommandLine(GetCommandLineArgumentCount(), GetCommandLineArguments(), nullptr);
    InstallScriptingObjectHooks();
    // Set only after the runtime is initialized and the object hooks are installed, so a true
    // result means those steps are done. The report hook follows, and cleanup undoes these last
    // two steps in reverse.
    s_Running.store(true);
    SetReportPreprocessHook(&ScriptingPreprocessReport);
}

void CleanupScriptingRuntime()
{
    SetReportPreprocessHook(nullptr);
    s_Running.store(false);
}

bool IsScriptingRuntimeRunning()
{
    return s_Running.load();
}
