/*
 * Cuts obstacles out of a baked navigation tile and writes the result as a new tile blob.
 * CarveTile unpacks the surface triangles, finds for each obstacle the connected polygons it
 * really touches, has DynamicMesh cut them, and then rebuilds heights and surface triangles for
 * the pieces. The work is done relative to the tile centre, and positions return to world space
 * only for output. Surface lookups go through QueryDetailTriangles, which hands batches of
 * triangles to a callback. The order matters: heights are picked before the mesh clean-up, and
 * surfaces are clipped after it, when polygon numbers match the output.
 */
#include "Runtime/Simulation/Navigation/CarveTile.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Runtime/Simulation/Navigation/NavGeometry.h"
#include "Runtime/Simulation/Navigation/NavMesh.h"
#include "Runtime/Simulation/Navigation/NavMeshTile.h"

namespace
{
// Pointers into the tile blob; the view owns nothing and is valid only as long as the blob is.
struct CarveTileView
{
    const NavTileHeader* header;
    const Vector3f* verts;
    const NavTilePoly* polys;
    const NavTilePolyDetail* details;
    const Vector3f* detailVerts;
    const uint16_t* detailTris;
};

// The arrays follow the header without gaps, each located from the counts before it. The writer at
// the end of CarveTile lays its output out in the same order, so the two must change together.
CarveTileView ViewOfTile(const unsigned char* blob)
{
    CarveTileView v;
    v.header = reinterpret_cast<const NavTileHeader*>(blob);
    const unsigned char* p = blob + sizeof(NavTileHeader);
    v.verts = reinterpret_cast<const Vector3f*>(p);
    p += 12 * size_t(v.header->vertCount);
    v.polys = reinterpret_cast<const NavTilePoly*>(p);
    p += sizeof(NavTilePoly) * size_t(v.header->polyCount);
    v.details = reinterpret_cast<const NavTilePolyDetail*>(p);
    p += sizeof(NavTilePolyDetail) * size_t(v.header->detailMeshCount);
    v.detailVerts = reinterpret_cast<const Vector3f*>(p);
    p += 12 * size_t(v.header->detailVertCount);
    v.detailTris = reinterpret_cast<const uint16_t*>(p);
    return v;
}

// A triangle of one polygon with its bounds; tri counts from the polygon's first triangle, not
// from the start of the mesh.
struct DetailItem
{
    int32_t tri;
    Vector3f min, max;
};

// Writes the tree in depth-first order, each node ahead of its subtree. A leaf stores its triangle
// number, 0 or more; an inner node stores minus the number of nodes below it, so a query can jump
// over them. Three triangles make five nodes and a root value of -4. It needs at least one item,
// and n items make 2n - 1 nodes.
void BuildDetailTree(std::vector<DetailItem>& items, int first, int count, std::vector<DetailMesh::Node>& nodes)
{
    DetailMesh::Node node{items[size_t(first)].min, items[size_t(first)].max, 0};
    for (int k = first + 1; k < first + count; ++k)
    {
        node.min = Min(node.min, items[size_t(k)].min);
        node.max = Max(node.max, items[size_t(k)].max);
    }
    // The position is kept rather than a reference, because the recursive calls append to the same
    // vector and the node's value is known only after them.
    const size_t at = nodes.size();
    if (count == 1)
    {
        node.i = items[size_t(first)].tri;
        nodes.push_back(node);
        return;
    }
    nodes.push_back(node);
    const Vector3f e = node.max - node.min;
    // Splits along the longest side of the bounds. The sort key min + max is twice the centre,
    // which orders the same as the centre itself.
    const int axis = e.z > std::max(e.x, e.y) ? 2 : (e.y > e.x ? 1 : 0);
    std::sort(items.begin() + first, items.begin() + first + count,
              [axis](const DetailItem& a, const DetailItem& b) { return a.min[axis] + a.max[axis] < b.min[axis] + b.max[axis]; });
    const int half = count / 2;
    BuildDetailTree(items, first, half, nodes);
    BuildDetailTree(items, first + half, count - half, nodes);
    nodes[at].i = -int32_t(nodes.size() - at - 1);
}

// Here tri counts from the start of the mesh, as QueryDetailTriangles reports it. Each triangle
// takes four entries, three corners and a flag word, and the corners count from the polygon's own
// first vertex.
const Vector3f& DetailCorner(const DetailMesh& mesh, const DetailMesh::PolyRecord& poly, int tri, int k)
{
    return mesh.vertices[size_t(poly.firstVertex + mesh.triangles[size_t(tri) * 4 + size_t(k)])];
}

namespace CarveDetailHulls
{
// Clips each triangle to the obstacle's hull and welds what remains into the
// group's points.
class ClipCallback final : public QueryDetailBVTreeCallback
{
public:
    ClipCallback(const std::vector<NavPlane>& planes, ClipVertexWelder& welder) : m_Planes(planes), m_Welder(welder) {}
    void ProcessTriangles(const DetailMesh& mesh, const DetailMesh::PolyRecord& poly, const int* tris, int count) override
    {
        for (int i = 0; i < count; ++i)
        {
            std::vector<Vector3f> triangle = {DetailCorner(mesh, poly, tris[i], 0), DetailCorner(mesh, poly, tris[i], 1),
                                              DetailCorner(mesh, poly, tris[i], 2)};
            ClipConvexPolygonToPlanes(triangle, m_Planes.data(), int(m_Planes.size()));
            if (triangle.empty())
                continue;
            // Set once any part of a triangle lies within the hull, even a single touching point.
            // BuildDetailHulls makes a new callback for each polygon, so the flag speaks for that
            // polygon alone, while the welder is shared by the group.
            hit = true;
            for (const Vector3f& p : triangle)
                m_Welder.Weld(p);
        }
    }
    bool hit = false;

private:
    const std::vector<NavPlane>& m_Planes;
    ClipVertexWelder& m_Welder;
};
} // namespace CarveDetailHulls

namespace CarveDetailMeshes
{
// Clips each triangle to the new polygon's edges and adds what remains as a
// fan of welded vertices.
class ClipCallback final : public QueryDetailBVTreeCallback
{
public:
    // The welder appends straight to out.vertices, so the indices Weld returns are the ones stored
    // in out.triangles.
    ClipCallback(const std::vector<NavPlane>& edges, ClippedDetailMesh& out, float tolerance)
        : m_Edges(edges), m_Out(out), m_Welder(tolerance, out.vertices)
    {
    }
    void ProcessTriangles(const DetailMesh& mesh, const DetailMesh::PolyRecord& poly, const int* tris, int count) override
    {
        for (int i = 0; i < count; ++i)
        {
            std::vector<Vector3f> piece = {DetailCorner(mesh, poly, tris[i], 0), DetailCorner(mesh, poly, tris[i], 1),
                                           DetailCorner(mesh, poly, tris[i], 2)};
            ClipConvexPolygonToPlanes(piece, m_Edges.data(), int(m_Edges.size()));
            // A triangle that only touches an edge plane can shrink to one point, and piece[1] is
            // read below.
            if (piece.size() < 2)
                continue;
            const int first = m_Welder.Weld(piece[0]);
            int previous = m_Welder.Weld(piece[1]);
            for (size_t k = 2; k < piece.size(); ++k)
            {
                const int current = m_Welder.Weld(piece[k]);
                // Welding may merge neighbouring corners, and a triangle with a repeated index has
                // no area. The fan still moves on from the current corner, so the triangles after
                // it stay joined.
                if (first != previous && previous != current && first != current)
                {
                    m_Out.triangles.push_back(uint16_t(first));
                    m_Out.triangles.push_back(uint16_t(previous));
                    m_Out.triangles.push_back(uint16_t(current));
                }
                previous = current;
            }
        }
    }

private:
    const std::vector<NavPlane>& m_Edges;
    ClippedDetailMesh& m_Out;
    ClipVertexWelder m_Welder;
};
} // namespace CarveDetailMeshes

// Finds the surface height at a point's x-z position. A triangle that covers the point decides the
// height; until one is found, the nearest triangle edge in x-z supplies it. With no triangles at
// all the height stays the point's own y.
class PickHeightCallback final : public QueryDetailBVTreeCallback
{
public:
    explicit PickHeightCallback(const Vector3f& point) : m_Point(point), height(point.y) {}
    void ProcessTriangles(const DetailMesh& mesh, const DetailMesh::PolyRecord& poly, const int* tris, int count) override
    {
        for (int i = 0; i < count; ++i)
        {
            const Vector3f& a = DetailCorner(mesh, poly, tris[i], 0);
            const Vector3f& b = DetailCorner(mesh, poly, tris[i], 1);
            const Vector3f& c = DetailCorner(mesh, poly, tris[i], 2);
            float h;
            if (closestHeightPointTriangle(m_Point, a, b, c, h))
            {
                height = h;
                // Zero marks a covering triangle as found, which turns off the edge search for the
                // triangles that follow. A later covering triangle still replaces the height.
                m_Distance = 0.0f;
                continue;
            }
            if (!(m_Distance > 0.0f))
                continue;
            const Vector3f* edges[3][2] = {{&a, &b}, {&b, &c}, {&c, &a}};
            float best = 3.4028235e38f, bestHeight = m_Point.y;
            for (const auto& edge : edges)
            {
                float t;
                const float d = distancePtSegSqr2D(m_Point, *edge[0], *edge[1], t);
                if (d < best)
                {
                    best = d;
                    // The height is interpolated along the edge: from 1 to 3 with t = 0.25 it is
                    // 1.5.
                    bestHeight = edge[0]->y + t * (edge[1]->y - edge[0]->y);
                }
            }
            if (best < m_Distance)
            {
                m_Distance = best;
                height = bestHeight;
            }
        }
    }

private:
    Vector3f m_Point;
    // Squared distance in x-z to the nearest edge so far, compared only with other squared
    // distances.
    float m_Distance = 3.4028235e38f;

public:
    float height;
};

} // namespace

