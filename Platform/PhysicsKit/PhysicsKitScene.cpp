/*
 * Builds Bullet collision shapes from geometry descriptions and runs a Bullet world whose touches
 * are turned into contact and trigger events. Simulate prepares targets, joints and solver
 * settings on the calling thread, then hands the step to a task. During that step the dispatcher
 * filters broadphase pairs and lists those that want reports. FetchResults waits for the task,
 * compares the touches found now with those of the fetch before, and calls the listener. A done
 * flag separates the two threads, so one Simulate must be fetched before the next is accepted.
 */
#include <cmath>
#include <thread>

#include "Platform/PhysicsKit/PhysicsKitInternal.h"

namespace PhysicsKit
{
Geometry Geometry::Box(const Vector3f& halfExtents)
{
    Geometry g;
    g.type = GeometryType::Box;
    g.halfExtents = halfExtents;
    return g;
}

Geometry Geometry::Sphere(float radius)
{
    Geometry g;
    g.type = GeometryType::Sphere;
    g.radius = radius;
    return g;
}

Geometry Geometry::Capsule(float radius, float halfHeight)
{
    Geometry g;
    g.type = GeometryType::Capsule;
    g.radius = radius;
    g.halfHeight = halfHeight;
    return g;
}

Geometry Geometry::Mesh(TriangleMesh* mesh, const Vector3f& scale)
{
    Geometry g;
    g.type = GeometryType::TriangleMesh;
    g.mesh = mesh;
    g.meshScale = scale;
    return g;
}

Geometry Geometry::Convex(ConvexMesh* mesh, const Vector3f& scale)
{
    Geometry g;
    g.type = GeometryType::ConvexMesh;
    g.convexMesh = mesh;
    g.meshScale = scale;
    return g;
}

// The caller owns the returned shape. The result is nullptr for a mesh type whose mesh or mesh
// data is absent and for a type not listed, so it has to be checked before use.
btCollisionShape* CreateBulletShape(const Geometry& geometry)
{
    switch (geometry.type)
    {
    case GeometryType::Box:
    {
        btBoxShape* box = new btBoxShape(ToBt(geometry.halfExtents));
        // The margin lies inside the box; keep it no thicker than the box.
        float smallest = std::min(geometry.halfExtents.x, std::min(geometry.halfExtents.y, geometry.halfExtents.z));
        // With a smallest half extent of 1 the margin is 0.04, with 0.02 it is 0.01, and with 0 it
        // is 1e-7, so it never reaches zero.
        box->setMargin(std::min(0.04f, std::max(smallest * 0.5f, 1e-7f)));
        return box;
    }
    case GeometryType::Sphere:
        return new btSphereShape(geometry.radius);
    case GeometryType::Capsule:
        // Bullet takes the full distance between the two cap centres, hence the doubling: radius
        // 0.5 and half height 1 pass 2 and give a capsule 3 long along x.
        return new btCapsuleShapeX(geometry.radius, geometry.halfHeight * 2.0f);
    case GeometryType::TriangleMesh:
        // The scaled shape only refers to the mesh's own triangle shape, which several actors can
        // share at different scales. The mesh must therefore outlive each shape made from it.
        if (geometry.mesh != nullptr && geometry.mesh->GetImpl() != nullptr)
            return new btScaledBvhTriangleMeshShape(geometry.mesh->GetImpl()->shape, ToBt(geometry.meshScale));
        return nullptr;
    case GeometryType::ConvexMesh:
        if (geometry.convexMesh != nullptr && geometry.convexMesh->GetImpl() != nullptr)
        {
            // Each shape keeps its own copy so that its scale is its own.
            const btConvexHullShape* hull = geometry.convexMesh->GetImpl()->shape;
            // The unscaled points are taken because the scale is applied afterwards; scaled ones
            // would be scaled twice. The stride is a whole btVector3, since Bullet pads each point
            // with a fourth component.
            btConvexHullShape* copy = new btConvexHullShape(reinterpret_cast<const btScalar*>(hull->getUnscaledPoints()),
                                                            hull->getNumPoints(), sizeof(btVector3));
            copy->setLocalScaling(ToBt(geometry.meshScale));
            copy->setMargin(0.01f);
            return copy;
        }
        return nullptr;
    case GeometryType::HeightField:
        return CreateHeightFieldShape(geometry);
    default:
        return nullptr;
    }
}

// A kinematic actor that counts as dynamic gets both bits, so the kinematic bit has to be tested
// as well to tell it from a free body. A null shape just leaves the trigger bit out.
uint32_t AttributesOf(const RigidActor* actor, const Shape* shape)
{
    uint32_t attributes = actor->IsDynamic() ? kFilterObjectDynamic : kFilterObjectStatic;
    if (actor->IsKinematic())
        attributes |= kFilterObjectKinematic;
    if (shape != nullptr && shape->IsTrigger())
        attributes |= kFilterObjectTrigger;
    return attributes;
}

namespace
{
bool KitAllTriggers(const RigidActor* actor)
{
    const std::vector<Shape*>& shapes = actor->GetShapes();
    // An actor without shapes is not a trigger; falling through the loop would have answered true
    // for it.
    if (shapes.empty())
        return false;
    for (const Shape* shape : shapes)
        if (!shape->IsTrigger())
            return false;
    return true;
}

bool KitMovesFreely(const RigidActor* actor)
{
    return actor->IsDynamic() && !actor->IsKinematic();
}

// Pairs of two actors that never move are never made; kinematic actors
// meet static ones only where a trigger is involved.
struct KitOverlapFilter : btOverlapFilterCallback
{
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override
    {
        const RigidActor* a = ActorOf(static_cast<const btCollisionObject*>(p0->m_clientObject));
        const RigidActor* b = ActorOf(static_cast<const btCollisionObject*>(p1->m_clientObject));
        // Objects that carry no actor fall back to Bullet's usual group and mask test, which both
        // sides must pass.
        if (a == nullptr || b == nullptr)
            return (p0->m_collisionFilterGroup & p1->m_collisionFilterMask) != 0 &&
                   (p1->m_collisionFilterGroup & p0->m_collisionFilterMask) != 0;
        if (a == b)
            return false;
        if (KitMovesFreely(a) || KitMovesFreely(b))
            return true;
        if (!a->IsDynamic() && !b->IsDynamic())
            return false;
        // What is left has a kinematic actor on at least one side and no free body. A kinematic
        // platform against a solid wall is refused, while the same platform against a static
        // volume made only of triggers is let through.
        return KitAllTriggers(a) || KitAllTriggers(b);
    }
};

btScalar KitCombine(CombineMode mode, float a, float b)
{
    // For 0.2 and 0.8, Min gives 0.2, Multiply 0.16, Max 0.8 and the default average 0.5.
    switch (mode)
    {
    case CombineMode::Min:
        return std::min(a, b);
    case CombineMode::Multiply:
        return a * b;
    case CombineMode::Max:
        return std::max(a, b);
    default:
        return (a + b) * 0.5f;
    }
}

// The first shape's material, which the actor keeps in its root collision
// shape (objects the kit did not make carry none there): asked for every
// new contact point, so it reads nothing collision has not just read.
const Material* KitMaterialOf(const btCollisionObject* object)
{
    return static_cast<const Material*>(object->getCollisionShape()->getUserPointer());
}

// The stronger combine mode of the two materials wins (max over multiply
// over min over average).
CombineMode KitStronger(CombineMode a, CombineMode b)
{
    // The enumerators' numeric values are the ranking, so reordering CombineMode changes which
    // mode wins.
    return static_cast<int>(a) > static_cast<int>(b) ? a : b;
}

btScalar KitCombinedFriction(const btCollisionObject* o0, const btCollisionObject* o1)
{
    const Material* m0 = KitMaterialOf(o0);
    const Material* m1 = KitMaterialOf(o1);
    // Without a material on both sides the two objects' own friction values are multiplied, which
    // is also Bullet's basic rule.
    if (m0 == nullptr || m1 == nullptr)
        return o0->getFriction() * o1->getFriction();
    return KitCombine(KitStronger(m0->frictionCombine, m1->frictionCombine), m0->dynamicFriction, m1->dynamicFriction);
}

btScalar KitCombinedRestitution(const btCollisionObject* o0, const btCollisionObject* o1)
{
    const Material* m0 = KitMaterialOf(o0);
    const Material* m1 = KitMaterialOf(o1);
    if (m0 == nullptr || m1 == nullptr)
        return o0->getRestitution() * o1->getRestitution();
    return KitCombine(KitStronger(m0->restitutionCombine, m1->restitutionCombine), m0->restitution, m1->restitution);
}
} // namespace

// Runs the filter shader once per broadphase pair and keeps the answer in
// the pair; suppressed pairs get no contacts at all.
class KitDispatcher : public btCollisionDispatcher
{
public:
    KitDispatcher(btCollisionConfiguration* configuration, Scene::Impl* scene) : btCollisionDispatcher(configuration), m_Scene(scene)
    {
        // Bullet keeps the near callback as a plain function pointer, so the callback is static
        // and gets its scene by casting the dispatcher back.
        setNearCallback(&KitDispatcher::NearCallback);
    }

