/*
 * Keeps the parallel arrays of a particle set in step: an index names one particle, and the length
 * of position stands for the count. Resize, Copy, Swap and Append walk the core arrays and then
 * the optional ones whose flag or accumulator count is set, so a new per-particle array has to be
 * added to those four, to AttachExternal and to ExternalFloatsPerParticle. The collision events
 * lie outside this: two arrays of their own length that swap roles through collisionEventIndex.
 */
#include "Runtime/Simulation/ParticleSystem/ParticleBuffer.h"

#include <utility>

ParticleBuffer::ParticleBuffer()
    : position(kMemParticles), velocity(kMemParticles), animatedVelocity(kMemParticles), axisOfRotation(kMemParticles),
      rotation(kMemParticles), rotationalSpeed(kMemParticles), size(kMemParticles), color(kMemParticles), randomSeed(kMemParticles),
      lifetime(kMemParticles), startLifetime(kMemParticles), emitAccumulator{dynamic_array<float>(kMemParticles), dynamic_array<float>(kMemParticles)},
      collisionEvents{dynamic_array<ParticleCollisionEvent>(kMemParticles), dynamic_array<ParticleCollisionEvent>(kMemParticles)}
{
}

// Arrays not in use keep their old length, which is why the Use methods size theirs when switched
// on. collisionEvents is left alone: its length counts hits, not particles.
void ParticleBuffer::Resize(size_t count)
{
    position.resize_uninitialized(count);
    velocity.resize_uninitialized(count);
    animatedVelocity.resize_uninitialized(count);
    rotation.resize_uninitialized(count);
    if (m_UsesRotationalSpeed)
        rotationalSpeed.resize_uninitialized(count);
    size.resize_uninitialized(count);
    color.resize_uninitialized(count);
    randomSeed.resize_uninitialized(count);
    lifetime.resize_uninitialized(count);
    startLifetime.resize_uninitialized(count);
    if (m_UsesAxisOfRotation)
        axisOfRotation.resize_uninitialized(count);
    for (int i = 0; i < m_EmitAccumulatorCount; ++i)
        emitAccumulator[i].resize_uninitialized(count);
}

void ParticleBuffer::Copy(size_t to, size_t from)
{
    position[to] = position[from];
    velocity[to] = velocity[from];
    animatedVelocity[to] = animatedVelocity[from];
    rotation[to] = rotation[from];
    if (m_UsesRotationalSpeed)
        rotationalSpeed[to] = rotationalSpeed[from];
    size[to] = size[from];
    color[to] = color[from];
    randomSeed[to] = randomSeed[from];
    lifetime[to] = lifetime[from];
    startLifetime[to] = startLifetime[from];
    if (m_UsesAxisOfRotation)
        axisOfRotation[to] = axisOfRotation[from];
    for (int i = 0; i < m_EmitAccumulatorCount; ++i)
        emitAccumulator[i][to] = emitAccumulator[i][from];
}

void ParticleBuffer::Swap(size_t i, size_t j)
{
    std::swap(position[i], position[j]);
    std::swap(velocity[i], velocity[j]);
    std::swap(animatedVelocity[i], animatedVelocity[j]);
    std::swap(rotation[i], rotation[j]);
    if (m_UsesRotationalSpeed)
        std::swap(rotationalSpeed[i], rotationalSpeed[j]);
    std::swap(size[i], size[j]);
    std::swap(color[i], color[j]);
    std::swap(randomSeed[i], randomSeed[j]);
    std::swap(lifetime[i], lifetime[j]);
    std::swap(startLifetime[i], startLifetime[j]);
    if (m_UsesAxisOfRotation)
        std::swap(axisOfRotation[i], axisOfRotation[j]);
    for (int k = 0; k < m_EmitAccumulatorCount; ++k)
        std::swap(emitAccumulator[k][i], emitAccumulator[k][j]);
}

// Writes by index and grows nothing, so at + from.Count() may not exceed Count(). What this buffer
// uses and the source lacks gets a default, such as 0 for rotationalSpeed. With withAxis or
// withAccumulators false those elements stay unwritten, which after a Resize means uninitialised.
void ParticleBuffer::Append(const ParticleBuffer& from, size_t at, bool withAxis, bool withAccumulators)
{
    const size_t n = from.Count();
    for (size_t i = 0; i < n; ++i)
    {
        const size_t to = at + i;
        position[to] = from.position[i];
        velocity[to] = from.velocity[i];
        animatedVelocity[to] = from.animatedVelocity[i];
        rotation[to] = from.rotation[i];
        if (m_UsesRotationalSpeed)
            rotationalSpeed[to] = from.m_UsesRotationalSpeed ? from.rotationalSpeed[i] : 0.0f;
        size[to] = from.size[i];
        color[to] = from.color[i];
        randomSeed[to] = from.randomSeed[i];
        lifetime[to] = from.lifetime[i];
        startLifetime[to] = from.startLifetime[i];
        if (withAxis && m_UsesAxisOfRotation)
            axisOfRotation[to] = from.m_UsesAxisOfRotation ? from.axisOfRotation[i] : Vector3f(0.0f, 0.0f, 1.0f);
        if (withAccumulators)
            for (int k = 0; k < m_EmitAccumulatorCount; ++k)
                emitAccumulator[k][to] = k < from.m_EmitAccumulatorCount ? from.emitAccumulator[k][i] : 0.0f;
    }
}

