#include "Runtime/Simulation/SceneManager/SceneManagerModule.h"

#include "Runtime/Objects/AssetLoading/AssetLoadingModule.h"
#include "Runtime/Objects/AssetLoading/LoadOperations.h"
#include "Runtime/Objects/AssetLoading/ResourceManager.h"
#include "Runtime/Device/Hooks/GlobalCallbackLists.h"
#include "Runtime/Device/Settings/RuntimeInitCallbacks.h"
#include "Runtime/Simulation/SceneManager/SceneActivation.h"
#include "Runtime/Simulation/SceneManager/SceneLifetime.h"

namespace
{
void InstallSceneManagerCallbacks()
{
    GetGlobalCallbackLists().engineGraphicsInitialized.Register(&InitializeAssetLayerGraphics);
    GetRuntimeInitCallbacks().cleanup.Register(&CleanupAssetLayerGraphics);
    SetSceneActivation(&ActivateLoadedScene);
}

void CleanupSceneManager()
{
    SetSceneActivation(nullptr);
}
} // namespace

const EngineModule* const kSceneManagerModuleNeeds[] = {&kAssetLoadingModule};

const EngineModule kSceneManagerModule = {
    .name = "SceneManager",
    .needs = kSceneManagerModuleNeeds,
    .installFrameSteps = &InstallSceneManagerCallbacks,
    .cleanup = &CleanupSceneManager,
};
