/*
 * Checks the path from a renderer joining the scene to the list of what a camera sees and the
 * lights on each item. Renderers hold a handle into the scene's node arrays; culling reads nodes
 * and bounds, filters index lists, and fills a CullResults whose light lists are written by jobs.
 * Frame order matters: invisibility messages, then pending updates, then the cull, and SyncJobs
 * before light lists are read. Lower-level tests call the filters and job schedulers directly with
 * nodes and planes built by hand, and compare the job walk with the plain one.
 */
#include <atomic>
#include <cmath>
#include <cstdint>

#include <gtest/gtest.h>

#include "Runtime/Objects/BaseClasses/AddRemoveComponent.h"
#include "Runtime/Rendering/Culling/CullResults.h"
#include "Runtime/Rendering/Culling/OcclusionKitModule.h"
#include "Runtime/Rendering/Renderers/IntermediateRenderer.h"
#include "Runtime/Rendering/Renderers/RendererScene.h"
#include "Runtime/Rendering/Culling/SceneCullingJobs.h"
#include "Core/Jobs/BlockRange.h"
#include "Core/Jobs/JobQueue.h"
#include "Runtime/Device/Lighting/ForwardLights.h"
#include "Runtime/Device/Lighting/Light.h"
#include "Runtime/Device/Hooks/GlobalCallbackLists.h"
#include "tests/Runtime/Rendering/Camera/CameraTestSupport.h"
#include "tests/Runtime/Device/GfxDevice/GfxTestSupport.h"

namespace
{
// Culls the camera as a frame does: invisibility first, then the cull.
CullResults CullFrame(Camera& camera)
{
    // The messages go by the cull before this one, so a renderer that leaves the view is reported
    // one frame later. Calling this after the cull would shift the messages that the tests expect.
    GetRendererScene().NotifyInvisible();
    // Moved or newly enabled renderers reach the node arrays only here, so the cull would
    // otherwise work with old positions.
    ProcessPendingRendererUpdates();
    CullResults results;
    camera.Cull(results);
    return results;
}

std::vector<BaseRenderer*> VisibleRenderers(const CullResults& results)
{
    std::vector<BaseRenderer*> renderers;
    for (const VisibleItem& item : results.visibleNodes)
        renderers.push_back(item.renderer);
    return renderers;
}
} // namespace

using RendererSceneTest = CameraTest;

TEST_F(RendererSceneTest, RenderersJoinTheSceneAtTheirPendingUpdateAndLeaveAtOnce)
{
    TestBoxRenderer& box = MakeBox("box", Vector3f(0, 0, 5));
    // MakeBox returns a box that has already joined the scene, so a handle is expected without
    // another update.
    const int handle = box.GetSceneHandle();
    ASSERT_NE(handle, -1);
    EXPECT_EQ(GetRendererScene().GetNode(handle).renderer, &box);

    box.SetEnabled(false);
    EXPECT_EQ(box.GetSceneHandle(), -1);
    box.SetEnabled(true);
    // Enabling only queues the renderer. It has no node, and so cannot be culled, until the
    // pending updates run.
    EXPECT_EQ(box.GetSceneHandle(), -1);
    EXPECT_TRUE(box.IsPendingUpdate());
    ProcessPendingRendererUpdates();
    EXPECT_NE(box.GetSceneHandle(), -1);

    // Deactivating the game object takes the same path as disabling the renderer: out at once,
    // back in at the next update.
    box.GetGameObject().Deactivate(kNormalDeactivate);
    EXPECT_EQ(box.GetSceneHandle(), -1);
    box.GetGameObject().Activate();
    ProcessPendingRendererUpdates();
    EXPECT_NE(box.GetSceneHandle(), -1);
}

TEST_F(RendererSceneTest, RemovingAMiddleNodeMovesTheLastNodeIntoItsPlace)
{
    const int before = GetRendererScene().GetNodeCount();
    TestBoxRenderer& a = MakeBox("a", Vector3f(0, 0, 5));
    TestBoxRenderer& b = MakeBox("b", Vector3f(0, 0, 6));
    TestBoxRenderer& c = MakeBox("c", Vector3f(0, 0, 7));
    // Kept because b loses its handle on removal. If a, b and c sit at 0, 1 and 2, removing b
    // moves c from 2 to 1.
    const int bHandle = b.GetSceneHandle();
    b.SetEnabled(false);
    EXPECT_EQ(GetRendererScene().GetNodeCount(), before + 2);
    // The moved renderer must be told its new handle; with the old one it would name a node past
    // the end of the arrays.
    EXPECT_EQ(c.GetSceneHandle(), bHandle);
    EXPECT_EQ(GetRendererScene().GetNode(bHandle).renderer, &c);
    // The last node only shrinks the arrays.
    c.SetEnabled(false);
    EXPECT_EQ(GetRendererScene().GetNodeCount(), before + 1);
    EXPECT_EQ(GetRendererScene().GetNode(a.GetSceneHandle()).renderer, &a);
}

TEST_F(RendererSceneTest, ABadHandleIsReportedAndChangesNothing)
{
    const int count = GetRendererScene().GetNodeCount();
    // Five past the count is out of range in any scene, however many nodes other objects have
    // added.
    EXPECT_EQ(GetRendererScene().RemoveRenderer(count + 5), nullptr);
    EXPECT_EQ(GetRendererScene().GetNodeCount(), count);
}

