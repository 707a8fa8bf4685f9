/*
 * Moves character capsules through the physics scene by sweeping them and sliding along what they
 * hit. Each controller owns a kinematic actor that stands for it in the scene, while the sweeps
 * use a separate capsule built from the controller's own radius and height.
 * CapsuleController::Move works on a local position, calls SweepCapsule directly or through
 * SlideMove, and places the actor once at the end. The sweep callback decides what can block,
 * asking the manager whether a hit actor belongs to another controller. Controllers release their
 * actors into the manager's scene, so that scene must outlive the manager.
 */
#include <algorithm>
#include <cmath>

#include "Platform/PhysicsKit/PhysicsKitInternal.h"

// Character controllers: an upright capsule moved in three passes (up by
// the step offset and any upward motion, sideways with collide-and-slide,
// down by what the up pass climbed plus any downward motion), each pass a
// series of swept capsules. The swept capsule is grown by the contact
// offset, so the controller rests that far from what it touches.
namespace PhysicsKit
{
namespace
{
// Bounds the slides of one pass; motion still left after the last one is dropped.
const int kControllerMaxSlides = 8;
// Serves both as the gap kept before a hit and as the length below which a motion or a normal
// counts as nothing.
const float kControllerEpsilon = 1e-4f;
// A quarter turn about z, which carries the x axis onto y.
const Quaternionf kControllerUpright(0.0f, 0.0f, 0.70710677f, 0.70710677f);

// Whether the actor has a shape that is not a trigger, as addSingleResult
// takes them: a trigger never stops the capsule, and the sweep against an
// actor costs far more than asking first.
bool HasSolidShape(const RigidActor& actor)
{
    const std::vector<Shape*>& shapes = actor.GetShapes();
    if (shapes.empty())
        return false;
    // Without a compound the first shape alone decides.
    if (actor.GetImpl()->compound == nullptr)
        return !shapes[0]->IsTrigger();
    return std::any_of(shapes.begin(), shapes.end(), [](const Shape* shape) { return !shape->IsTrigger(); });
}

// Keeps the nearest blocking hit of one sweep. It holds references to the filters and controller,
// so it must not outlive the call that made it.
struct ControllerSweepCallback : btCollisionWorld::ConvexResultCallback
{
    const CapsuleController& self;
    const ControllerManager& manager;
    const ControllerFilters& filters;
    btVector3 dir;
    float length;
    QueryHit hit;
    CapsuleController* hitController = nullptr;

    ControllerSweepCallback(const CapsuleController& s, const ControllerManager& m, const ControllerFilters& f, const btVector3& d, float l)
        : self(s), manager(m), filters(f), dir(d), length(l)
    {
    }

