#pragma once

#include "Platform/PhysicsKit/PhysicsKit.h"
#include "Core/Math/Quaternion.h"
#include "Core/Math/Vector3.h"

// Kit geometry of the primitive colliders from their stored dimensions and
// the lossy world scale, per axis. Negative scale counts by its size; zero
// scale gives the smallest shape the kit accepts rather than none.
namespace ColliderGeometry
{
const float kMinimumBoxHalfExtent = 1.1920929e-7f;
const float kMinimumExtent = 1e-5f;

PhysicsKit::Geometry ScaledBox(const Vector3f& size, const Vector3f& scale);
PhysicsKit::Geometry ScaledSphere(float radius, const Vector3f& scale);
// The kit capsule lies along X; direction 0, 1, 2 names the collider's axis.
PhysicsKit::Geometry ScaledCapsule(float radius, float height, int direction, const Vector3f& scale);
// Turns the kit's X-axis capsule onto the direction; identity outside 0..2.
Quaternionf CapsuleDirectionRotation(int direction);

// The upright capsule of a character controller: radius and the cylinder
// length between the hemispheres.
struct ControllerCapsule
{
    float radius;
    float height;
};
ControllerCapsule ScaledControllerCapsule(float radius, float height, const Vector3f& scale);

Vector3f Rotate(const Quaternionf& q, const Vector3f& v);
} // namespace ColliderGeometry