TEST_F(RendererSceneTest, RemovalsWhileLockedWaitAndAreSkippedByCulling)
{
    Camera& camera = MakeCamera();
    TestBoxRenderer& box = MakeBox("box", Vector3f(0, 0, 5));
    const int count = GetRendererScene().GetNodeCount();
    // While the lock is on, node indices have to stay valid for whoever walks the arrays. A
    // removal is therefore only marked on the node, and an add is refused with -1.
    GetRendererScene().SetPreventAddRemove(true);
    GetRendererScene().RemoveRenderer(box.GetSceneHandle());
    EXPECT_EQ(GetRendererScene().GetNodeCount(), count);
    EXPECT_EQ(GetRendererScene().AddRenderer(&box), -1);
    GetRendererScene().SetPreventAddRemove(false);

    CullResults results;
    // The node is still in the arrays at this point, so the empty result shows that culling itself
    // skips nodes marked for removal.
    camera.Cull(results);
    EXPECT_TRUE(results.visibleNodes.empty());
    GetRendererScene().ApplyPendingRemovals();
    EXPECT_EQ(GetRendererScene().GetNodeCount(), count - 1);
    // The node was removed through the scene and not through the box, so the handle is cleared by
    // hand. A handle left behind would no longer name the box's own node when the box goes away.
    box.SetSceneHandle(-1);
}

TEST_F(RendererSceneTest, VisibilityMessagesAlternateAcrossFrames)
{
    Camera& camera = MakeCamera();
    TestBoxRenderer& box = MakeBox("box", Vector3f(0, 0, 5), true);
    // Drops whatever the setup logged, so the comparisons below see only the messages of the
    // culls.
    CameraTestLog().clear();

    CullFrame(camera);
    EXPECT_EQ(CameraTestLog(), (std::vector<std::string>{"box visible", "box OnBecameVisible"}));
    EXPECT_TRUE(box.IsVisible());

    // Visible again: no message.
    CullFrame(camera);
    EXPECT_EQ(CameraTestLog().size(), 2u);

    // Moved behind the camera: invisible at the start of the frame after.
    static_cast<Transform*>(box.GetGameObject().GetTransform())->SetPosition(Vector3f(0, 0, -5));
    CullFrame(camera);
    // This cull no longer finds the box, but the messages at its start still went by the frame
    // before, so nothing new is logged yet.
    EXPECT_EQ(CameraTestLog().size(), 2u);
    GetRendererScene().NotifyInvisible();
    EXPECT_EQ(CameraTestLog(), (std::vector<std::string>{"box visible", "box OnBecameVisible", "box invisible", "box OnBecameInvisible"}));
    EXPECT_FALSE(box.IsVisible());
}

TEST_F(RendererSceneTest, AVisibleRendererThatIsDisabledBecomesInvisibleAtOnce)
{
    Camera& camera = MakeCamera();
    TestBoxRenderer& box = MakeBox("box", Vector3f(0, 0, 5), true);
    CullFrame(camera);
    CameraTestLog().clear();
    // No NotifyInvisible follows: leaving the scene has to send the message itself, since the
    // renderer has no node left for the next frame to look at.
    box.SetEnabled(false);
    EXPECT_EQ(CameraTestLog(), (std::vector<std::string>{"box invisible", "box OnBecameInvisible"}));
}

TEST_F(RendererSceneTest, CullingKeepsRenderersInTheFrustumMaskAndLayerDistance)
{
    Camera& camera = MakeCamera();
    TestBoxRenderer& ahead = MakeBox("ahead", Vector3f(0, 0, 5));
    MakeBox("behind", Vector3f(0, 0, -5));
    // Straight ahead but beyond the far plane, so only the depth of the frustum can reject it.
    MakeBox("far away", Vector3f(0, 0, 2000));
    TestBoxRenderer& otherLayer = MakeBox("layer 3", Vector3f(0, 0, 6));
    otherLayer.GetGameObject().SetLayer(3);
    TestBoxRenderer& distant = MakeBox("layer 4 at 50", Vector3f(0, 0, 50));
    distant.GetGameObject().SetLayer(4);
    ProcessPendingRendererUpdates();

    // Every layer but 3, which drops the box at depth 6 although it stands in the frustum.
    camera.SetCullingMask(~(1u << 3));
    // Layer 4 is cut at 20, so its box at 50 goes while the far plane would still keep it.
    camera.SetLayerCullDistance(4, 20.0f);
    CullResults results = CullFrame(camera);
    EXPECT_EQ(VisibleRenderers(results), (std::vector<BaseRenderer*>{&ahead}));

    // Distance 0 means the far plane; spherical distances measure from the camera.
    camera.SetLayerCullDistance(4, 0.0f);
    results = CullFrame(camera);
    EXPECT_EQ(results.visibleNodes.size(), 2u);
    camera.SetLayerCullSpherical(true);
    // The box at 50 has a half extent of 0.5, so its nearest point is 49.5 away, just past 49.
    camera.SetLayerCullDistance(4, 49.0f);
    results = CullFrame(camera);
    EXPECT_EQ(results.visibleNodes.size(), 1u);
}

TEST_F(RendererSceneTest, LODMasksDropRenderersOfInactiveLevels)
{
    SceneCullingParameters params;
    // One mask of active levels per LOD group: group 0 has none active, group 1 has the first.
    const uint8_t masks[2] = {0, 0b0001};
    LODDataArray lod{masks, nullptr, 2};
    params.lodData = &lod;
    params.lodDataCount = 1;
    RendererNode node;
    // The node test only asks whether the renderer is null. This address belongs to no renderer,
    // so nothing may read through it.
    TestBoxRenderer* anyRenderer = reinterpret_cast<TestBoxRenderer*>(&params);
    node.renderer = anyRenderer;
    const struct
    {
        uint32_t lodMask;
        uint16_t group;
        // A renderer with mask 0 belongs to no LOD group and is always kept. Otherwise the two
        // masks must share a bit: 0b0011 against 0b0001 does, 0b0100 does not, and group 0 matches
        // nothing.
        bool visible;
    } cases[] = {{0, 0, true}, {0b0100, 1, false}, {0b0001, 1, true}, {0b0011, 1, true}, {0b0001, 0, false}};
    for (const auto& c : cases)
    {
        node.lodMask = c.lodMask;
        node.lodGroupIndex = c.group;
        EXPECT_EQ(IsSceneNodeVisible(node, params), c.visible) << c.lodMask << " " << c.group;
    }
}

