/*
 * Keeps a collider's Box2D fixtures in step with its settings, its transform and the rigidbody it
 * hangs under. A concrete collider's Create asks FindBodyAndRelativeMatrix for a body and a
 * matrix, brings its own points into that body's space and passes the shapes to CreateFixtures,
 * which fills m_Shapes. Setters that change the geometry call ReCreate, which runs Cleanup before
 * Create, so fixtures are replaced and not edited in place. CreateFixtures also stores the matrix
 * it built with, and TransformChanged compares against it to decide whether a move needs a
 * rebuild.
 */
#include "Runtime/Simulation/Physics2D/Collider2D.h"

#include <algorithm>
#include <cmath>

#include <box2d/b2_body.h>
#include <box2d/b2_collision.h>
#include <box2d/b2_circle_shape.h>
#include <box2d/b2_edge_shape.h>
#include <box2d/b2_fixture.h>
#include <box2d/b2_polygon_shape.h>
#include <box2d/b2_world.h>

#include "Runtime/Objects/BaseClasses/GameObject.h"
#include "Runtime/Objects/BaseClasses/MessageHandler.h"
#include "Runtime/Objects/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Objects/BaseClasses/Transform.h"
#include "Runtime/Rendering/Renderers/RendererBounds.h"
#include "Core/Logging/LogAssert.h"
#include "Core/Serialize/TransferKinds.h"
#include "Core/Serialize/TypeTreeConversion.h"
#include "Core/Strings/StringUtilities.h"
#include "Runtime/Simulation/Physics2D/Contacts2D.h"
#include "Runtime/Simulation/Physics2D/Effector2D.h"
#include "Runtime/Simulation/Physics2D/Physics2DManager.h"
#include "Runtime/Simulation/Physics2D/PolygonPieces2D.h"
#include "Runtime/Simulation/Physics2D/Rigidbody2D.h"
#include "Runtime/Rendering/Sprites/Sprite.h"
#include "Runtime/Rendering/Sprites/SpriteOutlineTrace.h"
#include "Runtime/Rendering/Sprites/SpriteRenderer.h"

namespace
{
const float kFloatEpsilon2D = 1.1920929e-7f;
const float kMaxShapeReach2D = 1e6f;

void Collider2DTransformChanged(Component* receiver, int, MessageData& data)
{
    static_cast<Collider2D*>(receiver)->TransformChanged(data.GetInt());
}

// A layer change alters which pairs may collide but not the geometry, so the fixtures are
// refiltered and not rebuilt.
void Collider2DLayersChanged(Component* receiver, int, MessageData&)
{
    static_cast<Collider2D*>(receiver)->RefilterFixtures();
}

// The message arrives for any kind of component, so the type is tested before the cast to
// Effector2D.
void Collider2DDidAddComponent(Component* receiver, int, MessageData& data)
{
    Component* added = data.GetPointer<Component>();
    if (added != nullptr && added->IsDerivedFrom<Effector2D>())
        static_cast<Collider2D*>(receiver)->SetAttachedEffector(static_cast<Effector2D*>(added));
}

void Collider2DDidRemoveComponent(Component* receiver, int, MessageData& data)
{
    Component* removed = data.GetPointer<Component>();
    if (removed != nullptr && removed->IsDerivedFrom<Effector2D>())
        static_cast<Collider2D*>(receiver)->SetAttachedEffector(nullptr);
}

// Gives the turn about z in radians. For a quarter turn z and w are both about 0.7071, atan2 gives
// pi/4 and the result is pi/2. A tilt about x or y is left out of the angle.
float ZAngle2D(const Quaternionf& q)
{
    return 2.0f * std::atan2(q.z, q.w);
}

// The centre and extents of the object's first renderer in its own space;
// false without one.
bool RendererBounds2D(const Collider2D& collider, Vector2f& centre, Vector2f& extents)
{
    AABB box;
    if (collider.GetGameObjectPtr() == nullptr || !GetRendererAABBOfGameObject(collider.GetGameObject(), box))
        return false;
    centre = Vector2f(box.m_Center.x, box.m_Center.y);
    extents = Vector2f(box.m_Extent.x, box.m_Extent.y);
    return true;
}

// Why a shape cannot go to Box2D as it is, or null. Box2D takes each
// fixture's inertia about the body's origin, subtracts m·|c|² from the sum in
// float and asserts that the rest is positive: a shape whose own inertia is
// lost in that sum's rounding (a small circle far from its body) would end
// the program there (the margin leaves room for the rounding of a few dozen
// such fixtures' sums). Its collision algorithms assert as well on shapes
// whose coordinates have lost their precision: a shape keeps within the
// bound polygon paths have (1e6 from the body's origin).
const char* ShapeUnfitReason2D(const b2Shape& shape)
{
    // With an identity transform the box comes out in the body's own space, so the reach below is
    // measured from the body's origin and not from the world's.
    b2Transform identity;
    identity.SetIdentity();
    for (int32 child = 0; child < shape.GetChildCount(); ++child)
    {
        b2AABB box;
        shape.ComputeAABB(&box, identity, child);
        const float reach = std::max(std::max(std::fabs(box.lowerBound.x), std::fabs(box.lowerBound.y)),
                                     std::max(std::fabs(box.upperBound.x), std::fabs(box.upperBound.y)));
        // Written as a negated comparison so that a NaN reach, which fails every comparison, is
        // refused as well.
        if (!(reach <= kMaxShapeReach2D))
            return "reaches farther than 1e6 from its body's origin";
    }
    b2MassData data;
    // Density 1 is also what CreateFixtures gives its fixtures, so the mass and inertia tested
    // here are those Box2D will work with.
    shape.ComputeMass(&data, 1.0f);
    if (!std::isfinite(data.mass) || !std::isfinite(data.I))
        return "reaches farther than 1e6 from its body's origin";
    if (data.mass == 0.0f)
        return nullptr; // edges and chains have no mass
    // Worked in double so that this test does not lose the small difference it looks for. A circle
    // of radius 0.01 lying 100 from the origin has 0.5·r² = 5e-5 of its own beside |c|² = 1e4, a
    // ratio of 5e-9, while float resolves only about 1.2e-7.
    const double parallel = double(data.mass) * (double(data.center.x) * data.center.x + double(data.center.y) * data.center.y);
    const double central = double(data.I) - parallel;
    if (!(central > 0.0 && central >= parallel * kMassMargin2D))
        return "is too small for its distance from its body's origin";
    return nullptr;
}

bool IsFinitePoint2D(const Vector2f& p)
{
    return std::isfinite(p.x) && std::isfinite(p.y);
}

// Positive when b lies counterclockwise of a. IsValidPolygon relies on this sign both for walking
// the hull and for the area.
float Cross2D(const Vector2f& a, const Vector2f& b)
{
    return a.x * b.y - a.y * b.x;
}

Vector2f Sub2D(const Vector2f& a, const Vector2f& b)
{
    return Vector2f(a.x - b.x, a.y - b.y);
}

float LengthSquared2D(const Vector2f& v)
{
    return v.x * v.x + v.y * v.y;
}
} // namespace

