/*
 * Exercises cameras without real drawing: point conversions, matrices, validity rules, target
 * surfaces, and their place in the render manager's list of screen cameras. The cases share the
 * global render manager, graphics device, render loop services, display services and manager
 * context, so a case that swaps in its own object clears or restores the pointer before that
 * object goes. The aspect follows the window rect until it is set explicitly, which is why cases
 * that depend on it set the window first. CameraSwitchServices takes the drawing side of the
 * render loop and lets a case disable a camera in the middle of RenderCameras.
 */
#include <cmath>

#include <gtest/gtest.h>

#include "Runtime/Objects/BaseClasses/DestroyObject.h"
#include "Runtime/Objects/BaseClasses/ManagerContext.h"
#include "Runtime/Rendering/Camera/Camera.h"
#include "Runtime/Rendering/Camera/DeviceViewUtilities.h"
#include "Runtime/Rendering/RenderLoop/RenderLoop.h"
#include "Runtime/Rendering/Camera/RenderManager.h"
#include "Runtime/Device/GfxDevice/GfxDeviceRecording.h"
#include "Runtime/Device/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Objects/Input/DisplayServices.h"
#include "Runtime/Device/Settings/QualitySettings.h"
#include "tests/Runtime/Rendering/Camera/CameraTestSupport.h"

namespace
{
// Compares by component with an absolute tolerance of 0.001, wide enough for the rounding of a
// matrix inverse and a perspective divide at the small coordinates used here.
void ExpectNear(const Vector3f& actual, const Vector3f& expected, const std::string& what)
{
    EXPECT_NEAR(actual.x, expected.x, 1e-3f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-3f) << what;
    EXPECT_NEAR(actual.z, expected.z, 1e-3f) << what;
}
} // namespace

// In screen and viewport points, z is the distance ahead of the camera in world units, not a depth
// buffer value. At 90 degrees and aspect 1 the half extent of the view equals that distance: x = 5
// at z = 10 is half way to the edge, so viewport 0.5 + 0.5 / 2 = 0.75 and screen 0.75 * 128 = 96.
TEST_F(CameraTest, PointConversionsOfPerspectiveAndOrthographicCameras)
{
    GetRenderManager().SetWindowRect(Rectf(0, 0, 128, 128));
    Camera& camera = MakeCamera();
    camera.SetFieldOfView(90.0f);
    camera.ResetAspect();
    const struct
    {
        const char* what;
        bool orthographic;
        Vector3f world, screen, viewport;
    } cases[] = {
        {"perspective centre", false, Vector3f(0, 0, 10), Vector3f(64, 64, 10), Vector3f(0.5f, 0.5f, 10)},
        {"perspective right", false, Vector3f(5, 0, 10), Vector3f(96, 64, 10), Vector3f(0.75f, 0.5f, 10)},
        {"perspective top left", false, Vector3f(-2, 2, 4), Vector3f(32, 96, 4), Vector3f(0.25f, 0.75f, 4)},
        {"orthographic right", true, Vector3f(2.5f, 0, 3), Vector3f(96, 64, 3), Vector3f(0.75f, 0.5f, 3)},
        {"orthographic bottom", true, Vector3f(0, -5, 7), Vector3f(64, 0, 7), Vector3f(0.5f, 0.0f, 7)},
    };
    // The orthographic rows rest on the half height of 5 a new camera has: x = 2.5 is again half
    // way to the right edge, and y = -5 lies exactly on the bottom edge. Distance no longer scales
    // x and y, but it must still come through in z for the way back to world space to work.
    for (const auto& c : cases)
    {
        camera.SetOrthographic(c.orthographic);
        ExpectNear(camera.WorldToScreenPoint(c.world), c.screen, std::string(c.what) + " world to screen");
        ExpectNear(camera.WorldToViewportPoint(c.world), c.viewport, std::string(c.what) + " world to viewport");
        ExpectNear(camera.ScreenToWorldPoint(c.screen), c.world, std::string(c.what) + " screen to world");
        ExpectNear(camera.ViewportToWorldPoint(c.viewport), c.world, std::string(c.what) + " viewport to world");
        ExpectNear(camera.ScreenToViewportPoint(c.screen), c.viewport, std::string(c.what) + " screen to viewport");
    }
}

