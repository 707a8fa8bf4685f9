#pragma once

// The kit's Bullet side, shared by its sources only.
#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>

#include "Platform/PhysicsKit/PhysicsKit.h"
#include "Core/Containers/InsertionOrderedMap.h"

namespace PhysicsKit
{
// Bullet takes its memory from the engine's memory manager, under the
// Physics label and 16-byte aligned at least. Every file that uses Bullet
// includes this header, so the allocator is in place while the program
// starts, before Bullet allocates anything: each block is freed by the
// allocator that made it.
struct PhysicsAllocatorInstaller
{
    PhysicsAllocatorInstaller();
};
inline const PhysicsAllocatorInstaller g_PhysicsAllocatorInstaller;

inline btVector3 ToBt(const Vector3f& v)
{
    return btVector3(v.x, v.y, v.z);
}
inline btQuaternion ToBt(const Quaternionf& q)
{
    return btQuaternion(q.x, q.y, q.z, q.w);
}
inline btTransform ToBt(const Pose& pose)
{
    return btTransform(ToBt(pose.q), ToBt(pose.p));
}
inline Vector3f FromBt(const btVector3& v)
{
    return Vector3f(v.x(), v.y(), v.z());
}
inline Quaternionf FromBt(const btQuaternion& q)
{
    return Quaternionf(q.x(), q.y(), q.z(), q.w());
}
inline Pose FromBt(const btTransform& t)
{
    Pose pose;
    pose.p = FromBt(t.getOrigin());
    pose.q = FromBt(t.getRotation());
    return pose;
}

// Marks collision objects made by the kit (m_userIndex3).
const int kKitObjectMark = 0x4b495421;

struct TriangleMesh::Impl
{
    btTriangleIndexVertexArray* array = nullptr;
    btBvhTriangleMeshShape* shape = nullptr;
    std::vector<int> indices;
    std::vector<btScalar> vertices;
};

struct ConvexMesh::Impl
{
    btConvexHullShape* shape = nullptr;
};

struct RigidActor::Impl
{
    btCollisionObject* object = nullptr; // a btRigidBody for dynamic actors
    btCompoundShape* compound = nullptr; // only when the shapes need one
    btEmptyShape empty;
    bool inWorld = false;
    bool hasTarget = false;
    // Placed by hand since the last step: its pairs are tested even asleep.
    bool moved = false;
    btTransform target;
    int defaultBodyFlags = 0;
};

// Filter results cached in a broadphase pair.
const uintptr_t kPairCached = uintptr_t(1) << 30;
const uintptr_t kPairSuppressed = uintptr_t(1) << 29;
const uintptr_t kPairTrigger = uintptr_t(1) << 28;
const uintptr_t kPairFlagsMask = 0xFFFFFF;

struct ShapePairKey
{
    Shape* a;
    Shape* b;
    bool operator==(const ShapePairKey& o) const { return a == o.a && b == o.b; }
};
struct ShapePairHash
{
    size_t operator()(const ShapePairKey& k) const { return std::hash<const void*>()(k.a) * 31u ^ std::hash<const void*>()(k.b); }
};

struct TouchState
{
    uint32_t flags = 0; // the pair's filter flags
    bool trigger = false;
};

class KitDispatcher;

// The scene's dynamic bodies side by side, in blocks of 64 slots with the
// lowest free slot taken first: Bullet walks its bodies in the order they
// came several times a step, and bodies made between a game's other objects
// would otherwise lie apart, a stride the hardware does not read ahead.
class BodyPool
{
public:
    BodyPool() = default;
    BodyPool(const BodyPool&) = delete;
    BodyPool& operator=(const BodyPool&) = delete;
    ~BodyPool();
    void* Allocate();
    void Free(void* body);

private:
    static const int kSlots = 64;
    static constexpr size_t kSlotSize = (sizeof(btRigidBody) + 15) & ~size_t(15);
    struct Block
    {
        unsigned char* memory;
        uint64_t used;
    };
    std::vector<Block> m_Blocks;
};

struct Scene::Impl
{
    Scene* owner = nullptr;
    SceneDesc desc;
    btDefaultCollisionConfiguration* configuration = nullptr;
    KitDispatcher* dispatcher = nullptr;
    btDbvtBroadphase* broadphase = nullptr;
    btSequentialImpulseConstraintSolver* solver = nullptr;
    btDiscreteDynamicsWorld* world = nullptr;
    btOverlapFilterCallback* overlapFilter = nullptr;
    std::vector<RigidActor*> actors;
    // Actors with a kinematic target for the next step.
    std::vector<RigidActor*> targeted;
    // The largest iteration count of the moving (dynamic, not kinematic)
    // actors, awake or not; found again when one comes, goes or changes.
    int movingIterations = 0;
    bool movingIterationsDirty = true;
    std::vector<btBroadphasePair*> reportPairs; // filled during the step
    // In the order the pairs were met, so that their events repeat run to run.
    InsertionOrderedMap<ShapePairKey, TouchState, ShapePairHash> touching;
    std::vector<TriggerPair> removedTriggers;
    // Actors placed by hand since the last step. Bullet tests no pair of two
    // objects that are both asleep (or static), so a pair whose shapes were
    // moved apart that way would keep its last contacts and never be lost.
    std::vector<RigidActor*> moved;
    std::vector<Joint*> joints;
    BodyPool bodies;
    bool simulated = false;

