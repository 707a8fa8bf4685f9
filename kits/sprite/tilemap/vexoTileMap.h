#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "kits/sprite/tilemap/vexoTileMapData.h"
#include "kits/sprite/vexoSpriteCollectionData.h"

namespace VexoKit
{
// One chunk's render mesh as the builder fills it.
struct vexoTileMeshData
{
    std::vector<Vector3> vertices;
    std::vector<Vector2> uvs;
    // Colours as bytes, as the engine's meshes keep them.
    std::vector<Color32> colors;
    // One triangle list per sub-mesh, in ascending material id.
    std::vector<std::vector<int32_t>> subMeshes;
    bool recalculateNormals = false;
};

// Room in a chunk's mesh that the builder writes straight into: each
// channel's first vertex and the bytes from one vertex to the next, one
// 16-bit index list per sub-mesh (ascending material id), and the bounds of
// the positions the builder wrote.
struct vexoTileMeshStream
{
    uint8_t* positions = nullptr;
    uint8_t* uvs = nullptr;
    uint8_t* colors = nullptr;
    size_t positionStride = 0, uvStride = 0, colorStride = 0;
    std::vector<uint16_t*> indices;
    Vector3 boundsMin, boundsMax;
    bool recalculateNormals = false;
};

// What a tile map makes and destroys in the engine: game objects, meshes and
// components, all by instance ID (0 for none). The map's component gives the
// engine's; tests give a record of their own.
class vexoTileMapHost
{
public:
    virtual ~vexoTileMapHost() = default;
    virtual bool Exists(int32_t id) = 0;
    virtual void DestroyImmediate(int32_t id) = 0;
    // The map's own game object.
    virtual std::string MapName() = 0;
    virtual Vector3 MapWorldPosition() = 0;
    virtual Matrix4x4 MapWorldToLocal() = 0;
    virtual Matrix4x4 MapLocalToWorld() = 0;

    virtual int32_t CreateGameObject(const std::string& name) = 0;
    virtual std::string Name(int32_t gameObject) = 0;
    virtual void SetName(int32_t gameObject, const std::string& name) = 0;
    // 0 takes it to the scene's root.
    virtual void SetParent(int32_t gameObject, int32_t parent) = 0;
    virtual void SetWorldPosition(int32_t gameObject, const Vector3& position) = 0;
    // Local position, identity rotation, unit scale.
    virtual void Place(int32_t gameObject, const Vector3& localPosition) = 0;
    virtual void SetLocalPosition(int32_t gameObject, const Vector3& localPosition) = 0;
    virtual Vector3 Position(int32_t gameObject) = 0;
    virtual void SetObjectLayer(int32_t gameObject, int32_t layer) = 0;
    virtual bool ActiveSelf(int32_t gameObject) = 0;
    virtual void SetActive(int32_t gameObject, bool active) = 0;
    virtual std::vector<int32_t> Children(int32_t gameObject) = 0;
    // A clone of the prefab at the origin; 0 when it gives no game object.
    virtual int32_t Instantiate(int32_t prefab) = 0;

    virtual void AddMeshFilterAndRenderer(int32_t gameObject) = 0;
    virtual int32_t CreateMesh() = 0;
    virtual void ClearMesh(int32_t mesh) = 0;
    virtual void SetMesh(int32_t mesh, const vexoTileMeshData& data) = 0;
    // The mesh emptied and made room for `vertexCount` vertices and each
    // sub-mesh's indices, which the builder then writes and hands back with
    // `EndMeshStream`; false when the host keeps no such room (the builder
    // then fills a vexoTileMeshData for `SetMesh`).
    virtual bool BeginMeshStream(int32_t /*mesh*/, uint32_t /*vertexCount*/, const std::vector<uint32_t>& /*indexCounts*/,
                                 vexoTileMeshStream& /*stream*/)
    {
        return false;
    }
    virtual void EndMeshStream(int32_t /*mesh*/, const vexoTileMeshStream& /*stream*/) {}
    virtual void SetFilterMesh(int32_t gameObject, int32_t mesh) = 0;
    virtual void SetRendererMaterials(int32_t gameObject, const std::vector<VelkoEngine::Material*>& materials) = 0;
    virtual void SetSorting(int32_t gameObject, const std::string& layerName, int32_t order) = 0;

