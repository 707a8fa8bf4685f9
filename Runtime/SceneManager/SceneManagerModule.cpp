#include "Runtime/SceneManager/SceneManagerModule.h"

#include "Runtime/AssetLoading/AssetBundle.h"
#include "Runtime/AssetLoading/AssetLoadingModule.h"
#include "Runtime/AssetLoading/LoadOperations.h"
#include "Runtime/AssetLoading/PathNamePersistentManager.h"
#include "Runtime/AssetLoading/ResourceManager.h"
#include "Runtime/Player/GlobalCallbackLists.h"
#include "Runtime/Player/PlayerPlugIns.h"
#include "Runtime/Player/RuntimeInitCallbacks.h"
#include "Runtime/SceneManager/SceneActivation.h"
#include "Runtime/SceneManager/SceneLifetime.h"

namespace
{
// A scene of a loaded scene bundle: found when its file is open under the
// bundle's archive path.
bool FindLoadedBundleScene(const std::string& name, std::string& outScenePath)
{
    const std::string path = GetStreamedScenePathName(GetLoadedSceneBundleRegistry(), name);
    PathNamePersistentManager* manager = GetPersistentManager();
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
    GetPlayerStartupServices().FindBundleScene.Fill(nullptr);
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
