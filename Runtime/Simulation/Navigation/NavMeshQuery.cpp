#include "Runtime/Simulation/Navigation/NavMeshQuery.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <new>

#include "Runtime/Simulation/Navigation/NavGeometry.h"

namespace
{
template <class T, class... Args> T* NewNavObject(Args&&... args)
{
    void* block = NavAllocate(sizeof(T));
    return block != nullptr ? new (block) T(static_cast<Args&&>(args)...) : nullptr;
}

template <class T> void DeleteNavObject(T* object)
{
    if (object == nullptr)
        return;
    object->~T();
    NavFree(object);
}

int NextNavPowerOfTwo(int v)
{
    int p = 1;
    while (p < v)
        p <<= 1;
    return p;
}

const Vector3f& QueryDetailVertex(const NavMeshTile& tile, const NavTilePoly& poly, const NavTilePolyDetail& detail, unsigned v)
{
    return v < poly.vertCount ? tile.verts[poly.verts[v]] : tile.detailVerts[detail.vertBase + (v - poly.vertCount)];
}

float Distance(const Vector3f& a, const Vector3f& b)
{
    return Magnitude(b - a);
}

bool SamePathPoint(const Vector3f& a, const Vector3f& b)
{
    return SqrMagnitude(b - a) < 0.0000000037252903f; // 2^-28
}

// The nearest polygon passing the filter, by its closest point.
class FilteredNearestQuery final : public NavQueryCallback
{
public:
    FilteredNearestQuery(const NavMeshQuery& query, const NavQueryFilter& filter, const Vector3f& center)
        : m_Query(query), m_Filter(filter), m_Center(center)
    {
    }
    void process(const NavMeshTile* tile, const NavRef* refs, const NavTilePoly* const* polys, int count) override
    {
        for (int i = 0; i < count; ++i)
        {
            if (!m_Filter.passes(polys[i]->flags))
                continue;
            Vector3f p;
            m_Query.closestPointOnPolyInTile(tile, polys[i], refs[i], m_Center, p);
            const float d = SqrMagnitude(p - m_Center);
            if (d < m_Distance)
            {
                m_Distance = d;
                m_Ref = refs[i];
                m_Point = p;
            }
        }
    }
    NavRef m_Ref = 0;
    Vector3f m_Point;

private:
    const NavMeshQuery& m_Query;
    const NavQueryFilter& m_Filter;
    Vector3f m_Center;
    float m_Distance = FLT_MAX;
};
} // namespace

// ---- node pool and open list

NavSearchNodePool::NavSearchNodePool(int maxNodes, int hashSize) : m_MaxNodes(std::clamp(maxNodes, 0, 65535)), m_HashSize(hashSize)
{
    m_Nodes = static_cast<NavSearchNode*>(NavAllocate(sizeof(NavSearchNode) * size_t(std::max(m_MaxNodes, 1))));
    m_Next = static_cast<uint16_t*>(NavAllocate(sizeof(uint16_t) * size_t(std::max(m_MaxNodes, 1))));
    m_First = static_cast<uint16_t*>(NavAllocate(sizeof(uint16_t) * size_t(m_HashSize)));
    if (valid())
    {
        std::memset(static_cast<void*>(m_Nodes), 0, sizeof(NavSearchNode) * size_t(std::max(m_MaxNodes, 1)));
        std::memset(m_Next, 0xFF, sizeof(uint16_t) * size_t(std::max(m_MaxNodes, 1)));
        std::memset(m_First, 0xFF, sizeof(uint16_t) * size_t(m_HashSize));
    }
}

NavSearchNodePool::~NavSearchNodePool()
{
    NavFree(m_Nodes);
    NavFree(m_Next);
    NavFree(m_First);
}

uint32_t NavSearchNodePool::hashRef(NavRef k)
{
    k = (k << 18) + ~k;
    k = k ^ (k >> 31);
    k = k * 21;
    k = k ^ (k >> 11);
    k = k + (k << 6);
    k = k ^ (k >> 22);
    return uint32_t(k);
}

void NavSearchNodePool::clear()
{
    std::memset(m_First, 0xFF, sizeof(uint16_t) * size_t(m_HashSize));
    m_Count = 0;
}

NavSearchNode* NavSearchNodePool::findNode(NavRef id) const
{
    for (uint16_t i = m_First[hashRef(id) & uint32_t(m_HashSize - 1)]; i != kNone; i = m_Next[i])
        if (m_Nodes[i].id == id)
            return &m_Nodes[i];
    return nullptr;
}

NavSearchNode* NavSearchNodePool::getNode(NavRef id)
{
    const uint32_t bucket = hashRef(id) & uint32_t(m_HashSize - 1);
    for (uint16_t i = m_First[bucket]; i != kNone; i = m_Next[i])
        if (m_Nodes[i].id == id)
            return &m_Nodes[i];
    if (m_Count >= m_MaxNodes)
        return nullptr;
    const uint16_t i = uint16_t(m_Count++);
    NavSearchNode& node = m_Nodes[i];
    node.cost = 0.0f;
    node.total = 0.0f;
    node.parentAndFlags = 0;
    node.id = id;
    m_Next[i] = m_First[bucket];
    m_First[bucket] = i;
    return &node;
}

NavSearchNodeQueue::NavSearchNodeQueue(int capacity) : m_Capacity(std::max(capacity, 1))
{
    m_Heap = static_cast<NavSearchNode**>(NavAllocate(sizeof(NavSearchNode*) * size_t(m_Capacity + 1)));
}

NavSearchNodeQueue::~NavSearchNodeQueue()
{
    NavFree(m_Heap);
    NavFree(m_Place);
}

void NavSearchNodeQueue::place(int i, NavSearchNode* node)
{
    m_Heap[i] = node;
    if (m_Place != nullptr)
        m_Place[node - m_Nodes] = i;
}

void NavSearchNodeQueue::bubbleUp(int i, NavSearchNode* node)
{
    while (i > 0)
    {
        const int parent = (i - 1) / 2;
        if (!(node->total < m_Heap[parent]->total))
            break;
        place(i, m_Heap[parent]);
        i = parent;
    }
    place(i, node);
}

void NavSearchNodeQueue::push(NavSearchNode* node)
{
    if (m_Size > m_Capacity)
        return;
    bubbleUp(m_Size++, node);
}