// Vertices already in the vector get a chain entry so that the indices line up, but they are in no
// bucket and Weld will not find them. Both users here start with an empty vector.
ClipVertexWelder::ClipVertexWelder(float tolerance, std::vector<Vector3f>& vertices)
    : m_Tolerance(tolerance), m_Cell(10.0f * tolerance), m_Vertices(vertices), m_Chain(vertices.size(), -1)
{
    std::fill(m_Buckets, m_Buckets + 64, -1);
}

// Returns the index of a vertex closer than the tolerance, or appends the point. The match is the
// first one met, not necessarily the nearest. Cells are searched from point - tolerance to point +
// tolerance, since a close vertex may lie just across a cell border. Different cells can share one
// of the 64 buckets, so the distance test decides.
int ClipVertexWelder::Weld(const Vector3f& point)
{
    const float t2 = m_Tolerance * m_Tolerance;
    for (int32_t z = Cell(point.z - m_Tolerance); z <= Cell(point.z + m_Tolerance); ++z)
        for (int32_t y = Cell(point.y - m_Tolerance); y <= Cell(point.y + m_Tolerance); ++y)
            for (int32_t x = Cell(point.x - m_Tolerance); x <= Cell(point.x + m_Tolerance); ++x)
                for (int32_t v = m_Buckets[Bucket(x, y, z)]; v >= 0; v = m_Chain[size_t(v)])
                    if (SqrMagnitude(m_Vertices[size_t(v)] - point) < t2)
                        return v;
    const int32_t index = int32_t(m_Vertices.size());
    const uint32_t bucket = Bucket(Cell(point.x), Cell(point.y), Cell(point.z));
    m_Vertices.push_back(point);
    // The new vertex becomes the head of its bucket and links to the former head. m_Chain must
    // grow in step with m_Vertices, as both are indexed by vertex number.
    m_Chain.push_back(m_Buckets[bucket]);
    m_Buckets[bucket] = index;
    return index;
}

