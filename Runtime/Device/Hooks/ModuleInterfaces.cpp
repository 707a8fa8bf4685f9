/*
 * Defines the six interface hooks that the header's inline setters fill and getters read, one
 * shared object each.
 */
#include "Runtime/Device/Hooks/ModuleInterfaces.h"

Hook<IAnimation*> g_AnimationInterface("IAnimation");
Hook<IGlobalIllumination*> g_GlobalIlluminationInterface("IGlobalIllumination");
Hook<IAudio*> g_AudioInterface("IAudio");
Hook<IParticleSystem*> g_ParticleSystemInterface("IParticleSystem");
Hook<IVRDevice*> g_VRDeviceInterface("IVRDevice");
Hook<ITerrainManager*> g_TerrainManagerInterface("ITerrainManager");