NavSearchNode* NavSearchNodeQueue::pop()
{
    NavSearchNode* result = m_Heap[0];
    --m_Size;
    if (m_Size == 0)
        return result;
    NavSearchNode* last = m_Heap[m_Size];
    int hole = 0;
    for (int child = 1; child < m_Size; child = 2 * hole + 1)
    {
        if (child + 1 < m_Size && m_Heap[child + 1]->total < m_Heap[child]->total)
            ++child;
        place(hole, m_Heap[child]);
        hole = child;
    }
    bubbleUp(hole, last);
    return result;
}

void NavSearchNodeQueue::bindNodes(NavSearchNode* nodes, int count)
{
    NavFree(m_Place);
    m_Nodes = nodes;
    m_Place = static_cast<int32_t*>(NavAllocate(sizeof(int32_t) * size_t(std::max(count, 1))));
}

void NavSearchNodeQueue::modify(NavSearchNode* node)
{
    if (m_Place != nullptr)
    {
        const int32_t at = m_Place[node - m_Nodes];
        if (at >= 0 && at < m_Size && m_Heap[at] == node)
            bubbleUp(at, node);
        return;
    }
    for (int i = 0; i < m_Size; ++i)
        if (m_Heap[i] == node)
        {
            bubbleUp(i, node);
            return;
        }
}

// ---- the query

NavMeshQuery* CreateNavMeshQuery(const NavMesh& mesh, int maxNodes)
{
    NavMeshQuery* query = NewNavObject<NavMeshQuery>(mesh, maxNodes);
    if (query == nullptr)
        return nullptr;
    bool ok = query->m_TinyPool != nullptr && query->m_TinyPool->valid();
    if (maxNodes > 0)
        ok = ok && query->m_NodePool != nullptr && query->m_NodePool->valid() && query->m_Open != nullptr && query->m_Open->valid();
    if (!ok)
    {
        DestroyNavMeshQuery(query);
        return nullptr;
    }
    return query;
}

void DestroyNavMeshQuery(NavMeshQuery* query)
{
    DeleteNavObject(query);
}

NavMeshQuery::NavMeshQuery(const NavMesh& mesh, int maxNodes) : m_Mesh(mesh)
{
    m_TinyPool = NewNavObject<NavSearchNodePool>(64, 32);
    maxNodes = std::min(maxNodes, 65535);
    if (maxNodes > 0)
    {
        m_NodePool = NewNavObject<NavSearchNodePool>(maxNodes, NextNavPowerOfTwo(std::max(maxNodes / 4, 1)));
        m_Open = NewNavObject<NavSearchNodeQueue>(maxNodes);
        if (m_NodePool != nullptr && m_NodePool->valid() && m_Open != nullptr && m_Open->valid())
            m_Open->bindNodes(m_NodePool->nodes(), maxNodes);
    }
}

NavMeshQuery::~NavMeshQuery()
{
    DeleteNavObject(m_TinyPool);
    DeleteNavObject(m_NodePool);
    DeleteNavObject(m_Open);
}

float NavMeshQuery::getAreaCost(NavRef ref, const NavQueryFilter& filter) const
{
    if (NavRefType(ref) == kNavRefTypeOffMesh)
    {
        const NavOffMeshLink* link = m_Mesh.getOffMeshLinkByRef(ref);
        if (link == nullptr)
            return 0.0f;
        return link->costOverride != -1.0f ? link->costOverride : filter.areaCost[link->area & 31];
    }
    return filter.areaCost[m_Mesh.getPolyArea(ref) & 31];
}

NavStatusCode NavMeshQuery::findNearestPoly(const Vector3f& center, const Vector3f& halfExtents, const NavQueryFilter& filter,
                                             NavRef* outRef, Vector3f* outPoint) const
{
    FilteredNearestQuery nearest(*this, filter, center);
    const NavStatusCode status = m_Mesh.queryPolygons(center, halfExtents, nearest);
    if (outRef != nullptr)
        *outRef = nearest.m_Ref;
    if (outPoint != nullptr && nearest.m_Ref != 0)
        *outPoint = nearest.m_Point;
    return status;
}

NavStatusCode NavMeshQuery::getPolyHeight(NavRef ref, const Vector3f& pos, float* outHeight) const
{
    if (NavRefType(ref) == kNavRefTypeOffMesh)
    {
        const NavOffMeshLink* link = m_Mesh.getOffMeshLinkByRef(ref);
        if (link == nullptr)
            return kNavFailure | kNavInvalidParam;
        const Vector3f& a = link->ends[0].landing;
        const Vector3f& b = link->ends[1].landing;
        const float d1 = Distance(a, pos), d2 = Distance(b, pos);
        const float sum = d1 + d2;
        if (outHeight != nullptr)
            *outHeight = sum > 0.0f ? a.y + d1 / sum * (b.y - a.y) : a.y;
        return kNavSuccess;
    }
    const NavMeshTile* tile = nullptr;
    const NavTilePoly* poly = nullptr;
    if (ref == 0 || NavStatusFailed(m_Mesh.getTileAndPolyByRef(ref, &tile, &poly)))
        return kNavFailure | kNavInvalidParam;
    const NavTilePolyDetail& detail = tile->details[poly - tile->polys];
    for (unsigned t = 0; t < detail.triCount; ++t)
    {
        const uint16_t* tri = tile->detailTris + 4 * (size_t(detail.triBase) + t);
        float h;
        if (closestHeightPointTriangle(pos, QueryDetailVertex(*tile, *poly, detail, tri[0]),
                                       QueryDetailVertex(*tile, *poly, detail, tri[1]), QueryDetailVertex(*tile, *poly, detail, tri[2]), h))
        {
            if (outHeight != nullptr)
                *outHeight = h;
            return kNavSuccess;
        }
    }
    float best = FLT_MAX, height = FLT_MAX;
    for (unsigned t = 0; t < detail.triCount; ++t)
    {
        const uint16_t* tri = tile->detailTris + 4 * (size_t(detail.triBase) + t);
        const Vector3f* v[3] = {&QueryDetailVertex(*tile, *poly, detail, tri[0]), &QueryDetailVertex(*tile, *poly, detail, tri[1]),
                                &QueryDetailVertex(*tile, *poly, detail, tri[2])};
        for (int k = 0, j = 2; k < 3; j = k++)
        {
            float edgeT;
            const float d = distancePtSegSqr2D(pos, *v[j], *v[k], edgeT);
            if (d < best)
            {
                best = d;
                height = v[j]->y + edgeT * (v[k]->y - v[j]->y);
            }
        }
    }
    if (outHeight != nullptr)
        *outHeight = height;
    return kNavSuccess;
}

