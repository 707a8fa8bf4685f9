#include "scripting-api/ScriptingAPIModule.h"

#include "Runtime/Player/PlayerLoop.h"
#include "Runtime/Player/PlayerStartup.h"
#include "Runtime/Scripting/RuntimeInitializeOnLoadManager.h"
#include "Runtime/Scripting/TrellisManager.h"
#include "scripting-api/Application/ApplicationBindings.h"
#include "scripting-api/Audio/AudioBindings.h"
#include "scripting-api/Input/InputBindings.h"
#include "scripting-api/Math/MathScriptRegistration.h"
#include "scripting-api/MouseEvents/SendMouseEvents.h"
#include "scripting-api/ParticleSystem/ParticleSystemBindings.h"
#include "scripting-api/Physics/Physics.h"
#include "scripting-api/Physics/PhysicsBindings.h"
#include "scripting-api/Rendering/RenderingInternalCalls.h"
#include "scripting-api/ScriptingAPIClasses.h"
#include "scripting-api/Text/Text.h"
#include "scripting-api/Text/TextBindings.h"
#include "scripting-api/Transform/TransformBindings.h"

namespace
{
void RegisterScriptingAPIInternalCalls()
{
    RegisterMathInternalCalls();
    RegisterTransformInternalCalls();
    RegisterApplicationInternalCalls();
    RegisterInputInternalCalls();
    RegisterPhysicsInternalCalls();
    RegisterAudioInternalCalls();
    RegisterParticleSystemInternalCalls();
    RegisterRenderingInternalCalls();
    LinkRenderingScriptClasses();
    RegisterTextInternalCalls();
    VelkoEngine::LinkTextClasses();
    LinkScriptingAPIClasses();
}

void ExecuteRunOnLoadMethods(Object* manager)
{
    if (manager != nullptr && Object::IsDerivedFrom(manager->GetClassID(), RuntimeInitializeOnLoadManager::GetClassIDStatic()))
        ExecuteRuntimeInitializeOnLoadMethods(static_cast<RuntimeInitializeOnLoadManager*>(manager));
}

// The player reaches the scripting bridge, which sits beside it, through
// its start-up services.
bool SetRuntimeFolders(const std::string& managedFolder, const std::string& configFolder)
{
    return SetScriptingRuntimeFolders(managedFolder.c_str(), configFolder.c_str());
}

void InstallScriptingAPIPlayerServices()
{
    PlayerStartupServices& startup = GetPlayerStartupServices();
    startup.ExecuteRuntimeInitializeOnLoadMethods = &ExecuteRunOnLoadMethods;
    startup.SetScriptingRuntimeFolders = &SetRuntimeFolders;
    VelkoEngine::InstallPhysicsScriptConverters();
    GetPlayerLoopServices().SendMouseEvents = &VelkoEngine::SendMouseEventsFrameStep;
}
} // namespace

const EngineModule kScriptingAPIModule = {
    .name = "ScriptingAPI",
    .registerInternalCalls = &RegisterScriptingAPIInternalCalls,
    .installFrameSteps = &InstallScriptingAPIPlayerServices,
};
