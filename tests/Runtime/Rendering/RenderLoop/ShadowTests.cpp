/*
 * Checks shadow rendering at two levels. Plain value tests call the shadow helpers directly with
 * tables of cases: cascade splits, map sizes, filter mode, slice clipping, sort keys and caster
 * planes. Scene tests build a light, a caster and a wall, run the camera's cull, depth texture and
 * render loop steps, and then read back pixels, cached shadow records or pool counts. The fixtures
 * build on each other: the quality fixture pins the quality level and restores device
 * capabilities, and the local shadow fixture adds scenes and pixel lookups. Keywords,
 * capabilities, callbacks and the current camera are global state, so a test that changes them has
 * to put them back.
 */
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <limits>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Runtime/Objects/BaseClasses/BaseObject.h"
#include "Runtime/Rendering/Camera/Camera.h"
#include "Runtime/Rendering/Culling/CullResults.h"
#include "Runtime/Rendering/Renderers/MeshRenderer.h"
#include "Runtime/Rendering/Camera/RenderManager.h"
#include "Runtime/Rendering/Drawers/RenderingCommandBuffer.h"
#include "Runtime/Device/GfxDevice/BuiltinShaderParamNames.h"
#include "Runtime/Device/GfxDevice/GLES/GfxDeviceGLES.h"
#include "Runtime/Device/GfxDevice/GfxDevice.h"
#include "Runtime/Device/GfxDevice/GfxDeviceCaps.h"
#include "Runtime/Device/GfxDevice/RenderBufferManager.h"
#include "Runtime/Objects/Images/TextureFormat.h"
#include "Runtime/Device/Lighting/ForwardLights.h"
#include "Runtime/Device/Lighting/Light.h"
#include "Runtime/Device/Hooks/GlobalCallbackLists.h"
#include "Runtime/Device/Settings/QualitySettings.h"
#include "Runtime/Rendering/RenderLoop/RenderLoop.h"
#include "Runtime/Rendering/RenderLoop/Shadows.h"
#include "Runtime/Device/Shaders/Shader.h"
#include "Runtime/Device/Shaders/ShaderKeywords.h"
#include "Runtime/Device/Textures/RenderTexture.h"
#include "tests/Runtime/Rendering/Camera/ForwardDrawTestSupport.h"

namespace ShadowTestsFile
{
// The capabilities a test changes, put back after it.
struct SavedShadowCaps
{
    // The initialisers read the global capabilities when the object is built, so it has to exist
    // before a test writes to any of them. A capability without a member here is not restored.
    bool nativeShadowMap = gGraphicsCaps.hasNativeShadowMap;
    bool cascades = gGraphicsCaps.hasShadowCascades;
    bool es20 = gGraphicsCaps.isES20;
    bool forceBilinear = gGraphicsCaps.forceShadowMapBilinear;
    bool noBilinear = gGraphicsCaps.noShadowMapBilinear;
    // Restoring in the destructor also covers a test that a failed ASSERT ends early, since that
    // is a plain return from the test body.
    ~SavedShadowCaps()
    {
        gGraphicsCaps.forceShadowMapBilinear = forceBilinear;
        gGraphicsCaps.noShadowMapBilinear = noBilinear;
        gGraphicsCaps.hasNativeShadowMap = nativeShadowMap;
        gGraphicsCaps.hasShadowCascades = cascades;
        gGraphicsCaps.isES20 = es20;
    }
};

// A quality manager of its own (the "Fantastic" level: all shadows, four
// cascades, stable fit) for the test's length.
class ShadowQualityTest : public PooledForwardDrawTest
{
protected:
    // The quality level is made after the base set-up and dropped before the base tear-down, so
    // its life lies wholly inside that of the base fixture.
    void SetUp() override
    {
        PooledForwardDrawTest::SetUp();
        m_ScopedQuality = std::make_unique<ScopedShadowQuality>();
        m_Quality = &m_ScopedQuality->Get();
    }
    void TearDown() override
    {
        m_ScopedQuality.reset();
        PooledForwardDrawTest::TearDown();
    }

