/*
 * Publishes the engine's native functions under script names, checks their types against the ones
 * script code calls them with, and only then starts the Trellis runtime. Rows flow from the tables
 * into the runtime's call table. FindMistypedInternalCalls then walks the typed script-side slots
 * and looks each one up there, so registration has to come first. One flag records whether the
 * runtime is up; the report hooks in ScriptingStackTrace.cpp test it before they touch script
 * code.
 */
#include "Runtime/Simulation/Scripting/ScriptingRuntime.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>

#include "Platform/Trellis/TrellisRuntime.h"
#include "Core/Logging/LogAssert.h"
#include "Core/Utilities/CommandLine.h"
#include "Runtime/Simulation/Scripting/ScriptApi.h"
#include "Runtime/Simulation/Scripting/ScriptBehaviourClasses.h"
#include "Runtime/Simulation/Scripting/ScriptingBackend.h"
#include "Runtime/Simulation/Scripting/ScriptingEngineClasses.h"
#include "Runtime/Simulation/Scripting/ScriptingObjectServices.h"

namespace
{
// Atomic because reports can come from worker threads, and ScriptingForwardReportToLogCallback
// reads it before it attaches its thread.
std::atomic<bool> s_Running{false};

// Ends the process when a script-side call and its native function disagree
// on the type: calling through the wrong type would be undefined.
void CheckInternalCallTypes()
{
    const std::vector<std::string> faults = FindMistypedInternalCalls();
    if (faults.empty())
        return;
    // Every fault is listed before the process ends, so one start shows all the calls that
    // disagree.
    for (const std::string& fault : faults)
    {
        ErrorString(fault.c_str());
        std::fprintf(stderr, "%s\n", fault.c_str());
    }
    std::fprintf(stderr, "The script runtime does not start: %d internal call(s) of the wrong type\n", int(faults.size()));
    std::exit(1);
}
} // namespace

// No parameter list is added, so two rows of one class with the same method name would give the
// same full name.
std::string InternalCallName(const InternalCallTable& table, const InternalCallEntry& entry)
{
    return std::string(table.managedClassName) + "::" + entry.method;
}

void AddInternalCallMethods(Trellis::ClassBuilderBase& builder, const InternalCallTable& table)
{
    // Each row carries its own addMethod, instantiated for its function by InternalCall, so the
    // parameter and return types survive although the row stores a plain pointer.
    for (int i = 0; i < table.count; ++i)
        table.entries[i].addMethod(builder, table.entries[i].method);
}

void RegisterInternalCallTables(const InternalCallTable* tables, int count)
{
    for (int t = 0; t < count; ++t)
    {
        for (int i = 0; i < tables[t].count; ++i)
        {
            const InternalCallEntry& entry = tables[t].entries[i];
            // The function goes in as an untyped pointer; the type beside it is what
            // FindMistypedInternalCalls later compares with the slot.
            Trellis::AddInternalCall(InternalCallName(tables[t], entry).c_str(), entry.function, entry.type);
        }
    }
}

void RegisterInternalCallTables(const InternalCallTable* (*getTables)(int& outCount))
{
    int count = 0;
    const InternalCallTable* tables = getTables(count);
    RegisterInternalCallTables(tables, count);
}

const InternalCallTable* GetInternalCallTables(int& outCount)
{
    // One table per script class the bridge owns, in order of the managed
    // class name, compared without regard to case.
    // Built at first use, once the generated rows are.
    static const InternalCallTable kTables[] = {
        ScriptApiInternalCalls<VelkoEngine::Behaviour>("VelkoEngine.Behaviour"),
        ScriptApiInternalCalls<VelkoEngine::Component>("VelkoEngine.Component"),
        ScriptApiInternalCalls<VelkoEngine::Coroutine>("VelkoEngine.Coroutine"),
        ScriptApiInternalCalls<VelkoEngine::Object>("VelkoEngine.Object"),
        GetScriptableObjectInternalCalls(),
        ScriptApiInternalCalls<VelkoEngine::TrellisBehaviour>("VelkoEngine.TrellisBehaviour"),
    };
    // The count must be taken here, where the array type is known; the caller gets only a pointer,
    // valid until the process ends.
    outCount = CountOf(kTables);
    return kTables;
}

void RegisterAllInternalCalls()
{
    int count = 0;
    const InternalCallTable* tables = GetInternalCallTables(count);
    RegisterInternalCallTables(tables, count);
}

std::vector<std::string> FindMistypedInternalCalls()
{
    std::vector<std::string> faults;
    for (const ScriptingInternalCallSlot* slot = ScriptingInternalCallSlot::GetFirst(); slot != nullptr; slot = slot->GetNext())
    {
        const Trellis::InternalCallFound found = Trellis::FindInternalCall(slot->GetSignature());
        // A call no area registers stays missing until used.
        if (found.function != nullptr && found.type != slot->GetType())
            faults.push_back(MistypedInternalCallMessage(slot->GetSignature(), found.type, slot->GetType()));
    }
    return faults;
}

void InitializeScriptingRuntime()
{
    RegisterAllInternalCalls();
    // Before registration every lookup would come back empty, and an empty lookup counts as no
    // fault, so the check would pass without testing anything.
    CheckInternalCallTypes();
    LinkScriptingEngineClasses();
    Trellis::Initialize("Trellis Root Domain");
    Trellis::SetDebugLevel(0);
    Trellis::SetCommandLine(GetCommandLineArgumentCount(), GetCommandLineArguments(), nullptr);
    InstallScriptingObjectHooks();
    // Set before the hooks go in: both return early while the flag is false. From here on, reports
    // may run script code.
    s_Running.store(true);
    SetReportPreprocessHook(&ScriptingPreprocessReport);
    SetReportListener(&ScriptingForwardReportToLogCallback);
}

void CleanupScriptingRuntime()
{
    // The hooks go first, then the flag, the reverse of the start.
    SetReportPreprocessHook(nullptr);
    SetReportListener(nullptr);
    s_Running.store(false);
}

bool IsScriptingRuntimeRunning()
{
    return s_Running.load();
}
