#pragma once

#include <cstdint>

#include "Runtime/Objects/BaseClasses/Component.h"
#include "Runtime/Objects/BaseClasses/PPtr.h"
#include "Core/Containers/dynamic_array.h"
#include "Core/Math/Color.h"
#include "Core/Math/Matrix3x3.h"
#include "Core/Math/Random.h"
#include "Core/Math/Vector3.h"

class Mesh;

// One particle of the older, component-based effects: a plain record the
// emitter, animator, collider and renderer of one game object share.
struct LegacyParticle
{
    Vector3f position;
    Vector3f velocity;
    float size;
    float rotation;
    float rotationSpeed;
    float energy;
    float startEnergy;
    ColorRGBA32 color;
};

typedef dynamic_array<LegacyParticle> LegacyParticleArray;

// Refilled by the emitter every frame and handed to the other components.
struct LegacyParticleInfo
{
    Vector3f aabbMin;
    Vector3f aabbMax;
    float maxEmitterParticleSize = 0.0f;
    float maxParticleSize = 0.0f;
    float clampedMaxEnergy = 0.0f;
    bool useWorldSpace = false;
    bool hasEverEmitted = false;
    bool isEmitting = false;

    LegacyParticleInfo() { ResetBounds(); }
    void ResetBounds();
    void Encapsulate(const Vector3f& p);
};

// The most particles one emitter holds.
constexpr size_t kMaxLegacyParticles = 16250;

// The generators of the older effects, one per role, reseeded after every
// level load so that a level replays the same effects.
enum LegacyParticleGenerator
{
    kLegacyRandomAnimator = 0,
    kLegacyRandomEllipsoid,
    kLegacyRandomMesh,
    kLegacyRandomEmission,
    kLegacyRandomCount
};
RandomState& GetLegacyParticleRandom(LegacyParticleGenerator which);
void ReseedLegacyParticleRandoms();

// Emits the particles of an older effect and drives its animator, collider
// and renderer once a frame; where new particles start is the concrete
// emitter's.
class ParticleEmitter : public Component
{
    VELKO_DECLARE_OBJECT_CLASS(ParticleEmitter, Component)
    VELKO_DECLARE_OBJECT_SERIALIZE(ParticleEmitter)

public:
    ParticleEmitter(MemLabelIdentifier label, ObjectCreationMode mode);
    ~ParticleEmitter() override;

    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
    void Deactivate(DeactivateOperation operation) override;

    static void InitializeClass();
    static void CleanupClass();

    // Every listed emitter's frame, oldest first.
    static void UpdateAllEmitters();
    static void UpdateAllEmitters(float dt);
    void UpdateParticleSystem(float dt);
    void TimedEmit(float dt);
    void EmitParticles(uint32_t count, float inverseDt);
    void ResetEmitterPosition();
    void ClearParticles() { m_Particles.clear(); }
    void UpdateManagerState(bool active);
    bool IsListed() const { return m_Listed; }

    LegacyParticleArray& GetParticles() { return m_Particles; }
    const LegacyParticleArray& GetParticles() const { return m_Particles; }
    LegacyParticleInfo& GetInfo() { return m_Info; }
    const LegacyParticleInfo& GetInfo() const { return m_Info; }
    bool GetUseWorldSpace() const { return m_UseWorldSpace; }

    bool m_Enabled = true;
    bool m_Emit = true;
    float minSize = 0.1f, maxSize = 0.1f;
    float minEnergy = 3.0f, maxEnergy = 3.0f;
    float minEmission = 50.0f, maxEmission = 50.0f;
    Vector3f worldVelocity = Vector3f::zero;
    Vector3f localVelocity = Vector3f::zero;
    Vector3f rndVelocity = Vector3f::zero;
    float emitterVelocityScale = 0.05f;
    Vector3f tangentVelocity = Vector3f::zero;
    float angularVelocity = 0.0f;
    float rndAngularVelocity = 0.0f;
    bool rndRotation = false;
    bool m_UseWorldSpace = true;
    bool m_OneShot = false;

protected:
    // The start values every new particle shares, with the concrete
    // emitter's placement between them: life, then the spread along the
    // emitter's path and the particle's first step.
    void InitParticleEnergy(RandomState& random, LegacyParticle& p, float dt) const;
    void InitParticlePath(RandomState& random, LegacyParticle& p, const Vector3f& velocity, float dt) const;
    // Random velocity, rotation and its speed.
    void InitParticleMotion(RandomState& random, LegacyParticle& p, const Matrix3x3f& emitMatrix) const;
    // Colour and size, then the bounds.
    void InitParticleLook(RandomState& random, LegacyParticle& p);
    // Initialises particles [first, count).
    virtual void SetupParticles(LegacyParticleArray& particles, const Vector3f& velocity, const Matrix3x3f& emitMatrix, size_t first,
                                float dt) = 0;

    Vector3f m_EmitterPos = Vector3f::zero;
    Vector3f m_PrevEmitterPos = Vector3f::zero;

private:
    void SetupEmit(float inverseDt, Vector3f& velocity, Matrix3x3f& emitMatrix) const;
    void Unlink();

    LegacyParticleArray m_Particles;
    LegacyParticleInfo m_Info;
    float m_EmissionFrac = 0.0f;
    bool m_FirstFrame = true;
    float m_FrameDt = 0.0f;
    bool m_Listed = false;
    ParticleEmitter* m_Prev = nullptr;
    ParticleEmitter* m_Next = nullptr;
};

// New particles in an ellipsoid around the emitter, optionally only in its
// outer shell.
class EllipsoidParticleEmitter : public ParticleEmitter
{
    VELKO_DECLARE_OBJECT_CLASS(EllipsoidParticleEmitter, ParticleEmitter)
    VELKO_DECLARE_OBJECT_SERIALIZE(EllipsoidParticleEmitter)

public:
    EllipsoidParticleEmitter(MemLabelIdentifier label, ObjectCreationMode mode);
    ~EllipsoidParticleEmitter() override;

    Vector3f m_Ellipsoid = Vector3f::one;
    float m_MinEmitterRange = 0.0f;

protected:
    void SetupParticles(LegacyParticleArray& particles, const Vector3f& velocity, const Matrix3x3f& emitMatrix, size_t first,
                        float dt) override;
};

// New particles on a mesh's vertices or triangles, pushed along its normals.
class MeshParticleEmitter : public ParticleEmitter
{
    VELKO_DECLARE_OBJECT_CLASS(MeshParticleEmitter, ParticleEmitter)
    VELKO_DECLARE_OBJECT_SERIALIZE(MeshParticleEmitter)

public:
    MeshParticleEmitter(MemLabelIdentifier label, ObjectCreationMode mode);
    ~MeshParticleEmitter() override;

    void Reset() override;

    bool m_InterpolateTriangles = false;
    bool m_Systematic = false;
    float m_MinNormalVelocity = 0.0f;
    float m_MaxNormalVelocity = 0.0f;
    PPtr<Mesh> m_Mesh;
    int32_t GetVertexCursor() const { return m_VertexCursor; }

protected:
    void SetupParticles(LegacyParticleArray& particles, const Vector3f& velocity, const Matrix3x3f& emitMatrix, size_t first,
                        float dt) override;

private:
    int32_t m_VertexCursor = 0;
};

VELKO_DECLARE_CLASS_CALLBACKS(ParticleEmitter)
VELKO_DECLARE_CLASS_CALLBACKS(EllipsoidParticleEmitter)
VELKO_DECLARE_CLASS_CALLBACKS(MeshParticleEmitter)
