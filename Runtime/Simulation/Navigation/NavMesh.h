/*
 * Packs navigation polygons and off-mesh links into 64-bit refs and declares the mesh that
 * resolves them. Tile blobs enter through addTile, the query methods turn a position into polygon
 * refs, and a ref leads on to its neighbours through chained link records. Tiles, links and
 * off-mesh links sit in three pools addressed by index, so records name each other by index or
 * ref. The salt in a ref tells a reused slot from the one the ref was made for. Status codes carry
 * the outcome in their high bits and the details in their low ones.
 */
#pragma once

#include <cstddef>
#include <cstdint>

#include "Core/Math/Vector3.h"
#include "Runtime/Simulation/Navigation/NavMeshTile.h"

// A reference to a polygon, a tile or an off-mesh link; 0 is null.
// Bits 0-15 index, 16-19 type (0 polygon, 1 off-mesh link), 20-47 tile, 48-63 salt.
typedef uint64_t NavRef;
typedef uint32_t NavStatusCode;

constexpr NavStatusCode kNavSuccess = 0x40000000u;
constexpr NavStatusCode kNavFailure = 0x80000000u;
constexpr NavStatusCode kNavInProgress = 0x20000000u;
constexpr NavStatusCode kNavWrongMagic = 0x1u;
constexpr NavStatusCode kNavWrongVersion = 0x2u;
constexpr NavStatusCode kNavOutOfMemory = 0x4u;
constexpr NavStatusCode kNavInvalidParam = 0x8u;
constexpr NavStatusCode kNavBufferTooSmall = 0x10u;
constexpr NavStatusCode kNavOutOfNodes = 0x20u;
constexpr NavStatusCode kNavPartialResult = 0x40u;
// Strips the outcome bits: kNavFailure | kNavInvalidParam is 0x80000008, and masking leaves 0x8.
// Details are separate bits, so several can be set at once and each is tested with &.
constexpr NavStatusCode kNavDetailMask = 0x0FFFFFFFu;

inline bool NavStatusFailed(NavStatusCode s)
{
    return (s & kNavFailure) != 0;
}
// Not the opposite of NavStatusFailed: a status holding just kNavInProgress makes both return
// false.
inline bool NavStatusSucceeded(NavStatusCode s)
{
    return (s & kNavSuccess) != 0;
}
inline bool NavStatusInProgress(NavStatusCode s)
{
    return (s & kNavInProgress) != 0;
}

constexpr uint32_t kNavRefTypePoly = 0;
constexpr uint32_t kNavRefTypeOffMesh = 1;
inline uint32_t NavRefIndex(NavRef ref)
{
    return uint32_t(ref & 0xFFFFu);
}
inline uint32_t NavRefType(NavRef ref)
{
    return uint32_t((ref >> 16) & 0xFu);
}
// Check the type first. An off-mesh ref has zeros in these bits, so it would read as tile 0, which
// is also a real tile index.
inline uint32_t NavRefTile(NavRef ref)
{
    return uint32_t((ref >> 20) & 0xFFFFFFFu);
}
inline uint32_t NavRefSalt(NavRef ref)
{
    return uint32_t(ref >> 48);
}
// Example: salt 3, tile 5, polygon 7 gives 0x0003000000500007. Nothing is masked, so poly must
// stay below 65536 and tile below 2^28; polygon 65536 would set bit 16 and turn the result into an
// off-mesh ref. With salt 0, polygon 0 of tile 0 would equal the null ref.
inline NavRef NavPolyRef(uint32_t salt, uint32_t tile, uint32_t poly)
{
    return (NavRef(salt) << 48) | (NavRef(tile) << 20) | NavRef(poly);
}
inline NavRef NavOffMeshRef(uint32_t salt, uint32_t index)
{
    // 0x10000 is kNavRefTypeOffMesh already shifted to bit 16, so salt 2, index 9 gives
    // 0x0002000000010009. An index of 65536 or more would run into the type bits.
    return (NavRef(salt) << 48) | 0x10000u | NavRef(index);
}