void NavMeshQuery::closestPointOnPolyInTile(const NavMeshTile* tile, const NavTilePoly* poly, NavRef ref, const Vector3f& pos,
                                              Vector3f& out) const
{
    Vector3f verts[kNavMaxPolyVerts];
    float dist[kNavMaxPolyVerts], t[kNavMaxPolyVerts];
    const int n = poly->vertCount;
    for (int i = 0; i < n; ++i)
        verts[i] = tile->verts[poly->verts[i]];
    if (distancePtPolyEdgesSqr(pos, verts, n, dist, t))
        out = pos;
    else
    {
        int best = 0;
        for (int i = 1; i < n; ++i)
            if (dist[i] < dist[best])
                best = i;
        out = Lerp(verts[best], verts[(best + 1) % n], t[best]);
    }
    float h;
    // A polygon without detail triangles has no height to give: the point keeps its own.
    if (!NavStatusFailed(getPolyHeight(ref, out, &h)) && h != FLT_MAX)
        out.y = h;
}

NavStatusCode NavMeshQuery::closestPointOnPoly(NavRef ref, const Vector3f& pos, Vector3f& out) const
{
    if (NavRefType(ref) == kNavRefTypeOffMesh)
    {
        const NavOffMeshLink* link = m_Mesh.getOffMeshLinkByRef(ref);
        if (link == nullptr)
            return kNavFailure | kNavInvalidParam;
        const Vector3f& a = link->ends[0].landing;
        const Vector3f& b = link->ends[1].landing;
        out = SqrMagnitude(a - pos) < SqrMagnitude(b - pos) ? a : b;
        return kNavSuccess;
    }
    const NavMeshTile* tile = nullptr;
    const NavTilePoly* poly = nullptr;
    if (ref == 0 || NavStatusFailed(m_Mesh.getTileAndPolyByRef(ref, &tile, &poly)))
        return kNavFailure | kNavInvalidParam;
    closestPointOnPolyInTile(tile, poly, ref, pos, out);
    return kNavSuccess;
}

NavStatusCode NavMeshQuery::closestPointOnPolyBoundary(NavRef ref, const Vector3f& pos, Vector3f& out) const
{
    if (NavRefType(ref) == kNavRefTypeOffMesh)
        return closestPointOnPoly(ref, pos, out);
    const NavMeshTile* tile = nullptr;
    const NavTilePoly* poly = nullptr;
    if (ref == 0 || NavStatusFailed(m_Mesh.getTileAndPolyByRef(ref, &tile, &poly)))
        return kNavFailure | kNavInvalidParam;
    out = closestPointOnBoundaryInTile(tile, poly, pos);
    return kNavSuccess;
}

Vector3f NavMeshQuery::closestPointOnBoundaryInTile(const NavMeshTile* tile, const NavTilePoly* poly, const Vector3f& pos) const
{
    Vector3f verts[kNavMaxPolyVerts];
    float dist[kNavMaxPolyVerts], t[kNavMaxPolyVerts];
    const int n = poly->vertCount;
    for (int i = 0; i < n; ++i)
        verts[i] = tile->verts[poly->verts[i]];
    if (distancePtPolyEdgesSqr(pos, verts, n, dist, t))
        return pos;
    int best = 0;
    for (int i = 1; i < n; ++i)
        if (dist[i] < dist[best])
            best = i;
    return Lerp(verts[best], verts[(best + 1) % n], t[best]);
}

NavStatusCode NavMeshQuery::getPortalPoints(NavRef from, NavRef to, Vector3f& outLeft, Vector3f& outRight) const
{
    const bool fromOffMesh = NavRefType(from) == kNavRefTypeOffMesh;
    if (fromOffMesh || NavRefType(to) == kNavRefTypeOffMesh)
    {
        const NavPolyLink* link = m_Mesh.getFirstLink(from);
        while (link != nullptr && link->ref != to)
            link = m_Mesh.nextLink(link);
        if (link == nullptr)
            return kNavFailure;
        const NavOffMeshLink* offMesh = m_Mesh.getOffMeshLinkByRef(fromOffMesh ? from : to);
        if (offMesh == nullptr)
            return kNavFailure | kNavInvalidParam;
        outLeft = outRight = offMesh->ends[link->edge & 1].landing;
        return kNavSuccess;
    }
    const NavMeshTile* tile = nullptr;
    const NavTilePoly* poly = nullptr;
    const NavMeshTile* toTile = nullptr;
    const NavTilePoly* toPoly = nullptr;
    if (from == 0 || to == 0 || NavStatusFailed(m_Mesh.getTileAndPolyByRef(from, &tile, &poly)) ||
        NavStatusFailed(m_Mesh.getTileAndPolyByRef(to, &toTile, &toPoly)))
        return kNavFailure | kNavInvalidParam;
    return portalToNeighbour(from, tile, poly, to, outLeft, outRight);
}

NavStatusCode NavMeshQuery::portalToNeighbour(NavRef from, const NavMeshTile* tile, const NavTilePoly* poly, NavRef to,
                                              Vector3f& outLeft, Vector3f& outRight) const
{
    const NavPolyLink* link = m_Mesh.getLink(tile->firstLink[NavRefIndex(from)]);
    while (link != nullptr && link->ref != to)
        link = m_Mesh.nextLink(link);
    if (link == nullptr || link->edge >= poly->vertCount)
        return kNavFailure | kNavInvalidParam;
    portalOfLink(tile, poly, *link, outLeft, outRight);
    return kNavSuccess;
}

void NavMeshQuery::portalOfLink(const NavMeshTile* tile, const NavTilePoly* poly, const NavPolyLink& link, Vector3f& outLeft,
                                  Vector3f& outRight) const
{
    const Vector3f& a = tile->verts[poly->verts[link.edge]];
    const Vector3f& b = tile->verts[poly->verts[(link.edge + 1) % poly->vertCount]];
    outLeft = a;
    outRight = b;
    if (link.side != kNavInternalSide && !(link.bmin == 0 && link.bmax == 255))
    {
        const float s = 0.003921569f;
        outLeft = Lerp(a, b, std::max(float(link.bmin) * s, 0.0f));
        outRight = Lerp(a, b, std::min(float(link.bmax) * s, 1.0f));
    }
}

// ---- the path search

