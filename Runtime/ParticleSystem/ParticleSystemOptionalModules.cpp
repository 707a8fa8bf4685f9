/*
 * Changes a range of live particles step by step through the optional modules, or adds the whole
 * effect since birth at once in the procedural versions. Size, colour and sheet frame go to arrays
 * the caller passes in, while velocity, force and spin go into the buffer itself. Random numbers
 * come from the particle's own seed plus a key for the module, so they hold for its whole life;
 * only a force randomised per frame draws from a stream. Modules that read the speed see what has
 * been added so far, so they belong after those that add velocity.
 */
#include "Runtime/ParticleSystem/ParticleSystemOptionalModules.h"

#include <algorithm>
#include <cmath>

#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/ParticleSystem/ParticleBuffer.h"
#include "Runtime/ParticleSystem/ParticleSystem.h"

namespace
{
ParticleWindZoneSource s_ParticleWindZoneSource = nullptr;

// c = (c × (g + 1)) >> 8 per channel.
ColorRGBA32 ModulateParticleColor(ColorRGBA32 c, ColorRGBA32 g)
{
    // The + 1 makes 255 leave a channel unchanged without a division: 200 with 255 gives 200 * 256
    // >> 8 = 200, with 127 it gives 100 and with 0 it gives 0.
    return ColorRGBA32(uint8_t((c.r * (g.r + 1)) >> 8), uint8_t((c.g * (g.g + 1)) >> 8), uint8_t((c.b * (g.b + 1)) >> 8),
                       uint8_t((c.a * (g.a + 1)) >> 8));
}

// The 8-bit random behind ParticleRandom01: bits 15 to 22 of its 23.
uint32_t ParticleRandomByte(uint32_t seed, uint32_t key)
{
    // Yields the first word of a ParticleRandom seeded with seed + key without building its whole
    // state: the multiply and add here equal the three chained steps of Seed that produce w. Any
    // change to Seed or NextWord must be repeated here, or colours would no longer match the float
    // random of the same key.
    const uint32_t x = seed + key;
    const uint32_t w = x * 1790253981u + 1900727103u;
    const uint32_t t = x ^ (x << 11);
    return (((w ^ (w >> 19) ^ t ^ (t >> 8)) & 0x7FFFFFu) >> 15) & 0xFFu;
}

float ParticleSpeed(const ParticleBuffer& buffer, size_t i)
{
    return Magnitude(buffer.velocity[i] + buffer.animatedVelocity[i]);
}

// speed × scale + offset maps the range to [0, 1].
void ParticleSpeedRange(const Vector2f& range, float& scale, float& offset)
{
    // A range of 2 to 6 gives scale 0.25 and offset -0.5, so speed 4 maps to 0.5. The ends must
    // differ; the modules' CheckConsistency keeps them 0.001 apart.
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
    // Starts from an empty, inside-out box so that the first corner sets both ends. After a
    // rotation any corner can be the extreme one, so all eight are tried; bits 0, 1 and 2 of
    // `corner` choose the high end on x, y and z.
    Vector3f newLo(INFINITY, INFINITY, INFINITY), newHi(-INFINITY, -INFINITY, -INFINITY);
    for (int corner = 0; corner < 8; ++corner)
    {
        const Vector3f p((corner & 1) ? hi.x : lo.x, (corner & 2) ? hi.y : lo.y, (corner & 4) ? hi.z : lo.z);
        const Vector3f q = m.MultiplyVector3(p);
        for (int a = 0; a < 3; ++a)
        {
            newLo[a] = std::min(newLo[a], q[a]);
            newHi[a] = std::max(newHi[a], q[a]);
        }
    }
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
    bool poly2 = false;
    PolyCurve2 lo2, hi2;
    PolyCurve8 lo8, hi8;

    // Fills only the pair of polynomials that `allPoly2` selects and remembers the choice for the
    // evaluation. With `twice` set the result must be read through DoubleIntegrated, otherwise
    // through Integrated. Modules with three axes pass one common flag, so a single curve without
    // ready polynomials moves all three to the eight-segment form.
    void Build(const MinMaxCurve& curve, bool allPoly2, bool twice)
    {
        poly2 = allPoly2;
        if (poly2)
        {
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
    // Blending two integrals equals integrating the blended curve, because r is constant over a
    // particle's life. The result is in normalised time, so the caller multiplies by the lifetime
    // once for each integration.
    float Integrated(float t, float r) const
    {
        const float a = poly2 ? lo2.EvaluateIntegrated(t) : lo8.EvaluateIntegrated(t);
        const float b = poly2 ? hi2.EvaluateIntegrated(t) : hi8.EvaluateIntegrated(t);
        return a + (b - a) * r;
    }
    float DoubleIntegrated(float t, float r) const
    {
        const float a = poly2 ? lo2.EvaluateDoubleIntegrated(t) : lo8.EvaluateDoubleIntegrated(t);
        const float b = poly2 ? hi2.EvaluateDoubleIntegrated(t) : hi8.EvaluateDoubleIntegrated(t);
        return a + (b - a) * r;
    }
};
} // namespace

// Takes three successive numbers from one seeding, so the axes vary independently while a single
// key serves the module. r1 comes from the same word that ParticleRandomByte uses for an equal
// seed and key.
void ParticleRandom01x3(uint32_t seed, uint32_t key, float& r1, float& r2, float& r3)
{
    ParticleRandom random;
    random.Seed(seed + key);
    r1 = random.NextFloat();
    r2 = random.NextFloat();
    r3 = random.NextFloat();
}

// Picks one way of evaluation for the whole group, so that a loop over particles need not test
// each curve again. Constant is tested first because it needs neither a time nor a random number;
// a single curve without ready polynomials sends a mixed group to the keyed curves.
ParticleCurveForm ChooseParticleCurveForm(const MinMaxCurve* const* curves, int count)
{
    bool allConstant = true, allPoly = true, allRandom = true;
    for (int i = 0; i < count; ++i)
    {
        allConstant = allConstant && curves[i]->minMaxState == kMMCScalar;
        allPoly = allPoly && curves[i]->polynomialReady;
        allRandom = allRandom && (curves[i]->minMaxState == kMMCTwoCurves || curves[i]->minMaxState == kMMCTwoConstants);
    }
    if (allConstant)
        return ParticleCurveForm::Constant;
    if (allPoly)
        return allRandom ? ParticleCurveForm::PolyRandom : ParticleCurveForm::PolyMax;
    return ParticleCurveForm::Curve;
}

// `form` must come from ChooseParticleCurveForm for a group that includes this curve, since the
// polynomials are read without checking that they are ready. The keyed path multiplies by the
// scalar here, while the polynomial paths return their result as it is.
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
        const float hi = curve.maxCurve.GetKeyCount() > 0 ? curve.maxCurve.EvaluateUncached(t) * curve.scalar : 0.0f;
        if (curve.minMaxState != kMMCTwoCurves)
            return hi;
        const float lo = curve.minCurve.GetKeyCount() > 0 ? curve.minCurve.EvaluateUncached(t) * curve.scalar : 0.0f;
        return hi * r + (1.0f - r) * lo;
    }
    }
}

