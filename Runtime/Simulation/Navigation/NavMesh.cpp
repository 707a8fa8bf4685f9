/*
 * Stores navigation tiles and off-mesh links, and the graph of links between their polygons.
 * Tiles, links and off-mesh links live in growable pools with index-based free lists, and a salt
 * in each reference exposes a reused tile or off-mesh slot. After init, addTile validates a data
 * blob, points into it, and connects its polygons to each other, to neighbouring tiles and to
 * waiting off-mesh links; removeTile undoes this from both sides. Spatial queries go from a box to
 * grid cells, then to tiles and polygons, which they hand to a callback in batches.
 */
#include "Runtime/Simulation/Navigation/NavMesh.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <new>

#include "Core/Allocator/MemoryManager.h"
#include "Runtime/Simulation/Navigation/NavGeometry.h"

namespace
{
NavMemoryHooks s_NavMemoryHooks;

// Grows by doubling (4 from empty); new slots are chained in index order.
template <class T, class Init> int32_t TakePoolSlot(NavPool<T>& pool, uint32_t maxCapacity, Init init)
{
    // The pool grows when its free list is empty, and growing may move the items. Pointers and
    // references into a pool are therefore stale after a call that takes a slot from it, which is
    // why callers take the index first and look the item up afterwards.
    if (pool.freeHead < 0)
    {
        const uint32_t old = pool.capacity;
        const uint32_t grown = old == 0 ? 4 : old * 2;
        // The second test catches the doubling wrapping round in 32 bits. On failure the pool is
        // left as it was.
        if (grown > maxCapacity || grown <= old)
            return -1;
        T* items = static_cast<T*>(NavReallocate(pool.items, sizeof(T) * size_t(grown)));
        if (items == nullptr)
            return -1;
        pool.items = items;
        pool.capacity = grown;
        for (uint32_t i = old; i < grown; ++i)
        {
            std::memset(static_cast<void*>(&items[i]), 0, sizeof(T));
            init(items[i]);
            // Growing from 4 to 8 chains 4, 5, 6, 7 and ends with -1, so slots are handed out in
            // ascending order. For an unsigned next, -1 becomes the largest value and converts
            // back to -1 in freeHead.
            items[i].next = i + 1 < grown ? decltype(items[i].next)(i + 1) : decltype(items[i].next)(-1);
        }
        pool.freeHead = int32_t(old);
    }
    const int32_t index = pool.freeHead;
    pool.freeHead = int32_t(pool.items[index].next);
    pool.items[index].next = 0;
    return index;
}

template <class T> void GivePoolSlot(NavPool<T>& pool, int32_t index)
{
    // Last in, first out: the slot given back here is the next one taken. Its next field is
    // overwritten, so the item must already be off any other list that uses that field.
    pool.items[index].next = decltype(pool.items[index].next)(pool.freeHead);
    pool.freeHead = index;
}

uint32_t NextNavSalt(uint32_t salt)
{
    // Salts cycle through 1 to 0xFFFF: 0xFFFF is followed by 1. Skipping 0 keeps a live slot
    // distinguishable from a zeroed one.
    salt = (salt + 1) & 0xFFFFu;
    return salt == 0 ? 1 : salt;
}

const Vector3f& DetailVertex(const NavMeshTile& tile, const NavTilePoly& poly, const NavTilePolyDetail& detail, unsigned v)
{
    // Detail triangles index the polygon's own corners first and its extra vertices after them.
    // With 4 corners, index 3 is a corner and index 5 is detailVerts[vertBase + 1].
    return v < poly.vertCount ? tile.verts[poly.verts[v]] : tile.detailVerts[detail.vertBase + (v - poly.vertCount)];
}

struct SlabPoint
{
    // A point of a border edge seen side-on: u runs along the tile border, y is the height.
    float u, y;
};

int ToSlabPoints(const Vector3f* points, int count, int side, SlabPoint* out)
{
    // Sides 0 and 4 face along x, so their borders run along z; sides 2 and 6 are the reverse. The
    // diagonal sides have no border line: their points collapse to zero and can never overlap.
    const bool alongZ = side == 0 || side == 4;
    const bool alongX = side == 2 || side == 6;
    if (!alongZ && !alongX)
    {
        for (int i = 0; i < count; ++i)
            out[i] = {0.0f, 0.0f};
        return count;
    }
    auto u = [&](const Vector3f& p) { return alongZ ? p.z : p.x; };
    // Two facing edges run in opposite directions, so both are put in ascending u before they are
    // compared.
    const bool forward = u(points[0]) < u(points[count - 1]);
    for (int i = 0; i < count; ++i)
    {
        const Vector3f& p = points[forward ? i : count - 1 - i];
        out[i] = {u(p), p.y};
    }
    return count;
}

float SlabHeightAt(const SlabPoint& a, const SlabPoint& b, float u)
{
    const float du = b.u - a.u;
    // A vertical step has no width in u, so its first height is used instead of dividing by zero.
    return du != 0.0f ? a.y + (u - a.u) * (b.y - a.y) / du : a.y;
}

// The nearest point of a polygon's detail triangles over the whole mesh.
class NearestQuery final : public NavQueryCallback
{
public:
    explicit NearestQuery(const Vector3f& center) : m_Center(center) {}
    void process(const NavMeshTile* tile, const NavRef* refs, const NavTilePoly* const* polys, int count) override
    {
        for (int i = 0; i < count; ++i)
        {
            const NavTilePoly& poly = *polys[i];
            // Details run parallel to polygons, so the polygon's offset in the tile also finds its
            // detail record.
            const NavTilePolyDetail& detail = tile->details[polys[i] - tile->polys];
            for (unsigned t = 0; t < detail.triCount; ++t)
            {
                const uint16_t* tri = tile->detailTris + 4 * (size_t(detail.triBase) + t);
                const Vector3f p =
                    closestPtPointTriangle(m_Center, DetailVertex(*tile, poly, detail, tri[0]), DetailVertex(*tile, poly, detail, tri[1]),
                                           DetailVertex(*tile, poly, detail, tri[2]));
                const float d = SqrMagnitude(p - m_Center);
                // The strict comparison keeps the first of equally near points. The distance
                // carries over from batch to batch and from tile to tile.
                if (d < m_Distance)
                {
                    m_Distance = d;
                    m_Ref = refs[i];
                    m_Point = p;
                }
            }
        }
    }
    NavRef ref() const { return m_Ref; }
    const Vector3f& point() const { return m_Point; }

private:
    Vector3f m_Center;
    NavRef m_Ref = 0;
    Vector3f m_Point;
    float m_Distance = FLT_MAX;
};
} // namespace

bool sameBakeSettings(const NavMeshParams& a, const NavMeshParams& b)
{
    // Compares tile size and agent dimensions with a small absolute tolerance; the cell size is
    // not part of the comparison.
    const float eps = 0.00001f;
    return std::fabs(a.tileSize - b.tileSize) <= eps && std::fabs(a.walkableHeight - b.walkableHeight) <= eps &&
           std::fabs(a.walkableRadius - b.walkableRadius) <= eps && std::fabs(a.walkableClimb - b.walkableClimb) <= eps;
}

