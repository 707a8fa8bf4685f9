/*
 * Keeps an agent's polygon path in step with its position as it moves, shortens it where a more
 * direct way exists, and tracks which mesh version it belongs to. SetCorridor takes in a found
 * path, FindCorners turns it into points to steer for, and MovePosition slides the position along
 * the surface and mends the front of the path to match. The first m_Count entries of m_Path are
 * the path, from the position's polygon toward the target; the rest is spare room. Changes to
 * path, position or target raise m_Revision.
 */
#include "Runtime/Simulation/Navigation/PathCorridor.h"

#include <algorithm>
#include <cstring>

#include "Runtime/Simulation/Navigation/NavGeometry.h"
#include "Runtime/Simulation/Navigation/NavMeshQuery.h"

void PathCorridor::Init(const NavMesh* mesh, int capacity)
{
    m_Mesh = mesh;
    ++m_Revision;
    // At least one slot exists from the start. MovedMerge and ShortcutMerge take the vector's size
    // as a hard limit and do not grow it.
    m_Path.assign(size_t(std::max(capacity, 1)), 0);
    m_Count = 0;
    m_Flags = kValid;
    m_Version = CurrentVersion();
}

void PathCorridor::Grow(int count)
{
    // Sizes go up in multiples of kGrowth and never down: 33 polygons give (33 + 31) / 32 * 32 =
    // 64 slots.
    if (size_t(count) > m_Path.size())
        m_Path.resize(size_t((count + kGrowth - 1) / kGrowth * kGrowth), 0);
}

void PathCorridor::Reset(NavRef ref, const Vector3f& position)
{
    ++m_Revision;
    Grow(1);
    m_Path[0] = ref;
    m_Count = 1;
    // With ref 0 the path still holds one entry, but position and target stay as they were and
    // IsValid turns false.
    if (ref != 0)
    {
        m_Position = m_Target = position;
        m_Flags = kValid;
    }
    else
        m_Flags &= ~uint32_t(kValid);
    m_Flags &= ~uint32_t(kPartial);
    m_Version = CurrentVersion();
}

void PathCorridor::SetCorridor(const Vector3f& target, const NavMeshQuery& query, const NavRef* path, int count, bool partial)
{
    ++m_Revision;
    Grow(count);
    std::copy(path, path + count, m_Path.begin());
    m_Count = count;
    m_Target = target;
    m_Flags = (count > 0 ? kValid : 0u) | (partial ? kPartial : 0u);
    float h;
    // Puts the target on the surface of the last polygon. If the lookup fails or yields the
    // largest float, the target keeps the y it was given.
    if (count > 0 && !NavStatusFailed(query.getPolyHeight(m_Path[size_t(count - 1)], target, &h)) && h != 3.4028235e38f)
        m_Target.y = h;
}

int PathCorridor::FindCorners(Vector3f* verts, uint8_t* flags, NavRef* refs, int max, const NavMeshQuery& query,
                              NavStatusCode* outStatus) const
{
    int n = 0;
    const NavStatusCode status = query.findStraightPath(m_Position, m_Target, m_Path.data(), m_Count, verts, flags, refs, &n, max);
    // Only the partial bit is passed on, so a failed search shows as a return of 0 and not in this
    // status.
    if (outStatus != nullptr)
        *outStatus = status & kNavPartialResult;
    if (NavStatusFailed(status) || n == 0)
        return 0;
    int first = 0;
    // Corners within 0.01 units (1e-4 squared) are already reached and give no direction to steer.
    // An off-mesh corner stays however near it is, because the caller must still see it.
    while (first < n && (flags[first] & kNavStraightPathOffMesh) == 0 && NavDistSqr2D(verts[first], m_Position) <= 1e-4f)
        ++first;
    int count = 0;
    // Moves the kept corners to the front of the caller's arrays, up to and including the first
    // off-mesh one. With n = 4, first = 1 and a link at index 2, corners 1 and 2 land in slots 0
    // and 1 and the result is 2.
    for (int i = first; i < n; ++i)
    {
        verts[count] = verts[i];
        flags[count] = flags[i];
        refs[count] = refs[i];
        ++count;
        if (flags[i] & kNavStraightPathOffMesh)
            break;
    }
    return count;
}

// From the path's end, the last polygon also visited, at its lowest visited index.
static bool FindCorridorFurthest(const NavRef* path, int count, const NavRef* visited, int nvisited, int& furthestPath,
                                 int& furthestVisited)
{
    for (int i = count - 1; i >= 0; --i)
        for (int j = 0; j < nvisited; ++j)
            if (path[i] == visited[j])
            {
                furthestPath = i;
                furthestVisited = j;
                return true;
            }
    return false;
}

void PathCorridor::MovedMerge(const NavRef* visited, int nvisited)
{
    int fp = -1, fv = -1;
    if (!FindCorridorFurthest(m_Path.data(), m_Count, visited, nvisited, fp, fv))
        return;
    ++m_Revision;
    // In place (the crowd's jobs move every agent each frame): the visited
    // polygons from the last back to fv, then the path after fp, cut to
    // the capacity.
    const int capacity = int(m_Path.size());
    // Path 1 2 3 with visited 1 5 6 meets at fp = 0, fv = 0 and becomes 6 5 1 2 3. With visited 1
    // 2 it meets at fp = 1, fv = 1 and becomes 2 3. If the capacity is short, the far end is lost.
    const int taken = std::min(nvisited - fv, capacity);
    const int kept = std::min(m_Count - (fp + 1), capacity - taken);
    // The tail has to move before the loop writes the front, which may reach over it; the two
    // ranges can overlap, hence memmove.
    if (kept > 0)
        std::memmove(m_Path.data() + taken, m_Path.data() + fp + 1, size_t(kept) * sizeof(NavRef));
    for (int j = 0; j < taken; ++j)
        m_Path[size_t(j)] = visited[nvisited - 1 - j];
    m_Count = taken + std::max(kept, 0);
}

