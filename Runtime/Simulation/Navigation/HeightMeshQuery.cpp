/*
 * Finds the ground height under a position by sampling registered height meshes and terrain
 * heightmaps. Init sets the climb and sample radius, AddHeightData and RemoveHeightData maintain a
 * map from surface id to borrowed array pointers, and GetHeight reads that map. GetHeight raises
 * the point by the climb height, asks both samplers for the highest ground strictly below the
 * raised point, and writes the better answer back to pos.y. The mesh sampler clips triangles to a
 * small square around the point; the terrain sampler asks the terrain manager for an interpolated
 * height.
 */
#include "Runtime/Simulation/Navigation/HeightMeshQuery.h"

#include <cmath>
#include <limits>

#include "Runtime/Objects/BaseClasses/BaseObject.h"
#include "Runtime/Simulation/Navigation/NavMeshData.h"
#include "Runtime/Simulation/Terrain/TerrainManager.h"

namespace
{
// Keeps the side of one axis-aligned line: axis 0 x, 2 z; sign +1 keeps >= bound, -1 keeps <= bound.
int ClipHeightPolygon(const Vector3f* in, int n, Vector3f* out, int axis, float bound, float sign)
{
    // The polygon may gain one point per clip, so out needs room for n + 1 points. Points exactly
    // on the line count as kept.
    int m = 0;
    for (int i = 0; i < n; ++i)
    {
        const Vector3f& a = in[i];
        const Vector3f& b = in[(i + 1) % n];
        const float da = sign * (a[axis] - bound), db = sign * (b[axis] - bound);
        if (da >= 0.0f)
            out[m++] = a;
        // The signs differ here, so da - db is never zero. With bound 2 and sign +1, an edge from
        // x = 1 to x = 5 gives da = -1, db = 3 and t = 0.25, which lands on x = 2; y is
        // interpolated with it.
        if ((da >= 0.0f) != (db >= 0.0f))
            out[m++] = Lerp(a, b, da / (da - db));
    }
    return m;
}

// The largest y of the triangle clipped to the square around q; false when nothing is left.
bool ClippedTriangleTop(const Vector3f& a, const Vector3f& b, const Vector3f& c, const Vector3f& q, float r, float& top)
{
    // Three corners plus at most one more for each of the four clips makes 7. The two buffers swap
    // roles each time, and the fourth clip ends in first.
    Vector3f first[7] = {a, b, c}, second[7];
    int n = 3;
    n = ClipHeightPolygon(first, n, second, 0, q.x - r, 1.0f);
    if (n < 3)
        return false;
    n = ClipHeightPolygon(second, n, first, 0, q.x + r, -1.0f);
    if (n < 3)
        return false;
    n = ClipHeightPolygon(first, n, second, 2, q.z - r, 1.0f);
    if (n < 3)
        return false;
    n = ClipHeightPolygon(second, n, first, 2, q.z + r, -1.0f);
    if (n < 3)
        return false;
    // The clipped shape is flat, so its highest point is one of its corners.
    top = first[0].y;
    for (int i = 1; i < n; ++i)
        top = std::max(top, first[i].y);
    return true;
}
} // namespace

void HeightMeshQuery::Init(float maxClimb, float cellSize)
{
    m_MaxClimb = maxClimb;
    // A zero, negative or NaN cell size falls back to 0.001, so the sampling square keeps some
    // width.
    m_SampleRadius = cellSize > 0.001f ? cellSize : 0.001f;
}

void HeightMeshQuery::AddHeightData(int surfaceId, const std::vector<HeightMeshData>* heightMeshes,
                                    const std::vector<HeightmapData>* heightmaps)
{
    const bool anyMesh = heightMeshes != nullptr && !heightMeshes->empty();
    const bool anyMap = heightmaps != nullptr && !heightmaps->empty();
    // The pointers are stored, not the arrays: both vectors must stay alive and in place until
    // RemoveHeightData is called. Adding data under an id already in use replaces its entry.
    if (anyMesh || anyMap)
        m_Surfaces[surfaceId] = {heightMeshes, heightmaps};
}

void HeightMeshQuery::RemoveHeightData(int surfaceId)
{
    m_Surfaces.erase(surfaceId);
}

