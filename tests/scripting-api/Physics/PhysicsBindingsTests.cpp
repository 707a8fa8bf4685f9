/*
 * Checks the script side of 3D physics in two groups. The plain tests need no scene: they look up
 * internal calls by signature, pass null or dead components and cast rays with directions too
 * short to use. The fixture tests put a physics manager of their own in the context slot, build a
 * few boxes along the z axis and compare what raycasts and collisions name with the script
 * wrappers of those boxes. The slot is shared state, so the fixture saves its content and puts it
 * back once the test's objects are gone.
 */
#include <gtest/gtest.h>

#include "Platform/Trellis/TrellisRegistration.h"
#include "Runtime/Objects/BaseClasses/AddRemoveComponent.h"
#include "Runtime/Objects/BaseClasses/ClassIDs.h"
#include "Runtime/Objects/BaseClasses/DestroyObject.h"
#include "Runtime/Objects/BaseClasses/ManagerContext.h"
#include "Runtime/Objects/BaseClasses/Transform.h"
#include "Core/Math/Vector3.h"
#include "Runtime/Simulation/Physics/Collider.h"
#include "Runtime/Simulation/Physics/PhysicsManager.h"
#include "Runtime/Simulation/Physics/Rigidbody.h"
#include "Runtime/Simulation/Scripting/ScriptingBackend.h"
#include "Runtime/Simulation/Scripting/ScriptingEngineClasses.h"
#include "Runtime/Simulation/Scripting/ScriptingManager.h"
#include "scripting-api/Physics/Collision.h"
#include "scripting-api/Physics/Physics.h"
#include "scripting-api/Transform/Transform.h"
#include "tests/scripting-api/Async/CoroutineTestSupport.h"
#include "tests/scripting-api/InternalCallTableChecks.h"
#include "tests/scripting-api/Object/ObjectTestWorld.h"

