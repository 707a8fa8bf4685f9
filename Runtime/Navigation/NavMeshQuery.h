/*
 * Answers questions about a navigation mesh: nearest polygon, points and heights on polygons,
 * portals, rays, surroundings and paths. A long path search can be spread over several calls:
 * initSlicedFindPath stores the request, updateSlicedFindPath advances it by a limited number of
 * iterations, one of the finalize calls ends it and getSlicedPath hands out the polygons, which
 * findStraightPath can turn into points. Search nodes live in a dtSearchNodePool and name their
 * parents by index, while dtSearchNodeQueue orders pointers to nodes. The sliced state sits in the
 * query itself, so one query carries one such search at a time.
 */
#pragma once

#include <cstdint>

#include "Runtime/Navigation/NavMesh.h"

// Which polygons a query may enter and what a world unit costs in each area.
struct dtQueryFilter
{
    float areaCost[32];
    uint32_t areaMask = 0xFFFFFFFFu;

    // Each area starts at cost 1, so with an untouched filter the area makes no difference to the
    // cost.
    dtQueryFilter()
    {
        for (float& cost : areaCost)
            cost = 1.0f;
    }
    // One shared bit is enough: flags 6 with mask 2 give 2 and pass, flags 4 with mask 3 give 0
    // and do not. A polygon without flags is refused even by the default mask.
    bool passes(uint32_t flags) const { return (flags & areaMask) != 0; }
};

// One polygon's record in a search. The parent shares its word with the open and closed bits, so a
// plain assignment to that word replaces all three. An open node whose parent index is 5 holds
// 0x40000005.
struct dtSearchNode
{
    static constexpr uint32_t kParentMask = 0x3FFFFFFFu;
    static constexpr uint32_t kOpen = 0x40000000u;
    static constexpr uint32_t kClosed = 0x80000000u;

    Vector3f pos;
    float cost;
    float total;
    uint32_t parentAndFlags; // parent index + 1 in bits 0-29, 0 for none
    dtNavRef id;

    uint32_t parent() const { return parentAndFlags & kParentMask; }
    // Replaces bits 0-29 and keeps the two top bits, so a new parent does not change whether the
    // node is open or closed. Bits of p above 29 are cut off.
    void setParent(uint32_t p) { parentAndFlags = (parentAndFlags & ~kParentMask) | (p & kParentMask); }
    bool isOpen() const { return (parentAndFlags & kOpen) != 0; }
    bool isClosed() const { return (parentAndFlags & kClosed) != 0; }
};

class dtSearchNodePool
{
public:
    // With at most 65535 nodes the array indices run from 0 to 65534, so this value can never name
    // a node.
    static constexpr uint16_t kNone = 0xFFFF;

    // maxNodes at most 65535; hashSize a power of two.
    dtSearchNodePool(int maxNodes, int hashSize);
    ~dtSearchNodePool();
    dtSearchNodePool(const dtSearchNodePool&) = delete;
    dtSearchNodePool& operator=(const dtSearchNodePool&) = delete;
    // A constructor cannot return a failure, so a missing array shows up here; ask before using
    // the pool.
    bool valid() const { return m_Nodes != nullptr && m_Next != nullptr && m_First != nullptr; }

    static uint32_t hashRef(dtNavRef ref);
    void clear();
    dtSearchNode* findNode(dtNavRef id) const;
    dtSearchNode* getNode(dtNavRef id);
    // Gives the one-based index that parentAndFlags stores: the first node gives 1 and null gives
    // 0. The node must belong to this pool, because the result is its distance from m_Nodes.
    uint32_t getNodeIndex(const dtSearchNode* node) const { return node != nullptr ? uint32_t(node - m_Nodes) + 1 : 0; }
    // Undoes getNodeIndex. With m_Count at 3, indices 1 to 3 give m_Nodes[0] to m_Nodes[2], while
    // 0 and 4 give null, so a walk up the parents ends at the node that has none.
    dtSearchNode* getNodeAtIndex(uint32_t index) const { return index != 0 && index <= uint32_t(m_Count) ? &m_Nodes[index - 1] : nullptr; }
    int getMaxNodes() const { return m_MaxNodes; }
    int getHashSize() const { return m_HashSize; }
    int getNodeCount() const { return m_Count; }
    dtSearchNode* nodes() const { return m_Nodes; }

private:
    dtSearchNode* m_Nodes = nullptr;
    uint16_t* m_Next = nullptr;
    uint16_t* m_First = nullptr;
    int m_MaxNodes;
    int m_HashSize;
    int m_Count = 0;
};

