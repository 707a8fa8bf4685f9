/*
 * Drives the physics through the interface and free functions that other modules call, and
 * compares the answers with a small world of boxes, spheres and bodies. The first tests cover
 * queries by line and ray, then body state, then collision meshes and height fields, which are
 * created and released through the same interface. The last ones set the fixed and frame times by
 * hand, step the world and look at the transforms between two steps. They need a time manager in
 * the context, which a scoped helper installs and takes out again.
 */
#include <gtest/gtest.h>

#include <vector>

#include "Platform/PhysicsKit/PhysicsKit.h"
#include "Runtime/Objects/BaseClasses/AddRemoveComponent.h"
#include "Runtime/Objects/BaseClasses/DestroyObject.h"
#include "Runtime/Rendering/Drawers/LensFlare.h"
#include "Runtime/Device/Meshes/Mesh.h"
#include "Runtime/Simulation/Physics/Collider.h"
#include "Runtime/Simulation/Physics/IPhysics.h"
#include "Runtime/Simulation/Physics/PhysicsModuleInterfaces.h"
#include "Runtime/Simulation/Physics/MeshCollider.h"
#include "Runtime/Simulation/Physics/Rigidbody.h"
#include "tests/Runtime/Simulation/Physics/PhysicsTestSupport.h"

