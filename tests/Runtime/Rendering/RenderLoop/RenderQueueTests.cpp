/*
 * Checks how the render loop splits visible objects into opaque and transparent lists, sorts their
 * passes and draws them, and how covers in front of a draw cut down the area it needs. The fixture
 * installs RecordingServices as the render loop's services, which answer material questions from a
 * map and log each draw. Queue tests fill that map, create boxes, cull, then build the queues or
 * render, and compare the lists or the log. Sorting tests skip the scene and pass hand-made
 * records to the sort functions. The depth cover tests need neither scene nor services and work on
 * rectangles and small meshes.
 */
#include <algorithm>
#include <map>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "Runtime/Rendering/Drawers/PlanarCover.h"
#include "Runtime/Rendering/RenderLoop/RenderLoop.h"
#include "Runtime/Rendering/Camera/RenderManager.h"
#include "Runtime/Device/GfxDevice/GfxDeviceRecording.h"
#include "Runtime/Device/Lighting/Skybox.h"
#include "tests/Runtime/Rendering/Camera/CameraTestSupport.h"

namespace
{
// Materials by instance ID: queue, pass types; records the draws.
class RecordingServices : public RenderLoopServices
{
public:
    struct Material
    {
        int queue;
        std::vector<uint8_t> passes;
    };
    // Must be filled before the queues are built or the camera renders, because DescribeMaterial()
    // answers from it.
    std::map<int32_t, Material> materials;
    std::vector<std::string> log;
    // Written by SetPass() and read by DrawObject(). A draw that reuses the set-up of the one
    // before makes no SetPass() call, so the log shows the pass still in force.
    int currentPass = -1;
    int setPassCalls = 0;

    bool DescribeMaterial(int32_t id, RenderMaterialInfo& out) override
    {
        // Starts from defaults: hasForwardAdd is only or-ed below, and material 0 relies on the
        // default queue.
        out = RenderMaterialInfo();
        out.materialID = id;
        out.shaderID = id;
        auto it = materials.find(id);
        // An ID that is not in the map fails, except 0, which is the default material and keeps
        // the default values.
        if (it == materials.end())
            return id == 0;
        out.queue = it->second.queue;
        out.passCount = int(it->second.passes.size());
        for (size_t i = 0; i < it->second.passes.size(); ++i)
        {
            out.passTypes[i] = it->second.passes[i];
            out.hasForwardAdd |= it->second.passes[i] == kPassForwardAdd;
        }
        return true;
    }
    bool SetPass(const QueuedObject&, int passIndex) override
    {
        currentPass = passIndex;
        ++setPassCalls;
        return true;
    }
    // The object drawn and the pass set up last.
    void DrawObject(const QueuedObject& object) override
    {
        // The casts go from the node's base renderer to the test box. The outer one is unchecked
        // and holds because the scenes here are made of TestBoxRenderers.
        log.push_back(static_cast<const TestBoxRenderer*>(dynamic_cast<const Renderer*>(object.visibleNode->renderer))->m_Name + " pass " +
                      std::to_string(currentPass));
    }
    // Goes into the same log as the draws, so that the sky's place between them can be checked.
    void DrawSkybox(Camera&, int32_t material) override { log.push_back("skybox " + std::to_string(material)); }
};

class QueueCallbackLog : public RenderQueueCallback
{
public:
    // Takes the services' log by reference, which puts callbacks and draws into one sequence.
    explicit QueueCallbackLog(std::vector<std::string>& log) : m_Log(log) {}
    void RenderQueueReached(const CullResults&, int queue) override { m_Log.push_back("queue " + std::to_string(queue)); }

private:
    std::vector<std::string>& m_Log;
};

class RenderQueueTest : public CameraTest
{
protected:
    // The render loop gets a pointer to a member of the fixture, so TearDown() must take it back
    // before the fixture is destroyed.
    void SetUp() override { SetRenderLoopServices(&m_Services); }
    void TearDown() override
    {
        // Withdrawn before the base class tears down, so nothing done there reaches these
        // services.
        SetRenderLoopServices(nullptr);
        CameraTest::TearDown();
    }

    TestBoxRenderer& MakeMaterialBox(const char* name, const Vector3f& position, int32_t material)
    {
        TestBoxRenderer& box = MakeBox(name, position);
        box.SetMaterialInstanceID(material, 0);
        return box;
    }

