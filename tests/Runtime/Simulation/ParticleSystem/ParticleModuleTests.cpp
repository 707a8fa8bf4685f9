/*
 * Runs the particle modules on hand-set input and compares the results with values worked out by
 * hand. Most tests take a single-particle buffer from OneParticle, set a module's fields directly,
 * call its Update over the index range 0 to 1, and read back either the buffer or a separate
 * output value. Constant and TwoConstants supply the curves and build their polynomials before a
 * module evaluates them. Other tests feed out-of-range settings to CheckConsistency, look at the
 * serialized type tree of a real component, or ask for emission counts. No state passes from one
 * test to another, but within a test the buffer and module are often reused, so the order of the
 * steps matters there.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "Runtime/Objects/BaseClasses/DestroyObject.h"
#include "Runtime/Objects/BaseClasses/GameObject.h"
#include "Core/Serialize/TransferKinds.h"
#include "Core/Math/Rotation.h"
#include "Runtime/Simulation/ParticleSystem/ParticleBuffer.h"
#include "Runtime/Simulation/ParticleSystem/ParticleSystem.h"
#include "Runtime/Simulation/ParticleSystem/ParticleSystemOptionalModules.h"

namespace ParticleModuleTestsFile
{
// One particle halfway through a two-second life, moving at `velocity`.
ParticleBuffer OneParticle(const Vector3f& velocity = Vector3f(0, 0, 0), uint32_t seed = 77)
{
    ParticleBuffer buffer;
    // Resize has to come first, since the assignments below index element 0 of each array.
    buffer.Resize(1);
    buffer.position[0] = Vector3f::zero;
    buffer.velocity[0] = velocity;
    buffer.animatedVelocity[0] = Vector3f::zero;
    buffer.rotation[0] = 0.0f;
    buffer.size[0] = 2.0f;
    buffer.color[0] = ColorRGBA32(255, 255, 255, 255);
    buffer.randomSeed[0] = seed;
    buffer.startLifetime[0] = 2.0f;
    buffer.lifetime[0] = 1.0f;
    return buffer;
}

MinMaxCurve Constant(float value)
{
    MinMaxCurve curve;
    curve.scalar = value;
    // The polynomials are derived from the fields, so they are built after the scalar is set;
    // changing the scalar later calls for another build.
    curve.BuildPolynomials();
    return curve;
}

// Each bound is a curve with a single key at time 0, so it has the same value at any age. What
// varies is the point picked between lo and hi.
MinMaxCurve TwoConstants(float lo, float hi)
{
    MinMaxCurve curve;
    curve.minMaxState = kMMCTwoConstants;
    const AnimationCurve::Keyframe low[1] = {AnimationCurve::Keyframe(0.0f, lo)};
    const AnimationCurve::Keyframe high[1] = {AnimationCurve::Keyframe(0.0f, hi)};
    curve.minCurve.Assign(low, low + 1);
    curve.maxCurve.Assign(high, high + 1);
    curve.BuildPolynomials();
    return curve;
}

TEST(ParticleModules, SizeAndColourChangeOnlyWhatIsDrawn)
{
    const struct
    {
        const char* what;
        float curveValue;
        // Drawn size is the stored size of 2 times the curve: 2 * 2 = 4. A factor of -1 gives 0,
        // not -2.
        float expectedSize;
    } sizes[] = {{"doubles", 2.0f, 4.0f}, {"negative draws nothing", -1.0f, 0.0f}};
    for (const auto& c : sizes)
    {
        ParticleBuffer buffer = OneParticle();
        SizeModule module;
        module.curve = Constant(c.curveValue);
        // The module scales this copy, which stands in for an output array of one element. The
        // stored size must stay 2, or the scaling would compound from one update to the next.
        float size = buffer.size[0];
        module.Update(buffer, &size - 0, 0, 1);
        EXPECT_FLOAT_EQ(size, c.expectedSize) << c.what;
        EXPECT_FLOAT_EQ(buffer.size[0], 2.0f) << c.what;
    }

    ParticleBuffer buffer = OneParticle();
    ColorModule colour;
    colour.gradient.maxColor = ColorRGBA32(255, 128, 0, 255);
    ColorRGBA32 drawn(100, 100, 100, 100);
    colour.Update(buffer, &drawn, 0, 1);
    // Channels multiply as fractions of 255: 100 * 128 / 255 is about 50, the zero blue channel
    // removes blue, and full alpha leaves 100.
    EXPECT_EQ(drawn, ColorRGBA32(100, 50, 0, 100));

    // Speed 4 in (2, 6) reads the gradient halfway.
    ParticleBuffer moving = OneParticle(Vector3f(0, 4, 0));
    ColorBySpeedModule bySpeed;
    bySpeed.range = Vector2f(2, 6);
    bySpeed.gradient.minMaxState = kMMCCurve;
    bySpeed.gradient.maxGradient.GetKey(0) = ColorRGBA32(0, 0, 0, 255);
    bySpeed.gradient.maxGradient.GetKey(1) = ColorRGBA32(255, 255, 255, 255);
    ColorRGBA32 white(255, 255, 255, 255);
    bySpeed.Update(moving, &white, 0, 1);
    // (4 - 2) / (6 - 2) = 0.5, and halfway from black to white is 127.5, so the tolerance of 1
    // accepts rounding either way.
    EXPECT_NEAR(white.r, 127, 1);
}

// Generates the type tree through the component's own transfer function and checks the flag on
// every node named "range", identifying each by its parent's name.
TEST(ParticleModules, BySpeedRangesAreCompoundValuesInTheTypeTree)
{
    GameObject* gameObject = CreateGameObjectWithComponents("ranges", "Transform", "ParticleSystem", nullptr);
    TypeTree tree;
    GenerateTypeTreeTransfer generate(tree, 0, nullptr, 0);
    static_cast<Object&>(*gameObject->QueryComponent<ParticleSystem>()).VirtualRedirectTransfer(generate);
    std::vector<std::string> owners;
    for (size_t i = 0; i < tree.GetNodeCount(); ++i)
    {
        const TypeTreeIterator node(&tree, i);
        if (std::strcmp(node.Name(), "range") != 0)
            continue;
        owners.push_back(node.Father().Name());
        EXPECT_NE(node.GetNode().m_MetaFlag & kCompoundValueMetaFlag, 0u) << owners.back();
    }
    // Comparing the whole list also catches a missing or extra range, or a changed order. Without
    // it the loop would pass when no node matched.
    EXPECT_EQ(owners, (std::vector<std::string>{"SizeBySpeedModule", "RotationBySpeedModule", "ColorBySpeedModule"}));
    // The expectations above are non-fatal, so this cleanup is reached even when one of them
    // fails.
    DestroyGameObjectHierarchy(*gameObject);
}

TEST(ParticleModules, SheetPositions)
{
    ParticleBuffer buffer = OneParticle();
    UVModule uv;
    uv.enabled = true;
    uv.tilesX = 4;
    uv.tilesY = 4;
    uv.frameOverTime.minMaxState = kMMCCurve;
    const AnimationCurve::Keyframe keys[2] = {AnimationCurve::Keyframe(0.0f, 0.0f), AnimationCurve::Keyframe(1.0f, 1.0f)};
    uv.frameOverTime.maxCurve.Assign(keys, keys + 2);
    AnimationCurve::Keyframe k0 = keys[0], k1 = keys[1];
    // With a slope of 1 at both ends the curve is the straight line from (0, 0) to (1, 1), so its
    // value equals the particle's normalized age.
    k0.outSlope = k1.inSlope = 1.0f;
    const AnimationCurve::Keyframe line[2] = {k0, k1};
    uv.frameOverTime.maxCurve.Assign(line, line + 2);
    uv.CheckConsistency();
    float s = -1.0f;
    uv.Update(buffer, &s, 0, 1);
    EXPECT_NEAR(s, 0.5f, 1e-5f) << "halfway through life, once through the sheet";
    // Three cycles at age 0.5 make 1.5 passes; the whole pass drops out and 0.5 remains.
    uv.cycles = 3.0f;
    uv.Update(buffer, &s, 0, 1);
    EXPECT_NEAR(s, 0.5f, 1e-5f) << "1.5 rounds";
    uv.cycles = 1.0f;
    uv.animationType = UVModule::kSingleRow;
    uv.randomRow = false;
    uv.rowIndex = 2;
    uv.Update(buffer, &s, 0, 1);
    // Row 2 of 4 covers the sheet positions from 2/4 up to 3/4, so the result must stay inside
    // that quarter.
    EXPECT_GE(s, 0.5f);
    EXPECT_LT(s, 0.75f);

    UVModule bad;
    bad.tilesX = 0;
    bad.tilesY = -3;
    bad.cycles = 2.9f;
    bad.rowIndex = 7;
    bad.CheckConsistency();
    EXPECT_EQ(bad.tilesX, 1);
    EXPECT_EQ(bad.tilesY, 1);
    // The fraction is cut off, not rounded: 2.9 becomes 2.
    EXPECT_EQ(bad.cycles, 2.0f);
    // Once tilesY has been raised to 1 the only valid row is 0, so the row limit depends on the
    // corrected tile count.
    EXPECT_EQ(bad.rowIndex, 0);
    bad.cycles = std::nanf("");
    bad.frameOverTime.scalar = std::nanf("");
    bad.CheckConsistency();
    EXPECT_EQ(bad.cycles, 1.0f);
    EXPECT_EQ(bad.frameOverTime.scalar, 0.0f);
    // A sheet so large its frame count overflowed an int plays as the
    // largest one allowed.
    bad.tilesX = 1065353216;
    bad.tilesY = 1065353216;
    bad.CheckConsistency();
    EXPECT_EQ(bad.tilesX, UVModule::kMaxSheetTiles);
    EXPECT_EQ(bad.tilesY, UVModule::kMaxSheetTiles);
    bad.Update(buffer, &s, 0, 1);
    // A NaN would fail this pair too, because comparisons with NaN are false.
    EXPECT_GE(s, 0.0f);
    EXPECT_LE(s, 1.0f);
}

// Overall and per-axis limits differ (2 and 1), so using the wrong one for speed 5 shows up.
// Dampen is the share of the excess removed: 5 - 0.5 * (5 - 2) = 3.5. The resting particle has no
// direction to scale along, and a division by its zero speed would give NaN, which EXPECT_NEAR
// rejects.
TEST(ParticleModules, ClampVelocity)
{
    const struct
    {
        const char* what;
        Vector3f velocity;
        bool separate;
        float dampen;
        Vector3f expected;
    } cases[] = {
        {"speed 5 limited to 2", Vector3f(0, 5, 0), false, 1.0f, Vector3f(0, 2, 0)},
        {"half damped", Vector3f(0, 5, 0), false, 0.5f, Vector3f(0, 3.5f, 0)},
        {"below the limit", Vector3f(0, 1, 0), false, 1.0f, Vector3f(0, 1, 0)},
        {"at rest", Vector3f(0, 0, 0), false, 1.0f, Vector3f(0, 0, 0)},
        {"per axis keeps the sign", Vector3f(-3, 0, 0), true, 1.0f, Vector3f(-1, 0, 0)},
    };
    for (const auto& c : cases)
    {
        ParticleBuffer buffer = OneParticle(c.velocity);
        ClampVelocityModule clamp;
        clamp.magnitude = Constant(2.0f);
        clamp.x = Constant(1.0f);
        clamp.y = Constant(1.0f);
        clamp.z = Constant(1.0f);
        clamp.separateAxis = c.separate;
        clamp.dampen = c.dampen;
        ParticleSystemSettings settings;
        ParticleSystemRuntimeState state;
        clamp.Update(settings, state, buffer, 0, 1);
        EXPECT_NEAR(buffer.velocity[0].x, c.expected.x, 1e-5f) << c.what;
        EXPECT_NEAR(buffer.velocity[0].y, c.expected.y, 1e-5f) << c.what;
    }
}

TEST(ParticleModules, VelocityForceAndRotationPerStep)
{
    ParticleSystemSettings settings;
    ParticleSystemRuntimeState state;
    // A system in world space, its transform turned 90 degrees about z.
    settings.moveWithTransform = false;
    state.localToWorld.SetTRS(Vector3f::zero, EulerToQuaternion(Vector3f(0, 0, 1.5707964f)), Vector3f::one);
    // The inverse is stored separately, so it must be recomputed whenever localToWorld is set.
    InvertMatrix3x4(state.localToWorld, state.worldToLocal);

    ParticleBuffer buffer = OneParticle();
    VelocityModule velocity;
    velocity.x = Constant(0.0f);
    velocity.y = Constant(1.0f);
    velocity.z = Constant(0.0f);
    velocity.Update(settings, state, buffer, 0, 1);
    EXPECT_NEAR(buffer.animatedVelocity[0].x, -1.0f, 1e-5f) << "local up is world -x";
    velocity.inWorldSpace = true;
    // Clears the -1 left in x by the local-space run, so the second result stands on its own.
    buffer.animatedVelocity[0] = Vector3f::zero;
    velocity.Update(settings, state, buffer, 0, 1);
    EXPECT_NEAR(buffer.animatedVelocity[0].y, 1.0f, 1e-5f) << "world values unchanged";

    ForceModule force;
    force.x = Constant(10.0f);
    force.y = Constant(0.0f);
    force.z = Constant(0.0f);
    force.inWorldSpace = true;
    force.Update(settings, state, buffer, 0, 1, 0.1f);
    // Force times step: 10 * 0.1 adds 1 to a velocity that started at zero.
    EXPECT_NEAR(buffer.velocity[0].x, 1.0f, 1e-5f);

    // Random between two constants: a particle keeps its value; per frame it changes.
    force.x = TwoConstants(0.0f, 10.0f);
    force.y = TwoConstants(0.0f, 0.0f);
    force.z = TwoConstants(0.0f, 0.0f);
    float gains[3];
    for (float& gain : gains)
    {
        const float before = buffer.velocity[0].x;
        force.Update(settings, state, buffer, 0, 1, 0.1f);
        // Velocity accumulates over the calls, so the gain of a single step is the difference,
        // somewhere between 0 and 1 here.
        gain = buffer.velocity[0].x - before;
    }
    EXPECT_FLOAT_EQ(gains[0], gains[1]);
    EXPECT_FLOAT_EQ(gains[1], gains[2]);
    force.randomizePerFrame = true;
    for (float& gain : gains)
    {
        const float before = buffer.velocity[0].x;
        force.Update(settings, state, buffer, 0, 1, 0.1f);
        gain = buffer.velocity[0].x - before;
    }
    EXPECT_NE(gains[0], gains[1]);

    // Must precede the two updates, which add into rotationalSpeed, and the read of its element 0
    // below.
    buffer.UseRotationalSpeed();
    RotationModule rotation;
    rotation.curve = Constant(2.0f);
    RotationBySpeedModule bySpeed;
    bySpeed.curve = Constant(0.5f);
    rotation.Update(buffer, 0, 1);
    bySpeed.Update(buffer, 0, 1);
    EXPECT_FLOAT_EQ(buffer.rotationalSpeed[0], 2.5f) << "both rotation modules add up";

    RotationBySpeedModule saved;
    // A range of zero width would divide by zero when a speed is mapped into it. This module opens
    // the gap by raising the upper end by 0.001.
    saved.range = Vector2f(2, 2);
    saved.CheckConsistency();
    EXPECT_FLOAT_EQ(saved.range.y, 2.001f);
    SizeBySpeedModule savedSize;
    // Here the lower end moves down instead, so the two modules correct the same input
    // differently.
    savedSize.range = Vector2f(2, 2);
    savedSize.CheckConsistency();
    EXPECT_FLOAT_EQ(savedSize.range.x, 1.999f);
}

TEST(ParticleModules, CollisionSettingsAreClamped)
{
    // The three factors are held to 0 to 1, while the radius has a positive floor of 0.01 so that
    // it cannot reach zero.
    CollisionModule collision;
    collision.dampen = 3.0f;
    collision.bounce = -1.0f;
    collision.energyLossOnCollision = 2.0f;
    collision.particleRadius = 0.0f;
    collision.CheckConsistency();
    EXPECT_EQ(collision.dampen, 1.0f);
    EXPECT_EQ(collision.bounce, 0.0f);
    EXPECT_EQ(collision.energyLossOnCollision, 1.0f);
    EXPECT_EQ(collision.particleRadius, 0.01f);
}
// Stored curves of non-numbers, an infinite emitter speed or a runaway rate
// give a count the cap can handle; a non-number once became a count.
TEST(ParticleModules, EmissionCountsStayFiniteOnBadRates)
{
    const float nan = std::nanf(""), inf = INFINITY;
    // Normal emission is 10 * 0.1 = 1 particle, also when the stored remainder is NaN, which then
    // counts as nothing. Huge or infinite amounts stop at 1000000000, which fits in uint32_t. Zero
    // rate times infinite speed is NaN in floating point and must give 0, as must a NaN rate or
    // velocity.
    struct Case
    {
        int type;
        float rate;
        Vector3f emitterVelocity;
        float remainder;
        uint32_t continuous;
    } cases[] = {
        {EmissionModule::kEmitOverTime, nan, Vector3f::zero, 0.0f, 0},
        {EmissionModule::kEmitOverTime, 10.0f, Vector3f::zero, nan, 1},
        {EmissionModule::kEmitOverTime, 1e30f, Vector3f::zero, 0.0f, 1000000000},
        {EmissionModule::kEmitOverDistance, 10.0f, Vector3f(inf, 0, 0), 0.0f, 1000000000},
        {EmissionModule::kEmitOverDistance, 0.0f, Vector3f(inf, 0, 0), 0.0f, 0},
        {EmissionModule::kEmitOverDistance, 10.0f, Vector3f(nan, 0, 0), 0.0f, 0},
    };
    for (const Case& c : cases)
    {
        EmissionModule emission;
        emission.m_Type = c.type;
        emission.rate.scalar = c.rate;
        emission.rate.BuildPolynomials();
        EmissionState state;
        state.remainder = c.remainder;
        const EmissionModule::Counts counts = emission.ComputeEmissionCount(state, c.emitterVelocity, 0.0f, 0.1f, 0.1f, 5.0f);
        EXPECT_EQ(counts.continuous, c.continuous) << c.type << " " << c.rate << " " << c.remainder;
        // The state carries over to the next call, so a non-finite value left here would spoil
        // later counts even if this one was right.
        EXPECT_TRUE(std::isfinite(state.remainder) && std::isfinite(state.interval));
    }
}
} // namespace ParticleModuleTestsFile