Collider2D::Collider2D(MemLabelIdentifier label, ObjectCreationMode mode) : Behaviour(label, mode) {}

int Collider2D::s_WithEffectorCount = 0;

Collider2D::~Collider2D()
{
    SetAttachedEffector(nullptr);
}

void Collider2D::SetAttachedEffector(Effector2D* effector)
{
    // Adds the change in state, not the state: +1 when an effector arrives where there was none,
    // -1 when the last one goes, and 0 when one replaces another or null replaces null. It has to
    // run before the assignment below, since it reads the old pointer.
    s_WithEffectorCount += (effector != nullptr) - (m_AttachedEffector != nullptr);
    m_AttachedEffector = effector;
}

void Collider2D::InitializeClass()
{
    // The handlers cast their receiver to Collider2D without a test; registering them under this
    // class is what makes that cast hold.
    RegisterMessageHandler(ClassID::Collider2D, kOnTransformChanged, &Collider2DTransformChanged, kMessageParameterInt);
    RegisterMessageHandler(ClassID::Collider2D, kOnLayersChanged, &Collider2DLayersChanged, 0);
    RegisterMessageHandler(ClassID::Collider2D, kOnDidAddComponent, &Collider2DDidAddComponent, ClassID::Component);
    RegisterMessageHandler(ClassID::Collider2D, kOnDidRemoveComponent, &Collider2DDidRemoveComponent, ClassID::Component);
}

// Only the fields are set here. Fixtures that already exist keep their old form until something
// calls ReCreate.
void Collider2D::Reset()
{
    Super::Reset();
    m_Material = PPtr<PhysicsMaterial2D>();
    m_Offset = Vector2f();
    m_IsTrigger = false;
    m_UsedByEffector = false;
}

void Collider2D::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    Super::AwakeAfterLoad(mode);
    if (GetGameObjectPtr() == nullptr || !GetGameObject().IsActiveInHierarchy())
        return;
    // Bit 16 is the one case that rebuilds with contacts kept; mode 0 and bit 4 rebuild and let
    // them go.
    if (mode == 0 || (mode & 4) != 0 || (mode & 16) != 0)
        ReCreate((mode & 16) != 0, nullptr);
    m_AttachedEffector = static_cast<Effector2D*>(GetGameObject().QueryComponentDerived(ClassID::Effector2D));
}

// The fixtures go first, while m_Shapes can still lead to them. The contact records and ignored
// pairs are then dropped by collider, which needs no fixtures.
void Collider2D::Deactivate(DeactivateOperation operation)
{
    Super::Deactivate(operation);
    Cleanup(false);
    if (CollisionListener2D* listener = GetCollisionListener2D())
        listener->RemoveColliderContacts(*this);
    if (Physics2DManager* manager = GetPhysics2DManager())
        manager->RemoveIgnoredPairs(*this);
}

// AwakeAfterLoad may have built the fixtures already. Create appends to m_Shapes and does not
// clear it, so without this test the collider would have every shape twice.
void Collider2D::AddToManager()
{
    if (m_Shapes.empty())
        Create(nullptr);
}

void Collider2D::RemoveFromManager()
{
    Cleanup(false);
}

// Rebuilds from the current fields and transform. ignoredBody is passed over in the search for a
// body, which lets a caller move the collider off a rigidbody that is still on its object. On an
// inactive object or a disabled collider this only removes the fixtures, and the new values take
// effect at the next Create.
void Collider2D::ReCreate(bool keepContacts, Rigidbody2D* ignoredBody)
{
    if (GetGameObjectPtr() == nullptr || !GetGameObject().IsActiveInHierarchy())
    {
        Cleanup(false);
        return;
    }
    // A disabled collider gets no new fixtures, so its contacts must not be marked as waiting for
    // a rebuild.
    Cleanup(keepContacts && GetEnabled());
    if (GetEnabled())
        Create(ignoredBody);
}

