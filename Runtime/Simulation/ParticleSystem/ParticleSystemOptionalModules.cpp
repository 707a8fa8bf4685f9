/*
 * Applies the optional per-particle effects to a ParticleBuffer: size, rotation, colour, sheet
 * frames, velocity, force, wind, speed limit, collision and sub-emission. Curves mostly pass
 * through ChooseParticleCurveForm, which picks one evaluation form for a whole range, and
 * EvaluateParticleCurve, which applies it at a particle's normalized age or speed. Per-particle
 * randoms derive from the particle's seed plus a property key, so nothing has to be stored for
 * them. The procedural variants replace stepping by integrals of the curves. Wind and plane
 * collision read lists in the runtime state, so GatherWindZones and PreparePlanes have to run
 * before the matching Update.
 */
#include "Runtime/Simulation/ParticleSystem/ParticleSystemOptionalModules.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Objects/BaseClasses/TimeManager.h"
#include "Runtime/Objects/BaseClasses/Transform.h"
#include "Runtime/Simulation/Physics/IPhysics.h"
#include "Runtime/Device/Hooks/ModuleInterfaces.h"
#include "Runtime/Simulation/ParticleSystem/ParticleBuffer.h"
#include "Runtime/Simulation/ParticleSystem/ParticleSystem.h"
#include "Runtime/Simulation/ParticleSystem/ParticleSubEmitters.h"

namespace
{

// c = (c × (g + 1)) >> 8 per channel.
ColorRGBA32 ModulateParticleColor(ColorRGBA32 c, ColorRGBA32 g)
{
    // The + 1 makes a factor of 255 neutral: 200 × 256 >> 8 stays 200, where a plain 200 × 255 >>
    // 8 would lose one each time. A factor of 128 gives 200 × 129 >> 8 = 100, and a factor of 0
    // still gives 0.
    return ColorRGBA32(uint8_t((c.r * (g.r + 1)) >> 8), uint8_t((c.g * (g.g + 1)) >> 8), uint8_t((c.b * (g.b + 1)) >> 8),
                       uint8_t((c.a * (g.a + 1)) >> 8));
}

// The 8-bit random behind ParticleRandom01: bits 15 to 22 of its 23.
uint32_t ParticleRandomByte(uint32_t seed, uint32_t key)
{
    const uint32_t x = seed + key;
    // A first draw reads only the generator's x and w, so the two words between them are not
    // worked out. For x = 0 this yields 1900727103, the default w of ParticleRandom.
    const uint32_t w = x * 1790253981u + 1900727103u;
    const uint32_t t = x ^ (x << 11);
    // Has to stay bit for bit the same mix as ParticleRandom01, so that byte and float agree for
    // one seed and key: the 23-bit value 0x400000 gives 128 here and 0.5 there.
    return (((w ^ (w >> 19) ^ t ^ (t >> 8)) & 0x7FFFFFu) >> 15) & 0xFFu;
}

// The speed of the whole motion, kept velocity plus the animated part. The by-speed modules
// therefore see whatever has been added to animatedVelocity before they run.
float ParticleSpeed(const ParticleBuffer& buffer, size_t i)
{
    return Magnitude(buffer.velocity[i] + buffer.animatedVelocity[i]);
}

// speed × scale + offset maps the range to [0, 1].
void ParticleSpeedRange(const Vector2f& range, float& scale, float& offset)
{
    // Needs range.y different from range.x, which the CheckConsistency methods of the by-speed
    // modules provide. A range of 2 to 6 gives scale 0.25 and offset -0.5, so speed 3 maps to
    // 0.25.
    scale = 1.0f / (range.y - range.x);
    offset = -range.x * scale;
}

Matrix4x4f InverseParticleMatrix(const Matrix4x4f& m)
{
    Matrix4x4f out;
    InvertMatrix3x4(m, out);
    return out;
}

Vector3f RotateParticleVector(const Matrix4x4f& m, const Vector3f& v)
{
    return m.MultiplyVector3(v);
}

// The box around the eight corners of [lo, hi] under m's rotation.
void TransformParticleBox(const Matrix4x4f& m, Vector3f& lo, Vector3f& hi)
{
    // Starts inside out, so the first corner replaces both ends whatever its sign.
    Vector3f newLo(INFINITY, INFINITY, INFINITY), newHi(-INFINITY, -INFINITY, -INFINITY);
    for (int corner = 0; corner < 8; ++corner)
    {
        // Each bit of the corner number picks one axis end: corner 5 (binary 101) is hi.x, lo.y,
        // hi.z.
        const Vector3f p((corner & 1) ? hi.x : lo.x, (corner & 2) ? hi.y : lo.y, (corner & 4) ? hi.z : lo.z);
        // Turned as a vector, without the translation, because the callers' boxes hold
        // displacements and not places.
        const Vector3f q = m.MultiplyVector3(p);
        for (int a = 0; a < 3; ++a)
        {
            newLo[a] = std::min(newLo[a], q[a]);
            newHi[a] = std::max(newHi[a], q[a]);
        }
    }
    // Written only now, since every corner above is still read from the old lo and hi.
    lo = newLo;
    hi = newHi;
}

template <class Poly> struct ParticleIntegratedCurve
{
    Poly lo, hi;
};

// A curve's min and max forms, integrated once (or twice).
struct ParticleCurveIntegrals
{
    // Tells which pair Build filled. The other pair stays as constructed and must not be
    // evaluated.
    bool poly2 = false;
    PolyCurve2 lo2, hi2;
    PolyCurve8 lo8, hi8;

    // Pass allPoly2 as true only when the curve's own minPoly and maxPoly are ready; otherwise the
    // eight-form pair is built from the curve. The choice of twice binds the caller: false goes
    // with Integrated, true with DoubleIntegrated.
    void Build(const MinMaxCurve& curve, bool allPoly2, bool twice)
    {
        poly2 = allPoly2;
        if (poly2)
        {
            // Works on copies, because integrating changes a polynomial in place and the module's
            // curve has to remain evaluable.
            lo2 = curve.minPoly;
            hi2 = curve.maxPoly;
            if (twice)
            {
                lo2.DoubleIntegrate();
                hi2.DoubleIntegrate();
            }
            else
            {
                lo2.Integrate();
                hi2.Integrate();
            }
        }
        else
        {
            curve.BuildPolyCurve8(lo8, hi8);
            if (twice)
            {
                lo8.DoubleIntegrate();
                hi8.DoubleIntegrate();
            }
            else
            {
                lo8.Integrate();
                hi8.Integrate();
            }
        }
    }
    // The integral from birth to normalized age t, so a caller multiplies by the lifetime to get a
    // value over seconds. Blending the two integrals equals integrating the blended curve, because
    // r is fixed for a particle's whole life.
    float Integrated(float t, float r) const
    {
        const float a = poly2 ? lo2.EvaluateIntegrated(t) : lo8.EvaluateIntegrated(t);
        const float b = poly2 ? hi2.EvaluateIntegrated(t) : hi8.EvaluateIntegrated(t);
        return a + (b - a) * r;
    }
    // Both integrations run over normalized age, so the caller multiplies by the lifetime squared.
    float DoubleIntegrated(float t, float r) const
    {
        const float a = poly2 ? lo2.EvaluateDoubleIntegrated(t) : lo8.EvaluateDoubleIntegrated(t);
        const float b = poly2 ? hi2.EvaluateDoubleIntegrated(t) : hi8.EvaluateDoubleIntegrated(t);
        return a + (b - a) * r;
    }
};
} // namespace

