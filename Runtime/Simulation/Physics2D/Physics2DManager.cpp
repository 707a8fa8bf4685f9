/*
 * Runs the 2D physics service on one Box2D world held in s_World2D. A fixed step applies
 * effectors, saves previous poses, steps the world, writes body poses back into the transforms and
 * then reports contacts; Interpolate later moves the transforms to poses between or beyond the
 * stepped ones. The queries build on one another: the 3D ray uses the linecast, and the linecast
 * can use the point overlap, with QueryFilter2D deciding which fixtures count. Without a world the
 * getters return null, Step does nothing and the queries find no hits.
 */
#include "Runtime/Simulation/Physics2D/Physics2DManager.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

#include <box2d/b2_body.h>
#include <box2d/b2_contact.h>
#include <box2d/b2_fixture.h>
#include <box2d/b2_world.h>

#include "Runtime/Objects/BaseClasses/BaseObject.h"
#include "Runtime/Objects/BaseClasses/GameObject.h"
#include "Runtime/Objects/BaseClasses/TimeManager.h"
#include "Runtime/Objects/BaseClasses/Transform.h"
#include "Core/Math/Rotation.h"
#include "Runtime/Simulation/Physics2D/Collider2D.h"
#include "Runtime/Simulation/Physics2D/Contacts2D.h"
#include "Runtime/Simulation/Physics2D/Effector2D.h"
#include "Runtime/Simulation/Physics2D/Joint2D.h"
#include "Runtime/Simulation/Physics2D/Physics2DSettings.h"
#include "Runtime/Simulation/Physics2D/Rigidbody2D.h"
#include "Runtime/Device/Hooks/ModuleInterfaces.h"

namespace
{
// The world record: the world, its ground body, listener and filter.
struct PhysicsWorld2D
{
    IPhysics2D* physics = nullptr;
    // Box2D keeps raw pointers to the listener and filter below, so the record must stay at one
    // address while the world lives; s_World2D holds it on the heap.
    std::unique_ptr<b2World> world;
    b2Body* ground = nullptr;
    CollisionListener2D listener;
    ContactFilter2D filter;
};

std::unique_ptr<PhysicsWorld2D> s_World2D;
CollisionScript2DConverter s_CollisionScript2DConverter = nullptr;

void BuildWorld2D(PhysicsWorld2D& record, const Vector2f& gravity)
{
    record.world = std::make_unique<b2World>(b2Vec2(gravity.x, gravity.y));
    record.world->SetContactListener(&record.listener);
    record.world->SetContactFilter(&record.filter);
    b2BodyDef ground;
    record.ground = record.world->CreateBody(&ground);
}

bool IsFinite2D(float value)
{
    return std::isfinite(value);
}

Quaternionf RotationAboutZ(float angle)
{
    return Quaternionf(0.0f, 0.0f, std::sin(angle * 0.5f), std::cos(angle * 0.5f));
}

// The transform's rotation with its twist about world z replaced by angle.
Quaternionf WithTwist(const Quaternionf& q, float angle)
{
    // Multiplying on the left turns about the world axis, so tilt about x and y survives. With a
    // twist of 0.5 and a target of 0.8, the extra turn is 0.3 radians.
    const float twist = 2.0f * std::atan2(q.z, q.w);
    return RotationAboutZ(angle - twist) * q;
}

// What every query asks of a fixture before it counts.
struct QueryFilter2D
{
    int layerMask;
    float minDepth;
    float maxDepth;
    bool hitTriggers;

    QueryFilter2D(int mask, float low, float high) : layerMask(mask)
    {
        const float largest = std::numeric_limits<float>::max();
        minDepth = low == -std::numeric_limits<float>::infinity() ? -largest : low;
        maxDepth = high == std::numeric_limits<float>::infinity() ? largest : high;
        // Bounds may come in either order: a ray going down in z passes 10 and -10, which become
        // -10 and 10.
        if (!(minDepth < maxDepth))
            std::swap(minDepth, maxDepth);
        const Physics2DSettings* settings = GetPhysics2DSettings();
        hitTriggers = settings == nullptr || settings->m_RaycastsHitTriggers;
    }