void setNavMemoryHooks(const NavMemoryHooks* hooks)
{
    // The hooks are shared by all meshes, and null restores the defaults. A block is freed through
    // whichever hooks are set at that time, so they must not change while blocks from the earlier
    // ones are still in use.
    s_NavMemoryHooks = hooks != nullptr ? *hooks : NavMemoryHooks();
}

void* NavAllocate(size_t size)
{
    return s_NavMemoryHooks.allocate != nullptr ? s_NavMemoryHooks.allocate(size) : VELKO_MALLOC_NULL(kMemAI, size);
}
void NavFree(void* block)
{
    if (s_NavMemoryHooks.free != nullptr)
        s_NavMemoryHooks.free(block);
    else if (block != nullptr)
        VELKO_FREE(kMemAI, block);
}
void* NavAllocateTemp(size_t size)
{
    return s_NavMemoryHooks.allocateTemp != nullptr ? s_NavMemoryHooks.allocateTemp(size) : VELKO_MALLOC_NULL(kMemTempAlloc, size);
}
void NavFreeTemp(void* block)
{
    if (s_NavMemoryHooks.freeTemp != nullptr)
        s_NavMemoryHooks.freeTemp(block);
    else if (block != nullptr)
        VELKO_FREE(kMemTempAlloc, block);
}
void* NavReallocate(void* block, size_t size)
{
    if (s_NavMemoryHooks.reallocate != nullptr)
        return s_NavMemoryHooks.reallocate(block, size);
    // May move the block; failure is reported as null rather than ending the program, and
    // TakePoolSlot relies on that.
    return ReallocateWithLabel(block, size, 16, kMemAI, kAllocateOptionsAllowFailure, __FILE__, __LINE__);
}

NavMesh* CreateNavMesh()
{
    // The object is built in place in a block from the hooks, so it has to be released with
    // DestroyNavMesh, not delete.
    void* block = NavAllocate(sizeof(NavMesh));
    return block != nullptr ? new (block) NavMesh() : nullptr;
}

void DestroyNavMesh(NavMesh* mesh)
{
    if (mesh == nullptr)
        return;
    mesh->~NavMesh();
    NavFree(mesh);
}

// The cell bounds start inside out, so the first tile sets all four and a query on an empty mesh
// visits no cells.
NavMesh::NavMesh() : m_MinX(INT32_MAX), m_MinY(INT32_MAX), m_MaxX(INT32_MIN), m_MaxY(INT32_MIN) {}

NavMesh::~NavMesh()
{
    for (uint32_t i = 0; i < m_Tiles.capacity; ++i)
    {
        NavMeshTile& tile = m_Tiles.items[i];
        // A null header marks a free slot, which holds no link array or data.
        if (tile.header == nullptr)
            continue;
        NavFree(tile.firstLink);
        // Data added without the ownership flag still belongs to the caller.
        if (tile.flags & kNavTileOwnsData)
            NavFree(tile.data);
    }
    NavFree(m_Tiles.items);
    NavFree(m_Links.items);
    NavFree(m_OffMesh.items);
    NavFree(m_Lookup);
}

NavStatusCode NavMesh::init(const NavMeshParams& params)
{
    // m_Changes also moves for calls that fail, so a new value means that something may have
    // changed, not that it did.
    ++m_Changes;
    m_Params = params;
    NavFree(m_Lookup);
    m_Lookup = static_cast<int32_t*>(NavAllocate(sizeof(int32_t) * kLookupSize));
    if (m_Lookup == nullptr)
        return kNavFailure | kNavOutOfMemory;
    // Every bucket starts as an empty chain. Until this table exists, tile lookups find nothing
    // and addTile refuses data.
    for (int i = 0; i < kLookupSize; ++i)
        m_Lookup[i] = -1;
    return kNavSuccess;
}

void NavMesh::bumpVersion()
{
    ++m_Changes;
    // The counter skips 0 when it wraps, so 0 is never a current version after a bump.
    if (++m_Version == 0)
        m_Version = 1;
}

uint32_t NavMesh::takeLink()
{
    const int32_t index = TakePoolSlot(m_Links, 0xFFFFFFF0u, [](NavPolyLink&) {});
    // Callers must handle the null link, since the pool may fail to grow. Taking a link can also
    // move all existing links.
    return index < 0 ? kNavNullLink : uint32_t(index);
}

void NavMesh::giveLink(uint32_t index)
{
    GivePoolSlot(m_Links, int32_t(index));
}

NavMeshTile* NavMesh::tileOf(NavRef ref)
{
    // Turns a polygon reference into its tile, or null when the type, index or salt does not match
    // or the slot is empty. The polygon index is not checked here, so callers compare it with
    // polyCount before using it.
    if (ref == 0 || NavRefType(ref) != kNavRefTypePoly)
        return nullptr;
    const uint32_t index = NavRefTile(ref);
    if (index >= m_Tiles.capacity)
        return nullptr;
    NavMeshTile& tile = m_Tiles.items[index];
    if (tile.salt != NavRefSalt(ref) || tile.header == nullptr)
        return nullptr;
    return &tile;
}

NavOffMeshLink* NavMesh::offMeshOf(NavRef ref)
{
    if (ref == 0 || NavRefType(ref) != kNavRefTypeOffMesh)
        return nullptr;
    const uint32_t index = NavRefIndex(ref);
    // Removing a link changes the slot's salt, so references to the removed link stop matching
    // even after the slot is reused.
    if (index >= m_OffMesh.capacity || m_OffMesh.items[index].salt != NavRefSalt(ref))
        return nullptr;
    return &m_OffMesh.items[index];
}

const NavMeshTile* NavMesh::getTileAt(uint32_t surfaceId, int x, int y) const
{
    if (m_Lookup == nullptr)
        return nullptr;
    // Different cells can share a hash bucket, so the coordinates are compared as well as the
    // surface.
    for (int32_t i = m_Lookup[computeTileHash(x, y)]; i >= 0; i = m_Tiles.items[i].next)
    {
        const NavMeshTile& tile = m_Tiles.items[i];
        if (tile.header != nullptr && tile.surfaceId == surfaceId && tile.header->x == x && tile.header->y == y)
            return &tile;
    }
    return nullptr;
}

NavRef NavMesh::getTileRefAt(uint32_t surfaceId, int x, int y) const
{
    return getTileRef(getTileAt(surfaceId, x, y));
}

int NavMesh::getTilesAt(int x, int y, const NavMeshTile** tiles, int maxTiles) const
{
    if (m_Lookup == nullptr)
        return 0;
    int n = 0;
    // One cell may hold a tile from each of several surfaces. Tiles beyond maxTiles are left out
    // without notice.
    for (int32_t i = m_Lookup[computeTileHash(x, y)]; i >= 0 && n < maxTiles; i = m_Tiles.items[i].next)
    {
        const NavMeshTile& tile = m_Tiles.items[i];
        if (tile.header != nullptr && tile.header->x == x && tile.header->y == y)
            tiles[n++] = &tile;
    }
    return n;
}

