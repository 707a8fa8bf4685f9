/*
 * Plays particle systems and steps them once a frame. ScheduleParticleUpdates walks the shared
 * active list: Prepare gathers what a step needs from other components, then UpdateParticles runs
 * as a job, or at once for world collisions. SyncAndFinish closes that phase by waiting for the
 * fence and calling Finish, which hands on queued events, releases what Prepare gathered and
 * merges staged particles. Methods that change play state or particles sync first, because a job
 * may still be writing them. Simulate takes the same path through UpdateImmediate without
 * deferring, after ComputeFastForward has cut the time down to what still matters.
 */
#include "Runtime/Simulation/ParticleSystem/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Objects/BaseClasses/AddRemoveComponent.h"
#include "Runtime/Objects/BaseClasses/GameObject.h"
#include "Runtime/Objects/BaseClasses/MessageHandler.h"
#include "Runtime/Objects/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Objects/BaseClasses/TimeManager.h"
#include "Runtime/Objects/BaseClasses/Transform.h"
#include "Core/Jobs/JobQueue.h"
#include "Core/Logging/LogAssert.h"
#include "Core/Serialize/TransferKinds.h"
#include "Runtime/Device/Meshes/Mesh.h"
#include "Runtime/Device/Settings/QualitySettings.h"
#include "Runtime/Simulation/ParticleSystem/ParticleSystemRenderer.h"

namespace
{
// The systems the frame's particle update walks (a system's list index is
// its place here), the fence of their update jobs and whether the frame's
// jobs still wait to be finished. Systems that query the physics world step
// inside the update hook itself: the world takes one query at a time.
struct ActiveParticleSystemList
{
    dynamic_array<ParticleSystem*> systems{kMemParticles};
    // This frame's job records: the systems that step on the job queue.
    dynamic_array<ParticleSystem*> jobSystems{kMemParticles};
    JobFence fence;
    // Also true when no system stepped as a job, since the listed systems still have their Finish
    // to come.
    bool jobsPending = false;
};
// Null before InitializeClass and after CleanupClass, so code that may run outside that span
// checks it first.
ActiveParticleSystemList* s_ActiveList = nullptr;

constexpr float kMaxParticleStep = 0.03f;
// Animated property writes awake a component in this mode: no play on awake.
constexpr AwakeFromLoadMode kAwakeFromAnimatedWrite = AwakeFromLoadMode(16);

// The fixed steps the fast-forward counts emission over, at most.
constexpr float kMaxFastForwardCountSteps = 50000.0f;

// Cuts t into equal steps of at most 0.03: 0.1 needs ceil(3.33) = 4 steps and gives 0.025, while
// 0.02 stays one step. A t of 0 comes back as 0, which UpdateParticles turns away.
float ParticleStepFor(float t)
{
    return t > kMaxParticleStep ? t / std::ceil(t / kMaxParticleStep) : t;
}

} // namespace

void ParticleSystemSettings::CheckConsistency()
{
    // The length is a divisor and an fmod operand throughout the stepping code, so it has to stay
    // above zero.
    lengthInSec = std::clamp(lengthInSec, 0.1f, 100000.0f);
    startDelay = std::max(startDelay, 0.0f);
    speed = std::max(speed, 0.0f);
}

ParticleSystem::ParticleSystem(MemLabelIdentifier label, ObjectCreationMode mode) : Super(label, mode) {}

ParticleSystem::~ParticleSystem()
{
    // No job may still step it; the others finish at the next sync.
    WaitForJobs();
    // The list holds plain pointers; an entry left behind would dangle.
    RemoveFromList();
}

VELKO_IMPLEMENT_CLASS_WITH_CALLBACKS(ParticleSystem, &ParticleSystem::InitializeClass, nullptr, &ParticleSystem::CleanupClass)

template <class TransferFunction> void ParticleSystem::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Settings.lengthInSec, "lengthInSec");
    transfer.Transfer(m_Settings.startDelay, "startDelay");
    transfer.Transfer(m_Settings.speed, "speed");
    transfer.Transfer(m_Settings.randomSeed, "randomSeed");
    transfer.Transfer(m_Settings.looping, "looping");
    transfer.Transfer(m_Settings.prewarm, "prewarm");
    transfer.Transfer(m_Settings.playOnAwake, "playOnAwake");
    transfer.Transfer(m_Settings.moveWithTransform, "moveWithTransform");
    // The checks follow their group directly, so the stored values are in range before
    // ComputeSupportsProcedural looks at them below.
    m_Settings.CheckConsistency();
    transfer.Transfer(m_InitialModule, "InitialModule");
    m_InitialModule.CheckConsistency();
    transfer.Transfer(m_ShapeModule, "ShapeModule");
    m_ShapeModule.CheckConsistency();
    transfer.Transfer(m_EmissionModule, "EmissionModule");
    m_EmissionModule.CheckConsistency();
    transfer.Transfer(m_SizeModule, "SizeModule");
    transfer.Transfer(m_RotationModule, "RotationModule");
    transfer.Transfer(m_ColorModule, "ColorModule");
    transfer.Transfer(m_UVModule, "UVModule");
    m_UVModule.CheckConsistency();
    transfer.Transfer(m_VelocityModule, "VelocityModule");
    transfer.Transfer(m_ForceModule, "ForceModule");
    transfer.Transfer(m_ExternalForcesModule, "ExternalForcesModule");
    transfer.Transfer(m_ClampVelocityModule, "ClampVelocityModule");
    m_ClampVelocityModule.CheckConsistency();
    transfer.Transfer(m_SizeBySpeedModule, "SizeBySpeedModule");
    m_SizeBySpeedModule.CheckConsistency();
    transfer.Transfer(m_RotationBySpeedModule, "RotationBySpeedModule");
    m_RotationBySpeedModule.CheckConsistency();
    transfer.Transfer(m_ColorBySpeedModule, "ColorBySpeedModule");
    m_ColorBySpeedModule.CheckConsistency();
    transfer.Transfer(m_CollisionModule, "CollisionModule");
    m_CollisionModule.CheckConsistency();
    transfer.Transfer(m_SubModule, "SubModule");
    if constexpr (TransferFunction::IsReading())
    {
        // Depends on the settings and on most modules, so it has to come after the last of them is
        // read. The analytic mode stays barred until AwakeAfterLoad or a restarting Play clears
        // invalidateProcedural.
        m_State.supportsProcedural = ComputeSupportsProcedural();
        m_State.invalidateProcedural = true;
    }
}

VELKO_IMPLEMENT_OBJECT_SERIALIZE(ParticleSystem)

void ParticleSystem::InitializeClass()
{
    RegisterMessageHandler(ClassID::ParticleSystem, kOnDidModifyMesh, &ParticleSystem::OnShapeMeshChanged, 0);
    RegisterMessageHandler(ClassID::ParticleSystem, kOnDidModifyMeshDelete, &ParticleSystem::OnShapeMeshDeleted, ClassID::Mesh);
    if (s_ActiveList == nullptr)
    {
        s_ActiveList = VELKO_NEW(ActiveParticleSystemList, kMemParticles)();
        s_ActiveList->systems.reserve(32);
    }
}

// Waits first, because jobs hold pointers to the systems. The indices go back to -1 so that a
// system outliving the list doesn't take itself for listed, here or in a list made later.
void ParticleSystem::CleanupClass()
{
    WaitForJobs();
    if (s_ActiveList == nullptr)
        return;
    for (ParticleSystem* system : s_ActiveList->systems)
        system->m_ListIndex = -1;
    VELKO_DELETE(s_ActiveList, kMemParticles);
    s_ActiveList = nullptr;
}

