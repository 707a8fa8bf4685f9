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
using Detail::FloatBits;
using Detail::FloatEquals;
using Detail::MathCallSlot;
using Detail::ShiftLeft;

typedef Quaternionf (*LookRotationCall)(const Vector3f&, const Vector3f&);
typedef Quaternionf (*BlendCall)(const Quaternionf&, const Quaternionf&, float);
typedef Quaternionf (*InverseCall)(const Quaternionf&);
typedef Vector3f (*ToEulerCall)(const Quaternionf&);
typedef Quaternionf (*FromEulerCall)(const Vector3f&);

constinit MathCallSlot<LookRotationCall>
    s_LookRotation("VelkoEngine.Quaternion::INTERNAL_CALL_LookRotation(VelkoEngine.Vector3&,VelkoEngine.Vector3&)");
constinit MathCallSlot<BlendCall>
    s_Slerp("VelkoEngine.Quaternion::INTERNAL_CALL_Slerp(VelkoEngine.Quaternion&,VelkoEngine.Quaternion&,System.Single)");
constinit MathCallSlot<BlendCall>
    s_Lerp("VelkoEngine.Quaternion::INTERNAL_CALL_Lerp(VelkoEngine.Quaternion&,VelkoEngine.Quaternion&,System.Single)");
constinit MathCallSlot<InverseCall> s_QuaternionInverse("VelkoEngine.Quaternion::INTERNAL_CALL_Inverse(VelkoEngine.Quaternion&)");
constinit MathCallSlot<ToEulerCall> s_ToEulerRad("VelkoEngine.Quaternion::INTERNAL_CALL_Internal_ToEulerRad(VelkoEngine.Quaternion&)");
constinit MathCallSlot<FromEulerCall> s_FromEulerRad("VelkoEngine.Quaternion::INTERNAL_CALL_Internal_FromEulerRad(VelkoEngine.Vector3&)");

Quaternion FromEulerRad(const Vector3& euler)
{
    return AsNative<Quaternion>(s_FromEulerRad.Get()(AsNative<Vector3f>(euler)));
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
    Vector3 radians = AsNative<Vector3>(s_ToEulerRad.Get()(AsNative<Quaternionf>(*this)));
    return radians * Detail::kRad2Deg;
}

Quaternion Quaternion::LookRotation(const Vector3& forward)
{
    Vector3f upwards(0.0f, 1.0f, 0.0f);
    return AsNative<Quaternion>(s_LookRotation.Get()(AsNative<Vector3f>(forward), upwards));
}

Quaternion Quaternion::Slerp(const Quaternion& from, const Quaternion& to, float t)
{
    return AsNative<Quaternion>(s_Slerp.Get()(AsNative<Quaternionf>(from), AsNative<Quaternionf>(to), t));
}

Quaternion Quaternion::Lerp(const Quaternion& from, const Quaternion& to, float t)
{
    return AsNative<Quaternion>(s_Lerp.Get()(AsNative<Quaternionf>(from), AsNative<Quaternionf>(to), t));
}

Quaternion Quaternion::Inverse(const Quaternion& rotation)
{
    return AsNative<Quaternion>(s_QuaternionInverse.Get()(AsNative<Quaternionf>(rotation)));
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