    // Returns the collider when the fixture passes, otherwise null. The fixture's user data must
    // hold a Collider2D pointer or zero, since it is cast without a check.
    Collider2D* Accept(b2Fixture* fixture) const
    {
        if (fixture->IsSensor() && !hitTriggers)
            return nullptr;
        Collider2D* collider = reinterpret_cast<Collider2D*>(fixture->GetUserData().pointer);
        if (collider == nullptr || collider->GetGameObjectPtr() == nullptr)
            return nullptr;
        // Layer 5 with mask 32 gives 32 >> 5 = 1 and passes; layer 4 gives 2, whose low bit is 0.
        // The unsigned cast keeps sign extension out of the shift for masks such as -1.
        if (((uint32_t(layerMask) >> collider->GetGameObject().GetLayer()) & 1u) == 0)
            return nullptr;
        const float z = collider->GetDepth();
        return z >= minDepth && z <= maxDepth ? collider : nullptr;
    }
};

// Collects the colliders whose shape contains the point. The filter and the result list are held
// by reference, so both must outlive the query.
class OverlapPointQuery2D : public b2QueryCallback
{
public:
    OverlapPointQuery2D(const Vector2f& point, const QueryFilter2D& filter, std::vector<Collider2D*>& results)
        : m_Point(point.x, point.y), m_Filter(filter), m_Results(results)
    {
    }

    bool ReportFixture(b2Fixture* fixture) override
    {
        Collider2D* collider = m_Filter.Accept(fixture);
        // A collider can own several fixtures but is listed once. One that failed TestPoint is not
        // in the list, so another of its fixtures can still add it.
        if (collider == nullptr || std::find(m_Results.begin(), m_Results.end(), collider) != m_Results.end())
            return true;
        if (fixture->TestPoint(m_Point))
            m_Results.push_back(collider);
        return true;
    }

private:
    b2Vec2 m_Point;
    const QueryFilter2D& m_Filter;
    std::vector<Collider2D*>& m_Results;
};

// Keeps the nearest hit of each collider along the segment. The list may already hold the start
// hits from QueryLinecast, so the search for an existing entry covers those too.
class Raycast2DQuery : public b2RayCastCallback
{
public:
    Raycast2DQuery(const Vector2f& start, const QueryFilter2D& filter, std::vector<RaycastHit2D>& results)
        : m_Start(start), m_Filter(filter), m_Results(results)
    {
    }

    float ReportFixture(b2Fixture* fixture, const b2Vec2& point, const b2Vec2& normal, float fraction) override
    {
        Collider2D* collider = m_Filter.Accept(fixture);
        // Returning -1 tells Box2D to pass over this fixture and carry on with the ray unchanged.
        if (collider == nullptr)
            return -1.0f;
        RaycastHit2D hit;
        hit.m_Point = hit.m_Centroid = Vector2f(point.x, point.y);
        hit.m_Normal = Vector2f(normal.x, normal.y);
        hit.m_Fraction = fraction;
        hit.m_Distance = fraction > 0.0f ? std::hypot(point.x - m_Start.x, point.y - m_Start.y) : 0.0f;
        hit.m_Collider = collider;
        for (RaycastHit2D& existing : m_Results)
            if (existing.m_Collider == collider)
            {
                // Reports do not come in order along the ray, so a later one can be nearer: 0.3
                // replaces a stored 0.6.
                if (fraction < existing.m_Fraction)
                    existing = hit;
                return 1.0f;
            }
        m_Results.push_back(hit);
        // Returning 1 keeps the ray at full length, so farther colliders are reported too;
        // returning the fraction would clip it at this hit.
        return 1.0f;
    }

private:
    Vector2f m_Start;
    const QueryFilter2D& m_Filter;
    std::vector<RaycastHit2D>& m_Results;
};
} // namespace

void SetCollisionScript2DConverter(CollisionScript2DConverter converter)
{
    s_CollisionScript2DConverter = converter;
}

CollisionScript2DConverter GetCollisionScript2DConverter()
{
    return s_CollisionScript2DConverter;
}

// ---- World record ----------------------------------------------------------------

