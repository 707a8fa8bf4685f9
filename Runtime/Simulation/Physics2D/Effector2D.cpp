/*
 * Implements the effectors: forces, drag, one-way passage and conveyor drive for bodies that touch
 * a collider marked as used by an effector. Contact callbacks enter through the free functions,
 * which look at the contact once from each side and pass a record to the effector found there.
 * Effectors that act over time keep these records in their contact list, and ApplyEffect walks
 * that list with the time step. The platform effector keeps no list and decides everything when
 * the contact begins. A record holds plain pointers to Box2D objects, so EffectorEndContact must
 * run before the contact goes away.
 */
#include "Runtime/Simulation/Physics2D/Effector2D.h"

#include <algorithm>
#include <cmath>

#include <box2d/b2_body.h>
#include <box2d/b2_contact.h>
#include <box2d/b2_fixture.h>

#include "Runtime/Objects/BaseClasses/GameObject.h"
#include "Runtime/Objects/BaseClasses/Transform.h"
#include "Core/Serialize/TransferKinds.h"
#include "Core/Serialize/TypeTreeConversion.h"
#include "Core/Math/Rotation.h"
#include "Runtime/Simulation/Physics2D/Collider2D.h"
#include "Runtime/Simulation/Physics2D/Contacts2D.h"
#include "Runtime/Simulation/Physics2D/Physics2DManager.h"

namespace
{
const float kEffectorDegreesToRadians = 0.017453292f;

// Also catches NaN: its comparison with low is false, so the result is low. With limits 0 and 1,
// -3 and NaN give 0, and 7 gives 1.
float ClampEffector2D(float value, float low, float high)
{
    return value >= low ? std::min(value, high) : low;
}

// The fixture's user data must hold exactly a Collider2D pointer, as the cast neither checks nor
// adjusts it. Zero user data gives null, which the callers test for.
Collider2D* EffectorColliderOf(b2Fixture* fixture)
{
    return reinterpret_cast<Collider2D*>(fixture->GetUserData().pointer);
}

// The record of one direction of a contact, when the first collider is
// used by an effector.
bool MakeEffectorContact(b2Contact* contact, bool effectorIsA, EffectorContact& record, Effector2D*& effector)
{
    // The effector may sit on either fixture, so the sides are swapped here once, and later code
    // reads own and other without asking which is A.
    b2Fixture* own = effectorIsA ? contact->GetFixtureA() : contact->GetFixtureB();
    b2Fixture* other = effectorIsA ? contact->GetFixtureB() : contact->GetFixtureA();
    Collider2D* ownCollider = EffectorColliderOf(own);
    Collider2D* otherCollider = EffectorColliderOf(other);
    // On false, record and effector stay untouched. Whether the effector is enabled is left to the
    // callers, because the contact list needs disabled ones too.
    if (ownCollider == nullptr || otherCollider == nullptr || !ownCollider->GetUsedByEffector() ||
        ownCollider->GetAttachedEffector() == nullptr)
        return false;
    effector = ownCollider->GetAttachedEffector();
    record.effectorBody = ownCollider->GetBody();
    record.effectorCollider = ownCollider;
    record.effectorFixture = own;
    // The child index tells the parts of one shape apart, such as the edges of a chain; it must
    // come from the same side as the fixture.
    record.effectorChild = effectorIsA ? contact->GetChildIndexA() : contact->GetChildIndexB();
    record.otherBody = otherCollider->GetBody();
    record.otherCollider = otherCollider;
    record.otherFixture = other;
    record.otherChild = effectorIsA ? contact->GetChildIndexB() : contact->GetChildIndexA();
    record.contact = contact;
    record.effectorIsFixtureA = effectorIsA;
    return true;
}

// World-space middle of the child's bounding box, which is not the centre of mass: a triangle
// (0,0), (3,0), (0,3) gives (1.5,1.5), while its centroid is (1,1). A force applied there can
// therefore turn the body.
b2Vec2 ShapeBoundsCentre2D(b2Fixture* fixture, int32 child, const b2Body& body)
{
    b2AABB box;
    fixture->GetShape()->ComputeAABB(&box, body.GetTransform(), child);
    return box.GetCenter();
}

// The drags every pushing effector applies, after its force.
void ApplyEffectorDrag(b2Body& body, float drag, float angularDrag, float dt)
{
    // Kinematic bodies are slowed too; the callers limit only the force to dynamic ones.
    if (body.GetType() == b2_staticBody)
        return;
    // Dividing by 1 + drag * dt slows the body without ever reversing it, however large the drag.
    // Drag 5 with dt 0.02 leaves 1 / 1.1, about 91% of the velocity.
    if (drag > 0.0f)
        body.SetLinearVelocity((1.0f / (1.0f + drag * dt)) * body.GetLinearVelocity());
    if (angularDrag > 0.0f && !body.IsFixedRotation())
        body.SetAngularVelocity(body.GetAngularVelocity() * (1.0f / (1.0f + angularDrag * dt)));
}

// One direction of the filter: whether self's effector accepts other. A collider not used by an
// effector accepts everything, but one that is marked and has no effector attached accepts
// nothing.
bool PassesEffectorMask(const Collider2D& self, const Collider2D& other)
{
    if (!self.GetUsedByEffector())
        return true;
    const Effector2D* effector = self.GetAttachedEffector();
    // The other collider's layer picks the mask bit: layer 3 passes a mask of 8, as 8 >> 3 leaves
    // bit 0 set. The game object is tested for null first because the layer is read through it.
    if (effector == nullptr || effector->IgnoresCollider(&other) || other.GetGameObjectPtr() == nullptr ||
        ((effector->m_ColliderMask.m_Bits >> other.GetGameObject().GetLayer()) & 1u) == 0)
        return false;
    // Effectors work on bodies that can move, so a collider on a static body, or on none, is
    // turned away.
    const b2Body* body = other.GetBody();
    return body != nullptr && body->GetType() != b2_staticBody;
}
} // namespace

