/*
 * Small physics scenes are built, stepped with a fixed time step and then judged by two things:
 * where the bodies ended up, and which lines the event callback wrote. KitScene owns a scene whose
 * filter shader asks for touch notifications and whose events go to an EventLog, which turns them
 * into text that tests compare in order. A test creates its actors, calls Step, reads poses and
 * log lines, and often clears the log before the next phase. The cooking tests check mesh and hull
 * building, partly without a scene, and the memory test compares allocator totals around a scene's
 * lifetime.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "Platform/PhysicsKit/PhysicsKit.h"
#include "Core/Allocator/BaseAllocator.h"
#include "Core/Allocator/MemoryManager.h"

namespace PhysicsKitSceneTestsFile
{
using namespace PhysicsKit;

namespace
{
// Sets the position alone; the rotation stays as Pose's default constructor leaves it.
Pose At(float x, float y, float z)
{
    Pose pose;
    pose.p = Vector3f(x, y, z);
    return pose;
}

// Turns callbacks into text lines in the order they arrive. Apart from removed trigger pairs, the
// names come from userData, so a shape that can be reported here needs a C string there that
// outlives it.
struct EventLog : SimulationEventCallback
{
    std::vector<std::string> lines;
    // Shapes a removed pair names by the name given here.
    std::vector<std::pair<const Shape*, std::string>> namedWhenRemoved;
    void OnContact(const ContactPairHeader&, const ContactPair* pairs, uint32_t count) override
    {
        for (uint32_t i = 0; i < count; ++i)
        {
            // The events value is compared whole, not bit by bit: what is neither exactly found
            // nor exactly persists is written as lost.
            const char* what = pairs[i].events == kPairNotifyTouchFound      ? "found"
                               : pairs[i].events == kPairNotifyTouchPersists ? "persists"
                                                                             : "lost";
            // The kit's order of the two shapes is its own: names are sorted.
            std::string a = static_cast<const char*>(pairs[i].shapes[0]->userData);
            std::string b = static_cast<const char*>(pairs[i].shapes[1]->userData);
            if (b < a)
                std::swap(a, b);
            // A box meeting the ground at four points gives "contact found box-ground points 4".
            // The point count ends the line so that tests can match the part before it by prefix.
            lines.push_back(std::string("contact ") + what + " " + a + "-" + b + " points " + std::to_string(pairs[i].points.size()));
        }
    }
    void OnTrigger(const TriggerPair* pairs, uint32_t count) override
    {
        for (uint32_t i = 0; i < count; ++i)
            if (pairs[i].removedShape)
            {
                // The shapes may be gone: their addresses are only keys.
                std::string line = "trigger removed";
                // With nothing registered in namedWhenRemoved the line stays a bare "trigger
                // removed"; with a match it becomes, say, "trigger removed m3". An address
                // registered twice would add both names, so stale entries have to be cleared.
                for (const auto& [shape, name] : namedWhenRemoved)
                    if (shape == pairs[i].otherShape)
                        line += " " + name;
                lines.push_back(line);
            }
            else
                lines.push_back(std::string("trigger ") + (pairs[i].status == kPairNotifyTouchFound ? "found " : "lost ") +
                                static_cast<const char*>(pairs[i].triggerShape->userData) + "-" +
                                static_cast<const char*>(pairs[i].otherShape->userData));
    }
    // Matches the whole line, so a contact line has to include its point count.
    bool Has(const std::string& line) const { return std::find(lines.begin(), lines.end(), line) != lines.end(); }
    size_t Count(const std::string& prefix) const
    {
        // rfind with position 0 can match nowhere but at the start, which makes this a test for
        // "begins with" that does not search the rest of the line.
        return std::count_if(lines.begin(), lines.end(), [&](const std::string& l) { return l.rfind(prefix, 0) == 0; });
    }
};

// Every pair asks for all notifications; word2 bit 0 of either shape
// suppresses the pair.
uint32_t TestFilterShader(uint32_t, const FilterData& d0, uint32_t, const FilterData& d1, uint32_t& pairFlags, void*)
{
    // One marked shape is enough: word2 values 1 and 0 combine to 1 and the pair is dropped before
    // any notification is asked for.
    if ((d0.word2 | d1.word2) & 1)
        return kFilterSuppress;
    // The flags are added to those the scene passed in, so its own presets for the pair survive.
    pairFlags |= kPairNotifyTouchFound | kPairNotifyTouchPersists | kPairNotifyTouchLost | kPairNotifyContactPoints;
    return kFilterDefault;
}

struct KitScene : testing::Test
{
    // This runs while the fixture is still being constructed, as the initialiser of scene, so it
    // must not touch any member.
    SceneDesc Desc()
    {
        SceneDesc desc;
        desc.filterShader = &TestFilterShader;
        return desc;
    }
    Scene scene{Desc()};
    Material material;
    EventLog log;
    KitScene() { scene.SetSimulationEventCallback(&log); }

    Shape* Ground(const char* name = "ground")
    {
        RigidActor* ground = scene.CreateStaticActor(At(0, -0.5f, 0));
        // Half extents of 0.5 around a centre at -0.5 put the top face at y = 0. A body's resting
        // height is therefore its own half height.
        Shape* shape = ground->CreateShape(Geometry::Box(Vector3f(20, 0.5f, 20)), &material);
        shape->userData = const_cast<char*>(name);
        return shape;
    }
    RigidActor* Box(const char* name, float y)
    {
        RigidActor* box = scene.CreateDynamicActor(At(0, y, 0));
        Shape* shape = box->CreateShape(Geometry::Box(Vector3f(0.5f, 0.5f, 0.5f)), &material);
        shape->userData = const_cast<char*>(name);
        // The mass is worked out from the shapes, so this comes after CreateShape. A unit cube at
        // density 1 weighs 1.
        box->UpdateMassAndInertia(1.0f);
        return box;
    }
    // Advances count * 0.02 seconds, so Step(50) is one second. Simulate and FetchResults go in
    // pairs, and tests read poses and log lines after the last fetch.
    void Step(int count)
    {
        for (int i = 0; i < count; ++i)
        {
            scene.Simulate(0.02f);
            scene.FetchResults();
        }
    }
};

TEST_F(KitScene, FallingBoxRestsOnGroundAndReportsFoundThenPersists)
{
    Ground();
    RigidActor* box = Box("box", 3.0f);
    // Falling from 3 to 0.5 takes about sqrt(2 * 2.5 / 9.81) = 0.71 s, some 36 of the 100 steps.
    // The rest of them let the box settle and produce the persists lines.
    Step(100);
    EXPECT_NEAR(box->GetGlobalPose().p.y, 0.5f, 0.05f);
    ASSERT_GE(log.lines.size(), 2u);
    // Only the start of the line is compared, because the number of contact points in the first
    // touch is not fixed.
    EXPECT_EQ(log.lines[0].rfind("contact found box-ground", 0), 0u) << log.lines[0];
    EXPECT_EQ(log.Count("contact found"), 1u);
    EXPECT_GT(log.Count("contact persists"), 0u);

    log.lines.clear();
    // Teleporting the box away ends the touch without a bounce; the next step has to notice it and
    // report the loss with no points.
    box->SetGlobalPose(At(0, 5, 0));
    Step(1);
    EXPECT_TRUE(log.Has("contact lost box-ground points 0"));
}

TEST_F(KitScene, SuppressedPairFallsThroughAndReportsNothing)
{
    Ground();
    RigidActor* box = Box("box", 1.0f);
    FilterData data;
    data.word2 = 1;
    // The word is set before the first step, so the pair already carries it when the shader is
    // first asked.
    box->GetShapes()[0]->SetSimulationFilterData(data);
    // 1.2 s of free fall covers about 7 units, which puts the box far below the limit of -1 if the
    // ground does not hold it.
    Step(60);
    EXPECT_LT(box->GetGlobalPose().p.y, -1.0f);
    EXPECT_TRUE(log.lines.empty());
}

TEST_F(KitScene, ResetFilteringAsksTheShaderAgain)
{
    Ground();
    RigidActor* box = Box("box", 0.6f);
    Step(20);
    EXPECT_NEAR(box->GetGlobalPose().p.y, 0.5f, 0.05f);
    FilterData data;
    data.word2 = 1;
    // Changing the filter data alone does not disturb a pair that already exists: the shader's
    // earlier answer stays in force and the box goes on resting.
    box->GetShapes()[0]->SetSimulationFilterData(data);
    Step(20);
    EXPECT_NEAR(box->GetGlobalPose().p.y, 0.5f, 0.05f) << "cached until the pair is filtered again";
    // Throws away the remembered answer. The shader now sees word2 = 1 and suppresses the pair,
    // and 0.6 s of falling takes the box about 1.8 down from 0.5, well under 0.
    scene.ResetFiltering(box);
    Step(30);
    EXPECT_LT(box->GetGlobalPose().p.y, 0.0f);
}

TEST_F(KitScene, BoxFallingThroughTriggerReportsFoundThenLost)
{
    RigidActor* volume = scene.CreateStaticActor(At(0, 0, 0));
    // The volume spans -1 to 1 on each axis. The box, with its bottom at 1.5, starts above it, so
    // the found event has to come from the fall.
    Shape* trigger = volume->CreateShape(Geometry::Box(Vector3f(1, 1, 1)), &material);
    trigger->SetTrigger(true);
    trigger->userData = const_cast<char*>("volume");
    RigidActor* box = Box("box", 2.0f);
    Step(100);
    EXPECT_LT(box->GetGlobalPose().p.y, -2.0f) << "triggers do not stop bodies";
    // Exactly two lines also proves that a trigger pair gives no persists line and no contact
    // line, although the shader asks for them.
    ASSERT_EQ(log.lines.size(), 2u);
    EXPECT_EQ(log.lines[0], "trigger found volume-box");
    EXPECT_EQ(log.lines[1], "trigger lost volume-box");
}

TEST_F(KitScene, KinematicActorEntersStaticTrigger)
{
    RigidActor* volume = scene.CreateStaticActor(At(0, 0, 0));
    Shape* trigger = volume->CreateShape(Geometry::Box(Vector3f(1, 1, 1)), &material);
    trigger->SetTrigger(true);
    trigger->userData = const_cast<char*>("volume");
    RigidActor* mover = scene.CreateDynamicActor(At(5, 0, 0));
    mover->SetKinematic(true);
    mover->CreateShape(Geometry::Sphere(0.5f), &material)->userData = const_cast<char*>("mover");
    // At x = 5 with radius 0.5 the mover is well outside the volume, which ends at x = 1.
    Step(2);
    mover->SetKinematicTarget(At(0, 0, 0));
    Step(2);
    EXPECT_TRUE(log.Has("trigger found volume-mover"));
    // Releasing the actor while it is still inside ends the pair as removed rather than lost. The
    // event is looked for after one more step, and no name follows because none was registered.
    scene.ReleaseActor(mover);
    Step(1);
    EXPECT_TRUE(log.Has("trigger removed"));
}

// Eight bodies enter a trigger one step after another and leave it in one
// step: they are lost in the order they were met, whatever the order of the
// shapes' addresses; and when the trigger goes, its pairs go in that order too.
TEST_F(KitScene, PairsLostInOneStepGoInTheOrderTheyWereMet)
{
    static const char* const kNames[] = {"m0", "m1", "m2", "m3", "m4", "m5", "m6", "m7"};
    for (bool releaseTheTrigger : {false, true})
    {
        SCOPED_TRACE(releaseTheTrigger ? "the trigger is released" : "the bodies leave");
        RigidActor* volume = scene.CreateStaticActor(At(0, 0, 0));
        // Reaches from -4 to 4, wide enough to hold all eight movers at once.
        Shape* trigger = volume->CreateShape(Geometry::Box(Vector3f(4, 4, 4)), &material);
        trigger->SetTrigger(true);
        trigger->userData = const_cast<char*>("volume");
        std::vector<RigidActor*> movers;
        for (int i = 0; i < 8; ++i)
        {
            // The waiting places run from x = 20 to x = 41, clear of the volume and of each other.
            movers.push_back(scene.CreateDynamicActor(At(20.0f + 3.0f * float(i), 0, 0)));
            movers.back()->SetKinematic(true);
            Shape* shape = movers.back()->CreateShape(Geometry::Sphere(0.25f), &material);
            shape->userData = const_cast<char*>(kNames[i]);
            // The name is tied to the address now, because userData can't be read once the shape
            // may be gone.
            log.namedWhenRemoved.emplace_back(shape, kNames[i]);
        }
        Step(1);
        std::vector<std::string> found, lost;
        for (int i = 0; i < 8; ++i)
        {
            // Places run from -2 for mover 0 to 1.5 for mover 7, all inside. Moving one body per
            // step is what fixes the order in which the pairs are met.
            movers[size_t(i)]->SetKinematicTarget(At(-2.0f + 0.5f * float(i), 0, 0));
            Step(1);
            found.push_back(std::string("trigger found volume-") + kNames[i]);
            lost.push_back(std::string(releaseTheTrigger ? "trigger removed " : "trigger lost volume-") + kNames[i]);
        }
        // The whole log is compared, so a stray contact or an early loss fails here too.
        EXPECT_EQ(log.lines, found);
        log.lines.clear();
        if (releaseTheTrigger)
            scene.ReleaseActor(volume);
        else
            for (int i = 0; i < 8; ++i)
                movers[size_t(i)]->SetKinematicTarget(At(10, 0, 0));
        // Either way all eight pairs end within this one step: by the release of the trigger, or
        // by the movers going to x = 10, beyond its edge at 4.
        Step(1);
        EXPECT_EQ(log.lines, lost);
        log.lines.clear();
        // Both rounds share one scene, so the volume has to go here unless this round has already
        // released it.
        if (!releaseTheTrigger)
            scene.ReleaseActor(volume);
        for (RigidActor* mover : movers)
            scene.ReleaseActor(mover);
        // Lets the removals from the cleanup be reported now, so that they are wiped with the rest
        // instead of leaking into the next round.
        Step(1);
        log.lines.clear();
        // A shape made in the next round may get an address used in this one; an old entry would
        // then add a wrong name.
        log.namedWhenRemoved.clear();
    }
}

// A trigger carried by a moving body (the deer's air bar) meets a static
// trigger volume (the water): the pair is found and lost like any other.
TEST_F(KitScene, KinematicTriggerEntersAndLeavesStaticTrigger)
{
    RigidActor* volume = scene.CreateStaticActor(At(0, 0, 0));
    Shape* water = volume->CreateShape(Geometry::Box(Vector3f(1, 1, 1)), &material);
    water->SetTrigger(true);
    water->userData = const_cast<char*>("water");
    RigidActor* carried = scene.CreateDynamicActor(At(5, 0, 0));
    carried->SetKinematic(true);
    Shape* bar = carried->CreateShape(Geometry::Sphere(0.5f), &material);
    bar->SetTrigger(true);
    bar->userData = const_cast<char*>("bar");
    Step(2);
    EXPECT_TRUE(log.lines.empty());
    carried->SetKinematicTarget(At(0, 0, 0));
    Step(2);
    ASSERT_EQ(log.Count("trigger found"), 1u);
    // Both shapes are triggers, so either may be reported as the trigger of the pair. Unlike
    // contact names, trigger names are not sorted by the log.
    EXPECT_TRUE(log.Has("trigger found water-bar") || log.Has("trigger found bar-water"));
    carried->SetKinematicTarget(At(5, 0, 0));
    Step(2);
    EXPECT_EQ(log.Count("trigger lost"), 1u);
    EXPECT_EQ(log.Count("contact"), 0u) << "two triggers never touch as solids";
}

TEST_F(KitScene, FilterShaderSeesTriggerAndKinematicAttributes)
{
    struct Seen
    {
        std::vector<uint32_t> attributes;
    } seen;
    SceneDesc desc;
    desc.filterShaderData = &seen;
    // The lambda captures nothing, since it has to convert to a plain function pointer. The record
    // reaches it through filterShaderData, which comes back as the last argument.
    desc.filterShader = [](uint32_t a0, const FilterData&, uint32_t a1, const FilterData&, uint32_t& flags, void* data) -> uint32_t
    {
        // Joining both attribute words makes the check independent of which shape comes first.
        static_cast<Seen*>(data)->attributes.push_back(a0 | a1);
        // On entry the flags hold the scene's preset for the kind of pair: touch found and lost
        // for a trigger, solving and detection for a solid contact.
        EXPECT_TRUE(flags == (kPairNotifyTouchFound | kPairNotifyTouchLost) || flags == (kPairSolveContact | kPairDetectDiscreteContact));
        return kFilterDefault;
    };
    Scene local(desc);
    RigidActor* volume = local.CreateStaticActor(At(0, 0, 0));
    volume->CreateShape(Geometry::Box(Vector3f(1, 1, 1)), &material)->SetTrigger(true);
    RigidActor* mover = local.CreateDynamicActor(At(0, 0, 0));
    mover->SetKinematic(true);
    mover->CreateShape(Geometry::Sphere(0.5f), &material);
    local.Simulate(0.02f);
    local.FetchResults();
    // One overlapping pair in one step asks the shader once.
    ASSERT_EQ(seen.attributes.size(), 1u);
    // The mover accounts for the dynamic and kinematic bits, the static volume for the trigger
    // bit.
    EXPECT_EQ(seen.attributes[0], kFilterObjectDynamic | kFilterObjectKinematic | kFilterObjectTrigger);
}

TEST_F(KitScene, ActorsAreCountedByKind)
{
    Ground();
    Box("a", 1);
    Box("b", 3);
    // The first argument asks for static actors, the second for dynamic ones: the ground is the
    // one static actor, the two boxes are the dynamic ones.
    EXPECT_EQ(scene.GetActorCount(true, false), 1u);
    EXPECT_EQ(scene.GetActorCount(false, true), 2u);
    EXPECT_EQ(scene.GetActors(true, true).size(), 3u);
}

TEST_F(KitScene, LockedAxesAndDisabledGravity)
{
    RigidActor* box = Box("box", 3.0f);
    box->SetGravityEnabled(false);
    Step(10);
    EXPECT_FLOAT_EQ(box->GetGlobalPose().p.y, 3.0f);
    box->SetGravityEnabled(true);
    // Gravity is back on at this point, so the unchanged height is due to the lock alone.
    box->SetLockFlags(kLockLinearY);
    Step(10);
    EXPECT_FLOAT_EQ(box->GetGlobalPose().p.y, 3.0f);
    box->SetLockFlags(0);
    // VelocityChange adds to the velocity directly, whatever the mass. The locks are cleared
    // first, and x is checked because gravity, acting along y, does not alter it.
    box->AddForce(Vector3f(2, 0, 0), ForceMode::VelocityChange);
    Step(1);
    EXPECT_NEAR(box->GetLinearVelocity().x, 2.0f, 1e-4f);
}

TEST(PhysicsKitCooking, DropsDegenerateAndOutOfRangeTriangles)
{
    const Vector3f vertices[] = {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}, {2, 0, 0}};
    // In order: a repeated vertex, an index past the four vertices, a sound triangle, and three
    // points on one line with no area. Only the third triangle survives.
    const uint32_t indices[] = {0, 1, 1, /**/ 0, 1, 9, /**/ 0, 2, 1, /**/ 0, 1, 3};
    // The last argument counts indices, not triangles: 12 indices are 4 triangles.
    std::unique_ptr<TriangleMesh> mesh = Cooking::CookTriangleMesh(vertices, 4, indices, 12);
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->GetTriangleCount(), 1u);
    // The remap leads from a kept triangle back to its place in the input: kept triangle 0 was
    // input triangle 2.
    EXPECT_EQ(mesh->GetTrianglesRemap(), std::vector<uint32_t>{2});
    const uint32_t nothing[] = {0, 1, 1};
    // When no triangle is left the result is null, not an empty mesh.
    EXPECT_EQ(Cooking::CookTriangleMesh(vertices, 4, nothing, 3), nullptr);
}

