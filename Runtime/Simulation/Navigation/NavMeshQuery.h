/*
 * Answers questions about a navigation mesh: nearest polygon, path, straight path, raycast,
 * surface walk and wall segments. A query refers to one mesh and holds two node pools plus an open
 * list. The pools hand out search nodes keyed by polygon reference, and the queue holds pointers
 * to such nodes, so pool, queue and parent links all speak of the same node objects. A long path
 * search is spread over calls: init, update until it is done, one of the two finalize calls for
 * the count, then getSlicedPath for the references. Its progress lives in the query between those
 * calls.
 */
#pragma once

#include <cstdint>

#include "Runtime/Simulation/Navigation/NavMesh.h"

// Which polygons a query may enter and what a world unit costs in each area.
struct NavQueryFilter
{
    // Starts at 1 for all 32 areas, so an untouched filter makes cost equal to distance.
    float areaCost[32];
    // Tested against a polygon's flags, not against its area index.
    uint32_t areaMask = 0xFFFFFFFFu;

    NavQueryFilter()
    {
        for (float& cost : areaCost)
            cost = 1.0f;
    }
    // One shared bit is enough. Flags 0x6 with mask 0x2 pass, since 0x6 & 0x2 is 0x2, while a
    // polygon whose flags are 0 is refused even by the full default mask.
    bool passes(uint32_t flags) const { return (flags & areaMask) != 0; }
};

struct NavSearchNode
{
    // The three masks split one 32-bit word without overlap: 30 bits of parent index, then the
    // open bit and the closed bit.
    static constexpr uint32_t kParentMask = 0x3FFFFFFFu;
    static constexpr uint32_t kOpen = 0x40000000u;
    static constexpr uint32_t kClosed = 0x80000000u;

    Vector3f pos;
    float cost;
    float total;
    uint32_t parentAndFlags; // parent index + 1 in bits 0-29, 0 for none
    NavRef id;

    uint32_t parent() const { return parentAndFlags & kParentMask; }
    // Replaces the parent and leaves the open and closed bits alone. With 0x40000005 stored,
    // setParent(9) gives 0x40000009: still open, now with parent index 9.
    void setParent(uint32_t p) { parentAndFlags = (parentAndFlags & ~kParentMask) | (p & kParentMask); }
    bool isOpen() const { return (parentAndFlags & kOpen) != 0; }
    bool isClosed() const { return (parentAndFlags & kClosed) != 0; }
};

class NavSearchNodePool
{
public:
    // With at most 65535 nodes the zero-based indexes end at 65534, which leaves 0xFFFF free to
    // mean no node.
    static constexpr uint16_t kNone = 0xFFFF;

    // maxNodes at most 65535; hashSize a power of two.
    NavSearchNodePool(int maxNodes, int hashSize);
    ~NavSearchNodePool();
    // Copying is barred because a copy would hold the same raw array pointers as the original.
    NavSearchNodePool(const NavSearchNodePool&) = delete;
    NavSearchNodePool& operator=(const NavSearchNodePool&) = delete;
    // A constructor returns no status, so this shows whether all three arrays exist; check it
    // before using the pool.
    bool valid() const { return m_Nodes != nullptr && m_Next != nullptr && m_First != nullptr; }

    static uint32_t hashRef(NavRef ref);
    void clear();
    NavSearchNode* findNode(NavRef id) const;
    NavSearchNode* getNode(NavRef id);
    // Indexes are one-based so that 0 can mean no parent: the node at m_Nodes[4] has index 5, and
    // getNodeAtIndex(5) leads back to it. The node must come from this pool, as the pointer
    // subtraction means nothing otherwise.
    uint32_t getNodeIndex(const NavSearchNode* node) const { return node != nullptr ? uint32_t(node - m_Nodes) + 1 : 0; }
    // Index 0 and indexes beyond the nodes in use give null, so following parents ends by itself
    // at a node without one.
    NavSearchNode* getNodeAtIndex(uint32_t index) const { return index != 0 && index <= uint32_t(m_Count) ? &m_Nodes[index - 1] : nullptr; }
    int getMaxNodes() const { return m_MaxNodes; }
    int getHashSize() const { return m_HashSize; }
    int getNodeCount() const { return m_Count; }
    NavSearchNode* nodes() const { return m_Nodes; }

private:
    NavSearchNode* m_Nodes = nullptr;
    uint16_t* m_Next = nullptr;
    uint16_t* m_First = nullptr;
    int m_MaxNodes;
    int m_HashSize;
    int m_Count = 0;
};