// Destroys the fixtures and forgets the matrix they were built with; calling it with no fixtures
// is harmless. Without a world the pointers are dropped and not followed.
void Collider2D::Cleanup(bool keepContacts)
{
    if (!m_Shapes.empty() && GetWorld2D() != nullptr)
    {
        CollisionListener2D* listener = GetCollisionListener2D();
        // Has to come before the fixtures are destroyed, because Box2D destroys a fixture's
        // contacts along with it. kRecreating marks the records of a collider that is about to
        // return.
        listener->InvalidateColliderContacts(*this, keepContacts ? ContactRecord2D::kRecreating : ContactRecord2D::kNone);
        // Read before the loop, since after it the pointers in m_Shapes dangle and can no longer
        // lead to the body.
        b2Body* body = m_Shapes.front()->GetBody();
        for (b2Fixture* fixture : m_Shapes)
        {
            listener->ForgetFixture(fixture);
            fixture->GetBody()->DestroyFixture(fixture);
        }
        // The user data is null for a body with no Rigidbody2D behind it. The mass is worked out
        // after the loop so that it no longer counts the destroyed fixtures.
        if (Rigidbody2D* rigidbody = reinterpret_cast<Rigidbody2D*>(body->GetUserData().pointer))
            rigidbody->UpdateMassData();
    }
    m_Shapes.clear();
    m_Shapes.shrink_to_fit();
    m_ShapeMatrix = Matrix4x4f();
}

// Reads the local scale of the rigidbody's own transform, or 1 on each axis for a body without a
// Rigidbody2D. TransformChanged compares it with the value stored at the last build.
Vector3f Collider2D::BodyScaleOf(b2Body* body) const
{
    Rigidbody2D* rigidbody = reinterpret_cast<Rigidbody2D*>(body->GetUserData().pointer);
    return rigidbody != nullptr ? rigidbody->GetTransform().GetLocalScale() : Vector3f(1.0f, 1.0f, 1.0f);
}

// Appends one fixture for each usable shape, so the caller must have emptied m_Shapes first. The
// shapes are only borrowed: Box2D clones them in CreateFixture, which is why the Create methods
// can pass addresses of locals. A shape that fails the check is skipped with a warning and the
// others still go in.
void Collider2D::CreateFixtures(const Matrix4x4f& matrix, b2Body* body, const b2Shape* const* shapes, int count)
{
    if (GetGameObjectPtr() == nullptr || !GetGameObject().IsActiveInHierarchy() || !GetEnabled() || body == nullptr)
        return;
    // Values for when there is neither a material of the collider's own nor a default one in the
    // settings.
    float friction = 0.4f, bounciness = 0.0f;
    const PhysicsMaterial2D* material = m_Material;
    if (material == nullptr)
        if (const Physics2DSettings* settings = GetPhysics2DSettings())
            material = settings->m_DefaultMaterial;
    if (material != nullptr)
    {
        friction = material->friction;
        bounciness = material->bounciness;
    }
    b2FixtureDef definition;
    definition.friction = friction;
    definition.restitution = bounciness;
    definition.restitutionThreshold = GetPhysics2DTuning().velocityThreshold;
    definition.density = 1.0f;
    definition.isSensor = m_IsTrigger;
    // Leads from a fixture back to its collider, so the fixtures must not outlive this object.
    definition.userData.pointer = reinterpret_cast<uintptr_t>(this);
    m_Shapes.reserve(size_t(count));
    for (int i = 0; i < count; ++i)
    {
        if (const char* reason = ShapeUnfitReason2D(*shapes[i]))
        {
            WarningStringObject(
                FormatString("A shape of the 2D collider on '%s' %s and takes no part in physics.", GetGameObject().GetName(), reason).c_str(),
                GetInstanceID());
            continue;
        }
        definition.shape = shapes[i];
        m_Shapes.push_back(body->CreateFixture(&definition));
    }
    if (m_Shapes.empty())
        return;
    // Stored only when at least one fixture was made. TransformChanged measures later moves
    // against this pair.
    m_ShapeMatrix = matrix;
    m_BodyScale = BodyScaleOf(body);
    // Must follow the creation of the fixtures: GetAttachedRigidbody finds the body through
    // m_Shapes and would return null while it is empty.
    UpdateCollisionListening();
    if (Rigidbody2D* rigidbody = reinterpret_cast<Rigidbody2D*>(body->GetUserData().pointer))
        rigidbody->UpdateMassData();
}

// Walks from the object itself up to the root, so the nearest active rigidbody wins. Unlike
// FindBodyAndRelativeMatrix it does not ask whether the rigidbody has a Box2D body yet.
Rigidbody2D* Collider2D::FindAttachedRigidbody(GameObject& gameObject, Rigidbody2D* ignored)
{
    for (Transform* node = static_cast<Transform*>(gameObject.GetTransform()); node != nullptr; node = node->GetParent())
    {
        GameObject& owner = node->GetGameObject();
        Rigidbody2D* body = static_cast<Rigidbody2D*>(owner.QueryComponentExact(ClassID::Rigidbody2D));
        if (body != nullptr && body != ignored && owner.IsActiveInHierarchy())
            return body;
    }
    return nullptr;
}

