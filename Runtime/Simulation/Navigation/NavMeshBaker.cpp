/*
 * Turns a set of boxes into navigation tile blobs, at most one for each square of a grid over x-z.
 * Each box offers its most upward side as a face if the slope allows it, and the other boxes near
 * that face yield cuts where they block the agent. The faces are then clipped to each tile, given
 * matching corners where they touch, cut in a DynamicMesh and written out by WriteNavTile. Face
 * indices tie these steps together, and the mesh work is done relative to the tile's centre.
 */
#include "Runtime/Simulation/Navigation/NavMeshBaker.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "Runtime/Simulation/Navigation/CarveHull.h"
#include "Runtime/Simulation/Navigation/DynamicMesh.h"
#include "Runtime/Simulation/Navigation/NavGeometry.h"
#include "Runtime/Simulation/Navigation/NavMeshTileWriter.h"

namespace
{
struct BakeFace
{
    std::vector<Vector3f> points; // wound the format's way
    Vector3f min, max;
    size_t box;
};

// A region a box takes out of one face: convex in x-z, widened by `widen`.
struct BakeCut
{
    std::vector<Vector3f> points;
    Vector3f min, max;
    // An index into the faces list, and the same number the face's polygons are given in the
    // DynamicMesh.
    size_t face;
    float widen;
};

// A face's plane as heights over x-z.
struct BakeFacePlane
{
    Vector3f origin;
    Vector3f normal;
    // Solves the plane equation for y. Only the ratio to normal.y counts, so the normal needs
    // neither unit length nor a given sign: with normal (-1, 1, 0) through the origin, x = 2 gives
    // height 2.
    float HeightAt(const Vector3f& p) const { return origin.y - (normal.x * (p.x - origin.x) + normal.z * (p.z - origin.z)) / normal.y; }
};

// Later code counts on bit 0, 1 or 2 of a corner's index telling on which side of the box it lies
// along that axis.
void BakeBoxCorners(const NavBakeBox& box, Vector3f out[8])
{
    orientedBoxCorners(box.center, box.halfExtents, box.axes[0], box.axes[1], box.axes[2], out);
}

void BakeBounds(const std::vector<Vector3f>& points, Vector3f& min, Vector3f& max)
{
    min = max = points[0];
    for (const Vector3f& p : points)
    {
        min = Min(min, p);
        max = Max(max, p);
    }
}

// The planes of a convex x-z polygon moved out by `widen`: inside is the widened polygon.
std::vector<NavPlane> BakeHullPlanes(const std::vector<Vector3f>& points, const Vector3f& origin, float widen)
{
    std::vector<NavPlane> planes;
    Vector3f centroid;
    for (const Vector3f& p : points)
        centroid = centroid + p;
    centroid = centroid / float(points.size());
    for (size_t i = 0; i < points.size(); ++i)
    {
        const Vector3f a = points[i] - origin, b = points[(i + 1) % points.size()] - origin;
        Vector3f n(-(b.z - a.z), 0, b.x - a.x);
        const float length = std::sqrt(n.x * n.x + n.z * n.z);
        if (length <= 1e-6f)
            continue;
        n = n / length;
        if (Dot(n, (centroid - origin) - a) > 0.0f)
            n = n * -1.0f; // pointing out of the polygon
        // A point is inside where Dot(n, p) plus the stored distance is not positive. An edge at x
        // = 2 facing +x, widened by 0.5, stores -2.5, so x = 2.3 gives -0.2 and still counts as
        // inside. Widened corners come out pointed, not rounded.
        planes.push_back({n, -Dot(n, a) - widen});
    }
    return planes;
}

BakeFacePlane FacePlaneOf(const std::vector<Vector3f>& points)
{
    Vector3f n;
    for (size_t i = 0; i < points.size(); ++i)
    {
        const Vector3f& a = points[i];
        const Vector3f& b = points[(i + 1) % points.size()];
        n.x += (a.y - b.y) * (a.z + b.z);
        n.y += (a.z - b.z) * (a.x + b.x);
        n.z += (a.x - b.x) * (a.y + b.y);
    }
    // Here n.y is twice the outline's signed x-z area. Near zero HeightAt would divide by almost
    // nothing, so a level plane at the first corner's height takes over.
    if (std::fabs(n.y) < 1e-6f)
        n = Vector3f(0, 1, 0);
    return {points[0], n};
}

// The x-z outline of the part of a box whose height over the face's plane
// lies between lo and hi: the corners in that band and the crossings of the
// box's edges with its two levels. Empty when the part has no area.
std::vector<Vector3f> BandFootprint(const Vector3f corners[8], const BakeFacePlane& plane, float lo, float hi)
{
    float h[8];
    for (int k = 0; k < 8; ++k)
        h[k] = corners[k].y - plane.HeightAt(corners[k]);
    std::vector<Vector3f> points;
    for (int k = 0; k < 8; ++k)
        if (h[k] >= lo && h[k] <= hi)
            points.push_back(corners[k]);
    for (int axis = 0; axis < 3; ++axis)
        for (int a = 0; a < 8; ++a)
        {
            // Starting only from corners with this axis bit clear visits each of the box's 12
            // edges once.
            if ((a >> axis) & 1)
                continue;
            const int b = a | (1 << axis);
            for (float level : {lo, hi})
                if ((h[a] - level) * (h[b] - level) < 0.0f)
                {
                    // The strict test leaves out edges that merely end on a level, as that corner
                    // is already in the list. With heights -0.5 and 1.5 and level 0.5, t is 0.5.
                    const float t = (level - h[a]) / (h[b] - h[a]);
                    points.push_back(corners[a] + (corners[b] - corners[a]) * t);
                }
        }
    if (points.size() < 3)
        return {};
    std::vector<Vector3f> hull = ConvexHull2D(points);
    float area = 0.0f;
    for (size_t i = 1; i + 1 < hull.size(); ++i)
        area += NavTriArea2D(hull[0], hull[i], hull[i + 1]);
    if (hull.size() < 3 || std::fabs(area) < 1e-8f)
        return {};
    return hull;
}

// Corners of other faces that lie on an edge of this one join it there, so
// that faces meeting along an edge (a ramp's end at a floor's) share it.
bool AddTouchingCorners(std::vector<Vector3f>& polygon, const std::vector<std::vector<Vector3f>>& others, size_t self, float tolerance)
{
    bool added = false;
    for (size_t i = 0; i < polygon.size(); ++i)
    {
        const Vector3f a = polygon[i], b = polygon[(i + 1) % polygon.size()];
        float best = 2.0f;
        Vector3f found;
        for (size_t o = 0; o < others.size(); ++o)
        {
            if (o == self)
                continue;
            for (const Vector3f& q : others[o])
            {
                float t = 0.0f;
                // Points within the tolerance of either end are passed over, since a corner is
                // already there and a second one would make a tiny edge.
                if (distancePtSegSqr(q, a, b, t) < tolerance * tolerance && t > 0.0f && t < 1.0f &&
                    SqrMagnitude(q - a) > tolerance * tolerance && SqrMagnitude(q - b) > tolerance * tolerance && t < best)
                {
                    best = t;
                    found = q;
                }
            }
        }
        // The cap keeps the polygon within the point count DynamicMesh clips with; touching
        // corners beyond it are left out.
        if (best < 2.0f && polygon.size() < size_t(DynamicMesh::kMaxClipPoints))
        {
            // The nearest one first; the next turn looks at the rest of the edge.
            polygon.insert(polygon.begin() + std::ptrdiff_t(i + 1), found);
            added = true;
        }
    }
    return added;
}
} // namespace