// One xorshift step: the four words shift along and a new w is mixed from the oldest and the
// newest. Its low 23 bits are scaled to a value from 0 to 1, so a variation only adds in the
// direction of its own sign.
float EffectorRandom::Next()
{
    const uint32_t t = x ^ (x << 11);
    x = y;
    y = z;
    z = w;
    w = w ^ (w >> 19) ^ t ^ (t >> 8);
    return float(w & 0x7FFFFF) * 1.1920930e-7f;
}

// ---- Entry points ----------------------------------------------------------------------

bool EffectorShouldCollide(const Collider2D& a, const Collider2D& b)
{
    if (!a.GetEnabled() || !b.GetEnabled())
        return false;
    // Both directions must agree: when each collider has an effector, either mask can refuse the
    // pair.
    return PassesEffectorMask(a, b) && PassesEffectorMask(b, a);
}

void EffectorBeginContact(b2Contact* contact)
{
    for (bool effectorIsA : {true, false})
    {
        // Built afresh for each side, so when both colliders have effectors each gets a record
        // seen from its own side.
        EffectorContact record;
        Effector2D* effector = nullptr;
        if (!MakeEffectorContact(contact, effectorIsA, record, effector))
            continue;
        // Listed even while the effector is disabled, so that bodies already inside are known if
        // it is enabled before they leave. The list takes a copy; changes OnBeginContact makes to
        // its record do not reach it.
        if (effector->UsesContactList())
            effector->GetContacts().push_back(record);
        if (effector->GetEnabled())
            effector->OnBeginContact(record);
    }
}

void EffectorPreSolve(b2Contact* contact)
{
    for (bool effectorIsA : {true, false})
    {
        EffectorContact record;
        Effector2D* effector = nullptr;
        if (MakeEffectorContact(contact, effectorIsA, record, effector) && effector->GetEnabled())
            effector->OnPreSolve(record);
    }
}

void EffectorEndContact(b2Contact* contact)
{
    for (b2Fixture* fixture : {contact->GetFixtureA(), contact->GetFixtureB()})
    {
        // The used-by-effector mark is deliberately not asked here: a record listed while it was
        // set must still go if it has been cleared since.
        Collider2D* collider = EffectorColliderOf(fixture);
        Effector2D* effector = collider != nullptr ? collider->GetAttachedEffector() : nullptr;
        if (effector == nullptr)
            continue;
        std::vector<EffectorContact>& contacts = effector->GetContacts();
        auto it = std::find_if(contacts.begin(), contacts.end(), [contact](const EffectorContact& c) { return c.contact == contact; });
        // Nothing is found for effectors without a contact list, or when the contact began before
        // the collider had this effector.
        if (it != contacts.end())
            contacts.erase(it);
    }
}

