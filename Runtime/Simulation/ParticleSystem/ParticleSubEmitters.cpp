/*
 * Turns particle events of a parent system into particles of its child systems. PrepareSubEmitters
 * copies the children's settings into records at the start of an update; an event then reaches
 * TriggerSubEmitter, which counts the child's particles and either queues a request or calls
 * EmitFromEvent at once. FlushSubEmitQueue emits the queued requests at the finish. A record's
 * place in its list is the request's index, so both have to follow the order of GetSubEmitters.
 * The last functions estimate how long a chain of children lives and how many events a frame may
 * raise.
 */
#include "Runtime/Simulation/ParticleSystem/ParticleSubEmitters.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "Runtime/Objects/BaseClasses/Transform.h"
#include "Core/Math/Quaternion.h"
#include "Core/Math/Rotation.h"
#include "Runtime/Simulation/ParticleSystem/ParticleBuffer.h"
#include "Runtime/Simulation/ParticleSystem/ParticleSystem.h"

namespace
{
// Deeper chains of children are cut: systems may name each other.
constexpr int kMaxSubEmitterDepth = 8;
} // namespace

void TriggerSubEmitter(EmissionState& emission, const SubEmitterRecord& record, const ParticleSystemSettings& settings,
                       ParticleSystemRuntimeState& state, const ParticleBuffer& buffer, int kind, int index, size_t particle, float from,
                       float stepTime, float duration)
{
    // The request is kept in world space, since the child may simulate in another space than its
    // parent.
    Vector3f position = buffer.position[particle];
    Vector3f velocity = buffer.velocity[particle] + buffer.animatedVelocity[particle];
    if (settings.moveWithTransform)
    {
        position = state.localToWorld.MultiplyPoint3(position);
        velocity = state.localToWorld.MultiplyVector3(velocity);
    }
    const EmissionModule::Counts n =
        record.emission.ComputeEmissionCount(emission, velocity, from, std::min(duration, from + stepTime), stepTime, duration);
    if (n.total == 0)
        return;
    SubEmitRequest request;
    request.interval = emission.interval;
    request.remainder = emission.remainder;
    request.position = position;
    request.velocity = velocity;
    request.kind = kind;
    request.index = index;
    request.total = int32_t(n.total);
    request.continuous = int32_t(n.continuous);
    request.stepTime = stepTime;
    request.cycleTime = from;
    if (state.deferSubEmission)
    {
        // A full queue drops the event. Prepare reserved this capacity, so push_back does not have
        // to grow the array in the middle of a job.
        if (state.subEmitQueue.size() < state.subEmitQueueCapacity)
            state.subEmitQueue.push_back(request);
        return;
    }
    if (record.target != nullptr)
        ParticleSystem::EmitFromEvent(*record.target, request, true);
}

void KillParticle(const ParticleSystemSettings& settings, ParticleSystemRuntimeState& state, ParticleBuffer& buffer, size_t index)
{
    const dynamic_array<SubEmitterRecord>& records = state.subEmitterRecords[SubModule::kDeath];
    for (size_t k = 0; k < records.size(); ++k)
    {
        // A fresh state per child, so no fraction of a particle carries over from one event to the
        // next. The window is min(1, 0 + 0.0001), the first 0.0001 of a cycle of length 1.
        EmissionState emission;
        TriggerSubEmitter(emission, records[k], settings, state, buffer, SubModule::kDeath, int(k), index, 0.0f, 0.0001f, 1.0f);
    }
    // Last, because it moves another particle into index while the events above still read this
    // one.
    buffer.Kill(index);
}

void TriggerCollisionSubEmitters(const ParticleSystemSettings& settings, ParticleSystemRuntimeState& state, const ParticleBuffer& buffer,
                                 size_t index)
{
    const dynamic_array<SubEmitterRecord>& records = state.subEmitterRecords[SubModule::kCollision];
    for (size_t k = 0; k < records.size(); ++k)
    {
        EmissionState emission;
        TriggerSubEmitter(emission, records[k], settings, state, buffer, SubModule::kCollision, int(k), index, 0.0f, 0.0001f, 1.0f);
    }
}