struct NavMeshParams
{
    float tileSize = 0.0f;
    float walkableHeight = 0.0f;
    float walkableRadius = 0.0f;
    float walkableClimb = 0.0f;
    float cellSize = 0.0f;
};

bool sameBakeSettings(const NavMeshParams& a, const NavMeshParams& b);

// All memory of the mesh, its queries and the crowd's scratch goes through
// these; with none installed, the engine's "AI" label serves.
struct NavMemoryHooks
{
    void* (*allocate)(size_t size) = nullptr;
    void (*free)(void* block) = nullptr;
    void* (*allocateTemp)(size_t size) = nullptr;
    void (*freeTemp)(void* block) = nullptr;
    void* (*reallocate)(void* block, size_t size) = nullptr;
};
// Change hooks while no block is outstanding; otherwise a block from one allocator could be
// released by another.
void setNavMemoryHooks(const NavMemoryHooks* hooks);
void* NavAllocate(size_t size);
void NavFree(void* block);
void* NavAllocateTemp(size_t size);
void NavFreeTemp(void* block);
void* NavReallocate(void* block, size_t size);

// The largest uint32_t, which can't be below any pool capacity, so getLink turns it into a null
// pointer and a chain walk ends without a separate test.
constexpr uint32_t kNavNullLink = 0xFFFFFFFFu;
constexpr uint8_t kNavInternalSide = 0xFF;
constexpr uint32_t kNavTileOwnsData = 1;

// One slot of the tile pool. It has no initializers, so a slot in raw memory holds garbage until
// it is written, header included.
struct NavMeshTile
{
    uint32_t surfaceId;
    // Wider than the 16 bits a ref keeps: 65536 would be encoded as 0, so a salt compared with
    // NavRefSalt has to stay within 16 bits.
    uint32_t salt;
    const NavTileHeader* header; // null while the slot is free
    uint32_t* firstLink;        // per polygon, kNavNullLink for none
    const NavTilePoly* polys;
    const Vector3f* verts;
    const NavTilePolyDetail* details;
    const Vector3f* detailVerts;
    const uint16_t* detailTris;
    const NavTileBVNode* bvTree;
    unsigned char* data;
    int dataSize;
    uint32_t flags;
    int32_t next;
};

// One step from a polygon to the ref it touches, chained through next. The fields fill 16 bytes
// with no padding.
struct NavPolyLink
{
    NavRef ref;
    uint32_t next;
    uint8_t edge;
    uint8_t side;
    uint8_t bmin;
    uint8_t bmax;
};

struct NavOffMeshLinkEnd
{
    Vector3f pos;
    Vector3f landing;
    int32_t tileX;
    int32_t tileY;
    uint8_t connected;
};

struct NavOffMeshLink
{
    NavOffMeshLinkEnd ends[2]; // start, end
    float radius;
    // Compare with the -1 marker rather than testing for nonzero, because 0 is a different value
    // from "none".
    float costOverride; // -1: none
    uint8_t direction;  // bit 0: also from end to start
    uint32_t flags;
    uint8_t area;
    uint16_t linkType;
    int32_t userId;
    int32_t firstLink;
    uint32_t salt;
    int32_t next;
};

struct NavOffMeshLinkParams
{
    Vector3f start;
    Vector3f end;
    float radius = 0.0f;
    float costOverride = -1.0f;
    uint8_t direction = 0;
    uint32_t flags = 0;
    uint8_t area = 0;
    uint16_t linkType = 0;
    int32_t userId = 0;
};

// Receives up to 32 polygons of one tile at a time.
class NavQueryCallback
{
public:
    virtual ~NavQueryCallback() = default;
    // Can run several times in one query, so implementations must accumulate: 70 polygons in one
    // tile need at least three calls, such as 32, 32 and 6. The one count covers both refs and
    // polys.
    virtual void process(const NavMeshTile* tile, const NavRef* refs, const NavTilePoly* const* polys, int count) = 0;
};

