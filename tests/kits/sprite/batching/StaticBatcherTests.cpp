// The static sprite batcher over a recorded game object: upgrade, sorting,
// material runs, the batch transform and the group's colliders.
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "kits/sprite/batching/vexoStaticSpriteBatcher.h"
#include "tests/kits/sprite/SpriteKitTestSupport.h"

namespace StaticBatcherTestsFile
{
using namespace SpriteKitTestSupport;
using Kind = vexoBatchedSprite::Type;

// Made-up addresses that serve only as identities: tests compare them and RenderQueue maps them to
// a queue, so no material object stands behind them.
VelkoEngine::Material* const kOpaque = reinterpret_cast<VelkoEngine::Material*>(0x1000);
VelkoEngine::Material* const kBlended = reinterpret_cast<VelkoEngine::Material*>(0x2000);

// Plays the game object the batcher builds on and keeps what it is handed in plain fields. Fields
// such as meshCollider and edges are both input and result: a test can fill them as if an earlier
// build had left colliders behind, then read what the build made of them.
struct RecordedBatchObject : vexoBatcherHost
{
    bool renderMesh = false, colliderMeshAlive = false, meshCollider = false, meshColliderFirst = true;
    vexoBatchMeshData mesh;
    std::vector<Vector3> colliderVertices;
    std::vector<int32_t> colliderIndices;
    std::vector<std::vector<Vector2>> edges;
    int edgesAdded = 0;
    bool refusesEdges = false;

    // Every material but kOpaque gets the higher queue, which is what sorts blended entries to the
    // back.
    int32_t RenderQueue(VelkoEngine::Material* material) override { return material == kOpaque ? 2000 : 3000; }
    void PrepareRenderMesh() override
    {
        // Begins with an empty mesh, so data from an earlier build cannot pass for the result of
        // one that sets nothing.
        renderMesh = true;
        mesh = vexoBatchMeshData();
    }
    void SetRenderMesh(const vexoBatchMeshData& data) override { mesh = data; }
    // Mesh and collider are kept apart: this leaves meshCollider as it is, and only
    // DestroyMeshCollider clears that.
    void DestroyColliderMesh() override
    {
        colliderMeshAlive = false;
        colliderVertices.clear();
        colliderIndices.clear();
    }
    bool HasMeshCollider() override { return meshCollider; }
    bool MeshColliderFirst() override { return meshColliderFirst; }
    void DestroyMeshCollider() override { meshCollider = false; }
    void SetColliderMesh(const std::vector<Vector3>& vertices, const std::vector<int32_t>& indices) override
    {
        meshCollider = colliderMeshAlive = true;
        colliderVertices = vertices;
        colliderIndices = indices;
    }
    int EdgeColliderCount() override { return int(edges.size()); }
    void DestroyEdgeCollidersFrom(int index) override
    {
        // Without this check resize would add empty edges for an index past the end.
        if (index < int(edges.size()))
            edges.resize(size_t(index));
    }
    void AddEdgeCollider() override
    {
        // Counted even when refused, so a test can see how often the batcher asked.
        ++edgesAdded;
        if (!refusesEdges)
            edges.emplace_back();
    }
    // at() throws for an edge that was never added, so writing points past the count fails the
    // test.
    void SetEdgePoints(int index, const std::vector<Vector2>& points) override { edges.at(size_t(index)) = points; }
};

// Sprites 0 (opaque) and 1 (blended) are 2 x 2 quads; 2 is opaque with a
// box collider of extents (1, 2); 3 is blended with a 2D collider shape of
// two chains and a four-point outline.
struct StaticBatcherTest : ::testing::Test
{
    RecordedBatchObject host;
    vexoSpriteCollectionData collection;
    vexoStaticSpriteBatcher batcher;