// Returns the body the fixtures belong on and the matrix from the collider's local space to that
// body's space. If no ancestor qualifies, it returns the ground body and matrix stays the plain
// local-to-world matrix.
b2Body* Collider2D::FindBodyAndRelativeMatrix(Rigidbody2D* ignored, Matrix4x4f& matrix) const
{
    Transform& transform = *static_cast<Transform*>(GetGameObject().GetTransform());
    matrix = transform.GetLocalToWorldMatrix();
    for (Transform* node = &transform; node != nullptr; node = node->GetParent())
    {
        GameObject& owner = node->GetGameObject();
        Rigidbody2D* body = static_cast<Rigidbody2D*>(owner.QueryComponentExact(ClassID::Rigidbody2D));
        // A rigidbody that is ignored, inactive or still without a Box2D body does not end the
        // search; a parent higher up may serve instead.
        if (body == nullptr || body == ignored || !owner.IsActiveInHierarchy() || body->GetBody() == nullptr)
            continue;
        // Take the body's position and its turn about z out of the matrix;
        // every scale, skew and tilt stays.
        Vector3f p;
        Quaternionf q;
        node->GetPositionAndRotation(p, q);
        const float theta = ZAngle2D(q);
        // Turns by the opposite angle, which undoes the body's rotation. For a body at (3, 0)
        // turned 90 degrees and a collider at world (3, 2), the subtraction gives (0, 2), and with
        // c = 0 and s = -1 the result is (2, 0).
        const float c = std::cos(-theta), s = std::sin(-theta);
        Matrix4x4f out = matrix;
        out.Get(0, 3) -= p.x;
        out.Get(1, 3) -= p.y;
        out.Get(2, 3) -= p.z;
        for (int column = 0; column < 4; ++column)
        {
            const float x = out.Get(0, column), y = out.Get(1, column);
            out.Get(0, column) = c * x - s * y;
            out.Get(1, column) = s * x + c * y;
        }
        matrix = out;
        return body->GetBody();
    }
    return GetGroundBody2D();
}

// Returns null on a static body even if a Rigidbody2D stands behind it. The first fixture speaks
// for all, since CreateFixtures puts them on one body.
Rigidbody2D* Collider2D::GetAttachedRigidbody() const
{
    if (m_Shapes.empty())
        return nullptr;
    b2Body* body = m_Shapes.front()->GetBody();
    return body->GetType() == b2_staticBody ? nullptr : reinterpret_cast<Rigidbody2D*>(body->GetUserData().pointer);
}

b2Body* Collider2D::GetBody() const
{
    return m_Shapes.empty() ? nullptr : m_Shapes.front()->GetBody();
}

float Collider2D::GetDepth() const
{
    return static_cast<Transform*>(GetGameObject().GetTransform())->GetPosition().z;
}

// The point is in world space. Box2D's edge shapes contain no points, so an edge collider answers
// false everywhere.
bool Collider2D::OverlapPoint(const Vector2f& point) const
{
    if (GetGameObjectPtr() == nullptr || !GetGameObject().IsActiveInHierarchy())
        return false;
    for (b2Fixture* fixture : m_Shapes)
        if (fixture->TestPoint(b2Vec2(point.x, point.y)))
            return true;
    return false;
}

void Collider2D::SupportedMessagesDidChange(uint32_t)
{
    UpdateCollisionListening();
}

// Works out afresh whether the collider's own object or its rigidbody's object handles 2D
// collision messages. The change is announced only when the answer flips, so it can be called
// freely.
void Collider2D::UpdateCollisionListening()
{
    uint32_t mask = GetGameObjectPtr() != nullptr ? GetGameObject().GetSupportedMessages() : 0u;
    if (Rigidbody2D* body = GetAttachedRigidbody(); body != nullptr && body->GetGameObjectPtr() != nullptr)
        mask |= body->GetGameObject().GetSupportedMessages();
    const bool wants = (mask & kSupportsCollision2DMessages) != 0;
    if (wants != m_WantsCollisionMessages)
        NoteCollisionListenersChanged2D();
    m_WantsCollisionMessages = wants;
}

// Box2D flags the existing contacts to be filtered again and looks for new pairs at the next step,
// so the change does not act at once.
void Collider2D::RefilterFixtures()
{
    for (b2Fixture* fixture : m_Shapes)
        fixture->Refilter();
}

void Collider2D::SetOffset(const Vector2f& offset)
{
    if (!IsFinitePoint2D(offset))
    {
        WarningStringObject("A 2D collider's offset must be finite; the offset is left as it was.", GetInstanceID());
        return;
    }
    // The limit is on the squared length, so moves of up to 1e-5 are ignored. The stored offset
    // stays as it was, and the next call is measured from that same value.
    if (LengthSquared2D(Sub2D(offset, m_Offset)) <= 1e-10f)
        return;
    m_Offset = offset;
    ReCreate(true, nullptr);
}

void Collider2D::SetMaterial(int32_t instanceID)
{
    if (m_Material.GetInstanceID() != instanceID)
        m_Material.SetInstanceID(instanceID);
}

void Collider2D::SetIsTrigger(bool trigger)
{
    if (m_IsTrigger == trigger)
        return;
    m_IsTrigger = trigger;
    // Contacts are not kept here, unlike for a new offset: a sensor reports overlaps and gives no
    // collision response, so the old records do not carry over.
    ReCreate(false, nullptr);
}

void Collider2D::SetUsedByEffector(bool used)
{
    if (m_UsedByEffector == used)
        return;
    m_UsedByEffector = used;
    // The flag does not touch the geometry, so it is enough to have the pairs judged again.
    RefilterFixtures();
}

