#include <gtest/gtest.h>

#include <vector>

#include "Runtime/Simulation/Navigation/NavMesh.h"
#include "tests/Runtime/Simulation/Navigation/NavTestMeshes.h"

namespace NavMeshTestsFile
{
using namespace NavTestMeshes;

std::vector<NavRef> LinksOf(const NavMesh& mesh, NavRef ref)
{
    std::vector<NavRef> out;
    for (const NavPolyLink* link = mesh.getFirstLink(ref); link != nullptr; link = mesh.nextLink(link))
        out.push_back(link->ref);
    return out;
}

const NavPolyLink* LinkTo(const NavMesh& mesh, NavRef from, NavRef to)
{
    for (const NavPolyLink* link = mesh.getFirstLink(from); link != nullptr; link = mesh.nextLink(link))
        if (link->ref == to)
            return link;
    return nullptr;
}

struct Collect final : NavQueryCallback
{
    std::vector<NavRef> refs;
    std::vector<int> batches;
    void process(const NavMeshTile*, const NavRef* r, const NavTilePoly* const*, int count) override
    {
        refs.insert(refs.end(), r, r + count);
        batches.push_back(count);
    }
};

TEST(NavMesh, TileHashBuckets)
{
    struct Case
    {
        int x, y;
        uint32_t bucket;
    } cases[] = {{0, 0, 0}, {1, 0, 835}, {0, 1, 65}, {-1, 0, 189}};
    for (const Case& c : cases)
        EXPECT_EQ(NavMesh::computeTileHash(c.x, c.y), c.bucket) << c.x << "," << c.y;
}

TEST(NavMesh, OneTilePerCellAndSurfaceAndSurfacesDoNotLink)
{
    Mesh mesh = MakeMesh(4.0f);
    const NavRef first = AddTile(*mesh, GridTile(0, 0, 4.0f, 1));
    ASSERT_NE(first, 0u);
    int size = 0;
    Blob again = WriteBlob(GridTile(0, 0, 4.0f, 1), size);
    EXPECT_EQ(mesh->addTile(again.get(), size, 0, 1, nullptr), kNavFailure);
    // A wrong version is told before the tile's existence.
    reinterpret_cast<NavTileHeader*>(again.get())->version = 17;
    EXPECT_EQ(mesh->addTile(again.get(), size, 0, 1, nullptr), kNavFailure | kNavWrongVersion);

    const NavRef other = AddTile(*mesh, GridTile(0, 0, 4.0f, 1), 2);
    const NavRef right = AddTile(*mesh, GridTile(1, 0, 4.0f, 1), 2);
    ASSERT_NE(other, 0u);
    ASSERT_NE(right, 0u);
    EXPECT_EQ(mesh->getTileCount(), 3);
    const NavMeshTile* found[4];
    EXPECT_EQ(mesh->getTilesAt(0, 0, found, 4), 2);
    EXPECT_EQ(mesh->getTileRefAt(2, 1, 0), right);
    // Surface 2's two tiles link across their border; surface 1's tile links to nothing.
    EXPECT_TRUE(LinksOf(*mesh, first).empty());
    EXPECT_EQ(LinksOf(*mesh, other), std::vector<NavRef>{right});
    EXPECT_EQ(LinksOf(*mesh, right), std::vector<NavRef>{other});
    const NavPolyLink* link = LinkTo(*mesh, other, right);
    EXPECT_EQ(link->side, 0);
    EXPECT_EQ(link->bmin, 0);
    EXPECT_EQ(link->bmax, 255);
    EXPECT_EQ(LinkTo(*mesh, right, other)->side, 4);
}

TEST(NavMesh, InternalLinksFollowTheNeighbourCodesInEdgeOrder)
{
    Mesh mesh = MakeMesh(4.0f);
    const NavRef tile = AddTile(*mesh, GridTile(0, 0, 4.0f, 2));
    // Cell 0 (x 0-2, z 0-2) has cell 2 along +z (edge 1) and cell 1 along +x (edge 2).
    EXPECT_EQ(LinksOf(*mesh, tile | 0), (std::vector<NavRef>{tile | 2, tile | 1}));
    Vector3f verts[6];
    NavRef neighbours[6 * 2];
    ASSERT_EQ(mesh->getPolyVertsAndNeighbours(tile | 0, verts, neighbours, 2), 4);
    EXPECT_EQ(neighbours[2], tile | 2);
    EXPECT_EQ(neighbours[4], tile | 1);
    EXPECT_EQ(neighbours[0], 0u);
    EXPECT_EQ(verts[2].x, 2.0f);
}

TEST(NavMesh, BorderEdgesConnectWhenTheirHeightsMatchAndTheyOverlap)
{
    struct Case
    {
        const char* name;
        float rightHeight;
        float rightZ0; // the neighbour tile's polygon starts here along z
        bool connects;
    } cases[] = {
        {"same height", 0.0f, 0.0f, true},   {"within the cell size", 0.09f, 0.0f, true}, {"a step above it", 0.5f, 0.0f, false},
        {"half the edge", 0.0f, 2.0f, true}, {"overlap under 0.02", 0.0f, 3.99f, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Mesh mesh = MakeMesh(4.0f);
        const NavRef left = AddTile(*mesh, GridTile(0, 0, 4.0f, 1));
        NavTileWriterInput in = GridTile(1, 0, 4.0f, 1, c.rightHeight);
        in.verts[0].z = in.verts[1].z = c.rightZ0;
        const NavRef right = AddTile(*mesh, in);
        ASSERT_NE(right, 0u);
        EXPECT_EQ(LinkTo(*mesh, left, right) != nullptr, c.connects);
        EXPECT_EQ(LinkTo(*mesh, right, left) != nullptr, c.connects);
    }
    // The half edge: the link covers the upper half of the left tile's +x edge (which runs toward -z).
    Mesh mesh = MakeMesh(4.0f);
    const NavRef left = AddTile(*mesh, GridTile(0, 0, 4.0f, 1));
    NavTileWriterInput in = GridTile(1, 0, 4.0f, 1);
    in.verts[0].z = in.verts[1].z = 2.0f;
    const NavRef right = AddTile(*mesh, in);
    const NavPolyLink* link = LinkTo(*mesh, left, right);
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(link->bmin, 0);
    EXPECT_EQ(link->bmax, 127);
}

TEST(NavMesh, RemovedTilesStopResolvingAndSaltsSkipZero)
{
    Mesh mesh = MakeMesh(4.0f);
    const NavRef a = AddTile(*mesh, GridTile(0, 0, 4.0f, 1));
    const NavRef b = AddTile(*mesh, GridTile(1, 0, 4.0f, 1));
    ASSERT_NE(LinkTo(*mesh, a, b), nullptr);
    unsigned char* data = reinterpret_cast<unsigned char*>(1);
    int size = -1;
    ASSERT_EQ(mesh->removeTile(b, &data, &size), kNavSuccess);
    EXPECT_EQ(data, nullptr); // the mesh owned it
    EXPECT_EQ(size, 0);
    EXPECT_FALSE(mesh->isValidPolyRef(b));
    EXPECT_TRUE(LinksOf(*mesh, a).empty());
    EXPECT_EQ(mesh->removeTile(b, nullptr, nullptr), kNavFailure | kNavInvalidParam);
    const NavRef back = AddTile(*mesh, GridTile(1, 0, 4.0f, 1));
    EXPECT_NE(back, b);
    EXPECT_EQ(NavRefTile(back), NavRefTile(b));
    EXPECT_EQ(NavRefSalt(back), NavRefSalt(b) + 1);
    EXPECT_NE(LinkTo(*mesh, a, back), nullptr);

    // A blob the caller keeps comes back on removal.
    int keptSize = 0;
    Blob kept = WriteBlob(GridTile(5, 5, 4.0f, 1), keptSize);
    NavRef keptRef = 0;
    ASSERT_EQ(mesh->addTile(kept.get(), keptSize, 0, 1, &keptRef), kNavSuccess);
    ASSERT_EQ(mesh->removeTile(keptRef, &data, &size), kNavSuccess);
    EXPECT_EQ(data, kept.get());
    EXPECT_EQ(size, keptSize);

    // After 65535 removals of one slot its salt is 1 again.
    Mesh cycling = MakeMesh(4.0f);
    NavRef ref = AddTile(*cycling, GridTile(0, 0, 4.0f, 1));
    const uint32_t salt = NavRefSalt(ref);
    for (int i = 0; i < 65535; ++i)
    {
        ASSERT_EQ(cycling->removeTile(ref, &data, &size), kNavSuccess);
        ASSERT_EQ(cycling->addTile(kept.get(), keptSize, 0, 1, &ref), kNavSuccess);
    }
    EXPECT_EQ(salt, 1u);
    EXPECT_EQ(NavRefSalt(ref), 1u);
    EXPECT_EQ(cycling->removeTile(ref, nullptr, nullptr), kNavSuccess);
}

TEST(NavMesh, OffMeshLinksLandOnTilesNowOrLater)
{
    Mesh mesh = MakeMesh(4.0f);
    NavOffMeshLinkParams params;
    params.start = Vector3f(2, 0, 2);
    params.end = Vector3f(10, 0, 2);
    params.flags = 1;
    EXPECT_EQ(mesh->addOffMeshLink(params), 0u); // no tiles yet
    EXPECT_EQ(mesh->getMeshVersion(), 1u);

    const NavRef start = AddTile(*mesh, GridTile(0, 0, 4.0f, 1));
    const NavRef link = mesh->addOffMeshLink(params);
    ASSERT_NE(link, 0u);
    EXPECT_EQ(NavRefType(link), kNavRefTypeOffMesh);
    EXPECT_EQ(mesh->getMeshVersion(), 2u);
    const NavOffMeshLink* record = mesh->getOffMeshLinkByRef(link);
    EXPECT_TRUE(record->ends[0].connected);
    EXPECT_FALSE(record->ends[1].connected); // nothing under it yet
    EXPECT_EQ(LinksOf(*mesh, start), std::vector<NavRef>{link});

    const NavRef end = AddTile(*mesh, GridTile(2, 0, 4.0f, 1));
    EXPECT_TRUE(mesh->getOffMeshLinkByRef(link)->ends[1].connected);
    EXPECT_EQ(LinksOf(*mesh, link), (std::vector<NavRef>{end, start}));
    EXPECT_TRUE(LinksOf(*mesh, end).empty()); // one way: nothing leads from the end
    Vector3f a, b;
    ASSERT_EQ(mesh->getOffMeshLinkEndPoints(end, link, a, b), kNavSuccess);
    EXPECT_EQ(a.x, 10.0f);
    EXPECT_EQ(b.x, 2.0f);
    EXPECT_EQ(mesh->getOffMeshLinkEndPoints(start | 5, link, a, b), kNavFailure);

    ASSERT_EQ(mesh->removeTile(end, nullptr, nullptr), kNavSuccess);
    EXPECT_FALSE(mesh->getOffMeshLinkByRef(link)->ends[1].connected);
    EXPECT_EQ(mesh->getMeshVersion(), 2u); // tiles leave the version alone
    EXPECT_EQ(mesh->setOffMeshLinkCostOverride(link, -3.0f), kNavSuccess);
    EXPECT_EQ(mesh->getOffMeshLinkByRef(link)->costOverride, -1.0f);
    EXPECT_EQ(mesh->setOffMeshLinkFlags(link, 4), kNavSuccess);
    EXPECT_EQ(mesh->getPolyFlags(link), 4u);
    EXPECT_EQ(mesh->getMeshVersion(), 4u);

    ASSERT_EQ(mesh->removeOffMeshLink(link), kNavSuccess);
    EXPECT_TRUE(LinksOf(*mesh, start).empty());
    EXPECT_EQ(mesh->getOffMeshLinkByRef(link), nullptr);
    EXPECT_EQ(mesh->removeOffMeshLink(link), kNavFailure | kNavInvalidParam);
    EXPECT_EQ(mesh->removeOffMeshLink(start), kNavFailure | kNavInvalidParam);

    // Two ways: the end polygon leads to it too.
    params.direction = 1;
    params.end = Vector3f(2, 0.2f, 3.5f);
    const NavRef both = mesh->addOffMeshLink(params);
    EXPECT_EQ(LinksOf(*mesh, start), (std::vector<NavRef>{both, both}));
    int32_t id = -1;
    EXPECT_EQ(mesh->getOffMeshLinkUserId(both, &id), kNavSuccess);
    EXPECT_EQ(id, 0);
}

TEST(NavMesh, PolygonQueriesReportInBatchesAndFindTheNearest)
{
    for (bool tree : {true, false})
    {
        SCOPED_TRACE(tree ? "with a tree" : "without a tree");
        Mesh mesh = MakeMesh(8.0f);
        const NavRef tile = AddTile(*mesh, GridTile(0, 0, 8.0f, 8, 1.0f, {}, tree));
        Collect all;
        EXPECT_EQ(mesh->queryPolygons(Vector3f(4, 1, 4), Vector3f(5, 1, 5), all), kNavSuccess);
        EXPECT_EQ(all.refs.size(), 64u);
        EXPECT_EQ(all.batches, (std::vector<int>{32, 32}));
        Collect outside;
        EXPECT_EQ(mesh->queryPolygons(Vector3f(40, 1, 4), Vector3f(1, 1, 1), outside), kNavSuccess);
        EXPECT_TRUE(outside.refs.empty());

        Vector3f nearest;
        EXPECT_EQ(mesh->findNearestPoly(Vector3f(2.5f, 1.2f, 0.5f), Vector3f(0.2f, 1, 0.2f), &nearest), tile | 2);
        EXPECT_FLOAT_EQ(nearest.y, 1.0f);
        EXPECT_FLOAT_EQ(nearest.x, 2.5f);
        EXPECT_EQ(mesh->findNearestPoly(Vector3f(2.5f, 5.0f, 0.5f), Vector3f(0.2f, 1, 0.2f), nullptr), 0u);
    }
}

TEST(NavMesh, RefsOfEveryKindResolveOrFail)
{
    Mesh mesh = MakeMesh(4.0f);
    const NavRef tile = AddTile(*mesh, GridTile(0, 0, 4.0f, 1, 0.0f));
    const NavMeshTile* t = nullptr;
    const NavTilePoly* p = nullptr;
    EXPECT_EQ(mesh->getTileAndPolyByRef(0, &t, &p), kNavFailure);
    EXPECT_EQ(mesh->getTileAndPolyByRef(tile | 1, &t, &p), kNavFailure | kNavInvalidParam);
    EXPECT_EQ(mesh->getTileAndPolyByRef(tile + (NavRef(1) << 48), &t, &p), kNavFailure | kNavInvalidParam);
    EXPECT_EQ(mesh->getTileAndPolyByRef(tile, &t, &p), kNavSuccess);
    EXPECT_EQ(mesh->getTileByRef(tile), t);
    EXPECT_EQ(mesh->getPolyFlags(tile), 1u);
    EXPECT_EQ(mesh->getPolyFlags(tile | 7), 0u);
    EXPECT_EQ(mesh->getPolyVertsAndNeighbours(tile | 7, nullptr, nullptr, 1), 0);
    int tx, ty;
    mesh->computeTileLoc(Vector3f(-0.1f, 0, 9.0f), tx, ty);
    EXPECT_EQ(tx, -1);
    EXPECT_EQ(ty, 2);
    mesh->computeTileLoc(Vector3f(1e30f, 0, -1e30f), tx, ty);
    EXPECT_EQ(tx, 16777216);
    EXPECT_EQ(ty, -16777216);
}
} // namespace NavMeshTestsFile