namespace
{
class PhysicsInterfaces : public PhysicsWorldTest
{
protected:
    PhysicsSegment Segment(const Vector3f& start, const Vector3f& end)
    {
        PhysicsSegment segment;
        segment.start = start;
        segment.end = end;
        return segment;
    }
};

TEST_F(PhysicsInterfaces, TheInterfaceIsInstalled)
{
    // Without an interface the next line would read through null, so this has to be an ASSERT.
    ASSERT_NE(GetPhysicsInterface(), nullptr);
    EXPECT_FLOAT_EQ(GetPhysicsInterface()->GetGravity().y, m_Manager->GetGravity().y);
}

// Lens flares ask the physics whether a collider stands between the camera
// and their source, on the layers that block them.
TEST_F(PhysicsInterfaces, AColliderOnTheLineHidesALensFlare)
{
    ASSERT_TRUE(g_FlareRaycast.IsFilled());
    const Vector3f eye(0, 0, -10), forward(0, 0, 1);
    EXPECT_FALSE(g_FlareRaycast(eye, forward, 20.0f, ~0u)) << "nothing in the way";
    // The box reaches half a unit from its centre, so its near face lies at z = -0.5, 9.5 from the
    // eye. A ray of 20 reaches it and one of 5 ends at z = -5, short of it.
    GameObject& wall = Make("wall", Vector3f(0, 0, 0), "BoxCollider");
    EXPECT_TRUE(g_FlareRaycast(eye, forward, 20.0f, ~0u));
    EXPECT_FALSE(g_FlareRaycast(eye, forward, 5.0f, ~0u)) << "the source is before the wall";
    EXPECT_FALSE(g_FlareRaycast(eye, forward, 20.0f, ~(1u << wall.GetLayer()))) << "the wall's layer ignored";
}

TEST_F(PhysicsInterfaces, SegmentsFindTheNearestSolidHitOnly)
{
    // A wall at x = 5, a trigger at x = 2 in front of it, a falling box at x = -5.
    GameObject& wall = Make("wall", Vector3f(5, 0, 0), "BoxCollider");
    GameObject& trigger = Make("trigger", Vector3f(2, 0, 0), "BoxCollider");
    // The trigger lies nearer than the wall on the first segment, so a query that counted triggers
    // would report x = 1.5 and not 4.5.
    trigger.QueryComponent<BoxCollider>()->SetIsTrigger(true);
    GameObject& box = Make("box", Vector3f(-5, 0, 0), "BoxCollider", "Rigidbody");
    // Without gravity the box stays on the third segment.
    box.QueryComponent<Rigidbody>()->SetUseGravity(false);

    std::vector<PhysicsSegment> segments = {
        Segment(Vector3f(0, 0, 0), Vector3f(10, 0, 0)),    // through the trigger to the wall
        Segment(Vector3f(0, 0, 0), Vector3f(1e-7f, 0, 0)), // too short
        Segment(Vector3f(0, 0, 0), Vector3f(-10, 0, 0)),   // the dynamic box
        Segment(Vector3f(0, 3, 0), Vector3f(10, 3, 0)),    // above everything
    };
    std::vector<PhysicsSegmentHit> hits;
    // Two hits come from four segments: the one that is too short and the one passing above give
    // no entry. The hit list is therefore packed, and segmentIndex, not the position in the list,
    // ties a hit to its segment.
    ASSERT_EQ(IntersectPhysicsSegments(segments, hits, ~0u, false), 2);
    EXPECT_EQ(hits[0].segmentIndex, 0);
    // The near face of the wall is at 5 - 0.5 = 4.5 and its normal points back along the segment.
    EXPECT_NEAR(hits[0].point.x, 4.5f, 1e-3f);
    EXPECT_NEAR(hits[0].normal.x, -1.0f, 1e-3f);
    EXPECT_EQ(hits[0].colliderInstanceID, wall.QueryComponent<BoxCollider>()->GetInstanceID());
    // A collider without a rigidbody reports its own ID as the body ID, so the field is filled for
    // static hits too.
    EXPECT_EQ(hits[0].bodyInstanceID, hits[0].colliderInstanceID);
    EXPECT_EQ(hits[1].segmentIndex, 2);
    EXPECT_EQ(hits[1].bodyInstanceID, box.QueryComponent<Rigidbody>()->GetInstanceID());

    hits.clear();
    // The last argument leaves out colliders on dynamic bodies, so the box on segment 2 drops out
    // and the wall on segment 0 remains.
    ASSERT_EQ(IntersectPhysicsSegments(segments, hits, ~0u, true), 1);
    EXPECT_EQ(hits[0].segmentIndex, 0);
    hits.clear();
    EXPECT_EQ(IntersectPhysicsSegments({}, hits, ~0u, false), 0);
}

TEST_F(PhysicsInterfaces, HitGameObjectIsTheBodysOnAParent)
{
    GameObject& parent = Make("parent", Vector3f(0, 0, 0), "Rigidbody");
    parent.QueryComponent<Rigidbody>()->SetUseGravity(false);
    GameObject& child = Make("child", Vector3f(0, 0, 0), "BoxCollider");
    static_cast<Transform*>(child.GetTransform())->SetParent(static_cast<Transform*>(parent.GetTransform()));
    // The child was made before it had a parent. Its collider is built again once parented, as the
    // hit below must resolve to the body on the parent.
    child.QueryComponent<BoxCollider>()->Recreate();
    GameObject& ground = Make("ground", Vector3f(0, -3, 0), "BoxCollider");

    PhysicsRay ray;
    ray.origin = Vector3f(0, 5, 0);
    ray.direction = Vector3f(0, -1, 0);
    RaycastHit hit;
    // Going down from y = 5, the ray meets the child's top at y = 0.5 well before the ground's at
    // y = -2.5, so the nearest hit is the child's collider.
    ASSERT_TRUE(RaycastPhysicsScene(ray, 100.0f, ~0u, hit));
    EXPECT_EQ(GetPhysicsHitGameObject(hit), &parent);
    std::vector<RaycastHit> all;
    RaycastAllPhysicsScene(ray, 100.0f, ~0u, all);
    ASSERT_EQ(all.size(), 2u);
    // No order of the hits is assumed; the ground is found by its collider. It has no body, so its
    // hit resolves to its own game object.
    for (const RaycastHit& h : all)
    {
        if (h.m_Collider->GetGameObjectPtr() == &ground)
        {
            EXPECT_EQ(GetPhysicsHitGameObject(h), &ground);
        }
    }
    // A default hit has no collider, and the lookup answers null for it.
    EXPECT_EQ(GetPhysicsHitGameObject(RaycastHit()), nullptr);
}

TEST_F(PhysicsInterfaces, RigidbodyStateRoundTripsAndTeleports)
{
    GameObject& ball = Make("ball", Vector3f(0, 0, 0), "SphereCollider", "Rigidbody");
    Rigidbody& body = *ball.QueryComponent<Rigidbody>();
    body.SetUseGravity(false);
    RigidbodyState state;
    state.position = Vector3f(3, 4, 5);
    state.rotation = Quaternionf(0, 0, 0, 1);
    state.velocity = Vector3f(1, 0, 0);
    state.angularVelocity = Vector3f(0, 0.5f, 0);
    // There is no step between this write and the reads below, so the new state has to be visible
    // at once.
    GetPhysicsInterface()->SetRigidbodyState(body, state);
    RigidbodyState read;
    GetPhysicsInterface()->GetRigidbodyState(body, read);
    EXPECT_FLOAT_EQ(read.position.y, 4.0f);
    EXPECT_FLOAT_EQ(read.velocity.x, 1.0f);
    EXPECT_FLOAT_EQ(read.angularVelocity.y, 0.5f);
    EXPECT_FLOAT_EQ(GetPhysicsInterface()->GetRigidbodyVelocity(body).x, 1.0f);
    EXPECT_EQ(GetPhysicsInterface()->FindRigidbody(ball), &body);
}

TEST_F(PhysicsInterfaces, CookedBytesMakeTheSameMeshAndBadBytesNone)
{
    Mesh* mesh = static_cast<Mesh*>(Object::Produce(ClassID::Mesh));
    // A corner tetrahedron with unit legs: its volume is a third of the base area 1/2 times the
    // height 1, which is the 1/6 expected of the convex mesh.
    const Vector3f positions[4] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    mesh->SetVertices(positions, 4);
    // The winding makes the cross product of the edges point outwards on all four faces. For 0, 2,
    // 1 it is (0, 1, 0) x (1, 0, 0) = (0, 0, -1), away from the solid.
    const uint32_t triangles[12] = {0, 2, 1, 0, 1, 3, 0, 3, 2, 1, 2, 3};
    mesh->SetTriangles(triangles, 12, 0);
    IPhysics& physics = *GetPhysicsInterface();
    for (bool convex : {false, true})
    {
        std::vector<uint8_t> bytes;
        physics.CookCollisionMesh(*mesh, convex, bytes);
        ASSERT_FALSE(bytes.empty());
        CollisionMesh* made = physics.CreateMeshFromCookedData(convex, bytes.data(), uint32_t(bytes.size()));
        ASSERT_NE(made, nullptr);
        // A CollisionMesh is read by its kind: the convex member for convex bytes, the triangles
        // member otherwise.
        if (convex)
            EXPECT_NEAR(made->convex->GetVolume(), 1.0f / 6.0f, 1e-5f);
        else
            EXPECT_EQ(made->triangles->GetTriangleCount(), 4u);
        // The created mesh belongs to the caller until it is handed back here. The refused
        // attempts below return null and leave nothing to release.
        physics.ReleaseCollisionMesh(made);
        // The other kind, a cut-off copy and a wrong tag are refused.
        EXPECT_EQ(physics.CreateMeshFromCookedData(!convex, bytes.data(), uint32_t(bytes.size())), nullptr);
        EXPECT_EQ(physics.CreateMeshFromCookedData(convex, bytes.data(), uint32_t(bytes.size() - 1)), nullptr);
        // The tag is spoiled last because the checks before it need intact leading bytes;
        // otherwise they could be refused for the wrong reason.
        bytes[0] = 'X';
        EXPECT_EQ(physics.CreateMeshFromCookedData(convex, bytes.data(), uint32_t(bytes.size())), nullptr);
    }
    // The direct way takes the mesh itself, with no cooked bytes in between.
    CollisionMesh* direct = physics.CreateCollisionMesh(*mesh, true, Matrix4x4f(), 0);
    ASSERT_NE(direct, nullptr);
    physics.ReleaseCollisionMesh(direct);
    DestroyObjectWithChecks(mesh, true);
}

// A height field is made from its descriptor as it is, or refused, and
// given back through the interface; memory it hands out is freed there.
TEST_F(PhysicsInterfaces, HeightFieldsAreMadeFromTheirDescriptorAndGivenBack)
{
    IPhysics& physics = *GetPhysicsInterface();
    // The low 16 bits of a sample count up from 0 to 5, so a height read back tells which sample
    // it came from.
    const uint32_t samples[6] = {0x800000u, 0x800001u, 0x800002u, 0x800003u, 0x800004u, 0x800005u};
    struct Case
    {
        uint32_t rows, columns;
        bool made;
    };
    // The three shapes use all six samples, so 1 x 6 is not refused for its sample count but for
    // having a single row.
    for (const Case& c : {Case{2, 3, true}, Case{3, 2, true}, Case{1, 6, false}})
    {
        PhysicsKit::HeightFieldDesc desc;
        desc.rows = c.rows;
        desc.columns = c.columns;
        desc.samples = samples;
        desc.thickness = -2.0f;
        PhysicsKit::HeightField* field = physics.CreateHeightField(desc);
        ASSERT_EQ(field != nullptr, c.made) << c.rows << "x" << c.columns;
        if (field == nullptr)
            continue;
        EXPECT_EQ(field->GetRows(), c.rows);
        EXPECT_EQ(field->GetColumns(), c.columns);
        EXPECT_EQ(field->GetThickness(), -2.0f);
        // Samples are laid out row by row, so (1, 1) is sample columns + 1: number 4 for 2 x 3 and
        // number 3 for 3 x 2. Mixing up rows and columns would show here.
        EXPECT_EQ(field->GetHeight(1, 1), int16_t(c.columns + 1));
        physics.ReleaseKitObject(field);
    }
    // Null is accepted, and so is a block from the global operator new, which the interface then
    // frees.
    physics.FreeMemory(nullptr);
    physics.FreeMemory(::operator new(16));
}
} // namespace