    bool needsCollision(const btCollisionObject* body0, const btCollisionObject* body1) override
    {
        // Two resting objects are normally skipped and keep the contacts they had. NearCallback
        // lifts this for a single pair through m_TestResting.
        if (!body0->isActive() && !body1->isActive() && !m_TestResting)
            return false;
        return body0->checkCollideWith(body1) && body1->checkCollideWith(body0);
    }

    static void NearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher, const btDispatcherInfo& info)
    {
        Scene::Impl* scene = static_cast<KitDispatcher&>(dispatcher).m_Scene;
        // The pair's spare pointer field is used as a set of bits. FilterPair puts kPairCached in
        // each answer, so a zero field means the shader has not been asked yet; ResetFiltering
        // zeroes it to have it asked again.
        uintptr_t cached = reinterpret_cast<uintptr_t>(pair.m_internalInfo1);
        if ((cached & kPairCached) == 0)
        {
            cached = scene->FilterPair(static_cast<const btCollisionObject*>(pair.m_pProxy0->m_clientObject),
                                       static_cast<const btCollisionObject*>(pair.m_pProxy1->m_clientObject));
            pair.m_internalInfo1 = reinterpret_cast<void*>(cached);
        }
        if ((cached & kPairSuppressed) != 0)
        {
            // The pair may hold contacts from before its filtering was reset, and the solver would
            // go on using them if they stayed.
            ClearContacts(pair);
            return;
        }
        KitDispatcher& kit = static_cast<KitDispatcher&>(dispatcher);
        // Resting pairs are listed too, so CollectEvents finds their kept contacts and does not
        // take them for lost. For the same reason trigger contacts are cleared only if
        // needsCollision says the pair will be tested again now; otherwise a sleeping pair would
        // lose its touch.
        if ((cached & (kPairTrigger | kPairNotifyTouchFound | kPairNotifyTouchPersists | kPairNotifyTouchLost)) != 0)
        {
            scene->reportPairs.push_back(&pair);
            // A reported pair placed by hand is tested again even when
            // neither side is awake, so its touch is found or lost.
            kit.m_TestResting = !scene->moved.empty() && (MovedByHand(pair.m_pProxy0) || MovedByHand(pair.m_pProxy1));
            // A trigger touches by what overlaps now: contacts kept from
            // earlier steps and carried along with a shape that moved off
            // can seem to go deeper and would hold the pair for ever.
            if ((cached & kPairTrigger) != 0 &&
                kit.needsCollision(static_cast<const btCollisionObject*>(pair.m_pProxy0->m_clientObject),
                                   static_cast<const btCollisionObject*>(pair.m_pProxy1->m_clientObject)))
                ClearContacts(pair);
        }
        btCollisionDispatcher::defaultNearCallback(pair, dispatcher, info);
        // The exception holds for this pair only; left set, it would have the following resting
        // pairs tested as well.
        kit.m_TestResting = false;
    }

private:
    static void ClearContacts(btBroadphasePair& pair)
    {
        // A pair has no algorithm until it has first been through the narrow phase, and so has no
        // contacts either.
        if (pair.m_algorithm == nullptr)
            return;
        btManifoldArray manifolds;
        pair.m_algorithm->getAllContactManifolds(manifolds);
        for (int i = 0; i < manifolds.size(); ++i)
            manifolds[i]->clearManifold();
    }

