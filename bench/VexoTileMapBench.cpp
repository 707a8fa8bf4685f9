// A 256 x 256 tile map of four layers through the sprite kit, against plain
// code. Build: the kit builds every chunk's mesh from scratch into the
// engine's meshes, as the tile map's component does, and the meshes upload
// their buffers; the baseline writes the same quads into one array and
// uploads it with glBufferData. Frame at 1920 x 1080:
// the kit draws each visible chunk's mesh in a call of its own with the
// chunk's matrix; the baseline draws the same quads from one vertex buffer
// in one call, with the same program, texture and blending.
#include <benchmark/benchmark.h>

#include <chrono>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Runtime/Objects/BaseClasses/DestroyObject.h"
#include "Runtime/Device/GfxDevice/GLES/GfxDeviceGLES.h"
#include "Runtime/Device/Meshes/Mesh.h"
#include "Runtime/Device/Shaders/Material.h"
#include "Runtime/Device/Textures/Texture2D.h"
#include "bench/SpriteBenchDevice.h"
#include "kits/sprite/SpriteCollectionGenerator.h"
#include "kits/sprite/components/vexoTileMapMesh.h"
#include "kits/sprite/tilemap/vexoTileMap.h"
#include "tests/Support/ContentShaderText.h"

namespace
{
using namespace VexoKit;

// The map is 256 * 16 = 4096 pixels on a side, larger than the frame, so the frame benchmarks draw
// only the chunks that reach into view.
constexpr int kTileBenchSide = 256, kTileBenchLayers = 4, kTileBenchPixels = 16;

// Uploaded as raw bytes, 24 per vertex without padding, so the field order has to agree with the
// attributes the bench pass sets up.
struct TileBenchVertex
{
    float x, y, z;
    uint8_t color[4];
    float u, v;
};

// Game objects as plain records; the meshes are the engine's, written as
// the tile map's component writes them.
struct TileBenchHost final : vexoTileMapHost
{
    // The host owns these meshes, keyed by instance ID. They live until DestroyImmediate or the
    // host's destructor, so a mesh pointer must not be used beyond the host.
    std::map<int32_t, Mesh*> meshes;
    // World, local and plain placement all write here, and the last one wins. Reading an object
    // that was never placed inserts and returns a default vector.
    std::map<int32_t, Vector3> places;
    std::map<int32_t, int32_t> parents;
    // Records count from here, clear of the engine's instance IDs.
    static constexpr int32_t kFirstRecord = 1 << 30;
    // The last number handed out, not the next free one: it is raised before use, so the first
    // record is kFirstRecord + 1. Exists relies on this with its > and <= tests.
    int32_t next = kFirstRecord;

