#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "kits/sprite/vexoTypes.h"

// A tile map's storage: tile values per layer and the colours of the tile
// corners, both cut into chunks so a build skips unchanged chunks and a chunk
// with nothing in it costs no storage. Engine objects are held by instance ID
// (0 for none) and made and destroyed through the map's host.
namespace VexoKit
{
class vexoTileMap;

// The flag byte of a raw tile value.
enum vexoTileFlags : int32_t
{
    vexoTileFlags_None = 0,
    vexoTileFlags_FlipX = 0x01000000,
    vexoTileFlags_FlipY = 0x02000000,
    vexoTileFlags_Rot90 = 0x04000000,
};

namespace vexoRuntime::TileMap
{
// One layer's settings in the map's settings asset.
struct LayerInfo
{
    std::string name;
    int32_t hash = 0;
    bool useColor = true;
    bool generateCollider = true;
    float z = 0.1f;
    int32_t velkoLayer = 0;
    std::string sortingLayerName;
    int32_t sortingOrder = 0;
    bool skipMeshGeneration = false;
    // Instance IDs of the chunks' physics materials (0: none).
    int32_t physicMaterial = 0;
    int32_t physicsMaterial2D = 0;
};

// Free data per sprite id for game code.
struct TileInfo
{
    std::string stringVal;
    int32_t intVal = 0;
    float floatVal = 0.0f;
    bool enablePrefabOffset = false;
};

struct SpriteChunk
{
    bool dirty = false;
    // Empty, or divX x divY raw values, row-major.
    std::vector<int32_t> spriteIds;
    int32_t gameObject = 0;
    int32_t mesh = 0;
    int32_t meshCollider = 0;
    int32_t colliderMesh = 0;
    std::vector<int32_t> edgeColliders;

    bool Dirty() const { return dirty; }
    void SetDirty(bool value) { dirty = value; }
    bool IsEmpty() const { return spriteIds.empty(); }
    bool HasGameData() const;
    void DestroyGameData(vexoTileMap& map);
    void DestroyColliderData(vexoTileMap& map);
};

// A stored type of the layer format that no operation reads.
struct LayerSprites
{
    std::vector<int32_t> spriteIds;
};

struct SpriteChannel
{
    // Row-major chunk order; a slot may hold no chunk (`Layer::Create`).
    std::vector<std::unique_ptr<SpriteChunk>> chunks;
};

class Layer
{
public:
    static constexpr int32_t tileMask = 0x00FFFFFF;
    static constexpr int32_t flagMask = static_cast<int32_t>(0xFF000000u);

    int32_t hash = 0;
    SpriteChannel spriteChannel;
    int32_t width = 0, height = 0;
    int32_t numColumns = 0, numRows = 0;
    int32_t divX = 1, divY = 1;
    int32_t gameObject = 0;

    Layer() = default;
    Layer(int32_t hash, int32_t width, int32_t height, int32_t divX, int32_t divY);
    void Init(int32_t hash, int32_t width, int32_t height, int32_t divX, int32_t divY);
    bool IsEmpty() const { return spriteChannel.chunks.empty(); }
    void Create();
    // Null for a cell outside the grid or a slot without a chunk.
    SpriteChunk* GetChunk(int32_t cellX, int32_t cellY);
    const std::vector<int32_t>* GetChunkData(int32_t cellX, int32_t cellY);
    int32_t GetRawTile(int32_t x, int32_t y);
    void SetRawTile(int32_t x, int32_t y, int32_t raw);
    int32_t GetTile(int32_t x, int32_t y);
    int32_t GetTileFlags(int32_t x, int32_t y);
    void SetTile(int32_t x, int32_t y, int32_t tile);
    void SetTileFlags(int32_t x, int32_t y, int32_t flags);
    void ClearTile(int32_t x, int32_t y);
    void Optimize();
    void OptimizeIncremental();
    void ClearDirtyFlag();
    int32_t NumActiveChunks() const;
    void DestroyGameData(vexoTileMap& map);

private:
    // The chunk and offset of a tile; null outside the grid (reads find
    // no tile there and writes are ignored).
    SpriteChunk* Find(int32_t x, int32_t y, int32_t& offset);
};

struct ColorChunk
{
    // Empty (every corner takes the clear colour) or (divX + 1) x (divY + 1).
    std::vector<Color32> colors;
    bool dirty = false;

    bool Empty() const { return colors.empty(); }
    bool Dirty() const { return dirty; }
    void SetDirty(bool value) { dirty = value; }
};

class ColorChannel
{
public:
    Color clearColor = Color(1, 1, 1, 1);
    std::vector<ColorChunk> chunks;
    int32_t numColumns = 0, numRows = 0;
    int32_t divX = 1, divY = 1;

    ColorChannel() = default;
    ColorChannel(int32_t width, int32_t height, int32_t divX, int32_t divY);
    void Init(int32_t width, int32_t height, int32_t divX, int32_t divY);
    bool IsEmpty() const { return chunks.empty(); }
    void Create();
    void Delete() { chunks.clear(); }
    ColorChunk* GetChunk(int32_t x, int32_t y);
    // The same, with the chunk's colours made (all the clear colour) when it has none.
    ColorChunk* GetChunk(int32_t x, int32_t y, bool init);
    ColorChunk* FindChunkAndCoordinate(int32_t x, int32_t y, int32_t& offset);
    Color GetColor(int32_t x, int32_t y);
    void SetColor(int32_t x, int32_t y, const Color& color);
    void ClearChunk(ColorChunk& chunk);
    void Clear(const Color& color);
    void Optimize();
    void ClearDirtyFlag();
    int32_t NumActiveChunks() const;
};
} // namespace vexoRuntime::TileMap

// The settings a tile map shares through an asset.
class vexoTileMapData
{
public:
    enum class TileType : int32_t
    {
        Rectangular = 0,
        Isometric = 1,
    };
    enum class SortMethod : int32_t
    {
        BottomLeft = 0,
        TopLeft = 1,
        BottomRight = 2,
        TopRight = 3,
    };

    Vector3 tileSize;
    Vector3 tileOrigin;
    TileType tileType = TileType::Rectangular;
    SortMethod sortMethod = SortMethod::BottomLeft;
    bool layersFixedZ = false;
    bool useSortingLayers = false;
    // Prefab (instance ID, 0 for none) per sprite id.
    std::vector<int32_t> tilePrefabs;
    // Null: no table; an entry without a value is an empty slot.
    std::unique_ptr<std::vector<std::optional<vexoRuntime::TileMap::TileInfo>>> tileInfo;
    std::vector<vexoRuntime::TileMap::LayerInfo> tileMapLayers;

    int NumLayers();
    std::vector<vexoRuntime::TileMap::LayerInfo> Layers();
    void GetTileOffset(float& x, float& y) const;
    const vexoRuntime::TileMap::TileInfo* GetTileInfoForSprite(int spriteId) const;
    std::vector<std::optional<vexoRuntime::TileMap::TileInfo>>& GetOrCreateTileInfo(int numTiles);

private:
    void InitLayers();
};

namespace vexoRuntime::TileMap
{
// Raw tile values. Inline: a build reads one a tile.
inline int32_t GetTileFromRawTile(int32_t raw)
{
    return raw == -1 ? -1 : raw & Layer::tileMask;
}
bool IsRawTileFlagSet(int32_t raw, int32_t flag);
void SetRawTileFlag(int32_t& raw, int32_t flag, bool on);
void InvertRawTileFlag(int32_t& raw, int32_t flag);
} // namespace vexoRuntime::TileMap
} // namespace VexoKit
