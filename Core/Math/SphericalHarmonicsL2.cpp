/*
 * Accumulates light into nine coefficients per colour channel and can bend the stored function
 * with a gamma-like curve. Lights are projected with SHEvaluateBasis and weighted by the factor
 * table, and the adding functions sum into whatever the record holds, so a fresh total starts from
 * a cleared one. The gamma conversion is not linear: converting a sum differs from summing
 * converted records.
 */
#include "Core/Math/SphericalHarmonicsL2.h"

// Each factor is the constant of its basis function times 1, 2/3 or 1/4 for bands 0, 1 and 2, for
// example 0.488602519 * 2/3 = 0.325734973; for coefficient 6 the constant is 0.946174681 / 3. The
// signs follow those in SHEvaluateBasis, so basis times factor does not depend on them.
const float kSHCoefficientFactors[9] = {0.282094777f,  -0.325734973f, 0.325734973f,  -0.325734973f, 0.273137093f,
                                        -0.273137093f, 0.0788478926f, -0.273137093f, 0.136568546f};

// 16 pi / 17: the band weight of the stored directional lights.
static const float kDirectionalScale = 2.95679307f;

void SHEvaluateBasis(const Vector3f& d, float basis[9])
{
    // For the direction (0, 0, 1) only entries 0, 2 and 6 are nonzero: about 0.282, 0.489 and
    // 0.631.
    basis[0] = 0.282094806f;
    basis[1] = -0.488602519f * d.y;
    basis[2] = 0.488602519f * d.z;
    basis[3] = -0.488602519f * d.x;
    basis[4] = 1.09254849f * d.x * d.y;
    basis[5] = -1.09254849f * d.y * d.z;
    basis[6] = 0.946174681f * (d.z * d.z - 0.333333343f);
    basis[7] = -1.09254849f * d.x * d.z;
    basis[8] = 0.546274245f * (d.x * d.x - d.y * d.y);
}

void SHClear(SphericalHarmonicsL2& sh)
{
    for (float& v : sh.sh)
        v = 0.0f;
}

void SHAdd(SphericalHarmonicsL2& sh, const SphericalHarmonicsL2& other)
{
    for (int i = 0; i < SphericalHarmonicsL2::kFloatCount; ++i)
        sh.sh[i] += other.sh[i];
}

void SHAddScaled(SphericalHarmonicsL2& sh, const SphericalHarmonicsL2& other, float scale)
{
    for (int i = 0; i < SphericalHarmonicsL2::kFloatCount; ++i)
        sh.sh[i] += other.sh[i] * scale;
}

void SHAddAmbient(SphericalHarmonicsL2& sh, const ColorRGBAf& color)
{
    // The colour goes in as it is, without the basis value or factor a directional light is
    // multiplied by.
    sh.Get(0, 0) += color.r;
    sh.Get(1, 0) += color.g;
    sh.Get(2, 0) += color.b;
}

void SHAddDirectionalLight(SphericalHarmonicsL2& sh, const Vector3f& direction, const ColorRGBAf& color)
{
    float basis[9];
    SHEvaluateBasis(direction, basis);
    // Example: a white light along (0, 0, 1) adds 2.95679307 * 0.488602519 * 0.325734973, about
    // 0.471, to coefficient 2 of each channel.
    for (int ch = 0; ch < 3; ++ch)
        for (int k = 0; k < 9; ++k)
            sh.Get(ch, k) += color[ch] * kDirectionalScale * basis[k] * kSHCoefficientFactors[k];
}

void SHAddScaledL1(SphericalHarmonicsL2& sh, const SphericalHarmonicsL1& l1, float scale)
{
    for (int ch = 0; ch < 3; ++ch)
    {
        const float* band = l1.sh + ch * 4;
        // The first-order record lists x, y, z, while the basis functions for these axes are
        // numbers 3, 1 and 2, hence the crossed indices.
        sh.Get(ch, 0) += band[0] * scale;
        sh.Get(ch, 3) += band[1] * scale;
        sh.Get(ch, 1) += band[2] * scale;
        sh.Get(ch, 2) += band[3] * scale;
    }
}