    // Rejects whole actors before the costly sweep against their shapes. It replaces Bullet's own
    // group and mask test, so these flags alone choose between static and dynamic actors.
    bool needsCollision(btBroadphaseProxy* proxy) const override
    {
        const RigidActor* actor = ActorOf(static_cast<const btCollisionObject*>(proxy->m_clientObject));
        if (actor == nullptr || actor == self.GetActor() || !HasSolidShape(*actor))
            return false;
        return actor->IsDynamic() ? (filters.filterFlags & kQueryDynamic) != 0 : (filters.filterFlags & kQueryStatic) != 0;
    }

    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& result, bool normalInWorldSpace) override
    {
        ResultShape found = ShapeOfResult(result.m_hitCollisionObject, result.m_localShapeInfo);
        RigidActor* actor = found.actor;
        Shape* shape = found.shape;
        // Returning the unchanged fraction ignores a hit and lets the sweep go on at its present
        // reach. A compound may still mix triggers with solid shapes, so each hit shape is asked
        // again.
        if (shape == nullptr || shape->IsTrigger())
            return m_closestHitFraction;
        btVector3 normal = WorldNormalOf(result.m_hitCollisionObject, result.m_hitNormalLocal, normalInWorldSpace);
        // Only surfaces the capsule moves into can block it. Walking along x over a floor with
        // normal (0, 1, 0) gives a dot of 0, so the ground underfoot does not stop the move, nor
        // does a wall being left.
        if (normal.dot(dir) > -1e-4f)
            return m_closestHitFraction;
        // Controllers go through the controller filter and everything else through the pre-filter;
        // a hit never meets both.
        CapsuleController* other = manager.FindController(actor);
        if (other != nullptr)
        {
            if (filters.controllerFilter != nullptr && !filters.controllerFilter->Filter(self, *other))
                return m_closestHitFraction;
        }
        else if ((filters.filterFlags & kQueryPreFilter) != 0 && filters.filterCallback != nullptr)
        {
            FilterData data = filters.filterData != nullptr ? *filters.filterData : FilterData();
            if (filters.filterCallback->PreFilter(data, shape, actor) == QueryHitType::None)
                return m_closestHitFraction;
        }
        if (result.m_hitFraction >= m_closestHitFraction)
            return m_closestHitFraction;
        // Lowering the fraction shortens the rest of the sweep, so later candidates have to be
        // nearer to count.
        m_closestHitFraction = result.m_hitFraction;
        hit.shape = shape;
        hit.actor = actor;
        hit.distance = result.m_hitFraction * length;
        hit.position = FromBt(result.m_hitPointLocal);
        hit.normal = FromBt(normal);
        hitController = other;
        return m_closestHitFraction;
    }
};

Vector3f KitScale(const Vector3f& v, float s)
{
    return Vector3f(v.x * s, v.y * s, v.z * s);
}
Vector3f KitAdd(const Vector3f& a, const Vector3f& b)
{
    return Vector3f(a.x + b.x, a.y + b.y, a.z + b.z);
}
float KitDot(const Vector3f& a, const Vector3f& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
float KitLength(const Vector3f& v)
{
    return std::sqrt(KitDot(v, v));
}
} // namespace

// The last test keeps a step from exceeding the whole capsule: radius 0.5 and height 1 allow at
// most 2. A NaN in a compared number fails its test, so it makes the description invalid.
bool CapsuleControllerDesc::IsValid() const
{
    return scaleCoeff >= 0.0f && volumeGrowth >= 1.0f && density >= 0.0f && slopeLimit >= 0.0f && stepOffset >= 0.0f &&
           contactOffset > 0.0f && material != nullptr && radius > 0.0f && height > 0.0f && stepOffset <= 2.0f * radius + height;
}

ControllerManager::~ControllerManager()
{
    // ReleaseController erases the entry from the list, which is what ends this loop.
    while (!m_Controllers.empty())
        ReleaseController(m_Controllers.back());
}

// Gives null for an invalid description. The manager keeps ownership, and ReleaseController ends
// the controller early.
CapsuleController* ControllerManager::CreateController(const CapsuleControllerDesc& desc)
{
    if (!desc.IsValid())
        return nullptr;
    CapsuleController* controller = new CapsuleController(this, desc);
    m_Controllers.push_back(controller);
    return controller;
}

void ControllerManager::ReleaseController(CapsuleController* controller)
{
    auto it = std::find(m_Controllers.begin(), m_Controllers.end(), controller);
    if (it == m_Controllers.end())
        return;
    // Taken off the list before deletion, so FindController cannot hand out a controller that is
    // being destroyed.
    m_Controllers.erase(it);
    delete controller;
}

CapsuleController* ControllerManager::FindController(const RigidActor* actor) const
{
    // Controller actors are made kinematic on creation, so other actors skip the search through
    // the list. This runs for hits inside a sweep.
    if (actor == nullptr || !actor->IsKinematic())
        return nullptr;
    for (CapsuleController* controller : m_Controllers)
        if (controller->GetActor() == actor)
            return controller;
    return nullptr;
}

// The position is the centre of the capsule, and the height is the length between the centres of
// its caps. Radius 0.5 and height 1 therefore stand 2 tall, from 1 below the position to 1 above.
CapsuleController::CapsuleController(ControllerManager* manager, const CapsuleControllerDesc& desc)
    : m_Manager(manager), m_Position(desc.position), m_Radius(desc.radius), m_Height(desc.height), m_SlopeLimit(desc.slopeLimit),
      m_StepOffset(desc.stepOffset), m_ContactOffset(desc.contactOffset), m_Report(desc.reportCallback), m_UserData(desc.userData)
{
    Pose pose;
    pose.p = m_Position;
    m_Actor = manager->GetScene().CreateDynamicActor(pose);
    m_Actor->SetKinematic(true);
    Pose local;
    local.q = kControllerUpright;
    m_Actor->CreateShape(Geometry::Capsule(m_Radius, m_Height * 0.5f), desc.material, local);
}

CapsuleController::~CapsuleController()
{
    m_Manager->GetScene().ReleaseActor(m_Actor);
}

// Refreshes the actor's shape from the fields, so that others meet the same capsule that the
// sweeps of this controller use. The centre stays where it is: raising the height from 1 to 2 adds
// half a unit at the top and half at the bottom.
void CapsuleController::SyncShape()
{
    Shape* shape = GetShape();
    shape->SetGeometry(Geometry::Capsule(m_Radius, m_Height * 0.5f));
}

void CapsuleController::SetRadius(float radius)
{
    m_Radius = radius;
    SyncShape();
}

void CapsuleController::SetHeight(float height)
{
    m_Height = height;
    SyncShape();
}

// Places the controller directly, with no sweep and no hit reports.
void CapsuleController::SetPosition(const Vector3f& position)
{
    m_Position = position;
    Pose pose;
    pose.p = position;
    m_Actor->SetGlobalPose(pose);
}

// Writes the hit and the controller only when it returns true. The hit distance is measured along
// delta from the starting point.
bool CapsuleController::SweepCapsule(const Vector3f& from, const Vector3f& delta, const ControllerFilters& filters, QueryHit& hit,
                                     CapsuleController** hitController)
{
    float length = KitLength(delta);
    // No motion counts as no hit, and the direction below needs a length to divide by.
    if (length <= 0.0f)
        return false;
    // Bullet's capsule stands along y by itself, so the sweep needs no rotation. Radius 0.5 with
    // contact offset 0.1 sweeps a radius of 0.6.
    btCapsuleShape capsule(m_Radius + m_ContactOffset, m_Height);
    btVector3 dir = ToBt(delta) / length;
    ControllerSweepCallback callback(*this, *m_Manager, filters, dir, length);
    btTransform start(btQuaternion::getIdentity(), ToBt(from));
    btTransform end(btQuaternion::getIdentity(), ToBt(from) + ToBt(delta));
    m_Manager->GetScene().GetImpl()->world->convexSweepTest(&capsule, start, end, callback);
    if (!callback.hasHit())
        return false;
    hit = callback.hit;
    *hitController = callback.hitController;
    return true;
}

// Sends one of two reports, depending on whether the obstacle is another controller. The direction
// and length are those of the whole move, not of the pass that hit. During Move the callback runs
// before the actor is placed, so the actor is still where the move began.
void CapsuleController::ReportHit(const QueryHit& hit, CapsuleController* other, const Vector3f& dir, float length)
{
    if (m_Report == nullptr)
        return;
    if (other != nullptr)
    {
        ControllersHit report;
        report.controller = this;
        report.other = other;
        report.worldPos = hit.position;
        report.worldNormal = hit.normal;
        report.dir = dir;
        report.length = length;
        m_Report->OnControllerHit(report);
        return;
    }
    ControllerShapeHit report;
    report.controller = this;
    report.shape = hit.shape;
    report.actor = hit.actor;
    report.worldPos = hit.position;
    report.worldNormal = hit.normal;
    report.dir = dir;
    report.length = length;
    m_Report->OnShapeHit(report);
}

// Moves along the motion, sliding along what it meets. Surfaces steeper
// than the slope limit are treated as vertical walls, so sliding never
// climbs them.
uint32_t CapsuleController::SlideMove(Vector3f& position, const Vector3f& motion, bool sideways, const ControllerFilters& filters,
                                      const Vector3f& moveDir, float moveLength)
{
    uint32_t flags = 0;
    Vector3f remaining = motion;
    for (int i = 0; i < kControllerMaxSlides; ++i)
    {
        float length = KitLength(remaining);
        if (length < kControllerEpsilon)
            break;
        QueryHit hit;
        CapsuleController* other = nullptr;
        if (!SweepCapsule(position, remaining, filters, hit, &other))
        {
            position = KitAdd(position, remaining);
            break;
        }
        // Stops slightly short of the surface, so the next sweep does not start in contact. The
        // clamp keeps a hit nearer than that gap from moving the capsule backwards.
        float travel = std::max(0.0f, hit.distance - kControllerEpsilon);
        position = KitAdd(position, KitScale(remaining, travel / length));
        ReportHit(hit, other, moveDir, moveLength);
        Vector3f normal = hit.normal;
        // A vertical pass ends at its first hit and does not slide.
        if (!sideways)
        {
            flags |= motion.y > 0.0f ? kControllerCollisionUp : kControllerCollisionDown;
            break;
        }
        // The limit is compared with the upward part of the normal, so it is a cosine: 0.7071
        // stands for 45 degrees, and a smaller normal.y is steeper.
        if (normal.y < m_SlopeLimit)
        {
            flags |= kControllerCollisionSides;
            // With limit 0.7, normal (0.8, 0.6, 0) is too steep; its y becomes 0 and scaling gives
            // (1, 0, 0), a plain wall. A downward part is kept, so an overhang can still press the
            // motion down.
            normal.y = std::min(normal.y, 0.0f);
            float horizontal = KitLength(normal);
            if (horizontal < kControllerEpsilon)
                break;
            normal = KitScale(normal, 1.0f / horizontal);
        }
        // Removes the part of the unused motion that runs into the surface. With (1.5, 0, 0) left
        // and normal (-0.6, 0, 0.8), the dot is -0.9 and the new motion is (0.96, 0, 0.72), along
        // the wall. On a walkable slope the normal still points up, so the result climbs it.
        Vector3f left = KitScale(remaining, 1.0f - travel / length);
        remaining = KitAdd(left, KitScale(normal, -KitDot(left, normal)));
        // In a corner the slides can turn the motion back on itself. Stopping here keeps the
        // capsule from jittering between two walls.
        if (KitDot(remaining, motion) <= 0.0f)
            break;
    }
    return flags;
}

// Moves by the displacement as far as obstacles allow and returns the sides on which it was
// blocked. A move shorter than minDistance, or of zero length, returns 0 and changes nothing.
uint32_t CapsuleController::Move(const Vector3f& displacement, float minDistance, float, const ControllerFilters& filters)
{
    float moveLength = KitLength(displacement);
    if (moveLength < minDistance || moveLength <= 0.0f)
        return 0;
    Vector3f moveDir = KitScale(displacement, 1.0f / moveLength);
    Vector3f horizontal(displacement.x, 0.0f, displacement.z);
    // The vertical motion is split so that at most one of up and down is above zero.
    float up = std::max(displacement.y, 0.0f);
    float down = std::max(-displacement.y, 0.0f);
    bool hasHorizontal = KitLength(horizontal) > 0.0f;

    uint32_t flags = 0;
    Vector3f end = m_Position;
    // The first attempt may use the step offset and the second goes without it. Both start from
    // the stored position.
    for (int attempt = 0; attempt < 2; ++attempt)
    {
        float step = attempt == 0 && hasHorizontal ? m_StepOffset : 0.0f;
        Vector3f position = m_Position;
        // Cleared per attempt, so the result describes the attempt whose end position is kept.
        flags = 0;
        float climbed = 0.0f;
        if (step + up > 0.0f)
        {
            Vector3f start = position;
            flags |= SlideMove(position, Vector3f(0.0f, step + up, 0.0f), false, filters, moveDir, moveLength);
            // Only the rise owed to the step is taken back later. With step 0.3 and an upward
            // motion of 0.5, a free rise of 0.8 gives climbed 0.3, and the down pass leaves the
            // wanted 0.5. Under a ceiling that allows 0.1, climbed is 0.1.
            climbed = std::min(step, position.y - start.y);
        }
        if (hasHorizontal)
            flags |= SlideMove(position, horizontal, true, filters, moveDir, moveLength);
        bool steepLanding = false;
        if (climbed + down > 0.0f)
        {
            Vector3f before = position;
            uint32_t downFlags = 0;
            QueryHit hit;
            CapsuleController* other = nullptr;
            Vector3f delta(0.0f, -(climbed + down), 0.0f);
            // A single sweep without sliding, so the capsule rests where it lands and does not
            // glide down a slope.
            if (SweepCapsule(position, delta, filters, hit, &other))
            {
                position.y -= std::max(0.0f, hit.distance - kControllerEpsilon);
                ReportHit(hit, other, moveDir, moveLength);
                downFlags |= kControllerCollisionDown;
                // Decides below whether the attempt counts. Landing on a stair gives a normal near
                // (0, 1, 0) and passes; a steep face can fail.
                steepLanding = hit.normal.y < m_SlopeLimit;
            }
            else
                position = KitAdd(position, delta);
            flags |= downFlags;
            (void)before;
        }
        end = position;
        // A step that lands on ground too steep to stand on, above where the
        // move began, is not taken: the move is done again without it.
        if (step > 0.0f && steepLanding && end.y > m_Position.y + kControllerEpsilon)
            continue;
        // The second attempt has step 0 and cannot meet the test above, so the loop ends here with
        // a valid end position.
        break;
    }
    // The actor is placed once, after all passes, so the scene never holds the raised position in
    // between.
    SetPosition(end);
    return flags;
}
} // namespace PhysicsKit