    CullResults Cull(Camera& camera)
    {
        // Brings the scene up to date first: boxes made or changed since the last call have
        // pending updates, which must be processed before the camera culls.
        GetRendererScene().NotifyInvisible();
        ProcessPendingRendererUpdates();
        CullResults results;
        camera.Cull(results);
        return results;
    }

    RecordingServices m_Services;
};

std::vector<int> MaterialSlots(const std::vector<QueuedObject>& objects)
{
    std::vector<int> slots;
    for (const QueuedObject& o : objects)
        slots.push_back(o.sourceMaterialIndex);
    return slots;
}
} // namespace

TEST_F(RenderQueueTest, Queue2500IsOpaqueAnd2501Transparent)
{
    // The limit lies between 2500 and 2501, so the two materials sit right on either side of it.
    m_Services.materials[11] = {2500, {kPassForwardBase}};
    m_Services.materials[12] = {2501, {kPassForwardBase}};
    Camera& camera = MakeCamera();
    TestBoxRenderer& box = MakeBox("box", Vector3f(0, 0, 5));
    // Three slots, of which slot 2 gets no ID and so reaches the default material.
    box.SetMaterialCount(3);
    box.SetMaterialInstanceID(11, 0);
    box.SetMaterialInstanceID(12, 1);
    CullResults results = Cull(camera);
    camera.GetRenderLoop().BuildQueues(results);
    const auto& opaque = camera.GetRenderLoop().GetOpaqueObjects();
    const auto& transparent = camera.GetRenderLoop().GetTransparentObjects();
    // Slot 2 has no material: the default material at 2000.
    EXPECT_EQ(MaterialSlots(opaque), (std::vector<int>{0, 2}));
    EXPECT_EQ(MaterialSlots(transparent), (std::vector<int>{1}));
    // The lists are still in slot order here: slot 0 at 2500 comes before slot 2 at 2000, because
    // building the queues does not sort them by queue.
    EXPECT_EQ(opaque[0].queueIndex, 2500);
    EXPECT_EQ(transparent[0].queueIndex, 2501);
    EXPECT_EQ(opaque[1].subsetIndex, 2);
}

TEST_F(RenderQueueTest, AShadowsOnlyRendererQueuesNothing)
{
    Camera& camera = MakeCamera();
    TestBoxRenderer& box = MakeBox("box", Vector3f(0, 0, 5));
    box.SetCastShadows(kShadowCastingShadowsOnly);
    CullResults results = Cull(camera);
    // The box does pass culling, so the empty list below is the work of BuildQueues() and not of
    // the cull.
    ASSERT_EQ(results.visibleNodes.size(), 1u);
    camera.GetRenderLoop().BuildQueues(results);
    EXPECT_TRUE(camera.GetRenderLoop().GetOpaqueObjects().empty());
}

TEST_F(RenderQueueTest, SortDistancesFollowTheTransparencySortMode)
{
    Camera& camera = MakeCamera();
    MakeBox("box", Vector3f(3, 0, 4));
    CullResults results = Cull(camera);
    camera.GetRenderLoop().BuildQueues(results);
    // The distance is the negated square, -(3 * 3 + 4 * 4) = -25, so nearer objects have greater
    // values. Along the view only z = 4 counts.
    EXPECT_FLOAT_EQ(camera.GetRenderLoop().GetOpaqueObjects()[0].distance, -25.0f);
    EXPECT_FLOAT_EQ(camera.GetRenderLoop().GetOpaqueObjects()[0].distanceAlongView, 4.0f);
    camera.SetTransparencySortMode(2);
    // Distances are computed while the queues are built, so a change of mode shows only after
    // building again. Mode 2 then gives the negated depth along the view, -4, not squared.
    camera.GetRenderLoop().BuildQueues(results);
    EXPECT_FLOAT_EQ(camera.GetRenderLoop().GetOpaqueObjects()[0].distance, -4.0f);
}

