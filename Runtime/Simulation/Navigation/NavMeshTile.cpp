/*
 * Byte-swaps and checks the tile blobs that the mesh reads in place. The byte size that the
 * header's counts give is the common test: the data swap and the contents check both refuse a blob
 * whose length differs from it, and only then walk its sections. A byte-reversed blob needs its
 * header swapped first, because the data swap reads its counts from a native header; turning a
 * native blob into the other order takes the two calls the other way round. The contents check
 * comes last, on native data.
 */
#include "Runtime/Simulation/Navigation/NavMeshTile.h"

#include <cmath>
#include <cstring>

namespace
{
void SwapTile16(unsigned char* p)
{
    std::swap(p[0], p[1]);
}

void SwapTile32(unsigned char* p)
{
    std::swap(p[0], p[3]);
    std::swap(p[1], p[2]);
}

uint32_t ReadTileWord(const unsigned char* p)
{
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

std::string TileRecordText(const char* what, int64_t index, const char* problem)
{
    return std::string(what) + " " + std::to_string(index) + " " + problem;
}
} // namespace

// Sums in 64 bits, so that large counts cannot wrap into a size that seems to match. Four
// vertices, one polygon with its detail, two detail triangles and one node give 72 + 48 + 32 + 12
// + 16 + 16 = 196 bytes. Negative counts are refused first, since one could cancel out another
// section.
int64_t NavTileDataSize(const NavTileHeader& h)
{
    if (h.polyCount < 0 || h.vertCount < 0 || h.detailMeshCount < 0 || h.detailVertCount < 0 || h.detailTriCount < 0 || h.bvNodeCount < 0)
        return -1;
    return int64_t(sizeof(NavTileHeader)) + 12 * int64_t(h.vertCount) + int64_t(sizeof(NavTilePoly)) * h.polyCount +
           int64_t(sizeof(NavTilePolyDetail)) * h.detailMeshCount + 12 * int64_t(h.detailVertCount) + 8 * int64_t(h.detailTriCount) +
           int64_t(sizeof(NavTileBVNode)) * h.bvNodeCount;
}

// The caller must provide a full 72-byte header, as no size is passed in. Each field is four bytes
// wide, so one loop swaps them all, and a second call undoes the first.
bool NavMeshHeaderSwapEndian(unsigned char* data)
{
    const uint32_t magic = ReadTileWord(data);
    const uint32_t version = ReadTileWord(data + 4);
    const bool native = magic == kNavTileMagic && version == uint32_t(kNavTileVersion);
    // These are the native magic and the version 16 (0x00000010) with their bytes reversed. Both
    // words must agree on the order; a mixed pair is refused and nothing is changed.
    const bool reversed = magic == 0x56414E44u && version == 0x10000000u;
    if (!native && !reversed)
        return false;
    for (size_t offset = 0; offset < sizeof(NavTileHeader); offset += 4)
        SwapTile32(data + offset);
    return true;
}

// Reads a whole header before it looks at dataSize, so the buffer must hold at least that much.
// The header itself stays as it is.
bool NavMeshDataSwapEndian(unsigned char* data, int dataSize)
{
    NavTileHeader header;
    std::memcpy(&header, data, sizeof header);
    if (header.magic != kNavTileMagic || header.version != kNavTileVersion)
        return false;
    if (NavTileDataSize(header) != int64_t(dataSize))
        return false;
    unsigned char* p = data + sizeof(NavTileHeader);
    for (int i = 0; i < header.vertCount * 3; ++i, p += 4)
        SwapTile32(p);
    for (int i = 0; i < header.polyCount; ++i, p += sizeof(NavTilePoly))
    {
        for (int k = 0; k < 2 * kNavMaxPolyVerts; ++k)
            SwapTile16(p + 2 * k);
        // The flags follow two arrays of six 16-bit values, 24 bytes in. The vertex count and area
        // after them are single bytes and have no order to swap.
        SwapTile32(p + 24);
    }
    for (int i = 0; i < header.detailMeshCount; ++i, p += sizeof(NavTilePolyDetail))
    {
        SwapTile32(p);
        SwapTile32(p + 4);
        SwapTile16(p + 8);
        SwapTile16(p + 10);
    }
    for (int i = 0; i < header.detailVertCount * 3; ++i, p += 4)
        SwapTile32(p);
    for (int i = 0; i < header.detailTriCount * 4; ++i, p += 2)
        SwapTile16(p);
    for (int i = 0; i < header.bvNodeCount; ++i, p += sizeof(NavTileBVNode))
    {
        for (int k = 0; k < 6; ++k)
            SwapTile16(p + 2 * k);
        SwapTile32(p + 12);
    }
    return true;
}

// Checks run from the outside in: the header, then the section sizes, then each record, so later
// loops can index without further bounds checks. `reason` may be null and is left alone on
// success.
bool NavTileContentsAreValid(const unsigned char* data, int dataSize, std::string* reason)
{
    auto fail = [&](std::string text)
    {
        if (reason != nullptr)
            *reason = std::move(text);
        return false;
    };
    if (data == nullptr || dataSize < int(sizeof(NavTileHeader)))
        return fail("the blob is shorter than its header");
    NavTileHeader h;
    std::memcpy(&h, data, sizeof h);
    if (h.magic != kNavTileMagic)
        return fail("the blob has a wrong magic");
    if (h.version != kNavTileVersion)
        return fail("the blob has a wrong version");
    // Also catches negative counts, whose size of -1 can never equal a length that has passed the
    // header check.
    if (NavTileDataSize(h) != int64_t(dataSize))
        return fail("the blob's size does not match its counts");
    // The polygon loop below reads details[i] with the polygon's own index.
    if (h.detailMeshCount != h.polyCount)
        return fail("the blob has " + std::to_string(h.detailMeshCount) + " polygon details for " + std::to_string(h.polyCount) +
                    " polygons");
    // Positions find tiles only within this reach (and neighbours sit one beyond).
    if (h.x < -16777216 || h.x > 16777216 || h.y < -16777216 || h.y > 16777216)
        return fail("the blob's tile column or row lies beyond the grid");
    if (h.vertCount > 0xFFFF || h.polyCount > 0xFFFF)
        return fail("the blob has more vertices or polygons than 16-bit indices reach");
    for (int a = 0; a < 3; ++a)
        if (!std::isfinite(h.bmin[a]) || !std::isfinite(h.bmax[a]) || h.bmin[a] > h.bmax[a])
            return fail("the blob's bounds are not a box");
    if (!std::isfinite(h.bvQuantFactor) || h.bvQuantFactor < 0.0f)
        return fail("the blob's bounding-volume factor is not a number of 0 or more");

    // The sections lie in the order the size was summed, and the matching size keeps each pointer
    // within the blob.
    const unsigned char* p = data + sizeof(NavTileHeader);
    const float* verts = reinterpret_cast<const float*>(p);
    p += 12 * size_t(h.vertCount);
    const NavTilePoly* polys = reinterpret_cast<const NavTilePoly*>(p);
    p += sizeof(NavTilePoly) * size_t(h.polyCount);
    const NavTilePolyDetail* details = reinterpret_cast<const NavTilePolyDetail*>(p);
    p += sizeof(NavTilePolyDetail) * size_t(h.detailMeshCount);
    const float* detailVerts = reinterpret_cast<const float*>(p);
    p += 12 * size_t(h.detailVertCount);
    const uint16_t* detailTris = reinterpret_cast<const uint16_t*>(p);
    p += 8 * size_t(h.detailTriCount);
    const NavTileBVNode* nodes = reinterpret_cast<const NavTileBVNode*>(p);

    for (int i = 0; i < 3 * h.vertCount; ++i)
        if (!std::isfinite(verts[i]))
            return fail(TileRecordText("vertex", i / 3, "is not finite"));
    for (int i = 0; i < 3 * h.detailVertCount; ++i)
        if (!std::isfinite(detailVerts[i]))
            return fail(TileRecordText("detail vertex", i / 3, "is not finite"));
    for (int i = 0; i < h.polyCount; ++i)
    {
        const NavTilePoly& poly = polys[i];
        // Must come before the corner loop, which would otherwise read past the six entries of
        // verts and neis.
        if (poly.vertCount < 3 || poly.vertCount > kNavMaxPolyVerts)
            return fail(TileRecordText("polygon", i, "has a vertex count outside 3 to 6"));
        if (poly.area >= 32)
            return fail(TileRecordText("polygon", i, "has an area outside 0 to 31"));
        for (int k = 0; k < poly.vertCount; ++k)
        {
            if (poly.verts[k] >= h.vertCount)
                return fail(TileRecordText("polygon", i, "names a vertex past the tile's vertices"));
            const uint16_t code = poly.neis[k];
            if ((code & kNavBorderEdge) != 0)
            {
                // The low byte must be even and the bits between it and the border flag clear:
                // 0x8004 passes, 0x8003 and 0x8104 do not.
                const unsigned side = code & 0xFF;
                if ((code & 0x7F00) != 0 || (side & 1) != 0)
                    return fail(TileRecordText("polygon", i, "has a border edge of no straight side"));
            }
            else if (code != 0 && code > h.polyCount)
                return fail(TileRecordText("polygon", i, "names a neighbour past the tile's polygons"));
        }
        const NavTilePolyDetail& detail = details[i];
        // Widened to 64 bits so that a base near the top of 32 bits cannot wrap round to a small
        // sum.
        if (uint64_t(detail.vertBase) + detail.vertCount > uint64_t(h.detailVertCount) ||
            uint64_t(detail.triBase) + detail.triCount > uint64_t(h.detailTriCount))
            return fail(TileRecordText("polygon detail", i, "reaches past the detail vertices or triangles"));
        // A detail triangle may name the polygon's own corners as well as its detail vertices: a
        // quad with two detail vertices allows indices 0 to 5. The fourth value of a triangle is
        // not an index and is not checked.
        const unsigned corners = unsigned(poly.vertCount) + detail.vertCount;
        for (unsigned t = 0; t < detail.triCount; ++t)
        {
            const uint16_t* tri = detailTris + 4 * (size_t(detail.triBase) + t);
            if (tri[0] >= corners || tri[1] >= corners || tri[2] >= corners)
                return fail(TileRecordText("polygon detail", i, "has a triangle naming a vertex it does not have"));
        }
    }
    for (int n = 0; n < h.bvNodeCount; ++n)
    {
        const NavTileBVNode& node = nodes[n];
        if (node.i >= 0 && node.i >= h.polyCount)
            return fail(TileRecordText("bounding-volume node", n, "names a polygon past the tile's polygons"));
        // A skip may land exactly on the end but not beyond it: in a tree of 5 nodes, node 2 may
        // hold -3 but not -4. INT32_MIN is refused by itself because its negation does not fit in
        // 32 bits.
        if (node.i < 0 && (node.i == INT32_MIN || int64_t(n) - node.i > h.bvNodeCount))
            return fail(TileRecordText("bounding-volume node", n, "skips past the end of the tree"));
    }
    return true;
}