NavStatusCode NavMeshQuery::initSlicedFindPath(NavRef startRef, NavRef endRef, const Vector3f& startPos, const Vector3f& endPos,
                                                const NavQueryFilter& filter)
{
    resetSliced();
    m_Sliced.startRef = startRef;
    m_Sliced.endRef = endRef;
    m_Sliced.startPos = startPos;
    m_Sliced.endPos = endPos;
    m_Sliced.filter = filter;
    if (startRef == 0 || endRef == 0 || !m_Mesh.isValidPolyRef(startRef) || !m_Mesh.isValidPolyRef(endRef) || m_NodePool == nullptr)
        return kNavFailure | kNavInvalidParam;
    if (!passes(startRef, filter))
        return kNavFailure;
    if (startRef == endRef)
    {
        m_Sliced.status = kNavSuccess;
        return kNavSuccess;
    }
    m_NodePool->clear();
    m_Open->clear();
    NavSearchNode* start = m_NodePool->getNode(startRef);
    Vector3f nearest;
    closestPointOnPoly(startRef, endPos, nearest);
    start->pos = startPos;
    start->cost = 0.0f;
    start->total = 0.999f * Distance(endPos, nearest);
    start->parentAndFlags = NavSearchNode::kOpen;
    m_Open->push(start);
    m_Sliced.lastBest = start;
    m_Sliced.lastBestHeuristic = start->total;
    m_Sliced.status = kNavInProgress;
    return kNavInProgress;
}

NavStatusCode NavMeshQuery::updateSlicedFindPath(int maxIterations, int* outDoneIterations)
{
    int done = 0;
    auto finish = [&](NavStatusCode status)
    {
        if (outDoneIterations != nullptr)
            *outDoneIterations = done;
        return status;
    };
    if (!NavStatusInProgress(m_Sliced.status))
        return finish(m_Sliced.status);
    if (!m_Mesh.isValidPolyRef(m_Sliced.startRef) || !m_Mesh.isValidPolyRef(m_Sliced.endRef))
    {
        m_Sliced.status = kNavFailure;
        return finish(kNavFailure);
    }
    const NavQueryFilter& filter = m_Sliced.filter;
    while (done < maxIterations && !m_Open->empty())
    {
        NavSearchNode* best = m_Open->pop();
        best->parentAndFlags = (best->parentAndFlags & ~NavSearchNode::kOpen) | NavSearchNode::kClosed;
        ++done;
        if (best->id == m_Sliced.endRef)
        {
            m_Sliced.lastBest = best;
            m_Sliced.status = kNavSuccess | (m_Sliced.status & kNavDetailMask);
            return finish(m_Sliced.status);
        }
        const NavSearchNode* parent = m_NodePool->getNodeAtIndex(best->parent());
        const NavRef parentRef = parent != nullptr ? parent->id : 0;
        if (!m_Mesh.isValidPolyRef(best->id) || (parentRef != 0 && !m_Mesh.isValidPolyRef(parentRef)))
        {
            m_Sliced.status = kNavFailure;
            return finish(kNavFailure);
        }
        // Between two polygons the link itself gives the portal, and its
        // target needs no lookup: links only ever lead to live polygons.
        const NavMeshTile* bestTile = nullptr;
        const NavTilePoly* bestPoly = nullptr;
        if (NavRefType(best->id) == kNavRefTypePoly)
            m_Mesh.getTileAndPolyByRefUnsafe(best->id, &bestTile, &bestPoly);
        const float bestCost = bestPoly != nullptr ? filter.areaCost[bestPoly->area & 31] : getAreaCost(best->id, filter);
        for (const NavPolyLink* link = m_Mesh.getFirstLink(best->id); link != nullptr; link = m_Mesh.nextLink(link))
        {
            const NavRef neighbour = link->ref;
            if (neighbour == 0 || neighbour == parentRef)
                continue;
            const NavMeshTile* toTile = nullptr;
            const NavTilePoly* toPoly = nullptr;
            const bool plain = bestPoly != nullptr && NavRefType(neighbour) == kNavRefTypePoly;
            if (plain)
            {
                m_Mesh.getTileAndPolyByRefUnsafe(neighbour, &toTile, &toPoly);
                if (!filter.passes(toPoly->flags))
                    continue;
            }
            else if (!passes(neighbour, filter))
                continue;
            NavSearchNode* node = m_NodePool->getNode(neighbour);
            if (node == nullptr)
            {
                m_Sliced.status |= kNavOutOfNodes;
                continue;
            }
            if (!node->isOpen() && !node->isClosed())
            {
                Vector3f left, right;
                if (plain)
                    portalOfLink(bestTile, bestPoly, *link, left, right);
                else if (NavStatusFailed(getPortalPoints(best->id, neighbour, left, right)))
                    continue;
                const Vector3f edge = right - left;
                const float length2 = SqrMagnitude(edge);
                if (length2 > 0.0001f)
                    node->pos = left + edge * std::clamp(Dot(best->pos - left, edge) / length2, 0.05f, 0.95f);
                else
                    node->pos = left;
            }
            float cost = best->cost + Distance(node->pos, best->pos) * bestCost;
            // A node seen before has the same heuristic as then, which could
            // neither make it the best node again nor lower its total unless
            // its cost is lower (the sum rounds monotonically): skip it unmeasured.
            const bool seen = node->isOpen() || node->isClosed();
            if (seen && neighbour != m_Sliced.endRef && !(cost < node->cost))
                continue;
            float heuristic = 0.0f;
            if (neighbour == m_Sliced.endRef)
                cost +=
                    Distance(m_Sliced.endPos, node->pos) * (plain ? filter.areaCost[toPoly->area & 31] : getAreaCost(neighbour, filter));
            else
            {
                Vector3f nearest;
                if (plain)
                    nearest = closestPointOnBoundaryInTile(toTile, toPoly, m_Sliced.endPos);
                else if (NavStatusFailed(closestPointOnPolyBoundary(neighbour, m_Sliced.endPos, nearest)))
                    continue;
                heuristic = 0.999f * Distance(m_Sliced.endPos, nearest);
            }
            if (heuristic < m_Sliced.lastBestHeuristic)
            {
                m_Sliced.lastBest = node;
                m_Sliced.lastBestHeuristic = heuristic;
            }
            const float total = cost + heuristic;
            if ((node->isOpen() || node->isClosed()) && !(total < node->total))
                continue;
            const bool wasOpen = node->isOpen();
            node->parentAndFlags = m_NodePool->getNodeIndex(best) | (node->parentAndFlags & NavSearchNode::kOpen);
            node->id = neighbour;
            node->cost = cost;
            node->total = total;
            if (wasOpen)
                m_Open->modify(node);
            else
            {
                node->parentAndFlags |= NavSearchNode::kOpen;
                m_Open->push(node);
            }
        }
    }
    if (m_Open->empty())
        m_Sliced.status = kNavSuccess | (m_Sliced.status & kNavDetailMask);
    return finish(m_Sliced.status);
}

