/*
 * Folds physics segments into one enclosing box, and tests a single segment's own box against a
 * list of boxes, stopping at the first overlap.
 */
#include "Runtime/Simulation/Physics/SegmentBounds.h"

#include <cmath>

MinMaxAABB CalculateSegmentsBounds(const std::vector<PhysicsSegment>& segments)
{
    MinMaxAABB bounds;
    for (const PhysicsSegment& segment : segments)
    {
        bounds.Encapsulate(segment.start);
        bounds.Encapsulate(segment.end);
    }
    return bounds;
}

bool SegmentBoundsIntersectAny(const PhysicsSegment& segment, const AABB* boxes, int count)
{
    // The absolute half gives a positive extent whichever way the segment runs: x from 4 to 0
    // gives centre 2 and extent 2.
    const Vector3f half = (segment.end - segment.start) * 0.5f;
    const AABB spanned(segment.start + half, Vector3f(std::fabs(half.x), std::fabs(half.y), std::fabs(half.z)));
    for (int i = 0; i < count; ++i)
        if (IntersectAABBAABB(spanned, boxes[i]))
            return true;
    return false;
}
