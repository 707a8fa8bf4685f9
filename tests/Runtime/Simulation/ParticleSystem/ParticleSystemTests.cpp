#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <vector>

#include "Runtime/Objects/BaseClasses/AddRemoveComponent.h"
#include "Runtime/Objects/BaseClasses/DestroyObject.h"
#include "Runtime/Objects/BaseClasses/GameObject.h"
#include "Runtime/Objects/BaseClasses/Transform.h"
#include "Core/Jobs/JobQueue.h"
#include "Core/Serialize/MemoryCacheReader.h"
#include "Core/Serialize/TransferKinds.h"
#include "Runtime/Objects/BaseClasses/ManagerContext.h"
#include "Core/Math/Rotation.h"
#include "Runtime/Device/Meshes/Mesh.h"
#include "Runtime/Simulation/Physics/PhysicsManager.h"
#include "Runtime/Simulation/ParticleSystem/ParticleSystem.h"
#include "Runtime/Simulation/ParticleSystem/ParticleSystemRenderer.h"
#include "Runtime/Rendering/Renderers/Renderer.h"
#include "Core/Misc/Hook.h"
#include "Runtime/Device/Hooks/ModuleInterfaces.h"
#include "tests/Runtime/Simulation/ParticleSystem/ParticleTestSupport.h"

namespace ParticleSystemTestsFile
{
class ParticleSystemTest : public ParticleObjectsTest
{
protected:
    // A system at rest at the origin: no shape, start speed 0, lifetime 5,
    // one particle a second by default.
    ParticleSystem& Make()
    {
        GameObject* gameObject = CreateGameObjectWithComponents("emitter", "Transform", "ParticleSystem", nullptr);
        m_GameObjects.push_back(gameObject);
        ParticleSystem& system = *gameObject->QueryComponent<ParticleSystem>();
        system.GetShapeModule().enabled = false;
        system.GetInitialModule().startSpeed.scalar = 0.0f;
        system.GetInitialModule().startLifetime.scalar = 5.0f;
        // Made in a playing world, it played on awake: each test starts it.
        EXPECT_TRUE(system.IsPlaying());
        system.Stop();
        system.Clear();
        EXPECT_FALSE(system.IsPlaying());
        EXPECT_FALSE(system.IsListed());
        return system;
    }

    // A child fed one particle by each death of the parent's particles.
    static void FeedOnDeath(ParticleSystem& parent, ParticleSystem& child, int slot = 0)
    {
        child.SetEmissionRate(0.0f);
        child.GetEmissionModule().m_BurstCount = 1;
        child.GetEmissionModule().burstCount[0] = 1;
        parent.GetSubModule().enabled = true;
        parent.GetSubModule().subEmitters[SubModule::kDeath][slot] = &child;
    }

