/*
 * Works out how many particles a step emits, gives new ones their starting values and place, and
 * pulls live ones with gravity. Start fills the slots from `first` to the end of the buffer;
 * ApplyToNewParticles then offsets the positions and turns the velocities Start wrote, so it has
 * to come second. InitialModule::Update clears the per-step sums, so it has to run before modules
 * that add to them. Each module draws from its own random stream, and the order of the draws
 * decides what a fixed seed produces.
 */
#include "Runtime/ParticleSystem/ParticleSystemModules.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/ParticleSystem/ParticleBuffer.h"
#include "Runtime/ParticleSystem/ParticleSystem.h"
#include "Runtime/Physics/IPhysics.h"
#include "Runtime/Player/ModuleInterfaces.h"

namespace
{
constexpr float kParticleTwoPi = 6.28318530718f;
uint32_t s_AutomaticParticleSeed = 0;

// A stored seed of 0 asks for an automatic one, and each call then takes a new number. Modules
// reseeded from the same non-zero seed start with the same sequence.
uint32_t SeedOf(const ParticleSystemSettings& settings)
{
    return settings.randomSeed != 0 ? settings.randomSeed : NextAutomaticParticleSeed();
}
} // namespace

// Spreads one seed over the four state words. The + 1 keeps the state from being all zero, which a
// xorshift generator could never leave: seed 0 gives x = 0 but y = 1.
void ParticleRandom::Seed(uint32_t s)
{
    x = s;
    y = 1812433253u * x + 1u;
    z = 1812433253u * y + 1u;
    w = 1812433253u * z + 1u;
}

uint32_t ParticleRandom::NextWord()
{
    const uint32_t t = x ^ (x << 11);
    x = y;
    y = z;
    z = w;
    w = w ^ (w >> 19) ^ t ^ (t >> 8);
    return w;
}

float ParticleRandomFloatOf(uint32_t word)
{
    // The float nearest 1 / 8388607, so that both 0 and 1 can come out.
    return float(word & 0x7FFFFFu) * 1.1920930e-7f;
}

float ParticleRandom::NextFloat()
{
    return ParticleRandomFloatOf(NextWord());
}

// The weights run backwards, r = 0 giving b and r = 1 giving a: Range(-1, 1) with r = 0.25 is
// -0.25 + 0.75 = 0.5.
float ParticleRandom::Range(float a, float b)
{
    const float r = NextFloat();
    return a * r + b * (1.0f - r);
}

uint32_t NextAutomaticParticleSeed()
{
    return ++s_AutomaticParticleSeed;
}

// InitialModule

InitialModule::InitialModule() : ParticleSystemModule(true) {}

void InitialModule::Reseed(const ParticleSystemSettings& settings)
{
    random.Seed(SeedOf(settings));
}

// The scalars are clamped before BuildPolynomials because polynomial evaluation does not apply the
// scalar again; a scalar changed later needs the polynomials rebuilt.
void InitialModule::CheckConsistency()
{
    startLifetime.scalar = std::clamp(startLifetime.scalar, 0.05f, 100000.0f);
    startLifetime.BuildPolynomials();
    startSize.scalar = std::max(startSize.scalar, 0.0f);
    startSize.BuildPolynomials();
    maxNumParticles = std::max(maxNumParticles, 0);
}

