/*
 * Checks what terrain data keeps and how it is stored: its set of users, the change flags sent to
 * them, the round trip through the serializers and the repair of bad content. Objects are filled
 * by hand, written to a buffer and read back into a fresh object, which is then compared field by
 * field. The fixture makes the data and game objects, and copies produced here are added to its
 * list. Terrain components take part as users of the data and as stored objects with versions of
 * their own.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Runtime/Objects/BaseClasses/AddRemoveComponent.h"
#include "Core/Serialize/GenerateTypeTreeTransfer.h"
#include "Core/Serialize/MemoryCacheReader.h"
#include "Core/Serialize/SafeBinaryRead.h"
#include "Core/Serialize/StreamedBinaryRead.h"
#include "Core/Serialize/StreamedBinaryWrite.h"
#include "Core/Serialize/TypeTree.h"
#include "Runtime/Simulation/Terrain/Terrain.h"
#include "Runtime/Simulation/Terrain/TerrainData.h"
#include "tests/Runtime/Simulation/Terrain/TerrainTestSupport.h"
#include "tests/Support/StoredVersionRead.h"

namespace TerrainDataTestsFile
{
using TerrainDataTest = TerrainWorldTest;

// Users are kept as a sorted list of instance IDs, not pointers. Registering and unregistering
// return whether the list changed, which is how a duplicate or an absent user shows.
TEST_F(TerrainDataTest, TheUsersSetStaysSortedWithoutDuplicates)
{
    TerrainData& data = Data(17, Vector3f(1, 1, 1));
    GameObject& a = Make("a", Vector3f());
    GameObject& b = Make("b", Vector3f());
    GameObject& c = Make("c", Vector3f());
    // Registered out of creation order, so a list that merely appends would not pass by luck.
    for (GameObject* user : {&c, &a, &b})
        EXPECT_TRUE(data.RegisterUser(user));
    EXPECT_FALSE(data.RegisterUser(&a));
    // Sorted here as well, because the test should not depend on the order in which instance IDs
    // are handed out.
    std::vector<int32_t> ids = {a.GetInstanceID(), b.GetInstanceID(), c.GetInstanceID()};
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(ids, std::vector<int32_t>(data.GetUsers().begin(), data.GetUsers().end()));
    EXPECT_TRUE(data.UnregisterUser(&b));
    EXPECT_FALSE(data.UnregisterUser(&b));
    EXPECT_FALSE(data.IsUsedBy(&b));
    EXPECT_TRUE(data.IsUsedBy(&c));
    // Null counts as instance 0.
    EXPECT_FALSE(data.IsUsedBy(nullptr));
    EXPECT_TRUE(data.RegisterUser(nullptr));
    EXPECT_TRUE(data.IsUsedBy(nullptr));
    EXPECT_TRUE(std::is_sorted(data.GetUsers().begin(), data.GetUsers().end()));
    // a, c and the 0 of the null user are left; b was removed and the second a was never added.
    EXPECT_EQ(3u, data.GetUsers().size());
}

TEST_F(TerrainDataTest, NotifyingUsersReachesTerrainsAndSkipsDestroyedUsers)
{
    TerrainData& data = Data(17, Vector3f(1, 1, 1));
    GameObject& first = Make("first", Vector3f(), "Terrain");
    GameObject& second = Make("second", Vector3f(), "Terrain");
    first.QueryComponent<Terrain>()->SetTerrainData(&data);
    second.QueryComponent<Terrain>()->SetTerrainData(&data);
    // The user is the terrain's game object, not its component, and SetTerrainData registers it.
    EXPECT_TRUE(data.IsUsedBy(&first));
    EXPECT_TRUE(data.IsUsedBy(&second));
    data.NotifyUsers(kTerrainHeightmap | kTerrainTreeInstances);
    // The two flags combine to 3. Nothing flushes the terrains in between, so the later flag adds
    // up to 3 | 4 = 7.
    EXPECT_EQ(3, first.QueryComponent<Terrain>()->GetPendingChanges());
    EXPECT_EQ(3, second.QueryComponent<Terrain>()->GetPendingChanges());
    // A destroyed user stays listed and is skipped.
    GameObject& plain = Make("plain", Vector3f());
    data.RegisterUser(&plain);
    // Taken while the object still exists; after the destruction the reference must not be
    // touched, and the ID is what the list holds.
    const int32_t gone = plain.GetInstanceID();
    DestroyGameObjectHierarchy(plain);
    // It was the last object made, so this takes its stale pointer off the fixture's list.
    m_Objects.pop_back();
    data.NotifyUsers(kTerrainDelayedHeightmapUpdate);
    EXPECT_EQ(7, first.QueryComponent<Terrain>()->GetPendingChanges());
    EXPECT_NE(data.GetUsers().end(), std::find(data.GetUsers().begin(), data.GetUsers().end(), gone));
}

// Streams the data out and into a fresh object: plain, byte-swapped, and
// through its own type tree.
TEST_F(TerrainDataTest, EveryFieldSurvivesThePlainTheSwappedAndTheCheckedRead)
{
    // 33 samples give one level, where 17 give none, so m_Levels and the precomputed errors have
    // something to show after the read. The three scale components differ, which would reveal
    // swapped axes.
    TerrainData& data = Data(33, Vector3f(2.0f, 50.0f, 3.0f));
    data.m_SplatDatabase.m_Splats.resize(2);
    data.m_SplatDatabase.m_Splats[1].tileSize = Vector2f(7.0f, 9.0f);
    data.m_SplatDatabase.m_AlphamapResolution = 256;
    data.m_SplatDatabase.m_MaterialRequiresSmoothness = false;
    data.m_DetailDatabase.m_PatchCount = 1;
    // A patch of 2 x 2 samples holds four object counts for its one layer, so the counts below
    // have to number exactly four.
    data.m_DetailDatabase.m_PatchSamples = 2;
    data.m_DetailDatabase.m_Patches.resize(1);
    data.m_DetailDatabase.m_Patches[0].layerIndices.push_back(0);
    for (uint8_t n : {1, 2, 3, 4})
        data.m_DetailDatabase.m_Patches[0].numberOfObjects.push_back(n);
    data.m_DetailDatabase.m_DetailPrototypes.resize(1);
    data.m_DetailDatabase.m_DetailPrototypes[0].maxHeight = 4.5f;
    data.m_DetailDatabase.m_WavingGrassSpeed = 0.25f;
    data.m_TreeDatabase.m_TreePrototypes.resize(1);
    TreeInstance tree;
    tree.position = Vector3f(0.25f, 0.5f, 0.75f);
    // Four different channel values, so that a byte-swapped read that reverses the colour's bytes
    // is noticed.
    tree.color = ColorRGBA32(10, 20, 30, 40);
    data.m_TreeDatabase.m_TreeInstances.push_back(tree);

    dynamic_array<uint8_t> bytes, swapped;
    ASSERT_TRUE(WriteObjectToBuffer(static_cast<Object&>(data), bytes, 0));
    ASSERT_TRUE(WriteObjectToBuffer(static_cast<Object&>(data), swapped, kSwapEndianess));
    // The type tree describes the fields as written now; the checked read below follows it to find
    // them in the plain bytes.
    TypeTree tree0;
    GenerateTypeTreeTransfer generate(tree0, 0, nullptr, 0);
    static_cast<Object&>(data).VirtualRedirectTransfer(generate);

    std::vector<TerrainData*> copies;
    for (int kind = 0; kind < 3; ++kind)
    {
        TerrainData* copy = static_cast<TerrainData*>(Object::Produce(ClassID::TerrainData));
        // Listed at once, so a failed assertion further down still leaves the copy with the
        // fixture.
        m_Data.push_back(copy);
        if (kind == 0)
            ASSERT_TRUE(ReadObjectFromBuffer(static_cast<Object&>(*copy), bytes, 0));
        else if (kind == 1)
        {
            // The swapped bytes go through the reader by hand, with the swapping variant of the
            // template and the matching flag.
            MemoryCacheReader cacher(swapped);
            StreamedBinaryRead<true> read(kSwapEndianess, copy->GetMemoryLabel());
            read.GetCachedReader().InitRead(cacher, 0, swapped.size());
            static_cast<Object*>(copy)->VirtualRedirectTransfer(read);
            // The end position must equal the number of bytes written. A field skipped or read at
            // another width would leave the two apart even if the values checked below happened to
            // agree.
            EXPECT_EQ(swapped.size(), read.GetCachedReader().End());
            EXPECT_FALSE(read.HasReadError());
        }
        else
        {
            MemoryCacheReader cacher(bytes);
            SafeBinaryRead read(tree0.Root(), 0, bytes.size(), 0, copy->GetMemoryLabel());
            read.GetCachedReader().InitRead(cacher, 0, bytes.size());
            static_cast<Object*>(copy)->VirtualRedirectTransfer(read);
            read.GetCachedReader().End();
            EXPECT_FALSE(read.HasReadError());
        }
        const Heightmap& map = copy->m_Heightmap;
        EXPECT_EQ(33, map.GetWidth()) << kind;
        EXPECT_EQ(1, map.GetLevels()) << kind;
        EXPECT_EQ(Vector3f(2.0f, 50.0f, 3.0f), map.GetScale()) << kind;
        // Compared with the test's own height function rather than with the source, so a mistake
        // made on both sides would still show.
        EXPECT_EQ(TestTerrainHeight(5, 7), map.GetRawHeight(5, 7)) << kind;
        EXPECT_EQ(data.m_Heightmap.GetPrecomputedError(1, 0, 0), map.GetPrecomputedError(1, 0, 0)) << kind;
        EXPECT_EQ(Vector2f(7.0f, 9.0f), copy->m_SplatDatabase.m_Splats[1].tileSize) << kind;
        EXPECT_EQ(256, copy->m_SplatDatabase.m_AlphamapResolution) << kind;
        EXPECT_FALSE(copy->m_SplatDatabase.m_MaterialRequiresSmoothness) << kind;
        ASSERT_EQ(1u, copy->m_DetailDatabase.m_Patches.size()) << kind;
        EXPECT_EQ(4u, copy->m_DetailDatabase.m_Patches[0].numberOfObjects.size()) << kind;
        EXPECT_EQ(4.5f, copy->m_DetailDatabase.m_DetailPrototypes[0].maxHeight) << kind;
        EXPECT_EQ(0.25f, copy->m_DetailDatabase.m_WavingGrassSpeed) << kind;
        ASSERT_EQ(1u, copy->m_TreeDatabase.m_TreeInstances.size()) << kind;
        EXPECT_EQ(Vector3f(0.25f, 0.5f, 0.75f), copy->m_TreeDatabase.m_TreeInstances[0].position) << kind;
        EXPECT_EQ(ColorRGBA32(10, 20, 30, 40), copy->m_TreeDatabase.m_TreeInstances[0].color) << kind;
    }
}

// The plain read gets no names, just bytes, so the order listed here is the stored format. Adding
// or moving a field changes what existing data means.
TEST_F(TerrainDataTest, TheTypeTreeListsTheFieldsInStoredOrder)
{
    TerrainData& data = Data(17, Vector3f(1, 1, 1));
    TypeTree tree;
    GenerateTypeTreeTransfer generate(tree, 0, nullptr, 0);
    static_cast<Object&>(data).VirtualRedirectTransfer(generate);
    TypeTreeIterator root = tree.Root();
    EXPECT_STREQ("TerrainData", root.Type());
    std::vector<std::string> top;
    for (TypeTreeIterator it = root.Children(); it; it = it.Next())
        top.push_back(it.Name());
    // The tree database has no entry of its own at this level, though the round trip shows that
    // its trees are stored. The extra parentheses keep the macro from splitting the braced list at
    // its commas.
    EXPECT_EQ((std::vector<std::string>{"m_Name", "m_SplatDatabase", "m_DetailDatabase", "m_Heightmap"}), top);
    std::vector<std::string> heightmap;
    // Three steps from the first child lead to the fourth, m_Heightmap; a new field before it
    // would shift this walk.
    for (TypeTreeIterator it = root.Children().Next().Next().Next().Children(); it; it = it.Next())
        heightmap.push_back(it.Name());
    EXPECT_EQ((std::vector<std::string>{"m_Heights", "m_PrecomputedError", "m_MinMaxPatchHeights", "m_Width", "m_Height", "m_Thickness",
                                        "m_Levels", "m_Scale"}),
              heightmap);
}

// Stored sizes that disagree are outside data gone wrong: the heightmap and
// the patches are dropped with an error naming the asset.
TEST_F(TerrainDataTest, AStoredHeightmapOfTheWrongSizeIsRefusedWithTheAssetsName)
{
    TerrainData& data = Data(17, Vector3f(1, 1, 1));
    data.SetName("broken hills");
    // The width no longer matches the 17 x 17 samples, and writing does not object: the sizes are
    // compared when reading.
    data.m_Heightmap.m_Width = 1000;
    dynamic_array<uint8_t> bytes;
    ASSERT_TRUE(WriteObjectToBuffer(static_cast<Object&>(data), bytes, 0));
    TerrainData* copy = static_cast<TerrainData*>(Object::Produce(ClassID::TerrainData));
    m_Data.push_back(copy);
    TerrainReportCapture capture;
    // The read as a whole still succeeds. The refusal shows in the report and in the emptied
    // heightmap, width 0 and no samples.
    ASSERT_TRUE(ReadObjectFromBuffer(static_cast<Object&>(*copy), bytes, 0));
    EXPECT_EQ(1, TerrainReportCapture::Count("Terrain data \"broken hills\": a heightmap of 0 levels has 1000 x 17 samples"));
    EXPECT_EQ(0, copy->m_Heightmap.GetWidth());
    EXPECT_TRUE(copy->m_Heightmap.m_Heights.empty());
}

TEST_F(TerrainDataTest, ConsistencyRepairsTreesAndDetails)
{
    TerrainData& data = Data(17, Vector3f(1, 1, 1));
    data.m_TreeDatabase.m_TreePrototypes.resize(1);
    TreeInstance good, bad;
    // Out of range on x and y. The repair moves the tree to the nearest valid place, (1, 0, 0.5),
    // instead of removing it; its index keeps the default and passes with one prototype.
    good.position = Vector3f(1.5f, -1.0f, 0.5f);
    // With one prototype, 0 is the sole valid index. A tree cannot be given another prototype, so
    // this one is dropped.
    bad.index = 3;
    data.m_TreeDatabase.m_TreeInstances = {good, bad};
    data.m_DetailDatabase.m_PatchSamples = 1;
    data.m_DetailDatabase.m_PatchCount = 1;
    data.m_DetailDatabase.m_Patches.resize(1);
    // There are no detail prototypes, so layer 5 is invalid. With 1 x 1 samples it owns one count,
    // and both lists must shrink together or later layers would read the wrong counts.
    data.m_DetailDatabase.m_Patches[0].layerIndices.push_back(5);
    data.m_DetailDatabase.m_Patches[0].numberOfObjects.push_back(9);
    TerrainReportCapture capture;
    data.CheckConsistency();
    EXPECT_EQ(1, TerrainReportCapture::Count("Tree removed: invalid prototype 3"));
    EXPECT_EQ(1, TerrainReportCapture::Count("Detail removed: invalid detail layer 5"));
    ASSERT_EQ(1u, data.m_TreeDatabase.m_TreeInstances.size());
    EXPECT_EQ(Vector3f(1.0f, 0.0f, 0.5f), data.m_TreeDatabase.m_TreeInstances[0].position);
    EXPECT_TRUE(data.m_DetailDatabase.m_Patches[0].layerIndices.empty());
    EXPECT_TRUE(data.m_DetailDatabase.m_Patches[0].numberOfObjects.empty());
}
} // namespace TerrainDataTestsFile

namespace TerrainDataTestsFile
{
// Reads the terrain's stored form through its type tree, stored at a version.
void ReadTerrainAtVersion(Terrain& source, Terrain& destination, int version)
{
    // A failed read is recorded without ending the calling test, so its comparisons still run.
    EXPECT_TRUE(ReadAtStoredVersion(source, destination, version));
}

TEST_F(TerrainDataTest, TerrainSettingsSurviveAndOldFilesChooseTheirMaterialType)
{
    TerrainData& data = Data(17, Vector3f(1, 1, 1));
    Terrain& source = *Make("source", Vector3f(), "Terrain").QueryComponent<Terrain>();
    Terrain& copy = *Make("copy", Vector3f(), "Terrain").QueryComponent<Terrain>();
    source.SetTerrainData(&data);
    source.m_HeightmapPixelError = 7.5f;
    source.m_TreeMaximumFullLODCount = 12;
    source.m_LightmapIndex = 4;
    // Type 0 differs from the 1 that old files get, so the two reads give different results from
    // the same source.
    source.m_MaterialType = 0;
    ReadTerrainAtVersion(source, copy, 3);
    EXPECT_EQ(&data, copy.GetTerrainData().Get());
    // Reading the reference also registers the copy's game object with the data, as SetTerrainData
    // would.
    EXPECT_TRUE(data.IsUsedBy(copy.GetGameObjectPtr()));
    EXPECT_EQ(7.5f, copy.m_HeightmapPixelError);
    EXPECT_EQ(12, copy.m_TreeMaximumFullLODCount);
    EXPECT_EQ(4, copy.GetLightmapIndex(0));
    EXPECT_EQ(0, copy.m_MaterialType);
    // Version 2 without a template material: legacy diffuse.
    ReadTerrainAtVersion(source, copy, 2);
    // The read at version 3 had left 0 here, so the 1 comes from this read and cannot be a
    // leftover.
    EXPECT_EQ(1, copy.m_MaterialType);
    // A type outside the table falls back to the row of type 1.
    EXPECT_EQ(Terrain::GetShaderRow(1), Terrain::GetShaderRow(7));
    EXPECT_STREQ("Nature/Terrain/Standard", Terrain::GetShaderRow(0)[0]);
}
} // namespace TerrainDataTestsFile
