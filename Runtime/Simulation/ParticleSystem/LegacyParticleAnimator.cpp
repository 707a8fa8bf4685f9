/*
 * Steps the particles of an emitter through time and bounces them off the physics world.
 * UpdateAnimator ages, colours and moves each particle and rebuilds the bounds in the shared info;
 * UpdateParticleCollider then expects positions already moved by velocity * dt, and traces that
 * step backwards to find what was hit. Both remove a dead particle by copying the last one over
 * it, so the order of particles is not kept. An animator may also have its game object destroyed
 * once the particles are gone.
 */
#include "Runtime/Simulation/ParticleSystem/LegacyParticleAnimator.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Objects/BaseClasses/DestroyObject.h"
#include "Runtime/Objects/BaseClasses/GameObject.h"
#include "Runtime/Objects/BaseClasses/MessageHandler.h"
#include "Runtime/Objects/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Objects/BaseClasses/Transform.h"
#include "Core/Serialize/TransferKinds.h"
#include "Runtime/Simulation/Physics/Collider.h"
#include "Runtime/Simulation/Physics/IPhysics.h"
#include "Runtime/Simulation/Physics/PhysicsManager.h"
#include "Runtime/Device/Hooks/ModuleInterfaces.h"

namespace
{
// The packed blend of two colours by f / 256, wrapping as 32-bit words do.
uint32_t BlendPacked(uint32_t c0, uint32_t c1, uint32_t f)
{
    // Handles two channels in one multiplication, each with eight spare bits above it. Going from
    // 200 to 100 with f = 128 adds -12800 / 256 = -50 and gives 150; the mask removes what a
    // negative difference borrows.
    const uint32_t rb = ((c0 & 0x00FF00FFu) + ((f * ((c1 & 0x00FF00FFu) - (c0 & 0x00FF00FFu))) >> 8)) & 0x00FF00FFu;
    // These channels are shifted down before the multiplication, whose factor of 256 brings them
    // back into place, so no shift follows.
    const uint32_t ga = ((c0 & 0xFF00FF00u) + f * (((c1 >> 8) & 0x00FF00FFu) - ((c0 & 0xFF00FF00u) >> 8))) & 0xFF00FF00u;
    return rb | ga;
}

Vector3f Cross3(const Vector3f& a, const Vector3f& b)
{
    return Vector3f(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
}
} // namespace

// The animator

ParticleAnimator::ParticleAnimator(MemLabelIdentifier label, ObjectCreationMode mode) : Super(label, mode) {}

ParticleAnimator::~ParticleAnimator() = default;

VELKO_IMPLEMENT_CLASS(ParticleAnimator)

template <class TransferFunction> void ParticleAnimator::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_DoesAnimateColor, "Does Animate Color?");
    transfer.Align();
    static const char* const kColorNames[5] = {"colorAnimation[0]", "colorAnimation[1]", "colorAnimation[2]", "colorAnimation[3]",
                                               "colorAnimation[4]"};
    for (int i = 0; i < 5; ++i)
        transfer.Transfer(colorAnimation[i], kColorNames[i], TransferMetaFlags(2048));
    transfer.Transfer(worldRotationAxis, "worldRotationAxis");
    transfer.Transfer(localRotationAxis, "localRotationAxis");
    transfer.Transfer(sizeGrow, "sizeGrow", TransferMetaFlags(2048));
    transfer.Transfer(rndForce, "rndForce", TransferMetaFlags(2048));
    transfer.Transfer(force, "force", TransferMetaFlags(2048));
    transfer.Transfer(damping, "damping", TransferMetaFlags(2048));
    transfer.Transfer(stopSimulation, "stopSimulation", TransferMetaFlags(1));
    bool autodestruct = m_Autodestruct != 0;
    transfer.Transfer(autodestruct, "autodestruct");
    // Only reading goes through the setter, and writing leaves the state alone. State 2 is stored
    // as plain true, and the setter does not put a running 2 back to 1.
    if constexpr (TransferFunction::IsReading())
        SetAutodestruct(autodestruct);
    damping = std::clamp(damping, 0.0f, 1.0f);
}

VELKO_IMPLEMENT_OBJECT_SERIALIZE(ParticleAnimator)

void ParticleAnimator::SetAutodestruct(bool on)
{
    if (!on)
        m_Autodestruct = 0;
    else if (m_Autodestruct == 0)
        m_Autodestruct = 1;
}