    static bool MovedByHand(const btBroadphaseProxy* proxy)
    {
        const RigidActor* actor = ActorOf(static_cast<const btCollisionObject*>(proxy->m_clientObject));
        return actor != nullptr && actor->GetImpl()->moved;
    }

    Scene::Impl* m_Scene;
    bool m_TestResting = false;
};

// Works out the bits stored in a broadphase pair. Only the first shape of each actor is asked, and
// its answer holds for the whole pair of actors, whatever other shapes they have.
uintptr_t Scene::Impl::FilterPair(const btCollisionObject* o0, const btCollisionObject* o1)
{
    RigidActor* a0 = ActorOf(o0);
    RigidActor* a1 = ActorOf(o1);
    // Without an actor and a shape on both sides there is nothing to give the shader, so the pair
    // collides normally and is not reported.
    if (a0 == nullptr || a1 == nullptr || a0->GetShapes().empty() || a1->GetShapes().empty())
        return kPairCached | kPairSolveContact;
    Shape* s0 = a0->GetShapes()[0];
    Shape* s1 = a1->GetShapes()[0];
    uint32_t attributes0 = AttributesOf(a0, s0);
    uint32_t attributes1 = AttributesOf(a1, s1);
    bool trigger = ((attributes0 | attributes1) & kFilterObjectTrigger) != 0;
    // These defaults stand when no filter shader is set: triggers report found and lost touches
    // and are not solved, other pairs are solved and report nothing.
    uint32_t pairFlags = trigger ? (kPairNotifyTouchFound | kPairNotifyTouchLost) : (kPairSolveContact | kPairDetectDiscreteContact);
    if (desc.filterShader != nullptr)
    {
        uint32_t result = desc.filterShader(attributes0, s0->GetSimulationFilterData(), attributes1, s1->GetSimulationFilterData(),
                                            pairFlags, desc.filterShaderData);
        // Kill and suppress have the same effect here: the pair stays in the broadphase but makes
        // no contacts until its filtering is reset.
        if ((result & (kFilterKill | kFilterSuppress)) != 0)
            return kPairCached | kPairSuppressed;
    }
    uintptr_t cached = kPairCached | (pairFlags & kPairFlagsMask);
    if (trigger)
        cached |= kPairTrigger;
    return cached;
}