void InitialModule::Start(const ParticleSystemSettings& settings, ParticleBuffer& buffer, const Matrix4x4f& emitterMatrix, size_t first,
                          float cycleTime)
{
    const float t = cycleTime / settings.lengthInSec;
    const uint32_t u = ParticleGradientTime(t);
    const Vector3f origin = emitterMatrix.GetPosition();
    const Vector3f forward = emitterMatrix.MultiplyVector3(Vector3f(0, 0, 1));
    for (size_t i = first; i < buffer.Count(); ++i)
    {
        // One word drives colour, size, lifetime and rotation, so they vary together: low bits of
        // 0x400000 give r of about 0.5 and the matching colour byte 128.
        const uint32_t w = random.NextWord();
        const float r = ParticleRandomFloatOf(w);
        buffer.color[i] = startColor.Evaluate(u, (w >> 15) & 0xFFu);
        const float size = startSize.Evaluate(t, r);
        const float lifetime = startLifetime.Evaluate(t, r);
        buffer.rotation[i] = startRotation.Evaluate(t, r);
        buffer.position[i] = origin;
        // For shapes other than a mesh, ApplyToNewParticles keeps only the length of this vector
        // and replaces its direction.
        buffer.velocity[i] = forward;
        buffer.animatedVelocity[i] = Vector3f::zero;
        buffer.lifetime[i] = buffer.startLifetime[i] = std::max(lifetime, 1e-5f);
        buffer.size[i] = std::max(size, 0.0f);
        if (buffer.UsesRotationalSpeed())
            buffer.rotationalSpeed[i] = 0.0f;
        // This seed travels with the particle through the buffer, so a module that adds its own
        // key to it gets the same random number in every step.
        buffer.randomSeed[i] = random.NextWord();
        if (buffer.UsesAxisOfRotation())
            buffer.axisOfRotation[i] = Vector3f(0.0f, 0.0f, 1.0f);
        for (int k = 0; k < buffer.GetEmitAccumulatorCount(); ++k)
            buffer.emitAccumulator[k][i] = 0.0f;
    }
}

Vector3f InitialModule::GetGravity(const ParticleSystemSettings& settings, const ParticleSystemRuntimeState& state) const
{
    Vector3f gravity(0.0f, -9.81f, 0.0f);
    if (IPhysics* physics = GetIPhysics())
        gravity = physics->GetGravity();
    else if (gravityModifier != 0.0f)
        ReportMessageOnce("The ParticleSystem uses a gravityModifier, but the Physics Module is stripped, so using a default value for "
                          "gravity. Disable stripping in Player Settings to fix this.",
                          512, 0);
    gravity = gravity * gravityModifier;
    if (settings.moveWithTransform)
        gravity = state.worldToLocal.MultiplyVector3(gravity);
    return gravity;
}

void InitialModule::Update(const ParticleSystemSettings& settings, const ParticleSystemRuntimeState& state, ParticleBuffer& buffer, size_t first,
                           size_t end, float step) const
{
    const Vector3f g = GetGravity(settings, state) * step;
    // Tests the squared length: a velocity change below about 0.0001 is skipped, while 9.81 over
    // 0.02 seconds adds 0.196.
    const bool pull = SqrMagnitude(g) > 9.999999e-9f;
    for (size_t i = first; i < end; ++i)
    {
        if (pull)
            buffer.velocity[i] = buffer.velocity[i] + g;
        // Modules add their share to this value during the step; without the reset, shares of
        // earlier steps would pile up.
        buffer.animatedVelocity[i] = Vector3f::zero;
    }
    if (buffer.UsesRotationalSpeed())
        for (size_t i = first; i < end; ++i)
            buffer.rotationalSpeed[i] = 0.0f;
}

// ShapeModule

ShapeModule::ShapeModule() : ParticleSystemModule(true)
{
    random.Seed(0);
}

void ShapeModule::Reseed(const ParticleSystemSettings& settings)
{
    random.Seed(SeedOf(settings));
}

void ShapeModule::CheckConsistency()
{
    type = std::clamp(type, 0, int32_t(kSingleSidedEdge));
    placementMode = std::clamp(placementMode, 0, 2);
    angle = std::clamp(angle, 0.0f, 90.0f);
    radius = std::max(radius, 0.01f);
    length = std::max(length, 0.0f);
    boxX = std::max(boxX, 0.0f);
    boxY = std::max(boxY, 0.0f);
    boxZ = std::max(boxZ, 0.0f);
    arc = std::clamp(arc, 0.0f, 360.0f);
}

