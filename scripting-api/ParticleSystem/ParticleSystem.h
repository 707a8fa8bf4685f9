#pragma once

#include <cstdint>

#include "Runtime/Scripting/ScriptBehaviourClasses.h"

// The script face of the particle system: play, stop (the particles already
// emitted live on), pause, emit a number at once, and set the start size and
// the emission rate. Called on a null or dead system, members raise the
// null-reference error (empty message) and change nothing.
namespace VelkoEngine
{
struct ParticleSystem : Component
{
    // With children: then, depth first, the particle system of each child
    // transform, going further down only below children that have one.
    void Play(bool withChildren);
    void Play();
    void Stop(bool withChildren);
    void Stop();
    void Pause(bool withChildren);
    void Pause();
    // Nothing below 1.
    void Emit(int32_t count);
    void set_startSize(float value);
    void set_emissionRate(float value);

    // The engine's side of Play, Stop and Pause: this system alone.
    void Internal_Play();
    void Internal_Stop();
    void Internal_Pause();
};

struct ParticleSystemRenderer : Component
{
};
} // namespace VelkoEngine

struct InternalCallTable;
// The ParticleSystem table and its registration (before the script runtime
// starts).
const InternalCallTable* GetParticleSystemInternalCallTables(int& outCount);
void RegisterParticleSystemInternalCalls();
