#pragma once

#include <cstdint>

#include "Runtime/BaseClasses/Component.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/ParticleSystem/ParticleBuffer.h"
#include "Runtime/ParticleSystem/ParticleSystemModules.h"

// The stored top-level settings of a particle system.
struct ParticleSystemSettings
{
    float lengthInSec = 5.0f;
    float startDelay = 0.0f;
    float speed = 1.0f;
    uint32_t randomSeed = 0;
    bool looping = true;
    bool prewarm = false;
    bool playOnAwake = true;
    bool moveWithTransform = true;

    void CheckConsistency();
};

// What a system is doing now; never stored.
struct ParticleSystemRuntimeState
{
    float accumulatedDt = 0.0f;
    float delayT = 0.0f;
    bool playing = false;
    bool needRestart = true;
    bool stopEmitting = false;
    int32_t numLoops = 0;
    Matrix4x4f localToWorld;
    Matrix4x4f worldToLocal;
    Vector3f emitterVelocity = Vector3f::zero;
    Vector3f emitterScale = Vector3f::one;
    Vector3f minBounds = Vector3f::zero;
    Vector3f maxBounds = Vector3f::zero;
    float t = 0.0f;
    EmissionState emission;
};

// One modular particle effect on a game object: settings, the three modules
// every system has, its live particles and whether it plays. Listed systems
// are advanced once a frame by the particle update; `Stop` ends emission but
// lets the particles live out their lifetime, `Pause` freezes them.
class ParticleSystem : public Component
{
    VELKO_DECLARE_OBJECT_CLASS(ParticleSystem, Component)
    VELKO_DECLARE_OBJECT_SERIALIZE(ParticleSystem)

public:
    ParticleSystem(MemLabelIdentifier label, ObjectCreationMode mode);
    ~ParticleSystem() override;

    void Reset() override;
    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
    void CheckConsistency() override;
    void Deactivate(DeactivateOperation operation) override;

    static void InitializeClass();
    static void CleanupClass();

    void Play(bool allowPrewarm = true);
    void Stop();
    void Pause();
    // Empties the particles; a stopping system stops and leaves the list.
    void Clear();
    void Emit(int count);
    void SetEmissionRate(float rate);
    void SetStartSize(float size);

    bool IsPlaying() const { return m_State.playing; }
    bool IsStopped() const { return !m_State.playing && m_Particles.Count() == 0; }
    bool IsListed() const { return m_ListIndex >= 0; }
    size_t GetParticleCount() const { return m_Particles.Count(); }
    const ParticleBuffer& GetParticles() const { return m_Particles; }
    ParticleSystemSettings& GetSettings() { return m_Settings; }
    const ParticleSystemRuntimeState& GetState() const { return m_State; }
    InitialModule& GetInitialModule() { return m_InitialModule; }
    ShapeModule& GetShapeModule() { return m_ShapeModule; }
    EmissionModule& GetEmissionModule() { return m_EmissionModule; }

    // Takes the transform's pose; the emitter velocity from how far it moved.
    void Prepare(float frameTime);
    // Advances the particles by `frameTime` (times the playback speed) in
    // steps of at most 0.03 seconds.
    void UpdateParticles(float frameTime);
    // Passes the particles' bounds to the renderer.
    void Finish();
    // The bounds of the particles in simulation space, grown by their size.
    void UpdateBounds();

    // The particle update of every listed system, then the end of the frame:
    // systems that stopped and have no particle left leave the list.
    static void UpdateAll();
    static void FinishFrame();
    static int GetListedCount();

private:
    // The stored values brought into range.
    void ValidateStored();
    void AddToList();
    void RemoveFromList();
    void StepLoop(float step);
    void SimulateStep(float step);
    void EmitParticles(uint32_t continuous, uint32_t total, float cycleTime, float stepTime, float stepsLeft);
    Matrix4x4f EmitterMatrix() const;

    ParticleBuffer m_Particles;
    ParticleSystemSettings m_Settings;
    ParticleSystemRuntimeState m_State;
    InitialModule m_InitialModule;
    ShapeModule m_ShapeModule;
    EmissionModule m_EmissionModule;
    int32_t m_ListIndex = -1;
};

VELKO_DECLARE_CLASS_CALLBACKS(ParticleSystem)
