/*
 * Checks that cutting obstacles out of a baked navigation tile gives a new tile that a mesh can
 * load and query. The tests bake a small tile into a blob, carve it with a box and then read the
 * result both as raw bytes and through a mesh. CarveTile answers 0 when it cut something, 1 when
 * there was nothing to cut and 2 for a blob it does not accept. In between, the detail triangle
 * queries, the polygon clipper and the vertex welder are tried on their own, with hand-made tiles
 * where a raised surface is needed.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "Runtime/Simulation/Navigation/CarveTile.h"
#include "Runtime/Simulation/Navigation/NavGeometry.h"
#include "Runtime/Simulation/Navigation/NavMeshTile.h"
#include "tests/Runtime/Simulation/Navigation/NavTestMeshes.h"

namespace CarveTileTestsFile
{
using namespace NavTestMeshes;

// An unturned box, so its bounds are simply the position plus and minus the half sizes.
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

// The tile covers 0 to 8 with 4 x 4 squares and the box covers 3 to 5 in x and z. Widened by the
// radius 0.5, the hole reaches from 2.5 to 5.5, and the positions queried below are chosen around
// those edges.
TEST(CarveTile, ABoxCutsAHoleOutOfATile)
{
    int size = 0;
    Blob baked = WriteBlob(GridTile(0, 0, 8.0f, 4), size);
    // A byte copy taken before the carve, to show later that the source was only read.
    const std::vector<unsigned char> before(baked.get(), baked.get() + size);
    const NavMeshCarveShape box = BoxAt(Vector3f(4, 0.5f, 4), Vector3f(1, 0.5f, 1));
    CarveResult result;
    ASSERT_EQ(CarveTile(result, baked.get(), 1, &box, 2.0f, 0.5f, 8.0f), 0);
    ASSERT_NE(result.blob, nullptr);
    EXPECT_EQ(std::vector<unsigned char>(baked.get(), baked.get() + size), before); // the baked blob stands
    std::string reason;
    // The header is read through a cast right after this, so the contents are checked first and a
    // failure ends the test.
    ASSERT_TRUE(NavTileContentsAreValid(result.blob, result.size, &reason)) << reason;
    const NavTileHeader* h = reinterpret_cast<const NavTileHeader*>(result.blob);
    EXPECT_GT(h->polyCount, 16);
    // A carved tile comes without a bounding volume tree, so the queries below have to find its
    // polygons without one.
    EXPECT_EQ(h->bvNodeCount, 0);

    Mesh mesh = MakeMesh(8.0f);
    NavRef ref = 0;
    // The mesh takes over the blob with this flag, which is why the test does not free it.
    ASSERT_EQ(mesh->addTile(result.blob, result.size, kNavTileOwnsData, 1, &ref), kNavSuccess);
    Query query(CreateNavMeshQuery(*mesh, 512));
    NavQueryFilter filter;
    NavRef found = 0;
    query->findNearestPoly(Vector3f(4, 0, 4), Vector3f(0.2f, 0.5f, 0.2f), filter, &found, nullptr);
    EXPECT_EQ(found, 0u); // the hole: the box widened by the radius
    // The search reaches z 2.1 to 2.3, still short of the hole's edge at 2.5, so there must be
    // ground.
    query->findNearestPoly(Vector3f(4, 0, 2.2f), Vector3f(0.1f, 0.5f, 0.1f), filter, &found, nullptr);
    EXPECT_NE(found, 0u);
    // A ray through the hole stops at its wall, half a metre out from the box.
    NavRef start = 0;
    query->findNearestPoly(Vector3f(1, 0, 4), Vector3f(0.1f, 0.5f, 0.1f), filter, &start, nullptr);
    NavRaycastHit hit;
    query->raycast(start, Vector3f(1, 0, 4), Vector3f(7, 0, 4), filter, hit, nullptr, nullptr, 0);
    // hit.t is the fraction of the ray's length of 6. The wall at 2.5 is met at t = 0.25, since 1
    // + 6 * 0.25 = 2.5.
    EXPECT_NEAR(1.0f + 6.0f * hit.t, 2.5f, 0.02f);
    // The tile's border edges keep their codes.
    int borders = 0;
    const NavMeshTile* tile = mesh->getTileByRef(ref);
    // Each of the four sides of the tile has four outer edges, 16 together. The hole does not
    // touch them, so a different count would mean a border edge was lost or split, or a cut edge
    // was marked as border.
    for (int i = 0; i < tile->header->polyCount; ++i)
        for (int k = 0; k < tile->polys[i].vertCount; ++k)
            borders += (tile->polys[i].neis[k] & kNavBorderEdge) != 0;
    EXPECT_EQ(borders, 16);
}

TEST(CarveTile, NothingToCutWholeTilesAndBadBlobs)
{
    int size = 0;
    Blob baked = WriteBlob(GridTile(0, 0, 8.0f, 2), size);
    CarveResult result;
    EXPECT_EQ(CarveTile(result, baked.get(), 0, nullptr, 2.0f, 0.5f, 8.0f), 1);
    // This box begins at x 9.1. Widened by 0.5 it reaches 8.6, still outside the tile that ends at
    // 8.
    const NavMeshCarveShape beside = BoxAt(Vector3f(9.2f, 0.5f, 4), Vector3f(0.1f, 0.5f, 1));
    EXPECT_EQ(CarveTile(result, baked.get(), 1, &beside, 2.0f, 0.5f, 8.0f), 1);
    // Its underside is at 4.5, and an agent of height 2 needs room only up to 2 above the ground,
    // so it can pass underneath.
    const NavMeshCarveShape above = BoxAt(Vector3f(4, 5.0f, 4), Vector3f(1, 0.5f, 1)); // more than an agent height over it
    EXPECT_EQ(CarveTile(result, baked.get(), 1, &above, 2.0f, 0.5f, 8.0f), 1);
    // Covers -2 to 10 and so the whole tile. The carve succeeds but leaves nothing, so a caller
    // has to expect status 0 together with a null blob.
    const NavMeshCarveShape all = BoxAt(Vector3f(4, 0.5f, 4), Vector3f(6, 0.5f, 6));
    EXPECT_EQ(CarveTile(result, baked.get(), 1, &all, 2.0f, 0.5f, 8.0f), 0);
    EXPECT_EQ(result.blob, nullptr);
    EXPECT_EQ(result.size, 0);
    // One header byte is changed in a copy. The box is the one that just removed the whole tile,
    // so status 2 shows that the blob itself was turned down.
    std::vector<unsigned char> wrong(baked.get(), baked.get() + size);
    wrong[4] = 15;
    EXPECT_EQ(CarveTile(result, wrong.data(), 1, &all, 2.0f, 0.5f, 8.0f), 2);
}

// A damaged tile whose polygons reach far past its bounds (finite corners
// 5.7e26 out, which the reader lets through), carved around its centre: its
// detail clips to points far out, whose welding cells stay inside an int.
// The carve gives a tile the mesh takes.
TEST(CarveTile, ATileWhosePolygonsReachFarOutCarvesToAValidTile)
{
    int size = 0;
    Blob baked = WriteBlob(GridTile(1, 0, 4.0f, 3), size);
    // The corners follow the header directly, three floats each, so corner v starts at float 3 *
    // v.
    float* verts = reinterpret_cast<float*>(baked.get() + sizeof(NavTileHeader));
    for (int v : {5, 6})
        for (int a = 0; a < 3; ++a)
            verts[3 * v + a] = -5.7e26f;
    std::string reason;
    // Proves that the damaged corners pass the reader; otherwise the carve would never get to deal
    // with them.
    ASSERT_TRUE(NavTileContentsAreValid(baked.get(), size, &reason)) << reason;
    // The tile covers x 4 to 8 and z 0 to 4, so this is its centre.
    const NavMeshCarveShape box = BoxAt(Vector3f(6, 0.125f, 2), Vector3f(0.6f, 0.5f, 0.6f));
    CarveResult result;
    const int32_t status = CarveTile(result, baked.get(), 1, &box, 2.0f, 0.5f, 4.0f);
    ASSERT_EQ(status, 0);
    ASSERT_NE(result.blob, nullptr);
    EXPECT_TRUE(NavTileContentsAreValid(result.blob, result.size, &reason)) << reason;
    // No mesh took this blob, so the test has to free it.
    NavFree(result.blob);
}

// One square polygon over [0, size] x [0, size] whose detail surface is a
// fan of `fan` triangles from its centre, raised to `bump`, to points around
// its border (its corners among them when `fan` is a multiple of 4).
Blob SquareWithDetailFan(float size, int fan, float bump, int& blobSize)
{
    int baseSize = 0;
    const Blob base = WriteBlob(GridTile(0, 0, size, 1, 0.0f, {}, false), baseSize);
    // A copy of the header to edit, since base is const and is only used as a source of bytes.
    NavTileHeader h = *reinterpret_cast<const NavTileHeader*>(base.get());
    std::vector<Vector3f> detailVerts = {Vector3f(size * 0.5f, bump, size * 0.5f)};
    for (int k = 0; k < fan; ++k)
    {
        // t runs once round the square from 0 to just under 4: its whole part names the side, the
        // rest the way along it. With a fan of 8 and size 8, k = 3 gives t = 1.5, side 1 and f =
        // 4, the point (8, 0, 4). k stays below fan, so side never exceeds 3.
        const float t = 4.0f * float(k) / float(fan);
        const int side = int(t);
        const float f = (t - float(side)) * size;
        const Vector3f border[4] = {Vector3f(f, 0, 0), Vector3f(size, 0, f), Vector3f(size - f, 0, size), Vector3f(0, 0, size - f)};
        detailVerts.push_back(border[side]);
    }
    std::vector<uint16_t> tris;
    for (int k = 0; k < fan; ++k)
    {
        // Indices 0 to 3 mean the polygon's own corners, so detail vertices start at 4: the centre
        // is 4 and border point k is 5 + k. The modulo joins the last triangle to the first border
        // point.
        const uint16_t first = uint16_t(4 + 1 + k), second = uint16_t(4 + 1 + (k + 1) % fan);
        // Four numbers per triangle, three indices and then the flags, which are left at 0.
        tris.insert(tris.end(), {uint16_t(4), second, first, uint16_t(0)});
    }
    h.detailVertCount = int32_t(detailVerts.size());
    h.detailTriCount = fan;
    // The part taken over unchanged from the base tile: header, corners and polygons.
    const size_t head = sizeof(NavTileHeader) + 12 * size_t(h.vertCount) + sizeof(NavTilePoly) * size_t(h.polyCount);
    // Behind the head come one detail record, 12 bytes per detail vertex and 2 per triangle
    // number. A fan of 8 has 9 vertices and 32 numbers, so 108 and 64 bytes.
    blobSize = int(head + sizeof(NavTilePolyDetail) + 12 * detailVerts.size() + 2 * tris.size());
    unsigned char* out = static_cast<unsigned char*>(NavAllocate(size_t(blobSize)));
    std::memcpy(out, base.get(), head);
    // Has to come after the copy above, which also brought the old header with its old detail
    // counts.
    std::memcpy(out, &h, sizeof h);
    // Both bases are 0 because the single polygon owns all detail vertices and triangles.
    const NavTilePolyDetail detail{0, 0, uint16_t(detailVerts.size()), uint16_t(fan)};
    std::memcpy(out + head, &detail, sizeof detail);
    std::memcpy(out + head + sizeof detail, detailVerts.data(), 12 * detailVerts.size());
    std::memcpy(out + head + sizeof detail + 12 * detailVerts.size(), tris.data(), 2 * tris.size());
    return Blob(out);
}

// Counts what a query of the detail triangles delivers, call by call.
struct CountingCallback final : QueryDetailBVTreeCallback
{
    // One entry per call with its number of triangles, so batches can be told apart from the
    // total.
    std::vector<int> calls;
    void ProcessTriangles(const DetailMesh&, const DetailMesh::PolyRecord&, const int*, int count) override { calls.push_back(count); }
    int Total() const
    {
        int total = 0;
        for (int c : calls)
            total += c;
        return total;
    }
};

TEST(DetailMeshQueries, TreesAboveSixTrianglesAndBatchesOf32)
{
    // {0} in calls stands for no call at all and is not a call with zero triangles; the checks at
    // the end of the loop tell the two apart.
    struct Case
    {
        const char* what;
        int fan;
        Vector3f boxMin, boxMax;
        std::vector<int> calls; // empty: some but not all, in one call
    };
    const Case cases[] = {
        {"six: no tree, every triangle whatever the box", 6, Vector3f(50, -1, 50), Vector3f(51, 1, 51), {6}},
        {"seven, the whole square", 7, Vector3f(-1, -1, -1), Vector3f(5, 1, 5), {7}},
        {"seven, by one corner: just the triangles there", 7, Vector3f(-0.1f, -1, -0.1f), Vector3f(0.1f, 1, 0.1f), {}},
        {"seven, a box beside the square", 7, Vector3f(50, -1, 50), Vector3f(51, 1, 51), {0}},
        {"forty: a full batch, then the rest", 40, Vector3f(-1, -1, -1), Vector3f(5, 1, 5), {32, 8}},
    };
    // With six triangles the box is ignored and all are delivered even from far away, so a
    // callback cannot assume that what it receives touches the box.
    for (const Case& c : cases)
    {
        int size = 0;
        const Blob blob = SquareWithDetailFan(4.0f, c.fan, 1.0f, size);
        std::string reason;
        ASSERT_TRUE(NavTileContentsAreValid(blob.get(), size, &reason)) << reason;
        DetailMesh mesh;
        BuildDetailMesh(blob.get(), Vector3f(0, 0, 0), mesh);
        ASSERT_EQ(mesh.polys.size(), 1u);
        // The tree is built only above six triangles; up to that, the polygon has no nodes.
        EXPECT_EQ(mesh.polys[0].nodeCount > 0, c.fan > 6) << c.what;
        CountingCallback counted;
        QueryDetailTriangles(mesh, mesh.polys[0], c.boxMin, c.boxMax, counted);
        // Which triangles a small box meets depends on the tree, so this case only asks for more
        // than none and fewer than all.
        if (c.calls.empty())
        {
            ASSERT_EQ(counted.calls.size(), 1u) << c.what;
            EXPECT_GT(counted.Total(), 0) << c.what;
            EXPECT_LT(counted.Total(), c.fan) << c.what;
        }
        else if (c.calls == std::vector<int>{0})
            EXPECT_TRUE(counted.calls.empty()) << c.what << ": no call at all";
        else
            EXPECT_EQ(counted.calls, c.calls) << c.what;
    }
}

TEST(DetailMeshQueries, ThePolygonClipperAndTheWelder)
{
    // Keeps x <= 1.
    const NavPlane plane{Vector3f(1, 0, 0), -1.0f};
    // A polygon, how it lies to the plane, and the number of corners left after clipping.
    struct Case
    {
        std::vector<Vector3f> polygon;
        ClipPolygonResult result;
        size_t points;
    };
    // The last triangle loses its tip at x 2: two corners stay and two crossings at z 0.5 and 1.5
    // are added, which makes four.
    const Case cases[] = {
        {{{0, 0, 0}, {0.5f, 0, 0}, {0, 0, 0.5f}}, kClipPolygonInside, 3},
        {{{2, 0, 0}, {3, 0, 0}, {2, 0, 1}}, kClipPolygonOutside, 0},
        {{{0, 0, 0}, {2, 0, 0}, {2, 0, 2}, {0, 0, 2}}, kClipPolygonClipped, 4},
        {{{0, 0, 0}, {2, 0, 1}, {0, 0, 2}}, kClipPolygonClipped, 4},
    };
    for (const Case& c : cases)
    {
        // Clipping works in place and the cases are const, so each one clips a copy.
        std::vector<Vector3f> polygon = c.polygon;
        EXPECT_EQ(ClipConvexPolygonToPlane(polygon, plane), c.result);
        EXPECT_EQ(polygon.size(), c.points);
        for (const Vector3f& p : polygon)
            EXPECT_LE(p.x, 1.0f + 1e-6f);
    }
    // Points within the tolerance are one vertex, also across a cell's edge;
    // the first one stays.
    std::vector<Vector3f> vertices;
    // The welder adds to the vector it is given, so the indices it returns can be checked against
    // the vector's size.
    ClipVertexWelder welder(0.01f, vertices);
    EXPECT_EQ(welder.Weld(Vector3f(0.0995f, 0, 0)), 0);
    EXPECT_EQ(welder.Weld(Vector3f(0.1005f, 0, 0)), 0) << "the neighbouring cell is searched too";
    // 0.0205 away from the first vertex, beyond the tolerance of 0.01, so it becomes a new one.
    EXPECT_EQ(welder.Weld(Vector3f(0.12f, 0, 0)), 1);
    EXPECT_EQ(welder.Weld(Vector3f(-0.0995f, 0, 0.005f)), 2);
    // About 0.004 from the vertex before it, so it joins that one. This repeats the search on the
    // negative side of zero.
    EXPECT_EQ(welder.Weld(Vector3f(-0.0999f, 0, 0.001f)), 2);
    EXPECT_EQ(vertices.size(), 3u);
    EXPECT_EQ(vertices[0], Vector3f(0.0995f, 0, 0));
    // Points beyond any cell index (a damaged tile's) weld to themselves and
    // stay apart from the others; points not finite are near nothing.
    const float infinity = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
    for (const Vector3f& far : {Vector3f(3.3e11f, 0, 0), Vector3f(0, std::numeric_limits<float>::max(), -3.3e11f),
                                Vector3f(2.1474836e8f, 0, -2.1474836e8f)})
    {
        const int index = welder.Weld(far);
        // A new vertex goes to the end. Welding the same point again must then find it, so a huge
        // coordinate may not lose its place.
        EXPECT_EQ(index, int(vertices.size()) - 1) << far.x << " " << far.y << " " << far.z;
        EXPECT_EQ(welder.Weld(far), index) << far.x << " " << far.y << " " << far.z;
    }
    // A difference with NaN, or between equal infinities, is NaN and never within the tolerance.
    // The same point given twice therefore makes two vertices.
    for (const Vector3f& bad : {Vector3f(-infinity, 1, 0), Vector3f(nan, 0, infinity)})
    {
        const size_t before = vertices.size();
        EXPECT_EQ(welder.Weld(bad), int(before));
        EXPECT_EQ(welder.Weld(bad), int(before) + 1);
    }
    // The far and non-finite points must not disturb the earlier ones: 0.1 is still 0.0005 from
    // vertex 0.
    EXPECT_EQ(welder.Weld(Vector3f(0.1f, 0, 0)), 0);
}

// Cut polygons keep the baked surface: their detail is the source polygon's
// triangles clipped to their edges, so the height anywhere on them is the
// baked one, not the flat height of their corners.
TEST(CarveTile, CutPolygonsKeepTheBakedSurfaceUnderThem)
{
    int size = 0;
    // The surface rises from 0 at the border to 1 in the middle while the polygon's corners all
    // lie at 0. A carve that kept only the corners would be off by up to 1.
    const Blob baked = SquareWithDetailFan(8.0f, 8, 1.0f, size);
    const NavMeshCarveShape box = BoxAt(Vector3f(1.5f, 0.5f, 1.5f), Vector3f(0.5f, 0.5f, 0.5f));
    CarveResult result;
    ASSERT_EQ(CarveTile(result, baked.get(), 1, &box, 2.0f, 0.5f, 8.0f), 0);
    ASSERT_NE(result.blob, nullptr);
    std::string reason;
    ASSERT_TRUE(NavTileContentsAreValid(result.blob, result.size, &reason)) << reason;
    const NavTileHeader* h = reinterpret_cast<const NavTileHeader*>(result.blob);
    EXPECT_GT(h->polyCount, 1);
    EXPECT_GT(h->detailVertCount, 0) << "the cut polygons carry clipped surfaces";

    Mesh bakedMesh = MakeMesh(8.0f), carvedMesh = MakeMesh(8.0f);
    // The mesh is given a copy it can own, while baked stays with its own holder.
    unsigned char* copy = static_cast<unsigned char*>(NavAllocate(size_t(size)));
    std::memcpy(copy, baked.get(), size_t(size));
    ASSERT_EQ(bakedMesh->addTile(copy, size, kNavTileOwnsData, 1, nullptr), kNavSuccess);
    // The blob now belongs to carvedMesh, but h and the pointers further down still read it, so
    // that mesh has to live until the end of the test.
    ASSERT_EQ(carvedMesh->addTile(result.blob, result.size, kNavTileOwnsData, 1, nullptr), kNavSuccess);
    Query bakedQuery(CreateNavMeshQuery(*bakedMesh, 64)), carvedQuery(CreateNavMeshQuery(*carvedMesh, 64));
    NavQueryFilter filter;
    int checked = 0;
    // 16 x 16 sample points, 256 in all. The hole spans 0.5 to 2.5 both ways and swallows 4 x 4 of
    // them, leaving about 240, well above the 200 asked for at the end.
    for (float z = 0.25f; z < 8.0f; z += 0.5f)
        for (float x = 0.25f; x < 8.0f; x += 0.5f)
        {
            // The point on the baked surface, then the carved polygon under it.
            Vector3f at(x, 0.5f, z);
            NavRef bakedRef = 0, carvedRef = 0;
            bakedQuery->findNearestPoly(at, Vector3f(0.01f, 2, 0.01f), filter, &bakedRef, nullptr);
            float bakedHeight = 0.0f, carvedHeight = 0.0f;
            ASSERT_FALSE(NavStatusFailed(bakedQuery->getPolyHeight(bakedRef, at, &bakedHeight)));
            // Puts the point on the baked surface before searching the carved mesh, so both
            // heights are taken at the same place.
            at.y = bakedHeight;
            carvedQuery->findNearestPoly(at, Vector3f(0.01f, 2, 0.01f), filter, &carvedRef, nullptr);
            if (carvedRef == 0)
                continue; // the hole
            ASSERT_FALSE(NavStatusFailed(carvedQuery->getPolyHeight(carvedRef, at, &carvedHeight))) << x << " " << z;
            EXPECT_NEAR(carvedHeight, bakedHeight, 0.002f) << x << " " << z;
            ++checked;
        }
    EXPECT_GT(checked, 200);
    // Detail triangles along a polygon's edge say so in their flags.
    const unsigned char* p = result.blob + sizeof(NavTileHeader) + 12 * size_t(h->vertCount) + sizeof(NavTilePoly) * size_t(h->polyCount);
    // The sections follow one another: header, corners, polygons, detail records, detail vertices,
    // triangles. Each start is the previous one plus count times size.
    const NavTilePolyDetail* details = reinterpret_cast<const NavTilePolyDetail*>(p);
    const uint16_t* tris =
        reinterpret_cast<const uint16_t*>(p + sizeof(NavTilePolyDetail) * size_t(h->polyCount) + 12 * size_t(h->detailVertCount));
    int clipped = 0;
    for (int i = 0; i < h->polyCount; ++i)
    {
        // A polygon without detail vertices of its own has no clipped surface to look at.
        if (details[i].vertCount == 0)
            continue;
        ++clipped;
        int boundary = 0;
        // The fourth number of each triangle holds its flags, and a value other than 0 marks an
        // edge on the polygon's outline.
        for (int t = 0; t < details[i].triCount; ++t)
            boundary += tris[(details[i].triBase + uint32_t(t)) * 4 + 3] != 0 ? 1 : 0;
        EXPECT_GT(boundary, 0) << "polygon " << i;
    }
    // Without this the loop would also pass if it had skipped each polygon.
    EXPECT_GT(clipped, 0);
}
} // namespace CarveTileTestsFile