TEST_F(RenderQueueTest, TransparentPassesSortBackToFrontWithTieBreaks)
{
    auto record = [](uint32_t layering, int16_t queue, float distance, uint16_t order, uint16_t slot, int32_t material) {
        QueuedObject o;
        o.globalLayeringData = layering;
        o.queueIndex = queue;
        o.distance = distance;
        o.distanceSortingOrder = order;
        o.sourceMaterialIndex = slot;
        o.materialID = material;
        o.shaderID = material;
        return o;
    };
    // Layering decides first, so record 5 comes last in spite of queue 2501 and distance -500.
    // Then the queue puts 6 in front. Of the rest, 1 is farthest; the three at -50 go by sorting
    // order and then by slot, which gives 4, 3, 2; the near 0 follows.
    const std::vector<QueuedObject> objects = {
        record(0x80008000u, 3000, -1.0f, 0, 0, 1),  // 0 near
        record(0x80008000u, 3000, -100.0f, 0, 0, 1), // 1 far
        record(0x80008000u, 3000, -50.0f, 1, 0, 1),  // 2 middle, order 1
        record(0x80008000u, 3000, -50.0f, 0, 1, 1),  // 3 middle, order 0, slot 1
        record(0x80008000u, 3000, -50.0f, 0, 0, 1),  // 4 middle, order 0, slot 0
        record(0x80008001u, 2501, -500.0f, 0, 0, 1), // 5 higher sorting order: last
        record(0x80008000u, 2600, -1.0f, 0, 0, 1),   // 6 lower queue: first
    };
    std::vector<ForwardPassEntry> passes;
    // passInfo packs the pass index into its low byte, the pass type into the bits from 8 up, and
    // flags beside them. The index is 0 here, so the low byte stays empty.
    for (uint32_t i = 0; i < objects.size(); ++i)
        passes.push_back({i, kFirstPassFlag | (kPassForwardBase << 8)});
    SortForwardPasses(objects, passes, false);
    std::vector<uint32_t> order;
    for (const ForwardPassEntry& e : passes)
        order.push_back(e.objectIndex);
    EXPECT_EQ(order, (std::vector<uint32_t>{6, 1, 4, 3, 2, 0, 5}));
}

TEST_F(RenderQueueTest, OpaquePassesSortByLayerQueueFirstPassAndMaterial)
{
    auto record = [](int16_t queue, float distance, int32_t material) {
        QueuedObject o;
        o.queueIndex = queue;
        o.distance = distance;
        o.materialID = material;
        o.shaderID = 1;
        return o;
    };
    // Record 2 is the farthest at -400 but has the lower queue, so it goes first. Records 1 and 3
    // are equal in every field, which leaves their index to decide.
    const std::vector<QueuedObject> objects = {record(2000, -4.0f, 9), record(2000, -4.0f, 3), record(1000, -400.0f, 9), record(2000, -4.0f, 3)};
    // Object 1 has two passes. The second must wait for the first passes of all objects, even that
    // of object 0 with its higher material ID.
    std::vector<ForwardPassEntry> passes = {
        {0, kFirstPassFlag}, {1, kFirstPassFlag | kMultiPassFlag}, {1, 1u | kMultiPassFlag}, {2, kFirstPassFlag}, {3, kFirstPassFlag}};
    SortForwardPasses(objects, passes, true);
    std::vector<std::pair<uint32_t, int>> order;
    for (const ForwardPassEntry& e : passes)
        order.push_back({e.objectIndex, int(e.passInfo & 0xFF)});
    // Queue 1000 first; first passes before second passes; material 3 before 9; equal records by index.
    EXPECT_EQ(order, (std::vector<std::pair<uint32_t, int>>{{2, 0}, {1, 0}, {3, 0}, {0, 0}, {1, 1}}));
}

// Where the two opaque orders part: the forward loop sorts static batches
// descending and then by shader; the vertex-lit loop ascending and never by
// shader, and keeps its first-pass flag in another bit.
TEST_F(RenderQueueTest, TheVertexLitOpaqueOrderDiffersFromTheForwardOneInBatchesAndShaders)
{
    auto record = [](int32_t staticBatch, int32_t shader, int32_t material) {
        QueuedObject o;
        o.queueIndex = 2000;
        o.distance = -4.0f;
        o.staticBatchIndex = staticBatch;
        o.shaderID = shader;
        o.materialID = material;
        return o;
    };
    // Batches 2 and 1 have one record each. In batch 0 the keys disagree: record 2 has the lower
    // material and record 3 the lower shader, so each order puts a different one first.
    const std::vector<QueuedObject> objects = {record(2, 1, 5), record(1, 1, 5), record(0, 9, 3), record(0, 1, 7)};
    auto sorted = [&](bool vertexLit) {
        std::vector<ForwardPassEntry> passes;
        // The two loops keep the first-pass flag in different bits, so the entries must carry the
        // one that belongs to the comparison used.
        for (uint32_t i = 0; i < objects.size(); ++i)
            passes.push_back({i, vertexLit ? kVertexLitFirstPassFlag : kFirstPassFlag});
        // std::sort does not keep the order of equal entries, so the comparison itself has to
        // separate these records.
        std::sort(passes.begin(), passes.end(), [&](const ForwardPassEntry& a, const ForwardPassEntry& b) {
            return vertexLit ? VertexLitOpaqueLess(objects, a, b) : ForwardOpaqueLess(objects, a, b);
        });
        std::vector<uint32_t> order;
        for (const ForwardPassEntry& e : passes)
            order.push_back(e.objectIndex);
        return order;
    };
    EXPECT_EQ(sorted(false), (std::vector<uint32_t>{0, 1, 3, 2})) << "batches 2, 1, then shader 1 before 9";
    EXPECT_EQ(sorted(true), (std::vector<uint32_t>{2, 3, 1, 0})) << "batch 0 by material 3, 7, then batches 1, 2";
}

