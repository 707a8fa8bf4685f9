#include <gtest/gtest.h>

#include <cstring>

#include "Runtime/Objects/BaseClasses/ManagerContext.h"
#include "Runtime/Objects/BaseClasses/RectTransform.h"
#include "Core/Serialize/TransferKinds.h"
#include "tests/Runtime/Objects/BaseClasses/TransformTestSupport.h"

namespace
{
void ExpectRect(const Rectf& actual, const Rectf& expected)
{
    EXPECT_FLOAT_EQ(actual.x, expected.x);
    EXPECT_FLOAT_EQ(actual.y, expected.y);
    EXPECT_FLOAT_EQ(actual.width, expected.width);
    EXPECT_FLOAT_EQ(actual.height, expected.height);
}

class RectTransformTest : public TransformTest
{
protected:
    void TearDown() override
    {
        SetRectTransformHooks(nullptr);
        TransformTest::TearDown();
    }

    // A root RectTransform with the default layout: rect (-50, -50, 100, 100).
    RectTransform& MakeRect(const char* name, Transform* parent = nullptr) { return MakeNode<RectTransform>(name, parent); }
};

TEST_F(RectTransformTest, NewRectTransformHasTheDefaultLayout)
{
    RectTransform& parent = MakeRect("parent");
    parent.SetLocalPosition(Vector3f(parent.GetLocalPosition().x, parent.GetLocalPosition().y, 7.0f));
    RectTransform& child = MakeRect("child", &parent);
    child.SetLocalPosition(Vector3f(child.GetLocalPosition().x, child.GetLocalPosition().y, 3.0f));

    EXPECT_EQ(child.GetClassID(), ClassID::RectTransform);
    EXPECT_EQ(RectTransform::IsRectTransform(&child), &child);
    EXPECT_EQ(RectTransform::IsRectTransform(&MakeNode("plain")), nullptr);
    EXPECT_EQ(child.GetSizeDelta(), Vector2f(100, 100));
    EXPECT_EQ(child.GetPivot(), Vector2f(0.5f, 0.5f));
    ExpectRect(parent.GetRect(), Rectf(-50, -50, 100, 100));
    ExpectRect(child.GetRect(), Rectf(-50, -50, 100, 100));
    EXPECT_EQ(child.GetLocalPosition(), Vector3f(0, 0, 3));
    EXPECT_EQ(child.GetDrivingObject(), nullptr);
}

struct LayoutCase
{
    const char* name;
    Vector2f anchorMin, anchorMax, anchoredPosition, sizeDelta, pivot;
    Rectf rect;
    Vector2f localPosition;
};

class RectTransformLayoutTest : public RectTransformTest, public testing::WithParamInterface<LayoutCase>
{
};

// Under a parent whose rect is (-50, -50, 100, 100).
TEST_P(RectTransformLayoutTest, RectAndPositionFollowTheLayoutValues)
{
    const LayoutCase& c = GetParam();
    RectTransform& parent = MakeRect("parent");
    RectTransform& child = MakeRect("child", &parent);
    child.SetAnchorMin(c.anchorMin);
    child.SetAnchorMax(c.anchorMax);
    child.SetPivot(c.pivot);
    child.SetSizeDelta(c.sizeDelta);
    child.SetAnchoredPosition(c.anchoredPosition);

    ExpectRect(child.GetRect(), c.rect);
    EXPECT_FLOAT_EQ(child.GetLocalPosition().x, c.localPosition.x);
    EXPECT_FLOAT_EQ(child.GetLocalPosition().y, c.localPosition.y);
    const Vector3f fromAnchors = child.GetPositionFromAnchors();
    EXPECT_FLOAT_EQ(fromAnchors.x, c.localPosition.x);
    EXPECT_FLOAT_EQ(fromAnchors.y, c.localPosition.y);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Cases, RectTransformLayoutTest, testing::Values(
    LayoutCase{"Defaults", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 100}, {0.5f, 0.5f}, {-50, -50, 100, 100}, {0, 0}},
    LayoutCase{"StretchedIsTheParentsSize", {0, 0}, {1, 1}, {0, 0}, {0, 0}, {0.5f, 0.5f}, {-50, -50, 100, 100}, {0, 0}},
    LayoutCase{"StretchedSmallerStaysCentred", {0, 0}, {1, 1}, {0, 0}, {-20, -20}, {0.5f, 0.5f}, {-40, -40, 80, 80}, {0, 0}},
    LayoutCase{"BottomLeftCornerPivot", {0, 0}, {0, 0}, {5, 5}, {20, 10}, {0, 0}, {0, 0, 20, 10}, {-45, -45}},
    LayoutCase{"TopRightPivot", {0.5f, 0.5f}, {0.5f, 0.5f}, {10, 0}, {40, 20}, {1, 1}, {-40, -20, 40, 20}, {10, 0}},
    LayoutCase{"TopRightAnchors", {1, 1}, {1, 1}, {0, 0}, {10, 10}, {0.5f, 0.5f}, {-5, -5, 10, 10}, {50, 50}},
    LayoutCase{"HorizontalStretch", {0, 0.5f}, {1, 0.5f}, {0, -10}, {-10, 30}, {0, 1}, {0, -30, 90, 30}, {-50, -10}}),
    [](const testing::TestParamInfo<LayoutCase>& info) { return std::string(info.param.name); });