// The Bullet parts are made in order of need: the dispatcher takes the configuration, and the
// world takes all four parts. The world does not own them, so the destructor deletes each one
// itself.
Scene::Scene(const SceneDesc& desc) : m_Impl(new Impl)
{
    m_Impl->owner = this;
    m_Impl->desc = desc;
    m_BounceThreshold = desc.bounceThreshold;
    m_Impl->configuration = new btDefaultCollisionConfiguration();
    m_Impl->dispatcher = new KitDispatcher(m_Impl->configuration, m_Impl);
    m_Impl->broadphase = new btDbvtBroadphase();
    m_Impl->overlapFilter = new KitOverlapFilter();
    m_Impl->broadphase->getOverlappingPairCache()->setOverlapFilterCallback(m_Impl->overlapFilter);
    m_Impl->solver = new btSequentialImpulseConstraintSolver();
    m_Impl->world = new btDiscreteDynamicsWorld(m_Impl->dispatcher, m_Impl->broadphase, m_Impl->solver, m_Impl->configuration);
    m_Impl->world->setGravity(ToBt(desc.gravity));
    m_Impl->taskManager = new TaskManager(desc.cpuDispatcher);
    m_Impl->stepTask.scene = m_Impl;
    // Bullet has one such pair of callbacks for the whole process, so each scene sets the same
    // functions. Objects without materials are covered by the fallback inside them.
    gCalculateCombinedFrictionCallback = &KitCombinedFriction;
    gCalculateCombinedRestitutionCallback = &KitCombinedRestitution;
}

Scene::~Scene()
{
    // A running step still uses the world and its bodies, so nothing may be torn down before the
    // task is done.
    while (!CheckResults())
        std::this_thread::yield();
    SceneJoints::ReleaseAll(*m_Impl);
    // ReleaseActor takes the actor out of this list, which is what ends the loop.
    while (!m_Impl->actors.empty())
        ReleaseActor(m_Impl->actors.back());
    // The world goes first because it refers to the solver, broadphase and dispatcher when it is
    // destroyed. The overlap filter has to outlast the broadphase that points to it.
    delete m_Impl->world;
    delete m_Impl->solver;
    delete m_Impl->broadphase;
    delete m_Impl->overlapFilter;
    delete m_Impl->dispatcher;
    delete m_Impl->configuration;
    delete m_Impl->taskManager;
    delete m_Impl;
}

void Scene::SetGravity(const Vector3f& gravity)
{
    m_Impl->world->setGravity(ToBt(gravity));
    // Bullet's world passes new gravity only to bodies that are awake. This loop also reaches
    // sleeping ones, and sets zero again on those whose gravity is switched off.
    for (RigidActor* actor : m_Impl->actors)
        if (actor->IsDynamic())
            static_cast<btRigidBody*>(actor->GetImpl()->object)->setGravity(actor->IsGravityEnabled() ? ToBt(gravity) : btVector3(0, 0, 0));
}

Vector3f Scene::GetGravity() const
{
    return FromBt(m_Impl->world->getGravity());
}

namespace
{
// One NaN or infinite value rejects the pose. Only finiteness is checked, not the length of the
// rotation.
bool KitSceneFinitePose(const Pose& pose)
{
    const float values[] = {pose.p.x, pose.p.y, pose.p.z, pose.q.x, pose.q.y, pose.q.z, pose.q.w};
    for (float value : values)
        if (!std::isfinite(value))
            return false;
    return true;
}

std::atomic<uint32_t> s_KitMaterialCount{0};
} // namespace

