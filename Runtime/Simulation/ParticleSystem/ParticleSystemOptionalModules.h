#pragma once

#include <cstdint>

#include "Runtime/Objects/BaseClasses/PPtr.h"
#include "Core/Containers/HashedCellGrid.h"
#include "Core/Serialize/FieldList.h"
#include "Core/Misc/Hook.h"
#include "Runtime/Device/Lighting/RenderTypesSerialize.h"
#include "Core/Math/Matrix4x4.h"
#include "Core/Math/Vector2.h"
#include "Core/Math/Vector3.h"
#include "Runtime/Simulation/ParticleSystem/ParticleSystemModules.h"

class ParticleSystem;
class Transform;

// The modules a system may switch on, each off by default. The per-step ones
// change velocities and spins in the simulation; the render ones change only
// what is drawn (colours, sizes, sheet frames), never the stored particle.

// The keys of the optional modules' per-particle random values.
enum ParticleModuleRandomKey : uint32_t
{
    kParticleKeyColor = 1494990940u,
    kParticleKeyColorBySpeed = 1089181156u,
    kParticleKeySize = 2368504881u,
    kParticleKeySizeBySpeed = 4085612399u,
    kParticleKeyRotationBySpeed = 3737431713u,
    kParticleKeyUVFrame = 326370691u,
    kParticleKeyUVRow = 2941263940u,
    kParticleKeyVelocity = 3774601268u,
    kParticleKeyForce = 306581307u,
    kParticleKeyClampVelocity = 322376503u,
};

// Outputs 1, 2 and 3 of the generator seeded with seed + key.
void ParticleRandom01x3(uint32_t seed, uint32_t key, float& r1, float& r2, float& r3);

// How a module evaluates its curves, chosen once per range: constants, the
// two-cubic forms with or without the random blend, or the curves.
enum class ParticleCurveForm
{
    Constant,
    PolyRandom,
    PolyMax,
    Curve,
};
ParticleCurveForm ChooseParticleCurveForm(const MinMaxCurve* const* curves, int count);
float EvaluateParticleCurve(ParticleCurveForm form, const MinMaxCurve& curve, float t, float r);

// Whether a module's values need converting into the simulation space, and
// the matrix that does it (rotation only).
bool GetParticleModuleSpace(const ParticleSystemSettings& settings, const ParticleSystemRuntimeState& state, bool moduleInWorld,
                            Matrix4x4f& toSimulation);

// Size over the particle's life, drawn only.
class SizeModule : public ParticleSystemModule
{
public:
    SizeModule() : ParticleSystemModule(false) {}
    static const char* GetTypeString() { return "SizeModule"; }
#define VELKO_PARTICLE_SIZE_FIELDS(X)                                                                                                      \
    X(MinMaxCurve, curve, {}, "curve")
    VELKO_PARTICLE_SIZE_FIELDS(VELKO_FIELD_DECLARE)
    void Update(const ParticleBuffer& buffer, float* sizes, size_t first, size_t end) const;
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        ParticleSystemModule::Transfer(transfer);
        VELKO_PARTICLE_SIZE_FIELDS(VELKO_FIELD_TRANSFER)
    }
};

// Size over the particle's speed mapped from `range`, drawn only.
class SizeBySpeedModule : public ParticleSystemModule
{
public:
    SizeBySpeedModule() : ParticleSystemModule(false) {}
    static const char* GetTypeString() { return "SizeBySpeedModule"; }
#define VELKO_PARTICLE_SIZE_BY_SPEED_FIELDS(X)                                                                                             \
    X(MinMaxCurve, curve, {}, "curve")                                                                                                     \
    X(Vector2f, range, Vector2f(0.0f, 1.0f), "range", FieldFlags(kCompoundValueMetaFlag))
    VELKO_PARTICLE_SIZE_BY_SPEED_FIELDS(VELKO_FIELD_DECLARE)
    void Update(const ParticleBuffer& buffer, float* sizes, size_t first, size_t end) const;
    void CheckConsistency();
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        ParticleSystemModule::Transfer(transfer);
        VELKO_PARTICLE_SIZE_BY_SPEED_FIELDS(VELKO_FIELD_TRANSFER)
    }
};

