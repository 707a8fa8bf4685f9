#pragma once

#include <array>

#include "kits/sprite/vexoTypes.h"

namespace VexoKit
{
// One anchored rectangle `depth` units in front of its object, with a thin
// box over it: what the sprite UI masks with.
class vexoUIMask
{
public:
    static const std::array<Vector2, 4> uv;
    static const std::array<int32_t, 6> indices;

    Anchor anchor = Anchor::MiddleCenter;
    Vector2 size = Vector2(1, 1);
    float depth = 1.0f;
    bool createBoxCollider = true;

    struct Geometry
    {
        std::array<Vector3, 4> vertices;
        // At z 0, not at the vertices' depth.
        Bounds bounds;
        Vector3 colliderCenter;
        Vector3 colliderSize;
    };
    // The rectangle's lower left corner against the object's origin.
    Vector2 Origin() const;
    Geometry FillMesh() const;
    // Resizes by the corners' changes; answers the local point the object
    // moves to, so that the anchor stays consistent.
    Vector3 ReshapeBounds(const Vector3& dMin, const Vector3& dMax);
};
} // namespace VexoKit