// View space looks down negative z, while a transform's forward is positive z. From (1, 2, 3) the
// point one unit ahead, (1, 2, 4), therefore lands at (0, 0, -1), and the inverse matrix has to
// bring it back.
TEST_F(CameraTest, ViewMatrixLooksDownTheTransformsForwardAxis)
{
    Camera& camera = MakeCamera(Vector3f(1, 2, 3));
    const Matrix4x4f& view = camera.GetWorldToCameraMatrix();
    ExpectNear(view.MultiplyPoint3(Vector3f(1, 2, 4)), Vector3f(0, 0, -1), "one ahead");
    ExpectNear(camera.GetCameraToWorldMatrix().MultiplyPoint3(Vector3f(0, 0, -1)), Vector3f(1, 2, 4), "back to world");

    // Built from the values a new camera starts with: 60 degrees, near 0.3, far 1000. World to
    // clip is projection times view in that order; swapping the operands would give another
    // matrix.
    Matrix4x4f expected;
    expected.SetPerspective(60.0f, camera.GetAspect(), 0.3f, 1000.0f);
    EXPECT_TRUE(CompareApproximately(camera.GetProjectionMatrix(), expected, 1e-6f));
    Matrix4x4f clip;
    MultiplyMatrices4x4(expected, view, clip);
    EXPECT_TRUE(CompareApproximately(camera.GetWorldToClipMatrix(), clip, 1e-5f));

    // A moved transform marks the view dirty.
    static_cast<Transform*>(camera.GetGameObject().GetTransform())->SetPosition(Vector3f(0, 0, 0));
    // The getter is called again because the view is rebuilt on request after a move. From the
    // origin, two units ahead is z = -2.
    ExpectNear(camera.GetWorldToCameraMatrix().MultiplyPoint3(Vector3f(0, 0, 2)), Vector3f(0, 0, -2), "after the move");
}

// The orthographic size is half the visible height. Size 2 at aspect 200 / 100 = 2 spans -2 to 2
// vertically and -4 to 4 horizontally.
TEST_F(CameraTest, OrthographicProjectionSpansSizeTimesAspect)
{
    GetRenderManager().SetWindowRect(Rectf(0, 0, 200, 100));
    Camera& camera = MakeCamera();
    camera.ResetAspect();
    camera.SetOrthographic(true);
    camera.SetOrthographicSize(2.0f);
    EXPECT_FLOAT_EQ(camera.GetAspect(), 2.0f);
    Matrix4x4f expected;
    expected.SetOrtho(-4, 4, -2, 2, 0.3f, 1000.0f);
    EXPECT_TRUE(CompareApproximately(camera.GetProjectionMatrix(), expected, 1e-6f));
    // The render manager outlives the test, so the square window is put back for the cases that
    // follow.
    GetRenderManager().SetWindowRect(Rectf(0, 0, 128, 128));
}

// SetAspect detaches the aspect from the window: 3 stays 3 although the window turns to 200 x 100.
// ResetAspect takes the window's 2 at once and attaches it again, so the last change to a square
// window gives 1 without another reset.
TEST_F(CameraTest, AnExplicitAspectIgnoresWindowChangesUntilReset)
{
    GetRenderManager().SetWindowRect(Rectf(0, 0, 128, 128));
    Camera& camera = MakeCamera();
    camera.SetAspect(3.0f);
    GetRenderManager().SetWindowRect(Rectf(0, 0, 200, 100));
    EXPECT_EQ(camera.GetAspect(), 3.0f);
    camera.ResetAspect();
    EXPECT_EQ(camera.GetAspect(), 2.0f);
    GetRenderManager().SetWindowRect(Rectf(0, 0, 128, 128));
    EXPECT_EQ(camera.GetAspect(), 1.0f);
}

