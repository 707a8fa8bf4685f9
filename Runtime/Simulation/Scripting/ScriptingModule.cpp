#include "Runtime/Simulation/Scripting/ScriptingModule.h"

#include "Runtime/Objects/AssetLoading/PathNamePersistentManager.h"
#include "Runtime/Objects/AssetLoading/PreloadManager.h"
#include "Runtime/Objects/AssetLoading/SerializedFile.h"
#include "Runtime/Objects/BaseClasses/ObjectLoadQueue.h"
#include "Runtime/Objects/BaseClasses/ObjectsModule.h"
#include "Runtime/Device/CloudServices/CloudWebServices.h"
#include "Runtime/Device/Hooks/PlayerPlugIns.h"
#include "Runtime/Simulation/Scripting/RuntimeInitializeOnLoadManager.h"
#include "Runtime/Simulation/Scripting/ScriptingBackend.h"
#include "Runtime/Simulation/Scripting/ScriptingInvocation.h"
#include "Runtime/Simulation/Scripting/ScriptingManager.h"
#include "Runtime/Simulation/Scripting/ScriptingRuntime.h"
#include "Runtime/Simulation/Scripting/TrellisBehaviour.h"
#include "Runtime/Simulation/Scripting/TrellisManager.h"
#include "Runtime/Simulation/Scripting/TrellisScript.h"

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
    return object.IsDerivedFrom<TrellisBehaviour>() ? static_cast<TrellisBehaviour&>(object).GetExecutionOrder() : 0;
}

// A behaviour's type tree lays its script fields out over its instance.
bool BehaviourInstanceData(Object& object, const void*& outInstance, int32_t& outInstanceSize)
{
    if (!object.IsDerivedFrom<TrellisBehaviour>())
        return false;
    const TrellisBehaviour& behaviour = static_cast<TrellisBehaviour&>(object);
    ScriptingClassPtr klass = behaviour.GetClass();
    if (behaviour.GetInstance() == nullptr || klass == nullptr)
        return false;
    outInstance = behaviour.GetInstance();
    outInstanceSize = int32_t(klass->GetInstanceSize());
    return true;
}

void BindProducedBehaviour(Object& object, int32_t scriptInstanceID, Object& script)
{
    if (object.IsDerivedFrom<TrellisBehaviour>() && script.IsDerivedFrom<TrellisScript>())
        static_cast<TrellisBehaviour&>(object).BindLoadedScript(scriptInstanceID, static_cast<TrellisScript&>(script));
}

// A finished download tells its script: the method by name on the target.
void CallCloudDownloadScript(uint32_t target, const std::string& method, const std::string& fileName, const std::string& secondText,
                             bool result, int32_t status)
{
    ScriptingInvocation invocation(ScriptingGCHandleGetTarget(target), method.c_str());
    if (invocation.method == nullptr)
        return;
    invocation.Arguments().AddStringFromCoreString(fileName);
    invocation.Arguments().AddStringFromCoreString(secondText);
    invocation.Arguments().AddBoolean(result);
    invocation.Arguments().AddInt(status);
    invocation.InvokeDefault();
}

void FillLoadingHooks(bool fill)
{
    g_CloudDownloadScriptCall.Fill(fill ? &CallCloudDownloadScript : nullptr);
    g_ScriptInstanceData.Fill(fill ? &BehaviourInstanceData : nullptr);
    g_BindProducedScriptBehaviour.Fill(fill ? &BindProducedBehaviour : nullptr);
    LoadingThreadServices& loading = GetLoadingThreadServices();
    loading.getDomain.Fill(fill ? +[]() -> void* { return ScriptingDomainGet(); } : nullptr);
    loading.attachThread.Fill(fill ? +[](void* domain) { ScriptingThreadAttach(static_cast<ScriptingDomainPtr>(domain)); } : nullptr);
    loading.detachCurrentThread.Fill(fill ? +[]() { ScriptingThreadDetach(ScriptingThreadCurrent()); } : nullptr);
    GetSceneLoadServices().collectScriptGarbage.Fill(fill ? &ScriptingGCCollect : nullptr);
}

void StartScriptingEarly()
{
    InitializeScriptingRuntime();
    g_ScriptExecutionOrder.Fill(&LoadedBehaviourExecutionOrder);
    FillLoadingHooks(true);
}

void CleanupScripting()
{
    FillLoadingHooks(false);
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