TEST(PhysicsKitCooking, ConvexHullKeepsTheCornersAndItsVolume)
{
    // A unit cube's corners, an inner point and a repeated corner.
    std::vector<Vector3f> points;
    for (int i = 0; i < 8; ++i)
        points.push_back(Vector3f(i & 1 ? 0.5f : -0.5f, i & 2 ? 0.5f : -0.5f, i & 4 ? 0.5f : -0.5f));
    points.push_back(Vector3f(0.1f, 0.0f, 0.2f));
    // Ten points go in: the inner one and the copy of corner 3 must both vanish to leave eight
    // vertices.
    points.push_back(points[3]);
    std::unique_ptr<ConvexMesh> hull = Cooking::CookConvexMesh(points.data(), uint32_t(points.size()));
    ASSERT_NE(hull, nullptr);
    EXPECT_EQ(hull->GetVertices().size(), 8u);
    EXPECT_NEAR(hull->GetVolume(), 1.0f, 1e-4f);

    // Points in one plane span no volume.
    const Vector3f flat[] = {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}, {1, 0, 1}, {0.5f, 0, 0.5f}};
    EXPECT_EQ(Cooking::CookConvexMesh(flat, 5), nullptr);
    // Three points can't enclose a volume whatever their position, so this is refused as well.
    EXPECT_EQ(Cooking::CookConvexMesh(flat, 3), nullptr);
}