std::vector<std::vector<uint8_t>> BakeNavMeshTiles(const NavBakeInput& input)
{
    const NavMeshParams& params = input.params;
    const float tileSize = params.tileSize;
    std::vector<std::vector<uint8_t>> tiles;
    // Written as a negated test so that a NaN tile size is refused along with zero and negative
    // ones.
    if (!(tileSize > 0.0f))
        return tiles;
    // A face is walkable when its unit normal's y is at least this: 45 degrees gives about 0.707.
    const float minUp = std::cos(input.maxSlopeDegrees * 3.14159265f / 180.0f);
    const float tolerance = tileSize / 16384.0f;

    std::vector<BakeFace> faces;
    std::vector<std::array<Vector3f, 8>> boxCorners(input.boxes.size());
    for (size_t b = 0; b < input.boxes.size(); ++b)
    {
        const NavBakeBox& box = input.boxes[b];
        Vector3f* corners = boxCorners[b].data();
        BakeBoxCorners(box, corners);
        // The face whose outward normal points most upward is the top.
        int bestAxis = 0;
        float bestUp = -2.0f, sign = 1.0f;
        for (int axis = 0; axis < 3; ++axis)
        {
            const Vector3f n = NormalizeRobust(box.axes[axis]);
            // Both directions of each axis are tried. The strict comparison keeps the first of
            // equals, so a box gives one top even when two sides lean the same.
            for (float s : {1.0f, -1.0f})
                if (n.y * s > bestUp)
                {
                    bestUp = n.y * s;
                    bestAxis = axis;
                    sign = s;
                }
        }
        // A box too steep to walk on gives no face, but its corners are already stored and still
        // cut the others.
        if (bestUp < minUp)
            continue;
        std::vector<Vector3f> top;
        for (int k = 0; k < 8; ++k)
            if ((((k >> bestAxis) & 1) != 0) == (sign > 0.0f))
                top.push_back(corners[k]);
        BakeFace face;
        // The hull in x-z keeps each corner's height.
        face.points = ConvexHull2D(top);
        if (face.points.size() >= 3)
        {
            face.box = b;
            BakeBounds(face.points, face.min, face.max);
            faces.push_back(face);
        }
    }
    if (faces.empty())
        return tiles;

    // What each box takes out of each face: where it stands in the space just
    // over the face (below the agent's height), exactly; and where it rises
    // over the face by more than the climb, widened by the agent's radius as
    // a wall is. A box whose top there is within the climb (a ramp's foot)
    // leaves the face an edge it shares with the box's own top.
    const float r = params.walkableRadius;
    // Lifted a little off the plane, so that a neighbour whose top is flush with this face cuts
    // nothing. For a tile size of 64 it is about 0.0002.
    const float band = std::max(1e-5f, tolerance * 0.05f);
    std::vector<BakeCut> cuts;
    for (size_t f = 0; f < faces.size(); ++f)
    {
        const BakeFace& face = faces[f];
        const BakeFacePlane plane = FacePlaneOf(face.points);
        for (size_t b = 0; b < input.boxes.size(); ++b)
        {
            if (b == face.box)
                continue;
            Vector3f boxMin, boxMax;
            std::vector<Vector3f> all(boxCorners[b].begin(), boxCorners[b].end());
            BakeBounds(all, boxMin, boxMax);
            if (boxMax.x + r < face.min.x || boxMin.x - r > face.max.x || boxMax.z + r < face.min.z || boxMin.z - r > face.max.z)
                continue;
            // With a climb of 0.4 and a height of 2 over a level floor, a standing box 0.3 high
            // gives only `inside`, one 1 high gives both, and one hanging from 3 up gives neither.
            std::vector<Vector3f> wall = BandFootprint(boxCorners[b].data(), plane, params.walkableClimb, params.walkableHeight);
            std::vector<Vector3f> inside = BandFootprint(boxCorners[b].data(), plane, band, params.walkableHeight);
            if (!wall.empty())
            {
                // Has to come before `wall` is moved from below. The widened outline is convex, so
                // testing the corners of `inside` is enough to know that all of it is covered.
                const std::vector<Vector3f> widened = OffsetHull2D(wall, r);
                // Within the widened wall nothing more is left to cut.
                if (!inside.empty() && !widened.empty() &&
                    std::all_of(inside.begin(), inside.end(),
                                [&](const Vector3f& p) { return pointInConvexPoly2D(p, widened.data(), int(widened.size())); }))
                    inside.clear();
                // The stored outline and bounds stay unwidened; `widen` is added where they are
                // used.
                BakeCut cut{std::move(wall), {}, {}, f, r};
                BakeBounds(cut.points, cut.min, cut.max);
                cuts.push_back(std::move(cut));
            }
            if (!inside.empty())
            {
                BakeCut cut{std::move(inside), {}, {}, f, 0.0f};
                BakeBounds(cut.points, cut.min, cut.max);
                cuts.push_back(std::move(cut));
            }
        }
    }

    Vector3f worldMin = faces[0].min, worldMax = faces[0].max;
    for (const BakeFace& f : faces)
    {
        worldMin = Min(worldMin, f.min);
        worldMax = Max(worldMax, f.max);
    }
    // Rounding down rather than toward zero puts x = -0.5 into tile -1, not tile 0.
    const int x0 = int(std::floor(worldMin.x / tileSize)), x1 = int(std::floor(worldMax.x / tileSize));
    const int y0 = int(std::floor(worldMin.z / tileSize)), y1 = int(std::floor(worldMax.z / tileSize));
    for (int ty = y0; ty <= y1; ++ty)
        for (int tx = x0; tx <= x1; ++tx)
        {
            // Borders come from whole tile numbers, so two neighbouring tiles compute the very
            // same value for their shared one.
            const float bx0 = float(tx) * tileSize, bx1 = float(tx + 1) * tileSize;
            const float bz0 = float(ty) * tileSize, bz1 = float(ty + 1) * tileSize;
            // Working around the centre keeps coordinates small and float error low far from the
            // origin; y stays in world height.
            const Vector3f centre((bx0 + bx1) * 0.5f, 0.0f, (bz0 + bz1) * 0.5f);
            const float half = tileSize * 0.5f;
            const NavPlane square[4] = {{{1, 0, 0}, -half}, {{-1, 0, 0}, -half}, {{0, 0, 1}, -half}, {{0, 0, -1}, -half}};
            std::vector<std::vector<Vector3f>> clippedFaces(faces.size());
            for (size_t f = 0; f < faces.size(); ++f)
            {
                const BakeFace& face = faces[f];
                if (face.max.x < bx0 || face.min.x > bx1 || face.max.z < bz0 || face.min.z > bz1)
                    continue;
                Vector3f local[8];
                const int n = int(std::min<size_t>(face.points.size(), 8));
                for (int k = 0; k < n; ++k)
                    local[k] = face.points[size_t(k)] - centre;
                Vector3f clipped[DynamicMesh::kMaxClipPoints];
                uint8_t labels[DynamicMesh::kMaxClipPoints];
                const int m = ClipPolygonToPlanes(local, n, square, 4, tolerance, clipped, labels);
                if (m >= 3)
                    clippedFaces[f].assign(clipped, clipped + m);
            }
            DynamicMesh mesh(tolerance);
            for (size_t f = 0; f < faces.size(); ++f)
            {
                // A copy, so that corners added to one face do not show up in clippedFaces and the
                // order of the faces makes no difference.
                std::vector<Vector3f> polygon = clippedFaces[f];
                if (polygon.empty())
                    continue;
                std::vector<std::vector<Vector3f>> pieces;
                if (AddTouchingCorners(polygon, clippedFaces, f, tolerance))
                {
                    // A fan from the middle keeps every corner on the edges.
                    Vector3f middle;
                    for (const Vector3f& p : polygon)
                        middle = middle + p;
                    middle = middle / float(polygon.size());
                    for (size_t k = 0; k < polygon.size(); ++k)
                        pieces.push_back({middle, polygon[k], polygon[(k + 1) % polygon.size()]});
                }
                else
                    for (size_t k = 1; k + 1 < polygon.size(); ++k)
                        pieces.push_back({polygon[0], polygon[k], polygon[k + 1]});
                MergeConvexPieces(pieces);
                for (const std::vector<Vector3f>& piece : pieces)
                    mesh.AddPolygon(piece.data(), int(piece.size()), int32_t(f));
            }
            if (mesh.PolygonCount() == 0)
                continue;
            std::vector<DynamicMesh::DetailHull> hulls;
            for (const BakeCut& cut : cuts)
            {
                if (clippedFaces[cut.face].empty() || cut.max.x + cut.widen < bx0 || cut.min.x - cut.widen > bx1 ||
                    cut.max.z + cut.widen < bz0 || cut.min.z - cut.widen > bz1)
                    continue;
                DynamicMesh::DetailHull hull;
                hull.polygons.push_back(int32_t(cut.face));
                hull.planes = BakeHullPlanes(cut.points, centre, cut.widen);
                hulls.push_back(std::move(hull));
            }
            mesh.ClipPolygons(hulls);
            mesh.Cleanup();
            // The cuts can take away all the ground in the tile, so the count is tested a second
            // time.
            if (mesh.PolygonCount() == 0)
                continue;
            NavTileWriterInput in;
            in.x = tx;
            in.y = ty;
            in.tileSize = tileSize;
            // Without a cell size a tile gets 256 cells along a side: 0.25 for a tile size of 64.
            in.cellSize = params.cellSize > 0.0f ? params.cellSize : tileSize / 256.0f;
            // Vertices go back to world coordinates in mesh order, so the polygons' indices can be
            // copied unchanged.
            for (const Vector3f& v : mesh.Vertices())
                in.verts.push_back(v + centre);
            for (int i = 0; i < mesh.PolygonCount(); ++i)
            {
                const DynamicMesh::Polygon& poly = mesh.GetPolygon(i);
                NavTileWriterPoly out;
                out.vertCount = poly.vertexCount;
                for (int k = 0; k < poly.vertexCount; ++k)
                    out.verts[k] = poly.vertices[k];
                in.polys.push_back(out);
            }
            int size = 0;
            unsigned char* blob = WriteNavTile(in, &size);
            if (blob == nullptr)
                continue;
            // The bytes are copied into the result, so the writer's buffer has to be released
            // here.
            tiles.emplace_back(blob, blob + size);
            NavFree(blob);
        }
    return tiles;
}