TEST_F(RendererSceneTest, TheSortingOrderPacksIntoTheGlobalLayeringValue)
{
    TestBoxRenderer& box = MakeBox("box", Vector3f(0, 0, 5));
    // The low half is the order plus 0x8000, so order 0 gives 0x8000 there. The bias makes
    // unsigned comparison follow the signed order: -32768 becomes 0 and sorts first.
    EXPECT_EQ(box.GetGlobalLayeringData(), 0x80008000u);
    const struct
    {
        int16_t order;
        // 40000 does not fit in 16 signed bits and wraps to -25536; adding 0x8000 leaves 7232, so
        // the value is 0x80001C40.
        uint32_t value;
    } cases[] = {{-32768, 0x80000000u}, {1, 0x80008001u}, {int16_t(40000), 0x80000000u + uint32_t(-25536 + 0x8000)}};
    for (const auto& c : cases)
    {
        box.SetSortingOrder(c.order);
        EXPECT_EQ(box.GetGlobalLayeringData(), c.value) << c.order;
    }
}

TEST_F(RendererSceneTest, LightmapIndicesAboveTheLimitAreReportedAndCleared)
{
    TestBoxRenderer& box = MakeBox("box", Vector3f(0, 0, 5));
    const struct
    {
        int set, read;
        // 65535 is the stored form of no lightmap, so it reads back as -1 without a report. Only
        // larger values, such as 70000, are reported, and they are cleared as well.
        bool reported;
    } cases[] = {{65534, 65534, false}, {65535, -1, false}, {70000, -1, true}, {-1, -1, false}, {3, 3, false}};
    for (const auto& c : cases)
    {
        // Made anew for each case, so a report from one case is not counted in the next.
        GfxReportCapture capture;
        box.SetLightmapIndex(c.set, 0);
        EXPECT_EQ(box.GetLightmapIndex(0), c.read) << c.set;
        EXPECT_EQ(capture.Count("Lightmap index must be less than 65535"), c.reported ? 1 : 0) << c.set;
    }
}

TEST_F(RendererSceneTest, SubsetIndicesStartAsTheIdentityList)
{
    TestBoxRenderer& box = MakeBox("box", Vector3f(0, 0, 5));
    box.SetMaterialCount(3);
    // Setting one entry creates the whole list, with every other slot naming its own index: 0, 7,
    // 2. Having such a list is also what makes the renderer count as static batched.
    box.SetSubsetIndex(1, 7);
    EXPECT_EQ(box.GetSubsetIndex(0), 0);
    EXPECT_EQ(box.GetSubsetIndex(1), 7);
    EXPECT_EQ(box.GetSubsetIndex(2), 2);
    EXPECT_TRUE(box.IsStaticBatched());
    // Without a list each slot reads as its own index again, so slot 1 gives 1.
    box.ClearSubsetIndices();
    EXPECT_EQ(box.GetSubsetIndex(1), 1);
}

// The camera list culls every camera into one kept record: a reset record
// holds nothing of the last cull (a cull without lights leaves the light
// lists alone) and keeps its arrays' room.
TEST_F(RendererSceneTest, AResetCullRecordStartsFreshWithItsRoom)
{
    Camera& camera = MakeCamera();
    MakeBox("ahead", Vector3f(0, 0, 5));
    MakeBox("beside", Vector3f(1, 0, 5));
    Light& sun = MakeDirectionalLight();
    // The frame steps are written out here because CullFrame returns a new record, and this test
    // needs to cull twice into the same one.
    GetRendererScene().NotifyInvisible();
    ProcessPendingRendererUpdates();

    CullResults results;
    // Both replacement fields are set by hand, so the comparison with a fresh record further down
    // covers them as well.
    results.replacementShaderID = 12;
    results.replacementTag = 3;
    camera.Cull(results);
    // The light lists are written by jobs the render waits for.
    results.SyncJobs();
    ASSERT_EQ(results.visibleNodes.size(), 2u);
    ASSERT_FALSE(results.activeLights.lights.empty());
    ASSERT_FALSE(results.lightIndices.empty());
    // Taken before the reset: an emptied vector that keeps its capacity spares the next frame an
    // allocation.
    const size_t room = results.visibleNodes.capacity();

    results.Reset();
    // Serves as the reference for the defaults, so the test need not repeat their values.
    const CullResults fresh;
    EXPECT_TRUE(results.visibleNodes.empty());
    EXPECT_EQ(results.visibleNodes.capacity(), room);
    EXPECT_TRUE(results.activeLights.lights.empty());
    EXPECT_EQ(results.activeLights.directionalCount, fresh.activeLights.directionalCount);
    EXPECT_EQ(results.activeLights.hasMainLight, fresh.activeLights.hasMainLight);
    EXPECT_TRUE(results.lightIndices.empty());
    EXPECT_TRUE(results.lightOffsets.empty());
    EXPECT_TRUE(results.lodDataArrays.empty());
    for (const std::vector<int32_t>& visible : results.cullingOutput.visible)
        EXPECT_TRUE(visible.empty());
    EXPECT_EQ(results.replacementShaderID, fresh.replacementShaderID);
    EXPECT_EQ(results.replacementTag, fresh.replacementTag);
    EXPECT_EQ(results.isValid, fresh.isValid);
    EXPECT_EQ(results.sceneCullParameters.lodDataCount, 0);

    // Culled again without the light: no light lists of the last frame.
    sun.SetEnabled(false);
    GetRendererScene().NotifyInvisible();
    camera.Cull(results);
    EXPECT_EQ(results.visibleNodes.size(), 2u);
    EXPECT_TRUE(results.activeLights.lights.empty());
    EXPECT_TRUE(results.lightIndices.empty());
    EXPECT_TRUE(results.lightOffsets.empty());
}

