#pragma once

#include <cstdint>
#include <vector>

#include "Runtime/BaseClasses/Behaviour.h"
#include "Runtime/Math/Vector3.h"

class Transform;

// Lets a game object walk toward a destination at its speed.
//
// While a navigation mesh is loaded the agent has a slot in the crowd, which
// plans its path and moves it on the mesh. Without one (the game's scenes
// carry no baked mesh yet) every enabled, active agent counts as placed, the
// whole world is walkable, and the agent walks a straight line to its
// destination, stopping within its stopping distance.
class NavMeshAgent : public Behaviour
{
    VELKO_DECLARE_OBJECT_CLASS(NavMeshAgent, Behaviour)
    VELKO_DECLARE_OBJECT_SERIALIZE(NavMeshAgent)

public:
    NavMeshAgent(MemLabelIdentifier label, ObjectCreationMode mode);
    ~NavMeshAgent() override;

    void Reset() override;
    void CheckConsistency() override;

    // False, with an error, for an agent that is not placed.
    bool SetDestination(const Vector3f& target);
    // Moves the agent (and, with updatePosition, its transform) by the offset.
    void Move(const Vector3f& offset);
    void SetUpdateRotation(bool value);
    bool GetUpdateRotation() const { return (m_UpdateFlags & kUpdateRotation) != 0; }
    bool GetUpdatePosition() const { return (m_UpdateFlags & kUpdatePosition) != 0; }

    bool IsPlaced() const { return m_RegistryIndex >= 0; }
    bool HasDestination() const { return m_HasDestination; }
    const Vector3f& GetDestination() const { return m_Destination; }
    const Vector3f& GetVelocity() const { return m_Velocity; }

    float GetSpeed() const { return m_Speed; }
    void SetSpeed(float speed);
    float GetStoppingDistance() const { return m_StoppingDistance; }
    void SetStoppingDistance(float distance);

    // One frame of every placed agent: the walk and the transform write-back.
    static void UpdateAllAgents(float deltaTime);

    // On a loaded mesh the agent has a slot in the crowd, which moves it.
    bool IsInCrowd() const { return m_CrowdHandle >= 0; }
    int32_t GetCrowdHandle() const { return m_CrowdHandle; }
    // Joins the crowd at its mesh point when a mesh is loaded; a warning when it is too far from it.
    void CreateAgentIfMissing();
    void RemoveFromCrowd();
    static const std::vector<NavMeshAgent*>& PlacedAgents();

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

    void Step(float deltaTime);
    void WriteBackFromCrowd(float deltaTime);
    void TurnToward(Transform& transform, float deltaTime);

    int32_t m_RegistryIndex = -1;
    int32_t m_CrowdHandle = -1;
    uint8_t m_UpdateFlags = kUpdatePosition | kUpdateRotation;
    bool m_HasDestination = false;
    Vector3f m_Destination;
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
