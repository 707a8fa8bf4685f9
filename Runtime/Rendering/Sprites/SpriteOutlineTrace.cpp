/*
 * Turns the alpha channel of a sprite's texture area into outlines in sprite units.
 * GenerateSpriteShapeFromTexture copies the area's pixels and passes them to BuildOutlinePaths,
 * where TraceCornerContours walks rings along pixel corners and ConstructOutlinePath reduces each
 * ring to a few points pushed away from the solid. The paths are then thinned, solid ones are
 * clipped to their bounds, and points are rounded. Construction must precede thinning, because it
 * fills the savedPoints that SimplifyOutlinePath starts from. Coordinates count pixel corners from
 * the area's lower left until the last step scales them.
 */
#include "Runtime/Rendering/Sprites/SpriteOutlineTrace.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Core/Logging/LogAssert.h"
#include "Runtime/Objects/Images/ImagePixels.h"
#include "Runtime/Rendering/Sprites/Sprite.h"
#include "Runtime/Device/Textures/Texture2D.h"

namespace
{
// The eight neighbours in turning order, 45 degrees apart. The tracer and the run detection step
// through this table modulo 8, so the order matters: +1 is the next direction round and +4 the
// opposite one.
const int kTraceSteps[8][2] = {{-1, 0}, {-1, -1}, {0, -1}, {1, -1}, {1, 0}, {1, 1}, {0, 1}, {-1, 1}};

// Returns -1 for anything but a step to one of the eight neighbours, including no step at all.
int TraceDirectionOf(int dx, int dy)
{
    for (int d = 0; d < 8; ++d)
        if (kTraceSteps[d][0] == dx && kTraceSteps[d][1] == dy)
            return d;
    return -1;
}

Vector2f OutlineNormalAt(const std::vector<OutlinePoint>& points, size_t i)
{
    const size_t n = points.size();
    const OutlinePoint& prev = points[(i + n - 1) % n];
    const OutlinePoint& cur = points[i];
    const OutlinePoint& next = points[(i + 1) % n];
    const auto unit = [](float x, float y) {
        const float length = std::sqrt(x * x + y * y);
        return length <= 0.00001f ? Vector2f(0, 0) : Vector2f(x / length, y / length);
    };
    // Right-hand normals (dy, -dx) of the incoming and outgoing edges.
    const Vector2f a = unit(cur.y - prev.y, -(cur.x - prev.x));
    const Vector2f b = unit(next.y - cur.y, -(next.x - cur.x));
    return unit(a.x + b.x, a.y + b.y);
}

// The retained points of a span by farthest-point subdivision.
void SubdivideOutlineSpan(const std::vector<OutlinePoint>& ring, size_t from, size_t to, std::vector<OutlinePoint>& out)
{
    const size_t n = ring.size();
    const size_t length = (to + n - from) % n;
    if (length <= 1)
    {
        out.push_back(ring[to]);
        return;
    }
    const OutlinePoint& p0 = ring[from];
    const float dx = ring[to].x - p0.x, dy = ring[to].y - p0.y;
    float best = -1.0f;
    size_t bestIndex = from;
    for (size_t k = 0; k <= length; ++k)
    {
        const OutlinePoint& p = ring[(from + k) % n];
        // This is the distance from the chord multiplied by the chord's length; the factor is the
        // same for the whole span, so it does not affect which point is farthest.
        const float d = std::fabs(dx * (p.y - p0.y) - dy * (p.x - p0.x));
        if (d > best)
        {
            best = d;
            bestIndex = (from + k) % n;
        }
    }
    // Dividing by the chord's longer side turns the value into an offset along the shorter axis,
    // and more than half a pixel splits the span. For a chord of (10,3), point (5,2) gives 5, not
    // above 5, and is dropped; (5,3) gives 15 and splits. The split index lies strictly inside, so
    // the recursion ends.
    if (best > 0.5f * std::max(std::fabs(dx), std::fabs(dy)) && bestIndex != from && bestIndex != to)
    {
        SubdivideOutlineSpan(ring, from, bestIndex, out);
        SubdivideOutlineSpan(ring, bestIndex, to, out);
    }
    else
        out.push_back(ring[to]);
}

// Direction runs, subdivision, normals, the outward offset and the bounds.
void ConstructOutlinePath(OutlinePath& path, int width, int height)
{
    // A copy, since path.points is replaced further down while the ring is still the source.
    const std::vector<OutlinePoint> ring = path.points;
    const size_t n = ring.size();
    std::vector<size_t> breaks = {0};
    int runDirection = -1;
    int used[8] = {};
    int usedCount = 0;
    for (size_t i = 0; i < n; ++i)
    {
        const OutlinePoint& a = ring[i];
        const OutlinePoint& b = ring[(i + 1) % n];
        const int d = TraceDirectionOf(int(b.x - a.x), int(b.y - a.y));
        if (d < 0)
            continue;
        if (runDirection < 0)
        {
            runDirection = d;
            std::fill(std::begin(used), std::end(used), 0);
            used[d] = 1;
            usedCount = 1;
            continue;
        }
        // A digitised straight line uses at most two step directions, and these are adjacent. A
        // run therefore ends at a step not next to its first direction or at a third direction: 4,
        // 5, 4 then 6 fails the first test, 5, 4, 5 then 6 the second. The modulo makes 7 and 0
        // adjacent.
        const bool near = d == runDirection || d == (runDirection + 1) % 8 || d == (runDirection + 7) % 8;
        const int newCount = usedCount + (used[d] ? 0 : 1);
        if (!near || newCount > 2)
        {
            // Index 0 is already in the list as the fixed first break; adding it again would
            // create an empty span.
            if (i != 0)
                breaks.push_back(i);
            runDirection = d;
            std::fill(std::begin(used), std::end(used), 0);
            used[d] = 1;
            usedCount = 1;
            continue;
        }
        used[d] = 1;
        usedCount = newCount;
    }
    std::vector<OutlinePoint> retained;
    for (size_t k = 0; k < breaks.size(); ++k)
        SubdivideOutlineSpan(ring, breaks[k], breaks[(k + 1) % breaks.size()], retained);
    // In the order retained: the path starts at the end of its first span
    // and the first traced point comes last.
    path.points = retained;
    for (size_t i = 0; i < path.points.size(); ++i)
    {
        const Vector2f normal = OutlineNormalAt(retained, i);
        path.points[i].nx = normal.x;
        path.points[i].ny = normal.y;
    }
    // Pushes each point one unit along its normal, away from the solid side.
    for (OutlinePoint& p : path.points)
    {
        p.x += p.nx;
        p.y += p.ny;
    }
    if (path.points.empty())
        return;
    path.minX = path.maxX = path.points[0].x;
    path.minY = path.maxY = path.points[0].y;
    for (const OutlinePoint& p : path.points)
    {
        path.minX = std::min(path.minX, p.x);
        path.maxX = std::max(path.maxX, p.x);
        path.minY = std::min(path.minY, p.y);
        path.maxY = std::max(path.maxY, p.y);
    }
    // The push can carry points past the pixel area, for example from x = 0 to x = -1. Clamping
    // keeps the bounds inside it, and ClipOutlineToBounds later trims the points to these bounds.
    path.minX = std::clamp(path.minX, 0.0f, float(width));
    path.maxX = std::clamp(path.maxX, 0.0f, float(width));
    path.minY = std::clamp(path.minY, 0.0f, float(height));
    path.maxY = std::clamp(path.maxY, 0.0f, float(height));
    // Keeps the full outline as the starting point for thinning.
    path.savedPoints = path.points;
}

// Sutherland-Hodgman against one axis-aligned line.
template <class Inside, class Cut> std::vector<OutlinePoint> ClipOutline(const std::vector<OutlinePoint>& in, Inside inside, Cut cut)
{
    std::vector<OutlinePoint> out;
    for (size_t i = 0; i < in.size(); ++i)
    {
        const OutlinePoint& cur = in[i];
        const OutlinePoint& prev = in[(i + in.size() - 1) % in.size()];
        if (inside(cur))
        {
            if (!inside(prev))
                out.push_back(cut(prev, cur));
            out.push_back(cur);
        }
        else if (inside(prev))
            out.push_back(cut(prev, cur));
    }
    return out;
}

// Called only for edges with one end on each side of the line, so b.x differs from a.x and the
// division is defined. From (-1,2) to (3,6), x = 0 gives y = 2 + 4 * 1 / 4 = 3. The remaining
// fields come from a.
OutlinePoint CutAtX(const OutlinePoint& a, const OutlinePoint& b, float x)
{
    OutlinePoint p = a;
    p.x = x;
    p.y = a.y + (b.y - a.y) * (x - a.x) / (b.x - a.x);
    return p;
}

OutlinePoint CutAtY(const OutlinePoint& a, const OutlinePoint& b, float y)
{
    OutlinePoint p = a;
    p.y = y;
    // A vertical edge keeps its exact x without going through the interpolation.
    p.x = b.x == a.x ? a.x : a.x + (b.x - a.x) * (y - a.y) / (b.y - a.y);
    return p;
}

// Each pass clips the result of the one before. The bounds date from before thinning, which may
// since have moved points outward past them.
void ClipOutlineToBounds(OutlinePath& path)
{
    std::vector<OutlinePoint> pts = path.points;
    const float minX = path.minX, maxX = path.maxX, minY = path.minY, maxY = path.maxY;
    pts = ClipOutline(pts, [=](const OutlinePoint& p) { return p.x >= minX; }, [=](const OutlinePoint& a, const OutlinePoint& b) { return CutAtX(a, b, minX); });
    pts = ClipOutline(pts, [=](const OutlinePoint& p) { return p.x <= maxX; }, [=](const OutlinePoint& a, const OutlinePoint& b) { return CutAtX(a, b, maxX); });
    pts = ClipOutline(pts, [=](const OutlinePoint& p) { return p.y >= minY; }, [=](const OutlinePoint& a, const OutlinePoint& b) { return CutAtY(a, b, minY); });
    pts = ClipOutline(pts, [=](const OutlinePoint& p) { return p.y <= maxY; }, [=](const OutlinePoint& a, const OutlinePoint& b) { return CutAtY(a, b, maxY); });
    path.points = pts;
}

// Inverts the inside of a traced ring by row runs, each measured from the
// column of the ring's first point: the spans of a row cancel out outside
// the ring and add up inside it.
void InvertRingInterior(const std::vector<OutlinePoint>& ring, CornerMask& mask)
{
    if (ring.empty())
        return;
    struct RowRun
    {
        int row, end;
    };
    std::vector<RowRun> runs;
    int previousRow = int(ring.back().y);
    for (size_t i = 0; i < ring.size();)
    {
        const int row = int(ring[i].y);
        int end = int(ring[i].x);
        size_t k = i + 1;
        for (; k < ring.size() && int(ring[k].y) == row; ++k)
        {
            const int x = int(ring[k].x);
            // Of the points in one row, a run arriving from a lower row keeps the largest x and a
            // run arriving from a higher row the smallest.
            if ((x > end && previousRow < row) || (x < end && previousRow > row))
                end = x;
        }
        runs.push_back(RowRun{row, end});
        previousRow = row;
        i = k;
    }
    const int reference = int(ring.front().x);
    // The span includes its left column and excludes its right one, so it is empty when the run
    // ends at the reference column.
    const auto invertSpan = [&](const RowRun& run) {
        for (int x = std::min(reference, run.end); x < std::max(reference, run.end); ++x)
            mask.Invert(x, run.row);
    };
    // Take the ring around a 3 by 3 block of corners, starting at (0,0). Going up, row 1 inverts
    // columns 0 and 1; coming back down, its run ends at column 0 and inverts nothing. Row 2 is a
    // turning point, so its span is inverted and then taken back. The middle corner (1,1) has thus
    // been flipped once.
    previousRow = int(ring.back().y);
    for (size_t r = 0; r < runs.size(); ++r)
    {
        invertSpan(runs[r]);
        // A run between two visits of one row: its span is taken back.
        if (r + 1 < runs.size() && runs[r].row != previousRow && runs[r + 1].row == previousRow)
            invertSpan(runs[r]);
        previousRow = runs[r].row;
    }
}
} // namespace

