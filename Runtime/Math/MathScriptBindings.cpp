/*
 * Offers the engine's quaternion, matrix and box math to scripts as plain functions that share no
 * state. Some only forward to the math library, while others clamp the blend factor or supply a
 * result for degenerate input. The box queries are worked out here, on boxes given as a centre and
 * half sizes.
 */
#include "Runtime/Math/MathScriptBindings.h"

#include <cmath>

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Math/Rotation.h"

Vector3f ScriptVector3Slerp(const Vector3f& a, const Vector3f& b, float t)
{
    return Vector3Slerp(a, b, Clamp01(t));
}

// Falls back in two steps. If forward and up give no rotation, up is ignored and the z axis is
// turned onto forward; if forward is also too short to normalize, a message is logged and identity
// returned.
Quaternionf ScriptQuaternionLookRotation(const Vector3f& forward, const Vector3f& up)
{
    Quaternionf q = Quaternionf::identity;
    if (LookRotationToQuaternion(forward, up, q))
        return q;

    float length = Magnitude(forward);
    if (length > kVectorEpsilon)
        return Matrix3x3ToQuaternion(FromToRotation(Vector3f::zAxis, forward / length));

    ReportMessage("Look rotation viewing vector is zero", 0, "", 71, kLogMode, 0);
    return Quaternionf::identity;
}

Quaternionf ScriptQuaternionSlerp(const Quaternionf& a, const Quaternionf& b, float t)
{
    return QuaternionSlerp(a, b, Clamp01(t));
}

Quaternionf ScriptQuaternionLerp(const Quaternionf& a, const Quaternionf& b, float t)
{
    t = Clamp01(t);
    Quaternionf r;
    // q and -q are the same rotation, so a negative dot product means the blend should head for
    // -b, the shorter way. The result is normalized because a straight blend of unit quaternions
    // falls short of unit length.
    if (Dot(a, b) < 0.0f)
        r = a + (-b - a) * t;
    else
        r = a + (b - a) * t;
    return Normalize(r);
}

Quaternionf ScriptQuaternionInverse(const Quaternionf& q)
{
    // The conjugate equals the inverse only for a unit quaternion.
    return Conjugate(q);
}

Vector3f ScriptQuaternionToEulerRad(const Quaternionf& q)
{
    float length = Magnitude(q);
    // A near-zero quaternion counts as identity, which avoids dividing by its length.
    Quaternionf unit = length < kVectorEpsilon ? Quaternionf::identity : q / length;
    return QuaternionToEuler(unit);
}

Quaternionf ScriptQuaternionFromEulerRad(const Vector3f& euler)
{
    return EulerToQuaternion(euler);
}

Matrix4x4f ScriptMatrixInverse(const Matrix4x4f& m)
{
    Matrix4x4f result = m;
    InvertMatrix4x4Full(result, result);
    return result;
}

Matrix4x4f ScriptMatrixTranspose(const Matrix4x4f& m)
{
    Matrix4x4f result = m;
    result.Transpose();
    return result;
}

bool ScriptMatrixInvert(const Matrix4x4f& in, Matrix4x4f& out)
{
    return InvertMatrix4x4Full(in, out);
}

bool ScriptMatrixIsIdentity(const Matrix4x4f& m)
{
    return m.IsIdentity(0.00001f);
}

Matrix4x4f ScriptMatrixTRS(const Vector3f& position, const Quaternionf& rotation, const Vector3f& scale)
{
    Matrix4x4f m;
    m.SetTRS(position, rotation, scale);
    return m;
}

Matrix4x4f ScriptMatrixOrtho(float left, float right, float bottom, float top, float zNear, float zFar)
{
    Matrix4x4f m;
    m.SetOrtho(left, right, bottom, top, zNear, zFar);
    return m;
}

Matrix4x4f ScriptMatrixPerspective(float fov, float aspect, float zNear, float zFar)
{
    Matrix4x4f m;
    m.SetPerspective(fov, aspect, zNear, zFar);
    return m;
}

// The box queries, per axis on the offset from the centre.
bool ScriptBoundsContains(const BoundsValue& bounds, const Vector3f& point)
{
    for (int i = 0; i < 3; ++i)
    {
        if (point[i] < bounds.center[i] - bounds.extents[i])
            return false;
        if (point[i] > bounds.center[i] + bounds.extents[i])
            return false;
    }
    return true;
}

// Adds up the squared overshoot per axis, 0 inside the box. With centre 0, extent 1 and a point at
// 3, that axis adds (3 - 1)² = 4.
float ScriptBoundsSqrDistance(const BoundsValue& bounds, const Vector3f& point)
{
    float sum = 0.0f;
    for (int i = 0; i < 3; ++i)
    {
        float v = point[i] - bounds.center[i];
        float e = bounds.extents[i];
        if (v < -e)
            sum += (v + e) * (v + e);
        else if (v > e)
            sum += (v - e) * (v - e);
    }
    return sum;
}

// Narrows the range of ray distances lying inside all three slabs and misses once it is empty or
// wholly behind the origin. From x = -5 towards +x, a box at 0 with extent 1 gives 6 and 4, so the
// distance is 4. It is negative when the ray starts inside, and is not written on a miss.
bool ScriptBoundsIntersectRay(const RayValue& ray, const BoundsValue& bounds, float& distance)
{
    float tNear = -kInfinity;
    float tFar = kInfinity;
    for (int i = 0; i < 3; ++i)
    {
        float v = bounds.center[i] - ray.origin[i];
        // A zero direction component gives infinite slab distances.
        float k = 1.0f / ray.direction[i];
        float t1 = k * (v + bounds.extents[i]);
        float t2 = k * (v - bounds.extents[i]);
        float larger = t1 > t2 ? t1 : t2;
        float smaller = t1 > t2 ? t2 : t1;
        if (larger < tFar)
            tFar = larger;
        if (smaller > tNear)
            tNear = smaller;
        if (tFar < tNear || tFar < 0.0f)
            return false;
    }
    distance = tNear;
    return true;
}

Vector3f ScriptBoundsClosestPoint(const BoundsValue& bounds, const Vector3f& point)
{
    float sum = 0.0f;
    Vector3f clamped;
    for (int i = 0; i < 3; ++i)
    {
        float v = point[i] - bounds.center[i];
        float e = bounds.extents[i];
        if (v < -e)
        {
            sum += (v + e) * (v + e);
            v = -e;
        }
        else if (v > e)
        {
            sum += (v - e) * (v - e);
            v = e;
        }
        clamped[i] = v;
    }
    // A point inside the box is returned unchanged, free of the rounding that subtracting and
    // re-adding the centre could bring.
    if (sum == 0.0f)
        return point;
    return bounds.center + clamped;
}
