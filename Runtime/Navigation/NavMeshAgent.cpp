/*
 * Moves agents toward their destinations each frame, either through the crowd on a loaded
 * navigation mesh or in a straight line without one. An agent enters a shared registry when it is
 * added to its manager and then tries to get a crowd slot; a negative crowd handle means the
 * straight walk. UpdateAllAgents runs the crowd first, then copies its results into the transforms
 * of the agents in it and steps the others itself. Both routes leave a velocity behind, and
 * TurnToward derives the yaw from it.
 */
#include "Runtime/Navigation/NavMeshAgent.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/TimeManager.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Serialize/TransferKinds.h"
#include "Runtime/Math/FloatMath.h"
#include "Runtime/Math/Rotation.h"
#include "Runtime/Navigation/Crowd.h"
#include "Runtime/Navigation/NavMeshAreas.h"
#include "Runtime/Navigation/NavMeshManager.h"

namespace
{
// Holds plain pointers without owning them. AddToManager and RemoveFromManager keep the rule that
// the agent in slot i has m_RegistryIndex equal to i. Being a function-local static, the list is
// built on first use, whatever the order of other static objects.
std::vector<NavMeshAgent*>& AgentRegistry()
{
    static std::vector<NavMeshAgent*> s_NavMeshAgents;
    return s_NavMeshAgents;
}

// Marks the heading as not yet read. TurnToward tests for it with isinf and then takes the yaw
// from the transform.
constexpr float kUnknownHeading = std::numeric_limits<float>::infinity();
} // namespace

NavMeshAgent::NavMeshAgent(MemLabelIdentifier label, ObjectCreationMode mode) : Behaviour(label, mode) {}
NavMeshAgent::~NavMeshAgent() = default;

// Restores only the settings. The registry slot, crowd handle, destination and velocity are left
// alone, so a placed agent stays placed.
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

// Brings loaded or assigned settings into range. Radius and height keep a tiny positive minimum,
// and the 0 to 99 range of avoidancePriority is what lets CrowdParamsOf compute 99 minus it in a
// uint8_t.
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

// The value is stored first and clamped after, so a speed of -2 ends up as 0.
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
    // Taken before the push, so the old size is the slot the agent is about to get.
    m_RegistryIndex = int32_t(agents.size());
    agents.push_back(this);
    m_Heading = kUnknownHeading;
    // May leave the agent without a crowd slot. It still counts as placed, because IsPlaced looks
    // only at the registry index.
    CreateAgentIfMissing();
}

namespace
{
// Scales the agent's cylinder by the transform: the radius follows the larger of the x and z
// scales, the height follows y. A radius of 0.5 under scale (2, 1, 3) becomes 1.5. Absolute values
// cope with mirrored objects and the 1e-5 minimum with a scale of 0.
CrowdAgentParams CrowdParamsOf(const NavMeshAgent& agent, const Transform* transform)
{
    const Vector3f s = transform != nullptr ? transform->GetWorldScaleLossy() : Vector3f(1, 1, 1);
    CrowdAgentParams params;
    params.radius = std::max(agent.m_Radius * std::max(std::fabs(s.x), std::fabs(s.z)), 1e-5f);
    params.height = std::max(agent.m_Height * std::fabs(s.y), 1e-5f);
    params.maxAcceleration = agent.m_Acceleration;
    params.maxSpeed = agent.m_Speed;
    params.stoppingDistance = agent.m_StoppingDistance;
    params.walkableMask = agent.m_WalkableMask;
    // Turns the scale round: avoidancePriority 0 becomes 99, 50 becomes 49 and 99 becomes 0.
    params.priority = uint8_t(99 - agent.avoidancePriority);
    params.flags =
        uint8_t((agent.m_ObstacleAvoidanceType != 0 ? kCrowdAvoid : 0) | (agent.m_AutoTraverseOffMeshLink ? kCrowdAutoTraverseLinks : 0) |
                (agent.m_AutoBraking ? kCrowdBrake : 0) | (agent.m_AutoRepath ? kCrowdAutoRepath : 0));
    params.avoidanceType = uint8_t(agent.m_ObstacleAvoidanceType);
    return params;
}

// The point on the mesh that belongs to the transform, found by going down the local y axis by the
// base offset. With offset 1, y scale 2 and no rotation it lies 2 units below the transform's
// position.
Vector3f MeshPointOf(const NavMeshAgent& agent, const Transform& transform)
{
    return transform.TransformPoint(Vector3f(0.0f, -agent.m_BaseOffset, 0.0f));
}
} // namespace

