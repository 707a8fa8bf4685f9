/*
 * Describes the scene manager as an engine module: installing it registers the asset layer's
 * graphics setup and cleanup callbacks and makes ActivateLoadedScene the scene activation
 * function, and cleaning it up clears that function.
 */
#include "Runtime/SceneManager/SceneManagerModule.h"

#include "Runtime/AssetLoading/AssetLoadingModule.h"
#include "Runtime/AssetLoading/LoadOperations.h"
#include "Runtime/AssetLoading/ResourceManager.h"
#include "Runtime/Player/GlobalCallbackLists.h"
#include "Runtime/Player/RuntimeInitCallbacks.h"
#include "Runtime/SceneManager/SceneActivation.h"
#include "Runtime/SceneManager/SceneLifetime.h"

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

// Asset loading is declared here as the one module this one needs.
const EngineModule* const kSceneManagerModuleNeeds[] = {&kAssetLoadingModule};

const EngineModule kSceneManagerModule = {
    .name = "SceneManager",
    .needs = kSceneManagerModuleNeeds,
    .installFrameSteps = &InstallSceneManagerCallbacks,
    .cleanup = &CleanupSceneManager,
};
