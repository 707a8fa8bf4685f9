#pragma once

#include <cmath>

#include "Core/Math/Vector2.h"

// The point of the segment from a to b nearest to p; a for a segment of no
// length.
inline Vector2f ClosestPointOnSegment2D(const Vector2f& p, const Vector2f& a, const Vector2f& b)
{
    Vector2f d = b - a;
    const float length = std::sqrt(d.x * d.x + d.y * d.y);
    if (length > 0.00001f)
        d = d * (1.0f / length);
    float t = (p.x - a.x) * d.x + (p.y - a.y) * d.y;
    t = t < 0.0f ? 0.0f : (t < length ? t : length);
    return a + d * t;
}