// Reseeding for each call makes the three values depend on seed and key alone: a particle gets the
// same triple in every step, whatever its index or the order of the calls.
void ParticleRandom01x3(uint32_t seed, uint32_t key, float& r1, float& r2, float& r3)
{
    ParticleRandom random;
    random.Seed(seed + key);
    r1 = random.Random01();
    r2 = random.Random01();
    r3 = random.Random01();
}

// Gives one form for all the curves together, so that a loop over particles decides once and not
// per particle and axis. A single curve without ready polynomials sends the whole set to the Curve
// form.
ParticleCurveForm ChooseParticleCurveForm(const MinMaxCurve* const* curves, int count)
{
    bool allConstant = true, allPoly = true, allRandom = true;
    for (int i = 0; i < count; ++i)
    {
        allConstant = allConstant && curves[i]->minMaxState == kMMCScalar;
        allPoly = allPoly && curves[i]->polynomialReady;
        allRandom = allRandom && (curves[i]->minMaxState == kMMCTwoCurves || curves[i]->minMaxState == kMMCTwoConstants);
    }
    // Tested first, so that constants take the cheapest form even when their polynomials are ready
    // as well.
    if (allConstant)
        return ParticleCurveForm::Constant;
    if (allPoly)
        return allRandom ? ParticleCurveForm::PolyRandom : ParticleCurveForm::PolyMax;
    return ParticleCurveForm::Curve;
}

// The form has to come from ChooseParticleCurveForm with this curve in the set, as nothing here
// checks that the polynomials are ready. Constant and PolyMax ignore r, and Constant ignores t
// too, so callers may pass 0 for them.
float EvaluateParticleCurve(ParticleCurveForm form, const MinMaxCurve& curve, float t, float r)
{
    switch (form)
    {
    case ParticleCurveForm::Constant:
        return curve.scalar;
    case ParticleCurveForm::PolyRandom:
    {
        const float a = curve.minPoly.Evaluate(t), b = curve.maxPoly.Evaluate(t);
        return a + (b - a) * r;
    }
    case ParticleCurveForm::PolyMax:
        return curve.maxPoly.Evaluate(t);
    default:
    {
        // A curve without keys counts as 0 and is not evaluated. The scalar multiplies the key
        // curve here, whereas the polynomial forms above do not read it.
        const float hi = curve.maxCurve.GetKeyCount() > 0 ? curve.maxCurve.EvaluateUncached(t) * curve.scalar : 0.0f;
        if (curve.minMaxState != kMMCTwoCurves)
            return hi;
        const float lo = curve.minCurve.GetKeyCount() > 0 ? curve.minCurve.EvaluateUncached(t) * curve.scalar : 0.0f;
        // r = 1 gives the max curve and r = 0 the min curve: with hi 6, lo 2 and r 0.25 the result
        // is 1.5 + 1.5 = 3.
        return hi * r + (1.0f - r) * lo;
    }
    }
}

// Returns whether vectors in the module's space need turning before they meet the particles, which
// live in the world unless moveWithTransform is set. Callers use the result to skip the
// multiplication per particle.
bool GetParticleModuleSpace(const ParticleSystemSettings& settings, const ParticleSystemRuntimeState& state, bool moduleInWorld,
                            Matrix4x4f& toSimulation)
{
    const bool systemInWorld = !settings.moveWithTransform;
    if (systemInWorld == moduleInWorld)
    {
        toSimulation = Matrix4x4f();
        return false;
    }
    // The spaces differ here, so a world system means a local module, which needs localToWorld; a
    // local system means a world module and the opposite matrix.
    toSimulation = systemInWorld ? state.localToWorld : state.worldToLocal;
    return true;
}

// Size and rotation modules

namespace
{
// Calls apply(i, value) for every particle of [first, end) and leaves it to the caller how the
// value is combined. The range is read only when bySpeed is set; otherwise the curve runs over the
// normalized age.
template <class Apply> void ForEachCurveValue(const MinMaxCurve& curve, uint32_t key, const ParticleBuffer& buffer, size_t first, size_t end,
                                              bool bySpeed, const Vector2f& range, Apply apply)
{
    const MinMaxCurve* curves[1] = {&curve};
    const ParticleCurveForm form = ChooseParticleCurveForm(curves, 1);
    float scale = 0.0f, offset = 0.0f;
    if (bySpeed)
        ParticleSpeedRange(range, scale, offset);
    if (form == ParticleCurveForm::Constant)
    {
        // Neither the age nor the speed changes a constant.
        for (size_t i = first; i < end; ++i)
            apply(i, curve.scalar);
        return;
    }
    // PolyMax never reads the random value, so its draw is saved.
    const bool random = form != ParticleCurveForm::PolyMax;
    for (size_t i = first; i < end; ++i)
    {
        // Speeds outside the range are held at the curve's ends, so it is never read beyond 0 to
        // 1.
        const float t = bySpeed ? std::clamp(ParticleSpeed(buffer, i) * scale + offset, 0.0f, 1.0f) : ParticleNormalizedAge(buffer, i);
        const float r = random ? ParticleRandom01(buffer.randomSeed[i], key) : 0.0f;
        apply(i, EvaluateParticleCurve(form, curve, t, r));
    }
}
} // namespace

void SizeModule::Update(const ParticleBuffer& buffer, float* sizes, size_t first, size_t end) const
{
    // Multiplies into the sizes, so they must already hold a base size. This and the by-speed
    // factor can be applied in either order. A negative curve value shrinks to 0 and cannot flip
    // the sign.
    ForEachCurveValue(curve, kParticleKeySize, buffer, first, end, false, Vector2f(0, 1),
                      [&](size_t i, float v) { sizes[i] *= std::max(v, 0.0f); });
}

void SizeBySpeedModule::Update(const ParticleBuffer& buffer, float* sizes, size_t first, size_t end) const
{
    ForEachCurveValue(curve, kParticleKeySizeBySpeed, buffer, first, end, true, range,
                      [&](size_t i, float v) { sizes[i] *= std::max(v, 0.0f); });
}