// ---- Effector2D ------------------------------------------------------------------------

Effector2D::Effector2D(MemLabelIdentifier label, ObjectCreationMode mode) : Behaviour(label, mode) {}
Effector2D::~Effector2D() = default;

void Effector2D::CleanupBeforeDestroy()
{
    // Done before the base class cleans up, and without asking UsesContactList. The manager can be
    // null, hence the test.
    if (Physics2DManager* manager = GetPhysics2DManager())
        manager->RemoveEffector(*this);
    Super::CleanupBeforeDestroy();
}

void Effector2D::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    Super::AwakeAfterLoad(mode);
    // The mask may have changed with the loaded values, so the colliders are filtered again. Other
    // modes leave the existing pairs as they are.
    if (mode == 0 || (mode & 4) != 0 || (mode & 16) != 0)
        RefilterColliders();
}

// Restores settings only; the contacts in progress and the random sequence carry on.
void Effector2D::Reset()
{
    Super::Reset();
    m_UseColliderMask = true;
    m_ColliderMask = BitField();
}

void Effector2D::AddToManager()
{
    if (UsesContactList())
        if (Physics2DManager* manager = GetPhysics2DManager())
            manager->AddEffector(*this);
}

void Effector2D::RemoveFromManager()
{
    if (UsesContactList())
        if (Physics2DManager* manager = GetPhysics2DManager())
            manager->RemoveEffector(*this);
}

// Box2D keeps its answer for an existing pair until a fixture is refiltered, so a new mask reaches
// touching pairs only through this. It visits the enabled colliders on the same game object that
// are used by an effector and have shapes.
void Effector2D::RefilterColliders()
{
    if (!GetEnabled() || GetGameObjectPtr() == nullptr)
        return;
    GameObject& gameObject = GetGameObject();
    for (int i = 0; i < gameObject.GetComponentCount(); ++i)
    {
        Component& component = gameObject.GetComponentAtIndex(i);
        if (!component.IsDerivedFrom<Collider2D>())
            continue;
        Collider2D& collider = static_cast<Collider2D&>(component);
        if (collider.GetEnabled() && collider.GetUsedByEffector() && !collider.GetShapes().empty())
            collider.RefilterFixtures();
    }
}

// ---- AreaEffector2D --------------------------------------------------------------------

AreaEffector2D::AreaEffector2D(MemLabelIdentifier label, ObjectCreationMode mode) : Effector2D(label, mode) {}
AreaEffector2D::~AreaEffector2D() = default;

void AreaEffector2D::InitializeClass()
{
    // Lets data that names the field m_ForceDirection fill m_ForceAngle.
    RegisterAllowNameConversion("AreaEffector2D", "m_ForceDirection", "m_ForceAngle");
}

void AreaEffector2D::Reset()
{
    Super::Reset();
    m_UseGlobalAngle = false;
    m_ForceAngle = 0.0f;
    m_ForceMagnitude = 10.0f;
    m_ForceVariation = m_Drag = m_AngularDrag = 0.0f;
    m_ForceTarget = 0;
}

// Brings edited or loaded values into range. The angle stays within one turn either way, drags
// cannot be negative (that would speed bodies up), and an unknown target falls back to 0, the
// centre of mass.
void AreaEffector2D::CheckConsistency()
{
    Super::CheckConsistency();
    m_ForceAngle = ClampEffector2D(m_ForceAngle, -359.9999f, 359.9999f);
    m_ForceMagnitude = ClampEffector2D(m_ForceMagnitude, -1000000.0f, 1000000.0f);
    m_ForceVariation = ClampEffector2D(m_ForceVariation, -1000000.0f, 1000000.0f);
    m_Drag = ClampEffector2D(m_Drag, 0.0f, 1000000.0f);
    m_AngularDrag = ClampEffector2D(m_AngularDrag, 0.0f, 1000000.0f);
    if (m_ForceTarget > 1)
        m_ForceTarget = 0;
}