// Draws a point p and a direction d in the emitter's own axes, before scale and rotation. d need
// not have unit length, since ApplyToNewParticles normalises it. The type decides how many random
// numbers are taken.
void ShapeModule::Draw(Vector3f& p, Vector3f& d)
{
    const float alpha = angle * kParticleTwoPi / 360.0f;
    switch (type)
    {
    case kSphere:
    case kSphereShell:
    case kHemisphere:
    case kHemisphereShell:
    {
        const float z = 1.0f - 2.0f * random.NextFloat();
        const float phi = kParticleTwoPi * (1.0f - random.NextFloat());
        // The cube root spreads points evenly through the volume: a draw of 0.125 gives half the
        // radius, which encloses an eighth of the sphere.
        const float c = (type == kSphere || type == kHemisphere) ? std::cbrt(random.NextFloat()) : 1.0f;
        const float s = std::sqrt(std::max(1.0f - z * z, 0.0f));
        p = Vector3f(s * std::cos(phi) * c, s * std::sin(phi) * c, z * c) * radius;
        if (type == kHemisphere || type == kHemisphereShell)
            p.z = std::fabs(p.z);
        d = p;
        break;
    }
    case kCone:
    case kConeShell:
    {
        const float phi = kParticleTwoPi * (1.0f - random.NextFloat());
        const float rho = type == kCone ? std::sqrt(1.0f - random.NextFloat()) : 1.0f;
        float qx = rho * std::cos(phi), qy = rho * std::sin(phi);
        p = Vector3f(radius * qx, radius * qy, 0.0f);
        if (randomDirection)
        {
            const float phi2 = kParticleTwoPi * (1.0f - random.NextFloat());
            const float rho2 = std::sqrt(1.0f - random.NextFloat());
            qx = rho2 * std::cos(phi2);
            qy = rho2 * std::sin(phi2);
        }
        // The disc point also sets the lean. At 30 degrees a rim point has 0.5 sideways against
        // 0.866 forward and leans the full angle, while the centre goes straight ahead.
        d = Vector3f(std::sin(alpha) * qx, std::sin(alpha) * qy, std::cos(alpha));
        break;
    }
    case kBox:
    {
        const float bx = random.Range(-boxX * 0.5f, boxX * 0.5f);
        const float by = random.Range(-boxY * 0.5f, boxY * 0.5f);
        const float bz = random.Range(-boxZ * 0.5f, boxZ * 0.5f);
        p = Vector3f(bx, by, bz);
        d = Vector3f(0, 0, 1);
        break;
    }
    case kCircle:
    case kCircleEdge:
    {
        const float theta = (arc * kParticleTwoPi / 360.0f) * (1.0f - random.NextFloat());
        const float rho = type == kCircle ? radius * (1.0f - random.NextFloat()) : radius;
        p = Vector3f(rho * std::cos(theta), rho * std::sin(theta), 0.0f);
        d = p;
        break;
    }
    case kSingleSidedEdge:
        p = Vector3f(random.Range(-radius, radius), 0.0f, 0.0f);
        d = Vector3f(0, 1, 0);
        break;
    case kConeVolume:
    case kConeVolumeShell:
    {
        // The cone's base point and direction, then along the wall by a share of `length`.
        const float phi = kParticleTwoPi * (1.0f - random.NextFloat());
        const float rho = type == kConeVolume ? std::sqrt(1.0f - random.NextFloat()) : 1.0f;
        const float qx = rho * std::cos(phi), qy = rho * std::sin(phi);
        p = Vector3f(radius * qx, radius * qy, 0.0f);
        d = Vector3f(std::sin(alpha) * qx, std::sin(alpha) * qy, std::cos(alpha));
        const float along = length * random.NextFloat();
        // d is shorter than 1 inside the cone, so dividing by its length makes `along` a true
        // distance. At 90 degrees the centre has almost no direction and stays on the base.
        const float dLength = Magnitude(d);
        if (dLength > 0.00001f)
            p = p + d * (along / dLength);
        break;
    }
    default:
        // Mesh placement is not built: the particle keeps its start.
        p = Vector3f::zero;
        d = Vector3f::zero;
        break;
    }
}