b2World* GetWorld2D()
{
    return s_World2D != nullptr ? s_World2D->world.get() : nullptr;
}

b2Body* GetGroundBody2D()
{
    return s_World2D != nullptr ? s_World2D->ground : nullptr;
}

CollisionListener2D* GetCollisionListener2D()
{
    return s_World2D != nullptr ? &s_World2D->listener : nullptr;
}

Physics2DManager* GetPhysics2DManager()
{
    return static_cast<Physics2DManager*>(GetIPhysics2D());
}

void CreatePhysicsWorld2D(const Vector2f& gravity)
{
    s_World2D = std::make_unique<PhysicsWorld2D>();
    s_World2D->physics = GetIPhysics2D();
    BuildWorld2D(*s_World2D, gravity);
}

// Does nothing when there is no world, so the settings' clean-up and the module's clean-up can
// both call it.
void DestroyPhysicsWorld2D()
{
    if (s_World2D == nullptr)
        return;
    s_World2D->world->DestroyBody(s_World2D->ground);
    // The world goes while the listener and filter it points to still exist. Members are destroyed
    // in reverse order of declaration, which would otherwise end those two before the world.
    s_World2D->world.reset();
    s_World2D.reset();
}

void RecreateEmptyWorld2D()
{
    if (s_World2D == nullptr)
        return;
    b2World& world = *s_World2D->world;
    b2Body* ground = s_World2D->ground;
    // The ground body itself counts as one. Anything beyond it keeps the world, because replacing
    // the world would leave pointers to its bodies and joints dangling.
    if (world.GetBodyCount() > 1 || world.GetJointCount() != 0 || ground->GetFixtureList() != nullptr || ground->GetJointList() != nullptr)
        return;
    const Physics2DSettings* settings = GetPhysics2DSettings();
    const Vector2f gravity = settings != nullptr ? settings->m_Gravity : Vector2f(0.0f, -9.81f);
    DestroyPhysicsWorld2D();
    CreatePhysicsWorld2D(gravity);
}

// ---- Manager -------------------------------------------------------------------------

Physics2DManager::Physics2DManager() = default;
Physics2DManager::~Physics2DManager() = default;

// Puts the lower instance ID first, so a pair has one key whichever way round it is asked: IDs 12
// and 7 give (7, 12) both times. Both pointers must be non-null, because the IDs are read from
// them.
Physics2DManager::ColliderPair Physics2DManager::OrderedPair(const Collider2D* a, const Collider2D* b)
{
    return a->GetInstanceID() <= b->GetInstanceID() ? ColliderPair(a, b) : ColliderPair(b, a);
}

// Files the body under its current hierarchy depth. Calling it again moves the body to its new
// bucket, so it is not listed twice after a change of parent.
void Physics2DManager::AddRigidbody(Rigidbody2D& body)
{
    if (body.m_Bucket >= 0)
    {
        std::vector<Rigidbody2D*>& old = m_Buckets[body.m_Bucket];
        old.erase(std::find(old.begin(), old.end(), &body));
    }
    int depth = body.GetGameObjectPtr() != nullptr ? body.GetTransform().GetDepth() : 0;
    // Depths from 63 up share the last bucket: depth 70 goes to bucket 63.
    body.m_Bucket = std::min(depth, kDepthBuckets - 1);
    m_Buckets[body.m_Bucket].push_back(&body);
    m_InterpolationDirty = true;
}

void Physics2DManager::RemoveRigidbody(Rigidbody2D& body)
{
    if (body.m_Bucket >= 0)
    {
        std::vector<Rigidbody2D*>& bucket = m_Buckets[body.m_Bucket];
        bucket.erase(std::find(bucket.begin(), bucket.end(), &body));
        body.m_Bucket = -1;
    }
    // The body leaves the interpolation list at once, not at the rebuild in the next step; until
    // then Interpolate and the start of Step would still use its pointer.
    auto it = std::find(m_Interpolated.begin(), m_Interpolated.end(), &body);
    if (it != m_Interpolated.end())
        m_Interpolated.erase(it);
    m_InterpolationDirty = true;
}

