/*
 * Sets the default names and costs of the navigation areas and gives access to the manager that
 * holds them, from which an agent takes the costs it hands to the crowd.
 */
#include "Runtime/Simulation/Navigation/NavMeshAreas.h"

#include "Runtime/Objects/BaseClasses/ManagerContext.h"
#include "Core/Logging/LogAssert.h"
#include "Core/Serialize/TransferKinds.h"

NavMeshAreas::NavMeshAreas(MemLabelIdentifier label, ObjectCreationMode mode) : GlobalGameManager(label, mode) {}
NavMeshAreas::~NavMeshAreas() = default;

void NavMeshAreas::Reset()
{
    Super::Reset();
    m_Areas[0] = {"Walkable", 1.0f};
    m_Areas[1] = {"Not Walkable", 1.0f};
    m_Areas[2] = {"Jump", 2.0f};
    // Only the cost is set from index 3 on; a name already held there stays.
    for (int i = 3; i < kAreaCount; ++i)
        m_Areas[i].cost = 1.0f;
}

float NavMeshAreas::GetAreaCost(unsigned index) const
{
    if (index >= unsigned(kAreaCount))
    {
        ErrorString("Index out of bounds");
        return 0.0f;
    }
    return m_Areas[index].cost;
}

NavMeshAreas* GetNavMeshAreas()
{
    return static_cast<NavMeshAreas*>(GetManagerFromContext(ManagerContext::kNavMeshAreas));
}

VELKO_IMPLEMENT_OBJECT_SERIALIZE(NavMeshAreas)
VELKO_IMPLEMENT_CLASS(NavMeshAreas)
