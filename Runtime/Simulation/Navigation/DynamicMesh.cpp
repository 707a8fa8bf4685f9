/*
 * Cuts convex hulls out of a set of convex polygons and leaves a welded mesh with neighbour links.
 * Polygons are added first, then ClipPolygons replaces those a hull reaches with pieces of their
 * outside part: each is clipped to the hull's planes, the clipped part is subtracted as triangles,
 * and triangles are merged back into larger convex polygons. Pieces return through
 * FindOrAddVertex, so nearby corners share an index. Cleanup comes last, because it renumbers the
 * vertices and drops the chain that welding walks. m_Polygons and m_PolygonData run in parallel
 * and must change together.
 */
#include "Runtime/Simulation/Navigation/DynamicMesh.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Runtime/Simulation/Navigation/NavGeometry.h"

namespace
{
// Exact comparison is enough for merging, because the pieces of one subtraction copy their corners
// from the same arrays.
bool SameDynamicPoint(const Vector3f& a, const Vector3f& b)
{
    return a.x == b.x && a.y == b.y && a.z == b.z;
}

// True for repeated corners as well as for three points on a line, since both give a zero cross
// product.
bool DegenerateTriangle(const Vector3f& a, const Vector3f& b, const Vector3f& c)
{
    return SqrMagnitude(Cross(b - a, c - a)) == 0.0f;
}

// A welding cell's coordinate; far or broken points share the outermost cells.
int32_t DynamicCell(float v)
{
    // Written as a negated comparison so that NaN enters this branch too and gets cell 0. The
    // limits keep the integer conversion below in range, as converting a larger float would be
    // undefined.
    if (!(v > -1073741824.0f))
        return v != v ? 0 : -1073741824;
    return v < 1073741824.0f ? int32_t(v) : 1073741824;
}

// The remainder of a negative number is negative in C++, so n is added before the second
// remainder: i = -1, n = 4 gives -1, then 3. n must be positive.
int DynamicWrap(int i, int n)
{
    return ((i % n) + n) % n;
}

// The merged polygon, or empty when the two do not merge.
std::vector<Vector3f> TryMergePieces(const std::vector<Vector3f>& a, const std::vector<Vector3f>& b)
{
    const int na = int(a.size()), nb = int(b.size());
    // The merged polygon loses one copy of both shared corners, so two triangles give 3 + 3 - 2 =
    // 4 vertices.
    if (na < 3 || nb < 3 || na + nb - 2 > DynamicMesh::kMaxVerts)
        return {};
    int ei = -1, ej = -1;
    // Pieces with the same winding run along a shared edge in opposite directions, so the start of
    // a's edge is compared with the end of b's. The first match is taken.
    for (int i = 0; i < na && ei < 0; ++i)
        for (int j = 0; j < nb; ++j)
            if (SameDynamicPoint(a[size_t(i)], b[size_t(DynamicWrap(j + 1, nb))]) &&
                SameDynamicPoint(a[size_t(DynamicWrap(i + 1, na))], b[size_t(j)]))
            {
                ei = i;
                ej = j;
                break;
            }
    if (ei < 0)
        return {};
    auto A = [&](int k) -> const Vector3f& { return a[size_t(DynamicWrap(k, na))]; };
    auto B = [&](int k) -> const Vector3f& { return b[size_t(DynamicWrap(k, nb))]; };
    // Tests the two corners where the outlines join. Both must turn strictly the positive way, or
    // the union would be concave or straight there.
    if (!(NavTriArea2D(A(ei - 1), A(ei), B(ej + 2)) > 0.0f) || !(NavTriArea2D(A(ei + 1), A(ei + 2), B(ej - 1)) > 0.0f))
        return {};
    std::vector<Vector3f> merged;
    // Each loop skips the first corner of its own shared edge. That corner is supplied by the
    // other polygon, so both ends of the edge appear once.
    for (int k = 1; k < na; ++k)
        merged.push_back(A(ei + k));
    for (int k = 1; k < nb; ++k)
        merged.push_back(B(ej + k));
    const int n = int(merged.size());
    // A stricter test over all corners also refuses nearly straight ones, which the sign test at
    // the joints lets through.
    for (int k = 0; k < n; ++k)
        if (!(NavTriArea2D(merged[size_t(DynamicWrap(k - 1, n))], merged[size_t(k)], merged[size_t(DynamicWrap(k + 1, n))]) > 0.01f))
            return {};
    return merged;
}
} // namespace