void SizeBySpeedModule::CheckConsistency()
{
    // Keeps the divisor in ParticleSpeedRange above zero by lowering the small end: 5 to 5 becomes
    // 4.999 to 5.
    range.x = std::min(range.x, range.y - 0.001f);
}

void RotationModule::Update(ParticleBuffer& buffer, size_t first, size_t end) const
{
    // Without rotational speeds in use there is nothing to add to, so the buffer is left alone.
    if (!buffer.UsesRotationalSpeed())
        return;
    // Adds to the speed already there, so this module and the by-speed one sum up when both run.
    ForEachCurveValue(curve, kParticleKeyRotation, buffer, first, end, false, Vector2f(0, 1),
                      [&](size_t i, float v) { buffer.rotationalSpeed[i] += v; });
}

// Adds the whole turn since birth in one go, for every particle in the buffer. It expects rotation
// to hold the start value; a second call at the same age would add the turn again.
void RotationModule::UpdateProcedural(ParticleBuffer& buffer) const
{
    ParticleCurveIntegrals integrals;
    integrals.Build(curve, curve.polynomialReady, false);
    for (size_t i = 0; i < buffer.Count(); ++i)
    {
        const float r = ParticleRandom01(buffer.randomSeed[i], kParticleKeyRotation);
        // A constant curve of 90 with a lifetime of 4 and normalized age 0.5 integrates to 45, and
        // 4 × 45 = 180, the same as 90 per second over 2 seconds.
        buffer.rotation[i] += buffer.startLifetime[i] * integrals.Integrated(ParticleNormalizedAge(buffer, i), r);
    }
}

void RotationBySpeedModule::Update(ParticleBuffer& buffer, size_t first, size_t end) const
{
    if (!buffer.UsesRotationalSpeed())
        return;
    ForEachCurveValue(curve, kParticleKeyRotationBySpeed, buffer, first, end, true, range,
                      [&](size_t i, float v) { buffer.rotationalSpeed[i] += v; });
}

void RotationBySpeedModule::CheckConsistency()
{
    // Keeps the speed range from being empty, here by raising the upper end: 5 to 5 becomes 5 to
    // 5.001.
    range.y = std::max(range.y, range.x + 0.001f);
}

// Colour modules

void ColorModule::Update(const ParticleBuffer& buffer, ColorRGBA32* colors, size_t first, size_t end) const
{
    // Only the two-colour and two-gradient forms blend by a random.
    const bool random = gradient.minMaxState == kMMCTwoCurves || gradient.minMaxState == kMMCTwoConstants;
    // Prepared once and shared by all particles of the call, as the gradient does not change
    // between them.
    ParticleGradientTable tables[2];
    gradient.PrepareGradientTable(tables);
    for (size_t i = first; i < end; ++i)
    {
        const uint32_t u = ParticleGradientTime(ParticleNormalizedAge(buffer, i));
        // Multiplies into the colour already in the array, so the start colour must be there
        // first. Forms without a blend pass 0 and save the draw.
        colors[i] = ModulateParticleColor(colors[i],
                                          gradient.Evaluate(tables, u, random ? ParticleRandomByte(buffer.randomSeed[i], kParticleKeyColor) : 0u));
    }
}

void ColorBySpeedModule::Update(const ParticleBuffer& buffer, ColorRGBA32* colors, size_t first, size_t end) const
{
    float scale, offset;
    ParticleSpeedRange(range, scale, offset);
    ParticleGradientTable tables[2];
    gradient.PrepareGradientTable(tables);
    for (size_t i = first; i < end; ++i)
    {
        // Speeds below or above the range take the colour at the gradient's first or last end.
        const float t = std::clamp(ParticleSpeed(buffer, i) * scale + offset, 0.0f, 1.0f);
        colors[i] = ModulateParticleColor(
            colors[i], gradient.Evaluate(tables, ParticleGradientTime(t), ParticleRandomByte(buffer.randomSeed[i], kParticleKeyColorBySpeed)));
    }
}

void ColorBySpeedModule::CheckConsistency()
{
    range.x = std::min(range.x, range.y - 0.001f);
}

// Texture sheet

void UVModule::CheckConsistency()
{
    VELKO_PARTICLE_UV_FIELDS(VELKO_FIELD_CLAMP)
    // At most 32767 a side, so that the frame count fits an int.
    tilesX = tilesX < 2 ? 1 : std::min(tilesX, kMaxSheetTiles);
    // Zero and negative counts become 1, which keeps the division by tilesX × tilesY in Update
    // valid.
    tilesY = tilesY < 2 ? 1 : std::min(tilesY, kMaxSheetTiles);
    // A NaN or a fraction plays the sheet once.
    cycles = cycles >= 2.0f ? std::floor(std::min(cycles, 1e6f)) : 1.0f;
    // Comes after the tile limits because it depends on them: four rows allow indices 0 to 3.
    rowIndex = std::clamp(rowIndex, 0, tilesY - 1);
    frameOverTime.scalar = std::clamp(frameOverTime.scalar, 0.0f, 1.0f);
    // std::clamp lets a NaN through, since both of its comparisons are false. A NaN is the one
    // value unequal to itself, so this test catches it.
    if (!(frameOverTime.scalar == frameOverTime.scalar))
        frameOverTime.scalar = 0.0f;
    // Has to follow the changes to the scalar, so that the polynomials are built from the
    // corrected value.
    frameOverTime.BuildPolynomials();
}

void UVModule::Update(const ParticleBuffer& buffer, float* frames, size_t first, size_t end) const
{
    // The share of the sheet one row takes: 4 by 2 tiles give 4 × 1/8 = 0.5.
    const float rowH = float(tilesX) * (1.0f / float(tilesX * tilesY));
    for (size_t i = first; i < end; ++i)
    {
        const float t = ParticleNormalizedAge(buffer, i);
        const float f = frameOverTime.Evaluate(t, ParticleRandom01(buffer.randomSeed[i], kParticleKeyUVFrame));
        const float cf = cycles * f;
        // Only the fraction counts, so the animation starts over with each cycle: 3 cycles at f =
        // 0.5 give 1.5 and u = 0.5.
        const float u = cf - std::floor(cf);
        if (animationType == kWholeSheet)
        {
            frames[i] = u;
            continue;
        }
        // Both cases yield a fraction of the sheet's height that the next line turns into a whole
        // row. The random row depends on the seed alone, so a particle keeps it for life.
        const float q = randomRow ? ParticleRandom01(buffer.randomSeed[i], kParticleKeyUVRow) : rowH * float(rowIndex);
        const float rowStart = rowH * std::floor(float(tilesY) * q);
        // Runs from rowStart to rowStart + rowH as u goes from 0 to 1. With rowH 0.5, row 1 and u
        // 0.5 this is 1 × 0.5 + 0.5 × 0.5 = 0.75.
        frames[i] = (rowStart + rowH) * u + rowStart * (1.0f - u);
    }
}