TEST_F(RendererSceneTest, ShadowCasterCandidatesFollowCastingLightmapsLayersAndDistances)
{
    TestBoxRenderer& box = MakeBox("caster", Vector3f(0, 0, 10));
    RendererNode node;
    node.renderer = &box;
    // The layer is read from the node, and it selects both the bit in the mask and the entry in
    // the distance table.
    node.layer = 2;
    const AABB bounds(Vector3f(0, 0, 10), Vector3f(0.5f, 0.5f, 0.5f));
    ShadowCullData data;
    // The plane faces back along z, so a box at depth 10 with a layer distance d lies at d - 10: 2
    // inside for 12, 2 outside for 8.
    data.shadowCullPlaneNormal = Vector3f(0, 0, -1);
    ShadowCasterCullParameters params;
    params.cullData = &data;
    const struct
    {
        const char* what;
        int castShadows;
        int lightmapIndex;
        bool onlyNonLightmapped;
        uint32_t layerMask;
        // Zero means that the layer has no distance limit of its own.
        float layerDistance;
        bool spherical;
        // In the spherical rows the box is centred 10 away: 10.5 reaches past its centre and keeps
        // it, while 9.5 ends at its near face and drops it.
        bool expected;
    } cases[] = {
        {"casting, no distance", kShadowCastingOn, -1, true, ~0u, 0.0f, false, true},
        {"shadows off", kShadowCastingOff, -1, false, ~0u, 0.0f, false, false},
        {"shadows only", 3, -1, false, ~0u, 0.0f, false, true},
        {"lightmapped, lightmapped skipped", kShadowCastingOn, 4, true, ~0u, 0.0f, false, false},
        {"lightmapped, all casters", kShadowCastingOn, 4, false, ~0u, 0.0f, false, true},
        {"layer not in the light's mask", kShadowCastingOn, -1, false, ~(1u << 2), 0.0f, false, false},
        {"within the planar distance", kShadowCastingOn, -1, false, ~0u, 12.0f, false, true},
        {"beyond the planar distance", kShadowCastingOn, -1, false, ~0u, 8.0f, false, false},
        {"within the spherical distance", kShadowCastingOn, -1, false, ~0u, 10.5f, true, true},
        {"beyond the spherical distance", kShadowCastingOn, -1, false, ~0u, 9.5f, true, false},
    };
    for (const auto& c : cases)
    {
        box.SetCastShadows(c.castShadows);
        box.SetLightmapIndex(c.lightmapIndex, 0);
        params.onlyNonLightmapped = c.onlyNonLightmapped;
        params.layerMask = c.layerMask;
        data.layerShadowCullDistances[2] = c.layerDistance;
        data.useSphericalLayerCulling = c.spherical;
        EXPECT_EQ(IsShadowCasterCandidate(params, node, bounds), c.expected) << c.what;
    }
    // Back to a plain caster without limits, so only the light's sphere can separate the three
    // boxes below.
    box.SetLightmapIndex(-1, 0);
    box.SetCastShadows(kShadowCastingOn);
    data.layerShadowCullDistances[2] = 0.0f;

    // The list filters keep candidates inside the light's sphere, in order.
    const RendererNode nodes[3] = {node, node, node};
    const AABB boxes[3] = {AABB(Vector3f(0, 0, 1), Vector3f(0.5f, 0.5f, 0.5f)), AABB(Vector3f(0, 0, 9), Vector3f(0.5f, 0.5f, 0.5f)),
                           AABB(Vector3f(0, 0, 3), Vector3f(0.5f, 0.5f, 0.5f))};
    params.lightSphereCenter = Vector3f(0, 0, 0);
    // The near faces lie at depths 0.5, 8.5 and 2.5, so a radius of 4 reaches the first and the
    // third box.
    params.lightSphereRadius = 4.0f;
    std::vector<int32_t> list = {0, 1, 2};
    ShadowCasterSphereCullIndices(list, nodes, boxes, params);
    EXPECT_EQ(list, (std::vector<int32_t>{0, 2}));
    list = {0, 1, 2};
    // The filter without the sphere test runs on the same input and keeps all three, which shows
    // that the box at 9 was dropped by the sphere alone.
    ShadowCasterCullIndices(list, nodes, boxes, params);
    EXPECT_EQ(list.size(), 3u);
}

TEST_F(RendererSceneTest, ShadowDistanceIsAPlaneOrASphere)
{
    ShadowCullData data;
    // Keeps what lies nearer than depth 20: a centre at 19 is 1 inside, while one at 25 is 5
    // outside, more than its half extent of 0.5 can make up.
    data.shadowCullPlane = CullingPlane(Vector3f(0, 0, -1), 20.0f);
    data.shadowCullSphereCenter = Vector3f(0, 0, 10);
    // The squared inner radius, so 2 units. A box centred at depth 11 is 1 from the sphere's
    // centre and lies well inside.
    data.shadowCullSphereInnerRadiusSqr = 4.0f;
    data.shadowCullSphereRadius = 5.0f;
    const struct
    {
        bool sphere;
        Vector3f center;
        bool expected;
    } cases[] = {
        {false, Vector3f(0, 0, 19), true}, {false, Vector3f(0, 0, 25), false}, {true, Vector3f(0, 0, 11), true},
        {true, Vector3f(0, 0, 15.2f), true}, {true, Vector3f(0, 0, 17), false},
    };
    for (const auto& c : cases)
    {
        data.useShadowCullSphere = c.sphere;
        EXPECT_EQ(IsWithinShadowDistance(data, AABB(c.center, Vector3f(0.5f, 0.5f, 0.5f))), c.expected) << c.sphere << " " << c.center.z;
    }
}

