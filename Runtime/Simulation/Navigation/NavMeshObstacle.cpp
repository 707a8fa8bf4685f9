/*
 * Turns transform and body messages into a move state, a velocity and a version number that tell
 * carving when an obstacle's footprint has to be read again. Messages only set flags or store a
 * velocity; the decisions are made in UpdateMoveState, which compares the transform with the last
 * snapshot. Edits, loading and registration set m_Forced, which makes the next update raise the
 * version whatever the distance moved. The world-space shape is computed on request from the
 * transform and the serialized fields, so it is not cached here.
 */
#include "Runtime/Simulation/Navigation/NavMeshObstacle.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Objects/BaseClasses/GameObject.h"
#include "Runtime/Objects/BaseClasses/MessageHandler.h"
#include "Runtime/Objects/BaseClasses/MessageIdentifiers.h"
#include "Core/Logging/LogAssert.h"
#include "Runtime/Objects/BaseClasses/Transform.h"
#include "Core/Serialize/TransferKinds.h"
#include "Core/Math/Matrix3x3.h"
#include "Core/Math/Rotation.h"
#include "Runtime/Simulation/Navigation/NavMeshAgent.h"
#include "Runtime/Simulation/Navigation/NavMeshManager.h"

namespace
{
void NavMeshObstacleTransformChanged(Component* receiver, int, MessageData& data)
{
    static_cast<NavMeshObstacle*>(receiver)->OnTransformChanged(data.GetInt());
}

// A message without a velocity pointer is ignored, which leaves the velocity to be derived from
// movement in UpdateMoveState.
void NavMeshObstacleVelocityChanged(Component* receiver, int, MessageData& data)
{
    if (const Vector3f* velocity = data.GetPointer<Vector3f>())
        static_cast<NavMeshObstacle*>(receiver)->OnVelocityChanged(*velocity);
}

// Rounds to the nearest multiple of 0.001 by adding a half before the floor, which also works
// below zero: -1.2346 becomes -1234.1, floors to -1235 and gives -1.235.
float RoundedToThousandth(float v)
{
    return std::floor(v / 0.001f + 0.5f) * 0.001f;
}
} // namespace

NavMeshObstacle::NavMeshObstacle(MemLabelIdentifier label, ObjectCreationMode mode) : Behaviour(label, mode) {}
NavMeshObstacle::~NavMeshObstacle() = default;

void NavMeshObstacle::Reset()
{
    Super::Reset();
    m_Shape = 1;
    m_Extents = Vector3f(0.5f, 1.0f, 0.5f);
    m_MoveThreshold = 0.1f;
    m_Carve = false;
    m_CarveOnlyStationary = true;
    m_Center = Vector3f();
    m_TimeToStationary = 0.5f;
}

void NavMeshObstacle::InitializeClass()
{
    RegisterMessageHandler(ClassID::NavMeshObstacle, kOnTransformChanged, &NavMeshObstacleTransformChanged, kMessageParameterInt);
    RegisterMessageHandler(ClassID::NavMeshObstacle, kOnDidVelocityChange, &NavMeshObstacleVelocityChanged,
                           kOnDidVelocityChange.parameterType);
}

// The bits pile up over several messages and are cleared only by TakeSnapshot, so small moves
// spread over many frames are still measured against the same snapshot.
void NavMeshObstacle::OnTransformChanged(int mask)
{
    if (mask & kPositionChanged)
        m_ChangeFlags |= 1;
    if (mask & kRotationChanged)
        m_ChangeFlags |= 2;
    if (mask & kScaleChanged)
        m_ChangeFlags |= 4;
}

void NavMeshObstacle::OnVelocityChanged(const Vector3f& velocity)
{
    m_Velocity = velocity;
    m_VelocityReported = true;
}

void NavMeshObstacle::SmartReset()
{
    // An unknown shape is logged and leaves every field as it was.
    if (m_Shape != 0 && m_Shape != 1)
    {
        ErrorStringObject("Unknown NavMeshObstacle shape", GetInstanceID());
        return;
    }
    Vector3f center, extents;
    const GameObject* gameObject = GetGameObjectPtr();
    if (gameObject != nullptr && g_NavMeshRendererBounds.CallOr(false, *gameObject, center, extents))
    {
        m_Center = center;
        // Extents are half sizes. A capsule has one radius, so it takes the larger horizontal half
        // size: a renderer of (0.3, 1, 0.7) gives (0.7, 1, 0.7).
        m_Extents = m_Shape == 1 ? extents : Vector3f(std::max(extents.x, extents.z), extents.y, std::max(extents.x, extents.z));
    }
    else
    {
        m_Center = Vector3f();
        m_Extents = m_Shape == 1 ? Vector3f(0.5f, 0.5f, 0.5f) : Vector3f(0.5f, 1.0f, 0.5f);
    }
    for (int i = 0; i < 3; ++i)
    {
        m_Center[i] = RoundedToThousandth(m_Center[i]);
        m_Extents[i] = RoundedToThousandth(m_Extents[i]);
    }
    m_Forced = true;
}