    void SetUp() override
    {
        for (int i = 0; i < 4; ++i)
        {
            // The quad runs from -1 to 1 on both axes, which the expected vertices below build on.
            vexoSpriteDefinition def = MakeQuad(2, 2, -1, -1);
            def.name = "s" + std::to_string(i);
            def.material = def.materialInst = i % 2 == 0 ? kOpaque : kBlended;
            collection.spriteDefinitions.push_back(def);
        }
        collection.spriteDefinitions[2].colliderType = vexoSpriteDefinition::ColliderType::Box;
        // Centre first, then the extents as half sizes: the box runs from -1 to 1 across and from
        // -2 to 2 upwards.
        collection.spriteDefinitions[2].colliderVertices = {Vector3(0, 0, 0), Vector3(1, 2, 0.5f)};
        vexoSpriteDefinition& shape = collection.spriteDefinitions[3];
        shape.colliderType = vexoSpriteDefinition::ColliderType::Mesh;
        shape.physicsEngine = vexoSpriteDefinition::PhysicsEngine::Physics2D;
        shape.edgeCollider2D = {{{Vector2(0, 0), Vector2(1, 0)}}, {{Vector2(0, 1), Vector2(1, 1), Vector2(2, 1)}}};
        shape.polygonCollider2D = {{{Vector2(0, 0), Vector2(1, 0), Vector2(1, 1), Vector2(0, 1)}}};
        batcher.host = &host;
        batcher.version = vexoStaticSpriteBatcher::CURRENT_VERSION;
    }
    // The reference returned may go stale with the next Add, which can move the entries, so set
    // fields at once or go through the list by index.
    vexoBatchedSprite& Add(int spriteId, Vector3 position = Vector3(), Kind type = Kind::Sprite)
    {
        vexoBatchedSprite& bs = batcher.batchedSprites.emplace_back();
        bs.type = type;
        bs.spriteId = spriteId;
        bs.spriteCollection = &collection;
        bs.position = position;
        // Kept in step with the position, because most tests build without calling UpdateMatrices.
        bs.relativeMatrix = Matrix4x4::TRS(position, Quaternion::identity(), Vector3(1, 1, 1));
        return bs;
    }
};

TEST_F(StaticBatcherTest, OlderDataIsUpgradedOnce)
{
    // The old fields hold values the upgrade must replace: the zero scale becomes 1, parent 1
    // becomes -1, and the batcher's collection moves to the entries. The second entry has no
    // sprite, so it becomes an EmptyGameObject whatever type it was stored with.
    batcher.version = 1;
    batcher.spriteCollection = &collection;
    batcher._scale = Vector3(0, 0, 0);
    vexoBatchedSprite& a = batcher.batchedSprites.emplace_back();
    a.spriteId = 0;
    a.parentId = 1;
    a.position = Vector3(3, 4, 0);
    vexoBatchedSprite& b = batcher.batchedSprites.emplace_back();
    b.spriteId = -1;
    b.type = Kind::TextMesh;
    EXPECT_TRUE(batcher.UpgradeData());
    EXPECT_EQ(batcher.version, 3);
    ExpectVec(batcher._scale, Vector3(1, 1, 1));
    EXPECT_EQ(batcher.batchedSprites[0].parentId, -1);
    EXPECT_EQ(batcher.batchedSprites[0].type, Kind::Sprite);
    EXPECT_EQ(batcher.batchedSprites[0].spriteCollection, &collection);
    EXPECT_EQ(batcher.batchedSprites[1].type, Kind::EmptyGameObject);
    // The matrix was never filled by hand here, so the offset (3, 4, 0) has to come from the
    // stored position.
    ExpectVec(batcher.batchedSprites[0].relativeMatrix.MultiplyPoint3x4(Vector3()), Vector3(3, 4, 0));
    EXPECT_EQ(batcher.spriteCollection, nullptr);
    // The first call raised the version to 3, which leaves the second nothing to do.
    EXPECT_FALSE(batcher.UpgradeData());
    // Version-3 data keeps even a zero scale.
    vexoStaticSpriteBatcher current;
    current.version = 3;
    current._scale = Vector3(0, 0, 0);
    EXPECT_FALSE(current.UpgradeData());
    ExpectVec(current._scale, Vector3(0, 0, 0));
}

TEST_F(StaticBatcherTest, OpaqueEntriesSortFirstAndParentsFollowTheirRecords)
{
    Add(1).name = "A";
    Add(0).name = "B";
    vexoBatchedSprite& c = Add(-1, Vector3(), Kind::EmptyGameObject);
    c.name = "C";
    // Parent ids are indices into the list being sorted, so they have to be mapped along with the
    // entries: A's parent is C, at index 2.
    batcher.batchedSprites[0].parentId = 2;
    batcher.SortBatchedSprites();
    std::vector<std::string> names;
    for (const vexoBatchedSprite& bs : batcher.batchedSprites)
        names.push_back(bs.name);
    EXPECT_EQ(names, (std::vector<std::string>{"B", "A", "C"}));
    // A moved from 0 to 1, and C is at 2 again, so A's parent id still reads 2.
    EXPECT_EQ(batcher.batchedSprites[1].parentId, 2);
    // Children placed through their parent record's matrix.
    batcher.batchedSprites[2].position = Vector3(10, 0, 0);
    batcher.batchedSprites[1].position = Vector3(1, 0, 0);
    // The parent at index 2 stands after its child at 1; a plain pass down the list would use a
    // parent matrix not yet filled. The child lands at 10 + 1 = 11.
    batcher.UpdateMatrices();
    ExpectVec(batcher.batchedSprites[1].relativeMatrix.MultiplyPoint3x4(Vector3()), Vector3(11, 0, 0));
}

TEST_F(StaticBatcherTest, RunsOfEqualMaterialBecomeSubMeshesInTheBatchSpace)
{
    Add(0, Vector3(0, 0, 0));
    Add(0, Vector3(10, 0, 5)).baseScale = Vector3(2, 1, 1);
    Add(1, Vector3(20, 0, 0));
    Add(2, Vector3(30, 0, 0));
    batcher.flags = vexoStaticSpriteBatcher::FlattenDepth;
    batcher._scale = Vector3(1, 2, 1);
    batcher.Build();
    // Blended sprite 1 sorts last: M1, M1, M1 (sprite 2), M2.
    ASSERT_EQ(host.mesh.subMeshes.size(), 2u);
    EXPECT_EQ(host.mesh.materials, (std::vector<VelkoEngine::Material*>{kOpaque, kBlended}));
    ASSERT_EQ(host.mesh.vertices.size(), 16u);
    // The second entry: scaled by its base scale, moved, flattened, then the batch scale.
    ExpectVec(host.mesh.vertices[4], Vector3(8, -2, 0));
    // Corner (1, 1): x is 1 x 2 + 10 = 12, y is 1 x 2 = 2 from the batch scale, and the depth of 5
    // is flattened to 0.
    ExpectVec(host.mesh.vertices[7], Vector3(12, 2, 0));
    // Three opaque quads of six indices each.
    EXPECT_EQ(host.mesh.subMeshes[0].size(), 18u);
    // The blended quad comes after 3 x 4 = 12 vertices, so its own indices 0, 3, 1, 2, 3, 0 are
    // all raised by 12.
    EXPECT_EQ(host.mesh.subMeshes[1], (std::vector<int32_t>{12, 15, 13, 14, 15, 12}));
    EXPECT_EQ(host.mesh.colors[0].a, 255);
}

TEST_F(StaticBatcherTest, AlternatingMaterialsOfOneQueueGiveOneSubMeshPerRun)
{
    collection.spriteDefinitions[1].material = collection.spriteDefinitions[1].materialInst = reinterpret_cast<VelkoEngine::Material*>(0x1001);
    struct SameQueue final : RecordedBatchObject
    {
        // With one queue for all there is nothing to sort by, and the entries must keep the order
        // they were added in.
        int32_t RenderQueue(VelkoEngine::Material*) override { return 2000; }
    } sameQueue;
    batcher.host = &sameQueue;
    // Neighbours of one material merge, but a material that returns after another opens a new run:
    // two of sprite 0, one of sprite 1 and one more of sprite 0 make three sub-meshes.
    Add(0);
    Add(0);
    Add(1);
    Add(0);
    batcher.Build();
    EXPECT_EQ(sameQueue.mesh.materials,
              (std::vector<VelkoEngine::Material*>{kOpaque, reinterpret_cast<VelkoEngine::Material*>(0x1001), kOpaque}));
}

TEST_F(StaticBatcherTest, CollidersFollowTheGroupAndTheFlags)
{
    // A 2D shape among 3D boxes switches the batch to edge colliders.
    Add(2, Vector3(0, 0, 0));
    Add(3, Vector3(5, 0, 0));
    // Stands for a mesh collider from an earlier build, which must go when the batch turns to
    // edges.
    host.meshCollider = true;
    batcher.Build();
    EXPECT_FALSE(host.meshCollider);
    // One edge for the box, two for sprite 3's chains and one for its outline, in that order.
    ASSERT_EQ(host.edges.size(), 4u);
    // Sprite 2's box: origin (0, 0), extents (1, 2).
    EXPECT_EQ(host.edges[0], (std::vector<Vector2>{Vector2(-1, -2), Vector2(1, -2), Vector2(1, 2), Vector2(-1, 2), Vector2(-1, -2)}));
    // The chain from (0, 0) to (1, 0), moved by the entry's x of 5.
    EXPECT_EQ(host.edges[1], (std::vector<Vector2>{Vector2(5, 0), Vector2(6, 0)}));
    // The four-point outline is closed by repeating its first point, as the box loop is.
    EXPECT_EQ(host.edges[3].size(), 5u);
    // Only 3D boxes: one collider mesh of 8 corners and 36 indices, edges gone.
    batcher.batchedSprites.pop_back();
    batcher.Build();
    EXPECT_TRUE(host.edges.empty());
    EXPECT_TRUE(host.meshCollider);
    // Six faces of two triangles each take 6 x 2 x 3 = 36 indices over these shared corners.
    EXPECT_EQ(host.colliderVertices.size(), 8u);
    EXPECT_EQ(host.colliderIndices.size(), 36u);
    // Another collider first on the object: nothing touched.
    host.meshColliderFirst = false;
    host.edges.resize(2);
    batcher.SetFlag(vexoStaticSpriteBatcher::GenerateCollider, false);
    batcher.Build();
    // With meshColliderFirst false the build keeps its hands off, even though the flag asks for no
    // colliders.
    EXPECT_TRUE(host.meshCollider);
    EXPECT_EQ(host.edges.size(), 2u);
    // Its own: the flag off destroys both kinds.
    host.meshColliderFirst = true;
    batcher.Build();
    EXPECT_FALSE(host.meshCollider);
    EXPECT_TRUE(host.edges.empty());
}

TEST_F(StaticBatcherTest, AnObjectRefusingEdgeCollidersEndsTheBuild)
{
    Add(3);
    host.refusesEdges = true;
    batcher.Build();
    // One attempt and no more: the count does not grow, so the build gives up where repeating the
    // request would never end.
    EXPECT_EQ(host.edgesAdded, 1);
    EXPECT_TRUE(host.edges.empty());
    // Taking one of the three it needs: that one gets the first chain.
    host.refusesEdges = false;
    host.edges.clear();
    host.edgesAdded = 0;
    // Accepts the first edge collider and refuses the next, so the build stops partway through the
    // three that sprite 3 needs.
    struct TakesOne : RecordedBatchObject
    {
        void AddEdgeCollider() override
        {
            ++edgesAdded;
            if (edges.empty())
                edges.emplace_back();
        }
    } one;
    batcher.host = &one;
    batcher.Build();
    // The accepted request and the refused one; the third is never made.
    EXPECT_EQ(one.edgesAdded, 2);
    ASSERT_EQ(one.edges.size(), 1u);
    EXPECT_EQ(one.edges[0], (std::vector<Vector2>{Vector2(0, 0), Vector2(1, 0)}));
}

TEST_F(StaticBatcherTest, NoRecordsLeaveAClearedMeshAndTheCollidersAlone)
{
    host.meshCollider = true;
    host.edges.resize(1);
    // The render mesh is prepared even without entries, but the build ends before it reaches the
    // colliders.
    batcher.Build();
    EXPECT_TRUE(host.renderMesh);
    EXPECT_TRUE(host.mesh.vertices.empty());
    EXPECT_TRUE(host.meshCollider);
    EXPECT_EQ(host.edges.size(), 1u);
    // Tiled entries without the box flag and no collider shapes: every collider goes.
    Add(0, Vector3(), Kind::TiledSprite).internalData2 = Vector2(4, 4);
    batcher.Build();
    // The collider set at the top survived the first build, so it is the second that removes it.
    EXPECT_FALSE(host.meshCollider);
    EXPECT_TRUE(host.edges.empty());
}
TEST_F(StaticBatcherTest, TextQuadsTakeTheirTwoColoursPerCharacter)
{
    vexoFontData font;
    font.version = 2;
    font.lineHeight = 1.0f;
    font.texelSize = Vector2(0.1f, 0.1f);
    font.material = kBlended;
    // All 128 glyphs are alike, one unit wide and high, so the letters in the text do not matter.
    for (int c = 0; c < 128; ++c)
    {
        vexoFontChar g;
        g.p0 = Vector3(0, 1, 0);
        g.p1 = Vector3(1, 0, 0);
        g.uv1 = Vector3(1, 0, 0);
        g.advance = 1.0f;
        font.chars.push_back(g);
    }
    vexoTextMeshData text;
    text.font = &font;
    text.text = u"OX";
    text.maxChars = 4;
    text.useGradient = true;
    text.color = Color(1, 1, 1, 1);
    text.color2 = Color(0.5f, 0.5f, 0.5f, 1);
    batcher.allTextMeshData.push_back(text);
    vexoBatchedSprite& bs = Add(-1, Vector3(), Kind::TextMesh);
    // Index into allTextMeshData, where the entry finds its font and colours.
    bs.xRefId = 0;
    bs.formattedText = u"OX";
    batcher.Build();
    ASSERT_GE(host.mesh.colors.size(), 8u);
    // Goes through the same colour conversion, so the test does not depend on how 0.5 is rounded
    // to a byte.
    const Color32 half(Color(0.5f, 0.5f, 0.5f, 1));
    // Each character has four vertices: the first two take color, the last two color2. Over two
    // characters, vertices 0, 1, 4 and 5 are full white.
    for (size_t k = 0; k < 8; ++k)
        EXPECT_EQ(host.mesh.colors[k].r, k % 4 < 2 ? 255 : half.r) << k;
    EXPECT_EQ(host.mesh.materials, std::vector<VelkoEngine::Material*>{kBlended});
    // Premultiplied: each colour channel times the alpha.
    font.premultipliedAlpha = true;
    // The list holds a copy of the text data, so the colour is changed there. The font is held by
    // pointer, so the flag set on the local font reaches the batcher directly.
    batcher.allTextMeshData[0].color = Color(1, 1, 1, 0.5f);
    batcher.Build();
    const Color32 halfAlpha(Color(1, 1, 1, 0.5f));
    // White times the alpha is the alpha itself, so red and alpha end up equal.
    EXPECT_EQ(host.mesh.colors[0].r, 255 * halfAlpha.a / 255);
    EXPECT_EQ(host.mesh.colors[0].a, halfAlpha.a);
}
} // namespace StaticBatcherTestsFile
