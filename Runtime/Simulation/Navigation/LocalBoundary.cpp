/*
 * Collects the walls around one agent. Update asks the query for nearby polygons, keeps their
 * impassable edges within range, and passes each to AddSegment, which maintains a sorted array
 * bounded at kMaxSegments.
 */
#include "Runtime/Simulation/Navigation/LocalBoundary.h"

#include <cfloat>

#include "Runtime/Simulation/Navigation/NavGeometry.h"
#include "Runtime/Simulation/Navigation/NavMeshQuery.h"

void LocalBoundary::Reset()
{
    // A centre this far away makes any distance check against it report that the agent has moved.
    m_Center = Vector3f(FLT_MAX, FLT_MAX, FLT_MAX);
    m_Count = 0;
}

void LocalBoundary::AddSegment(float distanceSqr, const Vector3f& start, const Vector3f& end)
{
    int at;
    if (m_Count == 0)
        at = 0;
    else if (distanceSqr >= m_Segments[m_Count - 1].distanceSqr)
    {
        // Full, and no nearer than the farthest entry, so the new wall is dropped.
        if (m_Count >= kMaxSegments)
            return;
        at = m_Count;
    }
    else
    {
        at = 0;
        while (at < m_Count && distanceSqr > m_Segments[at].distanceSqr)
            ++at;
        // When the list is full the shift starts at the last slot, overwriting the farthest wall.
        const int last = m_Count < kMaxSegments ? m_Count : kMaxSegments - 1;
        for (int k = last; k > at; --k)
            m_Segments[k] = m_Segments[k - 1];
    }
    m_Segments[at] = {start, end, distanceSqr};
    if (m_Count < kMaxSegments)
        ++m_Count;
}

void LocalBoundary::Update(NavRef ref, const Vector3f& position, float range, NavMeshQuery& query, const NavQueryFilter& filter)
{
    if (ref == 0)
    {
        Reset();
        return;
    }
    m_Center = position;
    m_Count = 0;
    NavRef polys[16];
    int count = 0;
    query.findLocalNeighbourhood(ref, position, range, filter, polys, nullptr, &count, 16);
    const float range2 = range * range;
    for (int i = 0; i < count; ++i)
    {
        float segments[6 * 18];
        NavRef refs[18];
        int n = 0;
        query.getPolyWallSegments(polys[i], filter, segments, refs, &n, 18);
        for (int k = 0; k < n; ++k)
        {
            // An edge leading to a polygon the filter accepts is an opening, not a wall.
            if (refs[k] != 0 && filter.passes(query.getMesh().getPolyFlags(refs[k])))
                continue;
            const Vector3f a(segments + 6 * k), b(segments + 6 * k + 3);
            float t;
            const float d = distancePtSegSqr2D(position, a, b, t);
            if (d <= range2)
                AddSegment(d, a, b);
        }
    }
}
