/*
 * Bakes a set of oriented boxes into navigation mesh tile blobs. Each box may give a walkable top
 * face and a footprint that blocks the faces of other boxes. For each tile under the faces, the
 * tops are clipped to the tile's square, cut by the footprints widened by the agent's radius, and
 * handed to the tile writer. The work on a tile happens relative to its centre in x and z while
 * heights stay in world space, so clip planes and polygons must share that origin.
 */
#include "Runtime/Navigation/NavMeshBaker.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Navigation/CarveHull.h"
#include "Runtime/Navigation/DynamicMesh.h"
#include "Runtime/Navigation/NavGeometry.h"
#include "Runtime/Navigation/NavMeshTileWriter.h"

namespace
{
// The box index ties a face to its source, so that a box's own footprint does not cut its own top.
struct BakeFace
{
    std::vector<Vector3f> points; // wound the format's way
    Vector3f min, max;
    size_t box;
};

struct BakeFootprint
{
    std::vector<Vector3f> points; // convex, wound the format's way, in x-z
    float minY, maxY;
    Vector3f min, max;
    size_t box;
};

void BakeBoxCorners(const NavBakeBox& box, Vector3f out[8])
{
    orientedBoxCorners(box.center, box.halfExtents, box.axes[0], box.axes[1], box.axes[2], out);
}

// Reads points[0] first, so the list must not be empty; the callers pass at least 3 points.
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
        // Compares with the centroid, so the planes face outward whichever way the points are
        // wound. Edges of almost no length were skipped above because they have no usable normal.
        if (Dot(n, (centroid - origin) - a) > 0.0f)
            n = n * -1.0f; // pointing out of the polygon
        // A point is inside when Dot(n, p) + d is at most 0. An edge at x = 2 facing +x and
        // widened by 0.5 gives d = -2.5, so points up to x = 2.5 are inside. Planes moved out this
        // way keep corners sharp: a square corner reaches further than widen along its diagonal.
        planes.push_back({n, -Dot(n, a) - widen});
    }
    return planes;
}
} // namespace