// Keeps the part of a convex polygon on the negative side of all planes and returns its point
// count, 0 when it lies wholly beyond one plane. A label describes the edge arriving at its point:
// below 0x80 it is the source edge ending at that source vertex, otherwise 0x80 plus the index of
// the plane the edge lies on. SubtractPolygon depends on this.
int ClipPolygonToPlanes(const Vector3f* points, int count, const NavPlane* planes, int planeCount, float epsilon, Vector3f* outPoints,
                        uint8_t* outLabels)
{
    const int kMost = DynamicMesh::kMaxClipPoints;
    Vector3f current[kMost], next[kMost];
    uint8_t labels[kMost], nextLabels[kMost];
    float distances[kMost];
    int n = std::min(count, kMost);
    for (int i = 0; i < n; ++i)
    {
        current[i] = points[i];
        labels[i] = uint8_t(i);
    }
    for (int p = 0; p < planeCount && p < 127; ++p)
    {
        float lo = 0.0f, hi = 0.0f;
        for (int i = 0; i < n; ++i)
        {
            float d = planes[p].SignedDistance(current[i]);
            // Points within epsilon count as lying on the plane, so a plane that grazes a corner
            // does not split off a tiny edge.
            if (std::fabs(d) < epsilon)
                d = 0.0f;
            distances[i] = d;
            lo = i == 0 ? d : std::min(lo, d);
            hi = i == 0 ? d : std::max(hi, d);
        }
        if (hi < 0.0f)
            continue;
        // A polygon that just touches the plane has lo == 0 and passes, so the result can shrink
        // to one or two points.
        if (lo > 0.0f)
            return 0;
        if (n == 1)
            continue;
        const uint8_t onPlane = uint8_t(0x80 | p);
        int m = 0;
        // Beyond the room for points the polygon is left as it stands.
        bool full = false;
        auto emit = [&](const Vector3f& point, uint8_t label)
        {
            if (m >= kMost)
            {
                full = true;
                return;
            }
            next[m] = point;
            nextLabels[m] = label;
            ++m;
        };
        for (int i = 0, j = n - 1; i < n; j = i++)
        {
            const float dprev = distances[j], dcur = distances[i];
            if (dcur < 0.0f && dprev > 0.0f)
            {
                // The edge comes back inside. With dprev = 3 and dcur = -1, s is 0.25 and the
                // point is a quarter of the previous plus three quarters of the current. The edge
                // arriving here runs along the plane, hence the plane label.
                const float s = dcur / (dcur - dprev);
                emit(current[j] * s + current[i] * (1.0f - s), onPlane);
            }
            else if (dcur > 0.0f && dprev < 0.0f)
            {
                // The edge leaves. The weights are again measured from the inside end, so an edge
                // cut in either direction with the same distances gives the same point. The point
                // still lies on the source edge ending at i and takes its label.
                const float s = dprev / (dprev - dcur);
                emit(current[j] * (1.0f - s) + current[i] * s, labels[i]);
            }
            // A vertex on the plane is kept. If the previous one was outside, the edge now
            // arriving at it follows the plane, so its label changes.
            if (dcur <= 0.0f)
                emit(current[i], (dprev > 0.0f && dcur == 0.0f) ? onPlane : labels[i]);
        }
        if (full)
            break;
        n = m;
        std::copy(next, next + m, current);
        std::copy(nextLabels, nextLabels + m, labels);
    }
    std::copy(current, current + n, outPoints);
    std::copy(labels, labels + n, outLabels);
    return n;
}