void AreaEffector2D::ApplyEffect(float dt)
{
    // Drawn once per step, so all bodies in the area feel the same force in that step.
    const float magnitude = m_ForceMagnitude + m_ForceVariation * m_Random.Next();
    float theta = m_ForceAngle * kEffectorDegreesToRadians;
    if (!m_UseGlobalAngle)
    {
        // Twice atan2(z, w) is the turn about the z axis. Rotated by 90 degrees, z and w are both
        // about 0.707, which gives pi / 2; a force angle of 0 then pushes along world +y.
        const Quaternionf q = static_cast<Transform*>(GetGameObject().GetTransform())->GetRotation();
        theta += 2.0f * std::atan2(q.z, q.w);
    }
    const b2Vec2 force(magnitude * std::cos(theta), magnitude * std::sin(theta));
    // Works per contact, not per body: a body inside with two fixtures has two records and takes
    // force and drag for each.
    for (EffectorContact& record : m_Contacts)
    {
        b2Body& body = *record.otherBody;
        if (body.GetType() == b2_dynamicBody)
        {
            // Pushing at the bounds centre can spin the body; pushing at the centre of mass
            // cannot. Either way a sleeping body is woken.
            if (m_ForceTarget == 1)
                body.ApplyForce(force, ShapeBoundsCentre2D(record.otherFixture, record.otherChild, body), true);
            else
                body.ApplyForceToCenter(force, true);
        }
        ApplyEffectorDrag(body, m_Drag, m_AngularDrag, dt);
    }
}

// ---- PointEffector2D -------------------------------------------------------------------

PointEffector2D::PointEffector2D(MemLabelIdentifier label, ObjectCreationMode mode) : Effector2D(label, mode) {}
PointEffector2D::~PointEffector2D() = default;

void PointEffector2D::Reset()
{
    Super::Reset();
    m_ForceMagnitude = -10.0f;
    m_ForceVariation = 0.0f;
    m_DistanceScale = 1.0f;
    m_Drag = m_AngularDrag = 0.0f;
    m_ForceSource = m_ForceTarget = m_ForceMode = 0;
}

void PointEffector2D::CheckConsistency()
{
    Super::CheckConsistency();
    m_ForceMagnitude = ClampEffector2D(m_ForceMagnitude, -1000000.0f, 1000000.0f);
    m_ForceVariation = ClampEffector2D(m_ForceVariation, -1000000.0f, 1000000.0f);
    // Kept above zero so that distance still counts in the divided modes.
    m_DistanceScale = ClampEffector2D(m_DistanceScale, 0.0001f, 1000000.0f);
    m_Drag = ClampEffector2D(m_Drag, 0.0f, 1000000.0f);
    m_AngularDrag = ClampEffector2D(m_AngularDrag, 0.0f, 1000000.0f);
    if (m_ForceSource > 1)
        m_ForceSource = 0;
    if (m_ForceTarget > 1)
        m_ForceTarget = 0;
    // Values beyond the last mode become 2, the inverse square, unlike source and target, which
    // fall back to 0.
    if (m_ForceMode > 2)
        m_ForceMode = 2;
}

void PointEffector2D::ApplyEffect(float dt)
{
    const float magnitude = m_ForceMagnitude + m_ForceVariation * m_Random.Next();
    for (EffectorContact& record : m_Contacts)
    {
        b2Body& effectorBody = *record.effectorBody;
        b2Body& body = *record.otherBody;
        b2Vec2 source;
        // Source 1 is the bounds centre of the touched shape. Otherwise a moving effector uses its
        // body's position and a static one its collider's transform.
        if (m_ForceSource == 1)
            source = ShapeBoundsCentre2D(record.effectorFixture, record.effectorChild, effectorBody);
        else if (effectorBody.GetType() != b2_staticBody)
            source = effectorBody.GetPosition();
        else
        {
            const Vector3f p = static_cast<Transform*>(record.effectorCollider->GetGameObject().GetTransform())->GetPosition();
            source.Set(p.x, p.y);
        }
        const b2Vec2 target = m_ForceTarget == 1 ? ShapeBoundsCentre2D(record.otherFixture, record.otherChild, body) : body.GetWorldCenter();
        // Points away from the source, so a positive magnitude repels and a negative one attracts.
        b2Vec2 direction = target - source;
        float distance = direction.Length();
        // Too close to normalise: direction stays practically zero and so does the force, instead
        // of a division by zero.
        if (distance < 1.1920929e-7f)
            distance = 0.0f;
        else
            direction = (1.0f / distance) * direction;
        // Never below 1, so the force is capped near the source. With magnitude -10, scale 1 and
        // distance 4, mode 0 gives -10, mode 1 gives -2.5 and mode 2 gives -0.625; at distance 0.5
        // all three give -10.
        const float s = std::max(1.0f, distance * m_DistanceScale);
        const float scale = m_ForceMode == 0 ? magnitude : m_ForceMode == 1 ? magnitude / s : magnitude / (s * s);
        if (body.GetType() == b2_dynamicBody)
            body.ApplyForce(scale * direction, target, true);
        ApplyEffectorDrag(body, m_Drag, m_AngularDrag, dt);
    }
}

