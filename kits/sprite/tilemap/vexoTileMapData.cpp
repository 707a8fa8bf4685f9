/*
 * Stores a tile map's tiles, corner colours and settings, and exposes the settings to scripts.
 * Tiles and colours sit in grids of chunks whose arrays stay empty until first written, so an
 * empty array reads as no tile (-1) or as the clear colour; the Optimize methods return uniform
 * chunks to that state. Setting a tile or colour marks its chunks dirty. The settings exist twice:
 * script objects hold the stored fields, and Data builds a native model from them once and keeps
 * it, after which the script methods that create layers or resize the tile table also update that
 * model.
 */
#include "kits/sprite/tilemap/vexoTileMapData.h"

#include <algorithm>
#include <cstdint>

#include "kits/sprite/tilemap/vexoTileMap.h"
#include "kits/sprite/components/vexoKitObjects.h"
#include "kits/sprite/components/vexoTileMapComponents.h"
#include "Runtime/Simulation/Scripting/ScriptBehaviourRegistration.h"
#include "scripting-api/ScriptApi.h"

namespace VexoKit
{
namespace vexoRuntime::TileMap
{
// An empty cell is -1, which has all its bits set, so without the first test it would report
// having every flag.
bool IsRawTileFlagSet(int32_t raw, int32_t flag)
{
    return raw != -1 && (raw & flag) != 0;
}

// Leaves an empty cell alone: clearing a bit of -1 would give a number that no longer compares as
// empty.
void SetRawTileFlag(int32_t& raw, int32_t flag, bool on)
{
    if (raw != -1)
        raw = on ? (raw | flag) : (raw & ~flag);
}

// A flag of several bits is treated as one unit: if any of its bits is set, all are cleared. Raw 1
// with flag 3 becomes 0, not 2.
void InvertRawTileFlag(int32_t& raw, int32_t flag)
{
    if (raw != -1)
        raw = (raw & flag) != 0 ? (raw & ~flag) : (raw | flag);
}

// ---- sprite chunks ---------------------------------------------------------

bool SpriteChunk::HasGameData() const
{
    // Tiles do not count here, so a chunk that has tiles but no built objects returns false and
    // Layer::DestroyGameData skips it.
    return gameObject != 0 || mesh != 0 || meshCollider != 0 || colliderMesh != 0 || !edgeColliders.empty();
}

// Handles are ints with 0 for none. They are zeroed after use, so a second call finds nothing left
// to destroy.
void SpriteChunk::DestroyGameData(vexoTileMap& map)
{
    if (mesh != 0)
        map.DestroyMesh(mesh);
    if (gameObject != 0 && map.host->Exists(gameObject))
        map.host->DestroyImmediate(gameObject);
    mesh = 0;
    gameObject = 0;
    // Colliders that were destroyed along with the game object are filtered out by the Exists
    // tests in this call.
    DestroyColliderData(map);
}

void SpriteChunk::DestroyColliderData(vexoTileMap& map)
{
    vexoTileMapHost& host = *map.host;
    if (colliderMesh != 0)
        map.DestroyMesh(colliderMesh);
    if (meshCollider != 0 && host.Exists(meshCollider))
    {
        // The shared mesh must be read while the collider still exists. It is destroyed here only
        // if it differs from colliderMesh, which was dealt with above, so the same mesh is not
        // destroyed twice.
        int32_t shared = host.MeshColliderSharedMesh(meshCollider);
        if (shared != 0 && shared != colliderMesh && host.Exists(shared))
            map.DestroyMesh(shared);
        host.DestroyImmediate(meshCollider);
    }
    meshCollider = 0;
    colliderMesh = 0;
    for (int32_t edge : edgeColliders)
        if (edge != 0 && host.Exists(edge))
            host.DestroyImmediate(edge);
    edgeColliders.clear();
}

// ---- layers ----------------------------------------------------------------

Layer::Layer(int32_t hash_, int32_t width_, int32_t height_, int32_t divX_, int32_t divY_)
{
    Init(hash_, width_, height_, divX_, divY_);
}

void Layer::Init(int32_t hash_, int32_t width_, int32_t height_, int32_t divX_, int32_t divY_)
{
    // The map clamps its sizes before it makes layers; a layer made
    // otherwise never divides by zero or makes a negative grid.
    divX = std::max(divX_, 1);
    divY = std::max(divY_, 1);
    hash = hash_;
    width = std::max(width_, 0);
    height = std::max(height_, 0);
    // Rounds up so that a partial chunk at the edge still gets a column: width 100 with divX 32
    // gives 131 / 32 = 4.
    numColumns = (width + divX - 1) / divX;
    numRows = (height + divY - 1) / divY;
    spriteChannel.chunks.clear();
    spriteChannel.chunks.resize(static_cast<size_t>(numColumns) * static_cast<size_t>(numRows));
    for (auto& chunk : spriteChannel.chunks)
        chunk = std::make_unique<SpriteChunk>();
}

// Unlike Init, this leaves every slot null and drops any chunks held before. Until a slot is
// filled, reads there return -1 and SetRawTile does nothing.
void Layer::Create()
{
    spriteChannel.chunks.clear();
    spriteChannel.chunks.resize(static_cast<size_t>(numColumns) * static_cast<size_t>(numRows));
}

// Takes chunk coordinates, not tile coordinates. Null means either a cell outside the grid or a
// slot that holds no chunk, so callers have to test the result.
SpriteChunk* Layer::GetChunk(int32_t cellX, int32_t cellY)
{
    if (cellX < 0 || cellY < 0 || cellX >= numColumns || cellY >= numRows)
        return nullptr;
    size_t index = static_cast<size_t>(cellY) * static_cast<size_t>(numColumns) + static_cast<size_t>(cellX);
    return index < spriteChannel.chunks.size() ? spriteChannel.chunks[index].get() : nullptr;
}

// Points at the chunk's own vector, which is empty when the chunk has no tiles; null means there
// is no chunk.
const std::vector<int32_t>* Layer::GetChunkData(int32_t cellX, int32_t cellY)
{
    SpriteChunk* chunk = GetChunk(cellX, cellY);
    return chunk != nullptr ? &chunk->spriteIds : nullptr;
}

// Turns a tile position into its chunk and the index inside it, row by row. With 32 by 32 chunks,
// tile (70, 40) is in chunk (2, 1) at offset 6 + 32 * 8 = 262. Negative positions are refused
// first, because integer division rounds towards zero and would put -1 in chunk 0.
SpriteChunk* Layer::Find(int32_t x, int32_t y, int32_t& offset)
{
    if (x < 0 || y < 0)
        return nullptr;
    SpriteChunk* chunk = GetChunk(x / divX, y / divY);
    // In 64 bits: a layer made without the map's caps may have chunks of
    // more tiles than an int32 counts.
    const int64_t at = int64_t(x % divX) + int64_t(divX) * int64_t(y % divY);
    if (at > INT32_MAX)
        return nullptr;
    offset = static_cast<int32_t>(at);
    return chunk;
}

// Returns -1 alike for a position outside the grid, a missing chunk, a chunk without an array and
// an empty cell.
int32_t Layer::GetRawTile(int32_t x, int32_t y)
{
    int32_t offset = 0;
    SpriteChunk* chunk = Find(x, y, offset);
    if (chunk == nullptr || chunk->spriteIds.empty())
        return -1;
    return chunk->spriteIds[static_cast<size_t>(offset)];
}

void Layer::SetRawTile(int32_t x, int32_t y, int32_t raw)
{
    int32_t offset = 0;
    SpriteChunk* chunk = Find(x, y, offset);
    if (chunk == nullptr)
        return;
    // The array is allocated whole and filled with -1, because readers index it by offset without
    // a bounds check once it is not empty.
    if (chunk->spriteIds.empty())
        chunk->spriteIds.assign(static_cast<size_t>(divX) * static_cast<size_t>(divY), -1);
    chunk->spriteIds[static_cast<size_t>(offset)] = raw;
    chunk->dirty = true;
}

int32_t Layer::GetTile(int32_t x, int32_t y)
{
    return GetTileFromRawTile(GetRawTile(x, y));
}

// Without the -1 test an empty cell would yield the whole flagMask, and SetTile would then put all
// those flags on a newly placed tile.
int32_t Layer::GetTileFlags(int32_t x, int32_t y)
{
    int32_t raw = GetRawTile(x, y);
    return raw == -1 ? vexoTileFlags_None : raw & flagMask;
}

// Keeps the flags already on the cell. Passing -1 still empties it, since adding bits to -1
// changes nothing.
void Layer::SetTile(int32_t x, int32_t y, int32_t tile)
{
    SetRawTile(x, y, tile | GetTileFlags(x, y));
}

// Replaces the old flags instead of adding to them, as GetTile supplies the tile without them. An
// empty cell is left unchanged.
void Layer::SetTileFlags(int32_t x, int32_t y, int32_t flags)
{
    int32_t tile = GetTile(x, y);
    if (tile != -1)
        SetRawTile(x, y, flags | tile);
}

// Goes through SetRawTile, so clearing a cell in a chunk without tiles allocates its array;
// Optimize releases it again.
void Layer::ClearTile(int32_t x, int32_t y)
{
    SetRawTile(x, y, -1);
}

namespace
{
// Frees nothing but the contents of the array: the chunk itself and its game objects stay. An
// already empty array passes the test and is unaffected.
void OptimizeSpriteChunk(SpriteChunk& chunk)
{
    if (std::all_of(chunk.spriteIds.begin(), chunk.spriteIds.end(), [](int32_t v) { return v == -1; }))
        chunk.spriteIds.clear();
}
} // namespace

void Layer::Optimize()
{
    for (auto& chunk : spriteChannel.chunks)
        if (chunk != nullptr)
            OptimizeSpriteChunk(*chunk);
}

// Visits only chunks changed since the last ClearDirtyFlag, so it has to run before that call;
// afterwards it would find nothing to do.
void Layer::OptimizeIncremental()
{
    for (auto& chunk : spriteChannel.chunks)
        if (chunk != nullptr && chunk->dirty)
            OptimizeSpriteChunk(*chunk);
}

void Layer::ClearDirtyFlag()
{
    for (auto& chunk : spriteChannel.chunks)
        if (chunk != nullptr)
            chunk->dirty = false;
}

int32_t Layer::NumActiveChunks() const
{
    int32_t n = 0;
    for (const auto& chunk : spriteChannel.chunks)
        n += chunk != nullptr && !chunk->spriteIds.empty() ? 1 : 0;
    return n;
}

void Layer::DestroyGameData(vexoTileMap& map)
{
    for (auto& chunk : spriteChannel.chunks)
        if (chunk != nullptr && chunk->HasGameData())
        {
            // Colliders go first, while the chunk's game object still exists. The call below
            // repeats this step, harmlessly, because the handles are zero by then.
            chunk->DestroyColliderData(map);
            chunk->DestroyGameData(map);
        }
}

// ---- the colour channel ----------------------------------------------------

ColorChannel::ColorChannel(int32_t width, int32_t height, int32_t divX_, int32_t divY_)
{
    Init(width, height, divX_, divY_);
}

// Works out the grid but allocates no chunks; the first SetColor does that through Create. Until
// then GetColor answers with clearColor.
void ColorChannel::Init(int32_t width, int32_t height, int32_t divX_, int32_t divY_)
{
    divX = std::max(divX_, 1);
    divY = std::max(divY_, 1);
    numColumns = (std::max(width, 0) + divX - 1) / divX;
    numRows = (std::max(height, 0) + divY - 1) / divY;
    chunks.clear();
}

void ColorChannel::Create()
{
    chunks.assign(static_cast<size_t>(numColumns) * static_cast<size_t>(numRows), ColorChunk());
}

ColorChunk* ColorChannel::GetChunk(int32_t x, int32_t y)
{
    if (chunks.empty() || x < 0 || y < 0 || x >= numColumns || y >= numRows)
        return nullptr;
    return &chunks[static_cast<size_t>(y) * static_cast<size_t>(numColumns) + static_cast<size_t>(x)];
}

// The unnamed flag is not read and serves only to select this overload, which fills in a missing
// colour array. Colours belong to tile corners, so a chunk of divX by divY tiles needs one more
// column and row than it has tiles.
ColorChunk* ColorChannel::GetChunk(int32_t x, int32_t y, bool)
{
    ColorChunk* chunk = GetChunk(x, y);
    if (chunk != nullptr && chunk->colors.empty())
        chunk->colors.assign(static_cast<size_t>(divX + 1) * static_cast<size_t>(divY + 1), Color32(clearColor));
    return chunk;
}

// Finds one slot for a corner. The clamp lets the map's far edge use the last chunk's extra
// column: with divX 32 and two columns, x = 64 gives chunk 1 and local x 32, while x = 65 gives 33
// and is refused. The row stride is divX + 1.
ColorChunk* ColorChannel::FindChunkAndCoordinate(int32_t x, int32_t y, int32_t& offset)
{
    offset = 0;
    if (numColumns <= 0 || numRows <= 0)
        return nullptr;
    int32_t cx = std::clamp(x / divX, 0, numColumns - 1);
    int32_t cy = std::clamp(y / divY, 0, numRows - 1);
    int32_t lx = x - cx * divX, ly = y - cy * divY;
    // Corners past the channel's last chunk have no slot.
    if (lx < 0 || ly < 0 || lx > divX || ly > divY)
        return nullptr;
    offset = ly * (divX + 1) + lx;
    return GetChunk(cx, cy);
}

Color ColorChannel::GetColor(int32_t x, int32_t y)
{
    int32_t offset = 0;
    ColorChunk* chunk = IsEmpty() ? nullptr : FindChunkAndCoordinate(x, y, offset);
    if (chunk == nullptr || chunk->colors.empty())
        return clearColor;
    return chunk->colors[static_cast<size_t>(offset)];
}

// A corner on a border between chunks is stored in each chunk that touches it, up to four times.
// All copies must be written together, because GetColor reads just one of them and would otherwise
// disagree with the neighbours.
void ColorChannel::SetColor(int32_t x, int32_t y, const Color& color)
{
    if (chunks.empty())
        Create();
    if (x < 0 || y < 0 || x > numColumns * divX || y > numRows * divY)
        return;
    const Color32 c(color);
    // Subtracting 1 picks the chunk to the left of or below a border, and the tests further down
    // add those on the other side. With 32 by 32 chunks, corner (32, 5) goes to chunk 0 at 5 * 33
    // + 32 = 197 and to chunk 1 at 5 * 33 = 165.
    int32_t cx = std::max(x - 1, 0) / divX, cy = std::max(y - 1, 0) / divY;
    auto write = [&](int32_t chunkX, int32_t chunkY) {
        ColorChunk* chunk = GetChunk(chunkX, chunkY, true);
        if (chunk == nullptr)
            return;
        chunk->colors[static_cast<size_t>((y - chunkY * divY) * (divX + 1) + (x - chunkX * divX))] = c;
        chunk->dirty = true;
    };
    write(cx, cy);
    bool onRight = x != 0 && x % divX == 0 && cx + 1 < numColumns;
    bool onTop = y != 0 && y % divY == 0 && cy + 1 < numRows;
    if (onRight)
        write(cx + 1, cy);
    if (onTop)
        write(cx, cy + 1);
    if (onRight && onTop)
        write(cx + 1, cy + 1);
}

void ColorChannel::ClearChunk(ColorChunk& chunk)
{
    std::fill(chunk.colors.begin(), chunk.colors.end(), Color32(clearColor));
}

// The new clearColor must be set before the fill and before Optimize, which both use it; Optimize
// then empties every array, as all match.
void ColorChannel::Clear(const Color& color)
{
    clearColor = color;
    for (ColorChunk& chunk : chunks)
        ClearChunk(chunk);
    Optimize();
}

void ColorChannel::Optimize()
{
    // Converted to Color32 first, so that the comparison is made in the same form as the stored
    // colours.
    const Color32 clear(clearColor);
    for (ColorChunk& chunk : chunks)
        if (std::all_of(chunk.colors.begin(), chunk.colors.end(),
                        [&](const Color32& c) { return c.r == clear.r && c.g == clear.g && c.b == clear.b && c.a == clear.a; }))
            chunk.colors.clear();
}

void ColorChannel::ClearDirtyFlag()
{
    for (ColorChunk& chunk : chunks)
        chunk.dirty = false;
}

int32_t ColorChannel::NumActiveChunks() const
{
    int32_t n = 0;
    for (const ColorChunk& chunk : chunks)
        n += chunk.colors.empty() ? 0 : 1;
    return n;
}
} // namespace vexoRuntime::TileMap

// ---- the settings asset ------------------------------------------------------

void vexoTileMapData::InitLayers()
{
    tileMapLayers.clear();
    vexoRuntime::TileMap::LayerInfo first;
    first.name = "Layer 0";
    first.hash = 0x70D32B98;
    first.z = 0.0f;
    tileMapLayers.push_back(first);
}

// Asking for the count creates the default layer when there is none, so the result is never 0.
// Layers does the same.
int vexoTileMapData::NumLayers()
{
    if (tileMapLayers.empty())
        InitLayers();
    return static_cast<int>(tileMapLayers.size());
}

// Returned by value: changing the result does not change the stored layers.
std::vector<vexoRuntime::TileMap::LayerInfo> vexoTileMapData::Layers()
{
    if (tileMapLayers.empty())
        InitLayers();
    return tileMapLayers;
}

void vexoTileMapData::GetTileOffset(float& x, float& y) const
{
    x = tileType == TileType::Isometric ? 0.5f : 0.0f;
    y = 0.0f;
}

// Null covers a missing table, an id out of range and an entry without a value. The pointer goes
// into the table's storage, so it must not be kept across a resize in GetOrCreateTileInfo.
const vexoRuntime::TileMap::TileInfo* vexoTileMapData::GetTileInfoForSprite(int spriteId) const
{
    if (tileInfo == nullptr || spriteId < 0 || spriteId >= static_cast<int>(tileInfo->size()))
        return nullptr;
    const auto& entry = (*tileInfo)[static_cast<size_t>(spriteId)];
    return entry.has_value() ? &*entry : nullptr;
}

// Makes the table exactly numTiles long, so a smaller number drops the entries at the end. A table
// that already has that length is returned as it is, without filling entries that lack a value.
std::vector<std::optional<vexoRuntime::TileMap::TileInfo>>& vexoTileMapData::GetOrCreateTileInfo(int numTiles)
{
    numTiles = std::max(numTiles, 0);
    if (tileInfo == nullptr)
        tileInfo = std::make_unique<std::vector<std::optional<vexoRuntime::TileMap::TileInfo>>>(static_cast<size_t>(numTiles));
    else if (static_cast<int>(tileInfo->size()) == numTiles)
        return *tileInfo;
    else
        tileInfo->resize(static_cast<size_t>(numTiles));
    for (auto& entry : *tileInfo)
        if (!entry.has_value())
            entry.emplace();
    return *tileInfo;
}
} // namespace VexoKit