void Collider2D::TransformChanged(int mask)
{
    Physics2DManager* manager = GetPhysics2DManager();
    // While the manager has transform messages turned off, moves have no effect on the fixtures.
    if (!IsAddedToManager() || (manager != nullptr && !manager->GetTransformMessagesEnabled()))
        return;
    if (mask & 0x20)
    {
        b2Body* owner = GetBody();
        Rigidbody2D* current =
            owner != nullptr && owner->GetType() != b2_staticBody ? reinterpret_cast<Rigidbody2D*>(owner->GetUserData().pointer) : nullptr;
        if (current != FindAttachedRigidbody(GetGameObject(), nullptr))
        {
            // The relative matrix only has meaning for one body, so a change of rigidbody forces a
            // rebuild without comparing matrices.
            ReCreate(true, nullptr);
            return;
        }
    }
    Matrix4x4f matrix;
    b2Body* body = FindBodyAndRelativeMatrix(nullptr, matrix);
    if (body == nullptr)
        return;
    const Vector3f scale = BodyScaleOf(body);
    const float dx = scale.x - m_BodyScale.x, dy = scale.y - m_BodyScale.y, dz = scale.z - m_BodyScale.z;
    bool same = dx * dx + dy * dy + dz * dz <= 1e-10f;
    // Under a rigidbody the matrix is relative to it, so moving the whole body leaves it equal and
    // costs no rebuild. Without one it is the world matrix, and any move beyond 1e-5 shows up
    // here.
    for (int i = 0; i < 16 && same; ++i)
        same = std::fabs(matrix[i] - m_ShapeMatrix[i]) <= 1e-5f;
    if (!same && (mask & (1 | 2 | 8)) != 0)
        ReCreate(true, nullptr);
}

// Tells whether b2PolygonShape::Set can take these points, since Box2D asserts on bad input and
// does not report it. The points may come in either winding, because the test builds its own
// convex hull. Eight is Box2D's limit on polygon vertices.
bool Collider2D::IsValidPolygon(const Vector2f* points, int count)
{
    if (count < 3 || count > 8)
        return false;
    Vector2f kept[8];
    int keptCount = 0;
    for (int i = 0; i < count; ++i)
    {
        bool unique = true;
        // The limit is a squared distance, so points closer than 0.05 count as one. A box of 0.04
        // by 1 shrinks to two points this way and is refused.
        for (int j = 0; j < keptCount && unique; ++j)
            unique = LengthSquared2D(Sub2D(points[i], kept[j])) >= 0.0025f;
        if (unique)
            kept[keptCount++] = points[i];
    }
    if (keptCount < 3)
        return false;
    // The rightmost point, and the lowest of those on a tie, is sure to be a corner of the hull,
    // so the walk can start and end there.
    int start = 0;
    for (int i = 1; i < keptCount; ++i)
        if (kept[i].x > kept[start].x || (kept[i].x == kept[start].x && kept[i].y < kept[start].y))
            start = i;
    int hull[9];
    int hullCount = 0;
    int current = start;
    for (;;)
    {
        // A proper hull is back at its start after at most eight corners. This stops a walk that
        // rounding keeps from closing, before it writes past the array.
        if (hullCount == 8)
            return false;
        hull[hullCount++] = current;
        int next = current == 0 ? 1 : 0;
        for (int j = 0; j < keptCount; ++j)
        {
            if (j == current || j == next)
                continue;
            const Vector2f e = Sub2D(kept[next], kept[current]);
            const Vector2f v = Sub2D(kept[j], kept[current]);
            const float c = Cross2D(e, v);
            // A negative cross product means j lies to the right of the current edge, so the edge
            // swings out to it and the hull runs counterclockwise. Of points in line the farthest
            // is taken, which leaves out those in the middle of a side.
            if (c < 0.0f || (c == 0.0f && LengthSquared2D(v) > LengthSquared2D(e)))
                next = j;
        }
        current = next;
        if (current == start)
            break;
    }
    if (hullCount < 3)
        return false;
    // Box2D asserts that the area it sums from triangles about the first
    // vertex is above float epsilon. Summed here about the same kind of
    // point, with room for both sums' rounding, which grows with the
    // polygon's extent: a sliver far from that point can come out positive
    // one way and not the other.
    const Vector2f& s = kept[hull[0]];
    float area = 0.0f, extent = 0.0f;
    for (int i = 0; i < hullCount; ++i)
    {
        const Vector2f& a = kept[hull[i]];
        const Vector2f& b = kept[hull[(i + 1) % hullCount]];
        if (LengthSquared2D(Sub2D(b, a)) <= kFloatEpsilon2D * kFloatEpsilon2D)
            return false;
        area += 0.5f * Cross2D(Sub2D(a, s), Sub2D(b, s));
        extent = std::max(extent, LengthSquared2D(Sub2D(a, s)));
    }
    // extent is a squared distance, so the limit grows like an area. For a unit square it is about
    // 1.5e-5 against an area of 1. A triangle 1000 long and 0.01 high has area 5 against a limit
    // of about 7.6 and is refused.
    return std::isfinite(area) && std::isfinite(extent) && area > std::max(4.0f * kFloatEpsilon2D, 64.0f * kFloatEpsilon2D * extent);
}

// ---- BoxCollider2D ---------------------------------------------------------------------

BoxCollider2D::BoxCollider2D(MemLabelIdentifier label, ObjectCreationMode mode) : Collider2D(label, mode) {}
BoxCollider2D::~BoxCollider2D() = default;

void BoxCollider2D::Reset()
{
    Super::Reset();
    m_Size = Vector2f(1.0f, 1.0f);
}

void BoxCollider2D::SmartReset()
{
    Vector2f centre, extents;
    if (!RendererBounds2D(*this, centre, extents))
        return;
    // Size and offset are written straight to the fields so that one rebuild serves both; two
    // setters would rebuild twice.
    m_Size = Vector2f(std::max(2.0f * extents.x, 1e-4f), std::max(2.0f * extents.y, 1e-4f));
    m_Offset = centre;
    ReCreate(true, nullptr);
}

