// Tile maps over a recorded set of engine objects: storage, render meshes,
// colliders, prefab instances and the build protocol.
#include <algorithm>
#include <limits>
#include <map>
#include <numeric>
#include <optional>
#include <random>
#include <tuple>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Runtime/Objects/BaseClasses/DestroyObject.h"
#include "Runtime/Device/Meshes/Mesh.h"
#include "kits/sprite/components/vexoTileMapMesh.h"
#include "kits/sprite/tilemap/vexoTileMap.h"
#include "kits/sprite/vexoKitLog.h"
#include "tests/kits/sprite/SpriteKitTestSupport.h"

namespace TileMapTestsFile
{
using namespace SpriteKitTestSupport;
using namespace VexoKit::vexoRuntime::TileMap;

// The log sink is a lambda without captures, so it finds the running test's vector through this
// pointer. Point it at a live vector before installing the sink, and clear it only after the old
// sink is back.
std::vector<std::string>* s_TileMapLog = nullptr;

// Game objects, meshes and components as plain records.
struct RecordedObjects : vexoTileMapHost
{
    enum class Kind
    {
        GameObject,
        Mesh,
        MeshCollider,
        EdgeCollider,
    };
    // One record type serves all kinds, and which fields matter depends on `kind`. Game objects
    // hang below each other through `parent`, while colliders belong to a game object through
    // `owner`. An id of 0 means none.
    struct Object
    {
        Kind kind = Kind::GameObject;
        std::string name;
        int32_t parent = 0, owner = 0, layer = 0;
        bool active = true, renderer = false;
        Vector3 position;
        vexoTileMeshData mesh;
        std::vector<Vector3> colliderVertices;
        std::vector<int32_t> colliderTriangles;
        std::vector<Vector2> edgePoints;
        std::vector<VelkoEngine::Material*> materials;
        int32_t sharedMesh = 0, material = 0;
        std::string sortingLayer;
        int32_t sortingOrder = 0;
    };
    // The map is ordered by id and ids only grow, so searches over it return objects in the order
    // they were created.
    std::map<int32_t, Object> objects;
    // The first id handed out is 101, so no object gets the id 0 that stands for none.
    int32_t next = 100;
    // `meshWrites` counts writes of render meshes. Collider meshes go through `SetColliderMesh`,
    // which leaves the counter alone, so tests can tell exactly how many chunks were redrawn.
    int meshWrites = 0, created = 0;
    Matrix4x4 localToWorld = Matrix4x4::identity(), worldToLocal = Matrix4x4::identity();

    int32_t Make(Kind kind, int32_t owner = 0)
    {
        ++created;
        objects[++next].kind = kind;
        objects[next].owner = owner;
        return next;
    }
    // `at` throws for an unknown id, so a call on an object already destroyed shows up as a test
    // failure instead of creating an empty record.
    Object& Get(int32_t id) { return objects.at(id); }
    std::vector<int32_t> Components(int32_t gameObject, Kind kind)
    {
        std::vector<int32_t> out;
        for (auto& [id, o] : objects)
            if (o.owner == gameObject && o.kind == kind)
                out.push_back(id);
        return out;
    }
    int32_t Named(const std::string& name)
    {
        for (auto& [id, o] : objects)
            if (o.kind == Kind::GameObject && o.name == name)
                return id;
        return 0;
    }
    int Count(Kind kind)
    {
        int n = 0;
        for (auto& [id, o] : objects)
            n += o.kind == kind ? 1 : 0;
        return n;
    }

    bool Exists(int32_t id) override { return objects.count(id) != 0; }
    // Removes an object with everything parented to it or owned by it. The id must not be 0,
    // because top-level objects carry 0 as parent and owner and would match.
    void DestroyImmediate(int32_t id) override
    {
        // The ids are gathered first, since erasing while looping over the map would invalidate
        // the iterator. An entry can vanish during the recursion, hence the `Exists` check before
        // each call.
        std::vector<int32_t> below;
        for (auto& [other, o] : objects)
            if (o.parent == id || o.owner == id)
                below.push_back(other);
        objects.erase(id);
        for (int32_t other : below)
            if (Exists(other))
                DestroyImmediate(other);
    }
    std::string MapName() override { return "Ground"; }
    // The position is away from the origin so that a render root left at zero would be noticed.
    Vector3 MapWorldPosition() override { return Vector3(5, 6, 0); }
    Matrix4x4 MapWorldToLocal() override { return worldToLocal; }
    Matrix4x4 MapLocalToWorld() override { return localToWorld; }
    int32_t CreateGameObject(const std::string& name) override
    {
        int32_t id = Make(Kind::GameObject);
        objects[id].name = name;
        return id;
    }
    std::string Name(int32_t id) override { return Get(id).name; }
    void SetName(int32_t id, const std::string& name) override { Get(id).name = name; }
    void SetParent(int32_t id, int32_t parent) override { Get(id).parent = parent; }
    void SetWorldPosition(int32_t id, const Vector3& p) override { Get(id).position = p; }
    // World, placed and local positions share one field here. The tests see the last value
    // written, whichever of the three calls wrote it.
    void Place(int32_t id, const Vector3& p) override { Get(id).position = p; }
    void SetLocalPosition(int32_t id, const Vector3& p) override { Get(id).position = p; }
    Vector3 Position(int32_t id) override { return Get(id).position; }
    void SetObjectLayer(int32_t id, int32_t layer) override { Get(id).layer = layer; }
    bool ActiveSelf(int32_t id) override { return Get(id).active; }
    void SetActive(int32_t id, bool active) override { Get(id).active = active; }
    // Returns direct children only, and only game objects; colliders are reached through
    // `Components`.
    std::vector<int32_t> Children(int32_t id) override
    {
        std::vector<int32_t> out;
        for (auto& [other, o] : objects)
            if (o.parent == id && o.kind == Kind::GameObject)
                out.push_back(other);
        return out;
    }
    int32_t Instantiate(int32_t prefab) override
    {
        // The clone gets the suffix that Unity gives an instance, so a test can see whether the
        // builder renames it. Name and position are copied, but no children or components.
        int32_t id = CreateGameObject(Get(prefab).name + "(Clone)");
        Get(id).position = Get(prefab).position;
        return id;
    }
    void AddMeshFilterAndRenderer(int32_t id) override { Get(id).renderer = true; }
    // A mesh gets neither owner nor parent, so destroying its chunk object does not remove it.
    // Whoever created it has to destroy it separately.
    int32_t CreateMesh() override { return Make(Kind::Mesh); }
    void ClearMesh(int32_t mesh) override { Get(mesh).mesh = vexoTileMeshData(); }
    void SetMesh(int32_t mesh, const vexoTileMeshData& data) override
    {
        // Each call counts, even when the data is the same as before; that is how a needless
        // rebuild becomes visible.
        ++meshWrites;
        Get(mesh).mesh = data;
    }
    void SetFilterMesh(int32_t id, int32_t mesh) override { Get(id).sharedMesh = mesh; }
    void SetRendererMaterials(int32_t id, const std::vector<VelkoEngine::Material*>& materials) override { Get(id).materials = materials; }
    void SetSorting(int32_t id, const std::string& layerName, int32_t order) override
    {
        Get(id).sortingLayer = layerName;
        Get(id).sortingOrder = order;
    }
    int32_t FindMeshCollider(int32_t id) override
    {
        auto found = Components(id, Kind::MeshCollider);
        return found.empty() ? 0 : found[0];
    }
    int32_t AddMeshCollider(int32_t id) override { return Make(Kind::MeshCollider, id); }
    int32_t MeshColliderSharedMesh(int32_t collider) override { return Get(collider).sharedMesh; }
    void SetColliderMesh(int32_t mesh, const std::vector<Vector3>& vertices, const std::vector<int32_t>& triangles) override
    {
        Get(mesh).colliderVertices = vertices;
        Get(mesh).colliderTriangles = triangles;
    }
    void SetMeshColliderMesh(int32_t collider, int32_t mesh) override { Get(collider).sharedMesh = mesh; }
    void SetMeshColliderMaterial(int32_t collider, int32_t material) override { Get(collider).material = material; }
    int32_t AddEdgeCollider(int32_t id) override { return Make(Kind::EdgeCollider, id); }
    void SetEdgePoints(int32_t collider, const std::vector<Vector2>& points) override { Get(collider).edgePoints = points; }
    void SetEdgeMaterial(int32_t collider, int32_t material) override { Get(collider).material = material; }
};

// These two pointers only need to differ. They are compared and never read through in these tests.
VelkoEngine::Material* const kMaterialA = reinterpret_cast<VelkoEngine::Material*>(0x1000);
VelkoEngine::Material* const kMaterialB = reinterpret_cast<VelkoEngine::Material*>(0x2000);

// A collection of unit tiles: 0 and 1 solid boxes of material 0 and 1,
// 2 a plain tile without collider.
struct TileMapTest : ::testing::Test
{
    // The map holds plain pointers to the host, the settings and the collection. They are declared
    // before it, so they are destroyed after it.
    RecordedObjects host;
    vexoSpriteCollectionData collection;
    vexoTileMapData settings;
    vexoTileMap map;
    std::vector<std::string> log;
    VexoLogSink saved = nullptr;

