/*
 * Checks which lights a camera keeps, in what order, and with what fade, screen rectangle and
 * shadow flag. Most tests register lights with the shared light manager, run CullLights and read
 * the resulting list; one drives the culling job directly with arrays of spheres. The manager
 * keeps the lights of a test together, so loops that try one light at a time disable it before the
 * next. Shadow and occlusion callbacks are plain functions that talk to the tests through
 * file-level variables, which have to be reset around their use.
 */
#include <atomic>
#include <vector>

#include <gtest/gtest.h>

#include "Core/Jobs/BlockRange.h"
#include "Runtime/Device/Lighting/LightCulling.h"
#include "tests/Runtime/Device/Lighting/LightingTestSupport.h"

namespace
{
// A camera at the origin looking down -z: 60 degrees, square, near 0.3, far 1000.
LightCullingCamera MakeCullingCamera()
{
    LightCullingCamera camera;
    // The camera sits at the origin and looks down -z, so the projection alone serves as
    // world-to-clip. The planes are extracted from it and would have to be extracted again if it
    // changed.
    camera.worldToClip.SetPerspective(60.0f, 1.0f, 0.3f, 1000.0f);
    ExtractProjectionPlanes(camera.worldToClip, camera.planes);
    camera.position = Vector3f::zero;
    camera.forward = Vector3f(0, 0, -1);
    camera.shadowDistance = 150.0f;
    return camera;
}

// A point on the left plane at depth 50 moved outward by `outside`.
Vector3f PointOutsideLeftPlane(const LightCullingCamera& camera, float outside)
{
    const CullingPlane& left = camera.planes[kPlaneLeft];
    // Solves the plane equation for x at y = 0 and z = -50; with this camera x is about -28.9,
    // which is -50 * tan(30°). The normal points into the frustum, so subtracting it moves the
    // point outward, and a negative `outside` moves it inward.
    const float x = -(left.distance + left.normal.z * -50.0f) / left.normal.x;
    return Vector3f(x, 0, -50.0f) - left.normal * outside;
}
} // namespace

using LightCullingTest = LightingTest;

TEST_F(LightCullingTest, PointLightsNearTheFrustumEdgeAreVisibleFadingOrDropped)
{
    const LightCullingCamera camera = MakeCullingCamera();
    const struct
    {
        // Distance outside the plane in units of the range, 10. Up to one range the sphere still
        // reaches the frustum and the light is fully on. From there the fade falls to 0 at two
        // ranges: 1.5 gives 2 - 1.5 = 0.5, and 2.001 is dropped.
        float outsideInRanges;
        bool present, onScreen;
        float fade;
    } cases[] = {{0.9f, true, true, 1.0f}, {1.5f, true, false, 0.5f}, {2.001f, false, false, 0.0f}, {-3.0f, true, true, 1.0f}};
    for (const auto& c : cases)
    {
        Light& light = MakeLight(kLightPoint, PointOutsideLeftPlane(camera, c.outsideInRanges * 10.0f));
        ActiveLights active;
        CullLights(camera, GetLightManager(), active);
        EXPECT_EQ(active.lights.size(), c.present ? 1u : 0u) << c.outsideInRanges;
        // The size is tested again because the EXPECT above lets the test go on after a failure.
        if (c.present && active.lights.size() == 1)
        {
            EXPECT_EQ(active.lights[0].onScreen, c.onScreen) << c.outsideInRanges;
            EXPECT_NEAR(active.lights[0].fade, c.fade, 1e-4f) << c.outsideInRanges;
            EXPECT_EQ(active.onScreenPointCount + active.offScreenPointCount, 1u);
            EXPECT_EQ(active.offScreenPointCount, c.onScreen ? 0u : 1u);
        }
        // The manager still holds this light; left enabled, it would be counted in the next case.
        light.SetEnabled(false);
    }
}