// Scans row by row from y = 0, so no set corner lies to the left of the result in its row or in
// the rows before it. The tracer relies on this for its starting direction.
bool CornerMask::FindFirst(int& x, int& y) const
{
    for (size_t i = 0; i < m_Bits.size(); ++i)
        if (m_Bits[i] != 0)
        {
            x = int(i % size_t(m_Width));
            y = int(i / size_t(m_Width));
            return true;
        }
    return false;
}

// Grows the solid pixels by the extrusion, 1 at least when it is 0 and 32 at most, then traces
// each ring of the grown shape. Solid rings come back with positive orientation and holes with
// negative, while area is stored without a sign.
std::vector<OutlinePath> TraceCornerContours(const uint8_t* rgba, int w, int h, int alphaTolerance, int extrusion)
{
    const int grow = extrusion == 0 ? 1 : std::min(extrusion, 32);
    // City-block distance to the nearest solid pixel, in two passes.
    std::vector<int> distance(size_t(w) * size_t(h));
    const auto at = [&](int x, int y) -> int& { return distance[size_t(y) * size_t(w) + size_t(x)]; };
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
        {
            // Alpha is the fourth byte, and a pixel whose alpha equals the tolerance is not solid.
            const bool solid = int(rgba[(size_t(y) * size_t(w) + size_t(x)) * 4 + 3]) > alphaTolerance;
            int v = solid ? 0 : w + h;
            if (!solid)
            {
                if (y > 0)
                    v = std::min(v, at(x, y - 1) + 1);
                if (x > 0)
                    v = std::min(v, at(x - 1, y) + 1);
            }
            at(x, y) = v;
        }
    // The first pass only saw solid pixels to the left and below; this one runs backwards to bring
    // in those to the right and above.
    for (int y = h - 1; y >= 0; --y)
        for (int x = w - 1; x >= 0; --x)
        {
            if (y + 1 < h)
                at(x, y) = std::min(at(x, y), at(x, y + 1) + 1);
            if (x + 1 < w)
                at(x, y) = std::min(at(x, y), at(x + 1, y) + 1);
        }
    // One column and row more than there are pixels, since each pixel sets its four corners.
    CornerMask solidMask(w + 1, h + 1);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (at(x, y) <= grow)
            {
                solidMask.Set(x, y, true);
                solidMask.Set(x + 1, y, true);
                solidMask.Set(x, y + 1, true);
                solidMask.Set(x + 1, y + 1, true);
            }
    // The working copy is used up ring by ring, while solidMask stays intact to tell whether a
    // start corner belongs to the solid or to a hole.
    CornerMask workMask = solidMask;

    std::vector<OutlinePath> contours;
    int sx = 0, sy = 0;
    while (workMask.FindFirst(sx, sy))
    {
        OutlinePath path;
        path.regionWidth = w;
        path.regionHeight = h;
        path.sign = solidMask.Get(sx, sy) ? kOutlineSolid : kOutlineHole;
        // The walk pretends to arrive from the left, where FindFirst guarantees there is no set
        // corner.
        int cx = sx, cy = sy, px = sx - 1, py = sy;
        float area = 0.0f;
        // The limit stops a walk that never returns to its start.
        for (size_t guard = 0; guard <= size_t(w + 1) * size_t(h + 1) * 8; ++guard)
        {
            OutlinePoint point;
            point.x = float(cx);
            point.y = float(cy);
            path.points.push_back(point);
            const int d = TraceDirectionOf(px - cx, py - cy);
            int nx = 0, ny = 0;
            bool found = false;
            // Searches round from the direction just after the previous corner, which keeps the
            // walk on the outer edge. The eighth try is the previous corner itself, so a dead end
            // one corner wide is walked back. A lone corner finds nothing and forms a ring of one
            // point.
            for (int k = 1; k <= 8 && !found; ++k)
            {
                const int dir = (d + k) % 8;
                nx = cx + kTraceSteps[dir][0];
                ny = cy + kTraceSteps[dir][1];
                found = workMask.Get(nx, ny);
            }
            if (!found)
                break;
            // Shoelace sum, one step at a time; it comes before the closing test so that the last
            // step back to the start is counted too.
            area += (float(cx) * float(ny) - float(cy) * float(nx)) * 0.5f;
            if (nx == sx && ny == sy)
                break;
            px = cx;
            py = cy;
            cx = nx;
            cy = ny;
        }
        // Consume: the ring's interior is inverted (a hole's corners come up
        // to be traced next), then the ring's own corners are cleared.
        InvertRingInterior(path.points, workMask);
        // Must follow the inversion, which can switch ring corners back on. Any corner left set
        // here would be found and traced again.
        for (const OutlinePoint& p : path.points)
            workMask.Set(int(p.x), int(p.y), false);
        // Tiny rings are dropped only now, after they have been consumed, or FindFirst would keep
        // returning them.
        if (std::fabs(area) < 4.0f)
            continue;
        if ((path.sign == kOutlineSolid) != (area > 0.0f))
            std::reverse(path.points.begin(), path.points.end());
        path.area = std::fabs(area);
        contours.push_back(std::move(path));
    }
    return contours;
}