// Each refused row breaks one rule while its other values stay usable, so a failure points at that
// rule. All rows run on the same camera, and every property in the table is set anew for each row,
// so nothing carries over from the row before.
TEST_F(CameraTest, InvalidCamerasAreRefusedForRendering)
{
    Camera& camera = MakeCamera();
    const struct
    {
        const char* what;
        Rectf viewport;
        float nearClip, farClip;
        bool orthographic;
        float size, fov;
        bool valid;
    } cases[] = {
        {"default", Rectf(0, 0, 1, 1), 0.3f, 1000, false, 5, 60, true},
        {"viewport right of the screen", Rectf(1, 0, 1, 1), 0.3f, 1000, false, 5, 60, false},
        {"viewport left of the screen", Rectf(-1, 0, 1, 1), 0.3f, 1000, false, 5, 60, false},
        {"zero-width viewport", Rectf(0, 0, 0, 1), 0.3f, 1000, false, 5, 60, false},
        {"far before near", Rectf(0, 0, 1, 1), 10, 5, false, 5, 60, false},
        {"perspective near zero", Rectf(0, 0, 1, 1), 0, 5, false, 5, 60, false},
        {"orthographic near zero", Rectf(0, 0, 1, 1), 0, 5, true, 5, 60, true},
        {"orthographic size zero", Rectf(0, 0, 1, 1), 0.3f, 5, true, 0, 60, false},
        {"field of view zero", Rectf(0, 0, 1, 1), 0.3f, 5, false, 5, 0, false},
    };
    // A viewport at x = 1 or x = -1 with width 1 only touches the screen's edge and has no visible
    // area. A near plane of zero collapses the depth terms of a perspective matrix, but an
    // orthographic one only needs near and far to differ, so the same 0 to 5 range is refused in
    // one mode and accepted in the other.
    for (const auto& c : cases)
    {
        camera.SetNormalizedViewportRect(c.viewport);
        camera.SetNearClipPlane(c.nearClip);
        camera.SetFarClipPlane(c.farClip);
        camera.SetOrthographic(c.orthographic);
        camera.SetOrthographicSize(c.size);
        camera.SetFieldOfView(c.fov);
        EXPECT_EQ(camera.IsValidToRender(), c.valid) << c.what;
    }
}

// Both planes start at zero, the degenerate case. The near plane must come out at 0.01, and the
// far plane is held only to a lower bound of 0.02, which keeps it beyond the near one.
TEST_F(CameraTest, ConsistencyRaisesANearPlaneOfZero)
{
    Camera& camera = MakeCamera();
    camera.SetNearClipPlane(0.0f);
    camera.SetFarClipPlane(0.0f);
    camera.CheckConsistency();
    EXPECT_FLOAT_EQ(camera.GetNear(), 0.01f);
    EXPECT_GE(camera.GetFar(), 0.02f);
}

// With an explicit matrix, near and far are recovered from the matrix itself; the camera's own
// plane settings keep their values and count again after the reset, hence 0.3 at the end. The far
// plane's tolerance is wider because recovering a distant plane subtracts nearly equal numbers,
// which magnifies rounding.
TEST_F(CameraTest, AnExplicitProjectionGivesItsOwnNearAndFar)
{
    Camera& camera = MakeCamera();
    Matrix4x4f projection;
    projection.SetPerspective(60.0f, 1.0f, 0.5f, 50.0f);
    camera.SetProjectionMatrix(projection);
    EXPECT_NEAR(camera.GetProjectionNear(), 0.5f, 1e-4f);
    EXPECT_NEAR(camera.GetProjectionFar(), 50.0f, 1e-2f);
    camera.ResetProjectionMatrix();
    EXPECT_FLOAT_EQ(camera.GetProjectionNear(), 0.3f);
}

