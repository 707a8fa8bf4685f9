/*
 * Ties a game object's transform to its slot in the navigation crowd. AddToManager registers the
 * agent and asks for a slot; from then on m_CrowdHandle, negative while there is none, decides
 * whether calls reach the crowd. Settings go through CheckConsistency and CrowdParamsOf into the
 * crowd, while position and velocity come back in UpdateTransform, which works out the yaw first
 * and then writes the transform. Transform changes from elsewhere arrive at OnTransformChanged and
 * teleport the agent; a static flag shared by all agents mutes that path while
 * PlaceOnCrowdPosition moves a transform.
 */
#include "Runtime/Simulation/Navigation/NavMeshAgent.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "Runtime/Objects/BaseClasses/BaseObject.h"
#include "Runtime/Objects/BaseClasses/GameObject.h"
#include "Runtime/Objects/BaseClasses/MessageHandler.h"
#include "Runtime/Objects/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Objects/BaseClasses/TimeManager.h"
#include "Runtime/Objects/BaseClasses/Transform.h"
#include "Core/Logging/LogAssert.h"
#include "Core/Serialize/TransferKinds.h"
#include "Core/Math/FloatMath.h"
#include "Core/Math/Rotation.h"
#include "Runtime/Simulation/Navigation/Crowd.h"
#include "Runtime/Simulation/Navigation/NavMeshAreas.h"
#include "Runtime/Simulation/Navigation/NavMeshManager.h"

namespace
{
// No real yaw is infinite, so this value marks the heading as stale; TurnedHeading tests for it
// and reads the transform again.
constexpr float kUnknownHeading = std::numeric_limits<float>::infinity();
bool s_TransformChangedHandlerActive = true;

void NavMeshAgentTransformChanged(Component* receiver, int, MessageData& data)
{
    static_cast<NavMeshAgent*>(receiver)->OnTransformChanged(data.GetInt());
}
} // namespace

Hook<bool(const GameObject& gameObject, Vector3f& center, Vector3f& extents)> g_NavMeshRendererBounds("NavMeshRendererBounds");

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

// Falls back to a radius of 0.5, a height of 2 and no offset when there is no game object or the
// hook yields no bounds. Bounds centred on the pivot with extents (0.5, 1, 0.5) give radius 0.5,
// height 2 and offset 1, so the mesh point sits at the renderer's bottom.
void NavMeshAgent::SmartReset()
{
    Vector3f center, extents;
    const GameObject* gameObject = GetGameObjectPtr();
    float radius = 0.5f, height = 2.0f, baseOffset = 0.0f;
    if (gameObject != nullptr && g_NavMeshRendererBounds.CallOr(false, *gameObject, center, extents))
    {
        const Vector3f top = center + extents;
        radius = std::max(top.x, top.z);
        height = 2.0f * top.y;
        baseOffset = top.y;
    }
    m_Radius = radius;
    UpdateActiveAgentParameters();
    m_Height = height;
    UpdateActiveAgentParameters();
    SetBaseOffset(baseOffset);
}

// Sizes of zero or less become a tiny positive number, and the priority is held to 0 to 99 so that
// 99 minus it fits the byte in CrowdParamsOf.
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

// The raw value is stored first and clamped inside UpdateActiveAgentParameters, so SetSpeed(-2)
// leaves a speed of 0.
void NavMeshAgent::SetSpeed(float speed)
{
    m_Speed = speed;
    UpdateActiveAgentParameters();
}

void NavMeshAgent::SetStoppingDistance(float distance)
{
    m_StoppingDistance = distance;
    UpdateActiveAgentParameters();
}

void NavMeshAgent::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    Super::AwakeAfterLoad(mode);
    UpdateActiveAgentParameters();
}

// Registration comes first and does not depend on a slot: an agent the crowd turns down stays
// registered, and CreateAgentIfMissing can try again later.
void NavMeshAgent::AddToManager()
{
    if (NavMeshManager* manager = GetNavMeshManager())
        manager->RegisterAgent(*this, m_RegistryIndex);
    m_Heading = kUnknownHeading;
    CreateAgent();
}