#include "Runtime/Objects/BaseClasses/ManagerContext.h"
#include "Runtime/Objects/BaseClasses/TimeManager.h"

namespace
{
// A time manager in its slot for the test's length.
class ScopedPhysicsTime
{
public:
    // Makes a time manager with a fixed step of 0.02 and puts it in the context. The manager found
    // there is remembered first, so that the destructor can put it back.
    ScopedPhysicsTime()
    {
        m_Time = static_cast<TimeManager*>(Object::Produce(ClassID::TimeManager));
        m_Time->Reset();
        m_Time->AwakeAfterLoad(kAwakeDefault);
        m_Time->SetFixedDeltaTime(0.02f);
        m_Previous = GetManagerFromContext(ManagerContext::kTimeManager);
        SetManagerPtrInContext(ManagerContext::kTimeManager, m_Time);
    }
    ~ScopedPhysicsTime()
    {
        // The slot is given back before the object is destroyed, so the context does not point at
        // a dead manager.
        SetManagerPtrInContext(ManagerContext::kTimeManager, m_Previous);
        DestroyObjectWithChecks(m_Time, true);
    }
    TimeManager& Get() { return *m_Time; }

private:
    TimeManager* m_Time;
    Object* m_Previous;
};

TEST_F(PhysicsInterfaces, InterpolationBlendsAndExtrapolationLeadsBetweenSteps)
{
    ScopedPhysicsTime time;
    struct Case
    {
        int mode;
        bool fromSecondStep; // none for the first step, the mode from the second on
        float expectedX;     // a quarter of a step after the last step, which moved it on by 0.2
    };
    // At 10 units a second and 0.02 a step, a body moves 0.2 per step, and a quarter of that is
    // 0.05. Interpolation starts from the previous pose: 0 + 0.05, or 0.2 + 0.05 after the second
    // step. Extrapolation starts from the last pose: 0.2 + 0.05 = 0.25. Without either the
    // transform stays at the stepped 0.4.
    const Case cases[] = {{Rigidbody::kInterpolate, false, 0.05f},
                          {Rigidbody::kExtrapolate, false, 0.25f},
                          {Rigidbody::kInterpolate, true, 0.25f},
                          {Rigidbody::kNoInterpolation, true, 0.4f}};
    for (const Case& c : cases)
    {
        GameObject& ball = Make("ball", Vector3f(0, 0, 0), "SphereCollider", "Rigidbody");
        Rigidbody& body = *ball.QueryComponent<Rigidbody>();
        body.SetUseGravity(false);
        body.SetInterpolation(c.fromSecondStep ? Rigidbody::kNoInterpolation : c.mode);
        body.SetVelocity(Vector3f(10, 0, 0));
        // The clock does not follow Step by itself here, so the fixed time is set by hand to match
        // the step that is about to run.
        time.Get().SetCurFixedTime(0.02);
        Step(1);
        Transform& transform = *static_cast<Transform*>(ball.GetTransform());
        ASSERT_NEAR(transform.GetPosition().x, 0.2f, 1e-3f);
        if (c.fromSecondStep)
        {
            // Switched on between two steps, interpolation must blend from the pose at 0.2, not
            // from the starting point or an unset pose.
            body.SetInterpolation(c.mode);
            time.Get().SetCurFixedTime(0.04);
            Step(1);
            ASSERT_NEAR(transform.GetPosition().x, 0.4f, 1e-3f);
        }
        // Either frame time lies 0.005 after the last fixed time, which is a quarter of the 0.02
        // step.
        time.Get().SetCurFrameTime(c.fromSecondStep ? 0.045 : 0.025);
        m_Manager->InterpolateRigidbodies();
        EXPECT_NEAR(transform.GetPosition().x, c.expectedX, 1e-3f) << c.mode;
        if (c.mode == Rigidbody::kNoInterpolation)
        {
            DestroyGameObjectHierarchy(ball);
            // The ball was the last object made, so the last entry is its own; it is taken out so
            // that the fixture does not destroy the ball a second time.
            m_Objects.pop_back();
            continue;
        }
        // The teleport of a state change is never blended.
        GetPhysicsInterface()->SetRigidbodyState(body, RigidbodyState{Vector3f(5, 0, 0), Quaternionf(0, 0, 0, 1), Vector3f(), Vector3f()});
        // A blend here would pull the body back from 5 towards the poses recorded before the
        // teleport.
        m_Manager->InterpolateRigidbodies();
        EXPECT_NEAR(body.GetPosition().x, 5.0f, 1e-4f);
        DestroyGameObjectHierarchy(ball);
        m_Objects.pop_back();
    }
}

// A collider built under a body drawn between steps sits where the
// transforms show it against the body, not against the body's actor.
TEST_F(PhysicsInterfaces, AColliderBuiltUnderAnInterpolatedBodyIsPlacedAgainstItsTransform)
{
    ScopedPhysicsTime time;
    GameObject& ball = Make("ball", Vector3f(0, 0, 0), "SphereCollider", "Rigidbody");
    Rigidbody& body = *ball.QueryComponent<Rigidbody>();
    body.SetUseGravity(false);
    body.SetInterpolation(Rigidbody::kInterpolate);
    body.SetVelocity(Vector3f(10, 0, 0));
    time.Get().SetCurFixedTime(0.02);
    Step(1);
    time.Get().SetCurFrameTime(0.025);
    m_Manager->InterpolateRigidbodies();
    Transform& ballTransform = *static_cast<Transform*>(ball.GetTransform());
    ASSERT_NEAR(ballTransform.GetPosition().x, 0.05f, 1e-3f);
    // The body is drawn at 0.05 but simulated at 0.2. The test depends on this gap, for without it
    // both ways of placing the collider would agree.
    ASSERT_NEAR(body.GetActor()->GetGlobalPose().p.x, 0.2f, 1e-3f);

    // The arm starts at x = 1.05, one unit from the drawn ball. Measured against the actor, the
    // offset would come out as 1.05 - 0.2 = 0.85 and not 1.
    GameObject& arm = Make("arm", ballTransform.GetPosition() + Vector3f(1, 0, 0), "BoxCollider");
    static_cast<Transform*>(arm.GetTransform())->SetParent(&ballTransform);
    BoxCollider& box = *arm.QueryComponent<BoxCollider>();
    ASSERT_NE(box.GetShape(), nullptr);
    ASSERT_EQ(box.GetShape()->GetActor(), body.GetActor());
    EXPECT_NEAR(box.GetShape()->GetLocalPose().p.x, 1.0f, 1e-4f);
}
} // namespace
