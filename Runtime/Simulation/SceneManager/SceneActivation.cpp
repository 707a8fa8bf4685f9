/*
 * Brings a loaded scene to life from its load queue: the objects are registered, then awakened
 * between two global callbacks, with the manager objects taken out for separate registration on
 * the replacing and main data routes. ActivateLoadedScene picks the route by load mode. A
 * replacing load goes through PlayerFinishLevelLoad, which comes back to IntegrateLoadedScene once
 * the old scene is destroyed.
 */
#include "Runtime/Simulation/SceneManager/SceneActivation.h"

#include <vector>

#include "Runtime/Objects/AssetLoading/LoadOperations.h"
#include "Runtime/Objects/BaseClasses/DelayedCallManager.h"
#include "Runtime/Objects/BaseClasses/GameManager.h"
#include "Runtime/Objects/BaseClasses/ManagerContext.h"
#include "Runtime/Objects/BaseClasses/ObjectLoadQueue.h"
#include "Runtime/Device/Hooks/GlobalCallbackLists.h"
#include "Core/Logging/LogAssert.h"
#include "Runtime/Device/GfxDevice/GfxDevice.h"
#include "Runtime/Device/GfxDevice/RenderBufferManager.h"
#include "Runtime/Device/Hooks/PlayerPlugIns.h"
#include "Runtime/Device/Settings/QualitySettings.h"
#include "Runtime/Rendering/GI/GIRuntimeManager.h"
#include "Runtime/Rendering/Renderers/Renderer.h"
#include "Runtime/Simulation/SceneManager/LevelLoad.h"
#include "Runtime/Device/Textures/RenderTexture.h"

namespace
{
// The IDs are copied out before the group is cleared. With the group empty, the later
// AwakeAllSortedByID no longer meets these managers, which are handed to
// RegisterLoadedGameManagers instead.
void RegisterLoadQueueManagers(ObjectLoadQueue& loadQueue)
{
    std::vector<int32_t> managers;
    loadQueue.GetGroupInstanceIDs(ObjectLoadQueue::kGameManagerGroup, managers);
    loadQueue.ClearGroup(ObjectLoadQueue::kGameManagerGroup);
    RegisterLoadedGameManagers(managers);
}

void AwakePhysicsManager()
{
    if (Object* physics = GetManagerFromContext(ManagerContext::kPhysicsManager))
        physics->AwakeAfterLoad(AwakeFromLoadMode(0));
}

void UpdateDelayedCallsAfterLoad()
{
    if (DelayedCallManager* delayed = GetDelayedCallManagerPtr())
        delayed->Update(16);
}

void ApplyQualitySettings()
{
    if (QualitySettings* quality = GetQualitySettingsPtr())
        quality->ApplySettings(-1, false);
}
} // namespace

// The integration functions register the queue's objects before calling this, so sceneAwake
// listeners meet them registered but not yet awakened by the queue; sceneAwakeCompleted listeners
// run once that pass is over.
void RunSceneLoadCallbacks(const std::string& path, ObjectLoadQueue& loadQueue, int32_t mode)
{
    GetGlobalCallbackLists().sceneAwake.Invoke(path, loadQueue, mode);
    loadQueue.AwakeAllSortedByID();
    GetGlobalCallbackLists().sceneAwakeCompleted.Invoke(path, loadQueue, mode);
}

void IntegrateAdditiveScene(const std::string& path, ObjectLoadQueue& loadQueue, int32_t mode)
{
    loadQueue.RegisterAll();
    RunSceneLoadCallbacks(path, loadQueue, mode);
}

void IntegrateLoadedScene(const std::string& path, ObjectLoadQueue& loadQueue)
{
    loadQueue.RegisterAll();
    RegisterLoadQueueManagers(loadQueue);
    RunSceneLoadCallbacks(path, loadQueue, kSceneLoadReplace);
    FinishSceneLoad();
}

void FinishSceneLoad()
{
    GetGlobalCallbackLists().levelLoadEnd.Invoke();
    if (RenderBufferManager* pool = GetRenderBufferManager())
        ReleaseAgedTemporaries(pool, 0);
    if (GfxDevice* device = GetGfxDevicePtr())
        device->InvalidateState();
    ClearReportMessageOnce();
    GetSceneLoadServices().collectScriptGarbage.CallIfFilled();
    ProcessPendingRendererUpdates();
    AwakePhysicsManager();
    UpdateDelayedCallsAfterLoad();
    ApplyQualitySettings();
}

void IntegrateMainDataScene(ObjectLoadQueue& loadQueue)
{
    // The previous level managers go before the queue's objects are registered, so the new set
    // takes their place. On the replacing route DestroyCurrentScene has already done this.
    DestroyLevelGameManagers();
    loadQueue.RegisterAll();
    RegisterLoadQueueManagers(loadQueue);
    RunSceneLoadCallbacks("mainData", loadQueue, kSceneLoadMainData);
    // FinishSceneLoad is not called on this route, so there is no levelLoadEnd callback, script
    // garbage collection or device state reset.
    AwakePhysicsManager();
    UpdateDelayedCallsAfterLoad();
    ApplyQualitySettings();
    ProcessPendingRendererUpdates();
    GISceneLoaded("mainData");
}

void ActivateLoadedScene(const std::string& scenePath, int32_t levelIndex, int32_t mode, ObjectLoadQueue& loadQueue)
{
    switch (mode)
    {
        case kSceneLoadReplace:
            PlayerFinishLevelLoad(levelIndex, scenePath, &loadQueue);
            break;
        case kSceneLoadAdditive:
        case kSceneLoadAdditiveOther:
            IntegrateAdditiveScene(scenePath, loadQueue, mode);
            break;
        case kSceneLoadMainData:
            IntegrateMainDataScene(loadQueue);
            break;
        // Other modes leave the queue untouched, with its objects neither registered nor awakened
        // here.
        default:
            break;
    }
}
