/*
 * Drives bodies and colliders through a stepped 2D physics world and checks which contact and
 * trigger messages come out, in what order. Probes put on objects write lines of the form
 * "receiver message other" to one shared log, and the tests compare that log, whole or folded per
 * receiver, with the expected lines. The log lives outside the fixture, so tests that run several
 * cases or phases clear it in between. Gravity starts at zero; a test that needs bodies to fall
 * sets it again and repeats the AwakeAfterLoad call before it builds its scene.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include <box2d/b2_body.h>

#include "Runtime/Objects/BaseClasses/AddRemoveComponent.h"
#include "Runtime/Objects/BaseClasses/DestroyObject.h"
#include "Runtime/Simulation/Physics2D/Contacts2D.h"
#include "tests/Runtime/Simulation/Physics2D/Physics2DTestSupport.h"

namespace Contacts2DTestsFile
{
// Weightless by default, so a body given a velocity keeps it and the pass-through tests need no
// floor.
class Contacts2DTests : public Physics2DWorldTest
{
protected:
    void SetUp() override
    {
        Physics2DWorldTest::SetUp();
        m_Settings->m_Gravity = Vector2f(0, 0);
        m_Settings->AwakeAfterLoad(kAwakeDefault);
    }

    Physics2DProbe& Probe(GameObject& gameObject)
    {
        // The component is added by its class name and then fetched by exact class ID. The result
        // is dereferenced at once, so the add has to succeed.
        AddComponentsByName(gameObject, "Physics2DProbe", nullptr);
        return *static_cast<Physics2DProbe*>(gameObject.QueryComponentExact(kPhysics2DProbeClassID));
    }

    // The messages one receiver got, consecutive repeats folded, with the
    // receiver's name taken off.
    static std::vector<std::string> FoldedLog(const std::string& receiver)
    {
        std::vector<std::string> folded;
        for (const std::string& line : Physics2DLog())
        {
            // The space is part of the match, so "post1" does not pick up lines of "post10". For
            // "crate" the first 6 characters must be "crate ", and "crate OnTriggerEnter2D wall"
            // leaves "OnTriggerEnter2D wall".
            if (line.compare(0, receiver.size() + 1, receiver + " ") != 0)
                continue;
            std::string rest = line.substr(receiver.size() + 1);
            // Only the last kept line is compared: Enter, Stay, Stay, Exit folds to Enter, Stay,
            // Exit, while a second Enter after an Exit would still show. Lines of other receivers
            // were skipped above, so they do not split a run of repeats.
            if (folded.empty() || folded.back() != rest)
                folded.push_back(rest);
        }
        return folded;
    }
};

// One mover and zone pairing. An empty moverMessages means the mover must hear nothing at all, and
// the zone's log is then not compared.
struct PassCase
{
    const char* name;
    bool moverKinematic;
    bool moverTrigger;
    bool zoneTrigger;
    std::vector<std::string> moverMessages;
};

// A body passing through a zone at constant speed: enter, stay while
// inside, exit; kinematic bodies report triggers too, never solid touches.
TEST_F(Contacts2DTests, PassingThroughAZoneReportsEnterStayExitInOrder)
{
    const std::vector<std::string> triggerPass = {"OnTriggerEnter2D zone", "OnTriggerStay2D zone", "OnTriggerExit2D zone"};
    const PassCase cases[] = {
        {"dynamic body through a trigger", false, false, true, triggerPass},
        {"kinematic body through a trigger", true, false, true, triggerPass},
        {"kinematic trigger through a static collider", true, true, false, triggerPass},
        {"dynamic trigger through a static collider", false, true, false, triggerPass},
        {"kinematic body through a static collider", true, false, false, {}},
    };
    for (const PassCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The cases share one log and reuse the same object names, so lines left from the previous
        // case would be counted for this one.
        Physics2DLog().clear();
        GameObject& zone = Make("zone", Vector2f(0, 0), "BoxCollider2D");
        zone.QueryComponent<BoxCollider2D>()->SetIsTrigger(c.zoneTrigger);
        Probe(zone);
        // Starting at x = -3 and moving at 6 units a second, the mover needs half a second to
        // bring its centre to the zone's, and the 90 steps must carry it right out of the far side
        // for the exit to be seen.
        GameObject& mover = Crate("mover", Vector2f(-3, 0));
        Rigidbody2D& body = *mover.QueryComponent<Rigidbody2D>();
        body.SetIsKinematic(c.moverKinematic);
        mover.QueryComponent<BoxCollider2D>()->SetIsTrigger(c.moverTrigger);
        Probe(mover);
        body.SetVelocity(Vector2f(6, 0));
        Step(90);
        EXPECT_EQ(c.moverMessages, FoldedLog("mover"));
        if (!c.moverMessages.empty())
        {
            // Both sides of a trigger pair are told, whichever of the two colliders is the
            // trigger, each with the other's name.
            EXPECT_EQ((std::vector<std::string>{"OnTriggerEnter2D mover", "OnTriggerStay2D mover", "OnTriggerExit2D mover"}),
                      FoldedLog("zone"));
        }
        DestroyGameObjectHierarchy(mover);
        DestroyGameObjectHierarchy(zone);
        // The list holds plain pointers, so it is emptied once both objects are gone and the next
        // case starts with no stale entries.
        m_Objects.clear();
    }
}

// A kinematic trigger starts among six static colliders: the pairs Box2D
// leaves to us begin, stay and end in the order of the colliders' instance
// IDs, not of the fixtures' addresses (which differ from run to run).
TEST_F(Contacts2DTests, SensorPairsWithoutADynamicBodyGoInTheOrderOfTheColliders)
{
    // The ID comes first in the pair because the sort further down orders by the first member; the
    // name just follows along.
    std::vector<std::pair<int32_t, std::string>> statics;
    for (int i = 0; i < 6; ++i)
    {
        const std::string name = "post" + std::to_string(i);
        // The posts stand at x = -1.25, -0.75 and so on up to 1.25. At 0.25 wide they do not touch
        // each other, and all of them lie inside the sensor, which spans -2 to 2.
        GameObject& post = Make(name.c_str(), Vector2f(-1.25f + 0.5f * float(i), 0), "BoxCollider2D");
        post.QueryComponent<BoxCollider2D>()->SetSize(Vector2f(0.25f, 0.25f));
        statics.emplace_back(post.QueryComponent<Collider2D>()->GetInstanceID(), name);
    }
    GameObject& sensor = Crate("sensor", Vector2f(0, 0));
    sensor.QueryComponent<Rigidbody2D>()->SetIsKinematic(true);
    sensor.QueryComponent<BoxCollider2D>()->SetIsTrigger(true);
    sensor.QueryComponent<BoxCollider2D>()->SetSize(Vector2f(4, 1));
    Probe(sensor);
    std::sort(statics.begin(), statics.end());
    // Builds the full log for one message, one line per post in ID order. It reads statics by
    // reference, so it has to be called after the sort.
    auto expected = [&](const char* message)
    {
        std::vector<std::string> lines;
        for (const auto& [id, name] : statics)
            lines.push_back(std::string("sensor ") + message + " " + name);
        return lines;
    };
    // The raw log is compared here, not the folded one, so a doubled, missing or misplaced message
    // fails. Only the sensor has a probe, so no lines of the posts mix in.
    Step(1);
    EXPECT_EQ(Physics2DLog(), expected("OnTriggerEnter2D"));
    Physics2DLog().clear();
    Step(1);
    EXPECT_EQ(Physics2DLog(), expected("OnTriggerStay2D"));
    Physics2DLog().clear();
    // Ten units up is far beyond the sensor's height of 1, so all six pairs part within the same
    // step and their exits can be compared as one ordered batch.
    static_cast<Transform*>(sensor.GetTransform())->SetPosition(Vector3f(0, 10, 0));
    Step(1);
    EXPECT_EQ(Physics2DLog(), expected("OnTriggerExit2D"));
}

// One collider pair touching through several fixture pairs is one contact.
TEST_F(Contacts2DTests, SeveralTouchingFixturePairsMakeOneEnterAndOneExit)
{
    m_Settings->m_Gravity = Vector2f(0, -10);
    m_Settings->AwakeAfterLoad(kAwakeDefault);
    GameObject& floor = Make("floor", Vector2f(0, 0), "EdgeCollider2D");
    // Four points make three edges: -3 to -0.2, -0.2 to 0.2, and 0.2 to 3. The crate, 2 wide and
    // centred on x = 0, spans -1 to 1 and so rests on all three at once.
    const Vector2f points[] = {{-3, 0}, {-0.2f, 0}, {0.2f, 0}, {3, 0}};
    ASSERT_TRUE(floor.QueryComponent<EdgeCollider2D>()->SetPoints(points, 4));
    ASSERT_EQ(3u, floor.QueryComponent<EdgeCollider2D>()->GetShapes().size());
    Probe(floor);
    GameObject& crate = Crate("crate", Vector2f(0, 1));
    crate.QueryComponent<BoxCollider2D>()->SetSize(Vector2f(2, 1));
    Probe(crate);
    Step(60);
    // The record is looked up by the two colliders, not by fixtures, so the three edge contacts
    // must be counted in this one entry. It is read before the crate is moved off.
    const ContactRecord2D* record = GetCollisionListener2D()->FindRecord(floor.QueryComponent<Collider2D>(), crate.QueryComponent<Collider2D>());
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(3, record->touchingCount);
    // Lifted to y = 5, the crate cannot fall back onto the floor within two steps, so no second
    // enter can follow the exit.
    static_cast<Transform*>(crate.GetTransform())->SetPosition(Vector3f(0, 5, 0));
    Step(2);
    EXPECT_EQ((std::vector<std::string>{"OnCollisionEnter2D floor", "OnCollisionStay2D floor", "OnCollisionExit2D floor"}),
              FoldedLog("crate"));
}

// A rebuilt collider that still touches goes on staying: no new enter.
TEST_F(Contacts2DTests, ResizingATouchingColliderKeepsTheContactStaying)
{
    GameObject& wall = Make("wall", Vector2f(0, 0), "BoxCollider2D");
    wall.QueryComponent<BoxCollider2D>()->SetIsTrigger(true);
    // A crate one unit wide has its left edge at x = 0.1. The wall reaches 0.75 after the first
    // resize, so they still overlap, and 0.05 after the second, so they are apart.
    GameObject& crate = Crate("crate", Vector2f(0.6f, 0));
    Probe(crate);
    Step(2);
    wall.QueryComponent<BoxCollider2D>()->SetSize(Vector2f(1.5f, 1.5f));
    Step(2);
    // An exit and new enter caused by the rebuild would both survive the folding and show up here.
    EXPECT_EQ((std::vector<std::string>{"OnTriggerEnter2D wall", "OnTriggerStay2D wall"}), FoldedLog("crate"));
    wall.QueryComponent<BoxCollider2D>()->SetSize(Vector2f(0.1f, 0.1f));
    Step(1);
    EXPECT_EQ("OnTriggerExit2D wall", FoldedLog("crate").back());
}

// A body whose own collision message deactivates it, and tries to destroy
// it at once: the destruction waits (refused), the body leaves the world,
// the other side still hears of the contact, and later steps run on.
TEST_F(Contacts2DTests, ABodyRemovedInsideItsOwnCollisionMessageLeavesSafely)
{
    for (bool changeStops : {false, true})
    {
        SCOPED_TRACE(changeStops ? "change stops callbacks" : "callbacks go on");
        // Set before the objects are made, so the whole run of this pass uses one setting.
        m_Settings->m_ChangeStopsCallbacks = changeStops;
        Physics2DLog().clear();
        GameObject& wall = Make("wall", Vector2f(0, 0), "BoxCollider2D");
        Probe(wall);
        GameObject& crate = Crate("crate", Vector2f(-2, 0));
        Physics2DProbe& probe = Probe(crate);
        // The probe runs its reaction when the named message reaches it. This happens inside the
        // step, while contacts are still being reported.
        probe.reactTo = "OnCollisionEnter2D";
        probe.reaction = [](Physics2DProbe& self) {
            DestroyObjectWithChecks(&self.GetGameObject(), false);
            self.GetGameObject().Deactivate(kNormalDeactivate);
        };
        crate.QueryComponent<Rigidbody2D>()->SetVelocity(Vector2f(8, 0));
        {
            // The capture spans just the step that should raise the refusal, and the count is read
            // while it is still alive. Exactly one report also shows that the reaction ran once.
            Physics2DReportCapture capture;
            Step(30);
            EXPECT_EQ(1, Physics2DReportCapture::Count("Destroying GameObjects immediately is not permitted"));
        }
        // The object itself still exists, as the destruction was refused, but deactivating it has
        // taken its Box2D body away.
        EXPECT_EQ(nullptr, crate.QueryComponent<Rigidbody2D>()->GetBody());
        // In both settings the crate hears its enter and nothing more: no stay or exit follows
        // once it is inactive.
        EXPECT_EQ(std::vector<std::string>{"OnCollisionEnter2D wall"}, FoldedLog("crate"));
        // With changes stopping callbacks, nothing of the pair is sent after
        // the crate took itself away.
        if (changeStops)
            EXPECT_EQ("crate OnCollisionEnter2D wall", Physics2DLog().back());
        else
            EXPECT_EQ(std::vector<std::string>{"OnCollisionEnter2D crate"}, FoldedLog("wall"));
        DestroyGameObjectHierarchy(crate);
        // The wall is still there while these steps run, so a contact record that outlived the
        // crate would be found by the count.
        Step(3);
        EXPECT_EQ(0u, GetCollisionListener2D()->GetRecordCount());
        DestroyGameObjectHierarchy(wall);
        m_Objects.clear();
    }
}

// Bodies that fall asleep while touching stop hearing stays, and get no exit.
TEST_F(Contacts2DTests, SleepingPairsStopStayingWithoutAnExit)
{
    m_Settings->m_Gravity = Vector2f(0, -10);
    m_Settings->AwakeAfterLoad(kAwakeDefault);
    GameObject& slab = Crate("slab", Vector2f(0, 0));
    slab.QueryComponent<Rigidbody2D>()->SetIsKinematic(true);
    slab.QueryComponent<BoxCollider2D>()->SetSize(Vector2f(10, 1));
    // The crate's underside starts at y = 1, half a unit above the slab's top at 0.5, so it has to
    // land before it can come to rest.
    GameObject& crate = Crate("crate", Vector2f(0, 1.5f));
    Probe(crate);
    Step(240);
    // Sleep is asserted first, so that the silence checked below is put down to sleeping and not
    // to a pair that parted.
    ASSERT_TRUE(crate.QueryComponent<Rigidbody2D>()->IsSleeping());
    // Drops the enter and the stays heard while the crate was still awake. From here a single stay
    // or exit would fail the test.
    Physics2DLog().clear();
    Step(10);
    EXPECT_TRUE(Physics2DLog().empty());
}

// A listener that comes while a pair touches hears it stay from the next
// step on (no enter: that went unheard); one that goes hears no more.
TEST_F(Contacts2DTests, AListenerComingOrGoingDuringAContactIsHeededAtTheNextStep)
{
    m_Settings->m_Gravity = Vector2f(0, -10);
    m_Settings->AwakeAfterLoad(kAwakeDefault);
    Ground(Vector2f(0, 0), Vector2f(10, 1));
    GameObject& crate = Crate("crate", Vector2f(0, 1));
    Step(20);
    // The pair may already touch, but nobody has a probe yet, so nothing is written.
    EXPECT_TRUE(Physics2DLog().empty());
    Physics2DProbe& probe = Probe(crate);
    Step(2);
    // Exact equality rules out an enter before the stay, even though this probe has never been
    // sent one.
    EXPECT_EQ(std::vector<std::string>{"OnCollisionStay2D ground"}, FoldedLog("crate"));
    DestroyObjectWithChecks(&probe, true);
    Physics2DLog().clear();
    Step(2);
    EXPECT_TRUE(Physics2DLog().empty());
}

// Layers that do not collide pass through each other; ignored pairs too.
TEST_F(Contacts2DTests, TheLayerMatrixAndIgnoredPairsKeepPairsApart)
{
    GameObject& wall = Make("wall", Vector2f(0, 0), "BoxCollider2D");
    GameObject& crate = Crate("crate", Vector2f(-2, 0));
    Probe(crate);
    crate.SetLayer(8);
    // The matrix has one row of bits per layer, and the pair is cleared from both sides: bit 0 in
    // row 8 and bit 8 in row 0.
    m_Settings->m_LayerCollisionMatrix[8] &= ~1u;
    m_Settings->m_LayerCollisionMatrix[0] &= ~(1u << 8);
    crate.QueryComponent<Rigidbody2D>()->SetVelocity(Vector2f(6, 0));
    Step(60);
    EXPECT_TRUE(Physics2DLog().empty());
    // A silent log alone could also mean a blocked body. Having started at x = -2, the crate can
    // only be beyond 2 if it went through the wall.
    EXPECT_GT(crate.QueryComponent<Rigidbody2D>()->GetBody()->GetPosition().x, 2.0f);

    // All 32 rows get all bits back and the crate returns to layer 0, so in the second run only
    // the ignored pair can keep the two apart.
    m_Settings->m_LayerCollisionMatrix.assign(32, 0xFFFFFFFFu);
    crate.SetLayer(0);
    Manager().IgnoreCollision(*wall.QueryComponent<Collider2D>(), *crate.QueryComponent<Collider2D>(), true);
    crate.QueryComponent<Rigidbody2D>()->GetBody()->SetTransform(b2Vec2(-2, 0), 0);
    crate.QueryComponent<Rigidbody2D>()->SetVelocity(Vector2f(6, 0));
    Step(60);
    EXPECT_TRUE(Physics2DLog().empty());
    DestroyObjectWithChecks(wall.QueryComponent<Collider2D>(), true);
    EXPECT_FALSE(Manager().IsIgnoredPair(crate.QueryComponent<Collider2D>(), crate.QueryComponent<Collider2D>()));
}
} // namespace Contacts2DTestsFile