// Can be called repeatedly: an agent that already has a handle returns at once. When the crowd
// refuses the agent the handle stays negative, so a later call may try again and until then the
// agent walks straight.
void NavMeshAgent::CreateAgentIfMissing()
{
    NavMeshManager* manager = GetNavMeshManager();
    Transform* transform = QueryComponent<Transform>();
    // Without a loaded mesh the agent keeps the straight walk of the whole-world stand-in.
    if (m_CrowdHandle >= 0 || !IsWorldPlaying() || !GetEnabled() || manager == nullptr || manager->GetCrowd() == nullptr ||
        manager->GetNavMesh() == nullptr || transform == nullptr)
        return;
    m_CrowdHandle = manager->GetCrowd()->AddAgent(MeshPointOf(*this, *transform), CrowdParamsOf(*this, transform));
    if (m_CrowdHandle < 0)
    {
        WarningStringObject("Failed to create agent because it is not close enough to the NavMesh", GetInstanceID());
        return;
    }
    m_Heading = kUnknownHeading;
    if (const NavMeshAreas* areas = GetNavMeshAreas())
    {
        float costs[NavMeshAreas::kAreaCount];
        for (int i = 0; i < NavMeshAreas::kAreaCount; ++i)
            costs[i] = areas->m_Areas[i].cost;
        manager->GetCrowd()->SetAgentAreaCosts(m_CrowdHandle, costs, NavMeshAreas::kAreaCount);
    }
}

void NavMeshAgent::RemoveFromCrowd()
{
    if (m_CrowdHandle < 0)
        return;
    if (NavMeshManager* manager = GetNavMeshManager(); manager != nullptr && manager->GetCrowd() != nullptr)
        manager->GetCrowd()->RemoveAgent(m_CrowdHandle);
    // Cleared even when the crowd is already gone, so that an old handle is not used on a crowd
    // made later.
    m_CrowdHandle = -1;
}

// The crowd's position and velocity back into the transform.
void NavMeshAgent::WriteBackFromCrowd(float deltaTime)
{
    NavMeshManager* manager = GetNavMeshManager();
    const CrowdAgent* agent = manager != nullptr && manager->GetCrowd() != nullptr ? manager->GetCrowd()->GetAgent(m_CrowdHandle) : nullptr;
    Transform* transform = QueryComponent<Transform>();
    if (agent == nullptr || transform == nullptr)
        return;
    // Taken over even when position updates are off, since turning and GetVelocity depend on it.
    m_Velocity = agent->vel;
    // The crowd knows the mesh point, not the transform's position, so the difference between the
    // two is added back. With a base offset of 1, unit scale and no rotation, a crowd position at
    // y 0 puts the transform at y 1.
    if (GetUpdatePosition())
        transform->SetPosition(agent->npos + (transform->GetPosition() - MeshPointOf(*this, *transform)));
    if (GetUpdateRotation())
        TurnToward(*transform, deltaTime);
}