// Array plus the head of its free list, where -1 means no free item. There is no destructor and a
// copy shares items, so the owner must release the array itself.
template <class T> struct NavPool
{
    int32_t freeHead = -1;
    uint32_t capacity = 0;
    T* items = nullptr;
};

class NavMesh
{
public:
    static constexpr int kLookupSize = 1024;
    static constexpr int kMaxTilesPerCell = 32;

    NavMesh();
    ~NavMesh();
    // Copying is barred because the pools and m_Lookup are raw pointers, and a memberwise copy
    // would leave two meshes holding the same arrays.
    NavMesh(const NavMesh&) = delete;
    NavMesh& operator=(const NavMesh&) = delete;

    NavStatusCode init(const NavMeshParams& params);
    const NavMeshParams& getParams() const { return m_Params; }

    // The blob must be 4-byte aligned; on failure the caller still owns it.
    NavStatusCode addTile(unsigned char* data, int dataSize, uint32_t flags, uint32_t surfaceId, NavRef* outTileRef);
    NavStatusCode removeTile(NavRef tileRef, unsigned char** outData, int* outDataSize);

    // Tiles of different surfaces can share one x, y cell, so surfaceId is needed to pick one;
    // getTilesAt collects them across surfaces.
    const NavMeshTile* getTileAt(uint32_t surfaceId, int x, int y) const;
    NavRef getTileRefAt(uint32_t surfaceId, int x, int y) const;
    int getTilesAt(int x, int y, const NavMeshTile** tiles, int maxTiles) const;
    int getNeighbourTilesAt(int x, int y, int side, const NavMeshTile** tiles, int maxTiles) const;
    const NavMeshTile* getTileByRef(NavRef ref) const;
    NavRef getTileRef(const NavMeshTile* tile) const;
    void computeTileLoc(const Vector3f& pos, int& tx, int& ty) const;
    // The mask 1023 is kLookupSize - 1, so the two must change together and the size must stay a
    // power of two. The casts make negative coordinates wrap in a defined way: (1, 0) gives 835
    // and (-1, 0) gives 189. Different cells can share a bucket, so a match still needs its
    // coordinates compared.
    static uint32_t computeTileHash(int x, int y) { return (uint32_t(x) * 0x8DA6B343u + uint32_t(y) * 0xD8163841u) & 1023u; }

    NavStatusCode getTileAndPolyByRef(NavRef ref, const NavMeshTile** tile, const NavTilePoly** poly) const;
    // Returns nothing, so it can't report a bad ref; pass one that is already known to be valid,
    // or use getTileAndPolyByRef.
    void getTileAndPolyByRefUnsafe(NavRef ref, const NavMeshTile** tile, const NavTilePoly** poly) const;
    bool isValidPolyRef(NavRef ref) const;
    const NavPolyLink* getFirstLink(NavRef ref) const;
    const NavPolyLink* getLink(uint32_t index) const { return index < m_Links.capacity ? &m_Links.items[index] : nullptr; }
    // Reads link before any check, so link must not be null. Walk a chain from getFirstLink until
    // this returns null.
    const NavPolyLink* nextLink(const NavPolyLink* link) const { return getLink(link->next); }
    uint32_t getPolyFlags(NavRef ref) const;
    uint8_t getPolyArea(NavRef ref) const;
    void getPolyFlagsAndArea(NavRef ref, uint32_t* outFlags, uint8_t* outArea) const;
    int getPolyVertsAndNeighbours(NavRef ref, Vector3f* outVerts, NavRef* outNeighbours, int maxPerEdge) const;