// Velocity over lifetime

void VelocityModule::Update(const ParticleSystemSettings& settings, const ParticleSystemRuntimeState& state, ParticleBuffer& buffer,
                            size_t first, size_t end) const
{
    Matrix4x4f m;
    // The matrix is the same for all particles of the step, so it is chosen once outside the
    // loops.
    const bool convert = GetParticleModuleSpace(settings, state, inWorldSpace, m);
    const MinMaxCurve* curves[3] = {&x, &y, &z};
    const ParticleCurveForm form = ChooseParticleCurveForm(curves, 3);
    if (form == ParticleCurveForm::Constant)
    {
        // One velocity for every particle.
        Vector3f v(x.scalar, y.scalar, z.scalar);
        if (convert)
            v = RotateParticleVector(m, v);
        // Added to animatedVelocity and not to velocity, so the contribution does not pile up over
        // the steps. This relies on the animated part having been cleared earlier in the step.
        for (size_t i = first; i < end; ++i)
            buffer.animatedVelocity[i] = buffer.animatedVelocity[i] + v;
        return;
    }
    for (size_t i = first; i < end; ++i)
    {
        float rx = 0.0f, ry = 0.0f, rz = 0.0f;
        // The randoms can stay 0 for PolyMax, which does not read them.
        if (form != ParticleCurveForm::PolyMax)
            ParticleRandom01x3(buffer.randomSeed[i], kParticleKeyVelocity, rx, ry, rz);
        const float t = ParticleNormalizedAge(buffer, i);
        Vector3f v(EvaluateParticleCurve(form, x, t, rx), EvaluateParticleCurve(form, y, t, ry), EvaluateParticleCurve(form, z, t, rz));
        if (convert)
            v = RotateParticleVector(m, v);
        buffer.animatedVelocity[i] = buffer.animatedVelocity[i] + v;
    }
}

// Moves every particle by its whole path since birth and adds the velocity it has at its present
// age. It uses the same key as Update, so a particle follows the same blend of curves in both
// modes.
void VelocityModule::UpdateProcedural(const ParticleSystemSettings& settings, const ParticleSystemRuntimeState& state,
                                      ParticleBuffer& buffer) const
{
    Matrix4x4f m;
    const bool convert = GetParticleModuleSpace(settings, state, inWorldSpace, m);
    // One axis without ready polynomials sends all three to the other form, so that the axes are
    // integrated alike.
    const bool poly2 = x.polynomialReady && y.polynomialReady && z.polynomialReady;
    ParticleCurveIntegrals ix, iy, iz;
    ix.Build(x, poly2, false);
    iy.Build(y, poly2, false);
    iz.Build(z, poly2, false);
    for (size_t i = 0; i < buffer.Count(); ++i)
    {
        float rx, ry, rz;
        ParticleRandom01x3(buffer.randomSeed[i], kParticleKeyVelocity, rx, ry, rz);
        const float t = ParticleNormalizedAge(buffer, i);
        const float L = buffer.startLifetime[i];
        // A constant of 2 with lifetime 5 and normalized age 0.4 integrates to 0.8, and 5 × 0.8 =
        // 4, which is 2 per second over 2 seconds.
        Vector3f d(L * ix.Integrated(t, rx), L * iy.Integrated(t, ry), L * iz.Integrated(t, rz));
        Vector3f v(x.Evaluate(t, rx), y.Evaluate(t, ry), z.Evaluate(t, rz));
        if (convert)
        {
            d = RotateParticleVector(m, d);
            v = RotateParticleVector(m, v);
        }
        buffer.position[i] = buffer.position[i] + d;
        buffer.animatedVelocity[i] = buffer.animatedVelocity[i] + v;
    }
}

// Yields the box of displacements this module can cause within the lifetime, in the emitter's
// space. Each axis is bounded on its own, so the box can be larger than the paths need.
void VelocityModule::GetVelocityBounds(const Matrix4x4f& emitterMatrix, float lifetime, Vector3f& lo, Vector3f& hi) const
{
    const MinMaxCurve* curves[3] = {&x, &y, &z};
    for (int a = 0; a < 3; ++a)
    {
        curves[a]->GetIntegratedRange(lo[a], hi[a]);
        lo[a] *= lifetime;
        hi[a] *= lifetime;
    }
    // World-space curves bound a box along the world axes. Turning its corners back gives a box
    // along the emitter's axes that still holds them all.
    if (inWorldSpace)
        TransformParticleBox(InverseParticleMatrix(emitterMatrix), lo, hi);
}

// Force over lifetime

ForceModule::ForceModule() : ParticleSystemModule(false)
{
    // A fixed start state for the generator, which only the randomizePerFrame branch of Update
    // draws from.
    random.Seed(0);
}

void ForceModule::Update(const ParticleSystemSettings& settings, const ParticleSystemRuntimeState& state, ParticleBuffer& buffer, size_t first,
                         size_t end, float dt)
{
    Matrix4x4f m;
    const bool convert = GetParticleModuleSpace(settings, state, inWorldSpace, m);
    const MinMaxCurve* curves[3] = {&x, &y, &z};
    const ParticleCurveForm form = ChooseParticleCurveForm(curves, 3);
    for (size_t i = first; i < end; ++i)
    {
        const float t = ParticleNormalizedAge(buffer, i);
        Vector3f f;
        if (randomizePerFrame)
        {
            // One declaration with three initializers fixes the order of the draws as x, y, z. As
            // arguments of a single call their order would be unspecified. Each particle uses up
            // three draws, so the values depend on how many particles came before it.
            const float rx = random.Random01(), ry = random.Random01(), rz = random.Random01();
            f = Vector3f(x.Evaluate(t, rx), y.Evaluate(t, ry), z.Evaluate(t, rz));
        }
        else
        {
            float rx = 0.0f, ry = 0.0f, rz = 0.0f;
            // Constants ignore the random values, so the reseeding per particle is saved for them.
            if (form != ParticleCurveForm::Constant)
                ParticleRandom01x3(buffer.randomSeed[i], kParticleKeyForce, rx, ry, rz);
            f = Vector3f(EvaluateParticleCurve(form, x, t, rx), EvaluateParticleCurve(form, y, t, ry), EvaluateParticleCurve(form, z, t, rz));
        }
        if (convert)
            f = RotateParticleVector(m, f);
        // Goes into the kept velocity, scaled by dt, so the force accumulates from step to step,
        // unlike the velocity module's animated part.
        buffer.velocity[i] = buffer.velocity[i] + f * dt;
    }
}

