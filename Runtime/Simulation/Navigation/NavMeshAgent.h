#pragma once

#include <cstdint>
#include <vector>

#include "Runtime/Objects/BaseClasses/Behaviour.h"
#include "Core/Misc/Hook.h"
#include "Core/Math/Quaternion.h"
#include "Core/Math/Vector3.h"
#include "Runtime/Simulation/Navigation/NavMesh.h"

class GameObject;
class Transform;

// The world-independent bounds (centre and extents, in the object's own
// space) of a game object's first renderer; false without one. The renderers
// lie above navigation: the scripting API's module fills it.
extern Hook<bool(const GameObject& gameObject, Vector3f& center, Vector3f& extents)> g_NavMeshRendererBounds;

// Lets a game object walk on the navigation mesh: while it is enabled and
// placed on a loaded mesh it has a slot in the crowd, which plans its paths
// and moves it; the agent writes the crowd's position and heading back into
// its transform once a frame. Off the mesh it walks nowhere, and destinations
// and moves are refused with an error.
class NavMeshAgent : public Behaviour
{
    VELKO_DECLARE_OBJECT_CLASS(NavMeshAgent, Behaviour)
    VELKO_DECLARE_OBJECT_SERIALIZE(NavMeshAgent)

public:
    NavMeshAgent(MemLabelIdentifier label, ObjectCreationMode mode);
    ~NavMeshAgent() override;

    void Reset() override;
    void CheckConsistency() override;
    // Sized to the first renderer: its radius and height around the pivot, standing on its bottom.
    void SmartReset();

    void AwakeAfterLoad(AwakeFromLoadMode mode) override;

    // False, with an error, for an agent that is not placed.
    bool SetDestination(const Vector3f& target);
    // Moves the agent (and, with updatePosition, its transform) by the offset.
    void Move(const Vector3f& offset);
    void SetUpdateRotation(bool value);
    bool GetUpdateRotation() const { return (m_UpdateFlags & kUpdateRotation) != 0; }
    bool GetUpdatePosition() const { return (m_UpdateFlags & kUpdatePosition) != 0; }

    bool IsRegistered() const { return m_RegistryIndex >= 0; }
    const Vector3f& GetVelocity() const { return m_Velocity; }
    void SetBaseOffset(float offset);
    // Clamps the settings and hands them to the crowd.
    void UpdateActiveAgentParameters();

    float GetSpeed() const { return m_Speed; }
    void SetSpeed(float speed);
    float GetStoppingDistance() const { return m_StoppingDistance; }
    void SetStoppingDistance(float distance);

    // On a loaded mesh the agent has a slot in the crowd, which moves it.
    bool IsInCrowd() const { return m_CrowdHandle >= 0; }
    int32_t GetCrowdHandle() const { return m_CrowdHandle; }
    // Joins the crowd at its mesh point; a warning without a mesh or when it is too far from it.
    void CreateAgent();
    void CreateAgentIfMissing();
    void RemoveFromCrowd();

    // The frame's write-back: the transform placed so its mesh point is on the
    // crowd position and turned toward the velocity, without change messages.
    // Bit 0: the position was written, bit 1: the rotation; 0 off the crowd.
    uint32_t UpdateTransform(float deltaTime);
    // Its two halves: the heading (safe in a job: it reads the transform
    // only), then the transform's writes.
    bool UpdateHeading(float deltaTime, Quaternionf& rotation);
    uint32_t WriteTransform(const Quaternionf* rotation);
    // The off-mesh link the agent is crossing (0: none, or off the crowd).
    NavRef GetCurrentOffMeshLinkRef() const;
    void SetCurrentOffMeshLinkRef(NavRef ref);
    // "OnTransformChanged" while in the crowd: a moved transform teleports the agent.
    void OnTransformChanged(int mask);
    // Off while the manager sends the write-back's change messages; the previous state.
    static bool SetTransformChangedHandlerActive(bool active);
    static void InitializeClass();
    int32_t& RegistryIndex() { return m_RegistryIndex; }

    float m_Radius = 0.5f;
    float m_Speed = 3.5f;
    float m_Acceleration = 8.0f;
    int32_t avoidancePriority = 50;
    float m_AngularSpeed = 120.0f;
    float m_StoppingDistance = 0.0f;
    bool m_AutoTraverseOffMeshLink = true;
    bool m_AutoBraking = true;
    bool m_AutoRepath = true;
    float m_Height = 2.0f;
    float m_BaseOffset = 0.0f;
    uint32_t m_WalkableMask = 0xFFFFFFFFu;
    int32_t m_ObstacleAvoidanceType = 4;

protected:
    void AddToManager() override;
    void RemoveFromManager() override;

private:
    enum : uint8_t
    {
        kUpdatePosition = 1,
        kUpdateRotation = 2
    };

    Quaternionf TurnedHeading(const Transform& transform, float deltaTime);

    int32_t m_RegistryIndex = -1;
    int32_t m_CrowdHandle = -1;
    uint8_t m_UpdateFlags = kUpdatePosition | kUpdateRotation;
    Vector3f m_Velocity;
    // Yaw in radians; infinity reads it from the transform next time.
    float m_Heading = 0.0f;
};

VELKO_DECLARE_CLASS_CALLBACKS(NavMeshAgent)

template <class TransferFunction> void NavMeshAgent::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Radius, "m_Radius");
    transfer.Transfer(m_Speed, "m_Speed");
    transfer.Transfer(m_Acceleration, "m_Acceleration");
    transfer.Transfer(avoidancePriority, "avoidancePriority");
    transfer.Transfer(m_AngularSpeed, "m_AngularSpeed");
    transfer.Transfer(m_StoppingDistance, "m_StoppingDistance");
    transfer.Transfer(m_AutoTraverseOffMeshLink, "m_AutoTraverseOffMeshLink");
    transfer.Transfer(m_AutoBraking, "m_AutoBraking");
    transfer.Transfer(m_AutoRepath, "m_AutoRepath");
    transfer.Align();
    transfer.Transfer(m_Height, "m_Height");
    transfer.Transfer(m_BaseOffset, "m_BaseOffset");
    transfer.Transfer(m_WalkableMask, "m_WalkableMask");
    transfer.Transfer(m_ObstacleAvoidanceType, "m_ObstacleAvoidanceType");
}
