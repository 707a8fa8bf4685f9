// A terrain data's stored form, read as a scene file's object is (either
// byte order, the first byte picks it), then checked and used the way a
// loaded terrain is: its consistency repaired, its heights queried on a grid,
// every patch's bounds and vertices made, a camera's patch levels chosen and
// its collider's height field built. The seeds are the engine's writer on
// small terrains with splat layers, detail patches and trees.
#include <vector>

#include "Runtime/Objects/BaseClasses/DestroyObject.h"
#include "Runtime/Objects/BaseClasses/EngineStartup.h"
#include "Runtime/Objects/BaseClasses/ObjectsModule.h"
#include "Runtime/Rendering/Camera/CameraModule.h"
#include "Runtime/Rendering/RenderLoop/RenderLoopModule.h"
#include "Runtime/Device/Lighting/LightingModule.h"
#include "Runtime/Device/Meshes/MeshesModule.h"
#include "Runtime/Simulation/Physics/PhysicsModule.h"
#include "Runtime/Device/Shaders/ShadersModule.h"
#include "Runtime/Simulation/Terrain/TerrainData.h"
#include "Runtime/Simulation/Terrain/TerrainModule.h"
#include "Runtime/Simulation/Terrain/TerrainPatchRenderer.h"
#include "Runtime/Device/Textures/TexturesModule.h"
#include "tests/fuzz/FuzzSupport.h"
#include "tests/fuzz/StreamedObjectFuzz.h"

namespace
{
// Builds one terrain in memory for StreamedFuzzSeed to serialize. With extras false it stores
// heights alone; with extras true it also fills the splat, detail and tree databases, so their
// arrays reach the stream non-empty. The caller owns the returned object and must destroy it.
TerrainData* TerrainFuzzSeedData(int size, bool extras)
{
    TerrainData* data = MakeFuzzObject<TerrainData>();
    data->SetName("fuzz terrain");
    std::vector<int16_t> heights(size_t(size) * size_t(size));
    // The remainder keeps heights within 0 to 32765, so the cast to int16_t never turns negative;
    // sample 5 gives 39595 % 32766 = 6829.
    for (size_t i = 0; i < heights.size(); ++i)
        heights[i] = int16_t((i * 7919) % 32766);
    data->m_Heightmap.SetHeights(size, heights.data(), Vector3f(2.0f, 40.0f, 3.0f));
    if (extras)
    {
        data->m_SplatDatabase.m_Splats.resize(2);
        data->m_SplatDatabase.m_AlphamapResolution = 32;
        // The array sizes below follow from these two numbers: 2 x 2 patches make the 4 entries,
        // and 4 x 4 samples make the 16 counts a patch holds for its one layer.
        data->m_DetailDatabase.m_PatchCount = 2;
        data->m_DetailDatabase.m_PatchSamples = 4;
        data->m_DetailDatabase.m_Patches.resize(4);
        data->m_DetailDatabase.m_DetailPrototypes.resize(1);
        for (DetailPatch& patch : data->m_DetailDatabase.m_Patches)
        {
            // Index 0 refers to the single detail prototype added above.
            patch.layerIndices.push_back(0);
            patch.numberOfObjects.resize(16, 3);
        }
        data->m_TreeDatabase.m_TreePrototypes.resize(1);
        TreeInstance tree;
        tree.position = Vector3f(0.5f, 0.2f, 0.5f);
        data->m_TreeDatabase.m_TreeInstances.push_back(tree);
    }
    return data;
}

// What a sample neighbour looks like: a heightmap of no terrain around.
struct TerrainFuzzNoNeighbours : HeightmapNeighbours
{
    const HeightmapNeighbours* GetNeighbour(int) const override { return nullptr; }
    const Heightmap* GetHeightmap() const override { return nullptr; }
};
} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    StartFuzzRuntime();
    static const EngineModule* const kModules[] = {&kObjectsModule, &kShadersModule, &kTexturesModule, &kMeshesModule,
                                                   &kLightingModule, &kCameraModule, &kRenderLoopModule, &kPhysicsModule, &kTerrainModule};
    StartEngine(kModules);
    // Runs after the engine has started, because building the seeds produces real TerrainData
    // objects.
    WriteSeedsIfAsked(*argc, *argv);
    return 0;
}