TEST_F(RenderQueueTest, TheLoopDrawsOpaqueThenSkyThenTransparentWithQueueCallbacks)
{
    m_Services.materials[1] = {2000, {kPassForwardBase}};
    m_Services.materials[2] = {3000, {kPassForwardBase}};
    m_Services.materials[3] = {2000, {kPassAlways, kPassForwardBase}};
    GfxDeviceRecording device(true);
    // The device is a local, so the global pointer is reset before the test ends.
    SetGfxDevice(&device);
    Camera& camera = MakeCamera();
    GiveSky(camera);
    // Created in an order unlike the expected one, so the log shows the sorting and not the order
    // of creation.
    MakeMaterialBox("glass near", Vector3f(0, 0, 3), 2);
    MakeMaterialBox("glass far", Vector3f(0, 0, 30), 2);
    MakeMaterialBox("wall", Vector3f(0, 0, 20), 1);
    MakeMaterialBox("statue", Vector3f(0, 0, 10), 3);
    QueueCallbackLog halo(m_Services.log);
    QueueCallbackLog projector(m_Services.log);
    // Registered with the higher queue first; the log must still show 2501 before 3000.
    GetRenderManager().AddQueuedRenderObject(&halo, 3000);
    GetRenderManager().AddQueuedRenderObject(&projector, 2501);

    CullResults results = Cull(camera);
    camera.Render(results);
    // Opaque first passes front to back by coarse distance, then second passes.
    GetRenderManager().RemoveQueuedRenderObject(&halo);
    // Both callbacks are locals and must be taken off the manager before they go out of scope.
    GetRenderManager().RemoveQueuedRenderObject(&projector);
    SetGfxDevice(nullptr);

    // The statue at z 10 goes before the wall at z 20 although its material ID is higher, so
    // distance counts before material. The callback at 3000 runs ahead of the glasses, which are
    // in that same queue, and the glasses go from far to near.
    EXPECT_EQ(m_Services.log, (std::vector<std::string>{"statue pass 0", "wall pass 0", "statue pass 1", "skybox 77", "queue 2501", "queue 3000",
                                                         "glass far pass 0", "glass near pass 0"}));
    // The two glasses share one set-up: four set-ups for five draws.
    EXPECT_EQ(m_Services.setPassCalls, 4);
    EXPECT_EQ(device.CountLogged("Clear"), 1);
    // The transparent list goes over the opaque picture: the uncleared
    // target is not discarded before it.
    EXPECT_EQ(device.CountLogged("DiscardContents"), 0);
}

TEST_F(RenderQueueTest, AnEmptyListStillRunsTheQueueCallbacksOfItsRange)
{
    Camera& camera = MakeCamera();
    // Clearing to a solid colour keeps the sky out of the log.
    camera.SetClearFlags(kClearSolidColor);
    QueueCallbackLog early(m_Services.log);
    QueueCallbackLog late(m_Services.log);
    // One queue on either side of the 2500 limit, so both the opaque and the transparent range
    // must be walked with nothing to draw.
    GetRenderManager().AddQueuedRenderObject(&early, 1000);
    GetRenderManager().AddQueuedRenderObject(&late, 4000);
    CullResults results = Cull(camera);
    camera.Render(results);
    GetRenderManager().RemoveQueuedRenderObject(&early);
    GetRenderManager().RemoveQueuedRenderObject(&late);
    EXPECT_EQ(m_Services.log, (std::vector<std::string>{"queue 1000", "queue 4000"}));
}