// Gives velocity and position the full effect of the force since birth. The randoms come from the
// particle's seed, because draws made anew in each step have no closed integral.
void ForceModule::ApplyProcedural(const ParticleSystemSettings& settings, const ParticleSystemRuntimeState& state, ParticleBuffer& buffer) const
{
    Matrix4x4f m;
    const bool convert = GetParticleModuleSpace(settings, state, inWorldSpace, m);
    const bool poly2 = x.polynomialReady && y.polynomialReady && z.polynomialReady;
    ParticleCurveIntegrals ix, iy, iz, iix, iiy, iiz;
    ix.Build(x, poly2, false);
    iy.Build(y, poly2, false);
    iz.Build(z, poly2, false);
    iix.Build(x, poly2, true);
    iiy.Build(y, poly2, true);
    iiz.Build(z, poly2, true);
    for (size_t i = 0; i < buffer.Count(); ++i)
    {
        float rx, ry, rz;
        ParticleRandom01x3(buffer.randomSeed[i], kParticleKeyForce, rx, ry, rz);
        const float T = buffer.startLifetime[i];
        const float t = ParticleNormalizedAge(buffer, i);
        Vector3f dv(T * ix.Integrated(t, rx), T * iy.Integrated(t, ry), T * iz.Integrated(t, rz));
        // A constant force of 2 with T = 4 and t = 0.5 integrates twice to 0.25, and 16 × 0.25 =
        // 4, the same as ½ × 2 × 2² after 2 seconds. The velocity gain is 4 × 1 = 4.
        Vector3f dp(T * T * iix.DoubleIntegrated(t, rx), T * T * iiy.DoubleIntegrated(t, ry), T * T * iiz.DoubleIntegrated(t, rz));
        if (convert)
        {
            dv = RotateParticleVector(m, dv);
            dp = RotateParticleVector(m, dp);
        }
        buffer.position[i] = buffer.position[i] + dp;
        buffer.velocity[i] = buffer.velocity[i] + dv;
    }
}

void ForceModule::GetBounds(float lifetime, const Matrix4x4f& localToWorld, Vector3f& lo, Vector3f& hi) const
{
    const MinMaxCurve* curves[3] = {&x, &y, &z};
    for (int a = 0; a < 3; ++a)
    {
        curves[a]->GetDoubleIntegratedRange(lo[a], hi[a]);
        // The range comes from integrating twice over normalized age, hence the lifetime squared:
        // doubling the lifetime makes the box four times as large.
        lo[a] *= lifetime * lifetime;
        hi[a] *= lifetime * lifetime;
    }
    if (inWorldSpace)
        TransformParticleBox(InverseParticleMatrix(localToWorld), lo, hi);
}

// External forces

Hook<void(dynamic_array<ParticleWindZone>& out)> g_ParticleWindZoneSource("ParticleWindZoneSource");

float ComputeParticleWindStrength(const ParticleWindZone& zone, float timeSinceLevelLoad)
{
    const float a = timeSinceLevelLoad * 3.1415927f * zone.windPulseFrequency;
    // Three cosines of different speeds make the gusts repeat less visibly than one would. The
    // factor 0.333 keeps the sum within about -1 to 1; at time 0 it is 0.999.
    const float pulse = (std::cos(a) + std::cos(0.375f * a) + std::cos(0.05f * a)) * 0.333f;
    // The pulse varies the strength around windMain: main 2, magnitude 0.5 and pulse 0.999 give 2
    // × 1.4995 = 2.999. A magnitude of 0 leaves a steady wind.
    return zone.windMain * (zone.windPulseMagnitude * pulse + 1.0f);
}

void ExternalForcesModule::GatherWindZones(ParticleSystemRuntimeState& state) const
{
    // Cleared before the source is looked at, so that without a source no wind remains from an
    // earlier call.
    state.windForces.clear();
    if (!g_ParticleWindZoneSource)
        return;
    dynamic_array<ParticleWindZone> zones(kMemTempAlloc);
    g_ParticleWindZoneSource(zones);
    const TimeManager* time = GetTimeManagerPtr();
    // Without a time manager the pulse is taken at time 0.
    const float sinceLoad = time != nullptr ? time->GetTimeSinceLevelLoad() : 0.0f;
    state.windForces.reserve(zones.size());
    for (const ParticleWindZone& zone : zones)
    {
        ParticleWindForce force;
        force.position = zone.position;
        force.direction = zone.direction;
        force.mode = zone.mode;
        force.radius = zone.radius;
        // Worked out here once per zone, so every Update until the next gathering uses the same
        // strength.
        force.strength = ComputeParticleWindStrength(zone, sinceLoad);
        state.windForces.push_back(force);
    }
}

void ExternalForcesModule::ReleaseWindZones(ParticleSystemRuntimeState& state)
{
    state.windForces.clear_dealloc();
}

void ExternalForcesModule::Update(const ParticleSystemSettings& settings, const ParticleSystemRuntimeState& state, ParticleBuffer& buffer,
                                  size_t first, size_t end, float dt) const
{
    // The zones are given in the world, so they are brought into the emitter's space when the
    // particles live there.
    const Matrix4x4f q = settings.moveWithTransform ? state.worldToLocal : Matrix4x4f();
    const Vector3f boxCentre = (state.minBounds + state.maxBounds) * 0.5f;
    const Vector3f boxExtent = (state.maxBounds - state.minBounds) * 0.5f;
    for (const ParticleWindForce& wind : state.windForces)
    {
        const float s = wind.strength * multiplier;
        // Mode 0 blows along a direction with equal force everywhere, mode 1 acts around a point
        // within a radius. Other modes have no effect.
        if (wind.mode == 0)
        {
            const Vector3f push = q.MultiplyVector3(wind.direction) * (s * dt);
            for (size_t i = first; i < end; ++i)
                buffer.velocity[i] = buffer.velocity[i] + push;
        }
        else if (wind.mode == 1)
        {
            const Vector3f c = q.MultiplyPoint3(wind.position);
            float d2 = 0.0f;
            for (int a = 0; a < 3; ++a)
            {
                // How far the centre lies outside the particles' box on this axis, 0 when within:
                // centre 7 against a box centre of 2 and extent 3 leaves 2.
                const float excess = std::max(std::fabs(c[a] - boxCentre[a]) - boxExtent[a], 0.0f);
                d2 += excess * excess;
            }
            // Drops a zone whose sphere does not reach the box before any particle is visited. A
            // radius of 0 never passes, which keeps the division by the radius below valid, and a
            // NaN distance is dropped too.
            if (!(d2 < wind.radius * wind.radius))
                continue;
            for (size_t i = first; i < end; ++i)
            {
                const Vector3f d = c - buffer.position[i];
                const float len = Magnitude(d);
                // At the centre there is no direction to take, so such a particle gets no push.
                const Vector3f n = len > 1e-5f ? d / len : Vector3f::zero;
                const float k = std::clamp(len / wind.radius, 0.0f, 1.0f);
                // The direction runs from the particle to the centre, so positive strength pulls
                // inwards. The strength falls off with the square of the distance: 0.75 of it is
                // left at half the radius and nothing from the radius outwards.
                buffer.velocity[i] = buffer.velocity[i] + n * (s * (1.0f - k * k) * dt);
            }
        }
    }
}