TEST_F(LightCullingTest, LightsThatCannotLightTheViewAreLeftOut)
{
    const LightCullingCamera camera = MakeCullingCamera();
    // The four lights stand at the same place in plain view, so their position cannot be the
    // reason they are left out. They fail by an empty layer mask, by too little intensity, by the
    // area type and by being lightmapped.
    Light& outsideLayers = MakeLight(kLightPoint, Vector3f(0, 0, -10));
    outsideLayers.SetCullingMask(0);
    Light& dim = MakeLight(kLightPoint, Vector3f(0, 0, -10));
    dim.SetIntensity(0.0005f);
    MakeLight(kLightArea, Vector3f(0, 0, -10));
    Light& baked = MakeLight(kLightPoint, Vector3f(0, 0, -10));
    baked.SetActuallyLightmapped(true);
    // With value 2 the lightmapped light is missing from the list altogether. The shadow test
    // below uses value 1, where the light stays listed.
    baked.SetLightmapping(2);
    ActiveLights active;
    CullLights(camera, GetLightManager(), active);
    EXPECT_TRUE(active.lights.empty());
}

TEST_F(LightCullingTest, TheBrightestDirectionalLightComesFirstAsTheMainLight)
{
    const LightCullingCamera camera = MakeCullingCamera();
    // The plain light is made first and has the higher intensity, so neither order nor intensity
    // alone could put the other one in front.
    Light& plain = MakeLight(kLightDirectional);
    plain.SetIntensity(3.0f);
    Light& shadowed = MakeLight(kLightDirectional);
    shadowed.SetIntensity(0.2f);
    shadowed.SetShadows(kShadowsHard);
    ActiveLights active;
    CullLights(camera, GetLightManager(), active);
    ASSERT_EQ(active.lights.size(), 2u);
    EXPECT_TRUE(active.hasMainLight);
    EXPECT_EQ(active.directionalCount, 2u);
    // 0.2 x 16 = 3.2 beats 3.
    EXPECT_EQ(active.lights[0].light, &shadowed);
    EXPECT_TRUE(active.anyDirectionalShadows);
}

TEST_F(LightCullingTest, ANotImportantDirectionalLightIsNeverTheMainLight)
{
    const LightCullingCamera camera = MakeCullingCamera();
    Light& light = MakeLight(kLightDirectional);
    light.SetRenderMode(kLightRenderNotImportant);
    ActiveLights active;
    CullLights(camera, GetLightManager(), active);
    // The light is still listed and lights the scene as an ordinary one; it only fails to become
    // the main light.
    ASSERT_EQ(active.lights.size(), 1u);
    EXPECT_FALSE(active.hasMainLight);

    Light* lights[2] = {&light, &light};
    // The result is an index into the array, and -1 says that no candidate qualified.
    EXPECT_EQ(FindBrightestLight(lights, 2), -1);
}

TEST_F(LightCullingTest, EqualDirectionalLightsKeepTheFirstAsMain)
{
    Light& first = MakeLight(kLightDirectional);
    MakeLight(kLightDirectional);
    // On a tie the earlier light wins: a later one has to be strictly brighter to replace it.
    EXPECT_EQ(FindBrightestDirectionalLight(GetLightManager(), false), &first);
}

TEST_F(LightCullingTest, SpotLightsCullWithTheirConeRadiusAndGetAScreenRect)
{
    const LightCullingCamera camera = MakeCullingCamera();
    Light& spot = MakeLight(kLightSpot, Vector3f(0, 0, -20));
    // The culling radius reaches the rim of the cone and not just its axis: 10 / cos(15°) = 10.35.
    EXPECT_NEAR(spot.GetRange() * spot.GetInvCosHalfSpotAngle(), 10.35f, 0.01f);
    ActiveLights active;
    CullLights(camera, GetLightManager(), active);
    ASSERT_EQ(active.lights.size(), 1u);
    const ActiveLight& record = active.lights[0];
    EXPECT_TRUE(record.onScreen);
    EXPECT_EQ(active.onScreenSpotCount, 1u);
    EXPECT_GT(record.screenRect[2], 0.0f);
    EXPECT_GT(record.screenRect[3], 0.0f);
    // The rectangle is x, y, width, height with the screen's centre at 0.5. The light lies on the
    // view axis, so its horizontal span has to include the centre.
    EXPECT_LE(record.screenRect[0], 0.5f);
    EXPECT_GE(record.screenRect[0] + record.screenRect[2], 0.5f);
}

