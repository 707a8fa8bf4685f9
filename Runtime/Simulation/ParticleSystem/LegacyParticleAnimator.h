#pragma once

#include <cstdint>

#include "Runtime/Objects/BaseClasses/Component.h"
#include "Runtime/Device/Lighting/RenderTypesSerialize.h"
#include "Core/Math/Color.h"
#include "Core/Math/Vector3.h"
#include "Runtime/Simulation/ParticleSystem/LegacyParticleEmitter.h"

// Moves, ages, grows, turns and colours the particles of the emitter on its
// game object once a frame, and may destroy the object once the effect is
// over. Without it the particles never move or die.
class ParticleAnimator : public Component
{
    VELKO_DECLARE_OBJECT_CLASS(ParticleAnimator, Component)
    VELKO_DECLARE_OBJECT_SERIALIZE(ParticleAnimator)

public:
    ParticleAnimator(MemLabelIdentifier label, ObjectCreationMode mode);
    ~ParticleAnimator() override;

    void UpdateAnimator(LegacyParticleArray& particles, LegacyParticleInfo& info, float dt);
    // The object should go: the effect has played and no particle is left.
    bool IsAutodestructDue(const LegacyParticleInfo& info) const;
    void SetAutodestruct(bool on);
    int GetAutodestructState() const { return m_Autodestruct; }

    bool m_DoesAnimateColor = true;
    ColorRGBA32 colorAnimation[5] = {ColorRGBA32(255, 255, 255, 10), ColorRGBA32(255, 255, 255, 180), ColorRGBA32(255, 255, 255, 255),
                                     ColorRGBA32(255, 255, 255, 180), ColorRGBA32(255, 255, 255, 10)};
    Vector3f worldRotationAxis = Vector3f::zero;
    Vector3f localRotationAxis = Vector3f::zero;
    float sizeGrow = 0.0f;
    Vector3f rndForce = Vector3f::zero;
    Vector3f force = Vector3f::zero;
    float damping = 1.0f;
    bool stopSimulation = false;

private:
    // 0 off, 1 armed, 2 armed and particles have lived since.
    int m_Autodestruct = 0;
};

// Bounces the particles of the emitter on its game object off the physics
// world: one ray over each particle's last step a frame.
class WorldParticleCollider : public Component
{
    VELKO_DECLARE_OBJECT_CLASS(WorldParticleCollider, Component)
    VELKO_DECLARE_OBJECT_SERIALIZE(WorldParticleCollider)

public:
    WorldParticleCollider(MemLabelIdentifier label, ObjectCreationMode mode);
    ~WorldParticleCollider() override;

    void Reset() override;
    void UpdateParticleCollider(LegacyParticleArray& particles, LegacyParticleInfo& info, float dt);

    float m_BounceFactor = 0.5f;
    float m_CollisionEnergyLoss = 0.0f;
    BitField m_CollidesWith;
    bool m_SendCollisionMessage = false;
    float m_MinKillVelocity = 0.0f;
};

VELKO_DECLARE_CLASS_CALLBACKS(ParticleAnimator)
VELKO_DECLARE_CLASS_CALLBACKS(WorldParticleCollider)
