#pragma once

#include <memory>

#include "kits/sprite/components/vexoSpriteComponents.h"
#include "kits/sprite/tilemap/vexoTileMap.h"
#include "scripting-api/Physics/Physics.h"
#include "scripting-api/Physics2D/Physics2D.h"

// The tile map and its settings as script components, with the stored
// records of their layers (see vexoSpriteComponents.h).
namespace VexoScripts
{
// Stored records, registered in the namespace "vexoRuntime.TileMap".
struct vexoTileMapLayerInfo : Trellis::ScriptObject
{
    Trellis::ScriptString* name = nullptr;
    int32_t hash = 0;
    bool useColor = true;
    bool generateCollider = true;
    float z = 0.1f;
    int32_t velkoLayer = 0;
    Trellis::ScriptString* sortingLayerName = nullptr;
    int32_t sortingOrder = 0;
    bool skipMeshGeneration = false;
    // A PhysicMaterial (the scripting API names no class of its own for it).
    VelkoEngine::Object* physicMaterial = nullptr;
    VelkoEngine::PhysicsMaterial2D* physicsMaterial2D = nullptr;
};

struct vexoTileMapTileInfo : Trellis::ScriptObject
{
    Trellis::ScriptString* stringVal = nullptr;
    int32_t intVal = 0;
    float floatVal = 0.0f;
    bool enablePrefabOffset = false;
};

struct vexoTileMapSpriteChunk : Trellis::ScriptObject
{
    Trellis::ScriptArrayOf<int32_t>* spriteIds = nullptr;
    // The chunk's objects in a built scene.
    VelkoEngine::GameObject* gameObject = nullptr;
    VelkoEngine::Mesh* mesh = nullptr;
    VelkoEngine::MeshCollider* meshCollider = nullptr;
    VelkoEngine::Mesh* colliderMesh = nullptr;
    Trellis::ScriptListOf<VelkoEngine::EdgeCollider2D*>* edgeColliders = nullptr;
};

struct vexoTileMapLayerSprites : Trellis::ScriptObject
{
    Trellis::ScriptArrayOf<int32_t>* spriteIds = nullptr;
};

struct vexoTileMapSpriteChannel : Trellis::ScriptObject
{
    Trellis::ScriptArrayOf<vexoTileMapSpriteChunk*>* chunks = nullptr;
};

struct vexoTileMapLayer : Trellis::ScriptObject
{
    int32_t hash = 0;
    vexoTileMapSpriteChannel* spriteChannel = nullptr;
    int32_t width = 0, height = 0;
    int32_t numColumns = 0, numRows = 0;
    int32_t divX = 0, divY = 0;
    VelkoEngine::GameObject* gameObject = nullptr;
};

struct vexoTileMapColorChunk : Trellis::ScriptObject
{
    Trellis::ScriptArrayOf<VelkoEngine::Color32>* colors = nullptr;
};

struct vexoTileMapColorChannel : Trellis::ScriptObject
{
    VelkoEngine::Color clearColor = VelkoEngine::Color(1, 1, 1, 1);
    Trellis::ScriptArrayOf<vexoTileMapColorChunk*>* chunks = nullptr;
    int32_t numColumns = 0, numRows = 0;
    int32_t divX = 0, divY = 0;
};

// The settings a tile map shares: an asset.
struct vexoTileMapData : VelkoEngine::ScriptableObject
{
    VelkoEngine::Vector3 tileSize;
    VelkoEngine::Vector3 tileOrigin;
    int32_t tileType = 0;
    int32_t sortMethod = 0;
    bool layersFixedZ = false;
    bool useSortingLayers = false;
    Trellis::ScriptArrayOf<VelkoEngine::GameObject*>* tilePrefabs = nullptr;
    Trellis::ScriptArrayOf<vexoTileMapTileInfo*>* tileInfo = nullptr;
    Trellis::ScriptArrayOf<vexoTileMapLayerInfo*>* tileMapLayers = nullptr;

    // With no layers, the one layer "Layer 0" first.
    int32_t NumLayers();
    Trellis::ScriptArrayOf<vexoTileMapLayerInfo*>* Layers();
    void GetTileOffset(float& x, float& y);
    vexoTileMapTileInfo* GetTileInfoForSprite(int32_t spriteId);
    Trellis::ScriptArrayOf<vexoTileMapTileInfo*>* GetOrCreateTileInfo(int32_t numTiles);