// Angular speed over the particle's life, in radians a second.
class RotationModule : public ParticleSystemModule
{
public:
    RotationModule() : ParticleSystemModule(false) {}
    static const char* GetTypeString() { return "RotationModule"; }
#define VELKO_PARTICLE_ROTATION_FIELDS(X)                                                                                                  \
    X(MinMaxCurve, curve, {}, "curve")
    VELKO_PARTICLE_ROTATION_FIELDS(VELKO_FIELD_DECLARE)
    void Update(ParticleBuffer& buffer, size_t first, size_t end) const;
    // The rotation since birth in closed form.
    void UpdateProcedural(ParticleBuffer& buffer) const;
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        ParticleSystemModule::Transfer(transfer);
        VELKO_PARTICLE_ROTATION_FIELDS(VELKO_FIELD_TRANSFER)
    }
};

// Angular speed over the particle's speed mapped from `range`.
class RotationBySpeedModule : public ParticleSystemModule
{
public:
    RotationBySpeedModule() : ParticleSystemModule(false) {}
    static const char* GetTypeString() { return "RotationBySpeedModule"; }
#define VELKO_PARTICLE_ROTATION_BY_SPEED_FIELDS(X)                                                                                         \
    X(MinMaxCurve, curve, {}, "curve")                                                                                                     \
    X(Vector2f, range, Vector2f(0.0f, 1.0f), "range", FieldFlags(kCompoundValueMetaFlag))
    VELKO_PARTICLE_ROTATION_BY_SPEED_FIELDS(VELKO_FIELD_DECLARE)
    void Update(ParticleBuffer& buffer, size_t first, size_t end) const;
    void CheckConsistency();
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        ParticleSystemModule::Transfer(transfer);
        VELKO_PARTICLE_ROTATION_BY_SPEED_FIELDS(VELKO_FIELD_TRANSFER)
    }
};

// Colour over the particle's life, multiplied into the drawn colour.
class ColorModule : public ParticleSystemModule
{
public:
    ColorModule() : ParticleSystemModule(false) {}
    static const char* GetTypeString() { return "ColorModule"; }
#define VELKO_PARTICLE_COLOR_FIELDS(X)                                                                                                     \
    X(MinMaxGradient, gradient, {}, "gradient")
    VELKO_PARTICLE_COLOR_FIELDS(VELKO_FIELD_DECLARE)
    void Update(const ParticleBuffer& buffer, ColorRGBA32* colors, size_t first, size_t end) const;
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        ParticleSystemModule::Transfer(transfer);
        VELKO_PARTICLE_COLOR_FIELDS(VELKO_FIELD_TRANSFER)
    }
};

// Colour over the particle's speed mapped from `range`.
class ColorBySpeedModule : public ParticleSystemModule
{
public:
    ColorBySpeedModule() : ParticleSystemModule(false) {}
    static const char* GetTypeString() { return "ColorBySpeedModule"; }
#define VELKO_PARTICLE_COLOR_BY_SPEED_FIELDS(X)                                                                                            \
    X(MinMaxGradient, gradient, {}, "gradient")                                                                                            \
    X(Vector2f, range, Vector2f(0.0f, 1.0f), "range", FieldFlags(kCompoundValueMetaFlag))
    VELKO_PARTICLE_COLOR_BY_SPEED_FIELDS(VELKO_FIELD_DECLARE)
    void Update(const ParticleBuffer& buffer, ColorRGBA32* colors, size_t first, size_t end) const;
    void CheckConsistency();
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        ParticleSystemModule::Transfer(transfer);
        VELKO_PARTICLE_COLOR_BY_SPEED_FIELDS(VELKO_FIELD_TRANSFER)
    }
};

// The frames of a texture sheet over the particle's life: one sheet position
// in [0, 1) per particle, which the geometry turns into a cell.
class UVModule : public ParticleSystemModule
{
public:
    static constexpr int32_t kMaxSheetTiles = 32767;
    enum
    {
        kWholeSheet = 0,
        kSingleRow = 1
    };
    UVModule() : ParticleSystemModule(false) {}
    static const char* GetTypeString() { return "UVModule"; }
#define VELKO_PARTICLE_UV_FIELDS(X)                                                                                                        \
    X(MinMaxCurve, frameOverTime, {}, "frameOverTime")                                                                                     \
    X(int32_t, tilesX, 1, "tilesX")                                                                                                        \
    X(int32_t, tilesY, 1, "tilesY")                                                                                                        \
    X(int32_t, animationType, kWholeSheet, "animationType", FieldClamp(0, 1))                                                              \
    X(int32_t, rowIndex, 0, "rowIndex")                                                                                                    \
    X(float, cycles, 1.0f, "cycles")                                                                                                       \
    X(bool, randomRow, true, "randomRow", FieldAlign())
    VELKO_PARTICLE_UV_FIELDS(VELKO_FIELD_DECLARE)
    void Update(const ParticleBuffer& buffer, float* frames, size_t first, size_t end) const;
    void GetNumTiles(int& x, int& y) const
    {
        x = tilesX;
        y = tilesY;
    }
    void CheckConsistency();
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        ParticleSystemModule::Transfer(transfer);
        VELKO_PARTICLE_UV_FIELDS(VELKO_FIELD_TRANSFER)
    }
};