TEST(PhysicsKitCooking, ConvexBodyRestsOnTheGroundAtItsScaledHeight)
{
    SceneDesc desc;
    desc.filterShader = &TestFilterShader;
    Scene scene(desc);
    Material material;
    RigidActor* ground = scene.CreateStaticActor(At(0, -0.5f, 0));
    ground->CreateShape(Geometry::Box(Vector3f(20, 0.5f, 20)), &material);

    std::vector<Vector3f> points;
    for (int i = 0; i < 8; ++i)
        points.push_back(Vector3f(i & 1 ? 0.5f : -0.5f, i & 2 ? 0.5f : -0.5f, i & 4 ? 0.5f : -0.5f));
    std::unique_ptr<ConvexMesh> hull = Cooking::CookConvexMesh(points.data(), 8);
    ASSERT_NE(hull, nullptr);
    RigidActor* body = scene.CreateDynamicActor(At(0, 3, 0));
    body->CreateShape(Geometry::Convex(hull.get(), Vector3f(1, 2, 1)), &material);
    body->UpdateMassAndInertia(1.0f);
    // The unit cube stretched by 2 along y has volume 2, so density 1 gives mass 2. The scale must
    // therefore reach the mass as well as the collision shape.
    EXPECT_NEAR(body->GetMass(), 2.0f, 1e-3f);
    // Four seconds in all; the drop from 3 to 1 takes about 0.64 s and the remainder is for
    // settling.
    for (int i = 0; i < 240; ++i)
    {
        scene.Simulate(1.0f / 60.0f);
        scene.FetchResults();
    }
    // Scaled to 2 units tall, its centre rests 1 unit above the ground.
    EXPECT_NEAR(body->GetGlobalPose().p.y, 1.0f, 0.05f);
}
} // namespace