// Repairs loaded or edited values. One non-finite component resets the whole size to 1 by 1, while
// a zero or negative one is only raised to 1e-4.
void BoxCollider2D::CheckConsistency()
{
    Super::CheckConsistency();
    if (!IsFinitePoint2D(m_Size))
        m_Size = Vector2f(1.0f, 1.0f);
    m_Size = Vector2f(std::max(m_Size.x, 1e-4f), std::max(m_Size.y, 1e-4f));
}

void BoxCollider2D::SetSize(const Vector2f& size)
{
    if (!IsFinitePoint2D(size))
    {
        WarningStringObject("A 2D box collider's size must be finite; the size is left as it was.", GetInstanceID());
        return;
    }
    if (LengthSquared2D(Sub2D(size, m_Size)) <= 1e-10f)
        return;
    m_Size = Vector2f(size.x > 1e-4f ? size.x : 1e-4f, size.y > 1e-4f ? size.y : 1e-4f);
    ReCreate(true, nullptr);
}

void BoxCollider2D::Create(Rigidbody2D* ignoredBody)
{
    if (GetGameObjectPtr() == nullptr || !GetGameObject().IsActiveInHierarchy())
        return;
    Matrix4x4f m;
    b2Body* body = FindBodyAndRelativeMatrix(ignoredBody, m);
    const Vector2f h(m_Size.x * 0.5f, m_Size.y * 0.5f);
    // All four corners go through the full matrix, so skew and uneven scale turn the box into a
    // general quadrilateral. A mirroring scale reverses the winding, which does no harm since the
    // hull is computed anew.
    const Vector2f corners[4] = {Apply(m, Vector2f(m_Offset.x - h.x, m_Offset.y - h.y)), Apply(m, Vector2f(m_Offset.x + h.x, m_Offset.y - h.y)),
                                 Apply(m, Vector2f(m_Offset.x + h.x, m_Offset.y + h.y)), Apply(m, Vector2f(m_Offset.x - h.x, m_Offset.y + h.y))};
    if (!IsValidPolygon(corners, 4))
    {
        WarningStringObject(FormatString("The 2D box collider on '%s' has no area (or a non-finite size) and takes no part in physics.",
                                         GetGameObject().GetName())
                                .c_str(),
                            GetInstanceID());
        return;
    }
    b2PolygonShape shape;
    // The cast relies on Vector2f having the same layout as b2Vec2, two floats in a row.
    shape.Set(reinterpret_cast<const b2Vec2*>(corners), 4);
    shape.m_radius = GetPhysics2DTuning().polygonRadius;
    const b2Shape* shapes[1] = {&shape};
    CreateFixtures(m, body, shapes, 1);
}

// ---- CircleCollider2D ------------------------------------------------------------------

CircleCollider2D::CircleCollider2D(MemLabelIdentifier label, ObjectCreationMode mode) : Collider2D(label, mode) {}
CircleCollider2D::~CircleCollider2D() = default;

void CircleCollider2D::Reset()
{
    Super::Reset();
    m_Radius = 0.5f;
}

void CircleCollider2D::SmartReset()
{
    Vector2f centre, extents;
    if (!RendererBounds2D(*this, centre, extents))
        return;
    m_Radius = std::clamp(std::max(extents.x, extents.y), 1e-4f, 1e6f);
    m_Offset = centre;
    ReCreate(true, nullptr);
}

void CircleCollider2D::CheckConsistency()
{
    Super::CheckConsistency();
    // The comparison is false for NaN, so NaN ends up at 1e-4 along with zero and negative values;
    // infinity becomes 1e6.
    m_Radius = m_Radius >= 1e-4f ? std::min(m_Radius, 1e6f) : 1e-4f;
}

void CircleCollider2D::SetRadius(float radius)
{
    // The negated test catches NaN too. There is no check for an unchanged radius, so each call
    // rebuilds the fixture.
    if (!(radius >= 1e-4f))
    {
        WarningStringObject(FormatString("A 2D circle collider's radius must be positive (was %g); 0.0001 is used.", radius).c_str(),
                            GetInstanceID());
        radius = 1e-4f;
    }
    m_Radius = std::min(radius, 1e6f);
    ReCreate(true, nullptr);
}

void CircleCollider2D::Create(Rigidbody2D* ignoredBody)
{
    if (GetGameObjectPtr() == nullptr || !GetGameObject().IsActiveInHierarchy())
        return;
    Matrix4x4f m;
    b2Body* body = FindBodyAndRelativeMatrix(ignoredBody, m);
    const Vector2f centre = Apply(m, m_Offset);
    if (!IsFinitePoint2D(centre))
    {
        WarningStringObject(FormatString("The 2D circle collider on '%s' has a non-finite position and takes no part in physics.",
                                         GetGameObject().GetName())
                                .c_str(),
                            GetInstanceID());
        return;
    }
    const Vector3f scale = static_cast<Transform*>(GetGameObject().GetTransform())->GetWorldScaleLossy();
    // A Box2D circle cannot become an ellipse, so the larger of the two scales counts. Radius 0.5
    // under a scale of (2, -3) gives 1.5; the absolute value keeps a mirrored object's radius
    // positive.
    const float radius = m_Radius * std::max(std::fabs(scale.x), std::fabs(scale.y));
    b2CircleShape shape;
    shape.m_p.Set(centre.x, centre.y);
    shape.m_radius = radius >= 1e-4f ? std::min(radius, 1e6f) : 1e-4f;
    const b2Shape* shapes[1] = {&shape};
    CreateFixtures(m, body, shapes, 1);
}

// ---- EdgeCollider2D --------------------------------------------------------------------