// The pixel (64, 64) is the middle of the 128 x 128 window, so the ray runs straight ahead. Its
// origin is on the near plane, 0.3 in front of the camera, and not at the camera's position.
TEST_F(CameraTest, ScreenPointToRayStartsAtTheNearPlane)
{
    GetRenderManager().SetWindowRect(Rectf(0, 0, 128, 128));
    Camera& camera = MakeCamera();
    camera.ResetAspect();
    const CameraRay ray = camera.ScreenPointToRay(Vector2f(64, 64));
    ExpectNear(ray.origin, Vector3f(0, 0, 0.3f), "origin");
    ExpectNear(ray.direction, Vector3f(0, 0, 1), "direction");
}

// The edges are rounded and the size is their difference; the size is not rounded by itself. In
// the first row x runs from 0.4 to 10.6, rounded 0 to 11, width 11, and y from 0.6 to 10.8,
// rounded 1 to 11, height 10, although both sizes are 10.2.
TEST_F(CameraTest, RectfToRectIntRoundsEdges)
{
    const struct
    {
        Rectf in;
        RectInt out;
    } cases[] = {
        {Rectf(0.4f, 0.6f, 10.2f, 10.2f), RectInt{0, 1, 11, 10}},
        {Rectf(-5, -5, 2, 2), RectInt{-5, -5, 5, 5}},
        {Rectf(1.5f, 2.5f, 3.0f, 3.0f), RectInt{2, 3, 3, 3}},
    };
    // Halves round up: 1.5 becomes 2 and 2.5 becomes 3. The rect wholly below zero is expected to
    // end at 0, giving size 5 from -5, where its own far edge is at -3.
    for (const auto& c : cases)
        EXPECT_EQ(RectfToRectInt(c.in), c.out) << c.in.x << " " << c.in.y;
}

TEST_F(CameraTest, LightRangeSignsAndFalloff)
{
    const float signs[] = {0.0f, 1000.0f, -1000.0f};
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(LightRangeSignTable(i), signs[i]) << i;
    EXPECT_EQ(LightFalloff(1.0f), 0.0f);
    // The argument is the squared distance divided by the squared range. Without the fade the
    // falloff is 1 / (1 + 25 * x), so 0.5 gives 1 / 13.5.
    EXPECT_FLOAT_EQ(LightFalloff(0.5f), 1.0f / 13.5f);
    // Just below 0.8 x 0.8 no fade applies; beyond the range nothing is left.
    EXPECT_FLOAT_EQ(LightFalloff(0.63f), 1.0f / (1.0f + 25.0f * 0.63f));
    // Past 0.64 a fade pulls the value below the plain curve, which would be 1 / 23.5 here. It
    // reaches exactly zero at 1, so a light ends at its range without a visible step.
    EXPECT_LT(LightFalloff(0.9f), 1.0f / (1.0f + 25.0f * 0.9f));
    EXPECT_EQ(LightFalloff(1.5f), 0.0f);
}