bool ParticleAnimator::IsAutodestructDue(const LegacyParticleInfo& info) const
{
    // State 2 is enough by itself, even if the emitter is still emitting; state 1 needs an emitter
    // that has emitted and stopped. The caller has to check that no particles are left.
    return m_Autodestruct != 0 && IsWorldPlaying() && (m_Autodestruct == 2 || (info.hasEverEmitted && !info.isEmitting));
}

void ParticleAnimator::UpdateAnimator(LegacyParticleArray& particles, LegacyParticleInfo& info, float dt)
{
    if (particles.empty())
    {
        if (IsAutodestructDue(info))
            ScheduleDelayedDestroy(GetGameObjectPtr(), -100.0f);
        return;
    }
    // Comes before the stopSimulation test, so frozen particles count as having lived too.
    if (m_Autodestruct == 1)
        m_Autodestruct = 2;
    // Nothing ages or moves while stopped, and the bounds keep their last values.
    if (stopSimulation)
        return;
    info.ResetBounds();

    const Transform& transform = *QueryComponent<Transform>();
    // Both axes are brought into the space the velocities are in: world space, or the emitter's
    // own.
    const Vector3f axis = info.useWorldSpace ? worldRotationAxis + transform.TransformDirection(localRotationAxis)
                                             : localRotationAxis + transform.InverseTransformDirection(worldRotationAxis);
    const Vector3f turn = axis * dt;
    // Damping is the share of velocity kept per second, so the result does not hang on the frame
    // rate: 0.25 over half a second keeps 0.5. The growth below works alike, where a sizeGrow of 3
    // doubles the size in half a second.
    const float damp = std::pow(damping, dt);
    const Vector3f f = force * dt;
    const Vector3f rnd = rndForce * dt;
    const float grow = std::pow(sizeGrow + 1.0f, dt);
    // Reversed, because the index below follows the energy left, which falls with age:
    // colorAnimation[0] is for birth and colorAnimation[4] for death.
    const uint32_t keys[5] = {colorAnimation[4].GetUInt32(), colorAnimation[3].GetUInt32(), colorAnimation[2].GetUInt32(),
                              colorAnimation[1].GetUInt32(), colorAnimation[0].GetUInt32()};
    RandomState& random = GetLegacyParticleRandom(kLegacyRandomAnimator);

    size_t i = 0;
    while (i < particles.size())
    {
        LegacyParticle& p = particles[i];
        p.energy -= dt;
        if (p.energy <= 0.0f)
        {
            p = particles.back();
            particles.pop_back();
            // The index stays put, as the particle just copied into this slot has not been updated
            // yet.
            continue;
        }
        if (m_DoesAnimateColor)
        {
            // A zero start life picks the birth colour through the bound.
            const float t = std::min(3.99999f, p.energy * 4.0f / p.startEnergy);
            // With 2.5 of 4 energy left, t is 2.5, k is 2 and blend is 128, halfway between
            // colorAnimation[2] and colorAnimation[1].
            const int k = std::clamp(int(t), 0, 3);
            const uint32_t blend = uint32_t((t - float(k)) * 255.0f + 0.5f);
            p.color = ColorRGBA32(BlendPacked(keys[k], keys[k + 1], blend));
        }
        // Drawn in separate statements because C++ does not fix the order in which arguments are
        // evaluated, and the sequence of draws should give x, y and z in turn.
        const float rx = RandomValue(random);
        const float ry = RandomValue(random);
        const float rz = RandomValue(random);
        // A draw of 0 adds the full rnd, 0.5 adds nothing and 1 takes the full rnd away.
        p.velocity = p.velocity * damp + f + Vector3f(rnd.x * (1.0f - 2.0f * rx), rnd.y * (1.0f - 2.0f * ry), rnd.z * (1.0f - 2.0f * rz));
        // Adding the cross product turns the velocity about the axis, a close match to a rotation
        // for small angles.
        p.velocity = p.velocity + Cross3(turn, p.velocity);
        p.position = p.position + p.velocity * dt;
        p.size *= grow;
        info.Encapsulate(p.position);
        p.rotation += p.rotationSpeed * dt;
        ++i;
    }
    // The largest emitted size, grown over the longest life: size 1 with a sizeGrow of 1 and 3
    // seconds gives 8. With negative growth particles only shrink, so the value is left alone.
    if (sizeGrow >= 0.0f)
        info.maxParticleSize = info.maxEmitterParticleSize * std::pow(sizeGrow + 1.0f, info.clampedMaxEnergy);
}

// The world collider

WorldParticleCollider::WorldParticleCollider(MemLabelIdentifier label, ObjectCreationMode mode) : Super(label, mode) {}

WorldParticleCollider::~WorldParticleCollider() = default;