int NavMesh::getNeighbourTilesAt(int x, int y, int side, const NavMeshTile** tiles, int maxTiles) const
{
    // Sides go round the tile in eighths from +x (0) through +z (2), -x (4) and -z (6), with
    // diagonals between them. The opposite side is therefore (side + 4) & 7.
    static const int kOffsets[8][2] = {{1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}, {-1, -1}, {0, -1}, {1, -1}};
    const int* d = kOffsets[side & 7];
    return getTilesAt(x + d[0], y + d[1], tiles, maxTiles);
}

const NavMeshTile* NavMesh::getTileByRef(NavRef ref) const
{
    if (ref == 0)
        return nullptr;
    const uint32_t index = NavRefTile(ref);
    if (index >= m_Tiles.capacity || m_Tiles.items[index].salt != NavRefSalt(ref))
        return nullptr;
    return &m_Tiles.items[index];
}

NavRef NavMesh::getTileRef(const NavMeshTile* tile) const
{
    if (tile == nullptr)
        return 0;
    // A tile reference is the reference of its polygon 0, so callers can OR in a polygon index to
    // name any polygon of the tile.
    return NavPolyRef(tile->salt, uint32_t(tile - m_Tiles.items), 0);
}

void NavMesh::computeTileLoc(const Vector3f& pos, int& tx, int& ty) const
{
    auto cell = [&](float v)
    {
        float q = v / m_Params.tileSize;
        // The value is limited to 2^24 either way before the cast, because converting NaN or an
        // out-of-range float to int is undefined.
        if (!(q >= -16777216.0f))
            q = -16777216.0f; // NaN lands here too
        if (q > 16777216.0f)
            q = 16777216.0f;
        // Floor, not truncation: with a tile size of 10, x = -3 is in cell -1 and x = 3 in cell 0.
        // Truncating would put both in cell 0.
        return int(std::floor(q));
    };
    tx = cell(pos.x);
    ty = cell(pos.z);
}

NavStatusCode NavMesh::getTileAndPolyByRef(NavRef ref, const NavMeshTile** outTile, const NavTilePoly** outPoly) const
{
    if (ref == 0)
        return kNavFailure;
    // An off-mesh reference succeeds with both outputs null and without a salt check, so callers
    // must test the tile before using it.
    if (NavRefType(ref) == kNavRefTypeOffMesh)
    {
        *outTile = nullptr;
        *outPoly = nullptr;
        return kNavSuccess;
    }
    if (NavRefType(ref) != kNavRefTypePoly)
        return kNavFailure | kNavInvalidParam;
    const uint32_t index = NavRefTile(ref);
    if (index >= m_Tiles.capacity)
        return kNavFailure | kNavInvalidParam;
    const NavMeshTile& tile = m_Tiles.items[index];
    // The salt rejects references to a tile that has been removed, the header an empty slot, and
    // the last test an index past the polygons.
    if (tile.salt != NavRefSalt(ref) || tile.header == nullptr || NavRefIndex(ref) >= uint32_t(tile.header->polyCount))
        return kNavFailure | kNavInvalidParam;
    *outTile = &tile;
    *outPoly = &tile.polys[NavRefIndex(ref)];
    return kNavSuccess;
}

void NavMesh::getTileAndPolyByRefUnsafe(NavRef ref, const NavMeshTile** outTile, const NavTilePoly** outPoly) const
{
    // No checks at all: the reference must be a polygon reference already known to be valid.
    const NavMeshTile& tile = m_Tiles.items[NavRefTile(ref)];
    *outTile = &tile;
    *outPoly = &tile.polys[NavRefIndex(ref)];
}

bool NavMesh::isValidPolyRef(NavRef ref) const
{
    if (ref == 0)
        return false;
    // Checked here directly because getTileAndPolyByRef accepts an off-mesh reference of any salt.
    if (NavRefType(ref) == kNavRefTypeOffMesh)
        return NavRefIndex(ref) < m_OffMesh.capacity && m_OffMesh.items[NavRefIndex(ref)].salt == NavRefSalt(ref);
    if (NavRefType(ref) != kNavRefTypePoly)
        return false;
    const NavMeshTile* tile = nullptr;
    const NavTilePoly* poly = nullptr;
    return !NavStatusFailed(getTileAndPolyByRef(ref, &tile, &poly));
}

const NavPolyLink* NavMesh::getFirstLink(NavRef ref) const
{
    if (ref == 0)
        return nullptr;
    if (NavRefType(ref) == kNavRefTypeOffMesh)
    {
        const NavOffMeshLink* link = getOffMeshLinkByRef(ref);
        // An empty list is stored as -1, which the cast turns into the null link index.
        return link != nullptr ? getLink(uint32_t(link->firstLink)) : nullptr;
    }
    const NavMeshTile* tile = nullptr;
    const NavTilePoly* poly = nullptr;
    if (NavStatusFailed(getTileAndPolyByRef(ref, &tile, &poly)) || tile == nullptr)
        return nullptr;
    return getLink(tile->firstLink[NavRefIndex(ref)]);
}

void NavMesh::getPolyFlagsAndArea(NavRef ref, uint32_t* outFlags, uint8_t* outArea) const
{
    // The outputs are cleared before any lookup, so an invalid reference reads as flags 0 and area
    // 0. getPolyFlags and getPolyArea rely on this, as they pass variables they have not set.
    if (outFlags != nullptr)
        *outFlags = 0;
    if (outArea != nullptr)
        *outArea = 0;
    if (NavRefType(ref) == kNavRefTypeOffMesh)
    {
        if (const NavOffMeshLink* link = getOffMeshLinkByRef(ref))
        {
            if (outFlags != nullptr)
                *outFlags = link->flags;
            if (outArea != nullptr)
                *outArea = link->area;
        }
        return;
    }
    const NavMeshTile* tile = nullptr;
    const NavTilePoly* poly = nullptr;
    if (ref == 0 || NavStatusFailed(getTileAndPolyByRef(ref, &tile, &poly)))
        return;
    if (outFlags != nullptr)
        *outFlags = poly->flags;
    if (outArea != nullptr)
        *outArea = poly->area;
}

uint32_t NavMesh::getPolyFlags(NavRef ref) const
{
    uint32_t flags;
    getPolyFlagsAndArea(ref, &flags, nullptr);
    return flags;
}

uint8_t NavMesh::getPolyArea(NavRef ref) const
{
    uint8_t area;
    getPolyFlagsAndArea(ref, nullptr, &area);
    return area;
}

int NavMesh::getPolyVertsAndNeighbours(NavRef ref, Vector3f* outVerts, NavRef* outNeighbours, int maxPerEdge) const
{
    const NavMeshTile* tile = nullptr;
    const NavTilePoly* poly = nullptr;
    if (ref == 0 || NavRefType(ref) != kNavRefTypePoly || NavStatusFailed(getTileAndPolyByRef(ref, &tile, &poly)))
        return 0;
    // Returns the corner count, or 0 for an invalid or off-mesh reference. outVerts needs room for
    // that many points and outNeighbours for count times maxPerEdge references.
    const int n = poly->vertCount;
    if (outVerts != nullptr)
        for (int i = 0; i < n; ++i)
            outVerts[i] = tile->verts[poly->verts[i]];
    if (outNeighbours != nullptr)
    {
        for (int i = 0; i < n * maxPerEdge; ++i)
            outNeighbours[i] = 0;
        for (const NavPolyLink* link = getLink(tile->firstLink[NavRefIndex(ref)]); link != nullptr; link = nextLink(link))
        {
            // Off-mesh links hang on the same list but store an end number in edge, so they must
            // not be read as edge neighbours.
            if (NavRefType(link->ref) != kNavRefTypePoly || link->edge >= n)
                continue;
            // Each edge owns maxPerEdge consecutive slots: with 2 per edge, edge 3 uses slots 6
            // and 7. Neighbours that do not fit are dropped, and unused slots stay 0.
            NavRef* slots = outNeighbours + link->edge * maxPerEdge;
            for (int k = 0; k < maxPerEdge; ++k)
                if (slots[k] == 0)
                {
                    slots[k] = link->ref;
                    break;
                }
        }
    }
    return n;
}