class dtSearchNodeQueue
{
public:
    explicit dtSearchNodeQueue(int capacity);
    ~dtSearchNodeQueue();
    dtSearchNodeQueue(const dtSearchNodeQueue&) = delete;
    dtSearchNodeQueue& operator=(const dtSearchNodeQueue&) = delete;
    bool valid() const { return m_Heap != nullptr; }

    // Forgets the entries by count alone; the nodes keep their open bits.
    void clear() { m_Size = 0; }
    bool empty() const { return m_Size == 0; }
    // Reads the first slot unchecked, so test empty() first.
    dtSearchNode* top() const { return m_Heap[0]; }
    dtSearchNode* pop();
    void push(dtSearchNode* node);
    void modify(dtSearchNode* node);
    int size() const { return m_Size; }
    // Nodes of one pool: the queue then keeps each one's place, and
    // `modify` finds it without a search.
    void bindNodes(dtSearchNode* nodes, int count);

private:
    void bubbleUp(int i, dtSearchNode* node);
    void place(int i, dtSearchNode* node);
    dtSearchNode** m_Heap = nullptr;
    dtSearchNode* m_Nodes = nullptr;
    int32_t* m_Place = nullptr;
    int m_Capacity;
    int m_Size = 0;
};

struct dtRaycastHit
{
    float t = 0.0f;
    float normalX = 0.0f;
    float normalZ = 0.0f;
    float pathCost = 0.0f;
    dtNavRef lastRef = 0;
    dtNavRef hitRef = 0;
};

// Straight-path point flags.
constexpr uint8_t kNavStraightPathStart = 1;
// The flags are separate bits and can be combined: a point that is both start and end carries 1 |
// 2 = 3.
constexpr uint8_t kNavStraightPathEnd = 2;
constexpr uint8_t kNavStraightPathOffMesh = 4;

class dtNavMeshQuery
{
public:
    dtNavMeshQuery(const dtNavMesh& mesh, int maxNodes);
    ~dtNavMeshQuery();
    dtNavMeshQuery(const dtNavMeshQuery&) = delete;
    dtNavMeshQuery& operator=(const dtNavMeshQuery&) = delete;
    const dtNavMesh& getMesh() const { return m_Mesh; }
    const dtSearchNodePool* getNodePool() const { return m_NodePool; }

    dtStatusCode findNearestPoly(const Vector3f& center, const Vector3f& halfExtents, const dtQueryFilter& filter, dtNavRef* outRef,
                                 Vector3f* outPoint) const;
    dtStatusCode closestPointOnPoly(dtNavRef ref, const Vector3f& pos, Vector3f& out) const;
    void closestPointOnPolyInTile(const dtMeshTile* tile, const dtTilePoly* poly, dtNavRef ref, const Vector3f& pos, Vector3f& out) const;
    dtStatusCode closestPointOnPolyBoundary(dtNavRef ref, const Vector3f& pos, Vector3f& out) const;
    dtStatusCode getPolyHeight(dtNavRef ref, const Vector3f& pos, float* outHeight) const;
    dtStatusCode getPortalPoints(dtNavRef from, dtNavRef to, Vector3f& outLeft, Vector3f& outRight) const;