RigidActor* Scene::CreateStaticActor(const Pose& pose)
{
    if (!KitSceneFinitePose(pose))
    {
        ReportError(ErrorCode::InvalidParameter, __FILE__, __LINE__, "Scene::CreateStaticActor: the pose is not valid.");
        return nullptr;
    }
    RigidActor* actor = new RigidActor(this, false, pose);
    m_Impl->actors.push_back(actor);
    return actor;
}

RigidActor* Scene::CreateDynamicActor(const Pose& pose)
{
    if (!KitSceneFinitePose(pose))
    {
        ReportError(ErrorCode::InvalidParameter, __FILE__, __LINE__, "Scene::CreateDynamicActor: the pose is not valid.");
        return nullptr;
    }
    RigidActor* actor = new RigidActor(this, true, pose);
    m_Impl->actors.push_back(actor);
    // The new body may ask for more solver iterations than the cached maximum, so the next step
    // has to work it out again.
    m_Impl->movingIterationsDirty = true;
    return actor;
}

// A place is reserved in the count before the material is made. A failed exchange reloads the
// count and the limit is tested again, so of two threads seeing one free place only one gets it.
// Relaxed order is enough because the count guards no other data.
Material* CreateMaterial()
{
    uint32_t count = s_KitMaterialCount.load(std::memory_order_relaxed);
    do
    {
        if (count >= kMaxMaterials)
        {
            ReportError(ErrorCode::InvalidOperation, __FILE__, __LINE__, "CreateMaterial: %u materials are in use already.", kMaxMaterials);
            return nullptr;
        }
    } while (!s_KitMaterialCount.compare_exchange_weak(count, count + 1, std::memory_order_relaxed));
    return new Material();
}

void ReleaseMaterial(Material* material)
{
    if (material == nullptr)
        return;
    delete material;
    s_KitMaterialCount.fetch_sub(1, std::memory_order_relaxed);
}

uint32_t GetMaterialCount()
{
    return s_KitMaterialCount.load(std::memory_order_relaxed);
}

// Drops each remembered touch that involves this actor. Trigger touches leave a lost event flagged
// removedShape for the next CollectEvents, while contact touches end without a report. The keys
// are read through their shapes, so this has to run while both actors still exist.
void Scene::Impl::ForgetShapes(RigidActor* actor)
{
    touching.EraseIf(
        [&](const auto& entry)
        {
            const auto& [key, state] = entry;
            if (key.a->GetActor() != actor && key.b->GetActor() != actor)
                return false;
            if (state.trigger)
            {
                TriggerPair lost;
                lost.triggerShape = key.a;
                lost.otherShape = key.b;
                lost.status = kPairNotifyTouchLost;
                lost.removedShape = true;
                removedTriggers.push_back(lost);
            }
            return true;
        });
}

void Scene::Impl::NoteMoved(RigidActor* actor)
{
    // The flag mirrors membership of the moved list, so an actor is in it once at most and
    // ReleaseActor needs to erase a single entry.
    if (actor->GetImpl()->moved)
        return;
    actor->GetImpl()->moved = true;
    moved.push_back(actor);
}

void Scene::Impl::ForgetMoved()
{
    for (RigidActor* actor : moved)
        actor->GetImpl()->moved = false;
    moved.clear();
}

// Every list that names the actor is cleared before the delete at the end; a leftover pointer
// would be followed in the next step or fetch. A null actor is ignored.
void Scene::ReleaseActor(RigidActor* actor)
{
    if (actor == nullptr)
        return;
    m_Impl->ForgetShapes(actor);
    if (actor->GetImpl()->moved)
        m_Impl->moved.erase(std::find(m_Impl->moved.begin(), m_Impl->moved.end(), actor));
    SceneJoints::DetachActor(*m_Impl, actor);
    auto it = std::find(m_Impl->actors.begin(), m_Impl->actors.end(), actor);
    if (it != m_Impl->actors.end())
        m_Impl->actors.erase(it);
    // hasTarget is set exactly while the actor is in the targeted list, so the search result is
    // erased without comparing it to the end. Code that sets or clears one has to do the same to
    // the other.
    if (actor->GetImpl()->hasTarget)
        m_Impl->targeted.erase(std::find(m_Impl->targeted.begin(), m_Impl->targeted.end(), actor));
    m_Impl->movingIterationsDirty = m_Impl->movingIterationsDirty || actor->IsDynamic();
    delete actor;
}