TEST_F(KitScene, TheWorldSolvesWithTheLargestCountItsAwakeBodiesAsk)
{
    Ground();
    RigidActor* a = Box("a", 1.0f);
    RigidActor* b = Box("b", 3.0f);
    a->SetSolverIterationCount(6);
    b->SetSolverIterationCount(20);
    EXPECT_EQ(20, b->GetSolverIterationCount());
    Step(1);
    // The largest request wins: of 6 and 20 it is 20. The counts are neither added nor averaged.
    EXPECT_EQ(20, scene.GetSolverIterationCount());
    // Sleeping and kinematic bodies ask for nothing.
    b->PutToSleep();
    Step(1);
    EXPECT_EQ(6, scene.GetSolverIterationCount());
    // Takes away the last request above zero: a is kinematic and no longer counts, while b is
    // woken but asks for 0. The scene then reports 1 rather than 0.
    a->SetKinematic(true);
    b->SetSolverIterationCount(0);
    b->WakeUp();
    Step(1);
    EXPECT_EQ(1, scene.GetSolverIterationCount());
}

TEST(PhysicsKitMemory, BulletAllocatesUnderThePhysicsLabelAndGivesItAllBack)
{
    BaseAllocator* allocator = GetMemoryManager().GetAllocator(kMemPhysics);
    ASSERT_NE(nullptr, allocator);
    // The label may already hold memory from elsewhere, so the test compares with this starting
    // amount and not with zero.
    const size_t before = allocator->GetAllocatedMemorySize();
    {
        // The inner block makes the scene's destructor run before the final comparison. The braces
        // matter: with round brackets the line would declare a function.
        Scene scene{SceneDesc()};
        Material material;
        RigidActor* box = scene.CreateDynamicActor(At(0, 1, 0));
        box->CreateShape(Geometry::Box(Vector3f(0.5f, 0.5f, 0.5f)), &material);
        scene.Simulate(0.02f);
        scene.FetchResults();
        EXPECT_GT(allocator->GetAllocatedMemorySize(), before);
    }
    EXPECT_EQ(before, allocator->GetAllocatedMemorySize());
}
// A damping of 1 slows a sliding body to about e^-1 of its speed in a
// second; it does not stop it.
TEST_F(KitScene, ADampingOfOneSlowsASlidingBodyWithoutStoppingIt)
{
    RigidActor* box = Box("box", 0.0f);
    box->SetGravityEnabled(false);
    box->SetDamping(1.0f, 0.05f);
    box->SetLinearVelocity(Vector3f(4, 0, 0));
    // Fifty steps are one second, after which 4 * e^-1 = 1.47 of the speed should remain.
    Step(50);
    EXPECT_NEAR(box->GetLinearVelocity().x, 4.0f * std::exp(-1.0f), 0.1f);
    // The distance covered in that second is about 4 * (1 - 0.37) = 2.5; a body stopped at once
    // would stay near 0.
    EXPECT_GT(box->GetGlobalPose().p.x, 2.0f);
}