int NavMeshQuery::reverseChain(NavSearchNode* from)
{
    NavSearchNode* previous = nullptr;
    NavSearchNode* node = from;
    int count = 0;
    while (node != nullptr)
    {
        NavSearchNode* next = m_NodePool->getNodeAtIndex(node->parent());
        node->setParent(m_NodePool->getNodeIndex(previous));
        previous = node;
        node = next;
        ++count;
    }
    m_Sliced.pathStart = previous;
    return count;
}

NavStatusCode NavMeshQuery::finalizeSlicedFindPath(int* outCount)
{
    if (NavStatusFailed(m_Sliced.status))
    {
        resetSliced();
        return kNavFailure;
    }
    int count = 1;
    if (m_Sliced.startRef != m_Sliced.endRef)
    {
        if (m_Sliced.lastBest == nullptr)
        {
            resetSliced();
            return kNavFailure;
        }
        if (m_Sliced.lastBest->id != m_Sliced.endRef)
            m_Sliced.status |= kNavPartialResult;
        count = reverseChain(m_Sliced.lastBest);
    }
    m_Sliced.status = kNavSuccess | (m_Sliced.status & kNavDetailMask);
    if (outCount != nullptr)
        *outCount = count;
    return m_Sliced.status;
}

NavStatusCode NavMeshQuery::finalizeSlicedFindPathPartial(int* outCount, const NavRef* existing, int existingCount)
{
    if (existing == nullptr || existingCount <= 0)
        return kNavFailure;
    if (NavStatusFailed(m_Sliced.status))
    {
        resetSliced();
        return kNavFailure;
    }
    int count = 1;
    if (m_Sliced.startRef != m_Sliced.endRef)
    {
        NavSearchNode* node = nullptr;
        for (int i = existingCount - 1; i >= 0 && node == nullptr; --i)
            node = m_NodePool->findNode(existing[i]);
        if (node == nullptr)
        {
            resetSliced();
            return kNavFailure;
        }
        count = reverseChain(node);
    }
    m_Sliced.status = kNavSuccess | (m_Sliced.status & kNavDetailMask);
    if (outCount != nullptr)
        *outCount = count;
    return m_Sliced.status;
}

NavStatusCode NavMeshQuery::getSlicedPath(NavRef* outPath, int* outCount, int maxPath)
{
    if (outCount != nullptr)
        *outCount = 0;
    if (NavStatusFailed(m_Sliced.status) || outPath == nullptr || maxPath < 1)
    {
        resetSliced();
        return kNavFailure;
    }
    int n = 0;
    NavStatusCode detail = m_Sliced.status & kNavDetailMask;
    if (m_Sliced.startRef == m_Sliced.endRef)
        outPath[n++] = m_Sliced.startRef;
    else
    {
        if (m_Sliced.pathStart == nullptr)
        {
            resetSliced();
            return kNavFailure;
        }
        for (const NavSearchNode* node = m_Sliced.pathStart; node != nullptr; node = m_NodePool->getNodeAtIndex(node->parent()))
        {
            outPath[n++] = node->id;
            if (n == maxPath)
            {
                detail |= kNavBufferTooSmall;
                break;
            }
        }
    }
    if (outCount != nullptr)
        *outCount = n;
    resetSliced();
    return kNavSuccess | detail;
}

// ---- corners along a path

