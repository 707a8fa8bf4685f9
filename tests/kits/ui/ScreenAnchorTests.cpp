/*
 * Checks the components that place or size things by a camera or the screen: anchors, stretches,
 * the orthographic camera and the viewport, plus the picking distance to a rectangle. Two sizes
 * are involved, the render manager's window, which the cameras' screen conversions use, and the
 * kit's screen size override, so tests that need both to agree set both. Components are configured
 * first, then a frame runs them, and the expected places are worked out in pixels.
 */
#include <gtest/gtest.h>

#include "Runtime/Rendering/Camera/RenderManager.h"
#include "kits/ui/UIAnchor.h"
#include "kits/ui/UICamera.h"
#include "kits/ui/WexelMath.h"
#include "tests/kits/ui/UIKitTestSupport.h"

namespace ScreenAnchorTestsFile
{
using namespace UIKitTestSupport;

struct ScreenAnchorTest : UIScene
{
    // The window belongs to the global render manager, not to the test's scene, so it is saved
    // here and put back; otherwise the next test would start with this one's size.
    Rectf savedWindow;
    void SetUp() override
    {
        UIScene::SetUp();
        savedWindow = GetRenderManager().GetWindowRect();
    }
    void TearDown() override
    {
        GetRenderManager().SetWindowRect(savedWindow);
        UIScene::TearDown();
    }
};

TEST_F(ScreenAnchorTest, AnAnchorGoesToTheCameraCornerAndFollowsAResize)
{
    GetRenderManager().SetWindowRect(Rectf(0, 0, 960, 640));
    MakeRootCameraPanel();
    camera->SetOrthographicSize(320.0f);
    GameObject& go = Make("corner");
    UIAnchor* anchor = UIBehaviour::Add<UIAnchor>(go);
    anchor->uiCamera = camera;
    anchor->side = UIAnchor::Side::TopRight;
    anchor->pixelOffset = Vector2(-10, -10);
    UIBehaviour::RunFrame();
    // The window's top right is (960, 640), and the offset of -10 on both axes gives (950, 630).
    // The third value is the screen depth of the world origin, so that the conversion back lands
    // on the plane the anchor stands in.
    const Vector3f expect = camera->ScreenToWorldPoint(Vector3f(950, 630, camera->WorldToScreenPoint(Vector3f(0, 0, 0)).z));
    const Vector3 at = Position(T(go));
    EXPECT_NEAR(at.x, expect.x, 1e-3f);
    EXPECT_NEAR(at.y, expect.y, 1e-3f);
    EXPECT_FALSE(anchor->enabled()) << "runs once";

    // A resize runs it once more, when the UI camera reports it.
    GetRenderManager().SetWindowRect(Rectf(0, 0, 480, 320));
    // Both sizes change, yet the anchor has turned itself off after its one run, so the frame
    // alone leaves it where it was.
    SetScreenSizeOverride(480, 320);
    UIBehaviour::RunFrame();
    EXPECT_NEAR(Position(T(go)).x, at.x, 1e-3f) << "no report, no move";
    // The report is called by hand, and the anchor moves within the call: no frame runs before the
    // new place is read.
    UICamera::onScreenResize();
    const Vector3f after = camera->ScreenToWorldPoint(Vector3f(470, 310, camera->WorldToScreenPoint(Vector3f(0, 0, 0)).z));
    EXPECT_NEAR(Position(T(go)).x, after.x, 1e-3f);
    EXPECT_NEAR(Position(T(go)).y, after.y, 1e-3f);

    // Destroyed, it no longer listens.
    UIBehaviour::Destroy(anchor);
    // The callback tests false when nothing is registered, so the anchor must have removed its
    // handler; one left behind would point at a destroyed component.
    EXPECT_FALSE(UICamera::onScreenResize);
}

TEST_F(ScreenAnchorTest, AnAnchorOnAPanelUsesTheScreenInUIUnits)
{
    SetScreenSizeOverride(2048, 1536);
    MakeRootCameraPanel();
    // The height of 1536 is cut to 768, half a UI unit for each pixel. The screen is then 1024 by
    // 768 units, and its top right corner lies at (512, 384) from the centre.
    root->maximumHeight = 768;
    GameObject& go = Make("corner", root->gameObject());
    UIAnchor* anchor = UIBehaviour::Add<UIAnchor>(go);
    anchor->container = root->gameObject();
    anchor->side = UIAnchor::Side::TopRight;
    UIBehaviour::RunFrame();
    EXPECT_NEAR(LocalPosition(T(go)).x, 512.0f, 1e-2f);
    EXPECT_NEAR(LocalPosition(T(go)).y, 384.0f, 1e-2f);
}

TEST_F(ScreenAnchorTest, StretchKeepsRatiosAndSizesSprites)
{
    MakeRootCameraPanel();
    QuadWidget* box = AddQuad(*root->gameObject(), "box", 0, MakeMaterial("M"), 1600, 900);
    GameObject& fillObject = Make("fill", root->gameObject());
    UIStretch* fill = UIBehaviour::Add<UIStretch>(fillObject);
    fill->container = box->gameObject();
    // For a 4:3 size in a 1600 by 900 box the two factors are 1600 / 4 = 400 and 900 / 3 = 300.
    // Filling takes the larger and overflows in height, 1600 by 1200; fitting takes the smaller,
    // 1200 by 900.
    fill->style = UIStretch::Style::FillKeepingRatio;
    fill->initialSize = Vector2(4, 3);
    GameObject& fitObject = Make("fit", root->gameObject());
    UIStretch* fit = UIBehaviour::Add<UIStretch>(fitObject);
    fit->container = box->gameObject();
    fit->style = UIStretch::Style::FitInternalKeepingRatio;
    fit->initialSize = Vector2(4, 3);
    QuadWidget* bar = AddQuad(*root->gameObject(), "bar", 1, MakeMaterial("N"), 10, 20);
    // On a widget the stretch sets the dimensions, not the transform's scale as on the plain
    // objects above. The width is 1600 * 0.5 - 10 = 790, and the horizontal style leaves the
    // height of 20 alone.
    UIStretch* wide = UIBehaviour::Add<UIStretch>(*bar->gameObject());
    wide->container = box->gameObject();
    wide->style = UIStretch::Style::Horizontal;
    wide->relativeSize = Vector2(0.5f, 1);
    wide->borderPadding = Vector2(10, 10);
    UIBehaviour::RunFrame();
    EXPECT_EQ(LocalScale(T(fillObject)), Vector3(1600, 1200, 1));
    EXPECT_EQ(LocalScale(T(fitObject)), Vector3(1200, 900, 1));
    EXPECT_EQ(bar->width(), 790);
    EXPECT_EQ(bar->height(), 20);
}

TEST_F(ScreenAnchorTest, PickingDistanceToAWorldRectangleIsMeasuredOnTheScreen)
{
    GetRenderManager().SetWindowRect(Rectf(0, 0, 960, 640));
    GameObject& camObject = Make("picking camera");
    AddComponentByName(camObject, "Camera", nullptr);
    Camera* cam = camObject.QueryComponent<Camera>();
    cam->SetOrthographic(true);
    cam->SetOrthographicSize(320.0f); // one unit a pixel, the origin at the screen's centre
    const Vector3 square[4] = {{-10, -10, 5}, {-10, 10, 5}, {10, 10, 5}, {10, -10, 5}};
    // On the screen the square covers 470 to 490 across and 310 to 330 up. The centre is inside
    // and gives 0, x 460 is 470 - 460 = 10 away, and y 345 is 345 - 330 = 15 away.
    EXPECT_EQ(WexelMath::DistanceToRectangle(square, Vector2(480, 320), *cam), 0.0f);
    EXPECT_NEAR(WexelMath::DistanceToRectangle(square, Vector2(460, 320), *cam), 10.0f, 1e-3f);
    EXPECT_NEAR(WexelMath::DistanceToRectangle(square, Vector2(480, 345), *cam), 15.0f, 1e-3f);
}

TEST_F(ScreenAnchorTest, AnOrthoCameraShowsOnePixelAUnitUnlessARootRules)
{
    SetScreenSizeOverride(960, 640);
    GameObject& camObject = Make("pixel camera");
    AddComponentByName(camObject, "Camera", nullptr);
    Camera* cam = camObject.QueryComponent<Camera>();
    UIOrthoCamera* ortho = UIBehaviour::Add<UIOrthoCamera>(camObject);
    UIBehaviour::RunFrame();
    EXPECT_TRUE(cam->GetOrthographic());
    EXPECT_FLOAT_EQ(cam->GetOrthographicSize(), 320.0f);
    // Half of 640 pixels is 320, so the orthographic size, which is half the visible height, drops
    // from 320 to 160.
    cam->SetNormalizedViewportRect(Rectf(0, 0.25f, 1, 0.5f));
    UIBehaviour::RunFrame();
    EXPECT_FLOAT_EQ(cam->GetOrthographicSize(), 160.0f) << "half the viewport's pixel height";
    UIBehaviour::Destroy(ortho);

    // Under a root the root's scaling wins: the ortho camera is turned off.
    MakeRootCameraPanel();
    // The odd value 7 shows that the size of 1 read below was written during the frame and is not
    // simply left over.
    camera->SetOrthographicSize(7.0f);
    UIOrthoCamera* underRoot = UIBehaviour::Add<UIOrthoCamera>(*camera->GetGameObjectPtr());
    UIBehaviour::RunFrame();
    EXPECT_FALSE(underRoot->enabled());
    EXPECT_FLOAT_EQ(camera->GetOrthographicSize(), 1.0f);
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.back(), "UIRoot should not be active at the same time as UIOrthoCamera. Disabling UIOrthoCamera.");
}