// Puts the stored settings and modules back to their defaults; the runtime state and the particles
// are not touched here.
void ParticleSystem::Reset()
{
    Super::Reset();
    m_Settings = ParticleSystemSettings();
    m_InitialModule = InitialModule();
    m_ShapeModule = ShapeModule();
    m_EmissionModule = EmissionModule();
    m_SizeModule = SizeModule();
    m_RotationModule = RotationModule();
    m_ColorModule = ColorModule();
    m_UVModule = UVModule();
    m_VelocityModule = VelocityModule();
    m_ForceModule = ForceModule();
    m_ExternalForcesModule = ExternalForcesModule();
    m_ClampVelocityModule = ClampVelocityModule();
    m_SizeBySpeedModule = SizeBySpeedModule();
    m_RotationBySpeedModule = RotationBySpeedModule();
    m_ColorBySpeedModule = ColorBySpeedModule();
    m_CollisionModule = CollisionModule();
    m_SubModule = SubModule();
}

// Gives the game object a renderer unless it already has one, and that one is left as it is. The
// added renderer starts without material slots.
void ParticleSystem::PostReset()
{
    Super::PostReset();
    GameObject* gameObject = GetGameObjectPtr();
    if (gameObject == nullptr || gameObject->QueryComponent<ParticleSystemRenderer>() != nullptr)
        return;
    std::string error;
    Component* added = AddComponent(*gameObject, ClassID::ParticleSystemRenderer, nullptr, &error);
    if (!error.empty())
        ReportMessage(error.c_str(), 0, __FILE__, __LINE__, 4, GetInstanceID());
    else if (ParticleSystemRenderer* renderer = dynamic_cast<ParticleSystemRenderer*>(added))
        renderer->SetMaterialCount(0);
}

void ParticleSystem::CleanupBeforeDestroy()
{
    // Leaves the mesh's user list while the object still exists, so the mesh can't send a change
    // message to a destroyed system.
    m_ShapeMeshUser.Clear();
    Super::CleanupBeforeDestroy();
}

// Clears the old link first, so rebinding never leaves the system registered with a mesh it no
// longer uses. The caches are rebuilt without a mesh too, which keeps them from describing the
// previous one.
void ParticleSystem::BindShapeMesh()
{
    m_ShapeMeshUser.Clear();
    if (Mesh* mesh = m_ShapeModule.m_Mesh)
        mesh->GetUserList().AddUser(m_ShapeMeshUser);
    m_ShapeModule.RebuildMeshCaches();
}

void ParticleSystem::OnShapeMeshChanged(Component* receiver, int, MessageData&)
{
    // The handler was registered for ClassID::ParticleSystem, which is what makes the static cast
    // valid.
    static_cast<ParticleSystem*>(receiver)->m_ShapeModule.RebuildMeshCaches();
}

void ParticleSystem::OnShapeMeshDeleted(Component* receiver, int, MessageData&)
{
    // The module has to drop its pointer now: a later rebuild or emission would read a mesh that
    // is gone.
    static_cast<ParticleSystem*>(receiver)->m_ShapeModule.ClearMesh();
}

void ParticleSystem::CheckConsistency()
{
    Super::CheckConsistency();
    ValidateStored();
    // Settings changed from outside may allow or forbid the analytic mode.
    m_State.supportsProcedural = ComputeSupportsProcedural();
}

// Repeats the checks Transfer makes after reading, for values that were set by other means. A
// module that gains a check needs it in both places.
void ParticleSystem::ValidateStored()
{
    m_Settings.CheckConsistency();
    m_InitialModule.CheckConsistency();
    m_ShapeModule.CheckConsistency();
    m_EmissionModule.CheckConsistency();
    m_UVModule.CheckConsistency();
    m_ClampVelocityModule.CheckConsistency();
    m_SizeBySpeedModule.CheckConsistency();
    m_RotationBySpeedModule.CheckConsistency();
    m_ColorBySpeedModule.CheckConsistency();
    m_CollisionModule.CheckConsistency();
}

void ParticleSystem::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    Super::AwakeAfterLoad(mode);
    m_InitialModule.Reseed(m_Settings);
    m_ShapeModule.ResetSeed(m_Settings);
    BindShapeMesh();
    if (GetGameObjectPtr() != nullptr && mode != kAwakeDefault && IsActive())
    {
        // The pose is read before Play, because a prewarm inside Play already emits from it.
        Transform& transform = *QueryComponent<Transform>();
        m_State.localToWorld = transform.GetLocalToWorldMatrixNoScale();
        m_State.worldToLocal = transform.GetWorldToLocalMatrixNoScale();
        m_State.invalidateProcedural = false;
        if (IsWorldPlaying() && m_Settings.playOnAwake && mode != kAwakeFromAnimatedWrite)
            Play(true);
    }
    // A system that kept its particles or its playing state must be listed again, or nothing would
    // step it.
    if (m_Particles.Count() > 0 || m_State.playing)
        AddToList();
}

// The order matters: pending jobs end before the arrays are emptied, and stopEmitting is set
// before Clear, which ends playing under that flag alone. needRestart makes the next Play begin a
// new cycle.
void ParticleSystem::Deactivate(DeactivateOperation operation)
{
    Super::Deactivate(operation);
    SyncAndFinish();
    m_ShapeMeshUser.Clear();
    m_State.needRestart = true;
    m_State.stopEmitting = true;
    Clear();
    RemoveFromList();
}

// Does nothing for a listed system, so callers needn't ask. New entries go to the end, where a
// walk by index that reads the size again still reaches them.
void ParticleSystem::AddToList()
{
    if (m_ListIndex >= 0 || s_ActiveList == nullptr)
        return;
    m_ListIndex = int32_t(s_ActiveList->systems.size());
    s_ActiveList->systems.push_back(this);
}

// Removes in constant time by moving the last entry into the gap: taking A from A, B, C leaves C,
// B with C at index 0. A walk that removes the current entry must therefore not advance.
void ParticleSystem::RemoveFromList()
{
    if (m_ListIndex < 0 || s_ActiveList == nullptr)
        return;
    dynamic_array<ParticleSystem*>& list = s_ActiveList->systems;
    ParticleSystem* last = list.back();
    list[size_t(m_ListIndex)] = last;
    last->m_ListIndex = m_ListIndex;
    list.pop_back();
    // Set last: when the system is itself the last entry, the line that renumbers the moved one
    // has just written to this same field.
    m_ListIndex = -1;
}

int ParticleSystem::GetListedCount()
{
    return s_ActiveList != nullptr ? int(s_ActiveList->systems.size()) : 0;
}

// Starts or resumes. The restart block runs under needRestart, which Stop, Deactivate and the end
// of a cycle set; after Pause or Simulate it is false and the system goes on from its present
// cycle time.
void ParticleSystem::Play(bool allowPrewarm)
{
    SyncAndFinish();
    if (!IsActive())
        return;
    if (m_State.isSubEmitter)
    {
        // A child plays only to take its parent's particles.
        if (m_State.playing)
            return;
        m_State.playing = true;
        m_State.needRestart = true;
        AddToList();
        return;
    }
    m_State.stopEmitting = false;
    m_State.playing = true;
    if (m_State.needRestart)
    {
        // allowPrewarm is what ends the recursion: Simulate calls Play(false), which skips this
        // branch.
        if (m_Settings.prewarm && m_Settings.looping && allowPrewarm)
        {
            // A whole cycle already played; the prewarm leaves the system
            // paused, and this Play goes on playing it.
            Simulate(true, 0.0f);
            m_State.stopEmitting = false;
            m_State.playing = true;
        }
        // With prewarm set no delay is loaded, whether or not the system loops.
        if (!m_Settings.prewarm)
            m_State.delayT = m_Settings.startDelay;
        m_State.t = 0.0f;
        m_State.numLoops = 0;
        m_State.invalidateProcedural = false;
        m_State.accumulatedDt = 0.0f;
        m_State.emission = EmissionState();
    }
    // A culled system stays off the list. Calling Cull again moves cullTime to now, so Uncull
    // makes up the time from this Play on.
    if (m_State.culled && CanUseProcedural())
    {
        Cull();
        return;
    }
    AddToList();
}