std::vector<OutlinePath> BuildOutlinePaths(const uint8_t* rgba, int w, int h, int alphaTolerance, bool holeDetection, int extrusion,
                                           float detail)
{
    std::vector<OutlinePath> paths;
    float totalArea = 0.0f;
    for (OutlinePath& contour : TraceCornerContours(rgba, w, h, alphaTolerance, extrusion))
    {
        if (contour.sign == kOutlineHole && !holeDetection)
            continue;
        // With automatic detail, holes smaller than a quarter of the area are ignored: in 64 by 64
        // pixels, those below 1024.
        if (contour.sign == kOutlineHole && detail < 0.0f && contour.area < 0.25f * float(w) * float(h))
            continue;
        // Holes that are kept reduce the total, leaving the net filled area for
        // OutlineDetailFactor.
        totalArea += contour.sign == kOutlineSolid ? contour.area : -contour.area;
        ConstructOutlinePath(contour, w, h);
        paths.push_back(std::move(contour));
    }
    // A negative detail asks for one from the outlines' size and point count.
    const float d = detail >= 0.0f ? 1.0f - std::clamp(detail, 0.0f, 1.0f) : OutlineDetailFactor(paths, 0.000406901f, totalArea);
    // d is the share of points to remove, the reverse of detail: detail 0.25 gives d = 0.75. It is
    // shared by all paths, so they must all be constructed before this loop.
    for (OutlinePath& path : paths)
    {
        SimplifyOutlinePath(path, d);
        if (path.sign == kOutlineSolid)
            ClipOutlineToBounds(path);
        // Rounding comes last so that the points created by clipping also land on whole corners;
        // halves go up, 2.5 to 3 and -0.5 to 0.
        for (OutlinePoint& p : path.points)
        {
            p.x = std::floor(p.x + 0.5f);
            p.y = std::floor(p.y + 0.5f);
        }
    }
    return paths;
}

