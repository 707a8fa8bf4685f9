/*
 * Carves boxes out of baked navigation tiles and checks the returned code together with the blob.
 * The first test follows one cut to its end: the new blob is validated, added to a mesh and then
 * probed with nearest-polygon queries and a ray. The second covers the calls that give no new
 * blob: nothing to cut, a tile carved away whole, and a blob that is refused.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Runtime/Navigation/CarveTile.h"
#include "Runtime/Navigation/NavGeometry.h"
#include "tests/Runtime/Navigation/NavTestMeshes.h"

namespace CarveTileTestsFile
{
using namespace NavTestMeshes;

// The extents are half sizes: centre 4 with extent 1 gives bounds from 3 to 5.
NavMeshCarveShape BoxAt(Vector3f position, Vector3f extents)
{
    NavMeshCarveShape shape;
    shape.shape = 1;
    shape.position = position;
    shape.extents = extents;
    shape.boundsMin = position - extents;
    shape.boundsMax = position + extents;
    return shape;
}

TEST(CarveTile, ABoxCutsAHoleOutOfATile)
{
    int size = 0;
    Blob baked = WriteBlob(GridTile(0, 0, 8.0f, 4), size);
    const std::vector<unsigned char> before(baked.get(), baked.get() + size);
    const NavMeshCarveShape box = BoxAt(Vector3f(4, 0.5f, 4), Vector3f(1, 0.5f, 1));
    CarveResult result;
    ASSERT_EQ(CarveTile(result, baked.get(), 1, &box, 2.0f, 0.5f, 8.0f), 0);
    ASSERT_NE(result.blob, nullptr);
    EXPECT_EQ(std::vector<unsigned char>(baked.get(), baked.get() + size), before); // the baked blob stands
    std::string reason;
    ASSERT_TRUE(NavTileContentsAreValid(result.blob, result.size, &reason)) << reason;
    const NavTileHeader* h = reinterpret_cast<const NavTileHeader*>(result.blob);
    // The grid has 4 by 4 cells, 2 wide. The hole, 2.5 to 5.5, takes a corner from each inner
    // cell, and the L shape left must be split into convex pieces.
    EXPECT_GT(h->polyCount, 16);
    EXPECT_EQ(h->bvNodeCount, 0);

    Mesh mesh = MakeMesh(8.0f);
    NavRef ref = 0;
    ASSERT_EQ(mesh->addTile(result.blob, result.size, kNavTileOwnsData, 1, &ref), kNavSuccess);
    Query query(CreateNavMeshQuery(*mesh, 512));
    NavQueryFilter filter;
    NavRef found = 0;
    query->findNearestPoly(Vector3f(4, 0, 4), Vector3f(0.2f, 0.5f, 0.2f), filter, &found, nullptr);
    EXPECT_EQ(found, 0u); // the hole: the box widened by the radius
    // This box reaches z = 2.3, just short of the hole's edge at 2.5.
    query->findNearestPoly(Vector3f(4, 0, 2.2f), Vector3f(0.1f, 0.5f, 0.1f), filter, &found, nullptr);
    EXPECT_NE(found, 0u);
    // A ray through the hole stops at its wall, half a metre out from the box.
    NavRef start = 0;
    query->findNearestPoly(Vector3f(1, 0, 4), Vector3f(0.1f, 0.5f, 0.1f), filter, &start, nullptr);
    NavRaycastHit hit;
    query->raycast(start, Vector3f(1, 0, 4), Vector3f(7, 0, 4), filter, hit, nullptr, nullptr, 0);
    // The ray is 6 long from x = 1, so the wall at 2.5 means t = 0.25.
    EXPECT_NEAR(1.0f + 6.0f * hit.t, 2.5f, 0.02f);
    // The tile's border edges keep their codes.
    int borders = 0;
    const NavMeshTile* tile = mesh->getTileByRef(ref);
    for (int i = 0; i < tile->header->polyCount; ++i)
        for (int k = 0; k < tile->polys[i].vertCount; ++k)
            borders += (tile->polys[i].neis[k] & kNavBorderEdge) != 0;
    // Four sides of four cells each; the hole touches none of them.
    EXPECT_EQ(borders, 16);
}

TEST(CarveTile, NothingToCutWholeTilesAndBadBlobs)
{
    int size = 0;
    Blob baked = WriteBlob(GridTile(0, 0, 8.0f, 2), size);
    CarveResult result;
    EXPECT_EQ(CarveTile(result, baked.get(), 0, nullptr, 2.0f, 0.5f, 8.0f), 1);
    // Spans x from 9.1 to 9.3; widened by 0.5 it starts at 8.6, still past the tile's edge at 8.
    const NavMeshCarveShape beside = BoxAt(Vector3f(9.2f, 0.5f, 4), Vector3f(0.1f, 0.5f, 1));
    EXPECT_EQ(CarveTile(result, baked.get(), 1, &beside, 2.0f, 0.5f, 8.0f), 1);
    const NavMeshCarveShape above = BoxAt(Vector3f(4, 5.0f, 4), Vector3f(1, 0.5f, 1)); // more than an agent height over it
    EXPECT_EQ(CarveTile(result, baked.get(), 1, &above, 2.0f, 0.5f, 8.0f), 1);
    // Spans -2 to 10, over the whole tile. That counts as a successful cut (0), and the null blob
    // says that nothing is left.
    const NavMeshCarveShape all = BoxAt(Vector3f(4, 0.5f, 4), Vector3f(6, 0.5f, 6));
    EXPECT_EQ(CarveTile(result, baked.get(), 1, &all, 2.0f, 0.5f, 8.0f), 0);
    EXPECT_EQ(result.blob, nullptr);
    EXPECT_EQ(result.size, 0);
    std::vector<unsigned char> wrong(baked.get(), baked.get() + size);
    wrong[4] = 15;
    EXPECT_EQ(CarveTile(result, wrong.data(), 1, &all, 2.0f, 0.5f, 8.0f), 2);
}
} // namespace CarveTileTestsFile