namespace
{
CrowdAgentParams CrowdParamsOf(const NavMeshAgent& agent, const Transform* transform)
{
    const Vector3f s = transform != nullptr ? transform->GetWorldScaleLossy() : Vector3f(1, 1, 1);
    CrowdAgentParams params;
    // The larger horizontal scale sets the width, and absolute values keep a mirrored object
    // positive: radius 0.5 at scale (2, 1, -3) gives 1.5. The lower limit covers a scale of zero.
    params.radius = std::max(agent.m_Radius * std::max(std::fabs(s.x), std::fabs(s.z)), 1e-5f);
    params.height = std::max(agent.m_Height * std::fabs(s.y), 1e-5f);
    params.maxAcceleration = agent.m_Acceleration;
    params.maxSpeed = agent.m_Speed;
    params.stoppingDistance = agent.m_StoppingDistance;
    params.walkableMask = agent.m_WalkableMask;
    // The order is turned round for the crowd: 0 becomes 99, 50 becomes 49 and 99 becomes 0.
    params.priority = uint8_t(99 - agent.avoidancePriority);
    params.flags =
        uint8_t((agent.m_ObstacleAvoidanceType != 0 ? kCrowdAvoid : 0) | (agent.m_AutoTraverseOffMeshLink ? kCrowdAutoTraverseLinks : 0) |
                (agent.m_AutoBraking ? kCrowdBrake : 0) | (agent.m_AutoRepath ? kCrowdAutoRepath : 0));
    params.avoidanceType = uint8_t(agent.m_ObstacleAvoidanceType);
    return params;
}

Vector3f MeshPointOf(const NavMeshAgent& agent, const Transform& transform)
{
    return transform.TransformPoint(Vector3f(0.0f, -agent.m_BaseOffset, 0.0f));
}

// Moves the transform so its mesh point lands on the crowd position; the
// other components hear of it, the agent does not teleport itself.
void PlaceOnCrowdPosition(const NavMeshAgent& agent, Transform& transform, const Vector3f& position)
{
    // The pivot keeps its present distance from the mesh point. With an offset of 1 on an upright,
    // unscaled object and a crowd position at height 0, the pivot lands at height 1.
    const Vector3f target = position + (transform.GetPosition() - MeshPointOf(agent, transform));
    // The earlier state is put back rather than plain true, so a caller that had already muted the
    // handler keeps it muted.
    const bool was = NavMeshAgent::SetTransformChangedHandlerActive(false);
    transform.SetPosition(target);
    NavMeshAgent::SetTransformChangedHandlerActive(was);
}
} // namespace

void NavMeshAgent::CreateAgent()
{
    NavMeshManager* manager = GetNavMeshManager();
    Transform* transform = QueryComponent<Transform>();
    if (m_CrowdHandle >= 0 || !IsWorldPlaying() || !GetEnabled() || manager == nullptr || transform == nullptr)
        return;
    if (manager->GetNavMesh() == nullptr || manager->GetCrowd() == nullptr)
    {
        WarningStringObject("Failed to create agent because there is no valid NavMesh", GetInstanceID());
        return;
    }
    m_CrowdHandle = manager->GetCrowd()->AddAgent(MeshPointOf(*this, *transform), CrowdParamsOf(*this, transform));
    // A negative result stays in the handle, which is the same mark as having no slot, so a later
    // CreateAgentIfMissing tries again.
    if (m_CrowdHandle < 0)
    {
        WarningStringObject("Failed to create agent because it is not close enough to the NavMesh", GetInstanceID());
        return;
    }
    // OnTransformChanged ignores turns made while the agent has no slot, so the yaw is read afresh
    // once it gets one.
    m_Heading = kUnknownHeading;
    if (const NavMeshAreas* areas = GetNavMeshAreas())
    {
        float costs[NavMeshAreas::kAreaCount];
        for (int i = 0; i < NavMeshAreas::kAreaCount; ++i)
            costs[i] = areas->m_Areas[i].cost;
        manager->GetCrowd()->SetAgentAreaCosts(m_CrowdHandle, costs, NavMeshAreas::kAreaCount);
    }
}

void NavMeshAgent::CreateAgentIfMissing()
{
    if (m_CrowdHandle < 0)
        CreateAgent();
}

void NavMeshAgent::RemoveFromCrowd()
{
    if (m_CrowdHandle < 0)
        return;
    if (NavMeshManager* manager = GetNavMeshManager(); manager != nullptr && manager->GetCrowd() != nullptr)
        manager->GetCrowd()->RemoveAgent(m_CrowdHandle);
    // Cleared even when the manager or its crowd is already gone, so that an old handle is not
    // used with a later crowd.
    m_CrowdHandle = -1;
}

