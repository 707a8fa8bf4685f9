#include "scripting-api/ScriptingAPIModule.h"

#include "Runtime/Player/PlayerStartup.h"
#include "Runtime/Scripting/RuntimeInitializeOnLoadManager.h"
#include "scripting-api/Application/ApplicationBindings.h"
#include "scripting-api/Audio/AudioBindings.h"
#include "scripting-api/Input/InputBindings.h"
#include "scripting-api/Math/MathScriptRegistration.h"
#include "scripting-api/ScriptingAPIClasses.h"
#include "scripting-api/Transform/TransformBindings.h"

namespace
{
void RegisterScriptingAPIInternalCalls()
{
    RegisterMathInternalCalls();
    RegisterTransformInternalCalls();
    RegisterApplicationInternalCalls();
    RegisterInputInternalCalls();
    RegisterAudioInternalCalls();
    LinkScriptingAPIClasses();
}

void ExecuteRunOnLoadMethods(Object* manager)
{
    if (manager != nullptr && Object::IsDerivedFrom(manager->GetClassID(), RuntimeInitializeOnLoadManager::GetClassIDStatic()))
        ExecuteRuntimeInitializeOnLoadMethods(static_cast<RuntimeInitializeOnLoadManager*>(manager));
}

// The player reaches the scripting bridge, which sits beside it, through
// its start-up services.
void InstallScriptingAPIPlayerServices()
{
    GetPlayerStartupServices().ExecuteRuntimeInitializeOnLoadMethods = &ExecuteRunOnLoadMethods;
}
} // namespace

const EngineModule kScriptingAPIModule = {
    .name = "ScriptingAPI",
    .registerInternalCalls = &RegisterScriptingAPIInternalCalls,
    .installFrameSteps = &InstallScriptingAPIPlayerServices,
};
