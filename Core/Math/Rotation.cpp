/*
 * Converts between rotation matrices, quaternions and Euler angles, and builds rotations from
 * directions. Quaternions reach Euler angles by way of a 3x3 matrix, and look rotations reach
 * quaternions the same way, so the matrix routines carry the real work. Degenerate input such as
 * zero, parallel or opposite vectors is sorted out by tolerance tests before the divisions that
 * would fail on it.
 */
#include "Core/Math/Rotation.h"

// Moves an angle into [0, 2pi); angles just below 0 stay slightly negative.
static float MakeAnglePositive(float angle)
{
    // Shifts by one turn at most, which is enough for the results of asin and atan2. The upper
    // limit is 2pi - 0.0001, so 6.2831 becomes about -0.00009 instead of staying near a full turn.
    if (angle < -0.0001f)
        angle += 6.2831855f;
    else if (angle > 6.2830853f)
        angle -= 6.2831855f;
    return angle;
}

Quaternionf Matrix3x3ToQuaternion(const Matrix3x3f& m)
{
    Quaternionf q;
    float trace = m.Get(0, 0) + m.Get(1, 1) + m.Get(2, 2);
    if (trace > 0.0f)
    {
        // For a rotation matrix the trace is 4w^2 - 1, so r is 2w and s is 1 / (4w); the
        // difference m(2, 1) - m(1, 2) is 4wx, which s turns into x.
        float r = std::sqrt(trace + 1.0f);
        q.w = r * 0.5f;
        float s = 0.5f / r;
        q.x = (m.Get(2, 1) - m.Get(1, 2)) * s;
        q.y = (m.Get(0, 2) - m.Get(2, 0)) * s;
        q.z = (m.Get(1, 0) - m.Get(0, 1)) * s;
    }
    else
    {
        // With a trace of 0 or less w may be near 0, so the largest diagonal element picks the
        // component to divide by. A half turn about x has the diagonal (1, -1, -1): i = 0, r = 2,
        // x = 1 and w = 0.
        static const int kNext[3] = {1, 2, 0};
        int i = 0;
        if (m.Get(1, 1) > m.Get(0, 0))
            i = 1;
        if (m.Get(2, 2) > m.Get(i, i))
            i = 2;
        int j = kNext[i];
        int k = kNext[j];
        float r = std::sqrt(m.Get(i, i) - m.Get(j, j) - m.Get(k, k) + 1.0f);
        q[i] = r * 0.5f;
        float s = 0.5f / r;
        q.w = (m.Get(k, j) - m.Get(j, k)) * s;
        q[j] = (m.Get(j, i) + m.Get(i, j)) * s;
        q[k] = (m.Get(k, i) + m.Get(i, k)) * s;
    }
    return Normalize(q);
}

Quaternionf Matrix4x4ToQuaternion(const Matrix4x4f& m)
{
    return Matrix3x3ToQuaternion(Matrix3x3f::FromMatrix4x4(m));
}

bool MatrixToEuler(const Matrix3x3f& m, Vector3f& euler)
{
    // For the order y, x, z this element is -sin(x). The other elements read below share the
    // factor cos(x), which is positive here and cancels inside atan2.
    float r12 = m.Get(1, 2);
    if (r12 > -0.999f && r12 < 0.999f)
    {
        euler.x = MakeAnglePositive(std::asin(-r12));
        euler.y = MakeAnglePositive(std::atan2(m.Get(0, 2), m.Get(2, 2)));
        euler.z = MakeAnglePositive(std::atan2(m.Get(1, 0), m.Get(1, 1)));
        return true;
    }
    // Gimbal cases: x is a quarter turn either way and y absorbs z.
    if (r12 <= -0.999f)
    {
        // Only y - z can be recovered here: y = 50 and z = 20 degrees come back as y = 30, z = 0.
        euler.x = kHalfPI;
        euler.y = MakeAnglePositive(std::atan2(m.Get(0, 1), m.Get(0, 0)));
    }
    else
    {
        // Here the sum y + z is what remains, so 50 and 20 degrees come back as 70. The angle x is
        // three quarters of a turn rather than minus a quarter, to match the positive range.
        euler.x = kThreeHalvesPI;
        euler.y = MakeAnglePositive(std::atan2(-m.Get(0, 1), m.Get(0, 0)));
    }
    euler.z = 0.0f;
    return false;
}