// Gives each polygon its own run of vertices, corners first and detail vertices after them. That
// is the numbering the baked triangles use, so they are copied unchanged; a corner shared by two
// polygons is stored twice.
void BuildDetailMesh(const unsigned char* blob, const Vector3f& centre, DetailMesh& out)
{
    const CarveTileView tile = ViewOfTile(blob);
    const NavTileHeader& h = *tile.header;
    out = DetailMesh();
    out.triangles.assign(tile.detailTris, tile.detailTris + 4 * size_t(h.detailTriCount));
    size_t treeTriangles = 0;
    for (int i = 0; i < h.polyCount; ++i)
        if (tile.details[i].triCount > 6)
            treeTriangles += tile.details[i].triCount;
    // Trees are built only for polygons with more than 6 triangles. A tree over n triangles has 2n
    // - 1 nodes, so two per triangle is enough room.
    out.nodes.reserve(2 * treeTriangles);
    for (int i = 0; i < h.polyCount; ++i)
    {
        const NavTilePoly& poly = tile.polys[i];
        const NavTilePolyDetail& detail = tile.details[i];
        // The last field, the node count, stays 0 for a polygon without a tree, and the query
        // takes that as the sign to report its triangles one by one.
        DetailMesh::PolyRecord record{int32_t(out.vertices.size()), poly.vertCount + detail.vertCount,
                                      int32_t(detail.triBase),      detail.triCount,
                                      int32_t(out.nodes.size()),    0};
        for (int k = 0; k < poly.vertCount; ++k)
            out.vertices.push_back(tile.verts[poly.verts[k]] - centre);
        for (int k = 0; k < detail.vertCount; ++k)
            out.vertices.push_back(tile.detailVerts[detail.vertBase + uint32_t(k)] - centre);
        if (detail.triCount > 6)
        {
            std::vector<DetailItem> items;
            for (int t = 0; t < detail.triCount; ++t)
            {
                DetailItem item{t, {}, {}};
                const uint16_t* tri = &out.triangles[(size_t(detail.triBase) + size_t(t)) * 4];
                item.min = item.max = out.vertices[size_t(record.firstVertex + tri[0])];
                for (int k = 1; k < 3; ++k)
                {
                    item.min = Min(item.min, out.vertices[size_t(record.firstVertex + tri[k])]);
                    item.max = Max(item.max, out.vertices[size_t(record.firstVertex + tri[k])]);
                }
                items.push_back(item);
            }
            BuildDetailTree(items, 0, int(items.size()), out.nodes);
            record.nodeCount = int32_t(out.nodes.size()) - record.nodeBase;
        }
        out.polys.push_back(record);
    }
}

