/*
 * Runs the older particle effects frame by frame. UpdateAllEmitters walks a doubly linked list of
 * active emitters, and each one emits through TimedEmit and EmitParticles before its animator, its
 * collider and its renderer take their turn. The base class decides how many particles start and
 * with what common velocity, while the ellipsoid and mesh emitters place them in SetupParticles,
 * calling the shared Init helpers in a fixed order. All emitters share the list ends and the
 * random generators, so the order of emitters and of draws affects the result. The particle array
 * and the info record are handed to the other components by reference.
 */
#include "Runtime/Simulation/ParticleSystem/LegacyParticleEmitter.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "Runtime/Objects/BaseClasses/GameObject.h"
#include "Runtime/Objects/BaseClasses/TimeManager.h"
#include "Runtime/Objects/BaseClasses/Transform.h"
#include "Core/Serialize/TransferKinds.h"
#include "Core/Math/Rotation.h"
#include "Runtime/Device/Meshes/Mesh.h"
#include "Runtime/Simulation/ParticleSystem/LegacyParticleAnimator.h"
#include "Runtime/Simulation/ParticleSystem/LegacyParticleRenderer.h"
#include "Runtime/Device/Hooks/GlobalCallbackLists.h"

namespace
{
constexpr float kTwoPi = 6.28318530717958647692f;

RandomState s_LegacyRandoms[kLegacyRandomCount];

// Oldest and newest of the emitters the frame visits.
ParticleEmitter* s_FirstEmitter = nullptr;
ParticleEmitter* s_LastEmitter = nullptr;

Vector3f Mul(const Matrix3x3f& m, const Vector3f& v)
{
    return m.MultiplyVector3(v);
}

// The product applies b first and then a, so Mul(emitMatrix, scale) scales a vector before
// rotating it.
Matrix3x3f Mul(const Matrix3x3f& a, const Matrix3x3f& b)
{
    Matrix3x3f out;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            out.Get(r, c) = a.Get(r, 0) * b.Get(0, c) + a.Get(r, 1) * b.Get(1, c) + a.Get(r, 2) * b.Get(2, c);
    return out;
}

// A point uniform in the unit ball (radius factor `rho`), scaled per axis.
Vector3f BallPoint(float z, float theta, float rho, const Vector3f& scale)
{
    // Rounding can push z * z slightly above 1, and the clamp keeps the square root from returning
    // NaN.
    const float s = std::sqrt(std::max(1.0f - z * z, 0.0f));
    return Vector3f(s * std::cos(theta) * scale.x * rho, s * std::sin(theta) * scale.y * rho, z * scale.z * rho);
}
} // namespace

void LegacyParticleInfo::ResetBounds()
{
    // The box starts inside out, so the first point passed to Encapsulate becomes both corners.
    // ParticleRenderer recognises a box without points by its minimum exceeding its maximum.
    const float inf = std::numeric_limits<float>::infinity();
    aabbMin = Vector3f(inf, inf, inf);
    aabbMax = Vector3f(-inf, -inf, -inf);
}

void LegacyParticleInfo::Encapsulate(const Vector3f& p)
{
    // The old corner is the first argument, so a NaN coordinate compares false and leaves the box
    // as it was.
    aabbMin = Vector3f(std::min(aabbMin.x, p.x), std::min(aabbMin.y, p.y), std::min(aabbMin.z, p.z));
    aabbMax = Vector3f(std::max(aabbMax.x, p.x), std::max(aabbMax.y, p.y), std::max(aabbMax.z, p.z));
}

RandomState& GetLegacyParticleRandom(LegacyParticleGenerator which)
{
    return s_LegacyRandoms[which];
}

// Each role has its own fixed seed, so draws for one role do not shift the sequence of another.
// Emitters of the same kind do share a stream, and an additional emission changes the numbers that
// later ones get.
void ReseedLegacyParticleRandoms()
{
    RandomSeed(s_LegacyRandoms[kLegacyRandomAnimator], 2);
    RandomSeed(s_LegacyRandoms[kLegacyRandomEllipsoid], 3);
    RandomSeed(s_LegacyRandoms[kLegacyRandomMesh], 4);
    RandomSeed(s_LegacyRandoms[kLegacyRandomEmission], 5);
}

