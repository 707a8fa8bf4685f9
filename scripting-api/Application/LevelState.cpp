#include "scripting-api/Application/LevelState.h"

#include "Runtime/Objects/AssetLoading/PathNamePersistentManager.h"
#include "Runtime/Simulation/SceneManager/LevelLoad.h"

void ResetLevelState(int levelIndex)
{
    LoadedLevelState* state = GetLoadedLevelState();
    if (state == nullptr)
        return;
    state->keptObjects.clear();
    state->loadedLevelIndex = levelIndex;
    state->loadedLevelName.clear();
    state->loadedFromBundle = false;
    state->bundleSceneName.clear();
    state->pendingBundleSceneName.clear();
}

bool IsStreamedSceneLoaded(const std::string& sceneName)
{
    std::string scenePath;
    if (!FindLoadedBundleScene(sceneName, scenePath))
        return false;
    PathNamePersistentManager* manager = GetPersistentManager();
    return manager != nullptr && manager->IsStreamLoaded(scenePath);
}
