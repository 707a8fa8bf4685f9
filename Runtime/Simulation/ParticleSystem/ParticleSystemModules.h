#pragma once

#include <cstdint>

#include "Runtime/Objects/BaseClasses/PPtr.h"
#include "Core/Containers/dynamic_array.h"
#include "Core/Math/Matrix4x4.h"
#include "Core/Math/Vector3.h"
#include "Core/Serialize/FieldList.h"
#include "Runtime/Simulation/ParticleSystem/MinMaxCurve.h"

class Mesh;
class ParticleBuffer;
struct ParticleSystemSettings;
struct ParticleSystemRuntimeState;

// The engine's xorshift128 generator (shifts 11, 8 and 19).
struct ParticleRandom
{
    uint32_t x = 0, y = 1, z = 1812433254u, w = 1900727103u;

    void Seed(uint32_t s);
    uint32_t NextRandom();
    // In [0, 1], both ends possible.
    float Random01();
    // a·r + b·(1 − r).
    float Range(float a, float b);
};
// The float of the low 23 bits of a word.
float ParticleRandomFloatOf(uint32_t word);
// The seed of a system whose "randomSeed" is 0: a process-wide counter.
uint32_t NextAutomaticParticleSeed();
// A particle's own random value for a property: the first draw of the
// generator seeded with seed + key, so it is the same in every step.
inline float ParticleRandom01(uint32_t seed, uint32_t key)
{
    const uint32_t x = seed + key;
    const uint32_t w = x * 1790253981u + 1900727103u;
    const uint32_t t = x ^ (x << 11);
    return float((w ^ (w >> 19) ^ t ^ (t >> 8)) & 0x7FFFFFu) * 1.1920930e-7f;
}
// The keys of the per-particle random values.
enum ParticleRandomKey : uint32_t
{
    kParticleKeyStartSpeed = 2527743459u,
    kParticleKeyRotation = 1793934638u,
};

// The base of every particle module: whether it runs.
class ParticleSystemModule
{
public:
    explicit ParticleSystemModule(bool on) : enabled(on) {}
    virtual ~ParticleSystemModule() = default;

    bool GetEnabled() const { return enabled; }
    void SetEnabled(bool on) { enabled = on; }

    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(enabled, "enabled");
        transfer.Align();
    }

    bool enabled;
};

// One step's emission as the analytic mode records it: when, how long
// ago, and how its continuous particles spread over the step.
struct EmissionRecord
{
    float cycleTime = 0.0f;
    float age = 0.0f;
    float remainder = 0.0f;
    float gap = 0.0f;
    int32_t count = 0;
    uint64_t continuous = 0;
};

// The start values of every new particle, gravity in every step and the
// particle cap; owns the system's random generator.
class InitialModule : public ParticleSystemModule
{
public:
    InitialModule();

    static const char* GetTypeString() { return "InitialModule"; }

#define VELKO_PARTICLE_INITIAL_FIELDS(X)                                                                                                   \
    X(MinMaxCurve, startLifetime, {}, "startLifetime")                                                                                     \
    X(MinMaxCurve, startSpeed, {}, "startSpeed")                                                                                           \
    X(MinMaxGradient, startColor, {}, "startColor")                                                                                        \
    X(MinMaxCurve, startSize, {}, "startSize")                                                                                             \
    X(MinMaxCurve, startRotation, {}, "startRotation")                                                                                     \
    X(float, gravityModifier, 0.0f, "gravityModifier")                                                                                     \
    X(float, inheritVelocity, 0.0f, "inheritVelocity")                                                                                     \
    X(int32_t, maxNumParticles, 1000, "maxNumParticles")
    VELKO_PARTICLE_INITIAL_FIELDS(VELKO_FIELD_DECLARE)
    ParticleRandom random;

    void Reseed(const ParticleSystemSettings& settings);
    // Start values of particles [first, count) at the cycle time.
    void Start(const ParticleSystemSettings& settings, ParticleBuffer& buffer, const Matrix4x4f& emitterMatrix, size_t first, float cycleTime);
    // The still living particles of one recorded emission, appended with
    // the lifetime they have left.
    void StartRecorded(const ParticleSystemSettings& settings, ParticleBuffer& buffer, const Matrix4x4f& emitterMatrix,
                       const EmissionRecord& record);
    // Gravity for the step; animated velocity cleared.
    void Update(const ParticleSystemSettings& settings, const ParticleSystemRuntimeState& state, ParticleBuffer& buffer, size_t first,
                size_t end, float step) const;
    // In simulation space.
    Vector3f GetGravity(const ParticleSystemSettings& settings, const ParticleSystemRuntimeState& state) const;
    void CheckConsistency();

    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        // Always on: written as on, and a record without it reads as on.
        enabled = true;
        ParticleSystemModule::Transfer(transfer);
        VELKO_PARTICLE_INITIAL_FIELDS(VELKO_FIELD_TRANSFER)
        enabled = true;
    }
};

// A vertex of the shape's emission mesh, copied out of the mesh.
struct ShapeMeshVertex
{
    Vector3f position;
    Vector3f normal;
    ColorRGBA32 color;
};

struct ShapeMeshTriangle
{
    float area;
    uint16_t index[3];
};