// Asks two things: whether the settings allow positions to be computed from age, and whether
// something since the last restart has made that invalid. Stretched rendering is refused as well,
// because ComputeProceduralBounds has no term for the tails. It queries a component, so an update
// job uses the copy in m_ProceduralBounds instead.
bool ParticleSystem::CanUseProcedural() const
{
    const ParticleSystemRenderer* renderer = QueryComponent<ParticleSystemRenderer>();
    if (renderer != nullptr && renderer->GetRenderMode() == int32_t(ParticleRenderMode::Stretch))
        return false;
    return m_State.supportsProcedural && !m_State.invalidateProcedural;
}

// Drops the particles and notes the time; Uncull rebuilds them from the elapsed seconds. While the
// system still emits, Clear leaves playing set, and Uncull relies on that to know it has something
// to rebuild.
void ParticleSystem::Cull()
{
    if (!IsWorldPlaying())
        return;
    m_State.culled = true;
    Clear();
    TimeManager* time = GetTimeManagerPtr();
    m_State.cullTime = time != nullptr ? time->GetCurTime() : 0.0;
    RemoveFromList();
}

void ParticleSystem::Uncull()
{
    if (!m_State.culled)
        return;
    m_State.culled = false;
    if (!m_State.playing || m_State.stopEmitting || !IsWorldPlaying() || !CanUseProcedural())
        return;
    TimeManager* time = GetTimeManagerPtr();
    // Subtracted as doubles and narrowed afterwards, so a long running clock doesn't cost the
    // difference its precision.
    const float elapsed = float((time != nullptr ? time->GetCurTime() : 0.0) - m_State.cullTime);
    // With a length of 5, a life of 2 and t = 1 at culling, 7 seconds out of sight give 8 > 7:
    // nothing would be left to see.
    if (!m_Settings.looping && elapsed + m_State.t > m_Settings.lengthInSec + m_InitialModule.startLifetime.scalar)
    {
        // It would have finished while out of sight.
        m_State.needRestart = true;
        m_State.stopEmitting = true;
        Clear(true);
        return;
    }
    // Rebuilds from the absolute play time: 3 seconds away, 2 loops of 5 and t = 1 give
    // Simulate(true, 14). The argument is worked out before the restart inside sets numLoops and t
    // back to 0.
    Simulate(true, elapsed + float(m_State.numLoops) * m_Settings.lengthInSec + m_State.t);
    // Simulate ends paused with needRestart false, so this Play carries on from the time reached.
    Play(true);
}

void ParticleSystem::BecameInvisible()
{
    const ParticleSystemRenderer* renderer = QueryComponent<ParticleSystemRenderer>();
    if (renderer != nullptr && renderer->GetSceneHandle() != -1 && !m_State.culled && CanUseProcedural())
        Cull();
}

// Never returns zero or less, so callers can loop and divide by it. Without a time manager, or
// with a step that isn't positive, it is 0.02.
float ParticleSystem::GetFixedStep()
{
    TimeManager* time = GetTimeManagerPtr();
    const float step = time != nullptr ? time->GetFixedDeltaTime() : 0.02f;
    return step > 0.0f ? step : 0.02f;
}

bool ParticleSystem::ComputeFastForward(float T, float& span)
{
    const float step = GetFixedStep();
    float lo, hi;
    m_InitialModule.startLifetime.GetRange(lo, hi);
    const float D = m_Settings.lengthInSec;
    // The last particle of a single cycle, born at its end, has died before T.
    if (!m_Settings.looping && hi + D < T)
        return false;
    // Children can outlive the particles that raised them, so the span reaches back over the whole
    // chain.
    const float L = m_SubModule.enabled ? std::max(hi, SubEmitterChainLifetime(hi)) : hi;
    const float rem = std::fmod(T, step);
    span = rem + L;
    const float skip = T - L - rem;
    float S = 0.0f, E = 0.0f, sign = 1.0f;
    // Without prewarm nothing exists before time 0: T = 1 with a life of 2 simulates 1 second from
    // cycle time 0, not 2.
    if (!m_Settings.prewarm && skip < 0.0f)
        span = std::min(span, T);
    else
    {
        sign = skip < 0.0f ? -1.0f : 1.0f;
        // Raised by whole cycles until not negative, in one exact step: a
        // long life over a short cycle would take millions of additions,
        // and a huge one would never change by one cycle.
        S = skip;
        // With prewarm the start may lie before time 0 and is moved to the same point of an
        // earlier cycle: T = 0, a life of 2 and a length of 5 give skip -2, so S = 3 and E = 5,
        // and the span of 2 runs up to the cycle's end.
        if (S < 0.0f)
        {
            S = std::fmod(S, D);
            if (S < 0.0f)
                S += D;
        }
        E = S + std::fabs(skip);
    }
    m_State.t = std::fmod(S, D);
    // At very large values adding a step no longer changes a float, and the counting loop below
    // would not end. The negated comparisons also catch NaN.
    if (!(S + step > S) || !(E + step > E))
    {
        ReportMessage("Precision issue while prewarming particle system - 'Duration' or 'Start Lifetime' is likely a too large value.", 0,
                      __FILE__, __LINE__, 1, GetInstanceID());
        return false;
    }
    EmissionState local;
    float remainder = 0.0f;
    if (S + 1e-4f < E)
    {
        // Only the carried fraction of a particle comes out of this count:
        // beyond a bound, whole cycles are left out rather than counted a
        // step at a time for minutes.
        const float longest = kMaxFastForwardCountSteps * step;
        // Dropping whole cycles leaves the phase as it was. With a step of 0.02 the bound is 1000
        // seconds: a stretch of 1503 over a length of 5 loses floor(503 / 5) = 100 cycles and 1003
        // seconds are counted.
        if (E - S > longest)
            S += D * std::floor((E - S - longest) / D);
        float r = S;
        for (;;)
        {
            const float u = r + step;
            if (m_EmissionModule.enabled)
                m_EmissionModule.ComputeEmissionCount(local, Vector3f::zero, std::fmod(r, D), std::fmod(u, D), step, D);
            if (u + 1e-4f < E)
                r = u;
            else
                break;
        }
        remainder = local.remainder;
    }
    // A start before time 0 takes the complement: a remainder of 0.3 becomes 0.7001 there and
    // 0.3001 otherwise.
    m_State.emission.remainder = (sign > 0.0f ? remainder : 1.0f - remainder) + 1e-4f;
    return true;
}

// With restart, rebuilds the system as it stands at the given time; without it, advances the
// present particles by that much. Both ways leave it paused and off the list, so a Play has to
// follow if it is to go on.
void ParticleSystem::Simulate(bool restart, float time)
{
    SyncAndFinish();
    if (restart)
    {
        m_InitialModule.Reseed(m_Settings);
        m_ShapeModule.ResetSeed(m_Settings);
        m_State.needRestart = true;
        // Has to precede Clear, which then ends playing too, so that the Play below starts from a
        // stopped system.
        m_State.stopEmitting = true;
        Clear(true);
        Play(false);
        if (m_State.delayT > 0.0f)
        {
            // The delay uses up time first: a delay of 2 and a time of 5 leave 3 to simulate,
            // while a time of 1 leaves a delay of 1 and nothing to simulate.
            const float delay = m_State.delayT;
            m_State.delayT = std::max(m_State.delayT - time, 0.0f);
            time = std::max(time - delay, 0.0f);
        }
        float span = 0.0f;
        if (!ComputeFastForward(time, span))
        {
            // No particle belongs to this time, or it can't be reached, so the system ends stopped
            // and empty instead of half set up.
            m_State.needRestart = true;
            m_State.stopEmitting = true;
            Clear(true);
            return;
        }
        time = span;
    }
    else
        m_State.playing = true;
    // Replay is limited to restarts, because ReplayEmissions empties the buffer and builds it from
    // the records alone; particles carried over would be lost.
    const bool procedural = restart && CanUseProcedural();
    // No world collision queries for the lower qualities while simulating.
    m_State.collisionBudget = 0;
    UpdateImmediate(time, GetFixedStep(), procedural);
    m_State.playing = false;
    m_State.needRestart = false;
    RemoveFromList();
}

