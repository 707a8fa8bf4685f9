/*
 * Describes the player to the engine as a module: a constant record names the module it needs and
 * the functions for registering classes, starting and cleaning up. Batch deletion starts in the
 * early step and is the last thing the clean-up stops.
 */
#include "Runtime/Player/PlayerModule.h"

#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/BaseClasses/ObjectsModule.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/RenderBufferManager.h"
#include "Runtime/Player/BuildSettings.h"
#include "Runtime/Player/CloudWebServices.h"
#include "Runtime/Player/PlayerSettings.h"
#include "Runtime/Player/QualitySettings.h"
#include "Runtime/Player/RuntimeInitCallbacks.h"

namespace
{
void RegisterPlayerClasses()
{
    RegisterClassCallbacks_PlayerSettings();
    RegisterClassCallbacks_QualitySettings();
    RegisterClassCallbacks_BuildSettings();
    RegisterClassCallbacks_CloudWebServicesManager();
    RegisterClassCallbacks_CloudServiceHandlerBehaviour();
}

void StartPlayer()
{
    RunModuleInitializeCallbacks();
    InitRenderBufferManager();
}

void CleanupPlayer()
{
    RunModuleCleanupCallbacks();
    // The render buffer manager goes while the graphics device still exists; swapped, it would be
    // cleaned up without one.
    CleanupRenderBufferManager();
    CleanupGfxDevice();
    StopBatchDelete();
}
} // namespace

const EngineModule* const kPlayerModuleNeeds[] = {&kObjectsModule};

const EngineModule kPlayerModule = {
    .name = "Player",
    .needs = kPlayerModuleNeeds,
    .registerClasses = &RegisterPlayerClasses,
    .startEarly = &StartBatchDelete,
    .start = &StartPlayer,
    .cleanup = &CleanupPlayer,
};
