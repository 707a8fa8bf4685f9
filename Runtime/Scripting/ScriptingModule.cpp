#include "Runtime/Scripting/ScriptingModule.h"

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

void CleanupScripting()
{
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
    .startEarly = &InitializeScriptingRuntime,
    .cleanup = &CleanupScripting,
};
