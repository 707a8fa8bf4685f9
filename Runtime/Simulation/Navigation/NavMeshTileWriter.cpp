/*
 * Builds a complete native tile blob from convex polygons. The input is checked while the polygon
 * records are filled; then edges are matched to find neighbours, polygon boxes are quantised and
 * sorted into a tree, and the header's counts give the size to allocate. The sections are copied
 * one after another in the order the format fixes, so a change to a count or a section must be
 * made in both the header and the copying. A refused input returns null before anything is
 * allocated, and outSize is written only on success.
 */
#include "Runtime/Simulation/Navigation/NavMeshTileWriter.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Runtime/Simulation/Navigation/NavMesh.h"

namespace
{
struct WriterBox
{
    int poly;
    uint16_t bmin[3], bmax[3];
};

// Writes the subtree of items[begin, end) in depth-first order, a parent straight before its
// children. The range must not be empty. Sorting reorders the items, which is harmless because
// each box carries its polygon's index.
void BuildWriterTree(std::vector<WriterBox>& items, int begin, int end, std::vector<NavTileBVNode>& out)
{
    NavTileBVNode node{};
    if (end - begin == 1)
    {
        std::memcpy(node.bmin, items[size_t(begin)].bmin, sizeof node.bmin);
        std::memcpy(node.bmax, items[size_t(begin)].bmax, sizeof node.bmax);
        node.i = items[size_t(begin)].poly;
        out.push_back(node);
        return;
    }
    for (int a = 0; a < 3; ++a)
    {
        node.bmin[a] = 0xFFFF;
        node.bmax[a] = 0;
    }
    for (int k = begin; k < end; ++k)
        for (int a = 0; a < 3; ++a)
        {
            node.bmin[a] = std::min(node.bmin[a], items[size_t(k)].bmin[a]);
            node.bmax[a] = std::max(node.bmax[a], items[size_t(k)].bmax[a]);
        }
    // Kept as an index, not a reference, because the recursive calls push to the same vector and
    // may move its storage.
    const size_t at = out.size();
    out.push_back(node);
    int axis = 0;
    for (int a = 1; a < 3; ++a)
        if (node.bmax[a] - node.bmin[a] > node.bmax[axis] - node.bmin[axis])
            axis = a;
    // The sum of the two bounds is twice the centre, so this sorts by centre without dividing. The
    // 16-bit values are added as int and cannot overflow.
    std::sort(items.begin() + begin, items.begin() + end,
              [axis](const WriterBox& l, const WriterBox& r) { return l.bmin[axis] + l.bmax[axis] < r.bmin[axis] + r.bmax[axis]; });
    // With at least two items both halves are non-empty, so the recursion ends at single leaves;
    // three items split into one and two.
    const int mid = begin + (end - begin) / 2;
    BuildWriterTree(items, begin, mid, out);
    BuildWriterTree(items, mid, end, out);
    // Known only once both children are written: the size of the subtree, this node included. Two
    // polygons give a root of -3 followed by two leaves, so a reader that skips the root lands
    // just past them.
    out[at].i = -int32_t(out.size() - at);
}

// Compares positions, height included, so polygons that hold separate copies of a vertex can still
// be joined.
bool SameWriterPoint(const Vector3f& a, const Vector3f& b)
{
    return std::fabs(a.x - b.x) < 0.0001f && std::fabs(a.y - b.y) < 0.0001f && std::fabs(a.z - b.z) < 0.0001f;
}
} // namespace