    // The object's mesh collider, or 0.
    virtual int32_t FindMeshCollider(int32_t gameObject) = 0;
    virtual int32_t AddMeshCollider(int32_t gameObject) = 0;
    virtual int32_t MeshColliderSharedMesh(int32_t collider) = 0;
    virtual void SetColliderMesh(int32_t mesh, const std::vector<Vector3>& vertices, const std::vector<int32_t>& triangles) = 0;
    virtual void SetMeshColliderMesh(int32_t collider, int32_t mesh) = 0;
    virtual void SetMeshColliderMaterial(int32_t collider, int32_t material) = 0;
    virtual int32_t AddEdgeCollider(int32_t gameObject) = 0;
    virtual void SetEdgePoints(int32_t collider, const std::vector<Vector2>& points) = 0;
    virtual void SetEdgeMaterial(int32_t collider, int32_t material) = 0;
};

// A grid of tiles in layers, each tile one sprite of a collection, built
// into chunk objects with meshes, colliders and prefab instances.
class vexoTileMap
{
public:
    enum BuildFlags : int32_t
    {
        Default = 0,
        EditMode = 1,
        ForceBuild_ = 2,
    };
    struct TilemapPrefabInstance
    {
        int32_t x = 0, y = 0, layer = 0;
        int32_t instance = 0;
    };

    vexoTileMapHost* host = nullptr;
    vexoTileMapData* data = nullptr;
    int32_t renderData = 0;
    vexoSpriteCollectionData* spriteCollection = nullptr;
    int32_t spriteCollectionKey = 0;
    int32_t width = 128;
    int32_t height = 128;
    int32_t partitionSizeX = 32;
    int32_t partitionSizeY = 32;
    // Absent until the first build matches them to the settings' layers.
    std::unique_ptr<std::vector<vexoRuntime::TileMap::Layer>> layers;
    std::unique_ptr<vexoRuntime::TileMap::ColorChannel> colorChannel;
    int32_t prefabsRoot = 0;
    std::vector<TilemapPrefabInstance> tilePrefabsList;
    bool _inEditMode = false;
    // Whether the program runs inside the editor (it never does here).
    bool inEditor = false;

    // Sizes a map can be built with: negative sizes become 0, sides above
    // kMaxSide become kMaxSide, chunk sizes below 1 become 1, a chunk of more
    // than kMaxChunkTiles tiles is made smaller and a grid of too many chunks
    // is given larger chunks; each change is reported with the map's name.
    // True when nothing had to change.
    static constexpr int32_t kMaxSide = 1 << 16;
    static constexpr int64_t kMaxChunks = 1 << 18;
    static constexpr int64_t kMaxChunkTiles = 1 << 16;
    bool ClampSizes(const std::string& name);

    // A layer or colour channel as a scene stores it, as views into the
    // stored arrays (null: absent).
    struct StoredChunk
    {
        const int32_t* values = nullptr;
        size_t count = 0;
        // The chunk's objects as a built scene stored them (0: none).
        int32_t gameObject = 0, mesh = 0, meshCollider = 0, colliderMesh = 0;
        std::vector<int32_t> edgeColliders;
    };
    struct StoredLayer
    {
        bool present = false;
        int32_t hash = 0, width = 0, height = 0, divX = 0, divY = 0;
        int32_t gameObject = 0;
        bool hasChannel = false;
        std::vector<StoredChunk> chunks;
    };
    struct StoredColorChunk
    {
        const Color32* values = nullptr;
        size_t count = 0;
    };
    struct StoredColors
    {
        Color clearColor;
        std::vector<StoredColorChunk> chunks;
    };
    // The stored layers and colours (null: none stored) into the map, after ClampSizes. A layer
    // whose sizes differ from the map's, or a chunk that does not hold one
    // chunk's worth, is refused with the map's name: it is left empty.
    void ReadStoredLayers(const std::vector<StoredLayer>* stored, const std::string& name);
    void ReadStoredColors(const StoredColors* stored, const std::string& name);

    vexoSpriteCollectionData* SpriteCollectionInst();
    bool AllowEdit() const { return _inEditMode; }
    void Build() { Build(Default); }
    void ForceBuild() { Build(ForceBuild_); }
    void Build(int32_t flags);
    void EndEditMode();
    void Awake();
    void OnDestroy();
    bool UsesSpriteCollection(vexoSpriteCollectionData* collection);
    int32_t LayerCount() const { return layers != nullptr ? static_cast<int32_t>(layers->size()) : 0; }
    vexoRuntime::TileMap::Layer* GetLayer(int32_t layer);

    int32_t GetTile(int32_t x, int32_t y, int32_t layer);
    int32_t GetTileFlags(int32_t x, int32_t y, int32_t layer);
    void SetTile(int32_t x, int32_t y, int32_t layer, int32_t tile);
    void SetTileFlags(int32_t x, int32_t y, int32_t layer, int32_t flags);
    void ClearTile(int32_t x, int32_t y, int32_t layer);
    bool GetTileFracAtPosition(const Vector3& position, float& x, float& y);
    bool GetTileAtPosition(const Vector3& position, int32_t& x, int32_t& y);
    int32_t GetTileIdAtPosition(const Vector3& position, int32_t layer);
    Vector3 GetTilePosition(int32_t x, int32_t y);
    const vexoRuntime::TileMap::TileInfo* GetTileInfoForTileId(int32_t tileId);
    Color GetInterpolatedColorAtPosition(const Vector3& position);
    void TouchMesh(int32_t) {}
    void DestroyMesh(int32_t mesh);

