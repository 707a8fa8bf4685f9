#pragma once

#include <cstdint>

#include "Runtime/Objects/BaseClasses/Component.h"
#include "Runtime/Objects/BaseClasses/ObjectUserList.h"
#include "Core/Math/Matrix4x4.h"
#include "Core/Math/Vector3.h"
#include "Runtime/Simulation/ParticleSystem/ParticleBuffer.h"
#include "Runtime/Simulation/ParticleSystem/ParticleSystemModules.h"
#include "Runtime/Simulation/ParticleSystem/ParticleSubEmitters.h"
#include "Runtime/Simulation/ParticleSystem/ParticleSystemOptionalModules.h"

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
    // The module set allows the analytic mode; a run-time change forbids it
    // until the next restart.
    bool supportsProcedural = true;
    bool invalidateProcedural = false;
    // The wind zones gathered for this frame's steps.
    dynamic_array<ParticleWindForce> windForces{kMemParticles};
    // The collision module's planes for this frame.
    dynamic_array<ParticleCollisionPlane> collisionPlanes{kMemParticles};
    // This frame's copies of the children's settings: birth, collision, death.
    dynamic_array<SubEmitterRecord> subEmitterRecords[3] = {dynamic_array<SubEmitterRecord>(kMemParticles),
                                                            dynamic_array<SubEmitterRecord>(kMemParticles),
                                                            dynamic_array<SubEmitterRecord>(kMemParticles)};
    // Events raised while the frame's update runs, executed at its finish.
    dynamic_array<SubEmitRequest> subEmitQueue{kMemParticles};
    size_t subEmitQueueCapacity = 0;
    bool deferSubEmission = false;
    // Another system's child: it never emits on its own.
    bool isSubEmitter = false;
    // World collision queries left this frame, and the particle the next
    // batch starts at (the lower qualities cycle through the particles).
    int32_t collisionBudget = 0;
    size_t collisionQueryStart = 0;
    // The low quality queries only one frame in five.
    int32_t collisionSkip = 0;
    int32_t collisionSkipReload = 0;
    int32_t collisionQuality = -1;
    // Out of sight and emptied; simulated again when seen.
    bool culled = false;
    double cullTime = 0.0;
    // The steps' emissions while the analytic mode records them.
    dynamic_array<EmissionRecord> emissionReplay{kMemParticles};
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
    // Added from code: a system with nothing to draw it gets a renderer.
    void PostReset() override;
    void CleanupBeforeDestroy() override;
    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
    void CheckConsistency() override;
    void Deactivate(DeactivateOperation operation) override;

    static void InitializeClass();
    static void CleanupClass();

    void Play(bool allowPrewarm = true);
    void Stop();
    void Pause();
    // Empties the particles; a stopping system stops and leaves the list.
    // With `updateBounds` the emptied bounds reach the renderer at once.
    void Clear(bool updateBounds = false);
    void Emit(int count);
    void SetEmissionRate(float rate);
    void SetStartSize(float size);

    bool IsPlaying() const { return m_State.playing; }
    bool IsStopped() const { return !m_State.playing && m_Particles.Count() == 0; }
    bool IsListed() const { return m_ListIndex >= 0; }
    size_t GetParticleCount() const { return m_Particles.Count(); }
    const ParticleBuffer& GetParticles() const { return m_Particles; }
    // The renderer's sort reorders the particles in place.
    ParticleBuffer& GetMutableParticles() { return m_Particles; }
    // Mesh particles turn about their own axes: both buffers get the array.
    void UseAxisOfRotation();
    ParticleSystemSettings& GetSettings() { return m_Settings; }
    const ParticleSystemRuntimeState& GetState() const { return m_State; }
    InitialModule& GetInitialModule() { return m_InitialModule; }
    ShapeModule& GetShapeModule() { return m_ShapeModule; }
    EmissionModule& GetEmissionModule() { return m_EmissionModule; }
    SizeModule& GetSizeModule() { return m_SizeModule; }
    RotationModule& GetRotationModule() { return m_RotationModule; }
    ColorModule& GetColorModule() { return m_ColorModule; }
    UVModule& GetUVModule() { return m_UVModule; }
    VelocityModule& GetVelocityModule() { return m_VelocityModule; }
    ForceModule& GetForceModule() { return m_ForceModule; }
    ExternalForcesModule& GetExternalForcesModule() { return m_ExternalForcesModule; }
    ClampVelocityModule& GetClampVelocityModule() { return m_ClampVelocityModule; }
    SizeBySpeedModule& GetSizeBySpeedModule() { return m_SizeBySpeedModule; }
    RotationBySpeedModule& GetRotationBySpeedModule() { return m_RotationBySpeedModule; }
    ColorBySpeedModule& GetColorBySpeedModule() { return m_ColorBySpeedModule; }
    CollisionModule& GetCollisionModule() { return m_CollisionModule; }
    SubModule& GetSubModule() { return m_SubModule; }

    // What the renderer draws of particles [first, end): colours and sizes
    // after the colour and size modules, and the texture sheet positions
    // (zero without the sheet module) when `frames` is not null.
    void GetRenderProperties(ColorRGBA32* colors, float* sizes, float* frames, size_t first, size_t end) const;
    // The sheet's columns and rows: (1, 1) without the sheet module.
    void GetNumTiles(int& x, int& y) const;
    // Whether the module set allows the analytic (procedural) mode.
    bool ComputeSupportsProcedural() const;
    // The module set allows it, no run-time change forbade it, and the
    // renderer does not stretch the particles.
    bool CanUseProcedural() const;
    // Out of sight: a system that can be brought back by simulating the
    // time it missed empties itself and leaves the update.
    void Cull();
    // Seen again: simulates the time it missed and plays on.
    void Uncull();
    // The renderer stopped being visible.
    void BecameInvisible();
    bool IsCulled() const { return m_State.culled; }
    // Every simulation-step module over [first, end), in their order.
    void UpdateModules(ParticleBuffer& buffer, size_t first, size_t end, float step);

    // Takes the transform's pose; the emitter velocity from how far it moved.
    void Prepare(float frameTime);
    // Advances the particles by `frameTime` (times the playback speed) in
    // steps of at most 0.03 seconds, or of `fixedStep` when it is above 0.
    // With `replay`, the steps only record their emissions, and the
    // particles are rebuilt from them analytically at the end.
    void UpdateParticles(float frameTime, float fixedStep = 0.0f, bool replay = false);
    // Prepare, update and finish at once on the main thread, with the
    // sub-emitter events executed as they happen.
    void UpdateImmediate(float frameTime, float fixedStep, bool replay);
    // Brings the system to its state after `time` seconds of play and
    // leaves it paused; a restart starts the cycle anew and simulates only
    // the last stretch a particle can live through.
    void Simulate(bool restart, float time);
    // Sets the cycle time and emission remainder for `T` seconds of play;
    // answers the span still to simulate, or false when the system would
    // have finished.
    bool ComputeFastForward(float T, float& span);
    static float GetFixedStep();
    // Passes the particles' bounds to the renderer.
    void Finish();
    // The bounds of the particles in simulation space, grown by their size.
    void UpdateBounds();
    // The box every particle the analytic mode can make stays in, from the
    // start values and the modules' ranges alone.
    void ComputeProceduralBounds(Vector3f& lo, Vector3f& hi) const;

    // The particle update of every listed system: prepared here, stepped
    // here or as jobs, finished at the first sync. The end of the frame
    // syncs; systems that stopped and have no particle left leave the list.
    static void ScheduleParticleUpdates();
    // The same for a frame of `frameTime` seconds.
    static void ScheduleParticleUpdates(float frameTime);
    static void FinishParticleFrame();
    // Waits for the frame's update jobs and finishes every listed system:
    // whatever reads or changes particles on the main thread calls it first.
    static void SyncAndFinish();
    static bool AreJobsPending();
    // Shares the frame's world collision queries among the listed systems:
    // the high quality queries every particle, the others split the
    // quality level's budget.
    static void ScheduleCollisionBudget();
    // "OnParticleCollision" to this system's object and each body hit this
    // frame, one pair per body.
    void SendCollisionMessages();
    static int GetListedCount();

    // The frame's copies of the children's settings; answers their number.
    int PrepareSubEmitters();
    // Adds the event's particles to `target`: to its staging buffer, or to
    // its particles when called after the frame's update.
    static void EmitFromEvent(ParticleSystem& target, const SubEmitRequest& request, bool intoStaging);
    // Executes the events the frame's update queued.
    void FlushSubEmitQueue();
    // How long a chain of children can keep particles alive after a parent
    // particle of lifetime `lifetime`.
    float SubEmitterChainLifetime(float lifetime) const;
    // How many events the frame may raise, for the queue's size.
    size_t EstimateDeferredEvents(float frameTime) const;