EdgeCollider2D::EdgeCollider2D(MemLabelIdentifier label, ObjectCreationMode mode) : Collider2D(label, mode)
{
    m_Points = {Vector2f(-0.5f, 0.0f), Vector2f(0.5f, 0.0f)};
}

EdgeCollider2D::~EdgeCollider2D() = default;

void EdgeCollider2D::Reset()
{
    Super::Reset();
    m_Points = {Vector2f(-0.5f, 0.0f), Vector2f(0.5f, 0.0f)};
}

void EdgeCollider2D::SmartReset()
{
    Vector2f centre, extents;
    if (!RendererBounds2D(*this, centre, extents))
        return;
    if (extents.x >= 5.025e-5f)
    {
        const Vector2f ends[2] = {Vector2f(centre.x - extents.x, centre.y), Vector2f(centre.x + extents.x, centre.y)};
        SetPoints(ends, 2);
    }
    else
        m_Points = {Vector2f(-0.5f, 0.0f), Vector2f(0.5f, 0.0f)};
}

// Fewer than two points make no segment: the call returns false and the existing points stay.
bool EdgeCollider2D::SetPoints(const Vector2f* points, int count)
{
    if (count < 2)
        return false;
    m_Points.assign(points, points + count);
    ReCreate(true, nullptr);
    return true;
}

void EdgeCollider2D::Create(Rigidbody2D* ignoredBody)
{
    if (GetGameObjectPtr() == nullptr || !GetGameObject().IsActiveInHierarchy() || m_Points.size() < 2)
        return;
    Matrix4x4f m;
    b2Body* body = FindBodyAndRelativeMatrix(ignoredBody, m);
    std::vector<Vector2f> kept;
    bool skippedNonFinite = false;
    for (const Vector2f& point : m_Points)
    {
        const Vector2f p = Apply(m, Vector2f(point.x + m_Offset.x, point.y + m_Offset.y));
        if (!IsFinitePoint2D(p))
        {
            skippedNonFinite = true;
            continue;
        }
        // Measured from the last point kept, not from the one before, so closely spaced points
        // still add up to an edge. The limit is squared, about 0.0071 in length: of x = 0, 0.004
        // and 0.008 the middle one is dropped and the last is kept. A non-finite point is bridged
        // by a segment between its neighbours.
        if (kept.empty() || LengthSquared2D(Sub2D(p, kept.back())) > 5.025e-5f)
            kept.push_back(p);
    }
    if (skippedNonFinite)
        WarningStringObject(FormatString("The 2D edge collider on '%s' has non-finite points; they are left out.", GetGameObject().GetName())
                                .c_str(),
                            GetInstanceID());
    if (kept.size() < 2)
        return;
    // Box2D's chains collide on one side only; an edge collider is solid
    // from both, so each segment is a two-sided edge of its own.
    std::vector<b2EdgeShape> edges(kept.size() - 1);
    std::vector<const b2Shape*> shapes(edges.size());
    for (size_t i = 0; i + 1 < kept.size(); ++i)
    {
        edges[i].SetTwoSided(b2Vec2(kept[i].x, kept[i].y), b2Vec2(kept[i + 1].x, kept[i + 1].y));
        edges[i].m_radius = GetPhysics2DTuning().polygonRadius;
        shapes[i] = &edges[i];
    }
    CreateFixtures(m, body, shapes.data(), int(shapes.size()));
}

// ---- PolygonCollider2D -----------------------------------------------------------------

// Holds the path list's own square until Reset or a load replaces it.
PolygonCollider2D::PolygonCollider2D(MemLabelIdentifier label, ObjectCreationMode mode) : Collider2D(label, mode) {}

PolygonCollider2D::~PolygonCollider2D() = default;

void PolygonCollider2D::InitializeClass()
{
    RegisterAllowNameConversion("PolygonCollider2D", "m_Poly", "m_Points");
}

PolygonPathList::PolygonPathList()
{
    m_Paths.push_back({Vector2f(-1.0f, -1.0f), Vector2f(-1.0f, 1.0f), Vector2f(1.0f, 1.0f), Vector2f(1.0f, -1.0f)});
}

// Replaces all paths with a single one. A null pointer or a count of zero leaves one empty path,
// for which Create makes no fixtures.
void PolygonPathList::SetPoints(const Vector2f* points, int count)
{
    m_Paths.assign(1, count > 0 && points != nullptr ? std::vector<Vector2f>(points, points + count) : std::vector<Vector2f>());
}

void PolygonPathList::SetPathCount(int count)
{
    m_Paths.resize(size_t(std::max(count, 0)));
}

void PolygonPathList::SetPath(int index, const std::vector<Vector2f>& path)
{
    // Index 0 works on an empty list and adds the first path; any other index must already exist
    // through SetPathCount.
    if (index == 0 && m_Paths.empty())
        m_Paths.emplace_back();
    if (index < 0 || index >= int(m_Paths.size()))
    {
        ErrorString("Failed setting path. Index is out of bounds.");
        return;
    }
    if (&m_Paths[size_t(index)] != &path)
        m_Paths[size_t(index)] = path;
}

void PolygonPathList::GenerateFromSprite(const Sprite& sprite, const Vector2f& offset, int alphaTolerance, int holeDetection, float detail)
{
    m_Paths.clear();
    TraceSpriteOutlinePaths(sprite, alphaTolerance, holeDetection != 0, m_Paths, 0, detail);
    if (offset.x == 0.0f && offset.y == 0.0f)
        return;
    for (std::vector<Vector2f>& path : m_Paths)
        for (Vector2f& point : path)
            point = Vector2f(point.x + offset.x, point.y + offset.y);
}

