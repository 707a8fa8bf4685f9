/*
 * Declares a navigation mesh built of tiles of polygons, joined by links, with off-mesh links as
 * extra connections. Tiles, links and off-mesh links sit in three pools addressed by index, and
 * callers hold 64-bit refs that pack an index with a type and a salt. Tile blobs enter through
 * addTile; position queries then yield polygon refs, and those refs lead on to links, flags, areas
 * and neighbours. Status codes keep the outcome in their high bits and the details in their low
 * ones.
 */
#pragma once

#include <cstddef>
#include <cstdint>

#include "Runtime/Math/Vector3.h"
#include "Runtime/Navigation/NavMeshTile.h"

// A reference to a polygon, a tile or an off-mesh link; 0 is null.
// Bits 0-15 index, 16-19 type (0 polygon, 1 off-mesh link), 20-47 tile, 48-63 salt.
typedef uint64_t dtNavRef;
// The outcome sits in bits 29 to 31 and the details under kNavDetailMask, so one value carries
// both: 0x80000008 is a failure with kNavInvalidParam as its detail.
typedef uint32_t dtStatusCode;

constexpr dtStatusCode kNavSuccess = 0x40000000u;
constexpr dtStatusCode kNavFailure = 0x80000000u;
constexpr dtStatusCode kNavInProgress = 0x20000000u;
constexpr dtStatusCode kNavWrongMagic = 0x1u;
constexpr dtStatusCode kNavWrongVersion = 0x2u;
constexpr dtStatusCode kNavOutOfMemory = 0x4u;
constexpr dtStatusCode kNavInvalidParam = 0x8u;
constexpr dtStatusCode kNavBufferTooSmall = 0x10u;
constexpr dtStatusCode kNavOutOfNodes = 0x20u;
constexpr dtStatusCode kNavPartialResult = 0x40u;
constexpr dtStatusCode kNavDetailMask = 0x0FFFFFFFu;

inline bool NavStatusFailed(dtStatusCode s)
{
    return (s & kNavFailure) != 0;
}
// Not the opposite of NavStatusFailed: a status of kNavInProgress alone gives false for both, so a
// caller waiting on a result has to test that state too.
inline bool NavStatusSucceeded(dtStatusCode s)
{
    return (s & kNavSuccess) != 0;
}
inline bool NavStatusInProgress(dtStatusCode s)
{
    return (s & kNavInProgress) != 0;
}

constexpr uint32_t kNavRefTypePoly = 0;
constexpr uint32_t kNavRefTypeOffMesh = 1;
// Unpacks without looking at the type: the same 16 bits number a polygon within its tile or an
// off-mesh link slot, so check NavRefType first when the ref may be either.
inline uint32_t NavRefIndex(dtNavRef ref)
{
    return uint32_t(ref & 0xFFFFu);
}
inline uint32_t NavRefType(dtNavRef ref)
{
    return uint32_t((ref >> 16) & 0xFu);
}
inline uint32_t NavRefTile(dtNavRef ref)
{
    return uint32_t((ref >> 20) & 0xFFFFFFFu);
}
inline uint32_t NavRefSalt(dtNavRef ref)
{
    return uint32_t(ref >> 48);
}
// The parts are joined without masking, so poly must stay below 65536 and tile below 2^28, or they
// run into the neighbouring fields. The shift keeps only the low 16 bits of the salt. Type 0 needs
// no bits of its own: salt 1, tile 2, poly 3 gives 0x0001000000200003.
inline dtNavRef NavPolyRef(uint32_t salt, uint32_t tile, uint32_t poly)
{
    return (dtNavRef(salt) << 48) | (dtNavRef(tile) << 20) | dtNavRef(poly);
}
// The 0x10000 is kNavRefTypeOffMesh moved to bit 16, and the tile bits stay 0. Salt 1 and index 5
// give 0x0001000000010005. An index above 65535 would spill into the type.
inline dtNavRef NavOffMeshRef(uint32_t salt, uint32_t index)
{
    return (dtNavRef(salt) << 48) | 0x10000u | dtNavRef(index);
}

// The baker reads these as world units: tileSize is the edge of a square tile in x and z,
// walkableRadius widens obstacles, and climb and height decide which boxes block a surface. A
// cellSize of 0 or less makes the baker use tileSize / 256.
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
void setNavMemoryHooks(const NavMemoryHooks* hooks);
void* NavAllocate(size_t size);
void NavFree(void* block);
void* NavAllocateTemp(size_t size);
void NavFreeTemp(void* block);
void* NavReallocate(void* block, size_t size);

