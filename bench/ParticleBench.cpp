// The particle system's frame against plain loops doing the same arithmetic
// in the same binary: 100,000 live particles stepped by the initial
// (gravity), velocity, colour and size modules, and 10,000 billboards'
// vertices written by the renderer.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "Runtime/Objects/BaseClasses/DestroyObject.h"
#include "Runtime/Objects/BaseClasses/GameObject.h"
#include "Core/Containers/dynamic_array.h"
#include "Core/Math/AnimationCurve.h"
#include "Core/Math/Gradient.h"
#include "Runtime/Simulation/ParticleSystem/MinMaxCurve.h"
#include "Runtime/Simulation/ParticleSystem/ParticleSystem.h"
#include "Runtime/Simulation/ParticleSystem/ParticleSystemRenderer.h"

namespace
{
// Compares engine code with hand-written loops in two pairs of benchmarks: one particle frame, and
// the writing of billboard vertices. MakeSystem builds the particles for three of the four; the
// plain frame loop fills its own arrays instead. The size curve, the colour keys, the drift and
// the step length feed both frame benchmarks, so a change to one of them reaches both sides. Setup
// and teardown stay outside the timed loops, and a benchmark that makes a game object destroys it
// after its last use.
const size_t kLiveParticles = 100000;
const size_t kBillboards = 10000;
const float kStep = 1.0f / 60.0f;
const Vector3f kGravity(0.0f, -9.81f, 0.0f);
const Vector3f kDrift(0.5f, 1.0f, 0.0f);
const ColorRGBA32 kYoung(255, 230, 80, 255), kOld(200, 30, 10, 0);

// From full size to 0.3 over the life, as a curve that fits the cubic form.
MinMaxCurve ShrinkingSize()
{
    MinMaxCurve curve;
    curve.minMaxState = kMMCCurve;
    curve.scalar = 1.0f;
    AnimationCurve::Keyframe k0(0.0f, 1.0f), k1(1.0f, 0.3f);
    // The two slopes facing the single segment both equal its rise over its length, (0.3 - 1) / 1
    // = -0.7, so the cubic is a straight line: 0.65 at half the life.
    k0.outSlope = k1.inSlope = -0.7f;
    const AnimationCurve::Keyframe keys[2] = {k0, k1};
    curve.maxCurve.Assign(keys, keys + 2);
    // Built once the keys are in place, because the plain loop evaluates maxPoly directly and
    // never looks at the keys.
    curve.BuildPolynomials();
    return curve;
}

// A world-space system at rest holding `count` particles that outlive the run.
ParticleSystem& MakeSystem(GameObject*& gameObject, size_t count)
{
    gameObject = CreateGameObjectWithComponents("bench particles", "Transform", "ParticleSystem", nullptr);
    ParticleSystem& system = *gameObject->QueryComponent<ParticleSystem>();
    system.Stop();
    system.Clear();
    system.GetSettings().moveWithTransform = false;
    system.GetSettings().randomSeed = 5;
    InitialModule& initial = system.GetInitialModule();
    // The cap is set to the full count so that the single burst at the end of the setup fits under
    // it.
    initial.maxNumParticles = int32_t(count);
    initial.startLifetime.scalar = 1e6f;
    initial.startSpeed.scalar = 2.0f;
    initial.gravityModifier = 1.0f;
    system.SetEmissionRate(0.0f);
    VelocityModule& velocity = system.GetVelocityModule();
    velocity.enabled = true;
    velocity.x.scalar = kDrift.x;
    velocity.y.scalar = kDrift.y;
    velocity.z.scalar = kDrift.z;
    ColorModule& colour = system.GetColorModule();
    colour.enabled = true;
    colour.gradient.minMaxState = kMMCCurve;
    colour.gradient.maxGradient.GetKey(0) = kYoung;
    colour.gradient.maxGradient.GetKey(1) = kOld;
    SizeModule& size = system.GetSizeModule();
    size.enabled = true;
    size.curve = ShrinkingSize();
    // Emission comes last, after lifetime, speed, cap and modules are set. With the emission rate
    // at zero, this one call is where the particles come from.
    system.Emit(int(count));
    return system;
}

// The system's frame: one simulation step, then what the renderer reads.
void BM_ParticleFrame_System(benchmark::State& state)
{
    GameObject* gameObject = nullptr;
    ParticleSystem& system = MakeSystem(gameObject, kLiveParticles);
    system.Play();
    // Read once to size both output arrays; that holds only while the particle count does not grow
    // during the run.
    const size_t count = system.GetParticleCount();
    dynamic_array<ColorRGBA32> colors(count, kMemTempAlloc);
    dynamic_array<float> sizes(count, kMemTempAlloc);
    for (auto _ : state)
    {
        // The step is split into three calls made in this order, and the colours and sizes are
        // read only after Finish.
        system.Prepare(kStep);
        system.UpdateParticles(kStep);
        system.Finish();
        system.GetRenderProperties(colors.data(), sizes.data(), nullptr, 0, count);
        benchmark::DoNotOptimize(colors.data());
        benchmark::DoNotOptimize(sizes.data());
    }
    state.counters["particles"] = double(system.GetParticleCount());
    // `system` is a component of this object, so the final count is read before the object is
    // destroyed.
    DestroyGameObjectHierarchy(*gameObject);
}
BENCHMARK(BM_ParticleFrame_System)->Unit(benchmark::kMicrosecond);

// The same arithmetic over plain arrays: gravity into the velocity, the
// drift as the step's own velocity, ageing, moving, the box of the
// positions, then the colour from the two keys and the size from its cubic,
// both by age.
void BM_ParticleFrame_PlainLoop(benchmark::State& state)
{
    const size_t n = kLiveParticles;
    // These arrays live outside the timed loop: position, velocity and lifetime carry over from
    // one iteration to the next, as the system's particles do.
    std::vector<Vector3f> position(n, Vector3f::zero), velocity(n, Vector3f(0.1f, 2.0f, 0.0f)), animated(n, Vector3f::zero);
    std::vector<float> lifetime(n, 1e6f), startLifetime(n, 1e6f), startSize(n, 1.0f), sizes(n);
    std::vector<ColorRGBA32> startColor(n, ColorRGBA32(255, 255, 255, 255)), colors(n);
    Gradient gradient;
    gradient.GetKey(0) = kYoung;
    gradient.GetKey(1) = kOld;
    const MinMaxCurve size = ShrinkingSize();
    Vector3f lo, hi;
    for (auto _ : state)
    {
        const Vector3f g = kGravity * kStep;
        for (size_t i = 0; i < n; ++i)
        {
            velocity[i] = velocity[i] + g;
            animated[i] = kDrift;
        }
        size_t count = n;
        for (size_t i = 0; i < count;)
        {
            lifetime[i] -= kStep;
            // The last lifetime fills the freed slot and the same index is tested again, since the
            // moved value has not been aged yet; `i` therefore advances only past survivors. With
            // lifetimes starting at 1e6 the branch is not taken here.
            if (lifetime[i] < 0.0f)
            {
                --count;
                lifetime[i] = lifetime[count];
                continue;
            }
            ++i;
        }
        // The drift is added for the move only and never stored in the velocity, so it does not
        // build up. In the first step y velocity becomes 2 - 0.1635 = 1.8365, and the particle
        // rises (1.8365 + 1) / 60, about 0.047.
        for (size_t i = 0; i < count; ++i)
            position[i] = position[i] + (velocity[i] + animated[i]) * kStep;
        // The box starts from a real particle, so the origin is not included by accident. This
        // needs at least one live particle.
        lo = hi = position[0];
        for (size_t i = 1; i < count; ++i)
        {
            const Vector3f& p = position[i];
            lo = Vector3f(std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z));
            hi = Vector3f(std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z));
        }
        for (size_t i = 0; i < count; ++i)
        {
            const float age = (startLifetime[i] - lifetime[i]) / startLifetime[i];
            const ColorRGBA32 k = EvaluateParticleGradient(gradient, ParticleGradientTime(age));
            const ColorRGBA32 c = startColor[i];
            // Adding 1 before the shift makes 255 a true identity without a division: a white
            // start gives 255 * (230 + 1) >> 8 = 230, the key's own value. The products are
            // computed as int and reach at most 255 * 256, so they cannot overflow.
            colors[i] = ColorRGBA32(uint8_t((c.r * (k.r + 1)) >> 8), uint8_t((c.g * (k.g + 1)) >> 8), uint8_t((c.b * (k.b + 1)) >> 8),
                                    uint8_t((c.a * (k.a + 1)) >> 8));
            // A cubic can dip below zero between its keys, so the size is held at zero or more.
            sizes[i] = startSize[i] * std::max(size.maxPoly.Evaluate(age), 0.0f);
        }
        benchmark::DoNotOptimize(lo);
        benchmark::DoNotOptimize(hi);
        benchmark::DoNotOptimize(position.data());
        benchmark::DoNotOptimize(colors.data());
        benchmark::DoNotOptimize(sizes.data());
    }
    state.counters["particles"] = double(n);
}
BENCHMARK(BM_ParticleFrame_PlainLoop)->Unit(benchmark::kMicrosecond);