    ~TileBenchHost()
    {
        for (auto& [id, mesh] : meshes)
            DestroyObjectWithChecks(mesh, true);
    }
    bool Exists(int32_t id) override { return meshes.count(id) != 0 || (id > kFirstRecord && id <= next); }
    // Only meshes are really destroyed. An ID that is no mesh is ignored, so a record's number
    // goes on counting as existing.
    void DestroyImmediate(int32_t id) override
    {
        if (auto it = meshes.find(id); it != meshes.end())
        {
            DestroyObjectWithChecks(it->second, true);
            meshes.erase(it);
        }
    }
    // What a renderer does before its first draw of a changed mesh.
    void UploadMeshes(GfxDevice& device)
    {
        for (auto& [id, mesh] : meshes)
            mesh->UploadBuffers(device);
    }
    std::string MapName() override { return "Bench"; }
    Vector3 MapWorldPosition() override { return Vector3(); }
    Matrix4x4 MapWorldToLocal() override { return Matrix4x4::identity(); }
    Matrix4x4 MapLocalToWorld() override { return Matrix4x4::identity(); }
    // A game object is nothing but a fresh number here; its place and parent are noted when the
    // builder sets them.
    int32_t CreateGameObject(const std::string&) override { return ++next; }
    std::string Name(int32_t) override { return "Tile"; }
    void SetName(int32_t, const std::string&) override {}
    void SetParent(int32_t id, int32_t parent) override { parents[id] = parent; }
    void SetWorldPosition(int32_t id, const Vector3& p) override { places[id] = p; }
    void Place(int32_t id, const Vector3& p) override { places[id] = p; }
    void SetLocalPosition(int32_t id, const Vector3& p) override { places[id] = p; }
    Vector3 Position(int32_t id) override { return places[id]; }
    void SetObjectLayer(int32_t, int32_t) override {}
    bool ActiveSelf(int32_t) override { return true; }
    void SetActive(int32_t, bool) override {}
    std::vector<int32_t> Children(int32_t) override { return {}; }
    int32_t Instantiate(int32_t) override { return 0; }
    void AddMeshFilterAndRenderer(int32_t) override {}
    // The returned ID is the key under which the calls that clear, fill and stream a mesh find it
    // again. They look it up with at(), which throws for an ID that was not created here or is
    // already destroyed.
    int32_t CreateMesh() override
    {
        auto* mesh = static_cast<Mesh*>(Object::Produce(ClassID::Mesh));
        mesh->SetHideFlags(Object::kDontSave);
        meshes[mesh->GetInstanceID()] = mesh;
        return mesh->GetInstanceID();
    }
    void ClearMesh(int32_t mesh) override { meshes.at(mesh)->Clear(true); }
    void SetMesh(int32_t mesh, const vexoTileMeshData& data) override { VexoScripts::WriteTileMapMesh(*meshes.at(mesh), data); }
    // Sets up the stream that the builder fills; EndMeshStream then takes the same stream back for
    // the same mesh.
    bool BeginMeshStream(int32_t mesh, uint32_t vertexCount, const std::vector<uint32_t>& indexCounts, vexoTileMeshStream& stream) override
    {
        return VexoScripts::BeginTileMapMesh(*meshes.at(mesh), vertexCount, indexCounts, stream);
    }
    void EndMeshStream(int32_t mesh, const vexoTileMeshStream& stream) override { VexoScripts::EndTileMapMesh(*meshes.at(mesh), stream); }
    void SetFilterMesh(int32_t, int32_t) override {}
    void SetRendererMaterials(int32_t, const std::vector<VelkoEngine::Material*>&) override {}
    void SetSorting(int32_t, const std::string&, int32_t) override {}
    // The collider calls are stubs that keep no shapes; the fixture's layers have collider
    // generation turned off.
    int32_t FindMeshCollider(int32_t) override { return 0; }
    int32_t AddMeshCollider(int32_t) override { return ++next; }
    int32_t MeshColliderSharedMesh(int32_t) override { return 0; }
    void SetColliderMesh(int32_t, const std::vector<Vector3>&, const std::vector<int32_t>&) override {}
    void SetMeshColliderMesh(int32_t, int32_t) override {}
    void SetMeshColliderMaterial(int32_t, int32_t) override {}
    int32_t AddEdgeCollider(int32_t) override { return ++next; }
    void SetEdgePoints(int32_t, const std::vector<Vector2>&) override {}
    void SetEdgeMaterial(int32_t, int32_t) override {}
};

// Layer 0 is full; the others hold every second, third and fourth tile.
int32_t TileBenchTile(int layer, int x, int y)
{
    // Returns -1 for an empty cell, otherwise a sprite from 0 to 3. On layer 1, cell (1, 1) gives
    // 8 % 2 = 0 and is kept, with tile (3 + 1 + 1) % 4 = 1; cell (1, 0) gives 1 and stays empty.
    if (layer > 0 && (x + y * 7) % (layer + 1) != 0)
        return -1;
    return (x * 3 + y + layer) % 4;
}

struct TileBenchFixture
{
    SpriteBenchDevice& d = GetSpriteBenchDevice();
    Velko::Material* material = nullptr;
    Texture2D* atlas = nullptr;
    vexoSpriteCollectionData collection;
    vexoTileMapData settings;
    // One drawn chunk: its matrix and its range of the shared index buffer.
    struct ChunkDraw
    {
        Vector3 offset;
        // Both count indices, not bytes; DrawFrame turns the first into a byte offset.
        size_t firstIndex = 0, indexCount = 0;
    };
    std::vector<ChunkDraw> kitDraws;
    SpriteBenchPass pass;
    GLint mvp = -1;
    Matrix4x4f projection;
    // Kit vertices stay relative to their chunk and need its matrix; raw vertices have the chunk's
    // place already added and need only the projection.
    std::vector<TileBenchVertex> kitVertices, rawVertices;
    std::vector<uint32_t> kitIndices, rawIndices;