void NavMesh::connectInternalLinks(NavMeshTile& tile)
{
    const int polyCount = tile.header->polyCount;
    const NavRef base = getTileRef(&tile);
    const uint32_t tileIndex = uint32_t(&tile - m_Tiles.items);
    for (int i = 0; i < polyCount; ++i)
    {
        const NavTilePoly& poly = tile.polys[i];
        // Links are pushed at the head of the list, so going through the edges backwards leaves
        // them in ascending edge order.
        for (int j = poly.vertCount - 1; j >= 0; --j)
        {
            const uint16_t code = poly.neis[j];
            // 0 is a wall, and border edges are left to connectExternalLinks. Other codes are a
            // polygon index in this tile plus one, so code 5 links to polygon 4.
            if (code == 0 || (code & kNavBorderEdge) != 0)
                continue;
            const uint32_t index = takeLink();
            if (index == kNavNullLink)
                continue;
            NavMeshTile& owner = m_Tiles.items[tileIndex];
            NavPolyLink& link = m_Links.items[index];
            link.ref = base | NavRef(code - 1);
            link.edge = uint8_t(j);
            link.side = kNavInternalSide;
            link.bmin = link.bmax = 0;
            link.next = owner.firstLink[i];
            owner.firstLink[i] = index;
        }
    }
}

int NavMesh::collectEdgePoints(const NavMeshTile* tile, const NavTilePoly* poly, int edge, Vector3f* out, int maxPoints) const
{
    struct EdgePoint
    {
        float t;
        Vector3f p;
    };
    const int kMost = 64;
    EdgePoint list[kMost];
    const Vector3f& a = tile->verts[poly->verts[edge]];
    const Vector3f& b = tile->verts[poly->verts[(edge + 1) % poly->vertCount]];
    // Builds the true height profile of one edge: its two corners plus the detail vertices lying
    // on it, sorted by position from 0 to 1. Two tiles can then be compared along their shared
    // border even where the ground between the corners is uneven.
    const float length = std::sqrt(NavDistSqr2D(a, b));
    const float inv = length > 0.0f ? 1.0f / length : 0.0f;
    int n = 0;
    list[n++] = {0.0f, a};
    list[n++] = {1.0f, b};
    const NavTilePolyDetail& detail = tile->details[poly - tile->polys];
    for (unsigned k = 0; k < detail.vertCount; ++k)
    {
        const Vector3f& p = tile->detailVerts[detail.vertBase + k];
        float segT;
        // On the edge means within 0.01 of it in x-z; height is ignored because detail vertices
        // are expected to leave the straight line.
        if (distancePtSegSqr2D(p, a, b, segT) >= 0.0001f)
            continue;
        const float t = inv * std::sqrt(NavDistSqr2D(a, p));
        // Detail vertices at the corners would duplicate the two end points. On a zero-length edge
        // inv is 0, so t is 0 and they are all skipped here.
        if (t < 0.0001f || t > 0.9999f || n >= kMost)
            continue;
        int at = 0;
        while (at < n && list[at].t < t)
            ++at;
        for (int m = n; m > at; --m)
            list[m] = list[m - 1];
        list[at] = {t, p};
        ++n;
    }
    // Too many points: drop the inner point closest to the line between its neighbours, the one
    // that changes the profile least, and repeat. The two corners are never removed, so maxPoints
    // must be at least 2.
    while (n > maxPoints && n > 2)
    {
        int best = 1;
        float bestDistance = FLT_MAX;
        for (int k = 1; k < n - 1; ++k)
        {
            float segT;
            const float d = distancePtSegSqr(list[k].p, list[k - 1].p, list[k + 1].p, segT);
            if (d < bestDistance)
            {
                bestDistance = d;
                best = k;
            }
        }
        for (int m = best; m < n - 1; ++m)
            list[m] = list[m + 1];
        --n;
    }
    for (int k = 0; k < n; ++k)
        out[k] = list[k].p;
    return n;
}

int NavMesh::findConnectingPolys(const Vector3f* points, int count, const NavMeshTile* tile, int side, NavRef* outRefs, float* outRanges,
                                   int maxRefs) const
{
    if (count < 2 || tile == nullptr)
        return 0;
    const int kMostPoints = 16;
    SlabPoint s[64];
    // s has 64 entries, so count must not exceed that. connectExternalLinks passes at most 16.
    ToSlabPoints(points, count, side, s);
    const bool alongZ = side == 0 || side == 4;
    const float apos = alongZ ? points[0].x : points[0].z;
    const float tol2 = m_Params.cellSize * m_Params.cellSize;
    const NavRef base = getTileRef(tile);
    // Matches edges that lie on exactly this side of the given tile; side is as seen from that
    // tile, not from the tile the points came from.
    const uint16_t wanted = uint16_t(kNavBorderEdge | side);
    int found = 0;
    for (int i = 0; i < tile->header->polyCount; ++i)
    {
        const NavTilePoly& poly = tile->polys[i];
        bool connected = false;
        for (int j = 0; j < poly.vertCount && !connected; ++j)
        {
            if (poly.neis[j] != wanted)
                continue;
            const Vector3f& first = tile->verts[poly.verts[j]];
            const float bpos = alongZ ? first.x : first.z;
            // Both edges must lie on the same border line, within 0.01.
            if (std::fabs(apos - bpos) > 0.01f)
                continue;
            Vector3f edgePoints[kMostPoints];
            const int tn = collectEdgePoints(tile, &poly, j, edgePoints, kMostPoints);
            if (tn == 0)
                continue;
            SlabPoint t[kMostPoints];
            ToSlabPoints(edgePoints, tn, side, t);
            // Each piece of one profile is compared with each piece of the other until a match is
            // found, so a polygon is reported at most once even when several pieces fit.
            for (int k = 0; k + 1 < count && !connected; ++k)
                for (int l = 0; l + 1 < tn && !connected; ++l)
                {
                    // Each piece is shortened by 0.01 at both ends, so edges that meet at a single
                    // point do not connect: 0 to 2 against 2 to 4 gives lo = 2.01 and hi = 1.99.
                    const float lo = std::max(s[k].u + 0.01f, t[l].u + 0.01f);
                    const float hi = std::min(s[k + 1].u - 0.01f, t[l + 1].u - 0.01f);
                    if (lo > hi)
                        continue;
                    const float dlo = SlabHeightAt(t[l], t[l + 1], lo) - SlabHeightAt(s[k], s[k + 1], lo);
                    const float dhi = SlabHeightAt(t[l], t[l + 1], hi) - SlabHeightAt(s[k], s[k + 1], hi);
                    // The profiles connect when they cross, or when they are within one cell size
                    // in height at either end of the overlap. With a cell size of 0.2, a step of
                    // 0.15 passes at either end, and one of 0.3 at both ends does not.
                    if (dlo * dhi < 0.0f || dlo * dlo <= tol2 || dhi * dhi <= tol2)
                    {
                        connected = true;
                        if (found < maxRefs)
                        {
                            outRefs[found] = base | NavRef(i);
                            // The range is the overlap of the two whole edges, not of the pieces
                            // that matched. Polygons found once maxRefs is reached are not
                            // reported.
                            outRanges[2 * found] = std::max(s[0].u, t[0].u);
                            outRanges[2 * found + 1] = std::min(s[count - 1].u, t[tn - 1].u);
                            ++found;
                        }
                    }
                }
        }
    }
    return found;
}