void NavMeshAgent::RemoveFromManager()
{
    RemoveFromCrowd();
    std::vector<NavMeshAgent*>& agents = AgentRegistry();
    if (m_RegistryIndex >= 0 && size_t(m_RegistryIndex) < agents.size())
    {
        // Removal in constant time: the last agent moves into the freed slot and learns its new
        // index. Taking A out of A, B, C leaves C, B. If this agent is itself the last, it briefly
        // gets its own index again, so the reset to -1 has to come afterwards.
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
    // A handle of 0 or more implies a live manager and crowd, which are used here unchecked. In
    // the crowd the result is the crowd's own answer, and the destination stays stored even if
    // that answer is false.
    if (IsInCrowd())
        return GetNavMeshManager()->GetCrowd()->RequestMoveTarget(m_CrowdHandle, target);
    return true;
}

void NavMeshAgent::Move(const Vector3f& offset)
{
    if (!IsPlaced())
    {
        ErrorStringObject("\"Move\" can only be called on an active agent that has been placed on a NavMesh.", GetInstanceID());
        return;
    }
    Transform* transform = QueryComponent<Transform>();
    if (IsInCrowd() && transform != nullptr)
    {
        Crowd& crowd = *GetNavMeshManager()->GetCrowd();
        // The crowd decides where the agent ends up, so its position is read again below instead
        // of reusing the requested one.
        crowd.MoveAgent(m_CrowdHandle, crowd.GetAgent(m_CrowdHandle)->npos + offset);
        if (GetUpdatePosition())
            transform->SetPosition(crowd.GetAgent(m_CrowdHandle)->npos + (transform->GetPosition() - MeshPointOf(*this, *transform)));
        return;
    }
    if (transform != nullptr)
        transform->SetPosition(transform->GetPosition() + offset);
}

void NavMeshAgent::SetUpdateRotation(bool value)
{
    // While rotation updates were off the transform may have been turned by others, so the stored
    // yaw is dropped and read afresh. Setting true twice keeps the heading.
    if (value && !GetUpdateRotation())
        m_Heading = kUnknownHeading;
    m_UpdateFlags = value ? (m_UpdateFlags | kUpdateRotation) : (m_UpdateFlags & ~kUpdateRotation);
}

void NavMeshAgent::UpdateAllAgents(float deltaTime)
{
    // Written as a negation so that NaN is refused along with 0 and negative values; Step divides
    // by deltaTime.
    if (!(deltaTime > 0.0f))
        return;
    std::vector<NavMeshAgent*>& agents = AgentRegistry();
    // Agents on a mesh are moved by the crowd, the others walk straight.
    NavMeshManager* manager = GetNavMeshManager();
    if (manager != nullptr && manager->GetCrowd() != nullptr && manager->GetNavMesh() != nullptr)
        manager->GetCrowd()->Update(deltaTime);
    // A moved transform tells its components; one may take an agent out.
    for (size_t i = 0; i < agents.size(); ++i)
    {
        // The index loop compares with the current size on each pass because the calls below can
        // change the registry, which would invalidate iterators.
        if (agents[i]->IsInCrowd())
            agents[i]->WriteBackFromCrowd(deltaTime);
        else
            agents[i]->Step(deltaTime);
    }
}

// The straight walk: at most speed x dt along the line, ending at the
// stopping distance from the destination.
void NavMeshAgent::Step(float deltaTime)
{
    // Zeroed up front, so an agent with no destination or one that has arrived reports no
    // velocity.
    m_Velocity = Vector3f();
    Transform* transform = QueryComponent<Transform>();
    if (!m_HasDestination || transform == nullptr)
        return;
    const Vector3f position = transform->GetPosition();
    const Vector3f toTarget = m_Destination - position;
    const float distance = Magnitude(toTarget);
    // With speed 3.5, deltaTime 1, distance 5 and stopping distance 2, the step is min(3.5, 3) =
    // 3. Inside the stopping distance the second term is negative and the agent stays put instead
    // of backing off. Given a stopping distance of at least 0, a positive step also means a
    // positive distance for the division below.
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
    // Below about 0.03 units per second on the ground plane the direction means little, so the
    // heading is kept.
    if (v.x * v.x + v.z * v.z > 0.001f)
    {
        const float twoPi = 2.0f * kPI;
        // Yaw 0 faces +z, hence x before z in atan2. The next lines wrap the difference so the
        // turn takes the short way: from heading 3.0 to -3.0 the raw -6.0 becomes about 0.28.
        float d = std::atan2(v.x, v.z) - m_Heading;
        d -= twoPi * std::floor(d / twoPi);
        if (d > kPI)
            d -= twoPi;
        // The rate in radians per second grows with the angle left and the speed, up to the
        // angular speed: 120 degrees is about 2.09, so at most 0.042 in a 0.02 second frame. The
        // min in the next line prevents overshoot in long frames.
        const float step = std::min(std::fabs(d) * (Magnitude(v) + 1.0f), m_AngularSpeed / 360.0f * twoPi) * deltaTime;
        m_Heading += std::copysign(std::min(std::fabs(d), step), d);
    }
    // A rotation about y alone, so any pitch or roll the transform had is replaced.
    transform.SetRotation(Quaternionf(0.0f, std::sin(m_Heading * 0.5f), 0.0f, std::cos(m_Heading * 0.5f)));
}

VELKO_IMPLEMENT_OBJECT_SERIALIZE(NavMeshAgent)
VELKO_IMPLEMENT_CLASS(NavMeshAgent)