    TileBenchFixture()
    {
        // With no material the constructor stops here, leaving the collection and the layers
        // unset, so a benchmark must pass the Ready check before it uses the rest of the fixture.
        material = d.MakeMaterial(ReadContentShaderText("vexo-BlendVertexColor.shader").c_str(), "the kit's shader");
        if (material == nullptr)
            return;
        atlas = d.MakeAtlas(64, 16,
                            [](int x, int y, uint8_t* texel)
                            {
                                texel[0] = uint8_t(50 * (x / 16) + 60);
                                texel[1] = uint8_t(8 * y + 40);
                                texel[2] = uint8_t(4 * (x % 16) + 30);
                                // Every fifth diagonal is half transparent, so the layers beneath
                                // show through and blending has an effect on the picture.
                                texel[3] = (x + y) % 5 == 0 ? 128 : 255;
                            });
        std::vector<Rect> regions;
        for (int i = 0; i < 4; ++i)
            regions.push_back(Rect(16.0f * float(i), 0, 16, 16));
        vexoRuntime::SpriteCollectionGenerator::CreateFromTexture(collection, nullptr, vexoSpriteCollectionSize::PixelsPerMeter(1),
                                                                  Vector2(64, 16), {"t0", "t1", "t2", "t3"}, regions, {},
                                                                  {Vector2(0, 16), Vector2(0, 16), Vector2(0, 16), Vector2(0, 16)}, {});
        // One atlas page: every sprite is material 0 (the pass binds the material itself).
        collection.materialIdsValid = true;
        // The same step as the baseline build, which multiplies cell numbers by kTileBenchPixels;
        // the two must agree for the quads to match.
        settings.tileSize = Vector3(kTileBenchPixels, kTileBenchPixels, 0);
        for (int l = 0; l < kTileBenchLayers; ++l)
        {
            vexoRuntime::TileMap::LayerInfo info;
            info.name = "L" + std::to_string(l);
            // Hashes run from 1 to 4, so they are distinct and none is zero.
            info.hash = l + 1;
            info.generateCollider = false;
            settings.tileMapLayers.push_back(info);
        }
    }

    // A new map of the bench's tiles, not built.
    std::unique_ptr<vexoTileMap> MakeMap(TileBenchHost& host)
    {
        auto map = std::make_unique<vexoTileMap>();
        // The map gets bare pointers to the host, the settings and the collection. The caller must
        // therefore keep the host alive for as long as the map.
        map->host = &host;
        map->data = &settings;
        map->spriteCollection = &collection;
        map->width = map->height = kTileBenchSide;
        // Runs after the size and the layer settings are in place and before the first SetTile,
        // which needs somewhere to store its tile.
        vexoRuntime::TileMap::BuilderUtil::InitDataStore(*map);
        // Empty cells are skipped, not written as -1. Mind the argument order: TileBenchTile takes
        // the layer first, SetTile takes it third.
        for (int l = 0; l < kTileBenchLayers; ++l)
            for (int y = 0; y < kTileBenchSide; ++y)
                for (int x = 0; x < kTileBenchSide; ++x)
                    if (int32_t tile = TileBenchTile(l, x, y); tile >= 0)
                        map->SetTile(x, y, l, tile);
        return map;
    }

    // Tests the chunk's rectangle against the frame, ignoring depth. Touching an edge is not
    // enough: a chunk 100 wide at x = -100 is out, at x = -99 it is in, and one at x = 1920 is
    // out.
    static bool ChunkVisible(const Vector3& offset, float w, float h)
    {
        return offset.x < float(SpriteBenchDevice::kWidth) && offset.x + w > 0 && offset.y < float(SpriteBenchDevice::kHeight) &&
               offset.y + h > 0;
    }