// The emitter

ParticleEmitter::ParticleEmitter(MemLabelIdentifier label, ObjectCreationMode mode) : Super(label, mode), m_Particles(kMemParticles) {}

ParticleEmitter::~ParticleEmitter()
{
    // A destroyed emitter must never be visited by the frame.
    Unlink();
}

VELKO_IMPLEMENT_CLASS_FULL(ParticleEmitter, nullptr, true, &ParticleEmitter::InitializeClass, nullptr, &ParticleEmitter::CleanupClass)

template <class TransferFunction> void ParticleEmitter::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    transfer.Transfer(m_Enabled, "m_Enabled", TransferMetaFlags(1));
    transfer.Transfer(m_Emit, "m_Emit", TransferMetaFlags(2048));
    // Realigned after the two flags, so that the floats behind them start on an aligned offset.
    // Reading and writing run through the same calls, so their order is part of the stored layout.
    transfer.Align();
    transfer.Transfer(minSize, "minSize", TransferMetaFlags(2048));
    transfer.Transfer(maxSize, "maxSize", TransferMetaFlags(2048));
    transfer.Transfer(minEnergy, "minEnergy", TransferMetaFlags(2048));
    transfer.Transfer(maxEnergy, "maxEnergy", TransferMetaFlags(2048));
    transfer.Transfer(minEmission, "minEmission", TransferMetaFlags(2048));
    transfer.Transfer(maxEmission, "maxEmission", TransferMetaFlags(2048));
    transfer.Transfer(worldVelocity, "worldVelocity", TransferMetaFlags(2048));
    transfer.Transfer(localVelocity, "localVelocity", TransferMetaFlags(2048));
    transfer.Transfer(rndVelocity, "rndVelocity", TransferMetaFlags(2048));
    transfer.Transfer(emitterVelocityScale, "emitterVelocityScale");
    if constexpr (TransferFunction::IsReading())
    {
        // Version 1 data holds a scale 40 times larger: a stored 2 becomes 0.05, the field's
        // present default. The division is confined to reading so that saving leaves the live
        // value alone.
        if (transfer.IsOldVersion(1))
            emitterVelocityScale /= 40.0f;
    }
    transfer.Transfer(tangentVelocity, "tangentVelocity");
    transfer.Transfer(angularVelocity, "angularVelocity", TransferMetaFlags(2048));
    transfer.Transfer(rndAngularVelocity, "rndAngularVelocity", TransferMetaFlags(2048));
    transfer.Transfer(rndRotation, "rndRotation", TransferMetaFlags(2048));
    transfer.Transfer(m_UseWorldSpace, "Simulate in Worldspace?");
    transfer.Transfer(m_OneShot, "m_OneShot");
}

VELKO_IMPLEMENT_OBJECT_SERIALIZE(ParticleEmitter)

void ParticleEmitter::InitializeClass()
{
    // Seeds at once as well, so the generators are usable before the first level load has
    // finished.
    ReseedLegacyParticleRandoms();
    GetGlobalCallbackLists().levelLoadFinished.Register(&ReseedLegacyParticleRandoms);
}

void ParticleEmitter::CleanupClass()
{
    GetGlobalCallbackLists().levelLoadFinished.Unregister(&ReseedLegacyParticleRandoms);
    // Emitters that outlive the list must not unlink through it later.
    while (s_FirstEmitter != nullptr)
        s_FirstEmitter->Unlink();
    s_FirstEmitter = s_LastEmitter = nullptr;
}

void ParticleEmitter::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    Super::AwakeAfterLoad(mode);
    // Without a game object the emitter counts as inactive and stays out of the list.
    const bool active = GetGameObjectPtr() != nullptr && IsActive();
    // Brings both stored positions to the current place, so a move made while inactive does not
    // count as motion in the next frame.
    if (active)
        ResetEmitterPosition();
    // A one-shot bursts only while its array is empty, so clearing here lets it fire again.
    if (m_OneShot)
        ClearParticles();
    UpdateManagerState(active);
}

void ParticleEmitter::Deactivate(DeactivateOperation operation)
{
    Super::Deactivate(operation);
    // Set again by the next updated frame that has m_Emit on. The live particles are left in the
    // array.
    m_Info.hasEverEmitted = false;
    UpdateManagerState(false);
}

