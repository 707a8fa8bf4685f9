/*
 * Tests a camera's render from two sides. The CameraRenderTest cases run on a recording device and
 * read its call log, its state and the built-in shader values that SetupRender wrote. The drawing
 * tests build small scenes of quads, render them, read the pixels back and compare colours at
 * columns worked out from world positions. Shader texts are put together from strings by the
 * helpers between the tests. Many tests swap global state such as managers, graphics capabilities
 * and callbacks, so they save the old value, install their own and restore it before they destroy
 * what they installed.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Runtime/Objects/BaseClasses/AddRemoveComponent.h"
#include "Runtime/Objects/BaseClasses/DestroyObject.h"
#include "Runtime/Objects/BaseClasses/ManagerContext.h"
#include "Runtime/Objects/BaseClasses/Transform.h"
#include "Runtime/Rendering/Camera/Camera.h"
#include "Runtime/Rendering/Culling/CullResults.h"
#include "Runtime/Rendering/Camera/GraphicsSettings.h"
#include "Runtime/Rendering/Renderers/MeshRenderer.h"
#include "Runtime/Rendering/RenderLoop/RenderLoop.h"
#include "Runtime/Rendering/Camera/RenderManager.h"
#include "Runtime/Rendering/Drawers/RenderingCommandBuffer.h"
#include "Runtime/Rendering/RenderLoop/ReplacementRendering.h"
#include "Runtime/Rendering/RenderLoop/Shadows.h"
#include "Core/Serialize/GenerateTypeTreeTransfer.h"
#include "Core/Serialize/TypeTree.h"
#include "Runtime/Device/GfxDevice/BuiltinShaderParamNames.h"
#include "Runtime/Device/GfxDevice/FastPropertyName.h"
#include "Runtime/Device/GfxDevice/GLES/GfxDeviceGLES.h"
#include "Runtime/Device/GfxDevice/GfxDeviceCaps.h"
#include "Runtime/Device/GfxDevice/GfxDeviceRecording.h"
#include "Runtime/Device/GfxDevice/RenderBufferManager.h"
#include "Runtime/Objects/Images/TextureFormat.h"
#include "Runtime/Device/Lighting/Light.h"
#include "Core/Math/Rect.h"
#include "Runtime/Device/Hooks/GlobalCallbackLists.h"
#include "Runtime/Device/Settings/PlayerSettings.h"
#include "Runtime/Device/Settings/QualitySettings.h"
#include "Runtime/Device/Shaders/Material.h"
#include "Runtime/Device/Shaders/PropertySheet.h"
#include "Runtime/Device/Shaders/RuntimeShader.h"
#include "Runtime/Device/Shaders/Shader.h"
#include "Runtime/Device/Shaders/ShaderColorSpace.h"
#include "Runtime/Device/Shaders/ShaderTags.h"
#include "Runtime/Device/Textures/RenderTexture.h"
#include "tests/Runtime/Rendering/Camera/ForwardDrawTestSupport.h"
#include "tests/Runtime/Device/Settings/SettingsTestSupport.h"
#include "tests/Support/FakeTimeManager.h"
#include "tests/Support/ShellTestSupport.h"

using Velko::Material;

namespace
{
// Reads a built-in value by its shader name. An unknown name fails the test without stopping it,
// and the zero vector returned then keeps the device from being asked for index -1.
Vector4f BuiltinVector(GfxDevice& device, const char* name)
{
    int index = -1;
    EXPECT_TRUE(IsBuiltinVectorName(name, &index)) << name;
    return index >= 0 ? device.GetBuiltinVector(index) : Vector4f(0, 0, 0, 0);
}

const Matrix4x4f& BuiltinMatrix(GfxDevice& device, const char* name)
{
    // A reference has to refer to something, so an unknown name falls back to matrix 0 after the
    // failure is recorded.
    int index = -1;
    EXPECT_TRUE(IsBuiltinMatrixName(name, &index)) << name;
    return device.GetBuiltinMatrix(index < 0 ? 0 : index);
}

Vector3f Transformed(const Matrix4x4f& m, const Vector3f& p)
{
    // The point is a column vector with w = 1, so the translation sits in column 3. The bottom row
    // is ignored, which makes this right for rigid and affine matrices but not for a projection.
    return Vector3f(m.Get(0, 0) * p.x + m.Get(0, 1) * p.y + m.Get(0, 2) * p.z + m.Get(0, 3),
                    m.Get(1, 0) * p.x + m.Get(1, 1) * p.y + m.Get(1, 2) * p.z + m.Get(1, 3),
                    m.Get(2, 0) * p.x + m.Get(2, 1) * p.y + m.Get(2, 2) * p.z + m.Get(2, 3));
}

// The colour space source is a plain function with no argument, so tests choose its answer through
// this static. It outlives a test, so whoever changes it sets it back to gamma.
int32_t s_ColorSpace = kGammaColorSpace;
int32_t TestColorSpace()
{
    return s_ColorSpace;
}

// A camera's render on a recording device; the window is 200 x 100.
class CameraRenderTest : public CameraTest
{
protected:
    void SetUp() override
    {
        SetGfxDevice(&m_Device);
        GetRenderManager().SetWindowRect(Rectf(0, 0, 200, 100));
    }
    void TearDown() override
    {
        // The base teardown comes first, while the recording device is still installed. The colour
        // space source, the current camera and the device are globals that would otherwise carry
        // over into the next test, the device as a dangling pointer.
        CameraTest::TearDown();
        SetShaderColorSpaceSource(nullptr);
        GetRenderManager().SetCurrentCamera(nullptr);
        SetGfxDevice(nullptr);
    }

    GfxDeviceRecording m_Device{true};
};

std::string LastClear(const GfxDeviceRecording& device)
{
    // A search that may only match at position 0 is a prefix test. The whole entry is kept, so the
    // cleared buffers can be compared as text, and "none" means nothing was cleared since the log
    // was last emptied.
    std::string last = "none";
    for (const std::string& call : device.GetLog())
        if (call.rfind("Clear ", 0) == 0)
            last = call;
    return last;
}
} // namespace

TEST_F(CameraRenderTest, ClearFlagsChooseTheClearedBuffersAndOutOfRangeClearsEverything)
{
    struct Case
    {
        int flags;
        bool colorOnly;
        const char* expected;
    };
    // The number in the log is a bit mask: 1 is colour, 6 is what a depth clear covers, and 7 is
    // both. A colour-only clear keeps just bit 1 of the flags' mask, so solid colour goes from 7
    // to 1 and depth from 6 to nothing. The values 7 and 0 are no clear mode and clear everything.
    const Case cases[] = {
        {kClearSkybox, false, "Clear 7"},
        {kClearSolidColor, false, "Clear 7"},
        {kClearDepth, false, "Clear 6"},
        {kClearNothing, false, "none"},
        {7, false, "Clear 7"},
        {0, false, "Clear 7"},
        {kClearSolidColor, true, "Clear 1"},
        {kClearDepth, true, "none"},
    };
    Camera& camera = MakeCamera();
    // Four different numbers, so a scissor rectangle with swapped or missing fields would show.
    m_Device.SetViewport(RectInt{10, 20, 30, 40});
    for (const Case& c : cases)
    {
        // Emptied for each case; otherwise a case that clears nothing would find the clear of the
        // case before it.
        m_Device.ClearLog();
        camera.SetClearFlags(c.flags);
        camera.Clear(c.colorOnly);
        EXPECT_EQ(LastClear(m_Device), c.expected) << "flags " << c.flags << " colour only " << c.colorOnly;
        if (std::string(c.expected) != "none")
        {
            // Only the camera's part of the target, and the scissor is off again.
            EXPECT_EQ(m_Device.GetScissorRect().x, 10);
            // The scissor rectangle keeps its last value after scissoring is switched off, so it
            // can still be compared with the viewport here.
            EXPECT_EQ(m_Device.GetScissorRect().height, 40);
            EXPECT_FALSE(m_Device.IsScissorEnabled());
        }
    }
}

TEST_F(CameraRenderTest, InLinearSpaceTheBackgroundClearsThroughTheGammaCurve)
{
    Camera& camera = MakeCamera();
    camera.SetClearFlags(kClearSolidColor);
    // The channels cover both parts of the sRGB curve. Red at 0.04 lies in the straight part near
    // black and is divided by 12.92; green at 0.5 lies on the power part, ((0.5 + 0.055) / 1.055)
    // ^ 2.4, about 0.214; blue at 1 stays 1.
    camera.SetBackgroundColor(ColorRGBAf(0.04f, 0.5f, 1.0f, 0.3f));
    s_ColorSpace = kLinearColorSpace;
    SetShaderColorSpaceSource(&TestColorSpace);
    camera.Clear();
    const ColorRGBAf& linear = m_Device.GetLastClearColor();
    EXPECT_FLOAT_EQ(linear.r, 0.04f / 12.92f);
    EXPECT_NEAR(linear.g, std::pow(0.555f / 1.055f, 2.4f), 1e-6f);
    EXPECT_FLOAT_EQ(linear.b, 1.0f);
    EXPECT_FLOAT_EQ(linear.a, 0.3f) << "alpha stays";
    // The source stays installed and only its answer changes, so this also shows that the colour
    // space is asked for again at each clear. It leaves the static at gamma for the tests that
    // follow.
    s_ColorSpace = kGammaColorSpace;
    camera.Clear();
    EXPECT_FLOAT_EQ(m_Device.GetLastClearColor().r, 0.04f);
}

// As in the player: no source installed, the render reads the time manager
// and the player settings themselves.
TEST_F(CameraRenderTest, ARenderSecondsIntoPlayWritesTheClockAndTheColourSpace)
{
    // Twelve steps of a quarter second move the clock on by 3 seconds. The expected values are
    // built from the time the manager reports, so the exact start time does not matter.
    ScopedFakeTimeManager time;
    for (int frame = 0; frame < 12; ++frame)
        time.Advance(0.25);
    Object* savedSettings = GetManagerFromContext(ManagerContext::kPlayerSettings);
    PlayerSettings* settings = static_cast<PlayerSettings*>(Object::Produce(ClassID::PlayerSettings));
    // Feeds one named value through the settings' own Transfer, the way a stored field would be
    // read.
    SettingsTests::FieldValueRead values;
    values.Set("m_ActiveColorSpace", 1);
    settings->Transfer(values);
    SetManagerPtrInContext(ManagerContext::kPlayerSettings, settings);
    // The capability is a global, so its old value is kept and put back below. It is forced on so
    // that the result does not hang on what it happened to be.
    const bool savedLinear = gGraphicsCaps.supportsLinearColorSpace;
    gGraphicsCaps.supportsLinearColorSpace = true;

    MakeCamera().SetupRender(kRenderFlagSetRenderTarget);
    const float now = float(time.Get().GetCurTime());
    // Guards the checks below: with a clock near zero, the scaled components of _Time would be
    // hard to tell apart.
    EXPECT_GT(now, 2.0f);
    EXPECT_EQ(BuiltinVector(m_Device, "_Time"), Vector4f(now * 0.05f, now, 2.0f * now, 3.0f * now));
    EXPECT_EQ(BuiltinVector(m_Device, "_SinTime").w, std::sin(now));
    EXPECT_FLOAT_EQ(BuiltinVector(m_Device, "velko_DeltaTime").x, 0.2f) << "a quarter second, at the ceiling";
    // Mid grey taken to linear: ((0.5 + 0.055) / 1.055) ^ 2.4 = 0.21404114. The fourth component
    // is not converted.
    EXPECT_EQ(BuiltinVector(m_Device, "velko_ColorSpaceGrey"), Vector4f(0.21404114f, 0.21404114f, 0.21404114f, 0.5f));

    gGraphicsCaps.supportsLinearColorSpace = savedLinear;
    // The context is pointed back at the old settings before the test's own are destroyed, so that
    // it does not keep a pointer to a dead object.
    SetManagerPtrInContext(ManagerContext::kPlayerSettings, savedSettings);
    DestroyObjectWithChecks(settings, true);
}

// A camera that leaves its path to the player settings takes their mobile
// rendering path; their other path is only stored.
TEST_F(CameraRenderTest, ACameraOnThePlayerSettingsPathTakesTheirMobilePath)
{
    Object* savedSettings = GetManagerFromContext(ManagerContext::kPlayerSettings);
    PlayerSettings* settings = static_cast<PlayerSettings*>(Object::Produce(ClassID::PlayerSettings));
    SettingsTests::FieldValueRead values;
    // The two fields hold different paths, so the answer tells which of them was read.
    values.Set("m_RenderingPath", int(kRenderPathForward)).Set("m_MobileRenderingPath", int(kRenderPathVertexLit));
    settings->Transfer(values);
    SetManagerPtrInContext(ManagerContext::kPlayerSettings, settings);

    Camera& camera = MakeCamera();
    // A path of -1 hands the choice to the player settings; the path set on the camera further
    // down wins over them.
    camera.SetRenderingPath(-1);
    EXPECT_EQ(camera.CalculateRenderingPath(), int(kRenderPathVertexLit));
    camera.SetRenderingPath(kRenderPathForward);
    EXPECT_EQ(camera.CalculateRenderingPath(), int(kRenderPathForward));

    SetManagerPtrInContext(ManagerContext::kPlayerSettings, savedSettings);
    DestroyObjectWithChecks(settings, true);
    // Without player settings the camera renders forward.
    camera.SetRenderingPath(-1);
    // The test world may have player settings of its own. The check only means something when the
    // context has gone back to holding none.
    if (GetManagerFromContext(ManagerContext::kPlayerSettings) == nullptr)
    {
        EXPECT_EQ(camera.CalculateRenderingPath(), int(kRenderPathForward));
    }
}

TEST_F(CameraRenderTest, SetupRenderWritesTheCamerasShaderValues)
{
    // The camera stands off the origin and looks along positive z without rotation, so the
    // expected positions further down can be worked out by hand.
    Camera& camera = MakeCamera(Vector3f(1, 2, 3));
    camera.SetNearClipPlane(0.5f);
    camera.SetFarClipPlane(100.0f);
    camera.SetNormalizedViewportRect(Rectf(0, 0, 0.5f, 1.0f));
    camera.SetupRender(kRenderFlagSetRenderTarget);

    const Vector4f position = BuiltinVector(m_Device, "_WorldSpaceCameraPos");
    EXPECT_EQ(Vector3f(position.x, position.y, position.z), Vector3f(1, 2, 3));
    EXPECT_EQ(position.w, 0.0f);
    const Vector4f projection = BuiltinVector(m_Device, "_ProjectionParams");
    EXPECT_EQ(projection.x, 1.0f);
    EXPECT_FLOAT_EQ(projection.y, 0.5f);
    EXPECT_FLOAT_EQ(projection.z, 100.0f);
    // One over the far plane: 1 / 100.
    EXPECT_FLOAT_EQ(projection.w, 0.01f);
    const Vector4f screen = BuiltinVector(m_Device, "_ScreenParams");
    EXPECT_EQ(screen.x, 100.0f) << "the camera's half of the window";
    EXPECT_EQ(screen.y, 100.0f);
    // One plus one over the width: 1 + 1 / 100. The width is that of the camera's half, not of the
    // window.
    EXPECT_FLOAT_EQ(screen.z, 1.01f);
    // m = far / near = 200.
    const Vector4f z = BuiltinVector(m_Device, "_ZBufferParams");
    // With m = 200 the four values are 1 - m = -199, m = 200, and then both divided by the far
    // distance: -199 / 100 = -1.99 and 200 / 100 = 2.
    EXPECT_FLOAT_EQ(z.x, -199.0f);
    EXPECT_FLOAT_EQ(z.y, 200.0f);
    EXPECT_FLOAT_EQ(z.z, -1.99f);
    EXPECT_FLOAT_EQ(z.w, 2.0f);
    EXPECT_EQ(BuiltinVector(m_Device, "velko_OrthoParams").w, 0.0f) << "perspective";

    // The camera frame: its position is the origin, a point ahead has positive z.
    const Matrix4x4f& worldToCamera = BuiltinMatrix(m_Device, "_WorldToCamera");
    const Vector3f origin = Transformed(worldToCamera, Vector3f(1, 2, 3));
    EXPECT_NEAR(Magnitude(origin), 0.0f, 1e-5f);
    // The point (1, 2, 13) is 10 units ahead of the camera at z = 3. The next check takes (0, 0,
    // 10) back through the other matrix and must land on the same world point, so the two are
    // inverses with the same z direction.
    EXPECT_NEAR(Transformed(worldToCamera, Vector3f(1, 2, 13)).z, 10.0f, 1e-4f);
    const Vector3f back = Transformed(BuiltinMatrix(m_Device, "_CameraToWorld"), Vector3f(0, 0, 10));
    EXPECT_NEAR(Magnitude(back - Vector3f(1, 2, 13)), 0.0f, 1e-4f);
    // The inverse is worked out again here from the stored projection, so the two stored matrices
    // are checked against each other and not against fixed numbers.
    Matrix4x4f inverse;
    InvertMatrix4x4Full(BuiltinMatrix(m_Device, "velko_CameraProjection"), inverse);
    const Matrix4x4f& storedInverse = BuiltinMatrix(m_Device, "velko_CameraInvProjection");
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(storedInverse.m_Data[i], inverse.m_Data[i], 1e-4f);

    // A point inside the frustum is on the inner side of all six clip planes;
    // one behind the camera is outside the near plane.
    const char* planes[] = {"velko_CameraWorldClipPlanes0", "velko_CameraWorldClipPlanes1", "velko_CameraWorldClipPlanes2",
                            "velko_CameraWorldClipPlanes3", "velko_CameraWorldClipPlanes4", "velko_CameraWorldClipPlanes5"};
    for (const char* name : planes)
    {
        const Vector4f p = BuiltinVector(m_Device, name);
        // The plane equation at the world point (1, 2, 13). A positive result is the inner side,
        // so the planes' normals point into the frustum.
        EXPECT_GT(p.x * 1.0f + p.y * 2.0f + p.z * 13.0f + p.w, 0.0f) << name;
    }
    // Index 4 is the near plane. The point (1, 2, 2) is one unit behind the camera at z = 3, so
    // its result must be negative.
    const Vector4f nearPlane = BuiltinVector(m_Device, planes[4]);
    EXPECT_LT(nearPlane.x * 1.0f + nearPlane.y * 2.0f + nearPlane.z * 2.0f + nearPlane.w, 0.0f);

    // The second half sets up the same camera again as orthographic. The size is half the height,
    // so half the width is 5 * 2 = 10, and the last component changes from 0 to 1.
    camera.SetOrthographic(true);
    camera.SetOrthographicSize(5.0f);
    camera.SetAspect(2.0f);
    // Says that the target is drawn upside down, which SetupRender reports as -1 in
    // _ProjectionParams.x where it was 1 before. It is switched off again at the end.
    m_Device.SetInvertProjectionMatrix(true);
    camera.SetupRender(0);
    const Vector4f ortho = BuiltinVector(m_Device, "velko_OrthoParams");
    EXPECT_EQ(ortho, Vector4f(10.0f, 5.0f, 0.0f, 1.0f));
    EXPECT_EQ(BuiltinVector(m_Device, "_ProjectionParams").x, -1.0f) << "a flipped target";
    m_Device.SetInvertProjectionMatrix(false);
}

TEST_F(CameraRenderTest, AnExplicitRenderPutsTheDeviceStateBackUnlessToldNotTo)
{
    // A second camera is made only to be the current one before the render, so that putting the
    // current camera back can be told from leaving it.
    Camera& other = MakeCamera(Vector3f(0, 0, -20));
    Camera& camera = MakeCamera(Vector3f(5, 0, 0));
    camera.SetClearFlags(kClearSolidColor);
    Matrix4x4f view, world, projection;
    view.SetTranslate(Vector3f(1, 2, 3));
    world.SetTranslate(Vector3f(4, 5, 6));
    projection.SetScale(Vector3f(2, 2, 2));
    // Puts the device into a state the rendered camera would not produce by itself: an odd
    // viewport, moved matrices and another current camera. Both renders start from it, so only
    // their flags differ. Emptying the log last keeps these calls out of the counts.
    auto prepare = [&]
    {
        GetRenderManager().SetCurrentCamera(&other);
        m_Device.SetViewport(RectInt{1, 2, 3, 4});
        m_Device.SetProjectionMatrix(projection);
        m_Device.SetViewMatrix(view);
        m_Device.SetWorldMatrix(world);
        m_Device.ClearLog();
    };

    prepare();
    camera.Render(kRenderFlagSetRenderTarget);
    EXPECT_EQ(LastClear(m_Device), "Clear 7") << "it drew";
    EXPECT_EQ(m_Device.CountLogged("BeginFrame"), 1);
    EXPECT_EQ(m_Device.CountLogged("EndFrame"), 1) << "the frame it began is ended";
    EXPECT_EQ(GetRenderManager().GetCurrentCamera(), &other);
    const RectInt viewport = m_Device.GetViewport();
    EXPECT_EQ(viewport.x, 1);
    EXPECT_EQ(viewport.height, 4);
    // The x translation of the world matrix set in prepare, and below it the projection's scale of
    // 2. Neither would survive if the render left its own matrices behind.
    EXPECT_EQ(m_Device.GetWorldMatrix().Get(0, 3), 4.0f);
    EXPECT_EQ(m_Device.GetProjectionMatrix().Get(0, 0), 2.0f);

    prepare();
    camera.Render(kRenderFlagSetRenderTarget | kRenderFlagDontRestoreState);
    // The camera covers the whole 200 pixel wide window, while the viewport set before the render
    // was 3 wide.
    EXPECT_EQ(m_Device.GetViewport().width, 200) << "the camera's viewport stays";
    EXPECT_EQ(GetRenderManager().GetCurrentCamera(), &camera);
}

TEST_F(CameraRenderTest, AnInvalidDeviceAtTheStartOfAnExplicitRenderDrawsNothing)
{
    Camera& camera = MakeCamera();
    camera.SetClearFlags(kClearSolidColor);
    // The device is invalid only while Render runs and valid again before the checks, so the
    // fixture's teardown works with a usable device.
    m_Device.SetValid(false);
    camera.Render(kRenderFlagSetRenderTarget);
    m_Device.SetValid(true);
    EXPECT_EQ(LastClear(m_Device), "none");
    // The frame is closed even though nothing was drawn. An early return that skipped the end
    // would leave the device inside a frame, and the next render would start in the wrong state.
    EXPECT_EQ(m_Device.CountLogged("EndFrame"), 1);
    EXPECT_FALSE(m_Device.IsInsideFrame());
}

namespace
{
// The callback receives whichever camera is about to render, so this pointer limits the second
// call to the camera under test. The nested render must be refused before it reaches the
// callbacks, or the two would call each other without end.
Camera* s_Reentrant = nullptr;
void RenderAgain(Camera& camera)
{
    if (&camera == s_Reentrant)
        camera.Render(kRenderFlagSetRenderTarget);
}
} // namespace

TEST_F(CameraRenderTest, RenderingACameraFromInsideItsOwnRenderWarnsAndDrawsNothingExtra)
{
    Camera& camera = MakeCamera();
    camera.SetClearFlags(kClearSolidColor);
    s_Reentrant = &camera;
    GetGlobalCallbackLists().cameraWillRender.Register(&RenderAgain);
    std::vector<std::string> messages;
    {
        // Lives only around the render, so it holds that render's reports alone. They are copied
        // out before it goes away.
        ReportRecorder recorder;
        camera.Render(kRenderFlagSetRenderTarget);
        messages = recorder.GetMessages();
    }
    GetGlobalCallbackLists().cameraWillRender.Unregister(&RenderAgain);
    s_Reentrant = nullptr;
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(
        messages[0].find("Attempting to render from a camera that is currently rendering. Create a copy of the camera (Camera.CopyFrom)"),
        std::string::npos)
        << messages[0];
    // The refused inner render must not disturb the outer one: one clear, neither two nor none.
    // The check after it shows that the rendering mark is taken off again, so the camera can
    // render later.
    EXPECT_EQ(m_Device.CountLogged("Clear 7"), 1) << "the outer render went on alone";
    EXPECT_FALSE(camera.GetIsRendering());
}

// An HDR camera says why it will render without HDR buffers when it wakes:
// anti-aliasing on in the forward path, or no HDR render-texture format.
TEST_F(CameraRenderTest, AnHDRCameraThatCannotUseHDRSaysWhyWhenItWakes)
{
    const char kAntiAliasing[] =
        "HDR and MultisampleAntiAliasing (in Forward Rendering Path) is not supported. This camera will render without HDR "
        "buffers. Disable Antialiasing in the Quality settings if you want to use HDR.";
    const char kNoFormat[] = "HDR RenderTexture format is not supported on this platform. This camera will render without HDR buffers.";
    QualitySettings* quality = static_cast<QualitySettings*>(Object::Produce(ClassID::QualitySettings));
    quality->Reset();
    // The cases rely on the reset quality level having anti-aliasing set. With none, the cases
    // that expect the first message would fail for the wrong reason.
    ASSERT_GE(quality->GetCurrent().antiAliasing, 1);
    Object* savedQuality = GetManagerFromContext(ManagerContext::kQualitySettings);
    const int hdrFormat = m_Device.GetDefaultHDRRTFormat();
    ASSERT_GE(hdrFormat, 0);
    const bool savedFormat = gGraphicsCaps.supportsRenderTextureFormat[hdrFormat];
    const bool savedRenderToTexture = gGraphicsCaps.hasRenderToTexture;
    gGraphicsCaps.hasRenderToTexture = true;
    // Made before a recorder exists, so that what its creation reports is not counted. Each case
    // then wakes the same camera again by hand.
    Camera& camera = MakeCamera();
    struct Case
    {
        bool hdr, antiAliasing, formatSupported;
        std::vector<std::string> expected;
    };
    // The two reasons are independent. With both present both are reported, anti-aliasing first,
    // and the order is part of the check. A camera without HDR stays silent even when both would
    // apply.
    const Case cases[] = {
        {true, true, true, {kAntiAliasing}},
        {true, false, false, {kNoFormat}},
        {true, true, false, {kAntiAliasing, kNoFormat}},
        {true, false, true, {}},
        {false, true, false, {}},
    };
    for (const Case& c : cases)
    {
        // No quality settings at all stands for anti-aliasing off, which saves making a second
        // settings object.
        SetManagerPtrInContext(ManagerContext::kQualitySettings, c.antiAliasing ? quality : nullptr);
        gGraphicsCaps.supportsRenderTextureFormat[hdrFormat] = c.formatSupported;
        camera.SetHDR(c.hdr);
        std::vector<std::string> messages;
        {
            ReportRecorder recorder;
            camera.AwakeAfterLoad(kAwakeCreatedFromCode);
            messages = recorder.GetMessages();
        }
        // A different count would make the index into the expected list run past its end, so this
        // stops the test.
        ASSERT_EQ(messages.size(), c.expected.size()) << c.hdr << c.antiAliasing << c.formatSupported;
        for (size_t i = 0; i < messages.size(); ++i)
            EXPECT_NE(messages[i].find(c.expected[i]), std::string::npos) << messages[i];
    }
    gGraphicsCaps.supportsRenderTextureFormat[hdrFormat] = savedFormat;
    gGraphicsCaps.hasRenderToTexture = savedRenderToTexture;
    // The context lets go of the test's quality settings before they are destroyed. The last case
    // has already left it empty, but that depends on the order of the table.
    SetManagerPtrInContext(ManagerContext::kQualitySettings, savedQuality);
    DestroyObjectWithChecks(quality, true);
}

// Whatever winding the loop's last object left, what the camera draws after
// the loop (GUI, filters) starts with the plain winding.
TEST_F(CameraRenderTest, TheRenderLoopLeavesThePlainWindingBehind)
{
    Camera& camera = MakeCamera();
    // The winding starts out inverted and the log is emptied after that, so an "off" entry can
    // only come from the render itself.
    m_Device.SetInvertWinding(true);
    m_Device.ClearLog();
    camera.Render(kRenderFlagSetRenderTarget);
    std::string last = "none";
    for (const std::string& call : m_Device.GetLog())
        if (call.rfind("SetInvertWinding", 0) == 0)
            last = call;
    EXPECT_EQ(last, "SetInvertWinding off");
}

// A shader whose variants failed in a camera's loop is mended before the
// next camera draws: queued for the error shader, it has it after the render.
TEST_F(CameraRenderTest, ARenderMendsTheShadersQueuedWhileItDrew)
{
    Shader* shader = static_cast<Shader*>(Object::Produce(ClassID::Shader));
    ASSERT_TRUE(shader->SetScriptAndParse("Shader \"Test/FailedWhileDrawing\" { SubShader { Pass { } } }"));
    Camera& camera = MakeCamera();
    // The shader is queued by hand, in place of a variant that fails during a draw. The queue
    // takes an instance id, not a pointer.
    Shader::QueueForError(shader->GetInstanceID());
    camera.Render(kRenderFlagSetRenderTarget);
    EXPECT_FALSE(shader->IsSupported());
    // Compared by address: the shader now shares the one error program instead of holding a copy
    // of its own.
    EXPECT_EQ(shader->GetRuntimeShader(), &Tintwork::GetErrorRuntimeShader());
    DestroyObjectWithChecks(shader, true);
}

TEST_F(CameraRenderTest, AReplacementShaderRenderSendsPreCullButNoRenderMessages)
{
    Camera& camera = MakeCamera();
    // The component writes the camera messages it receives into CameraTestLog, in order of
    // arrival.
    AddComponentsByName(camera.GetGameObject(), "VisibilityLog", nullptr);
    // A shader id other than 0 makes this a replacement render. The same camera without an id
    // follows, so the missing messages are due to the id and not to the scene.
    camera.Render(kRenderFlagSetRenderTarget, 1234);
    EXPECT_EQ(CameraTestLog(), (std::vector<std::string>{"Camera OnPreCull"}));
    CameraTestLog().clear();
    camera.Render(kRenderFlagSetRenderTarget);
    EXPECT_EQ(CameraTestLog(), (std::vector<std::string>{"Camera OnPreCull", "Camera OnPreRender", "Camera OnPostRender"}));
}

namespace
{
// Opaque quads draw their depth into the camera's depth texture; a
// transparent full-screen quad then shows that texture as grey levels.
// A pass's program of a screen-sized texture's reader: the fragment line
// reads it as `texture(<name>, gl_FragCoord.xy / _ScreenParams.xy)`.
std::string ScreenTextureProgramText(const std::string& texture, const char* fragment)
{
    // The texture's name goes in twice, in the SetTexture binding and in the sampler's
    // declaration. The two must agree, or the sampler would not be tied to the bound texture. The
    // caller's fragment becomes the whole body of main, so it has to assign fragColor. Dividing
    // the pixel position by the screen size gives coordinates from 0 to 1.
    std::string program = R"(
        Program "vp" {
            SubProgram "gles3 " {
                Bind "vertex" Vertex
                Matrix 0 [glstate_matrix_mvp]
                Vector 4 [_ScreenParams]
                SetTexture 0 [)" +
                          texture + R"(] 2D 0
                "!!GLES3#version 300 es
#ifdef VERTEX
in vec4 _glesVertex;
uniform mat4 glstate_matrix_mvp;
void main() { gl_Position = glstate_matrix_mvp * _glesVertex; }
#endif
#ifdef FRAGMENT
precision highp float;
uniform vec4 _ScreenParams;
uniform highp sampler2D )" +
                          texture + R"(;
out vec4 fragColor;
void main() { )";
    // The fragment is added by itself because it is a plain C string, which cannot be joined to a
    // raw literal with a plus.
    program += fragment;
    program += R"( }
#endif
"
            }
        }
)";
    return program;
}

std::string DepthShaderText(const char* name, const char* queue, const char* fragment, bool withCaster)
{
    const std::string program = ScreenTextureProgramText("_CameraDepthTexture", fragment);
    std::string text = std::string("Shader \"") + name + "\" {\nSubShader {\n    Tags { \"Queue\" = \"" + queue + "\" }\n";
    // The colour pass always draws and writes no depth. Whatever depth a reader later finds must
    // therefore come from the second pass, the one tagged ShadowCaster, which keeps the default
    // depth write.
    text += "    Pass {\n        Cull Off\n        ZTest Always\n        ZWrite Off\n" + program + "    }\n";
    if (withCaster)
        text += "    Pass {\n        Tags { \"LightMode\" = \"ShadowCaster\" }\n        Cull Off\n" + program + "    }\n";
    text += "}\n}\n";
    return text;
}

// Adds a reader to the drawing fixture. A quad with the reader's material covers the screen after
// the opaque objects, so the texture's contents become pixels that the tests can read back.
class CameraDepthTextureTest : public PooledForwardDrawTest
{
protected:
    // A transparent material that shows the camera's depth texture as grey.
    Material* DepthReader(const char* name)
    {
        // Red alone holds the depth and is copied to all three colours. Tests can then tell the
        // reader's pixels, where red equals blue, from a coloured quad that was not covered.
        return MakeMaterial(MakeShader(DepthShaderText(name, "Transparent",
                                                       "float d = texture(_CameraDepthTexture, gl_FragCoord.xy / _ScreenParams.xy).r; "
                                                       "fragColor = vec4(d, d, d, 1.0);",
                                                       false)
                                           .c_str()),
                            ColorRGBAf(1, 1, 1, 1));
    }
};
} // namespace

// A camera given buffers of a texture without making it its target texture
// draws into those buffers, not into the screen.
TEST_F(CameraDepthTextureTest, ACameraWithBuffersOfItsOwnDrawsIntoThem)
{
    Camera& camera = MakeCamera(Vector3f(0, 0, -5));
    camera.SetClearFlags(kClearSolidColor);
    camera.SetBackgroundColor(ColorRGBAf(1, 0, 0, 1));
    RenderTexture* texture =
        GetTemporaryRenderTexture(GetRenderBufferManager(), kWidth, kHeight, 2, kRTFormatARGB32, 0, kRTReadWriteLinear, 1);
    ASSERT_NE(texture, nullptr);
    // The surfaces fetched below belong to the created texture, so it is created here if the pool
    // handed it out without that.
    ASSERT_TRUE(texture->IsCreated() || texture->Create());
    RenderSurfaceBase* color = texture->GetColorSurface();
    // One colour surface and the depth surface are set directly, with the texture passed along as
    // their owner. The camera's target texture is not set, which is the case under test.
    camera.SetTargetBuffers(nullptr, 1, &color, texture->GetDepthSurface(), texture);

    const std::vector<uint8_t> screen = RenderFrame();
    EXPECT_NE(PixelAt(screen, kWidth / 2, kHeight / 2)[0], 255) << "the screen is not drawn";
    GfxDevice& device = *m_Harness.device;
    // Reads the texture back in a frame of its own: it is made the active target so that the
    // capture copies from it, and the back buffer is bound again before the frame ends.
    device.BeginFrame();
    RenderTextureSetActiveHelper(texture, 0, -1, 0);
    std::vector<uint8_t> pixels(size_t(kWidth) * kHeight * 4);
    ASSERT_TRUE(device.CaptureScreenshot(0, 0, kWidth, kHeight, pixels.data()));
    RenderTextureSetActiveHelper(nullptr, 0, -1, 0);
    device.EndFrame();
    ExpectColor(PixelAt(pixels, kWidth / 2, kHeight / 2), 255, 0, 0);

    // The camera lets go of its target before the texture returns to the pool, where another user
    // could be given it.
    camera.SetTargetTexture(nullptr);
    ReleaseTemporaryRenderTexture(GetRenderBufferManager(), texture);
}

TEST_F(CameraDepthTextureTest, TheDepthTextureHoldsTheOpaqueDepthsForTheTransparentPasses)
{
    Camera& camera = MakeCamera(Vector3f(0, 0, -5));
    camera.SetClearFlags(kClearSolidColor);
    camera.SetBackgroundColor(ColorRGBAf(0, 0, 1, 1));
    camera.SetDepthTextureMode(kDepthTexDepthBit);
    // The caster's own colour pass draws nothing visible; its caster pass is
    // never drawn as colour.
    Material* caster =
        MakeMaterial(MakeShader(DepthShaderText("Test/Caster", "Geometry", "fragColor = vec4(0.0, 0.0, 1.0, 1.0);", true).c_str()),
                     ColorRGBAf(1, 1, 1, 1));
    // The reader's quad stands one unit behind the caster, yet it still draws over it, because its
    // pass ignores the depth test and its queue comes after the opaque one.
    Material* reader = DepthReader("Test/DepthReader");
    MakeQuad("caster", Vector3f(0, 0, 0), 2.0f, caster);
    MakeQuad("reader", Vector3f(0, 0, 1), 40.0f, reader);

    const std::vector<uint8_t> pixels = RenderFrame();
    // Set this variable to a folder to get the frame as a picture; without it nothing is written.
    if (const char* folder = std::getenv("VELKO_SAVE_FRAMES"))
        WriteFramePng(std::string(folder) + "/camera_depth_texture.png", pixels, kWidth, kHeight);
    // Outside the caster the texture holds its clear depth (1).
    const uint8_t* corner = PixelAt(pixels, 2, 2);
    EXPECT_GE(corner[0], 250);
    // The background and the caster are both blue. Equal red and blue therefore shows that the
    // reader covered this pixel.
    EXPECT_EQ(corner[0], corner[2]) << "grey, not the caster's blue";
    // At the caster: its depth, nearer than the far plane.
    const uint8_t* centre = PixelAt(pixels, kWidth / 2, kHeight / 2);
    EXPECT_LT(centre[0], 250);
    // The lower bound rules out a texture that was never filled. Depth is not linear in distance,
    // so a quad only 5 units away already gives a high value.
    EXPECT_GT(centre[0], 100);
    EXPECT_EQ(centre[0], centre[2]);
    EXPECT_EQ(camera.GetDepthTexture(), nullptr);
    // The camera drops its pointer and the pool has no texture in use. A texture still counted
    // here would leak one entry each frame.
    EXPECT_EQ(GetRenderBufferManager()->m_InUse.size(), 0u) << "returned to the pool after the render";
}

// The opaque shaders of the content give their depth to the camera's depth
// texture, so the effects that read it see the scene.
TEST_F(CameraDepthTextureTest, TheContentsOpaqueShadersDrawIntoTheDepthTexture)
{
    Camera& camera = MakeCamera(Vector3f(0, 0, -5));
    camera.SetClearFlags(kClearSolidColor);
    camera.SetDepthTextureMode(kDepthTexDepthBit);
    Material* reader = DepthReader("Test/ContentDepthReader");
    Material* opaque = MakeMaterial(MakeShader(ContentShaderText("Unlit-Texture.shader").c_str()), ColorRGBAf(1, 1, 1, 1));
    // A shader that did not load would draw with the error shader, and its depth would say nothing
    // about the content's own pass.
    ASSERT_TRUE(opaque->GetShader()->IsSupported());
    MakeQuad("opaque", Vector3f(0, 0, 0), 2.0f, opaque);
    MakeQuad("reader", Vector3f(0, 0, 1), 40.0f, reader);
    const std::vector<uint8_t> pixels = RenderFrame();
    EXPECT_GE(PixelAt(pixels, 2, 2)[0], 250) << "cleared to the far depth";
    const uint8_t* centre = PixelAt(pixels, kWidth / 2, kHeight / 2);
    EXPECT_LT(centre[0], 250) << "the quad's depth";
    EXPECT_EQ(centre[0], centre[2]);
}

// A material queued past the opaque range (its custom queue) has no depth
// pass even when its shader is opaque, and a renderer that only casts
// shadows is not in the camera's depth either; the depth-map keywords do not
// outlive the pass.
TEST_F(CameraDepthTextureTest, DepthPassesSkipTransparentQueuesAndShadowOnlyRenderers)
{
    Camera& camera = MakeCamera(Vector3f(0, 0, -5));
    camera.SetClearFlags(kClearSolidColor);
    camera.SetDepthTextureMode(kDepthTexDepthBit);
    Shader* casterShader =
        MakeShader(DepthShaderText("Test/QueuedCaster", "Geometry", "fragColor = vec4(0.0, 0.0, 1.0, 1.0);", true).c_str());
    // Both materials share one shader that has a caster pass, so the custom queue is the only
    // thing that can keep this one out of the depth.
    Material* late = MakeMaterial(casterShader, ColorRGBAf(1, 1, 1, 1));
    late->SetCustomRenderQueue(3000);
    Material* caster = MakeMaterial(casterShader, ColorRGBAf(1, 1, 1, 1));
    Material* reader = DepthReader("Test/QueuedDepthReader");
    // Behind the reader, whose full-screen pass covers its colour.
    MakeQuad("late", Vector3f(-2.8f, 0, 2), 2.0f, late);
    MeshRenderer& shadowOnly = MakeQuad("shadow only", Vector3f(2, 0, 0), 1.5f, caster);
    // The quad's queue is an opaque one and its shader has a caster pass, so only this setting
    // takes it out of the camera's depth.
    shadowOnly.SetCastShadows(kShadowCastingShadowsOnly);
    MakeQuad("reader", Vector3f(0, 0, 1), 40.0f, reader);
    const std::vector<uint8_t> pixels = RenderFrame();
    // Turns a world x at 5 units' distance into a pixel column. Half the view's height there is 5
    // * tan(30 degrees) = 2.887 units, shown by 32 pixels, so x = -2 gives 48 - 22.2, column 26.
    // The late quad stands 7 units away at x = -2.8 and so appears at -2.8 * 5 / 7 = -2, the spot
    // sampled below.
    auto pixel = [&](float worldX)
    { return PixelAt(pixels, int(std::lround(48.0f + worldX / (5.0f * std::tan(0.5236f)) * 32.0f)), kHeight / 2); };
    EXPECT_GE(pixel(-2.0f)[0], 250) << "queue 3000: no depth";
    EXPECT_EQ(pixel(-2.0f)[0], pixel(-2.0f)[2]) << "grey: the reader's, not the late quad's blue";
    EXPECT_GE(pixel(2.0f)[0], 250) << "shadows only: no depth";
    // Keywords are global. If this one stayed on, later draws would pick the depth variants of
    // their shaders.
    EXPECT_FALSE(GetGlobalShaderState().IsKeywordEnabled("SHADOWS_DEPTH"));
}

// The sort key of replacement and depth-pass draws, field by field.
TEST(ReplacementSortKey, PacksSubShaderBatchDepthAndMaterialBits)
{
    struct Case
    {
        int subShader;
        int32_t staticBatch;
        float viewZ;
        int32_t material;
        uint32_t key;
    };
    // The key's fields from the top: 5 bits of subshader at bit 27, 8 bits of batch at 19, 10 bits
    // of depth at 9 and 5 bits of material at 4. Larger numbers wrap: 33 keeps 1 of 5 bits and 257
    // keeps 1 of 8. The float -2 has the bits 0xC0000000, whose top ten are 0x300.
    const Case cases[] = {
        {0, 0, 0.0f, 0, 0u},
        {1, 0, 0.0f, 0, 1u << 27},
        {33, 0, 0.0f, 0, 1u << 27},                 // five bits of subshader
        {0, 257, 0.0f, 0, 1u << 19},                // eight bits of batch
        {0, 0, -2.0f, 0, (0xC0000000u >> 22) << 9}, // sign and exponent of z
        {0, 0, 0.0f, 0x3E, 0x1Fu << 4},             // bits 1-5 of the id
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.key, ReplacementSortKey(c.subShader, c.staticBatch, c.viewZ, c.material)) << c.subShader << " " << c.viewZ;
}

// The settings' references are stored under the classes they name.
TEST(GraphicsSettingsTransfer, ReferencesAreTypedByTheirClasses)
{
    GraphicsSettings* settings = static_cast<GraphicsSettings*>(Object::Produce(ClassID::GraphicsSettings));
    ASSERT_NE(settings, nullptr);
    TypeTree tree;
    GenerateTypeTreeTransfer generate(tree, 0, nullptr, 0);
    // Called through the base class, so the virtual transfer describes the settings into the tree.
    // No stored data is needed, since a type tree holds names and types, not values.
    static_cast<Object&>(*settings).VirtualRedirectTransfer(generate);
    // Depth-first: the type of every node named `name` under the root.
    std::vector<std::pair<std::string, std::string>> nodes;
    // Walks the tree with a stack of its own. Each node is recorded when it is taken off and its
    // children are put on, so every node is visited once. The order does not matter, because only
    // counts are compared.
    std::vector<TypeTreeIterator> stack = {tree.Root()};
    while (!stack.empty())
    {
        const TypeTreeIterator node = stack.back();
        stack.pop_back();
        nodes.emplace_back(node.Name(), node.Type());
        for (TypeTreeIterator child = node.Children(); !child.IsNull(); child = child.Next())
            stack.push_back(child);
    }
    const auto count = [&](const char* name, const char* type)
    { return std::count(nodes.begin(), nodes.end(), std::make_pair(std::string(name), std::string(type))); };
    EXPECT_EQ(count("m_Shader", "PPtr<Shader>"), 2) << "m_Deferred and m_LegacyDeferred";
    // An array is described by a single element node named data, so the count is one for each
    // array however many entries it has.
    EXPECT_EQ(count("data", "PPtr<Shader>"), 1) << "m_AlwaysIncludedShaders";
    EXPECT_EQ(count("data", "PPtr<ShaderVariantCollection>"), 1) << "m_PreloadedShaders";
    DestroyObjectWithChecks(settings, true);
}

TEST_F(ForwardDrawTest, TheBuiltinShaderMaterialFollowsTheSettingsShaderAndNeedsItsPasses)
{
    Shader* onePass = MakeShader(SolidColorShaderText("Test/OnePass", "Geometry", false).c_str());
    // The added caster pass makes this shader's second pass.
    Shader* twoPass = MakeShader(DepthShaderText("Test/TwoPass", "Geometry", "fragColor = vec4(1.0);", true).c_str());
    BuiltinShaderSettings settings;
    Material* material = nullptr;
    // Having no shader is an ordinary setting, so it gives no material. Having too few passes,
    // tried next, gives none either but is reported as well.
    EXPECT_EQ(GetBuiltinShaderMaterial(settings, material, 2), nullptr) << "no shader";

    settings.m_Shader = PPtr<Shader>(onePass);
    std::vector<std::string> messages;
    {
        ReportRecorder recorder;
        EXPECT_EQ(GetBuiltinShaderMaterial(settings, material, 2), nullptr);
        messages = recorder.GetMessages();
    }
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find("This custom render path shader needs to have at least 2 passes."), std::string::npos) << messages[0];
    // The slot is passed by reference and is only written on success, so a failed call leaves the
    // caller's cached material as it was.
    EXPECT_EQ(material, nullptr) << "left untouched";

    settings.m_Shader = PPtr<Shader>(twoPass);
    Material* made = GetBuiltinShaderMaterial(settings, material, 2);
    ASSERT_NE(made, nullptr);
    // Handed to the fixture's list of assets, since this material was made by the function under
    // test and not by MakeMaterial.
    m_Assets.push_back(made);
    EXPECT_EQ(made, material);
    EXPECT_EQ(made->GetShader(), twoPass);
    EXPECT_EQ(made->GetHideFlags(), int(Object::kHideAndDontSave));
    // A one-pass requirement takes the one-pass shader, on the same material.
    settings.m_Shader = PPtr<Shader>(onePass);
    // The slot now holds a material, so it is reused and only its shader changes. Callers can keep
    // the pointer across changes of the settings.
    EXPECT_EQ(GetBuiltinShaderMaterial(settings, material, 1), made);
    EXPECT_EQ(made->GetShader(), onePass);
}

namespace
{
// A solid colour shader whose subshader carries a "RenderType" tag.
std::string TaggedSolidShaderText(const char* name, const char* renderType)
{
    std::string text = SolidColorShaderText(name, "Geometry", false);
    const std::string queueTag = "\"Queue\" = \"Geometry\"";
    // Relies on the exact wording of the queue tag in the solid shader's text. If that wording
    // changes, the search finds nothing and replace throws, so the test fails instead of running
    // without the tag.
    text.replace(text.find(queueTag), queueTag.size(), queueTag + " \"RenderType\" = \"" + renderType + "\"");
    return text;
}
} // namespace

// The built-in shader draws the objects whose render type it knows: a
// transparent full-screen quad then shows the texture as it is.
TEST_F(CameraDepthTextureTest, TheDepthNormalsTextureHoldsViewNormalsAndDepthsOfTaggedObjects)
{
    Shader* builtin = MakeShader(ContentShaderText("Camera-DepthNormalTexture.shader").c_str());
    ASSERT_TRUE(builtin->IsSupported());
    Camera& camera = MakeCamera(Vector3f(0, 0, -5));
    camera.SetClearFlags(kClearSolidColor);
    camera.SetDepthTextureMode(kDepthTexDepthNormalsBit);
    Material* tagged = MakeMaterial(MakeShader(TaggedSolidShaderText("Test/TaggedOpaque", "Opaque").c_str()), ColorRGBAf(1, 0, 0, 1));
    Shader* untaggedShader = MakeShader(SolidColorShaderText("Test/Untagged", "Geometry", false).c_str());
    // Two materials of one untagged shader. The second gets the tag as an override, so a
    // difference between them in the texture is due to the material's own tag alone.
    Material* untagged = MakeMaterial(untaggedShader, ColorRGBAf(0, 1, 0, 1));
    Material* overridden = MakeMaterial(untaggedShader, ColorRGBAf(0, 1, 0, 1));
    overridden->SetOverrideTag("RenderType", "Opaque");
    std::string readerText = DepthShaderText("Test/DepthNormalsReader", "Transparent",
                                             "fragColor = texture(_CameraDepthTexture, gl_FragCoord.xy / _ScreenParams.xy);", false);
    // The number 19 is the length of the old name. The new name does not contain the old one, so
    // searching on from the same position moves ahead and the loop ends.
    for (size_t at = readerText.find("_CameraDepthTexture"); at != std::string::npos; at = readerText.find("_CameraDepthTexture", at))
        readerText.replace(at, 19, "_CameraDepthNormalsTexture");
    Material* reader = MakeMaterial(MakeShader(readerText.c_str()), ColorRGBAf(1, 1, 1, 1));
    ASSERT_TRUE(reader->GetShader()->IsSupported());
    MakeQuad("tagged", Vector3f(-3, 0, 0), 1.5f, tagged);
    MakeQuad("untagged", Vector3f(-1, 0, 0), 1.5f, untagged);
    MakeQuad("overridden", Vector3f(1, 0, 0), 1.5f, overridden);
    MeshRenderer& turned = MakeQuad("turned", Vector3f(3, 0, 0), 1.5f, tagged);
    // A turn about y with sin(22.5 degrees) in y and cos(22.5 degrees) in w, which is half of the
    // 45 degree angle as quaternions need it.
    static_cast<Transform*>(turned.GetGameObject().GetTransform())->SetRotation(Quaternionf(0, 0.38268343f, 0, 0.92387953f));
    MakeQuad("reader", Vector3f(0, 0, 1), 40.0f, reader);

    const std::vector<uint8_t> pixels = RenderFrame();
    if (const char* folder = std::getenv("VELKO_SAVE_FRAMES"))
        WriteFramePng(std::string(folder) + "/camera_depth_normals.png", pixels, kWidth, kHeight);
    // The same mapping as for the depth test: half the view's height at 5 units is 2.887 units
    // over 32 pixels, so the quads at x = -3, -1, 1 and 3 are sampled at columns 15, 37, 59 and
    // 81.
    auto pixel = [&](float worldX)
    { return PixelAt(pixels, int(std::lround(48.0f + worldX / (5.0f * std::tan(0.5236f)) * 32.0f)), kHeight / 2); };
    // Cleared: a normal facing the camera, at the far plane.
    const uint8_t* clear = PixelAt(pixels, 2, 2);
    // A normal's x and y are stored around the middle of the range, so one that points straight at
    // the camera gives about 128 in both.
    EXPECT_NEAR(clear[0], 128, 1);
    EXPECT_NEAR(clear[1], 128, 1);
    EXPECT_GE(clear[2], 254);
    EXPECT_GE(clear[3], 254);
    // Facing the camera 5 units away with a far plane at 1000: depth 0.005,
    // whose low half is 0.275.
    for (float x : {-3.0f, 1.0f})
    {
        // The depth is spread over two channels. 0.005 * 255 = 1.275, and its fraction 0.275
        // becomes 0.275 * 255 = 70 in the fourth. The third holds what is left, about 1 of 255,
        // hence the limit of 2.
        const uint8_t* p = pixel(x);
        EXPECT_NEAR(p[0], 128, 2) << x;
        EXPECT_NEAR(p[1], 128, 2) << x;
        EXPECT_LE(p[2], 2) << x;
        EXPECT_NEAR(p[3], 70, 3) << x;
    }
    // No render type: not drawn.
    EXPECT_GE(pixel(-1.0f)[2], 254);
    // Turned 45 degrees about y: the normal leans sideways in x only.
    const uint8_t* t = pixel(3.0f);
    // Only the size of the lean is checked, not its direction. The second channel stays at the
    // middle because a turn about y leaves the normal's y at 0.
    EXPECT_NEAR(std::abs(int(t[0]) - 128), 29, 4);
    EXPECT_NEAR(t[1], 128, 2);
    EXPECT_LE(t[2], 2);
    EXPECT_EQ(camera.GetDepthNormalsTexture(), nullptr);
    EXPECT_EQ(GetRenderBufferManager()->m_InUse.size(), 0u) << "returned to the pool after the render";
}

namespace
{
// The subshader block of a one-subshader shader text, with other tags.
std::string SubShaderBlock(const std::string& shader, const std::string& tags)
{
    // Cuts from the subshader's start up to, but not including, the last brace, which closes the
    // shader. With more than one subshader in the text they would all come along.
    const size_t begin = shader.find("SubShader {");
    std::string piece = shader.substr(begin, shader.rfind('}') - begin);
    const size_t tagsAt = piece.find("Tags {");
    // Replaces the first tag block up to its closing brace. This is the subshader's own as long as
    // it stands before any pass with tags.
    piece.replace(tagsAt, piece.find('}', tagsAt) + 1 - tagsAt, "Tags { " + tags + " }");
    return piece;
}

// One subshader per render type, each drawing its own solid colour.
std::string ReplacementShaderText(const std::vector<std::pair<const char*, const char*>>& subShaders)
{
    const std::string solid = SolidColorShaderText("Test/Piece", "Geometry", false);
    std::string text = "Shader \"Test/Replacement\" {\n";
    for (const auto& [renderType, colour] : subShaders)
    {
        std::string piece = SubShaderBlock(solid, std::string("\"RenderType\" = \"") + renderType + "\"");
        // The number 19 is the length of the replaced statement. The solid shader reads the
        // material's colour there; a fixed colour makes the pixels tell which subshader drew.
        piece.replace(piece.find("fragColor = _Color;"), 19, std::string("fragColor = ") + colour + ";");
        text += piece;
    }
    return text + "}\n";
}
} // namespace

// Each object draws with the replacement's subshader of its render type, in
// the replacement's colour; one without a matching subshader is not drawn.
// Without a tag every object draws with the first subshader.
TEST_F(ForwardDrawTest, AReplacementShaderRenderDrawsEachObjectWithTheSubShaderOfItsTag)
{
    Shader* replacement =
        MakeShader(ReplacementShaderText({{"Opaque", "vec4(1.0, 1.0, 0.0, 1.0)"}, {"Cutout", "vec4(0.0, 1.0, 1.0, 1.0)"}}).c_str());
    ASSERT_TRUE(replacement->IsSupported());
    Camera& camera = MakeCamera(Vector3f(0, 0, -5));
    camera.SetClearFlags(kClearSolidColor);
    camera.SetBackgroundColor(ColorRGBAf(0, 0, 1, 1));
    Shader* untaggedShader = MakeShader(SolidColorShaderText("Test/Untagged", "Geometry", false).c_str());
    Material* opaque = MakeMaterial(MakeShader(TaggedSolidShaderText("Test/TaggedOpaque", "Opaque").c_str()), ColorRGBAf(1, 0, 0, 1));
    // The material colours are red, which neither subshader produces and the background lacks. Red
    // in the frame would mean an object was drawn with its own shader.
    Material* cutout = MakeMaterial(untaggedShader, ColorRGBAf(1, 0, 0, 1));
    cutout->SetOverrideTag("RenderType", "Cutout");
    Material* untagged = MakeMaterial(untaggedShader, ColorRGBAf(1, 0, 0, 1));
    Material* unmatched = MakeMaterial(MakeShader(TaggedSolidShaderText("Test/TaggedOther", "Other").c_str()), ColorRGBAf(1, 0, 0, 1));
    MakeQuad("opaque", Vector3f(-3, 0, 0), 1.5f, opaque);
    MakeQuad("cutout", Vector3f(-1, 0, 0), 1.5f, cutout);
    MakeQuad("untagged", Vector3f(1, 0, 0), 1.5f, untagged);
    MakeQuad("unmatched", Vector3f(3, 0, 0), 1.5f, unmatched);

    // Each render gets a frame of its own, and the pixels are copied before the frame ends. The
    // tag is a parameter, so both renders use the same scene and the same replacement.
    auto render = [&](int32_t tag)
    {
        m_Harness.device->BeginFrame();
        camera.Render(kRenderFlagSetRenderTarget, replacement->GetInstanceID(), tag);
        std::vector<uint8_t> pixels(size_t(kWidth) * size_t(kHeight) * 4);
        EXPECT_TRUE(m_Harness.device->CaptureScreenshot(0, 0, kWidth, kHeight, pixels.data()));
        m_Harness.device->EndFrame();
        return pixels;
    };
    auto colourAt = [](const std::vector<uint8_t>& pixels, float worldX)
    {
        const uint8_t* p = PixelAt(pixels, int(std::lround(48.0f + worldX / (5.0f * std::tan(0.5236f)) * 32.0f)), kHeight / 2);
        // Dividing by 128 makes each channel 0 or 1, so the colours compare exactly in spite of
        // small rounding in the frame.
        return std::vector<int>{p[0] / 128, p[1] / 128, p[2] / 128};
    };
    const std::vector<int> yellow{1, 1, 0}, cyan{0, 1, 1}, background{0, 0, 1};

    const std::vector<uint8_t> tagged = render(ShaderTagID("RenderType"));
    if (const char* folder = std::getenv("VELKO_SAVE_FRAMES"))
        WriteFramePng(std::string(folder) + "/camera_replacement_tagged.png", tagged, kWidth, kHeight);
    EXPECT_EQ(colourAt(tagged, -3.0f), yellow) << "the shader's own tag chooses";
    EXPECT_EQ(colourAt(tagged, -1.0f), cyan) << "the material's own value of the tag chooses";
    EXPECT_EQ(colourAt(tagged, 1.0f), background) << "no value of the tag: not drawn";
    EXPECT_EQ(colourAt(tagged, 3.0f), background) << "no subshader with that value: not drawn";
    EXPECT_EQ(colourAt(tagged, 0.0f), background);

    // With -1 there is no tag to match, so the two objects left out before are drawn as well, and
    // all four take the first subshader's yellow.
    const std::vector<uint8_t> untaggedFrame = render(-1);
    if (const char* folder = std::getenv("VELKO_SAVE_FRAMES"))
        WriteFramePng(std::string(folder) + "/camera_replacement_untagged.png", untaggedFrame, kWidth, kHeight);
    for (float x : {-3.0f, -1.0f, 1.0f, 3.0f})
        EXPECT_EQ(colourAt(untaggedFrame, x), yellow) << x;
}

// A replacement render draws through the two queues and the forward loop:
// the replacement's transparent subshader blends over the opaque one drawn
// before it (though it comes first in the shader), and the opaque one sees
// the main light.
TEST_F(ForwardDrawTest, AReplacementShaderRenderDrawsItsQueuesInOrderWithTheirLights)
{
    std::string glass = SolidColorShaderText("Test/Piece", "Transparent", true);
    // Half-transparent red, in a text made with blending, so the result shows what was already in
    // the frame when the pane was drawn.
    glass.replace(glass.find("fragColor = _Color;"), 19, "fragColor = vec4(1.0, 0.0, 0.0, 0.5);");
    std::string lit = SolidColorShaderText("Test/Piece", "Geometry", false);
    // Turns the solid shader into one that shows the main light's colour. The binding, the
    // declaration and the use are all renamed, and the pass gets the ForwardBase tag so that the
    // loop supplies the light to it. Each entry changes the first match only.
    for (const auto& [from, to] :
         std::vector<std::pair<std::string, std::string>>{{"Vector 4 [_Color]", "Vector 4 [_LightColor0]"},
                                                          {"uniform vec4 _Color;", "uniform vec4 _LightColor0;"},
                                                          {"fragColor = _Color;", "fragColor = vec4(_LightColor0.rgb, 1.0);"},
                                                          {"Pass {", "Pass {\n        Tags { \"LightMode\" = \"ForwardBase\" }"}})
        lit.replace(lit.find(from), from.size(), to);
    const std::string text = "Shader \"Test/QueuedReplacement\" {\n" +
                             SubShaderBlock(glass, "\"RenderType\" = \"Glass\" \"Queue\" = \"Transparent\"") +
                             SubShaderBlock(lit, "\"RenderType\" = \"Opaque\"") + "}\n";
    Shader* replacement = MakeShader(text.c_str());
    ASSERT_TRUE(replacement->IsSupported());

    Light& light = MakeDirectionalLight();
    light.SetColor(ColorRGBAf(0, 1, 0, 1));
    light.SetIntensity(1.0f);
    Camera& camera = MakeCamera(Vector3f(0, 0, -5));
    camera.SetClearFlags(kClearSolidColor);
    camera.SetBackgroundColor(ColorRGBAf(0, 0, 1, 1));
    Material* opaque = MakeMaterial(MakeShader(TaggedSolidShaderText("Test/TaggedOpaque", "Opaque").c_str()), ColorRGBAf(1, 1, 1, 1));
    // The pane's own shader is in the Geometry queue. Only the queue of the replacement's
    // subshader can put the pane after the wall.
    Material* pane = MakeMaterial(MakeShader(SolidColorShaderText("Test/Untagged", "Geometry", false).c_str()), ColorRGBAf(1, 1, 1, 1));
    pane->SetOverrideTag("RenderType", "Glass");
    MakeQuad("pane", Vector3f(0, 0, 0), 1.5f, pane);
    MakeQuad("wall", Vector3f(0, 0, 2), 5.0f, opaque);

    m_Harness.device->BeginFrame();
    camera.Render(kRenderFlagSetRenderTarget, replacement->GetInstanceID(), ShaderTagID("RenderType"));
    std::vector<uint8_t> pixels(size_t(kWidth) * size_t(kHeight) * 4);
    EXPECT_TRUE(m_Harness.device->CaptureScreenshot(0, 0, kWidth, kHeight, pixels.data()));
    m_Harness.device->EndFrame();
    if (const char* folder = std::getenv("VELKO_SAVE_FRAMES"))
        WriteFramePng(std::string(folder) + "/camera_replacement_queues.png", pixels, kWidth, kHeight);
    // The wall in the light's green; the pane half red over it; the sky blue.
    const uint8_t* wall = PixelAt(pixels, kWidth / 2 - 20, kHeight / 2);
    EXPECT_LE(wall[0], 2);
    EXPECT_GE(wall[1], 253);
    EXPECT_LE(wall[2], 2);
    const uint8_t* pane0 = PixelAt(pixels, kWidth / 2, kHeight / 2);
    // Half of the pane's red over half of the wall's green: 0.5 * 255 is about 128 in both. Drawn
    // before the wall, the pane would have blended with the blue background instead and left blue
    // here.
    EXPECT_NEAR(pane0[0], 128, 3);
    EXPECT_NEAR(pane0[1], 128, 3);
    EXPECT_LE(pane0[2], 2);
    const uint8_t* corner = PixelAt(pixels, 1, 1);
    EXPECT_GE(corner[2], 253);
    EXPECT_LE(corner[1], 2);
}

namespace
{
// White where the screen-space shadow of the main light is lit, a quarter
// where something nearer to the light covers it; its caster pass puts the
// wall into the camera's depth, which the shadow is collected from.
std::string ShadowReceiverShaderText()
{
    std::string text = "Shader \"Test/ShadowReceiver\" {\nSubShader {\n    Pass {\n        Tags { \"LightMode\" = \"ForwardBase\" }\n"
                       "        Cull Off\n";
    // The shadow value is turned into two clear levels: above 0.5 it is white, otherwise 0.25,
    // which is 0.25 * 255 = 64 in the frame. The pixel checks then do not depend on soft shadow
    // edges.
    text += ScreenTextureProgramText("_ShadowMapTexture", "float lit = texture(_ShadowMapTexture, gl_FragCoord.xy / _ScreenParams.xy).r > "
                                                          "0.5 ? 1.0 : 0.25; fragColor = vec4(lit, lit, lit, 1.0);");
    text += "    }\n    Pass {\n        Tags { \"LightMode\" = \"ShadowCaster\" }\n        Cull Off\n";
    // What this pass returns as colour does not matter; it is there for the depth it writes.
    text += ScreenTextureProgramText("_ShadowMapTexture", "fragColor = vec4(1.0);");
    text += "    }\n}\n}\n";
    return text;
}

// A directional light with shadows, turned 45 degrees about y so it travels
// along (1, 0, 1); a caster quad between it and a receiving wall.
class CameraShadowTest : public CameraDepthTextureTest
{
protected:
    void SetUp() override
    {
        // The shadow quality is swapped in after the base setup and taken out before the base
        // teardown, so its lifetime lies inside that of the fixture's world.
        CameraDepthTextureTest::SetUp();
        m_Quality = std::make_unique<ScopedShadowQuality>();
    }
    void TearDown() override
    {
        m_Quality.reset();
        CameraDepthTextureTest::TearDown();
    }

    Camera& MakeShadowScene()
    {
        // The quaternion is a 45 degree turn about y: sin(22.5 degrees) in y and cos(22.5 degrees)
        // in w.
        m_Light = &MakeDirectionalLight(Quaternionf(0, 0.38268343f, 0, 0.92387953f));
        m_Light->SetShadows(1);
        m_Light->SetShadowResolution(3);
        Camera& camera = MakeCamera(Vector3f(0, 0, -5));
        camera.SetClearFlags(kClearSolidColor);
        camera.SetBackgroundColor(ColorRGBAf(0, 0, 1, 1));
        Material* caster =
            MakeMaterial(MakeShader(DepthShaderText("Test/Caster", "Geometry", "fragColor = vec4(0.0, 1.0, 0.0, 1.0);", true).c_str()),
                         ColorRGBAf(1, 1, 1, 1));
        Material* receiver = MakeMaterial(MakeShader(ShadowReceiverShaderText().c_str()), ColorRGBAf(1, 1, 1, 1));
        // No material here uses this shader. It is made so that it is loaded when the shadow is
        // collected into the screen-sized texture which the receiver reads.
        MakeShader(ContentShaderText("Internal-PrePassCollectShadows.shader").c_str());
        // The light moves as far in x as in z. From the caster at x = -1, z = 0 it reaches the
        // wall at z = 2 with x = -1 + 2 = 1.
        MakeQuad("caster", Vector3f(-1, 0, 0), 1.0f, caster);
        MakeQuad("wall", Vector3f(0, 0, 2), 8.0f, receiver);
        return camera;
    }

    // The wall is 7 units away; the caster's shadow falls 2 units to the
    // right of the caster.
    static void ExpectShadowOnTheWall(const std::vector<uint8_t>& pixels)
    {
        // Like the other mappings, but for the wall at 7 units, where half the view's height is 7
        // * tan(30 degrees) = 4.04 units. The shadow at x = 1 falls on column 56, clear of the
        // caster itself, which is seen around column 37.
        auto wallPixel = [&](float worldX)
        { return PixelAt(pixels, int(std::lround(48.0f + worldX / (7.0f * std::tan(0.5236f)) * 32.0f)), kHeight / 2); };
        const uint8_t* shadowed = wallPixel(1.0f);
        EXPECT_NEAR(shadowed[0], 64, 3) << "behind the caster, seen from the light";
        EXPECT_NEAR(shadowed[2], 64, 3);
        for (float x : {-3.0f, 2.5f})
        {
            EXPECT_GE(wallPixel(x)[0], 252) << x;
            EXPECT_GE(wallPixel(x)[2], 252) << x;
        }
    }

    std::unique_ptr<ScopedShadowQuality> m_Quality;
    Light* m_Light = nullptr;
};
} // namespace

// A shadowed directional light: its shadow map is drawn from the light with
// the casters' passes and the receiver's base pass reads it, so a quad
// between the light and a wall darkens the wall where the light is blocked,
// shifted along the light's slant.
TEST_F(CameraShadowTest, ADirectionalLightsShadowMapDarkensTheReceiverBehindACaster)
{
    // With shadows off in the quality level the wall would be fully lit, so the test stops here
    // instead of failing on pixels.
    ASSERT_NE(m_Quality->Get().GetCurrent().shadows, 0);
    Camera& camera = MakeShadowScene();

    const std::vector<uint8_t> pixels = RenderFrame();
    if (const char* folder = std::getenv("VELKO_SAVE_FRAMES"))
        WriteFramePng(std::string(folder) + "/camera_shadow_map.png", pixels, kWidth, kHeight);
    ExpectShadowOnTheWall(pixels);
    EXPECT_EQ(GetRenderBufferManager()->m_InUse.size(), 0u) << "the shadow map goes back to the pool";
    EXPECT_EQ(camera.GetShadowMapCache().GetSize(), 0u) << "the next render draws its maps afresh";
}

// A shadowed light runs its command buffers around its shadow map; what
// they took from the temporary pool goes back when the camera's render ends.
TEST_F(CameraShadowTest, ALightsCommandBuffersRunAroundItsShadowMap)
{
    MakeShadowScene();
    const int32_t order = FastPropertyName::FindOrCreate("_LightEventOrder");
    const int32_t before = FastPropertyName::FindOrCreate("_LightEventBefore");
    const int32_t temporary = FastPropertyName::FindOrCreate("_LightEventTemporary");
    // The command stream is a row of bytes. Each word is appended as four raw bytes, and memcpy is
    // used because the position need not be aligned for a 32-bit write.
    auto put = [](RenderingCommandBuffer& buffer, std::initializer_list<uint32_t> words)
    {
        for (uint32_t word : words)
        {
            const size_t at = buffer.GetCommands().size();
            buffer.GetCommands().resize(at + 4);
            std::memcpy(buffer.GetCommands().data() + at, &word, 4);
        }
    };
    // Floats travel in the stream as their bit pattern. Converting the value to an integer would
    // change it.
    auto bits = [](float f)
    {
        uint32_t u;
        std::memcpy(&u, &f, 4);
        return u;
    };
    auto* first = new RenderingCommandBuffer("before shadows");
    // Both buffers write the order property, so its last value tells which one ran later. The
    // second property is written only here and shows that this buffer ran at all.
    put(*first, {kRenderCommandSetGlobalFloat, uint32_t(order), bits(1.0f)});
    put(*first, {kRenderCommandSetGlobalFloat, uint32_t(before), bits(5.0f)});
    // The stream takes a temporary texture and never releases it, so the render has to return it
    // to the pool at its end.
    put(*first, {kRenderCommandGetTemporaryRT, uint32_t(temporary), 8, 8, uint32_t(kRTFormatARGB32), 0, 1, 1, 1});
    auto* second = new RenderingCommandBuffer("after shadows");
    put(*second, {kRenderCommandSetGlobalFloat, uint32_t(order), bits(2.0f)});
    GetLightCommandBuffers(*m_Light).Add(kLightEventBeforeShadowMap, first);
    GetLightCommandBuffers(*m_Light).Add(kLightEventAfterShadowMap, second);
    // The test gives up its own references after adding. From here on the light's list keeps the
    // buffers alive, which the use of first below the render depends on.
    first->Release();
    second->Release();

    RenderFrame();
    const auto& floats = GetGlobalProperties().GetFloats();
    // Stops the test if a property is missing, because at would throw on it.
    ASSERT_TRUE(floats.count(order) && floats.count(before));
    EXPECT_FLOAT_EQ(floats.at(before), 5.0f);
    EXPECT_FLOAT_EQ(floats.at(order), 2.0f) << "the after-map buffer runs last";
    EXPECT_EQ(first->GetTemporaryTextureCount(), 0u);
    EXPECT_EQ(GetRenderBufferManager()->m_InUse.size(), 0u);
    // Comes last, since it drops the references that keep the two buffers alive.
    GetLightCommandBuffers(*m_Light).RemoveAll();
}

// Within one render a light's shadow map is drawn once: a second run of the
// loop over the same results takes the cached map, and still shadows the wall.
TEST_F(CameraShadowTest, ALightsShadowMapIsDrawnOnceARenderAndReusedFromTheCache)
{
    // Goes through a render step by step instead of calling Render, so the loop can run twice over
    // one set of cull results with a cache the test can look into.
    Camera& camera = MakeShadowScene();
    GfxDevice& device = *m_Harness.device;
    device.BeginFrame();
    GetRenderManager().SetCurrentCamera(&camera);
    CullResults results;
    camera.Cull(results);
    // The main light's shadow is collected from the camera's depth.
    camera.UpdateDepthTextures(results);
    ASSERT_NE(camera.GetDepthTexture(), nullptr);
    // Setting up after the depth textures are drawn makes the camera's own target and matrices the
    // current ones when the loop starts.
    camera.SetupRender(kRenderFlagSetRenderTarget);
    ShadowMapCache cache;
    camera.GetRenderLoop().Run(results.renderPath, results, &cache);
    ASSERT_EQ(cache.GetSize(), 1u);
    const ShadowRecord* first = cache.Find(m_Light->GetInstanceID());
    ASSERT_NE(first, nullptr);
    // Kept to compare after the second run. The same pointer there means that the record was not
    // replaced by a new map.
    RenderTexture* map = first->shadowMap;
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(GetRenderBufferManager()->m_InUse.size(), 2u) << "the map stays taken after the loop, beside the camera's depth";

    camera.SetupRender(kRenderFlagSetRenderTarget);
    // The first run's picture is drawn over. The pixels read below come from this run, so they
    // show that the cached map also works for shading and is not merely kept.
    camera.GetRenderLoop().Run(results.renderPath, results, &cache);
    EXPECT_EQ(cache.GetSize(), 1u);
    EXPECT_EQ(cache.Find(m_Light->GetInstanceID())->shadowMap, map);
    EXPECT_EQ(GetRenderBufferManager()->m_InUse.size(), 2u) << "no second map taken";
    std::vector<uint8_t> pixels(size_t(kWidth) * kHeight * 4);
    ASSERT_TRUE(device.CaptureScreenshot(0, 0, kWidth, kHeight, pixels.data()));
    ExpectShadowOnTheWall(pixels);

    cache.Clear();
    EXPECT_EQ(cache.GetSize(), 0u);
    // The one left is the camera's depth texture, which belongs to the camera and not to the
    // cache.
    EXPECT_EQ(GetRenderBufferManager()->m_InUse.size(), 1u) << "clearing hands the map back";
    device.EndFrame();
    // The test made the camera current by hand, so it also undoes that before the ordinary render
    // below.
    GetRenderManager().SetCurrentCamera(nullptr);
    // A render of its own hands the camera's depth back when it ends.
    RenderFrame();
    EXPECT_EQ(GetRenderBufferManager()->m_InUse.size(), 0u);
}

// The first record of a light stays; other lights miss.
TEST_F(CameraDepthTextureTest, TheShadowMapCacheKeepsTheFirstRecordOfALight)
{
    RenderBufferManager* pool = GetRenderBufferManager();
    ShadowRecord first, second;
    first.shadowMap = GetTemporaryRenderTexture(pool, 16, 16, 2, kRTFormatDepth, 0, kRTReadWriteLinear, 1);
    second.shadowMap = GetTemporaryRenderTexture(pool, 16, 16, 2, kRTFormatDepth, 0, kRTReadWriteLinear, 1);
    // Marks the first record, so that the matrix as well as the map shows which of the two the
    // cache kept.
    first.worldToShadow[0].SetScale(Vector3f(2, 2, 2));
    ShadowMapCache cache;
    EXPECT_EQ(cache.Find(7), nullptr);
    // The key is a light's id. The second insert with the same key changes nothing, so a caller
    // that inserts twice still owns its second map.
    cache.Insert(first, 7);
    cache.Insert(second, 7);
    ASSERT_EQ(cache.GetSize(), 1u);
    ASSERT_NE(cache.Find(7), nullptr);
    EXPECT_EQ(cache.Find(7)->shadowMap, first.shadowMap);
    EXPECT_EQ(cache.Find(7)->worldToShadow[0].Get(0, 0), 2.0f);
    EXPECT_EQ(cache.Find(8), nullptr);
    cache.Clear();
    EXPECT_EQ(cache.Find(7), nullptr);
    // The cache returned the first map only. The refused second one is still in use and is
    // released by the test itself.
    EXPECT_EQ(pool->m_InUse.size(), 1u) << "only the stored map went back";
    ReleaseTemporaryRenderTexture(pool, second.shadowMap);
}