    dtStatusCode initSlicedFindPath(dtNavRef startRef, dtNavRef endRef, const Vector3f& startPos, const Vector3f& endPos,
                                    const dtQueryFilter& filter);
    dtStatusCode updateSlicedFindPath(int maxIterations, int* outDoneIterations);
    dtStatusCode finalizeSlicedFindPath(int* outCount);
    dtStatusCode finalizeSlicedFindPathPartial(int* outCount, const dtNavRef* existing, int existingCount);
    dtStatusCode getSlicedPath(dtNavRef* outPath, int* outCount, int maxPath);

    dtStatusCode findStraightPath(const Vector3f& startPos, const Vector3f& endPos, const dtNavRef* path, int pathSize, Vector3f* outPoints,
                                  uint8_t* outFlags, dtNavRef* outRefs, int* outCount, int maxPoints) const;
    dtStatusCode moveAlongSurface(dtNavRef startRef, const Vector3f& startPos, const Vector3f& endPos, const dtQueryFilter& filter,
                                  Vector3f& outPos, dtNavRef* outVisited, int* outVisitedCount, int maxVisited);
    dtStatusCode raycast(dtNavRef startRef, const Vector3f& startPos, const Vector3f& endPos, const dtQueryFilter& filter,
                         dtRaycastHit& outHit, dtNavRef* outPath, int* outPathCount, int maxPath) const;
    dtStatusCode findLocalNeighbourhood(dtNavRef startRef, const Vector3f& centerPos, float radius, const dtQueryFilter& filter,
                                        dtNavRef* outRefs, dtNavRef* outParents, int* outCount, int maxResult);
    dtStatusCode getPolyWallSegments(dtNavRef ref, const dtQueryFilter& filter, float* outSegments, dtNavRef* outSegmentRefs, int* outCount,
                                     int maxSegments) const;
    float getAreaCost(dtNavRef ref, const dtQueryFilter& filter) const;

    bool passes(dtNavRef ref, const dtQueryFilter& filter) const { return filter.passes(m_Mesh.getPolyFlags(ref)); }

private:
    // What a search has to remember between two updates. Positions and filter are held by value,
    // so the caller's own may go away; lastBest and pathStart point at nodes and lose their
    // meaning once those nodes are reused.
    struct SlicedState
    {
        // A new or reset state reads as failed, so it is not taken for a search that is running or
        // done.
        dtStatusCode status = kNavFailure;
        dtSearchNode* lastBest = nullptr;
        dtSearchNode* pathStart = nullptr;
        float lastBestHeuristic = 0.0f;
        dtNavRef startRef = 0;
        dtNavRef endRef = 0;
        Vector3f startPos;
        Vector3f endPos;
        dtQueryFilter filter;
    };
    void resetSliced() { m_Sliced = SlicedState(); }
    void portalOfLink(const dtMeshTile* tile, const dtTilePoly* poly, const dtPolyLink& link, Vector3f& outLeft, Vector3f& outRight) const;
    Vector3f closestPointOnBoundaryInTile(const dtMeshTile* tile, const dtTilePoly* poly, const Vector3f& pos) const;
    int reverseChain(dtSearchNode* from);

    // Held by reference, so the mesh must outlive the query.
    const dtNavMesh& m_Mesh;
    SlicedState m_Sliced;
    dtSearchNodePool* m_TinyPool = nullptr;
    dtSearchNodePool* m_NodePool = nullptr;
    dtSearchNodeQueue* m_Open = nullptr;

    // The tiny pool and the open queue have no public accessor; friendship lets the factory look
    // at them.
    friend dtNavMeshQuery* CreateNavMeshQuery(const dtNavMesh& mesh, int maxNodes);
};

// Through the memory hooks; null when a pool cannot be made.
dtNavMeshQuery* CreateNavMeshQuery(const dtNavMesh& mesh, int maxNodes);
// The counterpart of CreateNavMeshQuery. The query was made through the memory hooks, so it must
// not be released with a plain delete.
void DestroyNavMeshQuery(dtNavMeshQuery* query);