// Returns false, with a default matrix, when module and system use the same space, so callers can
// skip the rotation. Otherwise the matrix leads from the module's space to the simulation's: a
// world-space force in a system that moves with its transform gets worldToLocal.
bool GetParticleModuleSpace(const ParticleSystemSettings& settings, const ParticleSystemRuntimeState& state, bool moduleInWorld,
                            Matrix4x4f& toSimulation)
{
    const bool systemInWorld = !settings.moveWithTransform;
    if (systemInWorld == moduleInWorld)
    {
        toSimulation = Matrix4x4f();
        return false;
    }
    toSimulation = systemInWorld ? state.localToWorld : state.worldToLocal;
    return true;
}

// Size and rotation modules

namespace
{
// Calls `apply` with the index and the curve's value for each particle in [first, end). The curve
// is read at the normalised age, or with `bySpeed` at the speed's place in `range`, clamped so
// that speeds outside it use the nearest end.
template <class Apply> void ForEachCurveValue(const MinMaxCurve& curve, uint32_t key, const ParticleBuffer& buffer, size_t first, size_t end,
                                              bool bySpeed, const Vector2f& range, Apply apply)
{
    const MinMaxCurve* curves[1] = {&curve};
    const ParticleCurveForm form = ChooseParticleCurveForm(curves, 1);
    float scale = 0.0f, offset = 0.0f;
    if (bySpeed)
        ParticleSpeedRange(range, scale, offset);
    for (size_t i = first; i < end; ++i)
    {
        const float t = bySpeed ? std::clamp(ParticleSpeed(buffer, i) * scale + offset, 0.0f, 1.0f) : ParticleNormalizedAge(buffer, i);
        const float r = form == ParticleCurveForm::Constant ? 0.0f : ParticleRandom01(buffer.randomSeed[i], key);
        apply(i, EvaluateParticleCurve(form, curve, t, r));
    }
}
} // namespace

