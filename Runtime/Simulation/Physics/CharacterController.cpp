/*
 * Moves game objects by sweeping a kit capsule and keeps the transform, the capsule and the
 * scripts' view of the move in step. Create builds the kit controller from the serialized
 * settings; Move runs the sweep through the contact filters, while the hit report gathers contacts
 * in a shared list. After the sweep Move sends those contacts as messages, stores flags and
 * velocity and writes the new position to the transform. Changes from the transform side come in
 * through TransformChanged, which does nothing without a kit controller. Root motion is a caller
 * of Move that adds its own gathered fall speed.
 */
#include "Runtime/Simulation/Physics/CharacterController.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Objects/BaseClasses/GameObject.h"
#include "Runtime/Objects/BaseClasses/MessageHandler.h"
#include "Runtime/Objects/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Objects/BaseClasses/TimeManager.h"
#include "Runtime/Objects/BaseClasses/Transform.h"
#include "Core/Logging/LogAssert.h"
#include "Core/Serialize/TransferKinds.h"
#include "Core/Strings/StringUtilities.h"
#include "Runtime/Simulation/Physics/ColliderGeometry.h"
#include "Runtime/Simulation/Physics/PhysicsManager.h"
#include "Runtime/Objects/BaseClasses/RootMotion.h"

namespace
{
// Hits of the move in progress; a move takes the list over whole, so a
// move made from inside a hit message starts with an empty one.
std::vector<ControllerHitRecord> s_ControllerHits;

// Rests on Create having stored the component as the controller's user data.
CharacterController* ControllerComponentOf(const PhysicsKit::CapsuleController* controller)
{
    return controller != nullptr ? static_cast<CharacterController*>(controller->GetUserData()) : nullptr;
}

// Called by the kit while a sweep is running, so it only records; Move delivers the records as
// messages once the sweep has returned.
class ControllerHitReport : public PhysicsKit::UserControllerHitReport
{
public:
    void OnShapeHit(const PhysicsKit::ControllerShapeHit& hit) override
    {
        // A shape without user data yields a null collider, and Add then drops the hit.
        Add(hit.controller, hit.shape != nullptr ? static_cast<Collider*>(hit.shape->userData) : nullptr, hit.worldPos, hit.worldNormal,
            hit.dir, hit.length);
    }
    void OnControllerHit(const PhysicsKit::ControllersHit& hit) override
    {
        Add(hit.controller, ControllerComponentOf(hit.other), hit.worldPos, hit.worldNormal, hit.dir, hit.length);
    }

private:
    static void Add(PhysicsKit::CapsuleController* controller, Collider* other, const Vector3f& point, const Vector3f& normal,
                    const Vector3f& dir, float length)
    {
        CharacterController* self = ControllerComponentOf(controller);
        // Hits are dropped early when nobody on the game object listens, which also spares Move
        // the delivery pass.
        if (self == nullptr || other == nullptr || !self->GetGameObject().WillHandleMessage(kOnControllerColliderHit))
            return;
        ControllerHitRecord record;
        record.controller = self;
        record.other = other;
        record.point = point;
        record.normal = normal;
        record.moveDirection = dir;
        record.moveLength = length;
        s_ControllerHits.push_back(record);
    }
} s_ControllerHitReport;

// Colliders on the controller's own game object or below it never block it,
// nor do layers or pairs set to ignore each other.
class ControllerContactFilter : public PhysicsKit::QueryFilterCallback
{
public:
    explicit ControllerContactFilter(const CharacterController& self) : m_Self(self) {}