    // The chunks a frame shows, in the shared buffers: the kit's meshes as
    // built, and the same quads in map space for the baseline.
    void PrepareFrames()
    {
        // Both frame benchmarks call this; only the first call does the work, and a second pass
        // would append every chunk again.
        if (!kitDraws.empty())
            return;
        // Declared before the map so that it is destroyed after it. The meshes die with the host
        // at the end of this method, which is why their contents are copied out below.
        TileBenchHost host;
        std::unique_ptr<vexoTileMap> map = MakeMap(host);
        map->ForceBuild();
        // One side length serves for width and height, so the visibility test takes chunks to be
        // square.
        const float chunkSide = float(map->partitionSizeX * kTileBenchPixels);
        for (auto& layer : *map->layers)
            for (auto& chunk : layer.spriteChannel.chunks)
            {
                // A chunk that got no mesh or no game object has nothing to draw.
                if (chunk == nullptr || chunk->mesh == 0 || chunk->gameObject == 0)
                    continue;
                // The chunk's place is added to that of its layer, which gives its position in the
                // map; the map itself sits at the origin with an identity matrix.
                const Vector3 chunkPlace = host.places[chunk->gameObject] + host.places[layer.gameObject];
                if (!ChunkVisible(chunkPlace, chunkSide, chunkSide))
                    continue;
                const Mesh& mesh = *host.meshes.at(chunk->mesh);
                const uint32_t n = mesh.GetVertexCount();
                // Sized up front, because the getters below write through bare pointers and cannot
                // grow the vectors.
                std::vector<Vector3f> positions(n);
                std::vector<Vector2f> uvs(n);
                std::vector<ColorRGBA32> colors(n);
                mesh.GetVertices(positions.data());
                mesh.GetUV(0, uvs.data());
                mesh.GetColors32(colors.data());
                // Taken before this chunk's vertices are added, so they give the position of its
                // first vertex. Both arrays grow in step, so the two bases stay equal.
                const uint32_t base = uint32_t(kitVertices.size()), rawBase = uint32_t(rawVertices.size());
                for (uint32_t i = 0; i < n; ++i)
                {
                    const Vector3f& p = positions[i];
                    const ColorRGBA32 c = colors[i];
                    kitVertices.push_back(TileBenchVertex{p.x, p.y, p.z, {c.r, c.g, c.b, c.a}, uvs[i].x, uvs[i].y});
                    // The baseline flattens depth to 0 and uses plain white. Its quads keep the
                    // loop's order, layer after layer.
                    rawVertices.push_back(
                        TileBenchVertex{p.x + chunkPlace.x, p.y + chunkPlace.y, 0.0f, {255, 255, 255, 255}, uvs[i].x, uvs[i].y});
                }
                for (uint32_t s = 0; s < mesh.GetSubMeshCount(); ++s)
                {
                    std::vector<uint32_t> sub;
                    mesh.AppendSubMeshTriangles(sub, s);
                    // Recorded before the indices are appended, so the current size is the first
                    // index of this draw. A mesh with two submeshes yields two draws at the same
                    // offset.
                    kitDraws.push_back(ChunkDraw{chunkPlace, kitIndices.size(), sub.size()});
                    for (uint32_t index : sub)
                    {
                        // Submesh indices count from the chunk's own first vertex: with a base of
                        // 400, index 3 becomes 403 in the shared buffer.
                        kitIndices.push_back(base + index);
                        rawIndices.push_back(rawBase + index);
                    }
                }
            }
    }

    // The pass with the frame's vertices and indices uploaded once: the
    // chunk meshes are static.
    void Bind(const std::vector<TileBenchVertex>& vertices, const std::vector<uint32_t>& indices)
    {
        pass = BindSpriteBenchPass(d, *material, *atlas, vertices.size() * sizeof(TileBenchVertex), indices.data(), indices.size() * 4,
                                   GL_SRC_ALPHA);
        ApiLayerGLES& gl = d.device->GetApi();
        // Fills the storage the pass has just sized, through the vertex buffer binding it leaves
        // behind, so this must come after it.
        gl.glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(vertices.size() * sizeof(TileBenchVertex)), vertices.data());
        // Looked up once per binding and reused for every draw, which keeps the lookup out of the
        // timed frames.
        mvp = gl.glGetUniformLocation(pass.program, "glstate_matrix_mvp");
        // Depth runs from -100 to 100, so chunks set a little before or behind zero are not
        // clipped.
        projection.SetOrtho(0, float(SpriteBenchDevice::kWidth), 0, float(SpriteBenchDevice::kHeight), -100, 100);
    }