void NavMesh::connectExternalLinks(NavMeshTile* tile, const NavMeshTile* target, int side)
{
    // Tiles of different surfaces are never joined, even when their borders line up.
    if (tile == nullptr || target == nullptr || tile->surfaceId != target->surfaceId)
        return;
    const uint32_t tileIndex = uint32_t(tile - m_Tiles.items);
    const uint32_t targetIndex = uint32_t(target - m_Tiles.items);
    const int polyCount = tile->header->polyCount;
    // Makes links in one direction, from tile to target. Callers run it again with the tiles
    // exchanged and the opposite side, or the target could not lead back. A side of -1 takes
    // border edges of any side.
    for (int i = 0; i < polyCount; ++i)
    {
        const NavMeshTile& owner = m_Tiles.items[tileIndex];
        const NavTilePoly& poly = owner.polys[i];
        for (int j = 0; j < poly.vertCount; ++j)
        {
            const uint16_t code = poly.neis[j];
            if ((code & kNavBorderEdge) == 0 || (side != -1 && (code & 0xFF) != side))
                continue;
            const int edgeSide = code & 0xFF;
            Vector3f points[16];
            const int count = collectEdgePoints(&owner, &poly, j, points, 16);
            NavRef refs[4];
            float ranges[8];
            // Up to four neighbours per edge are linked; each may cover a different stretch of it.
            const int found = findConnectingPolys(points, count, &m_Tiles.items[targetIndex], (edgeSide + 4) & 7, refs, ranges, 4);
            for (int k = 0; k < found; ++k)
            {
                const uint32_t index = takeLink();
                if (index == kNavNullLink)
                    continue;
                // Looked up by index after takeLink. The link itself is also fetched late, since
                // taking it may have moved the link pool.
                NavMeshTile& self = m_Tiles.items[tileIndex];
                const Vector3f& va = self.verts[poly.verts[j]];
                const Vector3f& vb = self.verts[poly.verts[(j + 1) % poly.vertCount]];
                const bool alongZ = edgeSide == 0 || edgeSide == 4;
                const float ca = alongZ ? va.z : va.x, cb = alongZ ? vb.z : vb.x;
                float tmin = 0.0f, tmax = 1.0f;
                // Turns the world range into fractions of this edge. For an edge from 10 down to 0
                // and a range of 2 to 6, the values are 0.8 and 0.4, which are swapped and stored
                // as 102 and 204. An edge with no length along the border keeps the full 0 to 1.
                if (cb != ca)
                {
                    tmin = (ranges[2 * k] - ca) / (cb - ca);
                    tmax = (ranges[2 * k + 1] - ca) / (cb - ca);
                }
                if (tmin > tmax)
                    std::swap(tmin, tmax);
                auto quantize = [](float t) -> uint8_t
                {
                    // Negative values and NaN become 0, because casting them to uint8_t would be
                    // undefined.
                    if (!(t >= 0.0f))
                        return 0;
                    if (t > 1.0f)
                        return 255;
                    return uint8_t(t * 255.0f);
                };
                NavPolyLink& link = m_Links.items[index];
                link.ref = refs[k];
                link.edge = uint8_t(j);
                link.side = uint8_t(edgeSide);
                link.bmin = quantize(tmin);
                link.bmax = quantize(tmax);
                link.next = self.firstLink[i];
                self.firstLink[i] = index;
            }
        }
    }
}

void NavMesh::connectOffMeshLink(int32_t index)
{
    // Tries each end that is not connected yet, so it can be called again whenever a tile arrives.
    // An end with no polygon near enough stays open for a later try.
    const Vector3f half(m_Params.walkableRadius, m_Params.walkableClimb, m_Params.walkableRadius);
    for (int end = 0; end < 2; ++end)
    {
        if (m_OffMesh.items[index].ends[end].connected)
            continue;
        const Vector3f pos = m_OffMesh.items[index].ends[end].pos;
        Vector3f nearest;
        const NavRef polyRef = findNearestPoly(pos, half, &nearest);
        if (polyRef == 0)
            continue;
        // The search box only selects polygons: the nearest point of a large polygon can lie well
        // outside it. The landing point must therefore also be within the radius in x-z and the
        // climb in height.
        const float dx = nearest.x - pos.x, dz = nearest.z - pos.z;
        if (dx * dx + dz * dz > m_Params.walkableRadius * m_Params.walkableRadius || std::fabs(nearest.y - pos.y) > m_Params.walkableClimb)
            continue;
        NavMeshTile* tile = tileOf(polyRef);
        if (tile == nullptr || NavRefIndex(polyRef) >= uint32_t(tile->header->polyCount))
            continue;
        const uint32_t tileIndex = NavRefTile(polyRef);
        m_OffMesh.items[index].ends[end].landing = nearest;
        const NavRef self = offMeshRefOf(index);
        uint32_t own = takeLink();
        if (own != kNavNullLink)
        {
            NavPolyLink& link = m_Links.items[own];
            // The link's own list leads to the polygon at this end, with edge holding the end
            // number, 0 for start and 1 for end. Removal and getOffMeshLinkEndPoints use that
            // number to tell the ends apart.
            link = {polyRef, uint32_t(m_OffMesh.items[index].firstLink), uint8_t(end), kNavInternalSide, 0, 0};
            m_OffMesh.items[index].firstLink = int32_t(own);
        }
        // The polygon gets a link back when travel may begin at this end. With direction bit 0
        // clear, the start polygon leads to the link but the end polygon does not, which makes it
        // one-way.
        if (end == 0 || (m_OffMesh.items[index].direction & 1) != 0)
        {
            const uint32_t back = takeLink();
            if (back != kNavNullLink)
            {
                uint32_t& head = m_Tiles.items[tileIndex].firstLink[NavRefIndex(polyRef)];
                m_Links.items[back] = {self, head, uint8_t(end), kNavInternalSide, 0, 0};
                head = back;
            }
        }
        m_OffMesh.items[index].ends[end].connected = 1;
    }
}

