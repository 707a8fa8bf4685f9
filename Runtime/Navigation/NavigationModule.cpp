#include "Runtime/Navigation/NavigationModule.h"

#include "Runtime/BaseClasses/ObjectsModule.h"
#include "Runtime/BaseClasses/TimeManager.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Navigation/NavMeshAgent.h"
#include "Runtime/Navigation/NavMeshAreas.h"
#include "Runtime/Navigation/NavMeshData.h"
#include "Runtime/Navigation/NavMeshSettings.h"

namespace
{
void RegisterNavigationClasses()
{
    RegisterClassCallbacks_NavMeshAreas();
    RegisterClassCallbacks_NavMeshData();
    RegisterClassCallbacks_NavMeshObsolete();
    RegisterClassCallbacks_NavMeshAgent();
    RegisterClassCallbacks_NavMeshSettings();
}

void StartNavigation()
{
    // Said once, so no one takes the straight walks for path finding.
    PrintConsole("Navigation: stand-in: agents walk in straight lines to their destinations; there is no navigation mesh\n");
}

} // namespace

void NavigationUpdate()
{
    NavMeshAgent::UpdateAllAgents(GetTimeManager().GetDeltaTime());
}

const EngineModule* const kNavigationModuleNeeds[] = {&kObjectsModule};

const EngineModule kNavigationModule = {
    .name = "Navigation", .needs = kNavigationModuleNeeds, .registerClasses = &RegisterNavigationClasses, .start = &StartNavigation};