// Ends emission but not the living particles: the system stays listed and steps them until
// FinishParticleFrame finds it empty.
void ParticleSystem::Stop()
{
    SyncAndFinish();
    m_State.needRestart = true;
    m_State.stopEmitting = true;
}

// Keeps the particles and the cycle time. Off the list nothing steps them, and with needRestart
// false the next Play continues from here.
void ParticleSystem::Pause()
{
    SyncAndFinish();
    m_State.playing = false;
    m_State.needRestart = false;
    RemoveFromList();
}

// An emitting system keeps playing and fills up again; one whose emission has stopped ends here
// and leaves the list. With updateBounds the box is recomputed and Finish passes it to the
// renderer.
void ParticleSystem::Clear(bool updateBounds)
{
    SyncAndFinish();
    m_Particles.Resize(0);
    m_StagingParticles.Resize(0);
    m_State.emissionReplay.clear();
    if (m_State.stopEmitting)
    {
        m_State.playing = false;
        RemoveFromList();
    }
    if (updateBounds)
    {
        UpdateBounds();
        Finish();
    }
}

void ParticleSystem::Emit(int count)
{
    if (count < 1)
        return;
    SyncAndFinish();
    if (IsActive())
    {
        // Lets an otherwise idle system step these particles and leave the list when they are
        // gone.
        m_State.playing = true;
        m_State.stopEmitting = true;
        AddToList();
    }
    // Emitted where the transform is now; the pose of the last update is kept.
    const Matrix4x4f localToWorld = m_State.localToWorld, worldToLocal = m_State.worldToLocal;
    const Vector3f scale = m_State.emitterScale;
    if (Transform* transform = QueryComponent<Transform>())
    {
        m_State.localToWorld = transform->GetLocalToWorldMatrixNoScale();
        m_State.worldToLocal = transform->GetWorldToLocalMatrixNoScale();
        m_State.emitterScale = transform->GetWorldScaleLossy();
    }
    // A step time of 0 makes the birth offsets zero, so the whole batch starts at one moment at
    // the present pose.
    EmitParticles(uint32_t(count), uint32_t(count), m_State.t, 0.0f, 0.0f);
    // Prepare derives the emitter's velocity from the distance to the stored pose. Keeping the new
    // pose here would hide the movement made since the last update.
    m_State.localToWorld = localToWorld;
    m_State.worldToLocal = worldToLocal;
    m_State.emitterScale = scale;
}

void ParticleSystem::SetEmissionRate(float rate)
{
    SyncAndFinish();
    // The particles so far were born at the old rate, and a replay from the settings would give
    // others.
    m_State.invalidateProcedural = true;
    m_EmissionModule.rate.scalar = rate;
    // The polynomials have the scalar multiplied in, so without this the old rate would go on
    // being used.
    m_EmissionModule.rate.BuildPolynomials();
}

void ParticleSystem::SetStartSize(float size)
{
    SyncAndFinish();
    m_InitialModule.startSize.scalar = size;
    m_InitialModule.startSize.BuildPolynomials();
}

// Particles simulated in local space are born in the emitter's own space; the pose comes in for
// world space alone.
Matrix4x4f ParticleSystem::EmitterMatrix() const
{
    return m_Settings.moveWithTransform ? Matrix4x4f() : m_State.localToWorld;
}

void ParticleSystem::Prepare(float frameTime)
{
    // The update may run as a job: it reads no component but its own.
    m_ProceduralBounds = CanUseProcedural();
    // Read before the pose is replaced, since the emitter's velocity is the difference of the two:
    // 0.5 units in 0.02 seconds make 25 units per second. In local space it is zero, and for a
    // frame time near zero the last value stays, which avoids the division.
    const Vector3f previous = m_State.localToWorld.GetPosition();
    if (Transform* transform = QueryComponent<Transform>())
    {
        m_State.localToWorld = transform->GetLocalToWorldMatrixNoScale();
        m_State.worldToLocal = transform->GetWorldToLocalMatrixNoScale();
        m_State.emitterScale = transform->GetWorldScaleLossy();
    }
    if (m_State.playing && frameTime > 1e-4f)
        m_State.emitterVelocity = m_Settings.moveWithTransform ? Vector3f::zero : (m_State.localToWorld.GetPosition() - previous) / frameTime;
    MergeStaging();
    m_StretchedBounds = false;
    if (const ParticleSystemRenderer* renderer = QueryComponent<ParticleSystemRenderer>())
    {
        // Mesh particles turn about their own axes.
        if (renderer->GetRenderMode() == int32_t(ParticleRenderMode::Mesh))
            ParticleSystemRenderer::EnsureAxisOfRotation(*this);
        m_StretchedBounds = renderer->GetRenderMode() == int32_t(ParticleRenderMode::Stretch);
        m_StretchVelocityScale = renderer->GetVelocityScale();
        m_StretchLengthScale = renderer->GetLengthScale();
    }
    if (m_RotationModule.enabled || m_RotationBySpeedModule.enabled)
    {
        // Both buffers switch the array on, so staged particles keep their speed when merged.
        // Doing it here also means that the array exists before the modules write to it.
        m_Particles.UseRotationalSpeed();
        m_StagingParticles.UseRotationalSpeed();
    }
    if (m_SubModule.enabled)
    {
        const int births = m_SubModule.GetSubEmitterCount(SubModule::kBirth);
        if (births > 0)
        {
            // One accumulator per birth child, with the count clamped inside to
            // kMaxEmitAccumulators. Again both buffers, so that a merge carries the values over.
            m_Particles.SetEmitAccumulatorCount(births);
            m_StagingParticles.SetEmitAccumulatorCount(births);
        }
    }
    const int children = PrepareSubEmitters();
    m_State.subEmitQueue.clear();
    m_State.subEmitQueueCapacity = 0;
    if (m_State.deferSubEmission && children > 0)
    {
        const size_t estimate = EstimateDeferredEvents(frameTime);
        // Fixed before the step, since TriggerSubEmitter drops events beyond it: an estimate of 35
        // with 2 children reserves 70 places, and kMaxSubEmitRequests is the ceiling. Without
        // deferral it stays 0 and the queue isn't used.
        m_State.subEmitQueueCapacity = std::min(kMaxSubEmitRequests, estimate * size_t(children));
        m_State.subEmitQueue.reserve(m_State.subEmitQueueCapacity);
    }
    if (m_ExternalForcesModule.enabled)
        m_ExternalForcesModule.GatherWindZones(m_State);
    if (m_CollisionModule.enabled)
        m_CollisionModule.PreparePlanes(m_Settings, m_State);
}

// Resize comes before Append, which writes into existing elements. It may not run while a step
// walks m_Particles, because growing can move the arrays.
void ParticleSystem::MergeStaging()
{
    const size_t n = m_StagingParticles.Count();
    if (n == 0)
        return;
    const size_t at = m_Particles.Count();
    m_Particles.Resize(at + n);
    m_Particles.Append(m_StagingParticles, at, m_Particles.UsesAxisOfRotation(), m_Particles.GetEmitAccumulatorCount() > 0);
    m_StagingParticles.Resize(0);
}

