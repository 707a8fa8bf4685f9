/*
 * Fixed-size store of wall segments for one agent, refilled by Update and read through the
 * getters, with no heap allocation.
 */
#pragma once

#include <cstdint>

#include "Core/Math/Vector3.h"
#include "Runtime/Simulation/Navigation/NavMesh.h"

class NavMeshQuery;
struct NavQueryFilter;

// The walls near an agent, closest first, at most 8.
class LocalBoundary
{
public:
    static constexpr int kMaxSegments = 8;
    struct Segment
    {
        Vector3f start;
        Vector3f end;
        // The sort key; Update passes the squared x-z distance from the centre.
        float distanceSqr;
    };

    LocalBoundary() { Reset(); }
    void Reset();
    void Update(NavRef ref, const Vector3f& position, float range, NavMeshQuery& query, const NavQueryFilter& filter);
    // Keeps the list sorted by distance.
    void AddSegment(float distanceSqr, const Vector3f& start, const Vector3f& end);

    const Vector3f& GetCenter() const { return m_Center; }
    int GetSegmentCount() const { return m_Count; }
    // i must be below GetSegmentCount(), since later slots hold stale or unset values.
    const Segment& GetSegment(int i) const { return m_Segments[i]; }

private:
    Vector3f m_Center;
    Segment m_Segments[kMaxSegments];
    int m_Count = 0;
};