unsigned char* WriteNavTile(const NavTileWriterInput& in, int* outSize)
{
    const size_t vertCount = in.verts.size(), polyCount = in.polys.size();
    // A neighbour is stored as its index plus 1 below the border bit 0x8000, which leaves room for
    // 0x7FFF polygons. Vertices have the full 16 bits.
    if (vertCount > 0xFFFF || polyCount > 0x7FFF)
        return nullptr;
    NavTileHeader h{};
    h.magic = kNavTileMagic;
    h.version = kNavTileVersion;
    h.x = in.x;
    h.y = in.y;
    h.reserved = in.reserved;
    h.polyCount = int32_t(polyCount);
    h.vertCount = int32_t(vertCount);
    h.detailMeshCount = int32_t(polyCount);
    h.detailVertCount = 0;
    // The tile's square comes from its grid place, not from its vertices: column 2 with a tile
    // size of 10 spans 20 to 30. Height alone is taken from the vertices, and is 0 for an empty
    // tile.
    h.bmin[0] = float(in.x) * in.tileSize;
    h.bmin[2] = float(in.y) * in.tileSize;
    h.bmax[0] = float(in.x + 1) * in.tileSize;
    h.bmax[2] = float(in.y + 1) * in.tileSize;
    h.bmin[1] = vertCount > 0 ? in.verts[0].y : 0.0f;
    h.bmax[1] = h.bmin[1];
    for (const Vector3f& v : in.verts)
    {
        h.bmin[1] = std::min(h.bmin[1], v.y);
        h.bmax[1] = std::max(h.bmax[1], v.y);
    }
    h.bvQuantFactor = in.cellSize > 0.0f ? 1.0f / in.cellSize : 1.0f;

    std::vector<NavTilePoly> polys(polyCount);
    int tris = 0;
    for (size_t i = 0; i < polyCount; ++i)
    {
        const NavTileWriterPoly& src = in.polys[i];
        // The area must be below 32 before it is used as a shift for the flags, and three corners
        // are the least the triangle fan can be made from.
        if (src.vertCount < 3 || src.vertCount > 6 || src.area >= 32)
            return nullptr;
        NavTilePoly& poly = polys[i];
        std::memset(&poly, 0, sizeof poly);
        std::memcpy(poly.verts, src.verts, sizeof poly.verts);
        poly.vertCount = src.vertCount;
        poly.area = src.area;
        poly.flags = 1u << src.area;
        tris += src.vertCount - 2;
        for (int k = 0; k < src.vertCount; ++k)
            if (src.verts[k] >= vertCount)
                return nullptr;
    }
    if (tris > 0xFFFF * 64)
        return nullptr;
    h.detailTriCount = tris;

    // Neighbours: an edge walked the other way by another polygon, else a border side.
    const float borders[4] = {h.bmax[0], h.bmax[2], h.bmin[0], h.bmin[2]};
    for (size_t i = 0; i < polyCount; ++i)
    {
        NavTilePoly& poly = polys[i];
        for (int j = 0; j < poly.vertCount; ++j)
        {
            const Vector3f& a = in.verts[poly.verts[j]];
            const Vector3f& b = in.verts[poly.verts[(j + 1) % poly.vertCount]];
            // The loop condition ends the search at the first match; the inner break leaves only
            // the corner loop. Just this polygon's side is set, and the other polygon finds the
            // link on its own turn. The cost grows with the square of the polygon count.
            for (size_t o = 0; o < polyCount && poly.neis[j] == 0; ++o)
            {
                if (o == i)
                    continue;
                const NavTilePoly& other = polys[o];
                for (int k = 0; k < other.vertCount; ++k)
                    if (SameWriterPoint(in.verts[other.verts[k]], b) &&
                        SameWriterPoint(in.verts[other.verts[(k + 1) % other.vertCount]], a))
                    {
                        poly.neis[j] = uint16_t(o + 1);
                        break;
                    }
            }
            if (poly.neis[j] != 0)
                continue;
            // Both ends must lie on the same border line. The sides come out as 0x8000 for high x,
            // 0x8002 for high z, 0x8004 for low x and 0x8006 for low z; an edge on none of them
            // stays 0, a wall.
            for (int s = 0; s < 4; ++s)
            {
                const bool xBorder = (s & 1) == 0;
                const float ca = xBorder ? a.x : a.z, cb = xBorder ? b.x : b.z;
                if (std::fabs(ca - borders[s]) < 0.01f && std::fabs(cb - borders[s]) < 0.01f)
                {
                    poly.neis[j] = uint16_t(kNavBorderEdge | (2 * s));
                    break;
                }
            }
        }
    }

    std::vector<NavTileBVNode> nodes;
    if (in.bvTree && polyCount > 0)
    {
        std::vector<WriterBox> boxes(polyCount);
        for (size_t i = 0; i < polyCount; ++i)
        {
            Vector3f lo = in.verts[polys[i].verts[0]], hi = lo;
            for (int k = 1; k < polys[i].vertCount; ++k)
            {
                lo = Min(lo, in.verts[polys[i].verts[k]]);
                hi = Max(hi, in.verts[polys[i].verts[k]]);
            }
            boxes[i].poly = int(i);
            for (int a = 0; a < 3; ++a)
            {
                const float qlo = (lo[a] - h.bmin[a]) * h.bvQuantFactor, qhi = (hi[a] - h.bmin[a]) * h.bvQuantFactor;
                // Rounding down here and up below keeps the polygon inside its quantised box: with
                // cells of 0.1, a span of 0.26 to 0.51 becomes 2 to 6. The clamp comes before the
                // cast because converting a float outside 16 bits is undefined.
                boxes[i].bmin[a] = uint16_t(std::clamp(std::floor(qlo), 0.0f, 65535.0f));
                boxes[i].bmax[a] = uint16_t(std::clamp(std::ceil(qhi), 0.0f, 65535.0f));
            }
        }
        BuildWriterTree(boxes, 0, int(polyCount), nodes);
    }
    h.bvNodeCount = int32_t(nodes.size());

    const int64_t size = NavTileDataSize(h);
    if (size > INT32_MAX)
        return nullptr;
    unsigned char* data = static_cast<unsigned char*>(NavAllocate(size_t(size)));
    if (data == nullptr)
        return nullptr;
    unsigned char* p = data;
    auto put = [&p](const void* src, size_t bytes)
    {
        // An empty vector may give a null pointer, which memcpy must not receive even for 0 bytes.
        if (bytes > 0)
            std::memcpy(p, src, bytes);
        p += bytes;
    };
    put(&h, sizeof h);
    for (const Vector3f& v : in.verts)
        put(&v.x, 12);
    put(polys.data(), sizeof(NavTilePoly) * polyCount);
    uint32_t triBase = 0;
    for (size_t i = 0; i < polyCount; ++i)
    {
        // No detail vertices are written, and triBase runs on from polygon to polygon: a quad
        // followed by a triangle gives bases 0 and 2.
        const NavTilePolyDetail detail = {0, triBase, 0, uint16_t(polys[i].vertCount - 2)};
        put(&detail, sizeof detail);
        triBase += detail.triCount;
    }
    for (size_t i = 0; i < polyCount; ++i)
    {
        const int n = polys[i].vertCount;
        // Fans out from corner 0. A quad gives (0,1,2) with flags 5 and (0,2,3) with flags 20,
        // since their shared diagonal is not on the outline; a lone triangle has all three edges
        // marked, 21.
        for (int k = 1; k + 1 < n; ++k)
        {
            // Lower bit of a pair: the edge lies on the polygon's outline.
            const uint16_t flags = uint16_t((k == 1 ? 1 : 0) | (1 << 2) | (k + 2 == n ? 1 << 4 : 0));
            const uint16_t tri[4] = {0, uint16_t(k), uint16_t(k + 1), flags};
            put(tri, sizeof tri);
        }
    }
    put(nodes.data(), sizeof(NavTileBVNode) * nodes.size());
    *outSize = int(size);
    return data;
}