// Clamp velocity

void ClampVelocityModule::CheckConsistency()
{
    for (MinMaxCurve* curve : {&x, &y, &z, &magnitude})
    {
        curve->scalar = std::max(curve->scalar, 0.0f);
        // The limits must not be negative, and the polynomial forms do not read the scalar, so
        // they are rebuilt from the corrected one.
        curve->BuildPolynomials();
    }
    VELKO_PARTICLE_CLAMP_VELOCITY_FIELDS(VELKO_FIELD_CLAMP)
}

void ClampVelocityModule::Update(const ParticleSystemSettings& settings, const ParticleSystemRuntimeState& state, ParticleBuffer& buffer,
                                 size_t first, size_t end) const
{
    const float d = dampen;
    if (separateAxis)
    {
        Matrix4x4f m;
        const bool convert = GetParticleModuleSpace(settings, state, inWorldSpace, m);
        const Matrix4x4f back = convert ? InverseParticleMatrix(m) : Matrix4x4f();
        for (size_t i = first; i < end; ++i)
        {
            float r[3];
            ParticleRandom01x3(buffer.randomSeed[i], kParticleKeyClampVelocity, r[0], r[1], r[2]);
            const float t = ParticleNormalizedAge(buffer, i);
            Vector3f v = buffer.velocity[i] + buffer.animatedVelocity[i];
            if (convert)
                v = m.MultiplyVector3(v);
            const MinMaxCurve* limits[3] = {&x, &y, &z};
            for (int a = 0; a < 3; ++a)
            {
                const float L = limits[a]->Evaluate(t, r[a]);
                float mag = std::fabs(v[a]);
                // Only the part above the limit is reduced, by the share d: limit 4, speed 10 and
                // dampen 0.5 give 7, dampen 1 gives 4. There is no dt in this, so the strength of
                // the effect depends on how often the step runs.
                if (mag > L)
                    mag = L * d + (1.0f - d) * mag;
                v[a] = (v[a] < 0.0f ? -1.0f : 1.0f) * mag - buffer.animatedVelocity[i][a];
            }
            if (convert)
                v = back.MultiplyVector3(v);
            buffer.velocity[i] = v;
        }
        return;
    }
    const MinMaxCurve* curves[1] = {&magnitude};
    const ParticleCurveForm form = ChooseParticleCurveForm(curves, 1);
    for (size_t i = first; i < end; ++i)
    {
        const float r = ParticleRandom01(buffer.randomSeed[i], kParticleKeyClampVelocity);
        const float L = EvaluateParticleCurve(form, magnitude, ParticleNormalizedAge(buffer, i), r);
        const Vector3f v = buffer.velocity[i] + buffer.animatedVelocity[i];
        float s = Magnitude(v);
        // Below this length the direction would be unreliable, so the total motion is set to zero
        // instead.
        const Vector3f dir = s > 1e-5f ? v / s : Vector3f::zero;
        if (s > L)
            s = L * d + (1.0f - d) * s;
        // Limits the total but stores only the kept part. Taking the animated velocity off again
        // makes the two add up to the limited speed.
        buffer.velocity[i] = dir * s - buffer.animatedVelocity[i];
    }
}

// Collision settings

void CollisionModule::CheckConsistency()
{
    VELKO_PARTICLE_COLLISION_FIELDS(VELKO_FIELD_CLAMP)
    particleRadius = particleRadius >= 0.01f ? particleRadius : 0.01f;
}

void CollisionModule::PreparePlanes(const ParticleSystemSettings& settings, ParticleSystemRuntimeState& state) const
{
    // Rebuilt from the transforms at each call, so moved planes take effect only after this has
    // run again.
    state.collisionPlanes.clear();
    for (const PPtr<Transform>& slot : planes)
    {
        Transform* transform = slot;
        // An empty slot adds no plane, so the list can be shorter than the slots.
        if (transform == nullptr)
            continue;
        const Matrix4x4f pose = transform->GetLocalToWorldMatrixNoScale();
        // The plane's front is the transform's local y axis.
        Vector3f normal = pose.MultiplyVector3(Vector3f(0.0f, 1.0f, 0.0f));
        Vector3f point = pose.GetPosition();
        if (settings.moveWithTransform)
        {
            normal = state.worldToLocal.MultiplyVector3(normal);
            point = state.worldToLocal.MultiplyPoint3(point);
        }
        // worldToLocal may carry a scale, so the normal is brought back to unit length; the
        // distance tests in Update rely on that.
        const float len = Magnitude(normal);
        ParticleCollisionPlane plane;
        plane.normal = len > 0.0f ? normal / len : Vector3f(0.0f, 1.0f, 0.0f);
        // Makes Dot(normal, p) + d the signed distance from the plane: an upward normal through
        // height 3 gives d = -3, and a particle at height 5 is at 2.
        plane.d = -Dot(plane.normal, point);
        state.collisionPlanes.push_back(plane);
    }
}

void CollisionModule::ReleasePlanes(ParticleSystemRuntimeState& state)
{
    state.collisionPlanes.clear_dealloc();
}

uint64_t ParticleCollisionCache::Key(const Vector3f& position, const Vector3f& direction, float voxelSize)
{
    return CellGrid::ComputeKey(position.GetPtr(), direction.GetPtr(), voxelSize);
}

// On a miss it returns false and leaves the normal and d of the entry untouched, so callers must
// check the result before using them.
bool ParticleCollisionCache::Find(const Vector3f& position, const Vector3f& direction, float voxelSize, Entry& out) const
{
    float payload[4];
    if (!m_Grid.Lookup(position.GetPtr(), direction.GetPtr(), payload, out.colliderId, out.bodyId, voxelSize))
        return false;
    out.normal = Vector3f(payload[0], payload[1], payload[2]);
    out.d = payload[3];
    return true;
}

void ParticleCollisionCache::InsertOrAssign(const Vector3f& position, const Vector3f& direction, float voxelSize, const Entry& entry)
{
    // The order normal x, y, z, then d has to match the unpacking in Find.
    const float payload[4] = {entry.normal.x, entry.normal.y, entry.normal.z, entry.d};
    m_Grid.Insert(position.GetPtr(), direction.GetPtr(), payload, entry.colliderId, entry.bodyId, voxelSize);
}