void Physics2DManager::AddEffector(Effector2D& effector)
{
    // Removing first keeps an effector from being listed twice. Inserting at the front makes the
    // latest one added the first to apply in Step.
    RemoveEffector(effector);
    m_Effectors.insert(m_Effectors.begin(), &effector);
}

void Physics2DManager::RemoveEffector(Effector2D& effector)
{
    auto it = std::find(m_Effectors.begin(), m_Effectors.end(), &effector);
    if (it != m_Effectors.end())
        m_Effectors.erase(it);
}

bool Physics2DManager::IsIgnoredPair(const Collider2D* a, const Collider2D* b) const
{
    if (a == nullptr || b == nullptr || a == b || m_IgnoredPairs.empty())
        return false;
    return m_IgnoredPairs.count(OrderedPair(a, b)) != 0;
}

void Physics2DManager::IgnoreCollision(Collider2D& a, Collider2D& b, bool ignore)
{
    if (&a == &b)
        return;
    if (ignore)
        m_IgnoredPairs.insert(OrderedPair(&a, &b));
    else
        m_IgnoredPairs.erase(OrderedPair(&a, &b));
}

// Compares addresses without reading the stored colliders. Pairs are keyed by address, so an entry
// left behind could match a later collider allocated at the same place.
void Physics2DManager::RemoveIgnoredPairs(const Collider2D& collider)
{
    for (auto it = m_IgnoredPairs.begin(); it != m_IgnoredPairs.end();)
        it = it->first == &collider || it->second == &collider ? m_IgnoredPairs.erase(it) : std::next(it);
}

void Physics2DManager::Simulate()
{
    TimeManager* time = GetTimeManagerPtr();
    if (time != nullptr)
        Step(time->GetFixedDeltaTime());
}

namespace
{
// Box2D caps a step's motion with its built-in limits only; limits from the
// settings that are tighter are applied to the velocities the step starts
// with, scaled the way its solver scales them.
void LimitStepMotion(b2World& world, float dt)
{
    const Physics2DTuning& tuning = GetPhysics2DTuning();
    // A limit matters here only if it is tighter than Box2D's own. Limits are per step, not per
    // second: they are compared with dt times the velocity.
    bool translation = tuning.maxTranslation < b2_maxTranslation;
    bool rotation = tuning.maxRotation < b2_maxRotation;
    if (!translation && !rotation)
        return;
    for (b2Body* body = world.GetBodyList(); body != nullptr; body = body->GetNext())
    {
        if (body->GetType() == b2_staticBody || !body->IsAwake())
            continue;
        b2Vec2 move = dt * body->GetLinearVelocity();
        // With a limit of 1, dt 0.02 and speed 100 the move is 2, so the velocity is halved to 50.
        // A move over the limit is longer than zero, so the division is defined.
        if (translation && b2Dot(move, move) > tuning.maxTranslationSquared)
            body->SetLinearVelocity((tuning.maxTranslation / move.Length()) * body->GetLinearVelocity());
        float turn = dt * body->GetAngularVelocity();
        if (rotation && turn * turn > tuning.maxRotationSquared)
            body->SetAngularVelocity((tuning.maxRotation / std::fabs(turn)) * body->GetAngularVelocity());
    }
}
} // namespace