Vector3f QuaternionToEuler(const Quaternionf& q)
{
    Matrix3x3f m;
    QuaternionToMatrix3x3(q, m);
    Vector3f euler;
    // The result flag is dropped, since the gimbal cases fill in all three angles too.
    MatrixToEuler(m, euler);
    return euler;
}

bool LookRotationToMatrix(const Vector3f& forward, const Vector3f& up, Matrix3x3f& out)
{
    float forwardLength = Magnitude(forward);
    if (forwardLength < kVectorEpsilon)
    {
        out.SetIdentity();
        return false;
    }
    Vector3f z = forward / forwardLength;
    Vector3f x = Cross(up, z);
    float xLength = Magnitude(x);
    // This length is that of up times the sine of its angle to forward, so an up vector near zero
    // ends here as well.
    if (xLength < kVectorEpsilon)
    {
        out.SetIdentity();
        return false;
    }
    x /= xLength;
    // x and z are unit and perpendicular by now, so y needs no division. Forward (0, 0, 2) with up
    // (0, 1, 0) gives x = (1, 0, 0) and y = (0, 1, 0).
    Vector3f y = Cross(z, x);
    if (std::fabs(SqrMagnitude(y) - 1.0f) > 0.000001f)
        return false;
    out.SetColumn(0, x);
    out.SetColumn(1, y);
    out.SetColumn(2, z);
    return true;
}

bool LookRotationToQuaternion(const Vector3f& forward, const Vector3f& up, Quaternionf& out)
{
    Matrix3x3f m;
    if (!LookRotationToMatrix(forward, up, m))
        return false;
    out = Matrix3x3ToQuaternion(m);
    return true;
}

Matrix3x3f FromToRotation(const Vector3f& from, const Vector3f& to)
{
    Matrix3x3f m;
    float e = Dot(from, to);
    if (static_cast<double>(e) > 0.999999)
        return m;

    if (static_cast<double>(e) < -0.999999)
    {
        // Opposite vectors: a half turn about an axis perpendicular to from.
        Vector3f u(0.0f, from.z, -from.y); // from x (1, 0, 0)
        double fy = from.y, fz = from.z;
        // A from vector close to the x axis makes the first candidate too short to normalise.
        if (fy * fy + fz * fz < 0.000001)
            u = Vector3f(-from.z, 0.0f, from.x); // from x (0, 1, 0)
        u = Normalize(u);
        Vector3f w = Cross(u, from);
        // Keeps w and flips both from and u. For from = (1, 0, 0), u is (0, 0, 1), w is (0, 1, 0)
        // and the matrix is the diagonal (-1, 1, -1).
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c)
                m.Get(r, c) = w[r] * w[c] - from[r] * from[c] - u[r] * u[c];
        return m;
    }

    Vector3f v = Cross(from, to);
    // Equals 1 / (1 + e) for unit vectors; the two tests above keep Dot(v, v) away from zero.
    // Turning x onto y gives e = 0, v = (0, 0, 1) and h = 1.
    float h = (1.0f - e) / Dot(v, v);
    m.Get(0, 0) = e + h * v.x * v.x;
    m.Get(0, 1) = h * v.x * v.y - v.z;
    m.Get(0, 2) = h * v.x * v.z + v.y;
    m.Get(1, 0) = h * v.x * v.y + v.z;
    m.Get(1, 1) = e + h * v.y * v.y;
    m.Get(1, 2) = h * v.y * v.z - v.x;
    m.Get(2, 0) = h * v.x * v.z - v.y;
    m.Get(2, 1) = h * v.y * v.z + v.x;
    m.Get(2, 2) = e + h * v.z * v.z;
    return m;
}