// The billboards' 52-byte vertex as the renderer writes it.
struct PlainParticleVertex
{
    // WriteBillboards fills an array of these through a plain pointer, so field order and size
    // must match what it writes: 12 + 12 + 4 + 6 * 4 bytes, with no padding.
    Vector3f position;
    Vector3f normal;
    ColorRGBA32 color;
    float u, v, nextU, nextV, blend, unused;
};

// Gives both billboard benchmarks one view. modelView shifts by -20 along z and viewInverse by
// +20, so the two undo each other and have to be changed together. Fields not set here, such as
// sizeAdd, keep the context's defaults.
ParticleGeometryContext BillboardContext()
{
    ParticleGeometryContext context;
    context.modelView.SetTRS(Vector3f(0.0f, 0.0f, -20.0f), Quaternionf::identity, Vector3f::one);
    context.viewInverse.SetTRS(Vector3f(0.0f, 0.0f, 20.0f), Quaternionf::identity, Vector3f::one);
    // Multiplied by the view-space z to cap the size: a particle at the origin has z = -20, which
    // adds 10 to sizeAdd.
    context.sizeMul = -0.5f;
    // This is 1 / sqrt(2). The corner directions have length sqrt(2), so with a zero face normal
    // the weighted normals come out at unit length.
    context.cornerWeight = 0.70710677f;
    context.faceNormal = Vector3f(0.0f, 0.0f, 0.0f);
    return context;
}

