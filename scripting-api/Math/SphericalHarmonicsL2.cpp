/*
 * Keeps 27 lighting coefficients that scripts can index, combine and light. One table of member
 * pointers fixes their order, and indexing, hashing, arithmetic and comparison all go through it.
 * Clearing and adding lights follow another path: the value is copied into the engine's type,
 * changed by an engine call reached through a slot, and copied back over this object.
 */
#include "scripting-api/Math/SphericalHarmonicsL2.h"

#include "Core/Math/Color.h"
#include "Core/Math/SphericalHarmonicsL2.h"
#include "Core/Math/Vector3.h"
#include "Runtime/Simulation/Scripting/ScriptingBackend.h"
#include "scripting-api/Math/MathBoxing.h"
#include "scripting-api/Math/MathCallSlot.h"
#include "scripting-api/ScriptApi.h"

namespace VelkoEngine::Rendering
{
namespace
{
// The script and engine types share one name, and inside this namespace the plain name means the
// script type. The aliases keep the two apart.
typedef VelkoEngine::Rendering::SphericalHarmonicsL2 ScriptSH;
typedef ::SphericalHarmonicsL2 NativeSH;

// Red, green, then blue, nine each, so that entry rgb * 9 + coefficient is the right field: entry
// 9 is shg0 and entry 18 is shb0. Reordering would change both what an index means and the hash.
constexpr float ScriptSH::*kCoefficients[27] = {
    &ScriptSH::shr0, &ScriptSH::shr1, &ScriptSH::shr2, &ScriptSH::shr3, &ScriptSH::shr4, &ScriptSH::shr5, &ScriptSH::shr6,
    &ScriptSH::shr7, &ScriptSH::shr8, &ScriptSH::shg0, &ScriptSH::shg1, &ScriptSH::shg2, &ScriptSH::shg3, &ScriptSH::shg4,
    &ScriptSH::shg5, &ScriptSH::shg6, &ScriptSH::shg7, &ScriptSH::shg8, &ScriptSH::shb0, &ScriptSH::shb1, &ScriptSH::shb2,
    &ScriptSH::shb3, &ScriptSH::shb4, &ScriptSH::shb5, &ScriptSH::shb6, &ScriptSH::shb7, &ScriptSH::shb8,
};

typedef void (*ClearCall)(NativeSH&);
typedef void (*AddAmbientCall)(const ColorRGBAf&, NativeSH&);
typedef void (*AddDirectionalCall)(const Vector3f&, const ColorRGBAf&, NativeSH&);

// The slots name engine calls by full signature text. The typedef given to each slot has to agree
// with that text in argument order and types, since the call is made through it.
Detail::MathCallSlot<ClearCall>
    s_Clear("VelkoEngine.Rendering.SphericalHarmonicsL2::INTERNAL_CALL_ClearInternal(VelkoEngine.Rendering.SphericalHarmonicsL2&)");
Detail::MathCallSlot<AddAmbientCall> s_AddAmbient("VelkoEngine.Rendering.SphericalHarmonicsL2::INTERNAL_CALL_"
                                                  "AddAmbientLightInternal(VelkoEngine.Color&,VelkoEngine.Rendering."
                                                  "SphericalHarmonicsL2&)");
Detail::MathCallSlot<AddDirectionalCall> s_AddDirectional(
    "VelkoEngine.Rendering.SphericalHarmonicsL2::INTERNAL_CALL_AddDirectionalLightInternal(VelkoEngine.Vector3&,VelkoEngine.Color&,"
    "VelkoEngine.Rendering.SphericalHarmonicsL2&)");

// Only the combined index is checked: (1, 3) gives 12, which is shg3, and (1, -1) gives 8, which
// is shr8, while (2, 9) gives 27 and raises. Both accessors use the result without another test,
// so this check is what keeps them inside the table.
int CheckedIndex(int rgb, int coefficient)
{
    int index = rgb * 9 + coefficient;
    if (index < 0 || index >= 27)
        RaiseIndexOutOfRangeException("Invalid index!");
    return index;
}
} // namespace

float& SphericalHarmonicsL2::operator()(int rgb, int coefficient)
{
    // Yields a reference to the field itself, so assigning to sh(rgb, coefficient) changes this
    // object.
    return this->*kCoefficients[CheckedIndex(rgb, coefficient)];
}

float SphericalHarmonicsL2::operator()(int rgb, int coefficient) const
{
    return this->*kCoefficients[CheckedIndex(rgb, coefficient)];
}

void SphericalHarmonicsL2::Clear()
{
    // The engine call works on a local copy, so this object changes only at the assignment that
    // follows it.
    NativeSH sh = Detail::AsNative<NativeSH>(*this);
    s_Clear.Get()(sh);
    *this = Detail::AsNative<ScriptSH>(sh);
}

void SphericalHarmonicsL2::AddAmbientLight(const Color& color)
{
    NativeSH sh = Detail::AsNative<NativeSH>(*this);
    // The colour goes first and the record being changed last, matching AddAmbientCall.
    s_AddAmbient.Get()(Detail::FloatsFromScript<ColorRGBAf>(color), sh);
    *this = Detail::AsNative<ScriptSH>(sh);
}

void SphericalHarmonicsL2::AddDirectionalLight(const Vector3& direction, const Color& color, float intensity)
{
    // The factor is twice the intensity: 0.5 multiplies the colour by 1, and 1 multiplies it by 2.
    Color scaled = color * (intensity + intensity);
    NativeSH sh = Detail::AsNative<NativeSH>(*this);
    s_AddDirectional.Get()(Detail::FloatsFromScript<Vector3f>(direction), Detail::FloatsFromScript<ColorRGBAf>(scaled), sh);
    *this = Detail::AsNative<ScriptSH>(sh);
}

bool SphericalHarmonicsL2::Equals(ScriptingObjectPtr other) const
{
    const ScriptSH* sh = Detail::UnboxAs<ScriptSH>(other);
    // Uses the float == below, so a value holding NaN does not equal even itself, unlike Equals on
    // the vectors.
    return sh != nullptr && *this == *sh;
}

int32_t SphericalHarmonicsL2::GetHashCode() const
{
    // Unsigned arithmetic lets the hash wrap around, where signed overflow would be undefined. The
    // first step gives 17 * 23 = 391 plus the bits of shr0.
    uint32_t hash = 17;
    for (float ScriptSH::*coefficient : kCoefficients)
        hash = hash * 23u + static_cast<uint32_t>(Detail::FloatBits(this->*coefficient));
    return static_cast<int32_t>(hash);
}

SphericalHarmonicsL2 operator*(const SphericalHarmonicsL2& lhs, float rhs)
{
    SphericalHarmonicsL2 result;
    for (float ScriptSH::*coefficient : kCoefficients)
        result.*coefficient = lhs.*coefficient * rhs;
    return result;
}

SphericalHarmonicsL2 operator*(float lhs, const SphericalHarmonicsL2& rhs)
{
    SphericalHarmonicsL2 result;
    for (float ScriptSH::*coefficient : kCoefficients)
        result.*coefficient = rhs.*coefficient * lhs;
    return result;
}

SphericalHarmonicsL2 operator+(const SphericalHarmonicsL2& lhs, const SphericalHarmonicsL2& rhs)
{
    SphericalHarmonicsL2 result;
    for (float ScriptSH::*coefficient : kCoefficients)
        result.*coefficient = lhs.*coefficient + rhs.*coefficient;
    return result;
}

bool operator==(const SphericalHarmonicsL2& lhs, const SphericalHarmonicsL2& rhs)
{
    // Stops at the first difference. A NaN on either side fails the test, while 0 and -0 count as
    // equal.
    for (float ScriptSH::*coefficient : kCoefficients)
        if (!(lhs.*coefficient == rhs.*coefficient))
            return false;
    return true;
}

// Only the two object methods have rows; the lighting functions call out through the slots above
// instead.
static const ScriptApiRows<SphericalHarmonicsL2> s_SphericalHarmonicsL2Rows{
    ScriptApiRow::Method<&SphericalHarmonicsL2::Equals>("Equals"),
    ScriptApiRow::Method<&SphericalHarmonicsL2::GetHashCode>("GetHashCode"),
};

} // namespace VelkoEngine::Rendering