namespace
{
struct ParticleCollisionCandidate
{
    Vector3f normal;
    float d = 3.4028235e38f; // no plane
    // True when the plane was hit by this particle's own path in this step, so the response need
    // not check again that the path crosses it.
    bool fresh = false;
    int32_t colliderId = 0;
    int32_t bodyId = 0;
};
} // namespace

void CollisionModule::Update(const ParticleSystemSettings& settings, ParticleSystemRuntimeState& state, ParticleBuffer& buffer,
                             size_t first, float dt) const
{
    const size_t count = buffer.Count();
    if (first >= count)
        return;
    buffer.SetUsesCollisionEvents(collisionMessages);
    dynamic_array<ParticleCollisionCandidate> candidates(kMemTempAlloc);
    // Indexed like the buffer, so entries below first exist but stay without a plane.
    candidates.resize(count);
    bool any = false;
    if (type == kPlanes)
    {
        // The first plane in the list within the radius wins, so a particle responds to at most
        // one plane per step. Particles behind a plane have a negative distance and match as well.
        for (size_t i = first; i < count; ++i)
            for (const ParticleCollisionPlane& plane : state.collisionPlanes)
                if (Dot(plane.normal, buffer.position[i]) + plane.d <= particleRadius)
                {
                    candidates[i].normal = plane.normal;
                    candidates[i].d = plane.d;
                    any = true;
                    break;
                }
    }
    else
    {
        // The lower qualities query a budgeted slice of the particles, along
        // paths of one fixed length, and take the rest from the cache.
        const bool cached = quality > 0;
        const int32_t budget = std::max(state.collisionBudget, 0);
        size_t start = first, end = count;
        if (cached)
        {
            // Goes on where the last query stopped and returns to first once that place is outside
            // the current range, so the slices travel over all particles.
            start = state.collisionQueryStart < count && state.collisionQueryStart >= first ? state.collisionQueryStart : first;
            // With 250 particles, a start of 200 and a budget of 100 this ends at 250. A budget of
            // 0 gives an empty slice, and all particles rely on the cache.
            end = std::min(count, start + size_t(budget));
        }
        const float fixedLength = std::max(voxelSize, 4.0f * voxelSize);
        const bool local = settings.moveWithTransform;
        // A particle's path over the step, in the world.
        auto path = [&](size_t i, Vector3f& from, Vector3f& to)
        {
            // The position already includes this step's motion, so the start of the path is found
            // by going back. Collision therefore has to run after the particles were moved.
            from = buffer.position[i] - (buffer.velocity[i] + buffer.animatedVelocity[i]) * dt;
            to = buffer.position[i];
            if (cached)
            {
                const Vector3f d = to - from;
                const float length = Magnitude(d);
                // The path gets the same length for every speed, so slow and fast particles on one
                // line can share a cache entry. A particle at rest gets an empty path.
                to = from + (length > 0.0f ? d / length : Vector3f::zero) * fixedLength;
            }
            if (local)
            {
                from = state.localToWorld.MultiplyPoint3(from);
                to = state.localToWorld.MultiplyPoint3(to);
            }
        };
        std::vector<PhysicsSegment> segments;
        segments.reserve(end - start);
        for (size_t i = start; i < end; ++i)
        {
            PhysicsSegment segment;
            segment.tag = int32_t(i);
            path(i, segment.start, segment.end);
            segments.push_back(segment);
        }
        std::vector<PhysicsSegmentHit> hits;
        if (!segments.empty())
            IntersectPhysicsSegments(segments, hits, collidesWith.m_Bits, cached);
        for (const PhysicsSegmentHit& hit : hits)
        {
            // A result without a valid segment cannot be matched to a particle and is skipped.
            if (hit.segmentIndex < 0 || size_t(hit.segmentIndex) >= segments.size())
                continue;
            Vector3f point = hit.point, normal = hit.normal;
            if (local)
            {
                // The query works in the world, while the response below works in simulation
                // space.
                point = state.worldToLocal.MultiplyPoint3(point);
                normal = state.worldToLocal.MultiplyVector3(normal);
            }
            // Segments were added in particle order from start, so the segment index plus start is
            // the particle index.
            ParticleCollisionCandidate& c = candidates[start + size_t(hit.segmentIndex)];
            c.normal = normal;
            c.d = -Dot(point, normal);
            c.fresh = !cached;
            c.colliderId = hit.colliderInstanceID;
            c.bodyId = hit.bodyInstanceID;
            any = true;
            if (cached)
            {
                const PhysicsSegment& segment = segments[size_t(hit.segmentIndex)];
                // Stored under the path as it was queried in the world; the lookup below builds
                // its key from the same path function, so the two can meet.
                cache.InsertOrAssign(segment.start, segment.end - segment.start, voxelSize,
                                     ParticleCollisionCache::Entry{c.normal, c.d, c.colliderId, c.bodyId});
            }
        }
        state.collisionQueryStart = start + size_t(budget);
        state.collisionBudget = std::max(budget - int32_t(segments.size()), 0);
        if (cached)
        {
            // The others reuse a plane found in their cell and direction.
            for (size_t i = first; i < count; ++i)
            {
                // Particles of the queried slice already have their answer, even if it was no hit.
                if (i >= start && i < end)
                    continue;
                Vector3f from, to;
                path(i, from, to);
                ParticleCollisionCache::Entry entry;
                if (!cache.Find(from, to - from, voxelSize, entry))
                    continue;
                ParticleCollisionCandidate& c = candidates[i];
                c.normal = entry.normal;
                c.d = entry.d;
                c.fresh = false;
                c.colliderId = entry.colliderId;
                c.bodyId = entry.bodyId;
                any = true;
            }
        }
    }
    if (!any)
        return;

    const float bounceLoss = 1.0f - bounce, keep = 1.0f - dampen;
    const float minKillSpeed2 = minKillSpeed * minKillSpeed;
    size_t i = first;
    // The count is read anew each time, because kills shorten the buffer during the loop.
    while (i < buffer.Count())
    {
        const ParticleCollisionCandidate& c = candidates[i];
        if (c.d == 3.4028235e38f)
        {
            ++i;
            continue;
        }
        // Refers into the candidate list, so it must not be used once the slot is overwritten in
        // the kill branch.
        const Vector3f& n = c.normal;
        const Vector3f v = buffer.velocity[i] + buffer.animatedVelocity[i];
        const Vector3f p = buffer.position[i];
        Vector3f contact;
        if (type == kWorld)
        {
            const Vector3f step = v * dt;
            const Vector3f start = p - step;
            const float ns = Dot(n, step);
            // A cached plane may stem from another particle's path and has no edges, so it counts
            // only when this particle moves against its normal. A path parallel to the plane is
            // skipped for both kinds, as ns divides below.
            if ((ns >= 0.0f && !c.fresh) || ns == 0.0f)
            {
                ++i;
                continue;
            }
            // The fraction of the step at which the path meets the plane: a start 2 in front and
            // ns = -4 give t = 0.5.
            const float t = -(c.d + Dot(n, start)) / ns;
            if (!c.fresh && (t < 0.0f || t > 1.0f))
            {
                ++i;
                continue;
            }
            // The small shift along the normal places the contact just in front of the surface.
            contact = start + step * t + n * 0.00001f;
        }
        else
        {
            const float dist = Dot(n, p) + c.d;
            const float nv = Dot(n, v);
            if (dist > particleRadius || nv == 0.0f)
            {
                ++i;
                continue;
            }
            // Moves along the velocity to where the distance equals the radius: radius 0.5,
            // distance 0.2 and nv = -3 give -0.1, so the contact lies 0.1 seconds back.
            contact = p + v * ((particleRadius - dist) / nv);
        }
        // Mirrors the part of the path beyond the contact. Dampening then scales all of it and the
        // bounce only its normal part, just as for the velocity below.
        Vector3f m = (p - contact) - n * (2.0f * Dot(p - contact, n));
        m = m * keep;
        buffer.position[i] = contact + m - n * (bounceLoss * Dot(n, m));
        Vector3f w = (v - n * (2.0f * Dot(v, n))) * keep;
        // A normal speed of -10 is mirrored to 10; dampen 0.2 leaves 8, and bounce 0.5 takes off
        // half of that, leaving 4. Motion along the surface loses only the dampening.
        w = w - n * (bounceLoss * Dot(n, w));
        // The animated part is taken off so that kept plus animated velocity equals the result of
        // the bounce.
        buffer.velocity[i] = w - buffer.animatedVelocity[i];
        // Runs after position and velocity hold the bounced values and before the particle can be
        // killed, so its index is still valid.
        TriggerCollisionSubEmitters(settings, state, buffer, i);
        // The loss is a share of the start lifetime, not of what is left: 0.25 of a 4 second life
        // costs 1 second per hit.
        buffer.lifetime[i] -= energyLossOnCollision * buffer.startLifetime[i];
        // Candidates from the plane list keep the collider id 0, so they report no events.
        if (buffer.UsesCollisionEvents() && c.colliderId != 0)
        {
            ParticleCollisionEvent event;
            const bool local = settings.moveWithTransform;
            event.intersection = local ? state.localToWorld.MultiplyPoint3(contact) : contact;
            event.normal = local ? state.localToWorld.MultiplyVector3(n) : n;
            // Reports the velocity from before the bounce, in the world like the other values of
            // the event.
            event.velocity = local ? state.localToWorld.MultiplyVector3(v) : v;
            event.colliderInstanceID = c.colliderId;
            event.bodyInstanceID = c.bodyId;
            buffer.CurrentCollisionEvents().push_back(event);
        }
        if (buffer.lifetime[i] < 0.0f || minKillSpeed2 > SqrMagnitude(buffer.velocity[i] + buffer.animatedVelocity[i]))
        {
            const size_t last = buffer.Count() - 1;
            // The last particle is expected to take the killed one's slot, so its candidate moves
            // along. The index does not advance, so that the moved particle gets its own response.
            candidates[i] = candidates[last];
            KillParticle(settings, state, buffer, i);
            continue;
        }
        ++i;
    }
    if (buffer.UsesCollisionEvents())
    {
        dynamic_array<ParticleCollisionEvent>& events = buffer.CurrentCollisionEvents();
        // Brings all events of one body together. The stable sort keeps those of the same body in
        // the order they were recorded.
        std::stable_sort(events.begin(), events.end(),
                         [](const ParticleCollisionEvent& a, const ParticleCollisionEvent& b) { return a.bodyInstanceID < b.bodyInstanceID; });
    }
}