TEST_F(RendererSceneTest, RangeAndCombinedFiltersKeepTheOrderOfTheirNodes)
{
    Camera& camera = MakeCamera();
    CullResults results;
    float farPlaneBase = 0.0f;
    // Real camera planes are used here, so the boxes are placed along the camera's view.
    camera.CalculateCullingPlanes(results.sceneCullParameters.cullingPlanes, farPlaneBase);
    SceneCullingParameters& params = results.sceneCullParameters;
    params.layerCullMode = kLayerCullSpherical;
    params.layerCullDistances[1] = 10.0f;
    int anything = 0;
    RendererNode nodes[4];
    for (RendererNode& node : nodes)
        node.renderer = reinterpret_cast<BaseRenderer*>(&anything);
    nodes[1].layer = 1;
    nodes[2].pendingRemoval = 1;
    nodes[3].layer = 1;
    const AABB boxes[4] = {AABB(Vector3f(0, 0, 5), Vector3f(1, 1, 1)), AABB(Vector3f(0, 0, 5), Vector3f(1, 1, 1)),
                           AABB(Vector3f(0, 0, 6), Vector3f(1, 1, 1)), AABB(Vector3f(0, 0, 30), Vector3f(1, 1, 1))};
    std::vector<int32_t> out;
    // Tests the half-open range from 1 up to 4. It looks at bounds alone, so node 0 is left out by
    // the range, while node 2 stays although its removal is pending.
    FrustumCullNodeRange(out, params, boxes, 1, 4);
    EXPECT_EQ(out, (std::vector<int32_t>{1, 2, 3}));
    // Filters the list in place by node state and distance: node 2 is waiting for removal, node 3
    // is at 30 in a layer cut at 10, and node 1 at 5 remains.
    NodeVisibilityAndDistanceCullIndices(params, nodes, boxes, out);
    EXPECT_EQ(out, (std::vector<int32_t>{1})) << "removal pending, or beyond its layer's distance";
}

TEST_F(RendererSceneTest, TheSceneFrameRenderersGoAtTheEndOfTheFrame)
{
    RendererScene& scene = GetRendererScene();
    EXPECT_EQ(&GetSceneFrameRenderers(), &scene.GetFrameRenderers());
    // Static nodes come first in the shared arrays and dynamic ones follow. With 10 nodes of which
    // 4 are static, there are 6 dynamic ones and their bounds start at entry 4.
    EXPECT_EQ(scene.GetDynamicNodeCount(), scene.GetNodeCount() - scene.GetStaticNodeCount());
    EXPECT_EQ(scene.GetDynamicBounds(), scene.GetStaticBounds() + scene.GetStaticNodeCount());
    int registered = 0;
    // Counts filled slots instead of asking for a fixed one, as other code may register callbacks
    // in the same list.
    for (int i = 0; i < kCallbackArraySlotCount; ++i)
        registered += GetGlobalCallbackLists().afterCulling.GetSlot(i) != nullptr ? 1 : 0;
    EXPECT_GE(registered, 1) << "the scene marks visible renderers after every cull";
}

TEST_F(RendererSceneTest, ADisabledCameraGetsOnPreCullButCullsOnlyWhenForced)
{
    Camera& camera = MakeCamera();
    // This component on the camera's object is what writes the OnPreCull message to the log.
    AddComponentsByName(camera.GetGameObject(), "VisibilityLog", nullptr);
    TestBoxRenderer& box = MakeBox("ahead", Vector3f(0, 0, 5));
    GetRendererScene().NotifyInvisible();
    ProcessPendingRendererUpdates();
    camera.SetEnabled(false);
    CameraTestLog().clear();

    CullResults plain;
    // The message is sent before the camera decides whether to cull. The record is then left
    // invalid, so callers have to check isValid before they use the result.
    camera.Cull(plain);
    EXPECT_FALSE(plain.isValid);
    EXPECT_EQ(CameraTestLog(), (std::vector<std::string>{"Camera OnPreCull"}));

    CullResults forced;
    // Culls although the camera is disabled, here with no replacement shader.
    camera.CullWithReplacement(0, -1, forced);
    EXPECT_TRUE(forced.isValid);
    EXPECT_EQ(VisibleRenderers(forced), (std::vector<BaseRenderer*>{&box}));
    camera.SetEnabled(true);
}

