/*
 * Draws particle systems on Mesa and compares single pixels of the frame with expected colours,
 * apart from a few tests that look at the sort or the written vertices directly. A typical test
 * makes a camera and an emitter, emits particles at known places, calls UpdateBounds and Finish on
 * the system, runs ProcessPendingRendererUpdates so that the renderer enters the scene, and then
 * renders. The fixture owns the device, the shared sprite material and the list of scene objects;
 * a test that destroys or reparents an object must take it off that list.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <iterator>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "Runtime/Objects/BaseClasses/AddRemoveComponent.h"
#include "Runtime/Objects/BaseClasses/DestroyObject.h"
#include "Runtime/Objects/BaseClasses/GameObject.h"
#include "Runtime/Objects/BaseClasses/Transform.h"
#include "Runtime/Rendering/Camera/Camera.h"
#include "Runtime/Rendering/RenderLoop/MaterialRenderLoop.h"
#include "Runtime/Rendering/Camera/RenderManager.h"
#include "Runtime/Rendering/Renderers/Renderer.h"
#include "Runtime/Rendering/Renderers/RendererScene.h"
#include "Runtime/Device/GfxDevice/FastPropertyName.h"
#include "Runtime/Device/GfxDevice/GLES/GfxDeviceGLES.h"
#include "Runtime/Device/GfxDevice/PropertyBlock.h"
#include "Core/Math/Rotation.h"
#include "Runtime/Device/Meshes/Mesh.h"
#include "Runtime/Simulation/ParticleSystem/LegacyParticleAnimator.h"
#include "Runtime/Simulation/ParticleSystem/LegacyParticleEmitter.h"
#include "Runtime/Simulation/ParticleSystem/LegacyParticleRenderer.h"
#include "Runtime/Simulation/ParticleSystem/ParticleSystem.h"
#include "Runtime/Simulation/ParticleSystem/ParticleSystemRenderer.h"
#include "Runtime/Device/Shaders/Material.h"
#include "Runtime/Device/Shaders/Shader.h"
#include "Runtime/Device/Shaders/ShaderSystem.h"
#include "tests/Runtime/Rendering/Camera/GoldenImage.h"
#include "tests/Runtime/Device/GfxDevice/GfxTestSupport.h"
#include "tests/Support/ContentShaderText.h"
#include "tests/Support/MesaScene.h"
#include "tests/Support/PixelChecks.h"

using Velko::Material;

namespace ParticleDrawTestsFile
{
// Particles drawn through an orthographic camera on Mesa, 16 pixels a unit.
class ParticleDrawTest : public testing::Test
{
protected:
    // At 16 pixels a unit the view is 6 units wide and 4 high, with the origin at pixel (48, 32).
    static constexpr int kWidth = 96;
    static constexpr int kHeight = 64;

    // The device must be running before the shader is parsed, and the material needs the parsed
    // shader.
    void SetUp() override
    {
        std::string error;
        ASSERT_TRUE(StartMesaScene(m_Harness, kWidth, kHeight, error)) << error;
        m_Shader = static_cast<Shader*>(Object::Produce(ClassID::Shader));
        ASSERT_TRUE(m_Shader->SetScriptAndParse(ReadContentShaderText("Sprites-Default.shader")));
        m_Material = Material::CreateMaterial(m_Shader, 0);
    }
    // The scene objects go first, because their renderers refer to the material that is destroyed
    // after them.
    void TearDown() override
    {
        DestroySceneObjects(m_GameObjects);
        StopShadersAfter(m_Material, m_Shader);
    }

    // The new object is put on m_GameObjects, which TearDown destroys.
    GameObject& MakeGameObject(const char* name, const Vector3f& position) { return MakePlacedGameObject(m_GameObjects, name, position); }
    void MakeCamera() { MakeOrthoTestCamera(m_GameObjects); }

    // A world-space emitter at rest: particles stay where they are emitted.
    ParticleSystem& MakeEmitter()
    {
        GameObject& gameObject = MakeGameObject("emitter", Vector3f::zero);
        // The system brings its renderer along.
        AddComponentsByName(gameObject, "ParticleSystem", nullptr);
        ParticleSystem& system = *gameObject.QueryComponent<ParticleSystem>();
        // Particles stay in world space, so EmitAt can move the object for the next one without
        // dragging the earlier ones along.
        system.GetSettings().moveWithTransform = false;
        // Without a shape, a particle starts exactly at the object's position, which is what lets
        // the tests name pixels.
        system.GetShapeModule().enabled = false;
        system.GetInitialModule().startSpeed.scalar = 0.0f;
        system.GetInitialModule().startRotation.scalar = 0.0f;
        system.GetInitialModule().startSize.scalar = 1.0f;
        ParticleSystemRenderer& renderer = *gameObject.QueryComponent<ParticleSystemRenderer>();
        renderer.SetMaterialCount(1);
        // The material is given by instance ID and stays the fixture's; the emitters of a test
        // share it.
        renderer.SetMaterialInstanceID(m_Material->GetInstanceID(), 0);
        return system;
    }

    // Emits one particle by moving the whole object there and changing the start colour. Both
    // changes stay in force afterwards, and size or speed must be set before the call to affect
    // the new particle.
    static void EmitAt(ParticleSystem& system, const Vector3f& where, ColorRGBA32 color)
    {
        static_cast<Transform*>(system.GetGameObject().GetTransform())->SetPosition(where);
        system.GetInitialModule().startColor.maxColor = color;
        system.Emit(1);
    }

    // Pixel coordinates, with y counted from the bottom row.
    static ColorRGBA32 At(const std::vector<uint8_t>& pixels, int x, int y) { return PixelColorAt(pixels, kWidth, x, y); }

    // Members are destroyed in reverse order, so this one, declared first, outlives the device.
    GfxReportCapture m_Capture;
    GLESDeviceHarness m_Harness;
    // gtest runs TearDown even when an ASSERT in SetUp stopped it early, and these two are then
    // still null.
    Shader* m_Shader = nullptr;
    Material* m_Material = nullptr;
    std::vector<GameObject*> m_GameObjects;
};

TEST_F(ParticleDrawTest, EachParticleIsASquareOfItsColourAndSize)
{
    MakeCamera();
    ParticleSystem& system = MakeEmitter();
    const ColorRGBA32 red(220, 40, 40, 255), green(40, 200, 60, 255), blue(40, 60, 220, 255);
    EmitAt(system, Vector3f(-1.5f, 0, 0), red);
    EmitAt(system, Vector3f(1, 0.5f, 0), green);
    // The size is read at emission, so the two particles already there keep their full unit.
    system.GetInitialModule().startSize.scalar = 0.5f;
    EmitAt(system, Vector3f(0.25f, -1, 0), blue);
    ASSERT_EQ(system.GetParticleCount(), 3u);
    // The bounds are brought up to date before the pending update, which places the renderer in
    // the scene with that box.
    system.UpdateBounds();
    system.Finish();
    ProcessPendingRendererUpdates();

    const std::vector<uint8_t> frame = RenderCamerasFrame(*m_Harness.device, kWidth, kHeight);
    // The colour of the camera's background, expected wherever no particle lies.
    const ColorRGBA32 clear(31, 41, 56, 255);
    // Units to pixels: x = 48 + 16 u, y = 32 + 16 v.
    EXPECT_TRUE(Near(At(frame, 24, 32), red)) << "the red one's centre";
    EXPECT_TRUE(Near(At(frame, 18, 26), red)) << "inside its unit square";
    EXPECT_TRUE(Near(At(frame, 14, 32), clear)) << "beyond its edge";
    EXPECT_TRUE(Near(At(frame, 64, 40), green));
    // Blue sits at (0.25, -1), that is pixel (52, 16). Half a unit is 8 pixels, so it ends at row
    // 20 and row 22 is clear.
    EXPECT_TRUE(Near(At(frame, 52, 16), blue)) << "the half-size one";
    EXPECT_TRUE(Near(At(frame, 52, 22), clear)) << "above the half-size one";
    EXPECT_TRUE(Near(At(frame, 48, 32), clear)) << "between them";

    // Paused, the particles are still drawn where they froze; once they die
    // nothing is drawn.
    system.Pause();
    EXPECT_TRUE(Near(At(RenderCamerasFrame(*m_Harness.device, kWidth, kHeight), 64, 40), green));
    // Play lifts the pause, and Stop ends emission before the long step. Six seconds then outlast
    // the particles, and no new ones take their place.
    system.Play();
    system.Stop();
    system.UpdateParticles(6.0f);
    EXPECT_EQ(system.GetParticleCount(), 0u);
    EXPECT_TRUE(Near(At(RenderCamerasFrame(*m_Harness.device, kWidth, kHeight), 64, 40), clear));
}

// The pending update puts a particle renderer into the scene with the box of
// its particles; one without a system joins the scene (it draws nothing) and
// leaves the pending list, and leaves the scene when disabled.
TEST_F(ParticleDrawTest, ThePendingUpdatePlacesRenderersWithAndWithoutASystem)
{
    GameObject& lone = MakeGameObject("lone", Vector3f::zero);
    AddComponentsByName(lone, "ParticleSystemRenderer", nullptr);
    ParticleSystemRenderer& alone = *lone.QueryComponent<ParticleSystemRenderer>();
    ParticleSystem& system = MakeEmitter();
    system.Emit(1);
    system.UpdateBounds();
    system.Finish();
    ParticleSystemRenderer& drawing = *system.QueryComponent<ParticleSystemRenderer>();
    // Both renderers are queued by hand, so the result does not depend on what queued them
    // earlier.
    alone.SetPendingUpdate(true);
    drawing.SetPendingUpdate(true);
    ProcessPendingRendererUpdates();
    for (ParticleSystemRenderer* renderer : {&alone, &drawing})
    {
        EXPECT_FALSE(renderer->IsPendingUpdate());
        // A handle of -1 means the renderer is not in the scene.
        EXPECT_NE(renderer->GetSceneHandle(), -1);
    }
    const AABB& box = GetRendererScene().GetBounds(drawing.GetSceneHandle());
    const AABB& own = drawing.GetWorldAABB();
    // A box with some width shows that the comparison below is not between two empty boxes.
    EXPECT_GT(box.m_Extent.x, 0.0f);
    EXPECT_EQ(box.m_Center, own.m_Center);
    EXPECT_EQ(box.m_Extent, own.m_Extent);

    // Disabling takes effect in the scene at the next pending update, which also has to clear the
    // pending flag.
    alone.SetEnabled(false);
    ProcessPendingRendererUpdates();
    EXPECT_EQ(alone.GetSceneHandle(), -1);
    EXPECT_FALSE(alone.IsPendingUpdate());
}

TEST_F(ParticleDrawTest, StretchedParticlesTrailBehindTheirMotion)
{
    MakeCamera();
    ParticleSystem& system = MakeEmitter();
    ParticleSystemRenderer& renderer = *system.QueryComponent<ParticleSystemRenderer>();
    renderer.SetRenderMode(int32_t(ParticleRenderMode::Stretch));
    // Forward is +x: the particle moves right at 4 units a second.
    Transform& place = *static_cast<Transform*>(system.GetGameObject().GetTransform());
    // A quarter turn about y carries the object's forward axis from +z to +x.
    place.SetRotation(EulerToQuaternion(Vector3f(0, 1.5707964f, 0)));
    // Speed and size are set before EmitAt, since the particle takes them when it is emitted.
    system.GetInitialModule().startSpeed.scalar = 4.0f;
    system.GetInitialModule().startSize.scalar = 0.5f;
    const ColorRGBA32 white(255, 255, 255, 255);
    EmitAt(system, Vector3f::zero, white);
    system.UpdateBounds();
    system.Finish();
    ProcessPendingRendererUpdates();
    const std::vector<uint8_t> frame = RenderCamerasFrame(*m_Harness.device, kWidth, kHeight);
    const ColorRGBA32 clear(31, 41, 56, 255);
    // Length = length scale 2 × size 0.5 = one unit behind the head, half a unit wide.
    EXPECT_TRUE(Near(At(frame, 46, 32), white)) << "just behind the head";
    EXPECT_TRUE(Near(At(frame, 34, 32), white)) << "near the tail";
    EXPECT_TRUE(Near(At(frame, 28, 32), clear)) << "beyond the tail";
    EXPECT_TRUE(Near(At(frame, 54, 32), clear)) << "ahead of the head";
    EXPECT_TRUE(Near(At(frame, 40, 40), clear)) << "beside the trail";
}

// A small fire: particles rise from a cone, yellow turning red and fading,
// shrinking as they age. The frame is kept under VELKO_SAVE_FRAMES.
TEST_F(ParticleDrawTest, AFireRisesYellowAndFadesRed)
{
    MakeCamera();
    ParticleSystem& system = MakeEmitter();
    Transform& place = *static_cast<Transform*>(system.GetGameObject().GetTransform());
    place.SetPosition(Vector3f(0, -1.8f, 0));
    // A quarter turn back about x points the cone's axis from +z up to +y.
    place.SetRotation(EulerToQuaternion(Vector3f(-1.5707964f, 0, 0)));
    // A fixed seed makes the scattered particles come out the same on each run, so the colour
    // thresholds below can hold.
    system.GetSettings().randomSeed = 7;
    system.GetShapeModule().enabled = true;
    system.GetShapeModule().angle = 15.0f;
    system.GetShapeModule().radius = 0.4f;
    system.GetInitialModule().startSpeed.scalar = 2.5f;
    system.GetInitialModule().startLifetime.scalar = 1.2f;
    system.GetInitialModule().startSize.scalar = 0.6f;
    system.GetEmissionModule().rate.scalar = 80.0f;
    // The scalar was changed directly, so the polynomials are built again before the rate is used.
    system.GetEmissionModule().rate.BuildPolynomials();
    ColorModule& colour = system.GetColorModule();
    colour.enabled = true;
    colour.gradient.minMaxState = kMMCCurve;
    // The alpha goes from 255 to 0 between the two keys, which is what makes the old particles
    // fade.
    colour.gradient.maxGradient.GetKey(0) = ColorRGBA32(255, 230, 80, 255);
    colour.gradient.maxGradient.GetKey(1) = ColorRGBA32(200, 30, 10, 0);
    SizeModule& size = system.GetSizeModule();
    size.enabled = true;
    size.curve.minMaxState = kMMCCurve;
    AnimationCurve::Keyframe k0(0.0f, 1.0f), k1(1.0f, 0.3f);
    // (0.3 - 1.0) / 1 = -0.7 at both ends makes the size fall in a straight line.
    k0.outSlope = k1.inSlope = -0.7f;
    const AnimationCurve::Keyframe keys[2] = {k0, k1};
    size.curve.maxCurve.Assign(keys, keys + 2);
    size.curve.BuildPolynomials();
    // The modules are reseeded after randomSeed was changed and before Play, so that the first
    // particles already draw from the new seed.
    system.GetInitialModule().Reseed(system.GetSettings());
    system.GetShapeModule().ResetSeed(system.GetSettings());
    system.Play();
    // Sixty steps of 1/30 s are 2 seconds, longer than the life of 1.2 s, so the fire has settled.
    // At 80 a second about 80 × 1.2 = 96 are alive, well above the 60 asserted below.
    for (int i = 0; i < 60; ++i)
    {
        // A step runs in this order: Prepare, UpdateParticles, then Finish, before the particles
        // are read or drawn.
        system.Prepare(1.0f / 30.0f);
        system.UpdateParticles(1.0f / 30.0f);
        system.Finish();
    }
    ASSERT_GT(system.GetParticleCount(), 60u);
    ProcessPendingRendererUpdates();
    const std::vector<uint8_t> frame = RenderCamerasFrame(*m_Harness.device, kWidth, kHeight);
    // getenv returns null when the variable is not set, and then no picture is written.
    if (const char* folder = std::getenv("VELKO_SAVE_FRAMES"))
        WriteFramePng(std::string(folder) + "/particle_fire.png", frame, kWidth, kHeight);
    // Near the base: young, yellow; higher up: older, redder and fainter.
    const ColorRGBA32 base = At(frame, 48, 6); // rows count up from the bottom
    EXPECT_GT(base.r, 150);
    EXPECT_GT(base.g, 120) << "yellow at the base";
    // The particles are scattered, so no single pixel can be relied on. Instead, reddish pixels
    // are counted over a block of 24 by 16.
    int redder = 0;
    for (int y = 34; y < 50; ++y)
        for (int x = 36; x < 60; ++x)
        {
            const ColorRGBA32 c = At(frame, x, y);
            // Red must lead green by more than 20. The background, with 31 red and 41 green, fails
            // this and so is not counted.
            redder += c.r > c.g + 20 && c.r > 60 ? 1 : 0;
        }
    EXPECT_GT(redder, 10) << "reddish high up";
}
// The older effects' renderer draws its emitter's particles: a billboard of
// the particle's size and colour, a stretched one along its motion, and
// nothing once the emitter is empty.
TEST_F(ParticleDrawTest, TheOlderRendererDrawsItsEmittersParticles)
{
    MakeCamera();
    GameObject& gameObject = MakeGameObject("effect", Vector3f::zero);
    AddComponentsByName(gameObject, "EllipsoidParticleEmitter", "ParticleRenderer", nullptr);
    EllipsoidParticleEmitter& emitter = *gameObject.QueryComponent<EllipsoidParticleEmitter>();
    // With emission off, the emitter holds just the particles the test puts in.
    emitter.m_Emit = false;
    ParticleRenderer& renderer = *gameObject.QueryComponent<ParticleRenderer>();
    renderer.SetMaterialCount(1);
    renderer.SetMaterialInstanceID(m_Material->GetInstanceID(), 0);
    const ColorRGBA32 red(220, 40, 40, 255), white(255, 255, 255, 255), clear(31, 41, 56, 255);
    // Adds a particle behind the emitter's back, so its bounds must be widened by hand as well, or
    // the renderer's box would miss it.
    auto add = [&](const Vector3f& position, const Vector3f& velocity, float size, ColorRGBA32 color)
    {
        emitter.GetParticles().push_back(LegacyParticle{position, velocity, size, 0.0f, 0.0f, 1.0f, 1.0f, color});
        emitter.GetInfo().Encapsulate(position);
    };
    add(Vector3f(-1.5f, 0, 0), Vector3f::zero, 1.0f, red);
    add(Vector3f(1, 0.5f, 0), Vector3f::zero, 0.5f, white);
    emitter.UpdateParticleSystem(0.01f);
    // The emitter's update itself must have queued the renderer; the test does not do so.
    ASSERT_TRUE(renderer.IsPendingUpdate());
    ProcessPendingRendererUpdates();
    std::vector<uint8_t> frame = RenderCamerasFrame(*m_Harness.device, kWidth, kHeight);
    // Units to pixels: x = 48 + 16 u, y = 32 + 16 v.
    EXPECT_TRUE(Near(At(frame, 24, 32), red)) << "the red one's centre";
    EXPECT_TRUE(Near(At(frame, 18, 26), red)) << "inside its unit square";
    EXPECT_TRUE(Near(At(frame, 14, 32), clear)) << "beyond its edge";
    // Half a unit around (64, 40) covers rows 36 to 44, so row 46 is already clear.
    EXPECT_TRUE(Near(At(frame, 64, 40), white)) << "the half-size one";
    EXPECT_TRUE(Near(At(frame, 64, 46), clear)) << "above the half-size one";

    // Stretched on screen: from the head forward along the motion, length
    // scale 2 × size 0.5 = one unit, half a unit wide.
    emitter.GetParticles().clear();
    // Clearing the list leaves the bounds as they were, so they are reset too; otherwise the box
    // would still span the two old particles.
    emitter.GetInfo().ResetBounds();
    renderer.m_StretchParticles = int32_t(LegacyParticleRenderMode::ScreenStretch);
    add(Vector3f::zero, Vector3f(4, 0, 0), 0.5f, white);
    emitter.UpdateParticleSystem(0.01f);
    ProcessPendingRendererUpdates();
    frame = RenderCamerasFrame(*m_Harness.device, kWidth, kHeight);
    // The head is at x = 48 and the tip one unit to the right at 64. This is the other way round
    // from the newer system's stretched particles, which trail behind the head.
    EXPECT_TRUE(Near(At(frame, 50, 32), white)) << "just ahead of the head";
    EXPECT_TRUE(Near(At(frame, 62, 32), white)) << "near the tip";
    EXPECT_TRUE(Near(At(frame, 68, 32), clear)) << "beyond the tip";
    EXPECT_TRUE(Near(At(frame, 44, 32), clear)) << "behind the head";
    EXPECT_TRUE(Near(At(frame, 56, 40), clear)) << "beside it";

    // The renderer is still enabled here; it leaves the scene because its emitter has no
    // particles.
    emitter.GetParticles().clear();
    emitter.UpdateParticleSystem(0.01f);
    ProcessPendingRendererUpdates();
    EXPECT_EQ(renderer.GetSceneHandle(), -1) << "out of the scene while empty";
    EXPECT_TRUE(Near(At(RenderCamerasFrame(*m_Harness.device, kWidth, kHeight), 56, 32), clear));
}
// A child system without a renderer of its own is drawn by its parent's
// renderer, in the world; one with its own renderer is not, nor its subtree.
TEST_F(ParticleDrawTest, ChildSystemsWithoutARendererAreDrawnByTheParent)
{
    MakeCamera();
    ParticleSystem& parent = MakeEmitter();
    GameObject& childObject = MakeGameObject("child", Vector3f::zero);
    AddComponentsByName(childObject, "ParticleSystem", nullptr);
    // Adding a ParticleSystem brings a renderer along, so the child's has to be removed to get the
    // case under test.
    DestroyObjectWithChecks(childObject.QueryComponent<ParticleSystemRenderer>(), true);
    ASSERT_EQ(childObject.QueryComponent<ParticleSystemRenderer>(), nullptr);
    // The fixture's emitter sits at the origin without rotation, so parenting does not shift the
    // child.
    static_cast<Transform*>(childObject.GetTransform())->SetParent(static_cast<Transform*>(parent.GetGameObject().GetTransform()));
    ParticleSystem& child = *childObject.QueryComponent<ParticleSystem>();
    child.GetShapeModule().enabled = false;
    child.GetInitialModule().startSpeed.scalar = 0.0f;
    child.GetInitialModule().startRotation.scalar = 0.0f;
    child.GetInitialModule().startSize.scalar = 1.0f;
    GameObject& hiddenObject = MakeGameObject("own renderer", Vector3f::zero);
    // This child keeps the renderer it came with and gets no material for it, so nothing of it
    // should appear.
    AddComponentsByName(hiddenObject, "ParticleSystem", nullptr);
    static_cast<Transform*>(hiddenObject.GetTransform())->SetParent(static_cast<Transform*>(parent.GetGameObject().GetTransform()));
    ParticleSystem& hidden = *hiddenObject.QueryComponent<ParticleSystem>();
    hidden.GetShapeModule().enabled = false;
    hidden.GetInitialModule().startSpeed.scalar = 0.0f;
    hidden.GetInitialModule().startSize.scalar = 1.0f;
    // Both go with their parent.
    m_GameObjects.resize(m_GameObjects.size() - 2);

    const ColorRGBA32 red(220, 40, 40, 255), green(40, 200, 60, 255), clear(31, 41, 56, 255);
    // The child simulates in its own space, a unit left of where it sits.
    static_cast<Transform*>(childObject.GetTransform())->SetPosition(Vector3f(-1.5f, 0, 0));
    child.GetInitialModule().startColor.maxColor = red;
    child.Emit(1);
    static_cast<Transform*>(hiddenObject.GetTransform())->SetPosition(Vector3f(1, 0.5f, 0));
    hidden.GetInitialModule().startColor.maxColor = green;
    hidden.Emit(1);
    // The parent has no particles of its own, so what appears in the frame comes from a child.
    ASSERT_EQ(parent.GetParticleCount(), 0u);
    // The parent is included although it is empty, because its renderer is the one that draws the
    // child.
    for (ParticleSystem* each : {&parent, &child, &hidden})
    {
        each->UpdateBounds();
        each->Finish();
    }
    ProcessPendingRendererUpdates();
    const std::vector<uint8_t> frame = RenderCamerasFrame(*m_Harness.device, kWidth, kHeight);
    EXPECT_TRUE(Near(At(frame, 24, 32), red)) << "the child's particle, drawn by the parent";
    // The green particle exists at (1, 0.5), pixel (64, 40). Seeing the background there shows
    // that the parent did not gather it.
    EXPECT_TRUE(Near(At(frame, 64, 40), clear)) << "the child with its own renderer (and no material) is not";
}
// Mesh particles: a copy of the renderer's mesh per particle, scaled by its
// size and tinted by its colour.
TEST_F(ParticleDrawTest, MeshParticlesDrawACopyOfTheMeshEach)
{
    MakeCamera();
    ParticleSystem& system = MakeEmitter();
    Mesh& quad = *static_cast<Mesh*>(Object::Produce(ClassID::Mesh));
    // A flat bar, 2 wide and half a unit tall: no billboard has its shape.
    const Vector3f corners[4] = {{-1, -0.25f, 0}, {1, -0.25f, 0}, {1, 0.25f, 0}, {-1, 0.25f, 0}};
    quad.SetVertices(corners, 4);
    // Two triangles over the corners 0 to 3, sharing the diagonal from corner 0 to corner 2.
    const uint32_t triangles[6] = {0, 2, 1, 0, 3, 2};
    quad.SetTriangles(triangles, 6, 0);
    ParticleSystemRenderer& renderer = *system.QueryComponent<ParticleSystemRenderer>();
    renderer.SetRenderMode(int32_t(ParticleRenderMode::Mesh));
    renderer.SetMesh(0, &quad);
    const ColorRGBA32 red(220, 40, 40, 255), green(40, 200, 60, 255), clear(31, 41, 56, 255);
    // Prepare runs after mesh mode is set and before the first emission, so that the buffer has
    // its rotation axes when the particles arrive; the assertion below checks for them.
    system.Prepare(0.0f);
    EmitAt(system, Vector3f(-1.5f, 0, 0), red);
    // Applies to the green particle; the red one was emitted at size 1.
    system.GetInitialModule().startSize.scalar = 2.0f;
    EmitAt(system, Vector3f(1, 0.5f, 0), green);
    ASSERT_EQ(system.GetParticleCount(), 2u);
    ASSERT_TRUE(system.GetParticles().UsesAxisOfRotation());
    system.UpdateBounds();
    system.Finish();
    ProcessPendingRendererUpdates();
    const std::vector<uint8_t> frame = RenderCamerasFrame(*m_Harness.device, kWidth, kHeight);
    // Units to pixels: x = 48 + 16 u, y = 32 + 16 v.
    EXPECT_TRUE(Near(At(frame, 24, 32), red)) << "the red one's centre";
    // The red bar is 2 units wide around x = 24 and so covers 8 to 40, and rows 28 to 36: 10 lies
    // inside, 6 outside, and row 38 above it.
    EXPECT_TRUE(Near(At(frame, 10, 32), red)) << "its bar's left end";
    EXPECT_TRUE(Near(At(frame, 24, 38), clear)) << "above its bar";
    EXPECT_TRUE(Near(At(frame, 6, 32), clear)) << "beyond its end";
    EXPECT_TRUE(Near(At(frame, 64, 40), green));
    // At size 2 the green bar is 4 units by 1 around (64, 40), covering 32 to 96 and rows 32 to
    // 48.
    EXPECT_TRUE(Near(At(frame, 92, 40), green)) << "twice the size: 4 wide";
    EXPECT_TRUE(Near(At(frame, 64, 50), clear)) << "and one unit tall";
    // The mesh belongs to no scene object, so TearDown would not destroy it.
    DestroyObjectWithChecks(&quad, true);
}
// The older effect whole: an emitter, its animator colouring the particles
// over their life and its renderer, on a scene object, frame by frame.
TEST_F(ParticleDrawTest, AnOlderEffectEmitsAnimatesAndDraws)
{
    MakeCamera();
    GameObject& gameObject = MakeGameObject("older effect", Vector3f(1, 0, 0));
    AddComponentsByName(gameObject, "EllipsoidParticleEmitter", "ParticleAnimator", "ParticleRenderer", nullptr);
    EllipsoidParticleEmitter& emitter = *gameObject.QueryComponent<EllipsoidParticleEmitter>();
    // An ellipsoid without extent puts the particle exactly at the object, at x = 48 + 16 = 64.
    emitter.m_Ellipsoid = Vector3f::zero;
    // Equal minimum and maximum leave nothing to chance: one particle, one unit in size, living
    // one second.
    emitter.minSize = emitter.maxSize = 1.0f;
    emitter.minEnergy = emitter.maxEnergy = 1.0f;
    emitter.minEmission = emitter.maxEmission = 1.0f;
    emitter.m_OneShot = true;
    emitter.ResetEmitterPosition();
    ParticleAnimator& animator = *gameObject.QueryComponent<ParticleAnimator>();
    const ColorRGBA32 young(240, 200, 40, 255), old(40, 60, 220, 255), clear(31, 41, 56, 255);
    // Three equal keys followed by two equal keys: both checks fall well inside a run of one
    // colour, so no blended colour has to be worked out.
    for (int k = 0; k < 5; ++k)
        animator.colorAnimation[k] = k < 3 ? young : old;
    ParticleRenderer& renderer = *gameObject.QueryComponent<ParticleRenderer>();
    renderer.SetMaterialCount(1);
    renderer.SetMaterialInstanceID(m_Material->GetInstanceID(), 0);

    // Steps the emitters through the static call, as a frame would, and not this emitter alone.
    ParticleEmitter::UpdateAllEmitters(0.05f);
    ASSERT_EQ(emitter.GetParticles().size(), 1u);
    ProcessPendingRendererUpdates();
    // Units to pixels: x = 48 + 16 u, y = 32 + 16 v.
    EXPECT_TRUE(Near(At(RenderCamerasFrame(*m_Harness.device, kWidth, kHeight), 64, 32), young)) << "young: the first keys";
    ParticleEmitter::UpdateAllEmitters(0.8f);
    ProcessPendingRendererUpdates();
    EXPECT_TRUE(Near(At(RenderCamerasFrame(*m_Harness.device, kWidth, kHeight), 64, 32), old)) << "near its end: the last keys";
    // One-shot: once it died, the next frame bursts again; stopped, nothing.
    emitter.m_Emit = false;
    // Emission is off before the step that ends the particle's life, so the burst is not repeated.
    // The steps add up to 1.35 s against a life of 1 s.
    ParticleEmitter::UpdateAllEmitters(0.5f);
    ProcessPendingRendererUpdates();
    EXPECT_TRUE(emitter.GetParticles().empty());
    EXPECT_TRUE(Near(At(RenderCamerasFrame(*m_Harness.device, kWidth, kHeight), 64, 32), clear));
}
// Renderers that share a material draw as runs of at most one chunk: three
// of 1000 particles in one draw and one batch, two of 3000 in a draw each,
// one of 6000 alone in two chunks.
TEST_F(ParticleDrawTest, RenderersSharingAMaterialDrawInRunsOfOneChunk)
{
    MakeCamera();
    struct Case
    {
        std::vector<int> counts;
        uint32_t batches;
        // Renderers that went into batches. One drawn by itself is not counted, hence the zeros
        // for the larger cases.
        uint32_t batchedObjects;
    };
    // A particle has 4 vertices, so three times 1000 make 12000 in one run, while two of 3000 or
    // one of 6000 would need 24000.
    const Case cases[] = {{{1000, 1000, 1000}, 1, 3}, {{3000, 3000}, 0, 0}, {{6000}, 0, 0}};
    const ColorRGBA32 colors[3] = {ColorRGBA32(220, 40, 40, 255), ColorRGBA32(40, 200, 60, 255), ColorRGBA32(40, 60, 220, 255)};
    const ColorRGBA32 clear(31, 41, 56, 255);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.counts.size());
        std::vector<ParticleSystem*> systems;
        for (size_t k = 0; k < c.counts.size(); ++k)
        {
            ParticleSystem& system = MakeEmitter();
            // The limit is raised to the requested count before emitting; the assertion below
            // would catch an emission that was cut short.
            system.GetInitialModule().maxNumParticles = c.counts[k];
            system.GetInitialModule().startLifetime.scalar = 100.0f;
            static_cast<Transform*>(system.GetGameObject().GetTransform())->SetPosition(Vector3f(-2.0f + 2.0f * float(k), 0, 0));
            system.GetInitialModule().startColor.maxColor = colors[k];
            system.Emit(c.counts[k]);
            ASSERT_EQ(system.GetParticleCount(), size_t(c.counts[k]));
            system.UpdateBounds();
            system.Finish();
            // Kept so that the systems of this case can be destroyed before the next one starts.
            systems.push_back(&system);
        }
        ProcessPendingRendererUpdates();
        // Reset right before rendering, so the counters cover this frame and nothing from an
        // earlier case.
        m_Harness.device->ResetFrameStats();
        const std::vector<uint8_t> frame = RenderCamerasFrame(*m_Harness.device, kWidth, kHeight);
        const auto& counters = m_Harness.device->GetFrameStats().GetCounters();
        EXPECT_EQ(counters.dynamicBatches, c.batches);
        EXPECT_EQ(counters.dynamicBatchedObjects, c.batchedObjects);
        if (c.batches == 1)
        {
            // 3000 quads of two triangles and four vertices each.
            EXPECT_EQ(counters.dynamicBatchedPrimitives, 6000u);
            EXPECT_EQ(counters.dynamicBatchedVertices, 12000u);
        }
        // Every system's particles are on screen: x = 48 + 16 u.
        for (size_t k = 0; k < systems.size(); ++k)
            EXPECT_TRUE(Near(At(frame, 16 + 32 * int(k), 32), colors[k])) << k;
        // Below the middle square, which ends at row 24.
        EXPECT_TRUE(Near(At(frame, 48, 8), clear));
        for (ParticleSystem* system : systems)
        {
            DestroyGameObjectHierarchy(system->GetGameObject());
            // The emitters were added after the camera, so one pop for each takes exactly them off
            // the list and leaves the camera for the next case.
            m_GameObjects.pop_back();
        }
    }
}
// Three particles on one spot: the sort mode decides which is drawn last,
// on top, whether they are the system's own or gathered with a child's
// (whose render colours then travel with them).
TEST_F(ParticleDrawTest, TheSortModeDecidesWhichParticleIsOnTop)
{
    MakeCamera();
    const ColorRGBA32 red(220, 40, 40, 255), green(40, 200, 60, 255), blue(40, 60, 220, 255);
    struct Case
    {
        // Whether blue belongs to a child without a renderer, so that the parent's renderer has to
        // merge two buffers before sorting.
        bool gathered;
        int mode;
        // The colour drawn last. Mode 0 keeps the buffer order, mode 1 puts the nearest on top,
        // mode 2 the oldest and mode 3 the youngest.
        ColorRGBA32 top;
    };
    // Red: oldest and nearest; green: youngest; blue: the last in the buffer.
    const Case cases[] = {{false, 0, blue}, {false, 1, red}, {false, 2, red}, {false, 3, green},
                          {true, 0, blue},  {true, 1, red},  {true, 2, red},  {true, 3, green}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "gathered " << c.gathered << " mode " << c.mode);
        ParticleSystem& system = MakeEmitter();
        system.GetInitialModule().startLifetime.scalar = 5.0f;
        system.QueryComponent<ParticleSystemRenderer>()->SetSortMode(c.mode);
        ParticleSystem* blueOwner = &system;
        if (c.gathered)
        {
            GameObject& childObject = MakeGameObject("child", Vector3f::zero);
            AddComponentsByName(childObject, "ParticleSystem", nullptr);
            DestroyObjectWithChecks(childObject.QueryComponent<ParticleSystemRenderer>(), true);
            static_cast<Transform*>(childObject.GetTransform())->SetParent(static_cast<Transform*>(system.GetGameObject().GetTransform()));
            // The child is destroyed together with its parent at the end of the case, so it must
            // not stay on the list.
            m_GameObjects.pop_back();
            blueOwner = childObject.QueryComponent<ParticleSystem>();
            // The child gets the same settings as MakeEmitter gives, so that the cases differ in
            // who owns blue and in nothing else.
            blueOwner->GetSettings().moveWithTransform = false;
            blueOwner->GetShapeModule().enabled = false;
            blueOwner->GetInitialModule().startSpeed.scalar = 0.0f;
            blueOwner->GetInitialModule().startSize.scalar = 1.0f;
            blueOwner->GetInitialModule().startLifetime.scalar = 5.0f;
        }
        // The camera looks along +z from z = -10.
        EmitAt(system, Vector3f(0, 0, -1), red);
        // Green and blue lie one and two units behind red, so the three squares cover the same
        // pixels.
        EmitAt(system, Vector3f(0, 0, 0), green);
        EmitAt(*blueOwner, Vector3f(0, 0, 1), blue);
        // EmitAt left the object at its last particle; the particles are in world space and stay
        // where they are.
        static_cast<Transform*>(system.GetGameObject().GetTransform())->SetPosition(Vector3f::zero);
        // The lifetime array counts down the time left, so an age is set by taking it from the
        // start lifetime of 5.
        auto age = [](ParticleSystem& owner, size_t i, float years) { owner.GetMutableParticles().lifetime[i] = 5.0f - years; };
        age(system, 0, 0.3f);
        age(system, 1, 0.1f);
        // In the system's own buffer blue is the third particle; in the child's it is the first.
        age(*blueOwner, blueOwner == &system ? 2 : 0, 0.2f);
        // When nothing is gathered, both entries are the same system and it goes through the loop
        // twice.
        for (ParticleSystem* each : {&system, blueOwner})
        {
            each->UpdateBounds();
            each->Finish();
        }
        ProcessPendingRendererUpdates();
        const std::vector<uint8_t> frame = RenderCamerasFrame(*m_Harness.device, kWidth, kHeight);
        const ColorRGBA32 top = At(frame, 48, 32);
        EXPECT_TRUE(Near(top, c.top)) << int(top.r) << " " << int(top.g) << " " << int(top.b);
        // Destroying the emitter here keeps its particles out of the next case's frame.
        DestroyGameObjectHierarchy(system.GetGameObject());
        m_GameObjects.pop_back();
    }
}

// Sorting reorders every array of the buffer and the render arrays with it;
// keys beyond the integer range are bounded and NaN depths sort as 0.
TEST_F(ParticleDrawTest, SortingReordersTheBufferAndItsRenderArrays)
{
    // Sorting needs just the renderer object and the arrays, so there is no scene object or system
    // behind it.
    ParticleSystemRenderer& renderer = *static_cast<ParticleSystemRenderer*>(Object::Produce(ClassID::ParticleSystemRenderer));
    // Ascending, with NaN taken as 0: -1e6, -3, NaN, 0.5, 2, which are the indices 1, 4, 3, 2, 0
    // expected for mode 1.
    const float depths[] = {2.0f, -1e6f, 0.5f, std::nanf(""), -3.0f};
    const size_t n = std::size(depths);
    ParticleBuffer buffer;
    buffer.UseAxisOfRotation();
    buffer.Resize(n);
    std::vector<ColorRGBA32> colors(n);
    std::vector<float> sizes(n), frames(n);
    for (size_t i = 0; i < n; ++i)
    {
        // Each array carries the particle's index in some form, so one that is left behind by the
        // sort no longer matches the others.
        buffer.position[i] = Vector3f(float(i), 0, depths[i]);
        buffer.velocity[i] = buffer.animatedVelocity[i] = buffer.axisOfRotation[i] = Vector3f(0, float(i), 0);
        buffer.rotation[i] = buffer.size[i] = float(i);
        buffer.color[i] = ColorRGBA32(uint8_t(i), 0, 0, 255);
        buffer.randomSeed[i] = uint32_t(i);
        buffer.startLifetime[i] = 10.0f;
        // The age equals the index: mode 2 therefore expects 0 to 4 with the oldest last, and mode
        // 3 the reverse.
        buffer.lifetime[i] = 10.0f - float(i);
        // The index goes into green here and into red in the buffer's own colours, so the two
        // arrays cannot be mistaken for each other.
        colors[i] = ColorRGBA32(0, uint8_t(i), 0, 255);
        sizes[i] = frames[i] = float(i);
    }
    struct Case
    {
        int mode;
        std::vector<uint32_t> order;
    };
    // Mode 1 under the identity: ascending camera-space depth (farthest first).
    const Case cases[] = {{1, {1, 4, 3, 2, 0}}, {2, {0, 1, 2, 3, 4}}, {3, {4, 3, 2, 1, 0}}, {0, {4, 3, 2, 1, 0}}};
    // The buffer is not refilled between cases, so each sort starts from the previous result. Mode
    // 0 comes last and must leave the order of mode 3 untouched.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mode);
        renderer.SetSortMode(c.mode);
        renderer.SortParticles(buffer, Matrix4x4f(), colors.data(), sizes.data(), frames.data());
        for (size_t p = 0; p < n; ++p)
        {
            // The original index of the particle that should now be in slot p.
            const uint32_t i = c.order[p];
            EXPECT_EQ(buffer.randomSeed[p], i) << p;
            EXPECT_EQ(buffer.position[p].x, float(i));
            EXPECT_EQ(buffer.axisOfRotation[p].y, float(i));
            EXPECT_EQ(buffer.lifetime[p], 10.0f - float(i));
            EXPECT_EQ(buffer.color[p].r, i);
            EXPECT_EQ(colors[p].g, i);
            EXPECT_EQ(sizes[p], float(i));
            EXPECT_EQ(frames[p], float(i));
        }
    }
    DestroyObjectWithChecks(&renderer, true);
}
// A flat bar mesh, 2 wide and half a unit tall.
Mesh& MakeBarMesh()
{
    // The caller owns the mesh and must destroy it, since it hangs on no scene object.
    Mesh& bar = *static_cast<Mesh*>(Object::Produce(ClassID::Mesh));
    const Vector3f corners[4] = {{-1, -0.25f, 0}, {1, -0.25f, 0}, {1, 0.25f, 0}, {-1, 0.25f, 0}};
    bar.SetVertices(corners, 4);
    const uint32_t triangles[6] = {0, 2, 1, 0, 3, 2};
    bar.SetTriangles(triangles, 6, 0);
    return bar;
}

// The mesh cache packs the usable meshes to the front in slot order, links
// each mesh once, follows a changed mesh, and forgets a deleted one: mesh
// mode then draws nothing while the first entry is empty.
TEST_F(ParticleDrawTest, TheMeshCachePacksUsableMeshesAndForgetsDeletedOnes)
{
    MakeCamera();
    ParticleSystem& system = MakeEmitter();
    ParticleSystemRenderer& renderer = *system.QueryComponent<ParticleSystemRenderer>();
    renderer.SetRenderMode(int32_t(ParticleRenderMode::Mesh));
    Mesh& first = MakeBarMesh();
    Mesh& second = MakeBarMesh();
    Mesh& twoParts = MakeBarMesh();
    // A second submesh is what makes this mesh unusable for particles.
    twoParts.SetSubMeshCount(2);
    // Slots 0 to 3 hold first, twoParts, second, first. Packed, that becomes first, second, first
    // and then null.
    renderer.SetMesh(0, &first);
    renderer.SetMesh(1, &twoParts);
    renderer.SetMesh(2, &second);
    renderer.SetMesh(3, &first);
    EXPECT_EQ(renderer.GetUsableMesh(0), &first);
    EXPECT_EQ(renderer.GetUsableMesh(1), &second) << "the two-part mesh is passed over";
    EXPECT_EQ(renderer.GetUsableMesh(2), &first);
    EXPECT_EQ(renderer.GetUsableMesh(3), nullptr);
    EXPECT_EQ(first.GetUserList().GetCount(), 1u) << "one link for two slots";
    // A mesh that was passed over is not linked either.
    EXPECT_EQ(twoParts.GetUserList().GetCount(), 0u);

    const ColorRGBA32 red(220, 40, 40, 255), clear(31, 41, 56, 255);
    system.Prepare(0.0f);
    EmitAt(system, Vector3f::zero, red);
    system.UpdateBounds();
    system.Finish();
    ProcessPendingRendererUpdates();
    // Units to pixels: x = 48 + 16 u, y = 32 + 16 v.
    EXPECT_TRUE(Near(At(RenderCamerasFrame(*m_Harness.device, kWidth, kHeight), 60, 32), red)) << "the bar";
    // A new triangle covers the bar's left end: the cache follows.
    const uint32_t leftTriangle[3] = {0, 3, 1};
    // Both meshes get the same triangle, so the picture is the same whichever of them the particle
    // uses.
    first.SetTriangles(leftTriangle, 3, 0);
    second.SetTriangles(leftTriangle, 3, 0);
    const std::vector<uint8_t> changed = RenderCamerasFrame(*m_Harness.device, kWidth, kHeight);
    // The triangle's long edge falls from the upper left to the lower right corner. At x = 36, or
    // u = -0.75, it is still at v = 0.19, above the pixel; at x = 60 it is at -0.19, below the
    // pixel.
    EXPECT_TRUE(Near(At(changed, 36, 32), red)) << "left of the centre";
    EXPECT_TRUE(Near(At(changed, 60, 34), clear)) << "the right end's upper half is gone";

    DestroyObjectWithChecks(&first, true);
    // The deleted mesh leaves a gap at entry 0; second stays at 1 and does not move up.
    EXPECT_EQ(renderer.GetUsableMesh(0), nullptr);
    EXPECT_EQ(renderer.GetUsableMesh(1), &second);
    EXPECT_TRUE(Near(At(RenderCamerasFrame(*m_Harness.device, kWidth, kHeight), 36, 32), clear)) << "the first entry is empty";
    // The renderer is destroyed before second, so the check below can see that it took its link
    // off a mesh that is still alive.
    DestroyObjectWithChecks(&renderer, true);
    EXPECT_EQ(second.GetUserList().GetCount(), 0u) << "a destroyed renderer leaves the mesh's list";
    DestroyObjectWithChecks(&second, true);
    DestroyObjectWithChecks(&twoParts, true);
}

// What a shader asks of mesh particles beyond the first texture
// coordinates: more sets, wider ones, tangents turned with the particle.
const char* const kMeshChannelsShader = R"(Shader "Test/MeshChannels" {
SubShader {
    Cull Off
    ZWrite Off
    Pass {
        Program "vp" {
            SubProgram "gles3 " {
                Bind "vertex" Vertex
                Bind "color" Color
                Bind "texcoord1" TexCoord1
                Bind "texcoord2" TexCoord2
                Bind "tangent" TexCoord3
                Matrix 0 [glstate_matrix_mvp]
                "!!GLES3#version 300 es
#ifdef VERTEX
in vec4 _glesVertex;
in vec4 _glesColor;
in vec4 _glesMultiTexCoord1;
in vec4 _glesMultiTexCoord2;
in vec4 _glesTANGENT;
uniform mat4 glstate_matrix_mvp;
out vec4 xlv_color;
void main() {
    gl_Position = glstate_matrix_mvp * _glesVertex;
    xlv_color = vec4(_glesMultiTexCoord1.x, _glesMultiTexCoord2.z, _glesTANGENT.x + _glesTANGENT.w, _glesColor.a);
}
#endif
#ifdef FRAGMENT
precision highp float;
in vec4 xlv_color;
out vec4 _fragColor;
void main() {
    _fragColor = vec4(xlv_color.rgb, 1.0);
}
#endif
"
            }
        }
    }
}
})";

TEST_F(ParticleDrawTest, MeshParticlesCarryTheExtraChannelsAShaderAsksFor)
{
    MakeCamera();
    // This shader and its material are the test's own; TearDown handles the fixture's pair, so
    // these are destroyed at the end.
    Shader* shader = static_cast<Shader*>(Object::Produce(ClassID::Shader));
    ASSERT_TRUE(shader->SetScriptAndParse(kMeshChannelsShader));
    Material* material = Material::CreateMaterial(shader, 0);
    ParticleSystem& system = MakeEmitter();
    ParticleSystemRenderer& renderer = *system.QueryComponent<ParticleSystemRenderer>();
    // Replaces the sprite material that MakeEmitter put in slot 0.
    renderer.SetMaterialInstanceID(material->GetInstanceID(), 0);
    renderer.SetRenderMode(int32_t(ParticleRenderMode::Mesh));
    Mesh& bar = MakeBarMesh();
    // The same value at all four corners makes the colour constant over the bar, so one pixel is
    // enough. The shader writes it to red: 0.75 × 255 = 191.
    const Vector2f uv1[4] = {{0.75f, 0}, {0.75f, 0}, {0.75f, 0}, {0.75f, 0}};
    bar.SetUV(1, uv1, 4);
    // A third set of three components: the layout widens to hold it.
    const float uv2[12] = {0, 0, 0.5f, 0, 0, 0.5f, 0, 0, 0.5f, 0, 0, 0.5f};
    bar.SetUVChannel(2, uv2, 3, 4);
    // The tangent's x turns with the particle; w is copied.
    const Vector4f tangents[4] = {{1, 0, 0, -0.75f}, {1, 0, 0, -0.75f}, {1, 0, 0, -0.75f}, {1, 0, 0, -0.75f}};
    bar.SetTangents(tangents, 4);
    renderer.SetMesh(0, &bar);
    struct Case
    {
        float rotation;
        ColorRGBA32 expected;
    };
    // Turned half a turn about its axis (z), the tangent's x is −1: blue goes to 0.
    const Case cases[] = {{0.0f, ColorRGBA32(191, 128, 64, 255)}, {3.1415927f, ColorRGBA32(191, 128, 0, 255)}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.rotation);
        // Removes the particle of the previous rotation, which would otherwise lie on the same
        // spot.
        system.Clear();
        system.Prepare(0.0f);
        // The rotation is read at emission, so it is set before EmitAt.
        system.GetInitialModule().startRotation.scalar = c.rotation;
        EmitAt(system, Vector3f::zero, ColorRGBA32(255, 255, 255, 255));
        system.UpdateBounds();
        system.Finish();
        ProcessPendingRendererUpdates();
        const ColorRGBA32 seen = At(RenderCamerasFrame(*m_Harness.device, kWidth, kHeight), 48, 32);
        EXPECT_TRUE(Near(seen, c.expected)) << int(seen.r) << " " << int(seen.g) << " " << int(seen.b);
    }
    // The scene objects go first, since their renderer still refers to the mesh and the material
    // destroyed next.
    DestroySceneObjects(m_GameObjects);
    DestroyObjectWithChecks(&bar, true);
    DestroyObjectWithChecks(material, true);
    DestroyObjectWithChecks(shader, true);
}

// A renderer's own properties tint its particles, drawn alone or as the
// first of a run.
TEST_F(ParticleDrawTest, ARenderersOwnPropertiesTintItsParticles)
{
    MakeCamera();
    const ColorRGBA32 white(255, 255, 255, 255);
    // One renderer is drawn by itself; two with the same material can form a run.
    for (int renderers : {1, 2})
    {
        SCOPED_TRACE(renderers);
        std::vector<ParticleSystem*> systems;
        for (int k = 0; k < renderers; ++k)
        {
            ParticleSystem& system = MakeEmitter();
            static_cast<Transform*>(system.GetGameObject().GetTransform())->SetPosition(Vector3f(-1.0f + 2.0f * float(k), 0, 0));
            system.GetInitialModule().startColor.maxColor = white;
            system.Emit(1);
            ParticleSystemRenderer& renderer = *system.QueryComponent<ParticleSystemRenderer>();
            // Multiplied with the white particle this gives 255, 128 and 64, the colour checked
            // below.
            const float half[4] = {1.0f, 0.5f, 0.25f, 1.0f};
            renderer.GetCustomProperties().AddVector(FastPropertyName::FindOrCreate("_Color"), half);
            // The hash is computed after the vector was added, so that it covers it. Both
            // renderers carry equal properties.
            renderer.GetCustomProperties().ComputeHash();
            system.UpdateBounds();
            system.Finish();
            systems.push_back(&system);
        }
        ProcessPendingRendererUpdates();
        const std::vector<uint8_t> frame = RenderCamerasFrame(*m_Harness.device, kWidth, kHeight);
        // The systems stand at u = -1 and u = 1, which are the pixels 32 and 64.
        for (int k = 0; k < renderers; ++k)
            EXPECT_TRUE(Near(At(frame, 32 + 32 * k, 32), ColorRGBA32(255, 128, 64, 255))) << k;
        for (ParticleSystem* system : systems)
        {
            // The camera stays for the second round; the emitters are the tail of the list and are
            // popped off it.
            DestroyGameObjectHierarchy(system->GetGameObject());
            m_GameObjects.pop_back();
        }
    }
}
// The billboard vertex as the renderer writes it (52 bytes).
struct WrittenVertex
{
    Vector3f position;
    Vector3f normal;
    ColorRGBA32 color;
    float u, v;
    // Texture coordinates in the sheet's next frame, and how far the particle has moved towards
    // that frame.
    float nextU, nextV, blend, unused;
};
// WriteBillboards fills these as raw memory, so a member added here or any padding would shift the
// fields read by the test. 12 + 12 + 4 + 8 + 16 = 52.
static_assert(sizeof(WrittenVertex) == 52, "the billboard vertex is 52 bytes");

// One particle's quad by mode: corners, texture coordinates of the sheet
// frame and the next, the size limit, and the normals' make-up.
TEST(ParticleGeometry, OneParticlesQuadByMode)
{
    struct Case
    {
        const char* what;
        ParticleRenderMode mode;
        Vector3f position, velocity;
        // The frame is a fraction of the whole sheet, and -1 means there is none. On four frames,
        // 0.6 becomes 2.4: frame 2, blended by 0.4 into frame 3. Likewise 0.99 becomes 3.96, and
        // the next frame, 4, falls outside the sheet at v = 0.
        float size, rotation, frame;
        // sizeMul times the depth limits the size: -0.1 × -5 = 0.5 cuts a quad of size 2 down to
        // corners at 0.25. At depth +5 the product is negative, and the size is expected to stay
        // 2.
        float sizeMul, faceZ, cornerWeight;
        // Three corners are enough, since the fourth is checked against them below.
        Vector3f corner0, corner1, corner2;
        float u0, v0, nextU0, nextV0, blend;
        // The normal is made of the face normal and the corner direction. With faceZ 0 and weight
        // 0.707, the upper left corner gives (-0.707, 0.707, 0).
        Vector3f normal0;
    };
    const float d = 0.35355339f; // 0.5 / √2
    const Case cases[] = {
        {"square", ParticleRenderMode::Billboard, {0, 0, -5}, {}, 1, 0, -1, 0, 1, 0, {-0.5f, 0.5f, -5}, {0.5f, 0.5f, -5}, {0.5f, -0.5f, -5}, 0, 1, 0, 1, 0, {0, 0, 1}},
        {"2 x 2 sheet, frame 0.6", ParticleRenderMode::Billboard, {0, 0, -5}, {}, 1, 0, 0.6f, 0, 1, 0, {-0.5f, 0.5f, -5}, {0.5f, 0.5f, -5}, {0.5f, -0.5f, -5}, 0, 0.5f, 0.5f, 0.5f, 0.4f, {0, 0, 1}},
        {"the last frame's next lies below the sheet", ParticleRenderMode::Billboard, {0, 0, -5}, {}, 1, 0, 0.99f, 0, 1, 0, {-0.5f, 0.5f, -5}, {0.5f, 0.5f, -5}, {0.5f, -0.5f, -5}, 0.5f, 0.5f, 0, 0, 0.96f, {0, 0, 1}},
        {"limited at its depth", ParticleRenderMode::Billboard, {0, 0, -5}, {}, 2, 0, -1, -0.1f, 1, 0, {-0.25f, 0.25f, -5}, {0.25f, 0.25f, -5}, {0.25f, -0.25f, -5}, 0, 1, 0, 1, 0, {0, 0, 1}},
        {"behind the camera it keeps its size", ParticleRenderMode::Billboard, {0, 0, 5}, {}, 2, 0, -1, -0.1f, 1, 0, {-1, 1, 5}, {1, 1, 5}, {1, -1, 5}, 0, 1, 0, 1, 0, {0, 0, 1}},
        {"spherical normals along the corners", ParticleRenderMode::Billboard, {0, 0, -5}, {}, 1, 0, -1, 0, 0, 0.70710677f, {-0.5f, 0.5f, -5}, {0.5f, 0.5f, -5}, {0.5f, -0.5f, -5}, 0, 1, 0, 1, 0, {-0.70710677f, 0.70710677f, 0}},
        {"a still stretched particle collapses along x", ParticleRenderMode::Stretch, {0, 0, -5}, {}, 1, 0, -1, 0, 1, 0, {0.5f, 0, -5}, {0.5f, 0, -5}, {-0.5f, 0, -5}, 0, 1, 0, 1, 0, {0, 0, 1}},
        {"stretched back along the motion", ParticleRenderMode::Stretch, {0, 0, -5}, {4, 0, 0}, 0.5f, 0, -1, 0, 1, 0, {0, -0.25f, -5}, {-1, -0.25f, -5}, {-1, 0.25f, -5}, 0, 1, 0, 1, 0, {0, 0, 1}},
        {"horizontal: a square of side 0.707", ParticleRenderMode::HorizontalBillboard, {0, 0, 0}, {}, 1, 0, -1, 0, 1, 0, {-d, 0, d}, {d, 0, d}, {d, 0, -d}, 0, 1, 0, 1, 0, {0, 0, 1}},
    };
    // One renderer serves all the cases, as the mode is set anew for each and the rest comes in
    // through the context.
    ParticleSystemRenderer& renderer = *static_cast<ParticleSystemRenderer*>(Object::Produce(ClassID::ParticleSystemRenderer));
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        renderer.SetRenderMode(int32_t(c.mode));
        ParticleBuffer buffer;
        buffer.Resize(1);
        buffer.position[0] = c.position;
        buffer.velocity[0] = c.velocity;
        // Cleared so that the stretch direction comes from the velocity alone.
        buffer.animatedVelocity[0] = Vector3f::zero;
        buffer.rotation[0] = c.rotation;
        ParticleGeometryContext context;
        // Unlimited: an orthographic limit far above every size.
        context.sizeMul = c.sizeMul;
        // With no depth factor the limit is this constant, and 100 is far above the largest size
        // used, 2.
        context.sizeAdd = c.sizeMul == 0.0f ? 100.0f : 0.0f;
        context.faceNormal = Vector3f(0, 0, c.faceZ);
        context.cornerWeight = c.cornerWeight;
        // The view is the identity: the horizontal square's axes are world -x and +z.
        context.right = Vector3f(-1, 0, 0);
        context.up = Vector3f(0, 0, 1);
        const bool sheet = c.frame >= 0.0f;
        context.tilesX = context.tilesY = sheet ? 2 : 1;
        // The tile counts are set first because the frame count is their product, 4 with a sheet
        // and 1 without.
        context.frameCount = float(context.tilesX * context.tilesY);
        const ColorRGBA32 color(10, 20, 30, 40);
        const float size = c.size, frame = c.frame;
        WrittenVertex v[4];
        // The frames pointer is null when there is no sheet. One particle fills four vertices,
        // which is exactly the room in v.
        renderer.WriteBillboards(context, buffer, &color, &size, sheet ? &frame : nullptr, 0, 1, v);
        const Vector3f expected[3] = {c.corner0, c.corner1, c.corner2};
        for (int k = 0; k < 3; ++k)
            EXPECT_LT(Magnitude(v[k].position - expected[k]), 1e-4f) << "corner " << k << ": " << v[k].position.x << " " << v[k].position.y << " " << v[k].position.z;
        // The fourth corner closes the quad opposite the second.
        EXPECT_LT(Magnitude(v[3].position + v[1].position - v[0].position - v[2].position), 1e-4f);
        EXPECT_NEAR(v[0].u, c.u0, 1e-5f);
        EXPECT_NEAR(v[0].v, c.v0, 1e-5f);
        EXPECT_NEAR(v[0].nextU, c.nextU0, 1e-5f);
        EXPECT_NEAR(v[0].nextV, c.nextV0, 1e-5f);
        EXPECT_NEAR(v[0].blend, c.blend, 1e-4f);
        EXPECT_LT(Magnitude(v[0].normal - c.normal0), 1e-4f) << v[0].normal.x << " " << v[0].normal.y << " " << v[0].normal.z;
        EXPECT_EQ(v[2].color.a, 40);
    }
    DestroyObjectWithChecks(&renderer, true);
}
} // namespace ParticleDrawTestsFile
