/*
 * Builds lists of canvas elements in memory, hands them to BuildCanvasBatches or
 * SortCanvasElements and checks the meshes and orders that come back. A case's ElementSpecs go
 * through MakeElements, which makes the vertices and points the elements at them; the batch
 * builder fills the fixture's map, and SubMeshesOf reduces a batch to a list of materials that can
 * be compared. The BuiltElements must outlive the call that reads them, because the elements hold
 * bare pointers into it. Within a test the map is reused from build to build, so the checks also
 * cover what a new build does to earlier entries.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Interface/Canvas/CanvasBatchBuilder.h"
#include "Core/Math/Quaternion.h"
#include "Runtime/Device/Meshes/Mesh.h"
#include "Runtime/Device/Meshes/VertexData.h"
#include "tests/Runtime/Device/GfxDevice/GfxTestSupport.h"

namespace CanvasBatchTestsFile
{
using namespace UI;

// One element of a case: its batch key and its overlap rectangle.
struct ElementSpec
{
    // Zero stands for no material: such an element is expected to be left out of the batch, and a
    // mask without one draws neither its start nor its end.
    int32_t material;
    // Part of the batch key beside the material: two quads of material 1 with textures 7 and 8
    // need two sub-meshes.
    int32_t texture = 0;
    Rectf rect = Rectf(0, 0, 10, 10);
    // A nested element gets no vertices; it takes a slot of its own in the batch, written as 0 in
    // the expected lists.
    bool nested = false;
    int kind = kCanvasElementOrdinary;
    // -1: the element's own index.
    int drawAfter = -1;
    // Four vertices a quad, all on the same rectangle, so 10000 quads give 40,000 vertices without
    // changing any overlap.
    int quads = 1;
};

struct BatchCase
{
    const char* name;
    std::vector<ElementSpec> elements;
    // Sub-mesh by sub-mesh: the material, or 0 for a nested-canvas slot.
    std::vector<int32_t> subMeshes;
};

// Quads of 10 x 10 units at the element's rectangle.
struct BuiltElements
{
    // Owns the vertices that the elements point to. Moving the struct keeps the inner buffers
    // where they are, but a copy's elements would still point into the source.
    std::vector<std::vector<UIVertex>> vertices;
    std::vector<CanvasElement> elements;
};

// Works in two passes: the first fills the elements and their vertices, the second sets the
// pointers, once no vector grows any more.
BuiltElements MakeElements(const std::vector<ElementSpec>& specs)
{
    BuiltElements built;
    built.vertices.resize(specs.size());
    for (size_t i = 0; i < specs.size(); ++i)
    {
        const ElementSpec& s = specs[i];
        CanvasElement e;
        e.material = s.material;
        e.texture = s.texture;
        e.rect = s.rect;
        e.nestedCanvas = s.nested;
        e.kind = s.kind;
        // A mask's end names the index of its mask: with drawAfter 0 at index 2 it gets 0, while
        // an ordinary element at index 3 gets 3. Nested canvases get 0 whatever the spec says.
        e.drawAfterIndex = s.nested ? 0 : s.drawAfter >= 0 ? s.drawAfter : int32_t(i);
        if (!s.nested)
        {
            // The corners go round the rectangle from (0, 0) by (0, 1) and (1, 1) to (1, 0). Later
            // checks rely on this order: vertex 2 is the far corner and vertex 3 the one at full
            // width and no height.
            for (int q = 0; q < s.quads; ++q)
                for (const Vector2f corner : {Vector2f(0, 0), Vector2f(0, 1), Vector2f(1, 1), Vector2f(1, 0)})
                {
                    UIVertex v;
                    v.position = Vector3f(s.rect.x + corner.x * s.rect.width, s.rect.y + corner.y * s.rect.height, 0);
                    built.vertices[i].push_back(v);
                }
        }
        built.elements.push_back(e);
    }
    for (size_t i = 0; i < specs.size(); ++i)
    {
        // Taken after the last push_back, since a growing vector may move its buffer. A nested
        // element ends with a null pointer and a count of 0.
        built.elements[i].vertices = built.vertices[i].empty() ? nullptr : built.vertices[i].data();
        built.elements[i].vertexCount = int32_t(built.vertices[i].size());
    }
    return built;
}

std::vector<int32_t> SubMeshesOf(const CanvasBatch& batch)
{
    std::vector<int32_t> out;
    // nestedSlots and materials run in parallel, one entry for each sub-mesh, so a single index
    // reads both.
    for (int i = 0; i < batch.GetSubMeshCount(); ++i)
        out.push_back(batch.nestedSlots[size_t(i)] ? 0 : batch.materials[size_t(i)]);
    return out;
}

struct CanvasBatchTest : testing::Test
{
    void TearDown() override
    {
        // Runs while the map still holds the batches; after clear() their meshes could no longer
        // be reached through it.
        ClearCanvasBatches(batches);
        batches.clear();
    }
    CanvasBatchMap batches;
};

// kOverLeft shares the square from 5 to 10 with kLeft, and kOverFar does the same with kFarRight
// 100 units further on. The left pair and the right pair do not touch, which is what lets an
// element move past the other pair.
const Rectf kLeft(0, 0, 10, 10), kOverLeft(5, 5, 10, 10), kFarRight(100, 0, 10, 10), kOverFar(105, 5, 10, 10);

TEST_F(CanvasBatchTest, MixedMaterialsAndMasksBatchAsTheirOverlapsAllow)
{
    // Quads 10 wide at x = 0, 20, up to 160, with the tenth at y = 40: nothing overlaps, so the
    // nine must end in one sub-mesh.
    std::vector<ElementSpec> nineAndOne;
    for (int i = 0; i < 9; ++i)
        nineAndOne.push_back({1, 0, Rectf(float(20 * i), 0, 10, 10)});
    nineAndOne.push_back({2, 0, Rectf(0, 40, 10, 10)});

    // An element may join an earlier run of its key if it overlaps nothing it would pass. In the
    // first case the third quad starts at x = 100, clear of the second, and joins the first: {1,
    // 2}. Moved to (12, 12) it overlaps the second, which reaches 15, and has to stay behind it:
    // {1, 2, 1}. The texture case expects {1, 1} because the lists name materials and leave out
    // textures.
    const std::vector<BatchCase> cases = {
        {"a quad of another material over the first lets a free third join the first", {{1, 0, kLeft}, {2, 0, kOverLeft}, {1, 0, kFarRight}}, {1, 2}},
        {"the third over the second keeps hierarchy order", {{1, 0, kLeft}, {2, 0, kOverLeft}, {1, 0, Rectf(12, 12, 10, 10)}}, {1, 2, 1}},
        {"a texture splits a material's run like a material", {{1, 7, kLeft}, {1, 8, kOverLeft}, {1, 7, kFarRight}}, {1, 1}},
        {"nine of one material and one of another", nineAndOne, {1, 2}},
        {"a nested canvas between two quads of one material, over both, keeps them apart",
         {{1, 0, kLeft}, {0, 0, Rectf(0, 0, 200, 50), true}, {1, 0, kFarRight}},
         {1, 0, 1}},
        {"an element without a material is not drawn and changes no depth", {{1, 0, kLeft}, {0, 0, kOverLeft}, {2, 0, kFarRight}, {1, 0, kOverFar}}, {1, 2, 1}},
        {"a mask, its child and its end, and a sibling outside the mask that joins the child",
         {{11, 0, Rectf(0, 0, 50, 50), false, kCanvasElementMask},
          {1, 0, Rectf(10, 10, 10, 10)},
          {12, 0, Rectf(0, 0, 50, 50), false, kCanvasElementMaskEnd, 0},
          {1, 0, kFarRight}},
         {11, 1, 12}},
        {"a sibling over the mask follows the mask's end",
         {{11, 0, Rectf(0, 0, 50, 50), false, kCanvasElementMask},
          {1, 0, Rectf(10, 10, 10, 10)},
          {12, 0, Rectf(0, 0, 50, 50), false, kCanvasElementMaskEnd, 0},
          {1, 0, Rectf(40, 40, 20, 20)}},
         {11, 1, 12, 1}},
        {"a nested canvas over the first quad only lets a free second one pass it",
         {{1, 0, kLeft}, {0, 0, Rectf(5, 5, 20, 20), true}, {1, 0, kFarRight}},
         {1, 0}},
        {"a mask whose material did not resolve draws nothing of it",
         {{0, 0, Rectf(0, 0, 50, 50), false, kCanvasElementMask}, {1, 0, Rectf(10, 10, 10, 10)}, {0, 0, Rectf(0, 0, 50, 50), false, kCanvasElementMaskEnd, 0}},
         {1}},
    };
    for (const BatchCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        BuiltElements built = MakeElements(c.elements);
        // The same map serves every case, so a build must replace what the case before it left in
        // batch 0.
        BuildCanvasBatches(built.elements.data(), int(built.elements.size()), batches, 1.0f);
        ASSERT_EQ(batches.size(), 1u);
        EXPECT_EQ(SubMeshesOf(batches[0]), c.subMeshes);
        Mesh* mesh = batches[0].mesh;
        ASSERT_NE(mesh, nullptr);
        EXPECT_STREQ(mesh->GetName(), "BatchedMesh");
        EXPECT_EQ(mesh->GetHideFlags(), 61);
        // Nested slots count here too: the mesh keeps a sub-mesh for them, so that slot numbers
        // and sub-mesh numbers agree.
        EXPECT_EQ(int(mesh->GetSubMeshCount()), int(c.subMeshes.size()));
        // Six indices a quad, the sub-meshes one after the other.
        uint32_t quads = 0;
        // The quad counter is not reset between sub-meshes, as indices count from the start of the
        // whole mesh. In the first case sub-mesh 0 holds two quads, so sub-mesh 1 starts at vertex
        // 8.
        for (uint32_t s = 0; s < mesh->GetSubMeshCount(); ++s)
        {
            const uint16_t* indices = mesh->GetSubMeshBuffer16(s);
            for (uint32_t i = 0; i < mesh->GetSubMesh(s).indexCount; i += 6, ++quads)
            {
                // The third quad, for example, gives 8, 9, 10, 10, 11, 8: two triangles that share
                // the diagonal from corner 0 to corner 2.
                const uint16_t q = uint16_t(quads * 4);
                EXPECT_EQ(std::vector<uint16_t>(indices + i, indices + i + 6), (std::vector<uint16_t>{q, uint16_t(q + 1), uint16_t(q + 2), uint16_t(q + 2), uint16_t(q + 3), q}));
            }
        }
        // Equal only if each vertex in the mesh belongs to an indexed quad, so elements that are
        // not drawn must leave no vertices behind.
        EXPECT_EQ(quads * 4, mesh->GetVertexCount());
    }
}

TEST_F(CanvasBatchTest, OrderPutsFreeElementsBesideTheirKeyAndKeepsOverlapsInHierarchyOrder)
{
    // A, B over A, C free: A, C, B; then with C over B: A, B, C.
    for (const auto& [third, order] : std::vector<std::pair<Rectf, std::vector<int32_t>>>{{kFarRight, {1, 3, 2}}, {Rectf(12, 12, 10, 10), {1, 2, 3}}})
    {
        BuiltElements built = MakeElements({{1, 0, kLeft}, {2, 0, kOverLeft}, {1, 0, third}});
        // Tell the copies apart by their colour.
        for (size_t i = 0; i < built.elements.size(); ++i)
            built.elements[i].color.r = float(i + 1);
        // Sized by the caller for all the elements, as the sort writes through the bare pointer
        // and returns how many it wrote.
        std::vector<CanvasElement> out(3);
        ASSERT_EQ(SortCanvasElements(built.elements.data(), 3, out.data()), 3);
        std::vector<int32_t> seen;
        for (const CanvasElement& e : out)
            seen.push_back(int32_t(e.color.r));
        EXPECT_EQ(seen, order);
    }
}

TEST_F(CanvasBatchTest, RunsPastTheSixteenBitLimitGoToANewBatchAndOneTooLargeIsRefused)
{
    // Two runs of 40,000 vertices: the second starts batch 1.
    BuiltElements two = MakeElements({{1, 0, kLeft, false, 0, -1, 10000}, {2, 0, kOverLeft, false, 0, -1, 10000}});
    // Together they would need 80,000 vertices, more than 16-bit indices can address, though
    // either run fits alone.
    BuildCanvasBatches(two.elements.data(), 2, batches, 1.0f);
    ASSERT_EQ(batches.size(), 2u);
    EXPECT_EQ(SubMeshesOf(batches[0]), std::vector<int32_t>{1});
    EXPECT_EQ(SubMeshesOf(batches[1]), std::vector<int32_t>{2});
    EXPECT_EQ(batches[0].mesh->GetVertexCount(), 40000u);
    EXPECT_EQ(batches[1].mesh->GetVertexCount(), 40000u);

    // One run of 70,000: reported, and nothing of it drawn.
    GfxReportCapture capture;
    BuiltElements one = MakeElements({{1, 0, kLeft, false, 0, -1, 17500}});
    BuildCanvasBatches(one.elements.data(), 1, batches, 1.0f);
    EXPECT_EQ(capture.Count("Canvas element contains more than 65535 vertices. This is not supported"), 1);
    // Covers both entries left by the build above: batch 1, which this build has no use for, must
    // be emptied as well as batch 0.
    for (auto& entry : batches)
        EXPECT_EQ(entry.second.GetSubMeshCount(), 0) << "batch " << entry.first;
    // Entries stay; a build that does not use one leaves it empty.
    EXPECT_EQ(batches.size(), 2u);
}

TEST_F(CanvasBatchTest, VertexColoursTakeTheElementColourTheCanvasAlphaAndTheGroupAlpha)
{
    BuiltElements built = MakeElements({{1, 0, kLeft}});
    for (UIVertex& v : built.vertices[0])
        v.color = ColorRGBA32(255, 200, 100, 255);
    built.elements[0].color = ColorRGBAf(1, 0.5f, 1, 1);
    built.elements[0].groupAlpha = 0.5f;
    // Moved by the element's matrix into the root canvas's space.
    built.elements[0].matrix.SetTranslate(Vector3f(3, 4, 5));
    BuildCanvasBatches(built.elements.data(), 1, batches, 0.5f);
    Mesh& mesh = *batches[0].mesh;
    // Sized first, because GetColors32 writes through the bare pointer; GetVertices below needs
    // the same.
    std::vector<ColorRGBA32> colors(mesh.GetVertexCount());
    mesh.GetColors32(colors.data());
    // Alpha 255 x 128/255 x 0.5 = 64; green 200 x 0.5 = 100.
    EXPECT_EQ(colors[0].r, 255);
    EXPECT_EQ(colors[0].g, 100);
    EXPECT_EQ(colors[0].b, 100);
    EXPECT_EQ(colors[0].a, 64);
    std::vector<Vector3f> positions(mesh.GetVertexCount());
    mesh.GetVertices(positions.data());
    // Vertex 2 is the corner (10, 10), moved by (3, 4, 5). The quad then spans 3 to 13 and 4 to
    // 14, which puts the centre of the bounds at (8, 9, 5).
    EXPECT_EQ(positions[2], Vector3f(13, 14, 5));
    EXPECT_EQ(mesh.GetBounds().m_Center, Vector3f(8, 9, 5));

    // Turned a quarter about z and doubled: positions turn and scale,
    // normals and tangents only turn.
    Matrix4x4f turn;
    // Indexed by row, then column: x becomes -2y, y becomes 2x and z becomes 2z. The corner (10,
    // 0, 0) therefore lands on (0, 20, 0).
    turn.SetIdentity();
    turn(0, 0) = 0;
    turn(0, 1) = -2;
    turn(1, 0) = 2;
    turn(1, 1) = 0;
    turn(2, 2) = 2;
    built.elements[0].matrix = turn;
    BuildCanvasBatches(built.elements.data(), 1, batches, 1.0f);
    Mesh& turned = *batches[0].mesh;
    turned.GetVertices(positions.data());
    EXPECT_EQ(positions[3], Vector3f(0, 20, 0)) << "the corner (10, 0)";
    const StrideIterator tangents = turned.GetChannelIterator(kVertexChannelTangent, kChannelFormatFloat, 4);
    const StrideIterator normals = turned.GetChannelIterator(kVertexChannelNormal, kChannelFormatFloat, 3);
    // The matrix takes (1, 0, 0) to (0, 2, 0), and dividing by the scale of 2 gives unit length
    // again. The fourth component is not turned.
    EXPECT_EQ(tangents.At<Vector4f>(0), Vector4f(0, 1, 0, -1));
    EXPECT_EQ(normals.At<Vector3f>(0), Vector3f(0, 0, -1));

    // A fully transparent canvas builds with no elements: no sub-mesh.
    BuildCanvasBatches(built.elements.data(), 0, batches, 0.0f);
    // The element pointer is still valid here; the count of 0 alone empties the batch, whose entry
    // stays in the map.
    EXPECT_EQ(batches[0].GetSubMeshCount(), 0);
}
// A uniform scale is a scale: the element's 10 x 10 quad is drawn at its
// scaled size, while normals and tangents, scaled back by the matrix's
// first column, stay as they are.
TEST_F(CanvasBatchTest, AUniformScaleScalesTheElement)
{
    const struct
    {
        const char* name;
        float scale;
        Vector3f move;
        Vector3f farCorner; // where the quad's corner (10, 10) lands
    } cases[] = {
        {"doubled", 2.0f, Vector3f(0, 0, 0), Vector3f(20, 20, 0)},
        {"halved and moved", 0.5f, Vector3f(3, 4, 5), Vector3f(8, 9, 5)},
        {"amid a scale tween", 1.25f, Vector3f(0, 0, 0), Vector3f(12.5f, 12.5f, 0)},
        {"unscaled and moved", 1.0f, Vector3f(3, 4, 5), Vector3f(13, 14, 5)},
    };
    for (const auto& c : cases)
    {
        BuiltElements built = MakeElements({{1, 0, kLeft}});
        // Corner (10, 10) lands at move + 10 x scale: halved and moved, that is (3 + 5, 4 + 5, 5)
        // = (8, 9, 5). The scales used are exact in binary, so these products carry no rounding
        // error.
        built.elements[0].matrix.SetTRS(c.move, Quaternionf::identity, Vector3f(c.scale, c.scale, c.scale));
        BuildCanvasBatches(built.elements.data(), 1, batches, 1.0f);
        Mesh& mesh = *batches[0].mesh;
        std::vector<Vector3f> positions(mesh.GetVertexCount());
        mesh.GetVertices(positions.data());
        EXPECT_EQ(positions[0], c.move) << c.name;
        EXPECT_EQ(positions[2], c.farCorner) << c.name;
        EXPECT_EQ(mesh.GetBounds().m_Center, (c.move + c.farCorner) * 0.5f) << c.name;
        const StrideIterator tangents = mesh.GetChannelIterator(kVertexChannelTangent, kChannelFormatFloat, 4);
        const StrideIterator normals = mesh.GetChannelIterator(kVertexChannelNormal, kChannelFormatFloat, 3);
        // Compared with the input vertex itself, so a scale left in the tangent or normal would
        // show at 2, 0.5 and 1.25.
        EXPECT_EQ(tangents.At<Vector4f>(0), built.vertices[0][0].tangent) << c.name;
        EXPECT_EQ(normals.At<Vector3f>(0), built.vertices[0][0].normal) << c.name;
    }
}
} // namespace CanvasBatchTestsFile
