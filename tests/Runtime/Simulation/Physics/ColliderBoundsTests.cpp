/*
 * Checks the world boxes that colliders report, the sizes they take from a renderer's bounds in
 * SmartReset, and how an animator's root motion message moves a kinematic body or a character
 * controller. The tests build their objects through the fixture, set the components up and read
 * the results back without stepping the world. Renderer bounds reach the colliders through one
 * shared function pointer; a stub replaces it for the length of a scope and the saved pointer then
 * comes back. The last test leaves that pointer alone, so it runs the engine's own bounds query on
 * a real mesh.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "Runtime/Objects/BaseClasses/DestroyObject.h"
#include "Runtime/Objects/BaseClasses/MessageHandler.h"
#include "Runtime/Objects/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Rendering/Renderers/Renderer.h"
#include "Runtime/Rendering/Renderers/RendererBounds.h"
#include "Runtime/Device/Meshes/Mesh.h"
#include "Runtime/Device/Meshes/MeshFilter.h"
#include "Runtime/Simulation/Physics/CharacterController.h"
#include "Runtime/Simulation/Physics/Collider.h"
#include "Runtime/Simulation/Physics/Rigidbody.h"
#include "Runtime/Objects/BaseClasses/RootMotion.h"
#include "tests/Runtime/Simulation/Physics/PhysicsTestSupport.h"

namespace
{
// A unit quaternion needs the half angle in radians, hence pi / 360 and not pi / 180: 90 degrees
// gives 0.785, so w and the chosen component are both about 0.7071. The axis must be 0, 1 or 2 for
// x, y or z, since the index picks the component that is written.
Quaternionf AboutAxis(int axis, float degrees)
{
    const float half = degrees * 3.14159265f / 360.0f;
    Quaternionf q(0, 0, 0, std::cos(half));
    q[axis] = std::sin(half);
    return q;
}

// Compares component by component, so a failure shows which axis is off. The tolerance is
// absolute, not relative to the size of the values.
void ExpectVector(const Vector3f& expected, const Vector3f& actual, float tolerance = 1e-4f)
{
    EXPECT_NEAR(expected.x, actual.x, tolerance);
    EXPECT_NEAR(expected.y, actual.y, tolerance);
    EXPECT_NEAR(expected.z, actual.z, tolerance);
}

// The renderer bounds the colliders see while it lives.
class ScopedRendererBounds
{
public:
    // The current function is saved in the initializer list, before the body replaces it; read any
    // later, it would be the stub itself. Nested scopes unwind in reverse order for the same
    // reason.
    explicit ScopedRendererBounds(RendererBoundsFunction function) : m_Saved(GetRendererBoundsFunction())
    {
        SetRendererBoundsFunction(function);
    }
    ~ScopedRendererBounds() { SetRendererBoundsFunction(m_Saved); }

private:
    RendererBoundsFunction m_Saved;
};

// Extents are half sizes, so this stands for a box 2 by 4 by 1 that spans y from -1 to 3. The
// three extents differ, so a result that mixes up axes fails the checks.
bool TallRenderer(GameObject&, Vector3f& center, Vector3f& extents)
{
    center = Vector3f(0, 1, 0);
    extents = Vector3f(1, 2, 0.5f);
    return true;
}

class ColliderBounds : public PhysicsWorldTest
{
protected:
    Transform& TransformOf(GameObject& object) { return *static_cast<Transform*>(object.GetTransform()); }
    // The result is dereferenced unchecked, so the object must have a collider.
    Collider& ColliderOf(GameObject& object) { return *object.QueryComponent<Collider>(); }
};
} // namespace

TEST_F(ColliderBounds, WorldBoxesOfEachColliderKind)
{
    GameObject& box = Make("box", Vector3f(1, 2, 3), "BoxCollider");
    // The turn of 90 degrees about y carries the long x side onto z, which is why the expected
    // half sizes are 0.5, 0.5 and 1.
    box.QueryComponent<BoxCollider>()->SetSize(Vector3f(2, 1, 1));
    TransformOf(box).SetRotation(AboutAxis(1, 90));

    GameObject& sphere = Make("sphere", Vector3f(0, 0, 0), "SphereCollider");
    // The centre is scaled per axis, 1 x 2 = 2 in y, while the radius takes the largest axis: 0.5
    // x 3 = 1.5.
    sphere.QueryComponent<SphereCollider>()->SetCenter(Vector3f(0, 1, 0));
    TransformOf(sphere).SetLocalScale(Vector3f(1, 2, 3));

    GameObject& capsule = Make("capsule", Vector3f(0, 0, 0), "CapsuleCollider");
    CapsuleCollider& capsuleCollider = *capsule.QueryComponent<CapsuleCollider>();
    capsuleCollider.SetHeight(3.0f);
    capsuleCollider.SetDirection(0);
    TransformOf(capsule).SetRotation(AboutAxis(2, 90));

    GameObject& controller = Make("controller", Vector3f(5, 1, 0), "CharacterController");
    controller.QueryComponent<CharacterController>()->SetCenter(Vector3f(0, 0.5f, 0));

    GameObject& disabled = Make("disabled", Vector3f(7, 8, 9), "BoxCollider");
    // A disabled collider still gives a box: the object's position with zero extents.
    ColliderOf(disabled).SetEnabled(false);

    const struct
    {
        GameObject* object;
        Vector3f center, extents;
    } cases[] = {
        {&box, Vector3f(1, 2, 3), Vector3f(0.5f, 0.5f, 1.0f)},
        {&sphere, Vector3f(0, 2, 0), Vector3f(1.5f, 1.5f, 1.5f)},
        // Along x, turned onto y: radius 0.5 plus half the 2-unit cylinder.
        {&capsule, Vector3f(0, 0, 0), Vector3f(0.5f, 1.5f, 0.5f)},
        // Radius 0.3; the kit height is the cylinder between the caps: 2 - 2 x 0.3.
        {&controller, Vector3f(5, 1.5f, 0), Vector3f(0.3f, 1.0f, 0.3f)},
        {&disabled, Vector3f(7, 8, 9), Vector3f(0, 0, 0)},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.object->GetName());
        Vector3f center, extents;
        ColliderOf(*c.object).GetBounds(center, extents);
        ExpectVector(c.center, center);
        ExpectVector(c.extents, extents);
    }
}

TEST_F(ColliderBounds, SmartResetFitsTheRendererOrTakesTheDefaults)
{
    {
        ScopedRendererBounds bounds(&TallRenderer);
        GameObject& object = Make("fitted", Vector3f(0, 0, 0), "BoxCollider", "SphereCollider", "CapsuleCollider");
        // SmartReset is called through the base class; the casts give the three pointers one type
        // for the braced list.
        for (Collider* collider : {static_cast<Collider*>(object.QueryComponent<BoxCollider>()),
                                   static_cast<Collider*>(object.QueryComponent<SphereCollider>()),
                                   static_cast<Collider*>(object.QueryComponent<CapsuleCollider>())})
            collider->SmartReset();
        BoxCollider& box = *object.QueryComponent<BoxCollider>();
        // The full size is twice the extents (1, 2, 0.5).
        ExpectVector(Vector3f(2, 4, 1), box.GetSize());
        ExpectVector(Vector3f(0, 1, 0), box.GetCenter());
        // The sphere takes the largest extent, 2, as its radius. The capsule stands along y, with
        // the larger sideways extent, 1, as its radius and the full 4 as its height.
        EXPECT_FLOAT_EQ(2.0f, object.QueryComponent<SphereCollider>()->GetRadius());
        CapsuleCollider& capsule = *object.QueryComponent<CapsuleCollider>();
        EXPECT_FLOAT_EQ(1.0f, capsule.GetRadius());
        EXPECT_FLOAT_EQ(4.0f, capsule.GetHeight());
        EXPECT_EQ(1, capsule.GetDirection());
        GameObject& walker = Make("walker", Vector3f(0, 0, 0), "CharacterController");
        CharacterController& controller = *walker.QueryComponent<CharacterController>();
        // Adding a component keeps its reset values.
        EXPECT_FLOAT_EQ(0.3f, controller.GetRadius());
        controller.SmartReset();
        EXPECT_FLOAT_EQ(1.0f, controller.GetRadius());
        // The controller's height comes out as the 4 units of the bounds plus a radius of 1 at
        // both ends.
        EXPECT_FLOAT_EQ(6.0f, controller.GetHeight());
    }
    GameObject& plain = Make("plain", Vector3f(0, 0, 0), "SphereCollider", "CharacterController");
    // Moved off its default first, so that the 0.5 below can only come from SmartReset.
    plain.QueryComponent<SphereCollider>()->SetRadius(0.1f);
    plain.QueryComponent<SphereCollider>()->SmartReset();
    plain.QueryComponent<CharacterController>()->SmartReset();
    EXPECT_FLOAT_EQ(0.5f, plain.QueryComponent<SphereCollider>()->GetRadius());
    EXPECT_FLOAT_EQ(2.0f, plain.QueryComponent<CharacterController>()->GetHeight());
}

TEST_F(ColliderBounds, RootMotionMovesKinematicBodiesAndControllersOnce)
{
    GameObject& ground = Make("ground", Vector3f(0, -0.5f, 0), "BoxCollider");
    // One unit thick and centred at -0.5, the ground has its top at y 0.
    ground.QueryComponent<BoxCollider>()->SetSize(Vector3f(40, 1, 40));
    GameObject& body = Make("body", Vector3f(0, 5, 0), "BoxCollider", "Rigidbody");
    Rigidbody& rigidbody = *body.QueryComponent<Rigidbody>();
    rigidbody.SetIsKinematic(true);

    AnimatorMoveData motion;
    motion.deltaPosition = Vector3f(1, 0, 0);
    motion.targetRotation = AboutAxis(1, 90);
    MessageData data;
    // The message carries a pointer to the record on the stack. The receiver reports back by
    // setting didApply in that same record, so it must outlive the send.
    data.SetPointer(&motion, kAnimatorMoveDataType);
    SendMessageToComponent(rigidbody, kOnAnimatorMoveBuiltin, data);
    EXPECT_TRUE(motion.didApply);
    ExpectVector(Vector3f(1, 5, 0), rigidbody.GetPosition());
    // Absolute values, because q and -q are the same rotation.
    EXPECT_NEAR(std::fabs(AboutAxis(1, 90).y), std::fabs(rigidbody.GetRotation().y), 1e-4f);
    // A record another receiver already applied is left alone.
    SendMessageToComponent(rigidbody, kOnAnimatorMoveBuiltin, data);
    // A second application would have moved the body on to x 2.
    ExpectVector(Vector3f(1, 5, 0), rigidbody.GetPosition());

    GameObject& deer = Make("deer", Vector3f(0, 1.2f, 0), "CharacterController");
    CharacterController& controller = *deer.QueryComponent<CharacterController>();
    AnimatorMoveData walk;
    walk.deltaPosition = Vector3f(0.5f, 0, 0);
    walk.targetRotation = AboutAxis(1, 45);
    // The message is pointed at a fresh record; the first one is already marked as applied and
    // would be skipped.
    data.SetPointer(&walk, kAnimatorMoveDataType);
    SendMessageToComponent(controller, kOnAnimatorMoveBuiltin, data);
    EXPECT_TRUE(walk.didApply);
    EXPECT_NEAR(0.5f, TransformOf(deer).GetPosition().x, 0.02f);
    EXPECT_NEAR(AboutAxis(1, 45).y, TransformOf(deer).GetRotation().y, 1e-4f);
    // Teleporting the transform drops the gathered fall.
    TransformOf(deer).SetPosition(Vector3f(3, 1.2f, 0));
    EXPECT_EQ(0.0f, controller.GetRootMotionFallSpeed());
}

TEST_F(ColliderBounds, TheEnginesOwnRendererBoundsSizeAColliderOnAMeshRenderer)
{
    // A mesh 2 wide, 4 high and 2 deep, standing on the object's origin.
    Mesh* mesh = static_cast<Mesh*>(Object::Produce(ClassID::Mesh));
    // The corners span -1 to 1 in x and z and 0 to 4 in y, so the bounds have centre (0, 2, 0) and
    // extents (1, 2, 1).
    const Vector3f corners[] = {Vector3f(-1, 0, -1), Vector3f(1, 4, 1), Vector3f(1, 0, 1)};
    mesh->SetVertices(corners, 3);
    mesh->SetSubMeshCount(1);
    const uint32_t triangle[] = {0, 1, 2};
    ASSERT_TRUE(mesh->SetTriangles(triangle, 3, 0));
    mesh->RecalculateBounds();
    GameObject& object = Make("rock", Vector3f(5, 0, 0), "MeshFilter", "MeshRenderer", "BoxCollider");
    object.QueryComponent<MeshFilter>()->SetSharedMesh(PPtr<Mesh>(mesh));
    ASSERT_NE(object.QueryComponent<Renderer>(), nullptr);
    AABB local;
    // Asks the engine directly first, which tells a failing bounds query apart from a failing
    // SmartReset.
    EXPECT_TRUE(GetRendererAABBOfGameObject(object, local));
    BoxCollider& box = *object.QueryComponent<BoxCollider>();
    box.SmartReset();
    // The object stands at x 5, yet the box centre has x 0: the bounds are taken in the object's
    // own space.
    ExpectVector(Vector3f(2, 4, 2), box.GetSize());
    ExpectVector(Vector3f(0, 2, 0), box.GetCenter());
    DestroyObjectWithChecks(mesh, true);
}