// Fills the source polygon outside the clipped part with triangles. For a 4 x 4 square cut at x =
// 1, the clipped part is 1 x 4 and two triangles of area 6 cover the remaining 3 x 4.
void SubtractPolygon(const Vector3f* source, int m, const Vector3f* inside, const uint8_t* labels, int k, const NavPlane* planes,
                     float epsilon, std::vector<std::vector<Vector3f>>& out)
{
    // covered[j] means the source edge ending at vertex j needs no further triangle, at first
    // because part of it bounds the clipped polygon.
    bool covered[DynamicMesh::kMaxClipPoints] = {};
    for (int i = 0; i < k; ++i)
        if (labels[i] < 0x80 && labels[i] < m)
            covered[labels[i]] = true;
    auto emit = [&](const Vector3f& a, const Vector3f& b, const Vector3f& c)
    {
        if (DegenerateTriangle(a, b, c))
            return false;
        out.push_back({a, b, c});
        return true;
    };
    // The clipped part is a single point, so the source is fanned around it. Triangles on edges
    // that touch the point are degenerate and emit drops them.
    if (k == 1)
    {
        for (int j = 0; j < m; ++j)
            if (!covered[j])
                emit(inside[0], source[j], source[DynamicWrap(j + 1, m)]);
        return;
    }
    // For clipped corner i, first is the source vertex chosen for the plane edge arriving at it
    // and last the one for the plane edge leaving it; -1 means that edge is not on a plane.
    int first[DynamicMesh::kMaxClipPoints], last[DynamicMesh::kMaxClipPoints];
    std::fill(first, first + k, -1);
    std::fill(last, last + k, -1);
    for (int i = 0; i < k; ++i)
    {
        if (labels[i] < 0x80)
            continue;
        const NavPlane& plane = planes[labels[i] & 0x7F];
        int best = -1;
        float bestDistance = epsilon;
        // Takes the source vertex farthest beyond the plane as the apex for this edge. On a tie
        // the lower index stays.
        for (int j = 0; j < m; ++j)
        {
            const float d = plane.SignedDistance(source[j]);
            if (d > epsilon && (best < 0 || d > bestDistance))
            {
                best = j;
                bestDistance = d;
            }
        }
        if (best < 0)
            continue;
        first[i] = best;
        last[DynamicWrap(i - 1, k)] = best;
        // The clipped edge is passed in reverse, which gives the outer triangle the same winding
        // as the source.
        emit(inside[i], inside[DynamicWrap(i - 1, k)], source[best]);
    }
    // The gaps left between the apex triangles are fanned around each clipped corner, forward from
    // first and then backward from last. Covered edges end a walk, so no source edge is filled
    // twice. If the forward walk has reached last, the backward one stops at once.
    for (int i = 0; i < k; ++i)
    {
        if (first[i] != -1 && first[i] != last[i])
        {
            int a = first[i];
            for (;;)
            {
                const int b = DynamicWrap(a + 1, m);
                if (covered[b] || !emit(inside[i], source[a], source[b]))
                    break;
                covered[b] = true;
                a = b;
                if (a == last[i])
                    break;
            }
        }
        if (last[i] != -1 && last[i] != first[i])
        {
            int b = last[i];
            for (;;)
            {
                if (covered[b])
                    break;
                const int a = DynamicWrap(b - 1, m);
                if (!emit(inside[i], source[a], source[b]))
                    break;
                covered[b] = true;
                b = a;
                if (b == first[i])
                    break;
            }
        }
    }
}

// Greedy merging: piece i keeps growing as it absorbs later ones. j runs downwards so that erasing
// an entry does not shift those still to be tried.
void MergeConvexPieces(std::vector<std::vector<Vector3f>>& pieces)
{
    for (size_t i = 0; i < pieces.size(); ++i)
        for (size_t j = pieces.size() - 1; j > i; --j)
        {
            std::vector<Vector3f> merged = TryMergePieces(pieces[i], pieces[j]);
            if (merged.empty())
                continue;
            pieces[i] = std::move(merged);
            pieces.erase(pieces.begin() + std::ptrdiff_t(j));
        }
}

DynamicMesh::DynamicMesh(float tolerance) : m_Tolerance(tolerance), m_PlaneEpsilon(tolerance)
{
    // -1 ends a chain, so all buckets start empty.
    std::fill(m_Buckets, m_Buckets + kBuckets, -1);
}

void DynamicMesh::Reserve(int polygonCount, int vertexCount)
{
    m_Polygons.reserve(size_t(std::max(polygonCount, 0)));
    m_PolygonData.reserve(size_t(std::max(polygonCount, 0)));
    m_Vertices.reserve(size_t(std::max(vertexCount, 0)));
    m_Chain.reserve(size_t(std::max(vertexCount, 0)));
}