NavStatusCode NavMeshQuery::findStraightPath(const Vector3f& startPos, const Vector3f& endPos, const NavRef* path, int pathSize,
                                              Vector3f* outPoints, uint8_t* outFlags, NavRef* outRefs, int* outCount, int maxPoints) const
{
    int count = 0;
    if (outCount != nullptr)
        *outCount = 0;
    if (path == nullptr || pathSize < 1 || path[0] == 0 || maxPoints < 1)
        return kNavFailure | kNavInvalidParam;
    // True for a point written, false for one merged with the last.
    auto append = [&](const Vector3f& p, uint8_t flag, NavRef ref)
    {
        if (count > 0 && SamePathPoint(outPoints[count - 1], p))
        {
            if (outFlags != nullptr)
                outFlags[count - 1] = flag;
            if (outRefs != nullptr)
                outRefs[count - 1] = ref;
            return false;
        }
        if (count >= maxPoints)
            return false;
        outPoints[count] = p;
        if (outFlags != nullptr)
            outFlags[count] = flag;
        if (outRefs != nullptr)
            outRefs[count] = ref;
        ++count;
        return true;
    };
    auto done = [&](NavStatusCode status)
    {
        if (outCount != nullptr)
            *outCount = count;
        return status;
    };
    append(startPos, kNavStraightPathStart, path[0]);
    if (pathSize >= 2)
    {
        Vector3f apex = startPos, portalLeft = startPos, portalRight = startPos;
        int apexIndex = 0, leftIndex = 0, rightIndex = 0;
        uint32_t leftType = kNavRefTypePoly, rightType = kNavRefTypePoly;
        NavRef leftRef = path[0], rightRef = path[0];
        // The portals as getPortalPoints gives them, each polygon looked up
        // once while the funnel walks on: a portal's far polygon is the next
        // one's near polygon. Links and off-mesh connections go the long way.
        int lookedUp = -1; // the index whose polygon `at` holds
        const NavMeshTile* atTile = nullptr;
        const NavTilePoly* atPoly = nullptr;
        auto portal = [&](int i, Vector3f& left, Vector3f& right)
        {
            const NavRef from = path[i], to = path[i + 1];
            if (from == 0 || to == 0 || NavRefType(from) != kNavRefTypePoly || NavRefType(to) != kNavRefTypePoly)
            {
                lookedUp = -1;
                return getPortalPoints(from, to, left, right);
            }
            if (lookedUp != i && NavStatusFailed(m_Mesh.getTileAndPolyByRef(from, &atTile, &atPoly)))
            {
                lookedUp = -1;
                return NavStatusCode(kNavFailure | kNavInvalidParam);
            }
            const NavMeshTile* toTile = nullptr;
            const NavTilePoly* toPoly = nullptr;
            if (NavStatusFailed(m_Mesh.getTileAndPolyByRef(to, &toTile, &toPoly)))
            {
                lookedUp = -1;
                return NavStatusCode(kNavFailure | kNavInvalidParam);
            }
            const NavStatusCode status = portalToNeighbour(from, atTile, atPoly, to, left, right);
            atTile = toTile;
            atPoly = toPoly;
            lookedUp = i + 1;
            return status;
        };
        for (int i = 0; i < pathSize; ++i)
        {
            Vector3f left, right;
            uint32_t toType = kNavRefTypePoly;
            if (i + 1 < pathSize)
            {
                if (NavStatusFailed(portal(i, left, right)))
                {
                    Vector3f closest;
                    if (NavStatusFailed(closestPointOnPolyBoundary(path[i], endPos, closest)))
                        return done(kNavFailure | kNavInvalidParam);
                    append(closest, 0, path[i]);
                    return done(kNavSuccess | kNavPartialResult | (count >= maxPoints ? kNavBufferTooSmall : 0));
                }
                toType = NavRefType(path[i + 1]);
                if (i == 0)
                {
                    float t;
                    if (distancePtSegSqr2D(apex, left, right, t) < 0.000001f)
                    {
                        if (toType == kNavRefTypeOffMesh)
                            append(left, kNavStraightPathOffMesh, path[i + 1]);
                        continue;
                    }
                }
            }
            else
                left = right = endPos;
            const NavRef toRef = i + 1 < pathSize ? path[i + 1] : 0;

            // One side crossed the other: that side's point becomes the apex.
            // True when the path is done.
            auto newApex = [&](const Vector3f& point, int index, uint32_t type, NavRef ref)
            {
                apex = point;
                apexIndex = index;
                const uint8_t flag = type == kNavRefTypeOffMesh ? kNavStraightPathOffMesh : (ref == 0 ? kNavStraightPathEnd : uint8_t(0));
                if (append(apex, flag, ref) && (flag == kNavStraightPathEnd || count >= maxPoints))
                    return true;
                portalLeft = portalRight = apex;
                leftIndex = rightIndex = apexIndex;
                i = apexIndex;
                return false;
            };
            if (NavTriArea2D(apex, portalRight, right) <= 0.0f)
            {
                if (SamePathPoint(apex, portalRight) || NavTriArea2D(apex, portalLeft, right) > 0.0f)
                {
                    portalRight = right;
                    rightRef = toRef;
                    rightType = toType;
                    rightIndex = i;
                }
                else
                {
                    if (newApex(portalLeft, leftIndex, leftType, leftRef))
                        return done(kNavSuccess | (count >= maxPoints ? kNavBufferTooSmall : 0));
                    continue;
                }
            }
            if (NavTriArea2D(apex, portalLeft, left) >= 0.0f)
            {
                if (SamePathPoint(apex, portalLeft) || NavTriArea2D(apex, portalRight, left) < 0.0f)
                {
                    portalLeft = left;
                    leftRef = toRef;
                    leftType = toType;
                    leftIndex = i;
                }
                else
                {
                    if (newApex(portalRight, rightIndex, rightType, rightRef))
                        return done(kNavSuccess | (count >= maxPoints ? kNavBufferTooSmall : 0));
                    continue;
                }
            }
        }
    }
    append(endPos, kNavStraightPathEnd, 0);
    return done(kNavSuccess | (count >= maxPoints ? kNavBufferTooSmall : 0));
}

// ---- local searches

NavStatusCode NavMeshQuery::moveAlongSurface(NavRef startRef, const Vector3f& startPos, const Vector3f& endPos,
                                              const NavQueryFilter& filter, Vector3f& outPos, NavRef* outVisited, int* outVisitedCount,
                                              int maxVisited)
{
    if (outVisitedCount != nullptr)
        *outVisitedCount = 0;
    if (startRef == 0 || NavRefType(startRef) != kNavRefTypePoly || !m_Mesh.isValidPolyRef(startRef))
        return kNavFailure | kNavInvalidParam;
    if (!passes(startRef, filter))
        return kNavFailure;
    NavStatusCode status = kNavSuccess;
    const int kStack = 48;
    NavSearchNode* stack[kStack];
    int stackSize = 0;
    m_TinyPool->clear();
    NavSearchNode* start = m_TinyPool->getNode(startRef);
    start->parentAndFlags = NavSearchNode::kClosed;
    stack[stackSize++] = start;

    const Vector3f center = Lerp(startPos, endPos, 0.5f);
    const float radius = Distance(startPos, endPos) * 0.5f + 0.001f;
    const float radius2 = radius * radius;
    Vector3f bestPos = startPos;
    float bestDistance = FLT_MAX;
    NavSearchNode* bestNode = nullptr;
    const int kPerEdge = 4;
    while (stackSize > 0)
    {
        NavSearchNode* current = stack[0];
        for (int k = 1; k < stackSize; ++k)
            stack[k - 1] = stack[k];
        --stackSize;
        Vector3f verts[kNavMaxPolyVerts];
        NavRef neighbours[kNavMaxPolyVerts * kPerEdge];
        const int n = m_Mesh.getPolyVertsAndNeighbours(current->id, verts, neighbours, kPerEdge);
        if (n == 0)
            continue;
        if (pointInConvexPoly2D(endPos, verts, n))
        {
            bestNode = current;
            bestPos = endPos;
            break;
        }
        for (int i = 0, j = n - 1; i < n; j = i++)
        {
            float t;
            const bool inCircle = distancePtSegSqr2D(center, verts[j], verts[i], t) <= radius2;
            int passed = 0;
            for (int k = 0; k < kPerEdge; ++k)
            {
                const NavRef ref = neighbours[j * kPerEdge + k];
                if (ref == 0)
                    continue;
                NavSearchNode* node = m_TinyPool->getNode(ref);
                if (node == nullptr || node->isClosed() || !passes(ref, filter) || !inCircle)
                    continue;
                ++passed;
                node->parentAndFlags = NavSearchNode::kClosed | m_TinyPool->getNodeIndex(current);
                if (stackSize < kStack)
                    stack[stackSize++] = node;
            }
            if (passed == 0)
            {
                const float d = distancePtSegSqr2D(endPos, verts[j], verts[i], t);
                if (d < bestDistance)
                {
                    bestDistance = d;
                    bestPos = Lerp(verts[j], verts[i], t);
                    bestNode = current;
                }
            }
        }
    }
    int count = 0;
    if (bestNode != nullptr)
    {
        NavSearchNode* previous = nullptr;
        for (NavSearchNode* node = bestNode; node != nullptr;)
        {
            NavSearchNode* next = m_TinyPool->getNodeAtIndex(node->parent());
            node->setParent(m_TinyPool->getNodeIndex(previous));
            previous = node;
            node = next;
        }
        for (const NavSearchNode* node = previous; node != nullptr; node = m_TinyPool->getNodeAtIndex(node->parent()))
        {
            if (count >= maxVisited)
            {
                status |= kNavBufferTooSmall;
                break;
            }
            outVisited[count++] = node->id;
        }
    }
    outPos = bestPos;
    if (outVisitedCount != nullptr)
        *outVisitedCount = count;
    return status;
}