// A box sliding on the ground slows by the pair's friction: the first
// shape's material of each actor, combined by the stronger of the two modes
// (the product of the objects' own frictions where one has no material).
TEST_F(KitScene, ASlidingBoxSlowsByThePairsCombinedFriction)
{
    struct Case
    {
        const char* name;
        float ground, box;
        CombineMode groundMode, boxMode;
        bool materialLater; // given after the shape was made
        bool compound;      // the box's shape off its origin, a second shape beside
        bool noMaterial;    // the box's shape made without one (Bullet's own 0.5)
        float expected;
    };
    // The expected values follow from the winning mode: average (0.2 + 0.6) / 2 = 0.4, multiply
    // 0.2 * 0.5 = 0.1, compound (0.1 + 0.5) / 2 = 0.3. Without a material it is 0.4 * 0.5 = 0.2.
    // The rows with two modes show max and min beating average, and multiply beating min.
    const Case cases[] = {
        {"average", 0.2f, 0.6f, CombineMode::Average, CombineMode::Average, false, false, false, 0.4f},
        {"max wins", 0.2f, 0.6f, CombineMode::Max, CombineMode::Average, false, false, false, 0.6f},
        {"multiply over min", 0.2f, 0.5f, CombineMode::Multiply, CombineMode::Min, false, false, false, 0.1f},
        {"min", 0.2f, 0.5f, CombineMode::Min, CombineMode::Average, false, false, false, 0.2f},
        {"given later", 0.5f, 0.5f, CombineMode::Average, CombineMode::Average, true, false, false, 0.5f},
        {"compound", 0.1f, 0.5f, CombineMode::Average, CombineMode::Average, false, true, false, 0.3f},
        {"no material", 0.4f, 0.0f, CombineMode::Average, CombineMode::Average, false, false, true, 0.2f},
    };
    const float v0 = 5.0f, seconds = 0.4f;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Scene local{Desc()};
        Material groundMaterial, boxMaterial, slippery;
        groundMaterial.dynamicFriction = c.ground;
        groundMaterial.frictionCombine = c.groundMode;
        boxMaterial.dynamicFriction = c.box;
        boxMaterial.frictionCombine = c.boxMode;
        slippery.dynamicFriction = 0.0f;
        local.CreateStaticActor(At(0, -0.5f, 0))->CreateShape(Geometry::Box(Vector3f(50, 0.5f, 50)), &groundMaterial);
        // In the compound case the body's origin lies on the ground and the shape sits 0.5 above
        // it, so the box bottom is at y = 0 either way.
        RigidActor* box = local.CreateDynamicActor(At(0, c.compound ? 0.0f : 0.5f, 0));
        // Starting with the slippery material makes a missed change visible: the average would be
        // 0.25 instead of 0.5, far outside the tolerance.
        Material* first = c.noMaterial ? nullptr : c.materialLater ? &slippery : &boxMaterial;
        Shape* shape = box->CreateShape(Geometry::Box(Vector3f(0.5f, 0.5f, 0.5f)), first, c.compound ? At(0, 0.5f, 0) : Pose());
        // The second shape has zero friction. If its material took part, the result would fall
        // away from 0.3.
        if (c.compound)
            box->CreateShape(Geometry::Box(Vector3f(0.5f, 0.5f, 0.5f)), &slippery, At(1, 0.5f, 0));
        if (c.materialLater)
            shape->SetMaterial(&boxMaterial);
        box->UpdateMassAndInertia(1.0f);
        // Lets the contact with the ground settle before the push, so that friction acts from the
        // start of the measured time.
        for (int i = 0; i < 10; ++i)
        {
            local.Simulate(0.02f);
            local.FetchResults();
        }
        box->SetLinearVelocity(Vector3f(v0, 0, 0));
        // Adding 0.5 rounds to the nearest whole number, so a quotient slightly under 20 still
        // gives 20 steps and not 19.
        for (int i = 0; i < int(seconds / 0.02f + 0.5f); ++i)
        {
            local.Simulate(0.02f);
            local.FetchResults();
        }
        // Sliding friction takes mu * g * t off the speed: at 0.4 that is 0.4 * 9.81 * 0.4 = 1.57,
        // leaving 3.43. The formula holds only while the box still slides; the largest case, 0.6,
        // still leaves about 2.6.
        const float friction = (v0 - box->GetLinearVelocity().x) / (9.81f * seconds);
        EXPECT_NEAR(friction, c.expected, 0.05f);
    }
}