    // The model, read from the stored fields on first use (again after a
    // change through the operations above).
    VexoKit::vexoTileMapData* Data();
    std::unique_ptr<VexoKit::vexoTileMapData> m_Data;
    // A build fits the model's prefab table to the collection's sprites: the
    // stored array follows, keeping its leading entries.
    void StoreTilePrefabs();

private:
    void InitLayers();
};

// A prefab instance a build placed on a tile.
struct vexoTileMapPrefabInstance : Trellis::ScriptObject
{
    int32_t x = 0, y = 0, layer = 0;
    VelkoEngine::GameObject* instance = nullptr;
};

class vexoEngineTileMapHost;

struct vexoTileMap : VelkoEngine::TrellisBehaviour
{
    Trellis::ScriptString* editorDataGUID = nullptr;
    vexoTileMapData* data = nullptr;
    VelkoEngine::GameObject* renderData = nullptr;
    vexoSpriteCollectionData* spriteCollection = nullptr;
    int32_t spriteCollectionKey = 0;
    int32_t width = 128;
    int32_t height = 128;
    int32_t partitionSizeX = 32;
    int32_t partitionSizeY = 32;
    Trellis::ScriptArrayOf<vexoTileMapLayer*>* layers = nullptr;
    vexoTileMapColorChannel* colorChannel = nullptr;
    VelkoEngine::GameObject* prefabsRoot = nullptr;
    Trellis::ScriptListOf<vexoTileMapPrefabInstance*>* tilePrefabsList = nullptr;
    bool _inEditMode = false;
    Trellis::ScriptString* serializedMeshPath = nullptr;

    vexoTileMap();
    vexoSpriteCollectionData* Editor__SpriteCollection() { return spriteCollection; }
    void set_Editor__SpriteCollection(vexoSpriteCollectionData* value);
    // The collection's platform instance; null without a collection.
    VexoKit::vexoSpriteCollectionData* SpriteCollectionInst();
    bool AllowEdit() { return _inEditMode; }
    Trellis::ScriptArrayOf<vexoTileMapLayer*>* Layers() { return layers; }
    void set_Layers(Trellis::ScriptArrayOf<vexoTileMapLayer*>* value) { layers = value; }
    vexoTileMapColorChannel* ColorChannel() { return colorChannel; }
    void set_ColorChannel(vexoTileMapColorChannel* value) { colorChannel = value; }
    VelkoEngine::GameObject* PrefabsRoot() { return prefabsRoot; }
    void set_PrefabsRoot(VelkoEngine::GameObject* value);
    Trellis::ScriptListOf<vexoTileMapPrefabInstance*>* TilePrefabsList() { return tilePrefabsList; }

    void Awake();
    void OnDestroy();
    void Build();
    void Build(int32_t flags);
    void ForceBuild();
    void EndEditMode();
    bool UsesSpriteCollection(vexoSpriteCollectionData* collection);
    int32_t GetTile(int32_t x, int32_t y, int32_t layer);
    int32_t GetTileFlags(int32_t x, int32_t y, int32_t layer);
    void SetTile(int32_t x, int32_t y, int32_t layer, int32_t tile);
    void SetTileFlags(int32_t x, int32_t y, int32_t layer, int32_t flags);
    void ClearTile(int32_t x, int32_t y, int32_t layer);
    VelkoEngine::Vector3 GetTilePosition(int32_t x, int32_t y);
    int32_t GetTileIdAtPosition(const VelkoEngine::Vector3& position, int32_t layer);
    VelkoEngine::Color GetInterpolatedColorAtPosition(const VelkoEngine::Vector3& position);
    bool GetTileFracAtPosition(const VelkoEngine::Vector3& position, float& x, float& y);
    bool GetTileAtPosition(const VelkoEngine::Vector3& position, int32_t& x, int32_t& y);
    vexoTileMapTileInfo* GetTileInfoForTileId(int32_t tileId);
    void TouchMesh(VelkoEngine::Mesh*) {}
    void DestroyMesh(VelkoEngine::Mesh* mesh);
    int32_t GetTilePrefabsListCount();
    void GetTilePrefabsListItem(int32_t index, int32_t& x, int32_t& y, int32_t& layer, VelkoEngine::GameObject*& instance);
    void SetTilePrefabsList(Trellis::ScriptListOf<int32_t>* xs, Trellis::ScriptListOf<int32_t>* ys, Trellis::ScriptListOf<int32_t>* layerList,
                            Trellis::ScriptListOf<VelkoEngine::GameObject*>* instances);

    // What a build made into the stored fields (the render root, the
    // parking object and the prefab instances).
    void StoreBuilt();

    // The model, made from the stored fields when the engine wakes the map.
    VexoKit::vexoTileMap* Model();
    std::unique_ptr<VexoKit::vexoTileMap> m_Model;
    std::unique_ptr<vexoEngineTileMapHost> m_Host;
};

// Keep the tile map's and its settings' units in every program; the tile
// map records' registration calls them.
void RegisterTileMapKitScript();
void RegisterTileMapDataKitScript();
} // namespace VexoScripts