Matrix3x3f AxisAngleToMatrix3x3(const Vector3f& axis, float angle)
{
    // The axis must have unit length, otherwise the result is no pure rotation. A positive angle
    // about z turns x towards y.
    float c = std::cos(angle);
    float s = std::sin(angle);
    float t = 1.0f - c;
    float x = axis.x, y = axis.y, z = axis.z;
    Matrix3x3f m;
    m.Get(0, 0) = c + t * x * x;
    m.Get(0, 1) = t * x * y - s * z;
    m.Get(0, 2) = t * x * z + s * y;
    m.Get(1, 0) = t * x * y + s * z;
    m.Get(1, 1) = c + t * y * y;
    m.Get(1, 2) = t * y * z - s * x;
    m.Get(2, 0) = t * x * z - s * y;
    m.Get(2, 1) = t * y * z + s * x;
    m.Get(2, 2) = c + t * z * z;
    return m;
}

void OrthoNormalize(Vector3f& normal, Vector3f& tangent)
{
    float normalLength = Magnitude(normal);
    if (normalLength > kVectorEpsilon)
        normal /= normalLength;
    else
        normal = Vector3f(1.0f, 0.0f, 0.0f);

    // The normal has to be unit length before this projection. Normal (0, 2, 0) and tangent (3, 4,
    // 0) become (0, 1, 0) and (1, 0, 0).
    tangent -= normal * Dot(normal, tangent);
    float tangentLength = Magnitude(tangent);
    if (tangentLength < kVectorEpsilon)
        tangent = OrthogonalVector(normal);
    else
        tangent /= tangentLength;
}

Vector3f Vector3Slerp(const Vector3f& a, const Vector3f& b, float t)
{
    float la = Magnitude(a);
    float lb = Magnitude(b);
    if (la < kVectorEpsilon || lb < kVectorEpsilon)
        return a * (1.0f - t) + b * t;

    float d = Dot(a, b) / (la * lb);
    // Nearly parallel vectors have a cross product too short to give an axis, so they are blended
    // linearly. This test and the next also keep d inside the domain of acos.
    if (d > 0.99999f)
        return a * (1.0f - t) + b * t;

    Vector3f unitA = a / la;
    Vector3f axis;
    float angle;
    if (d < -0.99999f)
    {
        axis = OrthogonalVector(unitA);
        angle = t * kPI;
    }
    else
    {
        axis = Normalize(Cross(a, b));
        angle = std::acos(d) * t;
    }
    // Direction turns while length is blended separately: from (1, 0, 0) to (0, 3, 0) at t = 0.5
    // the result has length 2 at 45 degrees.
    float length = (1.0f - t) * la + t * lb;
    return length * AxisAngleToMatrix3x3(axis, angle).MultiplyVector3(unitA);
}

Vector3f NormalizeRobust(const Vector3f& v, float& invLength)
{
    Vector3f c = v;
    for (int i = 0; i < 3; ++i)
        if (std::fabs(c[i]) <= 0.00001f)
            c[i] = 0.0f;

    Vector3f a = Abs(c);
    int largest;
    if (a.x >= a.y && a.x >= a.z)
        largest = 0;
    else if (a.y >= a.z)
        largest = 1;
    else
        largest = 2;

    float m = a[largest];
    if (m == 0.0f)
    {
        invLength = 0.0f;
        return Vector3f(0.0f, 1.0f, 0.0f);
    }

    int i1 = (largest + 1) % 3;
    int i2 = (largest + 2) % 3;
    // Dividing by the largest component keeps the squares from overflowing. For (3, 0, 4), m = 4,
    // p = 0.75 and k = 0.8, giving (0.6, 0, 0.8) and invLength 0.2.
    float p = c[i1] / m;
    float q = c[i2] / m;
    float k = static_cast<float>(1.0 / std::sqrt(1.0 + static_cast<double>(p) * p + static_cast<double>(q) * q));

    Vector3f result;
    // m is an absolute value, so the sign of the largest component is restored here; p and q kept
    // theirs.
    result[largest] = c[largest] > 0.0f ? k : -k;
    result[i1] = p * k;
    result[i2] = q * k;
    invLength = k / m;
    return result;
}
