/*
 * Connects navigation to the engine: it registers the classes, hooks scene loading and supplies
 * the two steps the player loop runs each frame. The early step brings the manager up to date
 * before scripts run, and the late step passes obstacle changes on to carving. During play the
 * carving jobs are left running from the late step into the next frame. Both steps do nothing
 * while there is no manager.
 */
#include "Runtime/Simulation/Navigation/NavigationModule.h"

#include "Runtime/Objects/BaseClasses/BaseObject.h"
#include "Runtime/Objects/BaseClasses/DestroyObject.h"
#include "Runtime/Objects/BaseClasses/ObjectLoadQueue.h"
#include "Runtime/Objects/BaseClasses/ObjectsModule.h"
#include "Runtime/Objects/BaseClasses/TimeManager.h"
#include "Core/Logging/LogAssert.h"
#include "Runtime/Simulation/Navigation/NavMeshAgent.h"
#include "Runtime/Simulation/Navigation/NavMeshAreas.h"
#include "Runtime/Simulation/Navigation/NavMeshCarving.h"
#include "Runtime/Simulation/Navigation/NavMeshData.h"
#include "Runtime/Simulation/Navigation/NavMeshManager.h"
#include "Runtime/Simulation/Navigation/NavMeshObstacle.h"
#include "Runtime/Simulation/Navigation/NavMeshSettings.h"
#include "Runtime/Simulation/Navigation/OffMeshLink.h"
#include "Runtime/Device/Hooks/GlobalCallbackLists.h"

namespace
{
void RegisterNavigationClasses()
{
    RegisterClassCallbacks_NavMeshAreas();
    RegisterClassCallbacks_NavMeshData();
    RegisterClassCallbacks_NavMeshObsolete();
    RegisterClassCallbacks_NavMeshAgent();
    RegisterClassCallbacks_NavMeshSettings();
    RegisterClassCallbacks_OffMeshLink();
    RegisterClassCallbacks_NavMeshObstacle();
}

// A scene loaded into an open one brings its navigation settings: the open
// scene's settings load its data, and the newcomer goes at once.
void MergeLoadedNavMeshSettings(const std::string& scenePath, ObjectLoadQueue& queue, int loadMode)
{
    // Load modes other than 1 and 5 leave the settings untouched.
    if (loadMode != 1 && loadMode != 5)
        return;
    std::vector<int32_t> ids;
    for (int group = 0; group < ObjectLoadQueue::kGroupCount; ++group)
        queue.GetGroupInstanceIDs(ObjectLoadQueue::Group(group), ids);
    for (int32_t id : ids)
    {
        NavMeshSettings* loaded = dynamic_cast<NavMeshSettings*>(InstanceIDToObject(id));
        if (loaded == nullptr)
            continue;
        // The merge must come before the destruction, since it reads the loaded object. If the
        // loaded settings are themselves the current ones, they are neither merged nor destroyed.
        NavMeshSettings* current = GetNavMeshSettings();
        if (current != nullptr && current != loaded)
            current->MergeSceneSettings(scenePath, *loaded);
        if (current != loaded)
            DestroyObjectWithChecks(loaded, true);
        // Ends at the first settings object found, so one load merges at most one.
        return;
    }
}

void InstallNavigationFrameSteps()
{
    GetGlobalCallbackLists().sceneAwake.Register(&MergeLoadedNavMeshSettings);
}

// Must name the same function as the registration, or the scene-load list would go on calling it
// after cleanup.
void CleanupNavigation()
{
    GetGlobalCallbackLists().sceneAwake.Unregister(&MergeLoadedNavMeshSettings);
}
} // namespace

void NavigationUpdate()
{
    // Last frame's carving goes into the mesh before anything walks on it.
    if (NavMeshManager* manager = GetNavMeshManager())
        manager->UpdateBeforeScripts(GetTimeManager().GetDeltaTime());
}

// Obstacles are updated first so that the jobs prepared afterwards see this frame's changes. The
// carving object may be absent even when the manager exists.
void NavigationLateUpdate()
{
    NavMeshManager* manager = GetNavMeshManager();
    if (manager != nullptr)
        manager->UpdateObstacles(GetTimeManager().GetDeltaTime());
    NavMeshCarving* carving = manager != nullptr ? manager->GetCarving() : nullptr;
    if (carving == nullptr)
        return;
    carving->PrepareJobs();
    carving->ScheduleJobs();
    // Outside play the tiles are swapped at once.
    if (!IsWorldPlaying())
        carving->CompleteJobs();
}

const EngineModule* const kNavigationModuleNeeds[] = {&kObjectsModule};

// A const object at namespace scope is private to its source file by default; the extern
// declaration in the included header is what lets others link to it.
const EngineModule kNavigationModule = {
    .name = "Navigation",
    .needs = kNavigationModuleNeeds,
    .registerClasses = &RegisterNavigationClasses,
    .installFrameSteps = &InstallNavigationFrameSteps,
    .cleanup = &CleanupNavigation};