    PhysicsKit::QueryHitType PreFilter(const PhysicsKit::FilterData& data, PhysicsKit::Shape* shape, PhysicsKit::RigidActor*) override
    {
        // The sweep starts inside the controller's own shape, so without this test it would block
        // itself.
        if (shape == m_Self.GetShape())
            return PhysicsKit::QueryHitType::None;
        if (shape == nullptr)
            return PhysicsKit::QueryHitType::Block;
        const PhysicsKit::FilterData& other = shape->GetQueryFilterData();
        PhysicsManager* manager = GetPhysicsManagerPtr();
        // The low byte of word0 is the layer on both sides, so two filter words are enough to look
        // up the layer matrix. Without a physics manager no layer or pair is ignored.
        if (manager != nullptr &&
            (!manager->GetLayerCollisionMatrix().Collide(data.word0 & 0xFF, other.word0 & 0xFF) || manager->IsPairIgnored(data, other)))
            return PhysicsKit::QueryHitType::None;
        // A shape without a collider or game object has no place in the hierarchy, so it falls
        // through and blocks.
        const Collider* collider = static_cast<const Collider*>(shape->userData);
        if (collider != nullptr && collider->GetGameObjectPtr() != nullptr)
        {
            const Transform* own = static_cast<const Transform*>(m_Self.GetGameObject().GetTransform());
            const Transform* hit = static_cast<const Transform*>(collider->GetGameObject().GetTransform());
            if (own != nullptr && hit != nullptr && Transform::IsChildOrSameTransform(*hit, *own))
                return PhysicsKit::QueryHitType::None;
        }
        return PhysicsKit::QueryHitType::Block;
    }

    PhysicsKit::QueryHitType PostFilter(const PhysicsKit::FilterData&, const PhysicsKit::QueryHit&) override
    {
        return PhysicsKit::QueryHitType::Block;
    }

private:
    const CharacterController& m_Self;
};

// Decides whether two controllers obstruct each other: true means they do. It follows the same
// layer and pair rules as the contact filter, but reads the layers from the game objects.
class ControllerFilterCallback : public PhysicsKit::ControllerFilterCallback
{
public:
    bool Filter(const PhysicsKit::CapsuleController& a, const PhysicsKit::CapsuleController& b) override
    {
        const CharacterController* first = ControllerComponentOf(&a);
        const CharacterController* second = ControllerComponentOf(&b);
        PhysicsManager* manager = GetPhysicsManagerPtr();
        // When either side can't be resolved the controllers count as solid to each other.
        if (first == nullptr || second == nullptr || manager == nullptr)
            return true;
        if (!manager->GetLayerCollisionMatrix().Collide(int(first->GetGameObject().GetLayer()), int(second->GetGameObject().GetLayer())))
            return false;
        return !manager->IsPairIgnored(a.GetShape()->GetQueryFilterData(), b.GetShape()->GetQueryFilterData());
    }
} s_ControllerFilter;
} // namespace

CharacterController::CharacterController(MemLabelIdentifier label, ObjectCreationMode mode) : Collider(label, mode) {}

CharacterController::~CharacterController()
{
    // The qualified name makes plain that this class's own version runs, as virtual calls in a
    // destructor don't reach further derived classes.
    CharacterController::Cleanup();
}

// Repeats the defaults of the member initialisers in the header, so the two lists must be changed
// together. The assignments write the fields directly and don't resize a live capsule.
void CharacterController::Reset()
{
    Super::Reset();
    m_MinMoveDistance = 0.001f;
    m_SkinWidth = 0.08f;
    m_SlopeLimit = 45.0f;
    m_StepOffset = 0.3f;
    m_Height = 2.0f;
    m_Radius = 0.3f;
    m_Center = Vector3f();
}

void CharacterController::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    // A controller is never a trigger, whatever the stored flag says.
    m_IsTrigger = false;
    Super::AwakeAfterLoad(mode);
}

void CharacterController::SetIsTrigger(bool trigger)
{
    if (trigger)
        ErrorStringObject("A Character Controller cannot be a trigger.", GetInstanceID());
    // Cleared for either argument, so the flag stays false even after the reported attempt to set
    // it.
    m_IsTrigger = false;
}

PhysicsKit::Geometry CharacterController::ScaledGeometry() const
{
    ColliderGeometry::ControllerCapsule capsule =
        ColliderGeometry::ScaledControllerCapsule(m_Radius, m_Height, GetTransform().GetWorldScaleLossy());
    // The kit geometry takes half the height, and the capsule's height counts only the straight
    // part between the two cap centres. A height of 1.4 is passed as 0.7.
    return PhysicsKit::Geometry::Capsule(capsule.radius, capsule.height * 0.5f);
}

Vector3f CharacterController::ControllerPosition() const
{
    // The controller's position is its centre in world space, so m_Center passes through the whole
    // transform, scale included.
    return GetTransform().TransformPoint(m_Center);
}

