#pragma once

#include "Core/Misc/Hook.h"

// The services of modules other areas reach without linking them, one
// interface pointer each. A module allocates its implementation once while
// the engine starts and fills its hook; empty means the module is absent, so
// every caller tests the pointer before each use. The hooks do not own the
// objects. Main thread only.
class IAnimationStateNetworkProvider;
class IAnimation;
class IGlobalIllumination;
class IPhysics2D;
class IPhysics;
class IRaycast;
class IAudio;
class IParticleSystem;
class IVRDevice;
class ITerrainManager;
class ITerrainPhysics;
class IOcclusionKit;
namespace TextRendering
{
class ITextRendering;
}

extern Hook<IAnimationStateNetworkProvider*> g_AnimationStateNetworkProviderInterface; // the legacy animation module
extern Hook<IAnimation*> g_AnimationInterface; // the animation module
extern Hook<IGlobalIllumination*> g_GlobalIlluminationInterface; // realtime global illumination
extern Hook<IPhysics2D*> g_Physics2DInterface; // 2D physics
extern Hook<IPhysics*> g_PhysicsInterface; // 3D physics
extern Hook<IRaycast*> g_RaycastInterface; // 3D physics
extern Hook<IAudio*> g_AudioInterface; // audio
extern Hook<IParticleSystem*> g_ParticleSystemInterface; // particles
extern Hook<IVRDevice*> g_VRDeviceInterface; // VR: the current device
extern Hook<ITerrainManager*> g_TerrainManagerInterface; // terrains
extern Hook<ITerrainPhysics*> g_TerrainPhysicsInterface; // terrain colliders
extern Hook<IOcclusionKit*> g_OcclusionKitInterface; // occlusion culling
extern Hook<TextRendering::ITextRendering*> g_TextRenderingInterface; // text

inline IAnimationStateNetworkProvider* GetIAnimationStateNetworkProvider()
{
    return g_AnimationStateNetworkProviderInterface.Get();
}
inline void SetIAnimationStateNetworkProvider(IAnimationStateNetworkProvider* value)
{
    g_AnimationStateNetworkProviderInterface.Fill(value);
}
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
inline IPhysics2D* GetIPhysics2D()
{
    return g_Physics2DInterface.Get();
}
inline void SetIPhysics2D(IPhysics2D* value)
{
    g_Physics2DInterface.Fill(value);
}
inline IPhysics* GetIPhysics()
{
    return g_PhysicsInterface.Get();
}
inline void SetIPhysics(IPhysics* value)
{
    g_PhysicsInterface.Fill(value);
}
inline IRaycast* GetIRaycast()
{
    return g_RaycastInterface.Get();
}
inline void SetIRaycast(IRaycast* value)
{
    g_RaycastInterface.Fill(value);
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
inline ITerrainPhysics* GetITerrainPhysics()
{
    return g_TerrainPhysicsInterface.Get();
}
inline void SetITerrainPhysics(ITerrainPhysics* value)
{
    g_TerrainPhysicsInterface.Fill(value);
}
inline IOcclusionKit* GetIOcclusionKit()
{
    return g_OcclusionKitInterface.Get();
}
inline void SetIOcclusionKit(IOcclusionKit* value)
{
    g_OcclusionKitInterface.Fill(value);
}
inline TextRendering::ITextRendering* GetITextRendering()
{
    return g_TextRenderingInterface.Get();
}
inline void SetITextRendering(TextRendering::ITextRendering* value)
{
    g_TextRenderingInterface.Fill(value);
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