private:
    // The stored values brought into range.
    void ValidateStored();
    void AddToList();
    void RemoveFromList();
    static void WaitForJobs();
    void UpdateBounds(bool procedural);
    static void UpdateJob(void* userData, unsigned index);
    void StepLoop(float step, bool replay);
    void RecordEmission(uint32_t continuous, uint32_t total, float cycleTime, float step);
    // The particles of the recorded emissions that still live, with their
    // motion since birth in closed form.
    void ReplayEmissions();
    void SimulateStep(ParticleBuffer& buffer, size_t from, float step);
    void EmitParticles(uint32_t continuous, uint32_t total, float cycleTime, float stepTime, float stepsLeft);
    // Start values of particles [first, count) and their part of the step.
    void InitialiseParticles(ParticleBuffer& buffer, size_t first, uint32_t continuous, const EmissionState& emission,
                             const Matrix4x4f& emitter, const Vector3f& emitterVelocity, float stepTime, float cycleTime, float stepsLeft);
    float SubEmitterChainLifetime(float lifetime, int depth) const;
    Matrix4x4f EmitterMatrix() const;

    // Appends the staging particles to the main buffer.
    void MergeStaging();
    // Listens to the shape's mesh and copies it again.
    void BindShapeMesh();
    static void OnShapeMeshChanged(Component* receiver, int, MessageData&);
    static void OnShapeMeshDeleted(Component* receiver, int, MessageData&);

    ParticleBuffer m_Particles;
    // Particles other systems' events add while this one may be updating.
    ParticleBuffer m_StagingParticles;
    ParticleSystemSettings m_Settings;
    ParticleSystemRuntimeState m_State;
    InitialModule m_InitialModule;
    ShapeModule m_ShapeModule;
    EmissionModule m_EmissionModule;
    SizeModule m_SizeModule;
    RotationModule m_RotationModule;
    ColorModule m_ColorModule;
    UVModule m_UVModule;
    VelocityModule m_VelocityModule;
    ForceModule m_ForceModule;
    ExternalForcesModule m_ExternalForcesModule;
    ClampVelocityModule m_ClampVelocityModule;
    SizeBySpeedModule m_SizeBySpeedModule;
    RotationBySpeedModule m_RotationBySpeedModule;
    ColorBySpeedModule m_ColorBySpeedModule;
    CollisionModule m_CollisionModule;
    SubModule m_SubModule;
    int32_t m_ListIndex = -1;
    // The frame time its update job steps.
    float m_JobDeltaTime = 1.0f;
    // Whether this frame's bounds take the analytic form, taken when prepared.
    bool m_ProceduralBounds = false;
    // Stretched billboards reach back along their velocity: the renderer's
    // stretch, taken when prepared (the update may run as a job).
    bool m_StretchedBounds = false;
    float m_StretchVelocityScale = 0.0f;
    float m_StretchLengthScale = 0.0f;
    // In the shape mesh's user list, so that its changes reach the shape.
    UserListNode m_ShapeMeshUser{this};
};

VELKO_DECLARE_CLASS_CALLBACKS(ParticleSystem)
