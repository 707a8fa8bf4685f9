/*
 * Cleans up traced outlines, fills them with triangles and rates how strongly they should be
 * thinned. SimplifyOutline relies on PointNearSegment to find redundant points, and
 * CopySimplifiedOutline runs it on a copy so the caller's paths stay as they are.
 * TessellateOutlines feeds such copies to the tessellator and welds its triangles into shared
 * points and indices. Nothing is kept between calls.
 */
#include "Runtime/Rendering/Sprites/SpriteOutline.h"

#include <algorithm>
#include <cmath>

#include "Platform/Tess/Tess.h"

namespace
{
Vector2f OutlineXY(const OutlinePoint& p)
{
    return Vector2f(p.x, p.y);
}
} // namespace

// Measures from A when P projects before it, from B when P projects past it, otherwise from the
// projection itself. With A equal to B, dot is 0, so the first case applies and the division by
// lengthSq is not reached.
bool PointNearSegment(const Vector2f& p, const Vector2f& a, const Vector2f& b)
{
    const float abx = b.x - a.x, aby = b.y - a.y;
    const float apx = p.x - a.x, apy = p.y - a.y;
    const float dot = abx * apx + aby * apy;
    const float lengthSq = abx * abx + aby * aby;
    float dx, dy;
    if (dot <= 0.0f)
    {
        dx = apx;
        dy = apy;
    }
    else if (lengthSq <= dot)
    {
        dx = p.x - b.x;
        dy = p.y - b.y;
    }
    else
    {
        const float t = dot / lengthSq;
        dx = p.x - (a.x + abx * t);
        dy = p.y - (a.y + aby * t);
    }
    return std::sqrt(dx * dx + dy * dy) <= 0.0001f;
}

void SimplifyOutline(std::vector<OutlinePoint>& points)
{
    size_t i = 0;
    // After an erase i stays put, because points[i + 1] is now another point to test against the
    // same start. (0,0), (1,0), (2,0), (2,2) loses (1,0) and keeps (2,0).
    while (i + 2 < points.size())
    {
        if (PointNearSegment(OutlineXY(points[i + 1]), OutlineXY(points[i]), OutlineXY(points[i + 2])))
            points.erase(points.begin() + std::ptrdiff_t(i + 1));
        else
            ++i;
    }
    if (points.size() >= 3 && PointNearSegment(OutlineXY(points.front()), OutlineXY(points.back()), OutlineXY(points[1])))
        points.erase(points.begin());
    if (points.size() >= 3 && PointNearSegment(OutlineXY(points.back()), OutlineXY(points[points.size() - 2]), OutlineXY(points.front())))
        points.pop_back();
}

OutlinePath CopySimplifiedOutline(const std::vector<OutlinePath>& paths, int index)
{
    OutlinePath copy = paths[size_t(index)];
    SimplifyOutline(copy.points);
    return copy;
}

void TessellateOutlines(const std::vector<OutlinePath>& paths, std::vector<Vector2f>& outPoints, std::vector<uint32_t>& outIndices)
{
    if (paths.empty())
        return;
    outPoints.clear();
    outIndices.clear();
    TESStesselator* tess = tessNewTess(nullptr);
    if (tess == nullptr)
        return;
    for (size_t i = 0; i < paths.size(); ++i)
    {
        const OutlinePath simplified = CopySimplifiedOutline(paths, int(i));
        if (!simplified.points.empty())
            tessAddContour(tess, 2, simplified.points.data(), int(sizeof(OutlinePoint)), int(simplified.points.size()));
    }
    if (tessTesselate(tess, TESS_WINDING_NONZERO, TESS_POLYGONS, 3, 2, nullptr))
    {
        const TESSreal* vertices = tessGetVertices(tess);
        const TESSindex* elements = tessGetElements(tess);
        const int triangles = tessGetElementCount(tess);
        for (int t = 0; t < triangles; ++t)
            for (int k = 0; k < 3; ++k)
            {
                const TESSindex e = elements[t * 3 + k];
                const Vector2f v(vertices[e * 2], vertices[e * 2 + 1]);
                // A linear weld: sprite outlines are small.
                uint32_t index = uint32_t(outPoints.size());
                // index starts as the point count, which stands for "no match" and is also the
                // slot a new point gets.
                for (size_t j = 0; j < outPoints.size(); ++j)
                    if (std::fabs(outPoints[j].x - v.x) <= 0.00001f && std::fabs(outPoints[j].y - v.y) <= 0.00001f)
                    {
                        index = uint32_t(j);
                        break;
                    }
                if (index == outPoints.size())
                    outPoints.push_back(v);
                outIndices.push_back(index);
            }
    }
    // Rounding waits until the weld is done, so the weld compares exact positions and the indices
    // stay valid.
    for (Vector2f& p : outPoints)
        p = Vector2f(std::floor(p.x + 0.5f), std::floor(p.y + 0.5f));
    tessDeleteTess(tess);
}

// A simple polygon of n points makes n - 2 triangles; a hole counts as 2. One solid outline of 100
// points with a * b = 24.5 gives 1 - 24.5 / 98 = 0.75.
float OutlineDetailFactor(const std::vector<OutlinePath>& paths, float a, float b)
{
    float s = 0.0f;
    for (const OutlinePath& path : paths)
        s += path.sign == kOutlineHole ? 2.0f : float(path.points.size()) - 2.0f;
    return std::clamp(1.0f - a * b / s, 0.0f, 1.0f);
}
