/*
 * Resets the player's current-level record and tells whether a bundle scene's file is open in the
 * persistent manager.
 */
#include "scripting-api/Application/LevelState.h"

#include "Runtime/Objects/AssetLoading/PathNamePersistentManager.h"
#include "Runtime/Device/Hooks/PlayerPlugIns.h"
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
    const PlayerStartupServices& services = GetPlayerStartupServices();
    std::string scenePath;
    // scenePath holds nothing until the lookup succeeds, so a scene found in no bundle ends here;
    // false is also the answer passed along for CallOr to fall back on.
    if (!services.FindBundleScene.CallOr(false, sceneName, scenePath))
        return false;
    PathNamePersistentManager* manager = GetPersistentManager();
    return manager != nullptr && manager->IsStreamLoaded(scenePath);
}