// The order matters: effectors act before the world step so that it includes their effect,
// previous poses are saved before it so that Interpolate can blend across it, and contacts are
// reported last, when the transforms already show the new poses.
void Physics2DManager::Step(float dt)
{
    b2World* world = GetWorld2D();
    if (world == nullptr)
        return;
    // A copy, so effectors added or removed while an effect is applied cannot invalidate the loop.
    std::vector<Effector2D*> effectors = m_Effectors;
    for (Effector2D* effector : effectors)
        if (!effector->GetContacts().empty())
            effector->ApplyEffect(dt);
    for (Rigidbody2D* body : m_Interpolated)
    {
        if (!body->IsBodyActive())
            continue;
        if (body->m_Interpolate != 0)
            body->SavePreviousPose();
        else
            body->m_PreviousPoseValid = false;
    }

    LimitStepMotion(*world, dt);
    UpdateSpringJoints2D(*world);
    const Physics2DSettings* settings = GetPhysics2DSettings();
    world->Step(dt, settings != nullptr ? settings->m_VelocityIterations : 8, settings != nullptr ? settings->m_PositionIterations : 3);
    s_World2D->listener.UpdateSensorPairsWithoutDynamicBody(*world, s_World2D->filter);

    m_TransformMessages = false;
    // The list is refilled inside the write-back loop, ahead of the sleep test, so a sleeping body
    // with interpolation on is listed as well.
    if (m_InterpolationDirty)
        m_Interpolated.clear();
    // Shallow buckets go first, so a parent's pose is in place before its children's are written;
    // moving the parent later would carry the children away from their bodies.
    for (std::vector<Rigidbody2D*>& bucket : m_Buckets)
        for (Rigidbody2D* body : bucket)
        {
            if (!body->IsBodyActive())
                continue;
            body->RestoreAngularMotion();
            if (m_InterpolationDirty && body->m_Interpolate != 0)
                m_Interpolated.push_back(body);
            b2Body* b = body->GetBody();
            if (b == nullptr)
                continue;
            const bool awake = b->IsAwake();
            // A body that has just fallen asleep is written once more to store its resting pose.
            // After that m_AwakeAtWriteBack is false and the body is skipped until it wakes.
            if (!awake && !body->m_AwakeAtWriteBack)
                continue;
            body->m_AwakeAtWriteBack = awake;
            if (!IsFinite2D(b->GetPosition().x) || !IsFinite2D(b->GetPosition().y) || !IsFinite2D(b->GetAngle()))
                body->ResetNonFinitePose();
            Transform& transform = body->GetTransform();
            Vector3f position;
            Quaternionf rotation;
            transform.GetPositionAndRotation(position, rotation);
            // Box2D supplies x, y and the twist about z; the transform keeps its own z and its
            // tilt.
            position.x = b->GetPosition().x;
            position.y = b->GetPosition().y;
            rotation = WithTwist(rotation, b->GetAngle());
            body->m_WritingTransform = true;
            transform.SetPositionAndRotation(position, rotation);
            body->m_WritingTransform = false;
            body->m_CurrentPose = body->m_LastSyncedPose = Pose2D{position, rotation};
        }
    m_InterpolationDirty = false;
    // Back on before contacts are reported, so transforms moved by contact callbacks reach the 2D
    // components again.
    m_TransformMessages = true;

    // Immediate destruction is blocked so that objects are not freed while contacts are still
    // being reported. The earlier value is put back, so a block set by a caller stays in force.
    const bool disabled = GetDisableImmediateDestruction();
    SetDisableImmediateDestruction(true);
    s_World2D->listener.ReportContacts();
    SetDisableImmediateDestruction(disabled);
}

// Changes the transforms and m_LastSyncedPose but leaves m_CurrentPose as Step wrote it, so
// repeated calls between two steps start from the same poses.
void Physics2DManager::Interpolate()
{
    if (m_Interpolated.empty())
        return;
    TimeManager* time = GetTimeManagerPtr();
    if (time == nullptr)
        return;
    m_TransformMessages = false;
    m_RigidbodyTransformMessages = false;
    const float elapsed = float(time->GetCurFrameTime()) - float(time->GetCurFixedTime());
    // With a fixed step of 0.02, a last fixed time of 1.00 and a frame time of 1.005, elapsed is
    // 0.005 and ratio is 0.25.
    const float ratio = elapsed / time->GetFixedDeltaTime();
    std::vector<Rigidbody2D*> bodies = m_Interpolated;
    for (Rigidbody2D* body : bodies)
    {
        if (!body->IsBodyActive() || body->m_Interpolate == 0 || !body->m_PreviousPoseValid || body->IsSleeping())
            continue;
        Pose2D pose;
        if (body->m_Interpolate == 1)
        {
            // A ratio of 0.25 with x going from 2 to 4 gives 2.5. The clamp keeps the pose between
            // the two stepped ones when the ratio falls outside 0 to 1.
            const float w = ratio < 0.0f ? 0.0f : std::min(ratio, 1.0f);
            const Vector3f& a = body->m_PreviousPose.position;
            const Vector3f& b = body->m_CurrentPose.position;
            pose.position = Vector3f(w * b.x + (1 - w) * a.x, w * b.y + (1 - w) * a.y, w * b.z + (1 - w) * a.z);
            pose.rotation = QuaternionSlerp(body->m_PreviousPose.rotation, body->m_CurrentPose.rotation, w);
        }
        else
        {
            // Extrapolation moves the position along the velocity and keeps
            // the last stepped rotation.
            const Vector2f velocity = body->GetVelocity();
            const Vector3f& p = body->m_CurrentPose.position;
            pose.position = Vector3f(p.x + elapsed * velocity.x, p.y + elapsed * velocity.y, p.z);
            pose.rotation = body->m_CurrentPose.rotation;
        }
        body->m_WritingTransform = true;
        body->GetTransform().SetPositionAndRotation(pose.position, pose.rotation);
        body->m_WritingTransform = false;
        body->m_LastSyncedPose = pose;
    }
    m_RigidbodyTransformMessages = true;
    m_TransformMessages = true;
}

