/*
 * Plugs scripting into the engine's module system through one constant table of function pointers.
 * Early start brings up the script runtime and then supplies the callback that ranks loaded
 * objects by script execution order. Cleanup withdraws that callback and the log hooks before the
 * runtime is shut down.
 */
#include "Runtime/Scripting/ScriptingModule.h"

#include "Runtime/BaseClasses/ObjectLoadQueue.h"
#include "Runtime/BaseClasses/ObjectsModule.h"
#include "Runtime/Scripting/RuntimeInitializeOnLoadManager.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Runtime/Scripting/TrellisBehaviour.h"
#include "Runtime/Scripting/TrellisManager.h"
#include "Runtime/Scripting/TrellisScript.h"

namespace
{
void RegisterScriptingClasses()
{
    RegisterClassCallbacks_TrellisScript();
    RegisterClassCallbacks_TrellisBehaviour();
    RegisterClassCallbacks_TrellisManager();
    RegisterClassCallbacks_RuntimeInitializeOnLoadManager();
}

// Loaded script behaviours awake in their scripts' execution order.
int LoadedBehaviourExecutionOrder(Object& object)
{
    // The type test guards the static_cast. Objects of other types get 0, so they rank equal to a
    // behaviour whose order is 0.
    return object.IsDerivedFrom<TrellisBehaviour>() ? static_cast<TrellisBehaviour&>(object).GetExecutionOrder() : 0;
}

void StartScriptingEarly()
{
    InitializeScriptingRuntime();
    g_ScriptExecutionOrder.Fill(&LoadedBehaviourExecutionOrder);
}

void CleanupScripting()
{
    // Undoes StartScriptingEarly in reverse: the callback goes first.
    g_ScriptExecutionOrder.Fill(nullptr);
    CleanupScriptingLogHooks();
    CleanupScriptingRuntime();
}
} // namespace

const EngineModule* const kScriptingModuleNeeds[] = {&kObjectsModule};

const EngineModule kScriptingModule = {
    .name = "Scripting",
    .needs = kScriptingModuleNeeds,
    .registerClasses = &RegisterScriptingClasses,
    .registerInternalCalls = &RegisterAllInternalCalls,
    .startEarly = &StartScriptingEarly,
    .cleanup = &CleanupScripting,
};
