/*
 * Keeps one global record of raw pointers to optional services, with inline accessors that each
 * read or write a single field. A setter overwrites its field without looking at the former value,
 * so storing null withdraws a service and the object's lifetime stays with whoever allocated it.
 * The interfaces are only declared here; code that calls through a pointer includes the
 * interface's own header, as the player loop does with IAudio.h.
 */
#pragma once

// The services of optional modules, reached through one pointer each. A module
// allocates its implementation once while the engine starts and stores it
// here; null means the module is absent, so every caller tests the pointer
// before each use. The record does not own the objects. Main thread only.
class IAnimationStateNetworkProvider;
class IAnimation;
class IGlobalIllumination;
class IPhysics2D;
class IPhysics;
namespace TextRendering
{
// Declared inside its namespace so that the field and accessors name that class and not a global
// one.
class ITextRendering;
}
class IRaycast;
class ITerrainManager;
class ITerrainPhysics;
class IAudio;
class IOcclusion;
class IParticleSystem;
class IVRDevice;

// A plain aggregate without constructors, which lets the global be constant-initialized with every
// pointer null.
struct ModuleInterfaces
{
    IAnimationStateNetworkProvider* animationStateNetworkProvider;
    IAnimation* animation;
    // No module fills it.
    void* reserved;
    IGlobalIllumination* globalIllumination;
    IPhysics2D* physics2D;
    IPhysics* physics;
    TextRendering::ITextRendering* textRendering;
    IRaycast* raycast;
    ITerrainManager* terrainManager;
    ITerrainPhysics* terrainPhysics;
    IAudio* audio;
    IOcclusion* occlusion;
    // No module fills it; the player loop runs its own frame timing.
    void* playerLoopFrameOverride;
    IParticleSystem* particleSystem;
    IVRDevice* vrDevice;
};

// Stops the build when a field is added or removed without changing the count, or when a field is
// not pointer-sized. With 8-byte pointers the record is 120 bytes.
static_assert(sizeof(ModuleInterfaces) == 15 * sizeof(void*), "one pointer per interface");

// Zero at load.
extern ModuleInterfaces g_ModuleInterfaces;

inline IAnimationStateNetworkProvider* GetIAnimationStateNetworkProvider()
{
    return g_ModuleInterfaces.animationStateNetworkProvider;
}
// Stores the address as given: no reference is counted, and an earlier object is neither deleted
// nor notified.
inline void SetIAnimationStateNetworkProvider(IAnimationStateNetworkProvider* value)
{
    g_ModuleInterfaces.animationStateNetworkProvider = value;
}
inline IAnimation* GetIAnimation()
{
    return g_ModuleInterfaces.animation;
}
inline void SetIAnimation(IAnimation* value)
{
    g_ModuleInterfaces.animation = value;
}
// There is no matching setter, so the answer stays null unless the record's field is written
// directly.
inline void* GetReservedModuleInterface()
{
    return g_ModuleInterfaces.reserved;
}
inline IGlobalIllumination* GetIGlobalIllumination()
{
    return g_ModuleInterfaces.globalIllumination;
}
inline void SetIGlobalIllumination(IGlobalIllumination* value)
{
    g_ModuleInterfaces.globalIllumination = value;
}
inline IPhysics2D* GetIPhysics2D()
{
    return g_ModuleInterfaces.physics2D;
}
inline void SetIPhysics2D(IPhysics2D* value)
{
    g_ModuleInterfaces.physics2D = value;
}
inline IPhysics* GetIPhysics()
{
    return g_ModuleInterfaces.physics;
}
inline void SetIPhysics(IPhysics* value)
{
    g_ModuleInterfaces.physics = value;
}
inline TextRendering::ITextRendering* GetITextRendering()
{
    return g_ModuleInterfaces.textRendering;
}
inline void SetITextRendering(TextRendering::ITextRendering* value)
{
    g_ModuleInterfaces.textRendering = value;
}
inline IRaycast* GetIRaycast()
{
    return g_ModuleInterfaces.raycast;
}
inline void SetIRaycast(IRaycast* value)
{
    g_ModuleInterfaces.raycast = value;
}
inline ITerrainManager* GetITerrainManager()
{
    return g_ModuleInterfaces.terrainManager;
}
inline void SetITerrainManager(ITerrainManager* value)
{
    g_ModuleInterfaces.terrainManager = value;
}
inline ITerrainPhysics* GetITerrainPhysics()
{
    return g_ModuleInterfaces.terrainPhysics;
}
inline void SetITerrainPhysics(ITerrainPhysics* value)
{
    g_ModuleInterfaces.terrainPhysics = value;
}
// The player loop asks again at each audio step and keeps no copy across steps, so a change made
// during a frame takes effect at the next step.
inline IAudio* GetIAudio()
{
    return g_ModuleInterfaces.audio;
}
inline void SetIAudio(IAudio* value)
{
    g_ModuleInterfaces.audio = value;
}
inline IOcclusion* GetIOcclusion()
{
    return g_ModuleInterfaces.occlusion;
}
inline void SetIOcclusion(IOcclusion* value)
{
    g_ModuleInterfaces.occlusion = value;
}
// Read-only like the reserved entry: no setter accompanies it.
inline void* GetPlayerLoopFrameOverride()
{
    return g_ModuleInterfaces.playerLoopFrameOverride;
}
inline IParticleSystem* GetIParticleSystem()
{
    return g_ModuleInterfaces.particleSystem;
}
inline void SetIParticleSystem(IParticleSystem* value)
{
    g_ModuleInterfaces.particleSystem = value;
}
inline IVRDevice* GetIVRDevice()
{
    return g_ModuleInterfaces.vrDevice;
}
inline void SetIVRDevice(IVRDevice* value)
{
    g_ModuleInterfaces.vrDevice = value;
}