// Goes through every check without stopping at the first failure, so one call reports all
// problems. A negative slope limit is only a warning but still makes the result false.
bool CharacterController::ValidateSettings() const
{
    bool fine = true;
    if (m_SlopeLimit > 90.0f)
    {
        ErrorStringObject("Slope Limit must be smaller than 90 degrees.", GetInstanceID());
        fine = false;
    }
    if (m_SlopeLimit < 0.0f)
    {
        WarningStringObject("Slope Limit should be positive or zero, clamping to zero.", GetInstanceID());
        fine = false;
    }
    // Written as a negated comparison so that NaN fails as well as zero and negative values.
    if (!(m_SkinWidth > 0.0f))
    {
        ErrorStringObject("Skin Width must be positive.", GetInstanceID());
        fine = false;
    }
    if (!(m_StepOffset > 0.0f))
    {
        ErrorStringObject("Step Offset must be positive.", GetInstanceID());
        fine = false;
    }
    ColliderGeometry::ControllerCapsule capsule =
        ColliderGeometry::ScaledControllerCapsule(m_Radius, m_Height, GetTransform().GetWorldScaleLossy());
    // The right side is the capsule's full height, straight part plus both caps. With a height of
    // 1.4 and a radius of 0.3 the limit is 2.0.
    if (m_StepOffset > capsule.height + 2.0f * capsule.radius)
    {
        ErrorStringObject(FormatString("Step Offset must be less or equal to %g + %g * 2", capsule.height, capsule.radius).c_str(),
                          GetInstanceID());
        fine = false;
    }
    return fine;
}

// Builds the kit controller anew from the current fields. It first releases the old one, so
// setters whose value is passed only at creation can call it on a live component.
void CharacterController::Create()
{
    Cleanup();
    PhysicsKit::ControllerManager* controllers = GetControllerManager();
    if (controllers == nullptr)
        return;
    ColliderGeometry::ControllerCapsule capsule =
        ColliderGeometry::ScaledControllerCapsule(m_Radius, m_Height, GetTransform().GetWorldScaleLossy());
    PhysicsKit::CapsuleControllerDesc desc;
    desc.position = ControllerPosition();
    // The kit takes the cosine of the limit: 45 degrees is about 0.785 radians and gives about
    // 0.707. The cosine at 90 degrees can round to just below zero and turns negative beyond it,
    // so it is held at 0.
    desc.slopeLimit = std::max(std::cos(m_SlopeLimit / 360.0f * 2.0f * 3.1415927f), 0.0f);
    desc.contactOffset = m_SkinWidth;
    desc.stepOffset = m_StepOffset;
    desc.radius = capsule.radius;
    desc.height = capsule.height;
    desc.material = GetDefaultKitMaterial();
    desc.reportCallback = &s_ControllerHitReport;
    desc.userData = this;
    m_Controller = controllers->CreateController(desc);
    if (m_Controller == nullptr)
    {
        // The settings are checked only after the kit has refused them. If they all pass, the
        // cause is unknown and a general error is reported instead.
        if (ValidateSettings())
            ErrorStringObject("Uncaught error", GetInstanceID());
        return;
    }
    m_Shape = m_Controller->GetShape();
    // The filters and the hit report find the component through the shape's user data, which is
    // separate from the controller's user data set above.
    m_Shape->userData = this;
    m_Shape->SetMaterial(KitMaterial());
    UpdateFilterData();
    // A new shape knows nothing of the stored choice, so it is applied again here.
    SetDetectCollisions(m_DetectCollisions);
}

void CharacterController::Cleanup()
{
    if (m_Controller == nullptr)
        return;
    // The manager drops its trigger pairs while the shape still exists; after the release they
    // would refer to a collider without one.
    if (PhysicsManager* manager = GetPhysicsManagerPtr())
        manager->ForgetTriggerPairsOfCollider(*this);
    if (PhysicsKit::ControllerManager* controllers = GetControllerManager())
        controllers->ReleaseController(m_Controller);
    // Cleared even when there was no controller manager to release through. The null pointer is
    // what tells the other methods that there is nothing to move.
    m_Controller = nullptr;
    m_Shape = nullptr;
}