    std::unique_ptr<ScopedShadowQuality> m_ScopedQuality;
    // Borrowed from m_ScopedQuality and left dangling once TearDown has reset it.
    QualitySettings* m_Quality = nullptr;
    // Built with the fixture, so it records the capabilities before SetUp runs and puts them back
    // after TearDown.
    SavedShadowCaps m_Caps;
};

// A slot holds the near plane plus a fraction of the range 99.7. With two cascades the middle
// boundary is 0.3 + 99.7 / 3 = 33.53; with four, the first is 0.3 + 99.7 / 15 = 6.95.
TEST_F(ShadowQualityTest, CascadeSplitsFollowTheQualityFractions)
{
    struct Case
    {
        int count;
        // Four cascades have five boundaries, so the arrays hold five slots whatever the count.
        // With one cascade slot 1 is already the far plane, and the rest run 101, 102.01,
        // 103.0301.
        float expected[5];
    };
    // Near 0.3, far 100; the quality level's splits 1/3 and (1/15, 1/5, 7/15);
    // the slots past the count grow by 1%.
    const Case cases[] = {
        {1, {0.3f, 100.0f, 101.0f, 102.01f, 103.0301f}},
        {2, {0.3f, 0.3f + 99.7f / 3.0f, 100.0f, 101.0f, 102.01f}},
        {4, {0.3f, 0.3f + 99.7f / 15.0f, 0.3f + 99.7f / 5.0f, 0.3f + 99.7f * 7.0f / 15.0f, 100.0f}},
    };
    for (const Case& c : cases)
    {
        float distances[5] = {}, fractions[5] = {};
        CalculateCascadeSplitDistances(c.count, distances, fractions, 0.3f, 100.0f);
        for (int i = 0; i < 5; ++i)
            EXPECT_NEAR(distances[i], c.expected[i], 0.001f) << c.count << " cascades, slot " << i;
        // The fractions are relative to the shadowed range: 0 stands for the near plane and 1 for
        // the end of the last cascade in use, which is why the index is the count and not 4.
        EXPECT_EQ(fractions[0], 0.0f);
        EXPECT_EQ(fractions[c.count], 1.0f);
    }
}

// The size grows from the light's extent on a 1136 x 640 screen, is rounded up to a power of two,
// is reduced by the shift and then held under the limits of memory and device.
TEST(ShadowMapSize, FollowsTheLightKindTheResolutionAndTheVideoMemory)
{
    struct Case
    {
        int type;
        // The larger of the two extents in pixels decides. For 0.5 and 0.25 they are 568 and 160,
        // so the point light rounds 568 up to 1024 and the spot light doubles it first, giving
        // 2048.
        float widthFraction, heightFraction;
        // Each step halves the size, and it does so before the 4096 limit applies: 8192 >> 3 is
        // 1024, while limiting first would have left 512.
        int shift;
        float vram;
        // Point lights are held by the cube limit and the others by the texture limit. The row
        // with a cube limit of 256 cuts a 1024 map down to 256 although textures may be 8192.
        int maxTexture, maxCube;
        int expected;
    };
    const Case cases[] = {
        // int(1136 x 3.8) = 4316: 8192, limited to 4096 with 480 MB or more.
        {kLightDirectional, 1, 1, 0, 512.0f, 8192, 8192, 4096},
        {kLightDirectional, 1, 1, 0, 256.0f, 8192, 8192, 2048},
        {kLightDirectional, 1, 1, 0, 512.0f, 1024, 8192, 1024},
        // Resolution 0 (shift 3): 8192 / 8.
        {kLightDirectional, 1, 1, 3, 512.0f, 8192, 8192, 1024},
        // A spot light over half the width: 2 x 568 = 1136, 2048.
        {kLightSpot, 0.5f, 0.25f, 0, 512.0f, 8192, 8192, 2048},
        {kLightSpot, 0.5f, 0.25f, 0, 256.0f, 8192, 8192, 1024},
        // A point light: no factor 2, the cube limits.
        {kLightPoint, 0.5f, 0.25f, 0, 512.0f, 8192, 8192, 1024},
        {kLightPoint, 0.25f, 0.25f, 0, 256.0f, 8192, 8192, 512},
        {kLightPoint, 0.5f, 0.25f, 0, 512.0f, 8192, 256, 256},
        // Tiny on screen: the minimum.
        {kLightSpot, 0.001f, 0.001f, 3, 512.0f, 8192, 8192, 16},
        {kLightArea, 1, 1, 0, 512.0f, 8192, 8192, 128},
    };
    for (const Case& c : cases)
        EXPECT_EQ(
            CalculateShadowMapSize(c.type, 1136.0f, 640.0f, c.widthFraction, c.heightFraction, c.shift, c.vram, c.maxTexture, c.maxCube),
            c.expected)
            << "light type " << c.type << ", vram " << c.vram << ", shift " << c.shift;
}

TEST(ShadowMapSize, TheMemoryBudgetHalvesTheMapUntilItFits)
{
    struct Case
    {
        float vram;
        // Memory already taken, in bytes, while vram is in megabytes. 504 of 512 MB in use leaves
        // 8 MB.
        int64_t bytesInUse;
        int size;
        // False when halving reaches the smallest size without meeting the budget; the caller then
        // gets no map.
        bool fits;
        // A value of -1 means the exact width is not pinned; the budget check below still holds it
        // to a bound.
        int expectedWidth;
    };
    // The estimate of a full 2048 map. It is only checked to be positive, because an estimate of
    // zero would let any map pass the budget comparison.
    const int64_t full = int64_t(EstimateRenderTextureMemory(2048, 2048, 1, kRTFormatShadowmap, 1, kTexDim2D, false));
    const Case cases[] = {
        // 30% of 512 MB holds a 2048 map.
        {512.0f, 0, 2048, true, 2048},
        // With 8 MB free: 30% is 2.4 MB; halved until it fits.
        {512.0f, int64_t(504) * 1024 * 1024, 2048, true, -1},
        // Nothing free: halved down to 4 texels, no map.
        {1.0f, int64_t(1) * 1024 * 1024, 2048, false, -1},
    };
    for (const Case& c : cases)
    {
        // Both sides are passed by reference and halved in place, so each case starts from fresh
        // copies.
        int width = c.size, height = c.size;
        EXPECT_EQ(FitShadowMapToMemoryBudget(width, height, kRTFormatShadowmap, kTexDim2D, c.vram, c.bytesInUse), c.fits) << c.vram;
        if (c.expectedWidth > 0)
        {
            EXPECT_EQ(width, c.expectedWidth);
        }
        if (c.fits)
        {
            // The budget is counted in kilobytes. For the second case it is (524288 - 516096) x
            // 0.3 = 2457.6, so the estimate is divided by 1024 before the two are compared.
            const double budget = (double(c.vram) * 1024.0 - double(c.bytesInUse) / 1024.0) * 0.3;
            EXPECT_LT(EstimateRenderTextureMemory(width, height, 1, kRTFormatShadowmap, 1, kTexDim2D, false) / 1024, budget);
            // Width and height must be halved together, since the map starts square and has to
            // stay square.
            EXPECT_EQ(width, height);
        }
    }
    EXPECT_GT(full, 0);
}

// The rows are ordered by precedence: the format is asked first, then the forcing flag, then the
// refusing flag, and only after those the cascades and the light's softness. A result of 1 is
// bilinear and 0 is point.
TEST(ShadowMapFilter, BilinearFollowsTheFormatTheDeviceFlagsAndTheLight)
{
    struct Case
    {
        int format;
        bool forced, none, cascades;
        int shadows;
        int expected;
    };
    const Case cases[] = {
        {kRTFormatDepth, true, false, true, kShadowsSoft, 0},       // no comparison map: point
        {kRTFormatShadowmap, true, true, false, kShadowsHard, 1},   // forced wins over everything
        {kRTFormatShadowmap, false, true, true, kShadowsSoft, 0},   // the device refuses bilinear
        {kRTFormatShadowmap, false, false, true, kShadowsHard, 1},  // cascades
        {kRTFormatShadowmap, false, false, false, kShadowsSoft, 1}, // a soft light
        {kRTFormatShadowmap, false, false, false, kShadowsHard, 0},
    };
    // This test has no fixture to restore the capabilities, so the guard must be declared before
    // the loop starts to overwrite them.
    SavedShadowCaps saved;
    for (const Case& c : cases)
    {
        gGraphicsCaps.forceShadowMapBilinear = c.forced;
        gGraphicsCaps.noShadowMapBilinear = c.none;
        gGraphicsCaps.hasShadowCascades = c.cascades;
        EXPECT_EQ(ShadowMapFilterMode(c.format, c.shadows), c.expected)
            << "format " << c.format << " forced " << c.forced << " none " << c.none << " cascades " << c.cascades;
    }
}

// Two solids are clipped: a cube from -1 to 1 and a frustum with slanted sides. The frustum shows
// that the real planes are used and not just the box round the corners.
TEST(ShadowSliceClipping, KeepsWhatOfTheSliceLiesInsideTheBounds)
{
    Vector3f cube[8], frustum[8];
    for (int i = 0; i < 8; ++i)
    {
        // The bits of the index choose the corner: bit 0 for x, bit 1 for y, bit 2 for the far
        // face. Index 5 gives (1, -1, 1) in the cube and (3, -3, 3) in the frustum.
        const float x = (i & 1) ? 1.0f : -1.0f, y = (i & 2) ? 1.0f : -1.0f, z = (i & 4) ? 3.0f : 1.0f;
        cube[i] = Vector3f(x, y, (i & 4) ? 1.0f : -1.0f);
        // Near face at z 1, far face at z 3, sides at 45 degrees.
        frustum[i] = Vector3f(x * z, y * z, z);
    }
    struct Case
    {
        const char* what;
        const Vector3f* slice;
        MinMaxAABB bounds;
        bool meets;
        // The box round the points that are kept. It is left at its default and not read when the
        // slice misses the bounds.
        Vector3f min, max;
    };
    // On the slanted side x equals z, so bounds that start at x 2 first meet the solid at z 2, not
    // at their own z 1. In the miss beside that side, the solid reaches only x 1.5 at z 1.5 while
    // the bounds start at 2.5.
    const Case cases[] = {
        {"bounds inside", cube, MinMaxAABB(Vector3f(-0.5f, -0.5f, -0.5f), Vector3f(0.5f, 0.5f, 0.5f)), true, Vector3f(-0.5f, -0.5f, -0.5f),
         Vector3f(0.5f, 0.5f, 0.5f)},
        {"overlapping corner", cube, MinMaxAABB(Vector3f(0, 0, 0), Vector3f(3, 3, 3)), true, Vector3f(0, 0, 0), Vector3f(1, 1, 1)},
        {"apart", cube, MinMaxAABB(Vector3f(2, 2, 2), Vector3f(3, 3, 3)), false, {}, {}},
        {"through a slanted side", frustum, MinMaxAABB(Vector3f(2, -0.5f, 1), Vector3f(10, 0.5f, 3)), true, Vector3f(2, -0.5f, 2),
         Vector3f(3, 0.5f, 3)},
        {"slice inside", frustum, MinMaxAABB(Vector3f(-10, -10, -10), Vector3f(10, 10, 10)), true, Vector3f(-3, -3, 1), Vector3f(3, 3, 3)},
        // The boxes round both overlap; the solids do not.
        {"beside a slanted side", frustum, MinMaxAABB(Vector3f(2.5f, 2.5f, 1), Vector3f(10, 10, 1.5f)), false, {}, {}},
        {"empty bounds", cube, MinMaxAABB(), false, {}, {}},
    };
    for (const Case& c : cases)
    {
        // The clipper writes into the caller's array and returns how many points it used, so the
        // array must have the full capacity.
        Vector3f points[kMaxShadowSliceClipPoints];
        const int count = ClipShadowSliceToBounds(c.slice, c.bounds, points);
        if (!c.meets)
        {
            EXPECT_EQ(count, 0) << c.what;
            continue;
        }
        ASSERT_GT(count, 0) << c.what;
        // Starts out empty and grows to hold each point. Only the extent is compared, which leaves
        // the clipper free in the order of its points and in any duplicates.
        MinMaxAABB kept;
        for (int i = 0; i < count; ++i)
            kept.Encapsulate(points[i]);
        for (int axis = 0; axis < 3; ++axis)
        {
            EXPECT_NEAR(kept.m_Min[axis], c.min[axis], 0.0001f) << c.what << ", axis " << axis;
            EXPECT_NEAR(kept.m_Max[axis], c.max[axis], 0.0001f) << c.what << ", axis " << axis;
        }
    }
}

// From the top, the key holds the two-sided flag, the material number from bit 32, a 16-bit field
// from bit 16 and a 14-bit depth at the bottom. Comparing keys as integers therefore compares
// these in turn.
TEST(ShadowCasterSortKey, TwoSidedCastersSortLastAndDepthsClamp)
{
    // The extreme case on purpose: the largest material, middle field and depth on one side, and
    // zeros with the flag on the other. The flag has to outweigh everything below it.
    const uint64_t oneSided = ShadowCasterSortKey(false, 0x7FFFFFFFu, 0xFFFF, 2.0f);
    const uint64_t twoSided = ShadowCasterSortKey(true, 0, 0, 0.0f);
    EXPECT_LT(oneSided, twoSided) << "two-sided after every one-sided caster";
    EXPECT_EQ(ShadowCasterSortKey(false, 5, 3, 1.5f) & 0x3FFFu, 16383u) << "beyond the far plane";
    EXPECT_EQ(ShadowCasterSortKey(false, 5, 3, -0.5f) & 0x3FFFu, 0u) << "before the near plane";
    // 0.5 x 16383 is 8191.5, and the fraction is cut off rather than rounded.
    EXPECT_EQ(ShadowCasterSortKey(false, 5, 3, 0.5f) & 0x3FFFu, 8191u);
    EXPECT_EQ(ShadowCasterSortKey(false, 5, 3, 0.5f) >> 32, 5u);
    EXPECT_EQ((ShadowCasterSortKey(false, 5, 3, 0.5f) >> 16) & 0xFFFFu, 3u);
    EXPECT_LT(ShadowCasterSortKey(false, 5, 3, 0.9f), ShadowCasterSortKey(false, 6, 0, 0.1f)) << "material before depth";
}

// Each row lists the full set of keywords that must be on; every other name in the list of seven
// must be off.
TEST_F(ShadowQualityTest, ShadowKeywordsFollowTheLightTheShadowAndTheDevice)
{
    struct Case
    {
        int lightType, shadowType;
        // Arguments and capabilities side by side: screen says the shadow is collected on the
        // screen, soft says soft shadows are allowed, and the last two are written into the device
        // capabilities before the call.
        bool screen, soft, native, cascades;
        std::vector<const char*> on;
    };
    // A point light gets no native keyword even when the device has native maps. A hard light gets
    // no soft keyword even when soft is allowed, and a soft light loses it when soft is not
    // allowed. The last row shows screen shadows with cascades on doing without the native
    // keyword.
    const Case cases[] = {
        {kLightPoint, kShadowsSoft, false, true, true, false, {"SHADOWS_CUBE", "SHADOWS_SOFT"}},
        {kLightSpot, kShadowsHard, false, true, true, false, {"SHADOWS_DEPTH", "SHADOWS_NATIVE"}},
        {kLightSpot, kShadowsHard, false, true, false, false, {"SHADOWS_DEPTH"}},
        {kLightDirectional, kShadowsSoft, false, false, true, false, {"SHADOWS_DEPTH", "SHADOWS_NATIVE", "SHADOWS_SPLIT_SPHERES"}},
        {kLightDirectional,
         kShadowsSoft,
         true,
         true,
         true,
         false,
         {"SHADOWS_SCREEN", "SHADOWS_NATIVE", "SHADOWS_SOFT", "SHADOWS_SPLIT_SPHERES"}},
        {kLightDirectional, kShadowsHard, true, true, true, true, {"SHADOWS_SCREEN", "SHADOWS_SPLIT_SPHERES"}},
    };
    // SHADOWS_OFF appears in no row's list, so the loop also proves that setting any shadow
    // keywords turns it off.
    const char* all[] = {"SHADOWS_OFF",  "SHADOWS_DEPTH",         "SHADOWS_SCREEN", "SHADOWS_CUBE",
                         "SHADOWS_SOFT", "SHADOWS_SPLIT_SPHERES", "SHADOWS_NATIVE"};
    GlobalShaderState& keywords = GetGlobalShaderState();
    for (const Case& c : cases)
    {
        gGraphicsCaps.hasNativeShadowMap = c.native;
        gGraphicsCaps.hasShadowCascades = c.cascades;
        // Keywords are global and outlast a case, so without this the ones left by the previous
        // row would still be on.
        DisableShadowKeywords(keywords);
        SetShadowKeywords(keywords, c.lightType, c.shadowType, c.screen, c.soft);
        for (const char* name : all)
        {
            // The names are compared as strings because comparing two character pointers would
            // compare addresses.
            const bool expected =
                std::find_if(c.on.begin(), c.on.end(), [&](const char* on) { return std::string(on) == name; }) != c.on.end();
            EXPECT_EQ(keywords.IsKeywordEnabled(name), expected) << name << " for light " << c.lightType << ", screen " << c.screen;
        }
    }
    DisableShadowKeywords(keywords);
    EXPECT_TRUE(keywords.IsKeywordEnabled("SHADOWS_OFF"));
    EXPECT_FALSE(keywords.IsKeywordEnabled("SHADOWS_SCREEN"));
    // DisableShadowKeywords turns SHADOWS_OFF on, so that one keyword has to be cleared by hand to
    // leave none of these set for later tests.
    keywords.DisableKeyword("SHADOWS_OFF");
}

TEST_F(ShadowQualityTest, SoftShadowsAndShadowSupportFollowTheQualityAndTheDevice)
{
    EXPECT_TRUE(SoftShadowsAllowed());
    EXPECT_TRUE(ShadowsSupported(1));
    gGraphicsCaps.isES20 = true;
    EXPECT_FALSE(SoftShadowsAllowed()) << "not at the OpenGL ES 2.0 level";
    // Put back at once, so that the next refusal can only come from the shadow distance.
    gGraphicsCaps.isES20 = false;
    // Changes the fixture's own quality level. A distance of zero means that no shadow can be
    // drawn, so soft shadows go with it.
    m_Quality->SetShadowDistance(0.0f);
    EXPECT_FALSE(SoftShadowsAllowed());
    EXPECT_FALSE(ShadowsSupported(1)) << "flag 1 needs a shadow distance";
    EXPECT_TRUE(ShadowsSupported(0));
}

TEST_F(ShadowQualityTest, ReceiverConstantsSayWhetherThereIsASingleCascade)
{
    GlobalShaderState& keywords = GetGlobalShaderState();
    ShadowCullData cullData;
    Matrix4x4f matrices[kMaxShadowCascades];
    // The second cascade has half the scale of the first, which stays at identity. That makes the
    // ratio checked below 1 / 0.5 = 2.
    matrices[1].SetScale(Vector3f(0.5f, 0.5f, 0.5f));
    // The boundaries are 1, 2, 3, 4 and 5, so each value tells which slot it came from. The far
    // end of the first cascade is slot 1, with the value 2.
    for (int k = 0; k < 5; ++k)
        cullData.splitDistances[k] = float(k + 1);
    cullData.cascadeCount = 1;
    SetupShadowReceiverConstants(matrices, cullData, keywords);
    EXPECT_TRUE(keywords.IsKeywordEnabled("SHADOWS_SINGLE_CASCADE"));
    // Set up again with two cascades on the same global state, so the call must turn the keyword
    // off and not merely leave it alone.
    cullData.cascadeCount = 2;
    SetupShadowReceiverConstants(matrices, cullData, keywords);
    EXPECT_FALSE(keywords.IsKeywordEnabled("SHADOWS_SINGLE_CASCADE"));
    GfxDevice& device = *m_Harness.device;
    // Built-in parameters are read by index; the lookup fills it and returns false for an unknown
    // name, which stops the test before a bad index is used.
    int index = -1;
    ASSERT_TRUE(IsBuiltinVectorName("velko_ShadowCascadeScales", &index));
    EXPECT_NEAR(device.GetBuiltinVector(index).y, 2.0f, 0.0001f) << "the first cascade's column against the second's";
    ASSERT_TRUE(IsBuiltinVectorName("_LightSplitsFar", &index));
    EXPECT_EQ(device.GetBuiltinVector(index).x, 2.0f);
    ASSERT_TRUE(IsBuiltinMatrixName("_World2Shadow1", &index));
    EXPECT_EQ(device.GetBuiltinMatrix(index).Get(0, 0), 0.5f);
}

TEST_F(ShadowQualityTest, TheShadowSphereAndFadeOfACamera)
{
    Camera& camera = MakeCamera(Vector3f(0, 0, -5));
    camera.SetFieldOfView(60.0f);
    // The offset is the part of the shadow distance by which the sphere's centre moves forward. At
    // 60 degrees it is 0.4 x (1 - 1/3) = 0.267.
    EXPECT_NEAR(GetShadowSphereOffset(camera), 0.4f * (1.0f - 60.0f / 180.0f), 0.0001f);
    Vector3f center;
    // Starts far from any valid answer, so an untouched radius would fail the check below.
    float radius = 1e15f;
    ASSERT_TRUE(CalculateShadowSphere(camera, 30.0f, Vector3f(0, 0, -5), Vector3f(0, 0, 1), center, radius));
    // With an offset of 0.267 and a distance of 30 the radius is 22 and the centre lies 8 ahead of
    // the camera, at z 3. The sphere thus ends exactly 30 units in front of the camera.
    EXPECT_NEAR(radius, (1.0f - GetShadowSphereOffset(camera)) * 30.0f, 0.001f);
    EXPECT_NEAR(center.z, -5.0f + GetShadowSphereOffset(camera) * 30.0f, 0.001f);
    camera.SetOrthographic(true);
    // Without perspective the field of view plays no part and the full 0.4 remains.
    EXPECT_EQ(GetShadowSphereOffset(camera), 0.4f);
    camera.SetOrthographic(false);

    Vector4f fade;
    // The fade is distance x z + w and covers the last fifth of the distance. For 50 it starts at
    // 40, so z is 1 / 10 and w is -40 / 10 = -4.
    CalculateShadowFadeParams(camera, fade, 1.0f, 50.0f, 50.0f);
    EXPECT_NEAR(fade.z, 0.1f, 0.00001f);
    EXPECT_NEAR(fade.w, -4.0f, 0.00001f);
    EXPECT_NEAR(40.0f * fade.z + fade.w, 0.0f, 0.0001f) << "no fade at 40";
    EXPECT_NEAR(50.0f * fade.z + fade.w, 1.0f, 0.0001f) << "faded out at 50";
    // A strength of 0.25 leaves x at 1 - 0.25 = 0.75. With the last argument zero, y becomes
    // infinite and w is 1, the value of a full fade.
    CalculateShadowFadeParams(camera, fade, 0.25f, 50.0f, 0.0f);
    EXPECT_EQ(fade.x, 0.75f);
    EXPECT_EQ(fade.y, std::numeric_limits<float>::infinity());
    EXPECT_EQ(fade.w, 1.0f);
}

TEST(ShadowCasterPlanes, ALocalLightBehindAPlaneDropsItAndOneOnItCannotMakeEdges)
{
    // A unit cube's six planes, inward normals.
    CullingPlane planes[kPlaneCount] = {
        CullingPlane(Vector3f(1, 0, 0), 1),  CullingPlane(Vector3f(-1, 0, 0), 1), CullingPlane(Vector3f(0, 1, 0), 1),
        CullingPlane(Vector3f(0, -1, 0), 1), CullingPlane(Vector3f(0, 0, 1), 1),  CullingPlane(Vector3f(0, 0, -1), 1),
    };
    // Left at identity, so the clip volume's corners are those of the cube that the six planes
    // enclose. Planes and matrix have to describe the same volume for the silhouette edges to fit.
    Matrix4x4f clipToWorld;
    // All false: no plane is left out at the caller's wish, so a missing plane is due to the
    // light's position alone.
    const bool skip[kPlaneCount] = {};
    CullingPlane out[kMaxShadowCasterPlanes];
    // Inside: every plane bounds the casters, no silhouette edges.
    EXPECT_EQ(
        CalculateShadowCasterCullingPlanes(true, planes, clipToWorld, Vector3f(0, 0, 0), kLightPoint, Vector3f(0, 0, 0), out, skip, 1, 1),
        6);
    // Beyond the right plane (x > 1) by more than 0.01: that plane goes.
    const int count = CalculateShadowCasterCullingPlanes(true, planes, clipToWorld, Vector3f(0, 0, 0), kLightPoint, Vector3f(1.5f, 0, 0),
                                                         out, skip, 1, 1);
    EXPECT_LT(count, kMaxShadowCasterPlanes);
    // The light at x 1.5 has a signed distance of 1 - 1.5 = -0.5 to the right plane. Casters
    // between the light and the cube lie beyond that plane, so keeping it would cull them.
    for (int i = 0; i < count; ++i)
        EXPECT_FALSE(out[i].normal == Vector3f(-1, 0, 0) && out[i].distance == 1.0f) << "the right plane is not a bound";
    // Within 0.01 of the plane: it moves back through the light, and makes no edges.
    const int onPlane = CalculateShadowCasterCullingPlanes(true, planes, clipToWorld, Vector3f(0, 0, 0), kLightPoint,
                                                           Vector3f(1.005f, 0, 0), out, skip, 1, 1);
    EXPECT_EQ(onPlane, 6);
    // The signed distance was 1 - 1.005 = -0.005, inside the 0.01 margin. The plane is kept but
    // shifted outward until the light lies on it, so its distance to the light becomes 0.
    EXPECT_NEAR(out[1].GetDistanceToPoint(Vector3f(1.005f, 0, 0)), 0.0f, 0.0001f);
    // A directional light along +x: only the planes facing against it.
    const int directional = CalculateShadowCasterCullingPlanes(true, planes, clipToWorld, Vector3f(0, 0, 0), kLightDirectional,
                                                               Vector3f(1, 0, 0), out, skip, 1, 1);
    ASSERT_GE(directional, 1);
    // The plane kept is the one the light leaves through. The opposite plane at x -1 is no bound,
    // because casters upstream of the cube can still throw shadows into it.
    EXPECT_EQ(out[0].normal, Vector3f(-1, 0, 0));
}

// The spot and point lights' maps: a caster quad between the light and the
// wall leaves its shadow on the wall, lit around it.
class LocalShadowTest : public ShadowQualityTest
{
protected:
    // The light stands two units in front of the camera, so the shadow it throws is wider than the
    // part of the wall that the caster hides from the camera. Without that offset the shadow would
    // be covered by its own caster.
    Light& MakeShadowScene(int type)
    {
        Light& light = MakeDirectionalLight();
        light.SetType(type);
        static_cast<Transform*>(light.GetGameObject().GetTransform())->SetPosition(Vector3f(0, 0, -3));
        // The wall is 9 units from the light, well inside the range of 40. A cone of 90 degrees
        // reaches 9 units to each side there, so the points sampled on the wall are all lit by the
        // spot light too.
        light.SetRange(40.0f);
        light.SetSpotAngle(90.0f);
        light.SetIntensity(4.0f);
        light.SetShadows(kShadowsHard);
        light.SetShadowResolution(3);
        Camera& camera = MakeCamera(Vector3f(0, 0, -5));
        camera.SetClearFlags(kClearSolidColor);
        // The background has no red, and the checks read the red channel, so a bright reading can
        // only come from something that was drawn.
        camera.SetBackgroundColor(ColorRGBAf(0, 0, 1, 1));
        Shader* shader = MakeShader(ContentShaderText("Lit-Shadowed.shader").c_str());
        MakeQuad("caster", Vector3f(0, 0, 0), 1.0f, MakeMaterial(shader, ColorRGBAf(1, 1, 1, 1)));
        MakeQuad("wall", Vector3f(0, 0, 6), 16.0f, MakeMaterial(shader, ColorRGBAf(1, 1, 1, 1)));
        return light;
    }
    // The wall is 11 units from the camera: 32 pixels per tan(30°) x 11.
    static const uint8_t* WallPixel(const std::vector<uint8_t>& pixels, float worldX)
    {
        // 0.5236 is 30 degrees in radians, half the view angle, and 48 is the middle column. For x
        // 1.1 the sum is 48 + 1.1 / 6.35 x 32 = 53.5, which rounds to column 54.
        return PixelAt(pixels, int(std::lround(48.0f + worldX / (11.0f * std::tan(0.5236f)) * 32.0f)), kHeight / 2);
    }
    // The sun at 45 degrees, a caster 2 units before a wall 7 units from
    // the camera (its shadow falls 2 units right of the caster).
    Light& MakeSunScene(Camera*& camera)
    {
        // The quaternion is a turn of 45 degrees about y, its parts being the sine and cosine of
        // 22.5. Light then moves one unit in x for each unit in z, so a caster centred at x -1 has
        // its shadow centred at x 1.
        Light& light = MakeDirectionalLight(Quaternionf(0, 0.38268343f, 0, 0.92387953f));
        light.SetShadows(kShadowsHard);
        light.SetShadowResolution(3);
        camera = &MakeCamera(Vector3f(0, 0, -5));
        camera->SetClearFlags(kClearSolidColor);
        camera->SetBackgroundColor(ColorRGBAf(0, 0, 1, 1));
        // The returned shader is dropped because no material in the scene uses it; the caster and
        // the wall both take the next one.
        MakeShader(ContentShaderText("Internal-PrePassCollectShadows.shader").c_str());
        Shader* shader = MakeShader(ContentShaderText("Lit-Shadowed.shader").c_str());
        MakeQuad("caster", Vector3f(-1, 0, 0), 1.0f, MakeMaterial(shader, ColorRGBAf(1, 1, 1, 1)));
        MakeQuad("wall", Vector3f(0, 0, 2), 8.0f, MakeMaterial(shader, ColorRGBAf(1, 1, 1, 1)));
        return light;
    }
    static const uint8_t* SunWallPixel(const std::vector<uint8_t>& pixels, float worldX)
    {
        // The same mapping as for the other wall, at 7 units. x 1.0 falls on column 56, 2.5 on 68
        // and -3.0 on 24.
        return PixelAt(pixels, int(std::lround(48.0f + worldX / (7.0f * std::tan(0.5236f)) * 32.0f)), kHeight / 2);
    }
    // One run of the camera's loop inside a frame of its own; `inspect`
    // sees the light's record in the loop's cache (null when none).
    void InspectShadowRecord(Camera& camera, const Light& light, const std::function<void(const ShadowRecord*)>& inspect)
    {
        GfxDevice& device = *m_Harness.device;
        // The cull, the depth textures, the render set-up and the loop run by hand here and in
        // this order, since each uses what the one before it produced. Rendering a frame the usual
        // way would not expose the cache.
        device.BeginFrame();
        GetRenderManager().SetCurrentCamera(&camera);
        CullResults results;
        camera.Cull(results);
        EXPECT_EQ(results.shadowedLights.size(), 1u);
        camera.UpdateDepthTextures(results);
        camera.SetupRender(kRenderFlagSetRenderTarget);
        ShadowMapCache cache;
        camera.GetRenderLoop().Run(results.renderPath, results, &cache);
        // Runs before the cache is cleared, because the record belongs to the cache and must not
        // be kept. A failed ASSERT in the callback returns only from the callback, so the clean-up
        // below still happens.
        inspect(cache.Find(light.GetInstanceID()));
        cache.Clear();
        device.EndFrame();
        // The current camera is global, and the one set above belongs to this test's scene.
        GetRenderManager().SetCurrentCamera(nullptr);
    }
    void ExpectShadowOnTheWall(const char* picture)
    {
        const std::vector<uint8_t> pixels = RenderFrame();
        // Pictures are written only when the variable names a folder; the checks do not depend on
        // it.
        if (const char* folder = std::getenv("VELKO_SAVE_FRAMES"))
            WriteFramePng(std::string(folder) + "/" + picture, pixels, kWidth, kHeight);
        // The caster covers x in [-0.5, 0.5] at 3 from the light: its shadow
        // falls on [-1.5, 1.5] of the wall, which the camera sees beside it.
        const uint8_t* shadowed = WallPixel(pixels, 1.1f);
        // At x 1.1 the sampled pixel covers the wall near x 1.3: past the 1.1 that the caster
        // hides from the camera, and still inside the shadow's edge at 1.5. The second sample at
        // 2.6 is clear of both.
        const uint8_t* lit = WallPixel(pixels, 2.6f);
        EXPECT_LE(shadowed[0], 8) << "behind the caster, seen from the light";
        EXPECT_GE(lit[0], 40) << "lit beside the shadow";
        EXPECT_EQ(GetRenderBufferManager()->m_InUse.size(), 0u) << "the map goes back to the pool";
    }
};

TEST_F(LocalShadowTest, ASpotLightsMapShadowsTheWallBehindACaster)
{
    MakeShadowScene(kLightSpot);
    ExpectShadowOnTheWall("camera_spot_shadow.png");
}

TEST_F(LocalShadowTest, APointLightsCubeMapShadowsTheWallBehindACaster)
{
    // The expectations are the spot light's own, because both lights stand in the same place and
    // geometry alone decides where the shadow falls.
    MakeShadowScene(kLightPoint);
    ExpectShadowOnTheWall("camera_point_shadow.png");
}

// With the cascade capability forced on, the main light's map holds four
// cascades in a 2 x 2 grid; the receivers read the one of their distance.
TEST_F(LocalShadowTest, FourCascadesShareOneMapAndStillShadowTheWall)
{
    // Written before the scene is rendered, since the capability decides how the map is laid out;
    // the fixture restores it afterwards.
    gGraphicsCaps.hasShadowCascades = true;
    Camera* camera = nullptr;
    Light& light = MakeSunScene(camera);

    const std::vector<uint8_t> pixels = RenderFrame();
    if (const char* folder = std::getenv("VELKO_SAVE_FRAMES"))
        WriteFramePng(std::string(folder) + "/camera_four_cascades.png", pixels, kWidth, kHeight);
    EXPECT_LE(SunWallPixel(pixels, 1.0f)[0], 8) << "behind the caster, seen from the light";
    EXPECT_GE(SunWallPixel(pixels, 2.5f)[0], 120);
    // A sample on the other side of the caster, so that a shadow thrown the wrong way or over the
    // whole wall would show up.
    EXPECT_GE(SunWallPixel(pixels, -3.0f)[0], 120);

    // The same render's record: four cascades in one square map, which went
    // back to the pool once collected on the screen.
    InspectShadowRecord(*camera, light,
                        [](const ShadowRecord* record)
                        {
                            ASSERT_NE(record, nullptr);
                            ASSERT_NE(record->shadowMap, nullptr);
                            EXPECT_EQ(record->cascadeCount, 4);
                            EXPECT_TRUE(record->screenSpace);
                            ASSERT_FALSE(GetRenderBufferManager()->m_FreeList.empty());
                            // The pool keeps instance IDs, not pointers, so the texture is looked
                            // up again. The entry at the back is taken as the cascade map; the
                            // record itself now holds the collected screen texture.
                            const RenderTexture* map =
                                dynamic_cast<RenderTexture*>(Object::IDToPointer(GetRenderBufferManager()->m_FreeList.back().instanceID));
                            ASSERT_NE(map, nullptr);
                            EXPECT_EQ(map->GetWidth(), map->GetHeight());
                            // Being square and wider than the camera tells this map from a texture
                            // of the camera's size.
                            EXPECT_GT(map->GetWidth(), kWidth);
                            // Every cascade was drawn (none took another's matrix), each into a
                            // quarter of the map: half the scale of a map of its own.
                            for (int k = 0; k < 4; ++k)
                                for (int other = k + 1; other < 4; ++other)
                                    EXPECT_FALSE(CompareApproximately(record->worldToShadow[k], record->worldToShadow[other], 0.00001f))
                                        << k << " " << other;
                            // Five boundaries for four cascades, strictly rising, so no cascade
                            // covers an empty stretch of depth.
                            for (int k = 0; k < 4; ++k)
                                EXPECT_LT(record->splitDistances[k], record->splitDistances[k + 1]) << k;
                        });
    // The hand-run frame above does not do the clean-up of a whole render, so one more frame is
    // drawn before the pool is checked for leftovers.
    RenderFrame();
    EXPECT_EQ(GetRenderBufferManager()->m_InUse.size(), 0u);
}

// Counts the light's screen-space collections.
struct CollectionCounter : RenderingCommandBuffer
{
    CollectionCounter() : RenderingCommandBuffer("collections") {}
    // Runs whenever the light's event is reached, so the count equals the number of times the
    // shadow was collected.
    void Execute() override { ++count; }
    int count = 0;
};

// A camera with one view keeps a directional light's screen-space shadow in
// its cache in place of the map: a later list of the render finds it and
// samples it as it is, without drawing the casters or collecting again.
TEST_F(LocalShadowTest, ACameraWithOneViewKeepsTheCollectedShadowForItsLaterLists)
{
    Camera* camera = nullptr;
    Light& light = MakeSunScene(camera);
    CollectionCounter* collections = new CollectionCounter();
    // The counter sits on the event just before the screen-space mask, which is passed only when
    // the mask is really drawn. Reusing a cached shadow leaves the count alone.
    GetLightCommandBuffers(light).Add(kLightEventBeforeScreenspaceMask, collections);
    GfxDevice& device = *m_Harness.device;
    device.BeginFrame();
    GetRenderManager().SetCurrentCamera(camera);
    CullResults results;
    camera->Cull(results);
    ASSERT_EQ(results.shadowedLights.size(), 1u);
    camera->UpdateDepthTextures(results);
    camera->SetupRender(kRenderFlagSetRenderTarget);
    ShadowMapCache cache;
    camera->GetRenderLoop().Run(results.renderPath, results, &cache);
    // Owned by the cache, so it is valid only until the cache is cleared.
    const ShadowRecord* record = cache.Find(light.GetInstanceID());
    ASSERT_NE(record, nullptr);
    ASSERT_NE(record->shadowMap, nullptr);
    EXPECT_TRUE(record->screenSpace);
    EXPECT_EQ(record->shadowMap->GetWidth(), kWidth) << "the camera's size, not the map's";
    EXPECT_EQ(record->shadowMap->GetHeight(), kHeight);
    EXPECT_EQ(collections->count, 1);
    // The texture, the number in use and the caster count are noted here because the second run is
    // judged by what it leaves unchanged.
    RenderTexture* const collected = record->shadowMap;
    const size_t inUse = GetRenderBufferManager()->m_InUse.size();
    const uint32_t casters = device.GetFrameStats().GetCounters().shadowCasters;

    // The second run uses the same cull results and the same cache, inside the same frame. A fresh
    // cache would have no entry for the light and the shadow would be drawn anew.
    camera->SetupRender(kRenderFlagSetRenderTarget);
    camera->GetRenderLoop().Run(results.renderPath, results, &cache);
    EXPECT_EQ(cache.Find(light.GetInstanceID())->shadowMap, collected);
    EXPECT_EQ(device.GetFrameStats().GetCounters().shadowCasters, casters) << "no caster drawn again";
    EXPECT_EQ(GetRenderBufferManager()->m_InUse.size(), inUse) << "no texture of the list's own";
    EXPECT_EQ(collections->count, 1) << "not collected again";
    // The counter is taken off the light before the test gives up its reference, and before the
    // last RenderFrame could run it again.
    GetLightCommandBuffers(light).RemoveAll();
    collections->Release();
    // Cleared while the frame is still open; the texture that the record kept goes back to the
    // pool with it.
    cache.Clear();
    device.EndFrame();
    GetRenderManager().SetCurrentCamera(nullptr);
    RenderFrame();
    EXPECT_EQ(GetRenderBufferManager()->m_InUse.size(), 0u);
}

// Notes at its queue whether the shadow keywords are on, and the fade
// values a receiver's pass left.
struct ShadowKeywordProbe : RenderQueueCallback
{
    void RenderQueueReached(const CullResults&, int) override
    {
        screenShadows.push_back(GetGlobalShaderState().IsKeywordEnabled("SHADOWS_SCREEN"));
        // The lookups fill these in; they stay -1 if a name is not known.
        int shadowData = -1, lightmapFade = -1;
        IsBuiltinVectorName("_LightShadowData", &shadowData);
        IsBuiltinVectorName("velko_LightmapFade", &lightmapFade);
        shadowDataX = GetGfxDevice().GetBuiltinVector(shadowData).x;
        lightmapFadeX = GetGfxDevice().GetBuiltinVector(lightmapFade).x;
    }
    // One entry for each call, so its size also shows how often the queue was reached.
    std::vector<bool> screenShadows;
    // Starts at -1, which no valid fade value here can equal, so a probe that never ran cannot
    // pass.
    float shadowDataX = -1.0f, lightmapFadeX = -1.0f;
};

// A receiver's forward-base pass turns the shadow keywords on for itself
// only: what the walk reaches after it (a queue's callbacks, the passes of
// the next queue) finds them off. Its lightmaps fade with the light's
// shadow data, the light's strength included.
TEST_F(LocalShadowTest, AReceiversShadowKeywordsEndWithItsPass)
{
    Camera* camera = nullptr;
    Light& sun = MakeSunScene(camera);
    // The light's shadow data stores one minus the strength, 1 - 0.75 = 0.25, which is the share
    // of light that still gets through the shadow.
    sun.SetShadowStrength(0.75f);
    // Geometry is queue 2000, so this quad draws in 2001, the queue where the probe is called.
    // There is then a pass after the shadowed ones that the leftover keywords could affect.
    const std::string later = SolidColorShaderText("Test/LaterQueue", "Geometry+1", false);
    MakeQuad("later", Vector3f(2, 0, 1), 0.5f, MakeMaterial(MakeShader(later.c_str()), ColorRGBAf(1, 1, 1, 1)));
    ShadowKeywordProbe probe;
    GetRenderManager().AddQueuedRenderObject(&probe, 2001);
    const std::vector<uint8_t> pixels = RenderFrame();
    // The manager holds the address of a local object, so it has to be taken off before the test
    // can leave, and thus before the first ASSERT.
    GetRenderManager().RemoveQueuedRenderObject(&probe);
    ASSERT_EQ(probe.screenShadows.size(), 1u);
    EXPECT_FALSE(probe.screenShadows[0]) << "off after the shadowed wall";
    // The limit is 70 and not 8 as for a full shadow, because a quarter of the light is meant to
    // arrive.
    EXPECT_LE(SunWallPixel(pixels, 1.0f)[0], 70) << "the wall still has its shadow, a quarter of the light through it";
    EXPECT_FLOAT_EQ(probe.shadowDataX, 0.25f) << "one less the strength";
    EXPECT_FLOAT_EQ(probe.lightmapFadeX, 0.25f) << "the lightmaps' fade is the light's";
}

// A forward camera makes a depth texture for its directional shadow only on
// an on-axis projection, and under a replacement shader only when that
// shader has lit passes.
TEST_F(LocalShadowTest, ADirectionalShadowForcesTheDepthTextureOnlyWhereItCanBeCollected)
{
    Light& light = MakeDirectionalLight(Quaternionf(0, 0.38268343f, 0, 0.92387953f));
    light.SetShadows(kShadowsHard);
    Camera& camera = MakeCamera(Vector3f(0, 0, -5));
    Shader* lit = MakeShader(ContentShaderText("Lit-Shadowed.shader").c_str());
    MakeQuad("caster", Vector3f(-1, 0, 0), 1.0f, MakeMaterial(lit, ColorRGBAf(1, 1, 1, 1)));
    MakeQuad("wall", Vector3f(0, 0, 2), 8.0f, MakeMaterial(lit, ColorRGBAf(1, 1, 1, 1)));
    Shader* unlit = MakeShader(SolidColorShaderText("Test/UnlitReplacement", "Geometry", false).c_str());
    Matrix4x4f offAxis = camera.GetProjectionMatrix();
    // An entry in the third column of the first row shifts x in proportion to depth, which moves
    // the view's axis off the centre of the screen.
    offAxis.Get(0, 2) = 0.25f;
    struct Case
    {
        const char* what;
        bool offAxis;
        Shader* replacement;
        // Whether a depth texture is expected once the depth step has run.
        bool depth;
    };
    // The refused cases first: a texture made stays until the render ends.
    const Case cases[] = {
        {"off-axis", true, nullptr, false},
        {"unlit replacement", false, unlit, false},
        {"plain", false, nullptr, true},
        {"lit replacement", false, lit, true},
    };
    GfxDevice& device = *m_Harness.device;
    for (const Case& c : cases)
    {
        // A projection set on the camera stays from case to case, so the other cases have to reset
        // it.
        if (c.offAxis)
            camera.SetProjectionMatrix(offAxis);
        else
            camera.ResetProjectionMatrix();
        device.BeginFrame();
        GetRenderManager().SetCurrentCamera(&camera);
        CullResults results;
        camera.Cull(results);
        ASSERT_EQ(results.shadowedLights.size(), 1u) << c.what;
        // Set between the cull and the depth step, which reads it to decide. Zero means that no
        // replacement shader is in use.
        results.replacementShaderID = c.replacement != nullptr ? c.replacement->GetInstanceID() : 0;
        camera.UpdateDepthTextures(results);
        EXPECT_EQ(camera.GetDepthTexture() != nullptr, c.depth) << c.what;
        device.EndFrame();
        GetRenderManager().SetCurrentCamera(nullptr);
    }
    camera.ResetProjectionMatrix();
    // A whole render gives the last one back.
    RenderFrame();
    EXPECT_EQ(GetRenderBufferManager()->m_InUse.size(), 0u);
}

// Each list of the after-culling callbacks sees the camera's cull and then
// each shadowed light's casters.
std::vector<size_t> s_AfterCullingVisibleCounts;
// Registered as a plain function pointer, which can carry no state, so the counts go into a
// file-level vector. It adds up the visible entries over every list of one culling result.
void CountAfterCulling(const SceneCullingParameters*, const CullingOutput* output)
{
    size_t visible = 0;
    for (const std::vector<int32_t>& list : output->visible)
        visible += list.size();
    s_AfterCullingVisibleCounts.push_back(visible);
}

TEST_F(LocalShadowTest, TheAfterCullingCallbacksRunAgainWithTheLightsCasters)
{
    MakeShadowScene(kLightSpot);
    ASSERT_TRUE(GetGlobalCallbackLists().afterCulling.Register(&CountAfterCulling));
    // The vector outlives a single test, so earlier counts are dropped before the frame.
    s_AfterCullingVisibleCounts.clear();
    RenderFrame();
    // Taken off before the first ASSERT on the counts; a failing one would otherwise leave the
    // callback running in later tests.
    GetGlobalCallbackLists().afterCulling.Unregister(&CountAfterCulling);
    ASSERT_EQ(s_AfterCullingVisibleCounts.size(), 2u) << "the camera's cull, then the spot light's casters";
    EXPECT_EQ(s_AfterCullingVisibleCounts[0], 2u) << "the caster and the wall";
    EXPECT_GE(s_AfterCullingVisibleCounts[1], 1u) << "at least the caster";
}

// Close fit: one cascade over what of the view holds receivers, so the map
// of a wall near the camera is finer than the stable fit's sphere round the
// whole shadow distance.
TEST_F(LocalShadowTest, CloseFitShadowsTheWallWithAFinerMapThanStableFit)
{
    // Without cascades there is one matrix to compare, so worldToShadow[0] speaks for the whole
    // map.
    gGraphicsCaps.hasShadowCascades = false;
    Camera* camera = nullptr;
    Light& light = MakeSunScene(camera);
    // No script setter for the projection: the test's own level.
    QualitySetting& level = const_cast<QualitySetting&>(m_Quality->GetCurrent());
    // Renders once with the given projection and returns how much of the map one world unit
    // covers, as the length of the matrix's first row. A map that spans 10 units gives 0.1, so a
    // larger value means finer texels.
    auto mapScale = [&](int projection)
    {
        level.shadowProjection = projection;
        float scale = 0.0f;
        InspectShadowRecord(*camera, light,
                            [&](const ShadowRecord* record)
                            {
                                // With no record the scale stays 0, which the ASSERT on the stable
                                // value turns into a failure.
                                if (record != nullptr && record->shadowMap != nullptr)
                                    scale = Magnitude(Vector3f(record->worldToShadow[0].Get(0, 0), record->worldToShadow[0].Get(0, 1),
                                                               record->worldToShadow[0].Get(0, 2)));
                            });
        return scale;
    };
    const float stable = mapScale(1);
    // Measured last on purpose: it leaves the level at close fit, which the frame drawn below
    // relies on.
    const float close = mapScale(0);
    ASSERT_GT(stable, 0.0f);
    EXPECT_GT(close, stable * 1.5f) << "the map spans the wall, not the sphere round the shadow distance";

    const std::vector<uint8_t> pixels = RenderFrame();
    if (const char* folder = std::getenv("VELKO_SAVE_FRAMES"))
        WriteFramePng(std::string(folder) + "/camera_close_fit.png", pixels, kWidth, kHeight);
    // The same sample points as in the cascade test, as the scene is the same; only the fit of the
    // map differs.
    EXPECT_LE(SunWallPixel(pixels, 1.0f)[0], 8) << "behind the caster, seen from the light";
    EXPECT_GE(SunWallPixel(pixels, 2.5f)[0], 120);
    // The wall's far left reaches the map's edge: drawn into the inset
    // viewport, it still finds its own depth where its matrix looks (no
    // stripes of self-shadow).
    for (float x = -3.9f; x < -2.0f; x += 0.1f)
        EXPECT_GE(SunWallPixel(pixels, x)[0], 120) << "lit at x " << x;
    EXPECT_EQ(GetRenderBufferManager()->m_InUse.size(), 0u);
}
} // namespace ShadowTestsFile