// A velocity over the particle's life added for the step only (animated
// velocity), so it never accumulates.
class VelocityModule : public ParticleSystemModule
{
public:
    VelocityModule() : ParticleSystemModule(false) {}
    static const char* GetTypeString() { return "VelocityModule"; }
#define VELKO_PARTICLE_VELOCITY_FIELDS(X)                                                                                                  \
    X(MinMaxCurve, x, {}, "x")                                                                                                             \
    X(MinMaxCurve, y, {}, "y")                                                                                                             \
    X(MinMaxCurve, z, {}, "z")                                                                                                             \
    X(bool, inWorldSpace, false, "inWorldSpace", FieldAlign())
    VELKO_PARTICLE_VELOCITY_FIELDS(VELKO_FIELD_DECLARE)
    void Update(const ParticleSystemSettings& settings, const ParticleSystemRuntimeState& state, ParticleBuffer& buffer, size_t first,
                size_t end) const;
    void UpdateProcedural(const ParticleSystemSettings& settings, const ParticleSystemRuntimeState& state, ParticleBuffer& buffer) const;
    // The displacements the module can cause over `lifetime`.
    void GetVelocityBounds(const Matrix4x4f& emitterMatrix, float lifetime, Vector3f& lo, Vector3f& hi) const;
    bool FitsPolyCurve8() const { return x.FitsPolyCurve8() && y.FitsPolyCurve8() && z.FitsPolyCurve8(); }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        ParticleSystemModule::Transfer(transfer);
        VELKO_PARTICLE_VELOCITY_FIELDS(VELKO_FIELD_TRANSFER)
    }
};

// An acceleration over the particle's life.
class ForceModule : public ParticleSystemModule
{
public:
    ForceModule();
    static const char* GetTypeString() { return "ForceModule"; }
#define VELKO_PARTICLE_FORCE_FIELDS(X)                                                                                                     \
    X(MinMaxCurve, x, {}, "x")                                                                                                             \
    X(MinMaxCurve, y, {}, "y")                                                                                                             \
    X(MinMaxCurve, z, {}, "z")                                                                                                             \
    X(bool, inWorldSpace, false, "inWorldSpace")                                                                                           \
    X(bool, randomizePerFrame, false, "randomizePerFrame", FieldAlign())
    VELKO_PARTICLE_FORCE_FIELDS(VELKO_FIELD_DECLARE)
    ParticleRandom random;
    void Update(const ParticleSystemSettings& settings, const ParticleSystemRuntimeState& state, ParticleBuffer& buffer, size_t first,
                size_t end, float dt);
    void ApplyProcedural(const ParticleSystemSettings& settings, const ParticleSystemRuntimeState& state, ParticleBuffer& buffer) const;
    void GetBounds(float lifetime, const Matrix4x4f& localToWorld, Vector3f& lo, Vector3f& hi) const;
    bool FitsPolyCurve8() const { return x.FitsPolyCurve8() && y.FitsPolyCurve8() && z.FitsPolyCurve8(); }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        ParticleSystemModule::Transfer(transfer);
        VELKO_PARTICLE_FORCE_FIELDS(VELKO_FIELD_TRANSFER)
    }
};

// The pull of one wind zone, gathered once a frame.
struct ParticleWindForce
{
    Vector3f position;
    Vector3f direction;
    int32_t mode = 0; // 0 directional, 1 spherical
    float radius = 0.0f;
    float strength = 0.0f;
};

