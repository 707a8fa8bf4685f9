/*
 * Implements the application calls that scripts make: quitting, loading levels, reading paths and
 * platform facts, opening addresses and movies, and passing log messages to script or native
 * callbacks. Level loads share one queueing helper; the asynchronous one wraps the operation for
 * the script, the other gives its reference back at once. Log messages enter through
 * CallLogCallback, which runs up to two static handlers, each the head of a linked chain of
 * callbacks. The row tables near the end bind these members to the names scripts use, so a changed
 * signature has to be changed there too.
 */
#include "scripting-api/Application/Application.h"

#include <atomic>
#include <string>

#include "Platform/Shell/Reachability.h"
#include "Platform/Trellis/TrellisRegistration.h"
#include "Runtime/Objects/AssetLoading/LoadOperations.h"
#include "Runtime/Objects/BaseClasses/BaseObject.h"
#include "Core/Files/ApplicationFolders.h"
#include "Runtime/Objects/Input/InputManager.h"
#include "Runtime/Device/Settings/PlatformQueries.h"
#include "Runtime/Device/Hooks/PlayerPlugIns.h"
#include "Runtime/Simulation/SceneManager/LevelLoad.h"
#include "Runtime/Simulation/Scripting/ScriptingBackend.h"
#include "Runtime/Simulation/Scripting/ScriptingEngineClasses.h"
#include "Runtime/Simulation/Scripting/ScriptingManager.h"
#include "Runtime/Simulation/Scripting/ScriptingTypes.h"
#include "scripting-api/Application/ApplicationBindings.h"
#include "scripting-api/Application/BindingText.h"
#include "scripting-api/Async/AsyncOperation.h"
#include "scripting-api/Async/AsyncOperationNative.h"
#include "scripting-api/Lang/DelegateChain.h"
#include "scripting-api/ScriptApi.h"

