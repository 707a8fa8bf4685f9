/*
 * Keeps process-wide pointers that other areas set and read: three service interfaces, a color
 * space accessor and the render buffer manager. The first four are atomics, so a setter and a
 * getter may run on different threads, and the setters take no ownership. The render buffer
 * manager pointer is a plain one, made and deleted by the init and cleanup calls.
 */
#include "Runtime/BaseClasses/EngineServices.h"

#include <atomic>

#include "Runtime/BaseClasses/ManagerContext.h"

namespace
{
std::atomic<IUmbra*> s_Umbra{nullptr};
std::atomic<IParticleSystem*> s_ParticleSystem{nullptr};
std::atomic<IVRDevice*> s_VRDevice{nullptr};
std::atomic<PlayerSettingsColorSpaceAccessor*> s_ColorSpaceAccessor{nullptr};
RenderBufferManager* s_RenderBufferManager = nullptr;
} // namespace

IUmbra* GetIUmbra()
{
    return s_Umbra.load();
}

void SetIUmbra(IUmbra* umbra)
{
    s_Umbra.store(umbra);
}

IParticleSystem* GetIParticleSystem()
{
    return s_ParticleSystem.load();
}

void SetIParticleSystem(IParticleSystem* particleSystem)
{
    s_ParticleSystem.store(particleSystem);
}

IVRDevice* GetIVRDevice()
{
    return s_VRDevice.load();
}

void SetIVRDevice(IVRDevice* device)
{
    s_VRDevice.store(device);
}

PlayerLoopFrameOverride* GetPlayerLoopFrameOverride()
{
    return nullptr;
}

int32_t GetActiveColorSpace()
{
    Object* settings = GetManagerFromContext(ManagerContext::kPlayerSettings);
    // The two fallbacks differ: no player settings gives kUninitializedColorSpace, while settings
    // without an installed accessor give gamma.
    if (settings == nullptr)
        return kUninitializedColorSpace;
    PlayerSettingsColorSpaceAccessor* accessor = s_ColorSpaceAccessor.load();
    return accessor != nullptr ? accessor(*settings) : int32_t(kGammaColorSpace);
}

void SetPlayerSettingsColorSpaceAccessor(PlayerSettingsColorSpaceAccessor* accessor)
{
    s_ColorSpaceAccessor.store(accessor);
}

RenderBufferManager::RenderBufferManager()
    : m_FreeList(PoolNodeAllocator<FreeEntry>(&m_FreeListPool)), m_InUse(std::less<int32_t>(), PoolNodeAllocator<int32_t>(&m_InUsePool))
{
}

RenderBufferManager::~RenderBufferManager()
{
    // The in-use nodes go back first, then the free list's.
    m_InUse.clear();
    // Both containers must be empty before their pools are deleted, because their nodes live in
    // those pools.
    m_FreeList.clear();
    VELKO_DELETE(m_InUsePool, kMemPoolAlloc);
    VELKO_DELETE(m_FreeListPool, kMemPoolAlloc);
}

RenderBufferManager* GetRenderBufferManager()
{
    return s_RenderBufferManager;
}

void InitRenderBufferManager()
{
    // A repeated call keeps the existing manager; cleanup sets the pointer back to null, so a new
    // one can be made.
    if (s_RenderBufferManager != nullptr)
        return;
    s_RenderBufferManager = new RenderBufferManager();
}

void CleanupRenderBufferManager()
{
    delete s_RenderBufferManager;
    s_RenderBufferManager = nullptr;
}