// A wind zone of the scene as the particles read it.
struct ParticleWindZone
{
    Vector3f position;
    // The zone transform's third axis column, scale included.
    Vector3f direction;
    int32_t mode = 0;
    float radius = 0.0f;
    // "m_WindMain", "m_WindPulseMagnitude" and "m_WindPulseFrequency".
    float windMain = 0.0f;
    float windPulseMagnitude = 0.0f;
    float windPulseFrequency = 0.0f;
};
// The zone's pulsing strength `timeSinceLevelLoad` seconds into the level.
float ComputeParticleWindStrength(const ParticleWindZone& zone, float timeSinceLevelLoad);

// Where the scene's active wind zones come from: the wind module fills it.
// Empty, the module finds no wind.
extern Hook<void(dynamic_array<ParticleWindZone>& out)> g_ParticleWindZoneSource;

// The scene's wind zones pushing particles.
class ExternalForcesModule : public ParticleSystemModule
{
public:
    ExternalForcesModule() : ParticleSystemModule(false) {}
    static const char* GetTypeString() { return "ExternalForcesModule"; }
#define VELKO_PARTICLE_EXTERNAL_FORCES_FIELDS(X)                                                                                           \
    X(float, multiplier, 1.0f, "multiplier")
    VELKO_PARTICLE_EXTERNAL_FORCES_FIELDS(VELKO_FIELD_DECLARE)
    void GatherWindZones(ParticleSystemRuntimeState& state) const;
    static void ReleaseWindZones(ParticleSystemRuntimeState& state);
    void Update(const ParticleSystemSettings& settings, const ParticleSystemRuntimeState& state, ParticleBuffer& buffer, size_t first,
                size_t end, float dt) const;
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        ParticleSystemModule::Transfer(transfer);
        VELKO_PARTICLE_EXTERNAL_FORCES_FIELDS(VELKO_FIELD_TRANSFER)
    }
};

// A speed limit per axis or on the whole, reached through damping.
class ClampVelocityModule : public ParticleSystemModule
{
public:
    ClampVelocityModule() : ParticleSystemModule(false) {}
    static const char* GetTypeString() { return "ClampVelocityModule"; }
#define VELKO_PARTICLE_CLAMP_VELOCITY_FIELDS(X)                                                                                            \
    X(MinMaxCurve, x, {}, "x")                                                                                                             \
    X(MinMaxCurve, y, {}, "y")                                                                                                             \
    X(MinMaxCurve, z, {}, "z")                                                                                                             \
    X(MinMaxCurve, magnitude, {}, "magnitude")                                                                                             \
    X(bool, separateAxis, false, "separateAxis")                                                                                           \
    X(bool, inWorldSpace, false, "inWorldSpace", FieldAlign())                                                                             \
    X(float, dampen, 1.0f, "dampen", FieldClamp(0.0f, 1.0f))
    VELKO_PARTICLE_CLAMP_VELOCITY_FIELDS(VELKO_FIELD_DECLARE)
    void Update(const ParticleSystemSettings& settings, const ParticleSystemRuntimeState& state, ParticleBuffer& buffer, size_t first,
                size_t end) const;
    void CheckConsistency();
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        ParticleSystemModule::Transfer(transfer);
        VELKO_PARTICLE_CLAMP_VELOCITY_FIELDS(VELKO_FIELD_TRANSFER)
    }
};

// A plane n·p + d = 0 in the simulation space.
struct ParticleCollisionPlane
{
    Vector3f normal;
    float d = 0.0f;
};

// Planes or the physics world the particles bounce off, slide along or die on.
// Planes the world collision found, by voxel cell and travel direction, so
// that most particles of the lower qualities need no query. Entries are only
// added or overwritten.
class ParticleCollisionCache
{
public:
    struct Entry
    {
        Vector3f normal;
        float d = 0.0f;
        int32_t colliderId = 0;
        int32_t bodyId = 0;
    };
    // Cells are `voxelSize` wide and four times as tall.
    static uint64_t Key(const Vector3f& position, const Vector3f& direction, float voxelSize);
    bool Find(const Vector3f& position, const Vector3f& direction, float voxelSize, Entry& out) const;
    void InsertOrAssign(const Vector3f& position, const Vector3f& direction, float voxelSize, const Entry& entry);
    size_t Size() const { return m_Grid.GetSize(); }

private:
    // Payload: the plane's normal and distance; values: collider and body.
    CellGrid m_Grid;
};