// Returns one byte vector per tile that has polygons, row by row in z and then x. Tiles left empty
// have no entry, so a position in the result says nothing about tile coordinates.
std::vector<std::vector<uint8_t>> BakeNavMeshTiles(const NavBakeInput& input)
{
    const NavMeshParams& params = input.params;
    const float tileSize = params.tileSize;
    std::vector<std::vector<uint8_t>> tiles;
    // Also refuses NaN, and protects the divisions by tileSize below.
    if (!(tileSize > 0.0f))
        return tiles;
    // The slope limit as the smallest allowed y of a unit normal: 45 degrees gives about 0.707. A
    // box whose top is steeper gets no face but still leaves a footprint, so it can block others.
    const float minUp = std::cos(input.maxSlopeDegrees * 3.14159265f / 180.0f);

    std::vector<BakeFace> faces;
    std::vector<BakeFootprint> footprints;
    for (size_t b = 0; b < input.boxes.size(); ++b)
    {
        const NavBakeBox& box = input.boxes[b];
        Vector3f corners[8];
        BakeBoxCorners(box, corners);
        // The face whose outward normal points most upward is the top.
        int bestAxis = 0;
        float bestUp = -2.0f, sign = 1.0f;
        for (int axis = 0; axis < 3; ++axis)
        {
            const Vector3f n = NormalizeRobust(box.axes[axis]);
            // Both directions of each axis are tried. The start value of -2 lies below any unit
            // normal's y, so some face is always chosen, and the strict comparison keeps the
            // earlier one on a tie.
            for (float s : {1.0f, -1.0f})
                if (n.y * s > bestUp)
                {
                    bestUp = n.y * s;
                    bestAxis = axis;
                    sign = s;
                }
        }
        if (bestUp >= minUp)
        {
            std::vector<Vector3f> top;
            // Bit bestAxis of a corner's number tells its side along that axis, which relies on
            // the corner order of orientedBoxCorners. For axis 1 and sign +1 this picks corners 2,
            // 3, 6 and 7; for sign -1 it picks 0, 1, 4 and 5.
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
        BakeFootprint footprint;
        // All eight corners go in, so a tilted box blocks the whole area it covers from above.
        footprint.points = ConvexHull2D(std::vector<Vector3f>(corners, corners + 8));
        if (footprint.points.size() >= 3)
        {
            footprint.box = b;
            std::vector<Vector3f> all(corners, corners + 8);
            BakeBounds(all, footprint.min, footprint.max);
            footprint.minY = footprint.min.y;
            footprint.maxY = footprint.max.y;
            footprints.push_back(footprint);
        }
    }
    if (faces.empty())
        return tiles;
    Vector3f worldMin = faces[0].min, worldMax = faces[0].max;
    for (const BakeFace& f : faces)
    {
        worldMin = Min(worldMin, f.min);
        worldMax = Max(worldMax, f.max);
    }
    // Floor is needed for negative coordinates: with a tile size of 10, x = -0.5 belongs to tile
    // -1, while a plain cast would give 0.
    const int x0 = int(std::floor(worldMin.x / tileSize)), x1 = int(std::floor(worldMax.x / tileSize));
    const int y0 = int(std::floor(worldMin.z / tileSize)), y1 = int(std::floor(worldMax.z / tileSize));
    const float tolerance = tileSize / 16384.0f;
    for (int ty = y0; ty <= y1; ++ty)
        for (int tx = x0; tx <= x1; ++tx)
        {
            const float bx0 = float(tx) * tileSize, bx1 = float(tx + 1) * tileSize;
            const float bz0 = float(ty) * tileSize, bz1 = float(ty + 1) * tileSize;
            const Vector3f centre((bx0 + bx1) * 0.5f, 0.0f, (bz0 + bz1) * 0.5f);
            const float half = tileSize * 0.5f;
            // Four planes in the same form as BakeHullPlanes makes, bounding x and z to half a
            // tile around the centre. Height is not limited.
            const NavPlane square[4] = {{{1, 0, 0}, -half}, {{-1, 0, 0}, -half}, {{0, 0, 1}, -half}, {{0, 0, -1}, -half}};
            DynamicMesh mesh(tolerance);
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
                if (m < 3)
                    continue;
                std::vector<std::vector<Vector3f>> pieces;
                // Splits the clipped convex polygon into a fan around its first point: 5 points
                // give 3 triangles, which MergeConvexPieces then works on.
                for (int k = 1; k + 1 < m; ++k)
                    pieces.push_back({clipped[0], clipped[k], clipped[k + 1]});
                MergeConvexPieces(pieces);
                // The last argument tags each piece with its face index. The hulls below name the
                // faces they cut by the same number, so both must count through the same list.
                for (const std::vector<Vector3f>& piece : pieces)
                    mesh.AddPolygon(piece.data(), int(piece.size()), int32_t(f));
            }
            if (mesh.PolygonCount() == 0)
                continue;
            std::vector<DynamicMesh::DetailHull> hulls;
            for (const BakeFootprint& footprint : footprints)
            {
                // The bounds test includes the radius because a box outside the tile can still
                // block ground inside it.
                const float r = params.walkableRadius;
                if (footprint.max.x + r < bx0 || footprint.min.x - r > bx1 || footprint.max.z + r < bz0 || footprint.min.z - r > bz1)
                    continue;
                DynamicMesh::DetailHull hull;
                for (size_t f = 0; f < faces.size(); ++f)
                {
                    // A box cuts the faces it rises over (beyond the climb) within the agent's height.
                    const BakeFace& face = faces[f];
                    // With climb 0.4 and height 2, a flat face at y 0 is cut by a box from 0.5 to
                    // 1. A box ending at 0.3 can be stepped onto and one starting at 2.5 leaves
                    // headroom, so neither cuts. For a sloped face its lowest and highest points
                    // are used, which leans toward cutting.
                    if (face.box != footprint.box && footprint.maxY > face.min.y + params.walkableClimb &&
                        footprint.minY < face.max.y + params.walkableHeight)
                        hull.polygons.push_back(int32_t(f));
                }
                if (hull.polygons.empty())
                    continue;
                hull.planes = BakeHullPlanes(footprint.points, centre, r);
                hulls.push_back(std::move(hull));
            }
            mesh.ClipPolygons(hulls);
            mesh.Cleanup();
            // Tested again because the footprints may have removed all that was left of the tile.
            if (mesh.PolygonCount() == 0)
                continue;
            NavTileWriterInput in;
            in.x = tx;
            in.y = ty;
            in.tileSize = tileSize;
            in.cellSize = params.cellSize > 0.0f ? params.cellSize : tileSize / 256.0f;
            // Moves the vertices back to world space. They are pushed in the mesh's order because
            // the polygons below refer to them by index.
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
            // The bytes are copied before the writer's block is released through NavFree.
            tiles.emplace_back(blob, blob + size);
            NavFree(blob);
        }
    return tiles;
}