    // `seconds` of play in frames of `frame` seconds, as the frame's update runs it.
    // The default frame splits into two steps of 1/64 s, exact in binary.
    static void Advance(ParticleSystem& system, float seconds, float frame = 1.0f / 32.0f)
    {
        for (float done = 0.0f; done + frame * 0.5f < seconds; done += frame)
        {
            system.Prepare(frame);
            system.UpdateParticles(frame);
            system.Finish();
            ParticleSystem::FinishParticleFrame();
        }
    }
};

TEST_F(ParticleSystemTest, EmitsByRateOverTimeByEmitAndUpToTheCap)
{
    struct Case
    {
        const char* what;
        float rate;
        float seconds;
        int emit;
        int cap;
        int burst;
        size_t expected;
    };
    const Case cases[] = {
        {"10 a second for a second", 10.0f, 1.0f, 0, 1000, 0, 10},
        {"100 a second for half a second", 100.0f, 0.5f, 0, 1000, 0, 50},
        {"a rate of 0 and Emit(30)", 0.0f, 0.5f, 30, 1000, 0, 30},
        {"Emit adds to the rate's", 10.0f, 1.0f, 7, 1000, 0, 17},
        {"capped at 20", 100.0f, 1.0f, 0, 20, 0, 20},
        {"Emit capped too", 0.0f, 0.1f, 50, 12, 0, 12},
        {"a burst of 30 at the cycle's start", 0.0f, 0.5f, 0, 1000, 30, 30},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        ParticleSystem& system = Make();
        system.GetInitialModule().maxNumParticles = c.cap;
        system.SetEmissionRate(c.rate);
        if (c.burst > 0)
        {
            system.GetEmissionModule().m_BurstCount = 1;
            system.GetEmissionModule().burstCount[0] = uint16_t(c.burst);
        }
        system.Play();
        EXPECT_TRUE(system.IsPlaying());
        EXPECT_TRUE(system.IsListed());
        Advance(system, c.seconds);
        if (c.emit > 0)
        {
            // Emit stops the continuous emission; the rate's count is in.
            system.Emit(c.emit);
        }
        EXPECT_EQ(system.GetParticleCount(), c.expected);
    }
}

TEST_F(ParticleSystemTest, EmitBelowOneDoesNothingAndOnAStoppedSystemPlaysWithoutTheRate)
{
    ParticleSystem& system = Make();
    system.SetEmissionRate(100.0f);
    system.Emit(0);
    system.Emit(-3);
    EXPECT_EQ(system.GetParticleCount(), 0u);
    EXPECT_FALSE(system.IsPlaying());

    system.Emit(5);
    EXPECT_EQ(system.GetParticleCount(), 5u);
    EXPECT_TRUE(system.IsPlaying());
    EXPECT_TRUE(system.IsListed());
    Advance(system, 1.0f);
    EXPECT_EQ(system.GetParticleCount(), 5u) << "no continuous emission after Emit";
}

TEST_F(ParticleSystemTest, StopKeepsTheLiveParticlesUntilTheyDie)
{
    ParticleSystem& system = Make();
    system.GetInitialModule().startLifetime.scalar = 1.0f;
    system.SetEmissionRate(10.0f);
    system.Play();
    Advance(system, 0.5f);
    ASSERT_EQ(system.GetParticleCount(), 5u);

    system.Stop();
    Advance(system, 0.3f);
    EXPECT_EQ(system.GetParticleCount(), 5u) << "none new, none dead yet";
    EXPECT_TRUE(system.IsPlaying()) << "stopping, not stopped";
    Advance(system, 0.5f);
    EXPECT_LT(system.GetParticleCount(), 5u) << "the oldest died";
    EXPECT_GT(system.GetParticleCount(), 0u);
    Advance(system, 0.5f);
    EXPECT_EQ(system.GetParticleCount(), 0u);
    EXPECT_FALSE(system.IsPlaying());
    EXPECT_FALSE(system.IsListed()) << "the last particle gone, the system leaves the list";

    // Playing again restarts the cycle.
    system.Play();
    Advance(system, 0.5f);
    EXPECT_EQ(system.GetParticleCount(), 5u);
}

TEST_F(ParticleSystemTest, PauseFreezesTheParticlesAndPlayGoesOn)
{
    ParticleSystem& system = Make();
    system.GetInitialModule().startSpeed.scalar = 2.0f;
    system.GetInitialModule().startLifetime.scalar = 1.0f;
    system.SetEmissionRate(10.0f);
    system.Play();
    Advance(system, 0.5f);
    const size_t count = system.GetParticleCount();
    ASSERT_GT(count, 0u);
    const Vector3f first = system.GetParticles().position[0];
    const float lifetime = system.GetParticles().lifetime[0];
    EXPECT_GT(first.z, 0.0f) << "moving along the emitter's forward axis";

    system.Pause();
    EXPECT_FALSE(system.IsPlaying());
    EXPECT_FALSE(system.IsListed());
    Advance(system, 2.0f);
    EXPECT_EQ(system.GetParticleCount(), count);
    EXPECT_EQ(system.GetParticles().position[0], first);
    EXPECT_EQ(system.GetParticles().lifetime[0], lifetime);

    // Play after Pause continues the cycle where it stopped.
    const float cycleTime = system.GetState().t;
    system.Play();
    EXPECT_EQ(system.GetState().t, cycleTime);
    Advance(system, 0.1f);
    EXPECT_GT(system.GetParticles().position[0].z, first.z);
}

TEST_F(ParticleSystemTest, PlayTwiceRestartsTheCycleAndALoopWrapsIt)
{
    ParticleSystem& system = Make();
    system.GetSettings().lengthInSec = 1.0f;
    system.Play();
    Advance(system, 0.5f);
    EXPECT_NEAR(system.GetState().t, 0.5f, 1e-4f);
    system.Play();
    EXPECT_EQ(system.GetState().t, 0.0f);
    Advance(system, 1.25f);
    EXPECT_NEAR(system.GetState().t, 0.25f, 1e-4f);
    EXPECT_EQ(system.GetState().numLoops, 1);

    // A cycle that does not loop ends: emission stops, the system stops with
    // its last particle.
    ParticleSystem& once = Make();
    once.GetSettings().lengthInSec = 0.5f;
    once.GetSettings().looping = false;
    once.GetInitialModule().startLifetime.scalar = 0.2f;
    once.SetEmissionRate(20.0f);
    once.Play();
    Advance(once, 0.5f);
    EXPECT_TRUE(once.GetState().stopEmitting);
    Advance(once, 0.3f);
    EXPECT_EQ(once.GetParticleCount(), 0u);
    EXPECT_FALSE(once.IsPlaying());
}

TEST_F(ParticleSystemTest, StartValuesGravityAndTheShapeSpread)
{
    ParticleSystem& system = Make();
    InitialModule& initial = system.GetInitialModule();
    initial.startSize.scalar = 0.3f;
    initial.startColor.maxColor = ColorRGBA32(10, 20, 30, 40);
    initial.startSpeed.scalar = 2.0f;
    initial.gravityModifier = 1.0f;
    system.GetSettings().moveWithTransform = false;
    static_cast<Transform*>(system.GetGameObject().GetTransform())->SetPosition(Vector3f(5, 1, 0));
    system.Emit(1);
    ASSERT_EQ(system.GetParticleCount(), 1u);
    const ParticleBuffer& p = system.GetParticles();
    EXPECT_EQ(p.size[0], 0.3f);
    EXPECT_EQ(p.color[0], ColorRGBA32(10, 20, 30, 40));
    EXPECT_EQ(p.position[0], Vector3f(5, 1, 0)) << "born where the emitter is, in world space";
    EXPECT_EQ(p.velocity[0], Vector3f(0, 0, 2));
    system.SetStartSize(0.7f);
    system.Emit(1);
    EXPECT_EQ(system.GetParticles().size[1], 0.7f);

    // One step of 0.025 s: the physics world's gravity pulls the velocity down.
    ScopedPhysicsWorld physics;
    system.Pause();
    system.Play();
    system.SetEmissionRate(0.0f);
    system.UpdateParticles(0.025f);
    EXPECT_NEAR(system.GetParticles().velocity[0].y, -9.81f * 0.025f, 1e-4f);

    // A hemisphere spreads the particles' directions, all upward of the plane.
    ParticleSystem& spread = Make();
    spread.GetShapeModule().enabled = true;
    spread.GetShapeModule().type = ShapeModule::kHemisphere;
    spread.GetShapeModule().radius = 0.5f;
    spread.GetInitialModule().startSpeed.scalar = 3.0f;
    spread.Emit(50);
    ASSERT_EQ(spread.GetParticleCount(), 50u);
    bool left = false, right = false;
    for (size_t i = 0; i < 50; ++i)
    {
        const ParticleBuffer& b = spread.GetParticles();
        EXPECT_NEAR(Magnitude(b.velocity[i]), 3.0f, 1e-3f);
        EXPECT_GE(b.velocity[i].z, 0.0f);
        EXPECT_LE(Magnitude(b.position[i]), 0.5f + 1e-4f);
        left |= b.velocity[i].x < -0.5f;
        right |= b.velocity[i].x > 0.5f;
    }
    EXPECT_TRUE(left && right);
}

TEST_F(ParticleSystemTest, StoredFieldsSurviveBothReadsAndAreClamped)
{
    // Not on a game object: the copies point at none.
    ParticleSystem& system = *static_cast<ParticleSystem*>(Object::Produce(ClassID::ParticleSystem));
    m_Objects.push_back(&system);
    system.GetShapeModule().enabled = false;
    ParticleSystemSettings& settings = system.GetSettings();
    settings.lengthInSec = 2.5f;
    settings.startDelay = 0.25f;
    settings.speed = 1.5f;
    settings.randomSeed = 77;
    settings.looping = false;
    settings.playOnAwake = false;
    settings.moveWithTransform = false;
    InitialModule& initial = system.GetInitialModule();
    initial.startLifetime.scalar = 0.8f;
    initial.startSpeed.scalar = 4.0f;
    initial.startSize.scalar = 0.35f;
    initial.startColor.maxColor = ColorRGBA32(200, 220, 255, 180);
    initial.gravityModifier = 0.6f;
    initial.maxNumParticles = 300;
    system.GetShapeModule().type = ShapeModule::kHemisphere;
    system.GetShapeModule().radius = 0.4f;
    EmissionModule& emission = system.GetEmissionModule();
    emission.rate.scalar = 45.0f;
    emission.m_BurstCount = 2;
    emission.burstCount[1] = 12;
    emission.burstTime[1] = 0.5f;

    ParticleSystem* plain = nullptr;
    ParticleSystem* checked = nullptr;
    RoundTrip(system, m_Objects, plain, checked);
    for (ParticleSystem* copy : {plain, checked})
    {
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(copy->GetSettings().lengthInSec, 2.5f);
        EXPECT_EQ(copy->GetSettings().startDelay, 0.25f);
        EXPECT_EQ(copy->GetSettings().speed, 1.5f);
        EXPECT_EQ(copy->GetSettings().randomSeed, 77u);
        EXPECT_FALSE(copy->GetSettings().looping);
        EXPECT_FALSE(copy->GetSettings().playOnAwake);
        EXPECT_FALSE(copy->GetSettings().moveWithTransform);
        EXPECT_EQ(copy->GetInitialModule().startLifetime.scalar, 0.8f);
        EXPECT_EQ(copy->GetInitialModule().startSpeed.scalar, 4.0f);
        EXPECT_EQ(copy->GetInitialModule().startSize.scalar, 0.35f);
        EXPECT_EQ(copy->GetInitialModule().startColor.maxColor, ColorRGBA32(200, 220, 255, 180));
        EXPECT_EQ(copy->GetInitialModule().gravityModifier, 0.6f);
        EXPECT_EQ(copy->GetInitialModule().maxNumParticles, 300);
        EXPECT_FALSE(copy->GetShapeModule().enabled);
        EXPECT_EQ(copy->GetShapeModule().type, int32_t(ShapeModule::kHemisphere));
        EXPECT_EQ(copy->GetShapeModule().radius, 0.4f);
        EXPECT_EQ(copy->GetEmissionModule().rate.scalar, 45.0f);
        EXPECT_EQ(copy->GetEmissionModule().m_BurstCount, 2);
        EXPECT_EQ(copy->GetEmissionModule().burstCount[1], 12);
        EXPECT_EQ(copy->GetEmissionModule().burstTime[1], 0.5f);
    }

    // Out-of-range values are clamped when read.
    settings.lengthInSec = 0.05f;
    settings.speed = -2.0f;
    initial.startLifetime.scalar = 0.01f;
    initial.maxNumParticles = -5;
    emission.rate.scalar = -3.0f;
    RoundTrip(system, m_Objects, plain, checked);
    for (ParticleSystem* copy : {plain, checked})
    {
        EXPECT_EQ(copy->GetSettings().lengthInSec, 0.1f);
        EXPECT_EQ(copy->GetSettings().speed, 0.0f);
        EXPECT_EQ(copy->GetInitialModule().startLifetime.scalar, 0.05f);
        EXPECT_EQ(copy->GetInitialModule().maxNumParticles, 0);
        EXPECT_EQ(copy->GetEmissionModule().rate.scalar, 0.0f);
    }
}

TEST_F(ParticleSystemTest, RendererFieldsSurviveBothReads)
{
    ParticleSystemRenderer& renderer = *static_cast<ParticleSystemRenderer*>(Object::Produce(ClassID::ParticleSystemRenderer));
    m_Objects.push_back(&renderer);
    EXPECT_EQ(renderer.GetMaxParticleSize(), 0.5f);
    EXPECT_EQ(renderer.GetLengthScale(), 2.0f);
    ParticleSystemRenderer* plain = nullptr;
    ParticleSystemRenderer* checked = nullptr;
    RoundTrip(renderer, m_Objects, plain, checked);
    for (ParticleSystemRenderer* copy : {plain, checked})
    {
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(copy->GetMaxParticleSize(), 0.5f);
        EXPECT_EQ(copy->GetNormalDirection(), 1.0f);
        EXPECT_EQ(copy->GetSortMode(), 0);
    }
}

// A particle thrown down onto planes and colliders: it bounces, slides or
// stops by the settings, and hitting a collider tells both objects.
TEST_F(ParticleSystemTest, CollisionWithPlanesAndTheWorld)
{
    struct Case
    {
        const char* what;
        int type;
        float bounce, dampen;
        float expectedVy; // after the hit, for a fall at 4 units a second
    };
    const Case cases[] = {
        {"plane, mirror", CollisionModule::kPlanes, 1.0f, 0.0f, 4.0f},
        {"plane, slides", CollisionModule::kPlanes, 0.0f, 0.0f, 0.0f},
        {"plane, double bounce", CollisionModule::kPlanes, 2.0f, 0.0f, 8.0f},
        {"world, mirror", CollisionModule::kWorld, 1.0f, 0.0f, 4.0f},
        {"world, stopped", CollisionModule::kWorld, 1.0f, 1.0f, 0.0f},
    };
    ScopedPhysicsWorld physics;
    ScopedGround scopedGround;
    GameObject* ground = scopedGround.ground;
    Transform& groundPlace = *ground->QueryComponent<Transform>();
    groundPlace.SetPosition(Vector3f(0, -1.53f, 0)); // a unit box: its top at y = -1.03
    for (const Case& c : cases)
    {
        ParticleSystem& system = Make();
        system.GetSettings().moveWithTransform = false;
        Transform& place = *system.QueryComponent<Transform>();
        place.SetRotation(EulerToQuaternion(Vector3f(1.5707964f, 0, 0))); // forward is down
        system.GetInitialModule().startSpeed.scalar = 4.0f;
        CollisionModule& collision = system.GetCollisionModule();
        collision.enabled = true;
        collision.type = c.type;
        collision.bounce = c.bounce;
        collision.dampen = c.dampen;
        collision.planes[0] = &groundPlace;
        system.GetEmissionModule().rate.scalar = 0.0f;
        system.Emit(1);
        Advance(system, 0.5f);
        ASSERT_EQ(system.GetParticleCount(), 1u) << c.what;
        // Gravity is off: only the hit changed the velocity.
        EXPECT_NEAR(system.GetParticles().velocity[0].y, c.expectedVy, 1e-3f) << c.what;
        EXPECT_GT(system.GetParticles().position[0].y, -1.54f) << c.what << ": it never sank through";
        system.GetCollisionModule().planes[0] = PPtr<Transform>();
    }
}

// The lower collision qualities share a small query budget and keep the
// planes they find by cell and direction: particles that were not queried
// still bounce off the ground a queried neighbour found.
TEST_F(ParticleSystemTest, LowerCollisionQualitiesQueryABudgetAndReuseCachedPlanes)
{
    // Cells are a voxel wide and four tall; the direction picks one of six.
    EXPECT_EQ(ParticleCollisionCache::Key(Vector3f(0.1f, 0.1f, 0.1f), Vector3f(0, -1, 0), 0.5f),
              ParticleCollisionCache::Key(Vector3f(0.4f, 1.9f, 0.4f), Vector3f(0.2f, -3, 0), 0.5f));
    EXPECT_NE(ParticleCollisionCache::Key(Vector3f(0.1f, 0.1f, 0.1f), Vector3f(0, -1, 0), 0.5f),
              ParticleCollisionCache::Key(Vector3f(0.1f, 2.1f, 0.1f), Vector3f(0, -1, 0), 0.5f));
    EXPECT_NE(ParticleCollisionCache::Key(Vector3f(0.1f, 0.1f, 0.1f), Vector3f(0, -1, 0), 0.5f),
              ParticleCollisionCache::Key(Vector3f(0.1f, 0.1f, 0.1f), Vector3f(0, 1, 0), 0.5f));
    // Cells beyond the 32-bit range saturate at its two ends: far apart on
    // either side stays apart, and the same side shares the edge cell.
    EXPECT_NE(ParticleCollisionCache::Key(Vector3f(1e30f, 0, 0), Vector3f(0, -1, 0), 0.5f),
              ParticleCollisionCache::Key(Vector3f(-1e30f, 0, 0), Vector3f(0, -1, 0), 0.5f));
    EXPECT_EQ(ParticleCollisionCache::Key(Vector3f(1e30f, 0, 0), Vector3f(0, -1, 0), 0.5f),
              ParticleCollisionCache::Key(Vector3f(3e30f, 0, 0), Vector3f(0, -1, 0), 1e-3f));

    ScopedPhysicsWorld physics;
    ScopedGround scopedGround;
    GameObject* ground = scopedGround.ground;
    ground->QueryComponent<Transform>()->SetPosition(Vector3f(0, -1.5f, 0)); // its top at y = -1
    ground->QueryComponent<Transform>()->SetLocalScale(Vector3f(20, 1, 20));

    ParticleSystem& system = Make();
    system.GetSettings().moveWithTransform = false;
    system.QueryComponent<Transform>()->SetRotation(EulerToQuaternion(Vector3f(1.5707964f, 0, 0))); // forward is down
    system.GetInitialModule().startSpeed.scalar = 4.0f;
    CollisionModule& collision = system.GetCollisionModule();
    collision.enabled = true;
    collision.type = CollisionModule::kWorld;
    collision.quality = 1;
    collision.bounce = 0.0f;
    system.SetEmissionRate(0.0f);
    system.Emit(12);
    for (int frame = 0; frame < 16; ++frame)
    {
        ParticleSystem::ScheduleParticleUpdates(1.0f / 32.0f);
        ParticleSystem::FinishParticleFrame();
    }
    ASSERT_EQ(system.GetParticleCount(), 12u);
    EXPECT_GT(collision.cache.Size(), 0u);
    for (size_t i = 0; i < 12; ++i)
        EXPECT_GT(system.GetParticles().position[i].y, -1.1f) << i << ": it never sank through";

    // The low quality queries one frame in five.
    collision.quality = 2;
    std::vector<int32_t> budgets;
    for (int frame = 0; frame < 10; ++frame)
    {
        ParticleSystem::ScheduleCollisionBudget();
        budgets.push_back(system.GetState().collisionBudget);
    }
    EXPECT_EQ(budgets, (std::vector<int32_t>{0, 0, 0, 0, 4, 0, 0, 0, 0, 4}));
}

TEST_F(ParticleSystemTest, CollisionCanKillAndAge)
{
    ParticleSystem& system = Make();
    system.GetSettings().moveWithTransform = false;
    GameObject* ground = CreateGameObjectWithComponents("plane", "Transform", nullptr);
    m_GameObjects.push_back(ground);
    Transform& plane = *ground->QueryComponent<Transform>();
    plane.SetPosition(Vector3f(0, -0.2f, 0));
    system.QueryComponent<Transform>()->SetRotation(EulerToQuaternion(Vector3f(1.5707964f, 0, 0)));
    system.GetInitialModule().startSpeed.scalar = 4.0f;
    system.GetInitialModule().startLifetime.scalar = 4.0f;
    CollisionModule& collision = system.GetCollisionModule();
    collision.enabled = true;
    collision.planes[0] = &plane;
    collision.energyLossOnCollision = 0.5f;
    system.Emit(1);
    Advance(system, 0.1f);
    ASSERT_EQ(system.GetParticleCount(), 1u);
    EXPECT_NEAR(system.GetParticles().lifetime[0], 4.0f - 3.0f / 32.0f - 2.0f, 1e-4f) << "one hit took half the start lifetime";
    collision.minKillSpeed = 5.0f;
    system.Emit(1);
    Advance(system, 0.1f);
    EXPECT_EQ(system.GetParticleCount(), 1u) << "the new one hit slower than the kill speed and died";
}

// Simulate with a restart gives what stepping from the start with the fixed
// step gives, for spans no particle outlives; prewarm starts a looping
// system full.
TEST_F(ParticleSystemTest, SimulateMatchesSteppingAndPrewarmFillsTheCycle)
{
    const float step = ParticleSystem::GetFixedStep();
    auto configure = [](ParticleSystem& system)
    {
        system.GetSettings().randomSeed = 42;
        system.GetShapeModule().enabled = true;
        system.GetInitialModule().startSpeed.scalar = 2.0f;
        system.GetEmissionModule().rate.scalar = 30.0f;
    };
    ParticleSystem& simulated = Make();
    configure(simulated);
    // Stretched particles are stepped, never rebuilt analytically.
    simulated.QueryComponent<ParticleSystemRenderer>()->SetRenderMode(int32_t(ParticleRenderMode::Stretch));
    simulated.Simulate(true, 1.0f);
    EXPECT_FALSE(simulated.IsPlaying()) << "left paused";

    ParticleSystem& stepped = Make();
    configure(stepped);
    stepped.GetInitialModule().Reseed(stepped.GetSettings());
    stepped.GetShapeModule().ResetSeed(stepped.GetSettings());
    stepped.Play(false);
    // The fast-forward starts a short span with the remainder it carries.
    float span = 0.0f;
    ASSERT_TRUE(stepped.ComputeFastForward(1.0f, span));
    stepped.Prepare(span);
    stepped.UpdateParticles(span, step);
    stepped.Finish();
    ASSERT_EQ(simulated.GetParticleCount(), stepped.GetParticleCount());
    ASSERT_GT(simulated.GetParticleCount(), 20u);
    for (size_t i = 0; i < simulated.GetParticleCount(); ++i)
    {
        EXPECT_EQ(simulated.GetParticles().position[i], stepped.GetParticles().position[i]) << i;
        EXPECT_EQ(simulated.GetParticles().randomSeed[i], stepped.GetParticles().randomSeed[i]) << i;
    }

    // A non-looping system past its cycle and the longest life has finished.
    ParticleSystem& finished = Make();
    configure(finished);
    finished.GetSettings().looping = false;
    finished.Simulate(true, 20.0f);
    EXPECT_EQ(finished.GetParticleCount(), 0u);

    ParticleSystem& prewarmed = Make();
    configure(prewarmed);
    prewarmed.GetSettings().prewarm = true;
    prewarmed.Play();
    EXPECT_TRUE(prewarmed.IsPlaying());
    // Lifetime 5 at 30 a second: about 150 alive once a whole life has played.
    EXPECT_NEAR(double(prewarmed.GetParticleCount()), 150.0, 3.0);
    EXPECT_EQ(prewarmed.GetState().t, 0.0f) << "the prewarm ends where the cycle starts";

    // A life far longer than the cycle: the skipped time lands inside one
    // cycle, and the count of the skipped emission stays bounded.
    ParticleSystem& longLived = Make();
    longLived.GetSettings().lengthInSec = 0.1f;
    longLived.GetSettings().prewarm = true;
    longLived.GetInitialModule().startLifetime.scalar = 100000.0f;
    longLived.CheckConsistency();
    float longSpan = 0.0f;
    ASSERT_TRUE(longLived.ComputeFastForward(3.0f, longSpan));
    EXPECT_GE(longLived.GetState().t, 0.0f);
    EXPECT_LT(longLived.GetState().t, 0.1f);
    EXPECT_TRUE(std::isfinite(longLived.GetState().emission.remainder));
    // A life set from code beyond every clamp: one cycle no longer changes
    // the times, and the fast-forward gives up instead of spinning.
    longLived.GetInitialModule().startLifetime.scalar = 1e30f;
    longLived.GetInitialModule().startLifetime.BuildPolynomials();
    EXPECT_FALSE(longLived.ComputeFastForward(3.0f, longSpan));
}

// A parent's events become particles of its children: bursts on death and
// collision, a continuous stream along a living particle for birth; the
// frame's update queues them for its finish, a direct update emits them at
// once, and both give the same count.
TEST_F(ParticleSystemTest, SubEmittersFireOnBirthCollisionAndDeath)
{
    struct Case
    {
        const char* what;
        int kind;
        float rate, burst, delay;
        bool queued;
        float expected, tolerance;
    };
    const Case cases[] = {
        {"death, a burst of 5 per parent", SubModule::kDeath, 0.0f, 5, 0.0f, false, 15.0f, 0.0f},
        {"death, queued for the finish", SubModule::kDeath, 0.0f, 5, 0.0f, true, 15.0f, 0.0f},
        {"death, the child's own rate never runs", SubModule::kDeath, 100.0f, 5, 0.0f, true, 15.0f, 0.0f},
        {"birth, 10 a second over 2 s lives", SubModule::kBirth, 10.0f, 0, 0.0f, false, 60.0f, 3.0f},
        {"birth, queued", SubModule::kBirth, 10.0f, 0, 0.0f, true, 60.0f, 3.0f},
        {"birth, after a child's delay of 0.5 s", SubModule::kBirth, 10.0f, 0, 0.5f, true, 45.0f, 3.0f},
        {"collision, one slide per parent", SubModule::kCollision, 0.0f, 2, 0.0f, true, 6.0f, 0.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        ParticleSystem& parent = Make();
        parent.GetInitialModule().startLifetime.scalar = 2.0f;
        ParticleSystem& child = Make();
        child.GetInitialModule().startLifetime.scalar = 10.0f;
        child.GetSettings().startDelay = c.delay;
        child.SetEmissionRate(c.rate);
        if (c.burst > 0)
        {
            child.GetEmissionModule().m_BurstCount = 1;
            child.GetEmissionModule().burstCount[0] = uint16_t(c.burst);
        }
        SubModule& sub = parent.GetSubModule();
        sub.enabled = true;
        sub.subEmitters[c.kind][0] = &child;
        if (c.kind == SubModule::kCollision)
        {
            GameObject* ground = CreateGameObjectWithComponents("plane", "Transform", nullptr);
            m_GameObjects.push_back(ground);
            ground->QueryComponent<Transform>()->SetPosition(Vector3f(0, -0.2f, 0));
            parent.GetSettings().moveWithTransform = false;
            parent.QueryComponent<Transform>()->SetRotation(EulerToQuaternion(Vector3f(1.5707964f, 0, 0)));
            parent.GetInitialModule().startSpeed.scalar = 4.0f;
            CollisionModule& collision = parent.GetCollisionModule();
            collision.enabled = true;
            collision.bounce = 0.0f;
            collision.planes[0] = ground->QueryComponent<Transform>();
        }
        parent.Emit(3);
        const float frame = 1.0f / 32.0f;
        for (float done = 0.0f; done < 2.5f; done += frame)
        {
            if (c.queued)
                ParticleSystem::ScheduleParticleUpdates(frame);
            else
            {
                parent.Prepare(frame);
                parent.UpdateParticles(frame);
                parent.Finish();
                if (child.IsListed())
                {
                    child.Prepare(frame);
                    child.UpdateParticles(frame);
                    child.Finish();
                }
            }
            ParticleSystem::FinishParticleFrame();
        }
        EXPECT_EQ(parent.GetParticleCount(), 0u);
        EXPECT_NEAR(double(child.GetParticleCount()), double(c.expected), double(c.tolerance));
        EXPECT_TRUE(child.IsPlaying()) << "the first event started the child";
        EXPECT_TRUE(child.GetState().stopEmitting);
        EXPECT_TRUE(child.GetState().isSubEmitter);
        parent.Stop();
        parent.Clear();
        child.Stop();
        child.Clear();
    }
}

// Events land where the parent's particle is in the world, whatever space
// either system simulates in; a frame's queue holds at most 1024 events.
TEST_F(ParticleSystemTest, SubEmitterEventsLandInTheWorldAndTheQueueIsBounded)
{
    for (const bool childLocal : {false, true})
    {
        SCOPED_TRACE(childLocal ? "child simulates in its own space" : "child simulates in the world");
        ParticleSystem& parent = Make();
        parent.QueryComponent<Transform>()->SetPosition(Vector3f(5, 0, 0));
        parent.GetInitialModule().startLifetime.scalar = 0.1f;
        ParticleSystem& child = Make();
        child.QueryComponent<Transform>()->SetPosition(Vector3f(0, 0, 2));
        child.GetSettings().moveWithTransform = childLocal;
        FeedOnDeath(parent, child);
        parent.Emit(1);
        for (int frame = 0; frame < 8; ++frame)
        {
            ParticleSystem::ScheduleParticleUpdates(1.0f / 32.0f);
            ParticleSystem::FinishParticleFrame();
        }
        ASSERT_EQ(child.GetParticleCount(), 1u);
        const Vector3f expected = childLocal ? Vector3f(5, 0, -2) : Vector3f(5, 0, 0);
        EXPECT_NEAR(Magnitude(child.GetParticles().position[0] - expected), 0.0f, 1e-4f);
        parent.Clear();
        child.Clear();
    }

    ParticleSystem& parent = Make();
    parent.GetInitialModule().maxNumParticles = 5000;
    parent.GetInitialModule().startLifetime.scalar = 0.01f;
    ParticleSystem& child = Make();
    child.GetInitialModule().maxNumParticles = 5000;
    FeedOnDeath(parent, child, 1);
    parent.Emit(2000);
    ParticleSystem::ScheduleParticleUpdates(1.0f / 32.0f);
    ParticleSystem::FinishParticleFrame();
    EXPECT_EQ(parent.GetParticleCount(), 0u);
    EXPECT_EQ(child.GetParticleCount(), 1024u) << "the rest of the frame's events are lost";
}

// An event queued in the first of a frame's three steps has waited two
// steps when the finish executes it; its particles catch up by whole fixed
// steps of the time manager.
TEST_F(ParticleSystemTest, QueuedSubEmitterEventsCatchUpTheStepsTheyWaited)
{
    ParticleSystem& parent = Make();
    parent.GetInitialModule().startLifetime.scalar = 0.01f;
    ParticleSystem& child = Make();
    child.GetInitialModule().startLifetime.scalar = 10.0f;
    FeedOnDeath(parent, child);
    parent.Emit(1);
    // 0.09 s: three steps of 0.03; the parent particle dies in the first.
    ParticleSystem::ScheduleParticleUpdates(0.09f);
    ParticleSystem::FinishParticleFrame();
    ASSERT_EQ(child.GetParticleCount(), 1u);
    const float waited = 0.06f, step = ParticleSystem::GetFixedStep();
    const float caughtUp = step * std::floor(waited / step + 1e-3f);
    EXPECT_NEAR(child.GetParticles().lifetime[0], 10.0f - caughtUp, step + 1e-4f);
    EXPECT_LT(child.GetParticles().lifetime[0], 10.0f) << "it caught up";
}

// How long a chain of children keeps particles alive, even when systems
// name each other.
TEST_F(ParticleSystemTest, SubEmitterChainsAddTheirLifetimesAndStayFinite)
{
    ParticleSystem& a = Make();
    ParticleSystem& b = Make();
    ParticleSystem& c = Make();
    b.GetInitialModule().startLifetime.scalar = 2.0f;
    c.GetInitialModule().startLifetime.scalar = 3.0f;
    a.GetSubModule().subEmitters[SubModule::kBirth][0] = &b;
    b.GetSubModule().subEmitters[SubModule::kDeath][0] = &c;
    EXPECT_FLOAT_EQ(a.SubEmitterChainLifetime(1.0f), 6.0f);
    c.GetSubModule().subEmitters[SubModule::kCollision][0] = &a;
    a.GetSubModule().subEmitters[SubModule::kDeath][1] = &a;
    const float looped = a.SubEmitterChainLifetime(1.0f);
    EXPECT_TRUE(std::isfinite(looped));
    EXPECT_GE(looped, 6.0f);
}

// Out of sight, a system that can be brought back by simulation empties
// itself and leaves the update; seen again, it simulates the time it missed.
// One that stretches its particles or simulates in the world keeps going.
TEST_F(ParticleSystemTest, OutOfSightSystemsAreCulledAndComeBack)
{
    struct Case
    {
        const char* what;
        bool local;
        int renderMode;
        bool culls;
    };
    const Case cases[] = {
        {"its own space, billboards", true, int(ParticleRenderMode::Billboard), true},
        {"stretched", true, int(ParticleRenderMode::Stretch), false},
        {"in the world", false, int(ParticleRenderMode::Billboard), false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        ParticleSystem& system = Make();
        system.GetSettings().moveWithTransform = c.local;
        system.GetSettings().randomSeed = 9;
        system.SetEmissionRate(10.0f);
        system.CheckConsistency();
        ParticleSystemRenderer& renderer = *system.QueryComponent<ParticleSystemRenderer>();
        renderer.SetRenderMode(c.renderMode);
        ProcessPendingRendererUpdates();
        ASSERT_NE(renderer.GetSceneHandle(), -1);
        system.Play();
        Advance(system, 2.0f);
        ASSERT_EQ(system.GetParticleCount(), 20u);

        renderer.RendererBecameInvisible();
        EXPECT_EQ(system.IsCulled(), c.culls);
        EXPECT_EQ(system.GetParticleCount(), c.culls ? 0u : 20u);
        EXPECT_EQ(system.IsListed(), !c.culls);
        renderer.RendererBecameVisible();
        EXPECT_FALSE(system.IsCulled());
        EXPECT_TRUE(system.IsPlaying());
        EXPECT_TRUE(system.IsListed());
        // Brought back to its state after the same two seconds of play.
        EXPECT_NEAR(double(system.GetParticleCount()), 20.0, 1.0);
        system.Stop();
        system.Clear();
    }
}

TEST_F(ParticleSystemTest, ConeVolumesFillTheirLengthAndAxesCrossTheDirection)
{
    ParticleSystem& system = Make();
    ShapeModule& shape = system.GetShapeModule();
    shape.enabled = true;
    shape.type = ShapeModule::kConeVolume;
    shape.angle = 0.0f;
    shape.radius = 0.5f;
    shape.length = 2.0f;
    system.GetInitialModule().startSpeed.scalar = 1.0f;
    system.Emit(50);
    ASSERT_EQ(system.GetParticleCount(), 50u);
    bool beyondHalf = false;
    for (size_t i = 0; i < 50; ++i)
    {
        const Vector3f& p = system.GetParticles().position[i];
        EXPECT_GE(p.z, 0.0f);
        EXPECT_LE(p.z, 2.0f);
        EXPECT_LE(p.x * p.x + p.y * p.y, 0.25f + 1e-5f);
        beyondHalf = beyondHalf || p.z > 1.0f;
    }
    EXPECT_TRUE(beyondHalf) << "spread along the length";
}
// A system added from code comes with the renderer that draws it, without
// materials; the renderer is not added twice.
TEST_F(ParticleSystemTest, AddedFromCodeItBringsItsRenderer)
{
    ParticleSystem& system = Make();
    const ParticleSystemRenderer* renderer = system.QueryComponent<ParticleSystemRenderer>();
    ASSERT_NE(renderer, nullptr);
    EXPECT_EQ(renderer->GetMaterialCount(), 0);
    system.PostReset();
    int renderers = 0;
    GameObject& gameObject = system.GetGameObject();
    for (int i = 0; i < gameObject.GetComponentCount(); ++i)
        renderers += dynamic_cast<ParticleSystemRenderer*>(&gameObject.GetComponentAtIndex(i)) != nullptr ? 1 : 0;
    EXPECT_EQ(renderers, 1);
}

// The analytic mode rebuilds, from the recorded emissions alone, the
// particles that stepping the same time makes: same count, same start
// values, the same places up to the integration error.
TEST_F(ParticleSystemTest, ProceduralSimulateRebuildsWhatSteppingMakes)
{
    struct Case
    {
        const char* what;
        float gravity;
        bool velocity, force, rotation;
        float tolerance;
    } cases[] = {
        {"straight lines", 0.0f, false, false, false, 1e-3f},
        {"gravity", 0.5f, false, false, false, 0.08f},
        {"velocity, force and spin curves", 0.0f, true, true, true, 0.08f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        auto configure = [&](ParticleSystem& system)
        {
            system.GetSettings().randomSeed = 7;
            system.GetShapeModule().enabled = true;
            system.GetShapeModule().type = ShapeModule::kSphere;
            system.GetInitialModule().startSpeed.scalar = 2.0f;
            system.GetInitialModule().startLifetime.scalar = 1.5f;
            system.GetInitialModule().gravityModifier = c.gravity;
            system.GetEmissionModule().rate.scalar = 40.0f;
            system.GetEmissionModule().m_BurstCount = 1;
            system.GetEmissionModule().burstCount[0] = 5;
            system.GetEmissionModule().burstTime[0] = 4.5f;
            system.GetVelocityModule().enabled = c.velocity;
            system.GetVelocityModule().x.scalar = 1.0f;
            system.GetVelocityModule().x.BuildPolynomials();
            system.GetForceModule().enabled = c.force;
            system.GetForceModule().y.scalar = 2.0f;
            system.GetForceModule().y.BuildPolynomials();
            system.GetRotationModule().enabled = c.rotation;
            system.CheckConsistency();
        };
        ScopedPhysicsWorld physics;
        ParticleSystem& analytic = Make();
        configure(analytic);
        ASSERT_TRUE(analytic.CanUseProcedural());
        analytic.Simulate(true, 4.9f);
        EXPECT_FALSE(analytic.GetState().emissionReplay.empty()) << "the emissions were recorded";

        ParticleSystem& stepped = Make();
        configure(stepped);
        // Stretched particles cannot be rebuilt: this one steps.
        stepped.QueryComponent<ParticleSystemRenderer>()->SetRenderMode(int32_t(ParticleRenderMode::Stretch));
        ASSERT_FALSE(stepped.CanUseProcedural());
        stepped.Simulate(true, 4.9f);
        EXPECT_TRUE(stepped.GetState().emissionReplay.empty());

        ASSERT_GT(analytic.GetParticleCount(), 50u);
        ASSERT_EQ(analytic.GetParticleCount(), stepped.GetParticleCount());
        const ParticleBuffer& a = analytic.GetParticles();
        const ParticleBuffer& b = stepped.GetParticles();
        // Both orders are shuffled by deaths: particles pair up by seed.
        std::map<uint32_t, size_t> bySeed;
        for (size_t j = 0; j < b.Count(); ++j)
            bySeed[b.randomSeed[j]] = j;
        for (size_t i = 0; i < a.Count(); ++i)
        {
            ASSERT_EQ(bySeed.count(a.randomSeed[i]), 1u) << i;
            const size_t j = bySeed[a.randomSeed[i]];
            EXPECT_NEAR(a.lifetime[i], b.lifetime[j], 1e-3f) << i;
            EXPECT_LT(Magnitude(a.position[i] - b.position[j]), c.tolerance) << i;
            EXPECT_LT(Magnitude((a.velocity[i] + a.animatedVelocity[i]) - (b.velocity[j] + b.animatedVelocity[j])), c.tolerance * 2.0f) << i;
            if (c.rotation)
            {
                EXPECT_NEAR(a.rotation[i], b.rotation[j], 0.05f) << i;
            }
        }
        // The box from the start values holds every particle.
        analytic.UpdateBounds();
        const Vector3f lo = analytic.GetState().minBounds, hi = analytic.GetState().maxBounds;
        for (size_t i = 0; i < a.Count(); ++i)
            for (int k = 0; k < 3; ++k)
            {
                EXPECT_GE(a.position[i][k], lo[k]) << i;
                EXPECT_LE(a.position[i][k], hi[k]) << i;
            }
        // A normal update goes on from the rebuilt particles.
        analytic.Play();
        Advance(analytic, 0.25f);
        EXPECT_GT(analytic.GetParticleCount(), 50u);
    }
}

// A record of ten spread particles whose four oldest outlived their life
// rebuilds six, and takes sixteen draws; one that rebuilds nothing leaves
// the list.
TEST_F(ParticleSystemTest, RecordedEmissionsRebuildOnlyTheLiving)
{
    ParticleSystemSettings settings;
    InitialModule initial;
    initial.startLifetime.scalar = 1.0f;
    initial.startLifetime.BuildPolynomials();
    EmissionRecord record;
    record.age = 0.5f;
    record.remainder = 0.0f;
    record.gap = 0.1f;
    record.count = 10;
    record.continuous = 10;
    initial.random.Seed(3);
    ParticleRandom expected;
    expected.Seed(3);
    for (int i = 0; i < 16; ++i)
        expected.NextRandom();
    ParticleBuffer buffer;
    initial.StartRecorded(settings, buffer, Matrix4x4f(), record);
    ASSERT_EQ(buffer.Count(), 6u);
    EXPECT_EQ(initial.random.w, expected.w);
    EXPECT_FLOAT_EQ(buffer.lifetime[0], 0.5f);
    EXPECT_FLOAT_EQ(buffer.lifetime[5], 0.0f);
    EXPECT_FLOAT_EQ(buffer.startLifetime[5], 1.0f);

    ParticleSystem& system = Make();
    system.GetInitialModule().startLifetime.scalar = 0.1f;
    system.GetSettings().randomSeed = 5;
    system.GetEmissionModule().rate.scalar = 50.0f;
    system.CheckConsistency();
    system.Simulate(true, 3.0f);
    // Only the last tenth of a second's emissions still have particles.
    EXPECT_NEAR(double(system.GetParticleCount()), 5.0, 1.0);
    size_t recorded = 0;
    for (const EmissionRecord& kept : system.GetState().emissionReplay)
        recorded += size_t(kept.count);
    EXPECT_LE(system.GetState().emissionReplay.size(), 8u);
    EXPECT_GE(recorded, system.GetParticleCount());
}

// The shape's box holds every place and path of a particle for the
// lifetime and speeds given.
TEST_F(ParticleSystemTest, ShapeBoundsHoldEveryParticle)
{
    const int types[] = {ShapeModule::kSphere,     ShapeModule::kHemisphereShell, ShapeModule::kCone,          ShapeModule::kBox,
                         ShapeModule::kConeShell,  ShapeModule::kConeVolume,      ShapeModule::kConeVolumeShell, ShapeModule::kCircle,
                         ShapeModule::kCircleEdge, ShapeModule::kSingleSidedEdge};
    for (int type : types)
        for (bool random : {false, true})
        {
            SCOPED_TRACE(testing::Message() << "type " << type << (random ? " random" : ""));
            ParticleSystem& system = Make();
            system.GetSettings().randomSeed = 11;
            ShapeModule& shape = system.GetShapeModule();
            shape.enabled = true;
            shape.type = type;
            shape.randomDirection = random;
            shape.radius = 1.5f;
            shape.angle = 30.0f;
            shape.length = 2.0f;
            shape.boxX = 1.0f;
            shape.boxY = 2.0f;
            shape.boxZ = 3.0f;
            system.GetInitialModule().startSpeed.scalar = 1.0f;
            system.GetInitialModule().startLifetime.scalar = 1.0f;
            system.CheckConsistency();
            system.Emit(200);
            Vector3f lo, hi;
            shape.GetBounds(Vector3f::one, 0.0f, 1.0f, lo, hi);
            const ParticleBuffer& particles = system.GetParticles();
            for (size_t i = 0; i < particles.Count(); ++i)
            {
                // Where it starts and where a whole life at speed 1 takes it.
                for (const Vector3f& p : {particles.position[i], particles.position[i] + particles.velocity[i]})
                    for (int k = 0; k < 3; ++k)
                    {
                        EXPECT_GE(p[k], lo[k] - 1e-4f) << i << " axis " << k;
                        EXPECT_LE(p[k], hi[k] + 1e-4f) << i << " axis " << k;
                    }
            }
            system.Clear();
        }
}
// Mesh shapes: vertices, triangles by area and the two edges of a triangle
// that placement uses, tinted by the mesh's colours; a changed mesh is
// copied again, a mesh of lines or a deleted one leaves particles at the
// emitter.
TEST_F(ParticleSystemTest, MeshShapesPlaceOnVerticesTrianglesAndEdges)
{
    Mesh& mesh = *static_cast<Mesh*>(Object::Produce(ClassID::Mesh));
    m_Objects.push_back(&mesh);
    // A big triangle (area 2) and a small one (area 0.5), up along +y.
    const Vector3f corners[6] = {{0, 0, 0}, {2, 0, 0}, {0, 0, 2}, {5, 0, 0}, {6, 0, 0}, {5, 0, 1}};
    const Vector3f up[6] = {{0, 1, 0}, {0, 1, 0}, {0, 1, 0}, {0, 1, 0}, {0, 1, 0}, {0, 1, 0}};
    const ColorRGBA32 red(255, 0, 0, 255);
    const ColorRGBA32 reds[6] = {red, red, red, red, red, red};
    mesh.SetVertices(corners, 6);
    mesh.SetNormals(up, 6);
    mesh.SetColors32(reds, 6);
    const uint32_t indices[6] = {3, 4, 5, 0, 1, 2};
    mesh.SetTriangles(indices, 6, 0);

    ParticleSystem& system = Make();
    system.GetSettings().randomSeed = 4;
    ShapeModule& shape = system.GetShapeModule();
    shape.enabled = true;
    shape.type = ShapeModule::kMesh;
    shape.m_Mesh = &mesh;
    system.GetInitialModule().startSpeed.scalar = 1.0f;
    system.AwakeAfterLoad(kAwakeDefault);
    ASSERT_EQ(shape.triangles.size(), 2u);
    EXPECT_FLOAT_EQ(shape.triangles[0].area, 2.0f) << "largest first";
    EXPECT_FLOAT_EQ(shape.totalArea, 2.5f);

    struct Case
    {
        int placement;
        const char* what;
    } cases[] = {{0, "vertices"}, {1, "edges"}, {2, "triangles"}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        shape.placementMode = c.placement;
        system.Emit(400);
        const ParticleBuffer& particles = system.GetParticles();
        ASSERT_EQ(particles.Count(), 400u);
        int onBig = 0;
        for (size_t i = 0; i < particles.Count(); ++i)
        {
            const Vector3f& p = particles.position[i];
            EXPECT_EQ(particles.color[i], ColorRGBA32(255, 0, 0, 255)) << i;
            EXPECT_NEAR(particles.velocity[i].y, 1.0f, 1e-5f) << i;
            EXPECT_NEAR(p.y, 0.0f, 1e-6f);
            const bool big = p.x <= 2.0f + 1e-4f;
            onBig += big ? 1 : 0;
            if (c.placement == 0)
            {
                bool atVertex = false;
                for (const Vector3f& corner : corners)
                    atVertex = atVertex || p == corner;
                EXPECT_TRUE(atVertex) << i;
            }
            if (c.placement == 1)
            {
                // The edges from the first and the second vertex to the third.
                const bool onEdge = big ? (std::fabs(p.x) < 1e-4f || std::fabs(p.x + p.z - 2.0f) < 1e-4f)
                                        : (std::fabs(p.x - 5.0f) < 1e-4f || std::fabs(p.x - 5.0f + p.z - 1.0f) < 1e-4f);
                EXPECT_TRUE(onEdge) << i << " at " << p.x << ", " << p.z;
            }
        }
        if (c.placement != 0)
        {
            EXPECT_NEAR(double(onBig) / 400.0, 0.8, 0.07) << "picked by area";
        }
        system.Clear();
    }

    // The mesh tells its users when it changes.
    const Vector3f moved[6] = {{0, 3, 0}, {2, 3, 0}, {0, 3, 2}, {5, 3, 0}, {6, 3, 0}, {5, 3, 1}};
    mesh.SetVertices(moved, 6);
    system.Emit(20);
    for (size_t i = 0; i < system.GetParticleCount(); ++i)
        EXPECT_NEAR(system.GetParticles().position[i].y, 3.0f, 1e-5f);
    system.Clear();

    // Lines are not placed on: particles start at the emitter.
    const uint32_t line[2] = {0, 1};
    mesh.SetTriangles(line, 2, 0, kMeshTopologyLines);
    EXPECT_EQ(shape.mesh, nullptr);
    system.Emit(5);
    for (size_t i = 0; i < system.GetParticleCount(); ++i)
        EXPECT_EQ(system.GetParticles().position[i], Vector3f::zero);
    system.Clear();

    mesh.SetTriangles(indices, 6, 0);
    EXPECT_EQ(shape.mesh, &mesh);
    DestroyObjectWithChecks(&mesh, true);
    m_Objects.pop_back();
    EXPECT_EQ(shape.mesh, nullptr);
    system.Emit(5);
    EXPECT_EQ(system.GetParticleCount(), 5u);
}

// The system holds one link in its shape mesh's user list while it is
// active: a second awake does not link twice, deactivation leaves the list
// (a change then goes unheard), and activation links again and copies the
// mesh as it now is.
TEST_F(ParticleSystemTest, TheShapeMeshLinkFollowsTheSystemsActivation)
{
    Mesh& mesh = *static_cast<Mesh*>(Object::Produce(ClassID::Mesh));
    m_Objects.push_back(&mesh);
    const Vector3f low[3] = {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}};
    const Vector3f high[3] = {{0, 2, 0}, {1, 2, 0}, {0, 2, 1}};
    const uint32_t indices[3] = {0, 1, 2};
    mesh.SetVertices(low, 3);
    mesh.SetTriangles(indices, 3, 0);
    ParticleSystem& system = Make();
    ShapeModule& shape = system.GetShapeModule();
    shape.enabled = true;
    shape.type = ShapeModule::kMesh;
    shape.m_Mesh = &mesh;
    system.AwakeAfterLoad(kAwakeDefault);
    system.AwakeAfterLoad(kAwakeDefault);
    EXPECT_EQ(mesh.GetUserList().GetCount(), 1u);

    GameObject& gameObject = system.GetGameObject();
    gameObject.SetActive(false);
    EXPECT_EQ(mesh.GetUserList().GetCount(), 0u);
    mesh.SetVertices(high, 3);
    ASSERT_EQ(shape.vertices.size(), 3u);
    EXPECT_EQ(shape.vertices[0].position.y, 0.0f) << "unheard while inactive";

    gameObject.SetActive(true);
    EXPECT_EQ(mesh.GetUserList().GetCount(), 1u);
    ASSERT_EQ(shape.vertices.size(), 3u);
    EXPECT_EQ(shape.vertices[0].position.y, 2.0f);
    mesh.SetVertices(low, 3);
    EXPECT_EQ(shape.vertices[0].position.y, 0.0f) << "heard again";
}

// The module's interface lets the renderers' update step, which runs before
// anything is drawn, finish the frame's particle work; without the module the
// step leaves it to the particles' own sync.
TEST_F(ParticleSystemTest, TheRenderersUpdateStepFinishesThePendingParticleWork)
{
    ASSERT_NE(GetIParticleSystem(), nullptr);
    ParticleSystem& system = Make();
    system.SetEmissionRate(10.0f);
    system.CheckConsistency();
    system.Play();

    ParticleSystem::ScheduleParticleUpdates(1.0f / 30.0f);
    EXPECT_TRUE(ParticleSystem::AreJobsPending());
    ProcessPendingRendererUpdates();
    EXPECT_FALSE(ParticleSystem::AreJobsPending());

    {
        HookSnapshot saved;
        SetIParticleSystem(nullptr);
        ParticleSystem::ScheduleParticleUpdates(1.0f / 30.0f);
        ProcessPendingRendererUpdates();
        EXPECT_TRUE(ParticleSystem::AreJobsPending());
        ParticleSystem::FinishParticleFrame();
    }
    EXPECT_NE(GetIParticleSystem(), nullptr);
    system.Stop();
    system.Clear();
}

// The frame's update steps systems as jobs when the job queue runs: the same
// particles as on the main thread, finished at the first sync (an entry
// point or the end of the frame), with a parent's events reaching its child
// only then.
TEST_F(ParticleSystemTest, JobsStepTheSameParticlesAsTheMainThread)
{
    auto run = [&](bool jobs, std::vector<Vector3f>& positions, size_t& childCount)
    {
        const bool made = jobs && GetJobQueue() == nullptr;
        if (made)
            CreateJobQueue();
        std::vector<ParticleSystem*> systems;
        for (int k = 0; k < 6; ++k)
        {
            ParticleSystem& system = Make();
            system.GetSettings().randomSeed = 20 + uint32_t(k);
            system.GetShapeModule().enabled = true;
            system.GetInitialModule().startSpeed.scalar = 1.0f + float(k);
            system.GetInitialModule().gravityModifier = 0.3f;
            system.SetEmissionRate(40.0f);
            system.GetVelocityModule().enabled = true;
            system.GetVelocityModule().y.scalar = 0.5f;
            system.GetVelocityModule().y.BuildPolynomials();
            system.CheckConsistency();
            system.GetInitialModule().Reseed(system.GetSettings());
            system.GetShapeModule().ResetSeed(system.GetSettings());
            systems.push_back(&system);
        }
        ParticleSystem& child = Make();
        FeedOnDeath(*systems[0], child);
        systems[0]->GetInitialModule().startLifetime.scalar = 0.2f;
        for (ParticleSystem* system : systems)
            system->Play();
        for (int frame = 0; frame < 40; ++frame)
        {
            ParticleSystem::ScheduleParticleUpdates(1.0f / 30.0f);
            EXPECT_TRUE(ParticleSystem::AreJobsPending());
            if (frame == 20)
            {
                // An entry point finishes the frame's update first.
                systems[1]->Emit(1);
                EXPECT_FALSE(ParticleSystem::AreJobsPending());
            }
            ParticleSystem::FinishParticleFrame();
            EXPECT_FALSE(ParticleSystem::AreJobsPending());
        }
        for (ParticleSystem* system : systems)
            for (size_t i = 0; i < system->GetParticleCount(); ++i)
                positions.push_back(system->GetParticles().position[i]);
        childCount = child.GetParticleCount();
        for (ParticleSystem* system : systems)
        {
            system->Stop();
            system->Clear();
        }
        child.Stop();
        child.Clear();
        if (made)
            DestroyJobQueue();
    };
    ScopedPhysicsWorld physics;
    std::vector<Vector3f> onJobs, onMain;
    size_t childOnJobs = 0, childOnMain = 0;
    run(true, onJobs, childOnJobs);
    run(false, onMain, childOnMain);
    ASSERT_GT(onMain.size(), 200u);
    EXPECT_EQ(onJobs, onMain);
    EXPECT_GT(childOnMain, 0u);
    EXPECT_EQ(childOnJobs, childOnMain);
}

// Awoken as animated properties are written, a system keeps still; loaded,
// it plays on awake.
TEST_F(ParticleSystemTest, PlayOnAwakeSkipsTheAnimatedWriteAwake)
{
    ParticleSystem& system = Make();
    system.AwakeAfterLoad(AwakeFromLoadMode(16));
    EXPECT_FALSE(system.IsPlaying());
    EXPECT_FALSE(system.IsListed());
    system.AwakeAfterLoad(kAwakeLoadedFromFile);
    EXPECT_TRUE(system.IsPlaying());
    EXPECT_TRUE(system.IsListed());
    system.Stop();
    system.Clear();
}

// The renderer's box holds what it draws: the system's particles (with the
// tails of stretched billboards) and those of its renderer-less children,
// and a clear with the bounds update empties it at once.
TEST_F(ParticleSystemTest, TheRenderersBoxHoldsEverythingItDraws)
{
    ParticleSystem& parent = Make();
    parent.GetSettings().moveWithTransform = false;
    parent.GetInitialModule().startSize.scalar = 0.0f;
    ParticleSystemRenderer& renderer = *parent.QueryComponent<ParticleSystemRenderer>();
    Transform& parentTransform = *parent.QueryComponent<Transform>();
    parentTransform.SetPosition(Vector3f(1, 0, 0));

    GameObject* childObject = CreateGameObjectWithComponents("child", "Transform", "ParticleSystem", nullptr);
    DestroyObjectWithChecks(childObject->QueryComponent<ParticleSystemRenderer>(), true);
    Transform& childTransform = *childObject->QueryComponent<Transform>();
    childTransform.SetParent(&parentTransform);
    childTransform.SetPosition(Vector3f(0, 4, 0));
    ParticleSystem& child = *childObject->QueryComponent<ParticleSystem>();
    child.GetShapeModule().enabled = false;
    child.GetInitialModule().startSpeed.scalar = 0.0f;
    child.GetInitialModule().startSize.scalar = 0.0f;
    child.Stop();
    child.Clear();

    auto box = [&] { return renderer.GetWorldAABB(); };
    parent.Emit(1);
    child.Emit(1);
    // The child finishes after its parent: the parent's box still follows.
    for (ParticleSystem* each : {&parent, &child})
    {
        each->UpdateBounds();
        each->Finish();
    }
    const Vector3f both = box().GetMax() - box().GetMin();
    EXPECT_NEAR(box().GetMin().y, 0.0f, 1e-4f);
    EXPECT_NEAR(box().GetMax().y, 4.0f, 1e-4f) << "the child's particle, in its own space four units up";
    EXPECT_NEAR(both.x, 0.0f, 1e-4f);

    // A stretched particle reaches back along its velocity.
    renderer.SetRenderMode(int32_t(ParticleRenderMode::Stretch));
    renderer.SetVelocityScale(0.5f);
    renderer.SetLengthScale(0.0f);
    child.Clear(true);
    parent.GetInitialModule().startSpeed.scalar = 2.0f;
    parentTransform.SetRotation(EulerToQuaternion(Vector3f(0, 0.5f * 3.14159265f, 0)));
    parent.Clear();
    parent.Emit(1);
    parent.Prepare(0.0f);
    parent.UpdateBounds();
    parent.Finish();
    const Vector3f p = parent.GetParticles().position[0], v = parent.GetParticles().velocity[0];
    ASSERT_GT(Magnitude(v), 1.0f);
    const Vector3f tail = p - v * 0.5f;
    EXPECT_NEAR(box().GetMin().x, std::min(p.x, tail.x), 1e-4f);
    EXPECT_NEAR(box().GetMax().x, std::max(p.x, tail.x), 1e-4f);

    parent.Stop();
    parent.Clear(true);
    EXPECT_EQ(box().GetMax() - box().GetMin(), Vector3f::zero) << "emptied at once";
    DestroyGameObjectHierarchy(*childObject);
}

// The children's getters by kind, and the sorting bias the render loops read.
TEST_F(ParticleSystemTest, SubEmitterGettersByKindAndTheSortingBias)
{
    ParticleSystem& parent = Make();
    ParticleSystem& a = Make();
    ParticleSystem& b = Make();
    SubModule& sub = parent.GetSubModule();
    sub.subEmitters[SubModule::kBirth][1] = &a;
    sub.subEmitters[SubModule::kCollision][0] = &b;
    sub.subEmitters[SubModule::kDeath][0] = &a;
    sub.subEmitters[SubModule::kDeath][1] = &b;
    ParticleSystem* out[SubModule::kSlotsPerKind] = {};
    ASSERT_EQ(sub.GetBirthSubEmitters(out), 1);
    EXPECT_EQ(out[0], &a) << "the second slot's child, first in the answer";
    ASSERT_EQ(sub.GetCollisionSubEmitters(out), 1);
    EXPECT_EQ(out[0], &b);
    ASSERT_EQ(sub.GetDeathSubEmitters(out), 2);
    EXPECT_EQ(out[0], &a);
    EXPECT_EQ(out[1], &b);

    ParticleSystemRenderer& renderer = *parent.QueryComponent<ParticleSystemRenderer>();
    const BaseRenderer& base = renderer;
    EXPECT_EQ(base.GetSortingFudge(), 0.0f);
    renderer.SetSortingFudge(-2.5f);
    EXPECT_EQ(base.GetSortingFudge(), -2.5f);
}

// The scene's wind zones pull particles: a directional zone along its axis
// by its pulsing strength, a spherical one only when it reaches the bounds.
TEST_F(ParticleSystemTest, WindZonesPushByTheirPulsingStrength)
{
    static dynamic_array<ParticleWindZone>* s_Zones = nullptr;
    dynamic_array<ParticleWindZone> zones(kMemTempAlloc);
    ParticleWindZone along;
    along.direction = Vector3f(0, 0, 1);
    along.windMain = 2.0f;
    zones.push_back(along);
    ParticleWindZone far;
    far.mode = 1;
    far.position = Vector3f(100, 0, 0);
    far.radius = 5.0f;
    far.windMain = 50.0f;
    zones.push_back(far);
    s_Zones = &zones;
    HookSnapshot saved;
    g_ParticleWindZoneSource.Fill([](dynamic_array<ParticleWindZone>& out) { out = *s_Zones; });

    ParticleSystem& system = Make();
    system.GetSettings().moveWithTransform = false;
    system.GetExternalForcesModule().enabled = true;
    system.GetExternalForcesModule().multiplier = 0.5f;
    system.Emit(1);
    system.Prepare(0.1f);
    system.UpdateBounds();
    ASSERT_EQ(system.GetState().windForces.size(), 2u);
    ParticleBuffer& particles = system.GetMutableParticles();
    particles.velocity[0] = Vector3f::zero;
    system.UpdateModules(particles, 0, 1, 0.1f);
    EXPECT_NEAR(particles.velocity[0].z, 0.1f, 1e-6f) << "2 x 0.5 x 0.1 along the zone's axis";
    EXPECT_NEAR(particles.velocity[0].x, 0.0f, 1e-6f) << "the spherical zone misses the particles";
    system.Finish();
    EXPECT_TRUE(system.GetState().windForces.empty()) << "released with the frame";

    // The pulse: (cos a + cos 0.375a + cos 0.05a) x 0.333 with a = t x pi x frequency.
    ParticleWindZone pulsing = along;
    pulsing.windPulseMagnitude = 1.0f;
    pulsing.windPulseFrequency = 0.5f;
    EXPECT_NEAR(ComputeParticleWindStrength(pulsing, 0.0f), 2.0f * (1.0f + 0.999f), 1e-5f);
    const float a = 2.0f * 3.1415927f * 0.5f;
    const float expected = 2.0f * (1.0f + (std::cos(a) + std::cos(0.375f * a) + std::cos(0.05f * a)) * 0.333f);
    EXPECT_NEAR(ComputeParticleWindStrength(pulsing, 2.0f), expected, 1e-5f);
    system.Stop();
    system.Clear();
}
} // namespace ParticleSystemTestsFile
