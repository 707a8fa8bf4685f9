/*
 * Drives the legacy emitters, animator, world collider and particle renderer by hand and compares
 * counts, positions, energies and colours with worked values. The fixture builds an object with an
 * emitter and, if asked, an animator; tests set equal minimum and maximum values to pin rate, life
 * and size, then step time through UpdateParticleSystem. Emission adds particles to the emitter's
 * array, and an animator moves and ages them in the same update. Settings belong before the first
 * step, because that step already emits. The renderer test skips this loop and passes its own
 * particle arrays to the quad writer and the sort.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "Runtime/Objects/BaseClasses/AddRemoveComponent.h"
#include "Runtime/Objects/BaseClasses/DestroyObject.h"
#include "Runtime/Objects/BaseClasses/GameObject.h"
#include "Runtime/Objects/BaseClasses/Transform.h"
#include "Runtime/Device/Meshes/Mesh.h"
#include "Runtime/Device/Meshes/MeshFilter.h"
#include "Runtime/Simulation/ParticleSystem/LegacyParticleAnimator.h"
#include "Runtime/Simulation/ParticleSystem/LegacyParticleEmitter.h"
#include "Runtime/Simulation/ParticleSystem/LegacyParticleRenderer.h"
#include "tests/Runtime/Simulation/ParticleSystem/ParticleTestSupport.h"

namespace LegacyParticleTestsFile
{
// Objects made by the tests go into the inherited lists, m_GameObjects for game objects and
// m_Objects for meshes, and no test destroys them itself. A new test that makes objects has to
// enter them there too.
class LegacyParticleTest : public ParticleObjectsTest
{
protected:
    // An emitter that starts nothing on its own: no random spread, a still
    // ellipsoid of size 0 unless a test says otherwise.
    template <class Emitter> Emitter& Make(const char* emitterClass, bool animator)
    {
        // The class names are a variable argument list, so the closing nullptr is what ends it.
        // Without an animator nothing moves or ages the particles, which lets a test look at
        // births alone.
        GameObject* gameObject = animator ? CreateGameObjectWithComponents("effect", "Transform", emitterClass, "ParticleAnimator", nullptr)
                                          : CreateGameObjectWithComponents("effect", "Transform", emitterClass, nullptr);
        m_GameObjects.push_back(gameObject);
        // The result is dereferenced unchecked, so emitterClass has to name the same class as the
        // template argument.
        Emitter& emitter = *gameObject->QueryComponent<Emitter>();
        EXPECT_TRUE(emitter.IsListed());
        return emitter;
    }
    EllipsoidParticleEmitter& MakeEllipsoid(bool animator = true)
    {
        EllipsoidParticleEmitter& emitter = Make<EllipsoidParticleEmitter>("EllipsoidParticleEmitter", animator);
        // With no extent, births fall on the emitter itself and tests can expect exact points.
        emitter.m_Ellipsoid = Vector3f::zero;
        return emitter;
    }

    // Each pass is one whole update, emission and animation together, so count times dt is the
    // time played.
    static void Frames(ParticleEmitter& emitter, int count, float dt)
    {
        for (int i = 0; i < count; ++i)
            emitter.UpdateParticleSystem(dt);
    }
};

TEST_F(LegacyParticleTest, EmissionCarriesItsFractionAndStaysUnderTheCap)
{
    struct Case
    {
        const char* what;
        float rate, energy;
        bool oneShot;
        int frames;
        float dt;
        size_t expected;
    };
    // No animator is attached, so emitted particles stay to be counted. The first case depends on
    // the carried fraction: 0.16 of a particle a frame would round down to nothing each time, yet
    // 60 frames add up to 9.6 and give 9. The third asks for 10000 a frame, 30000 in all, and has
    // to stop at the cap.
    const Case cases[] = {
        {"10 a second at 0.016 s: 9.6 over 60 frames", 10.0f, 100.0f, false, 60, 0.016f, 9},
        {"one frame of a second", 50.0f, 100.0f, false, 1, 1.0f, 50},
        {"rate times life above the cap", 10000.0f, 10.0f, false, 3, 1.0f, kMaxLegacyParticles},
        {"a one-shot burst once", 20.0f, 100.0f, true, 5, 0.1f, 20},
        {"a negative rate emits nothing", -5.0f, 100.0f, false, 10, 0.1f, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        EllipsoidParticleEmitter& emitter = MakeEllipsoid(false);
        emitter.minEmission = emitter.maxEmission = c.rate;
        emitter.minEnergy = emitter.maxEnergy = c.energy;
        emitter.m_OneShot = c.oneShot;
        Frames(emitter, c.frames, c.dt);
        EXPECT_EQ(emitter.GetParticles().size(), c.expected);
    }

    // A one-shot emitter bursts again once its last particle died.
    EllipsoidParticleEmitter& once = MakeEllipsoid();
    once.minEmission = once.maxEmission = 20.0f;
    // A particle starts with its life plus one step plus 0.001, here 0.351, and loses 0.1 a frame.
    // After frame 3 it has 0.051 left and frame 4 uses that up, so the 20 counted after frame 5
    // belong to a second burst.
    once.minEnergy = once.maxEnergy = 0.25f;
    once.m_OneShot = true;
    Frames(once, 1, 0.1f);
    EXPECT_EQ(once.GetParticles().size(), 20u);
    Frames(once, 2, 0.1f);
    EXPECT_EQ(once.GetParticles().size(), 20u) << "the first burst still lives";
    Frames(once, 2, 0.1f);
    EXPECT_EQ(once.GetParticles().size(), 20u) << "a whole new burst";
}

TEST_F(LegacyParticleTest, NewParticlesStartAtTheEmitterInItsSpace)
{
    EllipsoidParticleEmitter& world = MakeEllipsoid(false);
    Transform& place = *world.QueryComponent<Transform>();
    place.SetPosition(Vector3f(10, 0, 0));
    world.emitterVelocityScale = 1.0f;
    world.minEmission = world.maxEmission = 10.0f;
    world.ResetEmitterPosition();
    // Moved before the first emission: the positions are reset then, so no
    // emitter velocity and no spread along the path.
    place.SetPosition(Vector3f(20, 0, 0));
    Frames(world, 1, 0.5f);
    ASSERT_EQ(world.GetParticles().size(), 5u);
    for (const LegacyParticle& p : world.GetParticles())
    {
        EXPECT_NEAR(Magnitude(p.position - Vector3f(20, 0, 0)), 0.0f, 1e-4f);
        EXPECT_EQ(p.velocity, Vector3f::zero);
        EXPECT_EQ(p.color, ColorRGBA32(255, 255, 255, 255));
        // A newborn is given one extra step of life for the animator to take off at once. With no
        // animator here the extra 0.5 stays, and the default life of 3 reads 3.501.
        EXPECT_NEAR(p.energy, 3.0f + 0.5f + 0.001f, 1e-5f) << "the animator's first step leaves the full life";
    }
    // Moving on, new ones take a share of its velocity and spread along its path.
    place.SetPosition(Vector3f(21, 0, 0));
    Frames(world, 1, 0.5f);
    ASSERT_EQ(world.GetParticles().size(), 10u);
    // The first five come from the earlier frame and stay ahead of the new ones in the array.
    for (size_t i = 5; i < 10; ++i)
    {
        // Moving 1 unit in 0.5 s is a speed of 2, passed on whole by the scale of 1.
        EXPECT_NEAR(world.GetParticles()[i].velocity.x, 2.0f, 1e-4f);
        EXPECT_GE(world.GetParticles()[i].position.x, 20.0f - 1e-4f);
        // The path runs from 20 to 21, and the bound leaves room for one more step of 2 * 0.5
        // beyond it.
        EXPECT_LE(world.GetParticles()[i].position.x, 22.0f + 1e-4f);
    }

    EllipsoidParticleEmitter& local = MakeEllipsoid(false);
    local.QueryComponent<Transform>()->SetPosition(Vector3f(100, 0, 0));
    // In local space the object's place at x = 100 must not show in the positions, which is why
    // they are measured from zero below.
    local.m_UseWorldSpace = false;
    local.emitterVelocityScale = 1.0f;
    local.m_Ellipsoid = Vector3f(1, 1, 1);
    local.minEmission = local.maxEmission = 50.0f;
    Frames(local, 2, 0.5f);
    ASSERT_EQ(local.GetParticles().size(), 50u);
    for (const LegacyParticle& p : local.GetParticles())
        EXPECT_LE(Magnitude(p.position), 1.0f + 1e-4f) << "around the local origin";
}

TEST_F(LegacyParticleTest, EllipsoidShellsAndDiscs)
{
    struct Case
    {
        const char* what;
        Vector3f ellipsoid;
        float minRange;
    };
    const Case cases[] = {
        {"a range of 1 puts every particle on the surface", Vector3f(1, 1, 1), 1.0f},
        {"a flat ellipsoid is a disc in xz", Vector3f(2, 0, 2), 0.0f},
        {"a range of 0 fills the volume", Vector3f(1, 1, 1), 0.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        EllipsoidParticleEmitter& emitter = MakeEllipsoid(false);
        emitter.m_Ellipsoid = c.ellipsoid;
        emitter.m_MinEmitterRange = c.minRange;
        emitter.minEmission = emitter.maxEmission = 400.0f;
        Frames(emitter, 1, 1.0f);
        ASSERT_EQ(emitter.GetParticles().size(), 400u);
        int inner = 0;
        for (const LegacyParticle& p : emitter.GetParticles())
        {
            const Vector3f& q = p.position;
            const Vector3f e = c.ellipsoid;
            // The flat ellipsoid is checked apart, because the scaled radius below would divide by
            // its zero height.
            if (e.y == 0.0f)
            {
                EXPECT_EQ(q.y, 0.0f);
                EXPECT_LE(Magnitude(q), 2.0f + 1e-4f);
                continue;
            }
            // Distance scaled by the half axes, so it is 1 on the surface whatever the
            // proportions.
            const float r = std::sqrt(q.x * q.x / (e.x * e.x) + q.y * q.y / (e.y * e.y) + q.z * q.z / (e.z * e.z));
            EXPECT_LE(r, 1.0f + 1e-4f);
            if (c.minRange == 1.0f)
            {
                EXPECT_NEAR(r, 1.0f, 1e-4f);
            }
            inner += r < 0.5f ? 1 : 0;
        }
        if (c.minRange == 0.0f && c.ellipsoid.y != 0.0f)
        {
            // Volume grows with the cube of the radius, and 0.5 cubed is an eighth, or 50 of 400.
            // The standard deviation is about 6.6, the root of 400 * 1/8 * 7/8, so a tolerance of
            // 25 leaves almost four of them to chance.
            EXPECT_NEAR(double(inner), 400.0 / 8.0, 25.0) << "an eighth of a uniform ball lies inside half its radius";
        }
    }
}

TEST_F(LegacyParticleTest, MeshEmittersWalkVerticesAndSkipDegenerateStripTriangles)
{
    Mesh& quad = *static_cast<Mesh*>(Object::Produce(ClassID::Mesh));
    m_Objects.push_back(&quad);
    // The corners go round the unit square in the xz plane, so x + z tells on which side of the
    // diagonal from corner 1 to corner 3 a point lies.
    const Vector3f corners[4] = {{0, 0, 0}, {1, 0, 0}, {1, 0, 1}, {0, 0, 1}};
    quad.SetVertices(corners, 4);
    const uint32_t triangles[6] = {0, 1, 2, 0, 2, 3};
    quad.SetTriangles(triangles, 6, 0);

    MeshParticleEmitter& systematic = Make<MeshParticleEmitter>("MeshParticleEmitter", false);
    systematic.m_Mesh = &quad;
    systematic.m_Systematic = true;
    systematic.minEmission = systematic.maxEmission = 6.0f;
    Frames(systematic, 1, 1.0f);
    ASSERT_EQ(systematic.GetParticles().size(), 6u);
    // Six particles on four vertices make the walk wrap after vertex 3. The positions can be
    // compared exactly because the emitter stands at the origin and nothing moves the particles.
    const int expected[6] = {0, 1, 2, 3, 0, 1};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(systematic.GetParticles()[size_t(i)].position, corners[expected[i]]) << i;
    EXPECT_EQ(systematic.GetVertexCursor(), 2) << "the next frame goes on with vertex 2";

    Mesh& strip = *static_cast<Mesh*>(Object::Produce(ClassID::Mesh));
    m_Objects.push_back(&strip);
    strip.SetVertices(corners, 4);
    // The strip reads as (0, 1, 1), (1, 1, 2) and (1, 2, 3). The first two repeat an index and
    // have no area, so only the last may give points. A point from (0, 1, 1) would lie on the edge
    // between corners 0 and 1, where x + z is below 1 up to the corner itself, and would fail the
    // check below.
    const uint32_t stripIndices[5] = {0, 1, 1, 2, 3};
    strip.SetTriangles(stripIndices, 5, 0, kMeshTopologyTriangleStrip);
    MeshParticleEmitter& onStrip = Make<MeshParticleEmitter>("MeshParticleEmitter", false);
    onStrip.m_Mesh = &strip;
    onStrip.m_InterpolateTriangles = true;
    onStrip.minEmission = onStrip.maxEmission = 100.0f;
    Frames(onStrip, 1, 1.0f);
    ASSERT_EQ(onStrip.GetParticles().size(), 100u);
    for (const LegacyParticle& p : onStrip.GetParticles())
    {
        // Triangle (1, 2, 3): x + z >= 1 on the unit square.
        EXPECT_GE(p.position.x + p.position.z, 1.0f - 1e-4f);
        EXPECT_EQ(p.position.y, 0.0f);
    }

    // Without a mesh, particles start at the emitter.
    MeshParticleEmitter& bare = Make<MeshParticleEmitter>("MeshParticleEmitter", false);
    bare.QueryComponent<Transform>()->SetPosition(Vector3f(3, 0, 0));
    bare.ResetEmitterPosition();
    bare.minEmission = bare.maxEmission = 4.0f;
    Frames(bare, 1, 1.0f);
    ASSERT_EQ(bare.GetParticles().size(), 4u);
    for (const LegacyParticle& p : bare.GetParticles())
        EXPECT_EQ(p.position, Vector3f(3, 0, 0));
}

TEST_F(LegacyParticleTest, AMeshFilterHandsItsMeshToTheMeshEmitter)
{
    Mesh& quad = *static_cast<Mesh*>(Object::Produce(ClassID::Mesh));
    m_Objects.push_back(&quad);
    Mesh& other = *static_cast<Mesh*>(Object::Produce(ClassID::Mesh));
    m_Objects.push_back(&other);
    MeshParticleEmitter& emitter = Make<MeshParticleEmitter>("MeshParticleEmitter", false);

    // Added after the emitter: the filter's mesh reaches it on the add.
    MeshFilter& filter = *static_cast<MeshFilter*>(AddComponent(emitter.GetGameObject(), ClassID::MeshFilter, nullptr, nullptr));
    // The filter's mesh reaches the emitter within this call, without a frame being run.
    filter.SetSharedMesh(PPtr<Mesh>(&quad));
    EXPECT_EQ(emitter.m_Mesh.GetInstanceID(), quad.GetInstanceID());

    // Another mesh is put in by hand so that the next check can pass only if AssignMeshToRenderers
    // writes the filter's mesh again.
    emitter.m_Mesh = &other;
    filter.AssignMeshToRenderers();
    EXPECT_EQ(emitter.m_Mesh.GetInstanceID(), quad.GetInstanceID());
    // An empty pointer is handed on too: the emitter loses its mesh instead of keeping the last
    // one.
    filter.SetSharedMesh(PPtr<Mesh>());
    EXPECT_EQ(emitter.m_Mesh.GetInstanceID(), 0);
}

TEST_F(LegacyParticleTest, TheAnimatorMovesAgesGrowsAndColours)
{
    // One particle at 1 unit a second along x, living 4 s.
    auto make = [&](float damping, float sizeGrow) -> EllipsoidParticleEmitter&
    {
        EllipsoidParticleEmitter& emitter = MakeEllipsoid();
        emitter.minEnergy = emitter.maxEnergy = 4.0f;
        emitter.worldVelocity = Vector3f(1, 0, 0);
        emitter.minSize = emitter.maxSize = 1.0f;
        // One shot at a rate of 1 gives a single particle, and its life of 4 s outlasts the
        // longest case in the table, 2 s, so no second one is born.
        emitter.m_OneShot = true;
        emitter.minEmission = emitter.maxEmission = 1.0f;
        ParticleAnimator& animator = *emitter.QueryComponent<ParticleAnimator>();
        animator.damping = damping;
        animator.sizeGrow = sizeGrow;
        return emitter;
    };
    struct Case
    {
        const char* what;
        float damping, sizeGrow, dt;
        int frames;
        // A negative x marks a case whose position is not checked.
        float speed, size, x;
    };
    // Damping acts as a power of time: 0.5 to the power of 1 s is 0.5, whether in 10 steps of 0.1
    // or 50 of 0.02. Growth multiplies the size by 1 + 1 each second, and 8 steps of 0.25 make 2
    // s, so it ends at 4.
    const Case cases[] = {
        {"no damping: a straight line", 1.0f, 0.0f, 0.1f, 10, 1.0f, 1.0f, 1.0f},
        {"half damping halves the speed in a second", 0.5f, 0.0f, 0.1f, 10, 0.5f, 1.0f, -1.0f},
        {"the same at 0.02 s frames", 0.5f, 0.0f, 0.02f, 50, 0.5f, 1.0f, -1.0f},
        {"a growth of 1 doubles the size each second", 1.0f, 1.0f, 0.25f, 8, 1.0f, 4.0f, 2.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        EllipsoidParticleEmitter& emitter = make(c.damping, c.sizeGrow);
        // The first frame emits and steps once: its step counts.
        Frames(emitter, c.frames, c.dt);
        ASSERT_EQ(emitter.GetParticles().size(), 1u);
        const LegacyParticle& p = emitter.GetParticles()[0];
        EXPECT_NEAR(Magnitude(p.velocity), c.speed, 1e-4f);
        EXPECT_NEAR(p.size, c.size, 1e-3f);
        if (c.x >= 0.0f)
        {
            // Born somewhere along its first step.
            EXPECT_NEAR(p.position.x, c.x + 0.5f * c.dt, 0.5f * c.dt + 1e-4f);
        }
        // The bounds have to be taken after the movement: with one particle, the upper bound is
        // its present position.
        EXPECT_FLOAT_EQ(emitter.GetInfo().aabbMax.x, p.position.x);
    }
    // The largest size is gathered during an update, so it is 0 before the first one although the
    // emitter is set to size 1.
    EXPECT_NEAR(make(1.0f, 1.0f).GetInfo().maxParticleSize, 0.0f, 0.0f) << "nothing ran yet";

    // Colours over the life: 10, 180, 255, 180, 10 of alpha by default.
    EllipsoidParticleEmitter& coloured = make(1.0f, 0.0f);
    Frames(coloured, 1, 0.001f);
    EXPECT_EQ(coloured.GetParticles()[0].color, ColorRGBA32(255, 255, 255, 10)) << "the birth key";
    // The particle began with 4 + 0.001 + 0.001 = 4.002, and after 2.001 s exactly half of that is
    // left, which lands on the middle key.
    Frames(coloured, 1, 2.001f - 0.001f);
    EXPECT_EQ(coloured.GetParticles()[0].color, ColorRGBA32(255, 255, 255, 255)) << "half its life: the middle key";
    Frames(coloured, 1, 1.99f);
    // Now 3.991 s have passed and 0.011 remain, so alpha has not quite come down from 180 to 10:
    // 10 + 170 * 4 * 0.011 / 4.002 is about 11.9, just inside the tolerance. The next 0.2 s use up
    // the rest.
    EXPECT_NEAR(double(coloured.GetParticles()[0].color.a), 10.0, 2.0) << "just before its death";
    Frames(coloured, 1, 0.2f);
    EXPECT_TRUE(coloured.GetParticles().empty()) << "dead";

    // A frozen animator keeps energies; new particles still come.
    EllipsoidParticleEmitter& frozen = make(1.0f, 0.0f);
    frozen.m_OneShot = false;
    frozen.minEmission = frozen.maxEmission = 10.0f;
    frozen.QueryComponent<ParticleAnimator>()->stopSimulation = true;
    // Ten seconds at 10 a second would give 100, but the emitter has room only for as many as can
    // live at once. In float, 40 + 0.99999994 rounds to 41, so 41 are expected.
    Frames(frozen, 10, 1.0f);
    // The room is rate times life, rounded up in single precision.
    EXPECT_EQ(frozen.GetParticles().size(), size_t(10.0f * 4.0f + 0.99999994f)) << "no one died";
}

TEST_F(LegacyParticleTest, AutodestructWaitsForTheEffectToHavePlayed)
{
    EllipsoidParticleEmitter& silent = MakeEllipsoid();
    // Its array is empty from the start, and emptiness alone must not count as a finished effect.
    silent.m_Emit = false;
    ParticleAnimator& silentAnimator = *silent.QueryComponent<ParticleAnimator>();
    silentAnimator.SetAutodestruct(true);
    Frames(silent, 3, 0.1f);
    EXPECT_FALSE(silentAnimator.IsAutodestructDue(silent.GetInfo())) << "it never emitted";

    EllipsoidParticleEmitter& played = MakeEllipsoid();
    played.minEnergy = played.maxEnergy = 1.0f;
    ParticleAnimator& animator = *played.QueryComponent<ParticleAnimator>();
    animator.SetAutodestruct(true);
    // State 1 is armed with no particle seen yet. An update with living particles moves it to 2,
    // and from then on an empty emitter is due.
    EXPECT_EQ(animator.GetAutodestructState(), 1);
    Frames(played, 1, 0.1f);
    EXPECT_EQ(animator.GetAutodestructState(), 2) << "particles have lived";
    // Emission has to stop or the array would not run empty. The particles have about 1.001 of
    // life left after the first frame, and 12 frames of 0.1 take off 1.2.
    played.m_Emit = false;
    Frames(played, 12, 0.1f);
    EXPECT_TRUE(played.GetParticles().empty());
    // Only the condition is asked for. The animator is still read here, so the updates above must
    // not have destroyed its object.
    EXPECT_TRUE(animator.IsAutodestructDue(played.GetInfo()));
}

TEST_F(LegacyParticleTest, TheWorldColliderBouncesKillsAndAges)
{
    struct Case
    {
        const char* what;
        float minKill, energyLoss;
        uint32_t layers;
        // For a particle that is killed, bounced is not read.
        bool survives, bounced;
    };
    // A fall at 10 comes back up at 5, and the kill speed is held against that rebound: 5 survives
    // a limit of 4 and dies under a limit of 6. A loss of 100 is more than the whole life of 10.
    // An empty layer mask matches nothing, so the last particle falls through the ground.
    const Case cases[] = {
        {"half the speed back up", 0.0f, 0.0f, 0xFFFFFFFFu, true, true},
        {"a kill speed of 4 keeps it", 4.0f, 0.0f, 0xFFFFFFFFu, true, true},
        {"a kill speed of 6 kills it", 6.0f, 0.0f, 0xFFFFFFFFu, false, true},
        {"the loss of its whole life kills it", 0.0f, 100.0f, 0xFFFFFFFFu, false, true},
        {"no layer: never hit", 0.0f, 0.0f, 0u, true, false},
    };
    // Declared before the ground, so the physics world is destroyed after it.
    ScopedPhysicsWorld physics;
    ScopedGround scopedGround;
    GameObject* ground = scopedGround.ground;
    ground->QueryComponent<Transform>()->SetPosition(Vector3f(0, -0.5f, 0)); // its top at y = 0
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        EllipsoidParticleEmitter& emitter = MakeEllipsoid();
        emitter.QueryComponent<Transform>()->SetPosition(Vector3f(0, 0.3f, 0));
        emitter.ResetEmitterPosition();
        emitter.worldVelocity = Vector3f(0, -10, 0);
        emitter.minSize = emitter.maxSize = 0.2f;
        emitter.minEnergy = emitter.maxEnergy = 10.0f;
        emitter.m_OneShot = true;
        emitter.minEmission = emitter.maxEmission = 1.0f;
        // Each case has its own emitter and collider, so no setting carries over; only the ground
        // is shared.
        WorldParticleCollider& collider =
            *static_cast<WorldParticleCollider*>(AddComponent(emitter.GetGameObject(), ClassID::WorldParticleCollider, nullptr, nullptr));
        collider.m_MinKillVelocity = c.minKill;
        collider.m_CollisionEnergyLoss = c.energyLoss;
        collider.m_CollidesWith.m_Bits = c.layers;
        // Born in a short frame (new particles spread over their first
        // step), then 0.05 s at 10 a second: from 0.3 to -0.2, through the top.
        emitter.UpdateParticleSystem(0.001f);
        emitter.UpdateParticleSystem(0.05f);
        ASSERT_EQ(emitter.GetParticles().size(), c.survives ? 1u : 0u);
        if (!c.survives)
            continue;
        const LegacyParticle& p = emitter.GetParticles()[0];
        // A bounced particle is left just over half its size above the top, 0.102 for a size of
        // 0.2. One that is never hit starts between 0.3 and 0.29 and falls 0.01 and then 0.5, so
        // it ends between -0.21 and -0.22.
        if (c.bounced)
        {
            EXPECT_NEAR(p.velocity.y, 5.0f, 1e-3f);
            EXPECT_NEAR(p.position.y, 0.51f * 0.2f, 1e-3f);
        }
        else
            EXPECT_NEAR(p.position.y, -0.215f, 0.006f); // two steps down, born up to 0.01 along
    }
}
// The quads' corners and sheet cells, read from the written vertices.
TEST_F(LegacyParticleTest, RendererQuadsLimitTheirSizeAndPlayTheSheet)
{
    GameObject* gameObject = CreateGameObjectWithComponents("drawn", "Transform", "ParticleRenderer", nullptr);
    m_GameObjects.push_back(gameObject);
    ParticleRenderer& renderer = *gameObject->QueryComponent<ParticleRenderer>();
    LegacyParticleDrawContext context;
    // Room for the four vertices of one particle. Each call below passes a single particle and
    // overwrites the last quad.
    LegacyParticleVertex v[4];
    auto one = [](const Vector3f& position, float size, float energy)
    {
        LegacyParticleArray particles(kMemTempAlloc);
        // The 1.0 after the energy is the starting life, so the energy passed in is also the
        // fraction of life left.
        particles.push_back(LegacyParticle{position, Vector3f::zero, size, 0.0f, 0.0f, energy, 1.0f, ColorRGBA32(1, 2, 3, 4)});
        return particles;
    };

    // Perspective: the viewport 20 units wide at 20 units away; at most a
    // quarter of it, so a particle of size 10 is drawn 5 wide.
    context.limitMul = -0.25f;
    renderer.WriteQuads(context, one(Vector3f(0, 0, -20), 10.0f, 1.0f), v);
    // Corner 0 is top left, 1 top right and 3 bottom left, so these differences are the drawn
    // width and height.
    EXPECT_FLOAT_EQ(v[1].position.x - v[0].position.x, 5.0f);
    EXPECT_FLOAT_EQ(v[0].position.y - v[3].position.y, 5.0f);
    EXPECT_EQ(v[0].color, ColorRGBA32(1, 2, 3, 4));
    EXPECT_EQ(v[0].normal, Vector3f(0, 0, 1));
    renderer.WriteQuads(context, one(Vector3f(0, 0, -100), 10.0f, 1.0f), v);
    EXPECT_FLOAT_EQ(v[1].position.x - v[0].position.x, 10.0f) << "far enough to keep its size";

    // A sheet of 4 × 2 played once over the life.
    struct Case
    {
        float life;
        float u, v;
    };
    // Of the 8 cells, a full life shows cell 0 at the top left, half a life cell 4 at the start of
    // the lower row, and 0.01 left cell 7, since 0.99 * 8 is 7.92. Because v grows upwards, the
    // bottom edge of the top row is at 0.5.
    const Case cases[] = {{1.0f, 0.0f, 0.5f}, {0.5f, 0.0f, 0.0f}, {0.01f, 0.75f, 0.0f}};
    renderer.m_XTile = 4;
    renderer.m_YTile = 2;
    // The cells are worked out here from the tile counts, so a change of either count calls for a
    // new build, as is done again below.
    renderer.BuildFrameTable();
    ASSERT_EQ(renderer.GetFrameCount(), 8u);
    // These particles lie at depth 0, where a limit made of the slope alone would be 0. A constant
    // 100 leaves their size of 1 untouched.
    context.limitMul = 0.0f;
    context.limitAdd = 100.0f;
    for (const Case& c : cases)
    {
        renderer.WriteQuads(context, one(Vector3f::zero, 1.0f, c.life), v);
        EXPECT_FLOAT_EQ(v[3].u, c.u) << c.life;
        EXPECT_FLOAT_EQ(v[3].v, c.v) << c.life;
        EXPECT_FLOAT_EQ(v[1].u - v[0].u, 0.25f);
        EXPECT_FLOAT_EQ(v[0].v - v[3].v, 0.5f);
    }
    renderer.m_XTile = renderer.m_YTile = 1;
    renderer.BuildFrameTable();
    EXPECT_EQ(renderer.GetFrameCount(), 0u) << "one tile: the whole texture";

    // Sorted: farthest (most negative depth) first, kept in the array.
    LegacyParticleArray particles(kMemTempAlloc);
    // The depths are mixed so that neither leaving the array as it is nor simply reversing it
    // would pass.
    for (float z : {-1.0f, -5.0f, -3.0f, -9.0f})
        particles.push_back(LegacyParticle{Vector3f(0, 0, z), Vector3f::zero, 1.0f, 0.0f, 0.0f, 1.0f, 1.0f, ColorRGBA32()});
    ParticleRenderer::SortBackToFront(particles, Matrix4x4f());
    EXPECT_EQ(particles[0].position.z, -9.0f);
    EXPECT_EQ(particles[1].position.z, -5.0f);
    EXPECT_EQ(particles[2].position.z, -3.0f);
    EXPECT_EQ(particles[3].position.z, -1.0f);
}
} // namespace LegacyParticleTestsFile