FuzzSeeds VelkoFuzzSeeds()
{
    FuzzSeeds seeds;
    TerrainData* small = TerrainFuzzSeedData(17, false);
    TerrainData* rich = TerrainFuzzSeedData(33, true);
    seeds.push_back(StreamedFuzzSeed(*small, false));
    seeds.push_back(StreamedFuzzSeed(*rich, false));
    // The same terrain in the other byte order, so the swapping reader also starts from a
    // well-formed object.
    seeds.push_back(StreamedFuzzSeed(*rich, true));
    // The seeds are byte copies, so the terrains can go before the return.
    DestroyObjectWithChecks(small, true);
    DestroyObjectWithChecks(rich, true);
    return seeds;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* input, size_t size)
{
    // ReadStreamedFuzzInput needs the byte-order byte, so an empty input stops here; the upper
    // bound is 4 MiB.
    if (size < 1 || size > (1u << 22))
        return 0;
    TerrainData* data = MakeFuzzObject<TerrainData>();
    ReadStreamedFuzzInput(*data, input, size);
    // Must come before the queries below, since the fields just read hold whatever the input said.
    data->CheckConsistency();
    Heightmap& map = data->m_Heightmap;
    float sum = 0.0f;
    // The step is exact in binary, so the loop takes 13 values and does reach 1.25. Clamping folds
    // the outer ones onto the borders: -0.25, -0.125 and 0 all query 0.
    for (float u = -0.25f; u <= 1.25f; u += 0.125f)
        for (float v = -0.25f; v <= 1.25f; v += 0.125f)
        {
            sum += map.GetInterpolatedHeight(std::clamp(u, 0.0f, 1.0f), std::clamp(v, 0.0f, 1.0f));
            sum += map.GetInterpolatedNormal(std::clamp(u, 0.0f, 1.0f), std::clamp(v, 0.0f, 1.0f)).y;
        }
    // Bounds the work: with 4 levels the loops visit 256 + 64 + 16 + 4 + 1 = 341 patches, and a
    // further level would roughly quadruple that.
    if (map.GetWidth() > 0 && map.GetLevels() <= 4)
    {
        // Room for one patch of 17 x 17 = 289 vertices at 8 floats, the 32-byte stride used below.
        // The three streams interleave at byte offsets 0, 12 and 24, and each patch overwrites the
        // last.
        std::vector<float> vertices(289 * 8);
        uint8_t* base = reinterpret_cast<uint8_t*>(vertices.data());
        TerrainFuzzNoNeighbours none;
        // Patches per side halve with each level: a map with 2 levels has 4 x 4, then 2 x 2, then
        // 1.
        for (int level = 0; level <= map.GetLevels(); ++level)
            for (int z = 0; z < (1 << (map.GetLevels() - level)); ++z)
                for (int x = 0; x < (1 << (map.GetLevels() - level)); ++x)
                {
                    sum += map.GetPatchBounds(x, z, level).m_Extent.y;
                    map.FillPatchVertices({base, 32}, {base + 12, 32}, {base + 24, 32}, x, z, level, &none);
                }
        TerrainPatchRenderer renderer(0, PPtr<TerrainData>(data), Vector3f());
        renderer.SelectLevels(Vector3f(3.0f, 5.0f, 7.0f), 60.0f, 640.0f, 0, 5.0f, 100.0f);
        // Works on the levels SelectLevels has just chosen, so it has to follow it.
        renderer.ResolveSeams();
    }
    // Outside the size check, so empty maps and those with more than 4 levels get here too.
    map.RebuildPhysics();
    (void)sum;
    // The renderer that refers to this terrain has already left its scope. Destroying the object
    // here keeps terrains from piling up across inputs.
    DestroyObjectWithChecks(data, true);
    return 0;
}
