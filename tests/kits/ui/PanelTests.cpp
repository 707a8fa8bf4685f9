/*
 * Checks how UIRoot and UIPanel turn a scene of quads into scaled, ordered and clipped draw calls.
 * A test usually builds its scene through MakeRootCameraPanel, which fills the fixture's root,
 * panel and camera, then adds quads and calls UIBehaviour::RunFrame so that the kit's components
 * do their work. It then compares the panel's draw calls, or the static UIDrawCall lists that the
 * panels share, with worked values. Later frames in the same test show what is kept, what is only
 * marked dirty and what is rebuilt.
 */
#include <gtest/gtest.h>

#include "Runtime/Device/Meshes/Mesh.h"
#include "Runtime/Simulation/Physics/Rigidbody.h"
#include "kits/ui/UISprings.h"
#include "kits/ui/WexelMath.h"
#include "tests/kits/ui/UIKitTestSupport.h"

namespace PanelTestsFile
{
using namespace UIKitTestSupport;

struct PanelTest : UIScene
{
};

TEST_F(PanelTest, RootScalesToTheScreenAcrossSizes)
{
    MakeRootCameraPanel();
    struct Case
    {
        int width, height;
        UIRoot::Scaling style;
        bool shrinkPortrait;
        int activeHeight;
        float adjustment;
    };
    // PixelPerfect holds the height to a range: 200 is raised to 320 and 2048 cut to 1536. The
    // adjustment is that height over the screen's, 320 / 200 = 1.6 and 1536 / 2048 = 0.75.
    // FixedSize takes 720 whatever the screen, 720 / 1536 = 0.46875. Shrinking a portrait screen
    // scales the height by its aspect, 1136 * 1136 / 640 = 2016 rounded, but leaves the adjustment
    // at 1. In the last case a screen height of 1 counts as 2, so the result is 320 / 2 = 160.
    const Case cases[] = {
        {300, 200, UIRoot::Scaling::PixelPerfect, false, 320, 1.6f},
        {2732, 2048, UIRoot::Scaling::PixelPerfect, false, 1536, 0.75f},
        {1024, 768, UIRoot::Scaling::PixelPerfect, false, 768, 1.0f},
        {2048, 1536, UIRoot::Scaling::FixedSize, false, 720, 0.46875f},
        {640, 1136, UIRoot::Scaling::PixelPerfect, true, 2016, 1.0f},
        {10, 1, UIRoot::Scaling::PixelPerfect, false, 320, 160.0f},
    };
    for (const Case& c : cases)
    {
        SetScreenSizeOverride(c.width, c.height);
        root->scalingStyle = c.style;
        root->shrinkPortraitUI = c.shrinkPortrait;
        // The transform's scale is written during the frame, so the screen size and the root's
        // fields have to be set before it.
        UIBehaviour::RunFrame();
        EXPECT_EQ(root->activeHeight(), c.activeHeight) << c.width << "x" << c.height;
        EXPECT_FLOAT_EQ(root->pixelSizeAdjustment(), c.adjustment) << c.width << "x" << c.height;
        const Vector3 scale = LocalScale(T(*root));
        // The active height spans two world units: 320 UI units give a scale of 2 / 320 = 0.00625.
        EXPECT_FLOAT_EQ(scale.x, 2.0f / float(c.activeHeight));
        EXPECT_FLOAT_EQ(scale.z, 2.0f / float(c.activeHeight));
    }
}

TEST_F(PanelTest, APanelCarriesAKinematicBodyForTheCollidersUnderIt)
{
    MakeRootCameraPanel();
    UIBehaviour::RunFrame();
    Rigidbody* body = root->gameObject()->QueryComponent<Rigidbody>();
    ASSERT_NE(body, nullptr);
    EXPECT_TRUE(body->GetIsKinematic());
    EXPECT_FALSE(body->GetUseGravity());
    // Enabled again: the body it has is kept, no second one is added.
    panel->set_enabled(false);
    panel->set_enabled(true);
    EXPECT_EQ(root->gameObject()->QueryComponent<Rigidbody>(), body);
}

TEST_F(PanelTest, WidgetsAtMixedDepthsAndMaterialsBatchIntoRunsWithRisingQueues)
{
    MakeRootCameraPanel();
    Material* m = MakeMaterial("M");
    Material* n = MakeMaterial("N");
    GameObject& rootObject = *root->gameObject();
    // Added out of order: the panel keeps them by depth.
    AddQuad(rootObject, "c", 2, m);
    AddQuad(rootObject, "a", 0, m);
    AddQuad(rootObject, "b", 1, n);
    AddQuad(rootObject, "d", 3, m);
    UIBehaviour::RunFrame();
    // This and the later size checks are ASSERTs because the lines after them index the buffer and
    // would read past its end on a shorter list.
    ASSERT_EQ(panel->widgets.size, 4);
    EXPECT_EQ(panel->widgets.buffer[0]->depth(), 0);
    EXPECT_EQ(panel->widgets.buffer[3]->depth(), 3);
    // M | N | M M: a change of material starts a draw call even when an
    // earlier one had the same material.
    ASSERT_EQ(panel->drawCalls.size, 3);
    // The two depths are the lowest and highest in a batch, both inclusive, so the third batch
    // with depths 2 and 3 runs from 2 to 3. A quad is two triangles, which makes four for that
    // batch.
    const int expectStart[] = {0, 1, 2}, expectEnd[] = {0, 1, 3}, expectTriangles[] = {2, 2, 4};
    for (int i = 0; i < 3; ++i)
    {
        UIDrawCall* dc = panel->drawCalls.buffer[size_t(i)];
        EXPECT_EQ(dc->depthStart, expectStart[i]) << i;
        EXPECT_EQ(dc->depthEnd, expectEnd[i]) << i;
        // The first batch takes queue 3000 and the following ones rise by one, so that rendering
        // by queue keeps the depth order across materials.
        EXPECT_EQ(dc->renderQueue(), 3000 + i) << i;
        EXPECT_EQ(dc->finalRenderQueue(), 3000 + i) << i;
        EXPECT_EQ(dc->triangles(), expectTriangles[i]) << i;
        EXPECT_EQ(dc->baseMaterial(), i == 1 ? n : m) << i;
        EXPECT_NE(dc->dynamicMaterial(), nullptr);
    }
    // Unchanged widgets give the same draw calls frame after frame, untouched.
    UIDrawCall* before[3] = {panel->drawCalls.buffer[0], panel->drawCalls.buffer[1], panel->drawCalls.buffer[2]};
    // The addresses are compared, not just the contents: a draw call that was released and built
    // again alike would fail here.
    for (int frame = 0; frame < 3; ++frame)
    {
        UIBehaviour::RunFrame();
        ASSERT_EQ(panel->drawCalls.size, 3);
        for (int i = 0; i < 3; ++i)
        {
            EXPECT_EQ(panel->drawCalls.buffer[size_t(i)], before[i]);
            EXPECT_FALSE(before[i]->isDirty);
            EXPECT_EQ(before[i]->renderQueue(), 3000 + i);
        }
    }
    EXPECT_FALSE(panel->rebuildPending());
}

TEST_F(PanelTest, RenderQueuesFollowPanelsInDepthOrder)
{
    MakeRootCameraPanel();
    Material* m = MakeMaterial("M");
    Material* n = MakeMaterial("N");
    GameObject& rootObject = *root->gameObject();
    // Panel A is the root's (depth 0): two draw calls.
    AddQuad(rootObject, "a0", 0, m);
    AddQuad(rootObject, "a1", 1, n);
    // Makes a panel under the root with its own depth. The object is returned along with the panel
    // so that quads can be added below it and belong to it instead of the root's panel.
    auto makePanel = [&](const char* name, int depth) {
        GameObject& go = Make(name, &rootObject);
        UIPanel* p = UIBehaviour::Add<UIPanel>(go);
        p->set_depth(depth);
        return std::pair<GameObject*, UIPanel*>(&go, p);
    };
    auto [bObject, b] = makePanel("B", 1);
    // StartAt fixes the panel's first queue itself, so b leaves a gap after the 3001 that the
    // root's panel ended on.
    b->renderQueue = UIPanel::RenderQueue::StartAt;
    b->startingRenderQueue = 3100;
    AddQuad(*bObject, "b0", 0, m);
    auto [cObject, c] = makePanel("C", 2);
    AddQuad(*cObject, "c0", 0, m);
    AddQuad(*cObject, "c1", 1, n);
    AddQuad(*cObject, "c2", 2, m);
    UIBehaviour::RunFrame();
    ASSERT_EQ(panel->drawCalls.size, 2);
    ASSERT_EQ(b->drawCalls.size, 1);
    ASSERT_EQ(c->drawCalls.size, 3);
    EXPECT_EQ(panel->drawCalls.buffer[0]->renderQueue(), 3000);
    EXPECT_EQ(panel->drawCalls.buffer[1]->renderQueue(), 3001);
    EXPECT_EQ(b->drawCalls.buffer[0]->renderQueue(), 3100);
    // C keeps the default mode and carries on after the panel before it in depth order: 3100 + 1,
    // then 3102 and 3103.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(c->drawCalls.buffer[size_t(i)]->renderQueue(), 3101 + i);

    // An explicit panel gives all its draw calls one queue.
    b->renderQueue = UIPanel::RenderQueue::Explicit;
    b->startingRenderQueue = 3200;
    AddQuad(*bObject, "b1", 1, n);
    UIBehaviour::RunFrame();
    ASSERT_EQ(b->drawCalls.size, 2);
    EXPECT_EQ(b->drawCalls.buffer[0]->renderQueue(), 3200);
    EXPECT_EQ(b->drawCalls.buffer[1]->renderQueue(), 3200);
    // B now has two draw calls but uses up one queue, so C moves on to 3201, not 3202.
    EXPECT_EQ(c->drawCalls.buffer[0]->renderQueue(), 3201);
}

TEST_F(PanelTest, RemovingAWidgetRebuildsOnlyAtItsDrawCallsEdge)
{
    MakeRootCameraPanel();
    Material* m = MakeMaterial("M");
    GameObject& rootObject = *root->gameObject();
    QuadWidget* w0 = AddQuad(rootObject, "w0", 0, m);
    QuadWidget* w1 = AddQuad(rootObject, "w1", 1, m);
    AddQuad(rootObject, "w2", 2, m);
    UIBehaviour::RunFrame();
    ASSERT_EQ(panel->drawCalls.size, 1);
    UIDrawCall* dc = panel->drawCalls.buffer[0];
    // Depth 1 lies strictly inside the batch's range of 0 to 2. The range stays right without this
    // widget, so marking the one draw call dirty is enough and the panel's batches stand.
    w1->set_enabled(false);
    EXPECT_FALSE(panel->rebuildPending());
    EXPECT_TRUE(dc->isDirty);
    UIBehaviour::RunFrame();
    EXPECT_EQ(panel->drawCalls.buffer[0], dc);
    // Three quads made six triangles; the refill leaves the two quads that remain enabled. The
    // check before it shows that the same draw call was filled again.
    EXPECT_EQ(dc->triangles(), 4);
    // Depth 0 is the lower edge of the batch. With that widget gone the stored range no longer
    // matches what is drawn, so the whole panel has to be batched again.
    w0->set_enabled(false);
    EXPECT_TRUE(panel->rebuildPending());
}

TEST_F(PanelTest, AWidgetInTheSlotOfAnotherMaterialRebuildsAll)
{
    MakeRootCameraPanel();
    Material* m = MakeMaterial("M");
    Material* n = MakeMaterial("N");
    GameObject& rootObject = *root->gameObject();
    AddQuad(rootObject, "w0", 0, m);
    AddQuad(rootObject, "w2", 2, m);
    UIBehaviour::RunFrame();
    ASSERT_EQ(panel->drawCalls.size, 1);
    // The M batch covers depths 0 to 2, so an N widget at depth 1 lands in its middle. Drawing in
    // depth order then needs the batch split into w0, w1 and w2, one draw call for each.
    AddQuad(rootObject, "w1", 1, n);
    UIBehaviour::RunFrame();
    EXPECT_EQ(panel->drawCalls.size, 3);
}

TEST_F(PanelTest, AScrolledClippingPanelCullsWhatLeavesItsRegion)
{
    MakeRootCameraPanel();
    Material* m = MakeMaterial("M");
    GameObject& rootObject = *root->gameObject();
    GameObject& listObject = Make("list", &rootObject);
    UIPanel* list = UIBehaviour::Add<UIPanel>(listObject);
    list->set_depth(1);
    list->set_clipping(UIDrawCall::Clipping::SoftClip);
    // The first change of the region starts no cull suspension.
    list->set_baseClipRegion(Vector4(0, 0, 300, 240));
    QuadWidget* inside = AddQuad(listObject, "inside", 0, m, 40, 40);
    QuadWidget* outside = AddQuad(listObject, "outside", 1, m, 40, 40);
    // Centred at 400 and 40 wide, it covers x from 380 to 420, past the region's right edge at 300
    // / 2 = 150.
    SetLocalPosition(T(*outside), Vector3(400, 0, 0));
    UIBehaviour::RunFrame(0.5f);
    UIBehaviour::RunFrame(0.5f);
    EXPECT_TRUE(inside->isVisible());
    EXPECT_FALSE(outside->isVisible());
    ASSERT_EQ(list->drawCalls.size, 1);
    EXPECT_EQ(list->drawCalls.buffer[0]->triangles(), 2);
    Vector4 range = list->drawCalls.buffer[0]->clipRange();
    // The draw call's range holds the centre followed by half the size, so 300 by 240 becomes 150
    // and 120.
    EXPECT_EQ(range, Vector4(0, 0, 150, 120));
    EXPECT_EQ(list->drawCalls.buffer[0]->clipping(), UIDrawCall::Clipping::SoftClip);

    // Scroll: the panel moves left by 400 and its clip offset moves right.
    SetLocalPosition(T(*list), Vector3(-400, 0, 0));
    // The two moves cancel out on the screen, where the region stays put. In the panel's own space
    // it now covers 250 to 550, which leaves out the first widget, at -20 to 20, and takes in the
    // second.
    list->set_clipOffset(Vector2(400, 0));
    // Within 0.15 s of the move every widget counts as visible.
    UIBehaviour::RunFrame(0.05f);
    EXPECT_TRUE(inside->isVisible());
    EXPECT_TRUE(outside->isVisible());
    UIBehaviour::RunFrame(0.5f);
    UIBehaviour::RunFrame(0.5f);
    EXPECT_FALSE(inside->isVisible());
    EXPECT_TRUE(outside->isVisible());
    ASSERT_EQ(list->drawCalls.size, 1);
    EXPECT_EQ(list->drawCalls.buffer[0]->triangles(), 2);
    EXPECT_EQ(outside->drawCall, list->drawCalls.buffer[0]);
    // A culled widget is detached from its draw call, so it must not be expected to keep the batch
    // it was last drawn in.
    EXPECT_EQ(inside->drawCall, nullptr);
    range = list->drawCalls.buffer[0]->clipRange();
    EXPECT_EQ(range, Vector4(400, 0, 150, 120));
    // Keeping a target inside: the soft edge shrinks the area by 4 (x from
    // 254 to 546).
    Bounds b(Vector3(560, 0, 0), Vector3(40, 40, 0));
    const Vector3 start = LocalPosition(T(*outside));
    // The bounds reach from 540 to 580, which is 34 past the inner edge at 546. The target and the
    // bounds passed in both move by -34, taking the centre from 560 to 526.
    EXPECT_TRUE(list->ConstrainTargetToBounds(&T(*outside), b, true));
    EXPECT_EQ(b.center(), Vector3(526, 0, 0));
    EXPECT_EQ(LocalPosition(T(*outside)), start + Vector3(-34, 0, 0));
    // Not at once: a spring in real time takes it there; the bounds stay.
    Bounds again(Vector3(560, 0, 0), Vector3(40, 40, 0));
    const Vector3 here = LocalPosition(T(*outside));
    EXPECT_TRUE(list->ConstrainTargetToBounds(&T(*outside), again, false));
    EXPECT_EQ(again.center(), Vector3(560, 0, 0));
    EXPECT_EQ(LocalPosition(T(*outside)), here);
    SpringPosition* spring = UIBehaviour::Get<SpringPosition>(outside->gameObject());
    ASSERT_NE(spring, nullptr);
    // The shift is worked out from the bounds alone. They start at 560 again, so the spring aims a
    // further 34 to the left of where the target already stands after the first call.
    EXPECT_EQ(spring->target, here + Vector3(-34, 0, 0));
    EXPECT_TRUE(spring->ignoreTimeScale);
    EXPECT_FALSE(spring->worldSpace);
    // Moving at once stops the spring, which would pull it elsewhere.
    EXPECT_TRUE(list->ConstrainTargetToBounds(&T(*outside), again, true));
    EXPECT_FALSE(spring->enabled());
    // Bounds already inside: nothing to do.
    Bounds inner(Vector3(400, 0, 0), Vector3(40, 40, 0));
    // The bounds cover 380 to 420, within 254 to 546. The result tells whether a correction was
    // needed, not whether the call worked.
    EXPECT_FALSE(list->ConstrainTargetToBounds(&T(*outside), inner, false));
}

TEST_F(PanelTest, AnchoredWidgetFollowsItsContainerAfterAResize)
{
    MakeRootCameraPanel();
    Material* m = MakeMaterial("M");
    GameObject& rootObject = *root->gameObject();
    QuadWidget* container = AddQuad(rootObject, "container", 0, m, 200, 100);
    GameObject& childObject = Make("child", container->gameObject());
    QuadWidget* child = UIBehaviour::Add<QuadWidget>(childObject);
    child->mat = m;
    child->set_depth(1);
    // An anchor is a fraction of the container's side plus an offset in units. The left edge sits
    // at 10 and the right at 200 - 10, giving a width of 180; bottom and top give 95 - 5 = 90. The
    // same rule gives 390 - 10 = 380 and 55 - 5 = 50 after the resize.
    child->leftAnchor.Set(&T(*container), 0.0f, 10.0f);
    child->rightAnchor.Set(&T(*container), 1.0f, -10.0f);
    child->bottomAnchor.Set(&T(*container), 0.0f, 5.0f);
    child->topAnchor.Set(&T(*container), 1.0f, -5.0f);
    UIBehaviour::RunFrame();
    EXPECT_EQ(child->width(), 180);
    EXPECT_EQ(child->height(), 90);
    container->SetDimensions(400, 60);
    // The container's local origin is now its bottom left corner, so the child's position below
    // reads 400 / 2 and 60 / 2 instead of zero.
    container->set_pivot(Pivot::BottomLeft);
    UIBehaviour::RunFrame();
    EXPECT_EQ(child->width(), 380);
    EXPECT_EQ(child->height(), 50);
    // The child's centre sits in the container's middle.
    const Vector3 childPos = LocalPosition(T(*child));
    EXPECT_FLOAT_EQ(childPos.x, 200.0f);
    EXPECT_FLOAT_EQ(childPos.y, 30.0f);
}

TEST_F(PanelTest, DisablingTheLastPanelReleasesThePool)
{
    MakeRootCameraPanel();
    AddQuad(*root->gameObject(), "w0", 0, MakeMaterial("M"));
    UIBehaviour::RunFrame();
    EXPECT_EQ(UIDrawCall::activeList().size, 1);
    panel->set_enabled(false);
    EXPECT_EQ(UIDrawCall::activeList().size, 0);
    // A draw call that was merely parked for reuse would pass the check before this one; with no
    // panel left the spare ones must go as well.
    EXPECT_EQ(UIDrawCall::inactiveList().size, 0);
}

// The engine destroys objects without the kit (a scene change, the
// engine's stop): the kit's components on them go too, and the batches and
// panels forget what went.
TEST_F(PanelTest, ObjectsTheEngineDestroysTakeTheirKitComponentsAlong)
{
    MakeRootCameraPanel();
    AddQuad(*root->gameObject(), "w0", 0, MakeMaterial("M"));
    UIBehaviour::RunFrame();
    ASSERT_EQ(UIDrawCall::activeList().size, 1);
    ASSERT_EQ(panel->drawCalls.size, 1);

    // The batch's object goes while the panel and its widget stay. Unless the draw call takes
    // itself out of both lists as it dies, the panel would keep a dangling pointer and use it in
    // the next frame.
    DestroyObjectWithChecks(UIDrawCall::activeList().buffer[0]->gameObject(), false);
    EXPECT_EQ(UIDrawCall::activeList().size, 0);
    EXPECT_EQ(panel->drawCalls.size, 0);
    UIBehaviour::RunFrame();
    EXPECT_EQ(panel->drawCalls.size, 1) << "drawn again in a batch of its own";

    DestroyObjectWithChecks(root->gameObject(), false);
    // The real-time clock, on an object of its own, is all that is left.
    ASSERT_EQ(UIBehaviour::All().size(), 1u) << "the root, its panel and widget, and the batch the last panel released";
    EXPECT_EQ(UIBehaviour::All().front(), RealTime::instance());
    EXPECT_EQ(UIPanel::list().size, 0);
    // A last frame with the scene gone shows that the update does not reach a component that was
    // destroyed.
    UIBehaviour::RunFrame();
}

TEST_F(PanelTest, PanelsCompareByDepthThenInstance)
{
    MakeRootCameraPanel();
    GameObject& other = Make("other", root->gameObject());
    UIPanel* second = UIBehaviour::Add<UIPanel>(other);
    EXPECT_EQ(UIPanel::CompareFunc(panel, panel), 0);
    // A null argument compares as equal, like a panel with itself.
    EXPECT_EQ(UIPanel::CompareFunc(panel, nullptr), 0);
    // Both depths are 0, so the instance decides and the panel made first comes first. Swapping
    // the arguments flips the sign, as a sort needs.
    EXPECT_EQ(UIPanel::CompareFunc(panel, second), -1);
    EXPECT_EQ(UIPanel::CompareFunc(second, panel), 1);
    // Depth outranks the instance: 3 against 0 puts the older panel last.
    panel->set_depth(3);
    EXPECT_EQ(UIPanel::CompareFunc(panel, second), 1);
    panel->set_alpha(1.5f);
    EXPECT_EQ(panel->alpha(), 1.0f);
}
} // namespace PanelTestsFile
