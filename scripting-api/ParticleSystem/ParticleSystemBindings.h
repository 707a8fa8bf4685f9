#pragma once

#include <cstdint>

#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Runtime/Scripting/ScriptingTypes.h"

// The engine side of VelkoEngine.ParticleSystem, one function per internal
// call, named as the script calls it. A null wrapper or one whose system is
// gone raises the null-reference error (empty message) and changes nothing.
// Main thread.
namespace ParticleSystemBindings
{
void ParticleSystem_set_emissionRate(ScriptingObjectPtr self, float rate);
void ParticleSystem_set_startSize(ScriptingObjectPtr self, float size);
void ParticleSystem_Internal_Play(ScriptingObjectPtr self);
void ParticleSystem_Internal_Stop(ScriptingObjectPtr self);
void ParticleSystem_Internal_Pause(ScriptingObjectPtr self);
void ParticleSystem_INTERNAL_CALL_Emit(ScriptingObjectPtr self, int32_t count);
} // namespace ParticleSystemBindings

const InternalCallTable* GetParticleSystemInternalCallTables(int& outCount);
void RegisterParticleSystemInternalCalls();