// Appends at the tail, which keeps the list in order of activation. The early return makes
// repeated calls harmless, since linking a listed emitter again would break the chain.
void ParticleEmitter::UpdateManagerState(bool active)
{
    if (active == m_Listed)
        return;
    if (!active)
    {
        Unlink();
        return;
    }
    m_Prev = s_LastEmitter;
    m_Next = nullptr;
    if (s_LastEmitter != nullptr)
        s_LastEmitter->m_Next = this;
    else
        s_FirstEmitter = this;
    s_LastEmitter = this;
    m_Listed = true;
}

// May be called in any state, as the destructor, deactivation and class cleanup all end here. A
// null neighbour means this emitter is an end of the list, so the matching list end moves instead.
void ParticleEmitter::Unlink()
{
    if (!m_Listed)
        return;
    if (m_Prev != nullptr)
        m_Prev->m_Next = m_Next;
    else
        s_FirstEmitter = m_Next;
    if (m_Next != nullptr)
        m_Next->m_Prev = m_Prev;
    else
        s_LastEmitter = m_Prev;
    m_Prev = m_Next = nullptr;
    m_Listed = false;
}

void ParticleEmitter::UpdateAllEmitters()
{
    TimeManager* time = GetTimeManagerPtr();
    // Without a time manager the step is zero, which the overload below rejects.
    UpdateAllEmitters(time != nullptr ? time->GetDeltaTime() : 0.0f);
}

void ParticleEmitter::UpdateAllEmitters(float dt)
{
    // A paused or almost stopped clock skips the whole frame, so particles neither start nor age.
    if (dt < 0.0001f)
        return;
    for (ParticleEmitter* emitter = s_FirstEmitter; emitter != nullptr;)
    {
        // The emitter may leave the list during its own frame.
        ParticleEmitter* next = emitter->m_Next;
        emitter->UpdateParticleSystem(dt);
        emitter = next;
    }
}

void ParticleEmitter::UpdateParticleSystem(float dt)
{
    // Turning m_Enabled off freezes the effect here, because the animator is not reached either.
    // Turning m_Emit off just stops new particles, while the living ones are still updated.
    if (GetGameObjectPtr() == nullptr || !IsActive() || !m_Enabled)
        return;
    // Refreshed before the animator and collider receive the info, so a change to the public
    // fields counts in the same frame.
    m_Info.maxEmitterParticleSize = m_Info.maxParticleSize = maxSize;
    m_Info.clampedMaxEnergy = std::clamp(maxEnergy, 0.0f, 1e20f);
    m_Info.useWorldSpace = m_UseWorldSpace;
    if (m_Emit)
        m_Info.hasEverEmitted = true;
    m_Info.isEmitting = m_Emit;

    ParticleAnimator* animator = QueryComponent<ParticleAnimator>();
    // A one-shot whose particles have all gone would burst again at once, since TimedEmit fires on
    // an empty array. Asking the animator first holds that burst back when the effect is due to be
    // destroyed.
    if (m_Emit && !(animator != nullptr && m_OneShot && m_Particles.empty() && animator->IsAutodestructDue(m_Info)))
        TimedEmit(dt);
    // Runs after emission, so new particles get their first step in the frame they are born.
    // InitParticleEnergy adds that step to their energy for this reason.
    if (animator != nullptr)
        animator->UpdateAnimator(m_Particles, m_Info, dt);
    if (WorldParticleCollider* collider = QueryComponent<WorldParticleCollider>())
        collider->UpdateParticleCollider(m_Particles, m_Info, dt);
    // Its scene place and bounds follow the particles before the next draw.
    if (ParticleRenderer* renderer = QueryComponent<ParticleRenderer>())
        renderer->SetPendingUpdate(true);
}

