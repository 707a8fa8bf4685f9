#include "Runtime/SceneManager/SceneManagerModule.h"

#include "Runtime/AssetLoading/LoadOperations.h"
#include "Runtime/AssetLoading/PathNamePersistentManager.h"
#include "Runtime/AssetLoading/ResourceManager.h"
#include "Runtime/Player/GlobalCallbackLists.h"
#include "Runtime/Player/RuntimeInitCallbacks.h"
#include "Runtime/Player/PlayerLoop.h"
#include "Runtime/Player/PlayerStartup.h"
#include "Runtime/SceneManager/SceneActivation.h"
#include "Runtime/SceneManager/SceneLifetime.h"

namespace
{
void IntegrateLoadedObjects(ObjectLoadQueue* loadQueue)
{
    if (loadQueue == nullptr)
        return;
    // The player records the level's path just before handing it over.
    LoadedLevelState* state = GetLoadedLevelState();
    IntegrateLoadedScene(state != nullptr ? state->loadedLevelName : std::string(), *loadQueue);
}

void IntegrateLoadedOperations()
{
    if (PreloadManager* manager = GetPreloadManagerPtr())
        manager->UpdatePreloading();
}

void InstallSceneManagerPlayerServices()
{
    PlayerStartupServices& startup = GetPlayerStartupServices();
    // The scene is destroyed there, between marking the kept objects and
    // activating the new scene.
    if (startup.UnloadUnusedAssetsImmediate == nullptr)
        startup.UnloadUnusedAssetsImmediate = &DestroyCurrentScene;
    startup.IntegrateLoadedObjects = &IntegrateLoadedObjects;
    GetPlayerLoopServices().IntegrateLoadedOperations = &IntegrateLoadedOperations;
    GetGlobalCallbackLists().engineGraphicsInitialized.Register(&InitializeAssetLayerGraphics);
    GetRuntimeInitCallbacks().cleanup.Register(&CleanupAssetLayerGraphics);
    SetSceneActivation(&ActivateLoadedScene);
}

void CleanupSceneManager()
{
    SetSceneActivation(nullptr);
}
} // namespace

const EngineModule kSceneManagerModule = {
    .name = "SceneManager",
    .installFrameSteps = &InstallSceneManagerPlayerServices,
    .cleanup = &CleanupSceneManager,
};
