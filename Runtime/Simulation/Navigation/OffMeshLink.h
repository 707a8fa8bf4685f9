/*
 * Declares the link component, its stored settings and the runtime state that ties it to the
 * navigation manager. The settings are read when a connection is made, so a later change to them
 * needs a Rebuild to be applied by this class.
 */
#pragma once

#include <cstdint>

#include "Runtime/Objects/BaseClasses/Behaviour.h"
#include "Runtime/Objects/BaseClasses/PPtr.h"
#include "Core/Math/Vector3.h"
#include "Runtime/Simulation/Navigation/NavMesh.h"

class Transform;

// Joins two points of the mesh, given by two transforms, with an off-mesh
// connection that agents path through and traverse.
class OffMeshLink : public Behaviour
{
    VELKO_DECLARE_OBJECT_CLASS(OffMeshLink, Behaviour)
    VELKO_DECLARE_OBJECT_SERIALIZE(OffMeshLink)

public:
    OffMeshLink(MemLabelIdentifier label, ObjectCreationMode mode);
    ~OffMeshLink() override;

    void Reset() override {}
    void AwakeAfterLoad(AwakeFromLoadMode mode) override;

    void Rebuild();
    void UpdatePositions();
    void RemoveConnection();
    NavRef GetConnection() const { return m_Connection; }
    const Vector3f& GetCachedStart() const { return m_CachedStart; }
    const Vector3f& GetCachedEnd() const { return m_CachedEnd; }

    // -1 while unregistered, which is what lets AddToManager register the link just once.
    int32_t m_RegistryIndex = -1;

    // A value of 1 keeps the link unconnected.
    uint32_t m_AreaIndex = 0;
    PPtr<Transform> m_Start;
    PPtr<Transform> m_End;
    float m_CostOverride = -1.0f;
    bool m_BiDirectional = true;
    bool m_Activated = true;
    // While false, a moved transform does not cause a rebuild during play.
    bool m_AutoUpdatePositions = false;

protected:
    void AddToManager() override;
    void RemoveFromManager() override;

private:
    void Connect();

    // 0 means there is no connection.
    NavRef m_Connection = 0;
    // Starts true so that the first UpdatePositions tries to connect.
    bool m_Dirty = true;
    Vector3f m_CachedStart, m_CachedEnd;
    float m_CachedRadius = 0.5f;
};

VELKO_DECLARE_CLASS_CALLBACKS(OffMeshLink)

template <class TransferFunction> void OffMeshLink::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(3);
    transfer.Transfer(m_AreaIndex, "m_AreaIndex");
    // Data of version 2 or lower holds the area under another name; it is read second, into the
    // same field, so the older value replaces the default.
    if constexpr (TransferFunction::IsSafeBinaryRead())
        if (transfer.IsVersionSmallerOrEqual(2))
            transfer.Transfer(m_AreaIndex, "m_NavMeshLayer");
    transfer.Transfer(m_Start, "m_Start");
    transfer.Transfer(m_End, "m_End");
    transfer.Transfer(m_CostOverride, "m_CostOverride");
    transfer.Align();
    transfer.Transfer(m_BiDirectional, "m_BiDirectional");
    transfer.Transfer(m_Activated, "m_Activated");
    transfer.Transfer(m_AutoUpdatePositions, "m_AutoUpdatePositions");
}