// ---- PlatformEffector2D ----------------------------------------------------------------

PlatformEffector2D::PlatformEffector2D(MemLabelIdentifier label, ObjectCreationMode mode) : Effector2D(label, mode) {}
PlatformEffector2D::~PlatformEffector2D() = default;

void PlatformEffector2D::InitializeClass()
{
    RegisterAllowNameConversion("PlatformEffector2D", "m_OneWay", "m_UseOneWay");
    RegisterAllowNameConversion("PlatformEffector2D", "m_SideFriction", "m_UseSideFriction");
    RegisterAllowNameConversion("PlatformEffector2D", "m_SideBounce", "m_UseSideBounce");
}

void PlatformEffector2D::Reset()
{
    Super::Reset();
    m_UseOneWay = true;
    m_UseSideFriction = m_UseSideBounce = false;
    m_SideAngleVariance = 0.0f;
}

void PlatformEffector2D::CheckConsistency()
{
    Super::CheckConsistency();
    m_SideAngleVariance = ClampEffector2D(m_SideAngleVariance, 0.0f, 89.9999f);
}

void PlatformEffector2D::OnBeginContact(EffectorContact& record)
{
    // With one-way off and both side properties kept there is nothing to change on the contact.
    if (!m_UseOneWay && m_UseSideFriction && m_UseSideBounce)
        return;
    b2Contact* contact = record.contact;
    b2WorldManifold manifold;
    contact->GetWorldManifold(&manifold);
    const int pointCount = contact->GetManifold()->pointCount;
    float angle;
    if (record.effectorBody->GetType() != b2_staticBody)
        angle = record.effectorBody->GetAngle();
    else
        angle = QuaternionToEuler(static_cast<Transform*>(record.effectorCollider->GetGameObject().GetTransform())->GetRotation()).z;
    const float s = std::sin(angle), c = std::cos(angle);
    // The platform's local y axis in the world: angle 0 gives (0,1).
    const b2Vec2 up(-s, c);
    CollisionListener2D* listener = GetCollisionListener2D();
    if (m_UseOneWay)
    {
        // A contact without points, as a sensor's is, shows no direction of approach, so it is
        // kept disabled.
        if (pointCount == 0)
        {
            if (listener != nullptr)
                listener->KeepDisabled(contact);
            return;
        }
        // The other body passes only if every contact point moves along up relative to the
        // platform. At angle 0 over a resting platform, a velocity of (0,3) passes, while (0,-2)
        // or no motion at all stays solid.
        bool movingUp = true;
        for (int i = 0; i < pointCount && movingUp; ++i)
        {
            const b2Vec2 p = manifold.points[i];
            const b2Vec2 relative = record.otherBody->GetLinearVelocityFromWorldPoint(p) - record.effectorBody->GetLinearVelocityFromWorldPoint(p);
            movingUp = b2Dot(up, relative) > 0.0f;
        }
        if (movingUp)
        {
            // Settled once for the whole contact: a body that slows or turns back while still
            // overlapping is not caught halfway through.
            if (listener != nullptr)
                listener->KeepDisabled(contact);
            return;
        }
    }
    if (m_UseSideFriction && m_UseSideBounce)
        return;
    // Box2D's normal points from fixture A to B; it is turned to point from the platform to the
    // other body.
    const b2Vec2 n = record.effectorIsFixtureA ? manifold.normal : -manifold.normal;
    const float e = c * n.y - s * n.x;
    // The variance in radians is compared with the dot product itself.
    const float f = m_SideAngleVariance * kEffectorDegreesToRadians + 1.1920929e-7f;
    // e is the dot product of the normal and up. At angle 0, a wall normal (1,0) gives 0 and
    // counts as a side, while a top normal (0,1) gives 1 and does not. A variance of 10 degrees
    // makes the limit about 0.175; the small addend lets an exact 0 pass when the variance is 0.
    if (-f < e && e < f)
    {
        if (!m_UseSideFriction)
            contact->SetFriction(0.0f);
        if (!m_UseSideBounce)
            contact->SetRestitution(0.0f);
    }
    else
    {
        // Not a side: the contact gets the ordinary mix of both fixtures' values.
        contact->SetFriction(b2MixFriction(contact->GetFixtureA()->GetFriction(), contact->GetFixtureB()->GetFriction()));
        contact->SetRestitution(b2MixRestitution(contact->GetFixtureA()->GetRestitution(), contact->GetFixtureB()->GetRestitution()));
    }
}