class NavSearchNodeQueue
{
public:
    explicit NavSearchNodeQueue(int capacity);
    ~NavSearchNodeQueue();
    NavSearchNodeQueue(const NavSearchNodeQueue&) = delete;
    NavSearchNodeQueue& operator=(const NavSearchNodeQueue&) = delete;
    bool valid() const { return m_Heap != nullptr; }

    // Only the count is dropped. The nodes themselves are not touched, so their open bits stay as
    // they were.
    void clear() { m_Size = 0; }
    bool empty() const { return m_Size == 0; }
    // Call only while empty() is false; the slot is read without looking at m_Size.
    NavSearchNode* top() const { return m_Heap[0]; }
    NavSearchNode* pop();
    void push(NavSearchNode* node);
    // The heap holds pointers, so changing a queued node's values does not move it; this call is
    // what restores its place.
    void modify(NavSearchNode* node);
    int size() const { return m_Size; }
    // Nodes of one pool: the queue then keeps each one's place, and
    // `modify` finds it without a search.
    void bindNodes(NavSearchNode* nodes, int count);

private:
    void bubbleUp(int i, NavSearchNode* node);
    void place(int i, NavSearchNode* node);
    NavSearchNode** m_Heap = nullptr;
    NavSearchNode* m_Nodes = nullptr;
    int32_t* m_Place = nullptr;
    int m_Capacity;
    int m_Size = 0;
};

struct NavRaycastHit
{
    float t = 0.0f;
    float normalX = 0.0f;
    float normalZ = 0.0f;
    float pathCost = 0.0f;
    NavRef lastRef = 0;
    NavRef hitRef = 0;
};

// Straight-path point flags.
constexpr uint8_t kNavStraightPathStart = 1;
// Each flag is its own bit, so one byte can hold several: a start point that is also an off-mesh
// link is 1 | 4 = 5.
constexpr uint8_t kNavStraightPathEnd = 2;
constexpr uint8_t kNavStraightPathOffMesh = 4;

class NavMeshQuery
{
public:
    NavMeshQuery(const NavMesh& mesh, int maxNodes);
    ~NavMeshQuery();
    NavMeshQuery(const NavMeshQuery&) = delete;
    NavMeshQuery& operator=(const NavMeshQuery&) = delete;
    const NavMesh& getMesh() const { return m_Mesh; }
    const NavSearchNodePool* getNodePool() const { return m_NodePool; }

    NavStatusCode findNearestPoly(const Vector3f& center, const Vector3f& halfExtents, const NavQueryFilter& filter, NavRef* outRef,
                                 Vector3f* outPoint) const;
    NavStatusCode closestPointOnPoly(NavRef ref, const Vector3f& pos, Vector3f& out) const;
    // Takes the tile and polygon already looked up, which spares a caller that has them a second
    // lookup.
    void closestPointOnPolyInTile(const NavMeshTile* tile, const NavTilePoly* poly, NavRef ref, const Vector3f& pos, Vector3f& out) const;
    NavStatusCode closestPointOnPolyBoundary(NavRef ref, const Vector3f& pos, Vector3f& out) const;
    NavStatusCode getPolyHeight(NavRef ref, const Vector3f& pos, float* outHeight) const;
    NavStatusCode getPortalPoints(NavRef from, NavRef to, Vector3f& outLeft, Vector3f& outRight) const;

