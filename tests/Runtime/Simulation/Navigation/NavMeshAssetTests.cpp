/*
 * Drives the navigation assets, components and manager together on small grid tiles. Assets are
 * written and read back in both byte orders, then loaded into the manager as surfaces, on which
 * links, obstacles, carving and agents are tried. Most of the tests share one global manager
 * through a fixture whose TearDown empties it before the assets are destroyed, because loaded
 * tiles point into the assets' own bytes. Messages are collected through a global hook while a
 * Reports object lives, so the tests can count the errors they provoke.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Runtime/Objects/BaseClasses/AddRemoveComponent.h"
#include "Runtime/Objects/BaseClasses/DestroyObject.h"
#include "Runtime/Objects/BaseClasses/GameObject.h"
#include "Runtime/Objects/BaseClasses/ManagerContext.h"
#include "Runtime/Objects/BaseClasses/ObjectLoadQueue.h"
#include "Runtime/Objects/BaseClasses/Transform.h"
#include "Core/Logging/LogAssert.h"
#include "Core/Misc/Hook.h"
#include "Core/Math/Rotation.h"
#include "Core/Serialize/RemapPPtrTransfer.h"
#include "Core/Serialize/StreamedBinaryRead.h"
#include "Core/Serialize/TransferFlags.h"
#include "Core/Serialize/StreamedBinaryWrite.h"
#include "Core/Serialize/TransferKinds.h"
#include "Runtime/Simulation/Navigation/Crowd.h"
#include "Runtime/Simulation/Navigation/HeightMeshQuery.h"
#include "Runtime/Simulation/Navigation/NavMeshAgent.h"
#include "Runtime/Simulation/Navigation/NavMeshAreas.h"
#include "Runtime/Simulation/Navigation/NavMeshCarving.h"
#include "Runtime/Simulation/Navigation/NavMeshData.h"
#include "Runtime/Simulation/Navigation/NavMeshManager.h"
#include "Runtime/Simulation/Navigation/NavMeshObstacle.h"
#include "Runtime/Simulation/Navigation/NavMeshQuery.h"
#include "Runtime/Simulation/Navigation/NavMeshSettings.h"
#include "Runtime/Simulation/Navigation/OffMeshLink.h"
#include "Runtime/Device/Hooks/GlobalCallbackLists.h"
#include "tests/Runtime/Simulation/Navigation/NavTestMeshes.h"

namespace NavMeshAssetTestsFile
{
using namespace NavTestMeshes;

// One list for the whole file; it keeps its entries after a Reports object is gone, until the next
// one clears it.
std::vector<std::string> s_Reports;

// Has the signature the report hook asks for; only the message is kept, and the other arguments
// are neither read nor changed.
void RecordNavReport(const char* message, std::string&, std::string&, int, std::string&, int&, int, int32_t)
{
    s_Reports.push_back(message);
}

// Reports raised while it lives.
struct Reports
{
    // The list and the hook are global, so two of these must not live at once: the second would
    // clear the first one's messages, and whichever ends first unhooks both.
    Reports()
    {
        s_Reports.clear();
        SetReportPreprocessHook(&RecordNavReport);
    }
    // Sets the hook to null instead of putting back one that was installed before.
    ~Reports() { SetReportPreprocessHook(nullptr); }
    // Counts the reports that contain the fragment, so a report holding it twice still counts
    // once.
    int Count(const std::string& fragment) const
    {
        int n = 0;
        for (const std::string& r : s_Reports)
            n += r.find(fragment) != std::string::npos;
        return n;
    }
};

// The cast is unchecked and relies on the class ID belonging to T. The caller has to destroy the
// object, here with DestroyObjectWithChecks.
template <class T> T* Make()
{
    return static_cast<T*>(Object::Produce(T::GetClassIDStatic()));
}

// Copies the written tile into a vector, the form in which the asset stores it, so the bytes no
// longer depend on the local blob.
std::vector<uint8_t> Blob(const NavTileWriterInput& in)
{
    int size = 0;
    NavTestMeshes::Blob blob = WriteBlob(in, size);
    return std::vector<uint8_t>(blob.get(), blob.get() + size);
}

// Builds an asset with one blob for each input. Climb and cell size are parameters because the
// loading test varies them to see which settings must match between surfaces. The caller destroys
// the asset; NavManagerTest::Data does so for fixture tests.
NavMeshData* MakeData(std::vector<NavTileWriterInput> tiles, float climb = 0.5f, float cellSize = 0.1f)
{
    NavMeshData* data = Make<NavMeshData>();
    data->m_NavMeshParams.tileSize = 4.0f;
    data->m_NavMeshParams.walkableHeight = 2.0f;
    data->m_NavMeshParams.walkableRadius = 0.5f;
    data->m_NavMeshParams.walkableClimb = climb;
    data->m_NavMeshParams.cellSize = cellSize;
    for (const NavTileWriterInput& in : tiles)
        data->m_NavMeshTiles.push_back({Blob(in)});
    return data;
}

// Stores one object and reads the bytes into another. An ASSERT here leaves only this function, so
// the calling test goes on and its own checks then fail on the unread object.
template <class T> void WriteThenRead(T& from, T& to, uint32_t flags)
{
    dynamic_array<uint8_t> buffer;
    ASSERT_TRUE(WriteObjectToBuffer(from, buffer, flags));
    MemoryCacheReader cacher(buffer);
    if (flags & kSwapEndianess)
    {
        // ReadObjectFromBuffer is used for the native order only; the swapped order needs the
        // reader instantiated with true, run by hand from InitRead to End.
        StreamedBinaryRead<true> transfer(kSwapEndianess);
        transfer.GetCachedReader().InitRead(cacher, 0, buffer.size());
        to.VirtualRedirectTransfer(transfer);
        transfer.GetCachedReader().End();
    }
    else
        ASSERT_TRUE(ReadObjectFromBuffer(to, buffer, 0));
}

TEST(NavMeshAreas, DefaultsReadsAndTheIndexCheck)
{
    NavMeshAreas* areas = Make<NavMeshAreas>();
    areas->Reset();
    EXPECT_EQ(areas->GetAreaCost(0), 1.0f);
    EXPECT_EQ(areas->GetAreaCost(1), 1.0f);
    EXPECT_EQ(areas->GetAreaCost(2), 2.0f);
    EXPECT_EQ(areas->GetAreaCost(31), 1.0f);
    EXPECT_EQ(areas->GetAreaName(2), "Jump");
    {
        Reports reports;
        // The areas are numbered 0 to 31, so 32 is the first bad index: it costs 0 and is
        // reported.
        EXPECT_EQ(areas->GetAreaCost(32), 0.0f);
        EXPECT_EQ(reports.Count("Index out of bounds"), 1);
    }
    // Area 0 is stored under a different name on purpose; after reading it is called "Walkable"
    // again.
    areas->m_Areas[0].name = "Default";
    areas->m_Areas[5] = {"Mud", 4.5f};
    NavMeshAreas* read = Make<NavMeshAreas>();
    read->Reset();
    // A value the stored object does not have, so the check for 1 below shows that reading
    // overwrites untouched areas too.
    read->m_Areas[7].cost = 9.0f;
    WriteThenRead(*areas, *read, 0);
    EXPECT_EQ(read->GetAreaName(0), "Walkable");
    EXPECT_EQ(read->GetAreaName(5), "Mud");
    EXPECT_EQ(read->GetAreaCost(5), 4.5f);
    EXPECT_EQ(read->GetAreaCost(7), 1.0f); // all 32 stored
    DestroyObjectWithChecks(areas, true);
    DestroyObjectWithChecks(read, true);
}

TEST(NavMeshData, TheOtherByteOrderReadsIntoTheSameBlobs)
{
    NavMeshData* data = MakeData({GridTile(0, 0, 4.0f, 2), GridTile(1, 0, 4.0f, 1)});
    data->m_NavMeshTiles.push_back({}); // no tile
    HeightMeshData height;
    height.m_Vertices = {{0, 1, 0}, {0, 1, 4}, {4, 1, 0}};
    height.m_Indices = {0, 1, 2};
    data->m_HeightMeshes.push_back(height);
    // Link type 3 and area 31 differ so that two fields read in the wrong order would show.
    data->m_OffMeshLinks.push_back({{1, 0, 1}, {5, 0, 1}, 0.5f, 3, 31, 1});
    // Without flags the bytes are in native order, with the flag in the other one; both must end
    // in the same blobs.
    for (uint32_t flags : {0u, uint32_t(kSwapEndianess)})
    {
        SCOPED_TRACE(flags);
        Reports reports;
        NavMeshData* read = Make<NavMeshData>();
        WriteThenRead(*data, *read, flags);
        ASSERT_EQ(read->m_NavMeshTiles.size(), 3u);
        // The blob is compared byte for byte, so the swapped read must turn the numbers inside it
        // as well as the fields around it.
        EXPECT_EQ(read->m_NavMeshTiles[0].m_MeshData, data->m_NavMeshTiles[0].m_MeshData);
        EXPECT_EQ(read->m_NavMeshTiles[1].m_MeshData, data->m_NavMeshTiles[1].m_MeshData);
        EXPECT_TRUE(read->m_NavMeshTiles[2].m_MeshData.empty());
        EXPECT_EQ(read->m_NavMeshParams.walkableClimb, 0.5f);
        ASSERT_EQ(read->m_HeightMeshes.size(), 1u);
        EXPECT_EQ(read->m_HeightMeshes[0].m_Indices, height.m_Indices);
        ASSERT_EQ(read->m_OffMeshLinks.size(), 1u);
        EXPECT_EQ(read->m_OffMeshLinks[0].m_Area, 31);
        EXPECT_EQ(read->m_OffMeshLinks[0].m_LinkType, 3);
        EXPECT_EQ(read->m_OffMeshLinks[0].m_End.x, 5.0f);
        // The empty third tile must not cause a report either.
        EXPECT_TRUE(s_Reports.empty());
        DestroyObjectWithChecks(read, true);
    }
    // A blob of neither order is reported and kept, for the mesh to refuse.
    data->m_NavMeshTiles[0].m_MeshData[0] ^= 0xFF;
    Reports reports;
    NavMeshData* read = Make<NavMeshData>();
    WriteThenRead(*data, *read, kSwapEndianess);
    // Only tile 0 was damaged, so there is one report; the sound tile and the empty one add none.
    EXPECT_EQ(reports.Count("!NavMeshHeaderSwapEndian (&data[0])"), 1);
    DestroyObjectWithChecks(read, true);
    DestroyObjectWithChecks(data, true);
}

TEST(HeightMeshQuery, TheGroundNearestBelowThePointRaisedByTheClimb)
{
    HeightMeshQuery query;
    query.Init(0.5f, 0.0f);
    // A sample radius of 0 is raised to 0.001.
    EXPECT_EQ(query.GetSampleRadius(), 0.001f);
    std::vector<HeightMeshData> meshes(1);
    HeightMeshData& mesh = meshes[0];
    // Two floors at heights 1 and 3, each a right triangle that covers x + z <= 4.
    mesh.m_Vertices = {{0, 1, 0}, {0, 1, 4}, {4, 1, 0}, {0, 3, 0}, {0, 3, 4}, {4, 3, 0}};
    mesh.m_Indices = {0, 1, 2, 3, 4, 5};
    // Bounds are a center and half sizes: 0 to 4 across and 1 to 3 in height.
    mesh.m_Bounds = {{2, 2, 2}, {2, 1, 2}};
    Vector3f p(1, 2, 1);
    EXPECT_FALSE(query.GetHeight(p)); // nothing registered
    std::vector<HeightMeshData> none;
    // A surface that is registered with an empty list gives no height either.
    query.AddHeightData(1, &none, nullptr);
    EXPECT_FALSE(query.GetHeight(p));
    query.AddHeightData(1, &meshes, nullptr);
    struct Case
    {
        // The point is raised by the climb of 0.5 before looking down. From 2 it reaches 2.5 and
        // finds the floor at 1; from 2.6 it reaches 3.1 and finds the one at 3; from 0.4 it
        // reaches 0.9, still under both. At (3.5, 3.5) x + z is 7, outside the triangles.
        Vector3f at;
        bool found;
        float height;
    } cases[] = {
        {{1, 2, 1}, true, 1.0f},        {{1, 2.6f, 1}, true, 3.0f}, // within the climb of the upper floor
        {{1, 2.5f, 1}, true, 1.0f},                                 // exactly the climb below it: strictly below is needed
        {{1, 0.4f, 1}, false, 0.0f},                                // below both
        {{3.5f, 9, 3.5f}, false, 0.0f},                             // outside the triangles, inside their bounds
    };
    for (const Case& c : cases)
    {
        // GetHeight writes the height into its argument, so it gets a copy and the case stays as
        // written for the messages.
        Vector3f at = c.at;
        EXPECT_EQ(query.GetHeight(at), c.found) << c.at.y;
        if (c.found)
        {
            EXPECT_FLOAT_EQ(at.y, c.height) << c.at.y;
        }
    }
    // One leaf over both triangles gives the same; a tree that misses gives nothing.
    mesh.m_Nodes = {{{0, 1, 0}, {4, 3, 4}, 0, 2}};
    // The mesh was changed without registering it again, and the query sees the change: it reads
    // the caller's vector, which therefore has to outlive the registration.
    Vector3f at(1, 2, 1);
    ASSERT_TRUE(query.GetHeight(at));
    EXPECT_FLOAT_EQ(at.y, 1.0f);
    // The first node's box starts at x 9 and misses the point, and the second node, whose box does
    // hold it, gives no height.
    mesh.m_Nodes = {{{9, 1, 9}, {10, 3, 10}, -2, 0}, {{0, 1, 0}, {4, 3, 4}, 0, 2}};
    at = Vector3f(1, 2, 1);
    EXPECT_FALSE(query.GetHeight(at));
    query.RemoveHeightData(1);
    EXPECT_FALSE(query.GetHeight(at));
}

// Tests that load surfaces derive from this; it owns the assets made through Data.
struct NavManagerTest : testing::Test
{
    // The manager is emptied first because its tiles use the blobs inside the assets; destroying
    // an asset earlier would also unload its surfaces one by one.
    void TearDown() override
    {
        GetNavMeshManager()->Cleanup();
        for (NavMeshData* data : made)
            DestroyObjectWithChecks(data, true);
    }
    // Remembers the asset for TearDown. A test that destroys one itself must take it out of made,
    // or it would be destroyed twice.
    NavMeshData* Data(std::vector<NavTileWriterInput> tiles, float climb = 0.5f, float cellSize = 0.1f)
    {
        made.push_back(MakeData(std::move(tiles), climb, cellSize));
        return made.back();
    }
    std::vector<NavMeshData*> made;
};

TEST_F(NavManagerTest, SurfacesLoadWithMatchingSettingsAndFailWithTheirMessages)
{
    NavMeshManager& manager = *GetNavMeshManager();
    Reports reports;
    // LoadData returns the surface's id, counted from 1, and 0 when nothing was loaded.
    EXPECT_EQ(manager.LoadData(*Data({})), 0); // no tiles: no mesh, no message
    EXPECT_EQ(manager.GetNavMesh(), nullptr);
    EXPECT_TRUE(s_Reports.empty());

    NavMeshData* first = Data({GridTile(0, 0, 4.0f, 2)});
    ASSERT_EQ(manager.LoadData(*first), 1);
    ASSERT_NE(manager.GetNavMeshQuery(), nullptr);
    // The query's climb comes out a little above the 0.5 stored in the asset.
    EXPECT_NEAR(manager.GetHeightMeshQuery()->GetMaxClimb(), 0.525f, 1e-6f);
    ASSERT_NE(manager.GetCrowd(), nullptr);
    // Two values from different avoidance settings show that the crowd was configured and not
    // merely created.
    EXPECT_EQ(manager.GetCrowd()->GetAvoidanceParams(1).adaptiveDivisions, 5);
    EXPECT_EQ(manager.GetCrowd()->GetAvoidanceParams(4).adaptiveRings, 3);
    int placed = manager.GetCrowd()->AddAgent(Vector3f(1, 0, 1), CrowdAgentParams()); // the crowd stands on the mesh
    EXPECT_GE(placed, 0);
    // Taken out again so that the crowd is empty for the loads and unloads that follow.
    manager.GetCrowd()->RemoveAgent(placed);
    EXPECT_EQ(manager.LoadData(*Data({GridTile(1, 0, 4.0f, 2)}, 0.5f, 0.3f)), 2); // the cell size is not compared
    // The climb differs by only 0.00002 and that is enough to be refused, so settings have to
    // match almost exactly. The two surfaces already loaded stay.
    EXPECT_EQ(manager.LoadData(*Data({GridTile(2, 0, 4.0f, 2)}, 0.50002f)), 0);
    EXPECT_EQ(reports.Count("Loading additional NavMesh failed. NavMeshes must be baked using identical bake settings."), 1);
    EXPECT_EQ(manager.GetSurfaces().size(), 2u);
    std::set<int32_t> ids;
    manager.CollectDataInstanceIDs(ids);
    EXPECT_EQ(ids.count(first->GetInstanceID()), 1u);

    // A tile of a damaged blob: its number, the code and what is wrong; the other surfaces stay.
    NavMeshData* damaged = Data({GridTile(3, 0, 4.0f, 1), GridTile(4, 0, 4.0f, 1)});
    // The tile has a single polygon, so 99 cannot be a neighbour.
    const uint16_t past = 99;
    // The offset passes 72 leading bytes, four vertices of 12 bytes and 12 bytes of polygon 0,
    // which makes 132 and lands on a neighbour entry. A change to the tile format moves it.
    std::memcpy(damaged->m_NavMeshTiles[1].m_MeshData.data() + 72 + 12 * 4 + 12, &past, 2);
    EXPECT_EQ(manager.LoadData(*damaged), 0);
    EXPECT_EQ(reports.Count("Loading NavMesh tile #1 failed. Error code: 80000008 (polygon 0 names a neighbour past the tile's polygons)"),
              1);
    // Tile 0 of the asset was sound and is still not in the mesh, so a failed load takes back the
    // tiles it had added.
    EXPECT_EQ(manager.GetNavMesh()->getTileAt(3, 3, 0), nullptr); // its first tile went with it
    EXPECT_EQ(manager.GetSurfaces().size(), 2u);

    // The mesh goes with its last surface, and the numbering then starts at 1 again, as the next
    // load shows.
    manager.UnloadData(1);
    manager.UnloadData(2);
    EXPECT_EQ(manager.GetNavMesh(), nullptr);
    EXPECT_EQ(manager.LoadData(*first), 1); // surface ids start again

    // A first asset of the wrong version leaves the manager empty.
    manager.Cleanup();
    NavMeshData* old = Data({GridTile(0, 0, 4.0f, 1)});
    // Byte 4 belongs to the version. Since this is the first asset, the whole mesh is refused with
    // the format message instead of a tile message.
    old->m_NavMeshTiles[0].m_MeshData[4] = 15;
    EXPECT_EQ(manager.LoadData(*old), 0);
    EXPECT_EQ(reports.Count("Loading NavMesh failed - wrong format. Please rebake the NavMesh."), 1);
    EXPECT_EQ(manager.GetNavMesh(), nullptr);
}

TEST_F(NavManagerTest, LinksTilesAndAssetsThatGo)
{
    NavMeshManager& manager = *GetNavMeshManager();
    // Without a mesh no link can be made and the reference is 0.
    EXPECT_EQ(manager.AddOffMeshLink(Vector3f(), Vector3f(), 1, 0, 0), 0u); // no mesh
    NavMeshData* data = Data({GridTile(0, 0, 4.0f, 2), GridTile(2, 0, 4.0f, 1)});
    // The link starts on the first tile, x 0 to 4, and ends on the second, x 8 to 12, with nothing
    // between them.
    data->m_OffMeshLinks.push_back({{3.5f, 0, 1}, {9, 0, 1}, 0.4f, 0, 31, 1});
    const int id = manager.LoadData(*data);
    ASSERT_EQ(id, 1);
    ASSERT_EQ(manager.GetSurfaces().at(1).linkRefs.size(), 1u);
    const NavRef generated = manager.GetSurfaces().at(1).linkRefs[0];
    // A link's flags are one bit chosen by its area: area 31 gives 1 << 31.
    EXPECT_EQ(manager.GetNavMesh()->getPolyFlags(generated), 0x80000000u);

    // The call names no radius; the 0.5 read back below equals the asset's walkable radius. Area 3
    // gives the flag 1 << 3 = 8.
    const NavRef link = manager.AddOffMeshLink(Vector3f(1, 0, 1), Vector3f(9, 0, 2), 77, 0, 3);
    ASSERT_NE(link, 0u);
    Vector3f start, end;
    float radius = 0;
    ASSERT_TRUE(manager.GetOffMeshLinkEnds(link, start, end, radius));
    EXPECT_EQ(radius, 0.5f);
    EXPECT_EQ(end.z, 2.0f);
    manager.SetOffMeshLinkActivated(link, false);
    // The mesh version is taken after the first switch-off, so the repeated call must leave it
    // alone.
    const uint32_t version = manager.GetNavMesh()->getMeshVersion();
    manager.SetOffMeshLinkActivated(link, false); // already off: nothing
    EXPECT_EQ(manager.GetNavMesh()->getMeshVersion(), version);
    // A link that is switched off stays in the mesh and keeps its reference; only its flags become
    // 0.
    EXPECT_EQ(manager.GetNavMesh()->getPolyFlags(link), 0u);
    manager.SetOffMeshLinkActivated(link, true);
    EXPECT_EQ(manager.GetNavMesh()->getPolyFlags(link), 8u);

    std::vector<NavMeshTileBounds> bounds;
    manager.CollectTileBounds(bounds);
    ASSERT_EQ(bounds.size(), 2u);
    EXPECT_EQ(bounds[1].x, 2);
    // The tile at x 2 with size 4 spans 8 to 12.
    EXPECT_EQ(bounds[1].bmax.x, 12.0f);
    // The arguments are the surface id and the tile's x and y. The asset has tiles at x 0 and 2
    // but none at 1.
    ASSERT_NE(manager.FindBakedTile(1, 2, 0), nullptr);
    EXPECT_EQ(manager.FindBakedTile(1, 1, 0), nullptr);
    // Takes the tile out of the mesh only; the blob stays in the asset, which is what
    // RestoreBakedTile puts back.
    manager.RemoveTile(1, 2, 0);
    EXPECT_EQ(manager.GetNavMesh()->getTileAt(1, 2, 0), nullptr);
    manager.RestoreBakedTile(1, 2, 0);
    ASSERT_NE(manager.GetNavMesh()->getTileAt(1, 2, 0), nullptr);
    // The same address, not just equal bytes: the restored tile uses the asset's memory again.
    EXPECT_EQ(manager.GetNavMesh()->getTileAt(1, 2, 0)->data, data->m_NavMeshTiles[1].m_MeshData.data());
    int size = 0;
    unsigned char* carved = WriteNavTile(GridTile(5, 5, 4.0f, 1), &size);
    // The manager takes over the buffer whether or not the call succeeds. The second tile is
    // refused because place (5, 5) is taken, and the test must not touch or free that buffer
    // afterwards.
    EXPECT_EQ(manager.AddCarvedTile(carved, size, 1), kNavSuccess);
    unsigned char* twice = WriteNavTile(GridTile(5, 5, 4.0f, 1), &size);
    EXPECT_EQ(manager.AddCarvedTile(twice, size, 1), kNavFailure); // freed by the manager

    // The asset going takes its surface with it.
    DestroyObjectWithChecks(data, true);
    // The pointer is now dangling and is only compared, never followed; without the erase,
    // TearDown would destroy the asset again.
    made.erase(std::find(made.begin(), made.end(), data));
    EXPECT_TRUE(manager.GetSurfaces().empty());
    EXPECT_EQ(manager.GetNavMesh(), nullptr);
}

TEST_F(NavManagerTest, SettingsLoadEachSceneOnceAndUnloadAll)
{
    NavMeshManager& manager = *GetNavMeshManager();
    NavMeshData* data = Data({GridTile(0, 0, 4.0f, 1)});
    NavMeshSettings* settings = Make<NavMeshSettings>();
    settings->m_NavMeshData = data;
    EXPECT_TRUE(settings->HasNavMeshData());
    settings->LoadSceneData("scene", settings->m_NavMeshData);
    // The scene name is already loaded, so the second call adds no surface.
    settings->LoadSceneData("scene", settings->m_NavMeshData);
    EXPECT_EQ(manager.GetSurfaces().size(), 1u);
    NavMeshSettings* other = Make<NavMeshSettings>();
    other->m_NavMeshData = data;
    // The other settings' data moves over: its reference is cleared and the asset is loaded under
    // the new scene name, even though the same asset is already loaded for "scene".
    settings->MergeSceneSettings("added", *other);
    EXPECT_EQ(other->m_NavMeshData.GetInstanceID(), 0);
    EXPECT_EQ(manager.GetSurfaces().size(), 2u);
    DestroyObjectWithChecks(other, true);
    // Destroying the settings unloads the surfaces of both scenes, before TearDown cleans up.
    DestroyObjectWithChecks(settings, true);
    EXPECT_TRUE(manager.GetSurfaces().empty());
    EXPECT_EQ(NavMeshSettings::LiveCount(), 0);
}

// A scene loaded into an open one (load modes 1 and 5) hands its settings'
// data to the open scene's settings and its own settings go; other loads
// leave them.
TEST_F(NavManagerTest, AScenesSettingsMergeIntoTheOpenScenesWhenItIsAdded)
{
    NavMeshManager& manager = *GetNavMeshManager();
    NavMeshSettings* settings = Make<NavMeshSettings>();
    settings->m_NavMeshData = Data({GridTile(0, 0, 4.0f, 1)});
    // The scene callback gets no settings as an argument, so the open scene's settings have to be
    // the ones in the manager context.
    SetManagerPtrInContext(ManagerContext::kNavMeshSettings, settings);
    settings->LoadSceneData("open", settings->m_NavMeshData);
    struct Case
    {
        int mode;
        bool merged;
    };
    // Mode 3 comes first as the load that must change nothing; the other two then each add one
    // surface.
    for (const Case& c : {Case{3, false}, Case{1, true}, Case{5, true}})
    {
        NavMeshSettings* added = Make<NavMeshSettings>();
        // The mode serves as the tile's x, so the surfaces lie at 0, 1 and 5 and do not claim the
        // same place.
        added->m_NavMeshData = Data({GridTile(c.mode, 0, 4.0f, 1)});
        // The id is kept because a merge destroys the object, after which the pointer cannot be
        // used to ask whether it still exists.
        const int32_t id = added->GetInstanceID();
        const size_t before = manager.GetSurfaces().size();
        ObjectLoadQueue queue;
        queue.Add(*added);
        GetGlobalCallbackLists().sceneAwake.Invoke("added" + std::to_string(c.mode), queue, c.mode);
        EXPECT_EQ(manager.GetSurfaces().size(), before + (c.merged ? 1u : 0u)) << c.mode;
        EXPECT_EQ(InstanceIDToObject(id) == nullptr, c.merged) << c.mode;
        // When nothing was merged the object still belongs to the test.
        if (!c.merged)
            DestroyObjectWithChecks(added, true);
    }
    // Cleared before the settings are destroyed, so the context does not keep a pointer to a dead
    // object.
    SetManagerPtrInContext(ManagerContext::kNavMeshSettings, nullptr);
    DestroyObjectWithChecks(settings, true);
    EXPECT_TRUE(manager.GetSurfaces().empty());
}
} // namespace NavMeshAssetTestsFile

namespace NavMeshAssetTestsFile
{
// An obstacle as carving sees it: a box and its footprint's version.
struct TestCarveObstacle final : INavMeshCarveObstacle
{
    // The shape is filled in by the test. The version stays 0 throughout, which tells carving that
    // the footprint has not changed.
    NavMeshCarveShape shape;
    int32_t version = 0;
    int32_t GetCarveVersion() const override { return version; }
    void RefreshCarveShape(NavMeshCarveShape& out) override { out = shape; }
};

TEST_F(NavManagerTest, CarvingCutsTheTilesAnObstacleStandsOnAndGivesThemBack)
{
    NavMeshManager& manager = *GetNavMeshManager();
    NavMeshData* data = Data({GridTile(0, 0, 4.0f, 4), GridTile(1, 0, 4.0f, 4)});
    ASSERT_EQ(manager.LoadData(*data), 1);
    NavMeshCarving& carving = *manager.GetCarving();
    TestCarveObstacle obstacle;
    obstacle.shape.position = Vector3f(2, 0.5f, 2);
    obstacle.shape.extents = Vector3f(0.5f, 0.5f, 0.5f);
    // The box is not turned, so its bounds are simply position plus and minus extents: 1.5 to 2.5
    // in x and z. They have to be kept in step with the position by hand.
    obstacle.shape.boundsMin = obstacle.shape.position - obstacle.shape.extents;
    obstacle.shape.boundsMax = obstacle.shape.position + obstacle.shape.extents;
    int32_t handle = -1;
    // The handle is passed by reference: adding sets it to 0 here, and removing sets it back to
    // -1.
    carving.AddObstacle(&obstacle, handle);
    EXPECT_EQ(handle, 0);
    carving.PrepareJobs();
    EXPECT_EQ(carving.GetJobCount(), 1u); // the tile under it (the loaded surface's other tile has no shape)
    // The steps go in this order: prepare collects the tiles to redo, schedule starts the work,
    // and complete finishes it. The mesh is examined only after the last step.
    carving.ScheduleJobs();
    carving.CompleteJobs();
    const NavMeshTile* cut = manager.GetNavMesh()->getTileAt(1, 0, 0);
    ASSERT_NE(cut, nullptr);
    // A different address means that the mesh now uses a new tile, while the asset's blob is kept
    // for the restore below.
    EXPECT_NE(cut->data, data->m_NavMeshTiles[0].m_MeshData.data()); // a carved tile
    NavRef found = 0;
    // The search box spans 1.8 to 2.2 in x and z, well inside the hole, so no polygon may be
    // found.
    manager.GetNavMeshQuery()->findNearestPoly(Vector3f(2, 0, 2), Vector3f(0.2f, 0.5f, 0.2f), NavQueryFilter(), &found, nullptr);
    EXPECT_EQ(found, 0u);
    // Standing still: nothing more to carve.
    carving.PrepareJobs();
    EXPECT_EQ(carving.GetJobCount(), 0u);
    // Gone: its tile gets the baked blob back.
    carving.RemoveObstacle(handle);
    EXPECT_EQ(handle, -1);
    carving.PrepareJobs();
    // Removing an obstacle takes a job as well, since the tile it had cut must be put back.
    EXPECT_EQ(carving.GetJobCount(), 1u);
    carving.ScheduleJobs();
    carving.CompleteJobs();
    ASSERT_NE(manager.GetNavMesh()->getTileAt(1, 0, 0), nullptr);
    EXPECT_EQ(manager.GetNavMesh()->getTileAt(1, 0, 0)->data, data->m_NavMeshTiles[0].m_MeshData.data());
}
} // namespace NavMeshAssetTestsFile

namespace NavMeshAssetTestsFile
{
// An obstacle is in one system at a time: the test checks that exactly one of its carving and
// crowd handles is set in each state.
TEST_F(NavManagerTest, ObstaclesCarveWhileTheyStandAndAreAvoidedWhileTheyMove)
{
    NavMeshManager& manager = *GetNavMeshManager();
    ASSERT_EQ(manager.LoadData(*Data({GridTile(0, 0, 4.0f, 4), GridTile(1, 0, 4.0f, 4)})), 1);
    GameObject& object = *CreateGameObjectWithComponents("obstacle", "Transform", "NavMeshObstacle", nullptr);
    NavMeshObstacle& obstacle = *object.QueryComponent<NavMeshObstacle>();
    Transform& transform = *object.QueryComponent<Transform>();
    // The transform is placed before the first update, so the move does not count as motion and
    // the obstacle starts out standing.
    transform.SetPosition(Vector3f(2, 0.5f, 2));
    obstacle.m_Carve = true;
    obstacle.m_Extents = Vector3f(0.5f, 0.5f, 0.5f);
    ASSERT_EQ(manager.GetObstacles().size(), 1u);
    EXPECT_EQ(obstacle.m_RegistryIndex, 0);

    const float dt = 0.1f;
    manager.UpdateObstacles(dt);
    EXPECT_FALSE(obstacle.IsMoving());
    EXPECT_NE(manager.GetObstacles()[0].carvingHandle, -1); // standing: it carves
    EXPECT_EQ(manager.GetObstacles()[0].crowdHandle, -1);
    // Kept to show that a move raises the version by which carving notices a changed footprint.
    const int32_t standing = obstacle.GetCarveVersion();

    transform.SetPosition(Vector3f(3, 0.5f, 2));
    manager.UpdateObstacles(dt);
    EXPECT_TRUE(obstacle.IsMoving());
    EXPECT_GT(obstacle.GetCarveVersion(), standing);
    EXPECT_EQ(manager.GetObstacles()[0].carvingHandle, -1); // moving: the crowd avoids it
    EXPECT_NE(manager.GetObstacles()[0].crowdHandle, -1);
    // One metre in a step of 0.1 s is 10 metres a second.
    EXPECT_NEAR(obstacle.GetVelocity().x, 10.0f, 1e-3f);
    // Seven steps of 0.1 s make 0.7 s. The obstacle carves again only after it has stood still for
    // more than half a second, which spares the tiles from being cut in each frame of a move.
    for (int frame = 0; frame < 7; ++frame)
        manager.UpdateObstacles(dt);
    EXPECT_FALSE(obstacle.IsMoving()); // still for more than half a second
    EXPECT_NE(manager.GetObstacles()[0].carvingHandle, -1);
    EXPECT_EQ(manager.GetObstacles()[0].crowdHandle, -1);
    const NavMeshCarveShape shape = obstacle.GetCarveShape();
    EXPECT_EQ(shape.position.x, 3.0f);
    // The position z 2 plus the half size 0.5; the footprint has followed the transform.
    EXPECT_EQ(shape.boundsMax.z, 2.5f);

    DestroyGameObjectHierarchy(object);
    EXPECT_TRUE(manager.GetObstacles().empty());
}
} // namespace NavMeshAssetTestsFile

namespace NavMeshAssetTestsFile
{
// A link component between two transforms of their own, (2, 0, 2) and (10, 0, 2).
struct TestLink
{
    // Plain references that own nothing. They are good only until their objects are destroyed,
    // which each test does itself.
    GameObject& from;
    GameObject& to;
    GameObject& holder;
    OffMeshLink& link;
};

TestLink MakeTestLink()
{
    GameObject& from = *CreateGameObjectWithComponents("from", "Transform", nullptr);
    GameObject& to = *CreateGameObjectWithComponents("to", "Transform", nullptr);
    from.QueryComponent<Transform>()->SetPosition(Vector3f(2, 0, 2));
    to.QueryComponent<Transform>()->SetPosition(Vector3f(10, 0, 2));
    GameObject& holder = *CreateGameObjectWithComponents("link", "Transform", "OffMeshLink", nullptr);
    OffMeshLink& link = *holder.QueryComponent<OffMeshLink>();
    // The ends are written directly into the component after it was created, so a Rebuild or a
    // manager update has to follow before they count.
    link.m_Start = from.QueryComponent<Transform>();
    link.m_End = to.QueryComponent<Transform>();
    return {from, to, holder, link};
}

TEST_F(NavManagerTest, LinkComponentsConnectTheirTwoTransformsWhileAMeshIsLoaded)
{
    NavMeshManager& manager = *GetNavMeshManager();
    const TestLink made = MakeTestLink();
    GameObject &from = made.from, &to = made.to, &holder = made.holder;
    OffMeshLink& link = made.link;
    ASSERT_EQ(manager.GetOffMeshLinks().size(), 1u);
    link.Rebuild();
    EXPECT_EQ(link.GetConnection(), 0u); // no mesh yet: it tries again at the next update

    // The tiles span x 0 to 4 and 8 to 12, so each end of the link lies on a mesh of its own with
    // a gap between.
    ASSERT_EQ(manager.LoadData(*Data({GridTile(0, 0, 4.0f, 2), GridTile(2, 0, 4.0f, 2)})), 1);
    manager.UpdateOffMeshLinks();
    const NavRef connection = link.GetConnection();
    ASSERT_NE(connection, 0u);
    const NavOffMeshLink* record = manager.GetNavMesh()->getOffMeshLinkByRef(connection);
    EXPECT_TRUE(record->ends[0].connected && record->ends[1].connected);
    // The mesh record carries the component's instance ID, which ties a connection back to the
    // component that made it.
    EXPECT_EQ(record->userId, link.GetInstanceID());
    EXPECT_EQ(link.GetCachedEnd().x, 10.0f);

    manager.UpdateOffMeshLinks(); // connected and not moved: nothing to do
    // The same reference shows that the update did not rebuild the link; a rebuild would give a
    // new connection.
    EXPECT_EQ(link.GetConnection(), connection);
    link.m_Activated = false;
    link.Rebuild();
    // Switched off, the connection still exists but has no flags. This differs from the area that
    // is not walkable below, where there is no connection at all.
    EXPECT_EQ(manager.GetNavMesh()->getPolyFlags(link.GetConnection()), 0u);
    link.m_Activated = true;
    link.m_AreaIndex = 1; // not walkable: no connection
    link.Rebuild();
    EXPECT_EQ(link.GetConnection(), 0u);
    link.m_AreaIndex = 0;
    link.Rebuild();
    EXPECT_NE(link.GetConnection(), 0u);
    // Emptying the manager also clears the reference held by the component, so it cannot name a
    // link of a mesh that is gone.
    manager.Cleanup();
    EXPECT_EQ(link.GetConnection(), 0u);

    // The link goes before the two transforms it refers to.
    DestroyGameObjectHierarchy(holder);
    EXPECT_TRUE(manager.GetOffMeshLinks().empty());
    DestroyGameObjectHierarchy(from);
    DestroyGameObjectHierarchy(to);
}
} // namespace NavMeshAssetTestsFile

namespace NavMeshAssetTestsFile
{
TEST_F(NavManagerTest, AgentsOnALoadedMeshWalkWithTheCrowdAroundAWall)
{
    NavMeshManager& manager = *GetNavMeshManager();
    GameObject& walker = *CreateGameObjectWithComponents("walker", "Transform", "NavMeshAgent", nullptr);
    NavMeshAgent& agent = *walker.QueryComponent<NavMeshAgent>();
    Transform& transform = *walker.QueryComponent<Transform>();
    transform.SetPosition(Vector3f(1, 0, 4));
    EXPECT_FALSE(agent.IsInCrowd()); // no mesh: nowhere to walk
    EXPECT_FALSE(agent.SetDestination(Vector3f(3, 0, 4)));

    // A floor of two 4 m tiles with a wall of cells in the first (x 2-3, z 0-3).
    NavMeshData* data = Data({GridTile(0, 0, 4.0f, 4, 0.0f, {2, 6, 10}), GridTile(1, 0, 4.0f, 4)});
    // With four cells in a row, 2, 6 and 10 are the third cell of the first three rows. Only the
    // strip z 3 to 4 is left open past the wall.
    ASSERT_EQ(manager.LoadData(*data), 1);
    ASSERT_TRUE(agent.IsInCrowd()); // joined when the mesh came
    transform.SetPosition(Vector3f(1.5f, 0, 0.5f));
    // Leaving the crowd and joining again starts the agent afresh at its new position beside the
    // wall.
    agent.RemoveFromCrowd();
    agent.CreateAgentIfMissing();
    ASSERT_TRUE(agent.IsInCrowd());
    // The target is straight across the wall, so the agent must go around through the open strip.
    ASSERT_TRUE(agent.SetDestination(Vector3f(3.5f, 0, 0.5f)));
    for (int frame = 0; frame < 60 * 6; ++frame)
    {
        manager.UpdateCrowdAndAgents(1.0f / 60.0f);
        const Vector3f p = transform.GetPosition();
        // Tested in each of the 360 frames, since the right end position alone would not show a
        // walk through the wall.
        ASSERT_FALSE(p.x > 2.0f && p.x < 3.0f && p.z < 3.0f) << "inside the wall at frame " << frame;
    }
    EXPECT_NEAR(transform.GetPosition().x, 3.5f, 0.2f);
    EXPECT_NEAR(transform.GetPosition().z, 0.5f, 0.2f);
    manager.Cleanup();
    EXPECT_FALSE(agent.IsInCrowd());
    // The agent leaves the crowd with the mesh but stays in the manager's list, from where it
    // joined the crowd at the earlier load.
    EXPECT_TRUE(agent.IsRegistered());
    DestroyGameObjectHierarchy(walker);
}
} // namespace NavMeshAssetTestsFile

namespace NavMeshAssetTestsFile
{
// The write-back's jobs: at most 16, one for fewer than 10 agents, later ones
// taking the remainder.
TEST(NavAgentBatches, TheAgentListIsSplitIntoNearEqualRanges)
{
    struct Case
    {
        int count;
        std::vector<int> sizes;
    };
    // 200 agents over 16 jobs: 200 / 16 gives 12, and so on until 104 are left for 8 jobs, which
    // then take 13 each.
    std::vector<int> twoHundred(8, 12);
    twoHundred.insert(twoHundred.end(), 8, 13);
    const Case cases[] = {{0, {}}, {1, {1}}, {9, {9}}, {10, {5, 5}}, {25, {8, 8, 9}}, {200, twoHundred}, {1000, std::vector<int>(16, 0)}};
    for (const Case& c : cases)
    {
        int sizes[NavMeshManager::kMaxAgentBatches] = {};
        const int batches = NavMeshManager::SplitAgentBatches(c.count, sizes);
        // The case's sizes are only a placeholder here. 1000 / 16 is 62.5, so each job gets 62 or
        // 63 and the sum must be exact, with no agent left out or taken twice.
        if (c.count == 1000)
        {
            ASSERT_EQ(batches, 16);
            int sum = 0;
            for (int b = 0; b < batches; ++b)
            {
                EXPECT_TRUE(sizes[b] == 62 || sizes[b] == 63) << sizes[b];
                sum += sizes[b];
            }
            EXPECT_EQ(sum, 1000);
            continue;
        }
        // Compares just the entries in use; for a count of 0 both lists are empty.
        EXPECT_EQ(std::vector<int>(sizes, sizes + batches), c.sizes) << c.count;
    }
}

// The registry keeps each agent's index; an agent and an obstacle on one
// object are warned about; without a mesh an agent is told there is none.
TEST_F(NavManagerTest, AgentsRegisterWithTheirIndexAndAreWarnedOffTheMesh)
{
    NavMeshManager& manager = *GetNavMeshManager();
    // Has to exist before the agents, because they report the absent mesh while they are being
    // created.
    Reports reports;
    std::vector<GameObject*> objects;
    for (const char* name : {"a", "b", "c"})
        objects.push_back(CreateGameObjectWithComponents(name, "Transform", "NavMeshAgent", nullptr));
    EXPECT_EQ(reports.Count("Failed to create agent because there is no valid NavMesh"), 3);
    ASSERT_EQ(manager.GetAgents().size(), 3u);
    NavMeshAgent* third = objects[2]->QueryComponent<NavMeshAgent>();
    // The last agent moves into the freed slot 0 instead of the rest shifting down, so its stored
    // index must change from 2 to 0.
    objects[0]->QueryComponent<NavMeshAgent>()->SetEnabled(false);
    ASSERT_EQ(manager.GetAgents().size(), 2u);
    EXPECT_EQ(manager.GetAgents()[0], third);
    EXPECT_EQ(third->RegistryIndex(), 0);
    EXPECT_FALSE(objects[0]->QueryComponent<NavMeshAgent>()->IsRegistered());

    // The agent on this object is still enabled, which is what makes the added obstacle worth a
    // warning.
    AddComponentsByName(*objects[1], "NavMeshObstacle", nullptr);
    EXPECT_EQ(reports.Count("NavMeshAgent and NavMeshObstacle components are active at the same time. This can lead to errorneous behavior."), 1);
    for (GameObject* object : objects)
        DestroyGameObjectHierarchy(*object);
    EXPECT_TRUE(manager.GetAgents().empty());
}

// The frame's write-back moves and turns the transforms without the agents
// hearing of it, skips agents off the crowd and a paused frame; a script
// moving the transform teleports its agent, and the base offset keeps the
// mesh point on the crowd position.
TEST_F(NavManagerTest, TheWriteBackPlacesTransformsAndAMovedTransformTeleports)
{
    NavMeshManager& manager = *GetNavMeshManager();
    ASSERT_EQ(manager.LoadData(*Data({GridTile(0, 0, 8.0f, 4), GridTile(1, 0, 8.0f, 4)})), 1);
    GameObject& walker = *CreateGameObjectWithComponents("walker", "Transform", "NavMeshAgent", nullptr);
    Transform& transform = *walker.QueryComponent<Transform>();
    NavMeshAgent& agent = *walker.QueryComponent<NavMeshAgent>();
    // The agent joined where it was created. It leaves, is moved and joins again, so the walk
    // starts from (1, 0, 4).
    agent.RemoveFromCrowd();
    transform.SetPosition(Vector3f(1, 0, 4));
    agent.CreateAgentIfMissing();
    ASSERT_TRUE(agent.IsInCrowd());
    ASSERT_TRUE(agent.SetDestination(Vector3f(12, 0, 4)));
    // A time step of 0 leaves the transform alone even though a destination is set.
    manager.UpdateCrowdAndAgents(0.0f); // paused: nothing moves
    EXPECT_EQ(transform.GetPosition(), Vector3f(1, 0, 4));
    for (int frame = 0; frame < 30; ++frame)
        manager.UpdateCrowdAndAgents(1.0f / 30.0f);
    const Vector3f moved = transform.GetPosition();
    EXPECT_GT(moved.x, 2.0f);
    EXPECT_NEAR(moved.z, 4.0f, 0.05f);
    // The transform holds exactly the crowd's position. Had the write-back been taken for a
    // script's move, the agent would have been teleported by its own walking.
    EXPECT_EQ(manager.GetCrowd()->GetAgent(agent.GetCrowdHandle())->npos, moved); // the write-back did not teleport it
    // Turned toward +x: a yaw of 90 degrees at most 120 degrees a second.
    EXPECT_GT(QuaternionToEuler(transform.GetRotation()).y, 1.0f);

    // A script's move teleports the agent; its base offset lifts the object over its mesh point.
    transform.SetPosition(Vector3f(3, 0, 2));
    EXPECT_EQ(manager.GetCrowd()->GetAgent(agent.GetCrowdHandle())->npos, Vector3f(3, 0, 2));
    // The offset moves the object from y 0 to y 1, while the crowd position stays on the mesh.
    agent.SetBaseOffset(1.0f);
    EXPECT_EQ(transform.GetPosition(), Vector3f(3, 1, 2));
    EXPECT_EQ(manager.GetCrowd()->GetAgent(agent.GetCrowdHandle())->npos, Vector3f(3, 0, 2));

    // Off the crowd: no write-back.
    agent.RemoveFromCrowd();
    transform.SetPosition(Vector3f(5, 1, 5));
    // The result 0 says that nothing about the transform was changed; the manager's whole update
    // below must respect that too.
    EXPECT_EQ(agent.UpdateTransform(1.0f / 30.0f), 0u);
    manager.UpdateCrowdAndAgents(1.0f / 30.0f);
    EXPECT_EQ(transform.GetPosition(), Vector3f(5, 1, 5));
    DestroyGameObjectHierarchy(walker);
}
} // namespace NavMeshAssetTestsFile

namespace NavMeshAssetTestsFile
{
// Stands in for a renderer and ignores the object. The center's x has more than three decimals and
// the x and z half sizes differ, so rounding and the choice of the wider side both show.
bool TestRendererBounds(const GameObject&, Vector3f& center, Vector3f& extents)
{
    center = Vector3f(0.12345f, 1.0f, 0);
    extents = Vector3f(0.3f, 1.0f, 0.6f);
    return true;
}

// Sized to the first renderer (its top corner gives the radius, the height
// and the base offset), or to the defaults without one.
TEST_F(NavManagerTest, SmartResetSizesTheAgentToItsRenderer)
{
    // Taken before the first Fill, since the loop below replaces a global hook.
    HookSnapshot saved;
    GameObject& walker = *CreateGameObjectWithComponents("walker", "Transform", "NavMeshAgent", nullptr);
    NavMeshAgent& agent = *walker.QueryComponent<NavMeshAgent>();
    struct Case
    {
        bool renderer;
        float radius, height, baseOffset;
    };
    // Center plus extents is (0.42345, 2, 0.6). The wider of x and z gives the radius 0.6, twice
    // the top gives the height 4, and the top itself gives the base offset 2. Without a renderer
    // the defaults 0.5, 2 and 0 apply.
    for (const Case& c : {Case{true, 0.6f, 4.0f, 2.0f}, Case{false, 0.5f, 2.0f, 0.0f}})
    {
        g_NavMeshRendererBounds.Fill(c.renderer ? &TestRendererBounds : nullptr);
        agent.SmartReset();
        EXPECT_FLOAT_EQ(agent.m_Radius, c.radius);
        EXPECT_FLOAT_EQ(agent.m_Height, c.height);
        EXPECT_FLOAT_EQ(agent.m_BaseOffset, c.baseOffset);
    }
    DestroyGameObjectHierarchy(walker);
}
} // namespace NavMeshAssetTestsFile

namespace NavMeshAssetTestsFile
{
// The unused-asset walk sees the settings' data and every loaded surface's
// asset, ascending; other reference walks the settings' data alone.
TEST_F(NavManagerTest, TheUnusedAssetWalkKeepsEveryLoadedSurfacesAsset)
{
    NavMeshManager& manager = *GetNavMeshManager();
    NavMeshData* first = Data({GridTile(0, 0, 4.0f, 1)});
    NavMeshData* second = Data({GridTile(1, 0, 4.0f, 1)});
    // The second asset is loaded first, so the ascending order checked below cannot come from the
    // order of loading.
    ASSERT_NE(manager.LoadData(*second), 0);
    ASSERT_NE(manager.LoadData(*first), 0);
    NavMeshSettings* settings = Make<NavMeshSettings>();
    settings->m_NavMeshData = first;
    struct Recorder final : GenerateIDFunctor
    {
        std::vector<int32_t> visited;
        // Notes the id and returns it unchanged, so the walk records the references without
        // remapping them.
        int32_t GenerateID(int32_t instanceID, TransferMetaFlags) override
        {
            visited.push_back(instanceID);
            return instanceID;
        }
    };
    // Which of the two got the lower instance ID is not assumed.
    const int32_t a = std::min(first->GetInstanceID(), second->GetInstanceID());
    const int32_t b = std::max(first->GetInstanceID(), second->GetInstanceID());
    for (uint32_t flags : {uint32_t(kUnusedAssetWalk), 0u})
    {
        Recorder recorder;
        RemapPPtrTransfer remap(flags, false);
        remap.SetGenerateIDFunctor(&recorder);
        settings->VirtualRedirectTransfer(remap);
        // In the unused-asset walk the first asset appears twice: once as the settings' own
        // reference and once among the loaded surfaces. Without the flag only the settings'
        // reference is visited.
        const std::vector<int32_t> expected =
            flags != 0 ? std::vector<int32_t>{first->GetInstanceID(), a, b} : std::vector<int32_t>{first->GetInstanceID()};
        EXPECT_EQ(recorder.visited, expected) << flags;
    }
    DestroyObjectWithChecks(settings, true);
}
} // namespace NavMeshAssetTestsFile

namespace NavMeshAssetTestsFile
{
// Fitted to the renderer (a capsule takes the wider half size as its
// radius), rounded to thousandths; defaults without one; an unknown shape is
// refused with its error. A body's reported velocity is the obstacle's, and
// a move its transform did not announce does not count.
TEST_F(NavManagerTest, ObstaclesFitTheirRendererAndHearTheirTransformAndBody)
{
    HookSnapshot saved;
    Reports reports;
    GameObject& holder = *CreateGameObjectWithComponents("holder", "Transform", "NavMeshObstacle", nullptr);
    NavMeshObstacle& obstacle = *holder.QueryComponent<NavMeshObstacle>();
    EXPECT_EQ(obstacle.GetSupportedMessages(), 32u);
    // Shape 1 keeps the three half sizes as they are. Shape 0 takes the wider one, 0.6, for both x
    // and z. The center's x of 0.12345 becomes 0.123.
    struct Case
    {
        int32_t shape;
        bool renderer;
        Vector3f center, extents;
    };
    const Case cases[] = {
        {1, true, {0.123f, 1, 0}, {0.3f, 1, 0.6f}},
        {0, true, {0.123f, 1, 0}, {0.6f, 1, 0.6f}},
        {1, false, {0, 0, 0}, {0.5f, 0.5f, 0.5f}},
        {0, false, {0, 0, 0}, {0.5f, 1, 0.5f}},
    };
    for (const Case& c : cases)
    {
        g_NavMeshRendererBounds.Fill(c.renderer ? &TestRendererBounds : nullptr);
        obstacle.m_Shape = c.shape;
        obstacle.SmartReset();
        for (int i = 0; i < 3; ++i)
        {
            EXPECT_NEAR(obstacle.m_Center[i], c.center[i], 1e-6f) << c.shape << c.renderer;
            EXPECT_NEAR(obstacle.m_Extents[i], c.extents[i], 1e-6f) << c.shape << c.renderer;
        }
    }
    obstacle.m_Shape = 7;
    obstacle.SmartReset();
    EXPECT_EQ(reports.Count("Unknown NavMeshObstacle shape"), 1);
    // A known shape again, so the movement checks do not run on the refused one.
    obstacle.m_Shape = 1;

    // The first update takes the position whether or not the transform has announced a move. Using
    // it up here leaves the later updates to depend on the announcements alone.
    obstacle.UpdateMoveState(0.1f); // the forced snapshot
    Transform& transform = *holder.QueryComponent<Transform>();
    // The position differs by 5, yet the obstacle must stay at rest because it was not told.
    transform.SetPositionWithoutNotification(Vector3f(5, 0, 0));
    obstacle.UpdateMoveState(0.1f);
    EXPECT_FALSE(obstacle.IsMoving());
    transform.SetPosition(Vector3f(6, 0, 0));
    obstacle.UpdateMoveState(0.1f);
    EXPECT_TRUE(obstacle.IsMoving());
    obstacle.OnVelocityChanged(Vector3f(0, 0, 3));
    obstacle.UpdateMoveState(0.1f);
    // The velocity told by the body replaces the one measured from the transform, which had moved
    // along x and not z.
    EXPECT_EQ(obstacle.GetVelocity(), Vector3f(0, 0, 3));
    DestroyGameObjectHierarchy(holder);
}
} // namespace NavMeshAssetTestsFile

namespace NavMeshAssetTestsFile
{
// An agent crossing a link whose component rebuilds it (its end moved) in
// the same frame keeps crossing, on the new connection, and gets over.
TEST_F(NavManagerTest, AnAgentOnALinkThatIsRebuiltKeepsToTheNewConnection)
{
    NavMeshManager& manager = *GetNavMeshManager();
    ASSERT_EQ(manager.LoadData(*Data({GridTile(0, 0, 4.0f, 2), GridTile(2, 0, 4.0f, 2)})), 1);
    const TestLink made = MakeTestLink();
    GameObject &from = made.from, &to = made.to, &holder = made.holder;
    OffMeshLink& link = made.link;
    // Makes the manager's update notice a moved end and rebuild the link without a call from the
    // test.
    link.m_AutoUpdatePositions = true;
    link.Rebuild();
    ASSERT_NE(link.GetConnection(), 0u);

    GameObject& walker = *CreateGameObjectWithComponents("walker", "Transform", "NavMeshAgent", nullptr);
    NavMeshAgent& agent = *walker.QueryComponent<NavMeshAgent>();
    agent.RemoveFromCrowd();
    walker.QueryComponent<Transform>()->SetPosition(Vector3f(1, 0, 2));
    // Joining again at (1, 0, 2) puts the agent on the first tile; the target at x 11 lies past
    // the gap, so the path has to use the link.
    agent.CreateAgentIfMissing();
    ASSERT_TRUE(agent.SetDestination(Vector3f(11, 0, 2)));
    int frame = 0;
    // Runs for at most 300 frames, ten seconds, and stops as soon as the agent is on the link.
    for (; frame < 300 && agent.GetCurrentOffMeshLinkRef() == 0; ++frame)
        manager.UpdateBeforeScripts(1.0f / 30.0f);
    ASSERT_NE(agent.GetCurrentOffMeshLinkRef(), 0u) << "never reached the link";
    // Read before the end is moved, since the rebuild gives the link a new reference.
    const NavRef old = link.GetConnection();
    to.QueryComponent<Transform>()->SetPosition(Vector3f(10.8f, 0, 2));
    // A single update has to do both: rebuild the link and pass the new reference to the agent.
    // Otherwise the agent would hold a connection that no longer exists.
    manager.UpdateBeforeScripts(1.0f / 30.0f);
    ASSERT_NE(link.GetConnection(), old);
    EXPECT_EQ(agent.GetCurrentOffMeshLinkRef(), link.GetConnection()); // still crossing
    for (int more = 0; more < 300; ++more)
        manager.UpdateBeforeScripts(1.0f / 30.0f);
    // The second tile begins at x 8, so the agent has reached the far side.
    EXPECT_GT(walker.QueryComponent<Transform>()->GetPosition().x, 8.0f);
    DestroyGameObjectHierarchy(walker);
    DestroyGameObjectHierarchy(holder);
    DestroyGameObjectHierarchy(from);
    DestroyGameObjectHierarchy(to);
}
} // namespace NavMeshAssetTestsFile
