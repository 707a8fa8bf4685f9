/*
 * Resolves a level name or index to its files and carries out the change to a replacing scene.
 * ResolveLevelPath tries loaded bundle scenes before the build settings and parks a bundle scene's
 * name in the shared LoadedLevelState, where PlayerFinishLevelLoad takes it up when its index is
 * negative. That function shields the objects recorded by MarkDontDestroyOnLoad, destroys the old
 * scene, and only then updates the state and integrates the new one.
 */
#include "Runtime/Simulation/SceneManager/LevelLoad.h"

#include "Runtime/Objects/AssetLoading/AssetBundle.h"
#include "Runtime/Objects/AssetLoading/PathNamePersistentManager.h"
#include "Runtime/Objects/BaseClasses/BaseObject.h"
#include "Runtime/Objects/BaseClasses/HierarchyQueries.h"
#include "Runtime/Objects/BaseClasses/MessageHandler.h"
#include "Runtime/Objects/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Objects/BaseClasses/TimeManager.h"
#include "Core/Files/FileUtilities.h"
#include "Core/Logging/LogAssert.h"
#include "Core/Misc/StaticInitialize.h"
#include "Core/Serialize/RemapPPtrTransfer.h"
#include "Core/Strings/StringUtilities.h"
#include "Runtime/Objects/Input/OnScreenKeyboard.h"
#include "Runtime/Device/Settings/BuildSettings.h"
#include "Runtime/Device/Hooks/GlobalCallbackLists.h"
#include "Runtime/Device/Hooks/IAudio.h"
#include "Runtime/Device/Hooks/ModuleInterfaces.h"
#include "Runtime/Rendering/GI/GIRuntimeManager.h"
#include "Runtime/Simulation/SceneManager/SceneActivation.h"
#include "Runtime/Simulation/SceneManager/SceneLifetime.h"

namespace
{
constinit StaticGlobal<LoadedLevelState> s_LoadedLevelState("LoadedLevelState", kMemManager);
const int s_LoadedLevelStateRegistered = s_LoadedLevelState.Register(kStaticGlobalCreateOnInitialize);

void HideOnScreenKeyboard()
{
    if (const OnScreenKeyboardShell* shell = GetOnScreenKeyboardShell(); shell != nullptr && shell->hide != nullptr)
        shell->hide();
}
} // namespace

LoadedLevelState* GetLoadedLevelState()
{
    return s_LoadedLevelState.Get();
}

// A scene counts as found only while its file is open in the persistent manager; on failure
// outScenePath is left untouched.
bool FindLoadedBundleScene(const std::string& name, std::string& outScenePath)
{
    const std::string path = GetStreamedScenePathName(GetLoadedSceneBundleRegistry(), name);
    PathNamePersistentManager* manager = GetPersistentManager();
    if (path.empty() || manager == nullptr || !manager->IsFileLoaded(path))
        return false;
    outScenePath = path;
    return true;
}

bool ResolveLevelPath(const std::string& name, int index, std::string& outScenePath, std::string& outSharedAssetsPath, int& outIndex)
{
    outScenePath.clear();
    outSharedAssetsPath.clear();
    outIndex = -1;
    const BuildSettings* build = GetBuildSettingsPtr();

    if (index == -1)
    {
        std::string bundleScenePath;
        if (FindLoadedBundleScene(name, bundleScenePath))
        {
            // outIndex stays -1 on this path, and a negative index is what PlayerFinishLevelLoad
            // takes to mean a bundle scene.
            outScenePath = bundleScenePath;
            outSharedAssetsPath = bundleScenePath + ".sharedAssets";
            if (LoadedLevelState* state = GetLoadedLevelState())
                state->pendingBundleSceneName = name;
            return true;
        }
        // The index found by name replaces the -1, so the path lookup and the error message below
        // both use it.
        index = build != nullptr ? build->GetSceneIndex(name) : -1;
    }

    const std::string scenePath = build != nullptr ? build->GetLevelPathName(index) : std::string();
    // The data folder is the file system's current directory.
    if (!scenePath.empty() && IsFileCreated(scenePath))
    {
        outScenePath = scenePath;
        outSharedAssetsPath = FormatString("sharedassets%d.assets", index);
        outIndex = index;
        return true;
    }

    const std::string message = FormatString("Level '%s' (%d) couldn't be loaded because it has not been added to the build settings.\n"
                                             "To add a level to the build settings use the menu File->Build Settings...",
                                             name.c_str(), index);
    ReportMessage(message.c_str(), 0, "", 0, kErrorMode, 0);
    return false;
}