void PathCorridor::ShortcutMerge(const NavRef* visited, int nvisited)
{
    int fp = -1, fv = -1;
    // With fv at 0 no visited polygon lies before the meeting point, so there is nothing to put
    // in.
    if (!FindCorridorFurthest(m_Path.data(), m_Count, visited, nvisited, fp, fv) || fv <= 0)
        return;
    ++m_Revision;
    // In place: the visited polygons before fv, then the path from fp.
    const int capacity = int(m_Path.size());
    // Path 1 2 3 4 5 with visited 1 7 4 gives fp = 3, fv = 2: two polygons are taken, two kept,
    // and the path becomes 1 7 4 5.
    const int taken = std::min(fv, capacity);
    const int kept = std::min(m_Count - fp, capacity - taken);
    if (kept > 0)
        std::memmove(m_Path.data() + taken, m_Path.data() + fp, size_t(kept) * sizeof(NavRef));
    std::copy(visited, visited + taken, m_Path.begin());
    m_Count = taken + std::max(kept, 0);
}

void PathCorridor::OptimizePathVisibility(const Vector3f& next, const NavMeshQuery& query, const NavQueryFilter& filter)
{
    if (m_Count == 0)
        return;
    NavRef visited[32];
    int n = 0;
    NavRaycastHit hit;
    query.raycast(m_Path[0], m_Position, next, filter, hit, visited, &n, 32);
    ApplyVisibility(hit, visited, n);
}

void PathCorridor::ApplyVisibility(const NavRaycastHit& hit, const NavRef* visited, int count)
{
    // The ray must get past 0.99 of the way to the corner; one stopped sooner leaves the path
    // alone.
    if (m_Count > 0 && count > 1 && hit.t > 0.99f)
        ShortcutMerge(visited, count);
}

bool PathCorridor::OptimizePathTopology(NavMeshQuery& query, const NavQueryFilter& filter)
{
    if (m_Count < 3)
        return false;
    NavRef result[8];
    int n = 0;
    // Searches afresh between the path's ends for a few iterations and splices in whatever stretch
    // that yields. The search state sits in the query between these calls.
    query.initSlicedFindPath(m_Path[0], m_Path[size_t(m_Count - 1)], m_Position, m_Target, filter);
    query.updateSlicedFindPath(8, nullptr);
    const NavStatusCode status = query.finalizeSlicedFindPathPartial(&n, m_Path.data(), m_Count);
    if (NavStatusFailed(status) || NavStatusFailed(query.getSlicedPath(result, &n, 8)) || n == 0)
        return false;
    ShortcutMerge(result, n);
    // True says that the search gave a result, even if ShortcutMerge found nothing to change.
    return true;
}

void PathCorridor::MovePosition(const Vector3f& newPosition, NavMeshQuery& query, const NavQueryFilter& filter)
{
    // A change of height alone is ignored, since y comes from the surface.
    if (newPosition.x == m_Position.x && newPosition.z == m_Position.z)
        return;
    Vector3f result;
    NavRef visited[16];
    int n = 0;
    if (m_Count == 0 || NavStatusFailed(query.moveAlongSurface(m_Path[0], m_Position, newPosition, filter, result, visited, &n, 16)))
    {
        SetValid(false);
        return;
    }
    // The merge comes before the height lookup because it puts the polygon moved into at
    // m_Path[0].
    MovedMerge(visited, n);
    float h;
    if (m_Count > 0 && !NavStatusFailed(query.getPolyHeight(m_Path[0], result, &h)) && h != 3.4028235e38f)
        result.y = h;
    m_Position = result;
    ++m_Revision;
}

bool PathCorridor::MoveOverOffMeshConnection(NavRef ref, const NavMeshQuery& query, Vector3f& start, Vector3f& end)
{
    NavRef previous = 0;
    int at = -1;
    for (int i = 0; i < m_Count; ++i)
    {
        if (m_Path[size_t(i)] == ref)
        {
            at = i;
            break;
        }
        previous = m_Path[size_t(i)];
    }
    // A link that is absent, or last with no polygon to land on, leaves the path untouched.
    if (at < 0 || at == m_Count - 1)
        return false;
    ++m_Revision;
    if (at > 0)
    {
        // Drops everything up to and including the link: with at = 2 in a path of 5, the last two
        // polygons remain.
        std::copy(m_Path.begin() + at + 1, m_Path.begin() + m_Count, m_Path.begin());
        m_Count -= at + 1;
    }
    if (NavStatusFailed(query.getMesh().getOffMeshLinkEndPoints(previous, ref, start, end)))
        return false;
    m_Position = end;
    return true;
}

void PathCorridor::SnapToTarget()
{
    ++m_Revision;
    m_Position = m_Target;
    if (m_Count > 1)
    {
        m_Path[0] = m_Path[size_t(m_Count - 1)];
        m_Count = 1;
    }
}

bool PathCorridor::Retarget(NavRef ref, const Vector3f& point)
{
    // A target moving within the last polygon needs no new search, but a stale path is refused
    // because its polygons may be out of date.
    if (GetLastPoly() != ref || IsStale())
        return false;
    ++m_Revision;
    m_Target = point;
    return true;
}

void PathCorridor::MarkStale(bool stale)
{
    m_Version = stale ? 0 : CurrentVersion();
}

bool PathCorridor::IsStale() const
{
    // Version 0 is the stale mark, so a corridor without a mesh, whose current version is 0, is
    // stale too.
    return m_Version == 0 || m_Version != CurrentVersion();
}
