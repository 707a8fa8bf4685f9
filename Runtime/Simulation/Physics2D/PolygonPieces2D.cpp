/*
 * Turns closed outlines into small convex polygons that Box2D can take as fixtures. Points are
 * offset, transformed and thinned, handed to the tessellator as contours, and come back as
 * triangles over one shared vertex list. The triangles are wound counter-clockwise and then merged
 * greedily by vertex index. Merging depends on both that winding and those shared indices, so
 * positions are looked up again only when the finished pieces are written out.
 */
#include "Runtime/Simulation/Physics2D/PolygonPieces2D.h"

#include <cmath>

#include "Platform/Tess/Tess.h"

namespace
{
const int kMaxPieceVertices2D = 8;

// Twice the signed area of the triangle o, a, b, positive for a left turn: (0,0), (1,0), (0,1)
// gives 1 * 1 - 0 * 0 = 1.
float PieceCross2D(const Vector2f& o, const Vector2f& a, const Vector2f& b)
{
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

// Counter-clockwise, no reflex vertex.
bool IsConvexPiece2D(const std::vector<int>& piece, const std::vector<Vector2f>& vertices)
{
    const size_t n = piece.size();
    // Each corner is tested with the next two, wrapping at the end. The small negative limit lets
    // collinear corners and rounding pass.
    for (size_t i = 0; i < n; ++i)
        if (PieceCross2D(vertices[size_t(piece[i])], vertices[size_t(piece[(i + 1) % n])], vertices[size_t(piece[(i + 2) % n])]) < -1e-6f)
            return false;
    return true;
}

// Joins a and b along their shared edge when the result stays convex and
// small enough for one fixture.
bool TryMergePieces2D(std::vector<int>& a, const std::vector<int>& b, const std::vector<Vector2f>& vertices)
{
    // The two shared vertices are counted in both pieces, hence the 2: six and four vertices give
    // 6 + 4 - 2 = 8, which still fits.
    if (a.size() + b.size() - 2 > size_t(kMaxPieceVertices2D))
        return false;
    for (size_t i = 0; i < a.size(); ++i)
    {
        const int p = a[i], q = a[(i + 1) % a.size()];
        for (size_t j = 0; j < b.size(); ++j)
        {
            // Both pieces run counter-clockwise, so an edge p to q in a appears as q to p in b.
            if (b[j] != q || b[(j + 1) % b.size()] != p)
                continue;
            // With a = 0,1,2 and b = 0,2,3 the shared edge is 2 to 0: a gives 0,1,2, b adds 3, and
            // the result is 0,1,2,3.
            std::vector<int> merged;
            for (size_t k = 0; k <= i; ++k)
                merged.push_back(a[k]);
            for (size_t k = 2; k < b.size(); ++k)
                merged.push_back(b[(j + k) % b.size()]);
            for (size_t k = i + 1; k < a.size(); ++k)
                merged.push_back(a[k]);
            if (!IsConvexPiece2D(merged, vertices))
                return false;
            a.swap(merged);
            return true;
        }
    }
    return false;
}
} // namespace

int TessellatePolygon2D(const std::vector<std::vector<Vector2f>>& paths, const Matrix4x4f& m, const Vector2f& offset,
                        std::vector<std::vector<Vector2f>>& pieces)
{
    pieces.clear();
    int dropped = 0;
    TESStesselator* tess = tessNewTess(nullptr);
    bool anyPath = false;
    for (const std::vector<Vector2f>& path : paths)
    {
        // A path this short encloses nothing; it is skipped without counting as dropped.
        if (path.size() < 3)
            continue;
        anyPath = true;
        std::vector<Vector2f> kept;
        bool bad = false;
        for (const Vector2f& point : path)
        {
            const float x = point.x + offset.x, y = point.y + offset.y;
            const float qx = m.Get(0, 0) * x + m.Get(0, 1) * y + m.Get(0, 3);
            const float qy = m.Get(1, 0) * x + m.Get(1, 1) * y + m.Get(1, 3);
            const float qz = m.Get(2, 0) * x + m.Get(2, 1) * y + m.Get(2, 3);
            // The limit is a squared length, so one point over 1e6 from the origin drops its whole
            // path. The z value serves only this test.
            if (!std::isfinite(qx) || !std::isfinite(qy) || !std::isfinite(qz) || qx * qx + qy * qy + qz * qz > 1e12f)
            {
                bad = true;
                break;
            }
            const Vector2f q(qx, qy);
            // Points within 0.005 of the last kept one are skipped (0.005 squared is 2.5e-5).
            if (kept.empty() || (q.x - kept.back().x) * (q.x - kept.back().x) + (q.y - kept.back().y) * (q.y - kept.back().y) > 2.5e-5f)
                kept.push_back(q);
        }
        if (bad)
        {
            ++dropped;
            kept.clear();
        }
        tessAddContour(tess, 2, kept.data(), int(sizeof(Vector2f)), int(kept.size()));
    }
    if (!anyPath)
    {
        tessDeleteTess(tess);
        return dropped;
    }
    tessTesselate(tess, TESS_WINDING_ODD, TESS_POLYGONS, 3, 2, nullptr);
    const int elementCount = tessGetElementCount(tess);
    const TESSreal* raw = tessGetVertices(tess);
    // Positions are read back because the tessellator can add vertices where edges cross. Its
    // arrays die with it, so everything is copied before tessDeleteTess.
    std::vector<Vector2f> vertices(size_t(tessGetVertexCount(tess)));
    for (size_t i = 0; i < vertices.size(); ++i)
        vertices[i] = Vector2f(raw[i * 2], raw[i * 2 + 1]);
    const TESSindex* elements = tessGetElements(tess);
    std::vector<std::vector<int>> triangles;
    for (int e = 0; e < elementCount; ++e)
    {
        std::vector<int> triangle;
        for (int k = 0; k < 3 && elements[e * 3 + k] != TESS_UNDEF; ++k)
            triangle.push_back(elements[e * 3 + k]);
        if (triangle.size() != 3)
            continue;
        // A clockwise triangle would fail the convexity test and never match a neighbour's edge.
        if (PieceCross2D(vertices[size_t(triangle[0])], vertices[size_t(triangle[1])], vertices[size_t(triangle[2])]) < 0.0f)
            std::swap(triangle[1], triangle[2]);
        triangles.push_back(triangle);
    }
    tessDeleteTess(tess);

    // Box2D takes convex pieces of up to 8 vertices: neighbouring triangles
    // are joined while they stay so, to make few fixtures.
    for (bool merged = true; merged;)
    {
        // Each merge restarts the search, because erasing shifts the later indices and the grown
        // piece has new neighbours.
        merged = false;
        for (size_t i = 0; i < triangles.size() && !merged; ++i)
            for (size_t j = i + 1; j < triangles.size() && !merged; ++j)
                if (TryMergePieces2D(triangles[i], triangles[j], vertices))
                {
                    triangles.erase(triangles.begin() + std::ptrdiff_t(j));
                    merged = true;
                }
    }
    for (const std::vector<int>& piece : triangles)
    {
        std::vector<Vector2f> points;
        for (int index : piece)
        {
            const Vector2f& p = vertices[size_t(index)];
            if (points.empty() || (p.x - points.back().x) * (p.x - points.back().x) + (p.y - points.back().y) * (p.y - points.back().y) > 2.5e-5f)
                points.push_back(p);
        }
        // Welding close points can leave fewer than three, and such a sliver is left out.
        if (points.size() >= 3)
            pieces.push_back(points);
    }
    return dropped;
}