VELKO_IMPLEMENT_CLASS(WorldParticleCollider)

template <class TransferFunction> void WorldParticleCollider::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_BounceFactor, "m_BounceFactor");
    transfer.Transfer(m_CollisionEnergyLoss, "m_CollisionEnergyLoss");
    transfer.Transfer(m_CollidesWith, "m_CollidesWith");
    transfer.Transfer(m_SendCollisionMessage, "m_SendCollisionMessage");
    transfer.Align();
    transfer.Transfer(m_MinKillVelocity, "m_MinKillVelocity");
}

VELKO_IMPLEMENT_OBJECT_SERIALIZE(WorldParticleCollider)

void WorldParticleCollider::Reset()
{
    Super::Reset();
    // These repeat the defaults in the class declaration and should be changed together with them.
    m_BounceFactor = 0.5f;
    m_CollisionEnergyLoss = 0.0f;
    m_CollidesWith = BitField();
    m_SendCollisionMessage = false;
    m_MinKillVelocity = 0.0f;
}

void WorldParticleCollider::UpdateParticleCollider(LegacyParticleArray& particles, LegacyParticleInfo& info, float dt)
{
    IRaycast* raycast = GetIRaycast();
    if (raycast == nullptr)
        return;
    const float killSpeed2 = m_MinKillVelocity * m_MinKillVelocity;
    const Matrix4x4f toWorld = QueryComponent<Transform>()->GetLocalToWorldMatrixNoScale();
    const Matrix4x4f toLocal = QueryComponent<Transform>()->GetWorldToLocalMatrixNoScale();
    size_t i = 0;
    while (i < particles.size())
    {
        LegacyParticle& p = particles[i];
        const Vector3f position = info.useWorldSpace ? p.position : toWorld.MultiplyPoint3(p.position);
        const Vector3f velocity = info.useWorldSpace ? p.velocity : toWorld.MultiplyVector3(p.velocity);
        const Vector3f step = velocity * dt;
        const float length = Magnitude(step);
        // Too short a step gives no usable direction, and dividing by a length of 0 would spoil
        // the ray.
        if (length < 0.00001f)
        {
            ++i;
            continue;
        }
        PhysicsRay ray;
        // Starts where the particle was before its last move and reaches half its size beyond
        // where it is now, so that its edge and not its centre meets the surface.
        ray.origin = position - step;
        ray.direction = step / length;
        RaycastHit hit;
        if (!raycast->Raycast(ray, 0.5f * p.size + length, m_CollidesWith.m_Bits, hit))
        {
            ++i;
            continue;
        }
        const Vector3f& n = hit.m_Normal;
        Vector3f bounced = velocity * m_BounceFactor;
        // Scales first, then mirrors about the normal: velocity (2, -4, 0) on a floor with factor
        // 0.5 becomes (1, -2, 0), then (1, 2, 0). The factor slows sliding along the surface as
        // well.
        bounced = bounced - n * (2.0f * Dot(bounced, n));
        // Slightly more than half the size, so a particle of size 1 rests 0.01 clear of the
        // surface.
        const Vector3f moved = hit.m_Point + n * (0.51f * p.size);
        p.position = info.useWorldSpace ? moved : toLocal.MultiplyPoint3(moved);
        p.velocity = info.useWorldSpace ? bounced : toLocal.MultiplyVector3(bounced);
        // Each side is told of the other's game object. This precedes the kill test, so a particle
        // that dies from the hit still reports it.
        if (m_SendCollisionMessage && hit.m_Collider != nullptr && hit.m_Collider->GetGameObjectPtr() != nullptr)
        {
            GameObject& other = *hit.m_Collider->GetGameObjectPtr();
            MessageData toSelf;
            toSelf.SetPointer(&other, ClassID::GameObject);
            GetGameObject().SendMessageAny(kOnParticleCollision, toSelf);
            MessageData toOther;
            toOther.SetPointer(GetGameObjectPtr(), ClassID::GameObject);
            other.SendMessageAny(kOnParticleCollision, toOther);
        }
        p.energy -= m_CollisionEnergyLoss;
        // Speeds are compared squared to spare a root. The test is strict, so a m_MinKillVelocity
        // of 0 kills nothing by speed.
        if (p.energy <= 0.0f || SqrMagnitude(bounced) < killSpeed2)
        {
            p = particles.back();
            particles.pop_back();
            continue;
        }
        // Only bounced particles are added to the bounds here, as the bounce has put them
        // somewhere new.
        info.Encapsulate(p.position);
        ++i;
    }
}