namespace ShadowTestsFile
{
// A forward list keeps the first shadowed directional main light apart from
// the other shadowed lights, each with the union of its receivers' bounds;
// a light the shadow cull left out has no entry.
TEST_F(CameraTest, AForwardListKeepsItsMainShadowedLightApartFromTheOthers)
{
    Light& sun = MakeDirectionalLight();
    Light& otherSun = MakeDirectionalLight();
    Light& lamp = MakeDirectionalLight();
    lamp.SetType(kLightPoint);
    Light& unculled = MakeDirectionalLight();
    unculled.SetType(kLightSpot);
    for (Light* light : {&sun, &otherSun, &lamp, &unculled})
        light->SetShadows(kShadowsHard);
    // The loop's entries are compared by the address of these records, so they must stay in place
    // until the last check.
    ActiveLight active[4];
    active[0].light = &sun;
    active[1].light = &otherSun;
    active[2].light = &lamp;
    active[3].light = &unculled;
    for (ActiveLight& each : active)
        each.mayCastShadows = true;
    // Stands in for a finished cull: only three of the four lights get an entry. The fourth may
    // cast shadows by its flag, yet has no casters culled for it.
    CullResults results;
    for (Light* light : {&sun, &otherSun, &lamp})
    {
        results.shadowedLights.push_back(std::make_unique<ShadowedLightCull>());
        results.shadowedLights.back()->light = light;
    }
    // Builds the packed form that the loop reads: a header, then directly behind it as many light
    // pointers as the header counts. The vector owns the bytes and must outlive each use of the
    // block.
    auto block = [](const ActiveLight* main, std::vector<const ActiveLight*> lights)
    {
        std::vector<uint8_t> bytes(sizeof(ObjectLightBlock) + lights.size() * sizeof(const ActiveLight*));
        // The header is constructed in place in the raw bytes, so its members have their defaults
        // before the two fields are set.
        ObjectLightBlock* header = new (bytes.data()) ObjectLightBlock();
        header->mainLight = main;
        header->addLightCount = int32_t(lights.size());
        std::copy(lights.begin(), lights.end(), reinterpret_cast<const ActiveLight**>(bytes.data() + sizeof(ObjectLightBlock)));
        return bytes;
    };
    // The first receiver has the sun as main light with the lamp and the unculled spot added; the
    // second has the other sun as main light; the third has the sun again.
    const std::vector<uint8_t> first = block(&active[0], {&active[2], &active[3]});
    const std::vector<uint8_t> second = block(&active[1], {});
    const std::vector<uint8_t> third = block(&active[0], {});

    Camera& camera = MakeCamera();
    CameraRenderLoop renderLoop(camera);
    std::vector<QueuedObject> objects;
    ForwardLoop loop(renderLoop, objects);
    EXPECT_FALSE(loop.HasShadows());
    loop.AddShadowReceiver(results, GetObjectLightBlock(first, 0), AABB(Vector3f(0, 0, 0), Vector3f(1, 1, 1)), true);
    loop.AddShadowReceiver(results, GetObjectLightBlock(second, 0), AABB(Vector3f(5, 0, 0), Vector3f(1, 1, 1)), true);
    loop.AddShadowReceiver(results, GetObjectLightBlock(third, 0), AABB(Vector3f(0, 4, 0), Vector3f(1, 1, 1)), true);

    EXPECT_TRUE(loop.HasShadows());
    // The first main light to come keeps the place. The second receiver's main light is also
    // directional but finds it taken, so it goes to the others.
    ASSERT_EQ(loop.mainShadow.light, &active[0]);
    EXPECT_EQ(loop.mainShadow.receiverBoundsMin, Vector3f(-1, -1, -1));
    // The union of the first and third receivers: y runs from -1 to 4 + 1 = 5. The second one at x
    // 5 leaves x at 1, since the sun is not its main light.
    EXPECT_EQ(loop.mainShadow.receiverBoundsMax, Vector3f(1, 5, 1));
    EXPECT_EQ(loop.mainShadow.shadowMap, nullptr) << "until the maps are rendered";
    ASSERT_EQ(loop.extraShadows.size(), 2u) << "the lamp and the second sun; the unculled spot has none";
    EXPECT_EQ(loop.extraShadows[0].light, &active[2]);
    EXPECT_EQ(loop.extraShadows[0].receiverBoundsMax, Vector3f(1, 1, 1));
    // Entries follow the order in which lights were first met: the lamp with the first receiver,
    // the second sun with the second.
    EXPECT_EQ(loop.extraShadows[1].light, &active[1]);
    EXPECT_EQ(loop.extraShadows[1].receiverBoundsMin, Vector3f(4, -1, -1));
    EXPECT_EQ(loop.extraShadows[1].releaseAtEnd, 0);
}

// Another shadowed light than the main one shadows a receiver only through
// a forward-add pass that draws shadows, only when culling found it reaching
// the shadow distance, and a spot or point light only when part of its
// range lies nearer than that distance (20 here).
TEST_F(ShadowQualityTest, AnotherLightShadowsAReceiverOnlyThroughAShadowedAddPassWithinTheShadowDistance)
{
    struct Case
    {
        const char* what;
        int type;
        // Written to mayCastShadows, the mark for a light that culling found reaching the shadow
        // distance.
        bool reaches;
        bool addPassShadows;
        // Depth is measured along the view and is negative behind the camera. What counts is depth
        // minus range: 30 - 5 = 25 lies beyond 20, while 30 - 15 = 15 lies inside it.
        float depth, range;
        bool entry;
    };
    const Case cases[] = {
        {"a spot light in reach", kLightSpot, true, true, 5.0f, 2.0f, true},
        {"a point light in reach", kLightPoint, true, true, 5.0f, 2.0f, true},
        {"an add pass without shadows", kLightSpot, true, false, 5.0f, 2.0f, false},
        {"a light culling left short of the distance", kLightPoint, false, true, 5.0f, 2.0f, false},
        {"a point light wholly beyond the distance", kLightPoint, true, true, 30.0f, 5.0f, false},
        {"a point light whose range reaches back into it", kLightPoint, true, true, 30.0f, 15.0f, true},
        {"a spot light behind the camera within its range", kLightSpot, true, true, -10.0f, 2.0f, true},
        {"a directional light, whatever its position", kLightDirectional, true, true, 100.0f, 0.0f, true},
    };
    Light& sun = MakeDirectionalLight();
    sun.SetShadows(kShadowsHard);
    Light& other = MakeDirectionalLight();
    other.SetShadows(kShadowsHard);
    Camera& camera = MakeCamera();
    CameraRenderLoop renderLoop(camera);
    // With an identity view, a light at z -30 is exactly 30 deep, so the table's depths can be
    // used as positions without a transform.
    ASSERT_TRUE(CompareApproximately(renderLoop.GetWorldToCamera(), Matrix4x4f(), 0.0f)) << "the view looks down -z from the origin";
    CullResults results;
    for (Light* light : {&sun, &other})
    {
        results.shadowedLights.push_back(std::make_unique<ShadowedLightCull>());
        results.shadowedLights.back()->light = light;
    }
    ActiveLight main;
    main.light = &sun;
    main.mayCastShadows = true;
    // One added light is enough here, so the block is a header and a single pointer. The main
    // light may be null.
    auto block = [](const ActiveLight* first, const ActiveLight* added)
    {
        std::vector<uint8_t> bytes(sizeof(ObjectLightBlock) + sizeof(const ActiveLight*));
        ObjectLightBlock* header = new (bytes.data()) ObjectLightBlock();
        header->mainLight = first;
        header->addLightCount = 1;
        *reinterpret_cast<const ActiveLight**>(bytes.data() + sizeof(ObjectLightBlock)) = added;
        return bytes;
    };
    for (const Case& c : cases)
    {
        other.SetType(c.type);
        ActiveLight added;
        added.light = &other;
        added.mayCastShadows = c.reaches;
        added.position = Vector3f(0, 0, -c.depth);
        added.range = c.range;
        const std::vector<uint8_t> bytes = block(&main, &added);
        std::vector<QueuedObject> objects;
        // A new loop for each case, since entries pile up in a loop and a light from an earlier
        // row would still be listed.
        ForwardLoop loop(renderLoop, objects);
        loop.AddShadowReceiver(results, GetObjectLightBlock(bytes, 0), AABB(Vector3f(0, 0, 0), Vector3f(1, 1, 1)), c.addPassShadows);
        // The main light's entry does not depend on the added light or on whether the add pass
        // draws shadows, so it is expected in every row.
        EXPECT_EQ(loop.mainShadow.light, &main) << c.what;
        ASSERT_EQ(loop.extraShadows.size(), c.entry ? 1u : 0u) << c.what;
        if (c.entry)
        {
            EXPECT_EQ(loop.extraShadows[0].light, &added) << c.what;
            EXPECT_EQ(loop.extraShadows[0].receiverBoundsMax, Vector3f(1, 1, 1)) << c.what;
        }
    }
    // The main shadowed light among a later receiver's additive lights
    // starts no entry of its own, nor grows the main one.
    std::vector<QueuedObject> objects;
    ForwardLoop loop(renderLoop, objects);
    // A copy at another address that refers to the same light, so the main light has to be
    // recognised by the light and not by the record's address.
    ActiveLight sunAsAdded = main;
    const std::vector<uint8_t> first = block(&main, &sunAsAdded), second = block(nullptr, &main);
    loop.AddShadowReceiver(results, GetObjectLightBlock(first, 0), AABB(Vector3f(0, 0, 0), Vector3f(1, 1, 1)), true);
    loop.AddShadowReceiver(results, GetObjectLightBlock(second, 0), AABB(Vector3f(5, 0, 0), Vector3f(1, 1, 1)), true);
    // The second receiver reaches x 6, so an upper bound still at 1 shows that it was not merged
    // in.
    EXPECT_EQ(loop.mainShadow.receiverBoundsMax, Vector3f(1, 1, 1));
    EXPECT_TRUE(loop.extraShadows.empty());
}

// The caster culling of a camera: one entry per shadowed light, whose jobs
// keep the renderers that cast shadows on the light's layers.
TEST_F(ShadowQualityTest, EachShadowedLightCullsItsCastersByCastingAndLayer)
{
    Light& sun = MakeDirectionalLight(Quaternionf(0, 0.38268343f, 0, 0.92387953f));
    sun.SetShadows(kShadowsHard);
    // Clears bit 9 only, the layer that one of the boxes is moved to below.
    sun.SetCullingMask(~(1u << 9));
    Light& unshadowed = MakeDirectionalLight();
    unshadowed.SetShadows(kShadowsNone);
    Camera& camera = MakeCamera(Vector3f(0, 0, -5));
    TestBoxRenderer& casting = MakeBox("casting", Vector3f(0, 0, 0));
    TestBoxRenderer& notCasting = MakeBox("not casting", Vector3f(1, 0, 0));
    notCasting.SetCastShadows(kShadowCastingOff);
    TestBoxRenderer& otherLayer = MakeBox("other layer", Vector3f(-1, 0, 0));
    otherLayer.GetGameObject().SetLayer(9);
    // Run after the casting and layer changes and before the cull, so that the cull sees the boxes
    // as they are now set up.
    ProcessPendingRendererUpdates();

    CullResults results;
    camera.Cull(results);
    ASSERT_NE(results.shadowCullData, nullptr);
    EXPECT_EQ(results.shadowCullData->shadowDistance, 20.0f) << "the quality level's, below the far plane";
    ASSERT_EQ(results.shadowedLights.size(), 1u) << "only the light with shadows";
    ShadowedLightCull& entry = *results.shadowedLights[0];
    EXPECT_EQ(entry.light, &sun);
    // The casters are culled by jobs, so the lists may be read only once the fence has been waited
    // for.
    SyncFence(entry.fence);
    std::vector<const BaseRenderer*> kept;
    // The visible lists hold indices, and each index counts within the node list of the same
    // number, so the two are walked together.
    for (int l = 0; l < kCullingNodeListCount; ++l)
        for (int32_t index : entry.casters.visible[l])
            kept.push_back(entry.cullParameters.lists[l].nodes[index].renderer);
    // The casting box must be found as well; without it, a cull that dropped everything would
    // satisfy the two checks that follow.
    EXPECT_NE(std::find(kept.begin(), kept.end(), &casting), kept.end());
    EXPECT_EQ(std::find(kept.begin(), kept.end(), &notCasting), kept.end()) << "casts no shadows";
    EXPECT_EQ(std::find(kept.begin(), kept.end(), &otherLayer), kept.end()) << "a layer the light does not light";
    EXPECT_GT(entry.casterPlaneCount, 0);
}
} // namespace ShadowTestsFile