namespace VelkoEngine
{
namespace
{
using Trellis::ScriptObject;
using Trellis::ScriptString;

// Hands the operation's reference to a new script object of the
// asynchronous-operation class; without that class the reference is
// dropped (the load itself goes on) and scripts get null.
ScriptObject* WrapAsyncOperation(::AsyncOperation* operation)
{
    // The cached class comes first; the lookup by name is needed only while the cache is still
    // empty.
    ScriptingClassPtr klass = GetCommonScriptingClasses().asyncOperation;
    // Before the scripting manager is loaded: the engine image's class.
    if (klass == nullptr)
        klass = FindScriptingClass(kEngineImageName, "VelkoEngine", "AsyncOperation");
    ScriptingObjectPtr wrapper = CreateScriptAsyncOperation(operation, klass);
    // Only a failed wrap releases here. On success the script object has taken over the reference,
    // and a release would pull the operation from under it.
    if (wrapper == nullptr)
        operation->Release();
    return wrapper;
}
} // namespace

// Null means nobody listens, which CallLogCallback checks before each use. This handler gets
// main-thread messages only; the threaded one below gets messages from every thread.
LogCallback* Application::s_LogCallbackHandler = nullptr;
LogCallback* Application::s_LogCallbackHandlerThreaded = nullptr;

// Makes a chain of one: the null next link is what ends the walk in Invoke. The native function
// pointer is not set here; FromNative adds it afterwards.
LogCallback* LogCallback::New(Method method, ScriptObject* target)
{
    LogCallback* callback = Trellis::New<LogCallback>();
    callback->m_Target = target;
    callback->m_Method = method;
    callback->m_Next = nullptr;
    return callback;
}

namespace
{
// Adapter with the signature of a script log method. It works only with a target that is itself a
// LogCallback with its native method set, as FromNative arranges, because the cast is unchecked.
void CallNativeLogMethod(ScriptObject* target, ScriptString* condition, ScriptString* stackTrace, LogType type)
{
    const LogCallback* native = static_cast<const LogCallback*>(target);
    const std::string conditionText = condition != nullptr ? Trellis::StringToUTF8(condition) : std::string();
    const std::string stackTraceText = stackTrace != nullptr ? Trellis::StringToUTF8(stackTrace) : std::string();
    // A null script string reaches the native function as a null pointer, not as empty text. Both
    // texts are locals of this call, so a function that needs them later must copy them.
    native->m_NativeMethod(condition != nullptr ? conditionText.c_str() : nullptr, stackTrace != nullptr ? stackTraceText.c_str() : nullptr,
                           type);
}
} // namespace

LogCallback* LogCallback::FromNative(NativeMethod function)
{
    LogCallback* callback = New(&CallNativeLogMethod, nullptr);
    // The callback is its own target, since Invoke passes on nothing but the target: that is how
    // CallNativeLogMethod gets back to the function pointer stored on the next line.
    callback->m_Target = callback;
    callback->m_NativeMethod = function;
    return callback;
}

LogCallback* LogCallback::Combine(LogCallback* a, LogCallback* b)
{
    return CombineDelegateChains(a, b);
}

// Calls every link from this one on, in chain order and with the same arguments. The next link is
// read only after the current method has returned.
void LogCallback::Invoke(ScriptString* condition, ScriptString* stackTrace, LogType type)
{
    for (LogCallback* c = this; c != nullptr; c = c->m_Next)
        c->m_Method(c->m_Target, condition, stackTrace, type);
}

Trellis::ScriptAsyncResult* LogCallback::BeginInvoke(ScriptString* condition, ScriptString* stackTrace, LogType type,
                                                     Trellis::ScriptAsyncCallback* callback, ScriptObject* object)
{
    return Trellis::BeginAsyncCall(
        this, [&] { Invoke(condition, stackTrace, type); }, callback, object);
}

void LogCallback::EndInvoke(Trellis::ScriptAsyncResult* result)
{
    Trellis::EndAsyncCall(this, result);
}

// Asks the input manager to quit after the current frame.
void Application::Quit()
{
    // Without an input manager the request is dropped silently.
    if (InputManager* input = GetInputManagerPtr())
        input->SetQuitRequested(true);
}

ScriptString* Application::loadedLevelName()
{
    return NewScriptText(GetLoadedLevelName());
}

namespace
{
// Queues the load of the named (or, with no name, the indexed) level; null
// (after the reported error) when the level is not in the build.
::LoadSceneOperation* QueueLevelLoad(ScriptString* levelName, int32_t index, bool additive, bool mustCompleteNextFrame)
{
    std::string scenePath;
    std::string sharedAssetsPath;
    int resolvedIndex = -1;
    // The resolved index, not the caller's, goes into the operation. LoadLevel by name passes -1,
    // for example, so the number has to come from this lookup.
    if (!ResolveLevelPath(ScriptingStringArgToUTF8(ICallString{levelName}), index, scenePath, sharedAssetsPath, resolvedIndex))
        return nullptr;
    return CreateLoadSceneOperation(scenePath, sharedAssetsPath, resolvedIndex, additive ? kSceneLoadAdditive : kSceneLoadReplace,
                                    mustCompleteNextFrame);
}
} // namespace

// The operation object owns the queued operation's reference through its
// native-pointer field "m_Ptr"; null (after the reported error) when the
// level is not in the build.
ScriptObject* Application::LoadLevelAsync(ScriptString* levelName, int32_t index, bool additive, bool mustCompleteNextFrame)
{
    LoadSceneOperation* operation = QueueLevelLoad(levelName, index, additive, mustCompleteNextFrame);
    if (operation == nullptr)
        return nullptr;
    // The reference leaves this method here: the wrapper either keeps it or releases it, so there
    // is nothing left to release.
    return WrapAsyncOperation(operation);
}

// Nobody can read the operation: its reference is dropped at once (the
// queue holds its own), where a script object would keep it until the
// collector finalizes it, and past the end of the run if it never does.
void Application::LoadLevel(ScriptString* name)
{
    // Replaces the current scene rather than adding to it, and asks for completion in the next
    // frame. The null check covers a level that could not be resolved.
    if (LoadSceneOperation* operation = QueueLevelLoad(name, -1, false, true))
        operation->Release();
}

bool Application::isPlaying()
{
    return IsWorldPlaying();
}

bool Application::isEditor()
{
    // A constant, so script branches that depend on it never run here.
    return false;
}

RuntimePlatform Application::platform()
{
    // The cast is unchecked, so the numbers of RuntimePlatform must stay equal to those the native
    // query returns.
    return static_cast<RuntimePlatform>(GetRuntimePlatform());
}

ScriptString* Application::dataPath()
{
    return NewScriptText(GetDataPath());
}

ScriptString* Application::persistentDataPath()
{
    return NewScriptText(GetPersistentDataPath());
}

void Application::OpenURL(ScriptString* url)
{
    // The work is done by whatever fills the hook; this side only converts the script string to
    // UTF-8.
    g_OpenURLHandler.CallIfFilled(ScriptingStringArgToUTF8(ICallString{url}));
}

void Application::PlayMovie(ScriptString* path, bool cancelOnInput)
{
    g_PlayMovieHandler.CallIfFilled(ScriptingStringArgToUTF8(ICallString{path}), cancelOnInput);
}

void Application::set_targetFrameRate(int32_t value)
{
    SetTargetFrameRate(value);
}

NetworkReachability Application::internetReachability()
{
    return static_cast<NetworkReachability>(GetInternetReachability());
}

void Application::CallLogCallback(ScriptString* logString, ScriptString* stackTrace, LogType type, bool invokedOnMainThread)
{
    // A message logged on the main thread reaches both handlers, this one first; one from a worker
    // thread skips this and reaches the threaded handler alone.
    if (invokedOnMainThread && s_LogCallbackHandler != nullptr)
        s_LogCallbackHandler->Invoke(logString, stackTrace, type);
    if (s_LogCallbackHandlerThreaded != nullptr)
        s_LogCallbackHandlerThreaded->Invoke(logString, stackTrace, type);
}

InternalCallTable GetApplicationClassInternalCalls()
{
    return ScriptApiInternalCalls<Application>("VelkoEngine.Application");
}

static const ScriptApiRows<LogCallback> s_LogCallbackRows{
    ScriptApiRow::Method<&LogCallback::Invoke>("Invoke"),
    ScriptApiRow::Method<&LogCallback::BeginInvoke>("BeginInvoke"),
    ScriptApiRow::Method<&LogCallback::EndInvoke>("EndInvoke"),
};

// Some names have two rows: StaticCallAs gives the call a plainer signature, with enums as int32_t
// and strings as ICallString, while MethodOnly binds the member as declared. Keep both rows of
// such a pair in step with the member.
static const ScriptApiRows<Application> s_ApplicationRows{
    ScriptApiRow::Method<&Application::Quit>("Quit"),
    ScriptApiRow::Method<&Application::loadedLevelName>("get_loadedLevelName"),
    ScriptApiRow::StaticCallAs<&Application::LoadLevelAsync, ScriptingObjectPtr (*)(ICallString, int32_t, bool, bool)>("LoadLevelAsync"),
    ScriptApiRow::MethodOnly<&Application::LoadLevelAsync>("LoadLevelAsync"),
    ScriptApiRow::MethodOnly<&Application::LoadLevel>("LoadLevel"),
    ScriptApiRow::Method<&Application::isPlaying>("get_isPlaying"),
    ScriptApiRow::Method<&Application::isEditor>("get_isEditor"),
    ScriptApiRow::StaticCallAs<&Application::platform, int32_t (*)()>("get_platform"),
    ScriptApiRow::MethodOnly<&Application::platform>("get_platform"),
    ScriptApiRow::Method<&Application::dataPath>("get_dataPath"),
    ScriptApiRow::Method<&Application::persistentDataPath>("get_persistentDataPath"),
    ScriptApiRow::StaticCallAs<&Application::OpenURL, void (*)(ICallString)>("OpenURL"),
    ScriptApiRow::MethodOnly<&Application::OpenURL>("OpenURL"),
    ScriptApiRow::StaticCallAs<&Application::PlayMovie, void (*)(ICallString, bool)>("PlayMovie"),
    ScriptApiRow::MethodOnly<&Application::PlayMovie>("PlayMovie"),
    ScriptApiRow::Method<&Application::set_targetFrameRate>("set_targetFrameRate"),
    ScriptApiRow::StaticCallAs<&Application::internetReachability, int32_t (*)()>("get_internetReachability"),
    ScriptApiRow::MethodOnly<&Application::internetReachability>("get_internetReachability"),
    ScriptApiRow::MethodOnly<&Application::CallLogCallback>("CallLogCallback"),
};

} // namespace VelkoEngine

// Both hooks sit at global scope, outside VelkoEngine. The text comes by reference and is only
// sure to last for the call, so a handler that works later should copy it.
Hook<void(const std::string& url)> g_OpenURLHandler("OpenURLHandler");
Hook<void(const std::string& path, bool cancelOnInput)> g_PlayMovieHandler("PlayMovieHandler");