uint32_t Scene::GetActorCount(bool statics, bool dynamics) const
{
    uint32_t count = 0;
    for (RigidActor* actor : m_Impl->actors)
        if (actor->IsDynamic() ? dynamics : statics)
            ++count;
    return count;
}

std::vector<RigidActor*> Scene::GetActors(bool statics, bool dynamics) const
{
    std::vector<RigidActor*> result;
    for (RigidActor* actor : m_Impl->actors)
        if (actor->IsDynamic() ? dynamics : statics)
            result.push_back(actor);
    return result;
}

// Forgets the cached filter answers of the actor's present pairs, so the shader is asked again in
// the next step. Pairs refused by KitOverlapFilter are not in this array and stay refused.
void Scene::ResetFiltering(RigidActor* actor)
{
    if (actor == nullptr || !actor->GetImpl()->inWorld)
        return;
    btBroadphaseProxy* proxy = actor->GetImpl()->object->getBroadphaseHandle();
    btBroadphasePairArray& pairs = m_Impl->broadphase->getOverlappingPairCache()->getOverlappingPairArray();
    for (int i = 0; i < pairs.size(); ++i)
        if (pairs[i].m_pProxy0 == proxy || pairs[i].m_pProxy1 == proxy)
            pairs[i].m_internalInfo1 = nullptr;
    // Two resting sides would not be tested, so a pair that is now allowed could go without
    // contacts until something woke it.
    actor->WakeUp();
}

void Scene::Simulate(float dt, BaseTask* completionTask)
{
    Impl::StepTask& step = m_Impl->stepTask;
    if (!step.done.load(std::memory_order_acquire))
    {
        // The caller's completion task gets no reference from us, so it
        // still runs once the caller lets go of its own.
        ReportError(ErrorCode::InvalidOperation, __FILE__, __LINE__, "Scene::Simulate: the last step has not been fetched.");
        return;
    }
    if (!std::isfinite(dt) || dt < 0.0f)
    {
        ReportError(ErrorCode::InvalidParameter, __FILE__, __LINE__, "Scene::Simulate: the time step %g is not valid.", double(dt));
        // A bad time step is reported and then treated as zero. The task still runs and completes,
        // so waiting for results works as after any other step.
        dt = 0.0f;
    }
    m_Impl->reportPairs.clear();
    m_Impl->ApplyTargets(dt);
    const int iterations = m_Impl->SolverIterations();
    SceneJoints::Sync(*m_Impl, dt);
    // Copied before each step, so a changed threshold counts from the next one.
    m_Impl->world->getSolverInfo().m_restitutionVelocityThreshold = m_BounceThreshold;
    // Zero means no moving actor is awake; the world then keeps the count it used last.
    if (iterations > 0)
        m_Impl->world->getSolverInfo().m_numIterations = iterations;
    m_Impl->simulated = true;
    step.dt = dt;
    // The flag has to drop before the reference is let go. The task may finish on another thread
    // at once, and a later store would overwrite its true, leaving FetchResults waiting for ever.
    step.done.store(false, std::memory_order_release);
    step.setContinuation(*m_Impl->taskManager, completionTask);
    step.removeReference();
}

void Scene::Impl::ApplyTargets(float dt)
{
    for (RigidActor* actor : targeted)
    {
        RigidActor::Impl* impl = actor->GetImpl();
        btRigidBody* body = static_cast<btRigidBody*>(impl->object);
        // This is a reference to the body's live transform, not a copy. The velocities must be
        // worked out before setWorldTransform below, or the distance to the target would be zero.
        const btTransform& from = body->getWorldTransform();
        if (dt > 0.0f)
        {
            // Moving from x 1 to x 1.5 with a dt of 0.02 gives a speed of 25. With a dt of 0 there
            // is no division and the body is just placed at its target.
            body->setLinearVelocity((impl->target.getOrigin() - from.getOrigin()) / dt);
            btVector3 axis;
            btScalar angle;
            btTransformUtil::calculateDiffAxisAngleQuaternion(from.getRotation(), impl->target.getRotation(), axis, angle);
            body->setAngularVelocity(axis * angle / dt);
        }
        body->setWorldTransform(impl->target);
        body->setInterpolationWorldTransform(impl->target);
        impl->hasTarget = false;
    }
    targeted.clear();
}

