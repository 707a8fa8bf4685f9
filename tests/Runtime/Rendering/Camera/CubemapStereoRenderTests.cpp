/*
 * Renders small scenes of coloured quads through real cameras and checks the pixels read back,
 * along two paths: RenderCameraToCubemap into cubemaps and cube render textures, and a normal
 * frame drawn while a VR device is installed. The cubemap tests also check that the camera comes
 * out with its settings unchanged. The stereo fixtures swap their own device in through the global
 * SetIVRDevice before a test body runs and restore the previous one before the scene is torn down.
 * Their checks combine callback counts, pixels, frame statistics and matrices recorded in the
 * middle of a frame. One plain test checks the per-eye matrix arithmetic with no scene at all.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Runtime/Objects/BaseClasses/DestroyObject.h"
#include "Runtime/Rendering/Culling/CullResults.h"
#include "Runtime/Rendering/Drawers/ImageFilters.h"
#include "Runtime/Rendering/Renderers/MeshRenderer.h"
#include "Runtime/Rendering/Camera/RenderManager.h"
#include "Runtime/Rendering/Drawers/RenderingCommandBuffer.h"
#include "Runtime/Rendering/RenderLoop/CameraRendering.h"
#include "Runtime/Rendering/RenderLoop/Shadows.h"
#include "Runtime/Device/GfxDevice/GLES/GfxDeviceGLES.h"
#include "Runtime/Device/GfxDevice/RenderBufferManager.h"
#include "Runtime/Objects/Images/TextureFormat.h"
#include "Runtime/Device/Lighting/Light.h"
#include "Core/Math/Rotation.h"
#include "Runtime/Device/Hooks/ModuleInterfaces.h"
#include "Runtime/Device/Shaders/Material.h"
#include "Runtime/Device/Shaders/Shader.h"
#include "Runtime/Device/Textures/Cubemap.h"
#include "Runtime/Device/Textures/RenderTexture.h"
#include "Runtime/Device/Textures/SharedTextureData.h"
#include "Runtime/Device/Textures/Texture2D.h"
#include "Runtime/Media/VR/VRDevice.h"
#include "tests/Runtime/Rendering/Camera/ForwardDrawTestSupport.h"

using Velko::Material;

namespace CubemapStereoRenderTestsFile
{
class CubemapRenderTest : public PooledForwardDrawTest
{
protected:
    // A coloured quad 3 units out on each axis, the order of the faces.
    void MakeAxisQuads()
    {
        Shader* shader = MakeShader(SolidColorShaderText("Test/CubeSolid", "Geometry", false).c_str());
        const Vector3f directions[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
        for (int face = 0; face < 6; ++face)
        {
            // At distance 3 a 90 degree cube face spans 6 units, so a quad of size 1 covers a
            // sixth of it: on a 16 pixel face that is about pixels 6.7 to 9.3. The sampled pixel
            // (8, 8) lies inside, but a much smaller quad or face would miss it.
            MeshRenderer& quad = MakeQuad("side", directions[face] * 3.0f, 1.0f, MakeMaterial(shader, kFaceColors[face]));
            // Faces the origin: the quad's plane is across its axis.
            Transform* transform = static_cast<Transform*>(quad.GetGameObject().GetTransform());
            transform->SetRotation(LookRotationFor(directions[face]));
        }
    }
    // Turns the quad, which is built in its local xy plane, a quarter turn (pi/2 radians) about x
    // for the y axis, or about y for the x axis; the z axis needs no turn. The sign of the
    // direction is ignored, so +y and -y get the same rotation and one of the two shows its back.
    // That works because the solid colour shader has Cull Off.
    static Quaternionf LookRotationFor(const Vector3f& direction)
    {
        if (direction.y != 0.0f)
            return EulerToQuaternion(Vector3f(1.5707964f, 0, 0));
        if (direction.x != 0.0f)
            return EulerToQuaternion(Vector3f(0, 1.5707964f, 0));
        return Quaternionf::identity;
    }
    Cubemap* MakeCubemap(int size, int format)
    {
        Cubemap* cube = static_cast<Cubemap*>(Object::Produce(ClassID::Cubemap));
        // Listed before the storage is made, so TearDown destroys the cube even when the
        // expectation on the next line fails.
        m_Assets.push_back(cube);
        EXPECT_TRUE(cube->CreateStorage(size, size, format, 0, 6));
        return cube;
    }
    // Borrows a pointer into the cube's own level 0 data, so it is valid only while the cube and
    // its storage live. The offset assumes four bytes per pixel: for size 16 it is (8 * 16 + 8) *
    // 4 = 544 bytes.
    static const uint8_t* FaceCentre(Cubemap& cube, int face)
    {
        const int size = cube.GetDataWidth();
        return cube.GetSharedData()->GetLevelData(face, 0) + size_t(((size / 2) * size + size / 2) * 4);
    }

    // Indexed by face, in the same order as the directions in MakeAxisQuads. Any two entries
    // differ by a full channel, and none is black, so a swapped face or a bare background fails
    // the tolerance of 2.
    static inline const ColorRGBAf kFaceColors[6] = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}, {1, 1, 0, 1}, {0, 1, 1, 1}, {1, 0, 1, 1}};
};

// ARGB32 keeps alpha first.
void ExpectFaceColor(const uint8_t* pixel, const ColorRGBAf& color)
{
    EXPECT_NEAR(pixel[1], int(color.r * 255), 2);
    EXPECT_NEAR(pixel[2], int(color.g * 255), 2);
    EXPECT_NEAR(pixel[3], int(color.b * 255), 2);
}

TEST_F(CubemapRenderTest, EachFaceShowsWhatStandsOnItsAxis)
{
    Camera& camera = MakeCamera(Vector3f(0, 0, 0));
    camera.SetClearFlags(kClearSolidColor);
    camera.SetBackgroundColor(ColorRGBAf(0, 0, 0, 1));
    // A disabled camera must still render when it is asked directly.
    camera.SetEnabled(false);
    MakeAxisQuads();
    Cubemap* cube = MakeCubemap(16, kTexFormatARGB32);
    // 0x3F sets bits 0 to 5, one for each face. The ASSERT ends the test here on failure, before
    // pixels that were never drawn are compared.
    ASSERT_TRUE(RenderCameraToCubemap(camera, cube, 0x3F));
    for (int face = 0; face < 6; ++face)
    {
        SCOPED_TRACE(face);
        ExpectFaceColor(FaceCentre(*cube, face), kFaceColors[face]);
    }
    EXPECT_TRUE(cube->IsUploaded());
    EXPECT_EQ(0, m_Capture.Count("ERROR"));
}

TEST_F(CubemapRenderTest, TheFaceMaskPicksTheFacesAndTheCameraIsPutBack)
{
    Camera& camera = MakeCamera(Vector3f(0, 0, 0));
    camera.SetClearFlags(kClearSolidColor);
    // 47 degrees is not the 90 a cube face needs, so a field of view left over from the face
    // rendering would show in the check below.
    camera.SetFieldOfView(47.0f);
    camera.SetRenderingPath(kRenderPathDeferredShading);
    camera.SetEnabled(false);
    const float aspect = camera.GetAspect();
    MakeAxisQuads();
    Cubemap* cube = MakeCubemap(16, kTexFormatARGB32);
    // Bits 0 and 2 are set, which picks the +x face (red) and the +y face (blue).
    ASSERT_TRUE(RenderCameraToCubemap(camera, cube, 0b000101));
    ExpectFaceColor(FaceCentre(*cube, 0), kFaceColors[0]);
    ExpectFaceColor(FaceCentre(*cube, 2), kFaceColors[2]);
    // Untouched faces keep the fill of new storage.
    for (int face : {1, 3, 4, 5})
        EXPECT_EQ(0xCD, FaceCentre(*cube, face)[1]) << face;
    // Compared exactly, without a tolerance: the camera must get back the very value it had, not
    // one computed again.
    EXPECT_EQ(47.0f, camera.GetFieldOfView());
    EXPECT_EQ(aspect, camera.GetAspect());
    EXPECT_EQ(int(kRenderPathDeferredShading), camera.GetRenderingPath());
    EXPECT_TRUE(camera.IsImplicitWorldToCameraMatrix());
    EXPECT_FALSE(camera.HasTargetTexture());
}

TEST_F(CubemapRenderTest, ACubeRenderTextureGetsEveryFace)
{
    Camera& camera = MakeCamera(Vector3f(0, 0, 0));
    camera.SetClearFlags(kClearSolidColor);
    camera.SetEnabled(false);
    MakeAxisQuads();
    // Built only when the lookup finds none, so the test does not add a second shader under the
    // same name.
    if (Shader::Find("Hidden/BlitCopy") == nullptr)
        MakeShader(ContentShaderText("BlitCopy.shader").c_str());
    RenderTexture* target = static_cast<RenderTexture*>(Object::Produce(ClassID::RenderTexture));
    m_Assets.push_back(target);
    target->SetWidth(16);
    target->SetHeight(16);
    // Only the size and the dimension are set here; the test never creates the surface itself
    // before handing the texture over.
    target->SetDimension(kTexDimCube);
    ASSERT_TRUE(RenderCameraToCubemap(camera, target, 0x3F));
    // Each face read back from the render texture through the device.
    Texture2D* readBack = static_cast<Texture2D*>(Object::Produce(ClassID::Texture2D));
    m_Assets.push_back(readBack);
    ASSERT_TRUE(readBack->CreateStorage(16, 16, kTexFormatARGB32, 0, 1));
    for (int face = 0; face < 6; ++face)
    {
        SCOPED_TRACE(face);
        // ReadPixels takes its pixels from the active render target, so the face has to be made
        // active first. The one 16 by 16 texture is overwritten on each pass, which is why the
        // colour is checked inside the loop.
        RenderTextureSetActiveHelper(target, 0, face, 0);
        readBack->ReadPixels(0, 0, 0, 16, 16, 0, 0, false, false);
        ExpectFaceColor(readBack->GetSharedData()->GetLevelData(0, 0) + (8 * 16 + 8) * 4, kFaceColors[face]);
    }
    // Leaves no face of the target active before TearDown destroys the texture.
    RenderTextureSetActiveHelper(nullptr, 0, -1, 0);
}

// On a device whose capabilities say no deferred path, a deferred camera
// draws forward, and says nothing about it.
TEST_F(CubemapRenderTest, DeferredCamerasDrawForwardSilently)
{
    Camera& camera = MakeCamera(Vector3f(0, 0, -5));
    camera.SetClearFlags(kClearSolidColor);
    camera.SetRenderingPath(kRenderPathDeferredShading);
    Material* red = MakeMaterial(MakeShader(SolidColorShaderText("Test/DeferredSolid", "Geometry", false).c_str()), ColorRGBAf(1, 0, 0, 1));
    MakeQuad("quad", Vector3f(0, 0, 0), 2.0f, red);
    EXPECT_EQ(int(kRenderPathForward), camera.CalculateRenderingPath());
    // Two frames are drawn and the second one is examined; the message count at the end covers
    // both.
    RenderFrame();
    const std::vector<uint8_t> pixels = RenderFrame();
    ExpectColor(PixelAt(pixels, kWidth / 2, kHeight / 2), 255, 0, 0);
    EXPECT_EQ(0, m_Capture.Count("This device or camera cannot render deferred: cameras asking for a deferred path render with the Forward path."))
        << "the fallback to forward says nothing";
}

// One refused target. The loop looks at renderTexture2D first and makes a render texture when it
// is set; otherwise none leaves the target null, and if neither is set a cubemap is made from
// format and readable.
struct CubemapRefusal
{
    const char* what;
    // Read only for the cubemap rows; the other rows carry a 0 that is not used.
    int format;
    bool readable;
    bool renderTexture2D;
    bool none;
    const char* message;
};

TEST_F(CubemapRenderTest, TargetsItCannotRenderIntoAreRefusedWithTheirMessage)
{
    const CubemapRefusal cases[] = {
        {"not readable", kTexFormatARGB32, false, false, false, "Unable to render to cubemap, make sure it's marked as'Readable'"},
        {"alpha format", kTexFormatAlpha8, true, false, false, "Unsupported cubemap format - needs to be ARGB32 or RGB24"},
        {"flat render texture", 0, true, true, false, "Render texture must be a cubemap"},
        {"nothing", 0, true, false, true, "A valid Cubemap texture or render texture must be provided"},
    };
    Camera& camera = MakeCamera(Vector3f(0, 0, 0));
    for (const CubemapRefusal& c : cases)
    {
        SCOPED_TRACE(c.what);
        Texture* target = nullptr;
        if (c.renderTexture2D)
        {
            // The dimension is left as produced, unlike the cube render texture test, which sets
            // kTexDimCube. That makes this target the flat one.
            RenderTexture* texture = static_cast<RenderTexture*>(Object::Produce(ClassID::RenderTexture));
            m_Assets.push_back(texture);
            texture->SetWidth(16);
            texture->SetHeight(16);
            target = texture;
        }
        else if (!c.none)
        {
            Cubemap* cube = MakeCubemap(16, c.format);
            cube->SetIsReadable(c.readable);
            target = cube;
        }
        const float fov = camera.GetFieldOfView();
        EXPECT_FALSE(RenderCameraToCubemap(camera, target, 0x3F));
        // The capture keeps counting across the whole loop. Each row expects a different message,
        // so exactly one is right for every row, and a new row that reuses a message would break
        // this.
        EXPECT_EQ(1, m_Capture.Count(c.message));
        EXPECT_EQ(fov, camera.GetFieldOfView());
    }
}

// Counts the eyes the camera renders.
class CountingVRDevice final : public VRDevice
{
public:
    void RenderEye() override {}
    void GetEyeMatrices() override {}
    // Counts once per stereo camera rather than once per eye: the two-eye test expects 1 here and
    // 2 in m_Eyes.
    void BeginEyes() override { ++m_Begun; }
    void AfterEyeRendered() override { ++m_Eyes; }
    void OnEndStereoCamera() override { ++m_Ended; }
    int Reserved25() override { return 0; }
    // Never reset. Googletest builds a new fixture, and with it a new device, for each test, so
    // the counts start at zero; a test that draws several frames would see their sum.
    int m_Eyes = 0, m_Begun = 0, m_Ended = 0;
};

// Runs each test with a counting VR device installed. The device is a member of the fixture while
// the global holds a bare pointer to it, so the pointer has to be swapped back before the fixture
// dies.
class StereoRenderTest : public ForwardDrawTest
{
protected:
    void SetUp() override
    {
        ForwardDrawTest::SetUp();
        m_Previous = GetIVRDevice();
        SetIVRDevice(&m_Device);
    }
    void TearDown() override
    {
        // Restored before the base TearDown, so the scene is taken apart with the earlier device
        // back in place.
        SetIVRDevice(m_Previous);
        ForwardDrawTest::TearDown();
    }
    CountingVRDevice m_Device;
    IVRDevice* m_Previous = nullptr;
};

TEST_F(StereoRenderTest, TheRenderManagerRendersBothEyesAndPutsTheMatricesBack)
{
    Camera& camera = MakeCamera(Vector3f(0, 0, -5));
    camera.SetClearFlags(kClearSolidColor);
    Material* red = MakeMaterial(MakeShader(SolidColorShaderText("Test/StereoSolid", "Geometry", false).c_str()), ColorRGBAf(1, 0, 0, 1));
    MakeQuad("quad", Vector3f(0, 0, 0), 2.0f, red);
    // Taken before the frame, to be compared with the matrix the camera reports afterwards.
    const Matrix4x4f view = camera.GetWorldToCameraMatrix();
    const std::vector<uint8_t> pixels = RenderFrame();
    EXPECT_EQ(2, m_Device.m_Eyes);
    EXPECT_EQ(1, m_Device.m_Begun);
    EXPECT_EQ(1, m_Device.m_Ended);
    ExpectColor(PixelAt(pixels, kWidth / 2, kHeight / 2), 255, 0, 0);
    EXPECT_TRUE(camera.IsImplicitWorldToCameraMatrix());
    EXPECT_FALSE(camera.GetIsRenderingStereo());
    // Compares all 16 floats byte for byte, so even a rounding difference from rebuilding the view
    // another way would fail.
    EXPECT_EQ(0, memcmp(view.GetPtr(), camera.GetWorldToCameraMatrix().GetPtr(), sizeof(float) * 16));
}

// The scene is left empty because the eye count comes from the device callback and not from
// pixels.
TEST_F(StereoRenderTest, MirrorModeRendersOneEye)
{
    Camera& camera = MakeCamera(Vector3f(0, 0, -5));
    camera.SetStereoMirrorMode(true);
    RenderFrame();
    EXPECT_EQ(1, m_Device.m_Eyes);
}

// Eyes that see the world upside down; the culling view stays upright.
class UpsideDownEyesVRDevice final : public VRDevice
{
public:
    void RenderEye() override {}
    void GetEyeMatrices() override {}
    void BeginEyes() override {}
    int Reserved25() override { return 0; }
    // Lets the base class fill in the eye, then negates row 1 of the projection, which flips clip
    // space y: a point that would land at y = 0.5 lands at -0.5. Only the per-eye values are
    // changed, not those for culling.
    void GetStereoEyeValues(int eye, StereoEyeValues& values) override
    {
        VRDevice::GetStereoEyeValues(eye, values);
        for (int column = 0; column < 4; ++column)
            values.projection.Get(1, column) = -values.projection.Get(1, column);
    }
};

TEST_F(StereoRenderTest, EachEyeDrawsTheSkyWithItsOwnProjection)
{
    UpsideDownEyesVRDevice eyes;
    // This device lives on the stack, so it is installed for the one frame only and m_Device goes
    // back right after, before the local can go out of scope.
    SetIVRDevice(&eyes);
    MakeSkyCamera();
    const std::vector<uint8_t> frame = RenderFrame();
    SetIVRDevice(&m_Device);
    // Warm ground overhead, blue sky below, as the eye sees everything else.
    const uint8_t* top = PixelAt(frame, kWidth / 2, kHeight - 2);
    const uint8_t* bottom = PixelAt(frame, kWidth / 2, 1);
    EXPECT_GT(top[0], top[2]);
    EXPECT_GT(bottom[2], bottom[0]);
}

TEST(StereoEyeValues, EyesSitHalfTheSeparationAsideAndConvergeAtTheDistance)
{
    VRDeviceNull device;
    StereoEyeValues values;
    values.projection.Get(0, 0) = 2.0f;
    values.separation = 0.2f;
    values.convergence = 10.0f;
    // GetStereoEyeValues changes the values it is given, so each eye starts from its own copy of
    // the same input.
    StereoEyeValues left = values, right = values;
    device.GetStereoEyeValues(0, left);
    device.GetStereoEyeValues(1, right);
    // Half of the 0.2 separation, with opposite signs for the two eyes.
    EXPECT_FLOAT_EQ(0.1f, left.view.Get(0, 3));
    EXPECT_FLOAT_EQ(-0.1f, right.view.Get(0, 3));
    // A point on the axis at the convergence distance lands in the middle for both eyes.
    for (const StereoEyeValues* eye : {&left, &right})
    {
        const Vector3f p = eye->view.MultiplyPoint3(Vector3f(0, 0, -10));
        // Only the x terms of the projection are summed; no divide by w is needed, because zero
        // stays zero. For the left eye p.x is 0.1 and p.z is -10, so 2 * 0.1 - 10 * m = 0 requires
        // a skew m of 0.02 at (0, 2); the right eye needs -0.02.
        const float x = eye->projection.Get(0, 0) * p.x + eye->projection.Get(0, 2) * p.z;
        EXPECT_NEAR(0.0f, x, 1e-5f);
    }
}
// A stereo camera keeps its shadow maps for its other eye: a shadowed
// light's casters are drawn once, and the maps go back after both eyes.
class StereoShadowTest : public PooledForwardDrawTest
{
protected:
    void SetUp() override
    {
        PooledForwardDrawTest::SetUp();
        m_Previous = GetIVRDevice();
        SetIVRDevice(&m_Device);
    }
    void TearDown() override
    {
        SetIVRDevice(m_Previous);
        PooledForwardDrawTest::TearDown();
    }
    CountingVRDevice m_Device;
    IVRDevice* m_Previous = nullptr;
    // As a member it is installed when the fixture is constructed, before SetUp, and removed only
    // after TearDown, so the shadow settings hold for the whole life of the scene.
    ScopedShadowQuality m_Quality;
};

TEST_F(StereoShadowTest, ALightThatCastsShadowsForBothEyesRendersItsMapOnce)
{
    // The quaternion holds the sine and cosine of 22.5 degrees, which is a turn of 45 degrees
    // about y.
    Light& light = MakeDirectionalLight(Quaternionf(0, 0.38268343f, 0, 0.92387953f));
    light.SetShadows(kShadowsHard);
    MakeCamera(Vector3f(0, 0, -5));
    MakeShader(ContentShaderText("Internal-PrePassCollectShadows.shader").c_str());
    Shader* shader = MakeShader(ContentShaderText("Lit-Shadowed.shader").c_str());
    MakeQuad("caster", Vector3f(-1, 0, 0), 1.0f, MakeMaterial(shader, ColorRGBAf(1, 1, 1, 1)));
    MakeQuad("wall", Vector3f(0, 0, 2), 8.0f, MakeMaterial(shader, ColorRGBAf(1, 1, 1, 1)));
    RenderFrame();
    EXPECT_EQ(2, m_Device.m_Eyes);
    // Drawing the casters again for the second eye would double this to 4.
    EXPECT_EQ(m_Harness.device->GetFrameStats().GetCounters().shadowCasters, 2u) << "the two quads' parts, drawn for the first eye only";
    EXPECT_EQ(GetRenderBufferManager()->m_InUse.size(), 0u) << "the map goes back after both eyes";
}

// Records the camera's view and projection when the light's map is drawn.
struct ShadowMapViewRecorder : RenderingCommandBuffer
{
    explicit ShadowMapViewRecorder(Camera& watched) : RenderingCommandBuffer("shadow map view"), camera(watched) {}
    // Reads the matrices at the moment the command buffer runs, so it sees what the camera holds
    // in the middle of the frame. Each run appends one entry to both lists, which keeps their
    // indices matched.
    void Execute() override
    {
        views.push_back(camera.GetWorldToCameraMatrix());
        projections.push_back(camera.GetProjectionMatrix());
    }
    // Not owned; the camera has to outlive every frame the recorder is attached for.
    Camera& camera;
    std::vector<Matrix4x4f> views, projections;
};

// The one map both eyes sample is drawn from the view and projection of the
// stereo cull, which cover both eyes; the eye's come back after it.
TEST_F(StereoShadowTest, TheSharedMapIsDrawnFromTheStereoCullsViewAndProjection)
{
    Light& light = MakeDirectionalLight(Quaternionf(0, 0.38268343f, 0, 0.92387953f));
    light.SetShadows(kShadowsHard);
    Camera& camera = MakeCamera(Vector3f(0, 0, -5));
    MakeShader(ContentShaderText("Internal-PrePassCollectShadows.shader").c_str());
    Shader* shader = MakeShader(ContentShaderText("Lit-Shadowed.shader").c_str());
    MakeQuad("caster", Vector3f(-1, 0, 0), 1.0f, MakeMaterial(shader, ColorRGBAf(1, 1, 1, 1)));
    MakeQuad("wall", Vector3f(0, 0, 2), 8.0f, MakeMaterial(shader, ColorRGBAf(1, 1, 1, 1)));
    StereoEyeValues culling;
    culling.view = camera.GetWorldToCameraMatrix();
    culling.projection = camera.GetProjectionMatrix();
    culling.separation = camera.GetStereoSeparation();
    culling.convergence = camera.GetStereoConvergence();
    // Copied before the device changes culling, so the eye values start from the camera's plain
    // matrices too.
    StereoEyeValues eye = culling;
    m_Device.GetStereoCullingValues(culling);
    m_Device.GetStereoEyeValues(0, eye);
    // Guards the test itself: if the eye and the cull shared a view, the comparison below would
    // pass whichever one the map was drawn from.
    ASSERT_FALSE(CompareApproximately(culling.view, eye.view, 1e-6f)) << "the eye's view is not the cull's";
    ASSERT_FALSE(CompareApproximately(culling.projection, eye.projection, 1e-6f));

    ShadowMapViewRecorder* recorder = new ShadowMapViewRecorder(camera);
    GetLightCommandBuffers(light).Add(kLightEventBeforeShadowMap, recorder);
    RenderFrame();
    ASSERT_FALSE(recorder->views.empty());
    // Every recorded run is checked, since the event may fire more than once, and the index is
    // printed with a failure.
    for (size_t i = 0; i < recorder->views.size(); ++i)
    {
        EXPECT_TRUE(CompareApproximately(recorder->views[i], culling.view, 1e-5f)) << i;
        EXPECT_TRUE(CompareApproximately(recorder->projections[i], culling.projection, 1e-5f)) << i;
    }
    // The recorder is detached from the light before the test gives up its own reference, and both
    // come after the last read of its lists.
    GetLightCommandBuffers(light).RemoveAll();
    recorder->Release();
    EXPECT_EQ(GetRenderBufferManager()->m_InUse.size(), 0u);
}
} // namespace CubemapStereoRenderTestsFile