int ParticleSystem::PrepareSubEmitters()
{
    int total = 0;
    for (int kind = SubModule::kBirth; kind <= SubModule::kDeath; ++kind)
    {
        dynamic_array<SubEmitterRecord>& records = m_State.subEmitterRecords[kind];
        records.clear();
        if (!m_SubModule.enabled)
            continue;
        ParticleSystem* targets[SubModule::kSlotsPerKind];
        const int count = m_SubModule.GetSubEmitters(kind, targets);
        for (int k = 0; k < count; ++k)
        {
            ParticleSystem& target = *targets[k];
            SubEmitterRecord record;
            record.emission = target.m_EmissionModule;
            record.startLifetime = target.m_InitialModule.startLifetime.scalar;
            record.startDelay = target.m_Settings.startDelay;
            record.duration = target.m_Settings.looping ? FLT_MAX : target.m_Settings.lengthInSec;
            record.target = &target;
            records.push_back(record);
            // From here on the child does not emit by itself, is barred from the analytic mode and
            // takes the child branch in Play.
            target.m_State.stopEmitting = true;
            target.m_State.invalidateProcedural = true;
            target.m_State.isSubEmitter = true;
        }
        total += count;
    }
    return total;
}

// Changes the target and perhaps the shared system list, so it may not run inside an update job;
// events raised there are queued instead. The new particles go to the staging buffer while the
// target's own arrays may be in the middle of a step, and straight to the live ones at the flush.
void ParticleSystem::EmitFromEvent(ParticleSystem& target, const SubEmitRequest& request, bool intoStaging)
{
    if (request.total <= 0)
        return;
    const float speed = Magnitude(request.velocity);
    const Vector3f direction = speed > 1e-5f ? request.velocity / speed : Vector3f::zero;
    // The up vector turns with the direction to stay clear of it: flying along z gives up (0, 1,
    // 0), flying along y gives (0, 0, 1). A particle at rest has a zero direction.
    const Vector3f up(0.0f, std::fabs(direction.z), 1.0f - std::fabs(direction.z));
    Quaternionf rotation = Quaternionf::identity;
    if (!LookRotationToQuaternion(direction, up, rotation))
        rotation = Quaternionf::identity;
    Matrix4x4f emitter;
    emitter.SetTR(request.position, rotation);
    Vector3f velocity = request.velocity;
    if (target.m_Settings.moveWithTransform)
    {
        // The child's pose now: it may not have updated this frame.
        if (Transform* transform = target.QueryComponent<Transform>())
        {
            target.m_State.localToWorld = transform->GetLocalToWorldMatrixNoScale();
            target.m_State.worldToLocal = transform->GetWorldToLocalMatrixNoScale();
        }
        MultiplyMatrices3x4(target.m_State.worldToLocal, emitter, emitter);
        velocity = target.m_State.worldToLocal.MultiplyVector3(velocity);
    }
    float cycleTime = request.cycleTime;
    if (target.m_Settings.looping)
        cycleTime = std::fmod(cycleTime, target.m_Settings.lengthInSec);

    ParticleBuffer& buffer = intoStaging ? target.m_StagingParticles : target.m_Particles;
    const size_t old = buffer.Count();
    // The limit looks at the chosen buffer alone: with a maximum of 1000, 990 particles and a
    // request for 30, 10 are added. A maximum below the present count cuts the buffer's tail.
    const size_t wanted = std::min(size_t(std::max(target.m_InitialModule.maxNumParticles, 0)), old + size_t(request.total));
    buffer.Resize(wanted);
    if (wanted <= old)
        return;
    EmissionState emission;
    emission.interval = request.interval;
    emission.remainder = request.remainder;
    target.InitialiseParticles(buffer, old, uint32_t(std::max(request.continuous, 0)), emission, emitter, velocity, request.stepTime,
                               cycleTime, 0.0f);
    if (old == 0)
    {
        // playing together with stopEmitting lets the child step what it was given;
        // FinishParticleFrame takes it off the list once it is empty.
        target.m_State.playing = true;
        target.m_State.stopEmitting = true;
        target.AddToList();
    }
    // Particles of an event that waited catch up by whole fixed steps.
    const float step = GetFixedStep();
    // Steps start at old, so particles that were already there don't age twice. With an age of
    // 0.05 and a step of 0.02 two steps run and 0.01 is dropped; the loop ends early when all the
    // new ones have died.
    if (step > 1e-4f)
        for (float age = request.age; age >= step && old < buffer.Count(); age -= step)
            target.SimulateStep(buffer, old, step);
}

