/*
 * Converts script quaternions to and from the engine's math types and does the Euler, look
 * rotation, interpolation and inversion work there. Arguments come in through FloatsFromScript, a
 * Core math function does the calculation, and the result goes back through AsNative. The
 * degree-based Euler functions only scale their values and rely on the two Internal functions,
 * which work in radians. Text, equality and hashing read the four stored floats directly. The
 * table at the end ties script names to these functions, some of them under two rows.
 */
#include "scripting-api/Math/Quaternion.h"

#include "Core/Logging/LogAssert.h"
#include "Core/Math/Rotation.h"
#include "scripting-api/Math/MathBoxing.h"
#include "scripting-api/Math/MathCallSlot.h"
#include "scripting-api/Math/MathText.h"
#include "scripting-api/ScriptApi.h"

namespace VelkoEngine
{
namespace
{
using Detail::AsNative;
using Detail::FloatBits;
using Detail::FloatEquals;
using Detail::FloatsFromScript;
using Detail::ShiftLeft;
} // namespace

Quaternion Quaternion::Euler(float xAngle, float yAngle, float zAngle)
{
    // Scaling comes first because the internal conversion expects radians: Euler(90, 0, 0) passes
    // about (1.5708, 0, 0) and gives about (0.7071, 0, 0, 0.7071).
    return Internal_FromEulerRad(Vector3(xAngle, yAngle, zAngle) * Detail::kDeg2Rad);
}

Quaternion Quaternion::Euler(const Vector3& euler)
{
    return Internal_FromEulerRad(euler * Detail::kDeg2Rad);
}

Vector3 Quaternion::eulerAngles() const
{
    return Internal_ToEulerRad(*this) * Detail::kRad2Deg;
}

// The rotation is normalised first; a length below 0.00001 counts as the
// identity.
Vector3 Quaternion::Internal_ToEulerRad(const Quaternion& rotation)
{
    const Quaternionf q = FloatsFromScript<Quaternionf>(rotation);
    const float length = Magnitude(q);
    // The length test also keeps a default-constructed, all-zero quaternion from being divided by
    // zero. Otherwise scale drops out: (0, 0, 0, 2) has length 2 and is converted as (0, 0, 0, 1).
    const Quaternionf unit = length < kVectorEpsilon ? Quaternionf::identity : q / length;
    return AsNative<Vector3>(QuaternionToEuler(unit));
}

Quaternion Quaternion::Internal_FromEulerRad(const Vector3& euler)
{
    return AsNative<Quaternion>(EulerToQuaternion(FloatsFromScript<Vector3f>(euler)));
}

Quaternion Quaternion::LookRotation(const Vector3& forward)
{
    return LookRotation(forward, Vector3::up());
}

// When the frame cannot be built, the turn of (0, 0, 1) onto forward.
Quaternion Quaternion::LookRotation(const Vector3& forward, const Vector3& upwards)
{
    const Vector3f f = FloatsFromScript<Vector3f>(forward);
    Quaternionf q = Quaternionf::identity;
    // q is used only when the call reports success; on failure it is ignored and the fallback
    // below works from f alone.
    if (LookRotationToQuaternion(f, FloatsFromScript<Vector3f>(upwards), q))
        return AsNative<Quaternion>(q);

    // The fallback needs a unit direction, so a forward of (0, 5, 0) that gets here is divided by
    // 5 and passed on as (0, 1, 0). The upwards vector plays no part in it.
    const float length = Magnitude(f);
    if (length > kVectorEpsilon)
        return AsNative<Quaternion>(Matrix3x3ToQuaternion(FromToRotation(Vector3f::zAxis, f / length)));

    // Reached when forward is too short to have a direction. The problem is logged rather than
    // raised, so the caller still receives a valid rotation.
    ReportMessage("Look rotation viewing vector is zero", 0, "", 71, kLogMode, 0);
    return identity();
}

Quaternion Quaternion::Slerp(const Quaternion& from, const Quaternion& to, float t)
{
    return AsNative<Quaternion>(QuaternionSlerp(FloatsFromScript<Quaternionf>(from), FloatsFromScript<Quaternionf>(to), Clamp01(t)));
}

Quaternion Quaternion::Lerp(const Quaternion& from, const Quaternion& to, float t)
{
    const Quaternionf a = FloatsFromScript<Quaternionf>(from);
    const Quaternionf b = FloatsFromScript<Quaternionf>(to);
    t = Clamp01(t);
    // q and -q are the same rotation, so a negative dot product means that -b is the nearer
    // target. From (0, 0, 0, 1) to (0, 0, 0, -1) the dot is -1, -b - a is zero and r stays at a
    // for any t; without the flip, t = 0.5 would give a zero quaternion.
    const Quaternionf r = Dot(a, b) < 0.0f ? a + (-b - a) * t : a + (b - a) * t;
    // A straight blend of unit quaternions falls short of unit length. Halfway from (0, 0, 0, 1)
    // to (1, 0, 0, 0) it is (0.5, 0, 0, 0.5), length about 0.7071, which this brings back to 1.
    return AsNative<Quaternion>(::Normalize(r));
}

Quaternion Quaternion::Inverse(const Quaternion& rotation)
{
    // The conjugate undoes the rotation exactly only for unit length: (0, 0, 0, 2) times its own
    // conjugate has w = 4, not 1.
    return AsNative<Quaternion>(Conjugate(FloatsFromScript<Quaternionf>(rotation)));
}

ScriptingStringPtr Quaternion::ToString() const
{
    const float c[] = {x, y, z, w};
    return Detail::ToScriptString(Detail::VectorText(c, 4));
}

bool Quaternion::Equals(ScriptingObjectPtr other) const
{
    const Quaternion* q = Detail::UnboxAs<Quaternion>(other);
    return q != nullptr && FloatEquals(x, q->x) && FloatEquals(y, q->y) && FloatEquals(z, q->z) && FloatEquals(w, q->w);
}

int32_t Quaternion::GetHashCode() const
{
    // The different shifts make the component order count. For the identity only w contributes:
    // 0x3F800000 >> 1 = 0x1FC00000.
    return FloatBits(x) ^ ShiftLeft(FloatBits(y), 2) ^ (FloatBits(z) >> 2) ^ (FloatBits(w) >> 1);
}

// LookRotation has two overloads, so each of its rows needs a static_cast to pick one. The
// INTERNAL_CALL rows describe the function with engine types in the signature, the MethodOnly rows
// with the script types.
static const ScriptApiRows<Quaternion> s_QuaternionRows{
    ScriptApiRow::StaticCallAs<&Quaternion::Internal_ToEulerRad, Vector3f (*)(const Quaternionf&)>("INTERNAL_CALL_Internal_ToEulerRad"),
    ScriptApiRow::StaticCallAs<&Quaternion::Internal_FromEulerRad, Quaternionf (*)(const Vector3f&)>("INTERNAL_CALL_Internal_FromEulerRad"),
    ScriptApiRow::MethodOnly<static_cast<Quaternion (*)(const Vector3&)>(&Quaternion::LookRotation)>("LookRotation"),
    ScriptApiRow::StaticCallAs<static_cast<Quaternion (*)(const Vector3&, const Vector3&)>(&Quaternion::LookRotation),
                               Quaternionf (*)(const Vector3f&, const Vector3f&)>("INTERNAL_CALL_LookRotation"),
    ScriptApiRow::MethodOnly<static_cast<Quaternion (*)(const Vector3&, const Vector3&)>(&Quaternion::LookRotation)>("LookRotation"),
    ScriptApiRow::StaticCallAs<&Quaternion::Slerp, Quaternionf (*)(const Quaternionf&, const Quaternionf&, float)>("INTERNAL_CALL_Slerp"),
    ScriptApiRow::MethodOnly<&Quaternion::Slerp>("Slerp"),
    ScriptApiRow::StaticCallAs<&Quaternion::Lerp, Quaternionf (*)(const Quaternionf&, const Quaternionf&, float)>("INTERNAL_CALL_Lerp"),
    ScriptApiRow::MethodOnly<&Quaternion::Lerp>("Lerp"),
    ScriptApiRow::StaticCallAs<&Quaternion::Inverse, Quaternionf (*)(const Quaternionf&)>("INTERNAL_CALL_Inverse"),
    ScriptApiRow::MethodOnly<&Quaternion::Inverse>("Inverse"),
    ScriptApiRow::Method<&Quaternion::ToString>("ToString"),
    ScriptApiRow::Method<&Quaternion::Equals>("Equals"),
    ScriptApiRow::Method<&Quaternion::GetHashCode>("GetHashCode"),
};

} // namespace VelkoEngine