NavStatusCode NavMesh::addTile(unsigned char* data, int dataSize, uint32_t flags, uint32_t surfaceId, NavRef* outTileRef)
{
    ++m_Changes;
    // The blob is read in place as structs, so it must be 4-byte aligned and at least one header
    // long before any field is looked at.
    if (data == nullptr || dataSize < int(sizeof(NavTileHeader)) || (reinterpret_cast<uintptr_t>(data) & 3) != 0 || m_Lookup == nullptr)
        return kNavFailure | kNavInvalidParam;
    const NavTileHeader* header = reinterpret_cast<const NavTileHeader*>(data);
    if (header->magic != kNavTileMagic)
        return kNavFailure | kNavWrongMagic;
    if (header->version != kNavTileVersion)
        return kNavFailure | kNavWrongVersion;
    // A surface has at most one tile per cell; to replace a tile, remove the old one first.
    if (getTileAt(surfaceId, header->x, header->y) != nullptr)
        return kNavFailure;
    if (NavTileDataSize(*header) != int64_t(dataSize))
        return kNavFailure;
    // The blob is outside data: every index inside it is checked before it is read.
    if (!NavTileContentsAreValid(data, dataSize, nullptr))
        return kNavFailure | kNavInvalidParam;
    // At least one entry is allocated, so a tile with no polygons does not ask for zero bytes.
    // Whenever this method fails, the data stays with the caller.
    uint32_t* firstLink = static_cast<uint32_t*>(NavAllocate(sizeof(uint32_t) * size_t(std::max(header->polyCount, 1))));
    if (firstLink == nullptr)
        return kNavFailure | kNavOutOfMemory;
    // First growth gives each slot salt 1. A reused slot keeps the salt that removeTile advanced.
    const int32_t index = TakePoolSlot(m_Tiles, 1u << 28, [](NavMeshTile& tile) { tile.salt = 1; });
    if (index < 0)
    {
        NavFree(firstLink);
        return kNavFailure | kNavOutOfMemory;
    }
    NavMeshTile& tile = m_Tiles.items[index];
    const uint32_t bucket = computeTileHash(header->x, header->y);
    tile.next = m_Lookup[bucket];
    m_Lookup[bucket] = index;
    // The arrays follow the header in a fixed order: vertices, polygons, details, detail vertices,
    // detail triangles, then the tree. The tile keeps pointers into data, so the block must stay
    // where it is until removeTile.
    unsigned char* p = data + sizeof(NavTileHeader);
    tile.verts = reinterpret_cast<const Vector3f*>(p);
    p += 12 * size_t(header->vertCount);
    tile.polys = reinterpret_cast<const NavTilePoly*>(p);
    p += sizeof(NavTilePoly) * size_t(header->polyCount);
    tile.details = reinterpret_cast<const NavTilePolyDetail*>(p);
    p += sizeof(NavTilePolyDetail) * size_t(header->detailMeshCount);
    tile.detailVerts = reinterpret_cast<const Vector3f*>(p);
    p += 12 * size_t(header->detailVertCount);
    tile.detailTris = reinterpret_cast<const uint16_t*>(p);
    p += 8 * size_t(header->detailTriCount);
    // Without nodes the pointer is null, and queryPolygonsInTile then tests each polygon instead.
    tile.bvTree = header->bvNodeCount > 0 ? reinterpret_cast<const NavTileBVNode*>(p) : nullptr;
    tile.surfaceId = surfaceId;
    tile.header = header;
    tile.data = data;
    tile.dataSize = dataSize;
    tile.flags = flags;
    tile.firstLink = firstLink;
    // Every list must be empty before linking starts, since new links are pushed in front of what
    // firstLink holds.
    for (int i = 0; i < header->polyCount; ++i)
        firstLink[i] = kNavNullLink;

    connectInternalLinks(tile);

    const NavMeshTile* others[kMaxTilesPerCell];
    const int x = header->x, y = header->y;
    int n = getTilesAt(x, y, others, kMaxTilesPerCell);
    for (int k = 0; k < n; ++k)
    {
        if (others[k] == &m_Tiles.items[index])
            continue;
        const uint32_t other = uint32_t(others[k] - m_Tiles.items);
        connectExternalLinks(&m_Tiles.items[index], &m_Tiles.items[other], -1);
        connectExternalLinks(&m_Tiles.items[other], &m_Tiles.items[index], -1);
    }
    for (int side = 0; side < 8; ++side)
    {
        n = getNeighbourTilesAt(x, y, side, others, kMaxTilesPerCell);
        uint32_t indices[kMaxTilesPerCell];
        for (int k = 0; k < n; ++k)
            indices[k] = uint32_t(others[k] - m_Tiles.items);
        for (int k = 0; k < n; ++k)
        {
            // Both directions are linked for each neighbour. A border on side 0 of the new tile
            // faces side 4 of the neighbour.
            connectExternalLinks(&m_Tiles.items[index], &m_Tiles.items[indices[k]], side);
            connectExternalLinks(&m_Tiles.items[indices[k]], &m_Tiles.items[index], (side + 4) & 7);
        }
    }
    // The bounds are widened before the off-mesh links look for the new tile,
    // or a tile outside the earlier ones would never be found by them.
    m_MinX = std::min(m_MinX, x);
    m_MinY = std::min(m_MinY, y);
    m_MaxX = std::max(m_MaxX, x);
    m_MaxY = std::max(m_MaxY, y);
    for (int32_t i = m_ActiveOffMesh; i >= 0; i = m_OffMesh.items[i].next)
    {
        const NavOffMeshLink& link = m_OffMesh.items[i];
        bool waiting = false;
        // Looks for links with an open end in the new tile's cell; connectOffMeshLink then skips
        // the ends already joined.
        for (const NavOffMeshLinkEnd& end : link.ends)
            waiting = waiting || (!end.connected && end.tileX == x && end.tileY == y);
        if (waiting)
            connectOffMeshLink(i);
    }
    if (outTileRef != nullptr)
        *outTileRef = getTileRef(&m_Tiles.items[index]);
    ++m_TileCount;
    return kNavSuccess;
}

void NavMesh::removeLink(NavRef from, NavRef to)
{
    // Removes the first link from one node to another and gives it back to the pool. It does
    // nothing if the source is no longer valid or has no such link, so callers need not know
    // whether a return link was ever made.
    uint32_t* head = nullptr;
    NavOffMeshLink* offMesh = nullptr;
    if (NavRefType(from) == kNavRefTypeOffMesh)
    {
        offMesh = offMeshOf(from);
        if (offMesh == nullptr)
            return;
        // Read as unsigned, an off-mesh list head of -1 equals the null link, so both kinds of
        // list can be walked by the same loop.
        head = reinterpret_cast<uint32_t*>(&offMesh->firstLink);
    }
    else
    {
        NavMeshTile* tile = tileOf(from);
        if (tile == nullptr || NavRefIndex(from) >= uint32_t(tile->header->polyCount))
            return;
        head = &tile->firstLink[NavRefIndex(from)];
    }
    // at points to the index that leads to the current link, either the head or a next field, so
    // unlinking needs no special case for the first entry.
    for (uint32_t* at = head; *at != kNavNullLink; at = &m_Links.items[*at].next)
    {
        const uint32_t index = *at;
        if (m_Links.items[index].ref != to)
            continue;
        // Marks the end as open, so that addTile connects it again when a tile returns to its
        // cell.
        if (offMesh != nullptr)
            offMesh->ends[m_Links.items[index].edge & 1].connected = 0;
        *at = m_Links.items[index].next;
        giveLink(index);
        return;
    }
}

