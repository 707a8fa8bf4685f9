// Tile maps as a scene stores them: the map's sizes (width, height, chunk
// sides), its settings' tile size, origin, kind and layers, the layers'
// stored chunks of tiles and the colour channel's chunks of corners, read
// into a map the way its component reads them (sizes checked, then the
// stored layers and colours). The map is then built into chunk meshes and
// colliders over a recording host, asked for tiles and colours at positions
// and painted. The input is the stored map in the form below; the seeds are
// the kit demo's tile map as the content builder reads it from
// content/kits/sprite/demo.content, and its neighbours in size.
//
//   int32 width, height, partitionSizeX, partitionSizeY
//   float tileSize.x, tileSize.y, tileOrigin.x, tileOrigin.y
//   uint8 tileType, sortMethod, layer count (at most 4), flags
//         (1: a colour channel, 2: in edit mode, 4: layers make colliders)
//   per layer: int32 hash, width, height, divX, divY; uint8 has chunks;
//              uint16 chunks, each: uint32 count, then the tiles
//   colour channel: float clear r, g, b, a; uint16 chunks, each: uint32 count, then the corners
//   then until the end: float x, y, int32 tile (a query and a paint)
#include <cmath>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "kits/sprite/tilemap/vexoTileMap.h"
#include "kits/sprite/vexoKitLog.h"
#include "kits/sprite/vexoRecipes.h"
#include "tests/fuzz/FuzzSupport.h"
#include "tools/content/ContentDescription.h"

using namespace VexoKit;

namespace
{
vexoSpriteCollectionData s_Collection;
const int64_t kMostBuiltChunks = 4096;

// Engine objects as numbers, with what the map asks back.
struct CountingHost final : vexoTileMapHost
{
    std::map<int32_t, int32_t> parents;
    std::map<int32_t, std::set<int32_t>> children;
    int32_t next = 1;
    size_t vertices = 0;