// The translation the full-screen and pixel projections get on the back
// buffer of a 100 x 50 viewport, with and without the half-texel shift.
TEST_F(CameraTest, HalfTexelOffsetMovesProjectionsByHalfAPixel)
{
    GfxDeviceRecording device(true);
    // The global device points at a local object from here on, so it has to be cleared before the
    // test returns.
    SetGfxDevice(&device);
    device.SetViewport(RectInt{0, 0, 100, 50});
    const struct
    {
        const char* what;
        // The last flag has two meanings, after the function it is passed to: the full-screen
        // projection drops the shift when it is true, the pixel projection turns the shift's y
        // around.
        bool uses, pixel, noOffsetOrNegateY;
        float x, y;
    } cases[] = {
        {"full screen", true, false, false, -1.01f, -0.98f},
        {"full screen without the offset", true, false, true, -1.0f, -1.0f},
        {"full screen, device without it", false, false, false, -1.0f, -1.0f},
        {"pixels", true, true, false, -1.01f, -0.98f},
        {"pixels, y negated", true, true, true, -1.01f, -1.02f},
        {"pixels, device without it", false, true, false, -1.0f, -1.0f},
    };
    // Clip space is 2 wide, so half a pixel is 1 / 100 = 0.01 in x and 1 / 50 = 0.02 in y. From
    // the base translation of -1 this gives -1.01 and -0.98, or -1.02 with y negated.
    for (const auto& c : cases)
    {
        device.SetUsesHalfTexelOffset(c.uses);
        if (c.pixel)
            LoadPixelMatrix(Rectf(0, 0, 100, 50), device, true, c.noOffsetOrNegateY);
        else
            LoadFullScreenOrthoMatrix(c.noOffsetOrNegateY, device);
        const Matrix4x4f& projection = device.GetProjectionMatrix();
        EXPECT_NEAR(projection.Get(0, 3), c.x, 1e-5f) << c.what;
        EXPECT_NEAR(projection.Get(1, 3), c.y, 1e-5f) << c.what;
        // The shift must leave the scale alone: 2 / 100 = 0.02 maps pixels, and 2 maps a 0 to 1
        // range onto clip space.
        EXPECT_FLOAT_EQ(projection.Get(0, 0), c.pixel ? 0.02f : 2.0f) << c.what;
    }
    Matrix4x4f unchanged;
    // The shift stays switched on in the recording device, so the zero translation below comes
    // from the missing global device and not from the setting.
    device.SetUsesHalfTexelOffset(true);
    SetGfxDevice(nullptr);
    ApplyHalfTexelOffset(false, unchanged);
    EXPECT_EQ(unchanged.Get(0, 3), 0.0f) << "no device, no shift";
}

// Lower depth renders first, and equal depths keep the order in which the cameras were added.
// Depths 1, -1 and 1 for a, b and c therefore give b, a, c.
TEST_F(CameraTest, CamerasRenderInDepthOrderAndEqualDepthsInAddingOrder)
{
    Camera& a = MakeCamera();
    Camera& b = MakeCamera();
    Camera& c = MakeCamera();
    a.SetDepth(1.0f);
    b.SetDepth(-1.0f);
    c.SetDepth(1.0f);
    const std::vector<Camera*>& cameras = GetRenderManager().GetScreenCameras();
    // Stops the test before the indexing below if the list has another size.
    ASSERT_EQ(cameras.size(), 3u);
    EXPECT_EQ(cameras[0], &b);
    EXPECT_EQ(cameras[1], &a);
    EXPECT_EQ(cameras[2], &c);
    // Disabling takes a camera off the list at once when no walk is running.
    c.SetEnabled(false);
    EXPECT_EQ(GetRenderManager().GetScreenCameras().size(), 2u);
}

namespace
{
// Disables another camera from its own render, as a script may.
class CameraSwitchServices : public RenderLoopServices
{
public:
    bool DescribeMaterial(int32_t id, RenderMaterialInfo& out) override
    {
        out = RenderMaterialInfo();
        out.materialID = id;
        return true;
    }
    bool SetPass(const QueuedObject&, int) override { return true; }
    void DrawObject(const QueuedObject&) override {}
    void DrawSkybox(Camera& camera, int32_t) override
    {
        rendered.push_back(&camera);
        if (toDisable != nullptr)
        {
            // Runs inside RenderCameras, so this removal happens during the walk. The current
            // camera is read straight afterwards, because later steps of the walk may change it.
            toDisable->SetEnabled(false);
            currentAfter = GetRenderManager().GetCurrentCamera();
            // Cleared so that the switch happens once, and a test may re-enable the camera without
            // it being disabled again.
            toDisable = nullptr;
        }
    }
    std::vector<Camera*> rendered;
    Camera* toDisable = nullptr;
    Camera* currentAfter = nullptr;
};
} // namespace

