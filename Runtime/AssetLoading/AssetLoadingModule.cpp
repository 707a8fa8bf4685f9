#include "Runtime/AssetLoading/AssetLoadingModule.h"

#include "Runtime/AssetLoading/LoadOperations.h"
#include "Runtime/AssetLoading/PathNamePersistentManager.h"
#include "Runtime/AssetLoading/ResourceManager.h"
#include "Runtime/AssetLoading/SceneLifetime.h"
#include "Runtime/Player/GlobalCallbackLists.h"
#include "Runtime/Player/RuntimeInitCallbacks.h"
#include "Runtime/Player/PlayerLoop.h"
#include "Runtime/Player/PlayerStartup.h"

namespace
{
void LoadSceneAndWait(const std::string& scenePath, const std::string& sharedAssetsPath)
{
    if (GetPersistentManager() == nullptr)
        return;
    LoadSceneOperation* operation = CreateLoadSceneOperation(scenePath, sharedAssetsPath, 0, kSceneLoadMainData, true);
    GetPreloadManager().WaitForAllOperations();
    operation->Release();
}

void IntegrateLoadedObjects(ObjectLoadQueue* loadQueue)
{
    if (loadQueue == nullptr)
        return;
    // The player records the level's path just before handing it over.
    LoadedLevelState* state = GetLoadedLevelState();
    IntegrateLoadedScene(state != nullptr ? state->loadedLevelName : std::string(), *loadQueue);
}

void RegisterAssetLoadingClasses()
{
    RegisterClassCallbacks_PreloadData();
    RegisterClassCallbacks_ResourceManager();
}

// The built-in resource files are opened where the application keeps them.
void RegisterResourceFile(const std::string& name, const std::string& filePath)
{
    if (PathNamePersistentManager* manager = GetPersistentManager())
        manager->SetPathRemap(name, filePath);
}

void StopPreloadManager()
{
    if (PreloadManager* manager = GetPreloadManagerPtr())
        manager->Stop();
}

void IntegrateLoadedOperations()
{
    if (PreloadManager* manager = GetPreloadManagerPtr())
        manager->UpdatePreloading();
}

void InstallAssetLoadingPlayerServices()
{
    PlayerStartupServices& startup = GetPlayerStartupServices();
    if (startup.CreatePersistentManager == nullptr)
        startup.CreatePersistentManager = &InitPersistentManager;
    if (startup.DestroyPersistentManager == nullptr)
        startup.DestroyPersistentManager = &CleanupPersistentManager;
    if (startup.RegisterResourceFile == nullptr)
        startup.RegisterResourceFile = &RegisterResourceFile;
    // The scene is destroyed there, between marking the kept objects and
    // activating the new scene.
    if (startup.UnloadUnusedAssetsImmediate == nullptr)
        startup.UnloadUnusedAssetsImmediate = &DestroyCurrentScene;
    startup.LoadSceneAndWait = &LoadSceneAndWait;
    startup.IntegrateLoadedObjects = &IntegrateLoadedObjects;
    startup.StopPreloadManager = &StopPreloadManager;
    startup.ReleasePreloadManager = &ReleasePreloadManager;
    GetPlayerLoopServices().IntegrateLoadedOperations = &IntegrateLoadedOperations;
    GetGlobalCallbackLists().engineGraphicsInitialized.Register(&InitializeAssetLayerGraphics);
    GetRuntimeInitCallbacks().cleanup.Register(&CleanupAssetLayerGraphics);
}
} // namespace

const EngineModule kAssetLoadingModule = {
    .name = "AssetLoading",
    .registerClasses = &RegisterAssetLoadingClasses,
    .installFrameSteps = &InstallAssetLoadingPlayerServices,
};