// The order is part of the result: a module finds the velocities the earlier ones left, so the
// clamp follows velocity and forces, and rotation by speed follows the clamp. The range lets a
// single newborn be advanced by its own share of a step.
void ParticleSystem::UpdateModules(ParticleBuffer& buffer, size_t first, size_t end, float step)
{
    m_InitialModule.Update(m_Settings, m_State, buffer, first, end, step);
    if (m_RotationModule.enabled)
        m_RotationModule.Update(buffer, first, end);
    if (m_VelocityModule.enabled)
        m_VelocityModule.Update(m_Settings, m_State, buffer, first, end);
    if (m_ForceModule.enabled)
        m_ForceModule.Update(m_Settings, m_State, buffer, first, end, step);
    if (m_ExternalForcesModule.enabled)
        m_ExternalForcesModule.Update(m_Settings, m_State, buffer, first, end, step);
    if (m_ClampVelocityModule.enabled)
        m_ClampVelocityModule.Update(m_Settings, m_State, buffer, first, end);
    if (m_RotationBySpeedModule.enabled)
        m_RotationBySpeedModule.Update(buffer, first, end);
}

void ParticleSystem::UseAxisOfRotation()
{
    m_Particles.UseAxisOfRotation();
    m_StagingParticles.UseAxisOfRotation();
}

// The output arrays are indexed by particle, not from first, so they need room for end elements.
// The modules work on these copies in turn, the by-speed ones on what the over-life ones left, and
// the stored colour and size stay as they were at birth. frames may be null.
void ParticleSystem::GetRenderProperties(ColorRGBA32* colors, float* sizes, float* frames, size_t first, size_t end) const
{
    const ParticleBuffer& buffer = m_Particles;
    for (size_t i = first; i < end; ++i)
    {
        colors[i] = buffer.color[i];
        sizes[i] = buffer.size[i];
    }
    if (m_ColorModule.enabled)
        m_ColorModule.Update(buffer, colors, first, end);
    if (m_ColorBySpeedModule.enabled)
        m_ColorBySpeedModule.Update(buffer, colors, first, end);
    if (m_SizeModule.enabled)
        m_SizeModule.Update(buffer, sizes, first, end);
    if (m_SizeBySpeedModule.enabled)
        m_SizeBySpeedModule.Update(buffer, sizes, first, end);
    if (frames == nullptr)
        return;
    if (m_UVModule.enabled)
        m_UVModule.Update(buffer, frames, first, end);
    else
        for (size_t i = first; i < end; ++i)
            frames[i] = 0.0f;
}

void ParticleSystem::GetNumTiles(int& x, int& y) const
{
    x = y = 1;
    if (m_UVModule.enabled)
        m_UVModule.GetNumTiles(x, y);
}

// The analytic mode needs a particle's place to follow from its birth and age alone. That rules
// out world space, lifetimes picked at random between two bounds, emission by distance, modules
// that act on the state reached step by step, and curves with more pieces than PolyCurve8 holds.
bool ParticleSystem::ComputeSupportsProcedural() const
{
    if (!m_Settings.moveWithTransform)
        return false;
    if (m_InitialModule.startLifetime.minMaxState != kMMCScalar && m_InitialModule.startLifetime.minMaxState != kMMCCurve)
        return false;
    if (m_EmissionModule.m_Type == EmissionModule::kEmitOverDistance)
        return false;
    if (m_ExternalForcesModule.enabled || m_ClampVelocityModule.enabled || m_RotationBySpeedModule.enabled || m_CollisionModule.enabled ||
        m_SubModule.enabled)
        return false;
    if (m_RotationModule.enabled && !m_RotationModule.curve.FitsPolyCurve8())
        return false;
    if (m_VelocityModule.enabled && !m_VelocityModule.FitsPolyCurve8())
        return false;
    if (m_ForceModule.enabled && (!m_ForceModule.FitsPolyCurve8() || m_ForceModule.randomizePerFrame))
        return false;
    return true;
}

// For callers that need the result at once. With deferral off, events go straight to the
// children's staging buffers, so no update job may be running; the public entry points sync first.
void ParticleSystem::UpdateImmediate(float frameTime, float fixedStep, bool replay)
{
    m_State.deferSubEmission = false;
    Prepare(frameTime);
    UpdateParticles(frameTime, fixedStep, replay);
    Finish();
}

void ParticleSystem::UpdateParticles(float frameTime, float fixedStep, bool replay)
{
    const float t = std::max(m_Settings.speed, 0.0f) * frameTime;
    // Simulate passes the fixed step; a frame update passes none and gets its time cut by
    // ParticleStepFor.
    const float step = fixedStep > 0.0f ? fixedStep : ParticleStepFor(t);
    if (step < 1e-5f)
        return;
    if (m_State.playing)
    {
        const float old = m_State.accumulatedDt;
        m_State.accumulatedDt += t;
        // Emission by distance is counted once over the whole update, not per step, from the path
        // the emitter covered in it.
        if (m_EmissionModule.m_Type == EmissionModule::kEmitOverDistance && !m_State.stopEmitting && m_EmissionModule.enabled)
        {
            const float from = m_State.t;
            float to = old + t + from;
            to = m_Settings.looping ? std::fmod(to, m_Settings.lengthInSec) : std::min(to, m_Settings.lengthInSec);
            const EmissionModule::Counts n =
                m_EmissionModule.ComputeEmissionCount(m_State.emission, m_State.emitterVelocity, from, to, t, m_Settings.lengthInSec);
            EmitParticles(n.continuous, n.continuous, to, t, 0.0f);
        }
        StepLoop(step, replay);
        if (replay)
            ReplayEmissions();
    }
    // Uses the flag stored by Prepare, as this may run in a job where components can't be queried.
    UpdateBounds(m_ProceduralBounds);
}

// Notes a step's emission for ReplayEmissions and keeps the sum over the records within the
// maximum: with a maximum of 100, 90 recorded and 20 new, the limit is 100 and the record gets 10.
// gap turns the interval from a fraction of the step into seconds.
void ParticleSystem::RecordEmission(uint32_t continuous, uint32_t total, float cycleTime, float step)
{
    int64_t sum = 0;
    for (const EmissionRecord& record : m_State.emissionReplay)
        sum += record.count;
    const int64_t limit = std::min<int64_t>(std::max(m_InitialModule.maxNumParticles, 0), int64_t(total) + sum);
    if (limit <= sum)
        return;
    EmissionRecord record;
    record.cycleTime = cycleTime;
    record.remainder = m_State.emission.remainder;
    record.gap = m_State.emission.interval * step;
    record.count = int32_t(limit - sum);
    record.continuous = continuous;
    m_State.emissionReplay.push_back(record);
}