// ---- SurfaceEffector2D -----------------------------------------------------------------

SurfaceEffector2D::SurfaceEffector2D(MemLabelIdentifier label, ObjectCreationMode mode) : Effector2D(label, mode) {}
SurfaceEffector2D::~SurfaceEffector2D() = default;

void SurfaceEffector2D::Reset()
{
    Super::Reset();
    m_Speed = 1.0f;
    m_SpeedVariation = 0.0f;
    m_ForceScale = 0.1f;
    m_UseContactForce = false;
    m_UseFriction = m_UseBounce = true;
}

void SurfaceEffector2D::CheckConsistency()
{
    Super::CheckConsistency();
    m_Speed = ClampEffector2D(m_Speed, -1000000.0f, 1000000.0f);
    m_SpeedVariation = ClampEffector2D(m_SpeedVariation, -1000000.0f, 1000000.0f);
    m_ForceScale = ClampEffector2D(m_ForceScale, 0.0f, 1.0f);
}

// Box2D keeps values set on a contact until they are set again or reset, so setting them once at
// the start is enough.
void SurfaceEffector2D::OnBeginContact(EffectorContact& record)
{
    if (!m_UseFriction)
        record.contact->SetFriction(0.0f);
    if (!m_UseBounce)
        record.contact->SetRestitution(0.0f);
}

void SurfaceEffector2D::ApplyEffect(float)
{
    for (EffectorContact& record : m_Contacts)
    {
        b2WorldManifold manifold;
        record.contact->GetWorldManifold(&manifold);
        // Drawn per contact and before the skip below, so skipped contacts also move the random
        // sequence on.
        const float speed = m_Speed + m_SpeedVariation * m_Random.Next();
        b2Body& body = *record.otherBody;
        // A contact without points (a trigger's) gives no surface to drive along.
        if (record.contact->GetManifold()->pointCount == 0 || body.GetType() != b2_dynamicBody)
            continue;
        const b2Vec2 n = record.effectorIsFixtureA ? manifold.normal : -manifold.normal;
        // The normal turned clockwise: on a flat top, (0,1) gives (1,0), so a positive speed
        // drives to the right.
        const b2Vec2 tangent(n.y, -n.x);
        const b2Vec2 point = m_UseContactForce ? manifold.points[0] : body.GetWorldCenter();
        const b2Vec2 v = body.GetLinearVelocity();
        const float mass = body.GetMass();
        // Closes a share of the gap to the target speed each step. On a flat top with scale 0.1,
        // mass 2, speed 1 and a resting body, the impulse is 0.2, a change of 0.1; at full speed
        // it is zero.
        const b2Vec2 impulse(m_ForceScale * mass * tangent.x * (speed - v.x), m_ForceScale * mass * tangent.y * (speed - v.y));
        body.ApplyLinearImpulse(impulse, point, true);
    }
}

VELKO_IMPLEMENT_OBJECT_SERIALIZE(Effector2D)
VELKO_IMPLEMENT_CLASS_FULL(Effector2D, nullptr, true, nullptr, nullptr, nullptr)
VELKO_IMPLEMENT_OBJECT_SERIALIZE(AreaEffector2D)
VELKO_IMPLEMENT_CLASS_WITH_CALLBACKS(AreaEffector2D, &AreaEffector2D::InitializeClass, nullptr, nullptr)
VELKO_IMPLEMENT_OBJECT_SERIALIZE(PointEffector2D)
VELKO_IMPLEMENT_CLASS(PointEffector2D)
VELKO_IMPLEMENT_OBJECT_SERIALIZE(PlatformEffector2D)
VELKO_IMPLEMENT_CLASS_WITH_CALLBACKS(PlatformEffector2D, &PlatformEffector2D::InitializeClass, nullptr, nullptr)
VELKO_IMPLEMENT_OBJECT_SERIALIZE(SurfaceEffector2D)
VELKO_IMPLEMENT_CLASS(SurfaceEffector2D)
