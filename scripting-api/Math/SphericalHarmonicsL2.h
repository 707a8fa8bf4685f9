#pragma once

#include <cstdint>

#include "Runtime/Simulation/Scripting/ScriptingTypes.h"
#include "scripting-api/Math/Color.h"
#include "scripting-api/Math/Vector.h"

namespace VelkoEngine::Rendering
{
// Low-frequency lighting: nine coefficients per colour channel, red first,
// laid out as the engine's record. Clearing and adding lights go to the
// engine; the arithmetic is computed here.
struct SphericalHarmonicsL2
{
    float shr0 = 0.0f, shr1 = 0.0f, shr2 = 0.0f, shr3 = 0.0f, shr4 = 0.0f, shr5 = 0.0f, shr6 = 0.0f, shr7 = 0.0f, shr8 = 0.0f;
    float shg0 = 0.0f, shg1 = 0.0f, shg2 = 0.0f, shg3 = 0.0f, shg4 = 0.0f, shg5 = 0.0f, shg6 = 0.0f, shg7 = 0.0f, shg8 = 0.0f;
    float shb0 = 0.0f, shb1 = 0.0f, shb2 = 0.0f, shb3 = 0.0f, shb4 = 0.0f, shb5 = 0.0f, shb6 = 0.0f, shb7 = 0.0f, shb8 = 0.0f;

    // Coefficient rgb * 9 + coefficient: any pair that lands in 0-26 is
    // accepted ((0, 9) is the first green one); others raise
    // IndexOutOfRangeException "Invalid index!".
    float& operator()(int rgb, int coefficient);
    float operator()(int rgb, int coefficient) const;

    void Clear();
    // Adds r, g and b to the first coefficient of each channel.
    void AddAmbientLight(const Color& color);
    // The engine receives color * (intensity + intensity).
    void AddDirectionalLight(const Vector3& direction, const Color& color, float intensity);

    // Exact comparison of all 27 coefficients; false unless a boxed value.
    bool Equals(ScriptingObjectPtr other) const;
    int32_t GetHashCode() const;
};

SphericalHarmonicsL2 operator*(const SphericalHarmonicsL2& lhs, float rhs);
SphericalHarmonicsL2 operator*(float lhs, const SphericalHarmonicsL2& rhs);
SphericalHarmonicsL2 operator+(const SphericalHarmonicsL2& lhs, const SphericalHarmonicsL2& rhs);
// Float == per coefficient: NaN never equal.
bool operator==(const SphericalHarmonicsL2& lhs, const SphericalHarmonicsL2& rhs);
inline bool operator!=(const SphericalHarmonicsL2& lhs, const SphericalHarmonicsL2& rhs)
{
    return !(lhs == rhs);
}
} // namespace VelkoEngine::Rendering
