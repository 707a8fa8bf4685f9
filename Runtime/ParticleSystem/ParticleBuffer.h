#pragma once

#include <cstddef>
#include <cstdint>

#include "Runtime/Core/Allocator/MemoryLabels.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Vector3.h"

// The live particles of a system, one array per property, all of the
// particle count's length. A particle is an index; removing one moves the
// last particle into its slot.
class ParticleBuffer
{
public:
    ParticleBuffer();

    size_t Count() const { return position.size(); }
    // New elements are uninitialised.
    void Resize(size_t count);
    void Copy(size_t to, size_t from);
    // Removes the particle; the last one takes its index.
    void Kill(size_t index);

    dynamic_array<Vector3f> position;
    dynamic_array<Vector3f> velocity;
    dynamic_array<Vector3f> animatedVelocity;
    dynamic_array<float> rotation;
    dynamic_array<float> size;
    dynamic_array<ColorRGBA32> color;
    dynamic_array<uint32_t> randomSeed;
    dynamic_array<float> lifetime;
    dynamic_array<float> startLifetime;
};