// The largest uint32_t can never be below a pool's capacity, so getLink turns it into null without
// a special case.
constexpr uint32_t kNavNullLink = 0xFFFFFFFFu;
constexpr uint8_t kNavInternalSide = 0xFF;
constexpr uint32_t kNavTileOwnsData = 1;

struct dtMeshTile
{
    uint32_t surfaceId;
    uint32_t salt;
    const dtTileHeader* header; // null while the slot is free
    uint32_t* firstLink;        // per polygon, kNavNullLink for none
    const dtTilePoly* polys;
    const Vector3f* verts;
    const dtTilePolyDetail* details;
    const Vector3f* detailVerts;
    const uint16_t* detailTris;
    const dtTileBVNode* bvTree;
    unsigned char* data;
    int dataSize;
    uint32_t flags;
    int32_t next;
};

// One entry of a singly linked chain. The next field is an index into the link pool and not a
// pointer, so follow it through nextLink or getLink.
struct dtPolyLink
{
    dtNavRef ref;
    uint32_t next;
    uint8_t edge;
    uint8_t side;
    uint8_t bmin;
    uint8_t bmax;
};

struct dtOffMeshLinkEnd
{
    Vector3f pos;
    Vector3f landing;
    int32_t tileX;
    int32_t tileY;
    uint8_t connected;
};

struct dtOffMeshLink
{
    dtOffMeshLinkEnd ends[2]; // start, end
    float radius;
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

// Left at their defaults, the fields describe a link usable from start to end only, since bit 0 of
// direction is clear, and without a cost override.
struct dtOffMeshLinkParams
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
class dtQueryCallback
{
public:
    virtual ~dtQueryCallback() = default;
    // A query that meets several tiles, or more than 32 polygons in one, calls this repeatedly, so
    // an implementation has to gather its result across calls and not treat one call as the whole
    // answer.
    virtual void process(const dtMeshTile* tile, const dtNavRef* refs, const dtTilePoly* const* polys, int count) = 0;
};

// An empty pool has capacity 0 and null items, so the index checks in the mesh's getters refuse
// every index before items is touched.
template <class T> struct NavPool
{
    int32_t freeHead = -1;
    uint32_t capacity = 0;
    T* items = nullptr;
};

class dtNavMesh
{
public:
    static constexpr int kLookupSize = 1024;
    static constexpr int kMaxTilesPerCell = 32;

    dtNavMesh();
    ~dtNavMesh();
    // The pools and the lookup table are raw pointers, so a member-wise copy would share them
    // between two meshes.
    dtNavMesh(const dtNavMesh&) = delete;
    dtNavMesh& operator=(const dtNavMesh&) = delete;

    dtStatusCode init(const NavMeshParams& params);
    const NavMeshParams& getParams() const { return m_Params; }

    // The blob must be 4-byte aligned; on failure the caller still owns it.
    dtStatusCode addTile(unsigned char* data, int dataSize, uint32_t flags, uint32_t surfaceId, dtNavRef* outTileRef);
    dtStatusCode removeTile(dtNavRef tileRef, unsigned char** outData, int* outDataSize);

    const dtMeshTile* getTileAt(uint32_t surfaceId, int x, int y) const;
    dtNavRef getTileRefAt(uint32_t surfaceId, int x, int y) const;
    int getTilesAt(int x, int y, const dtMeshTile** tiles, int maxTiles) const;
    int getNeighbourTilesAt(int x, int y, int side, const dtMeshTile** tiles, int maxTiles) const;
    const dtMeshTile* getTileByRef(dtNavRef ref) const;
    dtNavRef getTileRef(const dtMeshTile* tile) const;
    void computeTileLoc(const Vector3f& pos, int& tx, int& ty) const;
    // The mask 1023 is kLookupSize - 1, so the two must change together to keep the bucket inside
    // the table. Unsigned arithmetic makes negative coordinates wrap in a defined way: (1, 0)
    // lands in bucket 835 and (-1, 0) in 189. The surface id takes no part, so tiles of different
    // surfaces at one cell share a bucket.
    static uint32_t computeTileHash(int x, int y) { return (uint32_t(x) * 0x8DA6B343u + uint32_t(y) * 0xD8163841u) & 1023u; }

