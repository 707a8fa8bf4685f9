// Navigation tile blobs as a data asset stores them: the blob's bytes, in
// either byte order, brought to the native order (header, then data), checked
// and added to a mesh beside a good neighbour tile, then asked for polygons,
// the nearest polygon, an off-mesh link landing on it, a path from the
// neighbour into it with its corners, a ray, a walk along the surface, its
// walls and its neighbourhood, carved around a box at its centre, and taken
// out again.
// The seeds are tiles of the project's own writer: flat grids with and
// without their bounding-volume trees, one with holes, one in the other
// byte order.
//
// Input: uint8 surface choice (bit 0: same surface as the neighbour), then the blob.
#include <algorithm>
#include <cstring>
#include <vector>

#include "Runtime/Simulation/Navigation/CarveTile.h"
#include "Runtime/Simulation/Navigation/NavMesh.h"
#include "Runtime/Simulation/Navigation/NavMeshQuery.h"
#include "Runtime/Simulation/Navigation/NavMeshTileWriter.h"
#include "tests/Runtime/Simulation/Navigation/NavTestMeshes.h"
#include "tests/fuzz/FuzzSupport.h"

namespace
{
// The tests' grids, with heights and areas that vary from cell to cell.
NavTileWriterInput FuzzGridTile(int x, int y, int cells, bool tree, std::vector<int> holes = {})
{
    NavTileWriterInput in = NavTestMeshes::GridTile(x, y, 4.0f, cells, 0.0f, std::move(holes), tree);
    for (Vector3f& v : in.verts)
        v.y = 0.25f * float(int(v.x * float(cells) / 4.0f) % 2);
    for (size_t i = 0; i < in.polys.size(); ++i)
        in.polys[i].area = uint8_t(i % 3);
    return in;
}

std::vector<uint8_t> FuzzSeedOf(const NavTileWriterInput& in, bool swapped)
{
    int size = 0;
    unsigned char* data = WriteNavTile(in, &size);
    if (swapped)
    {
        NavMeshDataSwapEndian(data, size);
        NavMeshHeaderSwapEndian(data);
    }
    std::vector<uint8_t> seed(size_t(size) + 1);
    seed[0] = 1;
    std::memcpy(seed.data() + 1, data, size_t(size));
    NavFree(data);
    return seed;
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    StartFuzzRuntime();
    WriteSeedsIfAsked(*argc, *argv);
    return 0;
}

FuzzSeeds VelkoFuzzSeeds()
{
    return {FuzzSeedOf(FuzzGridTile(1, 0, 2, true), false), FuzzSeedOf(FuzzGridTile(1, 0, 3, false), false),
            FuzzSeedOf(FuzzGridTile(1, 0, 4, true, {1, 5, 6}), false), FuzzSeedOf(FuzzGridTile(1, 0, 2, true), true)};
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* input, size_t size)
{
    if (size < 1 + sizeof(NavTileHeader) || size > (1u << 22))
        return 0;
    const uint32_t surface = (input[0] & 1) != 0 ? 1 : 2;
    const int dataSize = int(size - 1);
    // Read in place: the blob lives in an aligned block, as the asset's do.
    unsigned char* data = static_cast<unsigned char*>(NavAllocate(size_t(dataSize)));
    std::memcpy(data, input + 1, size_t(dataSize));
    uint32_t magic;
    std::memcpy(&magic, data, 4);
    if (magic != kNavTileMagic && NavMeshHeaderSwapEndian(data))
        NavMeshDataSwapEndian(data, dataSize);

    NavMesh* mesh = CreateNavMesh();
    NavMeshParams params;
    params.tileSize = 4.0f;
    params.walkableHeight = 2.0f;
    params.walkableRadius = 0.5f;
    params.walkableClimb = 0.5f;
    params.cellSize = 0.1f;
    mesh->init(params);
    int goodSize = 0;
    unsigned char* good = WriteNavTile(FuzzGridTile(0, 0, 2, true), &goodSize);
    mesh->addTile(good, goodSize, kNavTileOwnsData, 1, nullptr);

    NavRef ref = 0;
    if (!NavStatusFailed(mesh->addTile(data, dataSize, kNavTileOwnsData, surface, &ref)))
    {
        const NavTileHeader& header = *mesh->getTileByRef(ref)->header;
        const Vector3f center((header.bmin[0] + header.bmax[0]) * 0.5f, (header.bmin[1] + header.bmax[1]) * 0.5f,
                              (header.bmin[2] + header.bmax[2]) * 0.5f);
        Vector3f nearest;
        const NavRef poly = mesh->findNearestPoly(center, Vector3f(4, 4, 4), &nearest);
        Vector3f verts[6];
        NavRef neighbours[24];
        mesh->getPolyVertsAndNeighbours(poly, verts, neighbours, 4);
        NavOffMeshLinkParams link;
        link.start = Vector3f(2, 0, 2);
        link.end = center;
        link.direction = 1;
        link.flags = 1;
        const NavRef linkRef = mesh->addOffMeshLink(link);
        NavMeshQuery* query = CreateNavMeshQuery(*mesh, 256);
        NavQueryFilter filter;
        filter.areaCost[1] = 3.0f;
        const Vector3f from(1, 0, 1);
        NavRef start = 0;
        query->findNearestPoly(from, Vector3f(1, 2, 1), filter, &start, nullptr);
        NavRef path[64];
        int count = 0;
        if (start != 0 && poly != 0 && !NavStatusFailed(query->initSlicedFindPath(start, poly, from, nearest, filter)))
        {
            query->updateSlicedFindPath(512, nullptr);
            query->finalizeSlicedFindPath(&count);
            query->getSlicedPath(path, &count, 64);
            Vector3f corners[16];
            uint8_t flags[16];
            NavRef refs[16];
            int corner = 0;
            if (count > 0)
                query->findStraightPath(from, nearest, path, count, corners, flags, refs, &corner, 16);
            NavRaycastHit hit;
            query->raycast(start, from, nearest, filter, hit, path, &count, 64);
            Vector3f moved;
            query->moveAlongSurface(start, from, nearest, filter, moved, path, &count, 64);
        }
        if (poly != 0)
        {
            float segments[6 * 32];
            NavRef segmentRefs[32];
            query->getPolyWallSegments(poly, filter, segments, segmentRefs, &count, 32);
            NavRef parents[32];
            query->findLocalNeighbourhood(poly, nearest, 3.0f, filter, path, parents, &count, 32);
            float height;
            query->getPolyHeight(poly, center, &height);
        }
        DestroyNavMeshQuery(query);
        NavMeshCarveShape box;
        box.position = center;
        box.extents = Vector3f(0.6f, 0.5f, 0.6f);
        box.boundsMin = center - box.extents;
        box.boundsMax = center + box.extents;
        CarveResult carved;
        CarveTile(carved, data, 1, &box, 2.0f, 0.5f, 4.0f);
        if (carved.blob != nullptr && !NavTileContentsAreValid(carved.blob, carved.size, nullptr))
            __builtin_trap(); // carving must write what the mesh accepts
        NavFree(carved.blob);
        mesh->removeTile(ref, nullptr, nullptr);
        mesh->removeOffMeshLink(linkRef);
    }
    else
        NavFree(data);
    DestroyNavMesh(mesh);
    return 0;
}
