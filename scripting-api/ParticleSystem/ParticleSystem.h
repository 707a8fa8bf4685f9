#pragma once

#include <cstdint>

#include "Runtime/Scripting/ScriptBehaviourClasses.h"

// The script face of the particle system: play, stop (the particles already
// emitted live on), pause, emit a number at once, and set the start size and
// the emission rate. Members forward to ParticleSystemBindings.h; called on a
// dead object they raise the null-reference error.
namespace VelkoEngine
{
struct ParticleSystem : Component
{
    // With children: then, depth first, the particle system of each child
    // transform, going further down only below children that have one.
    void Play(bool withChildren);
    void Play() { Play(true); }
    void Stop(bool withChildren);
    void Stop() { Stop(true); }
    void Pause(bool withChildren);
    void Pause() { Pause(true); }
    // Nothing below 1.
    void Emit(int32_t count);
    void set_startSize(float value);
    void set_emissionRate(float value);
};

struct ParticleSystemRenderer : Component
{
};
} // namespace VelkoEngine
