#pragma once

#include <cstdint>

#include "Runtime/Objects/BaseClasses/PPtr.h"
#include "Core/Containers/HashedCellGrid.h"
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
    MinMaxCurve curve;
    void Update(const ParticleBuffer& buffer, float* sizes, size_t first, size_t end) const;
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        ParticleSystemModule::Transfer(transfer);
        transfer.Transfer(curve, "curve");
    }
};

// Size over the particle's speed mapped from `range`, drawn only.
class SizeBySpeedModule : public ParticleSystemModule
{
public:
    SizeBySpeedModule() : ParticleSystemModule(false) {}
    static const char* GetTypeString() { return "SizeBySpeedModule"; }
    MinMaxCurve curve;
    Vector2f range{0.0f, 1.0f};
    void Update(const ParticleBuffer& buffer, float* sizes, size_t first, size_t end) const;
    void CheckConsistency();
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        ParticleSystemModule::Transfer(transfer);
        transfer.Transfer(curve, "curve");
        transfer.Transfer(range, "range", kCompoundValueMetaFlag);
    }
};

// Angular speed over the particle's life, in radians a second.
class RotationModule : public ParticleSystemModule
{
public:
    RotationModule() : ParticleSystemModule(false) {}
    static const char* GetTypeString() { return "RotationModule"; }
    MinMaxCurve curve;
    void Update(ParticleBuffer& buffer, size_t first, size_t end) const;
    // The rotation since birth in closed form.
    void UpdateProcedural(ParticleBuffer& buffer) const;
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        ParticleSystemModule::Transfer(transfer);
        transfer.Transfer(curve, "curve");
    }
};

// Angular speed over the particle's speed mapped from `range`.
class RotationBySpeedModule : public ParticleSystemModule
{
public:
    RotationBySpeedModule() : ParticleSystemModule(false) {}
    static const char* GetTypeString() { return "RotationBySpeedModule"; }
    MinMaxCurve curve;
    Vector2f range{0.0f, 1.0f};
    void Update(ParticleBuffer& buffer, size_t first, size_t end) const;
    void CheckConsistency();
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        ParticleSystemModule::Transfer(transfer);
        transfer.Transfer(curve, "curve");
        transfer.Transfer(range, "range", kCompoundValueMetaFlag);
    }
};

// Colour over the particle's life, multiplied into the drawn colour.
class ColorModule : public ParticleSystemModule
{
public:
    ColorModule() : ParticleSystemModule(false) {}
    static const char* GetTypeString() { return "ColorModule"; }
    MinMaxGradient gradient;
    void Update(const ParticleBuffer& buffer, ColorRGBA32* colors, size_t first, size_t end) const;
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        ParticleSystemModule::Transfer(transfer);
        transfer.Transfer(gradient, "gradient");
    }
};

// Colour over the particle's speed mapped from `range`.
class ColorBySpeedModule : public ParticleSystemModule
{
public:
    ColorBySpeedModule() : ParticleSystemModule(false) {}
    static const char* GetTypeString() { return "ColorBySpeedModule"; }
    MinMaxGradient gradient;
    Vector2f range{0.0f, 1.0f};
    void Update(const ParticleBuffer& buffer, ColorRGBA32* colors, size_t first, size_t end) const;
    void CheckConsistency();
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        ParticleSystemModule::Transfer(transfer);
        transfer.Transfer(gradient, "gradient");
        transfer.Transfer(range, "range", kCompoundValueMetaFlag);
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
    MinMaxCurve frameOverTime;
    int32_t tilesX = 1;
    int32_t tilesY = 1;
    int32_t animationType = kWholeSheet;
    int32_t rowIndex = 0;
    float cycles = 1.0f;
    bool randomRow = true;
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
        transfer.Transfer(frameOverTime, "frameOverTime");
        transfer.Transfer(tilesX, "tilesX");
        transfer.Transfer(tilesY, "tilesY");
        transfer.Transfer(animationType, "animationType");
        transfer.Transfer(rowIndex, "rowIndex");
        transfer.Transfer(cycles, "cycles");
        transfer.Transfer(randomRow, "randomRow");
        transfer.Align();
    }
};

// A velocity over the particle's life added for the step only (animated
// velocity), so it never accumulates.
class VelocityModule : public ParticleSystemModule
{
public:
    VelocityModule() : ParticleSystemModule(false) {}
    static const char* GetTypeString() { return "VelocityModule"; }
    MinMaxCurve x, y, z;
    bool inWorldSpace = false;
    void Update(const ParticleSystemSettings& settings, const ParticleSystemRuntimeState& state, ParticleBuffer& buffer, size_t first,
                size_t end) const;
    void UpdateProcedural(const ParticleSystemSettings& settings, const ParticleSystemRuntimeState& state, ParticleBuffer& buffer) const;
    // The displacements the module can cause over `lifetime`.
    void GetVelocityBounds(const Matrix4x4f& emitterMatrix, float lifetime, Vector3f& lo, Vector3f& hi) const;
    bool FitsPolyCurve8() const { return x.FitsPolyCurve8() && y.FitsPolyCurve8() && z.FitsPolyCurve8(); }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        ParticleSystemModule::Transfer(transfer);
        transfer.Transfer(x, "x");
        transfer.Transfer(y, "y");
        transfer.Transfer(z, "z");
        transfer.Transfer(inWorldSpace, "inWorldSpace");
        transfer.Align();
    }
};

