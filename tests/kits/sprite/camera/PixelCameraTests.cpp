/*
 * Checks the pixel camera's arithmetic against a fake engine view whose screen size, platform and
 * orientation a test can set. The camera reads the size from the view, picks a resolution
 * override, derives scale and offset from it and writes a projection back, which the view then
 * uses to turn world points into screen pixels. The native size is 960 x 640 at 100 pixels to a
 * unit, so an unscaled screen covers 9.6 x 6.4 units. Zoom, inherited settings, camera lookup by
 * layer and anchors are tested on the same fixture.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "kits/sprite/camera/vexoCameraAnchor.h"
#include "kits/sprite/vexoKitLog.h"

namespace PixelCameraTestsFile
{
using namespace VexoKit;

// Engine camera made of plain fields, which tests set as input and read back as output. It starts
// in perspective, so a test can see the pixel camera switch it to orthographic.
struct FakeCameraView : vexoEngineCameraView
{
    int width = 960, height = 640;
    Rect rect = Rect(0, 0, 1, 1);
    bool ortho = false;
    float fov = 60.0f;
    Matrix4x4 projection = Matrix4x4::identity();
    int projectionWrites = 0;
    // All bits set: the camera sees every layer until a test narrows the mask.
    int cullingMask = -1;

    int PixelWidth() override { return width; }
    int PixelHeight() override { return height; }
    Rect ViewportRect() override { return rect; }
    void SetViewportRect(const Rect& r) override { rect = r; }
    bool Orthographic() override { return ortho; }
    void SetOrthographic(bool value) override { ortho = value; }
    float FieldOfView() override { return fov; }
    void SetFieldOfView(float value) override { fov = value; }
    float Aspect() override { return static_cast<float>(width) / height; }
    float NearClipPlane() override { return 0.3f; }
    float FarClipPlane() override { return 1000.0f; }
    Matrix4x4 ProjectionMatrix() override { return projection; }
    void SetProjectionMatrix(const Matrix4x4& m) override
    {
        projection = m;
        ++projectionWrites;
    }
    void ResetProjectionMatrix() override {}
    int CullingMask() override { return cullingMask; }
    void SetTransparencySortMode(int32_t) override {}
    // With these starting values the projection is neither shifted nor turned.
    int32_t hideFlags = 0, platform = 13, orientation = 1;
    void SetHideFlags(int32_t flags) override { hideFlags = flags; }
    int32_t RuntimePlatform() override { return platform; }
    int32_t ScreenOrientation() override { return orientation; }

    // The screen pixel a world point lands on through the projection.
    Vector2 ToPixel(float x, float y) const
    {
        // The camera looks down negative z, so -1 puts the point in front of it. The projected
        // range of -1 to 1 is then stretched over 0 to the screen size.
        Vector3 ndc = projection.MultiplyPoint(Vector3(x, y, -1.0f));
        return Vector2((ndc.x + 1.0f) * 0.5f * width, (ndc.y + 1.0f) * 0.5f * height);
    }
};

// The log sink captures nothing and reaches the running test's log through this pointer, which is
// cleared only after the old sink is back.
std::vector<std::string>* s_CameraLog = nullptr;

struct PixelCameraFixture : testing::Test
{
    FakeCameraView view;
    vexoCamera camera{&view};
    std::vector<std::string> log;
    VexoLogSink saved = nullptr;

    void SetUp() override
    {
        s_CameraLog = &log;
        saved = SetVexoLogSink([](const std::string& m) { s_CameraLog->push_back(m); });
        camera.version = vexoCamera::CURRENT_VERSION;
        // Puts the world origin on the lower left corner of the native area, which lets the
        // expected extents start at 0.
        camera.cameraSettings.orthographicOrigin = vexoCameraSettings::OrthographicOrigin::BottomLeft;
    }
    void TearDown() override
    {
        SetVexoLogSink(saved);
        s_CameraLog = nullptr;
    }
    // The size goes in first, because UpdateCameraMatrix reads it from the view.
    void Show(int w, int h)
    {
        view.width = w;
        view.height = h;
        camera.UpdateCameraMatrix();
    }
};

void ExpectRect(const Rect& r, float x, float y, float w, float h)
{
    EXPECT_NEAR(r.x(), x, 1e-4f);
    EXPECT_NEAR(r.y(), y, 1e-4f);
    EXPECT_NEAR(r.width(), w, 1e-4f);
    EXPECT_NEAR(r.height(), h, 1e-4f);
}

TEST_F(PixelCameraFixture, MapsNativePixelsAtThreeScreenSizes)
{
    // At 1136 x 640 the scale stays 1 and the spare width is split: (960 - 1136) / 2 = -88 pixels,
    // or 0.88 units a side. At 1024 x 768 the scale is 1024 / 960, the native height takes up
    // 682.67 pixels, and (682.67 - 768) / 2 = -42.67 is rounded to -43 whole pixels. The extents
    // divide by the scale again, hence the factor 960 / 1024.
    struct Case
    {
        int w, h;
        float scale;
        Vector2 offset;
        Rect extents;
    } cases[] = {
        {960, 640, 1.0f, Vector2(0, 0), Rect(0, 0, 9.6f, 6.4f)},
        {1136, 640, 1.0f, Vector2(-88, 0), Rect(-0.88f, 0, 11.36f, 6.4f)},
        {1024, 768, 1024.0f / 960.0f, Vector2(0, -43), Rect(0, -0.43f * 960.0f / 1024.0f, 9.6f, 7.68f * 960.0f / 1024.0f)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.w);
        Show(c.w, c.h);
        const vexoCameraResolutionOverride* o = camera.CurrentResolutionOverride();
        ASSERT_NE(o, nullptr);
        Vector2 scale = camera.GetScaleForOverride(&camera, o, float(c.w), float(c.h));
        EXPECT_FLOAT_EQ(scale.x, c.scale);
        Vector2 offset = camera.GetOffsetForOverride(&camera, o, scale, float(c.w), float(c.h));
        EXPECT_FLOAT_EQ(offset.x, c.offset.x);
        EXPECT_FLOAT_EQ(offset.y, c.offset.y);
        ExpectRect(camera.ScreenExtents(), c.extents.x(), c.extents.y(), c.extents.width(), c.extents.height());
        // World origin on the native area's corner: -offset pixels in.
        Vector2 origin = view.ToPixel(0, 0);
        EXPECT_NEAR(origin.x, -c.offset.x, 1e-2f);
        EXPECT_NEAR(origin.y, -c.offset.y, 1e-2f);
        // One native pixel (0.01 units) is `scale` screen pixels.
        Vector2 step = view.ToPixel(1.0f, 1.0f);
        // One unit is 100 native pixels, so at 1024 x 768 it covers about 106.67 screen pixels.
        EXPECT_NEAR(step.x - origin.x, 100.0f * c.scale, 1e-2f);
        EXPECT_NEAR(step.y - origin.y, 100.0f * c.scale, 1e-2f);
        EXPECT_TRUE(view.ortho);
    }
    ExpectRect(camera.NativeScreenExtents(), 0, 0, 9.6f, 6.4f);
    Show(1136, 640);
    EXPECT_NEAR(camera.ScreenOffset().x, -0.88f, 1e-5f);
}

TEST_F(PixelCameraFixture, CentredOriginAtAnOddSizeKeepsTheOriginMidScreen)
{
    camera.cameraSettings.orthographicOrigin = vexoCameraSettings::OrthographicOrigin::Center;
    Show(1001, 667);
    Vector2 origin = view.ToPixel(0, 0);
    // Half of 1001 is 500.5: the centred origin stays on the true middle and is not rounded to a
    // whole pixel.
    EXPECT_NEAR(origin.x, 500.5f, 1e-2f);
    EXPECT_NEAR(origin.y, 333.5f, 1e-2f);
    ExpectRect(camera.NativeScreenExtents(), -4.8f, -3.2f, 9.6f, 6.4f);
    // Taken after the first update, so an equal count shows that the second one wrote nothing.
    int writes = view.projectionWrites;
    camera.UpdateCameraMatrix();
    EXPECT_EQ(view.projectionWrites, writes) << "an unchanged projection is not written again";
}

TEST_F(PixelCameraFixture, ScaleModesAndMatching)
{
    vexoCameraResolutionOverride o;
    o.autoScaleMode = vexoCameraResolutionOverride::AutoScaleMode::ClosestMultipleOfTwo;
    // Each ratio goes down to a power of two: 2304 / 960 = 2.4 gives 2, 720 / 960 = 0.75 gives
    // 0.5, and 288 / 960 = 0.3 gives 0.25.
    EXPECT_FLOAT_EQ(camera.GetScaleForOverride(&camera, &o, 2304, 1536).x, 2.0f);
    EXPECT_FLOAT_EQ(camera.GetScaleForOverride(&camera, &o, 720, 480).x, 0.5f);
    EXPECT_FLOAT_EQ(camera.GetScaleForOverride(&camera, &o, 288, 192).x, 0.25f);
    o.autoScaleMode = vexoCameraResolutionOverride::AutoScaleMode::StretchToFit;
    // Each axis gets its own ratio, 1920 / 960 = 2 and 640 / 640 = 1. Fill, further down, takes
    // the larger of the two.
    Vector2 stretch = camera.GetScaleForOverride(&camera, &o, 1920, 640);
    EXPECT_FLOAT_EQ(stretch.x, 2.0f);
    EXPECT_FLOAT_EQ(stretch.y, 1.0f);
    o.autoScaleMode = vexoCameraResolutionOverride::AutoScaleMode::Fill;
    EXPECT_FLOAT_EQ(camera.GetScaleForOverride(&camera, &o, 1920, 640).x, 2.0f);

    vexoCameraResolutionOverride aspect;
    aspect.matchBy = vexoCameraResolutionOverride::MatchByType::AspectRatio;
    EXPECT_TRUE(aspect.Match(1024, 768));
    // Only the proportion counts: 2048 x 1536 is 4:3 like 1024 x 768, whereas 1136 / 640 is 1.775.
    EXPECT_TRUE(aspect.Match(2048, 1536));
    EXPECT_FALSE(aspect.Match(1136, 640));

    // A wildcard first hides every later entry; no match maps 1:1.
    vexoCameraResolutionOverride exact;
    exact.width = 1024;
    exact.height = 768;
    camera.resolutionOverride.push_back(exact);
    view.width = 1024;
    view.height = 768;
    EXPECT_EQ(camera.CurrentResolutionOverride(), &camera.resolutionOverride[0]);
    camera.resolutionOverride.erase(camera.resolutionOverride.begin());
    EXPECT_EQ(camera.CurrentResolutionOverride(), &camera.resolutionOverride[0]);
    // 800 x 768 fits none of the entries left. The camera then shows one native pixel per screen
    // pixel, 800 / 100 = 8 units across.
    view.width = 800;
    EXPECT_EQ(camera.CurrentResolutionOverride(), nullptr);
    Show(800, 768);
    ExpectRect(camera.ScreenExtents(), 0, 0, 8.0f, 7.68f);
}

TEST_F(PixelCameraFixture, ZoomIsFlooredAndAStoredZeroDoesNotDivide)
{
    camera.set_zoomScale(2.0f);
    // The scale is the inverse of the factor: 1 / 2 = 0.5.
    EXPECT_FLOAT_EQ(camera.ZoomFactor(), 0.5f);
    camera.SetZoomFactor(0.0f);
    EXPECT_FLOAT_EQ(camera.ZoomFactor(), 0.01f);
    // Writes the field directly, past the setter's floor of 0.01, as stored data could. The update
    // has to apply the floor itself: 9.6 / 0.01 = 960 units.
    camera.zoomFactor = 0.0f;
    Show(960, 640);
    EXPECT_TRUE(std::isfinite(camera.ScreenExtents().width()));
    EXPECT_NEAR(camera.ScreenExtents().width(), 960.0f, 1e-2f);
}

TEST_F(PixelCameraFixture, SettingsRootFollowsInheritanceAndBreaksLoops)
{
    FakeCameraView otherView;
    vexoCamera other(&otherView);
    other.version = 1;
    other.nativeResolutionHeight = 320;
    EXPECT_EQ(camera.SettingsRoot(), &camera);
    // A camera told to inherit from itself counts as its own root.
    camera.SetInheritConfig(&camera);
    EXPECT_EQ(camera.SettingsRoot(), &camera);
    camera.SetInheritConfig(&other);
    EXPECT_EQ(camera.SettingsRoot(), &other);
    other.SetInheritConfig(&camera);
    camera.SetInheritConfig(nullptr);
    camera.SetInheritConfig(&other);
    // The two cameras now inherit from each other. The walk has to stop, give back the camera it
    // was asked about and log the loop once.
    EXPECT_EQ(camera.SettingsRoot(), &camera);
    ASSERT_EQ(log.size(), 1u);
    EXPECT_NE(log[0].find("loop"), std::string::npos);
    other.SetInheritConfig(nullptr);
}

TEST_F(PixelCameraFixture, LayersPickTheFirstCameraThatWokeAndOldDataUpgrades)
{
    FakeCameraView secondView;
    vexoCamera second(&secondView);
    // The second camera's version is left unset, so its Awake upgrades it and logs the name; the
    // fixture's camera is already current and logs nothing.
    second.objectName = "Second";
    camera.Awake();
    second.Awake();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0], "info: vexoCamera 'Second' - Upgraded from version 0");
    EXPECT_EQ(second.cameraSettings.orthographicPixelsPerMeter, 1.0f);
    EXPECT_EQ(vexoCamera::CameraForLayer(5), &camera);
    // Leaves the first camera layer 4 alone, so layer 5 falls to the second.
    view.cullingMask = 1 << 4;
    EXPECT_EQ(vexoCamera::CameraForLayer(5), &second);
    // 36 is 32 + 4, and its low five bits give layer 4.
    EXPECT_EQ(vexoCamera::CameraForLayer(36), &camera) << "the layer's low five bits";
    // Cameras are looked up in state shared by all of them, so both are taken out before they go
    // out of scope.
    camera.OnDestroy();
    second.OnDestroy();
    EXPECT_EQ(vexoCamera::CameraForLayer(4), nullptr);
}

// The platforms whose pixel centres sit on the corners shift by half a
// pixel; a landscape phone of the platform that turns the picture itself
// turns the projection; an upgrade hides the engine camera.
TEST_F(PixelCameraFixture, PlatformsShiftOrTurnTheProjection)
{
    Show(960, 640);
    const Vector2 plain = view.ToPixel(1.0f, 1.0f);
    EXPECT_NEAR(plain.x, 100.0f, 1e-3f);
    view.platform = vexoCamera::kWindowsPlayer;
    Show(960, 640);
    const Vector2 shifted = view.ToPixel(1.0f, 1.0f);
    // Half a pixel to the left in x and half a pixel up in y.
    EXPECT_NEAR(shifted.x, 99.5f, 1e-3f);
    EXPECT_NEAR(shifted.y, 100.5f, 1e-3f);

    struct Case
    {
        int32_t orientation;
        float column0Row1; // the turned matrix's (1, 0) term, sin of the angle times the x scale
    };
    for (const Case c : {Case{vexoCamera::kLandscapeLeft, -1.0f}, Case{vexoCamera::kLandscapeRight, 1.0f}, Case{1, 0.0f}})
    {
        view.platform = vexoCamera::kWP8Player;
        view.orientation = c.orientation;
        Show(960, 640);
        // 2 / 960 per pixel times 100 pixels a unit, about 0.2083. A quarter turn moves this term
        // into (1, 0), with its sign given by the direction; the third case is not turned and
        // leaves 0 there.
        const float xScale = 2.0f / 960.0f * 100.0f;
        EXPECT_NEAR(view.projection(1, 0), c.column0Row1 * xScale, 1e-5f) << c.orientation;
    }

    FakeCameraView oldView;
    vexoCamera old(&oldView);
    // The version was never set, so Awake runs the upgrade, and that is what sets the hide flags.
    old.Awake();
    EXPECT_EQ(oldView.hideFlags, vexoCamera::kHideInHierarchyAndInspector);
    old.OnDestroy();
}

TEST_F(PixelCameraFixture, SizeAtDistanceAndCollectionSize)
{
    // The result is the size of one pixel in units, 1 / 100. Without perspective the distance of 5
    // plays no part.
    EXPECT_FLOAT_EQ(camera.GetSizeAtDistance(5), 0.01f);
    camera.cameraSettings.orthographicType = vexoCameraSettings::OrthographicType::OrthographicSize;
    camera.cameraSettings.orthographicSize = 3.2f;
    // The orthographic size is half the height: 2 x 3.2 / 640 is 0.01 again.
    EXPECT_FLOAT_EQ(camera.GetSizeAtDistance(5), 0.01f);
    vexoSpriteCollectionSize size = CollectionSizeForVexoCamera(camera);
    EXPECT_EQ(size.type, vexoSpriteCollectionSize::Type::Explicit);
    EXPECT_FLOAT_EQ(size.height, 640.0f);
    EXPECT_FLOAT_EQ(size.width, 960.0f);
    camera.cameraSettings.projection = vexoCameraSettings::ProjectionType::Perspective;
    camera.cameraSettings.fieldOfView = 90.0f;
    // At 90 degrees the view 320 units away is 2 x 320 x tan 45 = 640 units high, one for each
    // native pixel.
    EXPECT_NEAR(camera.GetSizeAtDistance(320), 1.0f, 1e-5f);
}

TEST_F(PixelCameraFixture, AnchorsPinToExtentsOrScreenPixels)
{
    Show(1136, 640);
    vexoCameraAnchor anchor;
    anchor.SetAnchorPoint(Anchor::LowerRight);
    anchor.offset = Vector2(-20, 0);
    bool local = false;
    Vector3 p = anchor.AnchoredPosition(&camera, 0, 0, 2.0f, local);
    EXPECT_TRUE(local);
    // The right edge lies at -0.88 + 11.36 = 10.48, and the offset of -20 pixels takes off 0.2
    // units. The depth is passed through unchanged.
    EXPECT_NEAR(p.x, 10.28f, 1e-4f);
    EXPECT_NEAR(p.y, 0.0f, 1e-5f);
    EXPECT_FLOAT_EQ(p.z, 2.0f);

    anchor.SetAnchorPoint(Anchor::UpperRight);
    anchor.offset = Vector2(-10, -10);
    // Without a camera the given screen size of 320 x 480 is used, the result is in pixels and not
    // local: 320 - 10 and 480 - 10.
    p = anchor.AnchoredPosition(nullptr, 320, 480, 5.0f, local);
    EXPECT_FALSE(local);
    EXPECT_FLOAT_EQ(p.x, 310.0f);
    EXPECT_FLOAT_EQ(p.y, 470.0f);

    // Older data stores the anchor as a number counted in rows of three from the upper left: 0 is
    // the first, 4 the middle, 8 the last.
    struct Legacy
    {
        int stored;
        Anchor read;
    } legacy[] = {{0, Anchor::UpperLeft}, {8, Anchor::LowerRight}, {4, Anchor::MiddleCenter}};
    for (const Legacy& l : legacy)
    {
        anchor.anchor = l.stored;
        // The stored number wins over the point set here, and once it has been read the old field
        // holds -1, so it is converted only once.
        anchor.SetAnchorPoint(Anchor::LowerLeft);
        EXPECT_EQ(anchor.AnchorPoint(), l.read);
        EXPECT_EQ(anchor.anchor, -1);
    }
}
} // namespace PixelCameraTestsFile
