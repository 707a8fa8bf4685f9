#pragma once

#include <memory>
#include <vector>

#include "Runtime/Simulation/Navigation/NavMesh.h"
#include "Runtime/Simulation/Navigation/NavMeshBaker.h"
#include "Runtime/Simulation/Navigation/NavMeshQuery.h"
#include "Runtime/Simulation/Navigation/NavMeshTileWriter.h"

// Small meshes the navigation tests share: flat grids of square cells, with
// holes, at a height, and the mesh that owns them.
namespace NavTestMeshes
{
// Tile (x, y) of size `tileSize` cut into cells x cells squares at height y;
// a cell whose index is in `holes` is left out.
inline NavTileWriterInput GridTile(int x, int y, float tileSize, int cells, float height = 0.0f, std::vector<int> holes = {},
                                   bool bvTree = true)
{
    NavTileWriterInput in;
    in.x = x;
    in.y = y;
    in.tileSize = tileSize;
    in.cellSize = tileSize / 64.0f;
    in.bvTree = bvTree;
    const float step = tileSize / float(cells);
    const float x0 = float(x) * tileSize, z0 = float(y) * tileSize;
    for (int j = 0; j <= cells; ++j)
        for (int i = 0; i <= cells; ++i)
            in.verts.push_back(Vector3f(x0 + float(i) * step, height, z0 + float(j) * step));
    auto at = [cells](int i, int j) { return uint16_t(j * (cells + 1) + i); };
    for (int j = 0; j < cells; ++j)
        for (int i = 0; i < cells; ++i)
        {
            if (std::find(holes.begin(), holes.end(), j * cells + i) != holes.end())
                continue;
            NavTileWriterPoly poly;
            poly.vertCount = 4;
            // (x0, z0), (x0, z1), (x1, z1), (x1, z0): every corner turns the format's way.
            poly.verts[0] = at(i, j);
            poly.verts[1] = at(i, j + 1);
            poly.verts[2] = at(i + 1, j + 1);
            poly.verts[3] = at(i + 1, j);
            in.polys.push_back(poly);
        }
    return in;
}

struct BlobDeleter
{
    void operator()(unsigned char* p) const { NavFree(p); }
};
using Blob = std::unique_ptr<unsigned char, BlobDeleter>;

inline Blob WriteBlob(const NavTileWriterInput& in, int& size)
{
    return Blob(WriteNavTile(in, &size));
}

struct MeshDeleter
{
    void operator()(NavMesh* mesh) const { DestroyNavMesh(mesh); }
};
using Mesh = std::unique_ptr<NavMesh, MeshDeleter>;

struct QueryDeleter
{
    void operator()(NavMeshQuery* query) const { DestroyNavMeshQuery(query); }
};
using Query = std::unique_ptr<NavMeshQuery, QueryDeleter>;

inline NavMeshParams TestParams(float tileSize)
{
    NavMeshParams params;
    params.tileSize = tileSize;
    params.walkableHeight = 2.0f;
    params.walkableRadius = 0.5f;
    params.walkableClimb = 0.5f;
    params.cellSize = 0.1f;
    return params;
}

inline Mesh MakeMesh(float tileSize)
{
    Mesh mesh(CreateNavMesh());
    mesh->init(TestParams(tileSize));
    return mesh;
}

// Adds the tile, owned by the mesh; its tile reference or 0.
inline NavRef AddTile(NavMesh& mesh, const NavTileWriterInput& in, uint32_t surfaceId = 1)
{
    int size = 0;
    unsigned char* data = WriteNavTile(in, &size);
    NavRef ref = 0;
    if (data == nullptr || NavStatusFailed(mesh.addTile(data, size, kNavTileOwnsData, surfaceId, &ref)))
    {
        NavFree(data);
        return 0;
    }
    return ref;
}
inline NavBakeBox Box(Vector3f center, Vector3f half)
{
    NavBakeBox box;
    box.center = center;
    box.halfExtents = half;
    return box;
}

// The boxes baked into 4 m tiles, added to a mesh that owns them.
inline Mesh BakedMesh(std::vector<NavBakeBox> boxes)
{
    NavBakeInput input;
    input.params = TestParams(4.0f);
    input.boxes = std::move(boxes);
    Mesh mesh = MakeMesh(4.0f);
    for (const std::vector<uint8_t>& tile : BakeNavMeshTiles(input))
    {
        unsigned char* data = static_cast<unsigned char*>(NavAllocate(tile.size()));
        std::copy(tile.begin(), tile.end(), data);
        mesh->addTile(data, int(tile.size()), kNavTileOwnsData, 1, nullptr);
    }
    return mesh;
}
} // namespace NavTestMeshes
