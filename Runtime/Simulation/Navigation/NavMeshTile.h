#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// The tile blob: one contiguous block per tile, read in place (4-byte
// aligned), in the byte order of the machine that uses it. The header is
// followed, without padding, by the vertices, polygons, polygon details,
// detail vertices, detail triangles and bounding-volume nodes.

constexpr uint32_t kNavTileMagic = 0x444E4156u; // 'D' 'N' 'A' 'V' from the top byte down
constexpr int32_t kNavTileVersion = 16;
constexpr int kNavMaxPolyVerts = 6;
constexpr uint16_t kNavBorderEdge = 0x8000;

struct NavTileHeader
{
    uint32_t magic;
    int32_t version;
    int32_t x;
    int32_t y; // along world z
    uint32_t reserved;
    int32_t polyCount;
    int32_t vertCount;
    int32_t detailMeshCount;
    int32_t detailVertCount;
    int32_t detailTriCount;
    int32_t bvNodeCount;
    float bmin[3];
    float bmax[3];
    float bvQuantFactor;
};
static_assert(sizeof(NavTileHeader) == 72);

struct NavTilePoly
{
    uint16_t verts[kNavMaxPolyVerts];
    // 0 wall, 1..0x7FFF polygon (code - 1) of the tile, 0x8000 | side on the tile border.
    uint16_t neis[kNavMaxPolyVerts];
    uint32_t flags;
    uint8_t vertCount;
    uint8_t area;
    uint8_t unused[2];
};
static_assert(sizeof(NavTilePoly) == 32);

struct NavTilePolyDetail
{
    uint32_t vertBase;
    uint32_t triBase;
    uint16_t vertCount;
    uint16_t triCount;
};
static_assert(sizeof(NavTilePolyDetail) == 12);

struct NavTileBVNode
{
    uint16_t bmin[3];
    uint16_t bmax[3];
    int32_t i; // >= 0: leaf of polygon i; < 0: -i nodes to skip past the subtree
};
static_assert(sizeof(NavTileBVNode) == 16);

// The byte size the header's counts give; -1 when a count is negative.
int64_t NavTileDataSize(const NavTileHeader& header);

// Byte-swaps the header in place when it is native or exactly byte-reversed.
bool NavMeshHeaderSwapEndian(unsigned char* data);
// Byte-swaps everything after a native header; false, untouched, when the
// size differs from what the counts give.
bool NavMeshDataSwapEndian(unsigned char* data, int dataSize);

// Everything inside a native blob of the right size: polygon vertex counts,
// vertex and neighbour indices, border sides, areas, detail ranges and
// triangle indices, bounding-volume leaves and skips, and finite bounds. On
// false, `reason` says what is wrong (names the first bad record).
bool NavTileContentsAreValid(const unsigned char* data, int dataSize, std::string* reason);