ScriptingObject* Physics2DManager::CreateCollision2D(const ContactRecord2D& record)
{
    CollisionScript2DConverter converter = GetCollisionScript2DConverter();
    return converter != nullptr ? converter(record) : nullptr;
}

// ---- Queries -------------------------------------------------------------------------

int Physics2DManager::QueryOverlapPointAll(const Vector2f& point, int layerMask, float minDepth, float maxDepth,
                                           std::vector<Collider2D*>& results) const
{
    results.clear();
    b2World* world = GetWorld2D();
    if (world == nullptr)
        return 0;
    QueryFilter2D filter(layerMask, minDepth, maxDepth);
    OverlapPointQuery2D query(point, filter, results);
    // A box without size finds the fixtures whose bounding boxes reach the point; TestPoint then
    // decides on the exact shape.
    b2AABB box;
    box.lowerBound = box.upperBound = b2Vec2(point.x, point.y);
    world->QueryAABB(&query, box);
    // Lowest z first, with ties left in Box2D's report order. QueryOverlapPoint takes its single
    // answer from the front.
    std::stable_sort(results.begin(), results.end(), [](Collider2D* a, Collider2D* b) { return a->GetDepth() < b->GetDepth(); });
    return int(results.size());
}

Collider2D* Physics2DManager::QueryOverlapPoint(const Vector2f& point, int layerMask, float minDepth, float maxDepth) const
{
    std::vector<Collider2D*> results;
    QueryOverlapPointAll(point, layerMask, minDepth, maxDepth, results);
    return results.empty() ? nullptr : results.front();
}

int Physics2DManager::QueryLinecast(const Vector2f& start, const Vector2f& end, int layerMask, std::vector<RaycastHit2D>& results,
                                    float minDepth, float maxDepth) const
{
    results.clear();
    b2World* world = GetWorld2D();
    if (world == nullptr)
        return 0;
    const float dx = end.x - start.x, dy = end.y - start.y;
    const float lengthSquared = dx * dx + dy * dy;
    // A segment this short is handled as a point: it can give start hits, but no ray is cast,
    // since Box2D needs a ray of non-zero length.
    const bool hasLength = lengthSquared > 1.4210855e-14f;
    const Physics2DSettings* settings = GetPhysics2DSettings();
    // Box2D's ray cast gives no hit for a solid shape the ray starts inside, so those colliders
    // are gathered by a point overlap and added ahead of the cast.
    if (settings == nullptr || settings->m_RaycastsStartInColliders)
    {
        std::vector<Collider2D*> inside;
        QueryOverlapPointAll(start, layerMask, minDepth, maxDepth, inside);
        const float length = std::sqrt(lengthSquared);
        // The normal of a start hit points back along the ray: from (0, 0) to (3, 4) it is (-0.6,
        // -0.8).
        const Vector2f back = hasLength ? Vector2f(-dx / length, -dy / length) : Vector2f();
        for (Collider2D* collider : inside)
        {
            RaycastHit2D hit;
            hit.m_Centroid = hit.m_Point = start;
            hit.m_Normal = back;
            hit.m_Collider = collider;
            results.push_back(hit);
        }
    }
    if (hasLength)
    {
        QueryFilter2D filter(layerMask, minDepth, maxDepth);
        Raycast2DQuery query(start, filter, results);
        world->RayCast(&query, b2Vec2(start.x, start.y), b2Vec2(end.x, end.y));
        std::stable_sort(results.begin(), results.end(),
                         [](const RaycastHit2D& a, const RaycastHit2D& b) { return a.m_Fraction < b.m_Fraction; });
    }
    return int(results.size());
}

