/*
 * Puts a small physics interface on top of Bullet: it cooks triangle and convex meshes, and
 * presents a scene's Bullet objects as actors made of shapes. Changes to an attached shape's
 * geometry, pose or trigger state, or to an actor's list of shapes, end in RebuildCollisionShape,
 * which takes the object out of the world, makes its Bullet shapes anew and adds it back unless it
 * is a static actor with no shapes. Bullet places an object by its mass frame, so poses pass
 * through m_CMass on the way in and out. Dynamic bodies live in BodyPool memory, which the actor
 * must construct into and destroy by hand.
 */
#include <bit>
#include <cmath>

#include <LinearMath/btConvexHullComputer.h>

#include "Platform/PhysicsKit/PhysicsKitInternal.h"

namespace PhysicsKit
{
namespace
{
// One group and a mask with all bits set: 1 & -1 is not zero, so Bullet's group test lets any two
// of these objects meet, and finer filtering has to happen elsewhere.
const int kKitGroup = 1;
const int kKitMask = -1;

// The comparison is exact on purpose of use: it picks shortcuts that skip a transform. A
// near-identity pose, or the equal rotation with w = -1, returns false and takes the general path,
// which gives the same placement.
bool KitIsIdentity(const Pose& pose)
{
    return pose.p.x == 0.0f && pose.p.y == 0.0f && pose.p.z == 0.0f && pose.q.x == 0.0f && pose.q.y == 0.0f && pose.q.z == 0.0f &&
           pose.q.w == 1.0f;
}

// Volume in the shape's own units, used to turn a density into a mass. Types without a case here
// count as zero, so they add no mass.
float KitVolume(const Geometry& g)
{
    const float pi = 3.14159265f;
    switch (g.type)
    {
    case GeometryType::Box:
        // The extents are halves, hence 2 * 2 * 2 = 8: half extents of 0.5 give a volume of 1.
        return 8.0f * g.halfExtents.x * g.halfExtents.y * g.halfExtents.z;
    case GeometryType::Sphere:
        return 4.0f / 3.0f * pi * g.radius * g.radius * g.radius;
    case GeometryType::Capsule:
        // A cylinder of length 2 * halfHeight plus the two caps, which make one whole sphere.
        // Radius 1 and halfHeight 1 give 2 pi + 4/3 pi, about 10.47.
        return pi * g.radius * g.radius * (2.0f * g.halfHeight) + 4.0f / 3.0f * pi * g.radius * g.radius * g.radius;
    case GeometryType::ConvexMesh:
        // The absolute value keeps a mirrored mesh positive: a scale of (-1, 2, 1) doubles the
        // volume.
        return g.convexMesh != nullptr
                   ? g.convexMesh->GetVolume() * std::fabs(g.meshScale.x * g.meshScale.y * g.meshScale.z)
                   : 0.0f;
    default:
        return 0.0f;
    }
}

bool KitFinite(const Vector3f& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

bool KitFinitePose(const Pose& pose)
{
    return KitFinite(pose.p) && std::isfinite(pose.q.x) && std::isfinite(pose.q.y) && std::isfinite(pose.q.z) && std::isfinite(pose.q.w);
}

// A value that is not finite would spread through the whole island at the
// next step: refuse it and say so.
#define KIT_CHECK_FINITE(ok, what)                                                                                                        \
    do                                                                                                                                     \
    {                                                                                                                                      \
        if (!(ok))                                                                                                                         \
        {                                                                                                                                  \
            ReportError(ErrorCode::InvalidParameter, __FILE__, __LINE__, "%s: %s is not valid.", __func__, what);                          \
            return;                                                                                                                        \
        }                                                                                                                                  \
    } while (false)
} // namespace

// The shape refers to the array, and the array points into the vectors held by the Impl, so they
// go in that order.
TriangleMesh::~TriangleMesh()
{
    if (m_Impl != nullptr)
    {
        delete m_Impl->shape;
        delete m_Impl->array;
        delete m_Impl;
    }
}

// Returns null when the input is missing, a vertex is not finite or no triangle survives;
// otherwise the caller owns the mesh. Vertices are copied whole, so the kept indices need no
// renumbering.
std::unique_ptr<TriangleMesh> Cooking::CookTriangleMesh(const Vector3f* vertices, uint32_t vertexCount, const uint32_t* indices,
                                                        uint32_t indexCount)
{
    if (vertices == nullptr || indices == nullptr || vertexCount == 0)
        return nullptr;
    for (uint32_t i = 0; i < vertexCount; ++i)
        if (!KitFinite(vertices[i]))
        {
            ReportError(ErrorCode::InvalidParameter, __FILE__, __LINE__, "Cooking::CookTriangleMesh: vertex %u is not valid.", i);
            return nullptr;
        }
    std::unique_ptr<TriangleMesh> mesh(new TriangleMesh());
    mesh->m_Vertices.assign(vertices, vertices + vertexCount);
    uint32_t outOfRange = 0;
    // Steps over whole triples only: with 7 indices it reads triangles at 0 and 3 and ignores the
    // last index.
    for (uint32_t t = 0; t + 2 < indexCount; t += 3)
    {
        uint32_t i0 = indices[t], i1 = indices[t + 1], i2 = indices[t + 2];
        if (i0 >= vertexCount || i1 >= vertexCount || i2 >= vertexCount)
        {
            ++outOfRange;
            continue;
        }
        btVector3 a = ToBt(vertices[i0]), b = ToBt(vertices[i1]), c = ToBt(vertices[i2]);
        // The squared length of the cross product is four times the squared area, so slivers and
        // triangles with a repeated corner are dropped here without a report.
        if ((b - a).cross(c - a).length2() <= 1e-20f)
            continue;
        mesh->m_Indices.insert(mesh->m_Indices.end(), {i0, i1, i2});
        // Maps a cooked triangle back to its source number. If triangle 1 of 0, 1, 2 is dropped,
        // the table holds 0, 2, so cooked triangle 1 leads back to source triangle 2.
        mesh->m_Remap.push_back(t / 3);
    }
    if (outOfRange != 0)
        ReportError(ErrorCode::InvalidParameter, __FILE__, __LINE__,
                    "Cooking::CookTriangleMesh: %u triangles name vertices past the %u given and were left out.", outOfRange, vertexCount);
    if (mesh->m_Indices.empty())
        return nullptr;
    TriangleMesh::Impl* impl = new TriangleMesh::Impl();
    impl->indices.assign(mesh->m_Indices.begin(), mesh->m_Indices.end());
    for (const Vector3f& v : mesh->m_Vertices)
        impl->vertices.insert(impl->vertices.end(), {v.x, v.y, v.z});
    // Bullet keeps these pointers and does not copy the data. The two Impl vectors must be
    // complete before this line and must not grow or move while the shape lives.
    impl->array = new btTriangleIndexVertexArray(static_cast<int>(impl->indices.size() / 3), impl->indices.data(), 3 * sizeof(int),
                                                 static_cast<int>(mesh->m_Vertices.size()), impl->vertices.data(), 3 * sizeof(btScalar));
    impl->shape = new btBvhTriangleMeshShape(impl->array, true);
    mesh->m_Impl = impl;
    return mesh;
}

ConvexMesh::~ConvexMesh()
{
    if (m_Impl != nullptr)
    {
        delete m_Impl->shape;
        delete m_Impl;
    }
}

// Builds the hull of the points and returns null for fewer than 4 points, a point that is not
// finite, or a hull that is flat or has almost no volume. A vertexLimit below 4 means no limit,
// since a solid needs at least 4 corners.
std::unique_ptr<ConvexMesh> Cooking::CookConvexMesh(const Vector3f* points, uint32_t pointCount, uint32_t vertexLimit)
{
    if (points == nullptr || pointCount < 4)
        return nullptr;
    for (uint32_t i = 0; i < pointCount; ++i)
        if (!KitFinite(points[i]))
        {
            ReportError(ErrorCode::InvalidParameter, __FILE__, __LINE__, "Cooking::CookConvexMesh: point %u is not valid.", i);
            return nullptr;
        }
    btConvexHullComputer hull;
    // The stride lets Bullet read x, y and z straight out of the Vector3f array; the two zeros ask
    // for a hull that is not shrunk.
    hull.compute(&points[0].x, sizeof(Vector3f), static_cast<int>(pointCount), 0.0f, 0.0f);
    if (hull.vertices.size() < 4 || hull.faces.size() < 4)
        return nullptr;
    // Volume from the faces, each a fan of triangles with the origin.
    float volume = 0.0f;
    for (int f = 0; f < hull.faces.size(); ++f)
    {
        const btConvexHullComputer::Edge* first = &hull.edges[hull.faces[f]];
        btVector3 a = hull.vertices[first->getSourceVertex()];
        const btConvexHullComputer::Edge* edge = first->getNextEdgeOfFace();
        btVector3 b = hull.vertices[edge->getSourceVertex()];
        for (edge = edge->getNextEdgeOfFace(); edge != first; edge = edge->getNextEdgeOfFace())
        {
            btVector3 c = hull.vertices[edge->getSourceVertex()];
            // Signed volume of the tetrahedron formed by the origin and a, b, c. Faces turned away
            // from the origin and towards it carry opposite signs, so the sum is right even when
            // the origin lies outside the hull.
            volume += a.dot(b.cross(c)) / 6.0f;
            b = c;
        }
    }
    // The winding of the faces decides the sign of the sum, so only its size counts. The negated
    // test below also refuses a volume that is NaN.
    volume = std::fabs(volume);
    if (!(volume > 1e-12f))
        return nullptr;
    std::unique_ptr<ConvexMesh> mesh(new ConvexMesh());
    mesh->m_Volume = volume;
    for (int i = 0; i < hull.vertices.size(); ++i)
        mesh->m_Vertices.push_back(FromBt(hull.vertices[i]));
    if (vertexLimit >= 4 && mesh->m_Vertices.size() > vertexLimit)
    {
        // Too many corners: keep those farthest along evenly spread directions.
        std::vector<Vector3f> kept;
        std::vector<bool> taken(mesh->m_Vertices.size(), false);
        const float golden = 2.39996323f;
        for (uint32_t k = 0; k < vertexLimit; ++k)
        {
            // Spreads the directions in even steps of height from top to bottom while the heading
            // turns by a fixed angle. A limit of 4 gives y = 0.75, 0.25, -0.25, -0.75.
            float y = 1.0f - 2.0f * (k + 0.5f) / vertexLimit, r = std::sqrt(std::max(0.0f, 1.0f - y * y));
            btVector3 dir(std::cos(golden * k) * r, y, std::sin(golden * k) * r);
            size_t best = 0;
            float bestDot = -1e30f;
            for (size_t i = 0; i < mesh->m_Vertices.size(); ++i)
            {
                float d = dir.dot(ToBt(mesh->m_Vertices[i]));
                if (d > bestDot)
                    bestDot = d, best = i;
            }
            // Several directions can pick the same corner. It is kept once, so the result may hold
            // fewer corners than the limit.
            if (!taken[best])
                taken[best] = true, kept.push_back(mesh->m_Vertices[best]);
        }
        mesh->m_Vertices.swap(kept);
    }
    mesh->m_Impl = new ConvexMesh::Impl();
    mesh->m_Impl->shape = new btConvexHullShape();
    for (const Vector3f& v : mesh->m_Vertices)
        mesh->m_Impl->shape->addPoint(ToBt(v), false);
    // The points were added with false, which puts off the bounds update; this one call does it
    // for all of them. Without it the shape would keep stale bounds.
    mesh->m_Impl->shape->recalcLocalAabb();
    return mesh;
}

// Bounds follow the actor when the shape has one; for a loose shape its local pose is taken as the
// world pose.
void Shape::GetWorldBounds(Vector3f& minimum, Vector3f& maximum) const
{
    const btCollisionShape* native = static_cast<const btCollisionShape*>(m_Native);
    Pose world = m_LocalPose;
    if (m_Actor != nullptr)
    {
        const Pose actor = m_Actor->GetGlobalPose();
        world = FromBt(ToBt(actor) * ToBt(m_LocalPose));
    }
    // Without a Bullet shape there is no extent, so both corners collapse to the shape's position.
    if (native == nullptr)
    {
        minimum = maximum = world.p;
        return;
    }
    btVector3 low, high;
    native->getAabb(ToBt(world), low, high);
    minimum = Vector3f(low.x(), low.y(), low.z());
    maximum = Vector3f(high.x(), high.y(), high.z());
}

void Shape::SetGeometry(const Geometry& geometry)
{
    m_Geometry = geometry;
    if (m_Actor != nullptr)
        m_Actor->RebuildCollisionShape();
}

void Shape::SetLocalPose(const Pose& pose)
{
    m_LocalPose = pose;
    if (m_Actor != nullptr)
        m_Actor->RebuildCollisionShape();
}

// The early return matters because a rebuild takes the actor out of the world and remakes the
// Bullet shapes of all its parts.
void Shape::SetTrigger(bool trigger)
{
    if (m_Trigger == trigger)
        return;
    m_Trigger = trigger;
    if (m_Actor != nullptr)
        m_Actor->RebuildCollisionShape();
}

// Bullet holds one friction and one restitution per object, so only the first shape's material is
// passed on; for other shapes it is just stored. No rebuild is needed, but the user pointer must
// match what RebuildCollisionShape writes there.
void Shape::SetMaterial(Material* material)
{
    m_Material = material;
    if (m_Actor != nullptr && m_Actor->GetShapes()[0] == this)
    {
        btCollisionObject* object = m_Actor->GetImpl()->object;
        object->getCollisionShape()->setUserPointer(material);
        if (material == nullptr)
            return;
        object->setFriction(material->dynamicFriction);
        object->setRestitution(material->restitution);
    }
}

// Makes the Bullet object with an empty shape and does not add it to the world; that happens in
// RebuildCollisionShape. A dynamic body starts with mass 1 and unit inertia until SetMass replaces
// them.
RigidActor::RigidActor(Scene* scene, bool dynamic, const Pose& pose) : m_Scene(scene), m_Dynamic(dynamic), m_Impl(new Impl)
{
    if (dynamic)
    {
        btRigidBody::btRigidBodyConstructionInfo info(1.0f, nullptr, &m_Impl->empty, btVector3(1, 1, 1));
        btRigidBody* body = new (scene->GetImpl()->bodies.Allocate()) btRigidBody(info);
        body->setSleepingThresholds(0.1f, 0.1f);
        // Taken before anything alters the flags, because SetMass later restores the gyroscopic
        // bit from this copy.
        m_Impl->defaultBodyFlags = body->getFlags();
        m_Impl->object = body;
    }
    else
    {
        m_Impl->object = new btCollisionObject();
        m_Impl->object->setCollisionShape(&m_Impl->empty);
    }
    // Two pointers to the same object: const readers such as GetGlobalPose go through m_Native,
    // the setters through m_Impl. They must stay equal.
    m_Native = m_Impl->object;
    m_Impl->object->setWorldTransform(ToBt(pose));
    m_Impl->object->setUserPointer(this);
    m_Impl->object->setUserIndex3(kKitObjectMark);
}

// The object leaves the world first, since the world holds a raw pointer to it. The Impl goes
// last, because it contains the empty shape and the object pointer used until then.
RigidActor::~RigidActor()
{
    btDiscreteDynamicsWorld* world = m_Scene->GetImpl()->world;
    if (m_Impl->inWorld)
    {
        if (m_Dynamic)
            world->removeRigidBody(static_cast<btRigidBody*>(m_Impl->object));
        else
            world->removeCollisionObject(m_Impl->object);
    }
    for (Shape* shape : m_Shapes)
    {
        delete static_cast<btCollisionShape*>(shape->m_Native);
        delete shape;
    }
    // A btCompoundShape does not own its children, so deleting it after them frees nothing twice.
    delete m_Impl->compound;
    if (m_Dynamic)
    {
        btRigidBody* body = static_cast<btRigidBody*>(m_Impl->object);
        // The body was built with placement new in a pool slot, so its destructor is run by hand
        // and the slot is returned; a plain delete would hand pool memory to the wrong allocator.
        body->~btRigidBody();
        m_Scene->GetImpl()->bodies.Free(body);
    }
    else
        delete m_Impl->object;
    delete m_Impl;
}

// Releases raw memory only. Bodies still in their slots do not get their destructors run, so
// actors must be destroyed before the pool.
BodyPool::~BodyPool()
{
    for (Block& block : m_Blocks)
        btAlignedFree(block.memory);
}

// Each bit of used stands for one slot, set when taken. The memory returned is raw, and it does
// not move when further blocks are added, because m_Blocks stores only pointers to it.
void* BodyPool::Allocate()
{
    for (Block& block : m_Blocks)
        if (block.used != ~uint64_t(0))
        {
            // The count of ones from the lowest bit is the first free slot: used = 1011 in binary
            // gives 2. A full mask would give 64, an invalid shift, hence the test above.
            const int slot = std::countr_one(block.used);
            block.used |= uint64_t(1) << slot;
            return block.memory + size_t(slot) * kSlotSize;
        }
    Block block;
    block.memory = static_cast<unsigned char*>(btAlignedAlloc(kSlots * kSlotSize, 64));
    block.used = 1;
    m_Blocks.push_back(block);
    return block.memory;
}

// Finds the block by address range, and the slot by dividing the offset by the slot size. The
// caller must already have destroyed the body; an address from no block changes nothing.
void BodyPool::Free(void* body)
{
    unsigned char* address = static_cast<unsigned char*>(body);
    for (size_t i = 0; i < m_Blocks.size(); ++i)
    {
        Block& block = m_Blocks[i];
        if (address < block.memory || address >= block.memory + kSlots * kSlotSize)
            continue;
        block.used &= ~(uint64_t(1) << ((address - block.memory) / kSlotSize));
        // An empty block goes back, unless it is the last one left.
        if (block.used == 0 && m_Blocks.size() > 1)
        {
            btAlignedFree(block.memory);
            m_Blocks.erase(m_Blocks.begin() + ptrdiff_t(i));
        }
        // Must leave at once: after the erase, block refers to an element that has moved or gone.
        return;
    }
}

// The actor owns the returned shape until ReleaseShape or its own destructor deletes it.
Shape* RigidActor::CreateShape(const Geometry& geometry, Material* material, const Pose& localPose)
{
    Shape* shape = new Shape();
    shape->m_Actor = this;
    shape->m_Geometry = geometry;
    shape->m_LocalPose = localPose;
    shape->m_Material = material;
    // The shape has to be in the list before the rebuild, which walks the list to make the Bullet
    // shapes. SetMaterial comes after it, so that it writes to the collision shape now in use.
    m_Shapes.push_back(shape);
    RebuildCollisionShape();
    if (material != nullptr && m_Shapes.size() == 1)
        shape->SetMaterial(material);
    return shape;
}

// A shape that does not belong to this actor is left alone. The scene is told to forget this
// actor's shapes while the pointers are still valid; the pointer passed in is dead on return.
void RigidActor::ReleaseShape(Shape* shape)
{
    auto it = std::find(m_Shapes.begin(), m_Shapes.end(), shape);
    if (it == m_Shapes.end())
        return;
    m_Scene->GetImpl()->ForgetShapes(this);
    m_Shapes.erase(it);
    delete static_cast<btCollisionShape*>(shape->m_Native);
    delete shape;
    RebuildCollisionShape();
}

// Bullet takes one collision shape per object: the shape itself when there
// is one at the actor's origin, else a compound of all of them.
void RigidActor::RebuildCollisionShape()
{
    btDiscreteDynamicsWorld* world = m_Scene->GetImpl()->world;
    btCollisionObject* object = m_Impl->object;
    // The object must be out of the world while its shape changes: the broadphase entry and cached
    // pairs were made for the old one.
    if (m_Impl->inWorld)
    {
        if (m_Dynamic)
            world->removeRigidBody(static_cast<btRigidBody*>(object));
        else
            world->removeCollisionObject(object);
        m_Impl->inWorld = false;
    }
    delete m_Impl->compound;
    m_Impl->compound = nullptr;
    // Starts false for an actor without shapes, so an empty list does not count as a trigger.
    bool allTriggers = !m_Shapes.empty();
    for (Shape* shape : m_Shapes)
    {
        delete static_cast<btCollisionShape*>(shape->m_Native);
        shape->m_Native = CreateBulletShape(shape->m_Geometry);
        allTriggers = allTriggers && shape->m_Trigger;
    }
    // A static actor has no mass frame of its own: its Bullet frame places a
    // lone height field by the field's own offset, with no compound between
    // the queries and the field.
    btCollisionShape* loneField = nullptr;
    if (!m_Dynamic)
    {
        // Read before m_CMass changes, because GetGlobalPose undoes the old m_CMass. With the
        // actor at (10, 0, 0) and a field offset of (0, 5, 0), Bullet's frame lands at (10, 5, 0),
        // and GetGlobalPose still returns (10, 0, 0).
        const Pose global = GetGlobalPose();
        btTransform placement;
        placement.setIdentity();
        if (m_Shapes.size() == 1 && KitIsIdentity(m_Shapes[0]->m_LocalPose) && m_Shapes[0]->m_Native != nullptr &&
            m_Shapes[0]->m_Geometry.type == GeometryType::HeightField)
            loneField = HeightFieldOfShape(static_cast<btCollisionShape*>(m_Shapes[0]->m_Native), placement);
        m_CMass = FromBt(placement);
        m_CMassIsIdentity = KitIsIdentity(m_CMass);
        object->setWorldTransform(ToBt(global) * placement);
        object->setInterpolationWorldTransform(object->getWorldTransform());
    }
    if (loneField != nullptr)
        object->setCollisionShape(loneField);
    else if (m_Shapes.size() == 1 && m_CMassIsIdentity && KitIsIdentity(m_Shapes[0]->m_LocalPose) && m_Shapes[0]->m_Native != nullptr)
        object->setCollisionShape(static_cast<btCollisionShape*>(m_Shapes[0]->m_Native));
    else if (!m_Shapes.empty())
    {
        // Children are placed relative to the mass frame: with m_CMass at (0, 0.5, 0), a shape at
        // the actor's origin becomes a child at (0, -0.5, 0).
        m_Impl->compound = new btCompoundShape(true, static_cast<int>(m_Shapes.size()));
        for (Shape* shape : m_Shapes)
        {
            btCollisionShape* native = static_cast<btCollisionShape*>(shape->m_Native);
            if (native == nullptr)
            {
                shape->m_Native = native = new btEmptyShape();
            }
            // Bullet's body frame is the mass frame.
            m_Impl->compound->addChildShape(ToBt(m_CMass).inverseTimes(ToBt(shape->m_LocalPose)), native);
        }
        object->setCollisionShape(m_Impl->compound);
    }
    else
        object->setCollisionShape(&m_Impl->empty);
    // Contacts combine the first shape's material: kept where the contact
    // callback finds it without leaving the lines collision just read.
    object->getCollisionShape()->setUserPointer(m_Shapes.empty() ? nullptr : m_Shapes[0]->m_Material);

    // The flag covers the whole object, so it is set only if all shapes are triggers; one solid
    // shape among three leaves it clear. The other flags, such as the kinematic one, are carried
    // over.
    int collisionFlags = object->getCollisionFlags() & ~btCollisionObject::CF_NO_CONTACT_RESPONSE;
    if (allTriggers)
        collisionFlags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    if (!m_Dynamic)
        collisionFlags |= btCollisionObject::CF_STATIC_OBJECT;
    object->setCollisionFlags(collisionFlags);

    if (m_Dynamic)
    {
        // The order counts: the mass comes first because inertia depends on the new shape and
        // Bullet scales gravity by mass. Adding a body can give it the world's gravity, so
        // m_Gravity is applied last.
        SetMass(m_Mass);
        world->addRigidBody(static_cast<btRigidBody*>(object), kKitGroup, kKitMask);
        SetGravityEnabled(m_Gravity);
        m_Impl->inWorld = true;
    }
    else if (!m_Shapes.empty())
    {
        // A static actor with no shapes stays out of the world, whereas a dynamic one is added
        // even when empty. inWorld records which case holds, so that later removals are valid.
        world->addCollisionObject(object, kKitGroup, kKitMask);
        m_Impl->inWorld = true;
    }
}

// Undoes the mass frame: Bullet's transform is actor * m_CMass, so multiplying by the inverse
// gives back the actor's pose.
Pose RigidActor::GetGlobalPose() const
{
    const btCollisionObject* object = static_cast<const btCollisionObject*>(m_Native);
    if (m_CMassIsIdentity)
        return FromBt(object->getWorldTransform());
    return FromBt(object->getWorldTransform() * ToBt(m_CMass).inverse());
}

// Teleports the actor. A refused pose returns before any state is touched.
void RigidActor::SetGlobalPose(const Pose& pose, bool wake)
{
    KIT_CHECK_FINITE(KitFinitePose(pose), "the pose");
    btTransform t = m_CMassIsIdentity ? ToBt(pose) : ToBt(pose) * ToBt(m_CMass);
    m_Impl->object->setWorldTransform(t);
    // Bullet derives a kinematic body's velocity from the gap between these two transforms, so
    // setting both keeps a teleport from being taken for fast motion.
    m_Impl->object->setInterpolationWorldTransform(t);
    // Outside the world the object has no broadphase entry to update.
    if (m_Impl->inWorld)
        m_Scene->GetImpl()->world->updateSingleAabb(m_Impl->object);
    m_Scene->GetImpl()->NoteMoved(this);
    if (wake && m_Dynamic)
        WakeUp();
}

// Null for static actors, which is how the methods below turn into no-ops, or return zero, for
// them.
static btRigidBody* KitBody(const RigidActor* actor)
{
    return actor->IsDynamic() ? static_cast<btRigidBody*>(actor->GetImpl()->object) : nullptr;
}

float RigidActor::GetMass() const
{
    return m_Dynamic ? m_Mass : 0.0f;
}

// Also run by each rebuild of a dynamic actor, so that automatic inertia follows the current
// shapes. An inertia given by hand is kept as it is.
void RigidActor::SetMass(float mass)
{
    KIT_CHECK_FINITE(std::isfinite(mass) && mass >= 0.0f, "the mass");
    btRigidBody* body = KitBody(this);
    if (body == nullptr)
        return;
    m_Mass = mass;
    if (m_AutoInertia)
    {
        btVector3 inertia(0, 0, 0);
        body->getCollisionShape()->calculateLocalInertia(mass, inertia);
        m_Inertia = FromBt(inertia);
    }
    // Bullet treats zero mass as immovable, which a kinematic body needs. m_Mass and m_Inertia
    // keep the real values, so the rebuild in SetKinematic(false) brings them back.
    if (m_Kinematic)
        body->setMassProps(0.0f, btVector3(0, 0, 0));
    else
        body->setMassProps(mass, ToBt(m_Inertia));
    // The implicit gyroscopic term solves with the inertia: a locked axis
    // (zero inertia) would make it singular.
    const int gyroscopic = m_Impl->defaultBodyFlags & BT_ENABLE_GYROSCOPIC_FORCE_IMPLICIT_BODY;
    const bool locked = m_Inertia.x == 0.0f || m_Inertia.y == 0.0f || m_Inertia.z == 0.0f;
    body->setFlags((body->getFlags() & ~BT_ENABLE_GYROSCOPIC_FORCE_IMPLICIT_BODY) | (locked ? 0 : gyroscopic));
    // setMassProps changes only the local inverse inertia; this refreshes the world-space tensor
    // from the body's orientation.
    body->updateInertiaTensor();
}

// Turns automatic inertia off, so that the SetMass call here and later rebuilds do not overwrite
// the values. SetMassAndUpdateInertia turns it on again.
void RigidActor::SetMassSpaceInertiaTensor(const Vector3f& inertia)
{
    KIT_CHECK_FINITE(KitFinite(inertia) && inertia.x >= 0.0f && inertia.y >= 0.0f && inertia.z >= 0.0f, "the inertia tensor");
    m_AutoInertia = false;
    m_Inertia = inertia;
    SetMass(m_Mass);
}

void RigidActor::SetMassAndUpdateInertia(float mass)
{
    m_AutoInertia = true;
    SetMass(mass);
}

// Moves the mass frame while the actor stays where it is. Static actors are turned away because
// their m_CMass is worked out by RebuildCollisionShape.
void RigidActor::SetCMassLocalPose(const Pose& pose)
{
    KIT_CHECK_FINITE(KitFinitePose(pose), "the centre-of-mass pose");
    if (!m_Dynamic)
        return;
    // Pose and velocities are saved before m_CMass changes, since the pose could not be recovered
    // correctly afterwards. An actor at (0, 1, 0) with a new mass frame at (0, 0.5, 0) puts
    // Bullet's body at (0, 1.5, 0).
    const Pose global = GetGlobalPose();
    btRigidBody* body = KitBody(this);
    const btVector3 linear = body->getLinearVelocity(), angular = body->getAngularVelocity();
    m_CMass = pose;
    m_CMassIsIdentity = KitIsIdentity(pose);
    RebuildCollisionShape();
    const btTransform t = ToBt(global) * ToBt(m_CMass);
    body->setWorldTransform(t);
    body->setInterpolationWorldTransform(t);
    body->setCenterOfMassTransform(t);
    body->setLinearVelocity(linear);
    body->setAngularVelocity(angular);
    // The rebuild added the body at its old transform, so its broadphase bounds must be brought up
    // to date.
    m_Scene->GetImpl()->world->updateSingleAabb(body);
    m_Scene->GetImpl()->NoteMoved(this);
}

// Trigger shapes carry no mass. A box with half extents of 0.5 at density 1000 weighs 1000; with
// no solid volume the mass falls back to 1, so the body does not become immovable.
void RigidActor::UpdateMassAndInertia(float density)
{
    float volume = 0.0f;
    for (Shape* shape : m_Shapes)
        if (!shape->IsTrigger())
            volume += KitVolume(shape->GetGeometry());
    SetMass(volume > 0.0f ? volume * density : 1.0f);
}

Vector3f RigidActor::GetLinearVelocity() const
{
    btRigidBody* body = KitBody(this);
    return body != nullptr ? FromBt(body->getLinearVelocity()) : Vector3f();
}

void RigidActor::SetLinearVelocity(const Vector3f& v, bool wake)
{
    KIT_CHECK_FINITE(KitFinite(v), "the velocity");
    if (btRigidBody* body = KitBody(this))
    {
        body->setLinearVelocity(ToBt(v));
        if (wake)
            WakeUp();
    }
}

Vector3f RigidActor::GetAngularVelocity() const
{
    btRigidBody* body = KitBody(this);
    return body != nullptr ? FromBt(body->getAngularVelocity()) : Vector3f();
}

void RigidActor::SetAngularVelocity(const Vector3f& v, bool wake)
{
    KIT_CHECK_FINITE(KitFinite(v), "the angular velocity");
    if (btRigidBody* body = KitBody(this))
    {
        body->setAngularVelocity(ToBt(v));
        if (wake)
            WakeUp();
    }
}

// Force and Acceleration build up in Bullet until the next step, while Impulse and VelocityChange
// alter the velocity at once. Static and kinematic actors ignore the call.
void RigidActor::AddForce(const Vector3f& force, ForceMode mode, bool wake)
{
    KIT_CHECK_FINITE(KitFinite(force), "the force");
    btRigidBody* body = KitBody(this);
    if (body == nullptr || m_Kinematic)
        return;
    // Only the branches that write the velocity directly use f; applyCentralForce applies the
    // linear factor itself, so it gets the plain force. An impulse of 10 on a mass of 2 adds a
    // speed of 5.
    btVector3 f = ToBt(force) * body->getLinearFactor();
    switch (mode)
    {
    case ForceMode::Force:
        body->applyCentralForce(ToBt(force));
        break;
    case ForceMode::Impulse:
        body->setLinearVelocity(body->getLinearVelocity() + f * body->getInvMass());
        break;
    case ForceMode::VelocityChange:
        body->setLinearVelocity(body->getLinearVelocity() + f);
        break;
    case ForceMode::Acceleration:
        body->applyCentralForce(ToBt(force) * m_Mass);
        break;
    }
    if (wake)
        WakeUp();
}

void RigidActor::AddTorque(const Vector3f& torque, ForceMode mode, bool wake)
{
    KIT_CHECK_FINITE(KitFinite(torque), "the torque");
    btRigidBody* body = KitBody(this);
    if (body == nullptr || m_Kinematic)
        return;
    btVector3 t = ToBt(torque);
    switch (mode)
    {
    case ForceMode::Force:
        body->applyTorque(t);
        break;
    case ForceMode::Impulse:
        body->applyTorqueImpulse(t);
        break;
    case ForceMode::VelocityChange:
        body->setAngularVelocity(body->getAngularVelocity() + t * body->getAngularFactor());
        break;
    case ForceMode::Acceleration:
    {
        // In the mass frame, where the inertia is diagonal.
        const btMatrix3x3& basis = body->getWorldTransform().getBasis();
        // t * basis turns the world vector into the mass frame, and basis * turns the product
        // back. For inertia (2, 5, 3) and a body turned 90 degrees about z, (1, 0, 0) becomes (0,
        // -1, 0), then (0, -5, 0), and returns as (5, 0, 0).
        body->applyTorque(basis * ((t * basis) * ToBt(m_Inertia)));
        break;
    }
    }
    if (wake)
        WakeUp();
}

void RigidActor::AddForceAtPosition(const Vector3f& force, const Vector3f& position, ForceMode mode, bool wake)
{
    KIT_CHECK_FINITE(KitFinite(force) && KitFinite(position), "the force or its position");
    btRigidBody* body = KitBody(this);
    if (body == nullptr || m_Kinematic)
        return;
    // The position is in world space, and the arm runs from the centre of mass, not the actor's
    // origin. An arm of (0, 2, 0) with a force of (3, 0, 0) gives a torque of (0, 0, -6).
    btVector3 arm = ToBt(position) - body->getCenterOfMassPosition();
    AddForce(force, mode, wake);
    AddTorque(FromBt(arm.cross(ToBt(force))), mode, wake);
}

void RigidActor::SetDamping(float linear, float angular)
{
    if (btRigidBody* body = KitBody(this))
    {
        // A damping of D slows a body as e^(-D t); Bullet takes the fraction
        // lost per second, which is 1 - e^(-D) (a damping of 1 is not a stop).
        auto fraction = [](float damping) { return 1.0f - std::exp(-std::max(damping, 0.0f)); };
        // A damping of 1 becomes about 0.632 and 0.5 about 0.393; negative values count as 0.
        body->setDamping(fraction(linear), fraction(angular));
    }
}

void RigidActor::SetKinematic(bool kinematic)
{
    btRigidBody* body = KitBody(this);
    if (body == nullptr || m_Kinematic == kinematic)
        return;
    // Set before the rebuild, which reads it through SetMass to choose between zero mass and the
    // real one.
    m_Kinematic = kinematic;
    m_Scene->GetImpl()->movingIterationsDirty = true;
    int flags = body->getCollisionFlags();
    if (kinematic)
    {
        body->setCollisionFlags(flags | btCollisionObject::CF_KINEMATIC_OBJECT);
        // Keeps Bullet from putting the body to sleep while it is driven from outside.
        body->setActivationState(DISABLE_DEACTIVATION);
        body->setLinearVelocity(btVector3(0, 0, 0));
        body->setAngularVelocity(btVector3(0, 0, 0));
    }
    else
    {
        body->setCollisionFlags(flags & ~btCollisionObject::CF_KINEMATIC_OBJECT);
        // setActivationState refuses to leave DISABLE_DEACTIVATION, so the state has to be forced
        // here.
        body->forceActivationState(ACTIVE_TAG);
    }
    RebuildCollisionShape();
    m_Scene->ResetFiltering(this);
}

void RigidActor::SetKinematicTarget(const Pose& pose)
{
    KIT_CHECK_FINITE(KitFinitePose(pose), "the target pose");
    if (!m_Dynamic || !m_Kinematic)
        return;
    // Stored in Bullet's frame, like the world transform; GetKinematicTarget converts it back.
    m_Impl->target = m_CMassIsIdentity ? ToBt(pose) : ToBt(pose) * ToBt(m_CMass);
    // Lists the actor once, however often a target is set; a later target simply replaces the
    // earlier one.
    if (!m_Impl->hasTarget)
        m_Scene->GetImpl()->targeted.push_back(this);
    m_Impl->hasTarget = true;
}

bool RigidActor::GetKinematicTarget(Pose& pose) const
{
    if (!m_Impl->hasTarget)
        return false;
    const btTransform target = m_CMassIsIdentity ? m_Impl->target : m_Impl->target * ToBt(m_CMass).inverse();
    pose = FromBt(target);
    return true;
}

void RigidActor::SetGravityEnabled(bool enabled)
{
    m_Gravity = enabled;
    btRigidBody* body = KitBody(this);
    if (body == nullptr)
        return;
    int flags = body->getFlags();
    // The flag stops the world from handing its gravity to the body again, as it does when a body
    // is added; setGravity then changes the value in force now.
    body->setFlags(enabled ? (flags & ~BT_DISABLE_WORLD_GRAVITY) : (flags | BT_DISABLE_WORLD_GRAVITY));
    body->setGravity(enabled ? m_Scene->GetImpl()->world->getGravity() : btVector3(0, 0, 0));
}

bool RigidActor::IsSleeping() const
{
    return m_Dynamic && static_cast<const btCollisionObject*>(m_Native)->getActivationState() == ISLAND_SLEEPING;
}

void RigidActor::WakeUp()
{
    if (btRigidBody* body = KitBody(this))
        if (!m_Kinematic)
            body->activate(true);
}

void RigidActor::PutToSleep()
{
    if (btRigidBody* body = KitBody(this))
    {
        if (m_Kinematic)
            return;
        // Velocities are cleared so that the body does not resume its old motion when it is woken.
        body->setLinearVelocity(btVector3(0, 0, 0));
        body->setAngularVelocity(btVector3(0, 0, 0));
        body->setActivationState(ISLAND_SLEEPING);
    }
}

void RigidActor::SetSleepThreshold(float energy)
{
    // Mass-normalised kinetic energy to a speed: e = v * v / 2.
    if (btRigidBody* body = KitBody(this))
    {
        // An energy of 0.005 gives sqrt(0.01) = 0.1. The same number serves as the linear and the
        // angular threshold; negative energy counts as 0.
        float speed = std::sqrt(std::max(energy, 0.0f) * 2.0f);
        body->setSleepingThresholds(speed, speed);
    }
}

void RigidActor::SetSolverIterationCount(int count)
{
    // Keeps the count in 1 to 255: 0 becomes 1 and 300 becomes 255. The dirty mark tells the scene
    // that its view of the counts is out of date.
    m_SolverIterations = std::clamp(count, 1, 255);
    m_Scene->GetImpl()->movingIterationsDirty = true;
}

// Sizes come from the collision shape in place at the time of the call, so shapes should be
// attached first. A bounding radius of 1 gives a threshold and a swept sphere of 0.5; a threshold
// of 0 switches the sweep off.
void RigidActor::SetContinuousDetection(bool enabled)
{
    btRigidBody* body = KitBody(this);
    if (body == nullptr)
        return;
    btVector3 center;
    btScalar radius = 0.0f;
    body->getCollisionShape()->getBoundingSphere(center, radius);
    body->setCcdMotionThreshold(enabled ? radius * 0.5f : 0.0f);
    body->setCcdSweptSphereRadius(enabled ? radius * 0.5f : 0.0f);
}

void RigidActor::SetLockFlags(uint32_t lock)
{
    m_Lock = lock;
    btRigidBody* body = KitBody(this);
    if (body == nullptr)
        return;
    // A factor of 0 removes that axis from the body's response: locking only linear Y gives (1, 0,
    // 1). AddForce and AddTorque read these factors where they write velocities themselves.
    body->setLinearFactor(btVector3((lock & kLockLinearX) ? 0 : 1, (lock & kLockLinearY) ? 0 : 1, (lock & kLockLinearZ) ? 0 : 1));
    body->setAngularFactor(btVector3((lock & kLockAngularX) ? 0 : 1, (lock & kLockAngularY) ? 0 : 1, (lock & kLockAngularZ) ? 0 : 1));
}
} // namespace PhysicsKit