// Works out how many particles this frame starts, then records the emitter's movement and hands
// the count to EmitParticles. A one-shot emits its whole amount when the array is empty, while
// other emitters treat the emission values as particles per second.
void ParticleEmitter::TimedEmit(float dt)
{
    size_t capacity;
    if (m_OneShot)
        capacity = maxEmission > float(kMaxLegacyParticles) ? kMaxLegacyParticles : size_t(std::max(maxEmission + 0.5f, 0.0f));
    else
    {
        // The most particles alive together is the highest rate times the longest life, rounded
        // up: 10 a second living 2.05 seconds give 20.5 and a capacity of 21.
        const float a = maxEmission * maxEnergy;
        capacity = a > float(kMaxLegacyParticles) ? kMaxLegacyParticles + 1 : size_t(std::max(a + 0.99999994f, 0.0f));
    }
    // The array's capacity doubles as the limit on live particles through the room computed below,
    // and this step only lets it grow.
    if (m_Particles.capacity() < capacity)
        m_Particles.reserve(capacity);

    // Drawn on every call, even when a one-shot still has particles and emits nothing.
    float rate = RandomRange(s_LegacyRandoms[kLegacyRandomEmission], minEmission, maxEmission);
    rate = std::min(float(capacity), rate);
    uint32_t n = 0;
    // Rounds to the nearest whole number, so 0.4 emits nothing and 2.5 emits 3. The comparison
    // with 1 comes before the cast, so a negative rate is not converted to an unsigned number.
    if (m_OneShot)
        n = m_Particles.empty() && rate + 0.5f >= 1.0f ? uint32_t(rate + 0.5f) : 0u;
    else
    {
        // The fraction carries between frames so that low rates still emit. At 50 a second and a
        // step of 0.016, the first frame gathers 0.8 and emits none; the second reaches 1.6, emits
        // one and keeps 0.6.
        const float acc = rate * dt + m_EmissionFrac;
        n = acc >= 1.0f ? uint32_t(acc) : 0u;
        // A negative rate carries nothing over.
        m_EmissionFrac = acc > 0.0f ? acc - float(n) : 0.0f;
    }
    // Particles that find no room are dropped rather than postponed, because the carried fraction
    // has already been reduced by the full count.
    const size_t room = m_Particles.capacity() > m_Particles.size() ? m_Particles.capacity() - m_Particles.size() : 0;
    n = uint32_t(std::min<size_t>(n, room));

    if (m_UseWorldSpace)
    {
        // Updated even in frames that emit nothing, so the path between the two positions covers
        // one frame. Otherwise the next particles would be spread over several frames of movement.
        m_PrevEmitterPos = m_EmitterPos;
        m_EmitterPos = QueryComponent<Transform>()->GetPosition();
    }
    else
        m_PrevEmitterPos = m_EmitterPos = Vector3f::zero;
    if (n >= 1)
    {
        // EmitParticles receives just the inverse of the step, so the step itself is kept here. A
        // direct call to EmitParticles works with the value left by the last timed emission.
        m_FrameDt = dt;
        EmitParticles(n, dt > 0.00001f ? 1.0f / dt : 1.0f);
    }
}

void ParticleEmitter::ResetEmitterPosition()
{
    Transform* transform = QueryComponent<Transform>();
    // In local space the emitter is its own origin, so the position is zero there.
    m_EmitterPos = m_UseWorldSpace && transform != nullptr ? transform->GetPosition() : Vector3f::zero;
    m_PrevEmitterPos = m_EmitterPos;
}

void ParticleEmitter::EmitParticles(uint32_t count, float inverseDt)
{
    if (count == 0)
        return;
    // TimedEmit has just recorded a move from the initial zero position to the real one. Resetting
    // before the first emission discards that jump, which would otherwise smear the particles from
    // the world origin and give them a huge velocity.
    if (m_FirstFrame)
    {
        ResetEmitterPosition();
        m_FirstFrame = false;
    }
    const size_t first = m_Particles.size();
    // The total is capped rather than the request refused: with 16240 alive, a request for 20
    // starts 10.
    const size_t target = std::min(first + count, kMaxLegacyParticles);
    if (target <= first)
        return;
    m_Particles.resize(target, LegacyParticle{});
    Vector3f velocity;
    Matrix3x3f emitMatrix;
    // Must follow the position reset above, because it derives the emitter's speed from the two
    // stored positions.
    SetupEmit(inverseDt, velocity, emitMatrix);
    SetupParticles(m_Particles, velocity, emitMatrix, first, m_FrameDt);
}

