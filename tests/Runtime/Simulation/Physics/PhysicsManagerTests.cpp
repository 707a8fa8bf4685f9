/*
 * Tests the manager's handling of the kit and its scene: starting without the kit, rebuilding an
 * empty scene after an unload, running out of materials and refusing impossible positions. The
 * later tests step the world and compare the complete message log, so both the set of trigger
 * messages and their order count. Several cases change state that outlives a test, such as the
 * kit's foundation and its material count, and have to put it back before they end. Objects
 * destroyed inside a test are also removed from the fixture's list.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <vector>

#include "Runtime/Objects/BaseClasses/DestroyObject.h"
#include "Runtime/Simulation/Physics/Collider.h"
#include "Runtime/Simulation/Physics/Rigidbody.h"
#include "Runtime/Device/Hooks/GlobalCallbackLists.h"
#include "tests/Runtime/Simulation/Physics/PhysicsTestSupport.h"

namespace PhysicsManagerTestsFile
{
class PhysicsManagerTest : public PhysicsWorldTest
{
};

// Swallows what the foreign foundation reports. The foundation is given a pointer to it, so it
// must live until ReleaseFoundation.
struct SilentErrors : PhysicsKit::ErrorCallback
{
    void reportError(PhysicsKit::ErrorCode, const char*, const char*, int) override {}
};

// The kit cannot start while another foundation holds it: every physics call
// then finds no scene and does nothing.
TEST_F(PhysicsManagerTest, WithoutTheKitPhysicsReportsOnceAndEveryCallDoesNothing)
{
    // The kit allows one foundation at a time, so the engine's own has to go before the test can
    // take its place.
    PhysicsManager::CleanupClass();
    SilentErrors other;
    ASSERT_TRUE(PhysicsKit::CreateFoundation(nullptr, &other));
    {
        PhysicsReportCapture capture;
        PhysicsManager::InitializeClass();
        ASSERT_EQ(1, PhysicsReportCapture::Count("Couldn't load physics"));
        EXPECT_EQ(0x8011, PhysicsReportCapture::Reports()[0].mode);
    }
    EXPECT_EQ(GetDynamicsScene(), nullptr);
    // Waking the manager with no scene to take its settings must do no harm.
    m_Manager->AwakeAfterLoad(kAwakeDefault);
    GameObject& crate = Make("crate", Vector3f(0, 2, 0), "BoxCollider", "Rigidbody");
    Rigidbody& body = *crate.QueryComponent<Rigidbody>();
    // The components exist without an actor, and the calls below have to cope with that null.
    EXPECT_EQ(body.GetActor(), nullptr);
    body.AddForce(Vector3f(1, 0, 0), 0);
    body.SetCenterOfMass(Vector3f(1, 0, 0));
    Step(3);
    EXPECT_FALSE(m_Manager->Raycast(Vector3f(0, 5, 0), Vector3f(0, -1, 0), 10.0f, 0xFFFFFFFF, nullptr));
    // The rebuild replaces a scene that exists; it must not try to make one where there is none.
    PhysicsManager::RebuildEmptySceneAfterUnload();
    EXPECT_EQ(GetDynamicsScene(), nullptr);

    // The order matters: the foreign foundation can go only after the manager has been shut down,
    // and the kit cannot start again before it is gone. Waking the manager afterwards leaves a
    // working world for the fixture's teardown.
    PhysicsManager::CleanupClass();
    PhysicsKit::ReleaseFoundation();
    PhysicsManager::InitializeClass();
    ASSERT_NE(GetDynamicsScene(), nullptr);
    m_Manager->AwakeAfterLoad(kAwakeDefault);
}

// After an unload the empty scene is built anew and takes the current
// settings; a scene with actors stays as it is.
TEST_F(PhysicsManagerTest, AnEmptySceneIsRebuiltAfterAnUnloadAndAUsedOneStays)
{
    ASSERT_EQ(0u, GetDynamicsScene()->GetActorCount(true, true));
    m_Manager->SetBounceThreshold(3.5f);
    // Written to the scene alone, past the manager, so the two values now differ. Reading 3.5
    // after the unload shows that the settings were applied anew, and reading 9 further down shows
    // that the scene was left alone.
    GetDynamicsScene()->SetBounceThresholdVelocity(9.0f); // as if left behind by the last level
    GetGlobalCallbackLists().unloadUnusedAssets.Invoke();
    EXPECT_FLOAT_EQ(3.5f, GetDynamicsScene()->GetBounceThresholdVelocity());

    GameObject& crate = Make("crate", Vector3f(0, 2, 0), "BoxCollider", "Rigidbody");
    PhysicsKit::Scene* used = GetDynamicsScene();
    used->SetBounceThresholdVelocity(9.0f);
    GetGlobalCallbackLists().unloadUnusedAssets.Invoke();
    EXPECT_FLOAT_EQ(9.0f, GetDynamicsScene()->GetBounceThresholdVelocity());
    // The crate's actor is still counted and still belongs to the current scene, so the scene in
    // use was not swapped for another.
    EXPECT_EQ(used->GetActorCount(false, true), 1u);
    EXPECT_EQ(crate.QueryComponent<Rigidbody>()->GetActor()->GetScene(), GetDynamicsScene());
}

// The kit holds so many materials at once; a collider whose material found
// no room uses the first one.
TEST_F(PhysicsManagerTest, AMaterialBeyondTheKitsLimitIsReportedAndTheColliderUsesTheFirstOne)
{
    std::vector<PhysicsKit::Material*> taken;
    // Counting from whatever the kit already holds fills it exactly, however many materials exist
    // beforehand.
    while (PhysicsKit::GetMaterialCount() < PhysicsKit::kMaxMaterials)
        taken.push_back(PhysicsKit::CreateMaterial());
    PhysicMaterial* material = static_cast<PhysicMaterial*>(Object::Produce(PhysicMaterial::GetClassIDStatic()));
    Object::AllocateInstanceID(material);
    material->Reset();
    {
        PhysicsReportCapture capture;
        // Awaking is what asks the kit for a material, and with the kit full it fails with a
        // single report. The object itself stays usable.
        material->AwakeAfterLoad(kAwakeDefault);
        EXPECT_EQ(1, PhysicsReportCapture::Count(
                         "Could not create Material. Maybe you have too many materials in your scene. Only 65535 are allowed."));
    }
    GameObject& crate = Make("crate", Vector3f(0, 2, 0), "BoxCollider");
    BoxCollider& box = *crate.QueryComponent<BoxCollider>();
    {
        PhysicsReportCapture capture;
        box.SetMaterial(material);
    }
    // The collider still gets a shape with a valid material: the default one stands in.
    EXPECT_EQ(box.GetShape()->GetMaterial(), GetDefaultKitMaterial());

    PhysicsKit::ReleaseMaterial(taken.back());
    taken.pop_back();
    // Setting the same material again is not skipped as unchanged. Now that one place is free, the
    // kit material can be made and replaces the default on the shape.
    box.SetMaterial(material);
    EXPECT_NE(box.GetShape()->GetMaterial(), GetDefaultKitMaterial());
    EXPECT_EQ(box.GetShape()->GetMaterial(), material->GetKitMaterial());
    // The one released above was taken off the list, so none is released twice. This empties the
    // kit again for the tests that follow.
    for (PhysicsKit::Material* kit : taken)
        PhysicsKit::ReleaseMaterial(kit);
    // The collider lets go of the material before it is destroyed, so it keeps no pointer to a
    // dead object.
    box.SetMaterial(nullptr);
    DestroyObjectWithChecks(material, true);
}

TEST_F(PhysicsManagerTest, AColliderTheKitCannotPlaceIsReportedAndStaysWithoutAShape)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    PhysicsReportCapture capture;
    GameObject& lost = Make("lost", Vector3f(nan, 0, 0), "SphereCollider");
    // At least one report is asked for, not exactly one, as building an object may try more than
    // once.
    EXPECT_GE(PhysicsReportCapture::Count("Could not create actor. Maybe you are using too many colliders or rigidbodies in your scene?"), 1);
    EXPECT_EQ(lost.QueryComponent<SphereCollider>()->GetShape(), nullptr);

    // A body that cannot be made leaves its collider on its own, refused too.
    PhysicsReportCapture::Reports().clear();
    GameObject& body = Make("body", Vector3f(0, nan, 0), "SphereCollider", "Rigidbody");
    EXPECT_EQ(body.QueryComponent<Rigidbody>()->GetActor(), nullptr);
    EXPECT_EQ(body.QueryComponent<SphereCollider>()->GetShape(), nullptr);
    EXPECT_GE(PhysicsReportCapture::Count("Could not create actor. Maybe you are using too many colliders or rigidbodies in your scene?"), 1);
}

// Far apart, the child's offset from its body does not fit in a float.
TEST_F(PhysicsManagerTest, AColliderWhosePlaceOnItsBodyOverflowsIsReportedAndSitsAtTheBodysOrigin)
{
    // Either position fits in a float, whose largest value is about 3.4e38, so both objects can be
    // made. The child's offset from the parent is 6e38 and overflows to infinity.
    GameObject& parent = Make("parent", Vector3f(-3e38f, 0, 0), "Rigidbody");
    parent.QueryComponent<Rigidbody>()->SetUseGravity(false);
    GameObject& child = Make("child", Vector3f(3e38f, 0, 0), "SphereCollider");
    m_Objects.pop_back(); // destroyed with its parent
    PhysicsReportCapture capture;
    // Parenting moves the collider onto the parent's body, and the overflow happens then, so the
    // capture has to be open already.
    static_cast<Transform*>(child.GetTransform())->SetParent(static_cast<Transform*>(parent.GetTransform()));
    EXPECT_GE(PhysicsReportCapture::Count("Infinity or nan floating point numbers appear when calculating matrices for collider."), 1);
    PhysicsKit::Shape* shape = child.QueryComponent<SphereCollider>()->GetShape();
    ASSERT_NE(shape, nullptr);
    EXPECT_EQ(shape->GetActor(), parent.QueryComponent<Rigidbody>()->GetActor());
    // The offset that cannot be used is replaced by zero, and the shape still hangs on the body's
    // actor.
    EXPECT_EQ(0.0f, shape->GetLocalPose().p.x);
}
// A body whose game object starts handling stays gets them for the triggers
// it already touches, through any of its colliders.
TEST_F(PhysicsManagerTest, ABodyThatStartsHandlingStaysGetsThemForTouchesUnderway)
{
    GameObject& volume = Make("volume", Vector3f(0, 0, 0), "BoxCollider", "PhysicsProbe");
    volume.QueryComponent<BoxCollider>()->SetIsTrigger(true);
    volume.QueryComponent<BoxCollider>()->SetSize(Vector3f(4, 4, 4));
    // The crate has a body but no collider; its sole touch with the volume comes through the part
    // below it.
    GameObject& crate = Make("crate", Vector3f(0, 0, 0), "Rigidbody", "PhysicsProbe");
    crate.QueryComponent<Rigidbody>()->SetUseGravity(false);
    GameObject& part = Make("part", Vector3f(0.5f, 0, 0), "SphereCollider");
    m_Objects.pop_back(); // destroyed with the crate
    static_cast<Transform*>(part.GetTransform())->SetParent(static_cast<Transform*>(crate.GetTransform()));
    ASSERT_EQ(part.QueryComponent<SphereCollider>()->GetRigidbody(), crate.QueryComponent<Rigidbody>());
    Step(3);
    // The volume is told of the collider's object, the part, while the body's side is heard by the
    // crate, which carries the rigidbody. No stays appear over three steps, as nobody has asked
    // for them.
    EXPECT_EQ(PhysicsLog(), (std::vector<std::string>{"volume OnTriggerEnter part", "crate OnTriggerEnter volume"}));

    PhysicsLog().clear();
    // The touch is already underway and will not begin again, so the change itself has to turn on
    // stays for the existing pair.
    crate.QueryComponent<Rigidbody>()->SupportedMessagesDidChange(PhysicsFilter::kMessageTriggerStayBit);
    Step(1);
    EXPECT_EQ(PhysicsLog(), (std::vector<std::string>{"volume OnTriggerStay part", "crate OnTriggerStay volume"}));
}
// Stays go in the order the touches began, not in that of the shapes'
// addresses, which differ from run to run: the body whose shape lies higher
// in memory enters first and hears its stays first.
TEST_F(PhysicsManagerTest, StaysGoInTheOrderTheTouchesBeganWhereverTheShapesLie)
{
    // Set before the probes are made, so their bodies want stays from the first touch on.
    PhysicsProbe::s_Supported = PhysicsFilter::kMessageTriggerStayBit;
    GameObject& volume = Make("volume", Vector3f(0, 0, 0), "BoxCollider", "PhysicsProbe");
    volume.QueryComponent<BoxCollider>()->SetIsTrigger(true);
    volume.QueryComponent<BoxCollider>()->SetSize(Vector3f(4, 4, 4));
    // Both bodies start well outside the volume, which reaches 2 units from the origin, so the
    // test decides which one enters first.
    GameObject& one = Make("one", Vector3f(10, 0, 0), "SphereCollider", "Rigidbody", "PhysicsProbe");
    GameObject& two = Make("two", Vector3f(20, 0, 0), "SphereCollider", "Rigidbody", "PhysicsProbe");
    for (GameObject* body : {&one, &two})
        body->QueryComponent<Rigidbody>()->SetUseGravity(false);
    // std::less gives a total order even for pointers to unrelated objects, which a plain < does
    // not promise.
    const bool oneLiesLower =
        std::less<const void*>()(one.QueryComponent<SphereCollider>()->GetShape(), two.QueryComponent<SphereCollider>()->GetShape());
    // The shape at the higher address enters first, so going through the pairs by address would
    // give the reverse of the expected log on every run.
    GameObject& early = oneLiesLower ? two : one;
    GameObject& late = oneLiesLower ? one : two;
    static_cast<Transform*>(early.GetTransform())->SetPosition(Vector3f(0.5f, 0, 0));
    // Stepping between the two moves lets the first touch be recorded before the second begins.
    Step(2);
    static_cast<Transform*>(late.GetTransform())->SetPosition(Vector3f(-0.5f, 0, 0));
    Step(2);
    // Drops the enter messages and earlier stays, leaving exactly one round of stays to compare.
    PhysicsLog().clear();
    Step(1);
    const std::string e = early.GetName(), l = late.GetName();
    EXPECT_EQ(PhysicsLog(), (std::vector<std::string>{"volume OnTriggerStay " + e, e + " OnTriggerStay volume", "volume OnTriggerStay " + l,
                                                      l + " OnTriggerStay volume"}));
}
TEST_F(PhysicsManagerTest, AMaterialOnAColliderClassWithoutOneIsReportedAndAppliedAllTheSame)
{
    PhysicMaterial* material = static_cast<PhysicMaterial*>(Object::Produce(PhysicMaterial::GetClassIDStatic()));
    Object::AllocateInstanceID(material);
    material->Reset();
    GameObject& object = Make("plain", Vector3f(0, 0, 0), "MateriallessCollider");
    Collider& collider = *object.QueryComponent<MateriallessCollider>();
    PhysicsReportCapture capture;
    collider.SetMaterial(material);
    EXPECT_EQ(1, PhysicsReportCapture::Count("Setting the Material property is not supported for Colliders of type MateriallessCollider."));
    // The report is a warning and not a refusal: the collider stores the material and its shape
    // uses it.
    EXPECT_EQ(collider.GetMaterial(), material);
    EXPECT_EQ(collider.GetShape()->GetMaterial(), material->GetKitMaterial());
    collider.SetMaterial(nullptr);
    DestroyObjectWithChecks(material, true);
}
// A collider that goes while it stays in a trigger is forgotten with its
// pairs: the next steps send stays only for what is left, and never read the
// removed collider.
TEST_F(PhysicsManagerTest, AColliderRemovedWhileStayingInATriggerGetsNoMoreStays)
{
    // The ways in which one side of a staying pair can go: the collider on its own, the trigger on
    // its own, or the whole object, switched off or destroyed.
    enum Removal
    {
        kDestroyTheCollider,
        kDestroyTheTrigger,
        kDeactivateTheObject,
        kDestroyTheObject,
    };
    const struct
    {
        const char* name;
        Removal removal;
        std::vector<std::string> after;
    } cases[] = {
        {"the staying collider is destroyed", kDestroyTheCollider, {"volume OnTriggerStay keeper", "keeper OnTriggerStay volume"}},
        {"the trigger is destroyed", kDestroyTheTrigger, {}},
        {"the staying object is deactivated", kDeactivateTheObject, {"volume OnTriggerStay keeper", "keeper OnTriggerStay volume"}},
        {"the staying object is destroyed", kDestroyTheObject, {"volume OnTriggerStay keeper", "keeper OnTriggerStay volume"}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        PhysicsProbe::s_Supported = PhysicsFilter::kMessageTriggerStayBit;
        GameObject& volume = Make("volume", Vector3f(0, 0, 0), "BoxCollider", "PhysicsProbe");
        BoxCollider& trigger = *volume.QueryComponent<BoxCollider>();
        trigger.SetIsTrigger(true);
        trigger.SetSize(Vector3f(4, 4, 4));
        GameObject& crate = Make("crate", Vector3f(0.5f, 0, 0), "SphereCollider", "Rigidbody", "PhysicsProbe");
        // The keeper stays in the volume throughout. Its messages show that removing one pair does
        // not silence the others, except when the trigger itself goes and nothing is left to send.
        GameObject& keeper = Make("keeper", Vector3f(-0.5f, 0, 0), "SphereCollider", "Rigidbody", "PhysicsProbe");
        for (GameObject* body : {&crate, &keeper})
            body->QueryComponent<Rigidbody>()->SetUseGravity(false);
        Step(3);
        const std::vector<std::string>& log = PhysicsLog();
        // The crate must really be staying before it is removed, or its silence afterwards would
        // prove nothing.
        ASSERT_NE(std::find(log.begin(), log.end(), "volume OnTriggerStay crate"), log.end());

        switch (c.removal)
        {
        case kDestroyTheCollider: DestroyObjectWithChecks(crate.QueryComponent<SphereCollider>(), true); break;
        case kDestroyTheTrigger: DestroyObjectWithChecks(&trigger, true); break;
        // The object is switched off but still exists, so it stays on the fixture's list and is
        // destroyed by the teardown.
        case kDeactivateTheObject: crate.SetActive(false); break;
        case kDestroyTheObject:
            // Taken off the list first, since the teardown would otherwise destroy the crate
            // again. It is searched for because the keeper was made after it and holds the last
            // place.
            m_Objects.erase(std::find(m_Objects.begin(), m_Objects.end(), &crate));
            DestroyGameObjectHierarchy(crate);
            break;
        }
        PhysicsLog().clear();
        Step(1);
        EXPECT_EQ(PhysicsLog(), c.after);
        // Gives the next case a fresh world. After the last case the new world is left for the
        // fixture's own teardown, so setups and teardowns stay paired.
        TearDown();
        SetUp();
    }
}
} // namespace PhysicsManagerTestsFile