TEST_F(ScreenAnchorTest, AViewportFollowsItsTwoMarkers)
{
    SetScreenSizeOverride(960, 640);
    GetRenderManager().SetWindowRect(Rectf(0, 0, 960, 640));
    GameObject& sourceObject = Make("source");
    AddComponentByName(sourceObject, "Camera", nullptr);
    Camera* source = sourceObject.QueryComponent<Camera>();
    source->SetOrthographic(true);
    source->SetOrthographicSize(320.0f);
    // The markers lie in the plane of the camera itself; a near plane behind it keeps that plane
    // within the clip range.
    source->SetNearClipPlane(-10.0f);
    source->SetFarClipPlane(10.0f);
    const float depth = source->WorldToScreenPoint(Vector3f(0, 0, 0)).z;
    GameObject& tl = Make("top left");
    GameObject& br = Make("bottom right");
    const Vector3f tlWorld = source->ScreenToWorldPoint(Vector3f(96, 480, depth));
    const Vector3f brWorld = source->ScreenToWorldPoint(Vector3f(480, 160, depth));
    SetPosition(T(tl), Vector3(tlWorld.x, tlWorld.y, tlWorld.z));
    SetPosition(T(br), Vector3(brWorld.x, brWorld.y, brWorld.z));

    GameObject& viewObject = Make("view");
    AddComponentByName(viewObject, "Camera", nullptr);
    Camera* view = viewObject.QueryComponent<Camera>();
    const Rectf before = view->GetNormalizedViewportRect();
    UIViewport* viewport = UIBehaviour::Add<UIViewport>(viewObject);
    viewport->sourceCamera = source;
    viewport->fullSize = 2.0f;
    viewport->topLeft = static_cast<Transform*>(tl.GetTransform());
    UIBehaviour::RunFrame();
    EXPECT_EQ(view->GetNormalizedViewportRect(), before) << "one marker is not enough";

    viewport->bottomRight = static_cast<Transform*>(br.GetTransform());
    UIBehaviour::RunFrame();
    const Rectf r = view->GetNormalizedViewportRect();
    // The markers stand at pixels (96, 480) and (480, 160) of 960 by 640. The rectangle starts at
    // the lower left, 96 / 960 = 0.1 and 160 / 640 = 0.25, and measures 384 / 960 = 0.4 by 320 /
    // 640 = 0.5.
    EXPECT_NEAR(r.x, 0.1f, 1e-4f);
    EXPECT_NEAR(r.y, 0.25f, 1e-4f);
    EXPECT_NEAR(r.width, 0.4f, 1e-4f);
    EXPECT_NEAR(r.height, 0.5f, 1e-4f);
    // The full size is scaled by the viewport's height, 2 * 0.5 = 1, which keeps the contents at
    // the same size on the screen.
    EXPECT_NEAR(view->GetOrthographicSize(), 1.0f, 1e-4f);
}
} // namespace ScreenAnchorTestsFile