void NavMeshObstacle::CheckConsistency()
{
    Super::CheckConsistency();
    // Any value other than 1 becomes 0, the capsule, so later code needs to test only for 1.
    m_Shape = m_Shape == 1 ? 1 : 0;
    m_Extents = Max(m_Extents, Vector3f(1e-5f, 1e-5f, 1e-5f));
    m_MoveThreshold = std::max(m_MoveThreshold, 0.0f);
    m_TimeToStationary = std::max(m_TimeToStationary, 0.0f);
}

void NavMeshObstacle::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    Super::AwakeAfterLoad(mode);
    // Loaded fields can change the footprint without any transform message, so the change flags
    // alone would miss it.
    m_Forced = true;
}

void NavMeshObstacle::AddToManager()
{
    if (NavMeshManager* manager = GetNavMeshManager())
        manager->RegisterObstacle(*this, m_RegistryIndex);
    m_Forced = true;
}

void NavMeshObstacle::RemoveFromManager()
{
    if (NavMeshManager* manager = GetNavMeshManager())
        manager->UnregisterObstacle(m_RegistryIndex);
    m_RegistryIndex = -1;
    // Forgetting the last position keeps an obstacle that is enabled again elsewhere from getting
    // a huge velocity out of the jump.
    m_HasLastPosition = false;
}

// Absolute values keep the extents positive under a mirrored scale. A capsule scales its radius by
// the larger horizontal factor: extents (0.5, 1, 0.5) under scale (2, 1, -3) give (1.5, 1, 1.5).
Vector3f NavMeshObstacle::GetScaledExtents() const
{
    const Transform* transform = QueryComponent<Transform>();
    const Vector3f s = transform != nullptr ? transform->GetWorldScaleLossy() : Vector3f(1, 1, 1);
    if (m_Shape == 1)
        return Vector3f(std::fabs(s.x) * m_Extents.x, std::fabs(s.y) * m_Extents.y, std::fabs(s.z) * m_Extents.z);
    const float r = m_Extents.x * std::max(std::fabs(s.x), std::fabs(s.z));
    return Vector3f(r, std::fabs(s.y) * m_Extents.y, r);
}

void NavMeshObstacle::GetWorldCenterAndAxes(Vector3f& center, Vector3f axes[3]) const
{
    const Transform* transform = QueryComponent<Transform>();
    if (transform == nullptr)
    {
        center = m_Center;
        axes[0] = Vector3f(1, 0, 0);
        axes[1] = Vector3f(0, 1, 0);
        axes[2] = Vector3f(0, 0, 1);
        return;
    }
    center = transform->TransformPoint(m_Center);
    Matrix3x3f m;
    QuaternionToMatrix3x3(transform->GetRotation(), m);
    // Column i of the rotation matrix is local axis i in world space. The axes carry no scale,
    // since GetScaledExtents already applies it.
    for (int i = 0; i < 3; ++i)
        axes[i] = Vector3f(m(0, i), m(1, i), m(2, i));
}

NavMeshCarveShape NavMeshObstacle::GetCarveShape() const
{
    NavMeshCarveShape shape;
    shape.shape = m_Shape == 1 ? 1 : 0;
    Vector3f axes[3];
    GetWorldCenterAndAxes(shape.position, axes);
    shape.extents = GetScaledExtents();
    shape.axisX = axes[0];
    shape.axisY = axes[1];
    shape.axisZ = axes[2];
    // These are the half sizes of the axis-aligned box around the rotated shape, so the bounds are
    // the centre minus and plus them.
    const Vector3f world = shape.shape == 1 ? BoxWorldExtents(shape.extents, axes[0], axes[1], axes[2])
                                            : CapsuleWorldExtents(shape.extents, axes[0], axes[1], axes[2]);
    shape.boundsMin = shape.position - world;
    shape.boundsMax = shape.position + world;
    return shape;
}

