/*
 * Keeps nine parallel arrays in step, so that one index names the same particle in all of them; a
 * property added to the class must join the constructor, Resize and Copy as well.
 */
#include "Runtime/ParticleSystem/ParticleBuffer.h"

ParticleBuffer::ParticleBuffer()
    : position(kMemParticles), velocity(kMemParticles), animatedVelocity(kMemParticles), rotation(kMemParticles), size(kMemParticles),
      color(kMemParticles), randomSeed(kMemParticles), lifetime(kMemParticles), startLifetime(kMemParticles)
{
}

void ParticleBuffer::Resize(size_t count)
{
    position.resize_uninitialized(count);
    velocity.resize_uninitialized(count);
    animatedVelocity.resize_uninitialized(count);
    rotation.resize_uninitialized(count);
    size.resize_uninitialized(count);
    color.resize_uninitialized(count);
    randomSeed.resize_uninitialized(count);
    lifetime.resize_uninitialized(count);
    startLifetime.resize_uninitialized(count);
}

void ParticleBuffer::Copy(size_t to, size_t from)
{
    position[to] = position[from];
    velocity[to] = velocity[from];
    animatedVelocity[to] = animatedVelocity[from];
    rotation[to] = rotation[from];
    size[to] = size[from];
    color[to] = color[from];
    randomSeed[to] = randomSeed[from];
    lifetime[to] = lifetime[from];
    startLifetime[to] = startLifetime[from];
}

// Needs at least one particle, since Count() - 1 wraps around on an empty buffer. Killing index 1
// of 5 copies slot 4 into slot 1, so a forward loop must look at slot 1 again.
void ParticleBuffer::Kill(size_t index)
{
    const size_t last = Count() - 1;
    if (index != last)
        Copy(index, last);
    Resize(last);
}