// Builds the particles straight from the records instead of moving them step by step: a start
// velocity v and gravity G over the age tau give v·tau + G·tau²/2. The rotation, velocity and
// force modules then add their share in closed form too.
void ParticleSystem::ReplayEmissions()
{
    ParticleBuffer& buffer = m_Particles;
    buffer.Resize(0);
    const Matrix4x4f emitter = EmitterMatrix();
    const Vector3f G = m_InitialModule.GetGravity(m_Settings, m_State);
    dynamic_array<EmissionRecord>& records = m_State.emissionReplay;
    size_t r = 0;
    while (r < records.size())
    {
        const EmissionRecord& record = records[r];
        const size_t first = buffer.Count();
        m_InitialModule.StartRecorded(m_Settings, buffer, emitter, record);
        if (buffer.Count() == first)
        {
            // All of it died: the last record takes its place.
            records[r] = records.back();
            records.pop_back();
            continue;
        }
        if (m_ShapeModule.enabled)
            m_ShapeModule.ApplyToNewParticles(emitter, m_State, buffer, first);
        const float normalized = record.cycleTime / m_Settings.lengthInSec;
        for (size_t i = first; i < buffer.Count(); ++i)
        {
            const uint64_t k = i - first;
            const float speed = m_InitialModule.startSpeed.Evaluate(normalized, ParticleRandom01(buffer.randomSeed[i], kParticleKeyStartSpeed));
            // The stored velocity is still a direction at this point; the speed is drawn from the
            // particle's own seed, with the same key as in InitialiseParticles.
            const Vector3f v = buffer.velocity[i] * speed;
            const float spread = k < record.continuous ? 1.0f : 0.0f;
            // Continuous particles differ in age by the gap: age 1, remainder 0.25 and gap 0.1
            // give the one with k = 2 an age of 1 + 2.25 · 0.1 = 1.225. Burst particles have a
            // spread of 0 and share the record's age.
            const float tau = record.age + (float(k) + record.remainder) * record.gap * spread;
            buffer.position[i] = buffer.position[i] + v * tau + G * (0.5f * tau * tau);
            buffer.velocity[i] = v + G * tau;
        }
        ++r;
    }
    if (m_RotationModule.enabled)
        m_RotationModule.UpdateProcedural(buffer);
    if (m_VelocityModule.enabled)
        m_VelocityModule.UpdateProcedural(m_Settings, m_State, buffer);
    if (m_ForceModule.enabled)
        m_ForceModule.ApplyProcedural(m_Settings, m_State, buffer);
}

// Spends the accumulated time in steps of s; what is shorter than a step waits in accumulatedDt
// for the next update. In replay mode the steps merely age the records and add new ones.
void ParticleSystem::StepLoop(float s, bool replay)
{
    ParticleSystemRuntimeState& state = m_State;
    if (state.delayT > 0.0f)
    {
        // Time beyond the delay isn't lost: a delay of 0.5 with 0.7 accumulated leaves 0.2 to
        // step, while 0.3 accumulated leaves a delay of 0.2 and no time.
        state.delayT -= state.accumulatedDt;
        state.accumulatedDt = std::max(-state.delayT, 0.0f);
        state.delayT = std::max(state.delayT, 0.0f);
    }
    if (state.accumulatedDt < s)
        return;
    const float length = m_Settings.lengthInSec;
    const float all = state.accumulatedDt;
    int k = 0;
    while (state.accumulatedDt >= s)
    {
        const float from = state.t;
        state.t += s;
        // Requests from earlier steps grow older before this step can add new ones, so a request's
        // age is the time since its own step.
        for (SubEmitRequest& request : state.subEmitQueue)
            request.age += s;
        if (m_Settings.looping && state.t > length)
        {
            state.t -= length;
            state.numLoops += 1;
        }
        if (!m_Settings.looping)
            state.t = std::min(state.t, length);
        const float to = state.t;
        // Set ahead of the emission below, so the step that reaches the end of a single cycle no
        // longer emits.
        if (!m_Settings.looping && to >= length)
        {
            state.needRestart = true;
            state.stopEmitting = true;
        }
        if (replay)
            for (EmissionRecord& record : state.emissionReplay)
                record.age += s;
        else
            SimulateStep(m_Particles, 0, s);
        // Emission follows the simulation of the step, because newborns are advanced by their own
        // share of it in InitialiseParticles. After a wrap, from is larger than to.
        if (m_EmissionModule.m_Type == EmissionModule::kEmitOverTime && !state.stopEmitting && m_EmissionModule.enabled)
        {
            const EmissionModule::Counts n = m_EmissionModule.ComputeEmissionCount(state.emission, state.emitterVelocity, from, to, s, length);
            if (replay)
                RecordEmission(n.continuous, n.total, to, s);
            else
                EmitParticles(n.continuous, n.total, to, s, std::floor(all / s) - float(k) - 1.0f);
        }
        state.accumulatedDt -= s;
        MergeStaging();
        // UpdateParticles refreshes the bounds after the last step, so this is needed just when
        // another step follows.
        if (!replay && m_ExternalForcesModule.enabled && state.accumulatedDt >= s)
            UpdateBounds(m_ProceduralBounds);
        ++k;
    }
}

// Advances the particles from index from to the end. Those before it stay untouched even when one
// dies, as the gap is filled from the end of the buffer.
void ParticleSystem::SimulateStep(ParticleBuffer& buffer, size_t from, float s)
{
    UpdateModules(buffer, from, buffer.Count(), s);
    size_t i = from;
    while (i < buffer.Count())
    {
        buffer.lifetime[i] -= s;
        // A lifetime of exactly 0 survives the step. After a kill i stays, because the last
        // particle now sits there and hasn't been aged yet. Deaths come before the movement, so
        // death events are raised where the particle was at the start of the step.
        if (buffer.lifetime[i] < 0.0f)
            KillParticle(m_Settings, m_State, buffer, i);
        else
            ++i;
    }
    for (size_t j = from; j < buffer.Count(); ++j)
        buffer.position[j] = buffer.position[j] + (buffer.velocity[j] + buffer.animatedVelocity[j]) * s;
    if (buffer.UsesRotationalSpeed())
        for (size_t j = from; j < buffer.Count(); ++j)
            buffer.rotation[j] += buffer.rotationalSpeed[j] * s;
    // Children and collisions come after the movement and see the new positions.
    if (m_SubModule.enabled)
        m_SubModule.Update(m_Settings, m_State, buffer, from, buffer.Count(), s);
    if (m_CollisionModule.enabled)
        m_CollisionModule.Update(m_Settings, m_State, buffer, from, s);
}

void ParticleSystem::EmitParticles(uint32_t continuous, uint32_t total, float cycleTime, float stepTime, float stepsLeft)
{
    if (total == 0)
        return;
    ParticleBuffer& buffer = m_Particles;
    const size_t old = buffer.Count();
    // Particles beyond the maximum are not born. The new elements are uninitialised until
    // InitialiseParticles has filled them, so nothing may read them in between.
    const size_t wanted = std::min(size_t(std::max(m_InitialModule.maxNumParticles, 0)), old + total);
    buffer.Resize(wanted);
    if (wanted <= old)
        return;
    InitialiseParticles(buffer, old, continuous, m_State.emission, EmitterMatrix(), m_State.emitterVelocity, stepTime, cycleTime, stepsLeft);
}

