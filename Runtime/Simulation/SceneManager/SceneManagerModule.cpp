/*
 * Plugs the scene layer into the rest of the engine by filling hooks and registering callbacks.
 * Player start-up gets a lookup for bundle scenes, asset loading gets the function that activates
 * a finished scene, and the built-in resources follow graphics start and runtime clean-up.
 */
#include "Runtime/Simulation/SceneManager/SceneManagerModule.h"

#include "Runtime/Objects/AssetLoading/AssetBundle.h"
#include "Runtime/Objects/AssetLoading/AssetLoadingModule.h"
#include "Runtime/Objects/AssetLoading/LoadOperations.h"
#include "Runtime/Objects/AssetLoading/PathNamePersistentManager.h"
#include "Runtime/Objects/AssetLoading/ResourceManager.h"
#include "Runtime/Device/Hooks/GlobalCallbackLists.h"
#include "Runtime/Device/Hooks/PlayerPlugIns.h"
#include "Runtime/Device/Settings/RuntimeInitCallbacks.h"
#include "Runtime/Simulation/SceneManager/SceneActivation.h"
#include "Runtime/Simulation/SceneManager/SceneLifetime.h"

namespace
{
// A scene of a loaded scene bundle: found when its file is open under the
// bundle's archive path.
bool FindLoadedBundleScene(const std::string& name, std::string& outScenePath)
{
    const std::string path = GetStreamedScenePathName(GetLoadedSceneBundleRegistry(), name);
    PathNamePersistentManager* manager = GetPersistentManager();
    // On failure outScenePath is left as it was, so callers go by the return value.
    if (path.empty() || manager == nullptr || !manager->IsFileLoaded(path))
        return false;
    outScenePath = path;
    return true;
}

void InstallSceneManagerCallbacks()
{
    GetPlayerStartupServices().FindBundleScene.Fill(&FindLoadedBundleScene);
    GetGlobalCallbackLists().engineGraphicsInitialized.Register(&InitializeAssetLayerGraphics);
    GetRuntimeInitCallbacks().cleanup.Register(&CleanupAssetLayerGraphics);
    SetSceneActivation(&ActivateLoadedScene);
}

void CleanupSceneManager()
{
    // Both slots are emptied so that neither start-up nor asset loading calls into this layer once
    // it is cleaned up.
    GetPlayerStartupServices().FindBundleScene.Fill(nullptr);
    SetSceneActivation(nullptr);
}
} // namespace

// Asset loading is named as a need because SetSceneActivation installs a function into it.
const EngineModule* const kSceneManagerModuleNeeds[] = {&kAssetLoadingModule};

const EngineModule kSceneManagerModule = {
    .name = "SceneManager",
    .needs = kSceneManagerModuleNeeds,
    .installFrameSteps = &InstallSceneManagerCallbacks,
    .cleanup = &CleanupSceneManager,
};