    void SetUp() override
    {
        // The pointer is set before the sink is installed, so a message that arrives at once
        // already has somewhere to go.
        s_TileMapLog = &log;
        saved = SetVexoLogSink([](const std::string& m) { s_TileMapLog->push_back(m); });
        for (int i = 0; i < 3; ++i)
        {
            vexoSpriteDefinition def = MakeQuad(1, 1);
            def.name = "tile" + std::to_string(i);
            def.materialId = i == 1 ? 1 : 0;
            def.material = i == 1 ? kMaterialB : kMaterialA;
            def.colliderType = i < 2 ? vexoSpriteDefinition::ColliderType::Box : vexoSpriteDefinition::ColliderType::None;
            // Centre 0.5 and extent 0.5 make a box from 0 to 1, which fills the tile exactly.
            // Neighbouring boxes therefore share a side, and the collider tests rely on that.
            def.colliderVertices = {Vector3(0.5f, 0.5f, 0), Vector3(0.5f, 0.5f, 0.5f)};
            collection.spriteDefinitions.push_back(def);
        }
        collection.materials = {kMaterialA, kMaterialB};
        collection.materialInsts = {kMaterialA, kMaterialB};
        // An arbitrary nonzero key, which lets a test check that a build copies it to the map.
        collection.buildKey = 7;
        settings.tileSize = Vector3(1, 1, 0);
        map.host = &host;
        map.data = &settings;
        map.spriteCollection = &collection;
        // The map and its chunks have the same size, so the default set-up has a single chunk.
        // Tests that need more change both before calling `Paint`.
        map.width = map.height = 3;
        map.partitionSizeX = map.partitionSizeY = 3;
    }
    void TearDown() override
    {
        SetVexoLogSink(saved);
        s_TileMapLog = nullptr;
    }
    // Rows from the top, as drawn: '.' empty, digits sprite ids.
    void Paint(const std::vector<std::string>& rows, int layer = 0)
    {
        // The layers and the colour channel must exist before a tile can be set, and they take
        // their size from the map at this point. A size changed afterwards would not reach them
        // here.
        BuilderUtil::InitDataStore(map);
        for (size_t r = 0; r < rows.size(); ++r)
            for (size_t c = 0; c < rows[r].size(); ++c)
                if (rows[r][c] != '.')
                    map.SetTile(int(c), int(rows.size() - 1 - r), layer, rows[r][c] - '0');
    }
    SpriteChunk& Chunk(int cx, int cy, int layer = 0) { return *map.GetLayer(layer)->GetChunk(cx, cy); }
    const vexoTileMeshData& MeshOf(int cx, int cy) { return host.Get(Chunk(cx, cy).mesh).mesh; }
};

TEST(TileMapLayer, ChunksOffsetsAndStorageFollowTheTiles)
{
    Layer layer(1, 100, 70, 32, 32);
    // Partly filled chunks count as whole ones: 100 / 32 rounds up to 4 columns and 70 / 32 to 3
    // rows.
    EXPECT_EQ(layer.numColumns, 4);
    EXPECT_EQ(layer.numRows, 3);
    // Reading a tile must not allocate its chunk, which the count of 0 on the next line confirms.
    EXPECT_EQ(layer.GetTile(99, 69), -1);
    EXPECT_EQ(layer.NumActiveChunks(), 0);
    layer.SetTile(99, 69, 4);
    ASSERT_EQ(layer.GetChunk(3, 2)->spriteIds.size(), 32u * 32u);
    // Tile (99, 69) is (3, 5) within chunk (3, 2), so its index is 5 x 32 + 3 = 163. Chunks at the
    // edge of the map store the full 32 x 32 tiles too.
    EXPECT_EQ(layer.GetChunk(3, 2)->spriteIds[163], 4);
    layer.SetTile(0, 0, 7);
    EXPECT_EQ(layer.NumActiveChunks(), 2);
    EXPECT_TRUE(layer.GetChunk(0, 0)->dirty);
    layer.ClearTile(0, 0);
    // Clearing the last tile leaves the storage in place; `Optimize` is the step that releases a
    // chunk whose tiles are all empty.
    layer.Optimize();
    EXPECT_EQ(layer.NumActiveChunks(), 1);
    // Clearing a tile of an empty chunk stores -1s until the next release.
    layer.ClearDirtyFlag();
    layer.ClearTile(40, 40);
    EXPECT_EQ(layer.GetChunk(1, 1)->spriteIds.size(), 32u * 32u);
    EXPECT_TRUE(layer.GetChunk(1, 1)->dirty);
    // Flags stay with a new sprite id; -1 clears both.
    layer.SetRawTile(5, 5, vexoTileFlags_Rot90 | 3);
    layer.SetTile(5, 5, 12);
    // The raw value combines the flag bits with the sprite id. `GetTile` strips the flags, so the
    // two readings differ for a turned tile.
    EXPECT_EQ(layer.GetRawTile(5, 5), vexoTileFlags_Rot90 + 12);
    EXPECT_EQ(layer.GetTile(5, 5), 12);
    EXPECT_EQ(layer.GetTileFlags(5, 5), vexoTileFlags_Rot90);
    layer.SetTileFlags(6, 6, vexoTileFlags_FlipX);
    // An empty tile is -1, which has all bits set. Flags must not be applied to it, or it would
    // stop reading as empty.
    EXPECT_EQ(layer.GetRawTile(6, 6), -1);
    // Outside the grid: nothing found, nothing written.
    layer.SetTile(-1, 3, 2);
    // Four chunks of 32 columns cover x from 0 to 127, so 128 is the first column beyond the chunk
    // grid.
    layer.SetTile(128, 3, 2);
    EXPECT_EQ(layer.GetTile(-1, 3), -1);
    EXPECT_EQ(layer.GetTile(128, 3), -1);
    int32_t raw = -1;
    SetRawTileFlag(raw, vexoTileFlags_FlipY, true);
    // Flipping a bit of -1 would turn an empty tile into some sprite id, so this call has to leave
    // it unchanged.
    InvertRawTileFlag(raw, vexoTileFlags_FlipY);
    EXPECT_EQ(raw, -1);
    Layer none;
    // A width alone does not make a layer usable; without chunks it still counts as empty.
    none.width = 5;
    EXPECT_TRUE(none.IsEmpty());
}

TEST(TileMapColorChannel, BorderCornersAreWrittenIntoEveryChunkThatTouchesThem)
{
    ColorChannel channel(128, 128, 32, 32);
    const Color red(1, 0, 0, 1);
    // No chunk has been stored yet, so the value comes from the clear colour, which starts out
    // white.
    EXPECT_EQ(channel.GetColor(3, 3).g, 1.0f);
    channel.SetColor(32, 32, red);
    // Colours sit on tile corners, so a chunk of 32 tiles stores 33 x 33 of them and its border
    // corners are repeated in its neighbours. Corner (32, 32) is where four chunks meet.
    EXPECT_EQ(channel.NumActiveChunks(), 4);
    // The same corner has a different index in each chunk. In chunk (0, 0) it is the last of row
    // 32, at 32 x 33 + 32 = 1088; in chunk (1, 1) it is the first, at 0.
    for (auto [cx, cy, offset] : {std::tuple{0, 0, 32 * 33 + 32}, std::tuple{1, 0, 32 * 33}, std::tuple{0, 1, 32}, std::tuple{1, 1, 0}})
        EXPECT_EQ(channel.GetChunk(cx, cy)->colors[size_t(offset)].g, 0) << cx << "," << cy;
    EXPECT_EQ(channel.GetColor(32, 32).g, 0.0f);
    channel.Delete();
    // x = 128 is the right border of the map. A fifth chunk column does not exist, so the corner
    // is kept only as column 32 of chunk (3, 0).
    channel.SetColor(128, 5, red);
    EXPECT_EQ(channel.NumActiveChunks(), 1);
    EXPECT_EQ(channel.GetChunk(3, 0)->colors[5 * 33 + 32].g, 0);
    const Color blue(0, 0, 1, 1);
    // Clearing drops the stored chunks and replaces the clear colour, so a corner written earlier
    // now reads blue.
    channel.Clear(blue);
    EXPECT_EQ(channel.NumActiveChunks(), 0);
    EXPECT_EQ(channel.GetColor(128, 5).b, 1.0f);
    EXPECT_EQ(channel.GetColor(128, 5).r, 0.0f);
}

TEST(TileMapSettings, LayersAndTileInfoAreMadeOnFirstUse)
{
    vexoTileMapData data;
    // Merely asking for the number of layers creates the first one, which is why
    // `tileMapLayers[0]` can be read directly below.
    EXPECT_EQ(data.NumLayers(), 1);
    EXPECT_EQ(data.Layers()[0].name, "Layer 0");
    EXPECT_EQ(data.tileMapLayers[0].hash, 0x70D32B98);
    EXPECT_EQ(data.tileMapLayers[0].z, 0.0f);
    data.tileInfo = std::make_unique<std::vector<std::optional<TileInfo>>>(3);
    // The list already has three entries, so nothing is added and the empty ones stay empty.
    // Asking for four makes it grow, and that also fills the gaps.
    data.GetOrCreateTileInfo(3);
    EXPECT_FALSE((*data.tileInfo)[1].has_value());
    data.GetOrCreateTileInfo(4);
    EXPECT_TRUE((*data.tileInfo)[1].has_value());
    // Four entries cover sprites 0 to 3, so sprite 4 is past the end and gives null.
    EXPECT_EQ(data.GetTileInfoForSprite(4), nullptr);
    vexoTileMap fresh;
    EXPECT_EQ(fresh.width, 128);
    EXPECT_EQ(fresh.partitionSizeX, 32);
    EXPECT_TRUE(fresh.tilePrefabsList.empty());
}

TEST(TileMapBuilder, LoopOrderAndTileFlagsOnVertices)
{
    int x0, x1, dx, y0, y1, dy;
    BuilderUtil::GetLoopOrder(vexoTileMapData::SortMethod::TopRight, 4, 3, x0, x1, dx, y0, y1, dy);
    // The ends are exclusive and follow the step: x runs 3, 2, 1, 0 and stops at -1, and y runs 2,
    // 1, 0.
    EXPECT_EQ((std::vector<int>{x0, x1, dx, y0, y1, dy}), (std::vector<int>{3, -1, -1, 2, -1, -1}));
    std::vector<std::string> log;
    s_TileMapLog = &log;
    VexoLogSink saved = SetVexoLogSink([](const std::string& m) { s_TileMapLog->push_back(m); });
    // An unknown sort method is logged and then treated like bottom left, so the loop variables
    // hold usable values in that case too.
    BuilderUtil::GetLoopOrder(static_cast<vexoTileMapData::SortMethod>(9), 4, 3, x0, x1, dx, y0, y1, dy);
    SetVexoLogSink(saved);
    s_TileMapLog = nullptr;
    EXPECT_EQ(log, std::vector<std::string>{"Unhandled sort method"});
    EXPECT_EQ((std::vector<int>{x0, x1, dx, y0, y1, dy}), (std::vector<int>{0, 4, 1, 0, 3, 1}));

    vexoTileMapData data;
    data.tileSize = Vector3(1, 1, 0);
    vexoTileMap map;
    map.data = &data;
    vexoSpriteDefinition def;
    struct Case
    {
        Vector3 in;
        bool flipX, flipY, rot90;
        Vector3 out;
    } cases[] = {
        {Vector3(1, 0.5f, 0), false, false, true, Vector3(0.5f, 0, 0)}, {Vector3(1, 0.5f, 0), true, false, false, Vector3(0, 0.5f, 0)},
        {Vector3(1, 0.5f, 0), false, true, false, Vector3(1, 0.5f, 0)}, {Vector3(1, 0, 2), false, true, true, Vector3(0, 1, 2)},
    };
    // Tiles turn and mirror about their centre, here (0.5, 0.5), and z stays as it is. The turn
    // comes before the mirroring: (1, 0) turns to (0, 0) and then flips in y to (0, 1). Mirroring
    // first would give (1, 0) instead.
    for (const Case& c : cases)
        ExpectVec(BuilderUtil::ApplySpriteVertexTileFlags(map, def, c.in, c.flipX, c.flipY, c.rot90), c.out);
}

TEST_F(TileMapTest, AThreeByThreeMapBuildsOneMeshWithASubMeshPerMaterial)
{
    // Sprite 1 is material 1; the middle tile is mirrored.
    Paint({"0..",
           ".1.",
           "..2"});
    // Flags can be set only after `Paint`, because an empty tile does not keep them.
    map.SetTileFlags(1, 1, 0, vexoTileFlags_FlipX);
    map.Build();
    const SpriteChunk& chunk = Chunk(0, 0);
    ASSERT_NE(chunk.gameObject, 0);
    EXPECT_EQ(host.Get(chunk.gameObject).name, "Chunk 0 0");
    const vexoTileMeshData& mesh = MeshOf(0, 0);
    // Tiles walked from the bottom row: (2, 0) sprite 2, (1, 1) sprite 1, (0, 2) sprite 0.
    const std::vector<Vector3> expected = {
        Vector3(2, 0, 0), Vector3(3, 0, 0), Vector3(2, 1, 0), Vector3(3, 1, 0), // (2, 0)
        Vector3(2, 1, 0), Vector3(1, 1, 0), Vector3(2, 2, 0), Vector3(1, 2, 0), // (1, 1) mirrored
        Vector3(0, 2, 0), Vector3(1, 2, 0), Vector3(0, 3, 0), Vector3(1, 3, 0), // (0, 2)
    };
    // Vertices are stored in the order the tiles are walked, not by material. Only the index lists
    // are split, so sub-mesh 0 skips from vertex 3 to vertex 8.
    ASSERT_EQ(mesh.vertices.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
        ExpectVec(mesh.vertices[i], expected[i], std::to_string(i).c_str());
    // Mirroring moves the positions but leaves the texture coordinates of each vertex alone. That
    // is what makes the picture appear reversed.
    ExpectVec(mesh.uvs[5], Vector2(1, 0));
    EXPECT_EQ(mesh.colors[0].r, 255);
    // Material 0: tiles (2, 0) and (0, 2); material 1: the mirrored tile, reversed.
    ASSERT_EQ(mesh.subMeshes.size(), 2u);
    EXPECT_EQ(mesh.subMeshes[0], (std::vector<int32_t>{0, 3, 1, 2, 3, 0, 8, 11, 9, 10, 11, 8}));
    // A mirrored quad would face away from the camera. The usual pattern 4, 7, 5, 6, 7, 4 is
    // written backwards to turn it round again.
    EXPECT_EQ(mesh.subMeshes[1], (std::vector<int32_t>{4, 7, 6, 5, 7, 4}));
    // Materials are listed in the same order as the sub-meshes, so sub-mesh 1 is drawn with
    // `kMaterialB`.
    EXPECT_EQ(host.Get(chunk.gameObject).materials, (std::vector<VelkoEngine::Material*>{kMaterialA, kMaterialB}));
    // Render root beside the map, at its position; the layer object under it.
    ASSERT_NE(map.renderData, 0);
    EXPECT_EQ(host.Get(map.renderData).name, "Ground Render Data");
    ExpectVec(host.Get(map.renderData).position, Vector3(5, 6, 0));
    EXPECT_EQ(host.Get(map.GetLayer(0)->gameObject).name, "Layer 0");
    EXPECT_EQ(host.Get(chunk.gameObject).parent, map.GetLayer(0)->gameObject);
    EXPECT_EQ(map.spriteCollectionKey, 7);
}

TEST_F(TileMapTest, CornerColoursMixAcrossEachTile)
{
    // A single row is placed at y = 0, so this paints only tile (0, 0).
    Paint({"0"});
    map.colorChannel->SetColor(1, 0, Color(0, 0, 0, 1));
    map.Build();
    const vexoTileMeshData& mesh = MeshOf(0, 0);
    ASSERT_EQ(mesh.colors.size(), 4u);
    // Corner (1, 0) is the tile's lower right corner: the second vertex.
    EXPECT_EQ(mesh.colors[0].r, 255);
    EXPECT_EQ(mesh.colors[1].r, 0);
    EXPECT_EQ(mesh.colors[3].r, 255);
    // The point is halfway between corner (0, 0), red 1, and corner (1, 0), red 0.
    EXPECT_EQ(map.GetInterpolatedColorAtPosition(Vector3(0.5f, 0, 0)).r, 0.5f);
    // Left of the map there are no corners to mix, and the clear colour is returned.
    EXPECT_EQ(map.GetInterpolatedColorAtPosition(Vector3(-3, 0, 0)).r, 1.0f);
}

TEST_F(TileMapTest, OneChangedTileRebuildsOnlyItsChunk)
{
    // The sizes must change before `Paint` creates the storage. The result is 2 x 2 chunks with
    // one corner tile in each.
    map.width = map.height = 4;
    map.partitionSizeX = map.partitionSizeY = 2;
    Paint({"0..0",
           "....",
           "....",
           "0..0"});
    map.Build();
    EXPECT_EQ(host.meshWrites, 4);
    map.Build();
    // Nothing changed since the last build, so no chunk may be written again.
    EXPECT_EQ(host.meshWrites, 4);
    // Tile (2, 3) falls into chunk (1, 1), which already holds tile (3, 3). That chunk then has
    // two quads and 8 vertices.
    map.SetTile(2, 3, 0, 1);
    map.Build();
    EXPECT_EQ(host.meshWrites, 5);
    EXPECT_EQ(MeshOf(1, 1).vertices.size(), 8u);
    EXPECT_EQ(MeshOf(0, 1).vertices.size(), 4u);
    // Chunks from the bottom, one millionth deeper each.
    EXPECT_NEAR(host.Get(Chunk(1, 1).gameObject).position.z, -0.000003f, 1e-9f);
    ExpectVec(host.Get(Chunk(1, 0).gameObject).position, Vector3(2, 0, -0.000001f));
    // The chunk's last tile cleared: its object, mesh and colliders go.
    const int32_t chunkObject = Chunk(1, 0).gameObject;
    map.ClearTile(3, 0, 0);
    // The build removes a chunk's objects once its storage is released, so `Optimize` has to run
    // between clearing the tile and building.
    map.GetLayer(0)->Optimize();
    map.Build();
    EXPECT_FALSE(host.Exists(chunkObject));
    EXPECT_FALSE(Chunk(1, 0).HasGameData());
}

TEST_F(TileMapTest, LayersStackInDepth)
{
    settings.tileMapLayers.resize(3);
    for (int i = 0; i < 3; ++i)
        settings.tileMapLayers[size_t(i)].hash = i + 1, settings.tileMapLayers[size_t(i)].name = "L" + std::to_string(i);
    for (int layer = 0; layer < 3; ++layer)
        Paint({"0"}, layer);
    map.Build();
    for (int layer = 0; layer < 3; ++layer)
        EXPECT_NEAR(host.Get(map.GetLayer(layer)->gameObject).position.z, -0.1f * float(layer), 1e-6f);
    // By default each layer adds its own depth to that of the layers below, giving 0, -0.1 and
    // -0.2. With fixed depths each layer uses only its own value, so all three end at -0.1.
    settings.layersFixedZ = true;
    map.Build();
    for (int layer = 0; layer < 3; ++layer)
        EXPECT_NEAR(host.Get(map.GetLayer(layer)->gameObject).position.z, -0.1f, 1e-6f);
}

TEST_F(TileMapTest, SolidTilesMergeIntoOneOutlineIn2D)
{
    for (vexoSpriteDefinition& def : collection.spriteDefinitions)
        def.physicsEngine = vexoSpriteDefinition::PhysicsEngine::Physics2D;
    // An L of three boxes; sprite 2 has no collider.
    Paint({"0..",
           "00.",
           "..2"});
    // The solid tiles are (0, 1), (1, 1) and (0, 2). Their shared sides cancel, and a single
    // outline with six corners remains.
    map.Build();
    const SpriteChunk& chunk = Chunk(0, 0);
    ASSERT_EQ(chunk.edgeColliders.size(), 1u);
    const std::vector<Vector2>& points = host.Get(chunk.edgeColliders[0]).edgePoints;
    // Six corners, closed, and the joint it starts on when that lies on a side.
    ASSERT_GE(points.size(), 7u);
    ASSERT_LE(points.size(), 8u);
    // An outline is closed by repeating its first point. The corner search below leaves that
    // repeated point out.
    EXPECT_EQ(points.front(), points.back());
    std::vector<Vector2> corners(points.begin(), points.end() - 1);
    for (Vector2 corner : {Vector2(0, 1), Vector2(2, 1), Vector2(2, 2), Vector2(1, 2), Vector2(1, 3), Vector2(0, 3)})
        EXPECT_NE(std::find(corners.begin(), corners.end(), corner), corners.end()) << corner.x << "," << corner.y;
    EXPECT_EQ(chunk.meshCollider, 0);
    // Three boxes apart give three outlines; two of them cleared, the first collider stays.
    map.ClearTile(0, 1, 0);
    map.ClearTile(1, 1, 0);
    map.SetTile(2, 2, 0, 0);
    // The boxes left are (0, 2), (2, 2) and (0, 0). None of them touch, so their outlines cannot
    // merge.
    map.SetTile(0, 0, 0, 0);
    map.Build();
    ASSERT_EQ(Chunk(0, 0).edgeColliders.size(), 3u);
    const int32_t first = Chunk(0, 0).edgeColliders[0];
    map.ClearTile(2, 2, 0);
    map.ClearTile(0, 2, 0);
    map.Build();
    ASSERT_EQ(Chunk(0, 0).edgeColliders.size(), 1u);
    // Colliders are reused from the front of the list. The first one now outlines a different box
    // but keeps its id, and the two left over are destroyed.
    EXPECT_EQ(Chunk(0, 0).edgeColliders[0], first);
    // Four corners and the repeated first point.
    EXPECT_EQ(host.Get(first).edgePoints.size(), 5u);
    EXPECT_EQ(host.Count(RecordedObjects::Kind::EdgeCollider), 1);
}

TEST(TileMapColliders2D, EdgesWeldCancelAndMerge)
{
    // Two unit boxes side by side: their shared side cancels.
    std::vector<Vector2> points = {Vector2(0, 0), Vector2(1, 0), Vector2(1, 1), Vector2(0, 1),
                                   Vector2(1.005f, 0), Vector2(2, 0), Vector2(2, 1), Vector2(1, 1)};
    std::vector<int32_t> edges = {0, 1, 1, 2, 2, 3, 3, 0, 4, 5, 5, 6, 6, 7, 7, 4};
    ColliderBuilder2D::WeldVertices(points, edges);
    // Point (1.005, 0) is close enough to (1, 0) to weld, and (1, 1) appears twice, so eight
    // points become six. The edge list is rewritten to the new indices in the same call.
    EXPECT_EQ(points.size(), 6u);
    ColliderBuilder2D::RemoveDuplicateEdges(edges);
    // After welding, both boxes contain the side from (1, 0) to (1, 1), in opposite directions.
    // Both copies go, not just one: 16 indices minus 2 x 2 leave 12. Welding must come first, or
    // the two sides would not share their indices.
    EXPECT_EQ(edges.size(), 12u);
    auto lines = ColliderBuilder2D::MergeEdges(points, edges);
    // With the shared side gone, (1, 0) and (1, 1) lie in the middle of straight sides and can be
    // merged away.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].front(), lines[0].back());
    // The rectangle's four corners, plus the start joint kept where it lies on a side.
    EXPECT_LE(lines[0].size(), 6u);
    EXPECT_GE(lines[0].size(), 5u);
    // The tolerance is applied per axis: 0.009 on both axes still counts as equal, while 0.02
    // gives a definite order.
    EXPECT_EQ(ColliderBuilder2D::CompareWeldVertices(Vector2(0, 0), Vector2(0.009f, -0.009f)), 0);
    EXPECT_EQ(ColliderBuilder2D::CompareWeldVertices(Vector2(0, 0), Vector2(0.02f, 0)), -1);
}

TEST(TileMapColliders, WeldOfAChainCloserThanTheToleranceIsOrderFree)
{
    // Each point is within the weld tolerance of the next but not of the one
    // after: the tolerance comparison is no order to sort by.
    constexpr int kCount = 300;
    std::vector<Vector2> chain;
    for (int i = 0; i < kCount; ++i)
        chain.emplace_back(0.006f * float(i), (i % 3) * 0.004f);
    std::vector<Vector2> reversed(chain.rbegin(), chain.rend());
    std::vector<Vector2> shuffled = chain;
    // The fixed seed produces the same shuffle on every run of the same library, so a failure can
    // be repeated.
    std::mt19937 random(7);
    std::shuffle(shuffled.begin(), shuffled.end(), random);

    std::vector<std::vector<Vector2>> results;
    for (const std::vector<Vector2>& input : {chain, reversed, shuffled})
    {
        std::vector<Vector2> points = input;
        std::vector<int32_t> indices(points.size());
        // Each index starts out pointing at its own point, so after the weld `indices[i]` tells
        // where input point i went.
        std::iota(indices.begin(), indices.end(), 0);
        ColliderBuilder2D::WeldVertices(points, indices);
        // At least one pair has to merge, otherwise the checks below would also pass for a weld
        // that does nothing.
        ASSERT_LT(points.size(), input.size());
        for (size_t i = 0; i < input.size(); ++i)
        {
            ASSERT_LT(size_t(indices[i]), points.size());
            // A chain of near points must not collapse step by step into one far away. Every input
            // point has to stay within the tolerance of the point that replaces it.
            EXPECT_EQ(ColliderBuilder2D::CompareWeldVertices(input[i], points[size_t(indices[i])]), 0) << i;
        }
        results.push_back(points);
    }
    // Exact equality is meant: the same points must survive in the same order, however the input
    // was arranged.
    EXPECT_EQ(results[0], results[1]);
    EXPECT_EQ(results[0], results[2]);

    std::vector<Vector3> chain3;
    // The 3D weld is tested along z alone and from high to low, so the input arrives in descending
    // order.
    for (int i = 0; i < kCount; ++i)
        chain3.emplace_back(0.0f, 0.0f, 0.006f * float(kCount - i));
    std::vector<int32_t> indices3(chain3.size());
    std::iota(indices3.begin(), indices3.end(), 0);
    const std::vector<Vector3> input3 = chain3;
    ColliderBuilder3D::WeldVertices(chain3, indices3);
    ASSERT_LT(chain3.size(), input3.size());
    for (size_t i = 0; i < input3.size(); ++i)
        EXPECT_EQ(ColliderBuilder3D::CompareWeldVertices(input3[i], chain3[size_t(indices3[i])]), 0) << i;
}

TEST_F(TileMapTest, NeighbouringBoxesShareNoInnerWallIn3D)
{
    Paint({"...",
           "...",
           "00."});
    map.Build();
    const SpriteChunk& chunk = Chunk(0, 0);
    ASSERT_NE(chunk.meshCollider, 0);
    const RecordedObjects::Object& mesh = host.Get(chunk.colliderMesh);
    // Two boxes side by side have 3 x 2 x 2 distinct corners once the shared ones are welded.
    EXPECT_EQ(mesh.colliderVertices.size(), 12u);
    // A box has four side walls of two triangles each, with no front or back. Two boxes make 16
    // triangles, and the shared wall takes two from each, which leaves 12.
    EXPECT_EQ(mesh.colliderTriangles.size(), 12u * 3u);
    EXPECT_EQ(host.Get(chunk.meshCollider).sharedMesh, chunk.colliderMesh);
    // One box alone keeps all eight triangles.
    map.ClearTile(1, 0, 0);
    map.Build();
    EXPECT_EQ(host.Get(Chunk(0, 0).colliderMesh).colliderTriangles.size(), 24u);
    // The rebuild has to update the existing collider rather than add a second one.
    EXPECT_EQ(host.Count(RecordedObjects::Kind::MeshCollider), 1);
}

TEST_F(TileMapTest, PrefabTilesGetNamedInstancesThatSurviveRebuilds)
{
    const int32_t rock = host.CreateGameObject("Rock");
    host.Get(rock).position = Vector3(0, 0.5f, 0);
    // The list is indexed by sprite id: only sprite 2 has a prefab, and 0 means none.
    settings.tilePrefabs = {0, 0, rock};
    Paint({"2..",
           "..2",
           "2.."});
    map.SetTileFlags(2, 1, 0, vexoTileFlags_FlipX);
    map.Build();
    // The list holds one item for each placed instance and follows the order in which the tiles
    // are walked, from the bottom row. `Rock 1` is therefore the tile at (0, 0).
    ASSERT_EQ(map.GetTilePrefabsListCount(), 3);
    std::vector<std::string> names;
    std::vector<int32_t> instances;
    for (int i = 0; i < 3; ++i)
    {
        int32_t x, y, layer, instance;
        ASSERT_TRUE(map.GetTilePrefabsListItem(i, x, y, layer, instance));
        names.push_back(host.Get(instance).name);
        instances.push_back(instance);
    }
    EXPECT_EQ(names, (std::vector<std::string>{"Rock 1", "Rock 2", "Rock 3"}));
    // The flipped tile's instance sits at its tile like any other; prefab tiles draw no quad.
    ExpectVec(host.Get(instances[1]).position, Vector3(2, 1, 0));
    EXPECT_TRUE(MeshOf(0, 0).vertices.empty());
    // A forced build takes the same objects back.
    map.ForceBuild();
    for (int i = 0; i < 3; ++i)
    {
        int32_t x, y, layer, instance;
        map.GetTilePrefabsListItem(i, x, y, layer, instance);
        // Same ids mean that the old instances were taken back rather than cloned anew, so changes
        // made to them by hand would survive.
        EXPECT_EQ(instance, instances[size_t(i)]);
        EXPECT_EQ(host.Get(instance).parent, Chunk(0, 0).gameObject);
    }
    // With the offset flag the prefab's own position is added.
    settings.GetOrCreateTileInfo(3)[2]->enablePrefabOffset = true;
    map.ClearTile(0, 0, 0);
    map.ForceBuild();
    EXPECT_EQ(map.GetTilePrefabsListCount(), 2);
    // The instance of the cleared tile is not destroyed yet. It is parked under the prefabs root,
    // where a later build could find it, until edit mode ends.
    EXPECT_EQ(host.Get(instances[0]).parent, map.prefabsRoot);
    ExpectVec(host.Get(instances[1]).position, Vector3(2, 1.5f, 0));
    // Ending edit mode destroys the parked instances together with their root.
    map.EndEditMode();
    EXPECT_FALSE(host.Exists(instances[0]));
    EXPECT_EQ(map.prefabsRoot, 0);
}

TEST_F(TileMapTest, BadSizesAndTilesPastTheSetAreReported)
{
    struct Case
    {
        int32_t width, height, divX, divY;
        int32_t expected[4];
        std::vector<std::string> messages;
    } cases[] = {
        {-3, 5, 32, 32, {0, 5, 32, 32}, {"Tilemap 'Ground': width -3 is negative; using 0"}},
        {8, 8, 0, 4, {8, 8, 1, 4}, {"Tilemap 'Ground': partitionSizeX 0 makes chunks without tiles; using 1"}},
        {65536, 65536, 1, 1, {65536, 65536, 128, 128}, {"Tilemap 'Ground': 4294967296 chunks are too many; chunks of 128 x 128 tiles are used"}},
        // One chunk's tiles are allocated at once: 2^32 of them were 17 GB.
        {65536, 65536, 65536, 65536, {65536, 65536, 256, 256},
         {"Tilemap 'Ground': chunks of 65536 x 65536 tiles are too large; chunks of 256 x 256 tiles are used"}},
        {8, 8, 70000, 4, {8, 8, 16384, 4},
         {"Tilemap 'Ground': partitionSizeX 70000 is larger than 65536; using 65536",
          "Tilemap 'Ground': chunks of 65536 x 4 tiles are too large; chunks of 16384 x 4 tiles are used"}},
        {65536, 2, 2, 65536, {65536, 2, 2, 32768}, {"Tilemap 'Ground': chunks of 2 x 65536 tiles are too large; chunks of 2 x 32768 tiles are used"}},
        // Many tiles one way, few the other: the chunks widen along the long side only.
        {65536, 8, 1, 1, {65536, 8, 2, 1}, {"Tilemap 'Ground': 524288 chunks are too many; chunks of 2 x 1 tiles are used"}},
        {4, 4, 2, 2, {4, 4, 2, 2}, {}},
    };
    // Besides the single sizes two totals are bounded. A chunk may hold 65536 tiles: 70000 x 4 is
    // first cut to 65536 x 4 and then to 16384 x 4. Too many chunks are met with larger ones:
    // 65536 x 8 tiles in chunks of 1 x 1 are 524288 chunks, and doubling the chunk width halves
    // that.
    for (const Case& c : cases)
    {
        log.clear();
        vexoTileMap sized;
        sized.width = c.width, sized.height = c.height, sized.partitionSizeX = c.divX, sized.partitionSizeY = c.divY;
        // The result is true only if no size had to be changed, which matches an empty message
        // list.
        EXPECT_EQ(sized.ClampSizes("Ground"), c.messages.empty());
        EXPECT_EQ((std::vector<int32_t>{sized.width, sized.height, sized.partitionSizeX, sized.partitionSizeY}),
                  std::vector<int32_t>(c.expected, c.expected + 4));
        EXPECT_EQ(log, c.messages);
        // The product is taken in 64 bits, since 65536 x 65536 does not fit into 32.
        EXPECT_LE(int64_t(sized.partitionSizeX) * sized.partitionSizeY, vexoTileMap::kMaxChunkTiles);
    }
    log.clear();
    Paint({"0.9"});
    // This tile and the painted 9 both lie past the three sprites. They are reported in one
    // message with their count, and only tile (0, 0) gets a quad.
    map.SetTile(1, 0, 0, 0x00FFFFFF);
    map.Build();
    EXPECT_EQ(log, std::vector<std::string>{"Tilemap 'Ground': 2 tiles name sprites past the 3 of its sprite collection; they are left out"});
    EXPECT_EQ(MeshOf(0, 0).vertices.size(), 4u);
}

TEST_F(TileMapTest, AMapSavedInEditModeLeavesItAtWakeUp)
{
    Paint({"0"});
    // The flag is set directly, the way a saved map would carry it, without entering edit mode
    // first.
    map._inEditMode = true;
    map.Awake();
    EXPECT_EQ(log, std::vector<std::string>{"Tilemap Ground is still in edit mode. Please fix.Building overhead will be significant."});
    EXPECT_FALSE(map._inEditMode);
    // Waking up must also leave a built map behind, colliders included.
    EXPECT_NE(Chunk(0, 0).meshCollider, 0);
    map.OnDestroy();
    EXPECT_FALSE(host.Exists(map.renderData));
    // The recorded meshes have no owner, so they disappear only if the map destroys each one
    // itself.
    EXPECT_EQ(host.Count(RecordedObjects::Kind::Mesh), 0);
}

TEST_F(TileMapTest, PositionsMapToTilesBothWays)
{
    map.width = map.height = 128;
    float x = 0, y = 0;
    EXPECT_TRUE(map.GetTileFracAtPosition(Vector3(3.7f, 2.2f, 0), x, y));
    EXPECT_NEAR(x, 3.7f, 1e-5f);
    EXPECT_NEAR(y, 2.2f, 1e-5f);
    // The far border still counts as inside: 128 is accepted on a map 128 tiles wide, while -0.5
    // is refused.
    EXPECT_TRUE(map.GetTileFracAtPosition(Vector3(128, 5, 0), x, y));
    EXPECT_FALSE(map.GetTileFracAtPosition(Vector3(-0.5f, 5, 0), x, y));
    ExpectVec(map.GetTilePosition(0, 1), Vector3(0, 1, 0));
    settings.tileType = vexoTileMapData::TileType::Isometric;
    settings.tileSize = Vector3(2, 1, 0);
    // In an isometric map odd rows are shifted by half a tile: 0.5 x 2 = 1 in x.
    ExpectVec(map.GetTilePosition(0, 1), Vector3(1, 1, 0));
    settings.tileSize = Vector3(0, 1, 0);
    // A tile width of 0 leaves nothing to divide by, so no tile is found and x is set to 0 rather
    // than to infinity.
    EXPECT_FALSE(map.GetTileFracAtPosition(Vector3(3, 3, 0), x, y));
    EXPECT_EQ(x, 0.0f);
}

TEST_F(TileMapTest, NoTileSizeOrAFarPositionFindsNoTileAndNoColour)
{
    map.width = map.height = 8;
    Paint({"0 0"});
    // Corner (0, 0) is made red so that it differs from the clear colour. If a refused position
    // fell back to tile (0, 0), the green channel would read 0.
    map.colorChannel->SetColor(0, 0, Color(1, 0, 0, 1));
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case
    {
        Vector3 tileSize, position;
        int32_t x, y;
    } cases[] = {
        {Vector3(0, 0, 0), Vector3(1, 1, 0), 0, 0},
        {Vector3(nan, 1, 0), Vector3(1, 1, 0), 0, 0},
        {Vector3(1, 1, 0), Vector3(nan, 1, 0), 0, 0},
        // More than 2^31 tiles away: as far as a coordinate goes, not wrapped round.
        {Vector3(1, 1, 0), Vector3(1e12f, -1e12f, 0), 1 << 30, -(1 << 30)},
        {Vector3(1e-30f, 1e-30f, 0), Vector3(5, 5, 0), 1 << 30, 1 << 30},
    };
    // Converting a float beyond the integer range is undefined in C++, so far positions must be
    // limited before the conversion. 5 / 1e-30 is such a case and ends at 2^30.
    for (const Case& c : cases)
    {
        settings.tileSize = c.tileSize;
        // Starting from -1 proves that the coordinates are written even when the call returns
        // false.
        int32_t x = -1, y = -1;
        EXPECT_FALSE(map.GetTileAtPosition(c.position, x, y));
        EXPECT_EQ(x, c.x);
        EXPECT_EQ(y, c.y);
        EXPECT_EQ(map.GetTileIdAtPosition(c.position, 0), -1);
        const Color colour = map.GetInterpolatedColorAtPosition(c.position);
        EXPECT_EQ(colour.r, map.colorChannel->clearColor.r);
        EXPECT_EQ(colour.g, map.colorChannel->clearColor.g);
    }
}

// The same records, and an engine mesh per chunk mesh that the builder
// writes straight into (as the map's component does).
struct StreamedObjects final : RecordedObjects
{
    // Engine meshes are keyed by the recorded mesh id and belong to this object. Destroying a
    // record does not free its engine mesh; the destructor does that for all of them.
    std::map<int32_t, Mesh*> engineMeshes;
    ~StreamedObjects()
    {
        for (auto& [id, mesh] : engineMeshes)
            DestroyObjectWithChecks(mesh, true);
    }
    Mesh& EngineMesh(int32_t id)
    {
        // The reference to the map slot lets the new mesh be stored in place. A mesh not seen
        // before starts out empty.
        Mesh*& mesh = engineMeshes[id];
        if (mesh == nullptr)
            mesh = static_cast<Mesh*>(::Object::Produce(ClassID::Mesh));
        return *mesh;
    }
    bool BeginMeshStream(int32_t mesh, uint32_t vertexCount, const std::vector<uint32_t>& indexCounts, vexoTileMeshStream& stream) override
    {
        return VexoScripts::BeginTileMapMesh(EngineMesh(mesh), vertexCount, indexCounts, stream);
    }
    void EndMeshStream(int32_t mesh, const vexoTileMeshStream& stream) override
    {
        // Streamed writes do not pass through `SetMesh`, so they are counted here.
        ++meshWrites;
        VexoScripts::EndTileMapMesh(EngineMesh(mesh), stream);
    }
};

void ExpectSameMesh(const Mesh& arrays, const Mesh& streamed, const std::string& what)
{
    const uint32_t n = arrays.GetVertexCount();
    // This has to be a fatal check. The buffers below are sized for `n` vertices, and a larger
    // streamed mesh would write past their ends.
    ASSERT_EQ(streamed.GetVertexCount(), n) << what;
    EXPECT_EQ(streamed.GetChannelMask(), arrays.GetChannelMask()) << what;
    std::vector<Vector3f> p1(n), p2(n);
    std::vector<Vector2f> t1(n), t2(n);
    std::vector<ColorRGBA32> c1(n), c2(n);
    arrays.GetVertices(p1.data());
    streamed.GetVertices(p2.data());
    arrays.GetUV(0, t1.data());
    streamed.GetUV(0, t2.data());
    arrays.GetColors32(c1.data());
    streamed.GetColors32(c2.data());
    for (uint32_t v = 0; v < n; ++v)
    {
        EXPECT_TRUE(p1[v] == p2[v] && t1[v] == t2[v]) << what << ", vertex " << v;
        EXPECT_EQ(std::tie(c1[v].r, c1[v].g, c1[v].b, c1[v].a), std::tie(c2[v].r, c2[v].g, c2[v].b, c2[v].a)) << what << ", vertex " << v;
    }
    ASSERT_EQ(streamed.GetSubMeshCount(), arrays.GetSubMeshCount()) << what;
    // Bounds are compared exactly, not within a tolerance, because both ways start from the same
    // vertex values.
    auto sameBox = [](const AABB& a, const AABB& b) { return a.m_Center == b.m_Center && a.m_Extent == b.m_Extent; };
    EXPECT_TRUE(sameBox(arrays.GetBounds(), streamed.GetBounds())) << what;
    for (uint32_t s = 0; s < arrays.GetSubMeshCount(); ++s)
    {
        std::vector<uint32_t> i1, i2;
        arrays.AppendSubMeshTriangles(i1, s);
        streamed.AppendSubMeshTriangles(i2, s);
        EXPECT_EQ(i1, i2) << what << ", sub-mesh " << s;
        const SubMesh& a = arrays.GetSubMesh(s);
        const SubMesh& b = streamed.GetSubMesh(s);
        // Vertex ranges matter as well as the triangles: two sub-meshes can draw the same thing
        // with different ranges.
        EXPECT_EQ(std::tie(a.firstVertex, a.vertexCount, a.indexCount), std::tie(b.firstVertex, b.vertexCount, b.indexCount)) << what;
        EXPECT_TRUE(sameBox(a.localAABB, b.localAABB)) << what << ", sub-mesh " << s;
    }
}

// Plain quads, two materials, flips and turns, corner colours and tiles past
// the collection: the mesh the builder writes in place holds what the mesh
// made from its arrays holds.
TEST_F(TileMapTest, AChunkWrittenIntoItsMeshHoldsWhatItsArraysMake)
{
    struct StreamCase
    {
        const char* name;
        std::vector<std::string> rows;
        bool colours;
    };
    const StreamCase cases[] = {
        {"plain tiles of two materials", {"0120", "1.02", "2201", "0.10"}, false},
        {"flipped and turned", {"012.", "2.10", "0221", ".100"}, false},
        {"coloured corners", {"01", "20"}, true},
        {"a tile past the collection", {"09", "20"}, false},
    };
    for (const StreamCase& c : cases)
    {
        // Both maps are set up by the same lambda, so the only difference between them is the host
        // that receives the mesh.
        auto build = [&](vexoTileMap& target, RecordedObjects& objects)
        {
            target.host = &objects;
            target.data = &settings;
            target.spriteCollection = &collection;
            target.width = target.height = 4;
            target.partitionSizeX = target.partitionSizeY = 2;
            BuilderUtil::InitDataStore(target);
            for (size_t r = 0; r < c.rows.size(); ++r)
                for (size_t col = 0; col < c.rows[r].size(); ++col)
                    if (c.rows[r][col] != '.')
                    {
                        // Rows are listed from the top, so the two-row cases fill only the lower
                        // left chunk and leave the other three without a mesh.
                        const int x = int(col), y = int(c.rows.size() - 1 - r);
                        target.SetTile(x, y, 0, c.rows[r][col] - '0');
                        // The rule gives several flag combinations: tile (1, 0) is only turned,
                        // while tile (0, 1) is mirrored both ways.
                        if ((x + y) % 3 == 1 && std::string(c.name) == "flipped and turned")
                            target.SetTileFlags(x, y, 0, (x % 2 == 0 ? vexoTileFlags_FlipX : vexoTileFlags_Rot90) | (y % 2 ? vexoTileFlags_FlipY : 0));
                    }
            if (c.colours)
            {
                target.colorChannel->SetColor(1, 0, Color(0, 0, 0, 1));
                // Corner (2, 1) lies on the border between two chunks, so the case includes a
                // colour that is stored twice.
                target.colorChannel->SetColor(2, 1, Color(0.2f, 0.6f, 1, 1));
            }
            target.ForceBuild();
        };
        // The hosts are declared before the maps and so outlive them, because each map keeps a
        // pointer to its host.
        RecordedObjects recorded;
        StreamedObjects streamed;
        vexoTileMap arraysMap, streamedMap;
        build(arraysMap, recorded);
        build(streamedMap, streamed);
        EXPECT_GT(streamed.meshWrites, 0) << c.name;
        EXPECT_EQ(streamedMap.lastBuildBadTiles, arraysMap.lastBuildBadTiles) << c.name;
        for (int cy = 0; cy < 2; ++cy)
            for (int cx = 0; cx < 2; ++cx)
            {
                const SpriteChunk* a = arraysMap.GetLayer(0)->GetChunk(cx, cy);
                const SpriteChunk* b = streamedMap.GetLayer(0)->GetChunk(cx, cy);
                ASSERT_TRUE(a != nullptr && b != nullptr);
                // A chunk without tiles has no mesh, and both maps have to agree on that before
                // the comparison is skipped.
                if (a->mesh == 0)
                {
                    EXPECT_EQ(b->mesh, 0) << c.name;
                    continue;
                }
                Mesh* fromArrays = static_cast<Mesh*>(::Object::Produce(ClassID::Mesh));
                VexoScripts::WriteTileMapMesh(*fromArrays, recorded.Get(a->mesh).mesh);
                // If a chunk had not been streamed, `EngineMesh` would hand back a new, empty mesh
                // and the vertex counts would differ.
                ExpectSameMesh(*fromArrays, streamed.EngineMesh(b->mesh), std::string(c.name) + ", chunk " + std::to_string(cx) + " " + std::to_string(cy));
                EXPECT_EQ(recorded.Get(a->gameObject).materials, streamed.Get(b->gameObject).materials) << c.name;
                // A fatal check inside `ExpectSameMesh` only leaves that function, so this mesh is
                // released after a mismatch as well.
                DestroyObjectWithChecks(fromArrays, true);
            }
    }
}
} // namespace TileMapTestsFile