// Colours and sizes are fetched once before the loop and the system is never stepped, so the timed
// part is only the vertex writing, repeated over the same particles.
void BM_ParticleBillboards_Renderer(benchmark::State& state)
{
    GameObject* gameObject = nullptr;
    ParticleSystem& system = MakeSystem(gameObject, kBillboards);
    // MakeSystem does not name a renderer, so this relies on one arriving along with the
    // ParticleSystem component.
    const ParticleSystemRenderer& renderer = *gameObject->QueryComponent<ParticleSystemRenderer>();
    const size_t count = system.GetParticleCount();
    dynamic_array<ColorRGBA32> colors(count, kMemTempAlloc);
    dynamic_array<float> sizes(count, kMemTempAlloc);
    system.GetRenderProperties(colors.data(), sizes.data(), nullptr, 0, count);
    std::vector<PlainParticleVertex> vertices(4 * count);
    const ParticleGeometryContext context = BillboardContext();
    for (auto _ : state)
    {
        renderer.WriteBillboards(context, system.GetParticles(), colors.data(), sizes.data(), nullptr, 0, count, vertices.data());
        benchmark::DoNotOptimize(vertices.data());
    }
    state.counters["billboards"] = double(count);
    DestroyGameObjectHierarchy(*gameObject);
}
BENCHMARK(BM_ParticleBillboards_Renderer)->Unit(benchmark::kMicrosecond);

// The same corners, normals, colours and texture corners from plain arrays.
void BM_ParticleBillboards_PlainLoop(benchmark::State& state)
{
    GameObject* gameObject = nullptr;
    ParticleSystem& system = MakeSystem(gameObject, kBillboards);
    const ParticleBuffer& particles = system.GetParticles();
    const size_t count = particles.Count();
    // Copied out of the system's buffer so that the timed loop reads plain vectors only.
    std::vector<Vector3f> position(particles.position.begin(), particles.position.end());
    std::vector<float> rotation(particles.rotation.begin(), particles.rotation.end()), sizes(count, 0.5f);
    std::vector<ColorRGBA32> colors(count, kYoung);
    std::vector<PlainParticleVertex> vertices(4 * count);
    const ParticleGeometryContext context = BillboardContext();
    for (auto _ : state)
    {
        PlainParticleVertex* v = vertices.data();
        for (size_t i = 0; i < count; ++i)
        {
            const Vector3f P = context.modelView.MultiplyPoint3(position[i]);
            float s = sizes[i];
            const float limit = context.sizeAdd + context.sizeMul * P.z;
            // A negative limit means no cap rather than a size of zero.
            if (limit >= 0.0f && limit < s)
                s = limit;
            const float h = s * 0.5f;
            const float st = std::sin(rotation[i]), ct = std::cos(rotation[i]);
            // Corner directions already turned by the particle's rotation; a positive angle turns
            // clockwise. At rotation 0 they are (-1, 1) and (1, 1), so size 0.5 gives h = 0.25 and
            // corners at plus and minus 0.25, ordered top left, top right, bottom right, bottom
            // left. The texture corners below follow that order.
            const Vector3f d0(st - ct, st + ct, 0.0f), d1(st + ct, ct - st, 0.0f);
            const Vector3f corner[4] = {P + d0 * h, P + d1 * h, P - d0 * h, P - d1 * h};
            const Vector3f dirs[4] = {d0, d1, -d0, -d1};
            const float us[4] = {0.0f, 1.0f, 1.0f, 0.0f}, vs[4] = {1.0f, 1.0f, 0.0f, 0.0f};
            // `v` runs on from one particle to the next, four vertices each, and goes back to the
            // start of the array at every iteration.
            for (int k = 0; k < 4; ++k, ++v)
            {
                v->position = corner[k];
                v->normal = context.faceNormal + context.viewInverse.MultiplyVector3(dirs[k]) * context.cornerWeight;
                v->color = colors[i];
                v->u = v->nextU = us[k];
                v->v = v->nextV = vs[k];
                v->blend = 0.0f;
                v->unused = 0.0f;
            }
        }
        benchmark::DoNotOptimize(vertices.data());
    }
    state.counters["billboards"] = double(count);
    DestroyGameObjectHierarchy(*gameObject);
}
BENCHMARK(BM_ParticleBillboards_PlainLoop)->Unit(benchmark::kMicrosecond);
} // namespace