class CollisionModule : public ParticleSystemModule
{
public:
    enum
    {
        kPlanes = 0,
        kWorld = 1,
        kMaxPlanes = 6
    };
    CollisionModule() : ParticleSystemModule(false) {}
    static const char* GetTypeString() { return "CollisionModule"; }
    typedef PPtr<Transform> PlaneSlots[kMaxPlanes];
#define VELKO_PARTICLE_COLLISION_FIELDS(X)                                                                                                 \
    X(int32_t, type, kPlanes, "type")                                                                                                      \
    X(PlaneSlots, planes, {}, "plane", FieldElements(""))                                                                                  \
    X(float, dampen, 0.0f, "dampen", FieldClamp(0.0f, 1.0f))                                                                               \
    X(float, bounce, 1.0f, "bounce", FieldClamp(0.0f, 2.0f))                                                                               \
    X(float, energyLossOnCollision, 0.0f, "energyLossOnCollision", FieldClamp(0.0f, 1.0f))                                                 \
    X(float, minKillSpeed, 0.0f, "minKillSpeed")                                                                                           \
    X(float, particleRadius, 0.01f, "particleRadius", FieldAlign())                                                                        \
    X(BitField, collidesWith, {}, "collidesWith")                                                                                          \
    X(int32_t, quality, 0, "quality", FieldAlign())                                                                                        \
    X(float, voxelSize, 0.5f, "voxelSize")                                                                                                 \
    X(bool, collisionMessages, false, "collisionMessages", FieldAlign())
    VELKO_PARTICLE_COLLISION_FIELDS(VELKO_FIELD_DECLARE)
    // The lower qualities' plane cache, kept while the module lives.
    mutable ParticleCollisionCache cache;
    void CheckConsistency();
    // The frame's planes from the plane transforms, in slot order.
    void PreparePlanes(const ParticleSystemSettings& settings, ParticleSystemRuntimeState& state) const;
    static void ReleasePlanes(ParticleSystemRuntimeState& state);
    // Particles [first, count) that hit a plane or a collider in the step
    // are moved out, bounced, slowed, aged or killed.
    void Update(const ParticleSystemSettings& settings, ParticleSystemRuntimeState& state, ParticleBuffer& buffer, size_t first,
                float dt) const;
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        ParticleSystemModule::Transfer(transfer);
        VELKO_PARTICLE_COLLISION_FIELDS(VELKO_FIELD_TRANSFER)
    }
};

// The other systems that emit from this one's births, collisions and deaths.
class SubModule : public ParticleSystemModule
{
public:
    enum
    {
        kBirth = 0,
        kCollision = 1,
        kDeath = 2,
        kSlotsPerKind = 2
    };
    SubModule() : ParticleSystemModule(false) {}
    static const char* GetTypeString() { return "SubModule"; }
    PPtr<ParticleSystem> subEmitters[3][kSlotsPerKind];
    // The live children of a kind, in slot order; answers their count.
    int GetSubEmitters(int kind, ParticleSystem* out[kSlotsPerKind]) const;
    int GetSubEmitterCount(int kind) const;
    int GetBirthSubEmitters(ParticleSystem* out[kSlotsPerKind]) const { return GetSubEmitters(kBirth, out); }
    int GetCollisionSubEmitters(ParticleSystem* out[kSlotsPerKind]) const { return GetSubEmitters(kCollision, out); }
    int GetDeathSubEmitters(ParticleSystem* out[kSlotsPerKind]) const { return GetSubEmitters(kDeath, out); }
    // Birth children, then collision, then death ones, without gaps.
    int GetAllSubEmitters(ParticleSystem* out[3 * kSlotsPerKind]) const;
    // Particles [first, end) whose age in the step lies in a birth child's
    // emission window feed that child.
    void Update(const ParticleSystemSettings& settings, ParticleSystemRuntimeState& state, ParticleBuffer& buffer, size_t first, size_t end,
                float dt) const;
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        ParticleSystemModule::Transfer(transfer);
        transfer.Transfer(subEmitters[kBirth][0], "subEmitterBirth");
        transfer.Transfer(subEmitters[kBirth][1], "subEmitterBirth1");
        transfer.Transfer(subEmitters[kCollision][0], "subEmitterCollision");
        transfer.Transfer(subEmitters[kCollision][1], "subEmitterCollision1");
        transfer.Transfer(subEmitters[kDeath][0], "subEmitterDeath");
        transfer.Transfer(subEmitters[kDeath][1], "subEmitterDeath1");
    }
};
