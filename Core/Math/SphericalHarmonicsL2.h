#pragma once

#include "Core/Math/Color.h"
#include "Core/Math/Vector3.h"

// Second-order spherical harmonics of a light probe: nine coefficients per
// channel, channel-major (red 0-8, green 9-17, blue 18-26). What a light adds
// to coefficient k is its projection onto basis function k times the
// coefficient's factor kSHCoefficientFactors[k].
struct SphericalHarmonicsL2
{
    enum
    {
        kCoefficientCount = 9,
        kFloatCount = 27
    };
    float sh[kFloatCount] = {};

    float& Get(int channel, int k) { return sh[channel * kCoefficientCount + k]; }
    float Get(int channel, int k) const { return sh[channel * kCoefficientCount + k]; }

    bool operator==(const SphericalHarmonicsL2& other) const
    {
        for (int i = 0; i < kFloatCount; ++i)
            if (sh[i] != other.sh[i])
                return false;
        return true;
    }
    bool operator!=(const SphericalHarmonicsL2& other) const { return !(*this == other); }
};

// First-order record: per channel (red, green, blue) the band-0 coefficient,
// then the band-1 coefficients for x, y and z.
struct SphericalHarmonicsL1
{
    float sh[12] = {};
};

extern const float kSHCoefficientFactors[9];

// The nine basis functions at a direction (not normalised here).
void SHEvaluateBasis(const Vector3f& direction, float basis[9]);

void SHClear(SphericalHarmonicsL2& sh);
void SHAdd(SphericalHarmonicsL2& sh, const SphericalHarmonicsL2& other);
void SHAddScaled(SphericalHarmonicsL2& sh, const SphericalHarmonicsL2& other, float scale);
// Adds r, g and b to each channel's coefficient 0; alpha is ignored.
void SHAddAmbient(SphericalHarmonicsL2& sh, const ColorRGBAf& color);
// The direction is used as given, without normalising; alpha is ignored.
void SHAddDirectionalLight(SphericalHarmonicsL2& sh, const Vector3f& direction, const ColorRGBAf& color);
void SHAddScaledL1(SphericalHarmonicsL2& sh, const SphericalHarmonicsL1& l1, float scale);
// Applies a gamma-like polynomial to the function the record describes,
// through products of spherical harmonics; zero stays zero.
void SHConvertLinearToGamma(SphericalHarmonicsL2& sh);
