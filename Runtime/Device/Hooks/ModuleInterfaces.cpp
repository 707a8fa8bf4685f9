#include "Runtime/Device/Hooks/ModuleInterfaces.h"

Hook<IAnimationStateNetworkProvider*> g_AnimationStateNetworkProviderInterface("IAnimationStateNetworkProvider");
Hook<IAnimation*> g_AnimationInterface("IAnimation");
Hook<IGlobalIllumination*> g_GlobalIlluminationInterface("IGlobalIllumination");
Hook<IPhysics2D*> g_Physics2DInterface("IPhysics2D");
Hook<IPhysics*> g_PhysicsInterface("IPhysics");
Hook<IRaycast*> g_RaycastInterface("IRaycast");
Hook<IAudio*> g_AudioInterface("IAudio");
Hook<IParticleSystem*> g_ParticleSystemInterface("IParticleSystem");
Hook<IVRDevice*> g_VRDeviceInterface("IVRDevice");
Hook<ITerrainManager*> g_TerrainManagerInterface("ITerrainManager");
Hook<ITerrainPhysics*> g_TerrainPhysicsInterface("ITerrainPhysics");
Hook<IOcclusionKit*> g_OcclusionKitInterface("IOcclusionKit");
Hook<TextRendering::ITextRendering*> g_TextRenderingInterface("ITextRendering");
