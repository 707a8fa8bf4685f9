#pragma once

#include <cstddef>

#include "Core/Math/Vector3.h"
#include "Runtime/Simulation/ParticleSystem/ParticleSystemModules.h"

class ParticleSystem;
class ParticleBuffer;
struct ParticleSystemSettings;
struct ParticleSystemRuntimeState;

// A child system's emission settings, copied once a frame so that events
// raised while the child may be updating need not read it.
struct SubEmitterRecord
{
    EmissionModule emission;
    float startLifetime = 0.0f;
    float startDelay = 0.0f;
    // The child's cycle, or the largest float when it loops.
    float duration = 0.0f;
    ParticleSystem* target = nullptr;
};

// One event turned into a count of the child's particles, kept until the
// frame's finish when the parent updates apart from the main thread.
struct SubEmitRequest
{
    float interval = 0.0f;
    float remainder = 0.0f;
    Vector3f position = Vector3f::zero;
    Vector3f velocity = Vector3f::zero;
    int32_t kind = 0;
    int32_t index = 0;
    int32_t total = 0;
    int32_t continuous = 0;
    float stepTime = 0.0f;
    float cycleTime = 0.0f;
    // Seconds the request has waited; its particles catch up by that much.
    float age = 0.0f;
};

// The most events one system keeps for the finish of one frame.
constexpr size_t kMaxSubEmitRequests = 1024;

// Turns one event of particle `particle` into the child's particles over
// [from, min(duration, from + stepTime)]: queued when the parent defers its
// events, else emitted into the child's staging buffer at once. `emission`
// supplies and receives the interval and remainder.
void TriggerSubEmitter(EmissionState& emission, const SubEmitterRecord& record, const ParticleSystemSettings& settings,
                       ParticleSystemRuntimeState& state, const ParticleBuffer& buffer, int kind, int index, size_t particle, float from,
                       float stepTime, float duration);

// Fires every death child for the particle, then removes it (the last
// particle takes its index).
void KillParticle(const ParticleSystemSettings& settings, ParticleSystemRuntimeState& state, ParticleBuffer& buffer, size_t index);

// Fires every collision child for the particle.
void TriggerCollisionSubEmitters(const ParticleSystemSettings& settings, ParticleSystemRuntimeState& state, const ParticleBuffer& buffer,
                                 size_t index);
