/*
 * Ties navigation into the engine by registering its classes and splitting a frame's work into two
 * steps. NavigationUpdate completes the carving jobs started earlier, updates the off-mesh links
 * and moves the agents; NavigationLateUpdate updates the obstacles and starts the next carving
 * jobs. Both steps work on the NavMeshManager, which may be absent.
 */
#include "Runtime/Navigation/NavigationModule.h"

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/ObjectsModule.h"
#include "Runtime/BaseClasses/TimeManager.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Navigation/NavMeshAgent.h"
#include "Runtime/Navigation/NavMeshAreas.h"
#include "Runtime/Navigation/NavMeshCarving.h"
#include "Runtime/Navigation/NavMeshData.h"
#include "Runtime/Navigation/NavMeshManager.h"
#include "Runtime/Navigation/NavMeshObstacle.h"
#include "Runtime/Navigation/NavMeshSettings.h"
#include "Runtime/Navigation/OffMeshLink.h"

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

void StartNavigation()
{
    // Said once, so no one takes the straight walks for path finding.
    PrintConsole("Navigation: agents walk in straight lines to their destinations until a navigation mesh is loaded\n");
}

} // namespace

void NavigationUpdate()
{
    // Last frame's carving goes into the mesh before anything walks on it.
    if (NavMeshManager* manager = GetNavMeshManager(); manager != nullptr && manager->GetNavMeshQuery() != nullptr)
    {
        if (NavMeshCarving* carving = manager->GetCarving())
            carving->CompleteJobs();
        // Runs after CompleteJobs, so the links are updated with the finished carving already in
        // place.
        manager->UpdateOffMeshLinks();
    }
    // Outside the check above: agents are stepped even without a manager or a query.
    NavMeshAgent::UpdateAllAgents(GetTimeManager().GetDeltaTime());
}

void NavigationLateUpdate()
{
    NavMeshManager* manager = GetNavMeshManager();
    // Comes before PrepareJobs, so carving starts from obstacles that are up to date for this
    // frame.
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

// A const at namespace scope is local to its file by default; the header's extern declaration is
// what makes this one linkable from elsewhere.
const EngineModule kNavigationModule = {
    .name = "Navigation", .needs = kNavigationModuleNeeds, .registerClasses = &RegisterNavigationClasses, .start = &StartNavigation};
