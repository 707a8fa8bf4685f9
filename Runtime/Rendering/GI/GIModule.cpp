/*
 * Starts and stops realtime GI as an engine module, and lends the GI kit an allocator that draws
 * on engine memory. Start-up sets the allocator before it creates the managers, so kit memory is
 * taken from the engine from the beginning. Cleanup runs the other way: the draw hooks and the
 * global interface are emptied before the managers behind them are destroyed, and the allocator
 * goes last.
 */
#include "Runtime/Rendering/GI/GIModule.h"

#include "Platform/GIKit/GIKit.h"
#include "Runtime/Objects/BaseClasses/ObjectsModule.h"
#include "Runtime/Rendering/Camera/CameraDebugView.h"
#include "Runtime/Rendering/Lightmaps/MetaPassRendering.h"
#include "Core/Allocator/MemoryManager.h"
#include "Runtime/Rendering/GI/GIAlbedoRendering.h"
#include "Runtime/Rendering/GI/GIDebugView.h"
#include "Runtime/Rendering/GI/GIInput.h"
#include "Runtime/Rendering/GI/GIRuntimeManager.h"
#include "Runtime/Rendering/GI/GISceneManager.h"
#include "Runtime/Device/Lighting/LightingModule.h"
#include "Runtime/Device/Hooks/ModuleInterfaces.h"

namespace
{
// The kit takes its memory from the engine, under the "GI" label.
class EngineGIKitAllocator final : public GIKit::IAllocator
{
public:
    void* Allocate(size_t size, size_t alignment, const char*, int, const char*) override
    {
        // An empty request still gets one byte, and alignments below 16 are raised: 0 bytes at 4
        // become 1 byte at 16.
        return VELKO_MALLOC_ALIGNED(kMemGI, size == 0 ? 1 : size, alignment < 16 ? 16 : alignment);
    }
    void Free(void* memory, const char*, int, const char*) override { VELKO_FREE(kMemGI, memory); }
};

EngineGIKitAllocator* s_GIKitAllocator = nullptr;

void StartGI()
{
    s_GIKitAllocator = VELKO_NEW_ALIGNED(EngineGIKitAllocator, kMemGI, 16)();
    GIKit::SetAllocator(s_GIKitAllocator);
    // The runtime manager's constructor registers with the scene manager if one exists, so the
    // scene manager must come first.
    CreateGISceneManager();
    CreateGIRuntimeManager();
    SetIGlobalIllumination(GetGIRuntimeManager());
}

void InstallGIFrameSteps()
{
    g_DrawObjectsMetaPass.Fill(&DrawGIObjectsMetaPass);
    g_CameraDebugViewDraw.Fill(&DrawGIDebugViewAfterCamera);
}

void CleanupGI()
{
    g_DrawObjectsMetaPass.Fill(nullptr);
    g_CameraDebugViewDraw.Fill(nullptr);
    if (IsGIDebugViewPresent())
        GetGIDebugView().ReleaseTexture();
    SetIGlobalIllumination(nullptr);
    ReleaseGICaptureCamera();
    DestroyGIRuntimeManager();
    DestroyGISceneManager();
    GIKit::SetAllocator(nullptr);
    VELKO_DELETE(s_GIKitAllocator, kMemGI);
}
} // namespace

const EngineModule* const kGIModuleNeeds[] = {&kObjectsModule, &kLightingModule};

const EngineModule kGIModule = {
    .name = "GI",
    .needs = kGIModuleNeeds,
    .start = &StartGI,
    .installFrameSteps = &InstallGIFrameSteps,
    .cleanup = &CleanupGI,
};
