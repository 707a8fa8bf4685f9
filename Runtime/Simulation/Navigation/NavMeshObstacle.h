#pragma once

#include <cstdint>

#include "Runtime/Objects/BaseClasses/Behaviour.h"
#include "Core/Math/Quaternion.h"
#include "Core/Math/Vector3.h"
#include "Runtime/Simulation/Navigation/NavMeshCarving.h"

// A box or capsule agents must keep away from: avoided by the crowd while
// it moves, cut out of the mesh when it carves and has stood still.
class NavMeshObstacle : public Behaviour, public INavMeshCarveObstacle
{
    VELKO_DECLARE_OBJECT_CLASS(NavMeshObstacle, Behaviour)
    VELKO_DECLARE_OBJECT_SERIALIZE(NavMeshObstacle)

public:
    NavMeshObstacle(MemLabelIdentifier label, ObjectCreationMode mode);
    ~NavMeshObstacle() override;

    void Reset() override;
    void CheckConsistency() override;
    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
    // A body on the object reports its velocity ("OnDidVelocityChange").
    uint32_t GetSupportedMessages() override { return 32; }
    // Fitted to the first renderer, every value rounded to a thousandth.
    void SmartReset();
    // "OnTransformChanged": which of position, rotation and scale the move test looks at.
    void OnTransformChanged(int mask);
    void OnVelocityChanged(const Vector3f& velocity);
    static void InitializeClass();

    // Once a frame after the scripts' Update: moving, stationary and the footprint's version.
    void UpdateMoveState(float dt);
    Vector3f GetScaledExtents() const;
    void GetWorldCenterAndAxes(Vector3f& center, Vector3f axes[3]) const;
    NavMeshCarveShape GetCarveShape() const;
    bool IsMoving() const { return m_Moving != 0; }
    const Vector3f& GetVelocity() const { return m_Velocity; }

    int32_t GetCarveVersion() const override { return m_Version; }
    void RefreshCarveShape(NavMeshCarveShape& shape) override { shape = GetCarveShape(); }

    int32_t m_RegistryIndex = -1;

    int32_t m_Shape = 1;
    Vector3f m_Extents = Vector3f(0.5f, 1.0f, 0.5f);
    float m_MoveThreshold = 0.1f;
    bool m_Carve = false;
    bool m_CarveOnlyStationary = true;
    Vector3f m_Center;
    float m_TimeToStationary = 0.5f;

protected:
    void AddToManager() override;
    void RemoveFromManager() override;

private:
    void TakeSnapshot();
    bool MoveTest(float distance) const;

    Vector3f m_Velocity;
    Vector3f m_SnapshotPosition;
    Quaternionf m_SnapshotRotation;
    Vector3f m_SnapshotScale;
    float m_SnapshotSize = 0.0f;
    bool m_Forced = true;
    uint8_t m_ChangeFlags = 0; // bit 0 position, 1 rotation, 2 scale since the snapshot
    bool m_VelocityReported = false;
    int32_t m_Moving = 0;
    float m_StationaryTime = 0.0f;
    int32_t m_Version = 0;
    Vector3f m_LastPosition;
    bool m_HasLastPosition = false;
};

VELKO_DECLARE_CLASS_CALLBACKS(NavMeshObstacle)

template <class TransferFunction> void NavMeshObstacle::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(3);
    transfer.Transfer(m_Shape, "m_Shape");
    transfer.Transfer(m_Extents, "m_Extents");
    transfer.Transfer(m_MoveThreshold, "m_MoveThreshold");
    transfer.Transfer(m_Carve, "m_Carve");
    transfer.Transfer(m_CarveOnlyStationary, "m_CarveOnlyStationary");
    transfer.Align();
    transfer.Transfer(m_Center, "m_Center");
    transfer.Transfer(m_TimeToStationary, "m_TimeToStationary");
    if constexpr (TransferFunction::IsSafeBinaryRead())
    {
        if (transfer.IsVersionSmallerOrEqual(1))
        {
            float radius = 0.5f, height = 2.0f;
            transfer.Transfer(radius, "m_Radius");
            transfer.Transfer(height, "m_Height");
            m_Extents = Vector3f(radius, height * 0.5f, radius);
            m_Center = Vector3f(0.0f, height * 0.5f, 0.0f);
            m_Shape = 0;
            m_CarveOnlyStationary = false;
        }
        else if (transfer.IsVersionSmallerOrEqual(2))
        {
            Vector3f size(1, 2, 1);
            transfer.Transfer(size, "m_Size");
            if (m_Shape == 1)
                m_Extents = size * 0.5f;
            else
            {
                m_Extents = Vector3f(size.x, size.y * 0.5f, size.z);
                m_Center.y = size.y * 0.5f;
            }
            m_CarveOnlyStationary = false;
        }
    }
}
