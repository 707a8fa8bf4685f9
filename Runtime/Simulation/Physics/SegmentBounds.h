#pragma once

#include <vector>

#include "Runtime/Device/Meshes/AABB.h"
#include "Runtime/Simulation/Physics/IPhysics.h"

// The box tests of the batched segment query.

// The box of every segment's two points, in list order; the empty box for
// no segments. A coordinate that is not a number never becomes a bound.
MinMaxAABB CalculateSegmentsBounds(const std::vector<PhysicsSegment>& segments);
// Whether the box the segment's two points span overlaps any of the boxes
// (touching counts); false for none.
bool SegmentBoundsIntersectAny(const PhysicsSegment& segment, const AABB* boxes, int count);