// Reports triangles in batches of up to 32, numbered from the start of the mesh. Only x and z of
// the box are tested, so triangles at any height are reported. A polygon without a tree reports
// its triangles untested, so callbacks must do their own exact test.
void QueryDetailTriangles(const DetailMesh& mesh, const DetailMesh::PolyRecord& poly, const Vector3f& boxMin, const Vector3f& boxMax,
                          QueryDetailBVTreeCallback& callback)
{
    int batch[32];
    int n = 0;
    auto report = [&](int tri)
    {
        if (n == 32)
        {
            callback.ProcessTriangles(mesh, poly, batch, n);
            n = 0;
        }
        batch[n++] = poly.triBase + tri;
    };
    if (poly.nodeCount == 0)
        for (int t = 0; t < poly.triCount; ++t)
            report(t);
    else
        for (int k = 0; k < poly.nodeCount;)
        {
            // The walk needs no stack. On overlap it steps to the next node, the first child;
            // otherwise it jumps past the subtree. A node holding -4 at k = 0 continues at 1 -
            // (-4) = 5.
            const DetailMesh::Node& node = mesh.nodes[size_t(poly.nodeBase + k)];
            const bool overlap = boxMin.x <= node.max.x && boxMax.x >= node.min.x && boxMin.z <= node.max.z && boxMax.z >= node.min.z;
            if (node.i >= 0)
            {
                if (overlap)
                    report(node.i);
                ++k;
            }
            else
                k += overlap ? 1 : 1 - node.i;
        }
    if (n > 0)
        callback.ProcessTriangles(mesh, poly, batch, n);
}

// Keeps the part of the polygon where the signed distance is 0 or less. Points on the plane count
// as inside, so a polygon that only touches the plane from outside shrinks to one or two points
// instead of being cleared, and callers check the size. An empty polygon comes back as inside.
ClipPolygonResult ClipConvexPolygonToPlane(std::vector<Vector3f>& polygon, const NavPlane& plane)
{
    const size_t n = std::min<size_t>(polygon.size(), 32);
    float d[32];
    float lo = 0.0f, hi = 0.0f;
    for (size_t i = 0; i < n; ++i)
    {
        d[i] = plane.SignedDistance(polygon[i]);
        lo = i == 0 ? d[i] : std::min(lo, d[i]);
        hi = i == 0 ? d[i] : std::max(hi, d[i]);
    }
    if (hi <= 0.0f)
        return kClipPolygonInside;
    if (lo > 0.0f)
    {
        polygon.clear();
        return kClipPolygonOutside;
    }
    std::vector<Vector3f> out;
    for (size_t i = 0, j = n - 1; i < n; j = i++)
    {
        const float dprev = d[j], dcur = d[i];
        // The signs must differ strictly, so a vertex on the plane is added once, by the test
        // further down. Both branches weigh from the inside end, so an edge walked in opposite
        // directions by two polygons gives the same point. Distances -1 inside and 3 outside give
        // s = 0.25, a quarter of the way out.
        if (dcur < 0.0f && dprev > 0.0f)
        {
            const float s = dcur / (dcur - dprev);
            out.push_back(polygon[j] * s + polygon[i] * (1.0f - s));
        }
        else if (dcur > 0.0f && dprev < 0.0f)
        {
            const float s = dprev / (dprev - dcur);
            out.push_back(polygon[j] * (1.0f - s) + polygon[i] * s);
        }
        if (dcur <= 0.0f && out.size() < 32)
            out.push_back(polygon[i]);
    }
    polygon.swap(out);
    return kClipPolygonClipped;
}

void ClipConvexPolygonToPlanes(std::vector<Vector3f>& polygon, const NavPlane* planes, int planeCount)
{
    for (int p = 0; p < planeCount && !polygon.empty(); ++p)
        if (ClipConvexPolygonToPlane(polygon, planes[p]) == kClipPolygonOutside)
            return;
}