namespace PhysicsBindingsTestsFile
{

namespace
{
const char* const kPhysicsNullObject = "System.NullReferenceException";

TEST(PhysicsBindings, TooShortDirectionsHitNothingAndClearTheCollider)
{
    VelkoEngine::RaycastHit hit;
    // A marker to be compared, not followed. It has to be non-null, so that the null after the
    // failed cast shows that the collider was cleared.
    hit.m_Collider = reinterpret_cast<ScriptingObjectPtr>(&hit);
    EXPECT_FALSE(VelkoEngine::Physics::Raycast(VelkoEngine::Vector3(0, 0, 0), VelkoEngine::Vector3(0, 0, 0), hit));
    EXPECT_EQ(hit.m_Collider, nullptr);
    // Not zero, yet still too short to count as a direction. This form takes no hit, so there is
    // nothing to clear.
    EXPECT_FALSE(VelkoEngine::Physics::Raycast(VelkoEngine::Vector3(0, 0, 0), VelkoEngine::Vector3(0, 0, 1e-6f)));
    Trellis::ScriptArrayOf<VelkoEngine::RaycastHit>* all =
        VelkoEngine::Physics::RaycastAll(VelkoEngine::Vector3(0, 0, 0), VelkoEngine::Vector3(0, 0, 0));
    // Hitting nothing gives an empty array and not null, so a script can ask for its length at
    // once.
    ASSERT_NE(all, nullptr);
    EXPECT_EQ(ScriptingArraySize(reinterpret_cast<ScriptingArrayPtr>(all)), 0);
}

TEST(PhysicsBindings, EveryCallIsRegisteredAndNullComponentsRaise)
{
    auto call = [](const char* signature) { return const_cast<void*>(Trellis::LookupInternalCall(signature)); };
    // A sample across the classes; the row count below covers the table as a whole.
    const char* const signatures[] = {
        "VelkoEngine.Physics::IgnoreLayerCollision(System.Int32,System.Int32,System.Boolean)",
        "VelkoEngine.Physics::IgnoreCollision(VelkoEngine.Collider,VelkoEngine.Collider,System.Boolean)",
        "VelkoEngine.Rigidbody::set_drag(System.Single)",
        "VelkoEngine.Collider::get_isTrigger()",
        "VelkoEngine.SphereCollider::set_radius(System.Single)",
        "VelkoEngine.CapsuleCollider::set_height(System.Single)",
        "VelkoEngine.CharacterController::get_isGrounded()",
        "VelkoEngine.CharacterController::get_collisionFlags()",
        "VelkoEngine.MeshCollider::get_sharedMesh()",
        "VelkoEngine.MeshCollider::set_convex(System.Boolean)",
    };
    for (const char* signature : signatures)
        EXPECT_NE(call(signature), nullptr) << signature;
    // Only the script side's internal calls: the overloads written over them add none.
    int count = 0;
    const InternalCallTable* tables = GetPhysicsInternalCallTables(count);
    // The number of rows in the whole table. It has to change together with the bindings when a
    // call is added or removed.
    ExpectOneRowPerCall(tables, count, 37);
    // The public method has no row under its bare name; a script's Raycast reaches the engine
    // through the calls beneath it.
    EXPECT_EQ(call("VelkoEngine.Physics::Raycast"), nullptr);

    // The text names the case that failed, as the loop below runs them all through the same check.
    struct Case
    {
        const char* what;
        std::function<void()> run;
    } cases[] = {
        {"IgnoreCollision",
         []
         {
             RegisteredCall<void (*)(ScriptingObjectPtr, ScriptingObjectPtr, bool)>(
                 "VelkoEngine.Physics::IgnoreCollision(VelkoEngine.Collider,VelkoEngine.Collider,System.Boolean)")(nullptr, nullptr, true);
         }},
        {"Rigidbody velocity",
         []
         {
             RegisteredCall<void (*)(ScriptingObjectPtr, const Vector3f&)>(
                 "VelkoEngine.Rigidbody::INTERNAL_set_velocity(VelkoEngine.Vector3&)")(nullptr, Vector3f(1, 0, 0));
         }},
        {"Collider isTrigger", [] { RegisteredCall<bool (*)(ScriptingObjectPtr)>("VelkoEngine.Collider::get_isTrigger()")(nullptr); }},
        {"CharacterController Move",
         []
         {
             RegisteredCall<int32_t (*)(ScriptingObjectPtr, const Vector3f&)>(
                 "VelkoEngine.CharacterController::INTERNAL_CALL_Move("
                 "VelkoEngine.CharacterController,VelkoEngine.Vector3&)")(nullptr, Vector3f());
         }},
        {"MeshCollider convex",
         [] { RegisteredCall<void (*)(ScriptingObjectPtr, bool)>("VelkoEngine.MeshCollider::set_convex(System.Boolean)")(nullptr, true); }},
        {"MeshCollider sharedMesh",
         []
         {
             RegisteredCall<void (*)(ScriptingObjectPtr, ScriptingObjectPtr)>("VelkoEngine.MeshCollider::set_sharedMesh(VelkoEngine.Mesh)")(
                 nullptr, nullptr);
         }},
        {"a dead collider",
         []
         {
             // A wrapper of no engine object stands for one destroyed.
             VelkoEngine::BoxCollider* collider = Trellis::New<VelkoEngine::BoxCollider>();
             // Goes through the script method, so the null-reference error has to come out there
             // just as it does from the direct calls above.
             collider->set_size(VelkoEngine::Vector3(1, 1, 1));
         }},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RaisedBy(c.run), kPhysicsNullObject) << c.what;
}

// The property has no engine side: the method exists for scripts and does nothing.
TEST(PhysicsBindings, SmoothSphereCollisionsIsAMethodWithoutAnInternalCall)
{
    EXPECT_EQ(Trellis::LookupInternalCall("VelkoEngine.MeshCollider::set_smoothSphereCollisions(System.Boolean)"), nullptr);
    EXPECT_NE(FindScriptingMethodByNames(kEngineImageName, "VelkoEngine", "MeshCollider", "set_smoothSphereCollisions"), nullptr);
}

// Boxes in a physics world of its own, along the z axis from the origin:
//   screen   z = 2     on layer 2, which raycasts skip unless asked
//   body     z = 1000  a kinematic rigid body without collider of its own
//     wall   z = 1000  its child with a box collider
class PhysicsSceneTest : public ObjectBindingTest
{
protected:
    void SetUp() override
    {
        ObjectBindingTest::SetUp();
        // Kept so that TearDown can give the slot back as it was.
        m_SavedPhysics = GetManagerFromContext(ManagerContext::kPhysicsManager);
        m_Physics = static_cast<PhysicsManager*>(Object::Produce(ClassID::PhysicsManager));
        m_Physics->Reset();
        // The manager goes into its slot before it awakes and before the boxes are made, so that
        // their colliders land in its world.
        SetManagerPtrInContext(ManagerContext::kPhysicsManager, m_Physics);
        m_Physics->AwakeAfterLoad(kAwakeDefault);

        screen = &Box("screen", nullptr, 2.0f);
        screen->SetLayer(2);
        body = &MakeNode("body");
        body->QueryComponent<::Transform>()->SetPosition(Vector3f(0.0f, 0.0f, 1000.0f));
        AddComponentsByName(*body, "Rigidbody", nullptr);
        // A kinematic body is not moved by gravity or forces, so it stays where it was put.
        body->QueryComponent<::Rigidbody>()->SetIsKinematic(true);
        // Box sets a world position, so the wall ends up at z 1000 like its parent and not at
        // 2000. The hit distance of 999.5 expected below depends on it.
        wall = &Box("wall", body, 1000.0f);
    }
    // The objects go first, while the manager they live in is still in the slot. Then the saved
    // manager returns, and the test's own one is destroyed when nothing refers to it through the
    // slot.
    void TearDown() override
    {
        ObjectBindingTest::TearDown();
        SetManagerPtrInContext(ManagerContext::kPhysicsManager, m_SavedPhysics);
        DestroyObjectWithChecks(m_Physics, true);
    }