void ParticleSystem::FlushSubEmitQueue()
{
    if (m_State.subEmitQueue.empty())
        return;
    // Events the flush raises on this system itself are dropped, not walked.
    dynamic_array<SubEmitRequest> queue(kMemParticles);
    queue.swap(m_State.subEmitQueue);
    m_State.subEmitQueueCapacity = 0;
    for (const SubEmitRequest& request : queue)
    {
        ParticleSystem* targets[SubModule::kSlotsPerKind];
        // The children are looked up again, and the range check below drops a request whose index
        // no longer exists.
        const int count = m_SubModule.GetSubEmitters(request.kind, targets);
        if (request.index >= 0 && request.index < count)
            EmitFromEvent(*targets[request.index], request, false);
    }
}

float ParticleSystem::SubEmitterChainLifetime(float lifetime) const
{
    return SubEmitterChainLifetime(lifetime, 0);
}

// Adds up the longest lives along the chain and returns the largest sum: a parent life of 2, a
// child's 3 and a grandchild's 1 give 6. Without children the result is 0, so the caller takes the
// maximum with its own life. A system that names itself is skipped; longer loops end at the depth
// limit.
float ParticleSystem::SubEmitterChainLifetime(float lifetime, int depth) const
{
    float result = 0.0f;
    if (depth >= kMaxSubEmitterDepth)
        return result;
    ParticleSystem* targets[3 * SubModule::kSlotsPerKind];
    const int count = m_SubModule.GetAllSubEmitters(targets);
    for (int k = 0; k < count; ++k)
    {
        const ParticleSystem* target = targets[k];
        if (target == this)
            continue;
        float lo, hi;
        target->m_InitialModule.startLifetime.GetRange(lo, hi);
        const float m = hi + lifetime;
        result = std::max({result, m, target->SubEmitterChainLifetime(m, depth + 1)});
    }
    return result;
}

// Assumes one event per live particle and step and sums the counts: 10 particles, no emission and
// a frame of 0.05 make two steps of 0.025, so 20 + 5 + 10 = 35. The result is capped at
// kMaxSubEmitRequests. Emission is counted on a local state, which leaves the system's own
// remainder untouched.
size_t ParticleSystem::EstimateDeferredEvents(float frameTime) const
{
    const float F = frameTime;
    const float s = F > 0.03f ? F / std::ceil(F / 0.03f) : F;
    double c = double(m_Particles.Count());
    if (!(s > 0.0f) || s > F)
        return size_t(5.0 + c);
    const float length = m_Settings.lengthInSec;
    float f = m_State.t, g = F;
    double sum = 0.0;
    EmissionState local;
    for (int guard = 0; guard < 100000; ++guard)
    {
        g -= s;
        const float l = f + (F - g);
        float m, stepTime;
        if (m_Settings.looping)
        {
            m = std::fmod(l, length);
            stepTime = s;
        }
        else
        {
            m = std::min(length, l);
            stepTime = m - f;
        }
        if (m_EmissionModule.enabled)
            c += m_EmissionModule.ComputeEmissionCount(local, m_State.emitterVelocity, f, m, stepTime, length).total;
        sum += c;
        if (sum > double(kMaxSubEmitRequests))
            break;
        if (g >= s)
            f = m;
        else
            break;
    }
    return size_t(std::min(sum + 5.0 + c, double(kMaxSubEmitRequests)));
}
