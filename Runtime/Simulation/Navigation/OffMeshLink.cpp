/*
 * Keeps one connection in the navigation mesh in step with a pair of transforms. Joining the
 * manager only registers the link and marks it dirty; UpdatePositions then calls Rebuild, which
 * drops the old connection and makes a new one. The cached ends and radius from the last attempt
 * decide when a moved transform calls for another rebuild.
 */
#include "Runtime/Simulation/Navigation/OffMeshLink.h"

#include <limits>

#include "Runtime/Objects/BaseClasses/GameObject.h"
#include "Runtime/Objects/BaseClasses/Transform.h"
#include "Core/Serialize/TransferKinds.h"
#include "Runtime/Simulation/Navigation/NavMeshManager.h"

namespace
{
// Any finite position is infinitely far from this, so a link with no cached ends yet counts as
// moved.
const float kUnknownLinkPoint = std::numeric_limits<float>::infinity();
}

OffMeshLink::OffMeshLink(MemLabelIdentifier label, ObjectCreationMode mode)
    : Behaviour(label, mode), m_CachedStart(kUnknownLinkPoint, kUnknownLinkPoint, kUnknownLinkPoint),
      m_CachedEnd(kUnknownLinkPoint, kUnknownLinkPoint, kUnknownLinkPoint)
{
}

OffMeshLink::~OffMeshLink() = default;

void OffMeshLink::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    Super::AwakeAfterLoad(mode);
    Rebuild();
}

void OffMeshLink::AddToManager()
{
    if (m_RegistryIndex == -1)
        if (NavMeshManager* manager = GetNavMeshManager())
            manager->RegisterOffMeshLink(*this, m_RegistryIndex);
    m_Dirty = true;
}

void OffMeshLink::RemoveFromManager()
{
    RemoveConnection();
    if (NavMeshManager* manager = GetNavMeshManager())
        manager->UnregisterOffMeshLink(m_RegistryIndex);
    m_RegistryIndex = -1;
}

void OffMeshLink::RemoveConnection()
{
    if (m_Connection == 0)
        return;
    if (NavMeshManager* manager = GetNavMeshManager())
        manager->RemoveOffMeshLink(m_Connection);
    m_Connection = 0;
}

void OffMeshLink::Connect()
{
    Transform* start = m_Start;
    Transform* end = m_End;
    NavMeshManager* manager = GetNavMeshManager();
    if (start == nullptr || end == nullptr || m_AreaIndex == 1 || manager == nullptr)
        return;
    // Only the low five bits of the area are passed on, so 34 becomes 2.
    m_Connection = manager->AddOffMeshLink(start->GetPosition(), end->GetPosition(), GetInstanceID(), m_BiDirectional ? 1 : 0,
                                           uint8_t(m_AreaIndex & 31));
    if (m_Connection == 0)
    {
        m_CachedStart = start->GetPosition();
        m_CachedEnd = end->GetPosition();
        return;
    }
    manager->SetOffMeshLinkCostOverride(m_Connection, m_CostOverride);
    manager->SetOffMeshLinkActivated(m_Connection, m_Activated);
    // Later movement is measured from the ends the manager reports, not from the transforms.
    manager->GetOffMeshLinkEnds(m_Connection, m_CachedStart, m_CachedEnd, m_CachedRadius);
}

void OffMeshLink::Rebuild()
{
    // An early return leaves m_Dirty as it was, so a pending rebuild is not lost.
    if (GetGameObjectPtr() == nullptr || !IsActive() || !GetEnabled())
        return;
    // Must come before Connect, which overwrites the handle and would leave the old connection in
    // the manager.
    RemoveConnection();
    Connect();
    // A link that should connect but could not (no mesh yet) tries again next frame.
    m_Dirty = m_Connection == 0 && m_Start.Get() != nullptr && m_End.Get() != nullptr && m_AreaIndex != 1;
}

void OffMeshLink::UpdatePositions()
{
    if (!IsWorldPlaying() || m_Dirty)
    {
        Rebuild();
        return;
    }
    if (!m_AutoUpdatePositions)
        return;
    Transform* start = m_Start;
    Transform* end = m_End;
    // Squares are compared to avoid a root: with radius 0.5 the limit is 0.25, so a move of 0.4
    // (0.16) is ignored and one of 0.6 (0.36) rebuilds.
    const float r2 = m_CachedRadius * m_CachedRadius;
    if ((start != nullptr && SqrMagnitude(start->GetPosition() - m_CachedStart) > r2) ||
        (end != nullptr && SqrMagnitude(end->GetPosition() - m_CachedEnd) > r2))
        Rebuild();
}

VELKO_IMPLEMENT_OBJECT_SERIALIZE(OffMeshLink)
VELKO_IMPLEMENT_CLASS(OffMeshLink)
