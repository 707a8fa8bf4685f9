#include "Runtime/Navigation/NavMeshAgent.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/TimeManager.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Serialize/TransferKinds.h"
#include "Runtime/Math/FloatMath.h"
#include "Runtime/Math/Rotation.h"

namespace
{
std::vector<NavMeshAgent*>& AgentRegistry()
{
    static std::vector<NavMeshAgent*> s_NavMeshAgents;
    return s_NavMeshAgents;
}

constexpr float kUnknownHeading = std::numeric_limits<float>::infinity();
} // namespace

NavMeshAgent::NavMeshAgent(MemLabelIdentifier label, ObjectCreationMode mode) : Behaviour(label, mode) {}
NavMeshAgent::~NavMeshAgent() = default;

void NavMeshAgent::Reset()
{
    Super::Reset();
    m_Radius = 0.5f;
    m_Speed = 3.5f;
    m_Acceleration = 8.0f;
    avoidancePriority = 50;
    m_AngularSpeed = 120.0f;
    m_StoppingDistance = 0.0f;
    m_AutoTraverseOffMeshLink = m_AutoBraking = m_AutoRepath = true;
    m_Height = 2.0f;
    m_BaseOffset = 0.0f;
    m_WalkableMask = 0xFFFFFFFFu;
    m_ObstacleAvoidanceType = 4;
    m_UpdateFlags = kUpdatePosition | kUpdateRotation;
}

void NavMeshAgent::CheckConsistency()
{
    Super::CheckConsistency();
    m_Radius = std::max(m_Radius, 1e-5f);
    m_Speed = std::clamp(m_Speed, 0.0f, 1e15f);
    m_Acceleration = std::max(m_Acceleration, 0.0f);
    avoidancePriority = std::clamp(avoidancePriority, 0, 99);
    m_AngularSpeed = std::max(m_AngularSpeed, 0.0f);
    m_StoppingDistance = std::max(m_StoppingDistance, 0.0f);
    m_Height = std::max(m_Height, 1e-5f);
}

void NavMeshAgent::SetSpeed(float speed)
{
    m_Speed = speed;
    CheckConsistency();
}

void NavMeshAgent::SetStoppingDistance(float distance)
{
    m_StoppingDistance = distance;
    CheckConsistency();
}

void NavMeshAgent::AddToManager()
{
    std::vector<NavMeshAgent*>& agents = AgentRegistry();
    m_RegistryIndex = int32_t(agents.size());
    agents.push_back(this);
    m_Heading = kUnknownHeading;
}

void NavMeshAgent::RemoveFromManager()
{
    std::vector<NavMeshAgent*>& agents = AgentRegistry();
    if (m_RegistryIndex >= 0 && size_t(m_RegistryIndex) < agents.size())
    {
        agents[size_t(m_RegistryIndex)] = agents.back();
        agents[size_t(m_RegistryIndex)]->m_RegistryIndex = m_RegistryIndex;
        agents.pop_back();
    }
    m_RegistryIndex = -1;
    m_HasDestination = false;
    m_Velocity = Vector3f();
}

const std::vector<NavMeshAgent*>& NavMeshAgent::PlacedAgents()
{
    return AgentRegistry();
}

bool NavMeshAgent::SetDestination(const Vector3f& target)
{
    if (!IsPlaced())
    {
        ErrorStringObject("\"SetDestination\" can only be called on an active agent that has been placed on a NavMesh.", GetInstanceID());
        return false;
    }
    m_Destination = target;
    m_HasDestination = true;
    return true;
}

void NavMeshAgent::Move(const Vector3f& offset)
{
    if (!IsPlaced())
    {
        ErrorStringObject("\"Move\" can only be called on an active agent that has been placed on a NavMesh.", GetInstanceID());
        return;
    }
    if (Transform* transform = QueryComponent<Transform>())
        transform->SetPosition(transform->GetPosition() + offset);
}

void NavMeshAgent::SetUpdateRotation(bool value)
{
    if (value && !GetUpdateRotation())
        m_Heading = kUnknownHeading;
    m_UpdateFlags = value ? (m_UpdateFlags | kUpdateRotation) : (m_UpdateFlags & ~kUpdateRotation);
}

void NavMeshAgent::UpdateAllAgents(float deltaTime)
{
    if (!(deltaTime > 0.0f))
        return;
    std::vector<NavMeshAgent*>& agents = AgentRegistry();
    // A moved transform tells its components; one may take an agent out.
    for (size_t i = 0; i < agents.size(); ++i)
        agents[i]->Step(deltaTime);
}

// The straight walk: at most speed x dt along the line, ending at the
// stopping distance from the destination.
void NavMeshAgent::Step(float deltaTime)
{
    m_Velocity = Vector3f();
    Transform* transform = QueryComponent<Transform>();
    if (!m_HasDestination || transform == nullptr)
        return;
    const Vector3f position = transform->GetPosition();
    const Vector3f toTarget = m_Destination - position;
    const float distance = Magnitude(toTarget);
    const float step = std::min(m_Speed * deltaTime, distance - m_StoppingDistance);
    if (step > 0.0f)
    {
        const Vector3f move = toTarget * (step / distance);
        m_Velocity = move / deltaTime;
        transform->SetPosition(position + move);
    }
    if (GetUpdateRotation())
        TurnToward(*transform, deltaTime);
}

// Turns the yaw toward the velocity, at most the angular speed and slower
// for small turns at low speed.
void NavMeshAgent::TurnToward(Transform& transform, float deltaTime)
{
    if (std::isinf(m_Heading))
        m_Heading = QuaternionToEuler(transform.GetRotation()).y;
    const Vector3f& v = m_Velocity;
    if (v.x * v.x + v.z * v.z > 0.001f)
    {
        const float twoPi = 2.0f * kPI;
        float d = std::atan2(v.x, v.z) - m_Heading;
        d -= twoPi * std::floor(d / twoPi);
        if (d > kPI)
            d -= twoPi;
        const float step = std::min(std::fabs(d) * (Magnitude(v) + 1.0f), m_AngularSpeed / 360.0f * twoPi) * deltaTime;
        m_Heading += std::copysign(std::min(std::fabs(d), step), d);
    }
    transform.SetRotation(Quaternionf(0.0f, std::sin(m_Heading * 0.5f), 0.0f, std::cos(m_Heading * 0.5f)));
}

VELKO_IMPLEMENT_OBJECT_SERIALIZE(NavMeshAgent)
VELKO_IMPLEMENT_CLASS(NavMeshAgent)