// Bodies share blocks of slots: made and released in any order, each new
// body takes a free slot and every body still falls and rests on its own.
TEST_F(KitScene, BodiesMadeAndReleasedInAnyOrderEachKeepTheirOwnState)
{
    Ground();
    std::vector<RigidActor*> boxes;
    auto add = [&](int i) {
        // Spots form a grid 16 wide with 1.2 between centres, so cubes 0.8 wide never start
        // overlapped: i = 37 gives x = 6.0 and z = 2.4. The height varies with i % 3.
        RigidActor* box = scene.CreateDynamicActor(At(float(i % 16) * 1.2f, 0.5f + float(i % 3), float(i / 16) * 1.2f));
        box->CreateShape(Geometry::Box(Vector3f(0.4f, 0.4f, 0.4f)), &material)->userData = const_cast<char*>("box");
        box->UpdateMassAndInertia(1.0f);
        boxes.push_back(box);
    };
    for (int i = 0; i < 150; ++i)
        add(i);
    // Every other one goes, then as many come back into the holes and past them.
    std::vector<RigidActor*> kept;
    for (size_t i = 0; i < boxes.size(); ++i)
        if (i % 2 == 0)
            scene.ReleaseActor(boxes[i]);
        else
            kept.push_back(boxes[i]);
    boxes = kept;
    for (int i = 150; i < 250; ++i)
        add(i);
    // 75 survivors with odd numbers plus 100 new ones.
    EXPECT_EQ(175u, scene.GetActorCount(false, true));
    Step(100);
    // Each on a spot of its own: resting on the ground, where it was put.
    for (size_t i = 0; i < boxes.size(); ++i)
    {
        // Turns a list index back into the number the box was made with. The first 75 are the odd
        // survivors, so index 10 is spot 21; after them come 150 and up, so index 80 is spot 155.
        const int spot = i < 75 ? int(2 * i + 1) : int(i) + 75;
        const Pose pose = boxes[i]->GetGlobalPose();
        EXPECT_NEAR(pose.p.y, 0.4f, 0.05f) << spot;
        EXPECT_NEAR(pose.p.x, float(spot % 16) * 1.2f, 0.05f) << spot;
        EXPECT_NEAR(pose.p.z, float(spot / 16) * 1.2f, 0.05f) << spot;
    }
}