    int32_t GetTilePrefabsListCount() const { return static_cast<int32_t>(tilePrefabsList.size()); }
    bool GetTilePrefabsListItem(int32_t index, int32_t& x, int32_t& y, int32_t& layer, int32_t& instance) const;
    void SetTilePrefabsList(const std::vector<int32_t>& xs, const std::vector<int32_t>& ys, const std::vector<int32_t>& layerList,
                            const std::vector<int32_t>& instances);
    void ClearSpawnedInstances();
    void SetPrefabsRootActive(bool active);

    // What the last build found past the collection's sprites (reported once a build).
    int32_t lastBuildBadTiles = 0;
};

namespace vexoRuntime::TileMap
{
struct BuilderUtil
{
    // The raw tile encoding's operations (see vexoTileMapData.h).
    static int32_t GetTileFromRawTile(int32_t raw) { return TileMap::GetTileFromRawTile(raw); }
    static bool IsRawTileFlagSet(int32_t raw, int32_t flag) { return TileMap::IsRawTileFlagSet(raw, flag); }
    static void SetRawTileFlag(int32_t& raw, int32_t flag, bool on) { TileMap::SetRawTileFlag(raw, flag, on); }
    static void InvertRawTileFlag(int32_t& raw, int32_t flag) { TileMap::InvertRawTileFlag(raw, flag); }

    static bool InitDataStore(vexoTileMap& map);
    static void CreateRenderData(vexoTileMap& map, bool editMode, const std::map<const Layer*, bool>& layersActive);
    static void GetLoopOrder(vexoTileMapData::SortMethod sortMethod, int w, int h, int& x0, int& x1, int& dx, int& y0, int& y1, int& dy);
    static Vector3 ApplySpriteVertexTileFlags(const vexoTileMap& map, const vexoSpriteDefinition& def, const Vector3& pos, bool flipX,
                                              bool flipY, bool rot90);
    static Vector2 ApplySpriteVertexTileFlags(const vexoTileMap& map, const vexoSpriteDefinition& def, const Vector2& pos, bool flipX,
                                              bool flipY, bool rot90);
    static void HideTileMapPrefabs(vexoTileMap& map);
    static void SpawnPrefabs(vexoTileMap& map, bool forceBuild);
    static void SpawnPrefabsForChunk(vexoTileMap& map, SpriteChunk& chunk, int baseX, int baseY, int layer, std::vector<int>& prefabCounts);
    // The four lists of one spawning pass.
    static std::vector<int32_t> TilePrefabsX, TilePrefabsY, TilePrefabsLayer, TilePrefabsInstance;

private:
    static int32_t GetExistingTilePrefabInstance(vexoTileMap& map, int x, int y, int layer);
};

struct RenderMeshBuilder
{
    static void Build(vexoTileMap& map, bool editMode, bool forceBuild);
    static void BuildForChunk(vexoTileMap& map, SpriteChunk& chunk, ColorChunk* colorChunk, bool useColor, bool skipPrefabs, int baseX,
                              int baseY);
};

struct ColliderBuilder3D
{
    static void Build(vexoTileMap& map, bool forceBuild);
    static void BuildForChunk(vexoTileMap& map, SpriteChunk& chunk, int baseX, int baseY);
    // The chunk's points and triangles before welding (exposed for tests).
    static void BuildLocalMeshForChunk(vexoTileMap& map, SpriteChunk& chunk, int baseX, int baseY, std::vector<Vector3>& vertices,
                                       std::vector<int32_t>& indices);
    static int CompareWeldVertices(const Vector3& a, const Vector3& b);
    static void WeldVertices(std::vector<Vector3>& vertices, std::vector<int32_t>& indices);
    // Two triangles, each of its three indices sorted ascending.
    static int CompareDuplicateFaces(const int32_t* a, const int32_t* b);
    static void RemoveDuplicateFaces(std::vector<int32_t>& indices);
};

struct ColliderBuilder2D
{
    static void Build(vexoTileMap& map, bool forceBuild);
    static void BuildForChunk(vexoTileMap& map, SpriteChunk& chunk, int baseX, int baseY);
    static void BuildLocalMeshForChunk(vexoTileMap& map, SpriteChunk& chunk, int baseX, int baseY, std::vector<Vector2>& vertices,
                                       std::vector<int32_t>& indices);
    static int CompareWeldVertices(const Vector2& a, const Vector2& b);
    static void WeldVertices(std::vector<Vector2>& vertices, std::vector<int32_t>& indices);
    // Two edges, each as (smaller index, larger index).
    static int CompareDuplicateFaces(const int32_t* a, const int32_t* b);
    static void RemoveDuplicateEdges(std::vector<int32_t>& indices);
    static std::vector<std::vector<Vector2>> MergeEdges(const std::vector<Vector2>& vertices, const std::vector<int32_t>& edges);
};
} // namespace vexoRuntime::TileMap
} // namespace VexoKit