bool HeightMeshQuery::SampleHeightMeshes(const Vector3f& q, float& height) const
{
    const float r = m_SampleRadius;
    // Minus infinity marks that nothing was found, and lets ground at any finite height win the
    // first comparison.
    float best = -std::numeric_limits<float>::infinity();
    auto test = [&](const HeightMeshData& mesh, int32_t triangle)
    {
        const size_t at = size_t(triangle) * 3;
        if (triangle < 0 || at + 2 >= mesh.m_Indices.size())
            return;
        const int32_t i0 = mesh.m_Indices[at], i1 = mesh.m_Indices[at + 1], i2 = mesh.m_Indices[at + 2];
        const int32_t count = int32_t(mesh.m_Vertices.size());
        // Indices come from the asset: ones past the vertices are left out.
        if (i0 < 0 || i1 < 0 || i2 < 0 || i0 >= count || i1 >= count || i2 >= count)
            return;
        float top;
        if (ClippedTriangleTop(mesh.m_Vertices[size_t(i0)], mesh.m_Vertices[size_t(i1)], mesh.m_Vertices[size_t(i2)], q, r, top) &&
            best < top && top < q.y)
            best = top;
    };
    for (const auto& surface : m_Surfaces)
    {
        if (surface.second.first == nullptr)
            continue;
        for (const HeightMeshData& mesh : *surface.second.first)
        {
            const Vector3f bmin = mesh.m_Bounds.m_Center - mesh.m_Bounds.m_Extent;
            const Vector3f bmax = mesh.m_Bounds.m_Center + mesh.m_Bounds.m_Extent;
            // Besides the x-z rejection, a mesh wholly above q or wholly below the best height so
            // far cannot improve the result.
            if (q.x + r < bmin.x || q.x - r > bmax.x || q.z + r < bmin.z || q.z - r > bmax.z || q.y < bmin.y || best > bmax.y)
                continue;
            if (mesh.m_Nodes.empty())
            {
                for (int32_t t = 0; size_t(t) * 3 + 2 < mesh.m_Indices.size(); ++t)
                    test(mesh, t);
                continue;
            }
            const int32_t nodeCount = int32_t(mesh.m_Nodes.size());
            // Nodes are stored in depth-first order. A hit or a leaf moves on to the next node; a
            // missed inner node holds minus its subtree size and jumps past it, so i = -5 skips
            // five entries.
            for (int32_t k = 0; k < nodeCount;)
            {
                const HeightMeshBVNode& node = mesh.m_Nodes[size_t(k)];
                const bool overlap = q.x - r <= node.max.x && q.x + r >= node.min.x && q.z - r <= node.max.z && q.z + r >= node.min.z &&
                                     best <= node.max.y && q.y >= node.min.y;
                const bool leaf = node.i >= 0;
                if (leaf && overlap)
                    for (int64_t t = node.i; t < int64_t(node.i) + node.n && t * 3 + 2 < int64_t(mesh.m_Indices.size()); ++t)
                        test(mesh, int32_t(t));
                // A skip of the asset's that does not move forward ends the walk.
                k += (overlap || leaf) ? 1 : (node.i == INT32_MIN ? nodeCount : -node.i);
            }
        }
    }
    if (best == -std::numeric_limits<float>::infinity())
        return false;
    height = best;
    return true;
}

bool HeightMeshQuery::SampleTerrains(const Vector3f& q, float& height) const
{
    TerrainManager* terrains = GetTerrainManagerPtr();
    if (terrains == nullptr)
        return false;
    float best = -std::numeric_limits<float>::infinity();
    for (const auto& surface : m_Surfaces)
    {
        if (surface.second.second == nullptr)
            continue;
        for (const HeightmapData& entry : *surface.second.second)
        {
            // Only a loaded terrain: the crowd's jobs ask from workers, so
            // the table is read under its lock and nothing is loaded.
            const Object* data = Object::IDToPointerLocked(entry.terrainData.GetInstanceID(), 1);
            float h = 0.0f;
            if (data != nullptr && terrains->GetInterpolatedHeight(data, entry.position, q, h) && best < h && h < q.y)
                best = h;
        }
    }
    if (best == -std::numeric_limits<float>::infinity())
        return false;
    height = best;
    return true;
}

bool HeightMeshQuery::GetHeight(Vector3f& pos) const
{
    if (m_Surfaces.empty())
        return false;
    // With a climb of 0.5 and pos.y = 10, ground is searched below 10.5, so a step at 10.3 is
    // found and a ceiling at 12 is ignored.
    const Vector3f q(pos.x, pos.y + m_MaxClimb, pos.z);
    float meshHeight = 0.0f, terrainHeight = 0.0f;
    const bool mesh = SampleHeightMeshes(q, meshHeight);
    const bool terrain = SampleTerrains(q, terrainHeight);
    // Both heights lie below q.y, so the smaller gap is the higher ground. For q.y = 10.5, a mesh
    // at 10.2 beats terrain at 9.8; equal gaps choose the terrain.
    if (mesh && terrain)
        pos.y = std::fabs(q.y - meshHeight) < std::fabs(q.y - terrainHeight) ? meshHeight : terrainHeight;
    else if (mesh)
        pos.y = meshHeight;
    else if (terrain)
        pos.y = terrainHeight;
    else
        return false;
    return true;
}