NavStatusCode NavMeshQuery::raycast(NavRef startRef, const Vector3f& startPos, const Vector3f& endPos, const NavQueryFilter& filter,
                                     NavRaycastHit& hit, NavRef* outPath, int* outPathCount, int maxPath) const
{
    hit = NavRaycastHit();
    if (outPathCount != nullptr)
        *outPathCount = 0;
    if (startRef == 0 || !m_Mesh.isValidPolyRef(startRef))
        return kNavFailure | kNavInvalidParam;
    NavStatusCode status = kNavSuccess;
    int n = 0;
    float s = 0.0f, tPrev = 0.0f;
    NavRef current = startRef, previous = startRef;
    // The next polygon as the filter check looked it up, for its own step.
    const NavMeshTile* aheadTile = nullptr;
    const NavTilePoly* aheadPoly = nullptr;
    // A straight ray meets each polygon once; a blob whose neighbours lead in
    // a circle must not hold it forever, so it stops there as at a wall.
    const int kMostSteps = 1 << 16;
    for (int step = 0;; ++step)
    {
        if (step == kMostSteps)
        {
            hit.t = tPrev;
            hit.lastRef = current;
            break;
        }
        // The polygon looked up once a step: its corners, area and links.
        const NavMeshTile* tile = aheadTile;
        const NavTilePoly* poly = aheadPoly;
        aheadTile = nullptr;
        aheadPoly = nullptr;
        Vector3f verts[kNavMaxPolyVerts];
        int nv = 0;
        if (poly != nullptr ||
            (NavRefType(current) == kNavRefTypePoly && !NavStatusFailed(m_Mesh.getTileAndPolyByRef(current, &tile, &poly))))
        {
            nv = poly->vertCount;
            for (int i = 0; i < nv; ++i)
                verts[i] = tile->verts[poly->verts[i]];
        }
        float tmin, tmax;
        int segMin, segMax;
        if (nv == 0 || !intersectSegmentPoly2D(startPos, endPos, verts, nv, tmin, tmax, segMin, segMax))
        {
            hit.t = tPrev;
            hit.lastRef = previous;
            hit.hitRef = current;
            break;
        }
        if (tmax > tPrev)
        {
            s += (tmax - tPrev) * filter.areaCost[poly->area & 31];
            tPrev = tmax;
        }
        if (outPath != nullptr && n < maxPath)
            outPath[n++] = current;
        else
            status |= kNavBufferTooSmall;
        if (segMax == -1)
        {
            hit.t = 1.0f;
            hit.lastRef = hit.hitRef = current;
            break;
        }
        NavRef next = 0, refused = 0;
        for (const NavPolyLink* link = m_Mesh.getLink(tile->firstLink[NavRefIndex(current)]); link != nullptr; link = m_Mesh.nextLink(link))
        {
            if (NavRefType(link->ref) == kNavRefTypeOffMesh || link->edge != segMax)
                continue;
            bool qualifies = link->side == kNavInternalSide || (link->bmin == 0 && link->bmax == 255);
            if (!qualifies)
            {
                const Vector3f& a = verts[segMax];
                const Vector3f& b = verts[(segMax + 1) % nv];
                const bool alongZ = link->side == 0 || link->side == 4;
                const float ca = alongZ ? a.z : a.x, cb = alongZ ? b.z : b.x;
                float lmin = ca + (cb - ca) * (float(link->bmin) * 0.003921569f);
                float lmax = ca + (cb - ca) * (float(link->bmax) * 0.003921569f);
                if (lmin > lmax)
                    std::swap(lmin, lmax);
                const float at = alongZ ? startPos.z + (endPos.z - startPos.z) * tmax : startPos.x + (endPos.x - startPos.x) * tmax;
                qualifies = at >= lmin && at <= lmax;
            }
            if (!qualifies || link->ref == 0)
                continue;
            // As passes(): the flags of a polygon found, else none.
            const NavMeshTile* linkedTile = nullptr;
            const NavTilePoly* linkedPoly = nullptr;
            const bool found = !NavStatusFailed(m_Mesh.getTileAndPolyByRef(link->ref, &linkedTile, &linkedPoly)) && linkedPoly != nullptr;
            if (!filter.passes(found ? uint32_t(linkedPoly->flags) : 0u))
            {
                refused = link->ref;
                continue;
            }
            next = link->ref;
            aheadTile = linkedTile;
            aheadPoly = linkedPoly;
            break;
        }
        if (next == 0)
        {
            hit.t = tPrev;
            const Vector3f& a = verts[segMax];
            const Vector3f& b = verts[(segMax + 1) % nv];
            const float dx = b.x - a.x, dz = b.z - a.z;
            const float length = std::sqrt(dx * dx + dz * dz);
            if (length > 0.0f)
            {
                hit.normalX = dz / length;
                hit.normalZ = -dx / length;
            }
            hit.lastRef = current;
            hit.hitRef = refused;
            break;
        }
        previous = current;
        current = next;
    }
    hit.pathCost = s * Distance(startPos, endPos);
    if (outPathCount != nullptr)
        *outPathCount = n;
    return status;
}

