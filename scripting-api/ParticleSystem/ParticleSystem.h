#pragma once

#include <cstdint>

#include "Runtime/Simulation/Scripting/ScriptBehaviourClasses.h"
#include "scripting-api/Math/Color.h"
#include "scripting-api/Math/Vector.h"

// The script face of the particle system: play, stop (the particles already
// emitted live on), pause, emit a number at once, and set the start size and
// the emission rate. Called on a null or dead system, members raise the
// null-reference error (empty message) and change nothing.
namespace VelkoEngine
{
struct Transform;

// One particle of the legacy particle components, in the engine's order.
struct Particle
{
    Vector3 m_Position;
    Vector3 m_Velocity;
    float m_Size = 0;
    float m_Rotation = 0;
    float m_AngularVelocity = 0;
    // Remaining lifetime, and the lifetime at emission.
    float m_Energy = 0;
    float m_StartEnergy = 0;
    Color m_Color;

    Vector3 position() const { return m_Position; }
    void set_position(const Vector3& value) { m_Position = value; }
    Vector3 velocity() const { return m_Velocity; }
    void set_velocity(const Vector3& value) { m_Velocity = value; }
    float size() const { return m_Size; }
    void set_size(float value) { m_Size = value; }
    float rotation() const { return m_Rotation; }
    void set_rotation(float value) { m_Rotation = value; }
    float angularVelocity() const { return m_AngularVelocity; }
    void set_angularVelocity(float value) { m_AngularVelocity = value; }
    float energy() const { return m_Energy; }
    void set_energy(float value) { m_Energy = value; }
    float startEnergy() const { return m_StartEnergy; }
    void set_startEnergy(float value) { m_StartEnergy = value; }
    Color color() const { return m_Color; }
    void set_color(const Color& value) { m_Color = value; }
};

struct ParticleSystem : Component
{
    // With children: then, depth first, the particle system of each child
    // transform, going further down only below children that have one.
    void Play(bool withChildren);
    void Play();
    void Stop(bool withChildren);
    void Stop();
    void Pause(bool withChildren);
    void Pause();
    // Nothing below 1.
    void Emit(int32_t count);
    void set_startSize(float value);
    void set_emissionRate(float value);

    // The engine's side of Play, Stop and Pause: this system alone.
    void Internal_Play();
    void Internal_Stop();
    void Internal_Pause();

    // The root, then depth first the systems below it; null for a null or
    // destroyed root.
    static Trellis::ScriptArrayOf<ParticleSystem*>* GetParticleSystems(ParticleSystem* root);
    // Adds the live system of each child in child order and goes on below
    // it; a child without one ends its branch.
    static void GetDirectParticleSystemChildrenRecursive(Transform* transform, Trellis::ScriptList* particleSystems);
};

struct ParticleSystemRenderer : Component
{
};
} // namespace VelkoEngine

struct InternalCallTable;
// The ParticleSystem table and its registration (before the script runtime
// starts).
const InternalCallTable* GetParticleSystemInternalCallTables(int& outCount);
void RegisterParticleSystemInternalCalls();
