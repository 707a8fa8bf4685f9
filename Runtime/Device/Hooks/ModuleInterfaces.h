#pragma once

#include "Core/Misc/Hook.h"

// The services of modules other areas reach without linking them, one
// interface pointer each. A module allocates its implementation once while
// the engine starts and fills its hook; empty means the module is absent, so
// every caller tests the pointer before each use. The hooks do not own the
// objects. Main thread only.
class IAnimation;
class IGlobalIllumination;
class IAudio;
class IParticleSystem;
class IVRDevice;
class ITerrainManager;

extern Hook<IAnimation*> g_AnimationInterface; // the animation module
extern Hook<IGlobalIllumination*> g_GlobalIlluminationInterface; // realtime global illumination
extern Hook<IAudio*> g_AudioInterface; // audio
extern Hook<IParticleSystem*> g_ParticleSystemInterface; // particles
extern Hook<IVRDevice*> g_VRDeviceInterface; // VR: the current device
extern Hook<ITerrainManager*> g_TerrainManagerInterface; // terrains

inline IAnimation* GetIAnimation()
{
    return g_AnimationInterface.Get();
}
inline void SetIAnimation(IAnimation* value)
{
    g_AnimationInterface.Fill(value);
}
inline IGlobalIllumination* GetIGlobalIllumination()
{
    return g_GlobalIlluminationInterface.Get();
}
inline void SetIGlobalIllumination(IGlobalIllumination* value)
{
    g_GlobalIlluminationInterface.Fill(value);
}
inline IAudio* GetIAudio()
{
    return g_AudioInterface.Get();
}
inline void SetIAudio(IAudio* value)
{
    g_AudioInterface.Fill(value);
}
inline IParticleSystem* GetIParticleSystem()
{
    return g_ParticleSystemInterface.Get();
}
inline void SetIParticleSystem(IParticleSystem* value)
{
    g_ParticleSystemInterface.Fill(value);
}
inline IVRDevice* GetIVRDevice()
{
    return g_VRDeviceInterface.Get();
}
inline void SetIVRDevice(IVRDevice* value)
{
    g_VRDeviceInterface.Fill(value);
}
inline ITerrainManager* GetITerrainManager()
{
    return g_TerrainManagerInterface.Get();
}
inline void SetITerrainManager(ITerrainManager* value)
{
    g_TerrainManagerInterface.Fill(value);
}

// Two slots of the record that no module fills: the reserved interface the
// audio pause looks at before the audio module, and the frame override the
// player loop would run in place of its frame timing. Both are always empty.
class IReservedModuleInterface;
inline IReservedModuleInterface* GetReservedModuleInterface()
{
    return nullptr;
}
using PlayerLoopFrameOverride = void (*)();
inline PlayerLoopFrameOverride GetPlayerLoopFrameOverride()
{
    return nullptr;
}