// The iteration count for the world: the largest any awake moving actor
// asks for (0: none is awake). The search ends at the first awake actor
// asking for the largest count of all, so a scene whose bodies share one
// count reads one body, not all of them, before each step.
int Scene::Impl::SolverIterations()
{
    // The cached maximum counts sleeping actors too, so falling asleep or waking does not make it
    // stale. Changes that can alter it, such as adding or releasing a dynamic actor, have to set
    // the flag, or the search below may stop at a wrong count.
    if (movingIterationsDirty)
    {
        movingIterations = 0;
        for (const RigidActor* actor : actors)
            if (actor->IsDynamic() && !actor->IsKinematic())
                movingIterations = std::max(movingIterations, actor->GetSolverIterationCount());
        movingIterationsDirty = false;
    }
    int iterations = 0;
    for (const RigidActor* actor : actors)
    {
        if (iterations == movingIterations)
            break;
        if (actor->IsDynamic() && !actor->IsKinematic() && !actor->IsSleeping())
            iterations = std::max(iterations, actor->GetSolverIterationCount());
    }
    return iterations;
}

void Scene::Impl::StepTask::run()
{
    if (dt > 0.0f)
    {
        // Zero substeps makes Bullet take one single step of exactly dt, with no splitting or
        // interpolation. Each pair is therefore dispatched once and listed once in reportPairs.
        scene->world->stepSimulation(dt, 0, dt);
        scene->ForgetMoved();
    }
}

void Scene::Impl::StepTask::release()
{
    LightCpuTask::release();
    // Last: the next Simulate may reuse this task as soon as it sees the flag.
    done.store(true, std::memory_order_release);
}

// The acquire pairs with the release store at the end of the task: a thread that reads true also
// sees everything the step wrote.
bool Scene::CheckResults() const
{
    return m_Impl->stepTask.done.load(std::memory_order_acquire);
}

TaskManager* Scene::GetTaskManager() const
{
    return m_Impl->taskManager;
}

int Scene::GetSolverIterationCount() const
{
    return m_Impl->world->getSolverInfo().m_numIterations;
}

