#include "scripting-api/Math/Vector.h"

#include "Core/Math/Vector3.h"
#include "Runtime/Simulation/Scripting/ScriptingBackend.h"
#include "scripting-api/Math/MathBoxing.h"
#include "scripting-api/Math/MathCallSlot.h"
#include "scripting-api/Math/MathText.h"
#include "scripting-api/ScriptApi.h"

namespace VelkoEngine
{
namespace
{
using Detail::FloatBits;
using Detail::FloatEquals;
using Detail::ShiftLeft;
using Detail::UnboxAs;
} // namespace

// ---- Vector2 -------------------------------------------------------------

VELKO_API(Vector2, ScriptingStringPtr, ToString, () const, "ToString")
{
    const float c[] = {x, y};
    return Detail::ToScriptString(Detail::VectorText(c, 2));
}

VELKO_API(Vector2, bool, Equals, (ScriptingObjectPtr other) const, "Equals")
{
    const Vector2* v = UnboxAs<Vector2>(other);
    return v != nullptr && FloatEquals(x, v->x) && FloatEquals(y, v->y);
}

VELKO_API(Vector2, int32_t, GetHashCode, () const, "GetHashCode")
{
    return FloatBits(x) ^ ShiftLeft(FloatBits(y), 2);
}

// ---- Vector3 -------------------------------------------------------------

VELKO_API_STATIC_AS(Vector3, Vector3, Slerp, (const Vector3& from, const Vector3& to, float t), "Slerp", "INTERNAL_CALL_Slerp",
                    Vector3f (*)(const Vector3f&, const Vector3f&, float))
{
    Vector3f a = Detail::FloatsFromScript<Vector3f>(from);
    Vector3f b = Detail::FloatsFromScript<Vector3f>(to);
    return Detail::AsNative<Vector3>(Vector3Slerp(a, b, Clamp01(t)));
}

float Vector3::Angle(const Vector3& from, const Vector3& to)
{
    float d = Dot(Normalize(from), Normalize(to));
    if (d < -1.0f)
        d = -1.0f;
    else if (d > 1.0f)
        d = 1.0f;
    return std::acos(d) * Detail::kRad2Deg;
}

VELKO_API_OVERLOAD(Vector3, ScriptingStringPtr, ToString, () const, "ToString")
{
    const float c[] = {x, y, z};
    return Detail::ToScriptString(Detail::VectorText(c, 3));
}

ScriptingStringPtr Vector3::ToString(ScriptingStringPtr format) const
{
    const float c[] = {x, y, z};
    return Detail::ToScriptString(Detail::VectorText(c, 3, format));
}

VELKO_API(Vector3, bool, Equals, (ScriptingObjectPtr other) const, "Equals")
{
    const Vector3* v = UnboxAs<Vector3>(other);
    return v != nullptr && FloatEquals(x, v->x) && FloatEquals(y, v->y) && FloatEquals(z, v->z);
}

VELKO_API(Vector3, int32_t, GetHashCode, () const, "GetHashCode")
{
    return FloatBits(x) ^ ShiftLeft(FloatBits(y), 2) ^ (FloatBits(z) >> 2);
}

// ---- Vector4 -------------------------------------------------------------

float Vector4::operator[](int index) const
{
    switch (index)
    {
    case 0:
        return x;
    case 1:
        return y;
    case 2:
        return z;
    case 3:
        return w;
    default:
        RaiseIndexOutOfRangeException("Invalid Vector4 index!");
    }
}

VELKO_API(Vector4, ScriptingStringPtr, ToString, () const, "ToString")
{
    const float c[] = {x, y, z, w};
    return Detail::ToScriptString(Detail::VectorText(c, 4));
}

VELKO_API(Vector4, bool, Equals, (ScriptingObjectPtr other) const, "Equals")
{
    const Vector4* v = UnboxAs<Vector4>(other);
    return v != nullptr && FloatEquals(x, v->x) && FloatEquals(y, v->y) && FloatEquals(z, v->z) && FloatEquals(w, v->w);
}

VELKO_API(Vector4, int32_t, GetHashCode, () const, "GetHashCode")
{
    return FloatBits(x) ^ ShiftLeft(FloatBits(y), 2) ^ (FloatBits(z) >> 2) ^ (FloatBits(w) >> 1);
}
} // namespace VelkoEngine