TEST_F(RendererSceneTest, ACustomCullCallbackFiltersEveryListAfterTheTests)
{
    Camera& camera = MakeCamera();
    MakeBox("a", Vector3f(0, 0, 5));
    TestBoxRenderer& b = MakeBox("b", Vector3f(0, 0, 6));
    GetRendererScene().NotifyInvisible();
    ProcessPendingRendererUpdates();
    // Passed to the callback by address. It has to outlive the cull, and it does, since the
    // results are complete when CustomCull returns.
    struct Keep
    {
        BaseRenderer* renderer;
        int calls;
    } keep{&b, 0};
    CameraCullRequest request;
    request.camera = &camera;
    request.flags = kCullFlagNeedsLighting;
    request.customCullCallback = [](void* userData, const CullingNodeList& list, std::vector<int32_t>& visible)
    {
        Keep& k = *static_cast<Keep*>(userData);
        ++k.calls;
        // The entries are indices into the nodes of the list that is handed in, not into the whole
        // scene. Erasing in place keeps the order of the rest.
        std::erase_if(visible, [&](int32_t i) { return list.nodes[i].renderer != k.renderer; });
    };
    request.customCullUserData = &keep;
    CullResults results;
    camera.CustomCull(request, results);
    // Once for each range of a list that has renderers (one range here).
    EXPECT_EQ(keep.calls, CountNonEmptyRendererLists(results.sceneCullParameters.lists));
    EXPECT_GE(keep.calls, 1);
    EXPECT_EQ(VisibleRenderers(results), (std::vector<BaseRenderer*>{&b}));
    // The request asked for lighting through its flags, and the cull passes that on to the scene
    // parameters.
    EXPECT_TRUE(results.sceneCullParameters.cullLights);
    EXPECT_TRUE(results.sceneCullParameters.excludeLightmappedShadowCasters) << "the forward path";
}

namespace
{
// Builds a directional light without a Light component. The defaults give automatic render mode,
// all layers and no baking; a lightmapping value of 1 stands for a light that is baked only.
ActiveLight DirectionalLight(float importance, int renderMode = 0, uint32_t mask = ~0u, int lightmapping = 0)
{
    ActiveLight light;
    light.type = kLightDirectional;
    light.importance = importance;
    light.renderMode = renderMode;
    light.cullingMask = mask;
    light.lightmappingState = lightmapping;
    return light;
}

// Reads one item's slice of the shared index array. There is one more offset than there are items,
// so the last item has an end as well: lists of 4, 3 and 1 lights give the offsets 0, 4, 7, 8, and
// item 1 reads entries 4 to 6. The light jobs must have finished first.
std::vector<int32_t> LightsOf(const CullResults& results, size_t item)
{
    std::vector<int32_t> lights;
    for (int32_t k = results.lightOffsets[item]; k < results.lightOffsets[item + 1]; ++k)
        lights.push_back(results.lightIndices[size_t(k)].lightIndex);
    return lights;
}
} // namespace

TEST_F(RendererSceneTest, ObjectLightListsRankLightsAndHonourLayersAndLightmaps)
{
    TestBoxRenderer& plain = MakeBox("plain", Vector3f(0, 0, 5));
    TestBoxRenderer& lightmapped = MakeBox("lightmapped", Vector3f(0, 0, 5));
    lightmapped.SetLightmapIndex(3, 0);
    TestBoxRenderer& layered = MakeBox("layer 6", Vector3f(0, 0, 5));
    layered.GetGameObject().SetLayer(6);
    CullResults results;
    results.activeLights.lights = {DirectionalLight(0.5f), DirectionalLight(0.1f, kLightRenderImportant, ~(1u << 6)),
                                   DirectionalLight(2.0f, kLightRenderNotImportant, ~(1u << 6)),
                                   DirectionalLight(5.0f, 0, ~(1u << 6), 1)};
    // The lights are put in by hand, so their count per kind has to be kept in step by hand too.
    results.activeLights.directionalCount = 4;
    for (TestBoxRenderer* renderer : {&plain, &lightmapped, &layered})
    {
        VisibleItem item;
        item.renderer = renderer;
        item.worldAABB = AABB(Vector3f(0, 0, 5), Vector3f(0.5f, 0.5f, 0.5f));
        item.localAABB = AABB(Vector3f::zero, Vector3f(0.5f, 0.5f, 0.5f));
        item.worldMatrix.SetTranslate(Vector3f(0, 0, 5));
        results.visibleNodes.push_back(item);
    }
    ScheduleObjectLightCulling(results.lightJobFence.fence, kRenderPathForward, results.visibleNodes, results.activeLights, results.lightIndices,
                               results.lightOffsets);
    // Both output arrays belong to the jobs until this returns.
    results.SyncJobs();
    ASSERT_EQ(results.lightOffsets.size(), 4u);
    // Light 1 leads in spite of its importance of 0.1, because it is marked important. Lights 3
    // and 0 follow by importance, 5 before 0.5, and light 2 comes last although its 2 is more than
    // light 0 has.
    EXPECT_EQ(LightsOf(results, 0), (std::vector<int32_t>{1, 3, 0, 2})) << "important first, not important last";
    EXPECT_EQ(LightsOf(results, 1), (std::vector<int32_t>{1, 0, 2})) << "no baked-only light on a lightmapped renderer";
    EXPECT_EQ(LightsOf(results, 2), (std::vector<int32_t>{0})) << "only the light whose mask holds layer 6";
    lightmapped.SetLightmapIndex(-1, 0);
}