void NavMeshObstacle::TakeSnapshot()
{
    const Transform* transform = QueryComponent<Transform>();
    if (transform == nullptr)
        return;
    m_SnapshotPosition = transform->GetPosition();
    m_SnapshotRotation = transform->GetRotation();
    m_SnapshotScale = transform->GetWorldScaleLossy();
    // Kept squared, because MoveTest compares squared lengths and needs no square root.
    m_SnapshotSize = SqrMagnitude(GetScaledExtents());
    m_Forced = false;
    m_ChangeFlags = 0;
}

// Only what the transform said changed since the snapshot is compared.
bool NavMeshObstacle::MoveTest(float x) const
{
    if (m_Forced)
        return true;
    const Transform* transform = QueryComponent<Transform>();
    if (transform == nullptr || m_ChangeFlags == 0)
        return false;
    if ((m_ChangeFlags & 1) && SqrMagnitude(transform->GetPosition() - m_SnapshotPosition) > x * x)
        return true;
    if (m_ChangeFlags & 2)
    {
        // A quaternion and its negative are the same rotation, hence the absolute value. Rounding
        // can push the dot product just above 1, where acos would return NaN, hence the clamp.
        const float dot = std::min(std::fabs(Dot(m_SnapshotRotation, transform->GetRotation())), 1.0f);
        const float angle = 2.0f * std::acos(dot);
        if (x * x < angle * angle * m_SnapshotSize * SqrMagnitude(m_SnapshotScale))
            return true;
    }
    return (m_ChangeFlags & 4) && x * x < m_SnapshotSize * SqrMagnitude(m_SnapshotScale - transform->GetWorldScaleLossy());
}

void NavMeshObstacle::UpdateMoveState(float dt)
{
    // Without a body to report it, the velocity is the last frame's movement.
    if (const Transform* transform = QueryComponent<Transform>())
    {
        // The shape's centre is tracked rather than the pivot, so turning an obstacle with an
        // offset centre also gives it a velocity.
        const Vector3f position = transform->TransformPoint(m_Center);
        if (!m_VelocityReported)
            m_Velocity = m_HasLastPosition && dt > 0.0f ? (position - m_LastPosition) / dt : Vector3f();
        // A report counts for one update only; if none arrives before the next one, the velocity
        // is derived from movement again.
        m_VelocityReported = false;
        m_LastPosition = position;
        m_HasLastPosition = true;
    }
    // The snapshot clears m_Forced and the change flags, so the tests below see no movement and a
    // forced refresh does not by itself set the obstacle moving.
    if (m_Forced)
    {
        ++m_Version;
        TakeSnapshot();
    }
    const float threshold = std::max(m_MoveThreshold, 1e-5f);
    if (m_CarveOnlyStationary)
    {
        if (m_Moving)
        {
            // Staying in motion takes only a tenth of the distance that starts it, so a slow
            // obstacle does not flip between the states. With a threshold of 0.1, it starts after
            // more than 0.1 and counts as still within 0.01 of the last snapshot.
            if (!MoveTest(std::max(0.1f * m_MoveThreshold, 1e-5f)))
            {
                m_StationaryTime += dt;
                // The quiet time must exceed the limit: with 0.5 and a dt of 0.2, the sums 0.2 and
                // 0.4 are not enough and the third quiet update stops it.
                if (m_StationaryTime > m_TimeToStationary)
                {
                    m_Moving = 0;
                    ++m_Version;
                }
            }
            else
            {
                // Any larger movement restarts the wait, measured from the new place. The version
                // stays the same while moving and changes only at the start, the stop or a forced
                // refresh.
                m_StationaryTime = 0.0f;
                TakeSnapshot();
            }
        }
        else if (MoveTest(threshold))
        {
            m_Moving = 1;
            m_StationaryTime = 0.0f;
            ++m_Version;
            TakeSnapshot();
        }
        return;
    }
    // Here the obstacle never counts as moving; the version rises each time it gets past the
    // threshold from the last snapshot. With 0.1 and steps of 0.04 along a line, that is every
    // third step, at 0.12.
    if (MoveTest(threshold))
    {
        ++m_Version;
        TakeSnapshot();
    }
    m_Moving = 0;
    m_StationaryTime = 0.0f;
}

VELKO_IMPLEMENT_OBJECT_SERIALIZE(NavMeshObstacle)
VELKO_IMPLEMENT_CLASS_WITH_CALLBACKS(NavMeshObstacle, &NavMeshObstacle::InitializeClass, nullptr, nullptr)