NavStatusCode NavMesh::removeTile(NavRef tileRef, unsigned char** outData, int* outDataSize)
{
    ++m_Changes;
    if (tileRef == 0)
        return kNavFailure | kNavInvalidParam;
    const uint32_t index = NavRefTile(tileRef);
    // A stale or already removed reference fails on the salt or the null header, so removing a
    // tile twice has no further effect on the tiles.
    if (index >= m_Tiles.capacity || m_Tiles.items[index].salt != NavRefSalt(tileRef) || m_Tiles.items[index].header == nullptr)
        return kNavFailure | kNavInvalidParam;
    NavMeshTile& tile = m_Tiles.items[index];
    const int x = tile.header->x, y = tile.header->y;
    const uint32_t bucket = computeTileHash(x, y);
    // Done while next still belongs to the bucket chain: clearing the tile and giving the slot
    // back both overwrite it.
    for (int32_t* at = &m_Lookup[bucket]; *at >= 0; at = &m_Tiles.items[*at].next)
        if (*at == int32_t(index))
        {
            *at = tile.next;
            break;
        }
    const NavRef base = getTileRef(&tile);
    for (int i = 0; i < tile.header->polyCount; ++i)
    {
        // Taken off first, so a link that leads back to this same polygon is safe.
        uint32_t at = tile.firstLink[i];
        tile.firstLink[i] = kNavNullLink;
        while (at != kNavNullLink)
        {
            const uint32_t next = m_Links.items[at].next;
            // The other side's link to this polygon goes first, then the polygon's own link is
            // given back. Leaving the former would let neighbours lead into a freed tile.
            removeLink(m_Links.items[at].ref, base | NavRef(i));
            giveLink(at);
            at = next;
        }
    }
    // The polygon at the far end of a one-way link holds no link back, so the loop above cannot
    // find it. This pass goes from the off-mesh side and clears connected ends whose cell is this
    // tile's.
    for (int32_t i = m_ActiveOffMesh; i >= 0; i = m_OffMesh.items[i].next)
    {
        NavOffMeshLink& link = m_OffMesh.items[i];
        for (int end = 0; end < 2; ++end)
        {
            if (!link.ends[end].connected || link.ends[end].tileX != x || link.ends[end].tileY != y)
                continue;
            const NavRef self = offMeshRefOf(i);
            for (uint32_t* at = reinterpret_cast<uint32_t*>(&link.firstLink); *at != kNavNullLink;)
            {
                const uint32_t own = *at;
                // In an off-mesh list edge is the end number, so links of the other end are
                // stepped over and kept.
                if (m_Links.items[own].edge != end)
                {
                    at = &m_Links.items[own].next;
                    continue;
                }
                removeLink(m_Links.items[own].ref, self);
                *at = m_Links.items[own].next;
                giveLink(own);
            }
            link.ends[end].connected = 0;
        }
    }
    // Owned data is freed here and the outputs report null and 0. Otherwise the block goes back to
    // the caller, who must free it; passing no outData gives up the last pointer kept here.
    if (tile.flags & kNavTileOwnsData)
    {
        NavFree(tile.data);
        if (outData != nullptr)
            *outData = nullptr;
        if (outDataSize != nullptr)
            *outDataSize = 0;
    }
    else
    {
        if (outData != nullptr)
            *outData = tile.data;
        if (outDataSize != nullptr)
            *outDataSize = tile.dataSize;
    }
    NavFree(tile.firstLink);
    // The salt is saved across the clearing and advanced, which makes all references to the old
    // tile's polygons fail. The cleared header marks the slot as free.
    const uint32_t salt = NextNavSalt(tile.salt);
    std::memset(static_cast<void*>(&tile), 0, sizeof tile);
    tile.salt = salt;
    GivePoolSlot(m_Tiles, int32_t(index));
    --m_TileCount;
    return kNavSuccess;
}

void NavMesh::queryPolygonsInTile(const NavMeshTile* tile, const Vector3f& center, const Vector3f& halfExtents,
                                    NavQueryCallback& callback) const
{
    // Polygons are reported in groups of up to 32, so the callback may run several times for one
    // tile and must carry its result from call to call.
    const int kBatch = 32;
    NavRef refs[kBatch];
    const NavTilePoly* polys[kBatch];
    int n = 0;
    const NavRef base = getTileRef(tile);
    auto report = [&](int i)
    {
        if (n == kBatch)
        {
            callback.process(tile, refs, polys, n);
            n = 0;
        }
        refs[n] = base | NavRef(i);
        polys[n] = &tile->polys[i];
        ++n;
    };
    const Vector3f qmin = center - halfExtents, qmax = center + halfExtents;
    const NavTileHeader& h = *tile->header;
    if (tile->bvTree != nullptr)
    {
        // Clamped into the tile, a box that misses it would still meet its nodes.
        for (int a = 0; a < 3; ++a)
            if (qmin[a] > h.bmax[a] || qmax[a] < h.bmin[a])
                return;
        int bmin[3], bmax[3];
        for (int a = 0; a < 3; ++a)
        {
            // The box is converted to the tree's integer grid and rounded outwards: the low corner
            // down to even, the high corner up to odd. With a factor of 10, low 1.37 becomes 13
            // and then 12, and high 2.0 becomes 21, so rounding cannot lose a polygon at the edge.
            const float lo = std::clamp(qmin[a], h.bmin[a], h.bmax[a]) - h.bmin[a];
            const float hi = std::clamp(qmax[a], h.bmin[a], h.bmax[a]) - h.bmin[a];
            // Nodes hold 16-bit corners: a larger factor only saturates them.
            bmin[a] = int(std::min(lo * h.bvQuantFactor, 65535.0f)) & 0xFFFE;
            bmax[a] = int(std::min(hi * h.bvQuantFactor + 1.0f, 65535.0f)) | 1;
        }
        for (int i = 0; i < h.bvNodeCount;)
        {
            const NavTileBVNode& node = tile->bvTree[i];
            bool overlap = true;
            for (int a = 0; a < 3; ++a)
                overlap = overlap && bmin[a] <= node.bmax[a] && bmax[a] >= node.bmin[a];
            const bool leaf = node.i >= 0;
            if (leaf && overlap)
                report(node.i);
            // A missed inner node stores minus the number of entries to skip, which passes over
            // its whole subtree. Leaves and hits step to the next entry.
            i += (overlap || leaf) ? 1 : -node.i;
        }
    }
    else
    {
        for (int i = 0; i < h.polyCount; ++i)
        {
            const NavTilePoly& poly = tile->polys[i];
            // Without a tree, each polygon's box is built from its corners on the spot. Detail
            // vertices are not included, so ground bulging above the corners does not widen the
            // box.
            Vector3f pmin = tile->verts[poly.verts[0]], pmax = pmin;
            for (int k = 1; k < poly.vertCount; ++k)
            {
                pmin = Min(pmin, tile->verts[poly.verts[k]]);
                pmax = Max(pmax, tile->verts[poly.verts[k]]);
            }
            if (qmin.x <= pmax.x && qmax.x >= pmin.x && qmin.y <= pmax.y && qmax.y >= pmin.y && qmin.z <= pmax.z && qmax.z >= pmin.z)
                report(i);
        }
    }
    if (n > 0)
        callback.process(tile, refs, polys, n);
}