// clang-format on

TEST_F(RectTransformTest, ValuesWithinTheToleranceChangeNothing)
{
    RectTransform& node = MakeRect("node");
    SceneLog().clear();
    node.SetSizeDelta(Vector2f(100.00005f, 99.99995f));
    node.SetAnchoredPosition(Vector2f(0.00007f, -0.00007f));
    node.SetPivot(Vector2f(0.50001f, 0.5f));
    EXPECT_EQ(node.GetSizeDelta(), Vector2f(100, 100));
    EXPECT_EQ(node.GetAnchoredPosition(), Vector2f(0, 0));
    EXPECT_EQ(node.GetPivot(), Vector2f(0.5f, 0.5f));
    EXPECT_EQ(SceneLog(), Lines{});

    // Large values compare relatively: 1e-6 of 1e6 is 1.
    node.SetSizeDelta(Vector2f(1e6f, 100));
    node.SetSizeDelta(Vector2f(1e6f + 0.5f, 100));
    EXPECT_EQ(node.GetSizeDelta(), Vector2f(1e6f, 100));
    node.SetSizeDelta(Vector2f(1e6f + 2.0f, 100));
    EXPECT_EQ(node.GetSizeDelta(), Vector2f(1e6f + 2.0f, 100));
}

TEST_F(RectTransformTest, MovingTheTransformMovesTheAnchoredPosition)
{
    RectTransform& parent = MakeRect("parent");
    RectTransform& node = MakeRect("node", &parent);
    node.SetAnchoredPosition(Vector2f(3, 4));
    SceneLog().clear();

    node.SetLocalPosition(node.GetLocalPosition() + Vector3f(10, 0, 0));

    EXPECT_EQ(node.GetAnchoredPosition(), Vector2f(13, 4));
    EXPECT_EQ(node.GetLocalPosition(), Vector3f(13, 4, 0));
    ExpectRect(node.GetRect(), Rectf(-50, -50, 100, 100));
    EXPECT_EQ(FilterContaining("OnRectTransformDimensionsChange"), Lines{});
    // The plain move, then nothing from the layout: it already agrees.
    EXPECT_EQ(FilterContaining("OnTransformChanged"), Lines{"node OnTransformChanged int 1"});
}

TEST_F(RectTransformTest, GrowingAParentAnnouncesChangedRectsDeepestFirst)
{
    RectTransform& parent = MakeRect("parent");
    RectTransform& stretched = MakeRect("stretched", &parent);
    stretched.SetAnchorMin(Vector2f(0, 0));
    stretched.SetAnchorMax(Vector2f(1, 1));
    stretched.SetSizeDelta(Vector2f(0, 0));
    RectTransform& inner = MakeRect("inner", &stretched);
    inner.SetAnchorMin(Vector2f(0, 0));
    inner.SetAnchorMax(Vector2f(1, 0));
    RectTransform& pinned = MakeRect("pinned", &parent);
    pinned.SetAnchorMin(Vector2f(1, 1));
    pinned.SetAnchorMax(Vector2f(1, 1));
    Transform& plain = MakeNode("plain", &parent);
    SceneLog().clear();

    parent.SetSizeDelta(Vector2f(200, 100));

    EXPECT_EQ(FilterContaining("OnRectTransformDimensionsChange"),
              (Lines{"inner script OnRectTransformDimensionsChange -", "stretched script OnRectTransformDimensionsChange -",
                     "parent script OnRectTransformDimensionsChange -"}));
    ExpectRect(stretched.GetRect(), Rectf(-100, -50, 200, 100));
    // The pinned child keeps its size but follows its anchor.
    ExpectRect(pinned.GetRect(), Rectf(-50, -50, 100, 100));
    EXPECT_EQ(pinned.GetLocalPosition(), Vector3f(100, 50, 0));
    EXPECT_EQ(plain.GetLocalPosition(), Vector3f(0, 0, 0));
    // The layout's own moves carry 64 and are not fed back.
    EXPECT_EQ(pinned.GetAnchoredPosition(), Vector2f(0, 0));
}

