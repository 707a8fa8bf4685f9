/*
 * Each function here backs one member of the Application script class. It converts script strings
 * to UTF-8 where it takes one, asks an engine service, and hands the answer back as a script
 * value. A level load runs in three steps, each of which can end in null: resolve the level,
 * create the load operation, wrap it for scripts. The URL handler is the only state kept here.
 */
#include <atomic>

#include "Platform/Shell/Reachability.h"
#include "Runtime/AssetLoading/LoadOperations.h"
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Core/Files/ApplicationFolders.h"
#include "Runtime/Player/PlatformQueries.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Player/PlayerPlugIns.h"
#include "Runtime/SceneManager/LevelLoad.h"
#include "Runtime/Scripting/ScriptingBackend.h"
#include "Runtime/Scripting/ScriptingEngineClasses.h"
#include "Runtime/Scripting/ScriptingManager.h"
#include "scripting-api/Application/ApplicationBindings.h"
#include "scripting-api/Async/AsyncOperation.h"
#include "scripting-api/Async/AsyncOperationNative.h"
#include "scripting-api/Application/BindingText.h"

namespace
{
// Atomic, so one thread can install a handler while another opens a URL. Null means none is
// installed.
std::atomic<OpenURLHandler> s_OpenURLHandler{nullptr};

// Hands the operation's reference to a new script object of the
// asynchronous-operation class; without that class the reference is
// dropped (the load itself goes on) and scripts get null.
ScriptingObjectPtr WrapAsyncOperation(AsyncOperation* operation)
{
    ScriptingClassPtr klass = GetCommonScriptingClasses().asyncOperation;
    // Before the scripting manager is loaded: the engine image's class.
    if (klass == nullptr)
        klass = FindScriptingClass(kEngineImageName, "VelkoEngine", "AsyncOperation");
    ScriptingObjectPtr wrapper = CreateScriptAsyncOperation(operation, klass);
    // Release only on failure: a wrapper that was created holds the reference, and a second
    // release would take it away from under the script.
    if (wrapper == nullptr)
        operation->Release();
    return wrapper;
}
} // namespace

void ScriptApplicationQuit()
{
    // This only records the request and returns, so the calling script keeps running. Without an
    // input manager the request is dropped.
    if (InputManager* input = GetInputManagerPtr())
        input->SetQuitRequested(true);
}

ScriptingStringPtr ScriptApplicationGetLoadedLevelName()
{
    return NewScriptText(GetLoadedLevelName());
}

ScriptingObjectPtr ScriptApplicationLoadLevelAsync(ICallString levelName, int32_t index, bool additive, bool mustCompleteNextFrame)
{
    std::string scenePath;
    std::string sharedAssetsPath;
    int resolvedIndex = -1;
    // On success this fills both paths and resolvedIndex, which the operation needs; on failure no
    // operation is created.
    if (!ResolveLevelToLoad(ScriptingStringArgToUTF8(levelName), index, scenePath, sharedAssetsPath, resolvedIndex))
        return nullptr;
    LoadSceneOperation* operation = CreateLoadSceneOperation(scenePath, sharedAssetsPath, resolvedIndex,
                                                             additive ? kSceneLoadAdditive : kSceneLoadReplace, mustCompleteNextFrame);
    if (operation == nullptr)
        return nullptr;
    return WrapAsyncOperation(operation);
}

bool ScriptApplicationGetIsPlaying()
{
    return IsWorldPlaying();
}

bool ScriptApplicationGetIsEditor()
{
    return false;
}

int32_t ScriptApplicationGetPlatform()
{
    return GetRuntimePlatform();
}

ScriptingStringPtr ScriptApplicationGetDataPath()
{
    return NewScriptText(GetDataPath());
}

ScriptingStringPtr ScriptApplicationGetPersistentDataPath()
{
    return NewScriptText(GetPersistentDataPath());
}

void SetOpenURLHandler(OpenURLHandler handler)
{
    s_OpenURLHandler.store(handler);
}

void ScriptApplicationOpenURL(ICallString url)
{
    // The handler is read once into a local, so the pointer tested is the pointer called even if
    // another is stored meanwhile. With none installed the call does nothing.
    if (OpenURLHandler handler = s_OpenURLHandler.load())
        handler(ScriptingStringArgToUTF8(url));
}

void ScriptApplicationSetTargetFrameRate(int32_t framesPerSecond)
{
    SetTargetFrameRate(framesPerSecond);
}

int32_t ScriptApplicationGetInternetReachability()
{
    return GetInternetReachability();
}