    NavStatusCode queryPolygons(const Vector3f& center, const Vector3f& halfExtents, NavQueryCallback& callback) const;
    void queryPolygonsInTile(const NavMeshTile* tile, const Vector3f& center, const Vector3f& halfExtents, NavQueryCallback& callback) const;
    NavRef findNearestPoly(const Vector3f& center, const Vector3f& halfExtents, Vector3f* outNearestPoint) const;

    NavRef addOffMeshLink(const NavOffMeshLinkParams& params);
    NavStatusCode removeOffMeshLink(NavRef ref);
    const NavOffMeshLink* getOffMeshLinkByRef(NavRef ref) const;
    NavStatusCode getOffMeshLinkEndPoints(NavRef fromRef, NavRef offMeshRef, Vector3f& outStart, Vector3f& outEnd) const;
    NavStatusCode setOffMeshLinkCostOverride(NavRef ref, float cost);
    NavStatusCode setOffMeshLinkFlags(NavRef ref, uint32_t flags);
    NavStatusCode getOffMeshLinkUserId(NavRef ref, int32_t* outId) const;
    int32_t firstActiveOffMeshLink() const { return m_ActiveOffMesh; }
    const NavOffMeshLink* getOffMeshLink(int32_t index) const
    {
        // The sign test comes first because -1, the empty list value of m_ActiveOffMesh, should
        // yield null. Just the range is checked, so an unused slot is returned as well.
        return index >= 0 && uint32_t(index) < m_OffMesh.capacity ? &m_OffMesh.items[index] : nullptr;
    }

    uint32_t getMeshVersion() const { return m_Version; }
    // Counts every tile and off-mesh link added, removed or changed: what a
    // result read from the mesh may be kept for while it stands.
    uint32_t getChangeCount() const { return m_Changes; }
    int getTileCount() const { return m_TileCount; }
    uint32_t getTileCapacity() const { return m_Tiles.capacity; }
    // A free slot inside the capacity is returned too; test header before using the tile.
    const NavMeshTile* getTile(uint32_t index) const { return index < m_Tiles.capacity ? &m_Tiles.items[index] : nullptr; }
    uint32_t getLinkCapacity() const { return m_Links.capacity; }

    // Height profile of one polygon edge from its detail vertices, at most maxPoints.
    int collectEdgePoints(const NavMeshTile* tile, const NavTilePoly* poly, int edge, Vector3f* out, int maxPoints) const;
    int findConnectingPolys(const Vector3f* points, int count, const NavMeshTile* tile, int side, NavRef* outRefs, float* outRanges,
                            int maxRefs) const;

private:
    void connectInternalLinks(NavMeshTile& tile);
    void connectExternalLinks(NavMeshTile* tile, const NavMeshTile* target, int side);
    void connectOffMeshLink(int32_t index);
    void removeLink(NavRef from, NavRef to);
    void bumpVersion();
    uint32_t takeLink();
    void giveLink(uint32_t index);
    NavMeshTile* tileOf(NavRef ref);
    NavOffMeshLink* offMeshOf(NavRef ref);
    // Uses the salt the slot has now and checks no bounds, so index must lie within the pool.
    NavRef offMeshRefOf(int32_t index) const { return NavOffMeshRef(m_OffMesh.items[index].salt, uint32_t(index)); }

    NavMeshParams m_Params;
    NavPool<NavMeshTile> m_Tiles;
    NavPool<NavPolyLink> m_Links;
    NavPool<NavOffMeshLink> m_OffMesh;
    int32_t* m_Lookup = nullptr;
    int32_t m_ActiveOffMesh = -1;
    // Starts at 1, so a holder that begins with 0 sees a new mesh as different.
    uint32_t m_Version = 1;
    uint32_t m_Changes = 0;
    int m_TileCount = 0;
    int32_t m_MinX, m_MinY, m_MaxX, m_MaxY;
};

// The mesh's record through the memory hooks.
NavMesh* CreateNavMesh();
// Ends a mesh made by CreateNavMesh. Plain delete would bypass the hooks its memory came from.
void DestroyNavMesh(NavMesh* mesh);