    // The parent is set before the position, so z holds in the world whatever the parent's place
    // is, and the collider is added to a transform that already stands there.
    GameObject& Box(const char* name, GameObject* parent, float z)
    {
        GameObject& box = MakeNode(name, parent);
        box.QueryComponent<::Transform>()->SetPosition(Vector3f(0.0f, 0.0f, z));
        AddComponentsByName(box, "BoxCollider", nullptr);
        return box;
    }
    // The script wrappers of the game object's components.
    VelkoEngine::Collider* ColliderOf(GameObject& g) { return Wrap<VelkoEngine::Collider>(*g.QueryComponent<::Collider>()); }
    // The game object must have the component, since the result of the query is dereferenced.
    VelkoEngine::Rigidbody* BodyOf(GameObject& g) { return Wrap<VelkoEngine::Rigidbody>(*g.QueryComponent<::Rigidbody>()); }
    VelkoEngine::Transform* TransformOf(GameObject& g) { return Wrap<VelkoEngine::Transform>(*g.QueryComponent<::Transform>()); }

    Object* m_SavedPhysics = nullptr;
    PhysicsManager* m_Physics = nullptr;
    GameObject* screen = nullptr;
    GameObject* body = nullptr;
    GameObject* wall = nullptr;
};

TEST_F(PhysicsSceneTest, RaycastWithAHitSkipsLayerTwoHasNoDistanceLimitAndNamesTheBodysTransform)
{
    using VelkoEngine::Vector3;
    VelkoEngine::RaycastHit hit;
    ASSERT_TRUE(VelkoEngine::Physics::Raycast(Vector3(0, 0, 0), Vector3(0, 0, 3), hit));
    auto* wallCollider = ColliderOf(*wall);
    EXPECT_EQ(hit.collider(), wallCollider) << "the screen on layer 2 is passed by";
    // The wall's centre at 1000 less half its side of 1. The direction has length 3, so a distance
    // counted in direction lengths would be about 333 instead.
    EXPECT_NEAR(hit.distance(), 999.5f, 0.01f);
    EXPECT_NEAR(hit.point().z, 999.5f, 0.01f);
    EXPECT_EQ(hit.rigidbody(), BodyOf(*body));
    // The body's transform, not the collider's own.
    EXPECT_EQ(hit.transform(), TransformOf(*body));
    EXPECT_NE(hit.transform(), wallCollider->transform());

    // Asked for every layer, the screen comes first; a short reach hits nothing.
    ASSERT_TRUE(VelkoEngine::Physics::Raycast(Vector3(0, 0, 0), Vector3(0, 0, 1), hit, VelkoEngine::Physics::kInfinity, -1));
    EXPECT_EQ(hit.collider(), ColliderOf(*screen));
    EXPECT_EQ(hit.transform(), TransformOf(*screen)) << "no body: the collider's";
    // The mask -5 has every bit set but bit 2, so the screen on layer 2 is skipped, and the wall's
    // face at 999.5 lies beyond the reach of 500. With -1 the ray would stop at the screen.
    EXPECT_FALSE(VelkoEngine::Physics::Raycast(Vector3(0, 0, 0), Vector3(0, 0, 1), hit, 500.0f, -5));
    // The hit still held the screen from the cast before; a miss has to clear it.
    EXPECT_EQ(hit.collider(), nullptr);
    EXPECT_FALSE(VelkoEngine::Physics::Raycast(Vector3(0, 0, 0), Vector3(0, 0, 0), hit));
    // The test form has the same defaults.
    EXPECT_TRUE(VelkoEngine::Physics::Raycast(Vector3(0, 0, 0), Vector3(0, 0, 1)));
    EXPECT_FALSE(VelkoEngine::Physics::Raycast(Vector3(0, 0, 0), Vector3(0, 1, 0)));
}

TEST_F(PhysicsSceneTest, ACollisionNamesTheBodysTransformElseTheColliders)
{
    auto* wallCollider = ColliderOf(*wall);
    auto* bodyTransform = TransformOf(*body);
    // Filled by hand instead of by a contact, so that the body and the collider can be set and
    // taken away one at a time.
    VelkoEngine::Collision* collision = Trellis::New<VelkoEngine::Collision>();
    collision->m_Collider = wallCollider;
    EXPECT_EQ(collision->collider(), wallCollider);
    EXPECT_EQ(collision->rigidbody(), nullptr);
    EXPECT_EQ(collision->transform(), TransformOf(*wall)) << "without body";

    collision->m_Rigidbody = BodyOf(*body);
    EXPECT_EQ(collision->rigidbody(), collision->m_Rigidbody);
    // Body and wall stand at the same place, so the wrappers are compared, not the positions.
    EXPECT_EQ(collision->transform(), bodyTransform);

    // A body destroyed meanwhile counts as none.
    DestroyNow(*body->QueryComponent<::Rigidbody>());
    // The field still holds the body's wrapper, which is not null but has no engine object behind
    // it. A plain null check in transform() would therefore pick the dead body.
    EXPECT_EQ(collision->transform(), TransformOf(*wall));

    collision->m_Rigidbody = nullptr;
    collision->m_Collider = nullptr;
    // With neither a body nor a collider there is no transform to name, and the call raises
    // instead of returning null.
    EXPECT_EQ(Raised([&] { collision->transform(); }).first, kPhysicsNullObject);
}
} // namespace

} // namespace PhysicsBindingsTestsFile