// Appends one hull for each connected group of polygons near the obstacle. Surfaces that are not
// linked through polygons in the box, such as a bridge and the ground below it, get separate
// hulls, so each is cut only where the obstacle meets it.
void BuildDetailHulls(std::vector<DynamicMesh::DetailHull>& hulls, const std::vector<NavPlane>& planes, const Vector3f& boxMin,
                      const Vector3f& boxMax, const DetailMesh& mesh, const unsigned char* blob)
{
    const CarveTileView tile = ViewOfTile(blob);
    const int polyCount = tile.header->polyCount;
    std::vector<bool> candidate(size_t(polyCount), false), visited(size_t(polyCount), false);
    for (int i = 0; i < polyCount; ++i)
    {
        const DetailMesh::PolyRecord& rec = mesh.polys[size_t(i)];
        Vector3f lo = mesh.vertices[size_t(rec.firstVertex)], hi = lo;
        for (int k = 1; k < rec.vertexCount; ++k)
        {
            lo = Min(lo, mesh.vertices[size_t(rec.firstVertex + k)]);
            hi = Max(hi, mesh.vertices[size_t(rec.firstVertex + k)]);
        }
        // This test does include y, unlike the triangle query, and the bounds cover the detail
        // vertices as well as the corners.
        candidate[size_t(i)] =
            lo.x <= boxMax.x && hi.x >= boxMin.x && lo.y <= boxMax.y && hi.y >= boxMin.y && lo.z <= boxMax.z && hi.z >= boxMin.z;
    }
    for (int start = 0; start < polyCount; ++start)
    {
        if (!candidate[size_t(start)] || visited[size_t(start)])
            continue;
        DynamicMesh::DetailHull hull;
        visited[size_t(start)] = true;
        hull.polygons.push_back(start);
        // The polygon list doubles as the queue of the search. It grows during the loop, hence the
        // index instead of an iterator, and polygons are marked when queued so that none enters
        // twice.
        for (size_t at = 0; at < hull.polygons.size(); ++at)
        {
            const NavTilePoly& poly = tile.polys[hull.polygons[at]];
            for (int k = 0; k < poly.vertCount; ++k)
            {
                // A neighbour code of 0 means no neighbour, the border bit marks an edge on the
                // tile's rim, and other codes are the polygon index plus one.
                const uint16_t code = poly.neis[k];
                if (code == 0 || (code & kNavBorderEdge) != 0)
                    continue;
                const int other = code - 1;
                if (other < polyCount && candidate[size_t(other)] && !visited[size_t(other)])
                {
                    visited[size_t(other)] = true;
                    hull.polygons.push_back(other);
                }
            }
        }
        std::vector<Vector3f> points;
        ClipVertexWelder welder(0.01f, points);
        for (size_t at = 0; at < hull.polygons.size();)
        {
            CarveDetailHulls::ClipCallback callback(planes, welder);
            QueryDetailTriangles(mesh, mesh.polys[size_t(hull.polygons[at])], boxMin, boxMax, callback);
            if (!callback.hit)
            {
                // The last polygon takes the place of the one that was missed, and at stays so
                // that it is tested next. The order of the list is lost.
                hull.polygons[at] = hull.polygons.back();
                hull.polygons.pop_back();
                continue;
            }
            ++at;
        }
        std::vector<Vector3f> footprint = points.empty() ? std::vector<Vector3f>() : ConvexHull2D(points);
        SimplifyHull2D(footprint, 0.01f);
        // The widening of 0.011 slightly exceeds the 0.01 by which a dropped corner may stick out,
        // so the thinned outline still covers it. An outline with fewer than three corners adds a
        // hull with neither polygons nor planes.
        if (footprint.size() > 2)
            hull.planes = HullSidePlanes(OffsetHull2D(footprint, 0.011f));
        else
            hull.polygons.clear();
        hulls.push_back(std::move(hull));
    }
}

// Fills one entry per polygon of the carved mesh. An entry left null means there is no clipped
// surface, and CarveTile then uses the baked detail or a fan.
void ClipDetailMeshes(std::vector<std::unique_ptr<ClippedDetailMesh>>& clipped, const DynamicMesh& mesh, const DetailMesh& detail,
                      const unsigned char* blob, const Vector3f& centre, float weldTolerance)
{
    const CarveTileView tile = ViewOfTile(blob);
    clipped.clear();
    clipped.resize(size_t(mesh.PolygonCount()));
    for (int k = 0; k < mesh.PolygonCount(); ++k)
    {
        const DynamicMesh::Polygon& poly = mesh.GetPolygon(k);
        const int source = mesh.PolygonData(k);
        if (poly.status != 1 || poly.vertexCount == tile.polys[source].vertCount + tile.details[source].vertCount)
            continue;
        std::vector<Vector3f> corners;
        for (int j = 0; j < poly.vertexCount; ++j)
            corners.push_back(mesh.Vertices()[poly.vertices[j]]);
        // The planes are vertical, so the surface is trimmed to the polygon's outline in x-z and
        // keeps its own heights.
        const std::vector<NavPlane> edges = HullSidePlanes(corners);
        Vector3f lo = corners[0], hi = corners[0];
        for (const Vector3f& c : corners)
        {
            lo = Min(lo, c);
            hi = Max(hi, c);
        }
        const float margin = 2.0f * weldTolerance;
        auto result = std::make_unique<ClippedDetailMesh>();
        result->polygon = k;
        {
            CarveDetailMeshes::ClipCallback callback(edges, *result, weldTolerance);
            QueryDetailTriangles(detail, detail.polys[size_t(source)], Vector3f(lo.x - margin, lo.y, lo.z - margin),
                                 Vector3f(hi.x + margin, hi.y, hi.z + margin), callback);
        }
        // A polygon whose clipped surface keeps no triangle would have no
        // height at all: it takes the fan of its corners instead.
        if (result->triangles.empty())
            continue;
        // Clipping ran relative to the tile centre; the output stores detail vertices in world
        // space.
        for (Vector3f& v : result->vertices)
            v += centre;
        clipped[size_t(k)] = std::move(result);
    }
}

