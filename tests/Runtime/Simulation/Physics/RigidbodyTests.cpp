/*
 * Exercises a rigid body through its setters, its serialised data and its transform, and compares
 * what the body, its actor and its shapes report. Bodies come from Body or Make and belong to the
 * fixture, while copies made with Object::Produce belong to the test, which destroys them. Some
 * effects are checked straight after a call and others need Step first, so the place of each Step
 * is part of what a test states. Force modes and constraint masks are plain integers: mode 1 is an
 * impulse, 2 a velocity change and 5 an acceleration.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "Runtime/Objects/BaseClasses/AddRemoveComponent.h"
#include "Runtime/Objects/BaseClasses/ObjectTransferUtility.h"
#include "Core/Serialize/GenerateTypeTreeTransfer.h"
#include "Core/Serialize/MemoryCacheReader.h"
#include "Core/Serialize/SafeBinaryRead.h"
#include "Core/Serialize/TransferKinds.h"
#include "Runtime/Simulation/Physics/Collider.h"
#include "Runtime/Simulation/Physics/Rigidbody.h"
#include "tests/Runtime/Simulation/Physics/PhysicsTestSupport.h"

namespace RigidbodyTestsFile
{
class RigidbodyTest : public PhysicsWorldTest
{
protected:
    // Gravity is turned off so that the body moves by what a test does to it. Tests that need it
    // to fall use Make directly. The collider is named before the Rigidbody, so it is already on
    // the object when the body is added.
    Rigidbody& Body(const Vector3f& position, const char* collider = "BoxCollider")
    {
        GameObject& object = Make("body", position, collider, "Rigidbody");
        Rigidbody& body = *object.QueryComponent<Rigidbody>();
        body.SetUseGravity(false);
        return body;
    }
};

// A tolerance of 0.0f demands the exact value, which the tests use for numbers that are stored and
// not simulated. The text in what tells the calls apart when one fails.
void ExpectVector(const Vector3f& expected, const Vector3f& actual, float tolerance, const char* what)
{
    EXPECT_NEAR(expected.x, actual.x, tolerance) << what;
    EXPECT_NEAR(expected.y, actual.y, tolerance) << what;
    EXPECT_NEAR(expected.z, actual.z, tolerance) << what;
}

TEST_F(RigidbodyTest, MassIsClampedWhenSetAndWhenStored)
{
    Rigidbody& body = Body(Vector3f(0, 0, 0));
    // The kept range runs from 1e-7 to 1e9, both ends included: 0 and -3 rise to 1e-7, 2e9 drops
    // to 1e9, and 2.5 passes unchanged. NaN compares false with everything, so it needs a check
    // written to send it to the lower limit.
    const struct
    {
        float given, kept;
    } cases[] = {{0.0f, 1e-7f}, {-3.0f, 1e-7f}, {2e9f, 1e9f}, {1e-7f, 1e-7f}, {1e9f, 1e9f}, {2.5f, 2.5f}, {std::numeric_limits<float>::quiet_NaN(), 1e-7f}};
    for (const auto& c : cases)
    {
        body.SetMass(c.given);
        EXPECT_FLOAT_EQ(c.kept, body.GetMass()) << c.given;
        EXPECT_FLOAT_EQ(c.kept, body.GetActor()->GetMass()) << c.given;
    }
    // A stored mass that is not above the smallest, a non-number included.
    body.SetMass(2.5f);
    // SetMass would clamp a bad value before it could be stored, so the test writes a good body
    // and patches the bytes. The field is found by the byte pattern of 2.5f, which works as long
    // as no earlier field holds the same four bytes.
    dynamic_array<uint8_t> bytes;
    ASSERT_TRUE(WriteObjectToBuffer(body, bytes, kLeaveOutOwnerReferences));
    const float stored = 2.5f;
    auto at = std::search(bytes.begin(), bytes.end(), reinterpret_cast<const uint8_t*>(&stored),
                          reinterpret_cast<const uint8_t*>(&stored) + sizeof(float));
    ASSERT_NE(at, bytes.end());
    for (float bad : {0.0f, std::numeric_limits<float>::quiet_NaN(), 1e-9f, -1.0f})
    {
        // The buffer keeps its size, so the position stays valid and each pass overwrites the
        // value left by the one before.
        std::memcpy(&*at, &bad, sizeof(float));
        Rigidbody* copy = static_cast<Rigidbody*>(Object::Produce(ClassID::Rigidbody));
        Object::AllocateInstanceID(copy);
        copy->Reset();
        ASSERT_TRUE(ReadObjectFromBuffer(*copy, bytes, kLeaveOutOwnerReferences));
        // The mass is checked after this call, which belongs to the loading sequence followed
        // here. Of the four values, 1e-9 is the one that is positive and still too small, so a
        // test for "above zero" would not be enough.
        copy->CheckConsistency();
        EXPECT_FLOAT_EQ(1e-7f, copy->GetMass()) << bad;
        DestroyObjectWithChecks(copy, true);
    }
}

// A stored negative drag loads as stored, as the setter keeps one given:
// the physics layer damps nothing for it.
TEST_F(RigidbodyTest, AStoredNegativeDragIsKeptWhenLoaded)
{
    Rigidbody& body = Body(Vector3f(0, 0, 0));
    body.SetDrag(-0.75f);
    body.SetAngularDrag(-0.25f);
    dynamic_array<uint8_t> bytes;
    ASSERT_TRUE(WriteObjectToBuffer(body, bytes, kLeaveOutOwnerReferences));
    Rigidbody* copy = static_cast<Rigidbody*>(Object::Produce(ClassID::Rigidbody));
    Object::AllocateInstanceID(copy);
    copy->Reset();
    ASSERT_TRUE(ReadObjectFromBuffer(*copy, bytes, kLeaveOutOwnerReferences));
    // The same call that follows a load in the mass test runs here too, and it must leave negative
    // drags alone.
    copy->CheckConsistency();
    EXPECT_FLOAT_EQ(-0.75f, copy->GetDrag());
    EXPECT_FLOAT_EQ(-0.25f, copy->GetAngularDrag());
    DestroyObjectWithChecks(copy, true);
}

TEST_F(RigidbodyTest, GravityTurnedOnWakesASleepingBody)
{
    Rigidbody& body = Body(Vector3f(0, 0, 0));
    body.Sleep();
    ASSERT_TRUE(body.IsSleeping());
    // Body has already turned gravity off, so this call changes nothing and must not wake the
    // body. The change from off to on is what wakes it.
    body.SetUseGravity(false);
    EXPECT_TRUE(body.IsSleeping());
    body.SetUseGravity(true);
    EXPECT_FALSE(body.IsSleeping());
}

TEST_F(RigidbodyTest, FrozenAxesDropOutOfVelocitiesAndHoldThroughSteps)
{
    Rigidbody& body = Body(Vector3f(0, 0, 0));
    // Bit 2 freezes position X and bit 8 position Z, so (1, 2, 3) keeps its Y part alone. The mask
    // 112 used below is 16 + 32 + 64, the three rotation axes.
    body.SetConstraints(2 | 8);
    body.SetVelocity(Vector3f(1, 2, 3));
    ExpectVector(Vector3f(0, 2, 0), body.GetVelocity(), 1e-6f, "position X and Z frozen");
    body.SetConstraints(112);
    body.SetAngularVelocity(Vector3f(1, 2, 3));
    ExpectVector(Vector3f(0, 0, 0), body.GetAngularVelocity(), 1e-6f, "all rotation frozen");

    // A push off-centre neither turns the body nor moves it along a frozen axis.
    body.SetConstraints(112 | 2);
    // The arm (0.5, 0.5, 0.5) crossed with the push (5, 5, 0) gives a torque of (-2.5, 2.5, 0), so
    // an unfrozen body would turn. The lower bound on Y at the end shows that the push did act
    // along the free axis.
    body.AddForceAtPosition(Vector3f(5, 5, 0), Vector3f(0.5f, 0.5f, 0.5f), 1);
    Step(10);
    Quaternionf rotation = body.GetTransform().GetRotation();
    // The absolute value is taken because a quaternion and its negative describe the same
    // rotation, so w may come back as 1 or -1.
    EXPECT_NEAR(1.0f, std::fabs(rotation.w), 1e-5f);
    EXPECT_NEAR(0.0f, body.GetTransform().GetPosition().x, 1e-5f);
    EXPECT_GT(body.GetTransform().GetPosition().y, 0.5f);
}

TEST_F(RigidbodyTest, FreezingRotationTwiceChangesNothingAndReleasingWakesTheBody)
{
    Rigidbody& body = Body(Vector3f(0, 0, 0));
    body.SetFreezeRotation(true);
    EXPECT_EQ(112, body.GetConstraints());
    // A frozen rotation axis shows as a zero entry in the actor's tensor. Releasing the freeze has
    // to bring back positive entries, which the end of the test checks axis by axis.
    ExpectVector(Vector3f(0, 0, 0), body.GetActor()->GetMassSpaceInertiaTensor(), 0.0f, "no turning about any axis");
    body.SetFreezeRotation(true);
    EXPECT_EQ(112, body.GetConstraints());
    body.Sleep();
    ASSERT_TRUE(body.IsSleeping());
    body.SetFreezeRotation(false);
    EXPECT_EQ(0, body.GetConstraints());
    EXPECT_FALSE(body.IsSleeping());
    const Vector3f inertia = body.GetActor()->GetMassSpaceInertiaTensor();
    EXPECT_GT(inertia.x, 0.0f);
    EXPECT_GT(inertia.y, 0.0f);
    EXPECT_GT(inertia.z, 0.0f);
}

TEST_F(RigidbodyTest, AnInertiaTensorMustBeAboveZeroOnEveryAxis)
{
    Rigidbody& body = Body(Vector3f(0, 0, 0));
    const Vector3f before = body.GetInertiaTensor();
    // Made before the refused call so that it catches the error. It stays alive to the end, where
    // a total of one report shows that the valid tensor, the mass change and the torque raised
    // none.
    PhysicsReportCapture capture;
    // One zero axis is enough to refuse the whole vector; the two valid entries are not taken
    // over.
    body.SetInertiaTensor(Vector3f(1, 0, 1));
    EXPECT_EQ(1, PhysicsReportCapture::Count("Inertia tensor must be larger then zero in all coordinates."));
    ExpectVector(before, body.GetInertiaTensor(), 0.0f, "refused");
    // Automatic mass distribution is off even after a refused tensor, so this flag does not tell
    // whether a tensor was accepted.
    EXPECT_FALSE(body.GetAutoMassDistribution());

    body.SetInertiaTensor(Vector3f(2, 3, 4));
    ExpectVector(Vector3f(2, 3, 4), body.GetInertiaTensor(), 0.0f, "taken");
    // A mass change no longer recomputes it from the shapes.
    body.SetMass(10.0f);
    ExpectVector(Vector3f(2, 3, 4), body.GetInertiaTensor(), 0.0f, "kept");
    // An impulse of 8 about Z over an inertia of 4 gives 2 radians per second at once, without a
    // Step. The three entries differ, so using the wrong axis would show: 8 / 2 is 4 and 8 / 3 is
    // about 2.67.
    body.AddTorque(Vector3f(0, 0, 8), 1);
    EXPECT_NEAR(2.0f, body.GetAngularVelocity().z, 1e-4f);
    EXPECT_EQ(1u, PhysicsReportCapture::Reports().size());
}

TEST_F(RigidbodyTest, ABodyOfTriggersOnlyHasUnitInertiaAboutItsOrigin)
{
    GameObject& object = Make("ghost", Vector3f(0, 0, 0), "SphereCollider", "Rigidbody");
    Rigidbody& body = *object.QueryComponent<Rigidbody>();
    // With its one collider a trigger, the body has no solid shape to take a mass frame from. It
    // falls back to fixed values while automatic distribution stays on.
    object.QueryComponent<SphereCollider>()->SetIsTrigger(true);
    ExpectVector(Vector3f(1, 1, 1), body.GetInertiaTensor(), 0.0f, "inertia");
    ExpectVector(Vector3f(0, 0, 0), body.GetCenterOfMass(), 0.0f, "centre of mass");
    EXPECT_TRUE(body.GetAutoMassDistribution());
}

TEST_F(RigidbodyTest, AMovedCentreOfMassKeepsThePoseAndIsWhereTheBodyTurns)
{
    Rigidbody& body = Body(Vector3f(3, 0, 0));
    // The centre is given in the body's own space: local x = 1 on a body at x = 3 is world x = 4.
    // Moving it must not shift the actor.
    body.SetCenterOfMass(Vector3f(1, 0, 0));
    EXPECT_FALSE(body.GetAutoMassDistribution());
    ExpectVector(Vector3f(1, 0, 0), body.GetCenterOfMass(), 1e-6f, "centre of mass");
    ExpectVector(Vector3f(3, 0, 0), body.GetPosition(), 1e-5f, "the actor stays");

    // Half a turn about the centre at x = 4 carries the origin to x = 5.
    body.SetAngularDrag(0.0f);
    // Pi radians per second for 50 steps of 0.02 s is one second, hence half a turn. Angular drag
    // is set to zero first because damping would leave the turn short.
    body.SetAngularVelocity(Vector3f(0, 0, 3.14159265f));
    Step(50, 0.02f);
    ExpectVector(Vector3f(5, 0, 0), body.GetTransform().GetPosition(), 0.02f, "turned about the centre");
    // A push through the centre of mass does not turn it.
    body.SetAngularVelocity(Vector3f(0, 0, 0));
    // The centre is still at x = 4, since the body turned about it, so this push has no lever arm.
    // The same push at the body's origin, now at x = 5, would spin it.
    body.AddForceAtPosition(Vector3f(0, 4, 0), Vector3f(4, 0, 0), 1);
    EXPECT_NEAR(0.0f, body.GetAngularVelocity().z, 1e-4f);

    // A quarter turn about Z for the tensor's axes. It must leave the centre of mass set above
    // where it is.
    body.SetInertiaTensorRotation(Quaternionf(0, 0, 0.70710678f, 0.70710678f));
    EXPECT_NEAR(0.70710678f, body.GetInertiaTensorRotation().z, 1e-6f);
    ExpectVector(Vector3f(1, 0, 0), body.GetCenterOfMass(), 1e-6f, "the centre stays");
}

TEST_F(RigidbodyTest, RelativeForcesAndTorquesActInTheBodysAxes)
{
    Rigidbody& body = Body(Vector3f(0, 0, 0));
    body.SetRotation(Quaternionf(0, 0, 0.70710678f, 0.70710678f)); // a quarter turn about Z
    // Mode 2 changes the velocity at once whatever the mass, so a unit vector gives a unit
    // velocity and no Step is needed. Were the vector read in world axes, the result would be (1,
    // 0, 0).
    body.AddRelativeForce(Vector3f(1, 0, 0), 2);
    ExpectVector(Vector3f(0, 1, 0), body.GetVelocity(), 1e-5f, "local X is world Y");
    body.AddRelativeTorque(Vector3f(1, 0, 0), 2);
    ExpectVector(Vector3f(0, 1, 0), body.GetAngularVelocity(), 1e-5f, "about local X is about world Y");

    // Nothing for zero vectors (the body stays asleep) or kinematic bodies.
    body.SetVelocity(Vector3f());
    body.SetAngularVelocity(Vector3f());
    // The velocities are cleared before the body is put to sleep, so that waking could come only
    // from the two zero pushes that follow.
    body.Sleep();
    body.AddRelativeForce(Vector3f(), 1);
    body.AddForce(Vector3f(), 0);
    EXPECT_TRUE(body.IsSleeping());
    body.SetIsKinematic(true);
    body.AddRelativeForce(Vector3f(1, 0, 0), 2);
    // Y is the part to look at, because the body is still turned and a local X push that got
    // through would appear there.
    EXPECT_EQ(0.0f, body.GetVelocity().y);
}

TEST_F(RigidbodyTest, PerMassModesUseTheBodysMass)
{
    Rigidbody& body = Body(Vector3f(0, 0, 0));
    body.SetMass(2.0f);
    // Mode 5 acts over the next step and leaves mass out: 10 * 0.02 = 0.2. Divided by the mass of
    // 2 it would be 0.1. Mode 2 below needs no Step and adds its 1 on top, giving 1.2.
    body.AddForce(Vector3f(0, 10, 0), 5);
    Step(1);
    EXPECT_NEAR(0.2f, body.GetVelocity().y, 1e-4f) << "an acceleration of 10 for 0.02 s";
    body.AddForce(Vector3f(0, 1, 0), 2);
    EXPECT_NEAR(1.2f, body.GetVelocity().y, 1e-4f) << "a velocity change of 1";
}

TEST_F(RigidbodyTest, DetectCollisionsOffLetsTheBodyFallThrough)
{
    GameObject& ground = Make("ground", Vector3f(0, -0.5f, 0), "BoxCollider");
    // The slab is 1 high and centred at y = -0.5, so it spans -1 to 0. After 60 steps, 1.2 s, a
    // crate below -1 has its centre under the whole slab and cannot be resting on it.
    ground.QueryComponent<BoxCollider>()->SetSize(Vector3f(20, 1, 20));
    GameObject& crate = Make("crate", Vector3f(0, 1, 0), "BoxCollider", "Rigidbody");
    Rigidbody& body = *crate.QueryComponent<Rigidbody>();
    body.SetDetectCollisions(false);
    EXPECT_FALSE(body.GetDetectCollisions());
    // The switch lives as a bit in the shape's filter data, so it has to reach a shape that
    // already exists, and be cleared from it again below. The shape is fetched anew for each
    // check.
    EXPECT_NE(0u, crate.QueryComponent<BoxCollider>()->GetShape()->GetSimulationFilterData().word2 & PhysicsFilter::kNoDetection);
    Step(60);
    EXPECT_LT(body.GetTransform().GetPosition().y, -1.0f);
    body.SetDetectCollisions(true);
    EXPECT_EQ(0u, crate.QueryComponent<BoxCollider>()->GetShape()->GetSimulationFilterData().word2 & PhysicsFilter::kNoDetection);
}

TEST_F(RigidbodyTest, BodiesAreOrderedByDepthAndTooDeepOnesGoLast)
{
    GameObject& parent = Make("parent", Vector3f(0, 0, 0), "Rigidbody");
    GameObject* chain = &parent;
    // Builds a chain of 64 links below the parent, with bodies at depths 0, 1 and, after the loop,
    // 64. The links are not made with Make: they hang under the parent, so destroying its
    // hierarchy in TearDown takes them too.
    for (int depth = 1; depth <= 64; ++depth)
    {
        GameObject* child = CreateGameObjectWithComponents("link", "Transform", nullptr);
        static_cast<Transform*>(child->GetTransform())->SetParent(static_cast<Transform*>(chain->GetTransform()));
        chain = child;
        if (depth == 1)
            AddComponentsByName(*child, "Rigidbody", nullptr);
    }
    PhysicsReportCapture capture;
    AddComponentsByName(*chain, "Rigidbody", nullptr);
    Rigidbody* deepest = chain->QueryComponent<Rigidbody>();
    // Adding the component may already have reported the depth. The list is emptied so that the
    // count of one belongs to the explicit call below.
    PhysicsReportCapture::Reports().clear();
    deepest->RegisterInOrderingList();
    EXPECT_EQ(1, PhysicsReportCapture::Count("Too deep hierarchy to perform rigidbody ordering. Nested rigidbodies might look strange"));
    // Held by reference so that the last check, after Deactivate, sees the manager's current list
    // and not an earlier copy.
    const auto& last = m_Manager->GetRigidbodyDepthList(PhysicsManager::kRigidbodyDepthLists - 1);
    EXPECT_NE(std::find(last.begin(), last.end(), deepest), last.end());
    ASSERT_EQ(1u, m_Manager->GetRigidbodyDepthList(0).size());
    EXPECT_EQ(parent.QueryComponent<Rigidbody>(), m_Manager->GetRigidbodyDepthList(0)[0]);
    ASSERT_EQ(1u, m_Manager->GetRigidbodyDepthList(1).size());

    // Deactivating takes the body out of its list.
    chain->Deactivate(kNormalDeactivate);
    EXPECT_EQ(std::find(last.begin(), last.end(), deepest), last.end());
}

// Data of the first form kept one switch for all three rotation axes.
TEST_F(RigidbodyTest, TheFirstFormsFreezeRotationLoadsAsAllRotationFrozen)
{
    for (bool frozen : {true, false})
    {
        Rigidbody& source = Body(Vector3f(0, 0, 0));
        source.SetConstraints(frozen ? 1 : 0); // the stored bool's byte, then padding
        dynamic_array<uint8_t> bytes;
        ASSERT_TRUE(WriteObjectToBuffer(static_cast<Object&>(source), bytes, kLeaveOutOwnerReferences));
        TypeTree tree;
        GenerateTypeTreeTransfer generate(tree, kLeaveOutOwnerReferences, nullptr, 0);
        static_cast<Object&>(source).VirtualRedirectTransfer(generate);
        tree.EditNode(tree.Root()).m_Version = 1;
        // Only the description of the data is changed, not the bytes. The field is relabelled as a
        // one-byte bool with alignment after it, so the reader takes the low byte of the stored
        // integer, 1 or 0 on a little-endian machine, and skips the other three.
        for (TypeTreeIterator field = tree.Root().Children(); field; field = field.Next())
            if (std::string(field.Name()) == "m_Constraints")
            {
                tree.SetFieldName(field, "m_FreezeRotation");
                tree.SetTypeName(field, "bool");
                tree.EditNode(field).m_ByteSize = 1;
                tree.EditNode(field).m_MetaFlag |= kAlignBytesMetaFlag;
            }
        Rigidbody* into = static_cast<Rigidbody*>(Object::Produce(ClassID::Rigidbody));
        Object::AllocateInstanceID(into);
        into->Reset();
        // 6 is neither of the expected results, 112 and 0, so a load that skipped the field would
        // fail in both passes, the unfrozen one included.
        into->SetConstraints(6);
        MemoryCacheReader cacher(bytes);
        SafeBinaryRead read(tree.Root(), 0, bytes.size(), kLeaveOutOwnerReferences, into->GetMemoryLabel());
        read.GetCachedReader().InitRead(cacher, 0, bytes.size());
        static_cast<Object*>(into)->VirtualRedirectTransfer(read);
        read.GetCachedReader().End();
        EXPECT_EQ(frozen ? 112 : 0, into->GetConstraints());
        DestroyObjectWithChecks(into, true);
    }
}
TEST_F(RigidbodyTest, RotationsMustBeUnitLengthToBeSetOrMovedTo)
{
    Rigidbody& body = Body(Vector3f(0, 0, 0));
    struct Case
    {
        Quaternionf rotation;
        bool taken;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Length 2 and a NaN part are refused. Length 1.005 is within the accepted tolerance, and (0,
    // 0.6, 0, 0.8) is exact, as 0.36 + 0.64 = 1.
    for (const Case& c : {Case{Quaternionf(0, 0, 0, 2), false}, Case{Quaternionf(nan, 0, 0, 1), false},
                          Case{Quaternionf(0, 0, 0, 1.005f), true}, Case{Quaternionf(0, 0.6f, 0, 0.8f), true}})
        for (bool move : {false, true})
        {
            SCOPED_TRACE(testing::Message() << c.rotation.x << " " << c.rotation.y << " " << c.rotation.w << (move ? " moved" : " set"));
            // One body serves all eight passes, so it goes back to no rotation first. A refused
            // rotation must then leave y at 0.
            body.SetRotation(Quaternionf(0, 0, 0, 1));
            PhysicsReportCapture capture;
            if (move)
                body.MoveRotation(c.rotation);
            else
                body.SetRotation(c.rotation);
            EXPECT_EQ(c.taken ? 0 : 1, PhysicsReportCapture::Count("Rotation quaternions must be unit length."));
            // Nothing is stepped in between, so for this body both SetRotation and MoveRotation
            // have to show in GetRotation at once.
            EXPECT_NEAR(body.GetRotation().y, c.taken ? c.rotation.y : 0.0f, 1e-5f);
        }
}

// What the transform tells a body: position only, rotation only, or both;
// a kinematic body takes the pose as its target too and keeps its transform.
TEST_F(RigidbodyTest, ABodyFollowsTheChangedPartsOfItsTransform)
{
    for (bool kinematic : {false, true})
    {
        SCOPED_TRACE(kinematic ? "kinematic" : "dynamic");
        // Both bodies stay in the world until TearDown, so the kinematic one starts 10 units away
        // to keep the passes from touching.
        Rigidbody& body = Body(Vector3f(kinematic ? 10.0f : 0.0f, 0, 0));
        body.SetIsKinematic(kinematic);
        Transform& transform = body.GetTransform();
        const Vector3f start = transform.GetPosition();
        const Quaternionf turned(0, 0.6f, 0, 0.8f);
        // The actor stands elsewhere; each message carries only some parts.
        body.GetActor()->SetGlobalPose(PhysicsKit::Pose(), false);
        // Changing the transform without notification leaves it at odds with the actor, so the
        // body learns of the change only through the messages sent by hand below.
        transform.SetPositionAndRotationWithoutNotification(start, turned);
        body.TransformChanged(kRotationChanged);
        ExpectVector(Vector3f(), body.GetPosition(), 1e-5f, "rotation only keeps the actor's position");
        EXPECT_NEAR(body.GetRotation().y, 0.6f, 1e-5f);
        // The previous message turned the actor, so it is put back before the position is tested
        // by itself.
        body.GetActor()->SetGlobalPose(PhysicsKit::Pose(), false);
        body.TransformChanged(kPositionChanged);
        ExpectVector(start, body.GetPosition(), 1e-5f, "position only");
        EXPECT_NEAR(body.GetRotation().y, 0.0f, 1e-5f) << "keeps the actor's rotation";
        // The actor is not reset this time: it already has the position and lacks the rotation, so
        // y going from 0 to 0.6 shows that the rotation was taken too.
        body.TransformChanged(kScaleChanged);
        EXPECT_NEAR(body.GetRotation().y, 0.6f, 1e-5f) << "a scale change takes the whole pose";

        transform.SetPosition(start + Vector3f(0, 1, 0));
        Step(1);
        ExpectVector(start + Vector3f(0, 1, 0), transform.GetPosition(), 1e-4f, "the transform stays where it was put");
        ExpectVector(start + Vector3f(0, 1, 0), body.GetPosition(), 1e-4f, "the body is there too");
    }
}

// A body whose parent body carries it: when the parent's simulated pose is
// written back, a sleeping or kinematic child follows its transform.
TEST_F(RigidbodyTest, BodiesThatWereNotSimulatedFollowTheirParentsWriteBack)
{
    for (bool kinematic : {false, true})
    {
        SCOPED_TRACE(kinematic ? "kinematic child" : "sleeping child");
        Rigidbody& parent = Body(Vector3f(kinematic ? 20.0f : 0.0f, 0, 0), "SphereCollider");
        Rigidbody& child = Body(Vector3f(kinematic ? 20.0f : 0.0f, 5, 0), "SphereCollider");
        child.GetTransform().SetParent(&parent.GetTransform());
        // The child got its parent after its body was made, so it is registered again to be listed
        // at its new depth.
        child.RegisterInOrderingList();
        if (kinematic)
            child.SetIsKinematic(true);
        Step(1);
        if (!kinematic)
            child.Sleep();
        // 10 units per second for one step of 0.02 s is 0.2 along Z. A child body that ignored the
        // write-back would still be at 0 while its transform had moved.
        parent.SetVelocity(Vector3f(0, 0, 10));
        Step(1);
        EXPECT_NEAR(parent.GetTransform().GetPosition().z, 0.2f, 1e-3f);
        EXPECT_NEAR(child.GetTransform().GetPosition().z, 0.2f, 1e-3f) << "the transform moved with its parent";
        EXPECT_NEAR(child.GetPosition().z, 0.2f, 1e-3f) << "and the body with it";
    }
}

// Deactivating and activating a body's game object builds a new actor that
// carries on with the old one's velocities (through the freezes) and, once
// set by hand, its mass frame.
TEST_F(RigidbodyTest, ABodyActivatedAgainKeepsItsMotionAndMassFrame)
{
    Rigidbody& body = Body(Vector3f(0, 0, 0));
    body.SetConstraints(2);
    body.SetCenterOfMass(Vector3f(0, 0.25f, 0));
    body.SetInertiaTensor(Vector3f(2, 3, 4));
    body.SetVelocity(Vector3f(0, 0, 5));
    body.SetAngularVelocity(Vector3f(0, 1, 0));
    Step(1);
    // Read back after the step instead of assuming the values given, since a step may damp them.
    // The new actor has to match what the old one had at the moment it went.
    const Vector3f velocity = body.GetVelocity(), spin = body.GetAngularVelocity();
    body.GetGameObject().SetActive(false);
    body.GetGameObject().SetActive(true);
    ASSERT_NE(body.GetActor(), nullptr);
    ExpectVector(velocity, body.GetVelocity(), 1e-5f, "velocity");
    ExpectVector(spin, body.GetAngularVelocity(), 1e-5f, "angular velocity");
    ExpectVector(Vector3f(0, 0.25f, 0), body.GetCenterOfMass(), 1e-6f, "centre of mass");
    ExpectVector(Vector3f(2, 3, 4), body.GetInertiaTensor(), 1e-6f, "inertia");
}

// A body on an inactive game object takes its motion and mass frame as it
// would in the scene, and carries them into it when the object is activated.
TEST_F(RigidbodyTest, ABodyOnAnInactiveObjectCarriesWhatItIsGivenIntoTheScene)
{
    Rigidbody& body = Body(Vector3f(0, 0, 0));
    body.SetConstraints(2);
    body.GetGameObject().SetActive(false);
    ASSERT_EQ(body.GetActor(), nullptr);
    // There is no actor to hold any of this, so the body has to keep it. The X freeze applies
    // already: (1, 2, 3) reads back as (0, 2, 3) before activation.
    body.SetVelocity(Vector3f(1, 2, 3));
    body.SetAngularVelocity(Vector3f(0, 0.5f, 0));
    body.SetCenterOfMass(Vector3f(0, 0.25f, 0));
    body.SetInertiaTensorRotation(Quaternionf(0, 0.6f, 0, 0.8f));
    // Set after the tensor's rotation, which it must not reset; the last check of the test reads
    // that rotation back as 0.6.
    body.SetInertiaTensor(Vector3f(2, 3, 4));
    ExpectVector(Vector3f(0, 2, 3), body.GetVelocity(), 0.0f, "velocity while inactive, through the freeze");
    ExpectVector(Vector3f(0, 0.25f, 0), body.GetCenterOfMass(), 0.0f, "centre of mass while inactive");
    body.GetGameObject().SetActive(true);
    ASSERT_NE(body.GetActor(), nullptr);
    ExpectVector(Vector3f(0, 2, 3), body.GetVelocity(), 1e-5f, "velocity");
    ExpectVector(Vector3f(0, 0.5f, 0), body.GetAngularVelocity(), 1e-5f, "angular velocity");
    ExpectVector(Vector3f(0, 0.25f, 0), body.GetCenterOfMass(), 1e-6f, "centre of mass");
    ExpectVector(Vector3f(2, 3, 4), body.GetInertiaTensor(), 1e-6f, "inertia");
    EXPECT_NEAR(0.6f, body.GetInertiaTensorRotation().y, 1e-6f);
}

// A kinematic body moved to a position and to a rotation in one step goes
// to both: each move replaces only its own part of the target.
TEST_F(RigidbodyTest, KinematicMovesOfPositionAndRotationInOneStepBothArrive)
{
    // Both orders are run because either call could overwrite the other's part. A MovePosition
    // that filled in the rotation from the current pose would lose a turn requested just before
    // it.
    for (bool rotationFirst : {false, true})
    {
        SCOPED_TRACE(rotationFirst ? "rotation first" : "position first");
        Rigidbody& body = Body(Vector3f(0, 0, 0));
        body.SetIsKinematic(true);
        const Vector3f target(1, 2, 3);
        const Quaternionf turned(0, 0.6f, 0, 0.8f);
        if (rotationFirst)
            body.MoveRotation(turned);
        body.MovePosition(target);
        if (!rotationFirst)
            body.MoveRotation(turned);
        // For a kinematic body the moves are targets that the step carries out, so the pose is
        // compared after it.
        Step(1);
        ExpectVector(target, body.GetPosition(), 1e-4f, "position");
        EXPECT_NEAR(0.6f, body.GetRotation().y, 1e-4f);
        ExpectVector(target, body.GetTransform().GetPosition(), 1e-4f, "the transform follows");
    }
}

// The collision detection mode rebuilds the shapes only when it changes;
// drags are stored as given.
TEST_F(RigidbodyTest, TheDetectionModeRebuildsShapesOnlyWhenItChangesAndDragsAreStoredAsGiven)
{
    GameObject& crate = Make("crate", Vector3f(0, 0, 0), "BoxCollider", "Rigidbody");
    Rigidbody& body = *crate.QueryComponent<Rigidbody>();
    BoxCollider& box = *crate.QueryComponent<BoxCollider>();
    body.SetCollisionDetectionMode(2);
    EXPECT_EQ(2, body.GetCollisionDetectionMode());
    EXPECT_NE(0u, box.GetShape()->GetSimulationFilterData().word2 & PhysicsFilter::kContinuousAgainstDynamic);
    // A mark the collider does not set: a rebuilt shape would not have it.
    box.GetShape()->SetContactOffset(0.123f);
    body.SetCollisionDetectionMode(2);
    EXPECT_FLOAT_EQ(0.123f, box.GetShape()->GetContactOffset()) << "the same mode keeps the shapes";
    // Leaving mode 2 has to clear the bit again. The shape is asked for once more afterwards,
    // because the change rebuilds it and a pointer kept from before would refer to the old one.
    body.SetCollisionDetectionMode(0);
    EXPECT_EQ(0u, box.GetShape()->GetSimulationFilterData().word2 & PhysicsFilter::kContinuousAgainstDynamic);

    body.SetDrag(-1.5f);
    body.SetAngularDrag(-0.25f);
    EXPECT_FLOAT_EQ(-1.5f, body.GetDrag());
    EXPECT_FLOAT_EQ(-0.25f, body.GetAngularDrag());
}

} // namespace RigidbodyTestsFile