void MarkDontDestroyOnLoad(Object* object)
{
    // Recorded by ID rather than pointer, so an object destroyed in the meantime is noticed at the
    // next level change. A null object is recorded as 0.
    if (LoadedLevelState* state = GetLoadedLevelState())
        state->keptObjects.push_back(object != nullptr ? object->GetInstanceID() : 0);
}

std::string GetLoadedLevelName()
{
    const LoadedLevelState* state = GetLoadedLevelState();
    if (state == nullptr)
        return std::string();
    // bundleSceneName can still hold the name of an earlier bundle level, so it is used only when
    // the index is negative and loadedFromBundle is set.
    if (state->loadedLevelIndex >= 0)
    {
        const BuildSettings* build = GetBuildSettingsPtr();
        return build != nullptr ? build->GetSceneName(state->loadedLevelIndex) : std::string();
    }
    if (state->loadedFromBundle)
        return state->bundleSceneName;
    return std::string();
}

void PlayerFinishLevelLoad(int index, const std::string& name, ObjectLoadQueue* loadData)
{
    HideOnScreenKeyboard();

    LoadedLevelState* state = GetLoadedLevelState();

    // The kept objects and everything they reference survive the unload.
    InstanceIDSet kept;
    if (state != nullptr)
    {
        std::vector<int32_t>& ids = state->keptObjects;
        for (size_t i = 0; i < ids.size();)
        {
            // A dead entry is overwritten by the last one and i stays put, so the moved entry is
            // checked too: with {5, 7, 9} and 5 gone, the list becomes {9, 7} and 9 is looked at
            // next. Live entries stay listed and are kept at later level changes as well.
            if (Object::IDToPointer(ids[i]) == nullptr)
            {
                ids[i] = ids.back();
                ids.pop_back();
                continue;
            }
            CollectReferencedIDs(ids[i], kept);
            // Itself even when the reference walk is not installed.
            kept.insert(ids[i]);
            ++i;
        }
    }
    // DestroyCurrentScene skips persistent objects, so the kept ones carry that flag for the
    // length of the unload. Only those that lacked it are noted, which leaves objects that were
    // already persistent unchanged afterwards.
    std::vector<int32_t> markedPersistent;
    for (int32_t instanceID : kept)
    {
        Object* object = Object::IDToPointer(instanceID);
        if (object != nullptr && !object->IsPersistent())
        {
            object->SetIsPersistent(true);
            markedPersistent.push_back(instanceID);
        }
    }

    if (IAudio* audio = GetIAudio())
        audio->PrepareLevelLoad();
    // The scene goes between marking the kept objects and activating the new
    // one; realtime GI lets go of what it held of it first.
    GISceneCleared();
    DestroyCurrentScene();

    for (int32_t instanceID : markedPersistent)
    {
        if (Object* object = Object::IDToPointer(instanceID))
            object->SetIsPersistent(false);
    }

    // Set after the old scene is gone and before the new one awakes: code run by the teardown
    // still reads the old level through GetLoadedLevelName, awake code already the new one.
    if (state != nullptr)
    {
        state->loadedLevelIndex = index;
        state->loadedLevelName = name;
        state->loadedFromBundle = false;
        if (index < 0)
        {
            state->loadedFromBundle = true;
            state->bundleSceneName = state->pendingBundleSceneName;
            state->pendingBundleSceneName.clear();
        }
    }

    if (loadData != nullptr)
        IntegrateLoadedScene(name, *loadData);

    // Sent after the integration, so active objects that came with the new level get it as well as
    // the kept ones. It also goes out when loadData is null.
    MessageData levelIndex;
    levelIndex.SetInt(index);
    SendMessageToEveryActiveGameObject(kOnLevelWasLoaded, levelIndex);

    GISceneLoaded(name);
    GetGlobalCallbackLists().levelLoadFinished.Invoke();
    if (TimeManager* time = GetTimeManagerPtr())
        time->MarkLevelLoaded();
    if (IAudio* audio = GetIAudio())
        audio->PauseVideoTextures();
}