// Needs a live index: on an empty buffer Count() - 1 would wrap round to the largest size_t. Order
// isn't kept, so a loop that kills at i has to look at i again. Of 5 particles, killing 1 copies 4
// into 1 and leaves 4.
void ParticleBuffer::Kill(size_t index)
{
    const size_t last = Count() - 1;
    if (index != last)
        Copy(index, last);
    Resize(last);
}

// Has to match the slices AttachExternal cuts. The fixed arrays take 15 floats; rotationalSpeed
// adds 1, the axis 3 and two accumulators 2, which makes the 21 of kMaxExternalFloatsPerParticle.
size_t ParticleBuffer::ExternalFloatsPerParticle() const
{
    return 3 + 3 + 3 + 1 + (m_UsesRotationalSpeed ? 1 : 0) + 1 + 1 + 1 + 1 + 1 + (m_UsesAxisOfRotation ? 3 : 0) + size_t(m_EmitAccumulatorCount);
}

namespace
{
// The next `count` elements of the block as the array's view.
template <class T> void AttachSlice(dynamic_array<T>& array, float*& block, size_t count)
{
    static_assert(sizeof(T) % sizeof(float) == 0 && alignof(T) <= alignof(float), "a slice is whole floats");
    T* first = reinterpret_cast<T*>(block);
    array.assign_external(first, first + count);
    // block is a reference, so the caller's pointer moves on to the next slice: 100 Vector3f
    // elements advance it by 300 floats.
    block += count * (sizeof(T) / sizeof(float));
}
} // namespace

// The block has to be laid out in this call order, with the axes after startLifetime and the
// accumulators last. The optional arrays must be switched on beforehand: a flag that differs from
// what the block was written with shifts the slices behind it.
void ParticleBuffer::AttachExternal(float* block, size_t count)
{
    AttachSlice(position, block, count);
    AttachSlice(velocity, block, count);
    AttachSlice(animatedVelocity, block, count);
    AttachSlice(rotation, block, count);
    if (m_UsesRotationalSpeed)
        AttachSlice(rotationalSpeed, block, count);
    AttachSlice(size, block, count);
    AttachSlice(color, block, count);
    AttachSlice(randomSeed, block, count);
    AttachSlice(lifetime, block, count);
    AttachSlice(startLifetime, block, count);
    if (m_UsesAxisOfRotation)
        AttachSlice(axisOfRotation, block, count);
    for (int i = 0; i < m_EmitAccumulatorCount; ++i)
        AttachSlice(emitAccumulator[i], block, count);
}

void ParticleBuffer::UseAxisOfRotation()
{
    // A repeated call must not touch the axes already set.
    if (m_UsesAxisOfRotation)
        return;
    m_UsesAxisOfRotation = true;
    axisOfRotation.resize_uninitialized(Count());
    for (Vector3f& axis : axisOfRotation)
        axis = Vector3f(0.0f, 1.0f, 0.0f);
}

void ParticleBuffer::UseRotationalSpeed()
{
    if (m_UsesRotationalSpeed)
        return;
    m_UsesRotationalSpeed = true;
    rotationalSpeed.resize_uninitialized(Count());
    for (float& speed : rotationalSpeed)
        speed = 0.0f;
}

void ParticleBuffer::SetUsesCollisionEvents(bool on)
{
    if (on == m_UsesCollisionEvents)
        return;
    m_UsesCollisionEvents = on;
    if (!on)
    {
        collisionEvents[0].clear_dealloc();
        collisionEvents[1].clear_dealloc();
    }
}

void ParticleBuffer::SetEmitAccumulatorCount(int count)
{
    count = count < 0 ? 0 : (count > kMaxEmitAccumulators ? int(kMaxEmitAccumulators) : count);
    // Accumulators already in use keep their values; newly used ones start at zero, also when the
    // count was lowered and is raised again. A count of 3 is clamped to 2.
    for (int i = m_EmitAccumulatorCount; i < count; ++i)
    {
        emitAccumulator[i].resize_uninitialized(Count());
        for (float& value : emitAccumulator[i])
            value = 0.0f;
    }
    m_EmitAccumulatorCount = count;
}

// The returned array keeps its events until the next call, which makes it the current one again
// and empties it.
dynamic_array<ParticleCollisionEvent>& ParticleBuffer::SwitchCollisionEvents()
{
    dynamic_array<ParticleCollisionEvent>& filled = collisionEvents[collisionEventIndex];
    collisionEventIndex = (collisionEventIndex + 1) % 2;
    collisionEvents[collisionEventIndex].clear();
    return filled;
}