// Gathers the current touches from the reported pairs and compares them with those remembered from
// the last fetch. In current only means found, in both means persisting, in touching only means
// lost.
void Scene::Impl::CollectEvents()
{
    // Nothing touched, nothing went: no event to make.
    if (reportPairs.empty() && touching.empty() && removedTriggers.empty())
        return;
    InsertionOrderedMap<ShapePairKey, TouchState, ShapePairHash> current;
    std::vector<std::pair<ShapePairKey, ContactPair>> contacts;
    // Losses noted by ForgetShapes come first in this batch. ReleaseActor has deleted their actor
    // by now, so removedShape tells the listener which entries concern something that is gone.
    std::vector<TriggerPair> triggers = std::move(removedTriggers);
    removedTriggers.clear();
    btManifoldArray manifolds;
    for (btBroadphasePair* pair : reportPairs)
    {
        if (pair->m_algorithm == nullptr)
            continue;
        uintptr_t cached = reinterpret_cast<uintptr_t>(pair->m_internalInfo1);
        uint32_t flags = static_cast<uint32_t>(cached & kPairFlagsMask);
        bool trigger = (cached & kPairTrigger) != 0;
        // Bullet appends to the array, so manifolds of the previous pair would be counted again if
        // it were not emptied.
        manifolds.resize(0);
        pair->m_algorithm->getAllContactManifolds(manifolds);
        for (int m = 0; m < manifolds.size(); ++m)
        {
            btPersistentManifold* manifold = manifolds[m];
            // The actors come from the manifold and not from the pair, because the manifold's body
            // order is the one its points' indices and normals follow.
            RigidActor* a0 = ActorOf(manifold->getBody0());
            RigidActor* a1 = ActorOf(manifold->getBody1());
            if (a0 == nullptr || a1 == nullptr)
                continue;
            for (int p = 0; p < manifold->getNumContacts(); ++p)
            {
                const btManifoldPoint& point = manifold->getContactPoint(p);
                Shape* s0 = ShapeOf(a0, point.m_index0);
                Shape* s1 = ShapeOf(a1, point.m_index1);
                if (s0 == nullptr || s1 == nullptr)
                    continue;
                if (trigger)
                {
                    // Two triggers meet as well (a volume carried by a moving
                    // body entering a static one); the first is then the trigger.
                    if (point.getDistance() > 0.0f || (!s0->IsTrigger() && !s1->IsTrigger()))
                        continue;
                    ShapePairKey key = s0->IsTrigger() ? ShapePairKey{s0, s1} : ShapePairKey{s1, s0};
                    if (!current.Contains(key))
                        current[key] = TouchState{flags, true};
                    continue;
                }
                // Contacts count as touching a little before the surfaces meet: with offsets of
                // 0.02 each, a gap of 0.03 is a touch and one of 0.05 is not. Triggers above need
                // a distance of zero or less.
                if (point.getDistance() > s0->GetContactOffset() + s1->GetContactOffset())
                    continue;
                ShapePairKey key{s0, s1};
                size_t index;
                if (!current.Contains(key))
                {
                    current[key] = TouchState{flags, false};
                    ContactPair contact;
                    contact.shapes[0] = s0;
                    contact.shapes[1] = s1;
                    contacts.emplace_back(key, std::move(contact));
                    index = contacts.size() - 1;
                }
                else
                {
                    // The same two shapes can meet in several points or manifolds, and all of them
                    // go into one ContactPair. An index equal to the size means no entry was
                    // found, which the test below relies on.
                    index = contacts.size();
                    for (size_t c = 0; c < contacts.size(); ++c)
                        if (contacts[c].first == key)
                            index = c;
                }
                if (index < contacts.size() && (flags & kPairNotifyContactPoints) != 0)
                {
                    ContactPoint cp;
                    // The position is the midpoint between the two surfaces. Bullet's normal
                    // points from the second body towards the first, so the impulse is the one
                    // acting on shape 0.
                    cp.position = FromBt((point.getPositionWorldOnA() + point.getPositionWorldOnB()) * 0.5f);
                    cp.normal = FromBt(point.m_normalWorldOnB);
                    cp.separation = point.getDistance();
                    cp.impulse = FromBt(point.m_normalWorldOnB * point.getAppliedImpulse());
                    contacts[index].second.points.push_back(cp);
                }
            }
        }
    }

    // Touches found or kept, in the order the pairs were met.
    std::vector<std::pair<ContactPairHeader, ContactPair>> reports;
    for (auto& [key, contact] : contacts)
    {
        const TouchState& state = current[key];
        bool wasTouching = touching.Contains(key);
        uint32_t event = wasTouching ? kPairNotifyTouchPersists : kPairNotifyTouchFound;
        // A touch whose event was not asked for is left out of the reports but stays in current,
        // so a later loss can still be told.
        if ((state.flags & event) == 0)
            continue;
        contact.events = event;
        ContactPairHeader header;
        header.actors[0] = key.a->GetActor();
        header.actors[1] = key.b->GetActor();
        reports.emplace_back(header, std::move(contact));
    }
    for (auto& [key, state] : current)
    {
        // Triggers have no persisting event; a touch already known is passed over in silence.
        if (!state.trigger || touching.Contains(key))
            continue;
        TriggerPair found;
        found.triggerShape = key.a;
        found.otherShape = key.b;
        found.status = kPairNotifyTouchFound;
        triggers.push_back(found);
    }
    for (auto& [key, state] : touching)
    {
        if (current.Contains(key))
            continue;
        // The flags remembered with the touch decide here, as the broadphase pair itself may no
        // longer exist once the shapes have parted.
        if (state.trigger)
        {
            TriggerPair lost;
            lost.triggerShape = key.a;
            lost.otherShape = key.b;
            lost.status = kPairNotifyTouchLost;
            triggers.push_back(lost);
        }
        else if ((state.flags & kPairNotifyTouchLost) != 0)
        {
            ContactPairHeader header;
            header.actors[0] = key.a->GetActor();
            header.actors[1] = key.b->GetActor();
            ContactPair contact;
            contact.shapes[0] = key.a;
            contact.shapes[1] = key.b;
            contact.events = kPairNotifyTouchLost;
            reports.emplace_back(header, std::move(contact));
        }
    }
    // The new state is stored before the listener is looked at, so touches are tracked correctly
    // even while none is set.
    touching = std::move(current);

    SimulationEventCallback* events = owner->m_Events;
    if (events == nullptr)
        return;
    // Contacts are delivered one shape pair per call, followed by all trigger events in a single
    // call.
    for (auto& [header, contact] : reports)
        events->OnContact(header, &contact, 1);
    if (!triggers.empty())
        events->OnTrigger(triggers.data(), static_cast<uint32_t>(triggers.size()));
}

void Scene::FetchResults()
{
    while (!CheckResults())
        std::this_thread::yield();
    // With no Simulate since the last fetch there is nothing to collect, so a second call does not
    // repeat events.
    if (!m_Impl->simulated)
        return;
    m_Impl->simulated = false;
    m_Impl->CollectEvents();
    SceneJoints::CheckBreaks(*m_Impl);
    // The entries point into the broadphase's pair array, which may change once actors are added,
    // moved or released, so they are not kept beyond the fetch.
    m_Impl->reportPairs.clear();
}
} // namespace PhysicsKit