void CharacterController::SetDetectCollisions(bool detect)
{
    // Stored before the shape test, so a choice made without a shape is picked up by the next
    // Create.
    m_DetectCollisions = detect;
    if (m_Shape == nullptr)
        return;
    PhysicsKit::FilterData data = m_Shape->GetSimulationFilterData();
    data.word2 = detect ? (data.word2 & ~PhysicsFilter::kNoDetection) : (data.word2 | PhysicsFilter::kNoDetection);
    m_Shape->SetSimulationFilterData(data);
    // Contacts already filtered under the old word would otherwise keep their result, so the scene
    // is asked to filter the actor again.
    if (GetDynamicsScene() != nullptr)
        GetDynamicsScene()->ResetFiltering(m_Shape->GetActor());
}

// Sweeps the capsule by the motion and returns the kit's collision flags, or 0 without a
// controller. Hit messages go out before flags, velocity and transform are updated, so a handler
// still sees the values of the previous move.
int CharacterController::Move(const Vector3f& motion)
{
    if (m_Controller == nullptr)
        return 0;
    Vector3f p0 = m_Controller->GetPosition();
    m_Controller->InvalidateCache();
    ControllerContactFilter contactFilter(*this);
    PhysicsKit::FilterData data = m_Shape->GetQueryFilterData();
    PhysicsKit::ControllerFilters filters;
    filters.filterData = &data;
    filters.filterCallback = &contactFilter;
    filters.controllerFilter = &s_ControllerFilter;
    PhysicsManager* manager = GetPhysicsManagerPtr();
    double now = manager != nullptr ? manager->GetTotalSimulatedTime() : 0.0;
    // The elapsed time is simulated time since the previous Move, not the frame's delta time. A
    // stored time of 0 counts as no earlier move and gives 0.
    float elapsed = m_LastMoveTime > 0.0 ? float(now - m_LastMoveTime) : 0.0f;
    m_LastMoveTime = now;

    int flags = int(m_Controller->Move(motion, m_MinMoveDistance, elapsed, filters));

    std::vector<ControllerHitRecord> hits;
    hits.swap(s_ControllerHits);
    if (!hits.empty())
    {
        // A move made from inside a hit message must not lift the outer
        // delivery's ban: its list still holds raw collider pointers.
        bool wasDisabled = GetDisableImmediateDestruction();
        SetDisableImmediateDestruction(true);
        for (const ControllerHitRecord& hit : hits)
        {
            PhysicsManager::SendControllerHit(hit);
            // A handler may have destroyed or disabled this controller, and the remaining hits are
            // then pointless.
            if (m_Controller == nullptr)
                break;
        }
        SetDisableImmediateDestruction(wasDisabled);
        // With the controller gone there is no position left to read, so the flags are returned
        // without being stored.
        if (m_Controller == nullptr)
            return flags;
    }
    m_CollisionFlags = flags;
    // On the ground the gathered fall starts again.
    if ((flags & 4) != 0 && m_RootMotionFallSpeed < 0.0f)
        m_RootMotionFallSpeed = 0.0f;
    Vector3f p1 = m_Controller->GetPosition();
    TimeManager* time = GetTimeManagerPtr();
    float inverse = time != nullptr ? time->GetInvDeltaTime() : 0.0f;
    // Velocity is the distance really covered, not the one asked for, so a blocked move reports
    // less. Covering 0.1 units with an inverse delta time of 50 gives 5 units per second. Several
    // moves in one frame each overwrite it.
    m_Velocity = Vector3f((p1.x - p0.x) * inverse, (p1.y - p0.y) * inverse, (p1.z - p0.z) * inverse);
    // This controller's own handler must not teleport it back.
    PhysicsKit::CapsuleController* controller = m_Controller;
    // TransformChanged returns at once while the pointer is null. Otherwise the write below would
    // set the kit position again and clear the gathered fall speed on each move.
    m_Controller = nullptr;
    GetTransform().MovePointTo(p1, m_Center);
    m_Controller = controller;
    return flags;
}

// Carries outside changes over to the live capsule: bit 8 resizes it for a new scale, radius or
// height, and bit 1 moves it for a new position or centre. Without a controller nothing is lost,
// as Create reads the current values.
void CharacterController::TransformChanged(int mask)
{
    if (m_Controller == nullptr)
        return;
    if (mask & 8)
    {
        ColliderGeometry::ControllerCapsule capsule =
            ColliderGeometry::ScaledControllerCapsule(m_Radius, m_Height, GetTransform().GetWorldScaleLossy());
        m_Controller->SetRadius(capsule.radius);
        m_Controller->SetHeight(capsule.height);
    }
    if (mask & 1)
    {
        m_Controller->SetPosition(ControllerPosition());
        // A teleport ends the fall, so the speed gathered at the old place doesn't carry over.
        m_RootMotionFallSpeed = 0.0f;
    }
}