NavStatusCode NavMeshQuery::findLocalNeighbourhood(NavRef startRef, const Vector3f& centerPos, float radius, const NavQueryFilter& filter,
                                                    NavRef* outRefs, NavRef* outParents, int* outCount, int maxResult)
{
    if (outCount != nullptr)
        *outCount = 0;
    if (startRef == 0 || NavRefType(startRef) != kNavRefTypePoly || !m_Mesh.isValidPolyRef(startRef))
        return kNavFailure | kNavInvalidParam;
    NavStatusCode status = kNavSuccess;
    const int kStack = 48;
    NavSearchNode* stack[kStack];
    int stackSize = 0;
    m_TinyPool->clear();
    NavSearchNode* start = m_TinyPool->getNode(startRef);
    start->parentAndFlags = NavSearchNode::kClosed;
    stack[stackSize++] = start;
    int n = 0;
    if (maxResult >= 1)
    {
        outRefs[n] = startRef;
        if (outParents != nullptr)
            outParents[n] = 0;
        ++n;
    }
    else
        status |= kNavBufferTooSmall;
    const float radius2 = radius * radius;
    constexpr int kKeptResults = 16;
    Vector3f kept[kKeptResults][kNavMaxPolyVerts];
    int keptCounts[kKeptResults];
    std::fill(keptCounts, keptCounts + kKeptResults, -1);
    while (stackSize > 0)
    {
        NavSearchNode* current = stack[0];
        for (int k = 1; k < stackSize; ++k)
            stack[k - 1] = stack[k];
        --stackSize;
        for (const NavPolyLink* link = m_Mesh.getFirstLink(current->id); link != nullptr; link = m_Mesh.nextLink(link))
        {
            const NavRef neighbour = link->ref;
            if (neighbour == 0 || NavRefType(neighbour) == kNavRefTypeOffMesh)
                continue;
            NavSearchNode* node = m_TinyPool->getNode(neighbour);
            if (node == nullptr || node->isClosed() || !passes(neighbour, filter))
                continue;
            Vector3f left, right;
            if (NavStatusFailed(getPortalPoints(current->id, neighbour, left, right)))
                continue;
            float t;
            if (distancePtSegSqr2D(centerPos, left, right, t) > radius2)
                continue;
            node->parentAndFlags = NavSearchNode::kClosed | m_TinyPool->getNodeIndex(current);
            Vector3f verts[kNavMaxPolyVerts];
            const int nv = m_Mesh.getPolyVertsAndNeighbours(neighbour, verts, nullptr, 0);
            bool overlaps = false;
            for (int k = 0; k < n && !overlaps; ++k)
            {
                bool linked = false;
                for (const NavPolyLink* l = m_Mesh.getFirstLink(current->id); l != nullptr && !linked; l = m_Mesh.nextLink(l))
                    linked = l->ref == outRefs[k];
                if (linked)
                    continue;
                // The first results' corners are kept: every later candidate tests against them.
                Vector3f fetched[kNavMaxPolyVerts];
                const Vector3f* other = fetched;
                int no;
                if (k < kKeptResults && keptCounts[k] >= 0)
                {
                    other = kept[k];
                    no = keptCounts[k];
                }
                else
                {
                    no = m_Mesh.getPolyVertsAndNeighbours(outRefs[k], fetched, nullptr, 0);
                    if (k < kKeptResults)
                    {
                        std::copy(fetched, fetched + std::max(no, 0), kept[k]);
                        keptCounts[k] = no;
                    }
                }
                overlaps = nv > 0 && no > 0 && overlapPolyPoly2D(verts, nv, other, no);
            }
            if (overlaps)
                continue;
            if (n < maxResult)
            {
                outRefs[n] = neighbour;
                if (outParents != nullptr)
                    outParents[n] = current->id;
                ++n;
            }
            else
                status |= kNavBufferTooSmall;
            if (stackSize < kStack)
                stack[stackSize++] = node;
        }
    }
    if (outCount != nullptr)
        *outCount = n;
    return status;
}

NavStatusCode NavMeshQuery::getPolyWallSegments(NavRef ref, const NavQueryFilter& filter, float* outSegments, NavRef* outSegmentRefs,
                                                 int* outCount, int maxSegments) const
{
    if (outCount != nullptr)
        *outCount = 0;
    const NavMeshTile* tile = nullptr;
    const NavTilePoly* poly = nullptr;
    if (ref == 0 || NavRefType(ref) != kNavRefTypePoly || NavStatusFailed(m_Mesh.getTileAndPolyByRef(ref, &tile, &poly)))
        return kNavFailure | kNavInvalidParam;
    NavStatusCode status = kNavSuccess;
    int n = 0;
    auto emit = [&](const Vector3f& a, const Vector3f& b, NavRef segmentRef)
    {
        if (n >= maxSegments)
        {
            status |= kNavBufferTooSmall;
            return;
        }
        float* seg = outSegments + 6 * n;
        seg[0] = a.x, seg[1] = a.y, seg[2] = a.z, seg[3] = b.x, seg[4] = b.y, seg[5] = b.z;
        if (outSegmentRefs != nullptr)
            outSegmentRefs[n] = segmentRef;
        ++n;
    };
    const NavRef base = m_Mesh.getTileRef(tile);
    const int nv = poly->vertCount;
    for (int i = 0, j = nv - 1; i < nv; j = i++)
    {
        const Vector3f& vj = tile->verts[poly->verts[j]];
        const Vector3f& vi = tile->verts[poly->verts[i]];
        const uint16_t code = poly->neis[j];
        if ((code & kNavBorderEdge) != 0)
        {
            struct Interval
            {
                int start, end;
                NavRef ref;
            };
            const int kMost = 16;
            Interval intervals[kMost + 2];
            int count = 0;
            auto insert = [&](Interval in)
            {
                if (count >= kMost + 2)
                    return;
                int at = 0;
                while (at < count && intervals[at].start < in.end)
                    ++at;
                for (int m = count; m > at; --m)
                    intervals[m] = intervals[m - 1];
                intervals[at] = in;
                ++count;
            };
            for (const NavPolyLink* link = m_Mesh.getFirstLink(ref); link != nullptr; link = m_Mesh.nextLink(link))
            {
                if (link->edge != j || NavRefType(link->ref) != kNavRefTypePoly || count >= kMost)
                    continue;
                if (link->ref == 0 || !m_Mesh.isValidPolyRef(link->ref) || !passes(link->ref, filter))
                    continue;
                insert({link->bmin, link->bmax, link->ref});
            }
            insert({-1, 0, 0});
            insert({255, 256, 0});
            for (int k = 1; k < count; ++k)
            {
                const Interval& earlier = intervals[k - 1];
                const Interval& later = intervals[k];
                if (outSegmentRefs != nullptr && later.ref != 0)
                    emit(Lerp(vj, vi, float(later.start) / 255.0f), Lerp(vj, vi, float(later.end) / 255.0f), later.ref);
                if (earlier.end != later.start)
                    emit(Lerp(vj, vi, float(earlier.end) / 255.0f), Lerp(vj, vi, float(later.start) / 255.0f), 0);
            }
        }
        else if (code != 0)
        {
            const NavRef neighbour = base | NavRef(code - 1);
            if (outSegmentRefs != nullptr)
                emit(vj, vi, neighbour);
            else if (!passes(neighbour, filter))
                emit(vj, vi, 0);
        }
        else
            emit(vj, vi, 0);
    }
    if (outCount != nullptr)
        *outCount = n;
    return status;
}