uint32_t NavMeshAgent::UpdateTransform(float deltaTime)
{
    Quaternionf rotation;
    const bool turned = UpdateHeading(deltaTime, rotation);
    return WriteTransform(turned ? &rotation : nullptr);
}

namespace
{
const CrowdAgent* CrowdAgentOf(int32_t handle)
{
    NavMeshManager* manager = GetNavMeshManager();
    return manager != nullptr && manager->GetCrowd() != nullptr ? manager->GetCrowd()->GetAgent(handle) : nullptr;
}
} // namespace

bool NavMeshAgent::UpdateHeading(float deltaTime, Quaternionf& rotation)
{
    const CrowdAgent* agent = CrowdAgentOf(m_CrowdHandle);
    const Transform* transform = QueryComponent<Transform>();
    if (agent == nullptr || transform == nullptr || !GetUpdateRotation())
        return false;
    // TurnedHeading steers by m_Velocity, so the velocity has to be refreshed before the call.
    m_Velocity = agent->vel;
    rotation = TurnedHeading(*transform, deltaTime);
    return true;
}

uint32_t NavMeshAgent::WriteTransform(const Quaternionf* rotation)
{
    const CrowdAgent* agent = CrowdAgentOf(m_CrowdHandle);
    Transform* transform = QueryComponent<Transform>();
    if (agent == nullptr || transform == nullptr)
        return 0;
    // Copied here as well because UpdateHeading leaves early when rotation updates are off, and
    // GetVelocity still has to be current.
    m_Velocity = agent->vel;
    uint32_t mask = 0;
    if (GetUpdatePosition())
    {
        transform->SetPositionWithoutNotification(agent->npos + (transform->GetPosition() - MeshPointOf(*this, *transform)));
        mask |= kPositionChanged;
    }
    if (rotation != nullptr && GetUpdateRotation())
    {
        transform->SetRotationWithoutNotification(*rotation);
        mask |= kRotationChanged;
    }
    return mask;
}

NavRef NavMeshAgent::GetCurrentOffMeshLinkRef() const
{
    NavMeshManager* manager = GetNavMeshManager();
    const OffMeshLinkTraversal* traversal =
        manager != nullptr && manager->GetCrowd() != nullptr ? manager->GetCrowd()->GetTraversal(m_CrowdHandle) : nullptr;
    return traversal != nullptr ? traversal->ref : 0;
}

void NavMeshAgent::SetCurrentOffMeshLinkRef(NavRef ref)
{
    if (NavMeshManager* manager = GetNavMeshManager(); manager != nullptr && manager->GetCrowd() != nullptr && IsInCrowd())
        manager->GetCrowd()->SetTraversalRef(m_CrowdHandle, ref);
}

bool NavMeshAgent::SetTransformChangedHandlerActive(bool active)
{
    const bool was = s_TransformChangedHandlerActive;
    s_TransformChangedHandlerActive = active;
    return was;
}

void NavMeshAgent::OnTransformChanged(int mask)
{
    // A held handle stands for a live manager and crowd in the lines below, so RemoveFromCrowd has
    // to run before either goes away.
    if (!s_TransformChangedHandlerActive || !IsInCrowd())
        return;
    Transform* transform = QueryComponent<Transform>();
    if (transform == nullptr)
        return;
    if ((mask & kPositionChanged) != 0 && GetUpdatePosition())
        GetNavMeshManager()->GetCrowd()->TeleportAgent(m_CrowdHandle, MeshPointOf(*this, *transform));
    // A rotation set from outside replaces the running yaw; without this the next update would
    // turn the object back.
    if ((mask & kRotationChanged) != 0 && GetUpdateRotation())
        m_Heading = kUnknownHeading;
    if ((mask & kScaleChanged) != 0)
        UpdateActiveAgentParameters();
}

void NavMeshAgent::InitializeClass()
{
    RegisterMessageHandler(ClassID::NavMeshAgent, kOnTransformChanged, &NavMeshAgentTransformChanged, kMessageParameterInt);
}

void NavMeshAgent::UpdateActiveAgentParameters()
{
    CheckConsistency();
    if (NavMeshManager* manager = GetNavMeshManager(); manager != nullptr && manager->GetCrowd() != nullptr && IsInCrowd())
        manager->GetCrowd()->UpdateAgentParameters(m_CrowdHandle, CrowdParamsOf(*this, QueryComponent<Transform>()));
}