// Appends without looking for a duplicate and puts the vertex at the head of its bucket's chain.
// m_Chain holds the next index for each vertex, so it must grow in step with m_Vertices.
int DynamicMesh::AddVertex(const Vector3f& p)
{
    const float c = 10.0f * m_Tolerance;
    const int index = int(m_Vertices.size());
    m_Vertices.push_back(p);
    const uint32_t bucket = BucketOf(DynamicCell(p.x / c), DynamicCell(p.y / c), DynamicCell(p.z / c));
    m_Chain.push_back(m_Buckets[bucket]);
    m_Buckets[bucket] = index;
    return index;
}

// Returns the first vertex found closer than the tolerance, not necessarily the nearest, or adds a
// new one.
int DynamicMesh::FindOrAddVertex(const Vector3f& p)
{
    const float c = 10.0f * m_Tolerance;
    const float t2 = m_Tolerance * m_Tolerance;
    // Cells are ten tolerances wide, so the search box spans one or two per axis. With tolerance
    // 0.01 and x = 0.095 it reaches from 0.085 to 0.105, which is cells 0 and 1.
    const int32_t x0 = DynamicCell((p.x - m_Tolerance) / c), x1 = DynamicCell((p.x + m_Tolerance) / c);
    const int32_t y0 = DynamicCell((p.y - m_Tolerance) / c), y1 = DynamicCell((p.y + m_Tolerance) / c);
    const int32_t z0 = DynamicCell((p.z - m_Tolerance) / c), z1 = DynamicCell((p.z + m_Tolerance) / c);
    for (int32_t z = z0; z <= z1; ++z)
        for (int32_t y = y0; y <= y1; ++y)
            for (int32_t x = x0; x <= x1; ++x)
                for (int32_t i = m_Buckets[BucketOf(x, y, z)]; i >= 0; i = m_Chain[size_t(i)])
                    if (SqrMagnitude(m_Vertices[size_t(i)] - p) < t2)
                        return i;
    return AddVertex(p);
}

// The indices must refer to vertices already added. Corners beyond kMaxVerts are dropped, and
// status stays 0, unlike for polygons built from points.
void DynamicMesh::AddPolygon(const uint16_t* vertexIndices, int count, int32_t data)
{
    Polygon poly;
    std::memset(&poly, 0, sizeof poly);
    poly.vertexCount = uint8_t(std::min(count, kMaxVerts));
    for (int i = 0; i < poly.vertexCount; ++i)
        poly.vertices[i] = vertexIndices[i];
    m_Polygons.push_back(poly);
    m_PolygonData.push_back(data);
}

void DynamicMesh::AddPolygon(const Vector3f* points, int count, int32_t data)
{
    Polygon poly;
    std::memset(&poly, 0, sizeof poly);
    poly.vertexCount = uint8_t(std::min(count, kMaxVerts));
    poly.status = 1;
    // Close corners may weld to the same index; RemoveRepeatedVertices removes such repeats during
    // Cleanup.
    for (int i = 0; i < poly.vertexCount; ++i)
        poly.vertices[i] = uint16_t(FindOrAddVertex(points[i]));
    m_Polygons.push_back(poly);
    m_PolygonData.push_back(data);
}

