#pragma once

#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector3.h"

// Native side of the script math calls of Vector3, Quaternion, Matrix4x4 and
// Bounds. Values arrive by reference in the engine's own layouts; angles are
// radians here (the script side converts degrees).

// A box as the script Bounds carries it: centre, then half-size.
struct BoundsValue
{
    Vector3f center;
    Vector3f extents;
};

// A ray as the script Ray carries it; the direction is not normalised.
struct RayValue
{
    Vector3f origin;
    Vector3f direction;
};

// Vector3Slerp with t clamped to [0, 1].
Vector3f ScriptVector3Slerp(const Vector3f& a, const Vector3f& b, float t);

// The look rotation; when the frame cannot be built, the turn of (0, 0, 1)
// onto forward; a forward of length 0.00001 or less is logged and gives the
// identity.
Quaternionf ScriptQuaternionLookRotation(const Vector3f& forward, const Vector3f& up);
// QuaternionSlerp with t clamped to [0, 1].
Quaternionf ScriptQuaternionSlerp(const Quaternionf& a, const Quaternionf& b, float t);
// Normalised linear blend along the shorter arc, t clamped to [0, 1].
Quaternionf ScriptQuaternionLerp(const Quaternionf& a, const Quaternionf& b, float t);
// The conjugate, without division by the squared length.
Quaternionf ScriptQuaternionInverse(const Quaternionf& q);
// q is normalised first; a length below 0.00001 counts as the identity.
Vector3f ScriptQuaternionToEulerRad(const Quaternionf& q);
Quaternionf ScriptQuaternionFromEulerRad(const Vector3f& euler);

// A singular matrix gives the zero matrix.
Matrix4x4f ScriptMatrixInverse(const Matrix4x4f& m);
Matrix4x4f ScriptMatrixTranspose(const Matrix4x4f& m);
// False for a singular matrix; out is then zero.
bool ScriptMatrixInvert(const Matrix4x4f& in, Matrix4x4f& out);
// Identity within 0.00001 per element.
bool ScriptMatrixIsIdentity(const Matrix4x4f& m);
Matrix4x4f ScriptMatrixTRS(const Vector3f& position, const Quaternionf& rotation, const Vector3f& scale);
Matrix4x4f ScriptMatrixOrtho(float left, float right, float bottom, float top, float zNear, float zFar);
// fov is the full vertical angle in degrees.
Matrix4x4f ScriptMatrixPerspective(float fov, float aspect, float zNear, float zFar);

// Points on the faces are inside.
bool ScriptBoundsContains(const BoundsValue& bounds, const Vector3f& point);
// 0 inside.
float ScriptBoundsSqrDistance(const BoundsValue& bounds, const Vector3f& point);
// Slab test: true with the entry distance (negative when the ray starts
// inside); distance is written only on a hit.
bool ScriptBoundsIntersectRay(const RayValue& ray, const BoundsValue& bounds, float& distance);
// The point clamped into the box.
Vector3f ScriptBoundsClosestPoint(const BoundsValue& bounds, const Vector3f& point);