void PolygonCollider2D::Reset()
{
    Super::Reset();
    CreatePrimitive(5, Vector2f(1.0f, 1.0f), Vector2f());
}

void PolygonCollider2D::SmartReset()
{
    const SpriteRenderer* sprite = GetGameObjectPtr() != nullptr ? static_cast<const SpriteRenderer*>(GetGameObject().QueryComponentExact(ClassID::SpriteRenderer)) : nullptr;
    PolygonPathList outline;
    outline.m_Paths.clear();
    // An object without a sprite renderer, or a renderer without a sprite, leaves the outline
    // empty, and the branches below fall back to a pentagon.
    if (const Sprite* image = sprite != nullptr ? sprite->GetSprite().Get() : nullptr)
        outline.GenerateFromSprite(*image, Vector2f(), 200, 1, 0.25f);
    Vector2f centre, extents;
    if (!outline.m_Paths.empty())
        m_Points.m_Paths = std::move(outline.m_Paths);
    else if (RendererBounds2D(*this, centre, extents))
    {
        const float r = std::max(extents.x, extents.y) > 0.0f ? std::max(extents.x, extents.y) : 1.0f;
        CreatePrimitive(5, Vector2f(r, r), centre);
    }
    else
        CreatePrimitive(5, Vector2f(1.0f, 1.0f), Vector2f());
    ReCreate(true, nullptr);
}

// Puts the corners on an ellipse, clockwise from the top. With five sides and scale 1 the first is
// (0, 1) and the next, 72 degrees on, about (0.951, 0.309). It replaces all paths but does not
// rebuild the fixtures; that is left to the caller.
void PolygonCollider2D::CreatePrimitive(int sides, const Vector2f& scale, const Vector2f& offset)
{
    std::vector<Vector2f> path;
    float theta = 0.0f;
    for (int i = 0; i < sides; ++i)
    {
        path.push_back(Vector2f(std::sin(theta) * scale.x + offset.x, std::cos(theta) * scale.y + offset.y));
        theta += 2.0f * 3.1415927f / float(sides);
    }
    m_Points.m_Paths.assign(1, path);
}

void PolygonCollider2D::SetPoints(const Vector2f* points, int count)
{
    m_Points.SetPoints(points, count);
    ReCreate(true, nullptr);
}

void PolygonCollider2D::SetPaths(const std::vector<std::vector<Vector2f>>& paths)
{
    m_Points.m_Paths = paths;
    ReCreate(true, nullptr);
}

// Cuts the paths into convex pieces in the body's space and makes a polygon shape of each valid
// one. The return value is the number TessellatePolygon2D dropped; pieces refused here by
// IsValidPolygon are not counted in it.
int PolygonCollider2D::Tessellate(const Matrix4x4f& matrix, std::vector<b2PolygonShape>& shapes) const
{
    shapes.clear();
    std::vector<std::vector<Vector2f>> pieces;
    const int dropped = TessellatePolygon2D(GetPoly().m_Paths, matrix, m_Offset, pieces);
    shapes.reserve(pieces.size());
    for (const std::vector<Vector2f>& piece : pieces)
    {
        if (!IsValidPolygon(piece.data(), int(piece.size())))
            continue;
        shapes.emplace_back();
        shapes.back().Set(reinterpret_cast<const b2Vec2*>(piece.data()), int32(piece.size()));
        shapes.back().m_radius = GetPhysics2DTuning().polygonRadius;
    }
    return dropped;
}

void PolygonCollider2D::Create(Rigidbody2D* ignoredBody)
{
    if (GetGameObjectPtr() == nullptr || !GetGameObject().IsActiveInHierarchy())
        return;
    // Only the first path is tested for length, so when it has fewer than three points the
    // collider gets no fixtures, whatever the other paths hold.
    if (m_Points.m_Paths.empty() || m_Points.m_Paths.front().size() < 3)
        return;
    Matrix4x4f m;
    b2Body* body = FindBodyAndRelativeMatrix(ignoredBody, m);
    std::vector<b2PolygonShape> polygons;
    // Paths and pieces that fail are left out without a word.
    Tessellate(m, polygons);
    if (polygons.empty())
        return;
    std::vector<const b2Shape*> shapes;
    // The pointers are taken only once Tessellate has finished filling polygons, since growth of
    // that vector would move its elements.
    for (const b2PolygonShape& polygon : polygons)
        shapes.push_back(&polygon);
    CreateFixtures(m, body, shapes.data(), int(shapes.size()));
}

VELKO_IMPLEMENT_OBJECT_SERIALIZE(Collider2D)
VELKO_IMPLEMENT_CLASS_FULL(Collider2D, nullptr, true, &Collider2D::InitializeClass, nullptr, nullptr)
VELKO_IMPLEMENT_OBJECT_SERIALIZE(BoxCollider2D)
VELKO_IMPLEMENT_CLASS(BoxCollider2D)
VELKO_IMPLEMENT_OBJECT_SERIALIZE(CircleCollider2D)
VELKO_IMPLEMENT_CLASS(CircleCollider2D)
VELKO_IMPLEMENT_OBJECT_SERIALIZE(EdgeCollider2D)
VELKO_IMPLEMENT_CLASS(EdgeCollider2D)
VELKO_IMPLEMENT_OBJECT_SERIALIZE(PolygonCollider2D)
VELKO_IMPLEMENT_CLASS_WITH_CALLBACKS(PolygonCollider2D, &PolygonCollider2D::InitializeClass, nullptr, nullptr)