// Treats each collider as lying flat at its own depth. The ray's projection onto the xy plane
// picks candidates through QueryLinecast, and each candidate is then tested at the point where the
// ray crosses its depth.
int Physics2DManager::QueryRayIntersectionAll(const Vector3f& origin, const Vector3f& direction, int layerMask,
                                              std::vector<RaycastHit2D>& results, float distance) const
{
    results.clear();
    const float length = std::sqrt(direction.x * direction.x + direction.y * direction.y + direction.z * direction.z);
    const Vector3f d = length > 0.0f ? Vector3f(direction.x / length, direction.y / length, direction.z / length) : Vector3f();
    // Infinity times a zero component of d would be NaN and spoil the end point, so an infinite
    // distance becomes a large finite one.
    const float rayLength = distance == std::numeric_limits<float>::infinity() ? 100000.0f : distance;
    const float endZ = origin.z + d.z * rayLength;
    if (std::fabs(origin.z - endZ) <= 1e-6f)
        return 0;
    std::vector<RaycastHit2D> candidates;
    QueryLinecast(Vector2f(origin.x, origin.y), Vector2f(origin.x + d.x * rayLength, origin.y + d.y * rayLength), layerMask, candidates,
                  origin.z, endZ);
    // The ray meets the planes in the order of its own z direction.
    const bool ascending = d.z > 0.0f;
    std::stable_sort(candidates.begin(), candidates.end(), [ascending](const RaycastHit2D& a, const RaycastHit2D& b) {
        return ascending ? a.m_Collider->GetDepth() < b.m_Collider->GetDepth() : a.m_Collider->GetDepth() > b.m_Collider->GetDepth();
    });
    for (RaycastHit2D& candidate : candidates)
    {
        // Guards the division below: with d.z at 5e-7 and a ray length of 100000 the depth range
        // is 0.05, which passes the earlier test.
        if (std::fabs(d.z) <= 1e-6f)
            continue;
        // An origin z of -10, d.z of 0.5 and a collider at depth 0 give t = 20. A collider at or
        // behind the origin gives t of zero or less and is dropped.
        const float t = (candidate.m_Collider->GetDepth() - origin.z) / d.z;
        if (!(t > 0.0f))
            continue;
        const Vector2f point(origin.x + t * d.x, origin.y + t * d.y);
        // The linecast matched somewhere along the projected line, so the actual crossing point
        // still has to lie inside the collider.
        if (!candidate.m_Collider->OverlapPoint(point))
            continue;
        candidate.m_Point = point;
        results.push_back(candidate);
    }
    return int(results.size());
}

// Returns the first hit in ray order; hit is left unchanged when nothing is met.
bool Physics2DManager::GetRayIntersection(const Vector3f& origin, const Vector3f& direction, int layerMask, RaycastHit2D& hit,
                                          float distance)
{
    std::vector<RaycastHit2D> results;
    if (QueryRayIntersectionAll(origin, direction, layerMask, results, distance) == 0)
        return false;
    hit = results.front();
    return true;
}

// A collider attached to a rigid body answers with the body's game object, which can differ from
// the collider's own.
GameObject* Physics2DManager::GetRayHitGameObject(const RaycastHit2D& hit)
{
    if (hit.m_Collider == nullptr)
        return nullptr;
    if (Rigidbody2D* body = hit.m_Collider->GetAttachedRigidbody())
        return body->GetGameObjectPtr();
    return hit.m_Collider->GetGameObjectPtr();
}