// The depth of 1 puts the second camera after the first, so it is still waiting when the first
// one's sky disables it. It must not render, and once the walk is over it must be gone from the
// list.
TEST_F(CameraTest, ACameraDisabledDuringTheWalkIsSkippedAndLeavesAfterIt)
{
    CameraSwitchServices services;
    SetRenderLoopServices(&services);
    Camera& first = MakeCamera();
    Camera& second = MakeCamera();
    GiveSky(first);
    GiveSky(second);
    second.SetDepth(1.0f);
    services.toDisable = &second;
    GetRenderManager().RenderCameras();
    // The services are a local object; the render loop must not keep the pointer after the test.
    SetRenderLoopServices(nullptr);
    EXPECT_EQ(services.rendered, (std::vector<Camera*>{&first}));
    EXPECT_EQ(GetRenderManager().GetScreenCameras(), (std::vector<Camera*>{&first}));
}

// Removing the current camera makes the first other screen camera current,
// also during the walk, where the removed one is still listed until its end.
TEST_F(CameraTest, RemovingTheCurrentCameraMakesTheFirstOtherScreenCameraCurrent)
{
    Camera& first = MakeCamera();
    Camera& second = MakeCamera();
    GiveSky(first);
    GiveSky(second);
    second.SetDepth(1.0f);
    RenderManager& manager = GetRenderManager();
    // Three removals outside a walk: of a camera that is not current, which changes nothing; of
    // the current one, which hands over to the other; and of the last one, which leaves no current
    // camera.
    manager.SetCurrentCamera(&second);
    first.SetEnabled(false);
    EXPECT_EQ(manager.GetCurrentCamera(), &second) << "not the current one: unchanged";
    first.SetEnabled(true);
    manager.SetCurrentCamera(&first);
    first.SetEnabled(false);
    EXPECT_EQ(manager.GetCurrentCamera(), &second);
    second.SetEnabled(false);
    EXPECT_EQ(manager.GetCurrentCamera(), nullptr) << "no screen camera left";
    // Both cameras return to the list, and depth still puts the first one in front for the walk
    // below.
    first.SetEnabled(true);
    second.SetEnabled(true);

    CameraSwitchServices services;
    SetRenderLoopServices(&services);
    // The first camera disables itself while rendering. The replacement must be the second,
    // although the first is still listed at that moment, and the walk must go on to render the
    // second.
    services.toDisable = &first;
    manager.RenderCameras();
    SetRenderLoopServices(nullptr);
    EXPECT_EQ(services.currentAfter, &second) << "the walk's first camera removing itself";
    EXPECT_EQ(services.rendered, (std::vector<Camera*>{&first, &second}));
    EXPECT_EQ(manager.GetScreenCameras(), (std::vector<Camera*>{&second}));
    // Leaves no current camera behind in the shared manager.
    manager.SetCurrentCamera(nullptr);
}

// The source's settings are moved away from those of a new camera, so a field that CopyFrom skips
// shows as a difference. Position and layer belong to the game object and its transform, which
// means the copy changes more than the camera component.
TEST_F(CameraTest, CopyFromTakesPlacementAndSettingsButNotTheHDRWish)
{
    Camera& source = MakeCamera(Vector3f(4, 5, 6));
    source.GetGameObject().SetLayer(9);
    source.SetFieldOfView(35.0f);
    source.SetOrthographic(true);
    source.SetOrthographicSize(3.0f);
    source.SetNearClipPlane(0.7f);
    source.SetFarClipPlane(70.0f);
    source.SetDepth(4.0f);
    source.SetCullingMask(0x0Fu);
    source.SetLayerCullDistance(3, 12.0f);
    source.SetLayerCullSpherical(true);
    source.SetOcclusionCulling(false);
    source.SetReplacementShader(42, "RenderType");
    source.SetHDR(true);
    Camera& copy = MakeCamera();
    copy.CopyFrom(source);

    ExpectNear(copy.GetWorldPosition(), Vector3f(4, 5, 6), "position");
    EXPECT_EQ(copy.GetGameObject().GetLayer(), 9u);
    EXPECT_FLOAT_EQ(copy.GetFieldOfView(), 35.0f);
    EXPECT_TRUE(copy.GetOrthographic());
    EXPECT_FLOAT_EQ(copy.GetOrthographicSize(), 3.0f);
    EXPECT_FLOAT_EQ(copy.GetNear(), 0.7f);
    EXPECT_FLOAT_EQ(copy.GetFar(), 70.0f);
    EXPECT_FLOAT_EQ(copy.GetDepth(), 4.0f);
    EXPECT_EQ(copy.GetCullingMask(), 0x0Fu);
    EXPECT_FLOAT_EQ(copy.GetLayerCullDistances()[3], 12.0f);
    EXPECT_TRUE(copy.GetLayerCullSpherical());
    EXPECT_FALSE(copy.GetOcclusionCulling());
    EXPECT_EQ(copy.GetReplacementShaderID(), 42);
    EXPECT_EQ(copy.GetReplacementTag(), "RenderType");
    // HDR is on in the source, so false here shows it was left out on purpose of the copy.
    EXPECT_FALSE(copy.GetHDR());
    // The copy's view follows its own, moved transform.
    ExpectNear(copy.GetWorldToCameraMatrix().MultiplyPoint3(Vector3f(4, 5, 7)), Vector3f(0, 0, -1), "view of the copy");
}