// Start and the shape module set up the new range as a whole; then each particle is advanced alone
// by the part of the step it has already lived. e is the emitter's velocity, in the space of the
// buffer.
void ParticleSystem::InitialiseParticles(ParticleBuffer& buffer, size_t first, uint32_t continuous, const EmissionState& emission,
                                         const Matrix4x4f& emitter, const Vector3f& e, float stepTime, float cycleTime, float stepsLeft)
{
    m_InitialModule.Start(m_Settings, buffer, emitter, first, cycleTime);
    if (m_ShapeModule.enabled)
        m_ShapeModule.ApplyToNewParticles(emitter, m_State, buffer, first);
    const float normalized = cycleTime / m_Settings.lengthInSec;
    for (size_t i = first; i < buffer.Count(); ++i)
    {
        const float speed = m_InitialModule.startSpeed.Evaluate(normalized, ParticleRandom01(buffer.randomSeed[i], kParticleKeyStartSpeed));
        // Until here the velocity is a direction. The emitter's share is added after the scaling,
        // so the start speed doesn't multiply it.
        buffer.velocity[i] = buffer.velocity[i] * speed + e * m_InitialModule.inheritVelocity;
    }
    // Spread the step's continuous particles over the step, as if each had
    // been born at its own moment of it.
    size_t i = first;
    uint32_t j = 0;
    while (i < buffer.Count())
    {
        // The share of the step already lived: a remainder of 0.5 and an interval of 0.25 give
        // 0.125, 0.375, 0.625 and 0.875 for the first four. Particles past continuous belong to a
        // burst and get 0.
        const float o = j < continuous ? std::clamp((float(j) + emission.remainder) * emission.interval, 0.0f, 1.0f) : 0.0f;
        const float m = o * stepTime;
        UpdateModules(buffer, i, i + 1, m);
        // The emitter matrix is the pose at the end of the update, so the particle is moved back
        // along the path to where the emitter was at its birth: at speed 10, with o = 0.5, one
        // step left and a step of 0.02, by 10 · 1.5 · 0.02 = 0.3.
        buffer.position[i] = buffer.position[i] - e * ((o + stepsLeft) * stepTime);
        buffer.lifetime[i] -= m;
        // A life shorter than this share ends at once. Neither i nor j advances, so the particle
        // moved into the slot takes over the same birth offset.
        if (buffer.lifetime[i] < 0.0f)
        {
            KillParticle(m_Settings, m_State, buffer, i);
            continue;
        }
        buffer.position[i] = buffer.position[i] + (buffer.velocity[i] + buffer.animatedVelocity[i]) * (o * stepTime);
        if (buffer.UsesRotationalSpeed())
            buffer.rotation[i] += buffer.rotationalSpeed[i] * (o * stepTime);
        if (m_SubModule.enabled)
            m_SubModule.Update(m_Settings, m_State, buffer, i, i + 1, m);
        ++i;
        ++j;
    }
}

// Asks CanUseProcedural, which queries a component; code that may run in a job has to call the
// overload with the flag.
void ParticleSystem::UpdateBounds()
{
    UpdateBounds(CanUseProcedural());
}

void ParticleSystem::UpdateBounds(bool procedural)
{
    const ParticleBuffer& buffer = m_Particles;
    if (buffer.Count() == 0)
    {
        // An empty system gets a box of no size at the origin, without the size margin.
        m_State.minBounds = m_State.maxBounds = Vector3f::zero;
        return;
    }
    Vector3f lo, hi;
    if (procedural)
        ComputeProceduralBounds(lo, hi);
    else
    {
        lo = hi = buffer.position[0];
        for (size_t i = 1; i < buffer.Count(); ++i)
        {
            const Vector3f& p = buffer.position[i];
            lo = Vector3f(std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z));
            hi = Vector3f(std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z));
        }
        if (m_StretchedBounds)
            for (size_t i = 0; i < buffer.Count(); ++i)
            {
                // The tail of the stretched quad lies behind the particle.
                const Vector3f v = buffer.velocity[i] + buffer.animatedVelocity[i];
                const float speed2 = SqrMagnitude(v);
                // Skips particles nearly at rest, where the division by the speed below would blow
                // up.
                if (!(speed2 > 1e-5f))
                    continue;
                // With a velocity scale of 0.1, a length scale of 2, size 0.5 and speed 4, k is
                // 0.1 + 2 · 0.5 / 4 = 0.35, which puts the tail 1.4 units behind a particle
                // without animated velocity.
                const float k = m_StretchVelocityScale + m_StretchLengthScale * buffer.size[i] / std::sqrt(speed2);
                const Vector3f p = buffer.position[i] - buffer.velocity[i] * k;
                lo = Vector3f(std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z));
                hi = Vector3f(std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z));
            }
    }
    // The positions bound the centres, so the largest size is added on all sides: a start size of
    // 2 gives 1.42 units. The size modules multiply it by their own largest value.
    float r = 0.71f * m_InitialModule.startSize.GetMax();
    if (m_SizeModule.enabled)
        r *= m_SizeModule.curve.GetMax();
    if (m_SizeBySpeedModule.enabled)
        r *= m_SizeBySpeedModule.curve.GetMax();
    // A negative factor would otherwise shrink the box.
    r = std::max(r, 0.0f);
    m_State.minBounds = lo - Vector3f(r, r, r);
    m_State.maxBounds = hi + Vector3f(r, r, r);
}

// Bounds the places a particle can reach in its longest life L, without looking at the living
// ones. The extremes of speed, shape, gravity, velocity and force are added up as if they occurred
// together, so the box may be larger than needed.
void ParticleSystem::ComputeProceduralBounds(Vector3f& lo, Vector3f& hi) const
{
    auto add = [&](const Vector3f& p)
    {
        lo = Vector3f(std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z));
        hi = Vector3f(std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z));
    };
    lo = hi = Vector3f::zero;
    float lifeLo, L, s0, s1;
    m_InitialModule.startLifetime.GetRange(lifeLo, L);
    m_InitialModule.startSpeed.GetRange(s0, s1);
    add(Vector3f(0.0f, 0.0f, L * s0));
    add(Vector3f(0.0f, 0.0f, L * s1));
    if (m_ShapeModule.enabled)
    {
        Vector3f shapeLo, shapeHi;
        m_ShapeModule.GetBounds(m_State.emitterScale, L * s0, L * s1, shapeLo, shapeHi);
        add(shapeLo);
        add(shapeHi);
    }
    const Vector3f gravity = m_InitialModule.GetGravity(m_Settings, m_State);
    for (int a = 0; a < 3; ++a)
    {
        // Gravity pulls to one side per axis: -10 over 2 seconds gives 0.5 · 4 · -10 = -20, which
        // lowers lo and leaves hi alone.
        const float g = 0.5f * L * L * gravity[a];
        (g > 0.0f ? hi[a] : lo[a]) += g;
    }
    Vector3f moveLo, moveHi;
    if (m_VelocityModule.enabled)
    {
        m_VelocityModule.GetVelocityBounds(m_State.localToWorld, L, moveLo, moveHi);
        lo = lo + moveLo;
        hi = hi + moveHi;
    }
    if (m_ForceModule.enabled)
    {
        m_ForceModule.GetBounds(L, m_State.localToWorld, moveLo, moveHi);
        lo = lo + moveLo;
        hi = hi + moveHi;
    }
}

// The flush has to come first: it needs deferSubEmission still set, so that events it raises here
// meet a queue of capacity 0. With the records cleared, a particle killed outside an update raises
// no events.
void ParticleSystem::Finish()
{
    FlushSubEmitQueue();
    m_State.deferSubEmission = false;
    for (dynamic_array<SubEmitterRecord>& records : m_State.subEmitterRecords)
        records.clear();
    m_State.subEmitQueue.clear();
    m_State.subEmitQueueCapacity = 0;
    ExternalForcesModule::ReleaseWindZones(m_State);
    CollisionModule::ReleasePlanes(m_State);
    MergeStaging();
    // The renderer that draws this system takes the box of all it draws.
    if (ParticleSystemRenderer* renderer = ParticleSystemRenderer::FindDrawingRenderer(*this))
        renderer->UpdateParticleBounds();
}

void ParticleSystem::ScheduleParticleUpdates()
{
    TimeManager* time = GetTimeManagerPtr();
    ScheduleParticleUpdates(time != nullptr ? time->GetDeltaTime() : 0.0f);
}

// Waits for the steps but leaves the finish pending; SyncAndFinish does both.
void ParticleSystem::WaitForJobs()
{
    if (s_ActiveList != nullptr && !s_ActiveList->fence.IsEmpty())
        SyncFence(s_ActiveList->fence);
}