    int32_t Make()
    {
        parents[++next] = 0;
        return next;
    }
    bool Exists(int32_t id) override { return parents.count(id) != 0; }
    void DestroyImmediate(int32_t id) override
    {
        auto parent = parents.find(id);
        if (parent == parents.end())
            return;
        if (auto siblings = children.find(parent->second); siblings != children.end())
            siblings->second.erase(id);
        parents.erase(parent);
        auto below = children.find(id);
        if (below == children.end())
            return;
        const std::set<int32_t> owned = std::move(below->second);
        children.erase(below);
        for (int32_t child : owned)
            DestroyImmediate(child);
    }
    std::string MapName() override { return "Fuzz Map"; }
    Vector3 MapWorldPosition() override { return Vector3(0.25f, 2.75f, 0); }
    Matrix4x4 MapWorldToLocal() override { return Matrix4x4::identity(); }
    Matrix4x4 MapLocalToWorld() override { return Matrix4x4::identity(); }
    int32_t CreateGameObject(const std::string&) override { return Make(); }
    std::string Name(int32_t) override { return "chunk"; }
    void SetName(int32_t, const std::string&) override {}
    void SetParent(int32_t id, int32_t parent) override
    {
        if (!Exists(id))
            return;
        children[parents[id]].erase(id);
        parents[id] = parent;
        children[parent].insert(id);
    }
    void SetWorldPosition(int32_t, const Vector3&) override {}
    void Place(int32_t, const Vector3&) override {}
    void SetLocalPosition(int32_t, const Vector3&) override {}
    Vector3 Position(int32_t) override { return Vector3(); }
    void SetObjectLayer(int32_t, int32_t) override {}
    bool ActiveSelf(int32_t) override { return true; }
    void SetActive(int32_t, bool) override {}
    std::vector<int32_t> Children(int32_t id) override
    {
        auto below = children.find(id);
        return below != children.end() ? std::vector<int32_t>(below->second.begin(), below->second.end()) : std::vector<int32_t>{};
    }
    int32_t Instantiate(int32_t prefab) override { return prefab != 0 ? Make() : 0; }
    void AddMeshFilterAndRenderer(int32_t) override {}
    int32_t CreateMesh() override { return Make(); }
    void ClearMesh(int32_t) override {}
    void SetMesh(int32_t, const vexoTileMeshData& data) override { vertices += data.vertices.size(); }
    void SetFilterMesh(int32_t, int32_t) override {}
    void SetRendererMaterials(int32_t, const std::vector<VelkoEngine::Material*>&) override {}
    void SetSorting(int32_t, const std::string&, int32_t) override {}
    int32_t FindMeshCollider(int32_t) override { return 0; }
    int32_t AddMeshCollider(int32_t) override { return Make(); }
    int32_t MeshColliderSharedMesh(int32_t) override { return 0; }
    void SetColliderMesh(int32_t, const std::vector<Vector3>& v, const std::vector<int32_t>&) override { vertices += v.size(); }
    void SetMeshColliderMesh(int32_t, int32_t) override {}
    void SetMeshColliderMaterial(int32_t, int32_t) override {}
    int32_t AddEdgeCollider(int32_t) override { return Make(); }
    void SetEdgePoints(int32_t, const std::vector<Vector2>& points) override { vertices += points.size(); }
    void SetEdgeMaterial(int32_t, int32_t) override {}
};

// `count` values of T from the input, as many as it holds (at most 2^20).
template <class T> const T* ValuesOf(FuzzInputReader& in, uint32_t& count)
{
    size_t bytes = std::min<size_t>({count, 1u << 20, in.Remaining() / sizeof(T)}) * sizeof(T);
    const uint8_t* at = in.Bytes(bytes);
    count = uint32_t(bytes / sizeof(T));
    return reinterpret_cast<const T*>(at);
}

// The stored map of the kit's demo scene, as the description holds it.
struct DemoMap
{
    int32_t width = 0, height = 0, divX = 0, divY = 0;
    float tileSize[2] = {1, 1};
    std::vector<std::vector<int32_t>> chunks;
    std::vector<std::vector<uint32_t>> colors;
};

void Flatten(const ContentValue& value, std::vector<double>& out)
{
    if (value.kind == ContentValue::kNumber)
        out.push_back(std::strtod(value.text.c_str(), nullptr));
    for (const ContentValue& item : value.items)
        Flatten(item, out);
}

bool ReadDemoMap(DemoMap& map)
{
    const std::vector<uint8_t> bytes = ReadFuzzFile(VELKO_CONTENT_FOLDER "/kits/sprite/demo.content");
    ContentDescription description;
    std::string error;
    if (!ParseContentDescription(std::string(bytes.begin(), bytes.end()), "demo.content", description, error))
        return false;
    for (const ContentFile& file : description.files)
        for (const ContentObject& object : file.objects)
        {
            if (!object.isGameObject || object.gameObjectName != "Tile Map")
                continue;
            for (const ContentObject& component : object.components)
                for (const ContentField& field : component.fields)
                {
                    std::vector<double> numbers;
                    Flatten(field.value, numbers);
                    // Only the sizes are read as int32; other fields' numbers may be larger.
                    const int32_t first = numbers.empty() || !(std::fabs(numbers[0]) < 2e9) ? 0 : int32_t(numbers[0]);
                    if (field.path == "width")
                        map.width = first;
                    else if (field.path == "height")
                        map.height = first;
                    else if (field.path == "partitionSizeX")
                        map.divX = first;
                    else if (field.path == "partitionSizeY")
                        map.divY = first;
                    else if (field.path == "tileSize" && numbers.size() >= 2)
                        map.tileSize[0] = float(numbers[0]), map.tileSize[1] = float(numbers[1]);
                    else if (field.path == "layers" && !field.value.items.empty() && field.value.items[0].items.size() > 1)
                    {
                        // [hash, spriteChannel [chunks [chunk [spriteIds]]], sizes...]
                        const ContentValue& channel = field.value.items[0].items[1];
                        for (const ContentValue& chunk : channel.items.empty() ? channel.items : channel.items[0].items)
                        {
                            std::vector<double> ids;
                            Flatten(chunk, ids);
                            map.chunks.emplace_back(ids.begin(), ids.end());
                        }
                    }
                    else if (field.path == "colorChannel.chunks")
                        for (const ContentValue& chunk : field.value.items)
                        {
                            std::vector<double> corners;
                            Flatten(chunk, corners);
                            map.colors.emplace_back(corners.begin(), corners.end());
                        }
                }
            return map.width > 0;
        }
    return false;
}

std::vector<uint8_t> WriteMap(const DemoMap& map, int32_t width, int32_t height, int32_t divX, int32_t divY, uint8_t tileType, uint8_t flags)
{
    FuzzInputWriter out;
    for (int32_t v : {width, height, divX, divY})
        out.Put(v);
    for (float v : {map.tileSize[0], map.tileSize[1], 0.0f, 0.0f})
        out.Put(v);
    out.Put(tileType);
    out.Put(uint8_t(0));
    out.Put(uint8_t(1));
    out.Put(flags);
    for (int32_t v : {1, map.width, map.height, map.divX, map.divY})
        out.Put(v);
    out.Put(uint8_t(1));
    out.Put(uint16_t(map.chunks.size()));
    for (const std::vector<int32_t>& chunk : map.chunks)
    {
        out.Put(uint32_t(chunk.size()));
        for (int32_t id : chunk)
            out.Put(id);
    }
    for (float v : {1.0f, 1.0f, 1.0f, 1.0f})
        out.Put(v);
    out.Put(uint16_t(map.colors.size()));
    for (const std::vector<uint32_t>& chunk : map.colors)
    {
        out.Put(uint32_t(chunk.size()));
        for (uint32_t c : chunk)
            out.Put(c);
    }
    for (float p : {0.5f, 0.5f, 3.5f, 1.5f, 4.0f, 2.0f, -0.5f, 9.0f})
        out.Put(p);
    out.Put(int32_t(6));
    return out.bytes;
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    StartFuzzRuntime();
    SetVexoLogSink([](const std::string&) {});
    const std::vector<uint8_t> recipe = ReadFuzzFile(VELKO_CONTENT_FOLDER "/kits/sprite/demo.collection");
    std::string error;
    if (!ParseCollectionRecipe(std::string(recipe.begin(), recipe.end()), "demo.collection", s_Collection, error))
        s_Collection = vexoSpriteCollectionData();
    WriteSeedsIfAsked(*argc, *argv);
    return 0;
}

FuzzSeeds VelkoFuzzSeeds()
{
    FuzzSeeds seeds;
    DemoMap map;
    if (!ReadDemoMap(map))
        return seeds;
    seeds.push_back(WriteMap(map, map.width, map.height, map.divX, map.divY, 0, 1 | 4));
    seeds.push_back(WriteMap(map, map.width, map.height, map.divX, map.divY, 1, 1 | 2));
    // Other sizes: the stored layer no longer fits and is left empty.
    seeds.push_back(WriteMap(map, 64, 64, 8, 8, 0, 1 | 4));
    seeds.push_back(WriteMap(map, 65536, 65536, 65536, 65536, 0, 1));
    return seeds;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzInputReader in(data, size);
    CountingHost host;
    vexoTileMapData settings;
    vexoTileMap map;
    map.host = &host;
    map.data = &settings;
    map.spriteCollection = &s_Collection;
    map.width = in.Get<int32_t>();
    map.height = in.Get<int32_t>();
    map.partitionSizeX = in.Get<int32_t>();
    map.partitionSizeY = in.Get<int32_t>();
    settings.tileSize = Vector3(in.Get<float>(), in.Get<float>(), 0);
    settings.tileOrigin = Vector3(in.Get<float>(), in.Get<float>(), 0);
    settings.tileType = static_cast<vexoTileMapData::TileType>(in.Get<uint8_t>() & 1);
    settings.sortMethod = static_cast<vexoTileMapData::SortMethod>(in.Get<uint8_t>() & 3);
    const int layerCount = in.Get<uint8_t>() % 5;
    const uint8_t flags = in.Get<uint8_t>();
    map._inEditMode = (flags & 2) != 0;
    std::vector<vexoTileMap::StoredLayer> layers(static_cast<size_t>(layerCount));
    for (int i = 0; i < layerCount; ++i)
    {
        vexoTileMap::StoredLayer& layer = layers[size_t(i)];
        layer.present = true;
        layer.hash = in.Get<int32_t>();
        layer.width = in.Get<int32_t>();
        layer.height = in.Get<int32_t>();
        layer.divX = in.Get<int32_t>();
        layer.divY = in.Get<int32_t>();
        layer.hasChannel = in.Get<uint8_t>() != 0;
        const uint16_t chunks = in.Get<uint16_t>();
        for (uint16_t c = 0; c < chunks && in.Remaining() > 0; ++c)
        {
            uint32_t count = in.Get<uint32_t>();
            const int32_t* values = ValuesOf<int32_t>(in, count);
            vexoTileMap::StoredChunk chunk;
            chunk.values = values;
            chunk.count = count;
            layer.chunks.push_back(std::move(chunk));
        }
        vexoRuntime::TileMap::LayerInfo info;
        info.hash = layer.hash;
        info.name = "layer" + std::to_string(i);
        info.generateCollider = (flags & 4) != 0;
        info.z = 0.1f * float(i);
        settings.tileMapLayers.push_back(info);
    }
    vexoTileMap::StoredColors colors;
    const float r = in.Get<float>(), g = in.Get<float>(), b = in.Get<float>(), a = in.Get<float>();
    colors.clearColor = Color(r, g, b, a);
    const uint16_t colorChunks = in.Get<uint16_t>();
    for (uint16_t c = 0; c < colorChunks && in.Remaining() > 0; ++c)
    {
        uint32_t count = in.Get<uint32_t>();
        const uint32_t* values = ValuesOf<uint32_t>(in, count);
        colors.chunks.push_back({reinterpret_cast<const Color32*>(values), count});
    }

    // As the component reads it: the sizes, then what was stored for them.
    if (map.ClampSizes(host.MapName()))
    {
        map.ReadStoredLayers(&layers, host.MapName());
        map.ReadStoredColors((flags & 1) != 0 ? &colors : nullptr, host.MapName());
    }
    // A build's time grows with the chunks (at most 2^18 of them), not with
    // what the input says: larger maps are read, asked and painted unbuilt.
    const bool build = int64_t((map.width + map.partitionSizeX - 1) / map.partitionSizeX) *
                           ((map.height + map.partitionSizeY - 1) / map.partitionSizeY) <=
                       kMostBuiltChunks;
    if (build)
    {
        map.Awake();
        map.Build();
    }
    int32_t x = 0, y = 0;
    float fx = 0, fy = 0;
    for (int op = 0; op < 64 && in.Remaining() >= 12; ++op)
    {
        const Vector3 position(in.Get<float>(), in.Get<float>(), 0);
        const int32_t tile = in.Get<int32_t>();
        map.GetTileAtPosition(position, x, y);
        map.GetTileFracAtPosition(position, fx, fy);
        map.GetInterpolatedColorAtPosition(position);
        for (int layer = 0; layer < map.LayerCount(); ++layer)
        {
            map.GetTileIdAtPosition(position, layer);
            map.SetTile(x, y, layer, tile);
            map.GetTileFlags(x, y, layer);
        }
        if (map.colorChannel != nullptr)
            map.colorChannel->SetColor(x, y, Color(1, 0, 0, 1));
        map.GetTilePosition(x, y);
    }
    if (build)
    {
        map.ForceBuild();
        map.EndEditMode();
        map.OnDestroy();
    }
    return 0;
}