// Where a new particle starts and which way it leaves.
class ShapeModule : public ParticleSystemModule
{
public:
    enum Type
    {
        kSphere = 0,
        kSphereShell = 1,
        kHemisphere = 2,
        kHemisphereShell = 3,
        kCone = 4,
        kBox = 5,
        kMesh = 6,
        kConeShell = 7,
        kConeVolume = 8,
        kConeVolumeShell = 9,
        kCircle = 10,
        kCircleEdge = 11,
        kSingleSidedEdge = 12,
    };

    ShapeModule();

    static const char* GetTypeString() { return "ShapeModule"; }

#define VELKO_PARTICLE_SHAPE_FIELDS(X)                                                                                                     \
    X(int32_t, type, kCone, "type")                                                                                                        \
    X(float, radius, 1.0f, "radius")                                                                                                       \
    X(float, angle, 25.0f, "angle")                                                                                                        \
    X(float, length, 5.0f, "length")                                                                                                       \
    X(float, boxX, 1.0f, "boxX")                                                                                                           \
    X(float, boxY, 1.0f, "boxY")                                                                                                           \
    X(float, boxZ, 1.0f, "boxZ")                                                                                                           \
    X(float, arc, 360.0f, "arc")                                                                                                           \
    X(int32_t, placementMode, 0, "placementMode")                                                                                          \
    X(PPtr<Mesh>, m_Mesh, PPtr<Mesh>(), "m_Mesh")                                                                                          \
    X(bool, randomDirection, false, "randomDirection", FieldAlign())
    VELKO_PARTICLE_SHAPE_FIELDS(VELKO_FIELD_DECLARE)
    ParticleRandom random;
    // The emission mesh as placement reads it: null when it cannot be used;
    // its vertices and its triangles, largest first.
    const Mesh* mesh = nullptr;
    dynamic_array<ShapeMeshVertex> vertices{kMemParticles};
    dynamic_array<ShapeMeshTriangle> triangles{kMemParticles};
    float totalArea = 0.0f;
    Vector3f meshMin = Vector3f::zero, meshMax = Vector3f::zero;

    // Seeds the generator from "randomSeed" (the next automatic seed for 0).
    void ResetSeed(const ParticleSystemSettings& settings);
    // Copies the stored mesh's vertices and triangles; a mesh of lines or
    // points is not used.
    void RebuildMeshCaches();
    // The mesh went away: nothing more is placed on it until a rebuild.
    void ClearMesh() { mesh = nullptr; }
    // Shapes particles [first, count): position offset and direction, the
    // speed each had kept.
    void ApplyToNewParticles(const Matrix4x4f& emitterMatrix, const ParticleSystemRuntimeState& state, ParticleBuffer& buffer, size_t first);
    void CheckConsistency();
    // A box around every place a particle can reach from the shape when it
    // travels between a and b along the shape's directions (a, b: the
    // longest life times the smallest and largest start speed).
    void GetBounds(const Vector3f& scale, float a, float b, Vector3f& lo, Vector3f& hi) const;

    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(2);
        ParticleSystemModule::Transfer(transfer);
        VELKO_PARTICLE_SHAPE_FIELDS(VELKO_FIELD_TRANSFER)
        // Cones of the first version always left in a random direction.
        if constexpr (TransferFunction::IsReading())
            if (transfer.IsOldVersion(1) && type == kCone)
                randomDirection = true;
    }

private:
    // A shape-space position and direction for one particle.
    void Draw(Vector3f& p, Vector3f& d);
    // A place on the mesh: its position, normal and colour.
    void DrawOnMesh(Vector3f& p, Vector3f& d, ColorRGBA32& color);
};

// The emission state a step's count carries on.
struct EmissionState
{
    float interval = 0.0f;
    float remainder = 0.0f;
};

// How many particles a step emits: a rate over time or distance, plus up to
// four bursts at fixed cycle times.
class EmissionModule : public ParticleSystemModule
{
public:
    enum
    {
        kEmitOverTime = 0,
        kEmitOverDistance = 1,
        kMaxBursts = 4
    };

    EmissionModule();

    static const char* GetTypeString() { return "EmissionModule"; }

    typedef uint16_t BurstCounts[kMaxBursts];
    typedef float BurstTimes[kMaxBursts];
#define VELKO_PARTICLE_EMISSION_FIELDS(X)                                                                                                  \
    X(int32_t, m_Type, kEmitOverTime, "m_Type")                                                                                            \
    X(MinMaxCurve, rate, {}, "rate")                                                                                                       \
    X(BurstCounts, burstCount, VELKO_FIELD_BRACED(30, 30, 30, 30), "cnt", FieldElements(""))                                               \
    X(BurstTimes, burstTime, VELKO_FIELD_BRACED(0, 0, 0, 0), "time", FieldElements(""))                                                    \
    X(uint8_t, m_BurstCount, 0, "m_BurstCount", FieldAlign())
    VELKO_PARTICLE_EMISSION_FIELDS(VELKO_FIELD_DECLARE)

    struct Counts
    {
        uint32_t continuous = 0;
        uint32_t total = 0;
    };
    // The step from cycle time p to t (t < p: the cycle restarted) of
    // length dt in a cycle of `duration`.
    Counts ComputeEmissionCount(EmissionState& state, const Vector3f& emitterVelocity, float p, float t, float dt, float duration) const;
    void CheckConsistency();

    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        ParticleSystemModule::Transfer(transfer);
        VELKO_PARTICLE_EMISSION_FIELDS(VELKO_FIELD_TRANSFER)
    }
};