void ParticleSystem::SyncAndFinish()
{
    if (s_ActiveList == nullptr || !s_ActiveList->jobsPending)
        return;
    WaitForJobs();
    // Cleared before the walk, so a nested call returns at once and doesn't finish the systems
    // twice.
    s_ActiveList->jobsPending = false;
    // The finish may list children its events started; they join the walk.
    dynamic_array<ParticleSystem*>& list = s_ActiveList->systems;
    for (size_t k = 0; k < list.size(); ++k)
        list[k]->Finish();
}

bool ParticleSystem::AreJobsPending()
{
    return s_ActiveList != nullptr && s_ActiveList->jobsPending;
}

// userData is the data of jobSystems, so that array may not change until the fence is synced.
void ParticleSystem::UpdateJob(void* userData, unsigned index)
{
    ParticleSystem& system = *static_cast<ParticleSystem**>(userData)[index];
    system.UpdateParticles(system.m_JobDeltaTime);
}

void ParticleSystem::ScheduleParticleUpdates(float frameTime)
{
    // Last frame's update is finished before this one starts.
    SyncAndFinish();
    if (frameTime < 1e-4f || s_ActiveList == nullptr)
        return;
    dynamic_array<ParticleSystem*>& list = s_ActiveList->systems;
    size_t i = 0;
    while (i < list.size())
    {
        ParticleSystem* system = list[i];
        if (!system->IsActive())
        {
            // The last system moves into this slot and is visited next.
            system->RemoveFromList();
            continue;
        }
        // Set ahead of Prepare, which sizes the event queue by it.
        system->m_State.deferSubEmission = true;
        system->Prepare(frameTime);
        ++i;
    }
    // After the loop, because the budget depends on particle counts that include the merged
    // staging particles.
    ScheduleCollisionBudget();
    // Systems that query the physics world step here, before the hook
    // returns; the others step as jobs, each touching only itself (events
    // for other systems wait in its queue until the finish).
    dynamic_array<ParticleSystem*>& jobs = s_ActiveList->jobSystems;
    jobs.clear();
    for (ParticleSystem* system : list)
    {
        if (system->m_CollisionModule.enabled && system->m_CollisionModule.type == CollisionModule::kWorld)
            system->UpdateParticles(frameTime);
        else
        {
            system->m_JobDeltaTime = frameTime;
            jobs.push_back(system);
        }
    }
    // Set even without jobs, because the systems that stepped here still need their Finish.
    s_ActiveList->jobsPending = true;
    if (jobs.empty())
        return;
    if (GetJobQueue() != nullptr)
        ScheduleJobForEach(s_ActiveList->fence, &ParticleSystem::UpdateJob, jobs.data(), int(jobs.size()), nullptr);
    else
        for (ParticleSystem* system : jobs)
            system->UpdateParticles(frameTime);
}

// Decides how many world collision queries a system may make this frame. Quality 0 gets one per
// particle; the others share the budget of the quality settings.
void ParticleSystem::ScheduleCollisionBudget()
{
    if (s_ActiveList == nullptr)
        return;
    dynamic_array<ParticleSystem*>& list = s_ActiveList->systems;
    dynamic_array<ParticleSystem*> budgeted(kMemTempAlloc);
    for (ParticleSystem* system : list)
    {
        ParticleSystemRuntimeState& state = system->m_State;
        const CollisionModule& collision = system->m_CollisionModule;
        if (collision.quality != state.collisionQuality)
        {
            state.collisionQuality = collision.quality;
            // Quality 2 counts 4, 3, 2, 1, 0 and takes part at 0, so in one frame out of five; the
            // other qualities keep a counter of 0 and take part in all.
            state.collisionSkip = state.collisionSkipReload = collision.quality == 2 ? 4 : 0;
        }
        state.collisionBudget = 0;
        if (!system->IsActive() || !collision.enabled || collision.type != CollisionModule::kWorld || state.collisionSkip != 0)
            continue;
        if (collision.quality == 0)
            state.collisionBudget = int32_t(std::min<size_t>(system->m_Particles.Count(), size_t(INT32_MAX)));
        else
            budgeted.push_back(system);
    }
    if (!budgeted.empty())
    {
        const QualitySettings* quality = GetQualitySettingsPtr();
        int64_t left = quality != nullptr ? quality->GetCurrent().particleRaycastBudget : 4;
        // An even share first, then the rest in list order. A budget of 100 for systems of 10, 50
        // and 80 particles gives a share of 33: they take 10, 33 and 33, which leaves 24. The
        // second pass adds 17 to the middle one and the last 7 to the third, for 10, 50 and 40.
        const int64_t share = left / int64_t(budgeted.size());
        for (ParticleSystem* system : budgeted)
        {
            const int64_t take = std::min<int64_t>(std::max<int64_t>(share, 0), int64_t(system->m_Particles.Count()));
            system->m_State.collisionBudget = int32_t(take);
            left = std::max<int64_t>(left - take, 0);
        }
        for (ParticleSystem* system : budgeted)
        {
            const int64_t more = std::min<int64_t>(int64_t(system->m_Particles.Count()) - system->m_State.collisionBudget, left);
            system->m_State.collisionBudget += int32_t(std::max<int64_t>(more, 0));
            left -= std::max<int64_t>(more, 0);
        }
    }
    // The skip counters tick every frame, so that a low quality system
    // alone still gets its turn.
    for (ParticleSystem* system : list)
    {
        ParticleSystemRuntimeState& state = system->m_State;
        state.collisionSkip = state.collisionSkip == 0 ? state.collisionSkipReload : state.collisionSkip - 1;
    }
}

void ParticleSystem::SendCollisionMessages()
{
    if (!IsActive() || !m_CollisionModule.enabled || !m_CollisionModule.collisionMessages)
        return;
    // The events the steps of this frame recorded, sorted by body.
    const dynamic_array<ParticleCollisionEvent> events = m_Particles.SwitchCollisionEvents();
    int32_t lastBody = 0;
    for (const ParticleCollisionEvent& event : events)
    {
        // Equal bodies lie next to each other, so comparing with the previous one gives a single
        // message per body: 5, 5, 9 sends two. As lastBody starts at 0, events without a body ID
        // are passed over.
        if (event.bodyInstanceID == lastBody)
            continue;
        lastBody = event.bodyInstanceID;
        Object* body = Object::IDToPointer(event.bodyInstanceID);
        Component* component = dynamic_cast<Component*>(body);
        GameObject* other = component != nullptr ? component->GetGameObjectPtr() : nullptr;
        // Checked again for each event, as an earlier handler may have destroyed the body or taken
        // this system off its game object.
        if (other == nullptr || GetGameObjectPtr() == nullptr)
            continue;
        MessageData toSystem;
        toSystem.SetPointer(other, ClassID::GameObject);
        GetGameObject().SendMessageAny(kOnParticleCollision, toSystem);
        MessageData toBody;
        toBody.SetPointer(GetGameObjectPtr(), ClassID::GameObject);
        other->SendMessageAny(kOnParticleCollision, toBody);
    }
}

// Messages go out before finished systems are dropped, so one whose last particle died in a
// collision this frame still reports it. The walk is by index because a handler can add systems to
// the list.
void ParticleSystem::FinishParticleFrame()
{
    SyncAndFinish();
    if (s_ActiveList == nullptr)
        return;
    dynamic_array<ParticleSystem*>& list = s_ActiveList->systems;
    for (size_t k = 0; k < list.size(); ++k)
        list[k]->SendCollisionMessages();
    size_t i = 0;
    while (i < list.size())
    {
        ParticleSystem* system = list[i];
        // Nothing alive and nothing more to be emitted. The last system moves into the freed slot,
        // so i advances just when none was removed.
        if (system->m_Particles.Count() == 0 && system->m_State.playing && system->m_State.stopEmitting)
        {
            system->m_State.playing = false;
            system->RemoveFromList();
            continue;
        }
        ++i;
    }
}