TEST_F(RendererSceneTest, PointLightsMissARotatedBoxTheirSphereOnlyTouchesInBounds)
{
    TestBoxRenderer& renderer = MakeBox("stick", Vector3f::zero);
    // A thin stick along the diagonal: its world bounds are a wide square.
    Matrix4x4f matrix;
    // The sine and cosine of 45 degrees: the matrix turns the stick about z onto the line where x
    // equals y.
    const float c = std::sqrt(0.5f);
    matrix.Get(0, 0) = c;
    matrix.Get(0, 1) = -c;
    matrix.Get(1, 0) = c;
    matrix.Get(1, 1) = c;
    VisibleItem item;
    item.renderer = &renderer;
    item.worldMatrix = matrix;
    item.localAABB = AABB(Vector3f::zero, Vector3f(5, 0.1f, 0.1f));
    // The world half extents in x and y come to about 3.6 each, from 0.707 times 5.1, although the
    // stick itself is only 0.1 thick.
    item.worldAABB = TransformedAABB(item.localAABB, matrix);
    ActiveLight corner;
    corner.type = kLightPoint;
    // Across the diagonal from the stick. In the stick's own space the light sits at about (0,
    // -4.24, 0), over 4 units from its surface, so a range of 1 does not reach it.
    corner.position = Vector3f(3, -3, 0);
    corner.range = 1.0f;
    corner.importance = 1.0f;
    corner.cullingMask = ~0u;
    ActiveLight onTheStick = corner;
    // In the stick's own space this is about (3.18, 0.35, 0), only 0.25 from the surface and well
    // within the range of 1.
    onTheStick.position = Vector3f(2, 2.5f, 0);
    const struct
    {
        const char* what;
        ActiveLight light;
        size_t expected;
    } cases[] = {{"sphere in the bounds' corner", corner, 0}, {"sphere touching the stick", onTheStick, 1}};
    for (const auto& c : cases)
    {
        CullResults results;
        results.visibleNodes = {item};
        results.activeLights.lights = {c.light};
        results.activeLights.onScreenPointCount = 1;
        // Both spheres must meet the world bounds, or the first case would pass for the wrong
        // reason: the rejection has to come from the test against the rotated box.
        ASSERT_TRUE(IntersectSphereAABB(c.light.position, c.light.range, item.worldAABB)) << c.what;
        ScheduleObjectLightCulling(results.lightJobFence.fence, kRenderPathForward, results.visibleNodes, results.activeLights,
                                   results.lightIndices, results.lightOffsets);
        results.SyncJobs();
        EXPECT_EQ(LightsOf(results, 0).size(), c.expected) << c.what;
    }
}

TEST_F(RendererSceneTest, ObjectLightListsOfManyItemsCombineTheJobsInOrder)
{
    TestBoxRenderer& renderer = MakeBox("many", Vector3f(0, 0, 5));
    CullResults results;
    // The third light has the highest importance but an empty layer mask, so it reaches nothing.
    // Each item is left with two lights, the one of importance 2 first.
    results.activeLights.lights = {DirectionalLight(1.0f), DirectionalLight(2.0f), DirectionalLight(3.0f, 0, 0)};
    results.activeLights.directionalCount = 3;
    VisibleItem item;
    item.renderer = &renderer;
    item.worldAABB = AABB(Vector3f(0, 0, 5), Vector3f(0.5f, 0.5f, 0.5f));
    results.visibleNodes.assign(700, item);
    ScheduleObjectLightCulling(results.lightJobFence.fence, kRenderPathForward, results.visibleNodes, results.activeLights, results.lightIndices,
                               results.lightOffsets);
    results.SyncJobs();
    ASSERT_EQ(results.lightOffsets.size(), 701u);
    ASSERT_EQ(results.lightIndices.size(), 1400u);
    for (size_t i = 0; i < 700; ++i)
        ASSERT_EQ(results.lightOffsets[i], int32_t(2 * i)) << i;
    // The last item, whose slice is entries 1398 and 1399.
    EXPECT_EQ(LightsOf(results, 699), (std::vector<int32_t>{1, 0}));

    // Without lights nothing is scheduled and the outputs stay.
    results.activeLights.lights.clear();
    ScheduleObjectLightCulling(results.lightJobFence.fence, kRenderPathForward, results.visibleNodes, results.activeLights, results.lightIndices,
                               results.lightOffsets);
    EXPECT_TRUE(results.lightJobFence.IsEmpty());
    EXPECT_EQ(results.lightIndices.size(), 1400u);
}

namespace
{
// Nodes along x, every third one far behind the one plane that culls (x >= 0).
struct SceneCullFixture
{
    std::vector<RendererNode> nodes;
    std::vector<AABB> bounds;
    SceneCullingParameters params;

    explicit SceneCullFixture(int count)
    {
        nodes.resize(size_t(count));
        bounds.resize(size_t(count));
        for (int i = 0; i < count; ++i)
        {
            // Any non-null renderer: the node tests only ask for one.
            nodes[size_t(i)].renderer = reinterpret_cast<BaseRenderer*>(uintptr_t(16 + i * 16));
            // Nodes 0, 3, 6 and so on stand at -10 and reach only to -9.5; the others stand at
            // their own index, from 1 upwards, in front of the plane.
            const float x = (i % 3 == 0) ? -10.0f : float(i);
            bounds[size_t(i)] = AABB(Vector3f(x, 0, 0), Vector3f(0.5f, 0.5f, 0.5f));
        }
        // A zero normal with distance 1 puts every point 1 inside, so these planes never reject
        // anything. The first plane is replaced afterwards with the one that culls.
        for (CullingPlane& plane : params.cullingPlanes)
            plane = CullingPlane(Vector3f(0, 0, 0), 1.0f);
        params.cullingPlanes[0] = CullingPlane(Vector3f(1, 0, 0), 0.0f);
        params.layerCullMode = kLayerCullNone;
        // The list points into the two vectors, so they must not be resized after this. In a copy
        // of the fixture the list would still point at the first one's arrays.
        params.lists[kDynamicNodeList] = CullingNodeList{bounds.data(), nodes.data(), count};
    }
};

// What the job walk keeps is what the plain walk keeps, in the same order.
std::vector<int32_t> PlainWalk(const SceneCullingParameters& params, int list)
{
    CullingOutput output;
    CullSceneNodeLists(params, output);
    return output.visible[list];
}

// Occlusion data of no cell whose static objects 0, 1, 4 and 99 (past the
// list) stand in the view; the others stand behind its plane.
std::vector<uint8_t> StaticsInViewData()
{
    OcclusionKit::Data data;
    data.objects.resize(100);
    for (size_t o = 0; o < data.objects.size(); ++o)
    {
        const bool seen = o == 0 || o == 1 || o == 4 || o == 99;
        OcclusionKit::Box& box = data.objects[o].box;
        // Objects in view span x from 1 to 2, the others from -3 to -2, so none of them touches
        // the plane at 0.
        box.min[0] = seen ? 1.0f : -3.0f;
        box.max[0] = box.min[0] + 1.0f;
        box.min[1] = box.min[2] = -0.5f;
        box.max[1] = box.max[2] = 0.5f;
        // The user ID is the index in the static list. Object 99 therefore names no node in a list
        // of 12 and has to be dropped.
        data.objects[o].userID = int32_t(o);
    }
    return OcclusionKit::Write(data);
}
} // namespace