// The offset is not among the crowd's parameters, so the crowd's agent stays where it is and the
// transform moves instead.
void NavMeshAgent::SetBaseOffset(float offset)
{
    m_BaseOffset = offset;
    NavMeshManager* manager = GetNavMeshManager();
    const CrowdAgent* agent = manager != nullptr && manager->GetCrowd() != nullptr ? manager->GetCrowd()->GetAgent(m_CrowdHandle) : nullptr;
    Transform* transform = QueryComponent<Transform>();
    if (agent != nullptr && transform != nullptr && GetUpdatePosition())
        PlaceOnCrowdPosition(*this, *transform, agent->npos);
}

void NavMeshAgent::RemoveFromManager()
{
    RemoveFromCrowd();
    if (NavMeshManager* manager = GetNavMeshManager())
        manager->UnregisterAgent(m_RegistryIndex);
    m_RegistryIndex = -1;
    m_Velocity = Vector3f();
}

bool NavMeshAgent::SetDestination(const Vector3f& target)
{
    if (!IsInCrowd())
    {
        ErrorStringObject("\"SetDestination\" can only be called on an active agent that has been placed on a NavMesh.", GetInstanceID());
        return false;
    }
    return GetNavMeshManager()->GetCrowd()->RequestMoveTarget(m_CrowdHandle, target);
}

void NavMeshAgent::Move(const Vector3f& offset)
{
    if (!IsInCrowd())
    {
        ErrorStringObject("\"Move\" can only be called on an active agent that has been placed on a NavMesh.", GetInstanceID());
        return;
    }
    Crowd& crowd = *GetNavMeshManager()->GetCrowd();
    crowd.MoveAgent(m_CrowdHandle, crowd.GetAgent(m_CrowdHandle)->npos + offset);
    Transform* transform = QueryComponent<Transform>();
    // The position is read again after the move, so the transform follows what the crowd settled
    // on and not the requested point.
    if (GetUpdatePosition() && transform != nullptr)
        PlaceOnCrowdPosition(*this, *transform, crowd.GetAgent(m_CrowdHandle)->npos);
}

void NavMeshAgent::SetUpdateRotation(bool value)
{
    // While rotation updates were off, OnTransformChanged did not mark the yaw as stale, so the
    // stored one may be out of date.
    if (value && !GetUpdateRotation())
        m_Heading = kUnknownHeading;
    m_UpdateFlags = value ? (m_UpdateFlags | kUpdateRotation) : (m_UpdateFlags & ~kUpdateRotation);
}

// Turns the yaw toward the velocity, at most the angular speed and slower
// for small turns at low speed. Reads the transform's rotation only.
Quaternionf NavMeshAgent::TurnedHeading(const Transform& transform, float deltaTime)
{
    if (std::isinf(m_Heading))
        m_Heading = QuaternionToEuler(transform.GetRotation()).y;
    const Vector3f& v = m_Velocity;
    // Below about 0.03 units per second on the ground plane the direction is not followed and the
    // yaw holds.
    if (v.x * v.x + v.z * v.z > 0.001f)
    {
        const float twoPi = 2.0f * kPI;
        float d = std::atan2(v.x, v.z) - m_Heading;
        // Wraps the difference to the shorter way round: from yaw 3.0 to -3.0 it is -6.0, which
        // becomes 0.28, a small turn forward instead of nearly a full circle back.
        d -= twoPi * std::floor(d / twoPi);
        if (d > kPI)
            d -= twoPi;
        // Both limits are rates in radians per second; an angular speed of 120 degrees gives about
        // 2.09. With 0.1 left to turn at speed 1 the first is 0.2, so a frame of 0.02 seconds
        // turns 0.004.
        const float step = std::min(std::fabs(d) * (Magnitude(v) + 1.0f), m_AngularSpeed / 360.0f * twoPi) * deltaTime;
        m_Heading += std::copysign(std::min(std::fabs(d), step), d);
    }
    // Builds a turn about y alone, so a pitch or roll the transform had is dropped.
    return Quaternionf(0.0f, std::sin(m_Heading * 0.5f), 0.0f, std::cos(m_Heading * 0.5f));
}

VELKO_IMPLEMENT_OBJECT_SERIALIZE(NavMeshAgent)
VELKO_IMPLEMENT_CLASS_WITH_CALLBACKS(NavMeshAgent, &NavMeshAgent::InitializeClass, nullptr, nullptr)