// The box reaches 0.1 to each side so that a point slightly off the surface still meets the
// triangles beside it. If none is reported, the point's own y is returned.
float PickDetailPolyHeight(const DetailMesh& mesh, int poly, const Vector3f& point)
{
    PickHeightCallback callback(point);
    QueryDetailTriangles(mesh, mesh.polys[size_t(poly)], Vector3f(point.x - 0.1f, point.y, point.z - 0.1f),
                         Vector3f(point.x + 0.1f, point.y, point.z + 0.1f), callback);
    return callback.height;
}

// Status 1 means the tile needs no change and 2 that the blob is not a readable tile. After a
// successful carve the status is 0 and result.blob holds memory from NavAllocate, which passes to
// the caller; with no polygon left the blob stays null.
int32_t CarveTile(CarveResult& result, const unsigned char* blob, int shapeCount, const NavMeshCarveShape* shapes, float agentHeight,
                  float agentRadius, float tileSize)
{
    result.blob = nullptr;
    result.size = 0;
    if (shapeCount <= 0)
        return result.status = 1;
    const NavTileHeader* header = reinterpret_cast<const NavTileHeader*>(blob);
    if (blob == nullptr || header->magic != kNavTileMagic || header->version != kNavTileVersion)
        return result.status = 2;
    const CarveTileView tile = ViewOfTile(blob);
    const Vector3f centre = (Vector3f(header->bmin) + Vector3f(header->bmax)) * 0.5f;
    DetailMesh detail;
    BuildDetailMesh(blob, centre, detail);
    std::vector<DynamicMesh::DetailHull> hulls;
    for (int s = 0; s < shapeCount; ++s)
    {
        const NavMeshCarveShape& shape = shapes[s];
        if (shape.shape != 0 && shape.shape != 1)
            continue;
        const std::vector<NavPlane> planes = BuildObstacleHullPlanes(shape, centre, agentHeight, agentRadius);
        if (planes.empty())
            continue;
        const Vector3f lo = shape.boundsMin - centre, hi = shape.boundsMax - centre;
        // A mitred corner moves at most about 1.4143 radii, which 1.415 just covers. The box is
        // lowered by the agent height but not raised, because the hull extends below the shape and
        // ends at its top.
        BuildDetailHulls(hulls, planes, Vector3f(lo.x - 1.415f * agentRadius, lo.y - 1.415f * agentHeight, lo.z - 1.415f * agentRadius),
                         Vector3f(hi.x + 1.415f * agentRadius, hi.y, hi.z + 1.415f * agentRadius), detail, blob);
    }
    // The tolerance scales with the tile: a size of 256 gives 0.015625.
    const float tolerance = tileSize / 16384.0f;
    DynamicMesh mesh(tolerance);
    mesh.Reserve(header->polyCount, header->vertCount);
    for (int i = 0; i < header->vertCount; ++i)
        mesh.AddVertex(tile.verts[i] - centre);
    // The index i travels along as the polygon's data. Through it each piece finds its baked
    // polygon again, for surface, area and detail.
    for (int i = 0; i < header->polyCount; ++i)
        mesh.AddPolygon(tile.polys[i].verts, tile.polys[i].vertCount, i);
    if (!mesh.ClipPolygons(hulls))
        return result.status = 1;
    if (mesh.PolygonCount() == 0)
        return result.status = 0;
    // New vertices take the surface height of the polygon they were cut from.
    std::vector<int32_t> source(mesh.Vertices().size(), -1);
    // A vertex shared by several cut polygons takes its height from the last of them, so it gets
    // one height and the pieces stay joined.
    for (int i = 0; i < mesh.PolygonCount(); ++i)
        if (mesh.GetPolygon(i).status == 1)
            for (int k = 0; k < mesh.GetPolygon(i).vertexCount; ++k)
                source[mesh.GetPolygon(i).vertices[k]] = mesh.PolygonData(i);
    for (size_t v = 0; v < source.size(); ++v)
        if (source[v] >= 0)
            mesh.Vertices()[v].y = PickDetailPolyHeight(detail, source[v], mesh.Vertices()[v]);
    // The table above is indexed by the vertex numbers in use before this call, so the heights
    // have to be set first.
    mesh.Cleanup();
    std::vector<std::unique_ptr<ClippedDetailMesh>> clipped;
    ClipDetailMeshes(clipped, mesh, detail, blob, centre, tolerance);

    // Unchanged polygons keep their baked detail, cut ones their clipped
    // surface or a fan of their corners.
    const int P = mesh.PolygonCount(), V = int(mesh.Vertices().size());
    int DV = 0, DT = 0;
    // A polygon taken over whose corners the clean-up changed cannot keep its baked detail.
    auto keepsDetail = [&](int i)
    { return mesh.GetPolygon(i).status == 0 && mesh.GetPolygon(i).vertexCount == tile.polys[mesh.PolygonData(i)].vertCount; };
    // These totals fix where each array of the blob begins, so the branches must be the same as in
    // the writing loop below.
    for (int i = 0; i < P; ++i)
    {
        const DynamicMesh::Polygon& poly = mesh.GetPolygon(i);
        if (keepsDetail(i))
        {
            DV += tile.details[mesh.PolygonData(i)].vertCount;
            DT += tile.details[mesh.PolygonData(i)].triCount;
        }
        else if (clipped[size_t(i)] != nullptr)
        {
            DV += int(clipped[size_t(i)]->vertices.size());
            DT += int(clipped[size_t(i)]->triangles.size() / 3);
        }
        else
            DT += poly.vertexCount - 2;
    }
    // The 44 bytes per polygon cover its NavTilePoly and its NavTilePolyDetail; a triangle takes
    // four 16-bit entries. Four vertices, one polygon and a fan of two triangles need 72 + 48 + 44
    // + 0 + 16 = 180.
    const size_t size = 72 + 12 * size_t(V) + 44 * size_t(P) + 12 * size_t(DV) + 8 * size_t(DT);
    unsigned char* out = static_cast<unsigned char*>(NavAllocate(size));
    if (out == nullptr)
        return result.status = 0;
    std::memset(out, 0, size);
    NavTileHeader h = *header;
    h.polyCount = P;
    h.vertCount = V;
    h.detailMeshCount = P;
    h.detailVertCount = DV;
    h.detailTriCount = DT;
    // The blob has no room for tree nodes, so the count copied from the source header must be
    // cleared.
    h.bvNodeCount = 0;
    std::memcpy(out, &h, sizeof h);
    Vector3f* verts = reinterpret_cast<Vector3f*>(out + sizeof h);
    for (int v = 0; v < V; ++v)
        verts[v] = mesh.Vertices()[size_t(v)] + centre;
    NavTilePoly* polys = reinterpret_cast<NavTilePoly*>(out + sizeof h + 12 * size_t(V));
    NavTilePolyDetail* details = reinterpret_cast<NavTilePolyDetail*>(polys + P);
    Vector3f* detailVerts = reinterpret_cast<Vector3f*>(details + P);
    uint16_t* detailTris = reinterpret_cast<uint16_t*>(detailVerts + DV);
    uint32_t vertBase = 0, triBase = 0;
    for (int i = 0; i < P; ++i)
    {
        const DynamicMesh::Polygon& src = mesh.GetPolygon(i);
        const NavTilePoly& baked = tile.polys[mesh.PolygonData(i)];
        NavTilePoly& poly = polys[i];
        std::memcpy(poly.verts, src.vertices, sizeof poly.verts);
        std::memcpy(poly.neis, src.neighbours, sizeof poly.neis);
        poly.area = baked.area;
        // The flags are rebuilt as one bit chosen by the area, not copied: area 3 gives 8.
        poly.flags = 1u << (baked.area & 31);
        poly.vertCount = src.vertexCount;
        // An edge without a neighbour becomes a border link when both ends lie within 0.01 of a
        // tile side and its outward side faces that way. The low bits name the side: 0 for +x, 2
        // for +z, 4 for -x, 6 for -z. A cut edge inside the tile keeps 0. The test needs world
        // positions, as the header bounds are in world space.
        for (int j = 0; j < poly.vertCount; ++j)
        {
            if (poly.neis[j] != 0)
                continue;
            const Vector3f& a = verts[poly.verts[j]];
            const Vector3f& b = verts[poly.verts[(j + 1) % poly.vertCount]];
            auto near = [](float v, float bound) { return std::fabs(v - bound) <= 0.01f; };
            if (b.z - a.z < 0.0f && near(a.x, h.bmax[0]) && near(b.x, h.bmax[0]))
                poly.neis[j] = 0x8000;
            else if (b.x - a.x > 0.0f && near(a.z, h.bmax[2]) && near(b.z, h.bmax[2]))
                poly.neis[j] = 0x8002;
            else if (b.z - a.z > 0.0f && near(a.x, h.bmin[0]) && near(b.x, h.bmin[0]))
                poly.neis[j] = 0x8004;
            else if (b.x - a.x < 0.0f && near(a.z, h.bmin[2]) && near(b.z, h.bmin[2]))
                poly.neis[j] = 0x8006;
        }
        NavTilePolyDetail& d = details[i];
        if (keepsDetail(i))
        {
            const NavTilePolyDetail& bakedDetail = tile.details[mesh.PolygonData(i)];
            // Triangle corners count from the polygon's own vertices, so the baked triangles are
            // valid as they stand and only the two bases change. This holds only while the corner
            // count is the same, which keepsDetail checks.
            d = {vertBase, triBase, bakedDetail.vertCount, bakedDetail.triCount};
            std::copy(tile.detailVerts + bakedDetail.vertBase, tile.detailVerts + bakedDetail.vertBase + bakedDetail.vertCount,
                      detailVerts + vertBase);
            std::copy(tile.detailTris + 4 * size_t(bakedDetail.triBase),
                      tile.detailTris + 4 * (size_t(bakedDetail.triBase) + bakedDetail.triCount), detailTris + 4 * size_t(triBase));
            vertBase += bakedDetail.vertCount;
            triBase += bakedDetail.triCount;
        }
        else if (const ClippedDetailMesh* surface = clipped[size_t(i)].get())
        {
            const int nv = int(surface->vertices.size()), nt = int(surface->triangles.size() / 3);
            d = {vertBase, triBase, uint16_t(nv), uint16_t(nt)};
            // Bit j of a vertex's mask: it lies on polygon edge j.
            std::vector<uint8_t> mask(size_t(nv), 0);
            for (int v = 0; v < nv; ++v)
            {
                detailVerts[vertBase + uint32_t(v)] = surface->vertices[size_t(v)];
                for (int j = 0; j < poly.vertCount; ++j)
                {
                    float t;
                    if (distancePtSegSqr2D(surface->vertices[size_t(v)], verts[poly.verts[j]], verts[poly.verts[(j + 1) % poly.vertCount]],
                                           t) < 0.0001f)
                        mask[size_t(v)] |= uint8_t(1u << j);
                }
            }
            for (int t = 0; t < nt; ++t)
            {
                const uint16_t a = surface->triangles[size_t(t) * 3], b = surface->triangles[size_t(t) * 3 + 1],
                               c = surface->triangles[size_t(t) * 3 + 2];
                uint16_t* tri = detailTris + 4 * size_t(triBase + uint32_t(t));
                // Detail vertices are numbered after the polygon's corners, so in a quad the
                // surface's vertex 0 becomes 4.
                tri[0] = uint16_t(a + poly.vertCount);
                tri[1] = uint16_t(b + poly.vertCount);
                tri[2] = uint16_t(c + poly.vertCount);
                // Two bits per triangle edge, starting at bits 0, 2 and 4 for ab, bc and ca. An
                // edge is marked as boundary when both its ends lie on the same polygon edge.
                // Masks a = 1, b = 3 and c = 2 mark ab and bc, giving 5.
                tri[3] =
                    uint16_t(((mask[a] & mask[b]) != 0 ? 1 : 0) | ((mask[b] & mask[c]) != 0 ? 4 : 0) | ((mask[a] & mask[c]) != 0 ? 16 : 0));
            }
            vertBase += uint32_t(nv);
            triBase += uint32_t(nt);
        }
        else
        {
            const int n = src.vertexCount;
            // The fan uses the polygon's corners alone, so there are no detail vertices and
            // vertBase does not advance.
            d = {0, triBase, 0, uint16_t(n - 2)};
            for (int m = 0; m + 2 < n; ++m)
            {
                uint16_t* tri = detailTris + 4 * size_t(triBase + uint32_t(m));
                tri[0] = 0;
                tri[1] = uint16_t(m + 1);
                tri[2] = uint16_t(m + 2);
                // The same edge bits: each fan triangle has its middle edge on the outline, and
                // the first and last have one more. A pentagon gets 5, 4, 20, a quad 5, 20, and a
                // lone triangle all three, 21.
                tri[3] = n == 3 ? 21 : (m == 0 ? 5 : (m == n - 3 ? 20 : 4));
            }
            triBase += uint32_t(n - 2);
        }
    }
    result.blob = out;
    result.size = int32_t(size);
    return result.status = 0;
}
