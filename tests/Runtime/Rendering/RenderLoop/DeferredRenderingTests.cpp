/*
 * Checks the deferred light pre-pass and deferred shading loops, in good part by holding their
 * pictures to what the forward loop draws for the same scene. The first three tests call the
 * stage's helper functions directly; the rest build quads and lights through a fixture, render a
 * frame, then read pixels, the captured log and GetDeferredStageCounters. The fixture forces a
 * device capability on and swaps the graphics settings manager, both process-wide, so what a test
 * changes there must be put back. Most scenes put one quad on a layer the lights exclude, or use a
 * shader without a deferred pass, to reach the paths' special cases.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "Runtime/Objects/BaseClasses/AddRemoveComponent.h"
#include "Runtime/Objects/BaseClasses/DestroyObject.h"
#include "Runtime/Objects/BaseClasses/ManagerContext.h"
#include "Runtime/Rendering/Camera/Camera.h"
#include "Runtime/Rendering/Culling/CullResults.h"
#include "Runtime/Rendering/RenderLoop/DeferredRendering.h"
#include "Runtime/Rendering/Camera/GraphicsSettings.h"
#include "Runtime/Rendering/Lightmaps/LightmapSettings.h"
#include "Runtime/Rendering/Renderers/MeshRenderer.h"
#include "Runtime/Device/GfxDevice/GLES/GfxDeviceGLES.h"
#include "Runtime/Device/GfxDevice/GfxDevice.h"
#include "Runtime/Device/GfxDevice/RenderBufferManager.h"
#include "Runtime/Device/Lighting/Light.h"
#include "Core/Math/Rotation.h"
#include "Runtime/Device/Settings/QualitySettings.h"
#include "Runtime/Device/Shaders/Material.h"
#include "Runtime/Device/Shaders/Shader.h"
#include "Runtime/Device/Shaders/ShaderKeywords.h"
#include "Runtime/Device/Textures/BuiltinTextures.h"
#include "tests/Runtime/Rendering/Camera/ForwardDrawTestSupport.h"

using Velko::Material;

namespace DeferredRenderingTestsFile
{
// Bits are handed out from 3 down to 0, to the lowest excluded layer first. With layers 2 and 9
// excluded, layer 2 takes bit 3 and layer 9 takes bit 2. With layers 3 to 7 excluded, layers 3, 4,
// 5 and 6 take 3, 2, 1 and 0, and layer 7 is left with -1.
TEST(LayerStencilBits, TheFirstFourExcludedLayersTakeBitsFromThreeDown)
{
    const struct
    {
        uint32_t excluded;
        int layer;
        // -1 stands for no bit, which covers both a layer the mask does not exclude and one that
        // came too late to get a bit.
        int bit;
        // Counts the excluded layers, not the bits handed out, so it can pass four; a caller can
        // tell from it that some layers went without a bit.
        int count;
    } cases[] = {
        {0, 5, -1, 0},
        {1u << 8, 8, 3, 1},
        {(1u << 2) | (1u << 9), 9, 2, 2},
        // A fifth excluded layer is counted but gets no bit.
        {0x1Fu << 3, 7, -1, 5},
        {0x1Fu << 3, 6, 0, 5},
    };
    for (const auto& c : cases)
    {
        const LayerStencilBits table = BuildLayerStencilBits(c.excluded);
        EXPECT_EQ(table.bitOfLayer[c.layer], c.bit) << c.excluded << " layer " << c.layer;
        EXPECT_EQ(table.excludedCount, c.count) << c.excluded;
    }
}

// Both functions take indices into the object list and answer whether the first draws before the
// second. They must be strict orders to serve a sort, which is why pairs are also asked the other
// way round.
TEST(DeferredOrders, DistanceDescendsAndThePrePassEndsOnTheSortingOrder)
{
    std::vector<QueuedObject> objects(4);
    // A shared material keeps that key from deciding, so each expectation below turns on the one
    // field set apart for it.
    for (QueuedObject& o : objects)
        o.materialID = 5;
    objects[0].distance = 2.0f;
    objects[1].distance = 3.0f;
    objects[2].distance = 3.0f;
    objects[2].distanceSortingOrder = 7;
    // Only the queue index differs in kind here: -1 sorts ahead of the others' default, whatever
    // the distances say.
    objects[3].queueIndex = -1;
    // Equal in all keys but distance: the farther first.
    EXPECT_TRUE(PrePassOrderLess(objects, 1, 0));
    EXPECT_FALSE(PrePassOrderLess(objects, 0, 1));
    EXPECT_TRUE(DeferredShadingOrderLess(objects, 1, 0));
    // The pre-pass breaks the last tie by the sorting order, descending.
    EXPECT_TRUE(PrePassOrderLess(objects, 2, 1));
    // Objects 1 and 2 differ in the sorting order alone, which this order does not look at.
    // Neither is less than the other, so they count as equal and a sort may leave them either way
    // round.
    EXPECT_FALSE(DeferredShadingOrderLess(objects, 2, 1));
    EXPECT_FALSE(DeferredShadingOrderLess(objects, 1, 2));
    // The queue comes before the distance.
    EXPECT_TRUE(PrePassOrderLess(objects, 3, 1));
}

// The last argument is a depth along the view axis, not the length of the ray. At the corner a
// depth of 0.3 gives y = 0.3 x 0.57735 = 0.173 and x = 1.5 x 0.173 = 0.260, so the point itself
// lies farther than 0.3 from the camera.
TEST(DeferredLightShapes, ViewportRaysEndAtTheDistanceAlongTheView)
{
    Matrix4x4f projection;
    projection.SetPerspective(60.0f, 1.5f, 0.3f, 100.0f);
    const Vector3f centre = ViewportToCameraRayPoint(projection, 0.3f, 100.0f, 0.5f, 0.5f, 2.0f);
    EXPECT_NEAR(centre.x, 0.0f, 1e-4f);
    EXPECT_NEAR(centre.y, 0.0f, 1e-4f);
    EXPECT_FLOAT_EQ(centre.z, 2.0f);
    // The top right corner lies on the frustum's edge: tan(30) up, 1.5 times that across.
    const Vector3f corner = ViewportToCameraRayPoint(projection, 0.3f, 100.0f, 1.0f, 1.0f, 0.3f);
    EXPECT_NEAR(corner.y, 0.3f * 0.57735f, 1e-3f);
    EXPECT_NEAR(corner.x, 1.5f * 0.3f * 0.57735f, 1e-3f);
}

// A lit quad and a quad on a layer the lights leave out, drawn with each
// path on the Mesa device, which has what both deferred paths need.
class DeferredDrawTest : public PooledForwardDrawTest
{
protected:
    // The point lights made here mask this layer out, and the tests that compare paths mask it out
    // of their sun too. That makes it an excluded layer, the case that needs a stencil bit in the
    // deferred paths.
    static constexpr int kUnlitLayer = 8;

    void SetUp() override
    {
        PooledForwardDrawTest::SetUp();
        // Both flags are read before the derivation and the override below, so that TearDown can
        // put back the values other tests had.
        m_SavedCaps[0] = gGraphicsCaps.hasDeferredLighting;
        m_SavedCaps[1] = gGraphicsCaps.hasDeferredShading;
        gGraphicsCaps.DeriveRenderPathSupport();
        ASSERT_TRUE(gGraphicsCaps.hasDeferredLighting);
        ASSERT_FALSE(gGraphicsCaps.hasDeferredShading);
        // Devices never offer the deferred shading path; its loop is drawn
        // here on a device that has the four targets it needs.
        ASSERT_GE(gGraphicsCaps.maxMRTs, 4);
        ASSERT_TRUE(gGraphicsCaps.hasMixedBitDepthMRTs);
        gGraphicsCaps.hasDeferredShading = true;
        // The textures are shared by the whole process, so they are made only if absent, and the
        // flag makes TearDown destroy only what this fixture made.
        m_MadeBuiltinTextures = GetAttenuationTexture() == nullptr;
        if (m_MadeBuiltinTextures)
            CreateBuiltinTextures();
        // The old manager is kept for TearDown. The one put in its place belongs to this test, so
        // the shaders set on it do not reach the settings other tests use.
        m_SavedSettings = GetManagerFromContext(ManagerContext::kGraphicsSettings);
        m_Settings = static_cast<GraphicsSettings*>(Object::Produce(ClassID::GraphicsSettings));
        m_Assets.push_back(m_Settings);
        SetManagerPtrInContext(ManagerContext::kGraphicsSettings, m_Settings);
        // The camera's picture reaches the screen through the blit.
        MakeShader(ContentShaderText("BlitCopy.shader").c_str());
        m_Lit = MakeShader(ContentShaderText("Lit-Diffuse.shader").c_str());
        Shader* deferred = MakeShader(ContentShaderText("Internal-DeferredShading.shader").c_str());
        Shader* prePass = MakeShader(ContentShaderText("Internal-PrePassLighting.shader").c_str());
        // The settings hold the shaders by instance ID, in the order deferred shading, then light
        // pre-pass. A test may call this again to replace them before it renders.
        m_Settings->SetDeferredShaders(deferred->GetInstanceID(), prePass->GetInstanceID());
    }
    void TearDown() override
    {
        // The context is pointed back first, because m_Settings is listed in the base fixture's
        // m_Assets and must not still be the current manager while the base tears down.
        SetManagerPtrInContext(ManagerContext::kGraphicsSettings, m_SavedSettings);
        PooledForwardDrawTest::TearDown();
        if (m_MadeBuiltinTextures)
            DestroyBuiltinTextures();
        gGraphicsCaps.hasDeferredLighting = m_SavedCaps[0];
        gGraphicsCaps.hasDeferredShading = m_SavedCaps[1];
    }

    // Two grey quads side by side, the right one on the unlit layer.
    void MakeQuads(Shader* shader = nullptr)
    {
        // Both quads share one material, so any difference between them in the picture comes from
        // the layer and the light masks. Each is 2.2 wide around x = -1.2 and 1.2, which leaves a
        // gap from -0.1 to 0.1.
        Material* grey = MakeMaterial(shader != nullptr ? shader : m_Lit, ColorRGBAf(0.8f, 0.8f, 0.8f, 1));
        MakeQuad("lit", Vector3f(-1.2f, 0, 0), 2.2f, grey);
        MeshRenderer& unlit = MakeQuad("unlit", Vector3f(1.2f, 0, 0), 2.2f, grey);
        unlit.GetGameObject().SetLayer(kUnlitLayer);
    }
    Light& MakePointLight(const Vector3f& position, float range)
    {
        GameObject& lamp = MakeGameObject("Lamp");
        static_cast<Transform*>(lamp.GetTransform())->SetPosition(position);
        AddComponentsByName(lamp, "Light", nullptr);
        Light& light = *lamp.QueryComponent<Light>();
        light.SetType(kLightPoint);
        light.SetRange(range);
        light.SetColor(ColorRGBAf(1.0f, 0.4f, 0.2f, 1));
        // The mask has every bit but the unlit layer's, so the lamp lights the left quad of
        // MakeQuads and passes over the right one.
        light.SetCullingMask(~(1u << kUnlitLayer));
        return light;
    }
    Camera& MakeDeferredCamera(int path)
    {
        Camera& camera = MakeCamera(Vector3f(0, 0, -5));
        camera.SetClearFlags(kClearSolidColor);
        camera.SetBackgroundColor(ColorRGBAf(0, 0, 0.3f, 1));
        // The camera stands at z = -5, so the far plane lies at z = 5. Tests that want a light
        // volume to cross it rely on this.
        camera.SetFarClipPlane(10.0f);
        camera.SetRenderingPath(path);
        return camera;
    }
    // The frame of each path in turn: forward, light pre-pass, deferred shading.
    std::vector<std::vector<uint8_t>> RenderEachPath(Camera& camera)
    {
        std::vector<std::vector<uint8_t>> frames;
        // The order is a contract with the callers: they take frame 0 as the forward reference and
        // name frames 1 and 2 as light pre-pass and deferred shading.
        for (int path : {kRenderPathForward, kRenderPathDeferredLighting, kRenderPathDeferredShading})
        {
            camera.SetRenderingPath(path);
            // Without this a silent fallback would go unnoticed: forward would be compared with
            // forward and the test would pass for nothing.
            EXPECT_EQ(camera.CalculateRenderingPath(), path);
            // The first frame after a switch of path is drawn and dropped; the one kept is the
            // second, drawn with the path unchanged.
            RenderFrame();
            frames.push_back(RenderFrame());
        }
        return frames;
    }

    Shader* m_Lit = nullptr;
    GraphicsSettings* m_Settings = nullptr;
    Object* m_SavedSettings = nullptr;
    bool m_SavedCaps[2] = {};
    bool m_MadeBuiltinTextures = false;
};

// Sample points for MakeQuads seen from 5 units away. The centre of the frame is column 48, row
// 32, and one unit covers 32 / (5 x tan(30)), about 11 pixels. Column 30 is then x = -1.6 and
// column 66 is x = 1.6, each well inside its quad.
constexpr int kLitX = 30, kUnlitX = 66, kRowY = 32;

TEST_F(DeferredDrawTest, EachDeferredPathLightsAndLeavesUnlitWhereForwardDoes)
{
    Camera& camera = MakeDeferredCamera(kRenderPathForward);
    MakeQuads();
    Light& sun = MakeDirectionalLight(EulerToQuaternion(Vector3f(0.3f, 0.4f, 0)));
    sun.SetCullingMask(~(1u << kUnlitLayer));
    sun.SetIntensity(0.4f);
    // A lamp the camera stands in, reaching past the far plane: drawn over
    // the screen rather than as a volume.
    MakePointLight(Vector3f(0, 0, -2), 16.0f).SetIntensity(0.6f);
    const std::vector<std::vector<uint8_t>> frames = RenderEachPath(camera);
    const uint8_t* litForward = PixelAt(frames[0], kLitX, kRowY);
    const uint8_t* unlitForward = PixelAt(frames[0], kUnlitX, kRowY);
    // These two checks keep the comparison meaningful. If the quads looked alike in forward, a
    // deferred path that ignored the mask could pass, and a clipped channel would hide light that
    // was added twice.
    ASSERT_GT(litForward[0], unlitForward[0] + 60) << "forward lights the left quad only";
    ASSERT_LT(litForward[0], 250) << "not saturated";
    for (size_t path = 1; path < frames.size(); ++path)
    {
        SCOPED_TRACE(path == 1 ? "light pre-pass" : "deferred shading");
        // The lit quad is allowed 14 steps per channel, since each path stores and sums the light
        // differently. The unlit quad takes no direct light and is held to 6.
        ExpectColor(PixelAt(frames[path], kLitX, kRowY), litForward[0], litForward[1], litForward[2], 14);
        ExpectColor(PixelAt(frames[path], kUnlitX, kRowY), unlitForward[0], unlitForward[1], unlitForward[2], 6);
        // The background stays the camera's colour.
        ExpectColor(PixelAt(frames[path], 48, 2), 0, 0, 77, 3);
    }
    // The counters describe the latest stage run, not a sum: four deferred frames have been drawn
    // by now, yet two lights and two objects are expected. They speak for deferred shading, the
    // last path rendered.
    EXPECT_EQ(GetDeferredStageCounters().lightsDrawn, 2);
    EXPECT_EQ(GetDeferredStageCounters().objectsDrawn, 2);
    EXPECT_EQ(0, m_Capture.Count("ERROR"));
}

TEST_F(DeferredDrawTest, WithHDRTheLightsAddIntoTheTargetsAndMatchForward)
{
    Camera& camera = MakeDeferredCamera(kRenderPathForward);
    camera.SetHDR(true);
    MakeQuads();
    Light& sun = MakeDirectionalLight(EulerToQuaternion(Vector3f(0.3f, 0.4f, 0)));
    sun.SetCullingMask(~(1u << kUnlitLayer));
    sun.SetIntensity(0.4f);
    MakePointLight(Vector3f(0, 0, -2), 16.0f).SetIntensity(0.6f);
    // Were the camera to drop HDR, this would only repeat the test before it.
    ASSERT_TRUE(camera.IsHDR());
    const std::vector<std::vector<uint8_t>> frames = RenderEachPath(camera);
    const uint8_t* litForward = PixelAt(frames[0], kLitX, kRowY);
    for (size_t path = 1; path < frames.size(); ++path)
    {
        SCOPED_TRACE(path == 1 ? "light pre-pass" : "deferred shading");
        ExpectColor(PixelAt(frames[path], kLitX, kRowY), litForward[0], litForward[1], litForward[2], 14);
    }
}

TEST_F(DeferredDrawTest, ForwardOnlyObjectsAreHandedBackAndDrawnForward)
{
    Camera& camera = MakeDeferredCamera(kRenderPathDeferredShading);
    // The solid colour shader has nothing for the deferred paths to draw, so the object comes back
    // as a leftover and the forward loop draws it. Its pure green shows that it arrived, and
    // arrived unlit.
    Shader* solid = MakeShader(SolidColorShaderText("Test/ForwardOnly", "Geometry", false).c_str());
    MakeQuad("solid", Vector3f(0, 0, 0), 2.0f, MakeMaterial(solid, ColorRGBAf(0, 1, 0, 1)));
    MakeDirectionalLight();
    for (int path : {kRenderPathDeferredLighting, kRenderPathDeferredShading})
    {
        camera.SetRenderingPath(path);
        const std::vector<uint8_t> frame = RenderFrame();
        ExpectColor(PixelAt(frame, 48, 32), 0, 255, 0);
        EXPECT_EQ(GetDeferredStageCounters().leftovers, 1) << path;
        EXPECT_EQ(GetDeferredStageCounters().objectsDrawn, 0) << path;
        // The light still runs, over a stencil no object stamped.
        EXPECT_EQ(GetDeferredStageCounters().lightsDrawn, 1) << path;
    }
}

// Objects a deferred path leaves to the forward loop are never merged with
// the draw before them; drawn forward, the same two quads batch.
TEST_F(DeferredDrawTest, ForwardLeftoversAreNotBatchedWithTheDrawBefore)
{
    Camera& camera = MakeDeferredCamera(kRenderPathForward);
    Shader* solid = MakeShader(SolidColorShaderText("Test/ForwardOnlyPair", "Geometry", false).c_str());
    // One material on both quads is what lets the forward loop merge them; with two materials the
    // forward case would not batch and the zeros would prove nothing.
    Velko::Material* green = MakeMaterial(solid, ColorRGBAf(0, 1, 0, 1));
    MakeQuad("left", Vector3f(-1, 0, 0), 1.0f, green);
    MakeQuad("right", Vector3f(1, 0, 0), 1.0f, green);
    MakeDirectionalLight();
    GfxDeviceStats& stats = m_Harness.device->GetFrameStats();
    for (int path : {kRenderPathForward, kRenderPathDeferredLighting, kRenderPathDeferredShading})
    {
        camera.SetRenderingPath(path);
        // Cleared before each frame so that the count belongs to one path only and the forward
        // frame's two batched objects do not carry over.
        stats.ResetFrame();
        RenderFrame();
        EXPECT_EQ(stats.GetCounters().dynamicBatchedObjects, path == kRenderPathForward ? 2u : 0u) << path;
    }
}

TEST_F(DeferredDrawTest, WithoutLightsThePrePassDrawsOverItsFakeLightBuffer)
{
    Camera& camera = MakeDeferredCamera(kRenderPathDeferredLighting);
    MakeQuads();
    // With no light in the scene the stage has no light buffer of its own to read, yet both
    // objects must still be drawn. Black at the left quad proves it: had the quad been skipped,
    // the blue background of 77 would show there.
    RenderFrame();
    const std::vector<uint8_t> frame = RenderFrame();
    EXPECT_EQ(GetDeferredStageCounters().lightsDrawn, 0);
    EXPECT_EQ(GetDeferredStageCounters().objectsDrawn, 2);
    // No light: only the (black) ambient, not the background.
    ExpectColor(PixelAt(frame, kLitX, kRowY), 0, 0, 0, 3);
    ExpectColor(PixelAt(frame, 48, 2), 0, 0, 77, 3);
    (void)camera;
}

TEST_F(DeferredDrawTest, ALightShaderOfOnePassIsRefusedAndTheStageDrawsNothing)
{
    Shader* onePass = MakeShader(SolidColorShaderText("Test/OnePassLight", "Geometry", false).c_str());
    // Replaces the shaders SetUp installed for both paths. The new one has a single pass, below
    // the two that the stage demands before it will draw.
    m_Settings->SetDeferredShaders(onePass->GetInstanceID(), onePass->GetInstanceID());
    Camera& camera = MakeDeferredCamera(kRenderPathDeferredShading);
    MakeQuads();
    MakeDirectionalLight();
    RenderFrame();
    const std::vector<uint8_t> frame = RenderFrame();
    // Two frames are rendered and the message may be logged in each, so it is checked for presence
    // and not for an exact count.
    EXPECT_GT(m_Capture.Count("This custom render path shader needs to have at least 2 passes."), 0);
    // Nothing drawn where the quads stand: no lit grey.
    EXPECT_LT(PixelAt(frame, kLitX, kRowY)[0], 30);
    (void)camera;
}

TEST_F(DeferredDrawTest, ADepthNormalsTextureComesFromTheStagesDepthAndNormals)
{
    MakeShader(ContentShaderText("Internal-CombineDepthNormals.shader").c_str());
    Camera& camera = MakeDeferredCamera(kRenderPathDeferredShading);
    // Mode 2 asks for depth and normals in one texture. The stage already has both from drawing
    // the objects, so it combines them with the shader made above instead of drawing the scene
    // again.
    camera.SetDepthTextureMode(2);
    MakeQuads();
    MakeDirectionalLight();
    RenderFrame();
    const std::vector<uint8_t> frame = RenderFrame();
    EXPECT_TRUE(GetDeferredStageCounters().madeDepthNormals);
    EXPECT_GT(PixelAt(frame, kLitX, kRowY)[0], 100) << "the lit quad still shows";
    EXPECT_EQ(0, m_Capture.Count("ERROR"));
}

TEST_F(DeferredDrawTest, ACameraADeferredPathCannotServeDrawsForwardSilently)
{
    // Undoes the capability SetUp forced on, so a request for deferred shading has to fall back.
    // TearDown restores the saved value, so the test need not.
    gGraphicsCaps.hasDeferredShading = false;
    Camera& camera = MakeDeferredCamera(kRenderPathDeferredShading);
    camera.SetOrthographic(false);
    // Asked twice with nothing changed, because the answer must be stable and the second request
    // must stay as quiet as the first.
    EXPECT_EQ(camera.CalculateRenderingPath(), int(kRenderPathForward));
    EXPECT_EQ(camera.CalculateRenderingPath(), int(kRenderPathForward));
    camera.SetRenderingPath(kRenderPathDeferredLighting);
    EXPECT_EQ(camera.CalculateRenderingPath(), int(kRenderPathDeferredLighting));
    // The device still supports the light pre-pass, as the line above shows, so it is the
    // orthographic projection alone that turns the camera to forward here.
    camera.SetOrthographic(true);
    EXPECT_EQ(camera.CalculateRenderingPath(), int(kRenderPathForward));
    EXPECT_EQ(0, m_Capture.Count("This device or camera cannot render deferred: cameras asking for a deferred path render with the Forward path."))
        << "the fallback to forward says nothing";
}

// A light behind a small caster that draws forward, over a wall that draws
// deferred: the wall is dark where the caster hides it from the light. A
// point light's cube map is sampled as it is; a directional light's
// cascades are collected into a screen-space texture first.
TEST_F(DeferredDrawTest, AShadowedLightDarkensWhatItsCasterHidesInBothPaths)
{
    ScopedShadowQuality quality;
    Camera& camera = MakeDeferredCamera(kRenderPathDeferredShading);
    camera.SetFarClipPlane(20.0f);
    Shader* caster = MakeShader(ContentShaderText("Lit-Shadowed.shader").c_str());
    MakeShader(ContentShaderText("Internal-PrePassCollectShadows.shader").c_str());
    MakeQuad("caster", Vector3f(0, 0, 0), 1.0f, MakeMaterial(caster, ColorRGBAf(1, 1, 1, 1)));
    MakeQuad("wall", Vector3f(0, 0, 6), 16.0f, MakeMaterial(m_Lit, ColorRGBAf(1, 1, 1, 1)));
    // The wall is 11 from the camera: 32 pixels per tan(30 degrees) x 11.
    auto wallPixel = [](const std::vector<uint8_t>& frame, float worldX) {
        return PixelAt(frame, int(std::lround(48.0f + worldX / (11.0f * std::tan(0.5236f)) * 32.0f)), kHeight / 2);
    };
    const struct
    {
        int type;
        // Both are x positions on the wall. The hidden one must lie in the shadow and yet not
        // behind the caster as the camera sees it. From 5 units away the half-unit caster covers
        // the wall up to 0.5 x 11 / 5 = 1.1, and the lamp's shadow ends at 0.5 x 9 / 3 = 1.5, so
        // 1.3 sees shadowed wall and not the caster.
        float hiddenX, litX;
    } cases[] = {
        // At 3 from the lamp the caster's shadow falls on [-1.5, 1.5] of the wall.
        {kLightPoint, 1.3f, 2.6f},
        // Turned 30 degrees, the sun's shadow moves 6 tan(30) along the wall.
        {kLightDirectional, 3.46f, 6.0f},
    };
    for (const auto& c : cases)
    {
        // The quaternion holds sin(15) and cos(15), a turn of 30 degrees about the vertical axis.
        // The sun's rays then drift 6 x tan(30) = 3.46 sideways between caster and wall, which is
        // the hidden position of the directional case. The lamp starts as a directional light too
        // and has its type changed.
        Light& light = MakeDirectionalLight(c.type == kLightDirectional ? Quaternionf(0, 0.25881905f, 0, 0.96592583f) : Quaternionf::identity);
        light.SetType(c.type);
        static_cast<Transform*>(light.GetGameObject().GetTransform())->SetPosition(Vector3f(0, 0, -3));
        // The lamp's sphere reaches past both clip planes: drawn over the screen.
        light.SetRange(40.0f);
        light.SetIntensity(c.type == kLightPoint ? 4.0f : 1.0f);
        light.SetShadowResolution(3);
        // The run without shadows is the control: the same two pixels must both be bright, so the
        // darkness in the second run can only come from the shadow map.
        for (int shadows : {kShadowsNone, kShadowsHard})
            for (int path : {kRenderPathDeferredLighting, kRenderPathDeferredShading})
            {
                SCOPED_TRACE(testing::Message() << (c.type == kLightPoint ? "point, " : "directional, ")
                                                << (path == kRenderPathDeferredLighting ? "light pre-pass" : "deferred shading") << ", shadows "
                                                << shadows);
                light.SetShadows(shadows);
                camera.SetRenderingPath(path);
                const std::vector<uint8_t> frame = RenderFrame();
                const uint8_t* hidden = wallPixel(frame, c.hiddenX);
                const uint8_t* lit = wallPixel(frame, c.litX);
                EXPECT_GE(lit[0], 40) << "lit beside the shadow";
                if (shadows == kShadowsNone)
                    EXPECT_GE(hidden[0], 40) << "without a shadow the light reaches it";
                else
                    EXPECT_LE(hidden[0], 12) << "behind the caster, seen from the light";
                EXPECT_EQ(GetDeferredStageCounters().shadowedLights, shadows == kShadowsNone ? 0 : 1);
                EXPECT_EQ(GetRenderBufferManager()->m_InUse.size(), 0u) << "the map goes back to the pool";
            }
        // Each case adds a light of its own, and one left on would brighten the next case's
        // shadow.
        light.SetEnabled(false);
    }
    EXPECT_EQ(0, m_Capture.Count("ERROR"));
}

// What draws forward after the stage (a forward-only leftover, a
// transparent quad) is added to the stage's depth-normals.
TEST_F(DeferredDrawTest, ForwardDrawnObjectsAreAddedToTheStagesDepthNormals)
{
    MakeShader(ContentShaderText("Internal-CombineDepthNormals.shader").c_str());
    MakeShader(ContentShaderText("Camera-DepthNormalTexture.shader").c_str());
    Camera& camera = MakeDeferredCamera(kRenderPathDeferredShading);
    camera.SetDepthTextureMode(2);
    MakeQuads();
    Shader* solid = MakeShader(SolidColorShaderText("Test/ForwardOnlyDepth", "Geometry", false).c_str());
    MakeQuad("forward", Vector3f(0, 1.5f, -1), 0.5f, MakeMaterial(solid, ColorRGBAf(0, 1, 0, 1)));
    Shader* blended = MakeShader(SolidColorShaderText("Test/BlendedDepth", "Transparent", true).c_str());
    MakeQuad("transparent", Vector3f(0, -1.5f, -1), 0.5f, MakeMaterial(blended, ColorRGBAf(1, 0, 0, 0.5f)));
    MakeDirectionalLight();
    for (int path : {kRenderPathDeferredLighting, kRenderPathDeferredShading})
    {
        camera.SetRenderingPath(path);
        RenderFrame();
        RenderFrame();
        EXPECT_TRUE(GetDeferredStageCounters().madeDepthNormals) << path;
        EXPECT_EQ(GetDeferredStageCounters().leftovers, 1) << path;
        // Additions are counted per pass and not per object. The two deferred quads are not among
        // them, as their depth and normals come from the stage itself.
        EXPECT_EQ(GetDeferredStageCounters().depthNormalsAdds, 2) << path << ": the leftover, then the transparent queue";
        EXPECT_EQ(GetDeferredStageCounters().depthTextureAdds, 0) << path << ": the camera asked for no depth";
    }
    EXPECT_EQ(0, m_Capture.Count("ERROR"));
}

// Transparent objects go into the camera's depth texture only where the
// device can render depth textures at all.
TEST_F(DeferredDrawTest, TransparentObjectsReachTheDepthTextureOnlyWhereDepthTexturesRender)
{
    MakeShader(ContentShaderText("Internal-CombineDepthNormals.shader").c_str());
    Camera& camera = MakeDeferredCamera(kRenderPathDeferredShading);
    // Mode 1 asks for plain depth, the texture that the transparent quad is to be added to.
    camera.SetDepthTextureMode(1);
    MakeQuads();
    Shader* blended = MakeShader(SolidColorShaderText("Test/BlendedDepthOnly", "Transparent", true).c_str());
    MakeQuad("transparent", Vector3f(0, -1.5f, -1), 0.5f, MakeMaterial(blended, ColorRGBAf(1, 0, 0, 0.5f)));
    MakeDirectionalLight();
    const bool saved = gGraphicsCaps.supportsRenderTextureFormat[kRenderTextureFormatDepth];
    for (const bool renderable : {true, false})
    {
        // Only the depth format is switched off; render textures as such stay available, as the
        // check below confirms. The stage must therefore look at this format and not at the
        // general capability.
        gGraphicsCaps.supportsRenderTextureFormat[kRenderTextureFormatDepth] = renderable;
        RenderFrame();
        EXPECT_EQ(GetDeferredStageCounters().depthTextureAdds, renderable ? 1 : 0) << renderable;
        EXPECT_TRUE(gGraphicsCaps.hasRenderToTexture);
    }
    // TearDown restores only the two deferred flags, so this one is put back here. The checks in
    // the loop are EXPECTs, since a failed ASSERT would return before this line.
    gGraphicsCaps.supportsRenderTextureFormat[kRenderTextureFormatDepth] = saved;
}

// Which objects the stencil marks as lit by probes or realtime GI instead of
// a lightmap, and the lightmap keywords an object's indices set.
TEST_F(DeferredDrawTest, ProbeLitObjectsAndLightmapKeywordsFollowTheObjectsIndices)
{
    MeshRenderer& renderer = MakeQuad("probed", Vector3f(0, 0, 0), 1.0f, MakeMaterial(m_Lit, ColorRGBAf(1, 1, 1, 1)));
    const struct
    {
        // 0xFFFF means no lightmap. Usage 1 asks for probes and 2 for realtime GI, and either
        // counts only if that source is loaded. An index of either kind rules the object out, even
        // index 0, which is a valid lightmap.
        int baked, realtime, usage;
        bool probes, gi, lit;
    } cases[] = {
        {0xFFFF, 0xFFFF, 1, true, false, true},   // probes light it
        {0xFFFF, 0xFFFF, 1, false, false, false}, // no probes loaded
        {0xFFFF, 0xFFFF, 2, false, true, true},   // realtime GI lights it
        {0xFFFF, 0xFFFF, 0, true, true, false},   // it asks for neither
        {3, 0xFFFF, 1, true, false, false},       // a baked lightmap
        {0xFFFF, 0, 2, false, true, false},       // a realtime lightmap
    };
    for (const auto& c : cases)
    {
        renderer.SetLightmapIndex(c.baked, 0);
        renderer.SetLightmapIndex(c.realtime, 1);
        renderer.SetLightProbeUsage(c.usage);
        EXPECT_EQ(IsLitByProbesOrRealtimeGI(renderer, c.probes, c.gi), c.lit) << c.baked << " " << c.realtime << " " << c.usage;
    }

    LightmapSettings* settings = static_cast<LightmapSettings*>(Object::Produce(ClassID::LightmapSettings));
    Object::AllocateInstanceID(settings);
    settings->Reset();
    settings->SetLightmapsMode(kLightmapsModeSeparateDirectional);
    GlobalShaderState& keywords = GetGlobalShaderState();
    const struct
    {
        const LightmapSettings* settings;
        // Both indices packed into one word, the baked one in the low 16 bits and the realtime one
        // in the high 16. 0xFFFF0003 is baked lightmap 3 with no realtime one; 0x0000FFFF is
        // realtime lightmap 0 with no baked one. Without settings the indices are ignored and all
        // three groups turn off.
        uint32_t indices;
        // One keyword from each of the three groups: baked, directional and realtime.
        const char* on[3];
    } keywordCases[] = {
        {nullptr, 0x00000003u, {"LIGHTMAP_OFF", "DIRLIGHTMAP_OFF", "DYNAMICLIGHTMAP_OFF"}},
        {settings, 0xFFFFFFFFu, {"LIGHTMAP_OFF", "DIRLIGHTMAP_OFF", "DYNAMICLIGHTMAP_OFF"}},
        {settings, 0xFFFF0003u, {"LIGHTMAP_ON", "DIRLIGHTMAP_SEPARATE", "DYNAMICLIGHTMAP_OFF"}},
        // A realtime lightmap alone takes the directional keyword of the mode too.
        {settings, 0x0000FFFFu, {"LIGHTMAP_OFF", "DIRLIGHTMAP_SEPARATE", "DYNAMICLIGHTMAP_ON"}},
    };
    const char* const all[] = {"LIGHTMAP_ON", "LIGHTMAP_OFF", "DIRLIGHTMAP_OFF", "DIRLIGHTMAP_COMBINED", "DIRLIGHTMAP_SEPARATE",
                               "DYNAMICLIGHTMAP_ON", "DYNAMICLIGHTMAP_OFF"};
    for (const auto& c : keywordCases)
    {
        SetupLightmapKeywordsAndTextures(c.settings, c.indices);
        // All seven are checked after each case, so a keyword left on from the case before fails
        // as surely as a missing one.
        for (const char* keyword : all)
        {
            const bool expected = std::string(keyword) == c.on[0] || std::string(keyword) == c.on[1] || std::string(keyword) == c.on[2];
            EXPECT_EQ(keywords.IsKeywordEnabled(keyword), expected) << keyword << " for indices " << std::hex << c.indices;
        }
    }
    // The keyword state is global and would otherwise leak into whatever test draws next.
    for (const char* keyword : all)
        keywords.DisableKeyword(keyword);
    DestroyObjectWithChecks(settings, true);
}

// Under a deferred path only what the path leaves to the forward loop gets a
// light list: the lit quad draws deferred, the forward-only and the
// transparent quads draw forward.
TEST_F(DeferredDrawTest, OnlyObjectsDrawnForwardGetLightListsUnderADeferredPath)
{
    Camera& camera = MakeDeferredCamera(kRenderPathDeferredShading);
    MeshRenderer& lit = MakeQuad("lit", Vector3f(-1.5f, 0, 0), 1.0f, MakeMaterial(m_Lit, ColorRGBAf(0.8f, 0.8f, 0.8f, 1)));
    Shader* solid = MakeShader(SolidColorShaderText("Test/ForwardOnlyLists", "Geometry", false).c_str());
    MeshRenderer& forwardOnly = MakeQuad("forward", Vector3f(0, 0, 0), 1.0f, MakeMaterial(solid, ColorRGBAf(0, 1, 0, 1)));
    Shader* blended = MakeShader(SolidColorShaderText("Test/BlendedLists", "Transparent", true).c_str());
    MeshRenderer& transparent = MakeQuad("blended", Vector3f(1.5f, 0, 0), 1.0f, MakeMaterial(blended, ColorRGBAf(1, 0, 0, 0.5f)));
    MakePointLight(Vector3f(0, 0, -1), 10.0f);
    struct Case
    {
        int path;
        bool litHasList;
    };
    const Case cases[] = {{kRenderPathForward, true}, {kRenderPathDeferredLighting, false}, {kRenderPathDeferredShading, false}};
    for (const Case& c : cases)
    {
        camera.SetRenderingPath(c.path);
        // Culling is called directly here, without a frame around it, so pending renderer changes
        // such as the new quads have to be flushed by hand first.
        ProcessPendingRendererUpdates();
        CullResults results;
        camera.Cull(results);
        // The results are filled in by jobs and must not be read until these have finished.
        results.SyncJobs();
        // Each node's lights run from its own offset to the next one, so the array needs one entry
        // more than there are nodes. Nodes with 0, 1 and 1 lights give offsets 0, 0, 1, 2. An
        // ASSERT, because the loop reads entry i + 1.
        ASSERT_EQ(results.lightOffsets.size(), results.visibleNodes.size() + 1) << c.path;
        int seen = 0;
        for (size_t i = 0; i < results.visibleNodes.size(); ++i)
        {
            const BaseRenderer* renderer = results.visibleNodes[i].renderer;
            const int count = results.lightOffsets[i + 1] - results.lightOffsets[i];
            if (renderer == &lit)
                EXPECT_EQ(count > 0, c.litHasList) << "path " << c.path;
            else if (renderer == &forwardOnly || renderer == &transparent)
                EXPECT_EQ(count, 1) << "path " << c.path;
            else
                continue;
            ++seen;
        }
        // A quad that was culled would skip its check without a sound; the count makes that a
        // failure.
        EXPECT_EQ(seen, 3) << "path " << c.path;
    }
}

} // namespace DeferredRenderingTestsFile

