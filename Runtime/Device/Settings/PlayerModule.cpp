/*
 * Describes the player to the engine's module system through a table that names the module it
 * needs and the functions for class registration, early start, start and clean-up. Clean-up also
 * covers the early step: batch deletion, begun in startEarly, is stopped last.
 */
#include "Runtime/Device/Settings/PlayerModule.h"

#include "Runtime/Objects/BaseClasses/DestroyObject.h"
#include "Runtime/Objects/BaseClasses/ObjectsModule.h"
#include "Runtime/Device/GfxDevice/GfxDevice.h"
#include "Runtime/Device/GfxDevice/RenderBufferManager.h"
#include "Runtime/Device/Settings/BuildSettings.h"
#include "Runtime/Device/CloudServices/CloudWebServices.h"
#include "Runtime/Device/Settings/PlayerSettings.h"
#include "Runtime/Device/Settings/QualitySettings.h"
#include "Runtime/Device/Settings/RuntimeInitCallbacks.h"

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
    // The module callbacks go first, before the render buffer manager and the device are torn
    // down; the manager is then cleaned up ahead of the device.
    RunModuleCleanupCallbacks();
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