    // Needs Bind first, with the buffers that suit the mode: chunk-relative vertices for perChunk,
    // map-space ones otherwise. With perChunk set, indexCount is not read, as the ranges come from
    // kitDraws.
    void DrawFrame(size_t indexCount, bool perChunk)
    {
        ApiLayerGLES& gl = d.device->GetApi();
        gl.glClearColor(0, 0, 0, 1);
        gl.glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        if (perChunk)
        {
            // What the renderers do: each chunk's matrix, then its draw.
            for (const ChunkDraw& draw : kitDraws)
            {
                Matrix4x4f translation, matrix;
                translation.SetTranslate(Vector3f(draw.offset.x, draw.offset.y, draw.offset.z));
                // The translation applies first, then the projection: a vertex at x = 16 in a
                // chunk at x = 512 is projected from 528.
                MultiplyMatrices4x4(projection, translation, matrix);
                gl.glUniformMatrix4fv(mvp, 1, GL_FALSE, matrix.GetPtr());
                // With an index buffer bound, the last argument is a byte offset into it: first
                // index 600 becomes 2400.
                gl.glDrawElements(GL_TRIANGLES, GLsizei(draw.indexCount), GL_UNSIGNED_INT,
                                  reinterpret_cast<const void*>(draw.firstIndex * sizeof(uint32_t)));
            }
        }
        else
        {
            gl.glUniformMatrix4fv(mvp, 1, GL_FALSE, projection.GetPtr());
            gl.glDrawElements(GL_TRIANGLES, GLsizei(indexCount), GL_UNSIGNED_INT, nullptr);
        }
        // Blocks until the GPU has finished, so the cost of the draws falls inside the measured
        // iteration.
        gl.glFinish();
    }
};

TileBenchFixture& TileFixture()
{
    // Shared by the four tile benchmarks and built by whichever runs first, before its timed loop.
    static TileBenchFixture s_TileFixture;
    return s_TileFixture;
}

void BM_VexoTileMapBuild256x256x4(benchmark::State& state)
{
    TileBenchFixture& f = TileFixture();
    if (!f.d.Ready(state, f.material))
        return;
    size_t vertices = 0;
    double buildNs = 0, uploadNs = 0;
    int rounds = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        // A new host and a new map each round, made with the timer stopped: no mesh is left over
        // from the last build, and setting the tiles is not counted.
        auto host = std::make_unique<TileBenchHost>();
        std::unique_ptr<vexoTileMap> map = f.MakeMap(*host);
        state.ResumeTiming();
        // The benchmark's own timer covers build and upload together; these three readings split
        // it into the two counters.
        auto t0 = std::chrono::steady_clock::now();
        map->ForceBuild();
        auto t1 = std::chrono::steady_clock::now();
        host->UploadMeshes(*f.d.device);
        auto t2 = std::chrono::steady_clock::now();
        state.PauseTiming();
        buildNs += std::chrono::duration<double, std::nano>(t1 - t0).count();
        uploadNs += std::chrono::duration<double, std::nano>(t2 - t1).count();
        ++rounds;
        // Reset each round, so the counter tells the quads of one map and not the sum over all
        // rounds.
        vertices = 0;
        for (const auto& [id, mesh] : host->meshes)
            vertices += mesh->GetVertexCount();
        // The map goes first, since it still points to the host. The host then destroys its
        // meshes, with the timer stopped.
        map.reset();
        host.reset();
        state.ResumeTiming();
    }
    state.counters["quads"] = double(vertices / 4);
    // Mean per round, from nanoseconds to milliseconds: 60,000,000 ns over 3 rounds is 20 ms.
    state.counters["build_ms"] = buildNs / rounds / 1e6;
    state.counters["upload_ms"] = uploadNs / rounds / 1e6;
}
BENCHMARK(BM_VexoTileMapBuild256x256x4)->Unit(benchmark::kMillisecond);