TEST_F(LightCullingTest, APointLightAroundTheCameraCrossesTheNearPlane)
{
    const LightCullingCamera camera = MakeCullingCamera();
    // With range 10 the sphere runs from z = 9 to z = -11. It therefore cuts the near plane at
    // -0.3 and stays well short of the far plane at -1000.
    MakeLight(kLightPoint, Vector3f(0, 0, -1));
    ActiveLights active;
    CullLights(camera, GetLightManager(), active);
    ASSERT_EQ(active.lights.size(), 1u);
    EXPECT_TRUE(active.lights[0].intersectsNear);
    EXPECT_FALSE(active.lights[0].intersectsFar);
    EXPECT_TRUE(active.lights[0].mayCastShadows);
}

namespace
{
// The answer of the callback below, which ignores its arguments. It is a variable so that a table
// row can choose the outcome.
bool s_CasterBoundsPass = true;
bool CasterBoundsTest(const void*, const AABB&)
{
    return s_CasterBoundsPass;
}
} // namespace

TEST_F(LightCullingTest, ALightOutsideTheShadowCullingSphereOrRejectedByTheCasterTestCastsNoShadows)
{
    LightCullingCamera camera = MakeCullingCamera();
    camera.hasShadowCullSphere = true;
    // The shadow sphere covers z from 0 to -40. A light of range 10 reaches it while the centres
    // are at most 30 apart: -45 is 25 away, -55 is 35 away.
    camera.shadowCullSphereCenter = Vector3f(0, 0, -20);
    camera.shadowCullSphereRadius = 20.0f;
    camera.shadowCasterBoundsTest = &CasterBoundsTest;
    const struct
    {
        float z;
        bool casterBoundsPass, lightmapped, mayCastShadows, onScreen;
    } cases[] = {
        {-45.0f, true, false, true, true},    // sphere of 10 touches the shadow sphere
        {-55.0f, true, false, false, true},   // 5 beyond it
        {-45.0f, false, false, false, true},  // the caster test rejects it
        {-55.0f, true, true, false, false},   // lightmapped, no shadows here: off screen
    };
    for (const auto& c : cases)
    {
        Light& light = MakeLight(kLightPoint, Vector3f(0, 0, c.z));
        light.SetActuallyLightmapped(c.lightmapped);
        light.SetLightmapping(c.lightmapped ? 1 : 4);
        s_CasterBoundsPass = c.casterBoundsPass;
        ActiveLights active;
        CullLights(camera, GetLightManager(), active);
        ASSERT_EQ(active.lights.size(), 1u) << c.z;
        EXPECT_EQ(active.lights[0].mayCastShadows, c.mayCastShadows) << c.z << " " << c.casterBoundsPass;
        // The last row is inside the view like the others. It goes off screen because it is
        // lightmapped and cannot cast shadows here either.
        EXPECT_EQ(active.lights[0].onScreen, c.onScreen) << c.z;
        light.SetEnabled(false);
    }
    // Later tests expect the accepting answer.
    s_CasterBoundsPass = true;
}

namespace
{
int32_t s_OcclusionCalls = 0;
std::vector<int32_t> s_OcclusionAsked;
// Keeps nothing: every light handed over is occluded.
int32_t OccludeAll(const void*, const float*, int32_t* indices, int32_t count)
{
    ++s_OcclusionCalls;
    // Copies the indices, since the array belongs to the caller. The return value is the number of
    // lights kept, so 0 removes the whole batch.
    s_OcclusionAsked.assign(indices, indices + count);
    return 0;
}
} // namespace