namespace
{
// The cast relies on InitializeClass registering this handler for the controller's class. A
// message without move data is ignored.
void ControllerRootMotionHandler(Component* receiver, int, MessageData& data)
{
    if (AnimatorMoveData* motion = data.GetPointer<AnimatorMoveData>())
        static_cast<CharacterController*>(receiver)->ApplyRootMotion(*motion);
}
} // namespace

void CharacterController::SmartReset()
{
    Vector3f center, extents;
    if (GetRendererBoundsOfGameObject(GetGameObjectPtr(), center, extents))
    {
        // Bounds are measured from the origin, so an off-centre mesh widens the capsule. A centre
        // of (0, 0.5, 0) with extents (0.4, 0.5, 0.3) gives radius 0.4 and height 2.
        SetRadius(std::max(center.x + extents.x, center.z + extents.z));
        SetHeight(2.0f * (center.y + extents.y));
    }
    else
    {
        SetRadius(0.5f);
        SetHeight(2.0f);
    }
}

void CharacterController::GetBounds(Vector3f& center, Vector3f& extents) const
{
    if (m_Controller == nullptr)
        return Collider::GetBounds(center, extents);
    const float r = m_Controller->GetRadius(), c = m_Controller->GetHeight();
    center = GetTransform().TransformPoint(m_Center);
    // The capsule stays upright whatever the transform's rotation, so the box needs no rotating. A
    // radius of 0.3 and a straight part of 1.4 give a half height of 0.3 + 0.7 = 1.0.
    extents = Vector3f(r, r + c * 0.5f, r);
}

void CharacterController::InitializeClass()
{
    RegisterMessageHandler(ClassID::CharacterController, kOnAnimatorMoveBuiltin, &ControllerRootMotionHandler, kAnimatorMoveDataType);
}

void CharacterController::ApplyRootMotion(AnimatorMoveData& motion)
{
    // Leaving here keeps didApply as it was, so the sender can tell that the motion was not taken.
    if (!m_Enabled)
        return;
    const TimeManager* time = GetTimeManagerPtr();
    const float dt = time != nullptr ? time->GetDeltaTime() : 0.0f;
    // The fall speed gathers even when the weight is 0. It is cleared when Move touches ground or
    // the position is set from outside. At -9.81 and a step of 0.02 seconds it grows by about
    // -0.196 a call.
    if (PhysicsManager* manager = GetPhysicsManagerPtr())
        m_RootMotionFallSpeed += dt * manager->GetGravity().y;
    const float weight = std::clamp(motion.gravityWeight, 0.0f, 1.0f);
    Vector3f step = motion.deltaPosition;
    // Blends vertical motion between the gathered fall and the animation: weight 1 uses the fall
    // alone, weight 0 the animator's own y.
    step.y = dt * m_RootMotionFallSpeed * weight + motion.deltaPosition.y * (1.0f - weight);
    Move(step);
    GetTransform().SetRotation(motion.targetRotation);
    motion.didApply = true;
}

void CharacterController::SetRadius(float radius)
{
    m_Radius = radius;
    // Bit 8 resizes the live capsule in place, so radius and height need no rebuild.
    TransformChanged(8);
}

void CharacterController::SetHeight(float height)
{
    m_Height = height;
    TransformChanged(8);
}

void CharacterController::SetSlopeLimit(float degrees)
{
    m_SlopeLimit = degrees;
    // The slope limit reaches the kit only through the creation record, so a live controller is
    // rebuilt. Without one the value waits for the next Create.
    if (m_Controller != nullptr)
        Create();
}

void CharacterController::SetStepOffset(float offset)
{
    m_StepOffset = offset;
    if (m_Controller != nullptr)
        Create();
}

void CharacterController::SetCenter(const Vector3f& center)
{
    m_Center = center;
    // Bit 1 repositions the capsule around the new centre, and with that also clears the fall
    // speed.
    TransformChanged(1);
}

VELKO_IMPLEMENT_OBJECT_SERIALIZE(CharacterController)
VELKO_IMPLEMENT_CLASS_WITH_CALLBACKS(CharacterController, &CharacterController::InitializeClass, nullptr, nullptr)