// Produces the base velocity and the matrix that turns emitter directions into the space the
// particles are stored in. The game object must have a transform, which is dereferenced without a
// test.
void ParticleEmitter::SetupEmit(float inverseDt, Vector3f& velocity, Matrix3x3f& emitMatrix) const
{
    Transform& transform = *QueryComponent<Transform>();
    Matrix3x3f rotation;
    QuaternionToMatrix3x3(transform.GetRotation(), rotation);
    if (m_UseWorldSpace)
    {
        emitMatrix = rotation;
        // The emitter's own speed is passed on in part: a move of 0.5 in 0.02 seconds is 25 a
        // second, and a scale of 0.05 gives the particles 1.25 of it.
        velocity = Mul(rotation, localVelocity) + worldVelocity + (m_EmitterPos - m_PrevEmitterPos) * inverseDt * emitterVelocityScale;
    }
    else
    {
        emitMatrix.SetIdentity();
        // Particles stay in the emitter's space here and are moved to the world when drawn. The
        // transpose of a rotation is its inverse, so it brings worldVelocity into that space.
        velocity = localVelocity + Mul(rotation.Transpose(), worldVelocity);
    }
}

void ParticleEmitter::InitParticleEnergy(RandomState& random, LegacyParticle& p, float dt) const
{
    // A negative life becomes zero. The limits match those of clampedMaxEnergy, so no start energy
    // exceeds the maximum reported in the info.
    const float e = std::clamp(RandomRange(random, minEnergy, maxEnergy), 0.0f, 1e20f);
    p.startEnergy = e;
    // The animator's subtraction in the same frame leaves the full life.
    p.energy = e + dt + 0.001f;
}

// Spreads the particles born in one frame in time and space, so that they do not start in one
// clump. It assigns the position instead of adding to it, so it must run before any placement
// offset. The number and order of draws matter too, as a change shifts all later values of the
// shared generator.
void ParticleEmitter::InitParticlePath(RandomState& random, LegacyParticle& p, const Vector3f& velocity, float dt) const
{
    p.position = m_PrevEmitterPos;
    p.position = p.position + velocity * ((1.0f - RandomValue(random)) * dt);
    p.position = p.position + (m_EmitterPos - m_PrevEmitterPos) * RandomValue(random);
}

// Adds to p.velocity, so the caller must have stored the base velocity first.
void ParticleEmitter::InitParticleMotion(RandomState& random, LegacyParticle& p, const Matrix3x3f& emitMatrix) const
{
    const float z = 1.0f - 2.0f * RandomValue(random);
    const float theta = (1.0f - RandomValue(random)) * kTwoPi;
    // Volume grows with the cube of the radius, so the cube root spreads points evenly; without it
    // they would crowd around the centre.
    const float rho = std::cbrt(RandomValue(random));
    p.velocity = p.velocity + Mul(emitMatrix, BallPoint(z, theta, rho, rndVelocity));
    // The draw happens only with rndRotation on, so switching it changes the numbers that follow.
    p.rotation = rndRotation ? (1.0f - RandomValue(random)) * kTwoPi : 0.0f;
    // The fields are in degrees per second and the particle in radians. With 90 and a random part
    // of 30 the speed lies between 60 and 120 degrees; 90 degrees is about 1.57 radians.
    p.rotationSpeed = (angularVelocity + rndAngularVelocity * (1.0f - 2.0f * RandomValue(random))) * kTwoPi / 360.0f;
}

// Called last for each particle, because the bounds must take in its final start position.
void ParticleEmitter::InitParticleLook(RandomState& random, LegacyParticle& p)
{
    p.color = ColorRGBA32(255, 255, 255, 255);
    p.size = RandomRange(random, minSize, maxSize);
    m_Info.Encapsulate(p.position);
}

// The ellipsoid emitter

EllipsoidParticleEmitter::EllipsoidParticleEmitter(MemLabelIdentifier label, ObjectCreationMode mode) : Super(label, mode) {}

EllipsoidParticleEmitter::~EllipsoidParticleEmitter() = default;

VELKO_IMPLEMENT_CLASS(EllipsoidParticleEmitter)