TEST_F(RenderQueueTest, TheSkyComesFromTheCamerasSkyboxWhileEnabled)
{
    Camera& camera = MakeCamera();
    // One cull serves all four renders, as only the sky settings change between them.
    CullResults results = Cull(camera);
    camera.Render(results);
    // No sky material anywhere: nothing is drawn.
    EXPECT_TRUE(m_Services.log.empty());
    GiveSky(camera, 5);
    camera.Render(results);
    camera.GetGameObject().QueryComponent<Skybox>()->SetEnabled(false);
    camera.Render(results);
    camera.SetClearFlags(kClearSolidColor);
    camera.GetGameObject().QueryComponent<Skybox>()->SetEnabled(true);
    camera.Render(results);
    // Only the second render may log a sky: at the first there is none, at the third the component
    // is disabled, and at the fourth it is enabled again but the camera clears to a solid colour.
    EXPECT_EQ(m_Services.log, (std::vector<std::string>{"skybox 5"}));
}

// The pieces of a draw's bounds that the covers in front of it leave: every
// uncovered pixel in one of them, the pieces apart, at most as many as asked,
// in rows or columns, whichever keeps fewer hidden pixels.
TEST(DepthCover, LeavesTheUncoveredPiecesOfADrawsBounds)
{
    struct Cover
    {
        RectInt rect;
        float depth;
    };
    struct Case
    {
        const char* what;
        std::vector<Cover> covers;
        float nearest;
        int maxPieces;
        std::vector<RectInt> pieces;
        // Only the last row sets this; the others split without asking for a minimum gain.
        int64_t minSaving = 0;
    };
    const RectInt bounds = RectInt{0, 0, 100, 80};
    // A cover counts only when strictly nearer: 0.5 against 0.5 hides nothing. With one piece
    // allowed, the two open strips merge into rows 30 to 79, and 19 hidden rows are drawn with
    // them. In the skyline the three pieces hold 3500 pixels and the merged one 5000; under a
    // minimum of 1000, the 1500 saved by both cuts together is not enough.
    const std::vector<Case> cases = {
        {"no cover", {}, 0.5f, 3, {bounds}},
        {"a cover behind the draw", {{RectInt{0, 0, 100, 80}, 0.6f}}, 0.5f, 3, {bounds}},
        {"a cover at the draw's own depth", {{RectInt{0, 0, 100, 80}, 0.5f}}, 0.5f, 3, {bounds}},
        {"a cover over all of it", {{RectInt{-10, -10, 200, 200}, 0.4f}}, 0.5f, 3, {}},
        {"the ground and the wall beside it", {{RectInt{30, 0, 70, 50}, 0.4f}, {RectInt{0, 0, 30, 80}, 0.4f}}, 0.5f, 3, {RectInt{30, 50, 70, 30}}},
        {"a row between two covers",
         {{RectInt{0, 0, 100, 30}, 0.4f}, {RectInt{0, 31, 100, 19}, 0.4f}},
         0.5f,
         3,
         {RectInt{0, 30, 100, 1}, RectInt{0, 50, 100, 30}}},
        {"the same, in one piece", {{RectInt{0, 0, 100, 30}, 0.4f}, {RectInt{0, 31, 100, 19}, 0.4f}}, 0.5f, 1, {RectInt{0, 30, 100, 50}}},
        {"a hole in the middle", {{RectInt{0, 0, 100, 30}, 0.4f}, {RectInt{0, 50, 100, 30}, 0.4f}, {RectInt{0, 30, 40, 20}, 0.4f}},
         0.5f,
         3,
         {RectInt{40, 30, 60, 20}}},
        {"only the nearer of two covers counts", {{RectInt{0, 0, 100, 40}, 0.4f}, {RectInt{0, 40, 100, 40}, 0.7f}}, 0.5f, 3, {RectInt{0, 40, 100, 40}}},
        {"a tower in the middle: the columns beside it",
         {{RectInt{20, 0, 60, 60}, 0.4f}},
         0.5f,
         3,
         {RectInt{0, 0, 20, 80}, RectInt{20, 60, 60, 20}, RectInt{80, 0, 20, 80}}},
        {"a skyline of steps", {{RectInt{0, 0, 30, 30}, 0.4f}, {RectInt{30, 0, 40, 60}, 0.4f}, {RectInt{70, 0, 30, 40}, 0.4f}}, 0.5f, 3,
         {RectInt{0, 30, 30, 50}, RectInt{30, 60, 40, 20}, RectInt{70, 40, 30, 40}}},
        {"steps too small to draw apart",
         {{RectInt{0, 0, 30, 30}, 0.4f}, {RectInt{30, 0, 40, 60}, 0.4f}, {RectInt{70, 0, 30, 40}, 0.4f}},
         0.5f,
         3,
         {RectInt{0, 30, 100, 50}},
         1000},
    };
    for (const Case& c : cases)
    {
        DepthCover cover;
        for (const Cover& rect : c.covers)
            cover.Add(rect.rect, rect.depth);
        // Three is the largest maxPieces in the table; a row that asks for more needs a larger
        // array.
        RectInt pieces[3];
        const int count = cover.Uncovered(bounds, c.nearest, pieces, c.maxPieces, c.minSaving);
        EXPECT_EQ(std::vector<RectInt>(pieces, pieces + count), c.pieces) << c.what;
    }
}