// Sub-emitters

int SubModule::GetSubEmitters(int kind, ParticleSystem* out[kSlotsPerKind]) const
{
    if (kind < 0 || kind > kDeath)
        return 0;
    int count = 0;
    // Empty slots are passed over and the found systems packed to the front, so an index in out
    // need not be the slot number. Entries past the returned count are not written.
    for (int slot = 0; slot < kSlotsPerKind; ++slot)
        if (ParticleSystem* system = subEmitters[kind][slot])
            out[count++] = system;
    return count;
}

int SubModule::GetSubEmitterCount(int kind) const
{
    ParticleSystem* out[kSlotsPerKind];
    return GetSubEmitters(kind, out);
}

int SubModule::GetAllSubEmitters(ParticleSystem* out[3 * kSlotsPerKind]) const
{
    int count = 0;
    // Each kind is appended after the last, so the result is ordered by kind and a system set in
    // several slots appears once for each.
    for (int kind = kBirth; kind <= kDeath; ++kind)
        count += GetSubEmitters(kind, out + count);
    return count;
}

void SubModule::Update(const ParticleSystemSettings& settings, ParticleSystemRuntimeState& state, ParticleBuffer& buffer, size_t first,
                       size_t end, float dt) const
{
    const dynamic_array<SubEmitterRecord>& records = state.subEmitterRecords[kBirth];
    // Each record needs its own accumulator array in the buffer; records beyond the arrays do not
    // emit.
    const size_t n = std::min(records.size(), size_t(buffer.GetEmitAccumulatorCount()));
    for (size_t r = 0; r < n; ++r)
    {
        const SubEmitterRecord& record = records[r];
        for (size_t j = first; j < end && j < buffer.Count(); ++j)
        {
            // The age at the start of the step, not below 0 for a particle born within it: start
            // lifetime 5, 3.9 left and dt 0.1 give 1.0.
            const float age = std::max(buffer.startLifetime[j] - buffer.lifetime[j] - dt, 0.0f);
            const float c = age - record.startDelay;
            // The window includes its start and excludes its end. With an age of 1.0 and a delay
            // of 0.4 the sub-emitter is at 0.6 of its cycle; it runs through one duration and does
            // not repeat.
            if (!(c >= 0.0f && c < record.duration))
                continue;
            EmissionState emission;
            // The fraction of a particle not yet emitted is kept per record and parent particle
            // and written back after the call. Without it, low rates would lose their remainder in
            // every step and might never emit.
            emission.remainder = buffer.emitAccumulator[r][j];
            TriggerSubEmitter(emission, record, settings, state, buffer, kBirth, int(r), j, c, dt, record.duration);
            buffer.emitAccumulator[r][j] = emission.remainder;
        }
    }
}