void ShapeModule::ApplyToNewParticles(const Matrix4x4f& emitterMatrix, const ParticleSystemRuntimeState& state, ParticleBuffer& buffer,
                                      size_t first)
{
    if (type == kMesh)
        return;
    for (size_t i = first; i < buffer.Count(); ++i)
    {
        Vector3f p, d;
        Draw(p, d);
        // Cones are left out because Draw has already randomised their direction within the cone's
        // angle.
        if (randomDirection && type != kCone && type != kConeShell)
        {
            const float z = random.Range(-1.0f, 1.0f);
            const float phi = random.Range(0.0f, kParticleTwoPi);
            const float s = std::sqrt(std::max(1.0f - z * z, 0.0f));
            d = Vector3f(s * std::cos(phi), s * std::sin(phi), z);
        }
        const float dLength = Magnitude(d);
        // A point at the very centre of a sphere has no direction; it gets zero velocity instead
        // of a division by zero.
        d = dLength > 0.00001f ? d / dLength : Vector3f::zero;
        p = Vector3f(p.x * state.emitterScale.x, p.y * state.emitterScale.y, p.z * state.emitterScale.z);
        buffer.position[i] = buffer.position[i] + emitterMatrix.MultiplyVector3(p);
        buffer.velocity[i] = emitterMatrix.MultiplyVector3(d) * Magnitude(buffer.velocity[i]);
        if (buffer.UsesAxisOfRotation())
        {
            // Turned about the axis across its direction, else across its offset.
            Vector3f axis = Cross(Vector3f(0.0f, 0.0f, 1.0f), d);
            // The cross product's length is the sine of the angle to z. Up to 0.1, about 5.7
            // degrees, d is too close to z to give a steady axis.
            if (SqrMagnitude(axis) <= 0.01f)
                axis = Cross(Vector3f(0.0f, 0.0f, 1.0f), p);
            if (SqrMagnitude(axis) <= 0.01f)
                axis = Vector3f(0.0f, 1.0f, 0.0f);
            buffer.axisOfRotation[i] = axis / Magnitude(axis);
        }
    }
}

// EmissionModule

EmissionModule::EmissionModule() : ParticleSystemModule(true)
{
    rate.scalar = 1.0f;
    rate.BuildPolynomials();
}

void EmissionModule::CheckConsistency()
{
    rate.scalar = std::max(rate.scalar, 0.0f);
    rate.BuildPolynomials();
    for (int i = 0; i < std::min<int>(m_BurstCount, kMaxBursts); ++i)
        burstTime[i] = std::max(burstTime[i], 0.0f);
}

// p and t are the cycle times before and after the step; dt matters only when emitting over
// distance. The random factor is fixed at 1, which picks the upper bound of a rate with two
// bounds.
EmissionModule::Counts EmissionModule::ComputeEmissionCount(EmissionState& state, const Vector3f& emitterVelocity, float p, float t, float dt,
                                                            float duration) const
{
    const float t0 = std::max(p, 0.0f), t1 = std::max(t, 0.0f);
    float amount;
    // When the cycle has wrapped, t is below p and two stretches are added. With duration 5, rate
    // 10, p = 4.9 and t = 0.1 the amount is 0.1 * 10 + 0.1 * 10 = 2.
    if (m_Type == kEmitOverDistance)
        amount = Magnitude(emitterVelocity) * std::max(rate.Evaluate(t / duration, 1.0f), 0.0f) * dt;
    else if (t1 >= t0)
        amount = (t1 - t0) * std::max(rate.Evaluate(t1 / duration, 1.0f), 0.0f);
    else
        amount = t1 * std::max(rate.Evaluate(t1 / duration, 1.0f), 0.0f) + (duration - t0) * std::max(rate.Evaluate(1.0f, 1.0f), 0.0f);
    state.interval = amount >= 0.0001f ? 1.0f / amount : 1.0f;
    // The fraction waits for the next call: 0.3 per step emits nothing three times, then reaches
    // 1.2, emits one and keeps 0.2.
    const float total = amount + state.remainder;
    Counts counts;
    counts.continuous = uint32_t(total);
    state.remainder = total - float(counts.continuous);
    counts.total = counts.continuous;
    if (m_Type != kEmitOverTime)
        return counts;
    // Stored counts above four are ignored beyond the four slots.
    const int bursts = std::min<int>(m_BurstCount, kMaxBursts);
    for (int i = 0; i < bursts; ++i)
    {
        const float b = burstTime[i];
        // The window includes its start but not its end, so a burst on a step boundary fires in
        // one step only. After a wrap the old tail and the new start both count, and the small
        // margin lets a burst set exactly at the duration fire.
        const bool fires = t1 >= t0 ? (b >= t0 && b < t1) : ((b >= 0.0f && b < t1) || (b >= t0 && b < duration + 0.0001f));
        if (fires)
            counts.total += burstCount[i];
    }
    return counts;
}