NavStatusCode NavMesh::queryPolygons(const Vector3f& center, const Vector3f& halfExtents, NavQueryCallback& callback) const
{
    int minX, minY, maxX, maxY;
    computeTileLoc(center - halfExtents, minX, minY);
    computeTileLoc(center + halfExtents, maxX, maxY);
    // Limiting the range to cells that have held tiles keeps a huge box from looping over millions
    // of empty ones. removeTile does not shrink these bounds, so cells may turn out empty.
    minX = std::max(minX, m_MinX);
    minY = std::max(minY, m_MinY);
    maxX = std::min(maxX, m_MaxX);
    maxY = std::min(maxY, m_MaxY);
    const NavMeshTile* tiles[kMaxTilesPerCell];
    for (int y = minY; y <= maxY; ++y)
        for (int x = minX; x <= maxX; ++x)
        {
            const int n = getTilesAt(x, y, tiles, kMaxTilesPerCell);
            for (int k = 0; k < n; ++k)
                queryPolygonsInTile(tiles[k], center, halfExtents, callback);
        }
    return kNavSuccess;
}

NavRef NavMesh::findNearestPoly(const Vector3f& center, const Vector3f& halfExtents, Vector3f* outNearestPoint) const
{
    // The box decides which polygons are considered, not where the answer may lie, so the nearest
    // point can be outside it. With no hit the result is 0 and outNearestPoint is left untouched.
    NearestQuery query(center);
    queryPolygons(center, halfExtents, query);
    if (outNearestPoint != nullptr && query.ref() != 0)
        *outNearestPoint = query.point();
    return query.ref();
}

NavRef NavMesh::addOffMeshLink(const NavOffMeshLinkParams& params)
{
    // Links are refused while the mesh has no tiles. Once one exists, a link whose ends find no
    // ground is still stored and waits for tiles to arrive.
    if (m_TileCount == 0)
        return 0;
    const int32_t index = TakePoolSlot(m_OffMesh, 0x10000u, [](NavOffMeshLink& link) { link.salt = 1; });
    if (index < 0)
        return 0;
    NavOffMeshLink& link = m_OffMesh.items[index];
    // The salt has to survive the clearing: reset to 0 or 1, it could match a reference to an
    // earlier link in this slot.
    const uint32_t salt = link.salt;
    std::memset(static_cast<void*>(&link), 0, sizeof link);
    link.salt = salt;
    // Links in use are chained through next, the field that also chains free slots, so a slot is
    // on one of the two lists at a time.
    link.next = m_ActiveOffMesh;
    m_ActiveOffMesh = index;
    link.ends[0].pos = params.start;
    link.ends[1].pos = params.end;
    link.radius = params.radius;
    link.costOverride = params.costOverride;
    link.direction = params.direction;
    link.flags = params.flags;
    link.area = params.area;
    link.linkType = params.linkType;
    link.userId = params.userId;
    link.firstLink = -1;
    // The cell of each end is stored so that addTile and removeTile can pick the affected links by
    // comparing integers.
    for (NavOffMeshLinkEnd& end : link.ends)
        computeTileLoc(end.pos, end.tileX, end.tileY);
    connectOffMeshLink(index);
    bumpVersion();
    return offMeshRefOf(index);
}

NavStatusCode NavMesh::removeOffMeshLink(NavRef ref)
{
    NavOffMeshLink* link = offMeshOf(ref);
    if (link == nullptr)
        return kNavFailure | kNavInvalidParam;
    const int32_t index = int32_t(NavRefIndex(ref));
    // The list is detached before it is walked, and next is read before each link goes back to the
    // pool, because giving it back overwrites that field.
    uint32_t at = uint32_t(link->firstLink);
    link->firstLink = -1;
    while (at != kNavNullLink)
    {
        const uint32_t next = m_Links.items[at].next;
        // Takes away the polygon's link to this one, so no path search can still step onto it. A
        // one-way end has none, and the call then does nothing.
        removeLink(m_Links.items[at].ref, ref);
        giveLink(at);
        at = next;
    }
    // Must come before GivePoolSlot, which reuses next for the free list; the active chain would
    // otherwise run on into free slots.
    for (int32_t* p = &m_ActiveOffMesh; *p >= 0; p = &m_OffMesh.items[*p].next)
        if (*p == index)
        {
            *p = m_OffMesh.items[index].next;
            break;
        }
    NavOffMeshLink& slot = m_OffMesh.items[index];
    slot.ends[0].connected = slot.ends[1].connected = 0;
    // Advancing the salt makes the removed reference, and any copies of it, fail in offMeshOf.
    slot.salt = NextNavSalt(slot.salt);
    GivePoolSlot(m_OffMesh, index);
    bumpVersion();
    return kNavSuccess;
}

const NavOffMeshLink* NavMesh::getOffMeshLinkByRef(NavRef ref) const
{
    return const_cast<NavMesh*>(this)->offMeshOf(ref);
}

NavStatusCode NavMesh::getOffMeshLinkEndPoints(NavRef fromRef, NavRef offMeshRef, Vector3f& outStart, Vector3f& outEnd) const
{
    const NavOffMeshLink* link = getOffMeshLinkByRef(offMeshRef);
    if (link == nullptr)
        return kNavFailure | kNavInvalidParam;
    // Finds the end that touches fromRef and returns the points in travel order: entering at end 1
    // gives ends[1] as the start and ends[0] as the end. It fails when the polygon is not
    // connected to the link.
    for (const NavPolyLink* l = getLink(uint32_t(link->firstLink)); l != nullptr; l = nextLink(l))
    {
        if (l->ref != fromRef)
            continue;
        const int first = l->edge == 0 ? 0 : 1;
        outStart = link->ends[first].pos;
        outEnd = link->ends[1 - first].pos;
        return kNavSuccess;
    }
    return kNavFailure;
}

NavStatusCode NavMesh::setOffMeshLinkCostOverride(NavRef ref, float cost)
{
    NavOffMeshLink* link = offMeshOf(ref);
    if (link == nullptr)
        return kNavFailure | kNavInvalidParam;
    // Negative values and NaN are all stored as -1, so there is a single value for no override,
    // while 0 remains a real cost.
    link->costOverride = cost >= 0.0f ? cost : -1.0f;
    bumpVersion();
    return kNavSuccess;
}

NavStatusCode NavMesh::setOffMeshLinkFlags(NavRef ref, uint32_t flags)
{
    NavOffMeshLink* link = offMeshOf(ref);
    if (link == nullptr)
        return kNavFailure | kNavInvalidParam;
    // Takes effect at once for getPolyFlags; the version is moved on so that holders of earlier
    // results can notice.
    link->flags = flags;
    bumpVersion();
    return kNavSuccess;
}

NavStatusCode NavMesh::getOffMeshLinkUserId(NavRef ref, int32_t* outId) const
{
    const NavOffMeshLink* link = getOffMeshLinkByRef(ref);
    // A null output is reported as an invalid parameter, just like a stale reference.
    if (link == nullptr || outId == nullptr)
        return kNavFailure | kNavInvalidParam;
    *outId = link->userId;
    return kNavSuccess;
}
