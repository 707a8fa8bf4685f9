/*
 * Scales collider dimensions into kit shapes without keeping state. Scale counts by magnitude and
 * results are raised to a minimum, so mirrored or flattened objects still get a shape. A capsule
 * also needs CapsuleDirectionRotation, since its geometry lies along X.
 */
#include "Runtime/Simulation/Physics/ColliderGeometry.h"

#include <algorithm>
#include <cmath>

namespace ColliderGeometry
{
PhysicsKit::Geometry ScaledBox(const Vector3f& size, const Vector3f& scale)
{
    Vector3f half;
    for (int i = 0; i < 3; ++i)
        half[i] = std::max(std::fabs(scale[i] * size[i] * 0.5f), kMinimumBoxHalfExtent);
    return PhysicsKit::Geometry::Box(half);
}

PhysicsKit::Geometry ScaledSphere(float radius, const Vector3f& scale)
{
    // A sphere cannot stretch, so the largest axis wins: radius 0.5 at scale (1, -3, 2) gives 1.5.
    float largest = std::max(std::fabs(scale.x), std::max(std::fabs(scale.y), std::fabs(scale.z)));
    return PhysicsKit::Geometry::Sphere(std::max(std::fabs(radius * largest), kMinimumExtent));
}

PhysicsKit::Geometry ScaledCapsule(float radius, float height, int direction, const Vector3f& scale)
{
    // Wraps negatives too, keeping the scale indices in 0..2: -1 becomes 2.
    int d = ((direction % 3) + 3) % 3;
    float r = radius * std::max(std::fabs(scale[(d + 1) % 3]), std::fabs(scale[(d + 2) % 3]));
    float h = std::max(std::fabs(height * scale[d]), kMinimumExtent);
    // The cylinder is measured with the radius before it is raised.
    float cylinder = std::max(h - 2.0f * r, kMinimumExtent);
    // Radius 0.5, height 2, direction 1, scale (2, 3, 1): r is 1, h 6, cylinder 4, half length 2.
    return PhysicsKit::Geometry::Capsule(std::max(r, kMinimumExtent), cylinder * 0.5f);
}

Quaternionf CapsuleDirectionRotation(int direction)
{
    switch (direction)
    {
    // Takes X to -Y; the capsule is symmetric, so the sign does not matter.
    case 1:
        return Quaternionf(0.0f, 0.0f, -0.70710677f, 0.70710677f);
    case 2:
        return Quaternionf(0.0f, 0.70710677f, 0.0f, 0.70710677f);
    default:
        return Quaternionf();
    }
}

ControllerCapsule ScaledControllerCapsule(float radius, float height, const Vector3f& scale)
{
    float h = std::max(std::fabs(height * scale.y), kMinimumExtent);
    float r = radius * std::max(std::fabs(scale.x), std::fabs(scale.z));
    ControllerCapsule capsule;
    // The full cylinder length, where ScaledCapsule passes on half.
    capsule.height = std::max(h - 2.0f * r, kMinimumExtent);
    capsule.radius = std::max(r, kMinimumExtent);
    return capsule;
}
Vector3f Rotate(const Quaternionf& q, const Vector3f& v)
{
    // v + 2w (u x v) + 2 u x (u x v), u the vector part.
    Vector3f u(q.x, q.y, q.z);
    // Holds 2 (u x v) for both terms; q must be unit length to preserve v's length.
    Vector3f t(2.0f * (u.y * v.z - u.z * v.y), 2.0f * (u.z * v.x - u.x * v.z), 2.0f * (u.x * v.y - u.y * v.x));
    return Vector3f(v.x + q.w * t.x + (u.y * t.z - u.z * t.y), v.y + q.w * t.y + (u.z * t.x - u.x * t.z),
                    v.z + q.w * t.z + (u.x * t.y - u.y * t.x));
}
} // namespace ColliderGeometry
