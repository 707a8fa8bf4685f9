/*
 * Checks where a GUI texture lands on screen, which element a point hits, and the rounding, colour
 * and index helpers used for drawing. The fixture fixes the window at 200 x 100, so expected
 * pixels can be worked out by hand, and puts a GUILayer on a camera. Elements reach that layer
 * through a shared registry: enabling or disabling one takes effect for hit tests when a draw
 * commits the registry. Tests therefore make elements, commit, and then hit-test. The GUIGeometry
 * tests call plain functions and need no fixture.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "Runtime/Objects/BaseClasses/AddRemoveComponent.h"
#include "Runtime/Objects/BaseClasses/Transform.h"
#include "Runtime/Rendering/Drawers/GUIGeometry.h"
#include "Runtime/Rendering/Drawers/GUILayer.h"
#include "Runtime/Rendering/Drawers/GUITexture.h"
#include "Runtime/Rendering/Camera/RenderManager.h"
#include "tests/Runtime/Rendering/Camera/CameraTestSupport.h"

namespace
{
class GUILayerTest : public CameraTest
{
protected:
    void SetUp() override
    {
        // The render manager is shared between tests, so its window rectangle is kept here and put
        // back in TearDown.
        m_SavedWindow = GetRenderManager().GetWindowRect();
        GetRenderManager().SetWindowRect(Rectf(0.0f, 0.0f, 200.0f, 100.0f));
        m_Camera = &MakeCamera();
        AddComponentsByName(m_Camera->GetGameObject(), "GUILayer", nullptr);
        m_Layer = m_Camera->GetGameObject().QueryComponent<GUILayer>();
        // Start each test from a committed, empty registry.
        GetGUIElementRegistry()->Commit();
    }
    void TearDown() override
    {
        CameraTest::TearDown();
        // Runs after the base class teardown, so that removals queued there are applied and do not
        // reach the next test.
        GetGUIElementRegistry()->Commit();
        GetRenderManager().SetWindowRect(m_SavedWindow);
    }

    // A GUI texture at a fraction of the camera rect with a pixel size.
    GUITexture& MakeElement(const char* name, float x, float y, float z, const Rectf& inset, int layer = 0)
    {
        GameObject& gameObject = MakeGameObject(name);
        gameObject.SetLayer(uint32_t(layer));
        Transform& transform = *static_cast<Transform*>(gameObject.GetTransform());
        transform.SetLocalPosition(Vector3f(x, y, z));
        // With zero scale the transform adds no size of its own: the element's size comes from the
        // pixel inset alone, placed around the anchor point x, y.
        transform.SetLocalScale(Vector3f::zero);
        AddComponentsByName(gameObject, "GUITexture", nullptr);
        GUITexture& element = *gameObject.QueryComponent<GUITexture>();
        element.SetPixelInset(inset);
        return element;
    }

    // Commits the registry as a draw would (no device is needed when no
    // element has a texture).
    void Commit() { m_Layer->RenderElements(); }

    Rectf m_SavedWindow;
    Camera* m_Camera = nullptr;
    GUILayer* m_Layer = nullptr;
};
} // namespace

TEST_F(GUILayerTest, ScreenRectFollowsTransformFractionsAndPixelInset)
{
    // The anchor is the window's centre (100, 50) and the scale of 1 gives the full 200 x 100
    // size, so the rectangle starts at 100 - 100 = 0 and 50 - 50 = 0.
    GUITexture& full = MakeElement("full", 0.5f, 0.5f, 0.0f, Rectf());
    static_cast<Transform*>(full.GetGameObject().GetTransform())->SetLocalScale(Vector3f(1.0f, 1.0f, 1.0f));
    EXPECT_EQ(full.ComputeScreenRect(Rectf(0, 0, 200, 100)), Rectf(0, 0, 200, 100));

    // The anchor is 0.25 * 200 = 50 and 0.5 * 100 = 50; adding the inset's -32 gives 18 on both
    // axes, and the size stays 64 x 64.
    GUITexture& square = MakeElement("square", 0.25f, 0.5f, 0.0f, Rectf(-32, -32, 64, 64));
    EXPECT_EQ(square.ComputeScreenRect(Rectf(0, 0, 200, 100)), Rectf(18, 18, 64, 64));
}

TEST_F(GUILayerTest, HitTestEdgesAreHalfOpen)
{
    // The element covers x in [68, 132) and y in [18, 82) of the 200 x 100 window.
    GUITexture& element = MakeElement("button", 0.5f, 0.5f, 0.0f, Rectf(-32, -32, 64, 64));
    Commit();
    struct Case
    {
        float x, y;
        bool hit;
    };
    const Case cases[] = {
        {68.0f, 50.0f, true},   {131.9f, 50.0f, true}, {132.0f, 50.0f, false}, {67.9f, 50.0f, false},
        {100.0f, 18.0f, true},  {100.0f, 81.9f, true}, {100.0f, 82.0f, false}, {100.0f, 17.9f, false},
        {68.0f, 18.0f, true},   {132.0f, 82.0f, false},
    };
    // Compares pointers, so a hit must return this very element and a miss must return null.
    for (const Case& c : cases)
        EXPECT_EQ(m_Layer->HitTest(Vector2f(c.x, c.y)), c.hit ? &element : nullptr) << c.x << ", " << c.y;
}

TEST_F(GUILayerTest, HitTestSeesOnlyWhatTheLastDrawCommitted)
{
    GUITexture& element = MakeElement("late", 0.5f, 0.5f, 0.0f, Rectf(-10, -10, 20, 20));
    EXPECT_EQ(m_Layer->HitTest(Vector2f(100, 50)), nullptr) << "enabled this frame, not drawn yet";
    Commit();
    EXPECT_EQ(m_Layer->HitTest(Vector2f(100, 50)), &element);
    // Disabling does not destroy the element, so the pointer returned before the next commit still
    // refers to a live object.
    element.SetEnabled(false);
    EXPECT_EQ(m_Layer->HitTest(Vector2f(100, 50)), &element) << "the removal waits for the next draw";
    Commit();
    EXPECT_EQ(m_Layer->HitTest(Vector2f(100, 50)), nullptr);
}

TEST_F(GUILayerTest, HitTestPicksTheHighestZAndTheLowerIDOnATie)
{
    GUITexture& low = MakeElement("low", 0.5f, 0.5f, 1.0f, Rectf(-10, -10, 20, 20));
    GUITexture& high = MakeElement("high", 0.5f, 0.5f, 5.0f, Rectf(-10, -10, 20, 20));
    Commit();
    EXPECT_EQ(m_Layer->HitTest(Vector2f(100, 50)), &high);

    // There is no Commit between this move and the next hit test, so the tie at z 1 has to be seen
    // from the transform's current position.
    static_cast<Transform*>(high.GetGameObject().GetTransform())->SetLocalPosition(Vector3f(0.5f, 0.5f, 1.0f));
    // The test does not assume that the element made first has the lower ID; it works out the
    // winner from the IDs themselves.
    GUITexture* expected = low.GetInstanceID() < high.GetInstanceID() ? &low : &high;
    EXPECT_EQ(m_Layer->HitTest(Vector2f(100, 50)), expected);
}

TEST_F(GUILayerTest, IgnoreRaycastLayerAndCulledLayersAreNeverHit)
{
    MakeElement("ignored", 0.5f, 0.5f, 1.0f, Rectf(-10, -10, 20, 20), 2);
    // Its anchor is 0.2 * 200 = 40, so it covers x in [30, 50) and stays clear of the other
    // element, which covers [90, 110).
    GUITexture& culled = MakeElement("culled", 0.2f, 0.5f, 1.0f, Rectf(-10, -10, 20, 20), 9);
    Commit();
    EXPECT_EQ(m_Layer->HitTest(Vector2f(100, 50)), nullptr) << "layer 2 is seen by the camera but never hit";
    EXPECT_EQ(m_Layer->HitTest(Vector2f(40, 50)), &culled);
    // Clears bit 9 after the commit: the hit test has to consult the camera's current mask, not
    // one remembered from the draw.
    m_Camera->SetCullingMask(~(1u << 9));
    EXPECT_EQ(m_Layer->HitTest(Vector2f(40, 50)), nullptr);
}

TEST_F(GUILayerTest, HitTestOutsideTheViewportIsNullAndInsideScalesByTheWindow)
{
    // The camera shows the left half of the window; its rect is 100 x 100.
    m_Camera->SetNormalizedViewportRect(Rectf(0.0f, 0.0f, 0.5f, 1.0f));
    // Element rect (in camera-rect pixels): x in [40, 160), wider than the viewport.
    GUITexture& wide = MakeElement("wide", 1.0f, 0.5f, 0.0f, Rectf(-60, -10, 120, 20));
    Commit();
    // Screen x 120 lies within the element's [40, 160) range, but the viewport ends at x 100, so
    // the viewport test must reject it first.
    EXPECT_EQ(m_Layer->HitTest(Vector2f(120, 50)), nullptr) << "outside the camera's viewport";
    // Screen x 25 is viewport 0.25, scaled by the window width (200) to 50.
    EXPECT_EQ(m_Layer->HitTest(Vector2f(25, 50)), &wide);
    EXPECT_EQ(m_Layer->HitTest(Vector2f(15, 50)), nullptr) << "viewport 0.15 becomes 30, left of 40";
}

// The result is floor(v + 0.5). For -0.6 that is floor(-0.1) = -1, where a plain cast to int would
// give 0; for -1.5 it is floor(-1.0) = -1.
TEST(GUIGeometry, RoundingIsFloorOfHalfUpForNegativeValuesToo)
{
    const std::pair<float, int> cases[] = {{0.5f, 1}, {0.49f, 0}, {-0.5f, 0}, {-0.6f, -1}, {-1.5f, -1}, {-1.51f, -2}, {2.5f, 3}};
    for (const auto& [v, expected] : cases)
        EXPECT_EQ(RoundGUICoordinate(v), expected) << v;
}

TEST(GUIGeometry, DefaultColourBecomesHalfBytes)
{
    // Half of 255 is 127.5, which must round up to 128.
    const ColorRGBA32 c = GUIColorToBytes(ColorRGBAf(0.5f, 0.5f, 0.5f, 0.5f));
    EXPECT_EQ(c.GetUInt32(), ColorRGBA32(128, 128, 128, 128).GetUInt32());
    const ColorRGBA32 clamped = GUIColorToBytes(ColorRGBAf(-1.0f, 2.0f, 1.0f, 0.0f));
    EXPECT_EQ(clamped.GetUInt32(), ColorRGBA32(0, 255, 255, 0).GetUInt32());
    // A NaN channel must become 0. It compares false with everything, so a clamp has to be written
    // with that in mind.
    const ColorRGBA32 nan = GUIColorToBytes(ColorRGBAf(std::nanf(""), 1.0f, 1.0f, 1.0f));
    EXPECT_EQ(nan.GetUInt32(), ColorRGBA32(0, 255, 255, 255).GetUInt32());
}

TEST(GUIGeometry, NineSliceIndicesCoverEachCellWithTwoTriangles)
{
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
        {
            // Vertices form a 4 x 4 grid, so v + 1 is the next column and v + 4 the next row. Cell
            // r = 1, c = 2 has v = 6 and i = 30, and its indices are 6, 10, 7 and 7, 10, 11.
            const int v = 4 * r + c, i = (r * 3 + c) * 6;
            const uint16_t expected[6] = {uint16_t(v), uint16_t(v + 4), uint16_t(v + 1), uint16_t(v + 1), uint16_t(v + 4), uint16_t(v + 5)};
            for (int k = 0; k < 6; ++k)
                EXPECT_EQ(kNineSliceIndices[i + k], expected[k]) << r << "," << c;
        }
}