template <class TransferFunction> void EllipsoidParticleEmitter::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    // The base class ends with two flags and leaves the stream unaligned, so alignment is needed
    // before these floats. The mesh emitter adds two more flags first and aligns after them.
    transfer.Align();
    transfer.Transfer(m_Ellipsoid, "m_Ellipsoid", TransferMetaFlags(2048));
    transfer.Transfer(m_MinEmitterRange, "m_MinEmitterRange");
}

VELKO_IMPLEMENT_OBJECT_SERIALIZE(EllipsoidParticleEmitter)

void EllipsoidParticleEmitter::SetupParticles(LegacyParticleArray& particles, const Vector3f& velocity, const Matrix3x3f& emitMatrix,
                                              size_t first, float dt)
{
    RandomState& random = GetLegacyParticleRandom(kLegacyRandomEllipsoid);
    for (size_t i = first; i < particles.size(); ++i)
    {
        LegacyParticle& p = particles[i];
        InitParticleEnergy(random, p, dt);
        InitParticlePath(random, p, velocity, dt);
        // A uniform height together with a uniform angle gives directions spread evenly over the
        // sphere.
        const float z = 1.0f - 2.0f * RandomValue(random);
        const float theta = (1.0f - RandomValue(random)) * kTwoPi;
        const float shell = RandomValue(random);
        // Mixes between m_MinEmitterRange and 1 before taking the root, so the range is a share of
        // the volume, not of the radius. With 0.125 the inner radius is 0.5; with 0 the whole ball
        // is filled, and with 1 just the surface.
        const float rho = std::cbrt(m_MinEmitterRange * shell + (1.0f - shell));
        const Vector3f o = BallPoint(z, theta, rho, m_Ellipsoid);
        p.position = p.position + Mul(emitMatrix, o);
        // Must come before InitParticleMotion, which adds the random part to it.
        p.velocity = velocity;
        InitParticleMotion(random, p, emitMatrix);
        // Velocity along directions taken from where the particle started.
        const float xz = std::sqrt(o.x * o.x + o.z * o.z);
        const float xy = std::sqrt(o.x * o.x + o.y * o.y);
        const float xyz = std::sqrt(o.x * o.x + o.y * o.y + o.z * o.z);
        // Circles the vertical axis at the speed tangentVelocity.x. For an offset of (3, 0, 4) and
        // a speed of 10 it is (8, 0, -6), at right angles to the offset.
        const Vector3f t1 = xz > 0.00001f ? Vector3f(o.z, 0.0f, -o.x) * (tangentVelocity.x / xz) : Vector3f::zero;
        const Vector3f t2 = xy > 0.00001f ? Vector3f(o.x, 0.0f, -o.y) * (tangentVelocity.y / xy) : Vector3f::zero;
        // Points straight out from the centre: the offset (3, 0, 4) with a speed of 10 gives (6,
        // 0, 8).
        const Vector3f t3 = xyz > 0.00001f ? o * (tangentVelocity.z / xyz) : Vector3f::zero;
        p.velocity = p.velocity + Mul(emitMatrix, t1);
        p.velocity = p.velocity + Mul(emitMatrix, t2);
        p.velocity = p.velocity + Mul(emitMatrix, t3);
        InitParticleLook(random, p);
    }
}

// The mesh emitter

MeshParticleEmitter::MeshParticleEmitter(MemLabelIdentifier label, ObjectCreationMode mode) : Super(label, mode) {}

MeshParticleEmitter::~MeshParticleEmitter() = default;

VELKO_IMPLEMENT_CLASS(MeshParticleEmitter)

template <class TransferFunction> void MeshParticleEmitter::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_InterpolateTriangles, "m_InterpolateTriangles");
    transfer.Transfer(m_Systematic, "m_Systematic");
    transfer.Align();
    transfer.Transfer(m_MinNormalVelocity, "m_MinNormalVelocity");
    transfer.Transfer(m_MaxNormalVelocity, "m_MaxNormalVelocity");
    transfer.Transfer(m_Mesh, "m_Mesh");
}

VELKO_IMPLEMENT_OBJECT_SERIALIZE(MeshParticleEmitter)

void MeshParticleEmitter::Reset()
{
    // The mesh reference and the vertex cursor keep their values.
    Super::Reset();
    m_InterpolateTriangles = false;
    m_Systematic = false;
    m_MinNormalVelocity = 0.0f;
    m_MaxNormalVelocity = 0.0f;
}

