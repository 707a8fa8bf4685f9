#include "scripting-api/Math/Quaternion.h"

#include "Runtime/Math/MathScriptBindings.h"
#include "scripting-api/Math/MathBoxing.h"
#include "scripting-api/Math/MathCallSlot.h"
#include "scripting-api/Math/MathText.h"

namespace VelkoEngine
{
namespace
{
using Detail::AsNative;
using Detail::FloatsFromScript;
using Detail::FloatBits;
using Detail::FloatEquals;
using Detail::ShiftLeft;

Quaternion FromEulerRad(const Vector3& euler)
{
    return AsNative<Quaternion>(ScriptQuaternionFromEulerRad(FloatsFromScript<Vector3f>(euler)));
}
} // namespace

Quaternion Quaternion::Euler(float xAngle, float yAngle, float zAngle)
{
    return FromEulerRad(Vector3(xAngle, yAngle, zAngle) * Detail::kDeg2Rad);
}

Quaternion Quaternion::Euler(const Vector3& euler)
{
    return FromEulerRad(euler * Detail::kDeg2Rad);
}

Vector3 Quaternion::eulerAngles() const
{
    Vector3 radians = AsNative<Vector3>(ScriptQuaternionToEulerRad(FloatsFromScript<Quaternionf>(*this)));
    return radians * Detail::kRad2Deg;
}

Quaternion Quaternion::LookRotation(const Vector3& forward)
{
    Vector3f upwards(0.0f, 1.0f, 0.0f);
    return AsNative<Quaternion>(ScriptQuaternionLookRotation(FloatsFromScript<Vector3f>(forward), upwards));
}

Quaternion Quaternion::Slerp(const Quaternion& from, const Quaternion& to, float t)
{
    return AsNative<Quaternion>(ScriptQuaternionSlerp(FloatsFromScript<Quaternionf>(from), FloatsFromScript<Quaternionf>(to), t));
}

Quaternion Quaternion::Lerp(const Quaternion& from, const Quaternion& to, float t)
{
    return AsNative<Quaternion>(ScriptQuaternionLerp(FloatsFromScript<Quaternionf>(from), FloatsFromScript<Quaternionf>(to), t));
}

Quaternion Quaternion::Inverse(const Quaternion& rotation)
{
    return AsNative<Quaternion>(ScriptQuaternionInverse(FloatsFromScript<Quaternionf>(rotation)));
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
    return FloatBits(x) ^ ShiftLeft(FloatBits(y), 2) ^ (FloatBits(z) >> 2) ^ (FloatBits(w) >> 1);
}
} // namespace VelkoEngine