// Multiplies into `sizes`, which the caller must have filled and which is indexed like the buffer,
// not from `first`. A curve that dips below zero gives size 0 instead of a negative size.
void SizeModule::Update(const ParticleBuffer& buffer, float* sizes, size_t first, size_t end) const
{
    ForEachCurveValue(curve, kParticleKeySize, buffer, first, end, false, Vector2f(0, 1),
                      [&](size_t i, float v) { sizes[i] *= std::max(v, 0.0f); });
}

void SizeBySpeedModule::Update(const ParticleBuffer& buffer, float* sizes, size_t first, size_t end) const
{
    ForEachCurveValue(curve, kParticleKeySizeBySpeed, buffer, first, end, true, range,
                      [&](size_t i, float v) { sizes[i] *= std::max(v, 0.0f); });
}

// Moves the low end down when the two meet or cross: 5 to 3 becomes 2.999 to 3. ParticleSpeedRange
// divides by the gap.
void SizeBySpeedModule::CheckConsistency()
{
    range.x = std::min(range.x, range.y - 0.001f);
}

// Adds to the spin that InitialModule::Update reset for this step, so several rotation modules can
// contribute. Nothing happens when the buffer keeps no rotational speed.
void RotationModule::Update(ParticleBuffer& buffer, size_t first, size_t end) const
{
    if (!buffer.UsesRotationalSpeed())
        return;
    ForEachCurveValue(curve, kParticleKeyRotation, buffer, first, end, false, Vector2f(0, 1),
                      [&](size_t i, float v) { buffer.rotationalSpeed[i] += v; });
}

