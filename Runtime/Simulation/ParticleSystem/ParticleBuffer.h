#pragma once

#include <cstddef>
#include <cstdint>

#include "Core/Allocator/MemoryLabels.h"
#include "Core/Containers/dynamic_array.h"
#include "Core/Math/Color.h"
#include "Core/Math/Vector3.h"

// Where a particle hit a collider, kept for the collision messages.
struct ParticleCollisionEvent
{
    Vector3f intersection;
    Vector3f normal;
    Vector3f velocity;
    int32_t colliderInstanceID = 0;
    // The collider's rigid body, or the collider when it has none.
    int32_t bodyInstanceID = 0;
};

// The live particles of a system, one array per property, all of the
// particle count's length. A particle is an index; removing one moves the
// last particle into its slot. The optional arrays exist only once a module
// asked for them.
class ParticleBuffer
{
public:
    enum
    {
        kMaxEmitAccumulators = 2,
        // Floats per particle of an external block with every array in use.
        kMaxExternalFloatsPerParticle = 21
    };

    ParticleBuffer();

    size_t Count() const { return position.size(); }
    // New elements are uninitialised.
    void Resize(size_t count);
    void Copy(size_t to, size_t from);
    void Swap(size_t i, size_t j);
    // Copies every particle of `from` to this buffer from `at` on; this
    // buffer was resized to hold them.
    void Append(const ParticleBuffer& from, size_t at, bool withAxis, bool withAccumulators);
    // Removes the particle; the last one takes its index.
    void Kill(size_t index);
    // Every array becomes a view into `block`, which holds `count` particles
    // array after array (ExternalFloatsPerParticle floats each, in the
    // member order; the optional arrays only when in use). The buffer never
    // frees the block; a later growth copies into owned storage.
    void AttachExternal(float* block, size_t count);
    size_t ExternalFloatsPerParticle() const;

    void UseAxisOfRotation();
    void UseRotationalSpeed();
    void SetUsesCollisionEvents(bool on);
    void SetEmitAccumulatorCount(int count);
    bool UsesAxisOfRotation() const { return m_UsesAxisOfRotation; }
    bool UsesRotationalSpeed() const { return m_UsesRotationalSpeed; }
    bool UsesCollisionEvents() const { return m_UsesCollisionEvents; }
    int GetEmitAccumulatorCount() const { return m_EmitAccumulatorCount; }

    // The event array the collision step fills; the other holds the last frame's.
    dynamic_array<ParticleCollisionEvent>& CurrentCollisionEvents() { return collisionEvents[collisionEventIndex]; }
    // The current array becomes the other one, emptied; answers the one just filled.
    dynamic_array<ParticleCollisionEvent>& SwitchCollisionEvents();

    dynamic_array<Vector3f> position;
    dynamic_array<Vector3f> velocity;
    dynamic_array<Vector3f> animatedVelocity;
    dynamic_array<Vector3f> axisOfRotation;
    dynamic_array<float> rotation;
    dynamic_array<float> rotationalSpeed;
    dynamic_array<float> size;
    dynamic_array<ColorRGBA32> color;
    dynamic_array<uint32_t> randomSeed;
    dynamic_array<float> lifetime;
    dynamic_array<float> startLifetime;
    dynamic_array<float> emitAccumulator[kMaxEmitAccumulators];
    dynamic_array<ParticleCollisionEvent> collisionEvents[2];
    int collisionEventIndex = 0;

private:
    bool m_UsesAxisOfRotation = false;
    bool m_UsesRotationalSpeed = false;
    bool m_UsesCollisionEvents = false;
    int m_EmitAccumulatorCount = 0;
};

// A particle's normalized age, 0 at birth and 1 at death.
inline float ParticleNormalizedAge(const ParticleBuffer& buffer, size_t i)
{
    return (buffer.startLifetime[i] - buffer.lifetime[i]) / buffer.startLifetime[i];
}
