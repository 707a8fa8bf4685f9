/*
 * Runs a small physics world step by step and checks what its objects, queries and logs report. A
 * test builds named objects through the fixture, advances the world with Step or drives a
 * controller with Move, and then reads transforms, kit shapes, ray hits or the log returned by
 * PhysicsLog. Log lines have the form "receiver message other", so one string shows who was told
 * what about whom. The log, the PhysicsProbe::s_Supported mask and the delete observer are shared
 * state: tests that need extra messages set the mask before making objects, and a test with
 * several phases clears the log between them. Expected positions follow from sizes, scales and
 * offsets chosen so that the arithmetic can be done by hand.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "Runtime/Objects/BaseClasses/AddRemoveComponent.h"
#include "Runtime/Objects/BaseClasses/DestroyObject.h"
#include "Core/Serialize/GenerateTypeTreeTransfer.h"
#include "Core/Serialize/StreamedBinaryRead.h"
#include "Core/Serialize/StreamedBinaryWrite.h"
#include "Runtime/Simulation/Physics/CharacterController.h"
#include "Runtime/Simulation/Physics/Collider.h"
#include "Runtime/Simulation/Physics/ConstantForce.h"
#include "Runtime/Simulation/Physics/PhysicsFilter.h"
#include "Runtime/Simulation/Physics/Rigidbody.h"
#include "tests/Runtime/Simulation/Physics/PhysicsTestSupport.h"

namespace
{
typedef std::vector<std::string> Lines;

// Drops the lines that contain the word anywhere and keeps the rest in order. The match is on a
// plain substring, so "Stay" removes both OnCollisionStay and OnTriggerStay, and an object whose
// name held the word would lose its lines too. Chained calls leave whatever none of the words
// account for.
Lines Without(const Lines& lines, const std::string& word)
{
    Lines kept;
    for (const std::string& line : lines)
        if (line.find(word) == std::string::npos)
            kept.push_back(line);
    return kept;
}

class PhysicsScene : public PhysicsWorldTest
{
protected:
    // The slab is 1 thick and centred at -0.5, so its top lies at y = 0 and its underside at y =
    // -1. The heights in the tests below count from that top: a unit box at rest has its centre at
    // 0.5, and a centre below -1 means that the slab did not stop the body.
    BoxCollider& Ground()
    {
        GameObject& ground = Make("ground", Vector3f(0, -0.5f, 0), "BoxCollider", "PhysicsProbe");
        BoxCollider& box = *ground.QueryComponent<BoxCollider>();
        box.SetSize(Vector3f(40, 1, 40));
        return box;
    }
    // A cube trigger named "volume" whose game object hears stays too.
    BoxCollider& TriggerVolume(const Vector3f& position, float size)
    {
        // This assigns the mask rather than adding to it, so bits a test set earlier are lost. A
        // test that also needs collision messages has to set them after this call.
        PhysicsProbe::s_Supported = PhysicsFilter::kMessageTriggerStayBit;
        GameObject& volume = Make("volume", position, "BoxCollider", "PhysicsProbe");
        BoxCollider& trigger = *volume.QueryComponent<BoxCollider>();
        trigger.SetIsTrigger(true);
        trigger.SetSize(Vector3f(size, size, size));
        return trigger;
    }
};

TEST_F(PhysicsScene, FallingBoxGetsEnterStayAndExitOnBothSides)
{
    PhysicsProbe::s_Supported = PhysicsFilter::kMessageCollisionStayBit | PhysicsFilter::kMessageCollisionEnterExitBit;
    Ground();
    GameObject& crate = Make("crate", Vector3f(0, 2, 0), "BoxCollider", "Rigidbody", "PhysicsProbe");
    Step(100);
    Transform& transform = *static_cast<Transform*>(crate.GetTransform());
    EXPECT_NEAR(transform.GetPosition().y, 0.5f, 0.05f);

    const Lines& log = PhysicsLog();
    // An assertion rather than an expectation, because the lines below index the log and must not
    // run on a shorter one. Four lines are two enters and at least two stays.
    ASSERT_GE(log.size(), 4u);
    // Enter reaches both sides before anything else, then stays follow.
    EXPECT_TRUE((log[0] == "crate OnCollisionEnter ground" && log[1] == "ground OnCollisionEnter crate") ||
                (log[0] == "ground OnCollisionEnter crate" && log[1] == "crate OnCollisionEnter ground"))
        << log[0] << " / " << log[1];
    // The message is the second word of a line. In "crate OnCollisionStay ground" the first space
    // is at 5 and the message starts at 6, so this checks the third line's message whichever side
    // received it.
    EXPECT_EQ(log[2].find("OnCollisionStay"), log[2].find(" ") + 1);
    // With stays and enters taken out nothing may be left, so no exit was sent while the crate lay
    // on the ground.
    EXPECT_EQ(Without(Without(log, "OnCollisionStay"), "OnCollisionEnter").size(), 0u);

    // The reference taken above names this same log, so it is emptied too; the exits are read from
    // a fresh copy.
    PhysicsLog().clear();
    transform.SetPosition(Vector3f(0, 10, 0));
    Step(1);
    // Stays are filtered out before counting, so a last stay in this step does not matter. The
    // order of the two exits is left open as well.
    Lines exits = Without(PhysicsLog(), "Stay");
    ASSERT_EQ(exits.size(), 2u);
    EXPECT_NE(exits[0].find("OnCollisionExit"), std::string::npos);
    EXPECT_NE(exits[1].find("OnCollisionExit"), std::string::npos);
}

// The mask is not touched here, in contrast to the test above. The crate still lands on the ground
// within the 50 steps, so an empty log means that the contact produced no messages, not that there
// was no contact.
TEST_F(PhysicsScene, WithoutHandlersNoCollisionMessagesAreRequested)
{
    Ground();
    Make("crate", Vector3f(0, 1, 0), "BoxCollider", "Rigidbody", "PhysicsProbe");
    Step(50);
    EXPECT_TRUE(PhysicsLog().empty());
}

TEST_F(PhysicsScene, TriggerVolumeGetsEnterStayExitInOrder)
{
    PhysicsProbe::s_Supported = PhysicsFilter::kMessageTriggerStayBit;
    GameObject& volume = Make("volume", Vector3f(0, 0, 0), "BoxCollider", "PhysicsProbe");
    BoxCollider& trigger = *volume.QueryComponent<BoxCollider>();
    trigger.SetIsTrigger(true);
    trigger.SetSize(Vector3f(2, 2, 2));
    // There is no ground in this scene. The sphere has radius 0.5 and its lowest point starts at
    // 1.5, above the volume's top at 1, so it falls in, passes through and leaves at the bottom,
    // which gives all three kinds of message in one run.
    Make("crate", Vector3f(0, 2, 0), "SphereCollider", "Rigidbody", "PhysicsProbe");
    Step(100);
    const Lines& log = PhysicsLog();
    // Six lines are one enter, one stay and one exit for each side. The check also keeps the
    // indexing from the end of the log within range.
    ASSERT_GE(log.size(), 6u);
    EXPECT_EQ(log[0], "volume OnTriggerEnter crate");
    EXPECT_EQ(log[1], "crate OnTriggerEnter volume");
    EXPECT_EQ(log[2], "volume OnTriggerStay crate");
    EXPECT_EQ(log[3], "crate OnTriggerStay volume");
    // The last two lines must be the exits, so no stay may follow them. In each phase the volume
    // is told before the crate.
    EXPECT_EQ(log[log.size() - 2], "volume OnTriggerExit crate");
    EXPECT_EQ(log[log.size() - 1], "crate OnTriggerExit volume");
    EXPECT_EQ(Without(Without(Without(log, "Stay"), "Enter"), "Exit").size(), 0u);
}

TEST_F(PhysicsScene, TriggerWithoutStayHandlerGetsOnlyEnterAndExit)
{
    GameObject& volume = Make("volume", Vector3f(0, 0, 0), "BoxCollider", "PhysicsProbe");
    volume.QueryComponent<BoxCollider>()->SetIsTrigger(true);
    Make("crate", Vector3f(0, 2, 0), "SphereCollider", "Rigidbody", "PhysicsProbe");
    Step(100);
    // Comparing the whole log fixes the count as well as the order: a second enter or a single
    // stay would fail here.
    EXPECT_EQ(PhysicsLog(), (Lines{"volume OnTriggerEnter crate", "crate OnTriggerEnter volume", "volume OnTriggerExit crate",
                                   "crate OnTriggerExit volume"}));
}

TEST_F(PhysicsScene, RaycastHitRecordsAgainstAFixtureScene)
{
    Ground();
    // The targets stand in a row at height 1 along x: the ghost at 2.5, the pillar at 5 and the
    // ball at 10. A ray from x = 0 therefore meets the trigger first, and its removal from the
    // results exposes the pillar.
    GameObject& pillar = Make("pillar", Vector3f(5, 1, 0), "BoxCollider");
    GameObject& ball = Make("ball", Vector3f(10, 1, 0), "SphereCollider");
    GameObject& ghost = Make("ghost", Vector3f(2.5f, 1, 0), "SphereCollider");
    ghost.QueryComponent<SphereCollider>()->SetIsTrigger(true);

    RaycastHit hit;
    ASSERT_TRUE(m_Manager->Raycast(Vector3f(0, 1, 0), Vector3f(1, 0, 0), 100, 0xFFFFFFFFu, &hit));
    EXPECT_EQ(hit.m_Collider, ghost.QueryComponent<SphereCollider>()) << "triggers are hit by default";
    // The setting stays off for the rest of the test, and the later counts depend on that.
    m_Manager->SetRaycastsHitTriggers(false);
    ASSERT_TRUE(m_Manager->Raycast(Vector3f(0, 1, 0), Vector3f(1, 0, 0), 100, 0xFFFFFFFFu, &hit));
    EXPECT_EQ(hit.m_Collider, pillar.QueryComponent<BoxCollider>());
    // The pillar is one unit wide, so its near face is at 5 - 0.5 = 4.5. The normal points back
    // towards the ray's origin.
    EXPECT_NEAR(hit.m_Distance, 4.5f, 1e-3f);
    EXPECT_NEAR(hit.m_Point.x, 4.5f, 1e-3f);
    EXPECT_NEAR(hit.m_Normal.x, -1.0f, 1e-3f);
    EXPECT_EQ(hit.m_FaceID, -1);

    // From inside the pillar the ray reports the ball behind it.
    ASSERT_TRUE(m_Manager->Raycast(Vector3f(5, 1, 0), Vector3f(1, 0, 0), std::numeric_limits<float>::infinity(), 0xFFFFFFFFu, &hit));
    // The distance is 4.5 again but from other geometry: the ball's near side is at 10 - 0.5 = 9.5
    // and the ray starts at 5. The collider check is what tells the two hits apart.
    EXPECT_EQ(hit.m_Collider, ball.QueryComponent<SphereCollider>());
    EXPECT_NEAR(hit.m_Distance, 4.5f, 1e-3f);

    // A mask of zero selects no layer, so the ray misses although the pillar still stands in its
    // way.
    EXPECT_FALSE(m_Manager->Raycast(Vector3f(0, 1, 0), Vector3f(1, 0, 0), 100, 0u, &hit));
    // Layer 31 is the highest bit of the 32-bit mask, which is why the shifts below use an
    // unsigned one. The ray in the opposite direction shows that the mask alone does not produce a
    // hit.
    pillar.SetLayer(31);
    EXPECT_TRUE(m_Manager->RaycastTest(Vector3f(0, 1, 0), Vector3f(1, 0, 0), 100, 1u << 31));
    EXPECT_FALSE(m_Manager->RaycastTest(Vector3f(0, 1, 0), Vector3f(-1, 0, 0), 100, 1u << 31));

    const std::vector<RaycastHit>& all = m_Manager->RaycastAll(Vector3f(0, 1, 0), Vector3f(1, 0, 0), 100, ~0u);
    EXPECT_EQ(all.size(), 2u) << "pillar and ball; the trigger is skipped";
    // The sphere reaches from 0.7 to 2.3 in y and from 4.2 to 5.8 in x. That clears the ground's
    // top at 0 and the ball's near side at 9.5, so the pillar is the single overlap.
    EXPECT_EQ(m_Manager->OverlapSphere(Vector3f(5, 1.5f, 0), 0.8f, ~0u).size(), 1u);
}

TEST_F(PhysicsScene, LayerMatrixAndIgnoredPairsStopCollisions)
{
    Ground();
    GameObject& crate = Make("crate", Vector3f(0, 1, 0), "BoxCollider", "Rigidbody");
    crate.SetLayer(8);
    // The pair is set as (8, 0) and read back as (0, 8), so the matrix has to be symmetric. The
    // ground keeps its initial layer.
    m_Manager->IgnoreLayerCollision(8, 0, true);
    EXPECT_TRUE(m_Manager->GetIgnoreCollision(0, 8));
    Step(40);
    EXPECT_LT(static_cast<Transform*>(crate.GetTransform())->GetPosition().y, -1.0f);

    // Layer numbers run from 0 to 31. A lookup that wrapped 40 round to 40 - 32 = 8 would find the
    // pair set above and answer true, so this catches an index that is masked instead of being
    // range checked.
    m_Manager->IgnoreLayerCollision(32, 0, true);
    EXPECT_FALSE(m_Manager->GetIgnoreCollision(0, 40));
}

TEST_F(PhysicsScene, IgnoreCollisionNeedsActiveCollidersAndNeverListsItself)
{
    BoxCollider& ground = Ground();
    GameObject& crate = Make("crate", Vector3f(0, 1, 0), "BoxCollider", "Rigidbody");
    BoxCollider& box = *crate.QueryComponent<BoxCollider>();
    // A collider asked to ignore itself must not end up in its own list.
    m_Manager->IgnoreCollision(box, box, true);
    EXPECT_FALSE(box.IsIgnoring(&box));
    m_Manager->IgnoreCollision(box, ground, true);
    // The call named the crate's box first, and the check asks the ground, so the pair has to be
    // recorded on the other side as well.
    EXPECT_TRUE(ground.IsIgnoring(&box));
    Step(40);
    EXPECT_LT(static_cast<Transform*>(crate.GetTransform())->GetPosition().y, -1.0f);
}

// The observer is set as a plain function that takes two numbers and cannot capture anything, so
// its inputs and its result live at namespace scope.
bool s_GroundIgnoredTheCrateWhenHandedOver = false;
const BoxCollider* s_WatchedGround = nullptr;
const BoxCollider* s_WatchedCrate = nullptr;

// Runs when a delete batch is handed over and samples the ground's list at that moment. Both
// watched pointers must be set before it is installed, because the ground is dereferenced without
// a test for null.
void RecordWhetherTheGroundIgnoresTheCrate(uint32_t, uint32_t)
{
    s_GroundIgnoredTheCrateWhenHandedOver = s_WatchedGround->IsIgnoring(s_WatchedCrate);
}

// The batch may be destroyed on the deleter thread while the main thread
// destroys the ground, whose list would still name the freed crate.
TEST_F(PhysicsScene, ADestroyedColliderLeavesTheIgnoreListsBeforeItsBatchIsHandedOver)
{
    BoxCollider& ground = Ground();
    GameObject& crate = Make("crate", Vector3f(0, 1, 0), "BoxCollider", "Rigidbody");
    BoxCollider& box = *crate.QueryComponent<BoxCollider>();
    m_Manager->IgnoreCollision(box, ground, true);
    ASSERT_TRUE(ground.IsIgnoring(&box));

    s_WatchedGround = &ground;
    s_WatchedCrate = &box;
    // Starts out as the failing value. If the observer were never called, the flag would stay true
    // and the expectation below would fail instead of passing unnoticed.
    s_GroundIgnoredTheCrateWhenHandedOver = true;
    SetDeleteBatchObserver(&RecordWhetherTheGroundIgnoresTheCrate);
    DestroyObjectWithChecks(&crate, false);
    // The observer outlives the test unless it is removed, and it would then read pointers to
    // colliders of a world that is gone.
    SetDeleteBatchObserver(nullptr);
    // The crate was made last, so it is the back entry. Leaving it would keep a destroyed object
    // in the fixture's list.
    m_Objects.pop_back(); // the crate
    EXPECT_FALSE(s_GroundIgnoredTheCrateWhenHandedOver);
    EXPECT_FALSE(ground.IsIgnoring(&box));
}

TEST_F(PhysicsScene, ColliderSizesFollowTheTransformScale)
{
    GameObject& object = Make("scaled", Vector3f(0, 0, 0), "BoxCollider");
    Transform& transform = *static_cast<Transform*>(object.GetTransform());
    BoxCollider& box = *object.QueryComponent<BoxCollider>();
    box.SetSize(Vector3f(2, 1, 1));
    // Half extents are size times the absolute scale, halved: x is 2 * 1 / 2 = 1 and y is 1 * 3 /
    // 2 = 1.5 in spite of the negative scale. The zero scale on z gives a tiny positive extent, so
    // the kit never gets a flat box here.
    transform.SetLocalScale(Vector3f(1, -3, 0));
    const PhysicsKit::Geometry& geometry = box.GetShape()->GetGeometry();
    EXPECT_FLOAT_EQ(geometry.halfExtents.x, 1.0f);
    EXPECT_FLOAT_EQ(geometry.halfExtents.y, 1.5f);
    EXPECT_FLOAT_EQ(geometry.halfExtents.z, 1.1920929e-7f);

    transform.SetLocalScale(Vector3f(2, 2, 2));
    box.SetCenter(Vector3f(0, 1, 0));
    // The centre is in local units, so an offset of 1 under a scale of 2 puts the actor at y = 2.
    EXPECT_NEAR(box.GetShape()->GetActor()->GetGlobalPose().p.y, 2.0f, 1e-5f);
}

TEST_F(PhysicsScene, CharacterControllerWalksAndReportsHits)
{
    Ground();
    GameObject& wall = Make("wall", Vector3f(4, 1, 0), "BoxCollider");
    wall.QueryComponent<BoxCollider>()->SetSize(Vector3f(1, 2, 10));
    GameObject& deer = Make("deer", Vector3f(0, 1.2f, 0), "CharacterController", "PhysicsProbe");
    CharacterController& controller = *deer.QueryComponent<CharacterController>();
    controller.SetRadius(0.5f);
    controller.SetHeight(2.0f);
    int flags = 0;
    // A hundred moves ask for 5 units along x, more than the 3 available before the wall, so the
    // last ones press against it. The downward part keeps the controller on the ground, so the
    // final flags show both contacts at once; flags holds the last move's result alone.
    for (int i = 0; i < 100; ++i)
        flags = controller.Move(Vector3f(0.05f, -0.1f, 0));
    Transform& transform = *static_cast<Transform*>(deer.GetTransform());
    // The wall's near face is at 4 - 0.5, and the controller stops its own radius and a skin width
    // before that. In the same way it stands half its height, 1, plus a skin width above the
    // ground.
    EXPECT_NEAR(transform.GetPosition().x, 4 - 0.5f - 0.5f - controller.m_SkinWidth, 0.02f);
    EXPECT_NEAR(transform.GetPosition().y, 1.0f + controller.m_SkinWidth, 0.02f);
    EXPECT_EQ(flags, CharacterController::kCollidedSides | CharacterController::kCollidedBelow);
    EXPECT_TRUE(controller.IsGrounded());
    // No Step is called in this test, so these messages have to come out of Move itself.
    EXPECT_NE(std::find(PhysicsLog().begin(), PhysicsLog().end(), "deer OnControllerColliderHit wall"), PhysicsLog().end());
    EXPECT_NE(std::find(PhysicsLog().begin(), PhysicsLog().end(), "deer OnControllerColliderHit ground"), PhysicsLog().end());

    // Moving the transform teleports the controller.
    transform.SetPosition(Vector3f(-5, 1.2f, 0));
    // This move has no sideways part. A controller that went on from its own remembered position
    // would jump back beside the wall at about x = 3.
    controller.Move(Vector3f(0, -0.5f, 0));
    EXPECT_NEAR(transform.GetPosition().x, -5.0f, 1e-4f);
}

// Reaches the stored trigger flag, as a load would write it.
struct StoredTrigger : CharacterController
{
    // Naming the member through the derived class is what grants access to a protected field. The
    // result still has type bool Collider::*, so it can be applied to an ordinary
    // CharacterController, and no StoredTrigger object is ever made.
    static bool Collider::* Flag() { return &StoredTrigger::m_IsTrigger; }
};

TEST_F(PhysicsScene, ALoadedControllerTakesItsMaterialAndDropsATriggerFlag)
{
    GameObject& deer = Make("deer", Vector3f(0, 1, 0), "CharacterController");
    CharacterController& controller = *deer.QueryComponent<CharacterController>();
    PhysicMaterial* material = static_cast<PhysicMaterial*>(Object::Produce(PhysicMaterial::GetClassIDStatic()));
    Object::AllocateInstanceID(material);
    material->Reset();
    controller.SetMaterial(material);
    // Written past the setter on purpose: SetIsTrigger refuses the flag on a controller, so only a
    // direct write can put the object into the state that the wake has to correct.
    controller.*StoredTrigger::Flag() = true;
    controller.AwakeAfterLoad(kAwakeLoadedFromFile);
    ASSERT_NE(controller.GetShape(), nullptr);
    EXPECT_EQ(controller.GetShape()->GetMaterial(), material->GetKitMaterial());
    // Both copies are checked, the collider's stored field and the kit shape's flag, since
    // correcting one would not prove the other.
    EXPECT_FALSE(controller.GetIsTrigger());
    EXPECT_FALSE(controller.GetShape()->IsTrigger());

    // Without a material of its own, the controller must fall back to the default kit material on
    // its next wake rather than keep the earlier one.
    controller.SetMaterial(nullptr);
    controller.AwakeAfterLoad(kAwakeLoadedFromFile);
    EXPECT_EQ(controller.GetShape()->GetMaterial(), GetDefaultKitMaterial());
    // The material was not created through the fixture, so the test destroys it, and does so after
    // the controller has let go of it.
    DestroyObjectWithChecks(material, true);
}

TEST_F(PhysicsScene, AMoveLeavesTheCallersDestructionSettingAsItWas)
{
    Ground();
    GameObject& deer = Make("deer", Vector3f(0, 1.2f, 0), "CharacterController", "PhysicsProbe");
    CharacterController& controller = *deer.QueryComponent<CharacterController>();
    // Both values are needed. With false alone, a Move that simply switched the setting off at its
    // end would pass as well.
    for (bool outer : {true, false})
    {
        SCOPED_TRACE(outer);
        SetDisableImmediateDestruction(outer);
        PhysicsLog().clear();
        controller.Move(Vector3f(0, -0.5f, 0));
        // Confirms that this move really sent a hit message, so the check of the setting covers a
        // move with a callback in it.
        EXPECT_NE(std::find(PhysicsLog().begin(), PhysicsLog().end(), "deer OnControllerColliderHit ground"), PhysicsLog().end());
        EXPECT_EQ(GetDisableImmediateDestruction(), outer);
    }
    // The setting is global, so it is put back explicitly for the tests that follow, even when a
    // pass of the loop has failed.
    SetDisableImmediateDestruction(false);
}

TEST_F(PhysicsScene, CharacterControllerRefusesTriggerAndBadStepOffset)
{
    GameObject& deer = Make("deer", Vector3f(0, 1, 0), "CharacterController");
    CharacterController& controller = *deer.QueryComponent<CharacterController>();
    controller.SetIsTrigger(true);
    EXPECT_FALSE(controller.GetIsTrigger());
    // A step offset this large leaves the component without a kit controller. Move must then cope
    // with having none and report no contacts, which is 0.
    controller.SetStepOffset(5.0f);
    EXPECT_EQ(controller.GetKitController(), nullptr);
    EXPECT_EQ(controller.Move(Vector3f(1, 0, 0)), 0);
}
} // namespace

namespace
{
TEST_F(PhysicsScene, ConstantForcePushesInTheBodyFrame)
{
    GameObject& rocket = Make("rocket", Vector3f(0, 5, 0), "SphereCollider", "Rigidbody", "ConstantForce");
    Transform& transform = *static_cast<Transform*>(rocket.GetTransform());
    // With x, y, z, w order this is a quarter turn about y, which carries the body's +z onto the
    // world's +x. A force along local z must therefore show up as velocity along x.
    transform.SetRotation(Quaternionf(0.0f, 0.70710677f, 0.0f, 0.70710677f));
    rocket.QueryComponent<Rigidbody>()->SetUseGravity(false);
    ConstantForce& force = *rocket.QueryComponent<ConstantForce>();
    force.m_RelativeForce = Vector3f(0, 0, 1);
    for (int i = 0; i < 10; ++i)
    {
        // The force is applied by hand before each step, so that the step which follows integrates
        // it. Ten pushes of 1 over 0.02 s at unit mass add up to about 0.2, well above the 0.1
        // asked for below.
        force.FixedUpdate();
        Step(1);
    }
    Vector3f velocity = rocket.QueryComponent<Rigidbody>()->GetVelocity();
    EXPECT_GT(velocity.x, 0.1f);
    // A force applied in the world frame would have put the velocity here instead.
    EXPECT_NEAR(velocity.z, 0.0f, 1e-3f);

    // A kinematic body is not pushed.
    rocket.QueryComponent<Rigidbody>()->SetIsKinematic(true);
    force.FixedUpdate();
    Step(1);
    // The comparison is exact: the speed gained while the body was dynamic must be gone too, not
    // merely stop growing.
    EXPECT_EQ(rocket.QueryComponent<Rigidbody>()->GetVelocity().x, 0.0f);
}
} // namespace

namespace
{
TEST_F(PhysicsScene, KinematicBodiesFollowTargetsAndRefuseBadRotations)
{
    GameObject& lift = Make("lift", Vector3f(0, 0, 0), "BoxCollider", "Rigidbody");
    Rigidbody& body = *lift.QueryComponent<Rigidbody>();
    body.SetIsKinematic(true);
    // This sets a target that the next step carries out, so the transform is read after Step.
    body.MovePosition(Vector3f(0, 2, 0));
    Step(1);
    Transform& transform = *static_cast<Transform*>(lift.GetTransform());
    EXPECT_NEAR(transform.GetPosition().y, 2.0f, 1e-5f) << "a moved kinematic body writes its pose back";
    // This is the identity scaled to length 2. Stored as given it would read back with a w of 2;
    // with the request refused, the earlier rotation and its w of 1 remain.
    body.MoveRotation(Quaternionf(0, 0, 0, 2));
    Step(1);
    EXPECT_NEAR(transform.GetRotation().w, 1.0f, 1e-5f) << "a rotation that is not unit length is refused";
}
} // namespace

namespace
{
// The second friction direction is carried through a save and a load; the
// stored bounciness stays as given while the kit gets it clamped.
TEST_F(PhysicsScene, PhysicMaterialsKeepEveryStoredFieldAndClampOnlyWhatTheKitGets)
{
    // Neither material made here belongs to the fixture, so both are destroyed at the end of the
    // test.
    auto make = []
    {
        PhysicMaterial* material = static_cast<PhysicMaterial*>(Object::Produce(PhysicMaterial::GetClassIDStatic()));
        Object::AllocateInstanceID(material);
        material->Reset();
        return material;
    };
    PhysicMaterial* material = make();
    EXPECT_FLOAT_EQ(0.6f, material->m_DynamicFriction);
    EXPECT_FLOAT_EQ(0.6f, material->m_StaticFriction);
    EXPECT_EQ(0, material->m_FrictionCombine);
    // Bounciness, static friction and the combine mode are deliberately outside the usual range.
    // CheckConsistency and the round trip must leave them alone, so that saving an object does not
    // alter what it stores.
    material->m_Bounciness = 1.5f;
    material->m_FrictionDirection2 = Vector3f(0.0f, 1.0f, 0.5f);
    material->m_DynamicFriction2 = 0.25f;
    material->m_StaticFriction2 = 0.75f;
    material->m_StaticFriction = -0.5f;
    material->m_FrictionCombine = 7;
    material->CheckConsistency();
    // The size check below expects 4 + 40 = 44 bytes. Losing the second friction direction, three
    // floats, would leave 32, so a dropped field shows up before any value is compared.
    dynamic_array<uint8_t> bytes;
    ASSERT_TRUE(WriteObjectToBuffer(*material, bytes, 0));
    // An empty name, then ten 4-byte values.
    EXPECT_EQ(4u + 10 * 4, bytes.size());

    PhysicMaterial* back = make();
    ASSERT_TRUE(ReadObjectFromBuffer(*back, bytes, 0));
    EXPECT_FLOAT_EQ(1.5f, back->m_Bounciness);
    EXPECT_FLOAT_EQ(0.5f, back->m_FrictionDirection2.z);
    EXPECT_FLOAT_EQ(0.25f, back->m_DynamicFriction2);
    EXPECT_FLOAT_EQ(0.75f, back->m_StaticFriction2);
    EXPECT_FLOAT_EQ(-0.5f, back->m_StaticFriction);
    EXPECT_EQ(7, back->m_FrictionCombine);

    PhysicsKit::Material kit;
    // Clamping happens in this copy: 1.5 becomes 1 and -0.5 becomes 0, while the combine mode 7
    // goes through unchanged.
    back->CopyTo(kit);
    EXPECT_FLOAT_EQ(1.0f, kit.restitution);
    // A negative friction would push along the surface.
    EXPECT_FLOAT_EQ(0.0f, kit.staticFriction);
    EXPECT_EQ(7, int(kit.frictionCombine));
    // The first copy tested the upper bound of bounciness; this one tests the lower bound.
    back->m_Bounciness = -0.2f;
    back->CopyTo(kit);
    EXPECT_FLOAT_EQ(0.0f, kit.restitution);
    DestroyObjectWithChecks(material, true);
    DestroyObjectWithChecks(back, true);
}
} // namespace

namespace
{
// Modes other than impulse (1), velocity change (2) and acceleration (5)
// push as a plain force.
TEST_F(PhysicsScene, ForceModesOutsideTheTableActAsAForce)
{
    // A force or an acceleration of 10 over 0.02 s gives 10 * 0.02 = 0.2, while an impulse or a
    // velocity change of 10 gives 10 at once. At unit mass the members of each pair yield the same
    // number.
    const struct
    {
        int mode;
        float velocity; // after one 0.02 s step, unit mass, a push of 10
    } cases[] = {{0, 0.2f}, {3, 0.2f}, {4, 0.2f}, {9, 0.2f}, {1, 10.0f}, {2, 10.0f}, {5, 0.2f}};
    for (const auto& c : cases)
    {
        // The balls of earlier cases stay in the world. Placing each at ten times its mode keeps
        // them far apart, because a contact would change the measured velocity.
        GameObject& ball = Make("ball", Vector3f(float(c.mode) * 10.0f, 5, 0), "SphereCollider", "Rigidbody");
        Rigidbody& body = *ball.QueryComponent<Rigidbody>();
        body.SetUseGravity(false);
        body.AddForce(Vector3f(10, 0, 0), c.mode);
        Step(1);
        EXPECT_NEAR(c.velocity, body.GetVelocity().x, 1e-3f) << "mode " << c.mode;
    }
}
} // namespace

namespace
{
// A controller that stands still is met by a trigger coming into it: one
// carried by a kinematic body; one moved as a static collider, beside a
// solid box of the same object (a platform rising under a character); and
// one riding a body moved by its own controller, which comes up against the
// standing one and stops there.
TEST_F(PhysicsScene, TriggersComingIntoAStandingControllerMeetIt)
{
    Ground();
    GameObject& wolf = Make("wolf", Vector3f(4, 0.7f, 0), "CharacterController", "PhysicsProbe");
    wolf.QueryComponent<CharacterController>()->SetHeight(1.2f);
    // Starts 3 units off to the side in z, so it is clear of the wolf while everything settles.
    // The loop below brings it onto the wolf's line.
    GameObject& volume = Make("volume", Vector3f(0, 0.7f, 3), "SphereCollider", "Rigidbody", "PhysicsProbe");
    volume.QueryComponent<SphereCollider>()->SetIsTrigger(true);
    volume.QueryComponent<Rigidbody>()->SetIsKinematic(true);
    // A lookup by type yields a single component, so the two boxes are gathered by walking the
    // component list. Their order there decides which one becomes the solid and which the trigger.
    GameObject& plate = Make("plate", Vector3f(4, -3.0f, 0), "BoxCollider", "BoxCollider", "PhysicsProbe");
    {
        std::vector<BoxCollider*> boxes;
        for (int i = 0; i < plate.GetComponentCount(); ++i)
            if (BoxCollider* box = dynamic_cast<BoxCollider*>(&plate.GetComponentAtIndex(i)))
                boxes.push_back(box);
        ASSERT_EQ(boxes.size(), 2u);
        boxes[0]->SetSize(Vector3f(4, 0.5f, 4));
        boxes[1]->SetIsTrigger(true);
        // The trigger spans 0.1 to 1.1 above the plate's centre, ahead of the solid, whose top is
        // at 0.25. At the last position, -3 + 0.15 * 19 = -0.15, the trigger reaches up to 0.95,
        // into the wolf, while the solid's top is at 0.1.
        boxes[1]->SetCenter(Vector3f(0, 0.6f, 0));
    }
    GameObject& ball = Make("ball", Vector3f(0, 0.7f, 0), "CharacterController", "SphereCollider", "Rigidbody");
    AddComponentsByName(ball, "PhysicsProbe", nullptr);
    CharacterController& controller = *ball.QueryComponent<CharacterController>();
    // The trigger sphere on the same object keeps its radius of 0.5, wider than this 0.4. It can
    // therefore reach into the wolf although the controller halts a skin width short of it.
    controller.SetRadius(0.4f);
    controller.SetHeight(0.8f);
    ball.QueryComponent<SphereCollider>()->SetIsTrigger(true);
    ball.QueryComponent<Rigidbody>()->SetIsKinematic(true);
    // Long enough for a body left alone to fall asleep.
    Step(150);
    // Messages from the settling phase must not satisfy the checks below, which ask about meetings
    // caused by the movement.
    PhysicsLog().clear();
    Transform& volumeTransform = *static_cast<Transform*>(volume.GetTransform());
    // All three movers advance before the step, so one step sees their new places together. The
    // volume sweeps from x = 0 to 5.7, past the wolf at 4, and the ball asks for 6 units in all
    // but is blocked on the way.
    for (int i = 0; i < 20; ++i)
    {
        volumeTransform.SetPosition(Vector3f(0.3f * float(i), 0.7f, 0.0f));
        static_cast<Transform*>(plate.GetTransform())->SetPosition(Vector3f(4.0f, -3.0f + 0.15f * float(i), 0.0f));
        controller.Move(Vector3f(0.3f, 0.0f, 0.0f));
        Step(1);
    }
    const Lines& log = PhysicsLog();
    // Looks for a line anywhere in the log. The order of the meetings is not checked, and further
    // lines, such as the volume meeting the ball, are tolerated.
    auto has = [&](const char* line) { return std::find(log.begin(), log.end(), line) != log.end(); };
    EXPECT_TRUE(has("volume OnTriggerEnter wolf"));
    EXPECT_TRUE(has("wolf OnTriggerEnter volume"));
    EXPECT_TRUE(has("ball OnTriggerEnter wolf"));
    EXPECT_TRUE(has("wolf OnTriggerEnter ball"));
    EXPECT_TRUE(has("ball OnControllerColliderHit wolf"));
    EXPECT_TRUE(has("plate OnTriggerEnter wolf"));
    EXPECT_TRUE(has("wolf OnTriggerEnter plate"));
    // Stopped a skin's width before the wolf's radius (0.3) and its own.
    EXPECT_NEAR(static_cast<Transform*>(ball.GetTransform())->GetPosition().x, 4.0f - 0.3f - 0.4f - controller.m_SkinWidth, 0.02f);
}
} // namespace

namespace
{
// A block's ground is one long box: every ray straight down onto it meets
// its top, wherever along it, and with no length given; a ray that starts
// inside it does not meet it.
TEST_F(PhysicsScene, RaysMeetALongBoxAllAlongIt)
{
    GameObject& ground = Make("ground", Vector3f(0, -0.5f, 0), "BoxCollider");
    ground.QueryComponent<BoxCollider>()->SetSize(Vector3f(400, 1, 10));
    Step(1);
    int missed = 0;
    for (int x = -190; x <= 190; ++x)
    {
        // The box's top is at y = 0, so the start height is also the expected distance. The
        // fractional x keeps the rays off whole coordinates.
        const Vector3f from(float(x) + 0.37f, 0.68f, 0.5f);
        RaycastHit hit;
        if (!m_Manager->Raycast(from, Vector3f(0, -1, 0), std::numeric_limits<float>::infinity(), 0xFFFFFFFFu, &hit))
        {
            // Misses are counted rather than reported one by one, and the rest of the pass is
            // skipped because a miss gives no hit record to check.
            ++missed;
            continue;
        }
        EXPECT_NEAR(hit.m_Distance, 0.68f, 1e-3f) << x;
        EXPECT_NEAR(hit.m_Normal.y, 1.0f, 1e-5f) << x;
        // Exactly one entry: a long box must not be listed twice for a single ray.
        EXPECT_EQ(m_Manager->RaycastAll(from, Vector3f(0, -1, 0), std::numeric_limits<float>::infinity(), 0xFFFFFFFFu).size(), 1u) << x;
    }
    EXPECT_EQ(missed, 0);
    // The ray starts at the box's centre and points down, so the box is the one thing it could
    // meet. It also shows that a query may be made without a hit record.
    EXPECT_FALSE(m_Manager->Raycast(Vector3f(3, -0.5f, 0), Vector3f(0, -1, 0), 10.0f, 0xFFFFFFFFu, nullptr));
    // Sideways, it meets the box's end.
    RaycastHit end;
    // The box is 400 long, so its end is at -200, which is 50 from the start at -250.
    ASSERT_TRUE(m_Manager->Raycast(Vector3f(-250, -0.5f, 0), Vector3f(1, 0, 0), 100.0f, 0xFFFFFFFFu, &end));
    EXPECT_NEAR(end.m_Distance, 50.0f, 0.05f);
    EXPECT_NEAR(end.m_Normal.x, -1.0f, 1e-5f);
}
} // namespace

// A trigger volume moved off a body resting in it (and a body moved out of a
// volume) by a short way: both get their exit, and the pair no longer stays.
TEST_F(PhysicsScene, ATriggerMovedOffARestingBodyIsLeft)
{
    for (bool moveTheVolume : {true, false})
    {
        SCOPED_TRACE(moveTheVolume ? "the volume moves" : "the body moves");
        PhysicsLog().clear();
        PhysicsProbe::s_Supported = PhysicsFilter::kMessageTriggerStayBit;
        // Each case far from the last one's objects.
        const float z = moveTheVolume ? 0.0f : 20.0f;
        GameObject& volume = Make("volume", Vector3f(0, 0, z), "BoxCollider", "PhysicsProbe");
        BoxCollider& trigger = *volume.QueryComponent<BoxCollider>();
        trigger.SetIsTrigger(true);
        trigger.SetSize(Vector3f(2, 2, 2));
        GameObject& crate = Make("crate", Vector3f(0, 0, z), "BoxCollider", "Rigidbody", "PhysicsProbe");
        crate.QueryComponent<Rigidbody>()->SetUseGravity(false);
        // Gravity is off, so the crate stays centred in the volume and the pair is well
        // established before anything is moved.
        Step(3);
        ASSERT_FALSE(PhysicsLog().empty());
        ASSERT_EQ(PhysicsLog()[0], "volume OnTriggerEnter crate");
        PhysicsLog().clear();
        GameObject& moved = moveTheVolume ? volume : crate;
        // The half sizes add up to 1 + 0.5 = 1.5, so a shift of 1.56 parts the pair by just 0.06.
        // The signs are opposite so that the relative offset is the same whichever object moves.
        static_cast<Transform*>(moved.GetTransform())->SetPosition(Vector3f(moveTheVolume ? 1.56f : -1.56f, 0, z));
        Step(3);
        EXPECT_EQ(Without(PhysicsLog(), "Stay"), (Lines{"volume OnTriggerExit crate", "crate OnTriggerExit volume"}));
        PhysicsLog().clear();
        Step(2);
        // The message is evaluated only when the expectation fails, so the first line is never
        // read from an empty log.
        EXPECT_TRUE(PhysicsLog().empty()) << PhysicsLog()[0];
    }
}

// A collider's own raycast meets that shape only, never from inside it, and
// takes an infinite length as the longest finite one.
TEST_F(PhysicsScene, AColliderRaycastMeetsItsShapeFromOutsideOnly)
{
    GameObject& box = Make("box", Vector3f(0, 0, 0), "BoxCollider");
    box.QueryComponent<BoxCollider>()->SetSize(Vector3f(2, 2, 2));
    // The wall spans -3.5 to -2.5, between the ray's start at -5 and the box's face at -1. A query
    // of the whole scene would stop there; this one must report 5 - 1 = 4.
    Make("wall", Vector3f(-3, 0, 0), "BoxCollider");
    const Collider& collider = *box.QueryComponent<BoxCollider>();
    RaycastHit hit;
    EXPECT_FALSE(collider.Raycast(Vector3f(0, 0, 0), Vector3f(1, 0, 0), 10.0f, hit)) << "from inside";
    ASSERT_TRUE(collider.Raycast(Vector3f(-5, 0, 0), Vector3f(1, 0, 0), std::numeric_limits<float>::infinity(), hit));
    EXPECT_NEAR(hit.m_Distance, 4.0f, 1e-4f) << "the wall in front is not this shape";
    EXPECT_NEAR(hit.m_Point.x, -1.0f, 1e-4f);
    EXPECT_NEAR(hit.m_Normal.x, -1.0f, 1e-4f);
    EXPECT_EQ(hit.m_FaceID, -1);
    EXPECT_EQ(hit.m_Collider, &collider);
    EXPECT_FALSE(collider.Raycast(Vector3f(-5, 0, 0), Vector3f(1, 0, 0), 3.9f, hit)) << "too short";
}

namespace
{
// An animated collider below its body is placed again, not rebuilt, so it
// stays in the trigger it stands in.
TEST_F(PhysicsScene, AChildColliderMovingUnderItsBodyStaysInItsTrigger)
{
    // The volume reaches 3 units each way, and the arm's far side gets no further than 1 + 0.5, so
    // its movement gives no cause for an exit.
    TriggerVolume(Vector3f(0, 0, 0), 6);
    GameObject& crate = Make("crate", Vector3f(0, 0, 0), "Rigidbody");
    crate.QueryComponent<Rigidbody>()->SetUseGravity(false);
    GameObject& arm = Make("arm", Vector3f(0, 0, 0), "BoxCollider", "PhysicsProbe");
    Transform& armTransform = *static_cast<Transform*>(arm.GetTransform());
    // The arm has its own collider but no body. Once parented, its shape must belong to the
    // crate's dynamic actor, which the assertions below confirm before any movement.
    armTransform.SetParent(static_cast<Transform*>(crate.GetTransform()));
    BoxCollider& box = *arm.QueryComponent<BoxCollider>();
    ASSERT_NE(box.GetShape(), nullptr);
    ASSERT_TRUE(box.GetShape()->GetActor()->IsDynamic());
    Step(2);
    ASSERT_NE(std::find(PhysicsLog().begin(), PhysicsLog().end(), "volume OnTriggerEnter arm"), PhysicsLog().end());
    // Kept to compare identity afterwards: a rebuilt shape would show up as a different pointer.
    const PhysicsKit::Shape* shape = box.GetShape();
    PhysicsLog().clear();
    for (int i = 1; i <= 5; ++i)
    {
        armTransform.SetLocalPosition(Vector3f(0.2f * float(i), 0, 0));
        Step(1);
    }
    EXPECT_EQ(box.GetShape(), shape);
    // Five moves of 0.2 end at a local offset of 1. This shows that the kept shape was really
    // placed again and not just left alone.
    EXPECT_NEAR(box.GetShape()->GetLocalPose().p.x, 1.0f, 1e-4f);
    EXPECT_EQ(Without(PhysicsLog(), "Stay"), Lines{});
}

// A new scale from above moves a centred shape on its body's own object: the
// centre offset grows with the scale, so the shape stays where its collider
// says, not where it was built.
TEST_F(PhysicsScene, ACentredColliderOnItsBodyFollowsANewScaleFromAbove)
{
    GameObject& holder = Make("holder", Vector3f(0, 0, 0), nullptr);
    GameObject& bar = Make("bar", Vector3f(0, 2, 0), "SphereCollider", "Rigidbody");
    // A kinematic body does not fall, so the step below leaves it where the hierarchy puts it.
    bar.QueryComponent<Rigidbody>()->SetIsKinematic(true);
    SphereCollider& sphere = *bar.QueryComponent<SphereCollider>();
    sphere.SetIsTrigger(true);
    sphere.SetRadius(0.25f);
    sphere.SetCenter(Vector3f(0, -0.5f, 0));
    Transform& barTransform = *static_cast<Transform*>(bar.GetTransform());
    barTransform.SetParent(static_cast<Transform*>(holder.GetTransform()));
    ASSERT_NE(sphere.GetShape(), nullptr);
    ASSERT_NEAR(sphere.GetShape()->GetLocalPose().p.y, -0.5f, 1e-5f);
    static_cast<Transform*>(holder.GetTransform())->SetLocalScale(Vector3f(2, 2, 2));
    Step(1);
    // The centre of -0.5 under a scale of 2 becomes -1, and in the same way the radius of 0.25
    // gives an extent of 0.5.
    EXPECT_NEAR(sphere.GetShape()->GetLocalPose().p.y, -1.0f, 1e-5f);
    Vector3f center, extents;
    sphere.GetBounds(center, extents);
    // Measured from the bar's current position, because scaling the parent also moves the child
    // away from y = 2.
    EXPECT_NEAR(center.y, barTransform.GetPosition().y - 1.0f, 1e-4f);
    EXPECT_NEAR(extents.y, 0.5f, 1e-4f);
}

// The collider's own fields carry their meta flags into the type tree; a
// tree stored without them is still the same type, so stored files read as
// before.
TEST_F(PhysicsScene, EveryColliderKindStoresItsBaseFieldsWithTheirMetaFlags)
{
    for (const char* kind : {"BoxCollider", "SphereCollider", "CapsuleCollider", "MeshCollider", "CharacterController"})
    {
        SCOPED_TRACE(kind);
        GameObject& object = Make(kind, Vector3f(0, 0, 0), kind);
        Object& collider = *object.QueryComponent<Collider>();
        TypeTree tree;
        GenerateTypeTreeTransfer generate(tree, 0, nullptr, 0);
        collider.VirtualRedirectTransfer(generate);
        std::vector<std::pair<std::string, uint32_t>> fields;
        // Walks the root's direct children in stored order, so the comparison below fixes the
        // order of the three fields as well as their flags.
        for (TypeTreeIterator field = tree.Root().Children(); field; field = field.Next())
            if (field.Name() == std::string("m_Material") || field.Name() == std::string("m_IsTrigger") || field.Name() == std::string("m_Enabled"))
                fields.emplace_back(field.Name(), field.GetNode().m_MetaFlag);
        EXPECT_EQ(fields, (std::vector<std::pair<std::string, uint32_t>>{
                              {"m_Material", 0x800}, {"m_IsTrigger", 0x800}, {"m_Enabled", 0x101 | kAlignBytesMetaFlag}}));

        TypeTree stored;
        GenerateTypeTreeTransfer again(stored, 0, nullptr, 0);
        collider.VirtualRedirectTransfer(again);
        // Clears every flag except the two about alignment. The two trees then differ in the
        // cleared bits alone, and the comparison must treat them as the same type.
        for (TypeTreeIterator field = stored.Root().Children(); field; field = field.Next())
            stored.EditNode(field).m_MetaFlag &= kAlignBytesMetaFlag | kAnyChildUsesAlignBytesMetaFlag;
        EXPECT_TRUE(TypeTreesEqual(stored.Root(), tree.Root()));
    }
}

// Ignore pairs last only while both colliders stay active.
TEST_F(PhysicsScene, DeactivatingAColliderDropsItsIgnorePairs)
{
    BoxCollider& ground = Ground();
    GameObject& crate = Make("crate", Vector3f(0, 1, 0), "BoxCollider", "Rigidbody");
    BoxCollider& box = *crate.QueryComponent<BoxCollider>();
    m_Manager->IgnoreCollision(box, ground, true);
    ASSERT_TRUE(ground.IsIgnoring(&box));
    crate.SetActive(false);
    EXPECT_FALSE(ground.IsIgnoring(&box));
    EXPECT_FALSE(box.IsIgnoring(&ground));
    // Coming back to life must not revive the pair, on either the list or the simulation; the
    // crate now lands on the ground instead of falling through it.
    crate.SetActive(true);
    EXPECT_FALSE(ground.IsIgnoring(&box));
    Step(40);
    EXPECT_GT(static_cast<Transform*>(crate.GetTransform())->GetPosition().y, 0.0f);
}
} // namespace

namespace
{
// Waking the manager's default material reaches every collider without one;
// shutting physics down leaves no kit material behind.
TEST_F(PhysicsScene, TheDefaultMaterialFollowsItsWakeAndShutdownReleasesKitMaterials)
{
    PhysicMaterial* material = static_cast<PhysicMaterial*>(Object::Produce(PhysicMaterial::GetClassIDStatic()));
    Object::AllocateInstanceID(material);
    material->Reset();
    // Set before the ground is made, so the ground is already using the default kit material when
    // that material changes.
    m_Manager->SetDefaultMaterial(material);
    BoxCollider& ground = Ground();
    ASSERT_EQ(ground.GetShape()->GetMaterial(), GetDefaultKitMaterial());
    // Writing the fields does not update the kit by itself. The wake passes them on, and the
    // ground sees them through the material it shares.
    material->m_DynamicFriction = 0.1f;
    material->m_Bounciness = 0.5f;
    material->AwakeAfterLoad(kAwakeDefault);
    EXPECT_FLOAT_EQ(0.1f, ground.GetShape()->GetMaterial()->dynamicFriction);
    EXPECT_FLOAT_EQ(0.5f, ground.GetShape()->GetMaterial()->restitution);

    // Asked before the count is taken, so that there is certainly a kit material to release.
    ASSERT_NE(material->GetKitMaterial(), nullptr);
    uint32_t count = PhysicsKit::GetMaterialCount();
    PhysicMaterial::ReleaseAllKitMaterials();
    EXPECT_EQ(PhysicsKit::GetMaterialCount(), count - 1);
    // The manager has to let go of the material before it is destroyed.
    m_Manager->SetDefaultMaterial(nullptr);
    DestroyObjectWithChecks(material, true);
    // The material's kit counterpart is already gone, so destroying the material must not lower
    // the count a second time.
    EXPECT_EQ(PhysicsKit::GetMaterialCount(), count - 1);
}
} // namespace