TEST_F(RectTransformTest, ReparentingKeepsSizeAndWorldPosition)
{
    RectTransform& first = MakeRect("first");
    RectTransform& second = MakeRect("second");
    second.SetSizeDelta(Vector2f(300, 200));
    second.SetAnchoredPosition(Vector2f(40, 30));
    RectTransform& node = MakeRect("node", &first);
    node.SetAnchorMin(Vector2f(0, 0));
    node.SetAnchorMax(Vector2f(1, 1));
    node.SetSizeDelta(Vector2f(-20, -20));
    const Vector3f worldPosition = node.GetPosition();
    ExpectRect(node.GetRect(), Rectf(-40, -40, 80, 80));

    ASSERT_TRUE(node.SetParent(&second, kWorldPositionStays));

    ExpectRect(node.GetRect(), Rectf(-40, -40, 80, 80));
    ExpectNear(node.GetPosition(), worldPosition);
    EXPECT_EQ(node.GetSizeDelta(), Vector2f(-220, -120));
    EXPECT_EQ(node.GetAnchoredPosition(), Vector2f(-40, -30));

    // Without keeping the pose the layout values stay and the rect follows the new parent.
    ASSERT_TRUE(node.SetParent(&first, 0));
    EXPECT_EQ(node.GetSizeDelta(), Vector2f(-220, -120));
    ExpectRect(node.GetRect(), Rectf(-0.5f * (100 - 220), -0.5f * (100 - 120), 100 - 220, 100 - 120));
}

TEST_F(RectTransformTest, PostResetSizesToTheSprite)
{
    RectTransformHooks hooks = {};
    hooks.getRendererSprite = [](Component& renderer, Vector2f& rectSize, float& pixelsPerUnit, Vector2f& boundsMin)
    {
        if (std::strcmp(renderer.GetName(), "sprite") != 0)
            return false;
        rectSize = Vector2f(64, 32);
        pixelsPerUnit = 32;
        boundsMin = Vector2f(-1, -0.25f);
        return true;
    };
    SetRectTransformHooks(&hooks);

    RectTransform& plain = MakeRect("plain");
    plain.PostReset();
    EXPECT_EQ(plain.GetSizeDelta(), Vector2f(100, 100));

    RectTransform& withSprite = MakeRect("sprite");
    Attach(withSprite.GetGameObject(), ClassID::SpriteRenderer);
    withSprite.PostReset();
    EXPECT_EQ(withSprite.GetSizeDelta(), Vector2f(2, 1));
    EXPECT_EQ(withSprite.GetPivot(), Vector2f(0.5f, 0.25f));

    RectTransform& noSprite = MakeRect("empty");
    Attach(noSprite.GetGameObject(), ClassID::SpriteRenderer);
    noSprite.PostReset();
    EXPECT_EQ(noSprite.GetSizeDelta(), Vector2f(1, 1));
    EXPECT_EQ(noSprite.GetPivot(), Vector2f(0.5f, 0.5f));
}

TEST_F(RectTransformTest, RemovalTellsTheHierarchyAndAsksForReapplication)
{
    static int s_Reapplied;
    s_Reapplied = 0;
    RectTransformHooks hooks = {};
    hooks.sendReapplyDrivenProperties = [](RectTransform&) { ++s_Reapplied; };
    SetRectTransformHooks(&hooks);

    RectTransform& node = MakeRect("node");
    MakeNode("child", &node);
    SceneLog().clear();

    node.Deactivate(kNormalDeactivate);
    EXPECT_EQ(FilterContaining("OnRectTransformRemoved"), Lines{});
    // No script manager: nothing to reapply.
    EXPECT_EQ(s_Reapplied, 0);

    GameObject& scriptManager = MakeGameObject("script manager", false);
    SetManagerPtrInContext(5, &scriptManager);
    node.Deactivate(kWillDestroySingleComponentDeactivate);
    SetManagerPtrInContext(5, nullptr);
    EXPECT_EQ(FilterContaining("OnRectTransformRemoved"),
              (Lines{"node script OnRectTransformRemoved -", "child script OnRectTransformRemoved -"}));
    EXPECT_EQ(s_Reapplied, 1);
}

TEST_F(RectTransformTest, StoredFormAppendsTheLayoutValues)
{
    RectTransform& node = MakeRect("node");
    node.SetAnchorMin(Vector2f(0.25f, 0));
    node.SetAnchorMax(Vector2f(0.75f, 1));
    node.SetAnchoredPosition(Vector2f(1, 2));
    node.SetSizeDelta(Vector2f(3, 4));
    node.SetPivot(Vector2f(0, 1));

    dynamic_array<uint8_t> bytes;
    ASSERT_TRUE(WriteObjectToBuffer(static_cast<Object&>(node), bytes, 0x4000));
    // The transform's ten floats, then ten more.
    ASSERT_EQ(bytes.size(), size_t(80));
    float stored[10];
    std::memcpy(stored, bytes.data() + 40, sizeof(stored));
    const float expected[10] = {0.25f, 0, 0.75f, 1, 1, 2, 3, 4, 0, 1};
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(stored[i], expected[i]) << i;

    RectTransform& copy = MakeRect("copy");
    ASSERT_TRUE(ReadObjectFromBuffer(static_cast<Object&>(copy), bytes, 0x4000));
    copy.AwakeAfterLoad(kAwakeLoadedFromFile);
    EXPECT_EQ(copy.GetAnchorMax(), Vector2f(0.75f, 1));
    EXPECT_EQ(copy.GetPivot(), Vector2f(0, 1));
    ExpectRect(copy.GetRect(), node.GetRect());
}
} // namespace