void MeshParticleEmitter::SetupParticles(LegacyParticleArray& particles, const Vector3f& velocity, const Matrix3x3f& emitMatrix,
                                         size_t first, float dt)
{
    RandomState& random = GetLegacyParticleRandom(kLegacyRandomMesh);
    const Matrix3x3f scale = QueryComponent<Transform>()->GetWorldScale();
    // The emit matrix holds no scale, so the transform's scale is brought in separately for both
    // points and normals.
    Matrix3x3f normalMatrix = Mul(emitMatrix, scale);
    // The inverse transpose keeps normals at right angles to a surface scaled unevenly. With a
    // scale of (2, 1, 1) the normal (1, 1, 0) turns into (0.5, 1, 0) before it is normalised.
    normalMatrix.InvertTranspose();

    // One particle at a point of the mesh (in its space) with its normal.
    auto place = [&](LegacyParticle& p, const Vector3f& point, const Vector3f* normal, bool pathDone)
    {
        // InitParticlePath overwrites the position, so it runs before the mesh offset is added and
        // once per particle. The triangle case has already called it.
        if (!pathDone)
            InitParticlePath(random, p, velocity, dt);
        p.position = p.position + Mul(emitMatrix, Mul(scale, point));
        Vector3f n = Vector3f::zero;
        if (normal != nullptr)
        {
            n = Mul(normalMatrix, *normal);
            // Scaling and blending change the length, so it is divided out to make the speed below
            // exact. A zero normal stays zero instead of turning into NaN.
            const float length = Magnitude(n);
            if (length != 0.0f)
                n = n / length;
        }
        // The speed is drawn even without a normal, so a mesh lacking normals uses up as many
        // random numbers.
        p.velocity = velocity + n * RandomRange(random, m_MinNormalVelocity, m_MaxNormalVelocity);
        InitParticleMotion(random, p, emitMatrix);
        InitParticleLook(random, p);
    };

    const Mesh* mesh = m_Mesh;
    const uint16_t* indices = nullptr;
    uint32_t indexCount = 0, vertexCount = 0;
    int topology = -1;
    StrideIterator positions, normals;
    // Places on the first submesh alone. If a condition fails, the null and zero values above stay
    // and lead to the fallback at the emitter.
    if (mesh != nullptr && mesh->GetSubMeshCount() > 0 && mesh->GetSubMesh(0).indexCount > 0 && mesh->GetVertexCount() > 0)
    {
        const SubMesh& sub = mesh->GetSubMesh(0);
        positions = mesh->GetChannelIterator(kVertexChannelPosition, kChannelFormatFloat32, 3);
        normals = mesh->GetChannelIterator(kVertexChannelNormal, kChannelFormatFloat32, 3);
        indices = mesh->GetSubMeshBuffer16(0);
        const size_t bytes = mesh->GetIndexBuffer().size();
        // Only indices that lie inside the buffer are read.
        if (indices != nullptr && size_t(sub.firstByte) + size_t(sub.indexCount) * 2 <= bytes)
            indexCount = sub.indexCount;
        vertexCount = mesh->GetVertexCount();
        topology = sub.topology;
    }
    const bool usable = positions.pointer != nullptr && vertexCount > 0;
    // An index beyond the vertices reads the last one. This relies on vertexCount being above
    // zero, which the early return on an unusable mesh guarantees.
    auto vertex = [&](uint32_t v) { return positions.At<Vector3f>(std::min(v, vertexCount - 1)); };
    auto normal = [&](uint32_t v) { return normals.At<Vector3f>(std::min(v, vertexCount - 1)); };
    auto atVertex = [&](LegacyParticle& p, uint32_t v)
    {
        InitParticleEnergy(random, p, dt);
        const Vector3f n = normals.pointer != nullptr ? normal(v) : Vector3f::zero;
        place(p, vertex(v), normals.pointer != nullptr ? &n : nullptr, false);
    };
    // A random point of the triangle (a, b, c), u on a and v on b.
    auto onTriangle = [&](LegacyParticle& p, uint32_t a, uint32_t b, uint32_t c)
    {
        float u = RandomValue(random), w2 = RandomValue(random);
        // Folds points from the far half of the parallelogram back into the triangle, which keeps
        // them evenly spread. Draws of 0.8 and 0.6 become 0.2 and 0.4, leaving 0.4 for the third
        // corner.
        if (u + w2 > 1.0f)
        {
            u = 1.0f - u;
            w2 = 1.0f - w2;
        }
        const float w = 1.0f - u - w2;
        const Vector3f point = vertex(a) * u + vertex(b) * w2 + vertex(c) * w;
        const Vector3f n = normals.pointer != nullptr ? normal(a) * u + normal(b) * w2 + normal(c) * w : Vector3f::zero;
        InitParticlePath(random, p, velocity, dt);
        place(p, point, normals.pointer != nullptr ? &n : nullptr, true);
    };

    if (!usable || indexCount == 0)
    {
        // Without a mesh to place on, particles start at the emitter.
        for (size_t i = first; i < particles.size(); ++i)
        {
            InitParticleEnergy(random, particles[i], dt);
            place(particles[i], Vector3f::zero, nullptr, false);
        }
        return;
    }
    if (m_Systematic)
    {
        // The cursor lives on between emissions, and the mesh may have been exchanged for a
        // smaller one, so it is checked before use. With 4 vertices the particles take 0, 1, 2, 3
        // and then 0 again.
        if (m_VertexCursor < 0 || uint32_t(m_VertexCursor) >= vertexCount)
            m_VertexCursor = 0;
        for (size_t i = first; i < particles.size(); ++i)
        {
            const uint32_t v = uint32_t(m_VertexCursor);
            m_VertexCursor = v + 1 >= vertexCount ? 0 : int32_t(v + 1);
            atVertex(particles[i], v);
        }
        return;
    }
    if (!m_InterpolateTriangles)
    {
        for (size_t i = first; i < particles.size(); ++i)
            atVertex(particles[i], RandomNext(random) % vertexCount);
        return;
    }
    if (topology == kMeshTopologyTriangles)
    {
        // Left-over indices are ignored, so 8 indices make 2 triangles. Fewer than 3 make none,
        // and the test in the loop then avoids a modulo by zero.
        const uint32_t triangles = indexCount / 3;
        for (size_t i = first; i < particles.size(); ++i)
        {
            LegacyParticle& p = particles[i];
            InitParticleEnergy(random, p, dt);
            if (triangles == 0)
            {
                place(p, Vector3f::zero, nullptr, false);
                continue;
            }
            const uint32_t t = RandomNext(random) % triangles;
            onTriangle(p, indices[3 * t], indices[3 * t + 1], indices[3 * t + 2]);
        }
    }
    else if (topology == kMeshTopologyTriangleStrip)
    {
        // Triangle k of a strip uses the indices k - 2 to k, so k starts at 2. Strips repeat
        // indices to join separate pieces, and such triangles have no area to place on.
        auto degenerate = [&](uint32_t k) { return indices[k - 2] == indices[k - 1] || indices[k - 1] == indices[k] || indices[k - 2] == indices[k]; };
        bool any = false;
        // One scan before the loop settles whether a proper triangle exists. The search below
        // depends on it to come to an end, and it also implies at least 3 indices, so indexCount -
        // 2 is not zero.
        for (uint32_t k = 2; k < indexCount && !any; ++k)
            any = !degenerate(k);
        for (size_t i = first; i < particles.size(); ++i)
        {
            LegacyParticle& p = particles[i];
            InitParticleEnergy(random, p, dt);
            // A strip with no proper triangle places at the emitter.
            if (!any)
            {
                place(p, Vector3f::zero, nullptr, false);
                continue;
            }
            uint32_t k = 2 + RandomNext(random) % (indexCount - 2);
            while (degenerate(k))
            {
                // After a miss, draws again and walks forward to the next proper triangle. Walking
                // off the end draws once more, and the outer condition tests that choice too.
                k = 2 + RandomNext(random) % (indexCount - 2);
                while (k < indexCount && degenerate(k))
                    ++k;
                if (k >= indexCount)
                    k = 2 + RandomNext(random) % (indexCount - 2);
            }
            onTriangle(p, indices[k - 2], indices[k - 1], indices[k]);
        }
    }
}