// An acceleration over the particle's life.
class ForceModule : public ParticleSystemModule
{
public:
    ForceModule();
    static const char* GetTypeString() { return "ForceModule"; }
    MinMaxCurve x, y, z;
    bool inWorldSpace = false;
    bool randomizePerFrame = false;
    ParticleRandom random;
    void Update(const ParticleSystemSettings& settings, const ParticleSystemRuntimeState& state, ParticleBuffer& buffer, size_t first,
                size_t end, float dt);
    void ApplyProcedural(const ParticleSystemSettings& settings, const ParticleSystemRuntimeState& state, ParticleBuffer& buffer) const;
    void GetBounds(float lifetime, const Matrix4x4f& localToWorld, Vector3f& lo, Vector3f& hi) const;
    bool FitsPolyCurve8() const { return x.FitsPolyCurve8() && y.FitsPolyCurve8() && z.FitsPolyCurve8(); }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        ParticleSystemModule::Transfer(transfer);
        transfer.Transfer(x, "x");
        transfer.Transfer(y, "y");
        transfer.Transfer(z, "z");
        transfer.Transfer(inWorldSpace, "inWorldSpace");
        transfer.Transfer(randomizePerFrame, "randomizePerFrame");
        transfer.Align();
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
    float multiplier = 1.0f;
    void GatherWindZones(ParticleSystemRuntimeState& state) const;
    static void ReleaseWindZones(ParticleSystemRuntimeState& state);
    void Update(const ParticleSystemSettings& settings, const ParticleSystemRuntimeState& state, ParticleBuffer& buffer, size_t first,
                size_t end, float dt) const;
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        ParticleSystemModule::Transfer(transfer);
        transfer.Transfer(multiplier, "multiplier");
    }
};

// A speed limit per axis or on the whole, reached through damping.
class ClampVelocityModule : public ParticleSystemModule
{
public:
    ClampVelocityModule() : ParticleSystemModule(false) {}
    static const char* GetTypeString() { return "ClampVelocityModule"; }
    MinMaxCurve x, y, z, magnitude;
    bool inWorldSpace = false;
    bool separateAxis = false;
    float dampen = 1.0f;
    void Update(const ParticleSystemSettings& settings, const ParticleSystemRuntimeState& state, ParticleBuffer& buffer, size_t first,
                size_t end) const;
    void CheckConsistency();
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        ParticleSystemModule::Transfer(transfer);
        transfer.Transfer(x, "x");
        transfer.Transfer(y, "y");
        transfer.Transfer(z, "z");
        transfer.Transfer(magnitude, "magnitude");
        transfer.Transfer(separateAxis, "separateAxis");
        transfer.Transfer(inWorldSpace, "inWorldSpace");
        transfer.Align();
        transfer.Transfer(dampen, "dampen");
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
    int32_t type = kPlanes;
    PPtr<Transform> planes[kMaxPlanes];
    float dampen = 0.0f;
    float bounce = 1.0f;
    float energyLossOnCollision = 0.0f;
    float minKillSpeed = 0.0f;
    float particleRadius = 0.01f;
    BitField collidesWith;
    int32_t quality = 0;
    float voxelSize = 0.5f;
    bool collisionMessages = false;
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
        static const char* const kPlaneNames[kMaxPlanes] = {"plane0", "plane1", "plane2", "plane3", "plane4", "plane5"};
        ParticleSystemModule::Transfer(transfer);
        transfer.Transfer(type, "type");
        for (int i = 0; i < kMaxPlanes; ++i)
            transfer.Transfer(planes[i], kPlaneNames[i]);
        transfer.Transfer(dampen, "dampen");
        transfer.Transfer(bounce, "bounce");
        transfer.Transfer(energyLossOnCollision, "energyLossOnCollision");
        transfer.Transfer(minKillSpeed, "minKillSpeed");
        transfer.Transfer(particleRadius, "particleRadius");
        transfer.Align();
        transfer.Transfer(collidesWith, "collidesWith");
        transfer.Transfer(quality, "quality");
        transfer.Align();
        transfer.Transfer(voxelSize, "voxelSize");
        transfer.Transfer(collisionMessages, "collisionMessages");
        transfer.Align();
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
