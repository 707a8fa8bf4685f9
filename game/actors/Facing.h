#pragma once

// How the actor kit's movers tell which side a point lies on: the dot of the
// mover's right axis and the unit direction to the point, in the X-Y plane
// (0 for the mover's own position). They face by mirroring the x scale.
#include <cmath>

#include "scripting-api/Math/Vector.h"
#include "scripting-api/Transform/Transform.h"

inline float FacingDot(VelkoEngine::Transform* self, const VelkoEngine::Vector3& point)
{
    const VelkoEngine::Vector3 right = self->right();
    const VelkoEngine::Vector3 to = point - self->position();
    const float length = std::sqrt(to.x * to.x + to.y * to.y);
    return length > 0.0f ? (right.x * to.x + right.y * to.y) / length : 0.0f;
}