// The early returns leave paths untouched.
void GenerateSpriteShapeFromTexture(Texture2D* texture, const Rectf& rect, const Vector2f& offset, int alphaTolerance, bool holeDetection,
                                    int extrusion, std::vector<std::vector<Vector2f>>& paths, float pixelsToUnits, float detail)
{
    if (texture == nullptr)
        return;
    // Rounds outward so that partly covered pixels are included: x = 10.5 with width 20 spans
    // columns 10 to 31. The far edge may exceed the texture by one pixel and is then cut back.
    const int left = int(std::floor(rect.x)), bottom = int(std::floor(rect.y));
    int right = int(std::ceil(rect.x + rect.width)), top = int(std::ceil(rect.y + rect.height));
    const int textureW = texture->GetDataWidth(), textureH = texture->GetDataHeight();
    if (left < 0 || bottom < 0 || right > textureW + 1 || top > textureH + 1)
        return;
    right = std::min(right, textureW);
    top = std::min(top, textureH);
    const int w = right - left, h = top - bottom;
    if (w <= 0 || h <= 0)
        return;
    std::vector<ImageColor32> all(size_t(textureW) * size_t(textureH));
    if (!texture->GetPixels32(0, all.data(), int(all.size())))
    {
        ErrorString("Sprite outline generation failed - could not read texture pixel data. Did you forget to make the texture readable?");
        return;
    }
    std::vector<uint8_t> region(size_t(w) * size_t(h) * 4);
    // Packs the rows without gaps, as the tracer computes its offsets from w alone.
    for (int y = 0; y < h; ++y)
        std::memcpy(&region[size_t(y) * size_t(w) * 4], &all[size_t(bottom + y) * size_t(textureW) + size_t(left)], size_t(w) * 4);
    const std::vector<OutlinePath> built = BuildOutlinePaths(region.data(), w, h, alphaTolerance, holeDetection, extrusion, detail);
    // The origin is the middle of the pixel area shifted by offset, less the fraction that
    // rounding cut from the rect's corner. For x = 10, width 20 and no offset it is 10, so corner
    // 15 at 100 pixels per unit becomes 0.05.
    const float px = float(w) * 0.5f + offset.x - (rect.x - float(left));
    const float py = float(h) * 0.5f + offset.y - (rect.y - float(bottom));
    paths.resize(built.size());
    for (size_t i = 0; i < built.size(); ++i)
    {
        // Rounding can make neighbouring points coincide or line up, so each outline is cleaned
        // once more before it is scaled.
        const OutlinePath copy = CopySimplifiedOutline(built, int(i));
        paths[i].clear();
        for (const OutlinePoint& p : copy.points)
            paths[i].push_back(Vector2f((p.x - px) / pixelsToUnits, (p.y - py) / pixelsToUnits));
    }
}

void TraceSpriteOutlinePaths(const Sprite& sprite, int alphaTolerance, bool holeDetection, std::vector<std::vector<Vector2f>>& paths,
                             int extrusion, float detail)
{
    // A negative extrusion means the sprite's own setting is used.
    if (extrusion < 0)
        extrusion = int(sprite.GetExtrude());
    GenerateSpriteShapeFromTexture(sprite.GetRenderData().texture.Get(), sprite.GetRect(), sprite.GetOffset(), alphaTolerance, holeDetection,
                                   extrusion, paths, sprite.GetPixelsToUnits(), detail);
}
