/*
 * Exercises billboard batching from the asset to the drawn pixels. The global batch manager groups
 * acquired assets into batches by material key, gives the renderers a batch material and an
 * outline mesh, and drops an asset's entry with its last reference. The fixture builds assets and
 * renderers and hands back the references it took itself, so one test's batches do not reach the
 * next. Two plain tests feed the run splitting and vertex writing functions directly, without a
 * fixture. The later tests render frames and check the draw call count, pixel colours and the
 * meshes held, and the last one round-trips an asset through serialization.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "Runtime/Objects/BaseClasses/AddRemoveComponent.h"
#include "Runtime/Rendering/Renderers/BillboardAsset.h"
#include "Runtime/Rendering/Renderers/BillboardBatchManager.h"
#include "Runtime/Rendering/Renderers/BillboardRenderer.h"
#include "Core/Containers/dynamic_array.h"
#include "Core/Serialize/StreamedBinaryRead.h"
#include "Core/Serialize/StreamedBinaryWrite.h"
#include "Runtime/Device/GfxDevice/DynamicBatching.h"
#include "Runtime/Device/GfxDevice/FastPropertyName.h"
#include "Runtime/Device/GfxDevice/GLES/GfxDeviceGLES.h"
#include "Core/Math/Rotation.h"
#include "Runtime/Device/Meshes/Mesh.h"
#include "Runtime/Device/Shaders/Material.h"
#include "Runtime/Device/Shaders/Shader.h"
#include "tests/Runtime/Rendering/Camera/ForwardDrawTestSupport.h"

using Velko::Material;

namespace BillboardTestsFile
{
// A shader that declares one of the per-batch values, so materials save it.
const char kKeyedShaderText[] = R"(Shader "Test/BillboardKeyed" {
Properties { _TreeInfo0 ("Info", Vector) = (1, 2, 3, 4) _Color ("Tint", Color) = (1, 1, 1, 1) }
SubShader { Pass { } }
})";

class BillboardTest : public ForwardDrawTest
{
protected:
    // References taken through Acquire live in the global manager, not in the fixture, so they
    // have to be given back here, before the base class tears down its own state.
    void TearDown() override
    {
        for (int32_t id : m_Acquired)
            GetBillboardBatchManager().ReleaseBillboard(id);
        m_Acquired.clear();
        ForwardDrawTest::TearDown();
    }
    // Created on first use and then shared, so materials made from it within one test differ only
    // in their values and can end up with the same key.
    Shader* BillboardShader()
    {
        if (m_Shader == nullptr)
            m_Shader = MakeShader(ContentShaderText("Billboard.shader").c_str());
        return m_Shader;
    }
    // A card of `images` images over a quad outline.
    BillboardAsset* MakeAsset(const char* name, int images, Material* material, float width = 1.0f, float height = 2.0f)
    {
        BillboardAsset* asset = static_cast<BillboardAsset*>(Object::Produce(ClassID::BillboardAsset));
        m_Assets.push_back(asset);
        asset->SetName(name);
        asset->width = width;
        asset->height = height;
        // Texture rectangles and rotated flags run in parallel, one of each per image, so a test
        // that replaces one array must keep its length equal to the other.
        for (int i = 0; i < images; ++i)
            asset->imageTexCoords.push_back(Vector4f(0, 0, 1, 1));
        asset->rotated.assign(size_t(images), 0);
        // The outline is in card units: x runs from -0.5 to 0.5 and y from 0 to 1, so the card
        // stands on its origin. Width and height are kept apart from it in the asset.
        asset->vertices = {{-0.5f, 0.0f}, {0.5f, 0.0f}, {0.5f, 1.0f}, {-0.5f, 1.0f}};
        asset->indices = {0, 1, 2, 0, 2, 3};
        asset->material = PPtr<Material>(material);
        return asset;
    }
    // Takes a reference straight from the manager, with no renderer involved. A test that releases
    // the asset by hand must also remove its id from m_Acquired, or TearDown would release it a
    // second time.
    void Acquire(const BillboardAsset* asset)
    {
        GetBillboardBatchManager().AcquireBillboard(asset->GetInstanceID());
        m_Acquired.push_back(asset->GetInstanceID());
    }
    // Null covers two cases: the manager has no entry for the asset, or it has an entry that was
    // given no batch.
    const BillboardBatchManager::Batch* BatchOf(const BillboardAsset* asset)
    {
        const BillboardBatchManager::Entry* entry = GetBillboardBatchManager().FindEntry(asset->GetInstanceID());
        return entry != nullptr ? entry->batch : nullptr;
    }
    // Pending renderer updates are flushed before returning, so callers can check registration and
    // reference counts at once. The renderer takes its own reference on the asset, which is why
    // nothing is added to m_Acquired here.
    BillboardRenderer& MakeBillboardRenderer(const char* name, BillboardAsset* asset, const Vector3f& position)
    {
        GameObject& gameObject = MakeGameObject(name);
        static_cast<Transform*>(gameObject.GetTransform())->SetPosition(position);
        AddComponentsByName(gameObject, "BillboardRenderer", nullptr);
        BillboardRenderer& renderer = *gameObject.QueryComponent<BillboardRenderer>();
        renderer.SetBillboard(PPtr<BillboardAsset>(asset));
        ProcessPendingRendererUpdates();
        return renderer;
    }

    Shader* m_Shader = nullptr;
    // One element per outstanding Acquire; an asset acquired twice would be listed, and released,
    // twice.
    std::vector<int32_t> m_Acquired;
};

TEST_F(BillboardTest, AssetsShareBatchesByMaterialUpToFourAssetsAndThirtyTwoImages)
{
    Material* material = MakeMaterial(BillboardShader(), ColorRGBAf(1, 1, 1, 1));
    struct Case
    {
        const char* what;
        std::vector<int> images;
        std::vector<int> expectedBatchOf; // per asset: the index of its batch among the distinct ones
    };
    // A batch closes at whichever limit comes first. Five single-image assets run out of slots, so
    // the fifth opens a second batch. 20 + 13 = 33 images passes 32 although two slots are free,
    // while 20 + 12 = 32 fits exactly.
    const Case cases[] = {
        {"five of one key", {1, 1, 1, 1, 1}, {0, 0, 0, 0, 1}},
        {"20 and 13 images", {20, 13}, {0, 1}},
        {"20 and 12 images", {20, 12}, {0, 0}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::vector<const BillboardBatchManager::Batch*> distinct;
        for (size_t i = 0; i < c.images.size(); ++i)
        {
            BillboardAsset* asset = MakeAsset("tree", c.images[i], material);
            Acquire(asset);
            const BillboardBatchManager::Batch* batch = BatchOf(asset);
            ASSERT_NE(batch, nullptr);
            // Batches are numbered in order of first appearance, and a new one is appended before
            // the comparison, so the asset that opens a batch can already be matched against its
            // index.
            if (std::find(distinct.begin(), distinct.end(), batch) == distinct.end())
                distinct.push_back(batch);
            EXPECT_EQ(distinct[size_t(c.expectedBatchOf[i])], batch) << i;
        }
        // All rows use the same material, so assets left over from one row would offer their free
        // slots to the next and shift its numbering. Clearing the list keeps TearDown from
        // releasing these ids again.
        for (int32_t id : m_Acquired)
            GetBillboardBatchManager().ReleaseBillboard(id);
        m_Acquired.clear();
        EXPECT_TRUE(GetBillboardBatchManager().GetBatches().empty()) << "the last member takes its batch with it";
    }
}

// Covers three reasons for having no batch: zero images, 33 images (one past the limit) and no
// material. The asset with too many images must also log its message exactly once.
TEST_F(BillboardTest, AssetsThatCannotBeDrawnGetNoBatch)
{
    Material* material = MakeMaterial(BillboardShader(), ColorRGBAf(1, 1, 1, 1));
    BillboardAsset* empty = MakeAsset("bare", 0, material);
    BillboardAsset* tooMany = MakeAsset("crowded", 33, material);
    BillboardAsset* noMaterial = MakeAsset("plain", 1, nullptr);
    for (BillboardAsset* asset : {empty, tooMany, noMaterial})
        Acquire(asset);
    for (BillboardAsset* asset : {empty, tooMany, noMaterial})
        EXPECT_EQ(BatchOf(asset), nullptr) << asset->GetName();
    EXPECT_EQ(1, m_Capture.Count("Tree 'crowded' have too many billboard images (max 32)."));
}

// Material a gets a _TreeInfo0 of its own while b keeps the shader's default (1, 2, 3, 4), yet
// both must produce one key. Otherwise values that belong to the batch would split materials that
// could share it.
TEST_F(BillboardTest, TheBatchKeyLeavesTheUsersMaterialAloneAndIgnoresPerBatchValues)
{
    Shader* shader = MakeShader(kKeyedShaderText);
    Material* a = MakeMaterial(shader, ColorRGBAf(1, 1, 1, 1));
    Material* b = MakeMaterial(shader, ColorRGBAf(1, 1, 1, 1));
    const int info = FastPropertyName::FindOrCreate("_TreeInfo0");
    a->SetColor(info, Vector4f(5, 6, 7, 8));
    const uint32_t key = BillboardMaterialKey(a);
    EXPECT_EQ(key, BillboardMaterialKey(b));
    // Read back after the key was computed: leaving the per-batch values out of the key must not
    // overwrite them in the material itself.
    const Vector4f kept = a->GetColor(info);
    EXPECT_EQ(5.0f, kept.x);
    EXPECT_EQ(8.0f, kept.w);
    // Any other value tells materials apart.
    b->SetColor(FastPropertyName::FindOrCreate("_Color"), Vector4f(1, 0, 0, 1));
    EXPECT_NE(key, BillboardMaterialKey(b));
    EXPECT_EQ(0u, BillboardMaterialKey(nullptr));
}

// A slot is a position in batch->slots. Releasing a member leaves a null there instead of moving
// later members down, because the slot number is also written into meshes and picks the numbered
// material properties.
TEST_F(BillboardTest, AMemberThatLeavesLeavesItsSlotForTheNext)
{
    Material* material = MakeMaterial(BillboardShader(), ColorRGBAf(1, 1, 1, 1));
    BillboardAsset* first = MakeAsset("first", 2, material);
    BillboardAsset* second = MakeAsset("second", 3, material);
    BillboardAsset* third = MakeAsset("third", 1, material);
    Acquire(first);
    Acquire(second);
    // The pointer stays valid through the release below because first remains a member; a batch
    // goes away only with its last one.
    const BillboardBatchManager::Batch* batch = BatchOf(first);
    GetBillboardBatchManager().ReleaseBillboard(second->GetInstanceID());
    m_Acquired.erase(std::find(m_Acquired.begin(), m_Acquired.end(), second->GetInstanceID()));
    // The size stays 2 after the release, and third then fills index 1 rather than growing the
    // array to 3.
    ASSERT_EQ(2u, batch->slots.size());
    EXPECT_EQ(nullptr, batch->slots[1]);
    Acquire(third);
    EXPECT_EQ(BatchOf(third), batch);
    EXPECT_EQ(batch->slots[1], GetBillboardBatchManager().FindEntry(third->GetInstanceID()));

    // The batch material numbers the images across the slots.
    Material* batchMaterial = GetBillboardBatchManager().GetRendererMaterial(first->GetInstanceID());
    ASSERT_NE(batchMaterial, nullptr);
    EXPECT_EQ(std::string("BillboardBatchManager Material"), batchMaterial->GetName());
    // The digit ending the property name is the slot: _TreeInfo1 belongs to third, now in slot 1,
    // and _TreeSize0 holds the width and height of first, in slot 0.
    const Vector4f info1 = batchMaterial->GetColor(FastPropertyName::FindOrCreate("_TreeInfo1"));
    EXPECT_EQ(1.0f, info1.x);
    EXPECT_EQ(2.0f, info1.z) << "the third's first image follows the first's two";
    const Vector4f size0 = batchMaterial->GetColor(FastPropertyName::FindOrCreate("_TreeSize0"));
    EXPECT_EQ(1.0f, size0.x);
    EXPECT_EQ(2.0f, size0.y);
    // Its outline mesh carries its slot in the colours' alpha.
    Mesh* mesh = GetBillboardBatchManager().GetBillboardMesh(third->GetInstanceID());
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(4u, mesh->GetVertexCount());
}

// A run takes elements while the vertex and index totals stay within 65535 and 32000, and it holds
// at least one element even if that one alone is too large.
TEST(BillboardRunEnd, RunsEndBeforeTheElementThatPassesALimit)
{
    struct Case
    {
        const char* what;
        uint32_t vertices, indices;
        int count;
        bool batching;
        std::vector<int> runs;
    };
    // 655 * 100 = 65500 vertices fit, and one more makes 65600. 5333 * 6 = 31998 indices fit, and
    // one more makes 32004. An element of exactly 65535 vertices is allowed but leaves no room for
    // a second.
    const Case cases[] = {
        {"656 of 100 vertices", 100, 40, 656, true, {655, 1}},      {"indices past 32000", 4, 6, 5334, true, {5333, 1}},
        {"exactly at the vertex limit", 65535, 6, 2, true, {1, 1}}, {"one past the limit alone", 70000, 6, 3, true, {1, 1, 1}},
        {"no dynamic batching", 4, 6, 3, false, {1, 1, 1}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::vector<int> runs;
        // The loop has no step of its own and relies on the returned end being greater than first.
        // That is why an oversized element must still form a run of one: returning first would
        // loop forever.
        for (int first = 0; first < c.count;)
        {
            const int end = FindBillboardRunEnd(c.count, first, c.batching,
                                                [&c](int, uint32_t& v, uint32_t& i)
                                                {
                                                    v = c.vertices;
                                                    i = c.indices;
                                                });
            runs.push_back(end - first);
            first = end;
        }
        EXPECT_EQ(c.runs, runs);
    }
}

TEST(BillboardInstances, EachInstanceWritesItsSlotsOutlineAtItsPosition)
{
    const float outline[] = {-0.5f, 0.0f, 0.5f, 0.0f, 0.0f, 1.0f};
    const uint16_t triangle[] = {0, 1, 2};
    BillboardSlotGeometry slots[kBillboardSlotCount];
    // Only slot 2 is given geometry: three x, y pairs and one triangle. The instance that names
    // slot 1 is therefore expected to write nothing and not to count as an object.
    slots[2] = {outline, 3, triangle, 3};
    // The slot sits in the top byte of a 32-bit word whose bits are carried in a float. Copying
    // with memcpy keeps the bits; a numeric conversion would turn slot 2 into a different pattern.
    auto slotFloat = [](uint32_t slot)
    {
        const uint32_t word = slot << 24;
        float f;
        memcpy(&f, &word, 4);
        return f;
    };
    // An instance is eight floats: position, the slot word, then four values that are copied to
    // the end of every vertex it writes. The count of 24 passed below is in floats, so it means
    // three instances.
    const float instances[] = {1, 2, 3, slotFloat(2), 0.5f, 2.0f, 1.5f, 9.0f, // slot 2
                               4, 5, 6, slotFloat(1), 1.0f, 1.0f, 0.0f, 0.0f, // an empty slot
                               7, 8, 9, slotFloat(2), 1.0f, 1.0f, 0.0f, 0.0f};
    std::vector<uint8_t> vertices(10 * kBillboardVertexStride);
    std::vector<uint16_t> indices(10);
    DynamicBatchChunk chunk;
    chunk.vertices = vertices.data();
    chunk.indices = indices.data();
    // Offsets the indices only; vertices are still written from the start of the buffer. The
    // second drawn instance therefore gets indices from 100 + 3 = 103.
    chunk.firstVertex = 100;
    chunk.vertexRoom = 10;
    chunk.indexRoom = 10;
    chunk.stride = kBillboardVertexStride;
    const DynamicBatchWritten written = WriteBillboardInstances(chunk, slots, instances, 24);
    EXPECT_EQ(6u, written.vertices);
    EXPECT_EQ(6u, written.indices);
    EXPECT_EQ(2u, written.objects);
    EXPECT_EQ((std::vector<uint16_t>{100, 101, 102, 103, 104, 105}), std::vector<uint16_t>(indices.begin(), indices.begin() + 6));
    float vertex[10];
    // Reads the second vertex of the first instance. Floats 0 to 2 are the instance position, 3 is
    // the colour, 4 and 5 the outline point, and 6 to 9 the copied values. The position stays 1
    // although the outline x is 0.5: the corner is passed along beside it, not added to it.
    memcpy(vertex, vertices.data() + kBillboardVertexStride, sizeof(vertex));
    EXPECT_EQ(1.0f, vertex[0]);
    EXPECT_EQ(3.0f, vertex[2]);
    // The colour follows the 12 position bytes, so its fourth byte is at 12 + 3 = 15, where a
    // little-endian machine stores the top byte of the slot word.
    EXPECT_EQ(2, vertices[kBillboardVertexStride + 15]) << "the colour's alpha is the slot";
    EXPECT_EQ(0.5f, vertex[4]) << "uv0 is the outline vertex";
    EXPECT_EQ(0.5f, vertex[6]);
    EXPECT_EQ(2.0f, vertex[7]);
    EXPECT_EQ(1.5f, vertex[8]);
    EXPECT_EQ(9.0f, vertex[9]);
    // No room for the last: it is left out whole.
    chunk.vertexRoom = 5;
    // The first instance takes 3 of the 5 vertices. The 2 that remain cannot hold the last
    // instance's 3, so the total stays at 3 rather than 5.
    EXPECT_EQ(3u, WriteBillboardInstances(chunk, slots, instances, 24).vertices);
}

TEST_F(BillboardTest, CameraPropertiesFaceTheCameraAndFallBackLookingStraightDown)
{
    // A pitch of a quarter turn points the camera straight down, so its view direction has no
    // horizontal part to derive a facing normal from. The expected result is the fixed normal (0,
    // 0, -1).
    Camera& camera = MakeCamera(Vector3f(0, 10, 0), EulerToQuaternion(Vector3f(1.5707964f, 0, 0)));
    PropertyBlock block;
    SetBillboardCameraProperties(block, camera);
    const float* tangent = block.FindVector(FastPropertyName::FindOrCreate("_BillboardTangent"));
    ASSERT_NE(tangent, nullptr);
    // The camera's x axis, not normalised.
    EXPECT_NEAR(1.0f, tangent[0], 1e-5f);
    EXPECT_NEAR(0.0f, tangent[1], 1e-5f);
    const float* normal = block.FindVector(FastPropertyName::FindOrCreate("_BillboardNormal"));
    EXPECT_NEAR(0.0f, normal[0], 1e-5f);
    EXPECT_NEAR(-1.0f, normal[2], 1e-5f);
    const float* angle = block.FindFloat(FastPropertyName::FindOrCreate("_CameraXZAngle"));
    ASSERT_NE(angle, nullptr);
    // The angle must lie in the half-open range from 0 to 2 pi, so a full turn has to wrap to 0.
    EXPECT_GE(*angle, 0.0f);
    EXPECT_LT(*angle, 6.2831855f);
}

TEST_F(BillboardTest, TheRendererStandsUprightTurnsByYawAndBoundsItsCard)
{
    Material* material = MakeMaterial(BillboardShader(), ColorRGBAf(1, 1, 1, 1));
    BillboardAsset* asset = MakeAsset("wide", 1, material, 4.0f, 1.0f);
    BillboardRenderer& renderer = MakeBillboardRenderer("card", asset, Vector3f(1, 0, 0));
    BillboardRenderer& other = MakeBillboardRenderer("card2", asset, Vector3f(3, 0, 0));
    EXPECT_TRUE(renderer.IsRegistered());
    EXPECT_EQ(2, GetBillboardBatchManager().FindEntry(asset->GetInstanceID())->referenceCount);
    EXPECT_NE(renderer.GetBatchMaterial(), nullptr);
    EXPECT_EQ(1, renderer.GetMaterialCount());
    EXPECT_TRUE(renderer.CanBatch());
    Transform* transform = static_cast<Transform*>(renderer.GetGameObject().GetTransform());
    // Pitch 0.3 and roll 0.2 are there to be ignored: only the yaw may reach the angle. A yaw of
    // -pi/2 is reported as 3 pi/2, because angles are kept non-negative.
    transform->SetRotation(EulerToQuaternion(Vector3f(0.3f, -1.5707964f, 0.2f)));
    // Three different scales show which axis is used where: x gives the width scale, y the height
    // scale, and the z value 5 must appear nowhere, with x standing in for it in the matrix.
    transform->SetLocalScale(Vector3f(2, 3, 5));
    const TransformInfo& info = renderer.GetTransformInfo();
    EXPECT_NEAR(3.0f * 1.5707964f, renderer.GetAngle(), 1e-4f);
    EXPECT_FLOAT_EQ(2.0f, renderer.GetWidthScale());
    EXPECT_FLOAT_EQ(3.0f, renderer.GetHeightScale());
    // No rotation in the matrix; scale (x, y, x).
    EXPECT_FLOAT_EQ(2.0f, info.worldMatrix.Get(0, 0));
    EXPECT_FLOAT_EQ(0.0f, info.worldMatrix.Get(0, 1));
    EXPECT_FLOAT_EQ(2.0f, info.worldMatrix.Get(2, 2));
    // The local bounds come from the asset's size before scaling: half of width 4 is 2 and half of
    // height 1 is 0.5, although the transform scales by 2 and 3.
    EXPECT_FLOAT_EQ(2.0f, info.localAABB.m_Extent.x);
    EXPECT_FLOAT_EQ(0.5f, info.localAABB.m_Extent.y);
    EXPECT_FLOAT_EQ(0.5f, info.localAABB.m_Extent.z);
    // Both renderers share one entry with a count of 2. Disabling one lowers it to 1 and disabling
    // the other removes the entry, in each case checked once the pending updates have been
    // flushed.
    renderer.SetEnabled(false);
    ProcessPendingRendererUpdates();
    EXPECT_FALSE(renderer.IsRegistered());
    EXPECT_EQ(1, GetBillboardBatchManager().FindEntry(asset->GetInstanceID())->referenceCount);
    other.SetEnabled(false);
    ProcessPendingRendererUpdates();
    EXPECT_EQ(nullptr, GetBillboardBatchManager().FindEntry(asset->GetInstanceID()));
}

TEST_F(BillboardTest, ABatchOfCardsDrawsInOneCallWhereTheCardsStand)
{
    Camera& camera = MakeCamera(Vector3f(0, 1, -6));
    camera.SetClearFlags(kClearSolidColor);
    camera.SetBackgroundColor(ColorRGBAf(0, 0, 1, 1));
    // Two separate materials with equal shader and values give equal keys, so the tall and squat
    // assets share a batch although neither refers to the other's material.
    Material* red = MakeMaterial(BillboardShader(), ColorRGBAf(1, 0, 0, 1));
    Material* alsoRed = MakeMaterial(BillboardShader(), ColorRGBAf(1, 0, 0, 1));
    BillboardAsset* tall = MakeAsset("tall", 4, red, 1.0f, 2.0f);
    BillboardAsset* squat = MakeAsset("squat", 2, alsoRed, 1.0f, 1.0f);
    const float xs[] = {-3.0f, -1.5f, 0.0f, 1.5f, 3.0f};
    // The assets alternate, so neighbouring cards never use the same one; a single draw call then
    // shows that changing asset inside a batch does not break the run.
    for (int i = 0; i < 5; ++i)
        MakeBillboardRenderer("card", i % 2 == 0 ? tall : squat, Vector3f(xs[i], 0, 0));
    GfxDeviceStats& stats = m_Harness.device->GetFrameStats();
    RenderFrame(); // the first camera hands the renderers their batch material
    // Reset between the two frames so that the counters cover only the second.
    stats.ResetFrame();
    const std::vector<uint8_t> pixels = RenderFrame();
    EXPECT_EQ(1u, stats.GetCounters().drawCalls) << "two assets of one key, five cards";
    // The card at the centre reaches 2 units up; above it the clear colour.
    auto column = [&](float worldX) { return int((worldX / 6.0f * 1.7320508f / (float(kWidth) / float(kHeight)) * 0.5f + 0.5f) * kWidth); };
    // column projects a world x at distance 6 to a pixel column: 1.7320508 is the cotangent of 30
    // degrees, which matches a 60 degree vertical field of view, and the final scaling maps -1..1
    // to 0..kWidth. World x 0 lands at half the width.
    ExpectColor(PixelAt(pixels, column(0.0f), kHeight / 2 + 4), 255, 0, 0);
    ExpectColor(PixelAt(pixels, kWidth / 2 + 8, kHeight - 2), 0, 0, 255);
    SCOPED_TRACE("between two cards");
    // Cards are one unit wide and 1.5 apart. Those at -1.5 and 0 cover -2 to -1 and -0.5 to 0.5,
    // so -0.75 is the middle of the gap.
    ExpectColor(PixelAt(pixels, column(-0.75f), kHeight / 2), 0, 0, 255);
    EXPECT_EQ(0, m_Capture.Count("ERROR"));
}

// A camera's refresh may rebuild a batch's mesh; the renderers must hold the
// new one when they draw, whatever order the camera callbacks were made in.
TEST_F(BillboardTest, RenderersDrawTheMeshTheirBatchHoldsAfterARebuild)
{
    Camera& camera = MakeCamera(Vector3f(0, 1, -6));
    camera.SetClearFlags(kClearSolidColor);
    camera.SetBackgroundColor(ColorRGBAf(0, 0, 1, 1));
    Material* red = MakeMaterial(BillboardShader(), ColorRGBAf(1, 0, 0, 1));
    BillboardAsset* tall = MakeAsset("tall", 4, red, 1.0f, 2.0f);
    BillboardAsset* squat = MakeAsset("squat", 2, red, 1.0f, 1.0f);
    BillboardRenderer& tallCard = MakeBillboardRenderer("tall card", tall, Vector3f(-1.5f, 0, 0));
    BillboardRenderer& squatCard = MakeBillboardRenderer("squat card", squat, Vector3f(1.5f, 0, 0));
    BillboardBatchManager& manager = GetBillboardBatchManager();
    // The manager's current mesh is the reference for both cards. The null check comes first
    // because two null pointers would also compare equal.
    auto expectCurrent = [&](const char* when)
    {
        SCOPED_TRACE(when);
        EXPECT_NE(nullptr, tallCard.GetBillboardMesh());
        EXPECT_EQ(manager.GetBillboardMesh(tall->GetInstanceID()), tallCard.GetBillboardMesh());
        EXPECT_EQ(manager.GetBillboardMesh(squat->GetInstanceID()), squatCard.GetBillboardMesh());
    };
    RenderFrame();
    expectCurrent("first frame");
    // The id is kept rather than the pointer, since the old mesh need not outlive the rebuild.
    const int32_t before = manager.GetBillboardMesh(tall->GetInstanceID())->GetInstanceID();
    // Another key takes the tall asset out of the shared batch into one of its own.
    tall->material = PPtr<Material>(MakeMaterial(MakeShader(kKeyedShaderText), ColorRGBAf(0, 1, 0, 1)));
    // The material was assigned straight to the asset's field, with no call to the manager, so it
    // is this frame that has to notice the new key, move the asset and update both renderers.
    RenderFrame();
    EXPECT_NE(BatchOf(tall), BatchOf(squat));
    EXPECT_NE(before, manager.GetBillboardMesh(tall->GetInstanceID())->GetInstanceID()) << "a new mesh";
    expectCurrent("after the rebuild");
    EXPECT_EQ(0, m_Capture.Count("ERROR"));
}

TEST_F(BillboardTest, AssetsSerializeAndReadBack)
{
    Material* material = MakeMaterial(BillboardShader(), ColorRGBAf(1, 1, 1, 1));
    BillboardAsset* asset = MakeAsset("saved", 3, material, 2.0f, 5.0f);
    // Width, height and bottom all differ, so fields written and read in a different order would
    // show up as wrong values.
    asset->bottom = 0.25f;
    asset->rotated = {0, 1, 0};
    dynamic_array<uint8_t> bytes;
    ASSERT_TRUE(WriteObjectToBuffer(*asset, bytes, 0));
    BillboardAsset* back = static_cast<BillboardAsset*>(Object::Produce(ClassID::BillboardAsset));
    // Recorded before the read, because a failing ASSERT leaves the test at once.
    m_Assets.push_back(back);
    ASSERT_TRUE(ReadObjectFromBuffer(*back, bytes, 0));
    EXPECT_EQ(2.0f, back->width);
    EXPECT_EQ(0.25f, back->bottom);
    EXPECT_EQ(5.0f, back->height);
    EXPECT_EQ(3u, back->imageTexCoords.size());
    EXPECT_EQ(asset->rotated, back->rotated);
    EXPECT_EQ(asset->indices, back->indices);
    EXPECT_EQ(4u, back->vertices.size());
    // The material is saved as a reference, so the copy must point to the same object and not to a
    // duplicate.
    EXPECT_EQ(material->GetInstanceID(), back->material.GetInstanceID());
}
} // namespace BillboardTestsFile
