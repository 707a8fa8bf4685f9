/*
 * Builds one small, fixed scene mapping by hand and checks what the lookups by renderer id, system
 * index and hash answer, both for hits and for misses. Records refer to one another by position: a
 * system names a run of renderer records and an atlas, and the terrain names its first system and
 * its chunk counts. The renderer index is derived from the records, so it is built after they are
 * filled in. The last test covers a mapping without records and a round trip through the binary
 * writer and reader.
 */
#include <gtest/gtest.h>

#include "Runtime/Rendering/Lightmaps/GISceneMapping.h"
#include "Core/Containers/dynamic_array.h"
#include "Core/Serialize/StreamedBinaryRead.h"
#include "Core/Serialize/StreamedBinaryWrite.h"

namespace GISceneMappingTestsFile
{
// Sets the first and the last byte, so that two values give hashes that differ at both ends: 100
// gives 100 in byte 0 and 101 in byte 15. The cast wraps 255 round to 0.
GIHash128 HashOf(uint8_t value)
{
    GIHash128 hash;
    hash.bytes[0] = value;
    hash.bytes[15] = uint8_t(value + 1);
    return hash;
}

GIRendererInformation Renderer(int32_t id, int32_t system, uint8_t instance, const Vector4f& st = Vector4f(1, 1, 0, 0))
{
    GIRendererInformation record;
    record.renderer.SetInstanceID(id);
    record.systemId = system;
    record.instanceHash = HashOf(instance);
    record.dynamicLightmapSTInSystem = st;
    return record;
}

// The renderers of a system are the count records of m_Renderers that start at first, so these two
// numbers must match the order in which the mapping lists its records.
GISystemInformation System(uint32_t first, uint32_t count, int32_t atlas, uint8_t input, uint8_t radiosity)
{
    GISystemInformation system;
    system.rendererIndex = first;
    system.rendererSize = count;
    system.atlasIndex = atlas;
    system.inputSystemHash = HashOf(input);
    system.radiositySystemHash = HashOf(radiosity);
    return system;
}

// A mesh renderer (id 30) in system 0, a duplicated id 20, and a terrain
// (id 50) of 2 x 2 chunk systems 1 to 4.
GISceneMapping MakeMapping()
{
    GISceneMapping mapping;
    // The order matters: records 0 to 2 belong to system 0, and record 3 + k is the terrain chunk
    // in system 1 + k.
    mapping.m_Renderers = {Renderer(30, 0, 1, Vector4f(0.5f, 0.25f, 0.1f, 0.2f)),
                           Renderer(20, 0, 2),
                           Renderer(20, 0, 3),
                           Renderer(50, 1, 4),
                           Renderer(50, 2, 5),
                           Renderer(50, 3, 6),
                           Renderer(50, 4, 7)};
    // System i has input hash 100 + i and radiosity hash 200 + i, so an expected hash tells which
    // system and which kind of hash was picked.
    mapping.m_Systems = {System(0, 3, 0, 100, 200), System(3, 1, 1, 101, 201), System(4, 1, 1, 102, 202), System(5, 1, 1, 103, 203),
                         System(6, 1, 1, 104, 204)};
    GISystemAtlasInformation atlas0, atlas1;
    atlas0.atlasSize = 64;
    atlas1.atlasSize = 128;
    atlas1.firstSystemId = 1;
    mapping.m_SystemAtlases = {atlas0, atlas1};
    GITerrainChunksInformation chunks;
    chunks.firstSystemId = 1;
    chunks.numChunksInX = 2;
    chunks.numChunksInY = 2;
    mapping.m_TerrainChunks = {chunks};
    mapping.BuildRendererIndex();
    return mapping;
}

TEST(GISceneMapping, RenderersAreFoundByIdTheEarliestRecordWinning)
{
    const GISceneMapping mapping = MakeMapping();
    // Seven records share three ids, 30, 20 and 50, and the index holds one entry for each id.
    EXPECT_EQ(3u, mapping.GetRendererIndex().size());
    ASSERT_NE(nullptr, mapping.FindRendererInformation(20));
    EXPECT_EQ(HashOf(2), mapping.FindRendererInformation(20)->instanceHash);
    EXPECT_EQ(nullptr, mapping.FindRendererInformation(21));
    EXPECT_EQ(HashOf(100), mapping.GetInputSystemHashOfRenderer(30));
    EXPECT_EQ(GIHash128(), mapping.GetInputSystemHashOfRenderer(99));
}

TEST(GISceneMapping, SystemQueriesAnswerInsideTheSystemsOnly)
{
    const GISceneMapping mapping = MakeMapping();
    struct Case
    {
        int system;
        int32_t firstRenderer; // 0: none
        uint32_t count;
    };
    // There are five systems, so -1 and 5 lie just outside both ends; they must give null and a
    // count of 0.
    for (const Case& c : {Case{0, 30, 3}, Case{4, 50, 1}, Case{-1, 0, 0}, Case{5, 0, 0}})
    {
        const GIRendererInformation* first = mapping.GetRendererOfSystem(c.system);
        EXPECT_EQ(c.firstRenderer, first != nullptr ? first->renderer.GetInstanceID() : 0) << c.system;
        EXPECT_EQ(c.count, mapping.GetRendererCountOfSystem(c.system)) << c.system;
    }
    EXPECT_EQ(2, mapping.FindSystemIndexByInputHash(HashOf(102)));
    EXPECT_EQ(-1, mapping.FindSystemIndexByInputHash(HashOf(42)));
    // Comparing addresses shows that the result points into the mapping's own array and is no
    // copy, so it is valid only as long as that array is.
    EXPECT_EQ(&mapping.m_Systems[2], mapping.FindSystemByInputHash(HashOf(102)));
    // 203 is the radiosity hash of system 3 and 103 its input hash; the second must not match
    // here.
    EXPECT_TRUE(mapping.HasRadiositySystem(HashOf(203)));
    EXPECT_FALSE(mapping.HasRadiositySystem(HashOf(103)));
    std::vector<GIHash128> hashes;
    mapping.GetRadiositySystemHashes(hashes);
    ASSERT_EQ(5u, hashes.size());
    EXPECT_EQ(HashOf(204), hashes[4]);
    // Goes from the input hash to system 3, then by its atlas index 1 to the atlas of size 128.
    EXPECT_EQ(128, mapping.FindSystemAtlasByInputHash(HashOf(103))->atlasSize);
    EXPECT_EQ(nullptr, mapping.GetSystemAtlas(nullptr));
}

TEST(GISceneMapping, TerrainChunksPlaceEachChunkInTheTerrainsLightmap)
{
    const GISceneMapping mapping = MakeMapping();
    int first = 0, nx = 0, ny = 0;
    ASSERT_TRUE(mapping.FindTerrainChunks(50, first, nx, ny));
    EXPECT_EQ(1, first);
    EXPECT_EQ(2, nx);
    // Renderer 30 exists but sits in system 0, before the terrain's first system.
    EXPECT_FALSE(mapping.FindTerrainChunks(30, first, nx, ny));
    struct Case
    {
        uint8_t input;
        Vector4f uvst;
    };
    // Scale is in x and y, offset in z and w. Chunks run along X first: system 4 is chunk 4 - 1 =
    // 3, so column 3 % 2 = 1 and row 3 / 2 = 1, which with a scale of 1/2 gives the offset (0.5,
    // 0.5).
    for (const Case& c : {Case{101, {0.5f, 0.5f, 0, 0}}, Case{102, {0.5f, 0.5f, 0.5f, 0}}, Case{104, {0.5f, 0.5f, 0.5f, 0.5f}}})
    {
        Vector4f uvst;
        ASSERT_TRUE(mapping.GetTerrainChunkUVST(50, HashOf(c.input), uvst)) << int(c.input);
        EXPECT_EQ(c.uvst.x, uvst.x);
        EXPECT_EQ(c.uvst.z, uvst.z) << int(c.input);
        EXPECT_EQ(c.uvst.w, uvst.w) << int(c.input);
    }
    Vector4f unused;
    EXPECT_FALSE(mapping.GetTerrainChunkUVST(50, HashOf(100), unused));
    // The counts are found by the hash of the terrain's first chunk; 102 belongs to its second
    // chunk and finds nothing.
    EXPECT_TRUE(mapping.GetTerrainChunkCounts(HashOf(101), nx, ny));
    EXPECT_FALSE(mapping.GetTerrainChunkCounts(HashOf(102), nx, ny));
    // The terrain's instance hash is its first chunk's.
    EXPECT_EQ(HashOf(4), mapping.GetInstanceHash(50));
    EXPECT_EQ(HashOf(1), mapping.GetInstanceHash(30));
    EXPECT_EQ(GIHash128(), mapping.GetInstanceHash(7));
}

TEST(GISceneMapping, AnEmptyMappingAnswersNothingAndTheMappingReadsBackIndexed)
{
    GISceneMapping empty;
    empty.BuildRendererIndex();
    int first = 0, nx = 0, ny = 0;
    Vector4f uvst;
    // Starts with three entries so that the call below has to clear the vector, not merely add
    // nothing to it.
    std::vector<GIHash128> hashes(3);
    EXPECT_EQ(nullptr, empty.FindRendererInformation(1));
    EXPECT_EQ(nullptr, empty.GetRendererOfSystem(0));
    EXPECT_EQ(-1, empty.FindSystemIndexByInputHash(GIHash128()));
    EXPECT_FALSE(empty.FindTerrainChunks(0, first, nx, ny));
    EXPECT_FALSE(empty.GetTerrainChunkUVST(0, GIHash128(), uvst));
    empty.GetRadiositySystemHashes(hashes);
    EXPECT_TRUE(hashes.empty());
    const GIRendererInformation record = Renderer(1, 0, 0, Vector4f(0.5f, 0.5f, 0.25f, 0.25f));
    // With no system given, the scale and offset stored in the record come back unchanged.
    EXPECT_EQ(0.25f, empty.GetDynamicLightmapST(nullptr, record).z);

    GISceneMapping mapping = MakeMapping();
    dynamic_array<uint8_t> bytes;
    ASSERT_TRUE(WriteObjectToBuffer(mapping, bytes, 0));
    GISceneMapping back;
    ASSERT_TRUE(ReadObjectFromBuffer(back, bytes, 0));
    EXPECT_EQ(7u, back.m_Renderers.size());
    EXPECT_EQ(3u, back.GetRendererIndex().size()) << "the index is built on reading";
    EXPECT_EQ(HashOf(104), back.m_Systems[4].inputSystemHash);
}
} // namespace GISceneMappingTestsFile