    // The step as a kit task: Bullet's whole step, on whichever thread the
    // dispatcher runs it.
    struct StepTask : LightCpuTask
    {
        Impl* scene = nullptr;
        float dt = 0.0f;
        std::atomic<bool> done{true};
        void run() override;
        void release() override;
        const char* getName() const override { return "Scene Step"; }
    };
    TaskManager* taskManager = nullptr;
    StepTask stepTask;

    uintptr_t FilterPair(const btCollisionObject* o0, const btCollisionObject* o1);
    int SolverIterations();
    void ApplyTargets(float dt);
    void CollectEvents();
    void ForgetShapes(RigidActor* actor);
    void NoteMoved(RigidActor* actor);
    void ForgetMoved();
};

inline RigidActor* ActorOf(const btCollisionObject* object)
{
    return object != nullptr && object->getUserIndex3() == kKitObjectMark ? static_cast<RigidActor*>(object->getUserPointer()) : nullptr;
}

// The shape of an actor that a child index reported by Bullet names.
inline Shape* ShapeOf(const RigidActor* actor, int childIndex)
{
    if (actor == nullptr || actor->GetShapes().empty())
        return nullptr;
    if (actor->GetImpl()->compound == nullptr)
        return actor->GetShapes()[0];
    return childIndex >= 0 && childIndex < static_cast<int>(actor->GetShapes().size()) ? actor->GetShapes()[childIndex] : nullptr;
}

// The shape a query result names, with its actor; the face index of a
// mesh shape hit directly (-1 otherwise).
struct ResultShape
{
    RigidActor* actor = nullptr;
    Shape* shape = nullptr;
    int faceIndex = -1;
};
inline ResultShape ShapeOfResult(const btCollisionObject* object, const btCollisionWorld::LocalShapeInfo* info)
{
    ResultShape result;
    result.actor = ActorOf(object);
    bool compound = result.actor != nullptr && result.actor->GetImpl()->compound != nullptr;
    int index = info != nullptr ? info->m_triangleIndex : 0;
    result.shape = ShapeOf(result.actor, compound ? index : 0);
    if (!compound && result.shape != nullptr && result.shape->GetGeometry().type == GeometryType::TriangleMesh && info != nullptr)
        result.faceIndex = index;
    return result;
}
inline btVector3 WorldNormalOf(const btCollisionObject* object, const btVector3& normal, bool inWorldSpace)
{
    return (inWorldSpace ? normal : object->getWorldTransform().getBasis() * normal).normalized();
}

// The scene's joints around its step: built or rebuilt in Bullet before it,
// checked for breaking after it, let go of with an actor or the scene.
struct SceneJoints
{
    static void Sync(Scene::Impl& scene, float dt);
    static void CheckBreaks(Scene::Impl& scene);
    static void DetachActor(Scene::Impl& scene, RigidActor* actor);
    static void ReleaseAll(Scene::Impl& scene);
};

// A Bullet shape for a kit geometry (owned by the caller).
btCollisionShape* CreateBulletShape(const Geometry& geometry);
btCollisionShape* CreateHeightFieldShape(const Geometry& geometry);
// The Bullet height field inside a kit height-field shape, and where it
// sits in the shape; null for other shapes.
btCollisionShape* HeightFieldOfShape(btCollisionShape* shape, btTransform& placement);
// What the kit's queries read of a Bullet field the kit made: its samples
// (sample (x, z) at z * rows + x), counts, range and scales.
struct KitHeightFieldData
{
    const int16_t* samples = nullptr;
    int rows = 0, columns = 0;
    int16_t minHeight = 0, maxHeight = 0;
    float heightScale = 1.0f, rowScale = 1.0f, columnScale = 1.0f;
};
const KitHeightFieldData& HeightFieldDataOf(const btCollisionShape& field);
uint32_t AttributesOf(const RigidActor* actor, const Shape* shape);
} // namespace PhysicsKit