TEST_F(LightCullingTest, OcclusionCullsOnlyTheVisibleLightsAndLeavesFadingOnesAlone)
{
    LightCullingCamera camera = MakeCullingCamera();
    camera.occlusionFilter = &OccludeAll;
    MakeLight(kLightPoint, PointOutsideLeftPlane(camera, 15.0f));  // fading
    MakeLight(kLightPoint, Vector3f(0, 0, -50));                   // visible
    MakeLight(kLightPoint, PointOutsideLeftPlane(camera, 30.0f));  // dropped
    // The counter is file-level and may hold calls from another test.
    s_OcclusionCalls = 0;
    ActiveLights active;
    CullLights(camera, GetLightManager(), active);
    EXPECT_EQ(s_OcclusionCalls, 1);
    EXPECT_EQ(s_OcclusionAsked, std::vector<int32_t>{1});
    ASSERT_EQ(active.lights.size(), 1u);
    // Only the fading light is left. The filter was asked about light 1 alone, and light 2 was
    // already gone at three ranges outside.
    EXPECT_EQ(active.lights[0].index, 0);
    EXPECT_EQ(active.offScreenPointCount, 1u);
    s_OcclusionAsked.clear();
}

namespace
{
// Atomic because the ranges of the job may run on several threads at once.
std::atomic<int> s_RangeCalls{0};
int32_t KeepAllCountingRanges(const void*, const float*, int32_t*, int32_t count)
{
    ++s_RangeCalls;
    return count;
}
} // namespace

TEST_F(LightCullingTest, TheCullingJobTestsSpheresInRangesAndJoinsTheirListsInOrder)
{
    LightCullingCamera camera = MakeCullingCamera();
    camera.occlusionFilter = &KeepAllCountingRanges;
    std::vector<Light*> lights;
    std::vector<Vector3f> centers;
    std::vector<float> radii;
    std::vector<int32_t> expectedVisible, expectedFading;
    for (int i = 0; i < 40; ++i)
    {
        // Of 40 spheres, 14 are visible (0, 3, ... 39), 13 fade and 13 are dropped. The kinds
        // alternate, so the expected lists draw on all parts of the input.
        const int kind = i % 3;  // visible, fading at 0.5, dropped
        const Vector3f position = kind == 0 ? Vector3f(0, 0, -50.0f - float(i)) : PointOutsideLeftPlane(camera, kind == 1 ? 15.0f : 30.0f);
        lights.push_back(&MakeLight(kLightPoint, position));
        centers.push_back(position);
        radii.push_back(10.0f);
        if (kind == 0)
            expectedVisible.push_back(i);
        else if (kind == 1)
            expectedFading.push_back(i);
    }
    s_RangeCalls = 0;
    LightCullingJobOutput out;
    JobFence fence;
    ScheduleLightCullingJob(fence, camera, centers.data(), radii.data(), 40, lights.data(), out, JobFence());
    // The job reads the arrays and fills `out`, so they have to stay alive, and `out` must not be
    // read, until the fence is synced.
    SyncFence(fence);
    // The lists have to come out in ascending index order, whatever order the ranges finish in.
    EXPECT_EQ(out.visible, expectedVisible);
    EXPECT_EQ(out.fading, expectedFading);
    // fades runs parallel to fading, so the lengths must match.
    ASSERT_EQ(out.fades.size(), expectedFading.size());
    for (float fade : out.fades)
        EXPECT_NEAR(fade, 0.5f, 1e-4f);
    for (int32_t index : expectedVisible)
        EXPECT_TRUE(out.rects[size_t(index)].made) << index;
    EXPECT_EQ(s_RangeCalls.load(), CalculateJobBatchCount(40, 16)) << "occlusion once per range";

    // Nothing to test: nothing scheduled.
    ScheduleLightCullingJob(fence, camera, nullptr, nullptr, 0, nullptr, out, JobFence());
    SyncFence(fence);
    // `out` still held the lists of the first run, so a call with a count of 0 has to empty them.
    EXPECT_TRUE(out.visible.empty() && out.fading.empty());
}