// The saved state holds the matrices together with flags telling which ones are derived from the
// camera's settings and transform. Setting a projection makes the skybox projection explicit as
// well, while the view stays implicit.
TEST_F(CameraTest, ARestoredMatrixStateBringsBackExplicitMatrices)
{
    Camera& camera = MakeCamera();
    Matrix4x4f projection;
    projection.SetPerspective(40.0f, 1.0f, 1.0f, 10.0f);
    camera.SetProjectionMatrix(projection);
    CameraMatrixState saved;
    camera.SaveMatrixState(saved);
    EXPECT_FALSE(saved.implicitProjection);
    EXPECT_FALSE(saved.implicitSkyboxProjection);
    EXPECT_TRUE(saved.implicitWorldToCamera);

    // Turns both choices around, implicit projection and explicit view, so the restore has to
    // change each of them back.
    camera.ResetProjectionMatrix();
    Matrix4x4f view;
    view.SetTranslate(Vector3f(0, 0, -5));
    camera.SetWorldToCameraMatrix(view);
    camera.RestoreMatrixState(saved);
    EXPECT_TRUE(CompareApproximately(camera.GetProjectionMatrix(), projection, 1e-6f));
    EXPECT_TRUE(camera.IsImplicitWorldToCameraMatrix());
    // The view follows the transform again: the point one ahead is at -1, where the discarded
    // translation by -5 would have put it at -4.
    ExpectNear(camera.GetWorldToCameraMatrix().MultiplyPoint3(Vector3f(0, 0, 1)), Vector3f(0, 0, -1), "implicit view again");
    EXPECT_NEAR(camera.GetProjectionNear(), 1.0f, 1e-4f);
}