// Many covers over one another, on a coarse grid so that edges meet and
// spans tie: every pixel no nearer cover hides lies in exactly one piece, and
// no piece leaves the bounds.
TEST(DepthCover, EveryOpenPixelLiesInOnePieceUnderManyCovers)
{
    const RectInt bounds = RectInt{0, 0, 100, 80};
    // The seed is fixed, and the standard fixes what mt19937 returns for it, so a failing round
    // can be repeated.
    std::mt19937 random(7);
    // A plain remainder and not uniform_int_distribution, whose results may differ between
    // standard libraries. The argument must not be 0; the smallest one used below is 4.
    const auto pick = [&random](int below) { return int(random() % uint32_t(below)); };
    for (int round = 0; round < 300; ++round)
    {
        DepthCover cover;
        // The reference answer, one flag for each pixel of the bounds, worked out without
        // DepthCover.
        std::vector<bool> hidden(size_t(bounds.width * bounds.height), false);
        const int grid = 1 + pick(4);
        const int count = pick(60);
        for (int k = 0; k < count; ++k)
        {
            // Positions start at -10, so covers may stick out of the bounds on every side. With
            // grid 4, x goes from -10 to 26 * 4 - 10 = 94 and the width from 4 to 48.
            const RectInt r = RectInt{pick(110 / grid) * grid - 10, pick(90 / grid) * grid - 10, grid * (1 + pick(50 / grid)),
                                      grid * (1 + pick(50 / grid))};
            // About a quarter of the covers lie behind the draw at 0.5 and must hide nothing.
            const float depth = pick(4) == 0 ? 0.7f : 0.4f;
            cover.Add(r, depth);
            if (depth < 0.5f)
                for (int y = std::max(r.y, 0); y < std::min(r.y + r.height, bounds.height); ++y)
                    for (int x = std::max(r.x, 0); x < std::min(r.x + r.width, bounds.width); ++x)
                        hidden[size_t(y * bounds.width + x)] = true;
        }
        // The covers have at most 2 * count edges along one axis, which cut the bounds into at
        // most 2 * count + 1 strips. With no cover this leaves room for the one piece needed.
        std::vector<RectInt> pieces(size_t(2 * count + 1));
        const int n = cover.Uncovered(bounds, 0.5f, pieces.data(), int(pieces.size()));
        std::vector<int> inPieces(hidden.size(), 0);
        for (int k = 0; k < n; ++k)
        {
            const RectInt& piece = pieces[size_t(k)];
            // Must be asserted before the loops below, which turn the piece's pixels into indices
            // of inPieces.
            ASSERT_TRUE(piece.width > 0 && piece.height > 0 && piece.x >= 0 && piece.y >= 0 && piece.x + piece.width <= bounds.width &&
                        piece.y + piece.height <= bounds.height)
                << "round " << round << " piece " << k;
            for (int y = piece.y; y < piece.y + piece.height; ++y)
                for (int x = piece.x; x < piece.x + piece.width; ++x)
                    ++inPieces[size_t(y * bounds.width + x)];
        }
        for (size_t i = 0; i < hidden.size(); ++i)
        {
            // A hidden pixel may lie in a piece, as merging can take some in, but no pixel may lie
            // in two, or it would be drawn twice.
            ASSERT_LE(inPieces[i], 1) << "round " << round << " pixel " << i;
            if (!hidden[i])
            {
                ASSERT_EQ(inPieces[i], 1) << "round " << round << " pixel " << i;
            }
        }
    }
}