// The baseline build: the same quads of every layer, position, texture
// coordinates and colour, written into one array by plain loops, with the
// index list its one draw call reads, both uploaded into buffers of their own.
void BM_RawTileQuadsBuild256x256x4(benchmark::State& state)
{
    TileBenchFixture& f = TileFixture();
    if (!f.d.Ready(state, f.material))
        return;
    ApiLayerGLES& gl = f.d.device->GetApi();
    GLuint buffers[2] = {0, 0};
    gl.glGenBuffers(2, buffers);
    std::vector<TileBenchVertex> out;
    std::vector<uint32_t> indices;
    for (auto _ : state)
    {
        // Clearing keeps the capacity, so rounds after the first write into memory that is already
        // allocated.
        out.clear();
        indices.clear();
        for (int l = 0; l < kTileBenchLayers; ++l)
            for (int y = 0; y < kTileBenchSide; ++y)
                for (int x = 0; x < kTileBenchSide; ++x)
                {
                    const int32_t tile = TileBenchTile(l, x, y);
                    if (tile < 0)
                        continue;
                    const vexoSpriteDefinition& def = f.collection.spriteDefinitions[size_t(tile)];
                    // The quad's first vertex, read before its corners are added; the sprite's own
                    // indices are shifted by it.
                    const uint32_t base = uint32_t(out.size());
                    for (int32_t index : def.indices)
                        indices.push_back(base + uint32_t(index));
                    // Corners move by whole tiles, so cell (2, 1) adds 32 and 16. Each layer lies
                    // 0.1 further down the z axis, layer 3 at about -0.3.
                    for (int k = 0; k < 4; ++k)
                        out.push_back(TileBenchVertex{def.positions[k].x + float(x * kTileBenchPixels),
                                                      def.positions[k].y + float(y * kTileBenchPixels),
                                                      -0.1f * float(l),
                                                      {255, 255, 255, 255},
                                                      def.uvs[k].x,
                                                      def.uvs[k].y});
                }
        gl.glBindBuffer(GL_ARRAY_BUFFER, buffers[0]);
        gl.glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(out.size() * sizeof(TileBenchVertex)), out.data(), GL_STATIC_DRAW);
        // The indices also go through the array buffer target. A buffer's contents do not depend
        // on the target used to upload them, and the element binding stays untouched.
        gl.glBindBuffer(GL_ARRAY_BUFFER, buffers[1]);
        gl.glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(indices.size() * sizeof(uint32_t)), indices.data(), GL_STATIC_DRAW);
    }
    gl.glBindBuffer(GL_ARRAY_BUFFER, 0);
    gl.glDeleteBuffers(2, buffers);
    // The bindings were changed straight through the GL calls, so the device is told to drop what
    // it has recorded about the state.
    f.d.device->InvalidateState();
    state.counters["quads"] = double(out.size() / 4);
}
BENCHMARK(BM_RawTileQuadsBuild256x256x4)->Unit(benchmark::kMillisecond);

void BM_VexoTileMapFrame1080p(benchmark::State& state)
{
    TileBenchFixture& f = TileFixture();
    if (!f.d.Ready(state, f.material))
        return;
    // Builds the map and copies its visible chunks before the loop, so the frames measure drawing
    // alone.
    f.PrepareFrames();
    f.Bind(f.kitVertices, f.kitIndices);
    for (auto _ : state)
        f.DrawFrame(f.kitIndices.size(), true);
    UnbindSpriteBenchPass(f.d, f.pass);
    state.counters["draws"] = double(f.kitDraws.size());
    // Six indices make one quad, so this counts the quads in view, not those of the whole map.
    state.counters["quads"] = double(f.kitIndices.size() / 6);
}
BENCHMARK(BM_VexoTileMapFrame1080p)->Unit(benchmark::kMillisecond);

void BM_RawGLESTileFrame1080p(benchmark::State& state)
{
    TileBenchFixture& f = TileFixture();
    if (!f.d.Ready(state, f.material))
        return;
    // Does nothing if the kit's frame benchmark ran before; otherwise it builds the map here.
    // Either way both sides draw the same visible quads.
    f.PrepareFrames();
    f.Bind(f.rawVertices, f.rawIndices);
    // One call with the bare projection, as the chunk offsets are already in the vertices.
    for (auto _ : state)
        f.DrawFrame(f.rawIndices.size(), false);
    UnbindSpriteBenchPass(f.d, f.pass);
    state.counters["quads"] = double(f.rawIndices.size() / 6);
}
BENCHMARK(BM_RawGLESTileFrame1080p)->Unit(benchmark::kMillisecond);
} // namespace