TEST(SceneCullingJobs, AThousandRenderersAreTestedInRangesAndPackedInRangeOrder)
{
    SceneCullFixture scene(1000);
    // Walked before the counting callback is set, so the count below holds the calls of the job
    // walk alone.
    const std::vector<int32_t> expected = PlainWalk(scene.params, kDynamicNodeList);
    // Atomic because the ranges may run on several threads at once and each of them calls the
    // callback.
    std::atomic<int> rangeCalls{0};
    scene.params.customCullUserData = &rangeCalls;
    scene.params.customCullCallback = [](void* userData, const CullingNodeList&, std::vector<int32_t>&)
    { ++*static_cast<std::atomic<int>*>(userData); };
    CullingOutput output;
    JobFence occlusion, cull;
    ScheduleSceneCullingJobs(occlusion, cull, scene.params, output);
    // Once the cull fence is done the output lists are packed and can be read.
    SyncFence(cull);
    EXPECT_EQ(output.visible[kDynamicNodeList], expected);
    // Indices 0 to 999 hold 334 multiples of three, which leaves 666.
    EXPECT_EQ(expected.size(), 666u) << "every third node is behind the plane";
    EXPECT_EQ(rangeCalls.load(), CalculateJobBatchCount(1000, 256)) << "one call per range";
    EXPECT_GE(rangeCalls.load(), GetJobQueueThreadCount() > 0 ? 2 : 1);
    // The fixture fills only the dynamic list, so anything found here would have been written to
    // the wrong list.
    for (int l : {int(kStaticNodeList), int(kSceneFrameNodeList), int(kCameraFrameNodeList), int(kTerrainNodeList)})
        EXPECT_TRUE(output.visible[l].empty()) << l;
}

TEST(SceneCullingJobs, OcclusionQueriesRunAsJobsAndAFailureTurnsOcclusionOff)
{
    OcclusionKitModule* kit = GetOcclusionKitModulePtr();
    ASSERT_NE(kit, nullptr);
    const std::vector<uint8_t> bytes = StaticsInViewData();
    OcclusionKitTome* tome = kit->LoadTome(bytes.data(), int32_t(bytes.size()));
    ASSERT_NE(tome, nullptr);
    OcclusionQueryTestSeam seam;
    // The seam counts the queries and can make one of them fail. It is a local, so the module has
    // to be given null again before the test ends.
    kit->SetQueryTestSeam(&seam);
    // With -1 no job fails; with 0 the first one does.
    for (int failing : {-1, 0})
    {
        SceneCullFixture scene(12);
        // The same nodes serve as static and dynamic, so one fixture shows the occlusion result
        // and the frustum result side by side.
        scene.params.lists[kStaticNodeList] = scene.params.lists[kDynamicNodeList];
        scene.params.useOcclusionCulling = true;
        scene.params.kitTome = tome;
        // Set before scheduling, since the query jobs read the seam while they run. The counter
        // starts again from zero for each pass.
        seam.failingJob = failing;
        seam.queries = 0;
        CullingOutput output;
        JobFence occlusion, cull;
        ScheduleSceneCullingJobs(occlusion, cull, scene.params, output);
        SyncFence(cull);
        const JobQueue* queue = GetJobQueue();
        // The split depends on the machine's worker count, so the expected number is worked out
        // here. Having no queue at all counts as a single job.
        const int jobs = queue != nullptr && queue->GetWorkerCount() >= 3 ? 6 : 1;
        EXPECT_EQ(seam.queries.load(), jobs);
        EXPECT_EQ(seam.jobCount.load(), jobs) << "6 jobs with 3 workers or more, else 1";
        if (failing < 0)
        {
            // The query's statics within the list (not 99), through the node tests.
            EXPECT_EQ(output.visible[kStaticNodeList], (std::vector<int32_t>{0, 1, 4}));
            EXPECT_TRUE(scene.params.useOcclusionCulling);
        }
        else
        {
            EXPECT_FALSE(scene.params.useOcclusionCulling) << "a failed query turns occlusion off for this cull";
            // After the failure the static list is the plain walk's 1, 2, 4, 5, 7, 8, 10, 11, so
            // nothing is lost or left half filled.
            EXPECT_EQ(output.visible[kStaticNodeList], PlainWalk(scene.params, kStaticNodeList)) << "the frustum decides";
        }
        // Holds in both passes: the failed query affects how statics are found and leaves the
        // dynamic list as it was.
        EXPECT_EQ(output.visible[kDynamicNodeList], PlainWalk(scene.params, kDynamicNodeList));
    }    kit->SetQueryTestSeam(nullptr);
    // Unloaded only after both passes, as the parameters of each pass point at the tome.
    kit->UnloadTome(tome);
}