// A flat mesh covers with the rectangles that its triangles fill whole:
// only where its outline runs along its axes, each triangle turning the
// same way and every slanted edge shared.
TEST(DepthCover, AFlatMeshCoversTheRectanglesItsTrianglesFill)
{
    using Rect = PlanarCover::Rect;
    struct Case
    {
        const char* what;
        std::vector<Vector3f> positions;
        std::vector<uint16_t> indices;
        std::vector<Rect> rects;
    };
    // Two wide and one high in the plane z = 1; the constant axis drops out and the rectangle is
    // given in the other two.
    const std::vector<Vector3f> square = {{0, 0, 1}, {2, 0, 1}, {2, 1, 1}, {0, 1, 1}};
    // Two steps side by side, the higher one's side broken where the lower
    // one's top meets it, each fanned from its bottom right corner.
    const std::vector<Vector3f> steps = {{1, 0, 0}, {0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {2, 0, 0}, {1, 0, 0}, {1, 1, 0}, {1, 2, 0}, {2, 2, 0}};
    // Rectangles use the plane's own axes: at x = 3 these are y and z, hence (0, 0) to (1, 2).
    // Quads side by side join into one even without shared vertices, while the steps stay two. The
    // fan's triangles have 1 + 1 = 2 of area, as much as the quad, but overlap and leave a part
    // open, so area alone would not tell. The mesh in the plane y = z has no constant coordinate
    // and gets no rectangle.
    const std::vector<Case> cases = {
        {"a quad", square, {0, 1, 2, 0, 2, 3}, {{0, 0, 2, 1}}},
        {"a quad wound the other way", square, {0, 2, 1, 0, 3, 2}, {{0, 0, 2, 1}}},
        {"two steps", steps, {0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7, 4, 7, 8}, {{0, 0, 1, 1}, {1, 0, 2, 2}}},
        {"a quad and its copy beside it", {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {1, 0, 0}, {2, 0, 0}, {2, 1, 0}, {1, 1, 0}},
         {0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7}, {{0, 0, 2, 1}}},
        {"a quad standing in the x plane", {{3, 0, 0}, {3, 0, 2}, {3, 1, 2}, {3, 1, 0}}, {0, 1, 2, 0, 2, 3}, {{0, 0, 1, 2}}},
        {"a fan that does not halve the quad", square, {0, 1, 2, 1, 2, 3}, {}},
        {"a slanted quad", {{0, 0, 0}, {2, 0.5f, 0}, {2, 1.5f, 0}, {0, 1, 0}}, {0, 1, 2, 0, 2, 3}, {}},
        {"a quad split across with a corner on its diagonal", {{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0}, {1, 1, 0}},
         {0, 1, 2, 0, 4, 3, 4, 2, 3}, {}},
        {"a mesh that is not flat", {{0, 0, 0}, {1, 0, 0}, {1, 1, 1}, {0, 1, 1}}, {0, 1, 2, 0, 2, 3}, {}},
        {"an index past the vertices", square, {0, 1, 2, 0, 2, 4}, {}},
    };
    for (const Case& c : cases)
    {
        const PlanarCover cover = BuildPlanarCover(c.positions.data(), c.positions.size(), c.indices.data(), c.indices.size());
        // ASSERT, because the loop below indexes the result by the expected size. A mesh that is
        // turned down gives an empty list.
        ASSERT_EQ(cover.rects.size(), c.rects.size()) << c.what;
        for (size_t i = 0; i < c.rects.size(); ++i)
        {
            const Rect& got = cover.rects[i];
            // Compared exactly and without a tolerance, so the bounds must come out as the
            // vertices' own coordinates.
            EXPECT_TRUE(got.x0 == c.rects[i].x0 && got.y0 == c.rects[i].y0 && got.x1 == c.rects[i].x1 && got.y1 == c.rects[i].y1)
                << c.what << ": " << got.x0 << "," << got.y0 << " " << got.x1 << "," << got.y1;
        }
        // The corners go round the way the mesh's triangles turn.
        if (!cover.rects.empty())
        {
            // Two edges of the rectangle and two of the mesh's first triangle each give a normal.
            // A positive dot product means that both face the same side; the quad wound the other
            // way checks that the corners turn with it.
            const Vector3f a = cover.Corner(cover.rects[0], 0), b = cover.Corner(cover.rects[0], 1), d = cover.Corner(cover.rects[0], 2);
            const Vector3f p = c.positions[c.indices[0]], q = c.positions[c.indices[1]], r = c.positions[c.indices[2]];
            EXPECT_GT(Dot(Cross(b - a, d - a), Cross(q - p, r - p)), 0.0f) << c.what;
        }
    }
}

// A quad covers for later draws only where it surely draws: a rectangle
// along the window's axes, both triangles kept by the culling, its pixels
// those whose centres lie inside.
TEST(DepthCover, AQuadCoversThePixelsWhoseCentresItHolds)
{
    const RectInt viewport = RectInt{0, 0, 100, 80};
    // Window x = 50 (1 + x), y = 40 (1 + y) at depth (z + 1) / 2.
    Matrix4x4f identity;
    const uint16_t indices[6] = {0, 1, 2, 0, 2, 3};
    const Vector3f square[4] = {{-0.5f, -0.5f, 0}, {0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}, {-0.5f, 0.5f, 0}};
    DrawDepthFacts facts;
    // With back faces culled the winding decides whether the quad draws at all, which the reversed
    // indices below rely on.
    facts.cullMode = kCullBack;
    RectInt rect;
    float depth = 0.0f;
    // Corners at x 25 and 75, y 20 and 60: centres 25.5 ... 74.5.
    ASSERT_TRUE(WindowRectOfQuad(square, indices, identity, viewport, facts, rect, depth));
    // The edges are at 50 (1 - 0.5) = 25 and 40 (1 - 0.5) = 20. Columns 25 to 74 and rows 20 to 59
    // have their centres inside, which makes 50 by 40.
    EXPECT_EQ(rect, (RectInt{25, 20, 50, 40}));
    EXPECT_FLOAT_EQ(depth, 0.5f);
    // An edge through pixel centres takes neither row.
    const Vector3f offCentre[4] = {{-0.49f, -0.5125f, 0}, {0.5f, -0.5125f, 0}, {0.5f, 0.5f, 0}, {-0.49f, 0.5f, 0}};
    ASSERT_TRUE(WindowRectOfQuad(offCentre, indices, identity, viewport, facts, rect, depth));
    // The first edges are at 50 (1 - 0.49) = 25.5 and 40 (1 - 0.5125) = 19.5, the centres of
    // column 25 and row 19. Both are left out, so the rectangle starts at 26 and 20 and is one
    // column narrower.
    EXPECT_EQ(rect, (RectInt{26, 20, 49, 40}));
    // Wound the other way it faces away and is culled; drawn both ways it covers.
    const uint16_t reversed[6] = {0, 2, 1, 0, 3, 2};
    EXPECT_FALSE(WindowRectOfQuad(square, reversed, identity, viewport, facts, rect, depth));
    facts.cullMode = kCullOff;
    EXPECT_TRUE(WindowRectOfQuad(square, reversed, identity, viewport, facts, rect, depth));
    // Turned a little, or with the triangles not halving it, it is no rectangle.
    const Vector3f turned[4] = {{-0.5f, -0.45f, 0}, {0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}, {-0.5f, 0.5f, 0}};
    // One corner is at y = 40 (1 - 0.45) = 22 and its neighbour at 20, so that edge does not run
    // along the axis.
    EXPECT_FALSE(WindowRectOfQuad(turned, indices, identity, viewport, facts, rect, depth));
    const uint16_t fan[6] = {0, 1, 2, 1, 2, 3};
    // These two triangles overlap and leave part of the square open, so its rectangle is not
    // filled whole.
    EXPECT_FALSE(WindowRectOfQuad(square, fan, identity, viewport, facts, rect, depth));
    // Past the far end of the depth range it is clipped.
    const Vector3f beyond[4] = {{-0.5f, -0.5f, 1.5f}, {0.5f, -0.5f, 1.5f}, {0.5f, 0.5f, 1.5f}, {-0.5f, 0.5f, 1.5f}};
    // The depth would be (1.5 + 1) / 2 = 1.25, past the far end at 1.
    EXPECT_FALSE(WindowRectOfQuad(beyond, indices, identity, viewport, facts, rect, depth));
}