// Writes the angle itself instead of a speed, adding the whole turn since birth, so `rotation`
// must still hold the starting angle. With a constant speed of 2, a lifetime of 4 and half of it
// passed, the integral is 1 and the turn 4, the same as 2 for 2 seconds.
void RotationModule::UpdateProcedural(ParticleBuffer& buffer) const
{
    ParticleCurveIntegrals integrals;
    integrals.Build(curve, curve.polynomialReady, false);
    for (size_t i = 0; i < buffer.Count(); ++i)
    {
        const float r = ParticleRandom01(buffer.randomSeed[i], kParticleKeyRotation);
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

// Moves the high end up where the size and colour modules move the low end down: 5 to 3 becomes 5
// to 5.001.
void RotationBySpeedModule::CheckConsistency()
{
    range.y = std::max(range.y, range.x + 0.001f);
}

// Colour modules

void ColorModule::Update(const ParticleBuffer& buffer, ColorRGBA32* colors, size_t first, size_t end) const
{
    // The gradient's colour is multiplied into what is already there, so white leaves a particle
    // unchanged and the order of colour modules matters only through rounding.
    for (size_t i = first; i < end; ++i)
    {
        const uint32_t u = ParticleGradientTime(ParticleNormalizedAge(buffer, i));
        colors[i] = ModulateParticleColor(colors[i], gradient.Evaluate(u, ParticleRandomByte(buffer.randomSeed[i], kParticleKeyColor)));
    }
}

void ColorBySpeedModule::Update(const ParticleBuffer& buffer, ColorRGBA32* colors, size_t first, size_t end) const
{
    float scale, offset;
    ParticleSpeedRange(range, scale, offset);
    for (size_t i = first; i < end; ++i)
    {
        const float t = std::clamp(ParticleSpeed(buffer, i) * scale + offset, 0.0f, 1.0f);
        colors[i] = ModulateParticleColor(colors[i],
                                          gradient.Evaluate(ParticleGradientTime(t), ParticleRandomByte(buffer.randomSeed[i], kParticleKeyColorBySpeed)));
    }
}

void ColorBySpeedModule::CheckConsistency()
{
    range.x = std::min(range.x, range.y - 0.001f);
}

// Texture sheet

void UVModule::CheckConsistency()
{
    animationType = std::clamp(animationType, 0, 1);
    // Zero and negative tile counts become 1, since Update divides by their product. This comes
    // before the row index is clamped against tilesY.
    tilesX = tilesX < 2 ? 1 : tilesX;
    tilesY = tilesY < 2 ? 1 : tilesY;
    // A NaN or a fraction plays the sheet once.
    cycles = cycles >= 2.0f ? std::floor(std::min(cycles, 1e6f)) : 1.0f;
    rowIndex = std::clamp(rowIndex, 0, tilesY - 1);
    frameOverTime.scalar = std::clamp(frameOverTime.scalar, 0.0f, 1.0f);
    // std::clamp lets a NaN through because its comparisons are false; only a NaN differs from
    // itself. It has to be replaced before the polynomials are built from it.
    if (!(frameOverTime.scalar == frameOverTime.scalar))
        frameOverTime.scalar = 0.0f;
    frameOverTime.BuildPolynomials();
}

void UVModule::Update(const ParticleBuffer& buffer, float* frames, size_t first, size_t end) const
{
    // The share of the sheet's frames that one row holds, which is 1 / tilesY: 0.25 for four rows.
    const float rowH = float(tilesX) * (1.0f / float(tilesX * tilesY));
    for (size_t i = first; i < end; ++i)
    {
        const float t = ParticleNormalizedAge(buffer, i);
        const float f = frameOverTime.Evaluate(t, ParticleRandom01(buffer.randomSeed[i], kParticleKeyUVFrame));
        // Only the fraction of the cycles matters: 3 cycles at f = 0.5 give 1.5, so the sheet is
        // half-way through its second run.
        const float cf = cycles * f;
        const float u = cf - std::floor(cf);
        if (animationType == kWholeSheet)
        {
            frames[i] = u;
            continue;
        }
        const float q = randomRow ? ParticleRandom01(buffer.randomSeed[i], kParticleKeyUVRow) : rowH * float(rowIndex);
        // Rounds q down to the start of a row, then runs u through that row alone. With 4 by 4
        // tiles and row 2, q and rowStart are 0.5, and u = 0.5 gives 0.75 * 0.5 + 0.5 * 0.5 =
        // 0.625.
        const float rowStart = rowH * std::floor(float(tilesY) * q);
        frames[i] = (rowStart + rowH) * u + rowStart * (1.0f - u);
    }
}

// Velocity over lifetime

void VelocityModule::Update(const ParticleSystemSettings& settings, const ParticleSystemRuntimeState& state, ParticleBuffer& buffer,
                            size_t first, size_t end) const
{
    Matrix4x4f m;
    const bool convert = GetParticleModuleSpace(settings, state, inWorldSpace, m);
    const MinMaxCurve* curves[3] = {&x, &y, &z};
    // The three axes share one form, so random numbers are needed as soon as one axis is not
    // constant.
    const ParticleCurveForm form = ChooseParticleCurveForm(curves, 3);
    for (size_t i = first; i < end; ++i)
    {
        float rx = 0.0f, ry = 0.0f, rz = 0.0f;
        if (form != ParticleCurveForm::Constant)
            ParticleRandom01x3(buffer.randomSeed[i], kParticleKeyVelocity, rx, ry, rz);
        const float t = ParticleNormalizedAge(buffer, i);
        Vector3f v(EvaluateParticleCurve(form, x, t, rx), EvaluateParticleCurve(form, y, t, ry), EvaluateParticleCurve(form, z, t, rz));
        if (convert)
            v = RotateParticleVector(m, v);
        buffer.animatedVelocity[i] = buffer.animatedVelocity[i] + v;
    }
}

// Adds the whole displacement since birth to the position, which must therefore still be the
// starting one; a second call would add it twice. The current curve value also goes into
// animatedVelocity, so code that reads the total speed afterwards sees it as in the stepped
// version.
void VelocityModule::UpdateProcedural(const ParticleSystemSettings& settings, const ParticleSystemRuntimeState& state,
                                      ParticleBuffer& buffer) const
{
    Matrix4x4f m;
    const bool convert = GetParticleModuleSpace(settings, state, inWorldSpace, m);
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

// The integrated range scaled by the lifetime bounds how far this module can carry a particle, not
// how fast it moves. A world-space module's box is turned into the emitter's space, which can make
// it larger than the path needs.
void VelocityModule::GetVelocityBounds(const Matrix4x4f& emitterMatrix, float lifetime, Vector3f& lo, Vector3f& hi) const
{
    const MinMaxCurve* curves[3] = {&x, &y, &z};
    for (int a = 0; a < 3; ++a)
    {
        curves[a]->GetIntegratedRange(lo[a], hi[a]);
        lo[a] *= lifetime;
        hi[a] *= lifetime;
    }
    if (inWorldSpace)
        TransformParticleBox(InverseParticleMatrix(emitterMatrix), lo, hi);
}

// Force over lifetime

ForceModule::ForceModule() : ParticleSystemModule(false)
{
    // Only the per-frame randomisation draws from this stream; otherwise the particle's own seed
    // is used.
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
            // Separate variables fix the draw order as x, y, z; as arguments of a single call the
            // order would be unspecified and could differ between compilers.
            const float rx = random.NextFloat(), ry = random.NextFloat(), rz = random.NextFloat();
            f = Vector3f(x.Evaluate(t, rx), y.Evaluate(t, ry), z.Evaluate(t, rz));
        }
        else
        {
            float rx = 0.0f, ry = 0.0f, rz = 0.0f;
            if (form != ParticleCurveForm::Constant)
                ParticleRandom01x3(buffer.randomSeed[i], kParticleKeyForce, rx, ry, rz);
            f = Vector3f(EvaluateParticleCurve(form, x, t, rx), EvaluateParticleCurve(form, y, t, ry), EvaluateParticleCurve(form, z, t, rz));
        }
        if (convert)
            f = RotateParticleVector(m, f);
        buffer.velocity[i] = buffer.velocity[i] + f * dt;
    }
}

// Adds the force's share of velocity and position for the whole age at once; travel from the
// starting velocity is not part of it. A constant force of 2, a lifetime of 4 and half of it
// passed give dv = 4 * 1 = 4 and dp = 16 * 0.25 = 4, matching half of 2 times 2 seconds squared.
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

// Bounds the displacement, not the force: two integrations over normalised time need the lifetime
// squared.
void ForceModule::GetBounds(float lifetime, const Matrix4x4f& localToWorld, Vector3f& lo, Vector3f& hi) const
{
    const MinMaxCurve* curves[3] = {&x, &y, &z};
    for (int a = 0; a < 3; ++a)
    {
        curves[a]->GetDoubleIntegratedRange(lo[a], hi[a]);
        lo[a] *= lifetime * lifetime;
        hi[a] *= lifetime * lifetime;
    }
    if (inWorldSpace)
        TransformParticleBox(InverseParticleMatrix(localToWorld), lo, hi);
}

// External forces

void SetParticleWindZoneSource(ParticleWindZoneSource source)
{
    s_ParticleWindZoneSource = source;
}

void ExternalForcesModule::GatherWindZones(ParticleSystemRuntimeState& state) const
{
    // Cleared even without a source, so that wind gathered earlier does not keep blowing after the
    // source is removed.
    state.windForces.clear();
    if (s_ParticleWindZoneSource != nullptr)
        s_ParticleWindZoneSource(state.windForces);
}

void ExternalForcesModule::ReleaseWindZones(ParticleSystemRuntimeState& state)
{
    state.windForces.clear_dealloc();
}

void ExternalForcesModule::Update(const ParticleSystemSettings& settings, const ParticleSystemRuntimeState& state, ParticleBuffer& buffer,
                                  size_t first, size_t end, float dt) const
{
    // Wind zones are given in world space, so they are brought into the simulation's space once
    // instead of converting each particle. The bounds below must already be in that same space.
    const Matrix4x4f q = settings.moveWithTransform ? state.worldToLocal : Matrix4x4f();
    const Vector3f boxCentre = (state.minBounds + state.maxBounds) * 0.5f;
    const Vector3f boxExtent = (state.maxBounds - state.minBounds) * 0.5f;
    for (const ParticleWindForce& wind : state.windForces)
    {
        const float s = wind.strength * multiplier;
        if (wind.mode == 0)
        {
            const Vector3f push = q.MultiplyVector3(wind.direction) * (s * dt);
            for (size_t i = first; i < end; ++i)
                buffer.velocity[i] = buffer.velocity[i] + push;
        }
        else if (wind.mode == 1)
        {
            const Vector3f c = q.MultiplyPoint3(wind.position);
            // Sums the squared distance from the zone's centre to the particles' box, axis by
            // axis; an axis on which the centre lies within the box adds nothing. A centre at 5
            // beside a box reaching to 3 adds 4.
            float d2 = 0.0f;
            for (int a = 0; a < 3; ++a)
            {
                const float excess = std::max(std::fabs(c[a] - boxCentre[a]) - boxExtent[a], 0.0f);
                d2 += excess * excess;
            }
            // The negated test also skips the zone when the comparison involves a NaN, and it
            // skips a radius of 0, which would otherwise be divided by below.
            if (!(d2 < wind.radius * wind.radius))
                continue;
            for (size_t i = first; i < end; ++i)
            {
                // Points from the particle to the centre, so a positive strength pulls inwards and
                // a negative one pushes away.
                const Vector3f d = c - buffer.position[i];
                const float len = Magnitude(d);
                const Vector3f n = len > 1e-5f ? d / len : Vector3f::zero;
                // The pull fades with the square of the distance share: 0.75 of full strength at
                // half the radius and none from the radius outwards.
                const float k = std::clamp(len / wind.radius, 0.0f, 1.0f);
                buffer.velocity[i] = buffer.velocity[i] + n * (s * (1.0f - k * k) * dt);
            }
        }
    }
}

// Clamp velocity

void ClampVelocityModule::CheckConsistency()
{
    // The limits are compared with absolute speeds, so they are kept at zero or above before the
    // polynomials take them over.
    for (MinMaxCurve* curve : {&x, &y, &z, &magnitude})
    {
        curve->scalar = std::max(curve->scalar, 0.0f);
        curve->BuildPolynomials();
    }
    dampen = std::clamp(dampen, 0.0f, 1.0f);
}

// Limits the sum of both velocities but stores only `velocity`: the animated part is subtracted
// again, so that adding the two later gives the limited speed. It has to run after the modules
// that add to animatedVelocity, or their share would escape the limit.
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
                // Each axis is limited alone here, so a particle can change direction, while the
                // magnitude branch below only shortens the vector.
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
        // A particle almost at rest gets no direction instead of a division by a tiny length, and
        // its total velocity becomes exactly zero.
        const Vector3f dir = s > 1e-5f ? v / s : Vector3f::zero;
        // Dampen sets how much of the excess is removed in one call. With limit 5 and dampen 0.5 a
        // speed of 9 falls to 7, then 6 on the next call; 1 cuts to the limit at once and 0 never
        // slows.
        if (s > L)
            s = L * d + (1.0f - d) * s;
        buffer.velocity[i] = dir * s - buffer.animatedVelocity[i];
    }
}

// Collision settings

void CollisionModule::CheckConsistency()
{
    dampen = std::clamp(dampen, 0.0f, 1.0f);
    bounce = std::clamp(bounce, 0.0f, 2.0f);
    energyLossOnCollision = std::clamp(energyLossOnCollision, 0.0f, 1.0f);
    // Written as a comparison that fails for a NaN, so a NaN radius also becomes 0.01.
    particleRadius = particleRadius >= 0.01f ? particleRadius : 0.01f;
}

// Sub-emitters

int SubModule::GetSubEmitters(int kind, ParticleSystem* out[kSlotsPerKind]) const
{
    // Keeps the array index in range; an unknown kind has no sub-emitters.
    if (kind < 0 || kind > kDeath)
        return 0;
    // Packs the filled slots to the front, so an empty slot between two systems leaves no gap.
    // Entries of `out` from the returned count onwards are not written and must not be read.
    int count = 0;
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
