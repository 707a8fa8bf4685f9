/*
 * Turns stored tile ids into scene content: meshes, colliders and prefab instances, one set per
 * chunk, made through a host that hands out integer handles with 0 meaning none. Stored data is
 * first read into layers of chunks; a build then matches the layers to the map data, creates the
 * chunk objects, writes the meshes, adds colliders and places prefabs. That order matters, because
 * the later steps attach to objects the earlier ones made and all of them read the same dirty
 * flags, which are cleared at the very end. Several builders keep static scratch buffers shared by
 * all maps, so builds must run one at a time.
 */
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <type_traits>
#include <numeric>
#include <string>

#include "kits/sprite/tilemap/vexoTileMap.h"
#include "kits/sprite/vexoKitLog.h"

namespace VexoKit
{
using namespace vexoRuntime::TileMap;

// ---- the map ---------------------------------------------------------------

namespace
{
// A tile size positions can be divided by: finite and not zero on either axis.
bool UsableTileSize(const Vector3& size)
{
    // A negative size passes, since it can still be divided by; the z size is not looked at
    // because positions are divided by x and y alone.
    return std::isfinite(size.x) && std::isfinite(size.y) && size.x != 0.0f && size.y != 0.0f;
}

// A tile coordinate of a position off the map: far positions saturate (maps
// are at most 2^16 tiles a side) and no number becomes 0.
int32_t TileIndexOf(float f)
{
    // 2^30 is exact as a float and well inside int32_t, so the cast after the clamp is defined.
    // The largest int32_t would not do as a limit: as a float it rounds up to 2^31, which no
    // longer fits.
    constexpr float kFar = 1073741824.0f; // 2^30
    // This has to come before the clamp: comparisons with NaN are false, so std::clamp would hand
    // NaN through, and casting it to an integer is undefined.
    if (std::isnan(f))
        return 0;
    return static_cast<int32_t>(std::clamp(f, -kFar, kFar));
}
} // namespace

// Repairs the sizes in place and returns false if anything had to be changed, so a false result
// means the map was altered, not that it is unusable. The steps build on one another: first each
// side alone, then the tiles per chunk, then the number of chunks, which is counted with the chunk
// sizes settled before it.
bool vexoTileMap::ClampSizes(const std::string& name)
{
    bool fine = true;
    auto report = [&](const std::string& what) {
        VexoLogError("Tilemap '" + name + "': " + what);
        fine = false;
    };
    // A side of 0 is allowed and gives a map without chunks, while a chunk size has a minimum of 1
    // because the column and row counts below divide by it.
    auto side = [&](int32_t& value, const char* field) {
        if (value < 0)
        {
            report(std::string(field) + " " + std::to_string(value) + " is negative; using 0");
            value = 0;
        }
        else if (value > kMaxSide)
        {
            report(std::string(field) + " " + std::to_string(value) + " is larger than " + std::to_string(kMaxSide) + "; using " +
                   std::to_string(kMaxSide));
            value = kMaxSide;
        }
    };
    side(width, "width");
    side(height, "height");
    auto chunk = [&](int32_t& value, const char* field) {
        if (value < 1)
        {
            report(std::string(field) + " " + std::to_string(value) + " makes chunks without tiles; using 1");
            value = 1;
        }
        else if (value > kMaxSide)
        {
            report(std::string(field) + " " + std::to_string(value) + " is larger than " + std::to_string(kMaxSide) + "; using " +
                   std::to_string(kMaxSide));
            value = kMaxSide;
        }
    };
    chunk(partitionSizeX, "partitionSizeX");
    chunk(partitionSizeY, "partitionSizeY");
    // A chunk's tiles are allocated at its first tile: their number is
    // capped as well as the number of chunks.
    if (int64_t(partitionSizeX) * partitionSizeY > kMaxChunkTiles)
    {
        const std::string before = std::to_string(partitionSizeX) + " x " + std::to_string(partitionSizeY);
        // Halving the larger side keeps the chunks close to square. With a limit of 1024, 64 x 64
        // becomes 32 x 64 and then 32 x 32. No side can reach 0, because the larger one is at
        // least 2 while the product is above the limit.
        while (int64_t(partitionSizeX) * partitionSizeY > kMaxChunkTiles)
            (partitionSizeX >= partitionSizeY ? partitionSizeX : partitionSizeY) /= 2;
        report("chunks of " + before + " tiles are too large; chunks of " + std::to_string(partitionSizeX) + " x " +
               std::to_string(partitionSizeY) + " tiles are used");
    }
    // Rounds up so that a partly filled last column counts: a width of 100 in chunks of 32 gives
    // (100 + 31) / 32 = 4, and a width of 0 gives 0. The 64 bits are for the product with the
    // rows, since 2^16 columns by 2^16 rows no longer fit in 32.
    auto columns = [&] { return (int64_t(width) + partitionSizeX - 1) / partitionSizeX; };
    auto rows = [&] { return (int64_t(height) + partitionSizeY - 1) / partitionSizeY; };
    if (columns() * rows() > kMaxChunks)
    {
        const int64_t before = columns() * rows();
        // Widening the chunks along the axis that has more of them keeps
        // each chunk within its tiles: the sides are at most 2^16 each.
        while (columns() * rows() > kMaxChunks)
        {
            // Doubling a chunk side about halves the count on that axis: 100 tiles make 4 columns
            // of 32 but 2 columns of 64. The reference picks the axis anew on each round, so the
            // two counts come down together.
            int32_t& side = columns() >= rows() ? partitionSizeX : partitionSizeY;
            side = std::min(side * 2, kMaxSide);
        }
        report(std::to_string(before) + " chunks are too many; chunks of " + std::to_string(partitionSizeX) + " x " +
               std::to_string(partitionSizeY) + " tiles are used");
    }
    return fine;
}

// Rebuilds the layer list from stored data using the map's current width, height and chunk sizes,
// so these must be final before the call. A null list leaves the layers as they are, and
// InitDataStore creates them on the next build. A layer marked as not present still takes its
// place, with hash 0, so that the positions in the list stay those of the stored one.
void vexoTileMap::ReadStoredLayers(const std::vector<StoredLayer>* stored, const std::string& name)
{
    if (stored == nullptr)
        return;
    layers = std::make_unique<std::vector<Layer>>();
    for (size_t i = 0; i < stored->size(); ++i)
    {
        const StoredLayer& source = (*stored)[i];
        Layer& layer = layers->emplace_back(source.present ? source.hash : 0, width, height, partitionSizeX, partitionSizeY);
        if (!source.present)
            continue;
        const bool sizesMatch =
            source.width == width && source.height == height && source.divX == partitionSizeX && source.divY == partitionSizeY;
        // Besides reporting a stale layer, this makes the indexing further down valid: past this
        // point a channel that has chunks has exactly as many as the layer. A channel with no
        // chunks at all is accepted and simply means no tiles. A refused layer does not take over
        // its stored object handles either.
        if (!sizesMatch || (source.hasChannel && source.chunks.size() != layer.spriteChannel.chunks.size() && !source.chunks.empty()))
        {
            VexoLogError("Tilemap '" + name + "': layer " + std::to_string(i) + " was stored for another size of map; it is left empty");
            continue;
        }
        // The objects a built scene kept, so a build reuses or clears them.
        layer.gameObject = source.gameObject;
        // Both counts bound the loop because a layer stored without a channel skips the check of
        // the chunk count above, so the two may differ here.
        for (size_t c = 0; c < source.chunks.size() && c < layer.spriteChannel.chunks.size(); ++c)
        {
            const StoredChunk& from = source.chunks[c];
            SpriteChunk& to = *layer.spriteChannel.chunks[c];
            to.gameObject = from.gameObject;
            to.mesh = from.mesh;
            to.meshCollider = from.meshCollider;
            to.colliderMesh = from.colliderMesh;
            to.edgeColliders = from.edgeColliders;
        }
        if (!source.hasChannel || source.chunks.empty())
        {
            layer.spriteChannel.chunks.clear();
            continue;
        }
        const size_t tiles = size_t(partitionSizeX) * size_t(partitionSizeY);
        for (size_t c = 0; c < source.chunks.size(); ++c)
        {
            const StoredChunk& chunk = source.chunks[c];
            if (chunk.count == 0 || chunk.values == nullptr)
                continue;
            // A chunk is taken whole or not at all. The builders find a tile at y * partitionSizeX
            // + x and refuse a chunk whose id count is not exactly the product of the two sizes,
            // so a partial copy would be of no use to them. A count of 0 is an ordinary empty
            // chunk and is not reported.
            if (chunk.count != tiles)
            {
                VexoLogError("Tilemap '" + name + "': chunk " + std::to_string(c) + " of layer " + std::to_string(i) + " holds " +
                             std::to_string(chunk.count) + " tiles instead of " + std::to_string(tiles) + "; it is left empty");
                continue;
            }
            layer.spriteChannel.chunks[c]->spriteIds.assign(chunk.values, chunk.values + chunk.count);
        }
    }
}

void vexoTileMap::ReadStoredColors(const StoredColors* stored, const std::string& name)
{
    if (stored == nullptr)
        return;
    // The clear colour is taken over even when the stored corners are absent, so a map with one
    // uniform tint needs no chunks.
    colorChannel = std::make_unique<ColorChannel>(width, height, partitionSizeX, partitionSizeY);
    colorChannel->clearColor = stored->clearColor;
    if (stored->chunks.empty())
        return;
    colorChannel->Create();
    if (stored->chunks.size() != colorChannel->chunks.size())
    {
        VexoLogError("Tilemap '" + name + "': the colour channel was stored for another size of map; it is left clear");
        colorChannel->Delete();
        return;
    }
    // Colours sit on tile corners, one more than the tiles on each axis: a chunk of 32 x 32 tiles
    // has 33 x 33 = 1089 of them. Neighbouring tiles in a chunk share corners, which is what makes
    // the blending continuous.
    const size_t corners = size_t(partitionSizeX + 1) * size_t(partitionSizeY + 1);
    for (size_t c = 0; c < stored->chunks.size(); ++c)
    {
        const StoredColorChunk& chunk = stored->chunks[c];
        if (chunk.count == corners && chunk.values != nullptr)
            colorChannel->chunks[c].colors.assign(chunk.values, chunk.values + chunk.count);
        else if (chunk.count != 0)
            VexoLogError("Tilemap '" + name + "': colour chunk " + std::to_string(c) + " holds " + std::to_string(chunk.count) +
                         " corners instead of " + std::to_string(corners) + "; it is left clear");
    }
}

vexoSpriteCollectionData* vexoTileMap::SpriteCollectionInst()
{
    return spriteCollection != nullptr ? spriteCollection->inst() : nullptr;
}

// The assigned collection and the one its inst() gives may be different objects, and a caller may
// hold either, so both count as used.
bool vexoTileMap::UsesSpriteCollection(vexoSpriteCollectionData* collection)
{
    if (spriteCollection == nullptr)
        return false;
    return collection == spriteCollection || collection == spriteCollection->inst();
}

// The pointer leads into the layers vector, which InitDataStore replaces during a build, so it
// must not be kept across Build. A bad index or a map without layers gives null; the tile getters
// below then answer with an empty tile or no flags, and the setters do nothing.
Layer* vexoTileMap::GetLayer(int32_t layer)
{
    if (layers == nullptr || layer < 0 || layer >= static_cast<int32_t>(layers->size()))
        return nullptr;
    return &(*layers)[static_cast<size_t>(layer)];
}

int32_t vexoTileMap::GetTile(int32_t x, int32_t y, int32_t layer)
{
    Layer* l = GetLayer(layer);
    return l != nullptr ? l->GetTile(x, y) : -1;
}

int32_t vexoTileMap::GetTileFlags(int32_t x, int32_t y, int32_t layer)
{
    Layer* l = GetLayer(layer);
    return l != nullptr ? l->GetTileFlags(x, y) : vexoTileFlags_None;
}

void vexoTileMap::SetTile(int32_t x, int32_t y, int32_t layer, int32_t tile)
{
    if (Layer* l = GetLayer(layer))
        l->SetTile(x, y, tile);
}

void vexoTileMap::SetTileFlags(int32_t x, int32_t y, int32_t layer, int32_t flags)
{
    if (Layer* l = GetLayer(layer))
        l->SetTileFlags(x, y, flags);
}

void vexoTileMap::ClearTile(int32_t x, int32_t y, int32_t layer)
{
    if (Layer* l = GetLayer(layer))
        l->ClearTile(x, y);
}

// Converts a world position into tile coordinates and returns whether it lies on the map. The
// outputs are filled in for positions off the map too, and are 0 when there is no usable tile
// size. Rectangular maps get fractions within the tile, whereas isometric maps get whole numbers,
// since the result there is a chosen diamond.
bool vexoTileMap::GetTileFracAtPosition(const Vector3& position, float& x, float& y)
{
    x = y = 0.0f;
    if (data == nullptr || !UsableTileSize(data->tileSize))
        return false;
    const Vector3 p = host != nullptr ? host->MapWorldToLocal().MultiplyPoint(position) : position;
    const Vector3 size = data->tileSize, origin = data->tileOrigin;
    const float fx = (p.x - origin.x) / size.x, fy = (p.y - origin.y) / size.y;
    // The far edge counts as on the map: with a width of 10, a coordinate of exactly 10.0 passes
    // and truncates to tile 10, one past the last column. A NaN fails these comparisons, so a true
    // result also means that both numbers can be cast to an integer.
    auto inRange = [&](float tx, float ty) { return tx >= 0 && tx <= float(width) && ty >= 0 && ty <= float(height); };
    switch (data->tileType)
    {
    case vexoTileMapData::TileType::Rectangular:
        x = fx;
        y = fy;
        return inRange(x, y);
    case vexoTileMapData::TileType::Isometric: {
        if (size.x == 0.0f)
            return false;
        // Isometric rows are handled in pairs: the search starts at the even row of the pair and
        // moves to an odd neighbour if the point lies beyond a slanted edge. With tiles of 4 x 1
        // at origin 0, fx 3.9 and fy 4.2 give pair 2, dx 0.9 and dy 0.1, so the start is tile (3,
        // 4). The angle atan2(0.1, 0.8), about 0.12, is below atan2(1, 2), about 0.46, so y drops
        // to 3.
        const float angle = std::atan2(size.y, size.x * 0.5f);
        const float pair = std::trunc(fy * 0.5f);
        const float dy = fy * 0.5f - pair, dx = std::fmod(fx, 1.0f);
        x = std::trunc(fx);
        y = 2.0f * pair;
        if (dx > 0.5f)
        {
            if (dy > 0.5f && std::atan2(1.0f - dy, 2.0f * (dx - 0.5f)) < angle)
                y += 1.0f;
            else if (dy < 0.5f && std::atan2(dy, 2.0f * (dx - 0.5f)) < angle)
                y -= 1.0f;
        }
        else if (dx < 0.5f)
        {
            // On the left half x goes down along with the row change, because odd rows are drawn
            // half a tile to the right and the diamond reached there begins in the previous
            // column. With the same tiles, fx 3.1 and fy 5.8 start at (3, 4), and atan2(0.4, 0.2),
            // about 1.1, is above the edge's angle, giving tile (2, 5).
            if (dy > 0.5f && std::atan2(dy - 0.5f, 2.0f * dx) > angle)
            {
                y += 1.0f;
                x -= 1.0f;
            }
            if (dy < 0.5f && std::atan2(dy, 2.0f * (0.5f - dx)) < angle)
            {
                y -= 1.0f;
                x -= 1.0f;
            }
        }
        return inRange(x, y);
    }
    }
    return false;
}

// The indices are written whether or not the position is on the map, so a caller can use them for
// clamping or dragging but has to test the result before treating them as a tile.
bool vexoTileMap::GetTileAtPosition(const Vector3& position, int32_t& x, int32_t& y)
{
    float fx = 0, fy = 0;
    bool on = GetTileFracAtPosition(position, fx, fy);
    x = TileIndexOf(fx);
    y = TileIndexOf(fy);
    return on;
}

int32_t vexoTileMap::GetTileIdAtPosition(const Vector3& position, int32_t layer)
{
    Layer* l = GetLayer(layer);
    float fx = 0, fy = 0;
    // The plain casts below rely on this test: once it passes, both values lie between 0 and the
    // size of the map, so the saturating TileIndexOf is not needed.
    if (l == nullptr || !GetTileFracAtPosition(position, fx, fy))
        return -1;
    return l->GetTile(static_cast<int32_t>(fx), static_cast<int32_t>(fy));
}

Vector3 vexoTileMap::GetTilePosition(int32_t x, int32_t y)
{
    if (data == nullptr)
        return Vector3();
    // Odd isometric rows are shifted right by half a tile, the same shift the mesh, collider and
    // prefab steps apply. With tiles of 4 x 1 at origin 0, tile (2, 5) lies at x = 4 * 2.5 = 10
    // and y = 5. Testing the low bit works for negative rows too, where a remainder would be -1.
    const float o = data->tileType == vexoTileMapData::TileType::Isometric && (y & 1) != 0 ? 0.5f : 0.0f;
    const Vector3 local(data->tileOrigin.x + data->tileSize.x * (float(x) + o), float(y) * data->tileSize.y + data->tileOrigin.y, 0.0f);
    return host != nullptr ? host->MapLocalToWorld().MultiplyPoint(local) : local;
}

const TileInfo* vexoTileMap::GetTileInfoForTileId(int32_t tileId)
{
    return data != nullptr ? data->GetTileInfoForSprite(tileId) : nullptr;
}

// Blends the four corner colours of the tile under the position, first along x and then along y. A
// map without colours answers white, while a position off the map or in a chunk without corners
// answers the clear colour.
Color vexoTileMap::GetInterpolatedColorAtPosition(const Vector3& position)
{
    if (colorChannel == nullptr || colorChannel->IsEmpty() || data == nullptr)
        return Color(1, 1, 1, 1);
    const Vector3 p = host != nullptr ? host->MapWorldToLocal().MultiplyPoint(position) : position;
    const Vector3 size = data->tileSize, origin = data->tileOrigin;
    const float fx = (p.x - origin.x) / size.x, fy = (p.y - origin.y) / size.y;
    // On the map (a tile's coordinate truncated towards zero) before the
    // cast: no number, or one past the map, has no tile.
    if (!UsableTileSize(size) || !(fx > -1.0f && fx < float(width) && fy > -1.0f && fy < float(height)))
        return colorChannel->clearColor;
    const int32_t x = static_cast<int32_t>(fx), y = static_cast<int32_t>(fy);
    int32_t i = 0;
    ColorChunk* chunk = colorChannel->FindChunkAndCoordinate(x, y, i);
    // Length of one row of corners. The four corners of a tile are at i, i + 1, i + r and i + r +
    // 1, so checking the last of them against the size covers all four reads. With chunks 32 tiles
    // wide, r is 33.
    const size_t r = static_cast<size_t>(partitionSizeX) + 1;
    if (chunk == nullptr || chunk->colors.empty() || static_cast<size_t>(i) + r + 1 >= chunk->colors.size())
        return colorChannel->clearColor;
    const size_t at = static_cast<size_t>(i);
    const Color c00 = chunk->colors[at], c10 = chunk->colors[at + 1], c01 = chunk->colors[at + r], c11 = chunk->colors[at + r + 1];
    const float tx = (p.x - (float(x) * size.x + origin.x)) / size.x, ty = (p.y - (float(y) * size.y + origin.y)) / size.y;
    return Color::Lerp(Color::Lerp(c00, c10, tx), Color::Lerp(c01, c11, tx), ty);
}

void vexoTileMap::DestroyMesh(int32_t mesh)
{
    if (mesh != 0 && host->Exists(mesh))
        host->DestroyImmediate(mesh);
}

bool vexoTileMap::GetTilePrefabsListItem(int32_t index, int32_t& x, int32_t& y, int32_t& layer, int32_t& instance) const
{
    // On a bad index the four outputs keep whatever the caller had in them, so the result has to
    // be checked first.
    if (index < 0 || index >= GetTilePrefabsListCount())
        return false;
    const TilemapPrefabInstance& item = tilePrefabsList[static_cast<size_t>(index)];
    x = item.x;
    y = item.y;
    layer = item.layer;
    instance = item.instance;
    return true;
}

void vexoTileMap::SetTilePrefabsList(const std::vector<int32_t>& xs, const std::vector<int32_t>& ys, const std::vector<int32_t>& layerList,
                                     const std::vector<int32_t>& instances)
{
    // The four lists are parallel: entry k of each describes the same instance. Entries past the
    // end of the shortest list are dropped.
    std::vector<TilemapPrefabInstance> list;
    list.reserve(instances.size());
    for (size_t i = 0; i < instances.size() && i < xs.size() && i < ys.size() && i < layerList.size(); ++i)
        list.push_back({xs[i], ys[i], layerList[i], instances[i]});
    tilePrefabsList = std::move(list);
}

void vexoTileMap::ClearSpawnedInstances()
{
    if (layers == nullptr)
        return;
    // This has to run first: it moves the recorded instances from the chunks to the prefabs root,
    // where the next spawn can pick them up again. What is still below a chunk afterwards is on no
    // record and is destroyed by the loop. Without this call the reusable instances would be
    // destroyed as well.
    BuilderUtil::HideTileMapPrefabs(*this);
    for (Layer& layer : *layers)
        for (auto& chunk : layer.spriteChannel.chunks)
            if (chunk != nullptr && chunk->gameObject != 0 && host->Exists(chunk->gameObject))
                for (int32_t child : host->Children(chunk->gameObject))
                    if (host->Exists(child))
                        host->DestroyImmediate(child);
}

void vexoTileMap::SetPrefabsRootActive(bool active)
{
    if (prefabsRoot != 0 && host->Exists(prefabsRoot) && host->ActiveSelf(prefabsRoot) != active)
        host->SetActive(prefabsRoot, active);
}

// Decides whether the stored scene content can be used as it is. At run time a map left in edit
// mode, or one built against another state of its collection, is rebuilt by force; in the editor
// the same mismatch ends edit mode, which also builds. If nothing of that applies, a build still
// happens when the render data object is gone.
void vexoTileMap::Awake()
{
    vexoSpriteCollectionData* inst = SpriteCollectionInst();
    // A missing collection counts as a match, because there is nothing to rebuild from. A
    // collection that needs its own material instances counts as a mismatch even with an equal
    // key, so that the renderers get the new materials.
    const bool keyMatches = inst == nullptr || (inst->buildKey == spriteCollectionKey && !inst->needMaterialInstance);
    if (!inEditor)
    {
        if (_inEditMode)
        {
            VexoLogError("Tilemap " + host->MapName() + " is still in edit mode. Please fix.Building overhead will be significant.");
            EndEditMode();
            return;
        }
        if (!keyMatches)
        {
            Build(ForceBuild_);
            return;
        }
    }
    else if (!keyMatches)
    {
        EndEditMode();
        return;
    }
    if (spriteCollection != nullptr && data != nullptr && (renderData == 0 || !host->Exists(renderData)))
        Build(ForceBuild_);
}

void vexoTileMap::EndEditMode()
{
    // The flag must be cleared before Build, which leaves out colliders and prefabs while it is
    // set.
    _inEditMode = false;
    SetPrefabsRootActive(true);
    Build(ForceBuild_);
    // The prefabs root goes only after the build, because SpawnPrefabs takes the instances it
    // reuses out of it and puts them back under their chunks. Removing the root earlier would
    // leave nothing to reuse.
    if (prefabsRoot != 0)
    {
        if (host->Exists(prefabsRoot))
            host->DestroyImmediate(prefabsRoot);
        prefabsRoot = 0;
    }
}

// Runs all build steps in the one order they allow and does nothing without data, collection or
// host. Without the force flag just the changed chunks are redone; a collection whose build key
// differs from the one stored at the last build turns force on by itself, since any sprite may
// have changed.
void vexoTileMap::Build(int32_t flags)
{
    if (data == nullptr || spriteCollection == nullptr || host == nullptr)
        return;
    vexoSpriteCollectionData* inst = SpriteCollectionInst();
    const size_t spriteCount = inst != nullptr ? inst->spriteDefinitions.size() : 0;
    // Keeps one prefab handle per sprite: a grown collection gets zeros, meaning no prefab, and a
    // shrunk one loses the handles past its end.
    if (data->tilePrefabs.size() != spriteCount)
        data->tilePrefabs.resize(spriteCount, 0);
    // Has to come before the active states are gathered, because it replaces the layer vector, and
    // the map below is keyed by the addresses of its elements. Nothing between here and
    // CreateRenderData may add, remove or reorder layers.
    BuilderUtil::InitDataStore(*this);
    if (inst != nullptr)
        inst->InitMaterialIds();
    const bool forceBuild = (inst != nullptr && inst->buildKey != spriteCollectionKey) || (flags & ForceBuild_) != 0;
    std::map<const Layer*, bool> layersActive;
    for (const Layer& layer : *layers)
        if (layer.gameObject != 0 && host->Exists(layer.gameObject))
            layersActive[&layer] = host->ActiveSelf(layer.gameObject);
    if (forceBuild)
        ClearSpawnedInstances();
    // Counts tiles naming missing sprites in the chunks whose meshes this build writes; unchanged
    // chunks add nothing, so the number in the message can be lower than the total on the map.
    lastBuildBadTiles = 0;
    BuilderUtil::CreateRenderData(*this, _inEditMode, layersActive);
    RenderMeshBuilder::Build(*this, _inEditMode, forceBuild);
    if (lastBuildBadTiles > 0)
        VexoLogError("Tilemap '" + host->MapName() + "': " + std::to_string(lastBuildBadTiles) + " tiles name sprites past the " +
                     std::to_string(spriteCount) + " of its sprite collection; they are left out");
    if (!_inEditMode)
    {
        // One definition decides the kind of physics for the whole map: the first valid one of the
        // collection. With no such definition the 3D builder is used.
        const vexoSpriteDefinition* first = inst != nullptr ? inst->FirstValidDefinition() : nullptr;
        if (first != nullptr && first->physicsEngine == vexoSpriteDefinition::PhysicsEngine::Physics2D)
            ColliderBuilder2D::Build(*this, forceBuild);
        else
            ColliderBuilder3D::Build(*this, forceBuild);
        BuilderUtil::SpawnPrefabs(*this, forceBuild);
    }
    // The flags go down only now because meshes, colliders and prefabs each test them on their
    // own. Cleared after the meshes, they would make the later steps pass over the changed chunks
    // and leave old colliders and instances in place.
    for (Layer& layer : *layers)
        layer.ClearDirtyFlag();
    if (colorChannel != nullptr)
        colorChannel->ClearDirtyFlag();
    if (inst != nullptr)
        spriteCollectionKey = inst->buildKey;
}

void vexoTileMap::OnDestroy()
{
    // Without a host no handle can be resolved, so there is nothing to release. Otherwise the
    // layers let go of their objects before the render data object they are parented to is
    // destroyed.
    if (host == nullptr)
        return;
    if (layers != nullptr)
        for (Layer& layer : *layers)
            layer.DestroyGameData(*this);
    if (renderData != 0 && host->Exists(renderData))
        host->DestroyImmediate(renderData);
    renderData = 0;
}

namespace vexoRuntime::TileMap
{
// Scratch for SpawnPrefabs, as parallel lists in which entry k of each belongs to one instance.
// All maps share them and they are emptied at the start of each spawn, so a spawn must finish
// before another one begins.
std::vector<int32_t> BuilderUtil::TilePrefabsX, BuilderUtil::TilePrefabsY, BuilderUtil::TilePrefabsLayer, BuilderUtil::TilePrefabsInstance;

namespace
{
// The definition a raw tile shows, or null (empty, or past the collection,
// which the build counts).
const vexoSpriteDefinition* TileDefinition(vexoTileMap& map, vexoSpriteCollectionData* inst, int32_t raw, int32_t& tile, bool count)
{
    tile = GetTileFromRawTile(raw);
    // The test for an empty tile needs the whole raw value, as -1 has all bits set, flags
    // included. The stripped number in `tile` has no meaning for such a tile, so callers go by the
    // returned pointer.
    if (raw == -1 || inst == nullptr)
        return nullptr;
    if (static_cast<size_t>(tile) >= inst->spriteDefinitions.size())
    {
        if (count)
            ++map.lastBuildBadTiles;
        return nullptr;
    }
    return &inst->spriteDefinitions[static_cast<size_t>(tile)];
}

bool TileHasPrefab(const vexoTileMap& map, int32_t tile)
{
    // What counts is that a handle is set, not that the prefab still exists. Meshes, colliders and
    // spawning all go by the handle, so they agree on which tiles are left to prefabs. The -1 that
    // GetTile gives for no tile answers false.
    const std::vector<int32_t>& prefabs = map.data->tilePrefabs;
    return tile >= 0 && static_cast<size_t>(tile) < prefabs.size() && prefabs[static_cast<size_t>(tile)] != 0;
}

const LayerInfo* InfoOf(vexoTileMap& map, size_t layer)
{
    return layer < map.data->tileMapLayers.size() ? &map.data->tileMapLayers[layer] : nullptr;
}
} // namespace

// Brings the layer list in line with the map data by hash, so layers that were reordered or had
// others inserted between them keep their tiles. With old layers A and B and data naming B and C,
// the result is the old B followed by a new empty C. Returns whether the list was created or the
// number of layers with tiles changed; a mere reordering returns false.
bool BuilderUtil::InitDataStore(vexoTileMap& map)
{
    const int n = map.data->NumLayers();
    bool changed = false;
    if (map.layers == nullptr)
    {
        map.layers = std::make_unique<std::vector<Layer>>();
        for (int i = 0; i < n; ++i)
            map.layers->emplace_back(map.data->tileMapLayers[static_cast<size_t>(i)].hash, map.width, map.height, map.partitionSizeX,
                                     map.partitionSizeY);
        changed = true;
    }
    else
    {
        std::vector<Layer>& old = *map.layers;
        // Marks old layers already handed over. If two data layers share a hash, the first gets
        // the first match and the second the next one, instead of a layer that was already moved
        // from.
        std::vector<bool> taken(old.size(), false);
        auto fresh = std::make_unique<std::vector<Layer>>();
        int oldFull = 0, newFull = 0;
        // The full layers have to be counted before the loop below moves them out, as a moved-from
        // layer can no longer be asked.
        for (const Layer& layer : old)
            oldFull += layer.IsEmpty() ? 0 : 1;
        for (int i = 0; i < n; ++i)
        {
            const int32_t hash = map.data->tileMapLayers[static_cast<size_t>(i)].hash;
            size_t found = old.size();
            for (size_t j = 0; j < old.size() && found == old.size(); ++j)
                if (!taken[j] && old[j].hash == hash)
                    found = j;
            if (found < old.size())
            {
                taken[found] = true;
                fresh->push_back(std::move(old[found]));
            }
            else
                fresh->emplace_back(hash, map.width, map.height, map.partitionSizeX, map.partitionSizeY);
            newFull += fresh->back().IsEmpty() ? 0 : 1;
        }
        changed = oldFull != newFull;
        map.layers = std::move(fresh);
    }
    if (map.colorChannel == nullptr)
        map.colorChannel = std::make_unique<ColorChannel>(map.width, map.height, map.partitionSizeX, map.partitionSizeY);
    return changed;
}

// Gives start, exclusive end and step for both axes, to be used in loops that compare with !=
// since the end lies at -1 when counting down. For TopLeft with w 4 and h 3, x runs 0 to 3 and y
// runs 2, 1, 0 and stops at -1. A size of 0 makes start and end equal, so such a loop does not
// run.
void BuilderUtil::GetLoopOrder(vexoTileMapData::SortMethod sortMethod, int w, int h, int& x0, int& x1, int& dx, int& y0, int& y1, int& dy)
{
    switch (sortMethod)
    {
    case vexoTileMapData::SortMethod::TopLeft:
        x0 = 0, x1 = w, dx = 1, y0 = h - 1, y1 = -1, dy = -1;
        return;
    case vexoTileMapData::SortMethod::BottomRight:
        x0 = w - 1, x1 = -1, dx = -1, y0 = 0, y1 = h, dy = 1;
        return;
    case vexoTileMapData::SortMethod::TopRight:
        x0 = w - 1, x1 = -1, dx = -1, y0 = h - 1, y1 = -1, dy = -1;
        return;
    case vexoTileMapData::SortMethod::BottomLeft:
        break;
    // An unknown value is reported and then treated as BottomLeft, so the six outputs are set in
    // every case.
    default:
        VexoLogError("Unhandled sort method");
        break;
    }
    x0 = 0, x1 = w, dx = 1, y0 = 0, y1 = h, dy = 1;
}

namespace
{
Vector2 TileFlagsOnVertex(const vexoTileMap& map, Vector2 p, bool flipX, bool flipY, bool rot90)
{
    // Turns and mirrors about the centre of the tile, not of the sprite, so the result stays in
    // its cell. The quarter turn is clockwise and has to come before the flips: for a 1 x 1 tile
    // at origin 0 with rot90 and flipX, the corner (1, 0) turns to (0, 0) and flips back to (1,
    // 0), whereas flipping first would end at (0, 1).
    const Vector3 size = map.data->tileSize, origin = map.data->tileOrigin;
    const Vector2 c(origin.x + size.x * 0.5f, origin.y + size.y * 0.5f);
    Vector2 d(p.x - c.x, p.y - c.y);
    if (rot90)
        d = Vector2(d.y, -d.x);
    if (flipX)
        d.x = -d.x;
    if (flipY)
        d.y = -d.y;
    return Vector2(c.x + d.x, c.y + d.y);
}
} // namespace

Vector3 BuilderUtil::ApplySpriteVertexTileFlags(const vexoTileMap& map, const vexoSpriteDefinition&, const Vector3& pos, bool flipX,
                                                bool flipY, bool rot90)
{
    const Vector2 p = TileFlagsOnVertex(map, Vector2(pos.x, pos.y), flipX, flipY, rot90);
    return Vector3(p.x, p.y, pos.z);
}

Vector2 BuilderUtil::ApplySpriteVertexTileFlags(const vexoTileMap& map, const vexoSpriteDefinition&, const Vector2& pos, bool flipX,
                                                bool flipY, bool rot90)
{
    return TileFlagsOnVertex(map, pos, flipX, flipY, rot90);
}

// Makes the scene objects match the layers: creates those missing, removes those of empty layers
// and chunks, and sets name, place and object layer on the rest. Handles whose object has vanished
// are reset to 0 first and then treated like ones never made. The later steps count on the chunk
// objects and meshes from here.
void BuilderUtil::CreateRenderData(vexoTileMap& map, bool editMode, const std::map<const Layer*, bool>& layersActive)
{
    vexoTileMapHost& host = *map.host;
    if (map.renderData == 0 || !host.Exists(map.renderData))
        map.renderData = host.CreateGameObject(host.MapName() + " Render Data");
    host.SetWorldPosition(map.renderData, host.MapWorldPosition());
    float accZ = 0.0f;
    for (size_t d = 0; d < map.layers->size(); ++d)
    {
        Layer& layer = (*map.layers)[d];
        const LayerInfo* info = InfoOf(map, d);
        if (info == nullptr)
            continue;
        // Depth adds up from layer to layer, and the first layer's own z does not count: three
        // layers of z 0.1 end at 0, -0.1 and -0.2. Empty layers add theirs as well, so filling one
        // does not move the others. With layersFixedZ a layer is placed at its own -z instead.
        if (d != 0)
            accZ -= info->z;
        if (layer.gameObject != 0 && !host.Exists(layer.gameObject))
            layer.gameObject = 0;
        if (layer.IsEmpty() && layer.gameObject != 0)
        {
            host.DestroyImmediate(layer.gameObject);
            layer.gameObject = 0;
        }
        else if (!layer.IsEmpty() && layer.gameObject == 0)
        {
            layer.gameObject = host.CreateGameObject("");
            host.SetParent(layer.gameObject, map.renderData);
        }
        if (layer.gameObject != 0)
        {
            // Puts back the active state noted at the start of the build, so a layer hidden before
            // it stays hidden. A layer object created just now has no entry and keeps the state it
            // was created with.
            auto held = layersActive.find(&layer);
            if (!editMode && held != layersActive.end() && host.ActiveSelf(layer.gameObject) != held->second)
                host.SetActive(layer.gameObject, held->second);
            host.SetName(layer.gameObject, info->name);
            host.Place(layer.gameObject, Vector3(0, 0, map.data->layersFixedZ ? -info->z : accZ));
            host.SetObjectLayer(layer.gameObject, info->velkoLayer);
        }
        if (layer.IsEmpty())
            continue;
        int x0, x1, dx, y0, y1, dy;
        GetLoopOrder(map.data->sortMethod, layer.numColumns, layer.numRows, x0, x1, dx, y0, y1, dy);
        // Each chunk is placed a tiny step nearer than the one before in sorting order, so
        // overlapping chunks have a fixed order. The step is taken for missing chunks too, which
        // makes the depth depend on the place in the loop and not on which chunks have tiles.
        float chunkZ = 0.0f;
        for (int y = y0; y != y1; y += dy)
            for (int x = x0; x != x1; x += dx)
            {
                SpriteChunk* chunk = layer.GetChunk(x, y);
                if (chunk == nullptr)
                {
                    chunkZ -= 0.000001f;
                    continue;
                }
                if (chunk->gameObject != 0 && !host.Exists(chunk->gameObject))
                    chunk->gameObject = 0;
                const bool empty = chunk->IsEmpty();
                // Outside edit mode an empty chunk gives up its objects. In edit mode it falls
                // through to the next branch and gets an object and a mesh like any other.
                if (empty && !editMode)
                {
                    if (chunk->HasGameData())
                        chunk->DestroyGameData(map);
                }
                else if (chunk->gameObject == 0)
                {
                    chunk->gameObject = host.CreateGameObject("Chunk " + std::to_string(y) + " " + std::to_string(x));
                    host.SetParent(chunk->gameObject, layer.gameObject);
                    host.AddMeshFilterAndRenderer(chunk->gameObject);
                    chunk->mesh = host.CreateMesh();
                    host.SetFilterMesh(chunk->gameObject, chunk->mesh);
                }
                if (chunk->gameObject != 0)
                {
                    const Vector3 size = map.data->tileSize;
                    // The chunk sits at the position of its first tile, and the builders write
                    // coordinates relative to it: chunk 2 of 32 tiles of width 1 is placed at x =
                    // 64. The half-tile shift of isometric rows is not part of this; the builders
                    // add it per row.
                    host.Place(chunk->gameObject, Vector3(float(x * map.partitionSizeX) * size.x, float(y * map.partitionSizeY) * size.y, chunkZ));
                    host.SetObjectLayer(chunk->gameObject, info->velkoLayer);
                    // Build makes no colliders in edit mode, so the old ones would no longer fit
                    // the tiles being edited.
                    if (editMode)
                        chunk->DestroyColliderData(map);
                }
                chunkZ -= 0.000001f;
            }
    }
}

// ---- render meshes -----------------------------------------------------------

void RenderMeshBuilder::Build(vexoTileMap& map, bool editMode, bool forceBuild)
{
    const size_t layerCount = std::min(static_cast<size_t>(map.data->NumLayers()), map.layers->size());
    for (size_t i = 0; i < layerCount; ++i)
    {
        Layer& layer = (*map.layers)[i];
        if (layer.IsEmpty())
            continue;
        const LayerInfo& info = map.data->tileMapLayers[i];
        const bool useColor = map.colorChannel != nullptr && !map.colorChannel->IsEmpty() && info.useColor;
        for (int cellY = 0; cellY < layer.numRows; ++cellY)
            for (int cellX = 0; cellX < layer.numColumns; ++cellX)
            {
                SpriteChunk* chunk = layer.GetChunk(cellX, cellY);
                if (chunk == nullptr)
                    continue;
                ColorChunk* colorChunk = map.colorChannel != nullptr ? map.colorChannel->GetChunk(cellX, cellY) : nullptr;
                if (!((colorChunk != nullptr && colorChunk->dirty) || forceBuild || chunk->dirty))
                    continue;
                // Clearing comes before the test for emptiness, so a chunk that lost its last tile
                // also loses its old picture.
                if (chunk->mesh != 0 && map.host->Exists(chunk->mesh))
                    map.host->ClearMesh(chunk->mesh);
                if (chunk->IsEmpty())
                    continue;
                // Layers that skip mesh generation are still drawn in edit mode. The !editMode
                // passed on below makes tiles with a prefab be left out at run time but drawn as
                // sprites while editing, when no prefabs are spawned.
                if (editMode || !info.skipMeshGeneration)
                {
                    BuildForChunk(map, *chunk, colorChunk, useColor, !editMode, cellX * layer.divX, cellY * layer.divY);
                    if (map.data->useSortingLayers && chunk->gameObject != 0)
                        map.host->SetSorting(chunk->gameObject, info.sortingLayerName, info.sortingOrder);
                }
            }
    }
}

namespace
{
// Widens the bounds [lo, hi] to take in the box [low, high].
[[gnu::always_inline]] inline void GrowBounds(Vector3& lo, Vector3& hi, const Vector3& low, const Vector3& high)
{
    // std::min and std::max return their first argument when the comparison is false, so a NaN
    // coordinate leaves the bounds unchanged as long as the running bound comes first.
    lo = Vector3(std::min(lo.x, low.x), std::min(lo.y, low.y), std::min(lo.z, low.z));
    hi = Vector3(std::max(hi.x, high.x), std::max(hi.y, high.y), std::max(hi.z, high.z));
}

// What an interleaved vertex holds past its x and y.
struct VertexTail
{
    // The order and sizes of these members are those of bytes 8 to 23 of an interleaved vertex: z
    // at 8, colour at 12, uv at 16. Quad copies the struct there in one go, so it must change
    // together with kColor, kUV and kStride.
    float z;
    uint32_t color;
    float u, v;
};

// A definition that is a plain quad (four vertices, two triangles of its
// own), in one record: what the common tile reads. With the quad's bounds,
// its vertices' z, colour and uv as an interleaved vertex ends, and its
// indices as four and two 16-bit lanes, so that a tile costs a few stores.
struct PlainQuad
{
    Vector3 positions[4];
    Vector2 uvs[4];
    int32_t indices[6];
    uint32_t list;
    Vector3 lo, hi;
    VertexTail tails[4];
    uint64_t firstIndices;
    uint32_t lastIndices;
};

// Where a chunk's vertices and index lists go: `Vertex` writes vertex v.
// The stores are of floats and words, not bytes, so that the compiler need
// not read everything again after each (a byte store may alias anything).
template <class Index> struct ChunkOutBase
{
    using IndexType = Index;
    // One write position per material id. The writer moves each pointer on as it stores, so the
    // caller has to fill the array with the list starts and the lists must already have their full
    // size.
    Index** lists = nullptr;

    // Stores floats through a byte pointer, so each attribute must start at an address aligned for
    // a float, whatever stride the host chooses.
    static void Store(uint8_t* at, const Vector3& p)
    {
        float* f = reinterpret_cast<float*>(at);
        f[0] = p.x;
        f[1] = p.y;
        f[2] = p.z;
    }
    static void Store(uint8_t* at, const Vector2& uv)
    {
        float* f = reinterpret_cast<float*>(at);
        f[0] = uv.x;
        f[1] = uv.y;
    }
    static void Store(uint8_t* at, const Color32& c)
    {
        // Reads exactly four bytes of the colour, which ties this to a Color32 of that size with
        // its channels in the order the vertex format expects.
        uint32_t bits;
        std::memcpy(&bits, &c, sizeof(bits));
        *reinterpret_cast<uint32_t*>(at) = bits;
    }
};

// The engine's usual vertex: position, colour, uv, 24 bytes apart.
struct InterleavedChunkOut : ChunkOutBase<uint16_t>
{
    // Compile-time switches for the writer: kBounds makes it track the extent of what it writes,
    // and kQuads says that the layout offers Quad. Being constants, they cost nothing in the loop
    // over the tiles.
    static constexpr bool kBounds = true, kQuads = true;
    static constexpr size_t kStride = 24, kColor = 12, kUV = 16;
    uint8_t* vertices = nullptr;
    [[gnu::always_inline]] void Vertex(size_t v, const Vector3& p, const Vector2& uv, const Color32& c) const
    {
        uint8_t* at = vertices + v * kStride;
        Store(at, p);
        Store(at + kColor, c);
        Store(at + kUV, uv);
    }
    // A plain quad at (x, y): the tail of each vertex is the quad's own.
    [[gnu::always_inline]] void Quad(size_t v, float x, float y, const PlainQuad& q) const
    {
        uint8_t* at = vertices + v * kStride;
        for (int k = 0; k < 4; ++k, at += kStride)
        {
            // Only x and y depend on the tile. The tail brings the vertex's own z, as tiles lie at
            // z 0, and the clear colour, so this path is for tiles that take no colour from the
            // corners.
            float* f = reinterpret_cast<float*>(at);
            f[0] = x + q.positions[k].x;
            f[1] = y + q.positions[k].y;
            *reinterpret_cast<VertexTail*>(at + 8) = q.tails[k];
        }
    }
};

// Any other layout of the host's stream.
struct StridedChunkOut : ChunkOutBase<uint16_t>
{
    static constexpr bool kBounds = true, kQuads = false;
    uint8_t* positions = nullptr;
    uint8_t* uvs = nullptr;
    uint8_t* colors = nullptr;
    size_t positionStride = 0, uvStride = 0, colorStride = 0;
    [[gnu::always_inline]] void Vertex(size_t v, const Vector3& p, const Vector2& uv, const Color32& c) const
    {
        Store(positions + v * positionStride, p);
        Store(uvs + v * uvStride, uv);
        Store(colors + v * colorStride, c);
    }
};

// The arrays of a vexoTileMeshData (its host finds the bounds itself).
struct ArrayChunkOut : ChunkOutBase<int32_t>
{
    static constexpr bool kBounds = false, kQuads = false;
    Vector3* positions = nullptr;
    Vector2* uvs = nullptr;
    Color32* colors = nullptr;
    [[gnu::always_inline]] void Vertex(size_t v, const Vector3& p, const Vector2& uv, const Color32& c) const
    {
        positions[v] = p;
        uvs[v] = uv;
        colors[v] = c;
    }
};

// The indices of a definition that reach its own vertices: those the chunk writes.
size_t DrawnIndexCount(const vexoSpriteDefinition& def)
{
    // Converting to unsigned turns a negative index into a huge one, so one comparison refuses
    // both ends of the range. The writer has to use the very same test, because the lists are
    // sized by this count and written without further checks.
    const size_t nv = def.positions.size();
    const int32_t* indices = def.indices.data();
    const size_t n = def.indices.size();
    size_t drawn = 0;
    for (size_t j = 0; j < n; ++j)
        drawn += static_cast<size_t>(static_cast<uint32_t>(indices[j])) < nv ? 1 : 0;
    return drawn;
}
} // namespace

void RenderMeshBuilder::BuildForChunk(vexoTileMap& map, SpriteChunk& chunk, ColorChunk* colorChunk, bool useColor, bool skipPrefabs,
                                      int /*baseX*/, int baseY)
{
    // Builds one chunk's mesh in two passes: the first sizes the vertices and index lists exactly,
    // the second writes them either straight into memory of the host or into arrays handed over
    // afterwards. Positions are relative to the chunk; baseY is needed just to tell odd map rows
    // from even ones.
    vexoTileMapHost& host = *map.host;
    vexoSpriteCollectionData* inst = map.SpriteCollectionInst();
    if (inst == nullptr)
        return;
    const vexoSpriteDefinition* first = inst->FirstValidDefinition();
    const bool recalculateNormals = first != nullptr && !first->normals.empty();
    const Color32 clear(useColor && map.colorChannel != nullptr ? map.colorChannel->clearColor : Color(1, 1, 1, 1));
    const size_t divX = static_cast<size_t>(map.partitionSizeX), divY = static_cast<size_t>(map.partitionSizeY);
    const size_t r = divX + 1;
    // Corner colours are used only if the chunk holds the full grid of them, since the blending
    // reads the next column and the next row. Otherwise every vertex gets the clear colour, which
    // is white for a layer that does not use colours.
    if (colorChunk == nullptr || colorChunk->colors.size() != r * (divY + 1))
        useColor = false;
    if (chunk.spriteIds.size() != divX * divY)
        return;
    int x0, x1, dx, y0, y1, dy;
    BuilderUtil::GetLoopOrder(map.data->sortMethod, map.partitionSizeX, map.partitionSizeY, x0, x1, dx, y0, y1, dy);
    const float xOffsetStep = map.data->tileType == vexoTileMapData::TileType::Isometric ? 0.5f : 0.0f;
    const Vector3 tileSize = map.data->tileSize;
    // Sizes and arrays in locals: the writes below through pointers would
    // otherwise make the compiler read them again for every tile.
    const vexoSpriteDefinition* const definitions = inst->spriteDefinitions.data();
    const size_t definitionCount = inst->spriteDefinitions.size();
    const int32_t* const prefabs = map.data->tilePrefabs.data();
    // A count of 0 switches the prefab test in `drawn` off without a second condition, so prefab
    // tiles are drawn as sprites when they are not to be skipped.
    const size_t prefabCount = skipPrefabs ? map.data->tilePrefabs.size() : 0;
    // The tile a raw value draws, or null: empty, past the collection (the
    // pass that writes counts those) or left to its prefab.
    auto drawn = [=](int32_t raw) -> const vexoSpriteDefinition*
    {
        if (raw == -1)
            return nullptr;
        const size_t tile = static_cast<size_t>(GetTileFromRawTile(raw));
        if (tile >= definitionCount || (tile < prefabCount && prefabs[tile] != 0))
            return nullptr;
        return &definitions[tile];
    };
    // The chunk's plain quads by tile, found on first use: -1 not yet
    // looked at, -2 not a plain quad, else the record's place.
    static std::vector<int32_t> s_TileQuadSlots;
    static std::vector<PlainQuad> s_TileQuads;
    std::vector<int32_t>& quadSlots = s_TileQuadSlots;
    std::vector<PlainQuad>& quads = s_TileQuads;
    // The records are made anew for each chunk: they contain the clear colour of this call, and
    // the tile numbers may belong to another collection next time. The buffers keep their memory.
    quadSlots.assign(definitionCount, -1);
    quads.clear();
    auto plainQuad = [&](size_t tile) -> int32_t
    {
        // The reference stays valid while the record is added below, because push_back can move
        // the elements of `quads` but not those of `quadSlots`.
        int32_t& slot = quadSlots[tile];
        if (slot != -1)
            return slot;
        const vexoSpriteDefinition& def = definitions[tile];
        const int32_t* indices = def.indices.data();
        // Joining the six indices with | tests them at once: values from 0 to 3 can only set the
        // two lowest bits, while a larger index sets a higher bit and a negative one the top bit.
        // So 0, 1, 2, 2, 1, 3 join to 3 and pass, and one index of 5 makes the result at least 5.
        if (!(def.positions.size() == 4 && def.uvs.size() >= 4 && def.indices.size() == 6 &&
              static_cast<uint32_t>(indices[0] | indices[1] | indices[2] | indices[3] | indices[4] | indices[5]) < 4u))
            return slot = -2;
        PlainQuad q;
        constexpr float kInfinity = std::numeric_limits<float>::infinity();
        q.lo = Vector3(kInfinity, kInfinity, kInfinity);
        q.hi = Vector3(-kInfinity, -kInfinity, -kInfinity);
        uint32_t clearBits;
        std::memcpy(&clearBits, &clear, sizeof(clearBits));
        for (int k = 0; k < 4; ++k)
        {
            const Vector3& p = q.positions[k] = def.positions[size_t(k)];
            const Vector2& uv = q.uvs[k] = def.uvs[size_t(k)];
            GrowBounds(q.lo, q.hi, p, p);
            // A tile's z: its place's (0) plus the vertex's, as the other paths add it.
            q.tails[k] = VertexTail{0.0f + p.z, clearBits, uv.x, uv.y};
        }
        // Index k goes to bits 16 * k of its word. The indices 0, 1, 2, 2, 1, 3 become
        // 0x0002000200010000 and 0x00030001.
        q.firstIndices = q.lastIndices = 0;
        for (int k = 0; k < 6; ++k)
        {
            q.indices[k] = indices[k];
            if (k < 4)
                q.firstIndices |= uint64_t(indices[k]) << (16 * k);
            else
                q.lastIndices |= uint32_t(indices[k]) << (16 * (k - 4));
        }
        // A negative material id goes to list 0. The counting pass and the general path of the
        // writer use the same rule, which keeps counts and writes together.
        q.list = static_cast<uint32_t>(std::max(def.materialId, 0));
        quads.push_back(q);
        return slot = static_cast<int32_t>(quads.size() - 1);
    };

    // A first pass counts each definition's tiles, and from those the
    // vertices and each material's indices exactly, so the second writes
    // them where they stay. Scratch kept from chunk to chunk (main thread only).
    static std::vector<uint32_t> s_TileChunkListSizes, s_TileChunkUses;
    std::vector<uint32_t>& listSizes = s_TileChunkListSizes;
    std::vector<uint32_t>& uses = s_TileChunkUses;
    listSizes.assign(std::max(inst->materials.size(), inst->materialInsts.size()), 0);
    uses.assign(definitionCount, 0);
    for (const int32_t raw : chunk.spriteIds)
        if (const vexoSpriteDefinition* def = drawn(raw))
            ++uses[static_cast<size_t>(def - definitions)];
    size_t vertexCount = 0;
    for (size_t tile = 0; tile < definitionCount; ++tile)
        if (const uint32_t n = uses[tile]; n != 0)
        {
            // Sizes follow from uses times the definition's own numbers: 100 tiles of one plain
            // quad add 400 vertices and 600 indices. Looking up the quad here also creates its
            // record, so that all records exist before the writer runs.
            const vexoSpriteDefinition& def = definitions[tile];
            vertexCount += n * def.positions.size();
            const size_t materialId = static_cast<size_t>(std::max(def.materialId, 0));
            // A definition may name a material id past the collection's lists. It still gets an
            // index list of its own, and the renderer is given a null material for it.
            if (materialId >= listSizes.size())
                listSizes.resize(materialId + 1, 0);
            listSizes[materialId] += n * (plainQuad(tile) >= 0 ? 6u : static_cast<uint32_t>(DrawnIndexCount(def)));
        }
    static std::vector<uint32_t> s_TileChunkCounts;
    static std::vector<size_t> s_TileChunkUsed;
    std::vector<uint32_t>& counts = s_TileChunkCounts;
    std::vector<size_t>& used = s_TileChunkUsed;
    counts.clear();
    used.clear();
    // Materials without indices are dropped, so submesh k belongs to material used[k] and has
    // counts[k] indices. Sizes of 600, 0 and 12 give counts 600, 12 and used 0, 2. Index lists and
    // renderer materials below both follow this order.
    for (size_t id = 0; id < listSizes.size(); ++id)
        if (listSizes[id] != 0)
        {
            counts.push_back(listSizes[id]);
            used.push_back(id);
        }
    if (chunk.mesh == 0 || !host.Exists(chunk.mesh))
        chunk.mesh = host.CreateMesh();

    // Writes the chunk into `out`; the bounds of the positions written into lo and hi.
    auto write = [&](const auto& out, Vector3& boundsMin, Vector3& boundsMax)
    {
        using Out = std::remove_cv_t<std::remove_reference_t<decltype(out)>>;
        auto** const outLists = out.lists;
        const int32_t* const ids = chunk.spriteIds.data();
        const Vector3 tileStep = tileSize;
        constexpr float kInfinity = std::numeric_limits<float>::infinity();
        Vector3 lo(kInfinity, kInfinity, kInfinity), hi(-kInfinity, -kInfinity, -kInfinity);
        const int32_t* const slots = quadSlots.data();
        // The pointer holds for the whole loop because the counting pass has already made the
        // records of all tiles drawn here, so the vector no longer grows. For the same reason a
        // slot of a drawn tile is never -1.
        const PlainQuad* const quadRecords = quads.data();
        // What the loop reads, in locals: the index stores below may alias anything.
        const auto drawnTile = drawn;
        const vexoSpriteDefinition* const firstDefinition = definitions;
        const int rowFirst = y0, rowEnd = y1, rowStep = dy, columnFirst = x0, columnEnd = x1, columnStep = dx, parity = baseY;
        const size_t rowLength = divX;
        const float isoStep = xOffsetStep;
        const bool coloured = useColor;
        const Color32 fill = clear;
        auto vertex = [&](size_t at, const Vector3& p, const Vector2& uv, const Color32& c)
        {
            out.Vertex(at, p, uv, c);
            if constexpr (Out::kBounds)
                GrowBounds(lo, hi, p, p);
        };
        size_t v = 0;
        int32_t base = 0;
        for (int y = rowFirst; y != rowEnd; y += rowStep)
            for (int x = columnFirst; x != columnEnd; x += columnStep)
            {
                const int32_t raw = ids[static_cast<size_t>(y) * rowLength + static_cast<size_t>(x)];
                const vexoSpriteDefinition* def = drawnTile(raw);
                if (def == nullptr)
                {
                    // A null definition has three causes: an empty tile, one left to its prefab
                    // and one past the collection. Only the last is counted, here and not in the
                    // first pass, so a tile is not counted twice.
                    if (raw != -1 && static_cast<size_t>(GetTileFromRawTile(raw)) >= definitionCount)
                        ++map.lastBuildBadTiles;
                    continue;
                }
                // The parity is that of the map row, not of the row in the chunk. With chunks 5
                // tiles high, the second row of chunks has baseY 5, so its local row 0 is map row
                // 5 and is shifted.
                const float xOffset = isoStep * float((y + parity) & 1);
                const Vector3 tilePos(tileStep.x * (float(x) + xOffset), tileStep.y * float(y), 0.0f);
                using IndexType = typename Out::IndexType;
                // Most tiles: a plain quad, neither flipped nor turned nor coloured.
                if ((raw & (vexoTileFlags_FlipX | vexoTileFlags_FlipY | vexoTileFlags_Rot90)) == 0 && !coloured)
                    if (const int32_t slot = slots[static_cast<size_t>(def - firstDefinition)]; slot >= 0)
                    {
                        const PlainQuad& q = quadRecords[static_cast<size_t>(slot)];
                        if constexpr (Out::kQuads)
                            out.Quad(v, tilePos.x, tilePos.y, q);
                        else
                            for (size_t k = 0; k < 4; ++k)
                                out.Vertex(v + k, tilePos + q.positions[k], q.uvs[k], fill);
                        // The quad's bounds moved with it are its vertices' (adding is monotonic).
                        if constexpr (Out::kBounds)
                            GrowBounds(lo, hi, tilePos + q.lo, tilePos + q.hi);
                        IndexType* list = outLists[q.list];
                        if constexpr (sizeof(IndexType) == 2)
                        {
                            // Four and two lanes at once: no lane carries, the mesh has under 2^16 vertices.
                            static_assert(std::endian::native == std::endian::little, "lane k is index k");
                            // Adds the number of the tile's first vertex to each 16-bit lane. With
                            // base 8 the words 0x0002000200010000 and 0x00030001 become
                            // 0x000A000A00090008 and 0x000B0009, that is the indices 8, 9, 10, 10,
                            // 9, 11.
                            const uint64_t first = q.firstIndices + uint64_t(base) * 0x0001000100010001ull;
                            const uint32_t last = q.lastIndices + uint32_t(base) * 0x00010001u;
                            std::memcpy(list, &first, sizeof(first));
                            std::memcpy(list + 4, &last, sizeof(last));
                        }
                        else
                            for (int k = 0; k < 6; ++k)
                                list[k] = IndexType(base + q.indices[k]);
                        outLists[q.list] = list + 6;
                        v += 4;
                        base += 4;
                        continue;
                    }
                // A single flip mirrors the sprite and so reverses the winding of its triangles;
                // the index list is then read backwards, which turns 0, 1, 2 into 2, 1, 0 and
                // restores the facing. Two flips amount to a half turn and, like rot90, leave the
                // winding alone.
                const bool flipX = (raw & vexoTileFlags_FlipX) != 0, flipY = (raw & vexoTileFlags_FlipY) != 0,
                           rot90 = (raw & vexoTileFlags_Rot90) != 0;
                const size_t nv = def->positions.size(), nuv = def->uvs.size();
                const Vector3* positions = def->positions.data();
                const Vector2* uvs = def->uvs.data();
                const int32_t* indices = def->indices.data();
                const size_t n = def->indices.size();
                // A reference to the array's own entry, so each store below also moves the write
                // position for the next tile of that material.
                IndexType*& list = outLists[static_cast<size_t>(std::max(def->materialId, 0))];
                for (size_t i = 0; i < nv; ++i)
                {
                    const Vector3 p = flipX || flipY || rot90 ? BuilderUtil::ApplySpriteVertexTileFlags(map, *def, positions[i], flipX, flipY, rot90)
                                                              : positions[i];
                    Color32 colour = clear;
                    if (useColor)
                    {
                        // Rows of corners are one longer than rows of tiles: in a chunk 32 wide,
                        // tile (3, 2) has id index 2 * 32 + 3 = 67 but corner index 2 * 33 + 3 =
                        // 69.
                        const size_t at = static_cast<size_t>(y) * r + static_cast<size_t>(x);
                        const Color c00 = colorChunk->colors[at], c10 = colorChunk->colors[at + 1], c01 = colorChunk->colors[at + r],
                                    c11 = colorChunk->colors[at + r + 1];
                        // Places the vertex within the tile so that the sprite's untrimmed centre
                        // falls on the middle, where all four corners weigh the same. The clamp
                        // gives parts that stick out the colour of the nearest edge. As p is
                        // already flipped and turned, the gradient stays fixed to the map whatever
                        // the tile's flags are.
                        const Vector3 u = p - def->UntrimmedCenter() + tileSize * 0.5f;
                        const float tx = std::clamp(u.x / tileSize.x, 0.0f, 1.0f), ty = std::clamp(u.y / tileSize.y, 0.0f, 1.0f);
                        colour = Color32(Color::Lerp(Color::Lerp(c00, c10, tx), Color::Lerp(c01, c11, tx), ty));
                    }
                    vertex(v + i, tilePos + p, i < nuv ? uvs[i] : Vector2(), colour);
                }
                v += nv;
                // An index past the sprite's own vertices would reach another tile's.
                if (flipX == flipY)
                    for (size_t j = 0; j < n; ++j)
                    {
                        if (static_cast<size_t>(static_cast<uint32_t>(indices[j])) < nv)
                            *list++ = IndexType(base + indices[j]);
                    }
                else
                    for (size_t j = n; j-- > 0;)
                    {
                        if (static_cast<size_t>(static_cast<uint32_t>(indices[j])) < nv)
                            *list++ = IndexType(base + indices[j]);
                    }
                base += static_cast<int32_t>(nv);
            }
        boundsMin = lo;
        boundsMax = hi;
    };

    // The host may decline the stream, in which case the arrays further down are used. They are
    // also used when no indices were counted, as there is then nothing to stream.
    vexoTileMeshStream stream;
    static std::vector<uint16_t*> s_TileChunkStreamLists;
    if (!counts.empty() && host.BeginMeshStream(chunk.mesh, static_cast<uint32_t>(vertexCount), counts, stream) &&
        stream.indices.size() == counts.size())
    {
        // Straight into the mesh: its lists by material id.
        std::vector<uint16_t*>& lists = s_TileChunkStreamLists;
        // Lists of materials without indices stay null. The writer does not store through them,
        // since it accepts the same indices that the first pass counted.
        lists.assign(listSizes.size(), nullptr);
        for (size_t k = 0; k < used.size(); ++k)
            lists[used[k]] = stream.indices[k];
        auto finish = [&](auto& out)
        {
            out.lists = lists.data();
            write(out, stream.boundsMin, stream.boundsMax);
        };
        // The fast layout is taken only if all three attributes share the 24-byte stride and
        // colour and uv lie at the expected distances from the position. Anything else goes
        // through separate pointers and strides.
        constexpr size_t kStride = InterleavedChunkOut::kStride;
        if (stream.positionStride == kStride && stream.uvStride == kStride && stream.colorStride == kStride &&
            stream.colors == stream.positions + InterleavedChunkOut::kColor && stream.uvs == stream.positions + InterleavedChunkOut::kUV)
        {
            InterleavedChunkOut out;
            out.vertices = stream.positions;
            finish(out);
        }
        else
        {
            StridedChunkOut out;
            out.positions = stream.positions;
            out.uvs = stream.uvs;
            out.colors = stream.colors;
            out.positionStride = stream.positionStride;
            out.uvStride = stream.uvStride;
            out.colorStride = stream.colorStride;
            finish(out);
        }
        stream.recalculateNormals = recalculateNormals;
        host.EndMeshStream(chunk.mesh, stream);
    }
    else
    {
        // The arrays a host without a stream takes, kept with their room
        // from chunk to chunk.
        static vexoTileMeshData s_TileChunkMesh;
        static std::vector<std::vector<int32_t>> s_TileChunkLists;
        static std::vector<int32_t*> s_TileChunkListEnds;
        vexoTileMeshData& mesh = s_TileChunkMesh;
        std::vector<std::vector<int32_t>>& indexLists = s_TileChunkLists;
        mesh.subMeshes.clear();
        mesh.recalculateNormals = recalculateNormals;
        mesh.vertices.resize(vertexCount);
        mesh.uvs.resize(vertexCount);
        mesh.colors.resize(vertexCount);
        if (indexLists.size() < listSizes.size())
            indexLists.resize(listSizes.size());
        std::vector<int32_t*>& listEnds = s_TileChunkListEnds;
        listEnds.assign(listSizes.size(), nullptr);
        for (size_t id = 0; id < listSizes.size(); ++id)
        {
            // The exact size is needed because the writer stores through raw pointers and does not
            // append. Resizing keeps the memory of earlier chunks.
            indexLists[id].resize(listSizes[id]);
            listEnds[id] = indexLists[id].data();
        }
        ArrayChunkOut out;
        out.lists = listEnds.data();
        out.positions = mesh.vertices.data();
        out.uvs = mesh.uvs.data();
        out.colors = mesh.colors.data();
        Vector3 unusedMin, unusedMax;
        write(out, unusedMin, unusedMax);
        for (const size_t id : used)
            mesh.subMeshes.push_back(std::move(indexLists[id]));
        host.SetMesh(chunk.mesh, mesh);
        // The lists go back to their slots with their room.
        for (size_t k = 0; k < used.size(); ++k)
            indexLists[used[k]] = std::move(mesh.subMeshes[k]);
        mesh.subMeshes.clear();
    }
    // The materials are listed in the order of the submeshes, so entry k colours submesh k.
    if (!used.empty() && chunk.gameObject != 0)
    {
        std::vector<VelkoEngine::Material*> materials;
        for (const size_t id : used)
            materials.push_back(id < inst->materialInsts.size() ? inst->materialInsts[id] : nullptr);
        host.SetRendererMaterials(chunk.gameObject, materials);
    }
    // Set again although CreateRenderData did so, because the mesh may have been missing and
    // created anew in this method.
    if (chunk.gameObject != 0)
        host.SetFilterMesh(chunk.gameObject, chunk.mesh);
}

// ---- colliders ----------------------------------------------------------------

namespace
{
bool IsSolid(vexoTileMap& map, vexoSpriteCollectionData* inst, int32_t raw, const vexoSpriteDefinition*& def)
{
    // Tiles past the collection are not counted here, as the mesh pass has already done that.
    // Tiles with a prefab are not solid, since the prefab stands in their place. The definition in
    // `def` may be set even when the answer is false.
    int32_t tile = -1;
    def = TileDefinition(map, inst, raw, tile, false);
    if (def == nullptr || TileHasPrefab(map, tile))
        return false;
    return def->colliderType == vexoSpriteDefinition::ColliderType::Box || def->colliderType == vexoSpriteDefinition::ColliderType::Mesh;
}

template <class Each> void ForSolidTiles(vexoTileMap& map, SpriteChunk& chunk, int baseY, Each&& each)
{
    // Calls `each` for the solid tiles with an offset relative to the chunk, shifted on odd
    // isometric rows exactly as in the mesh, so colliders and picture line up. The loop order is
    // fixed and does not follow the sort method, as it has no effect on what is solid.
    vexoSpriteCollectionData* inst = map.SpriteCollectionInst();
    const size_t divX = static_cast<size_t>(map.partitionSizeX), divY = static_cast<size_t>(map.partitionSizeY);
    if (inst == nullptr || chunk.spriteIds.size() != divX * divY)
        return;
    const bool iso = map.data->tileType == vexoTileMapData::TileType::Isometric;
    for (size_t y = 0; y < divY; ++y)
        for (size_t x = 0; x < divX; ++x)
        {
            const int32_t raw = chunk.spriteIds[y * divX + x];
            const vexoSpriteDefinition* def = nullptr;
            if (!IsSolid(map, inst, raw, def))
                continue;
            const float xOffset = iso ? 0.5f * float((int(y) + baseY) & 1) : 0.0f;
            const Vector2 offset(map.data->tileSize.x * (float(x) + xOffset), map.data->tileSize.y * float(y));
            each(*def, raw, offset, (raw & vexoTileFlags_FlipX) != 0, (raw & vexoTileFlags_FlipY) != 0, (raw & vexoTileFlags_Rot90) != 0);
        }
}

// An exact, total order on coordinates (NaN last) for sorting: the weld
// comparison's tolerance is not transitive, and std::sort under it is
// undefined for chains of points less than the tolerance apart.
bool ExactLess(float a, float b)
{
    const bool nanA = std::isnan(a), nanB = std::isnan(b);
    if (nanA || nanB)
        return !nanA && nanB;
    return a < b;
}

bool ExactLess(const Vector2& a, const Vector2& b)
{
    // The x values are passed over only if neither is less than the other, which holds for equal
    // numbers and also for two NaNs; then y decides.
    if (ExactLess(a.x, b.x) || ExactLess(b.x, a.x))
        return ExactLess(a.x, b.x);
    return ExactLess(a.y, b.y);
}

bool ExactLess(const Vector3& a, const Vector3& b)
{
    if (ExactLess(a.x, b.x) || ExactLess(b.x, a.x))
        return ExactLess(a.x, b.x);
    if (ExactLess(a.y, b.y) || ExactLess(b.y, a.y))
        return ExactLess(a.y, b.y);
    return ExactLess(a.z, b.z);
}

// Sorts by exact coordinates, then welds each point to the first kept point
// within tolerance; kept points come in x order, so the search back stops at
// the first one more than the tolerance to the left.
template <class Compare, class Point> void WeldPoints(std::vector<Point>& points, std::vector<int32_t>& indices, Compare&& compare)
{
    // Must be the tolerance of the comparison passed in, as it ends the search. For points with
    // equal y at x 0, 0.008 and 0.016, the second joins the first, while the third is too far from
    // the kept point at 0 and is kept itself, so a chain of close points does not collapse into
    // one.
    constexpr float kTolerance = 0.01f;
    std::vector<int32_t> order(points.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](int32_t a, int32_t b) { return ExactLess(points[size_t(a)], points[size_t(b)]); });
    std::vector<Point> out;
    std::vector<int32_t> remap(points.size(), 0);
    for (int32_t i : order)
    {
        const Point& p = points[size_t(i)];
        int32_t found = -1;
        for (size_t k = out.size(); k-- > 0;)
        {
            // Written with a negation so that a NaN difference ends the search too: points with a
            // NaN x are kept separately. Otherwise the search goes on after a match, which makes
            // the earliest kept point win.
            if (!(p.x - out[k].x <= kTolerance))
                break;
            if (compare(p, out[k]) == 0)
                found = static_cast<int32_t>(k);
        }
        if (found < 0)
        {
            out.push_back(p);
            found = static_cast<int32_t>(out.size()) - 1;
        }
        // Filed under the point's original number, as the index list still uses the numbers from
        // before sorting. Indices outside the points are left untouched further down.
        remap[size_t(i)] = found;
    }
    for (int32_t& index : indices)
        if (index >= 0 && static_cast<size_t>(index) < remap.size())
            index = remap[static_cast<size_t>(index)];
    points = std::move(out);
}

// Shapes of `size` indices that occur twice cancel in pairs; the rest keep
// their input order of indices, in sorted order of shapes.
void CancelDuplicates(std::vector<int32_t>& indices, size_t size, int (*compareShapes)(const int32_t* a, const int32_t* b))
{
    // A side shared by two neighbouring tiles appears once for each of them and lies inside the
    // solid area, so removing both leaves the outline. Of three equal shapes one remains, because
    // they are taken off in pairs. Indices left over after the last whole shape are dropped.
    const size_t count = indices.size() / size;
    // The sorted copy serves the comparison alone: edges 1-2 and 2-1 both become 1, 2 and are
    // found equal. The output is taken from the original indices, so the direction or winding of
    // what remains is kept.
    std::vector<int32_t> sorted(indices.begin(), indices.begin() + static_cast<std::ptrdiff_t>(count * size));
    for (size_t s = 0; s < count; ++s)
        std::sort(sorted.begin() + static_cast<std::ptrdiff_t>(s * size), sorted.begin() + static_cast<std::ptrdiff_t>((s + 1) * size));
    std::vector<size_t> order(count);
    std::iota(order.begin(), order.end(), size_t(0));
    auto compare = [&](size_t a, size_t b) { return compareShapes(&sorted[a * size], &sorted[b * size]); };
    std::sort(order.begin(), order.end(), [&](size_t a, size_t b) { return compare(a, b) < 0; });
    std::vector<int32_t> out;
    for (size_t i = 0; i < count; ++i)
    {
        if (i + 1 < count && compare(order[i], order[i + 1]) == 0)
        {
            ++i;
            continue;
        }
        for (size_t k = 0; k < size; ++k)
            out.push_back(indices[order[i] * size + k]);
    }
    indices = std::move(out);
}

// Two shapes of n sorted indices: the first differing entry decides.
int CompareSortedShapes(const int32_t* a, const int32_t* b, size_t n)
{
    for (size_t k = 0; k < n; ++k)
        if (a[k] != b[k])
            return a[k] < b[k] ? -1 : 1;
    return 0;
}

int WeldSign(float d)
{
    return d < 0.0f ? -1 : 1;
}
} // namespace

namespace
{
// The changed chunks with tiles of every layer that wants colliders.
template <class Each> void ForColliderChunks(vexoTileMap& map, bool forceBuild, Each&& each)
{
    for (size_t i = 0; i < map.layers->size(); ++i)
    {
        Layer& layer = (*map.layers)[i];
        const LayerInfo* info = InfoOf(map, i);
        if (layer.IsEmpty() || info == nullptr || !info->generateCollider)
            continue;
        for (int cellY = 0; cellY < layer.numRows; ++cellY)
            for (int cellX = 0; cellX < layer.numColumns; ++cellX)
            {
                SpriteChunk* chunk = layer.GetChunk(cellX, cellY);
                // Chunks without tiles need no work here: CreateRenderData has already dealt with
                // their objects in the same build.
                if (chunk != nullptr && (forceBuild || chunk->dirty) && !chunk->IsEmpty())
                    each(*chunk, *info, cellX * layer.divX, cellY * layer.divY);
            }
    }
}
} // namespace

// The material is set after each chunk's build, because that call may create the collider or
// remove it.
void ColliderBuilder3D::Build(vexoTileMap& map, bool forceBuild)
{
    ForColliderChunks(map, forceBuild, [&](SpriteChunk& chunk, const LayerInfo& info, int baseX, int baseY) {
        BuildForChunk(map, chunk, baseX, baseY);
        if (chunk.meshCollider != 0)
            map.host->SetMeshColliderMaterial(chunk.meshCollider, info.physicMaterial);
    });
}

void ColliderBuilder3D::BuildLocalMeshForChunk(vexoTileMap& map, SpriteChunk& chunk, int, int baseY, std::vector<Vector3>& vertices,
                                               std::vector<int32_t>& indices)
{
    // Corner k of the box has its upper x if bit 2 is set, its upper y for bit 4 and its upper z
    // for bit 1. The eight triangles cover the four sides and leave out the two faces along z. For
    // unflipped boxes, opposite sides are split along the same diagonal, so the touching sides of
    // equal neighbours cancel; a change to one side needs the same change to its opposite.
    static const int32_t kBoxTriangles[24] = {2, 1, 0, 3, 1, 2, 4, 5, 6, 6, 5, 7, 6, 7, 3, 6, 3, 2, 1, 5, 4, 0, 1, 4};
    ForSolidTiles(map, chunk, baseY, [&](const vexoSpriteDefinition& def, int32_t, Vector2 offset, bool flipX, bool flipY, bool rot90) {
        const int32_t base = static_cast<int32_t>(vertices.size());
        const bool mirrored = flipX != flipY;
        auto add = [&](const Vector3& p) {
            // Flips and turns act about the tile's centre in its own coordinates, so they have to
            // be applied before the offset in the chunk is added.
            Vector3 v = BuilderUtil::ApplySpriteVertexTileFlags(map, def, p, flipX, flipY, rot90);
            vertices.push_back(Vector3(v.x + offset.x, v.y + offset.y, v.z));
        };
        if (def.colliderType == vexoSpriteDefinition::ColliderType::Box)
        {
            if (def.colliderVertices.size() < 2)
                return;
            // A box is stored as centre and half size: centre (0.5, 0.5, 0) with half size (0.5,
            // 0.5, 1) reaches from (0, 0, -1) to (1, 1, 1). The check above therefore needs both
            // entries.
            const Vector3 mn = def.colliderVertices[0] - def.colliderVertices[1], mx = def.colliderVertices[0] + def.colliderVertices[1];
            add(Vector3(mn.x, mn.y, mn.z));
            add(Vector3(mn.x, mn.y, mx.z));
            add(Vector3(mx.x, mn.y, mn.z));
            add(Vector3(mx.x, mn.y, mx.z));
            add(Vector3(mn.x, mx.y, mn.z));
            add(Vector3(mn.x, mx.y, mx.z));
            add(Vector3(mx.x, mx.y, mn.z));
            add(Vector3(mx.x, mx.y, mx.z));
            for (int k = 0; k < 24; ++k)
                indices.push_back(base + kBoxTriangles[mirrored ? 23 - k : k]);
        }
        else
        {
            for (const Vector3& p : def.colliderVertices)
                add(p);
            // Cut to whole triangles, which also matters for the backward reading of mirrored
            // tiles: starting at a multiple of three keeps the corners of a triangle together.
            const size_t n = def.colliderIndicesFwd.size() - def.colliderIndicesFwd.size() % 3;
            for (size_t k = 0; k < n; ++k)
            {
                const int32_t index = def.colliderIndicesFwd[mirrored ? n - 1 - k : k];
                // An index outside the definition's vertices is replaced by its first vertex and
                // not skipped, as leaving one out would shift all the triangles that follow.
                indices.push_back(index >= 0 && static_cast<size_t>(index) < def.colliderVertices.size() ? base + index : base);
            }
        }
    });
}

int ColliderBuilder3D::CompareWeldVertices(const Vector3& a, const Vector3& b)
{
    if (int inPlane = ColliderBuilder2D::CompareWeldVertices(Vector2(a.x, a.y), Vector2(b.x, b.y)); inPlane != 0)
        return inPlane;
    if (std::fabs(a.z - b.z) > 0.01f)
        return WeldSign(a.z - b.z);
    return 0;
}

void ColliderBuilder3D::WeldVertices(std::vector<Vector3>& vertices, std::vector<int32_t>& indices)
{
    WeldPoints(vertices, indices, CompareWeldVertices);
}

int ColliderBuilder3D::CompareDuplicateFaces(const int32_t* a, const int32_t* b)
{
    return CompareSortedShapes(a, b, 3);
}

void ColliderBuilder3D::RemoveDuplicateFaces(std::vector<int32_t>& indices)
{
    CancelDuplicates(indices, 3, &CompareDuplicateFaces);
}

void ColliderBuilder3D::BuildForChunk(vexoTileMap& map, SpriteChunk& chunk, int baseX, int baseY)
{
    vexoTileMapHost& host = *map.host;
    std::vector<Vector3> vertices;
    std::vector<int32_t> indices;
    BuildLocalMeshForChunk(map, chunk, baseX, baseY, vertices, indices);
    // Welding has to come first: duplicates are found by index, and the corners of neighbouring
    // tiles share a number only once they are welded. Up to two triangles are left as they are.
    if (indices.size() > 6)
    {
        WeldVertices(vertices, indices);
        RemoveDuplicateFaces(indices);
    }
    // Removes what a build with 2D physics left behind, so a chunk does not keep both kinds of
    // collider.
    for (int32_t edge : chunk.edgeColliders)
        if (edge != 0 && host.Exists(edge))
            host.DestroyImmediate(edge);
    chunk.edgeColliders.clear();
    if (vertices.empty())
    {
        chunk.DestroyColliderData(map);
        return;
    }
    if (chunk.colliderMesh != 0 && host.Exists(chunk.colliderMesh))
        host.DestroyImmediate(chunk.colliderMesh);
    chunk.colliderMesh = 0;
    if (chunk.meshCollider == 0 || !host.Exists(chunk.meshCollider))
    {
        // A collider already on the object is adopted before a new one is added, so a lost handle
        // does not lead to a second component.
        chunk.meshCollider = host.FindMeshCollider(chunk.gameObject);
        if (chunk.meshCollider == 0)
            chunk.meshCollider = host.AddMeshCollider(chunk.gameObject);
    }
    chunk.colliderMesh = host.CreateMesh();
    host.SetColliderMesh(chunk.colliderMesh, vertices, indices);
    if (chunk.meshCollider != 0)
        host.SetMeshColliderMesh(chunk.meshCollider, chunk.colliderMesh);
}

void ColliderBuilder2D::Build(vexoTileMap& map, bool forceBuild)
{
    ForColliderChunks(map, forceBuild, [&](SpriteChunk& chunk, const LayerInfo& info, int baseX, int baseY) {
        BuildForChunk(map, chunk, baseX, baseY);
        for (int32_t edge : chunk.edgeColliders)
            if (edge != 0 && map.host->Exists(edge))
                map.host->SetEdgeMaterial(edge, info.physicsMaterial2D);
    });
}

void ColliderBuilder2D::BuildLocalMeshForChunk(vexoTileMap& map, SpriteChunk& chunk, int, int baseY, std::vector<Vector2>& vertices,
                                               std::vector<int32_t>& indices)
{
    // Both tables outline the corners added below, the first counter-clockwise and the second the
    // other way. A mirrored tile uses the second, so that after the flip its outline runs the same
    // way as its neighbours'. MergeEdges depends on this, because it joins the end of one edge to
    // the start of the next.
    static const int32_t kForward[8] = {0, 1, 1, 2, 2, 3, 3, 0};
    static const int32_t kBackward[8] = {0, 3, 3, 2, 2, 1, 1, 0};
    ForSolidTiles(map, chunk, baseY, [&](const vexoSpriteDefinition& def, int32_t, Vector2 offset, bool flipX, bool flipY, bool rot90) {
        const bool mirrored = flipX != flipY;
        auto add = [&](const Vector2& p) {
            Vector2 v = BuilderUtil::ApplySpriteVertexTileFlags(map, def, p, flipX, flipY, rot90);
            vertices.push_back(Vector2(v.x + offset.x, v.y + offset.y));
        };
        if (def.colliderType == vexoSpriteDefinition::ColliderType::Box)
        {
            if (def.colliderVertices.size() < 2)
                return;
            const int32_t base = static_cast<int32_t>(vertices.size());
            const Vector3 mn = def.colliderVertices[0] - def.colliderVertices[1], mx = def.colliderVertices[0] + def.colliderVertices[1];
            add(Vector2(mn.x, mn.y));
            add(Vector2(mx.x, mn.y));
            add(Vector2(mx.x, mx.y));
            add(Vector2(mn.x, mx.y));
            for (int k = 0; k < 8; ++k)
                indices.push_back(base + (mirrored ? kBackward[k] : kForward[k]));
            return;
        }
        // Edge chains are open: n points give n - 1 edges, and a single point gives none. For
        // mirrored tiles the order of the edges and the direction of each are reversed.
        for (const vexoCollider2DData& chain : def.edgeCollider2D)
        {
            const int32_t base = static_cast<int32_t>(vertices.size());
            const int32_t n = static_cast<int32_t>(chain.points.size());
            for (const Vector2& p : chain.points)
                add(p);
            if (!mirrored)
                for (int32_t i = 0; i + 1 < n; ++i)
                    indices.insert(indices.end(), {base + i, base + i + 1});
            else
                for (int32_t i = n - 2; i >= 0; --i)
                    indices.insert(indices.end(), {base + i + 1, base + i});
        }
        // Polygons are closed, so n points give n edges and the remainder leads from the last back
        // to the first. Three points give 0-1, 1-2, 2-0, or 0-2, 2-1, 1-0 when mirrored.
        for (const vexoCollider2DData& loop : def.polygonCollider2D)
        {
            const int32_t base = static_cast<int32_t>(vertices.size());
            const int32_t n = static_cast<int32_t>(loop.points.size());
            for (const Vector2& p : loop.points)
                add(p);
            if (!mirrored)
                for (int32_t i = 0; i < n; ++i)
                    indices.insert(indices.end(), {base + i, base + (i + 1) % n});
            else
                for (int32_t k = n; k >= 1; --k)
                    indices.insert(indices.end(), {base + k % n, base + k - 1});
        }
    });
}

int ColliderBuilder2D::CompareWeldVertices(const Vector2& a, const Vector2& b)
{
    if (std::fabs(a.x - b.x) > 0.01f)
        return WeldSign(a.x - b.x);
    if (std::fabs(a.y - b.y) > 0.01f)
        return WeldSign(a.y - b.y);
    return 0;
}

void ColliderBuilder2D::WeldVertices(std::vector<Vector2>& vertices, std::vector<int32_t>& indices)
{
    WeldPoints(vertices, indices, CompareWeldVertices);
}

int ColliderBuilder2D::CompareDuplicateFaces(const int32_t* a, const int32_t* b)
{
    return CompareSortedShapes(a, b, 2);
}

void ColliderBuilder2D::RemoveDuplicateEdges(std::vector<int32_t>& indices)
{
    CancelDuplicates(indices, 2, &CompareDuplicateFaces);
}

// Chains directed edges into polylines by matching the index at the end of one with the start of
// another, and drops points in the middle of straight runs. Two unit boxes side by side leave six
// edges after the shared one cancels; they become one closed line of five points: (0, 1), (0, 0),
// (2, 0), (2, 1) and (0, 1) again.
std::vector<std::vector<Vector2>> ColliderBuilder2D::MergeEdges(const std::vector<Vector2>& vertices, const std::vector<int32_t>& edges)
{
    std::vector<std::vector<Vector2>> polylines;
    const size_t count = edges.size() / 2;
    std::vector<bool> taken(count, false);
    auto point = [&](int32_t index) {
        return index >= 0 && static_cast<size_t>(index) < vertices.size() ? vertices[static_cast<size_t>(index)] : Vector2();
    };
    auto direction = [&](size_t edge) {
        Vector2 d = point(edges[edge * 2 + 1]) - point(edges[edge * 2]);
        const float length = std::sqrt(d.x * d.x + d.y * d.y);
        // An edge without length gets a zero direction. Its product with any other direction is 0,
        // so it is never taken for a straight continuation.
        return length > 0.0f ? Vector2(d.x / length, d.y / length) : Vector2();
    };
    for (size_t first = 0; first < count; ++first)
    {
        if (taken[first])
            continue;
        taken[first] = true;
        std::vector<Vector2> line{point(edges[first * 2]), point(edges[first * 2 + 1])};
        int32_t end = edges[first * 2 + 1];
        Vector2 current = direction(first);
        for (bool grew = true; grew;)
        {
            grew = false;
            // Edges up to `first` are all taken by now, so the search can start after it. After
            // each hit it begins again from there, since the next edge of the line may come
            // earlier in the list.
            for (size_t e = first + 1; e < count; ++e)
                if (!taken[e] && edges[e * 2] == end)
                {
                    // Directions have length 1, so the product is the cosine of the turn; above
                    // 0.999 the turn is under about 2.6 degrees and the joint is removed. The
                    // line's first point is never dropped, even where a closed outline runs
                    // straight through it.
                    const Vector2 d = direction(e);
                    if (d.x * current.x + d.y * current.y > 0.999f)
                        line.pop_back();
                    line.push_back(point(edges[e * 2 + 1]));
                    taken[e] = true;
                    end = edges[e * 2 + 1];
                    current = d;
                    grew = true;
                    break;
                }
        }
        polylines.push_back(std::move(line));
    }
    return polylines;
}

void ColliderBuilder2D::BuildForChunk(vexoTileMap& map, SpriteChunk& chunk, int baseX, int baseY)
{
    vexoTileMapHost& host = *map.host;
    std::vector<Vector2> vertices;
    std::vector<int32_t> indices;
    BuildLocalMeshForChunk(map, chunk, baseX, baseY, vertices, indices);
    // With more than two edges, corners are welded and inner edges cancelled, in that order, as
    // both the cancelling and the merging go by index.
    if (indices.size() > 4)
    {
        WeldVertices(vertices, indices);
        RemoveDuplicateEdges(indices);
    }
    const std::vector<std::vector<Vector2>> polylines = MergeEdges(vertices, indices);
    // A mesh collider here comes from a build with 3D physics and must not stay beside the edges.
    if (chunk.meshCollider != 0 && host.Exists(chunk.meshCollider))
        host.DestroyImmediate(chunk.meshCollider);
    chunk.meshCollider = 0;
    if (polylines.empty())
    {
        for (int32_t edge : chunk.edgeColliders)
            if (edge != 0 && host.Exists(edge))
                host.DestroyImmediate(edge);
        chunk.edgeColliders.clear();
        return;
    }
    const size_t m = polylines.size();
    // The components are matched to the polylines by position: surplus ones are destroyed, those
    // that vanished are replaced and missing ones added, so that slot i takes polyline i. Existing
    // components are reused rather than made again.
    for (size_t i = m; i < chunk.edgeColliders.size(); ++i)
        if (chunk.edgeColliders[i] != 0 && host.Exists(chunk.edgeColliders[i]))
            host.DestroyImmediate(chunk.edgeColliders[i]);
    if (chunk.edgeColliders.size() > m)
        chunk.edgeColliders.resize(m);
    for (int32_t& edge : chunk.edgeColliders)
        if (edge == 0 || !host.Exists(edge))
            edge = host.AddEdgeCollider(chunk.gameObject);
    while (chunk.edgeColliders.size() < m)
        chunk.edgeColliders.push_back(host.AddEdgeCollider(chunk.gameObject));
    for (size_t i = 0; i < m; ++i)
        if (chunk.edgeColliders[i] != 0)
            host.SetEdgePoints(chunk.edgeColliders[i], polylines[i]);
}

// ---- prefabs ------------------------------------------------------------------

void BuilderUtil::HideTileMapPrefabs(vexoTileMap& map)
{
    vexoTileMapHost& host = *map.host;
    if (map.renderData == 0 || !host.Exists(map.renderData) || map.layers == nullptr)
        return;
    if (map.prefabsRoot == 0 || !host.Exists(map.prefabsRoot))
    {
        map.prefabsRoot = host.CreateGameObject("Prefabs");
        host.SetParent(map.prefabsRoot, map.renderData);
        host.Place(map.prefabsRoot, Vector3());
    }
    // A record is kept if its instance is still below a chunk, or if the tile at its position
    // still has a prefab. All others are forgotten, so the list does not carry instances for tiles
    // that were changed.
    std::vector<bool> keep(map.tilePrefabsList.size(), false);
    for (Layer& layer : *map.layers)
        for (auto& chunk : layer.spriteChannel.chunks)
            if (chunk != nullptr && chunk->gameObject != 0 && host.Exists(chunk->gameObject))
                for (int32_t child : host.Children(chunk->gameObject))
                    for (size_t i = 0; i < map.tilePrefabsList.size(); ++i)
                        if (map.tilePrefabsList[i].instance == child)
                        {
                            keep[i] = true;
                            break;
                        }
    std::vector<int32_t> xs, ys, ls, instances;
    for (size_t i = 0; i < map.tilePrefabsList.size(); ++i)
    {
        const vexoTileMap::TilemapPrefabInstance& item = map.tilePrefabsList[i];
        // The bounds are tested before the tile is read; a record outside the map can be kept only
        // by being found below a chunk.
        if (!keep[i] && item.x >= 0 && item.x < map.width && item.y >= 0 && item.y < map.height)
            keep[i] = TileHasPrefab(map, map.GetTile(item.x, item.y, item.layer));
        if (!keep[i])
            continue;
        xs.push_back(item.x);
        ys.push_back(item.y);
        ls.push_back(item.layer);
        instances.push_back(item.instance);
        // A record whose instance is gone is not moved; spawning makes a new one.
        if (item.instance != 0 && host.Exists(item.instance))
            host.SetParent(item.instance, map.prefabsRoot);
    }
    // The list is replaced after the loop because `item` refers to its elements while the loop
    // runs.
    map.SetTilePrefabsList(xs, ys, ls, instances);
}

int32_t BuilderUtil::GetExistingTilePrefabInstance(vexoTileMap& map, int x, int y, int layer)
{
    // Looks for the record of this map position, and a handle it returns may belong to an object
    // that is already gone, so the caller checks that it exists.
    for (const vexoTileMap::TilemapPrefabInstance& item : map.tilePrefabsList)
        if (item.x == x && item.y == y && item.layer == layer)
            return item.instance;
    return 0;
}

void BuilderUtil::SpawnPrefabs(vexoTileMap& map, bool forceBuild)
{
    TilePrefabsX.clear();
    TilePrefabsY.clear();
    TilePrefabsLayer.clear();
    TilePrefabsInstance.clear();
    // Counts the placed tiles of each prefab over all layers and chunks of this build, to number
    // the names of new instances.
    std::vector<int> prefabCounts(map.data->tilePrefabs.size(), 0);
    // A tile set without prefabs places nothing: no tile need be looked at.
    const std::vector<int32_t>& prefabs = map.data->tilePrefabs;
    const bool anyPrefab = std::any_of(prefabs.begin(), prefabs.end(), [](int32_t prefab) { return prefab != 0; });
    for (size_t i = 0; i < map.layers->size(); ++i)
    {
        Layer& layer = (*map.layers)[i];
        const LayerInfo* info = InfoOf(map, i);
        if (layer.IsEmpty() || info == nullptr || info->skipMeshGeneration)
            continue;
        for (int cellY = 0; cellY < layer.numRows; ++cellY)
            for (int cellX = 0; cellX < layer.numColumns; ++cellX)
            {
                SpriteChunk* chunk = layer.GetChunk(cellX, cellY);
                if (anyPrefab && chunk != nullptr && !chunk->IsEmpty() && (chunk->dirty || forceBuild))
                    SpawnPrefabsForChunk(map, *chunk, cellX * layer.divX, cellY * layer.divY, static_cast<int>(i), prefabCounts);
            }
    }
    // The old list must stay in place until all chunks are done, as the search for reusable
    // instances reads it; that is why the new entries are gathered in the static lists.
    map.SetTilePrefabsList(TilePrefabsX, TilePrefabsY, TilePrefabsLayer, TilePrefabsInstance);
}

void BuilderUtil::SpawnPrefabsForChunk(vexoTileMap& map, SpriteChunk& chunk, int baseX, int baseY, int layer, std::vector<int>& prefabCounts)
{
    vexoTileMapHost& host = *map.host;
    const size_t divX = static_cast<size_t>(map.partitionSizeX), divY = static_cast<size_t>(map.partitionSizeY);
    if (chunk.spriteIds.size() != divX * divY)
        return;
    const float xOffsetStep = map.data->tileType == vexoTileMapData::TileType::Isometric ? 0.5f : 0.0f;
    const std::vector<int32_t>& prefabs = map.data->tilePrefabs;
    for (size_t y = 0; y < divY; ++y)
        for (size_t x = 0; x < divX; ++x)
        {
            const int32_t raw = chunk.spriteIds[y * divX + x];
            if (raw == -1)
                continue;
            const int32_t tile = raw & Layer::tileMask;
            if (static_cast<size_t>(tile) >= prefabs.size() || prefabs[static_cast<size_t>(tile)] == 0)
                continue;
            if (static_cast<size_t>(tile) < prefabCounts.size())
                prefabCounts[static_cast<size_t>(tile)] += 1;
            const int32_t prefab = prefabs[static_cast<size_t>(tile)];
            // Records use map coordinates, whereas the position further down uses the coordinates
            // in the chunk, because the instance becomes a child of the chunk object.
            const int tx = baseX + static_cast<int>(x), ty = baseY + static_cast<int>(y);
            int32_t instance = GetExistingTilePrefabInstance(map, tx, ty, layer);
            const bool reused = instance != 0 && host.Exists(instance);
            // An instance that still exists is taken over along with any changes made to it;
            // otherwise a new one is made. If the prefab itself is gone the result is 0 and the
            // tile stays without an instance.
            if (!reused)
                instance = host.Exists(prefab) ? host.Instantiate(prefab) : 0;
            if (instance == 0)
                continue;
            Vector3 pos(map.data->tileSize.x * (float(x) + xOffsetStep * float((int(y) + baseY) & 1)), map.data->tileSize.y * float(y), 0.0f);
            const TileInfo* info = map.data->GetTileInfoForSprite(tile);
            if (info != nullptr && info->enablePrefabOffset)
                pos = pos + host.Position(prefab);
            // Only new instances are named, but reused ones are counted too, so a third tile with
            // the prefab Tree becomes Tree 3 even if the first two were taken over.
            if (!reused)
                host.SetName(instance, host.Name(prefab) + " " + std::to_string(prefabCounts[static_cast<size_t>(tile)]));
            // The parent is set before the position, because a local position is relative to the
            // parent. For a reused instance this also brings it back from the prefabs root.
            host.SetParent(instance, chunk.gameObject);
            host.SetLocalPosition(instance, pos);
            TilePrefabsX.push_back(tx);
            TilePrefabsY.push_back(ty);
            TilePrefabsLayer.push_back(layer);
            TilePrefabsInstance.push_back(instance);
        }
}
} // namespace vexoRuntime::TileMap
} // namespace VexoKit
