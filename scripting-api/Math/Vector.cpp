/*
 * Holds the out-of-line parts of the script vectors: text, boxed equality, hashing, checked
 * indexing, and the two Vector3 functions Slerp and Angle. Slerp converts its arguments and hands
 * them to the engine, whereas Angle is worked out here from the inline Normalize and Dot. Equality
 * and hashing compare and mix raw component values, so they are stricter than the tolerant ==
 * operators. Three tables at the end register the methods for scripts.
 */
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

ScriptingStringPtr Vector2::ToString() const
{
    const float c[] = {x, y};
    return Detail::ToScriptString(Detail::VectorText(c, 2));
}

bool Vector2::Equals(ScriptingObjectPtr other) const
{
    // A boxed Vector3 gives null here, even though a Vector3 converts to Vector2 implicitly in
    // code.
    const Vector2* v = UnboxAs<Vector2>(other);
    return v != nullptr && FloatEquals(x, v->x) && FloatEquals(y, v->y);
}

int32_t Vector2::GetHashCode() const
{
    // Shifting y makes the order count: (1, 0) hashes to 0x3F800000 and (0, 1) to 0xFE000000.
    return FloatBits(x) ^ ShiftLeft(FloatBits(y), 2);
}

// ---- Vector3 -------------------------------------------------------------

Vector3 Vector3::Slerp(const Vector3& from, const Vector3& to, float t)
{
    Vector3f a = Detail::FloatsFromScript<Vector3f>(from);
    Vector3f b = Detail::FloatsFromScript<Vector3f>(to);
    // Clamping happens before the engine call, so t = 1.5 gives the same result as t = 1.
    return Detail::AsNative<Vector3>(Vector3Slerp(a, b, Clamp01(t)));
}

float Vector3::Angle(const Vector3& from, const Vector3& to)
{
    // Normalize turns a vector of length 0.00001 or less into zero, which makes the dot product 0
    // and the angle 90 degrees.
    float d = Dot(Normalize(from), Normalize(to));
    // Rounding can push the dot product of two unit vectors slightly past 1 or -1, where acos
    // returns NaN. After clamping, parallel vectors give 0 degrees and opposite ones 180.
    if (d < -1.0f)
        d = -1.0f;
    else if (d > 1.0f)
        d = 1.0f;
    return std::acos(d) * Detail::kRad2Deg;
}

ScriptingStringPtr Vector3::ToString() const
{
    const float c[] = {x, y, z};
    return Detail::ToScriptString(Detail::VectorText(c, 3));
}

ScriptingStringPtr Vector3::ToString(ScriptingStringPtr format) const
{
    const float c[] = {x, y, z};
    // The caller's format replaces the default of one decimal for each component.
    return Detail::ToScriptString(Detail::VectorText(c, 3, format));
}

bool Vector3::Equals(ScriptingObjectPtr other) const
{
    const Vector3* v = UnboxAs<Vector3>(other);
    // Two vectors that differ by a tiny amount can be equal under == and still fail here.
    return v != nullptr && FloatEquals(x, v->x) && FloatEquals(y, v->y) && FloatEquals(z, v->z);
}

int32_t Vector3::GetHashCode() const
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
        // No value is returned after this call, so the function depends on the raise not coming
        // back.
        RaiseIndexOutOfRangeException("Invalid Vector4 index!");
    }
}

ScriptingStringPtr Vector4::ToString() const
{
    const float c[] = {x, y, z, w};
    return Detail::ToScriptString(Detail::VectorText(c, 4));
}

bool Vector4::Equals(ScriptingObjectPtr other) const
{
    const Vector4* v = UnboxAs<Vector4>(other);
    return v != nullptr && FloatEquals(x, v->x) && FloatEquals(y, v->y) && FloatEquals(z, v->z) && FloatEquals(w, v->w);
}

int32_t Vector4::GetHashCode() const
{
    // The y, z and w shifts of 2, 2 and 1 match those of Quaternion, so the same four components
    // hash alike in both types.
    return FloatBits(x) ^ ShiftLeft(FloatBits(y), 2) ^ (FloatBits(z) >> 2) ^ (FloatBits(w) >> 1);
}

static const ScriptApiRows<Vector2> s_Vector2Rows{
    ScriptApiRow::Method<&Vector2::ToString>("ToString"),
    ScriptApiRow::Method<&Vector2::Equals>("Equals"),
    ScriptApiRow::Method<&Vector2::GetHashCode>("GetHashCode"),
};

// The cast picks the ToString without arguments; the overload taking a format has no row. Slerp
// has two, one with engine vectors in its signature and one with script vectors.
static const ScriptApiRows<Vector3> s_Vector3Rows{
    ScriptApiRow::StaticCallAs<&Vector3::Slerp, Vector3f (*)(const Vector3f&, const Vector3f&, float)>("INTERNAL_CALL_Slerp"),
    ScriptApiRow::MethodOnly<&Vector3::Slerp>("Slerp"),
    ScriptApiRow::Method<static_cast<ScriptingStringPtr (Vector3::*)() const>(&Vector3::ToString)>("ToString"),
    ScriptApiRow::Method<&Vector3::Equals>("Equals"),
    ScriptApiRow::Method<&Vector3::GetHashCode>("GetHashCode"),
};

// The index operator has no row here, only the three object methods.
static const ScriptApiRows<Vector4> s_Vector4Rows{
    ScriptApiRow::Method<&Vector4::ToString>("ToString"),
    ScriptApiRow::Method<&Vector4::Equals>("Equals"),
    ScriptApiRow::Method<&Vector4::GetHashCode>("GetHashCode"),
};

} // namespace VelkoEngine