namespace
{
// The three channels side by side.
struct RGB
{
    float c[3];
};

// Nonzero triple-product integrals of the real basis: the product of
// functions i and j (i <= j) contributes `value` to coefficient k.
struct SHProductTerm
{
    int k, i, j;
    float value;
};

// Each unordered pair is listed once with i <= j; SHProduct adds the mirrored half itself.
const SHProductTerm kSHProductTerms[] = {
    {0, 0, 0, 0.282094792f},  {0, 1, 1, 0.282094792f},  {0, 2, 2, 0.282094792f},  {0, 3, 3, 0.282094792f},  {0, 4, 4, 0.282094792f},
    {0, 5, 5, 0.282094792f},  {0, 6, 6, 0.282094792f},  {0, 7, 7, 0.282094792f},  {0, 8, 8, 0.282094792f},  {1, 0, 1, 0.282094792f},
    {1, 1, 6, -0.126156626f}, {1, 1, 8, -0.218509686f}, {1, 2, 5, 0.218509686f},  {1, 3, 4, 0.218509686f},  {2, 0, 2, 0.282094792f},
    {2, 1, 5, 0.218509686f},  {2, 2, 6, 0.252313252f},  {2, 3, 7, 0.218509686f},  {3, 0, 3, 0.282094792f},  {3, 1, 4, 0.218509686f},
    {3, 2, 7, 0.218509686f},  {3, 3, 6, -0.126156626f}, {3, 3, 8, 0.218509686f},  {4, 0, 4, 0.282094792f},  {4, 1, 3, 0.218509686f},
    {4, 4, 6, -0.180223752f}, {4, 5, 7, 0.156078347f},  {5, 0, 5, 0.282094792f},  {5, 1, 2, 0.218509686f},  {5, 4, 7, 0.156078347f},
    {5, 5, 6, 0.0901118758f}, {5, 5, 8, -0.156078347f}, {6, 0, 6, 0.282094792f},  {6, 1, 1, -0.126156626f}, {6, 2, 2, 0.252313252f},
    {6, 3, 3, -0.126156626f}, {6, 4, 4, -0.180223752f}, {6, 5, 5, 0.0901118758f}, {6, 6, 6, 0.180223752f},  {6, 7, 7, 0.0901118758f},
    {6, 8, 8, -0.180223752f}, {7, 0, 7, 0.282094792f},  {7, 2, 3, 0.218509686f},  {7, 4, 5, 0.156078347f},  {7, 6, 7, 0.0901118758f},
    {7, 7, 8, 0.156078347f},  {8, 0, 8, 0.282094792f},  {8, 1, 1, -0.218509686f}, {8, 3, 3, 0.218509686f},  {8, 5, 5, -0.156078347f},
    {8, 6, 8, -0.180223752f}, {8, 7, 7, 0.156078347f},
};

// out = the projection of the product of the functions a and b onto the
// nine basis functions.
void SHProduct(const RGB a[9], const RGB b[9], RGB out[9])
{
    // The output is cleared before the inputs are read, so it must not be the same array as a or
    // b.
    for (int k = 0; k < 9; ++k)
        for (int ch = 0; ch < 3; ++ch)
            out[k].c[ch] = 0.0f;
    for (const SHProductTerm& term : kSHProductTerms)
    {
        for (int ch = 0; ch < 3; ++ch)
        {
            float product = a[term.i].c[ch] * b[term.j].c[ch];
            // The term {1, 0, 1} stands for a0 * b1 + a1 * b0; a pair with i == j must count only
            // once.
            if (term.i != term.j)
                product += a[term.j].c[ch] * b[term.i].c[ch];
            out[term.k].c[ch] += term.value * product;
        }
    }
}
} // namespace

void SHConvertLinearToGamma(SphericalHarmonicsL2& sh)
{
    RGB g[9], square[9], cube[9];
    for (int k = 0; k < 9; ++k)
    {
        // Dividing by the factor and scaling undoes the weighting of stored lights, leaving plain
        // basis coefficients. The rescale values below are the reciprocals of these, so the
        // polynomial is the only lasting change.
        float unscale = k == 0 ? 0.282094806f : 0.338204265f;
        for (int ch = 0; ch < 3; ++ch)
            g[k].c[ch] = sh.Get(ch, k) / kSHCoefficientFactors[k] * unscale;
    }
    SHProduct(g, g, square);
    // The square has already been cut to nine coefficients, so the cube is an approximation unless
    // the function is constant.
    SHProduct(g, square, cube);
    for (int k = 0; k < 9; ++k)
    {
        float rescale = k == 0 ? 3.54490781f : kDirectionalScale;
        for (int ch = 0; ch < 3; ++ch)
        {
            // The weights sum to about 1, so a constant function of value 1 stays near 1, while
            // 0.5 rises to about 0.73.
            float h = 2.3f * g[k].c[ch] - 2.05455f * square[k].c[ch] + 0.754545f * cube[k].c[ch];
            sh.Get(ch, k) = h * rescale * kSHCoefficientFactors[k];
        }
    }
}