TEST_F(CameraTest, ExplicitTargetSurfacesGiveThePixelRectUntilTheBackBufferReturns)
{
    GetRenderManager().SetWindowRect(Rectf(10, 20, 128, 128));
    Camera& camera = MakeCamera();
    // The left half of the target. On a 64 x 32 surface this is 32 x 32 with aspect 1; in the 128
    // x 128 window it is 64 x 128 with aspect 0.5.
    camera.SetNormalizedViewportRect(Rectf(0, 0, 0.5f, 1));
    RenderSurfaceBase colors[2];
    colors[0].width = colors[1].width = 64;
    colors[0].height = colors[1].height = 32;
    // Twelve handles offered, so the clamp to eight is what the camera reads.
    RenderSurfaceBase* handles[12] = {&colors[0], &colors[1], &colors[0], &colors[1], &colors[0], &colors[1],
                                      &colors[0], &colors[1], &colors[0], &colors[1], &colors[0], &colors[1]};
    RenderSurfaceBase depth;
    camera.SetTargetBuffers(nullptr, 12, handles, &depth, nullptr);
    EXPECT_EQ(camera.GetTargetColorBufferCount(), 8) << "at most eight colour targets";
    camera.SetTargetBuffers(nullptr, 2, handles, &depth, nullptr);
    EXPECT_EQ(camera.GetTargetColorBufferCount(), 2);
    EXPECT_EQ(camera.GetTargetColorBuffer(1), &colors[1]);
    // The earlier call with twelve handles had filled this slot; beyond the current count it must
    // read as null, not as the old surface.
    EXPECT_EQ(camera.GetTargetColorBuffer(2), nullptr);
    EXPECT_EQ(camera.GetTargetDepthBuffer(), &depth);
    const Rectf surfaceRect = camera.GetPixelRect();
    EXPECT_EQ(surfaceRect, Rectf(0, 0, 32, 32)) << "surface targets have origin 0";
    EXPECT_FLOAT_EQ(camera.GetAspect(), 1.0f);

    // A null texture means the back buffer: the count falls to one, and the window's origin (10,
    // 20) comes back into the pixel rect.
    camera.SetTargetTexture(nullptr);
    EXPECT_EQ(camera.GetTargetColorBufferCount(), 1);
    EXPECT_EQ(camera.GetPixelRect(), Rectf(10, 20, 64, 128));
    EXPECT_FLOAT_EQ(camera.GetAspect(), 0.5f);
    GetRenderManager().SetWindowRect(Rectf(0, 0, 128, 128));
}

// The limit is the smaller of far plane and shadow distance: 150 for 1000 and 150, but 40 for 40
// and 150.
TEST_F(CameraTest, FarPlaneLimitedByTheShadowDistance)
{
    Camera& camera = MakeCamera();
    QualitySettings* settings = static_cast<QualitySettings*>(Object::Produce(ClassID::QualitySettings));
    settings->Reset();
    QualitySettings& quality = *settings;
    // The slot in the manager context is global, so its content is kept and put back before the
    // temporary settings are destroyed.
    Object* savedQuality = GetManagerFromContext(ManagerContext::kQualitySettings);
    SetManagerPtrInContext(ManagerContext::kQualitySettings, settings);
    const struct
    {
        float farClip, shadowDistance, expected;
    } cases[] = {{1000.0f, 150.0f, 150.0f}, {40.0f, 150.0f, 40.0f}};
    for (const auto& c : cases)
    {
        camera.SetFarClipPlane(c.farClip);
        quality.SetShadowDistance(c.shadowDistance);
        EXPECT_FLOAT_EQ(camera.GetFarClipPlaneLimited(), c.expected) << c.farClip;
    }
    SetManagerPtrInContext(ManagerContext::kQualitySettings, savedQuality);
    DestroyObjectWithChecks(settings, true);
    camera.SetFarClipPlane(1000.0f);
    // Relies on the context having held no quality settings when the test began, since that
    // earlier pointer is now back in place.
    EXPECT_FLOAT_EQ(camera.GetFarClipPlaneLimited(), 1000.0f) << "no quality settings: the far plane";
}

TEST_F(CameraTest, ACameraForADisplayThePlatformLacksDisablesItself)
{
    static const DisplayServices noDisplays = [] {
        DisplayServices services;
        services.getDisplayCount = [] { return 0; };
        return services;
    }();
    // The services must be in place while the camera is made, because it looks for its display
    // when it becomes active. Clearing them afterwards does not bring it back; it stays disabled
    // until SetEnabled is called again.
    SetDisplayServices(&noDisplays);
    Camera& camera = MakeCamera();
    SetDisplayServices(nullptr);
    EXPECT_FALSE(camera.GetEnabled());
    EXPECT_FALSE(camera.IsAddedToManager());

    camera.SetEnabled(true);
    EXPECT_TRUE(camera.GetEnabled()) << "without a shell the main display is there";
    EXPECT_TRUE(camera.IsAddedToManager());
}