    dtStatusCode getTileAndPolyByRef(dtNavRef ref, const dtMeshTile** tile, const dtTilePoly** poly) const;
    void getTileAndPolyByRefUnsafe(dtNavRef ref, const dtMeshTile** tile, const dtTilePoly** poly) const;
    bool isValidPolyRef(dtNavRef ref) const;
    const dtPolyLink* getFirstLink(dtNavRef ref) const;
    const dtPolyLink* getLink(uint32_t index) const { return index < m_Links.capacity ? &m_Links.items[index] : nullptr; }
    // The link must not be null, as its next field is read first. The result is null at the end of
    // the chain, which is the usual stop condition for a loop that began with getFirstLink.
    const dtPolyLink* nextLink(const dtPolyLink* link) const { return getLink(link->next); }
    uint32_t getPolyFlags(dtNavRef ref) const;
    uint8_t getPolyArea(dtNavRef ref) const;
    void getPolyFlagsAndArea(dtNavRef ref, uint32_t* outFlags, uint8_t* outArea) const;
    int getPolyVertsAndNeighbours(dtNavRef ref, Vector3f* outVerts, dtNavRef* outNeighbours, int maxPerEdge) const;

    dtStatusCode queryPolygons(const Vector3f& center, const Vector3f& halfExtents, dtQueryCallback& callback) const;
    void queryPolygonsInTile(const dtMeshTile* tile, const Vector3f& center, const Vector3f& halfExtents, dtQueryCallback& callback) const;
    dtNavRef findNearestPoly(const Vector3f& center, const Vector3f& halfExtents, Vector3f* outNearestPoint) const;

    dtNavRef addOffMeshLink(const dtOffMeshLinkParams& params);
    dtStatusCode removeOffMeshLink(dtNavRef ref);
    const dtOffMeshLink* getOffMeshLinkByRef(dtNavRef ref) const;
    dtStatusCode getOffMeshLinkEndPoints(dtNavRef fromRef, dtNavRef offMeshRef, Vector3f& outStart, Vector3f& outEnd) const;
    dtStatusCode setOffMeshLinkCostOverride(dtNavRef ref, float cost);
    dtStatusCode setOffMeshLinkFlags(dtNavRef ref, uint32_t flags);
    dtStatusCode getOffMeshLinkUserId(dtNavRef ref, int32_t* outId) const;
    // The value is -1 when no link is active; getOffMeshLink answers null for it, so a walk over
    // an empty list stops at once.
    int32_t firstActiveOffMeshLink() const { return m_ActiveOffMesh; }
    const dtOffMeshLink* getOffMeshLink(int32_t index) const
    {
        return index >= 0 && uint32_t(index) < m_OffMesh.capacity ? &m_OffMesh.items[index] : nullptr;
    }

    uint32_t getMeshVersion() const { return m_Version; }
    int getTileCount() const { return m_TileCount; }
    uint32_t getTileCapacity() const { return m_Tiles.capacity; }
    // Checks only the range. A free slot comes back as a valid pointer with a null header, so a
    // loop up to getTileCapacity has to test the header before reading the tile.
    const dtMeshTile* getTile(uint32_t index) const { return index < m_Tiles.capacity ? &m_Tiles.items[index] : nullptr; }
    uint32_t getLinkCapacity() const { return m_Links.capacity; }

    // Height profile of one polygon edge from its detail vertices, at most maxPoints.
    int collectEdgePoints(const dtMeshTile* tile, const dtTilePoly* poly, int edge, Vector3f* out, int maxPoints) const;
    int findConnectingPolys(const Vector3f* points, int count, const dtMeshTile* tile, int side, dtNavRef* outRefs, float* outRanges,
                            int maxRefs) const;

private:
    void connectInternalLinks(dtMeshTile& tile);
    void connectExternalLinks(dtMeshTile* tile, const dtMeshTile* target, int side);
    void connectOffMeshLink(int32_t index);
    void removeLink(dtNavRef from, dtNavRef to);
    void bumpVersion();
    uint32_t takeLink();
    void giveLink(uint32_t index);
    dtMeshTile* tileOf(dtNavRef ref);
    dtOffMeshLink* offMeshOf(dtNavRef ref);
    // Does no range check, so the index must already be known to lie in the pool. The salt is read
    // from the slot at the time of the call.
    dtNavRef offMeshRefOf(int32_t index) const { return NavOffMeshRef(m_OffMesh.items[index].salt, uint32_t(index)); }

    NavMeshParams m_Params;
    NavPool<dtMeshTile> m_Tiles;
    NavPool<dtPolyLink> m_Links;
    NavPool<dtOffMeshLink> m_OffMesh;
    int32_t* m_Lookup = nullptr;
    int32_t m_ActiveOffMesh = -1;
    uint32_t m_Version = 1;
    int m_TileCount = 0;
    int32_t m_MinX, m_MinY, m_MaxX, m_MaxY;
};

// The mesh's record through the memory hooks.
dtNavMesh* CreateNavMesh();
// The record's memory comes from the hooks, so a mesh made by CreateNavMesh ends here and not with
// a plain delete.
void DestroyNavMesh(dtNavMesh* mesh);