// Removes from each polygon the part inside the hulls that list its data value. Returns true once
// any polygon has been replaced, even one that a hull merely touches.
bool DynamicMesh::ClipPolygons(const std::vector<DetailHull>& hulls)
{
    bool changed = false;
    for (const DetailHull& hull : hulls)
    {
        // Pieces are appended past n, so they are not cut again by this hull but are by the
        // following ones.
        const size_t n = m_Polygons.size();
        size_t removed = 0;
        for (size_t j = 0; j < n; ++j)
        {
            const int32_t data = m_PolygonData[j];
            if (std::find(hull.polygons.begin(), hull.polygons.end(), data) == hull.polygons.end())
                continue;
            // Copied because the slot is overwritten and AddPolygon may reallocate the array
            // further down.
            const Polygon poly = m_Polygons[j];
            Vector3f source[kMaxVerts];
            for (int k = 0; k < poly.vertexCount; ++k)
                source[k] = m_Vertices[poly.vertices[k]];
            Vector3f inside[kMaxClipPoints];
            uint8_t labels[kMaxClipPoints];
            const int k =
                ClipPolygonToPlanes(source, poly.vertexCount, hull.planes.data(), int(hull.planes.size()), m_PlaneEpsilon, inside, labels);
            if (k == 0)
                continue;
            std::vector<std::vector<Vector3f>> pieces;
            SubtractPolygon(source, poly.vertexCount, inside, labels, k, hull.planes.data(), m_PlaneEpsilon, pieces);
            MergeConvexPieces(pieces);
            // Slots below removed are free to discard. The survivor at removed moves into slot j,
            // and the front is erased after the loop. With five polygons and hits at 1 and 3,
            // polygons 2, 0, 4 remain: none is lost, but the order changes.
            if (j != removed)
            {
                m_Polygons[j] = m_Polygons[removed];
                m_PolygonData[j] = m_PolygonData[removed];
            }
            ++removed;
            for (const std::vector<Vector3f>& piece : pieces)
                AddPolygon(piece.data(), int(piece.size()), data);
            changed = true;
        }
        m_Polygons.erase(m_Polygons.begin(), m_Polygons.begin() + std::ptrdiff_t(removed));
        m_PolygonData.erase(m_PolygonData.begin(), m_PolygonData.begin() + std::ptrdiff_t(removed));
    }
    return changed;
}

// The last polygon takes the freed index, so a caller walking the list must look at the same index
// again.
void DynamicMesh::RemovePolygonBySwap(size_t index)
{
    m_Polygons[index] = m_Polygons.back();
    m_PolygonData[index] = m_PolygonData.back();
    m_Polygons.pop_back();
    m_PolygonData.pop_back();
}

void DynamicMesh::CollapseSlivers()
{
    const float limit = 0.01f * m_Tolerance;
    for (size_t i = 0; i < m_Polygons.size();)
    {
        const Polygon& poly = m_Polygons[i];
        bool keep = false;
        if (poly.vertexCount > 2)
        {
            const Vector3f& p0 = m_Vertices[poly.vertices[0]];
            float sum = 0.0f, longest = 0.0f;
            for (int k = 1; k + 1 < poly.vertexCount; ++k)
                sum += NavTriArea2D(p0, m_Vertices[poly.vertices[k]], m_Vertices[poly.vertices[k + 1]]);
            for (int k = 1; k < poly.vertexCount; ++k)
                longest = std::max(longest, SqrMagnitude(m_Vertices[poly.vertices[k]] - p0));
            // Compares the summed area with the longest distance from the first corner, squared to
            // avoid a root. With tolerance 0.1 the limit is 0.001, so at a distance of 10 the sum
            // must exceed 0.01. A zero or negative sum, as from reversed winding, also fails.
            keep = sum > 0.0f && sum * sum > limit * limit * longest;
        }
        if (keep)
        {
            ++i;
            continue;
        }
        // Worked on as a copy, because the renaming below also rewrites this polygon.
        std::vector<uint16_t> indices(poly.vertices, poly.vertices + poly.vertexCount);
        std::vector<float> lengths;
        for (size_t k = 0; k < indices.size(); ++k)
            lengths.push_back(SqrMagnitude(m_Vertices[indices[(k + 1) % indices.size()]] - m_Vertices[indices[k]]));
        while (indices.size() > 2)
        {
            const size_t d = size_t(std::min_element(lengths.begin(), lengths.end()) - lengths.begin());
            const uint16_t from = indices[d], to = indices[(d + 1) % indices.size()];
            // The start of the shortest edge is renamed to its end in all polygons, so the
            // neighbours close over the sliver instead of leaving a gap. The remaining lengths are
            // not measured again.
            for (Polygon& other : m_Polygons)
                for (int k = 0; k < other.vertexCount; ++k)
                    if (other.vertices[k] == from)
                        other.vertices[k] = to;
            indices.erase(indices.begin() + std::ptrdiff_t(d));
            lengths.erase(lengths.begin() + std::ptrdiff_t(d));
        }
        RemovePolygonBySwap(i);
    }
}