// The script side: the stored settings, read through the model above.
namespace VexoScripts
{
namespace
{
std::string TileMapText(Trellis::ScriptString* s)
{
    return s != nullptr ? Trellis::StringToUTF8(s) : std::string();
}
} // namespace

// Builds the model on the first call and returns the same one from then on, so later edits to the
// script fields are not copied by calling it again. The script object owns the model.
VexoKit::vexoTileMapData* vexoTileMapData::Data()
{
    if (m_Data != nullptr)
        return m_Data.get();
    auto model = std::make_unique<VexoKit::vexoTileMapData>();
    model->tileSize = tileSize;
    model->tileOrigin = tileOrigin;
    // Any stored value other than 1 becomes Rectangular.
    model->tileType = tileType == 1 ? VexoKit::vexoTileMapData::TileType::Isometric : VexoKit::vexoTileMapData::TileType::Rectangular;
    model->sortMethod = static_cast<VexoKit::vexoTileMapData::SortMethod>(sortMethod);
    model->layersFixedZ = layersFixedZ;
    model->useSortingLayers = useSortingLayers;
    for (size_t i = 0; i < Trellis::ScriptArrayLength(tilePrefabs); ++i)
    {
        ::Object* prefab = KitNative<::Object>(tilePrefabs->At(i));
        // A null prefab is kept as id 0 instead of being skipped, so positions match those in the
        // script array.
        model->tilePrefabs.push_back(prefab != nullptr ? prefab->GetInstanceID() : 0);
    }
    if (tileInfo != nullptr)
    {
        model->tileInfo = std::make_unique<std::vector<std::optional<VexoKit::vexoRuntime::TileMap::TileInfo>>>();
        for (size_t i = 0; i < tileInfo->Length(); ++i)
        {
            // Adds a slot even for a null script entry, leaving it without a value, because the
            // table is indexed by sprite id and a skipped slot would shift the ids after it.
            auto& entry = model->tileInfo->emplace_back();
            if (const vexoTileMapTileInfo* info = tileInfo->At(i))
                entry = VexoKit::vexoRuntime::TileMap::TileInfo{TileMapText(info->stringVal), info->intVal, info->floatVal,
                                                                info->enablePrefabOffset};
        }
    }
    // Null layers are skipped, so the model can hold fewer layers than the script array.
    for (size_t i = 0; i < Trellis::ScriptArrayLength(tileMapLayers); ++i)
        if (const vexoTileMapLayerInfo* info = tileMapLayers->At(i))
        {
            VexoKit::vexoRuntime::TileMap::LayerInfo layer;
            layer.name = TileMapText(info->name);
            layer.hash = info->hash;
            layer.useColor = info->useColor;
            layer.generateCollider = info->generateCollider;
            layer.z = info->z;
            layer.velkoLayer = info->velkoLayer;
            layer.sortingLayerName = TileMapText(info->sortingLayerName);
            layer.sortingOrder = info->sortingOrder;
            layer.skipMeshGeneration = info->skipMeshGeneration;
            const ::Object* physic = KitNative<::Object>(info->physicMaterial);
            const ::Object* physics2D = KitNative<::Object>(info->physicsMaterial2D);
            layer.physicMaterial = physic != nullptr ? physic->GetInstanceID() : 0;
            layer.physicsMaterial2D = physics2D != nullptr ? physics2D->GetInstanceID() : 0;
            model->tileMapLayers.push_back(std::move(layer));
        }
    m_Data = std::move(model);
    return m_Data.get();
}

// Replaces the script's layers with one default layer, using the same name, hash and z as the
// native InitLayers.
void vexoTileMapData::InitLayers()
{
    auto* layer = Trellis::New<vexoTileMapLayerInfo>();
    layer->name = Trellis::NewString("Layer 0");
    layer->hash = 0x70D32B98;
    layer->z = 0.0f;
    layer->sortingLayerName = Trellis::NewString("");
    tileMapLayers = ScriptArrayOfValues<vexoTileMapLayerInfo*>({layer});
    // Called for its side effect: an existing model without layers creates its own default one. If
    // there is no model yet, Data will read the array just stored.
    if (m_Data != nullptr)
        m_Data->NumLayers();
}

// InitLayers runs first for a null or empty array, so tileMapLayers can be dereferenced below.
int32_t vexoTileMapData::NumLayers()
{
    if (Trellis::ScriptArrayLength(tileMapLayers) == 0)
        InitLayers();
    return static_cast<int32_t>(tileMapLayers->Length());
}

// Copies the array but not the layers: replacing an element leaves the stored array alone, while
// editing a layer object changes the stored one.
Trellis::ScriptArrayOf<vexoTileMapLayerInfo*>* vexoTileMapData::Layers()
{
    const int32_t n = NumLayers();
    auto* copy = static_cast<Trellis::ScriptArrayOf<vexoTileMapLayerInfo*>*>(Trellis::NewArray(Trellis::ClassOf<vexoTileMapLayerInfo>(), n));
    std::copy(tileMapLayers->Data(), tileMapLayers->Data() + n, copy->Data());
    return copy;
}

void vexoTileMapData::GetTileOffset(float& x, float& y)
{
    x = tileType == static_cast<int32_t>(VexoKit::vexoTileMapData::TileType::Isometric) ? 0.5f : 0.0f;
    y = 0.0f;
}

// Brings the script array to the length of the model's prefab list. References within the common
// length are kept and added slots stay null; the model's ids are not turned back into objects.
// Without a model there is nothing to match.
void vexoTileMapData::StoreTilePrefabs()
{
    if (m_Data == nullptr)
        return;
    const size_t n = m_Data->tilePrefabs.size();
    const size_t stored = Trellis::ScriptArrayLength(tilePrefabs);
    if (tilePrefabs != nullptr && stored == n)
        return;
    auto* resized = static_cast<Trellis::ScriptArrayOf<VelkoEngine::GameObject*>*>(
        Trellis::NewArray(Trellis::ClassOf<VelkoEngine::GameObject>(), intptr_t(n)));
    for (size_t i = 0; i < n && i < stored; ++i)
        resized->Data()[i] = tilePrefabs->At(i);
    tilePrefabs = resized;
}

vexoTileMapTileInfo* vexoTileMapData::GetTileInfoForSprite(int32_t spriteId)
{
    if (tileInfo == nullptr || spriteId < 0 || static_cast<size_t>(spriteId) >= tileInfo->Length())
        return nullptr;
    return tileInfo->At(static_cast<size_t>(spriteId));
}

// Script arrays have a fixed length, so a change of size makes a new array and carries over the
// entries that fit. An array obtained earlier is no longer the stored one after that. A negative
// count is treated as 0.
Trellis::ScriptArrayOf<vexoTileMapTileInfo*>* vexoTileMapData::GetOrCreateTileInfo(int32_t numTiles)
{
    const size_t n = static_cast<size_t>(std::max(numTiles, 0));
    if (tileInfo != nullptr && tileInfo->Length() == n)
        return tileInfo;
    auto* resized = static_cast<Trellis::ScriptArrayOf<vexoTileMapTileInfo*>*>(Trellis::NewArray(Trellis::ClassOf<vexoTileMapTileInfo>(), intptr_t(n)));
    for (size_t i = 0; tileInfo != nullptr && i < n && i < tileInfo->Length(); ++i)
        resized->Data()[i] = tileInfo->At(i);
    // Runs over the whole new array, so it fills both the added slots and any null entries carried
    // over.
    for (size_t i = 0; i < n; ++i)
        if (resized->Data()[i] == nullptr)
        {
            auto* info = Trellis::New<vexoTileMapTileInfo>();
            info->stringVal = Trellis::NewString("");
            resized->Data()[i] = info;
        }
    tileInfo = resized;
    // Keeps an existing model's table at the same length; only its size is matched, and no values
    // are copied across.
    if (m_Data != nullptr)
        m_Data->GetOrCreateTileInfo(numTiles);
    return tileInfo;
}

namespace
{
// Ties each stored field to its name as a string. The name and the member pointer are separate, so
// renaming a member does not rename the field.
const ScriptBehaviourRegistration<vexoTileMapData, VelkoEngine::ScriptableObject> s_VexoTileMapDataScript(kVexoAssemblyName, "", "vexoTileMapData", [](auto& c) {
    c.Field("tileSize", &vexoTileMapData::tileSize);
    c.Field("tileOrigin", &vexoTileMapData::tileOrigin);
    c.Field("tileType", &vexoTileMapData::tileType);
    c.Field("sortMethod", &vexoTileMapData::sortMethod);
    c.Field("layersFixedZ", &vexoTileMapData::layersFixedZ);
    c.Field("useSortingLayers", &vexoTileMapData::useSortingLayers);
    c.Field("tilePrefabs", &vexoTileMapData::tilePrefabs);
    c.Field("tileInfo", &vexoTileMapData::tileInfo);
    c.Field("tileMapLayers", &vexoTileMapData::tileMapLayers);
    AddScriptApiMethods<vexoTileMapData>(c);
});
} // namespace

// Does no work when called, but a reference to it from elsewhere is enough to link this object
// file in from a static library, along with the static registration objects.
void RegisterTileMapDataKitScript() {}

// The methods offered to scripts by name, the first two in property getter form. InitLayers, Data
// and StoreTilePrefabs are not in the table.
static const ScriptApiRows<vexoTileMapData> s_VexoTileMapDataRows{
    ScriptApiRow::Method<&vexoTileMapData::NumLayers>("get_NumLayers"),
    ScriptApiRow::Method<&vexoTileMapData::Layers>("get_Layers"),
    ScriptApiRow::Method<&vexoTileMapData::GetTileOffset>("GetTileOffset"),
    ScriptApiRow::Method<&vexoTileMapData::GetTileInfoForSprite>("GetTileInfoForSprite"),
    ScriptApiRow::Method<&vexoTileMapData::GetOrCreateTileInfo>("GetOrCreateTileInfo"),
};

} // namespace VexoScripts