// A body asleep inside a trigger that is moved off it, or a trigger moved
// off a body, without waking either: the pair is lost all the same, however
// far they went and whether the trigger is static or asleep itself.
TEST_F(KitScene, ASleepingPairMovedApartIsLost)
{
    struct Case
    {
        const char* what;
        float to;
        bool moveTheTrigger;
        bool sleepingTrigger;
    };
    // The edges meet at 1 + 0.5 = 1.5, so a move to 1.56 leaves a gap of just 0.06, while 4.0 is
    // far clear. Both distances are tried because a small gap is easier to miss.
    for (const Case& c : {Case{"trigger moved a little", 1.56f, true, false}, Case{"trigger moved far", 4.0f, true, false},
                          Case{"body moved a little", -1.56f, false, false}, Case{"body moved far", -4.0f, false, false},
                          Case{"body moved off a sleeping trigger", 1.56f, false, true},
                          Case{"sleeping trigger moved off the body", -1.56f, true, true}})
    {
        SCOPED_TRACE(c.what);
        log.lines.clear();
        RigidActor* volume = c.sleepingTrigger ? scene.CreateDynamicActor(At(0, 0, 0)) : scene.CreateStaticActor(At(0, 0, 0));
        Shape* trigger = volume->CreateShape(Geometry::Box(Vector3f(1, 1, 1)), &material);
        trigger->SetTrigger(true);
        trigger->userData = const_cast<char*>("volume");
        // A dynamic volume would otherwise fall away before it is put to sleep.
        if (c.sleepingTrigger)
            volume->SetGravityEnabled(false);
        RigidActor* box = Box("box", 0.0f);
        box->SetGravityEnabled(false);
        Step(2);
        // The pair has to exist before the bodies sleep, or there would be nothing to lose.
        ASSERT_TRUE(log.Has("trigger found volume-box"));
        box->PutToSleep();
        if (c.sleepingTrigger)
            volume->PutToSleep();
        Step(2);
        ASSERT_TRUE(box->IsSleeping());
        EXPECT_FALSE(log.Has("trigger lost volume-box")) << "still inside";
        // The second argument is false so that the move does not wake the body; the loss must be
        // found without its help.
        if (c.moveTheTrigger)
            volume->SetGlobalPose(At(c.to, 0, 0), false);
        else
            box->SetGlobalPose(At(c.to, 0, 0), false);
        Step(2);
        EXPECT_TRUE(log.Has("trigger lost volume-box"));
        EXPECT_EQ(log.Count("trigger lost"), 1u);
        scene.ReleaseActor(box);
        scene.ReleaseActor(volume);
        // Reports what the two releases cause while still in this round; the next round begins by
        // clearing the log.
        Step(1);
    }
}
} // namespace PhysicsKitSceneTestsFile