void DynamicMesh::RemoveRepeatedVertices()
{
    for (size_t i = 0; i < m_Polygons.size();)
    {
        Polygon& poly = m_Polygons[i];
        for (bool again = true; again;)
        {
            again = false;
            const int n = poly.vertexCount;
            for (int k = 0; k < n && n > 1; ++k)
            {
                const int next = (k + 1) % n;
                if (poly.vertices[k] != poly.vertices[next])
                    continue;
                // Closes the gap over the second of the pair: 5 7 7 9 becomes 5 7 9. For a pair
                // across the end, as in 4 6 8 4, slot 0 goes and 6 8 4 remains.
                for (int m = next; m + 1 < n; ++m)
                    poly.vertices[m] = poly.vertices[m + 1];
                --poly.vertexCount;
                again = true;
                break;
            }
        }
        if (poly.vertexCount <= 2)
        {
            RemovePolygonBySwap(i);
            continue;
        }
        ++i;
    }
}

// Numbers vertices in order of first use, so those no polygon refers to disappear.
void DynamicMesh::RenumberVertices()
{
    std::vector<int32_t> remap(m_Vertices.size(), -1);
    std::vector<Vector3f> vertices;
    for (Polygon& poly : m_Polygons)
        for (int k = 0; k < poly.vertexCount; ++k)
        {
            int32_t& to = remap[poly.vertices[k]];
            if (to < 0)
            {
                to = int32_t(vertices.size());
                vertices.push_back(m_Vertices[poly.vertices[k]]);
            }
            poly.vertices[k] = uint16_t(to);
        }
    m_Vertices.swap(vertices);
    // The chain belongs to the old numbering, so points must be welded before this step.
    m_Chain.clear();
}

// Links polygons that run along the same edge in opposite directions. A neighbour is stored as its
// index plus one and 0 means none: if polygons 3 and 7 share an edge, 3 stores 8 and 7 stores 4.
void DynamicMesh::BuildAdjacency()
{
    struct Edge
    {
        uint16_t a, b, poly, edge, otherPoly, otherEdge;
    };
    std::vector<Edge> edges;
    std::vector<uint32_t> head(m_Vertices.size(), 0xFFFFFFFFu), chain;
    for (size_t i = 0; i < m_Polygons.size(); ++i)
    {
        Polygon& poly = m_Polygons[i];
        std::fill(poly.neighbours, poly.neighbours + kMaxVerts, uint16_t(0));
        for (int j = 0; j < poly.vertexCount; ++j)
        {
            const uint16_t a = poly.vertices[j], b = poly.vertices[(j + 1) % poly.vertexCount];
            // Records the edge from the side where the index rises, chained under its lower
            // vertex. The second pass looks it up from the falling side.
            if (a < b)
            {
                edges.push_back({a, b, uint16_t(i), uint16_t(j), 0xFFFF, 0xFFFF});
                chain.push_back(head[a]);
                head[a] = uint32_t(edges.size() - 1);
            }
        }
    }
    for (size_t i = 0; i < m_Polygons.size(); ++i)
    {
        const Polygon& poly = m_Polygons[i];
        for (int j = 0; j < poly.vertexCount; ++j)
        {
            const uint16_t a = poly.vertices[j], b = poly.vertices[(j + 1) % poly.vertexCount];
            if (!(b < a))
                continue;
            for (uint32_t e = head[b]; e != 0xFFFFFFFFu; e = chain[e])
                if (edges[e].b == a)
                {
                    edges[e].otherPoly = uint16_t(i);
                    edges[e].otherEdge = uint16_t(j);
                    break;
                }
        }
    }
    for (const Edge& e : edges)
        if (e.otherPoly != 0xFFFF)
        {
            m_Polygons[e.poly].neighbours[e.edge] = uint16_t(e.otherPoly + 1);
            m_Polygons[e.otherPoly].neighbours[e.otherEdge] = uint16_t(e.poly + 1);
        }
}

// The order matters: collapsing creates repeated indices, removing those drops polygons and frees
// vertices, and adjacency needs final polygon and vertex numbers.
void DynamicMesh::Cleanup()
{
    CollapseSlivers();
    RemoveRepeatedVertices();
    RenumberVertices();
    BuildAdjacency();
}