    // There is a single sliced state per query, so two sliced searches cannot be interleaved on
    // one object.
    NavStatusCode initSlicedFindPath(NavRef startRef, NavRef endRef, const Vector3f& startPos, const Vector3f& endPos,
                                    const NavQueryFilter& filter);
    NavStatusCode updateSlicedFindPath(int maxIterations, int* outDoneIterations);
    NavStatusCode finalizeSlicedFindPath(int* outCount);
    NavStatusCode finalizeSlicedFindPathPartial(int* outCount, const NavRef* existing, int existingCount);
    NavStatusCode getSlicedPath(NavRef* outPath, int* outCount, int maxPath);

    NavStatusCode findStraightPath(const Vector3f& startPos, const Vector3f& endPos, const NavRef* path, int pathSize, Vector3f* outPoints,
                                  uint8_t* outFlags, NavRef* outRefs, int* outCount, int maxPoints) const;
    NavStatusCode moveAlongSurface(NavRef startRef, const Vector3f& startPos, const Vector3f& endPos, const NavQueryFilter& filter,
                                  Vector3f& outPos, NavRef* outVisited, int* outVisitedCount, int maxVisited);
    NavStatusCode raycast(NavRef startRef, const Vector3f& startPos, const Vector3f& endPos, const NavQueryFilter& filter,
                         NavRaycastHit& outHit, NavRef* outPath, int* outPathCount, int maxPath) const;
    NavStatusCode findLocalNeighbourhood(NavRef startRef, const Vector3f& centerPos, float radius, const NavQueryFilter& filter,
                                        NavRef* outRefs, NavRef* outParents, int* outCount, int maxResult);
    NavStatusCode getPolyWallSegments(NavRef ref, const NavQueryFilter& filter, float* outSegments, NavRef* outSegmentRefs, int* outCount,
                                     int maxSegments) const;
    float getAreaCost(NavRef ref, const NavQueryFilter& filter) const;

    // Reads the flags from the mesh at each call, so a flag changed there counts from the next
    // test on.
    bool passes(NavRef ref, const NavQueryFilter& filter) const { return filter.passes(m_Mesh.getPolyFlags(ref)); }

private:
    struct SlicedState
    {
        NavStatusCode status = kNavFailure;
        NavSearchNode* lastBest = nullptr;
        NavSearchNode* pathStart = nullptr;
        float lastBestHeuristic = 0.0f;
        NavRef startRef = 0;
        NavRef endRef = 0;
        Vector3f startPos;
        Vector3f endPos;
        // Held by value, so the search does not depend on the caller's filter object between
        // slices.
        NavQueryFilter filter;
    };
    // Assigning a fresh state puts the status back to kNavFailure and drops the node pointers and
    // both references.
    void resetSliced() { m_Sliced = SlicedState(); }
    void portalOfLink(const NavMeshTile* tile, const NavTilePoly* poly, const NavPolyLink& link, Vector3f& outLeft, Vector3f& outRight) const;
    // The portal from polygon `from`, already looked up, to its neighbour `to`.
    NavStatusCode portalToNeighbour(NavRef from, const NavMeshTile* tile, const NavTilePoly* poly, NavRef to, Vector3f& outLeft,
                                    Vector3f& outRight) const;
    Vector3f closestPointOnBoundaryInTile(const NavMeshTile* tile, const NavTilePoly* poly, const Vector3f& pos) const;
    int reverseChain(NavSearchNode* from);

    // A reference, not a copy: the mesh must outlive the query.
    const NavMesh& m_Mesh;
    SlicedState m_Sliced;
    NavSearchNodePool* m_TinyPool = nullptr;
    NavSearchNodePool* m_NodePool = nullptr;
    NavSearchNodeQueue* m_Open = nullptr;

    // Gives the factory access to the private pools and queue, whose valid() tells whether their
    // arrays exist.
    friend NavMeshQuery* CreateNavMeshQuery(const NavMesh& mesh, int maxNodes);
};

// Through the memory hooks; null when a pool cannot be made.
NavMeshQuery* CreateNavMeshQuery(const NavMesh& mesh, int maxNodes);
// Counterpart of CreateNavMeshQuery; a plain delete would bypass the memory hooks.
void DestroyNavMeshQuery(NavMeshQuery* query);
