#include "scripting-api/Application/Application.h"

#include "Platform/Trellis/TrellisRegistration.h"
#include "Runtime/Scripting/ScriptingTypes.h"
#include "scripting-api/Application/ApplicationBindings.h"
#include "scripting-api/Lang/DelegateChain.h"

namespace VelkoEngine
{
namespace
{
using Trellis::ScriptObject;
using Trellis::ScriptString;
} // namespace

LogCallback* Application::s_LogCallbackHandler = nullptr;
LogCallback* Application::s_LogCallbackHandlerThreaded = nullptr;

LogCallback* LogCallback::New(Method method, ScriptObject* target)
{
    LogCallback* callback = Trellis::New<LogCallback>();
    callback->m_Target = target;
    callback->m_Method = method;
    callback->m_Next = nullptr;
    return callback;
}

LogCallback* LogCallback::Combine(LogCallback* a, LogCallback* b)
{
    return CombineDelegateChains(a, b);
}

void LogCallback::Invoke(ScriptString* condition, ScriptString* stackTrace, LogType type)
{
    for (LogCallback* c = this; c != nullptr; c = c->m_Next)
        c->m_Method(c->m_Target, condition, stackTrace, type);
}

void Application::Quit()
{
    ScriptApplicationQuit();
}

ScriptString* Application::loadedLevelName()
{
    return ScriptApplicationGetLoadedLevelName();
}

ScriptObject* Application::LoadLevelAsync(ScriptString* levelName, int32_t index, bool additive, bool mustCompleteNextFrame)
{
    return ScriptApplicationLoadLevelAsync(ICallString{levelName}, index, additive, mustCompleteNextFrame);
}

void Application::LoadLevel(ScriptString* name)
{
    LoadLevelAsync(name, -1, false, true);
}

bool Application::isPlaying()
{
    return ScriptApplicationGetIsPlaying();
}

bool Application::isEditor()
{
    return ScriptApplicationGetIsEditor();
}

RuntimePlatform Application::platform()
{
    return static_cast<RuntimePlatform>(ScriptApplicationGetPlatform());
}

ScriptString* Application::dataPath()
{
    return ScriptApplicationGetDataPath();
}

ScriptString* Application::persistentDataPath()
{
    return ScriptApplicationGetPersistentDataPath();
}

void Application::OpenURL(ScriptString* url)
{
    ScriptApplicationOpenURL(ICallString{url});
}

void Application::set_targetFrameRate(int32_t value)
{
    ScriptApplicationSetTargetFrameRate(value);
}

NetworkReachability Application::internetReachability()
{
    return static_cast<NetworkReachability>(ScriptApplicationGetInternetReachability());
}

void Application::CallLogCallback(ScriptString* logString, ScriptString* stackTrace, LogType type, bool invokedOnMainThread)
{
    if (invokedOnMainThread && s_LogCallbackHandler != nullptr)
        s_LogCallbackHandler->Invoke(logString, stackTrace, type);
    if (s_LogCallbackHandlerThreaded != nullptr)
        s_LogCallbackHandlerThreaded->Invoke(logString, stackTrace, type);
}
} // namespace VelkoEngine
