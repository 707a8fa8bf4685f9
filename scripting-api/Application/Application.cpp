#include "scripting-api/Application/Application.h"

#include "Platform/Trellis/TrellisRegistration.h"
#include "Runtime/Scripting/ScriptingTypes.h"
#include "scripting-api/Math/MathCallSlot.h"

namespace VelkoEngine
{
namespace
{
using Detail::MathCallSlot;
using Trellis::ScriptObject;
using Trellis::ScriptString;

typedef void (*VoidCall)();
typedef ScriptString* (*StringGetter)();
typedef ScriptObject* (*LoadLevelAsyncCall)(ICallString, int32_t, bool, bool);
typedef bool (*BoolGetter)();
typedef int32_t (*IntGetter)();
typedef void (*StringCall)(ICallString);
typedef void (*IntSetter)(int32_t);

MathCallSlot<VoidCall> s_Quit("VelkoEngine.Application::Quit()");
MathCallSlot<StringGetter> s_LoadedLevelName("VelkoEngine.Application::get_loadedLevelName()");
MathCallSlot<LoadLevelAsyncCall>
    s_LoadLevelAsync("VelkoEngine.Application::LoadLevelAsync(System.String,System.Int32,System.Boolean,System.Boolean)");
MathCallSlot<BoolGetter> s_IsPlaying("VelkoEngine.Application::get_isPlaying()");
MathCallSlot<BoolGetter> s_IsEditor("VelkoEngine.Application::get_isEditor()");
MathCallSlot<IntGetter> s_Platform("VelkoEngine.Application::get_platform()");
MathCallSlot<StringGetter> s_DataPath("VelkoEngine.Application::get_dataPath()");
MathCallSlot<StringGetter> s_PersistentDataPath("VelkoEngine.Application::get_persistentDataPath()");
MathCallSlot<StringCall> s_OpenURL("VelkoEngine.Application::OpenURL(System.String)");
MathCallSlot<IntSetter> s_SetTargetFrameRate("VelkoEngine.Application::set_targetFrameRate(System.Int32)");
MathCallSlot<IntGetter> s_InternetReachability("VelkoEngine.Application::get_internetReachability()");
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
    if (a == nullptr)
        return b;
    if (b == nullptr)
        return a;
    // Delegates are immutable: copy a's chain and hang b's behind it.
    LogCallback* head = New(a->m_Method, a->m_Target);
    LogCallback* tail = head;
    for (LogCallback* c = a->m_Next; c != nullptr; c = c->m_Next)
    {
        tail->m_Next = New(c->m_Method, c->m_Target);
        tail = tail->m_Next;
    }
    tail->m_Next = b;
    return head;
}

void LogCallback::Invoke(ScriptString* condition, ScriptString* stackTrace, LogType type)
{
    for (LogCallback* c = this; c != nullptr; c = c->m_Next)
        c->m_Method(c->m_Target, condition, stackTrace, type);
}

void Application::Quit()
{
    s_Quit.Get()();
}

ScriptString* Application::loadedLevelName()
{
    return s_LoadedLevelName.Get()();
}

ScriptObject* Application::LoadLevelAsync(ScriptString* levelName, int32_t index, bool additive, bool mustCompleteNextFrame)
{
    return s_LoadLevelAsync.Get()(ICallString{levelName}, index, additive, mustCompleteNextFrame);
}

void Application::LoadLevel(ScriptString* name)
{
    LoadLevelAsync(name, -1, false, true);
}

bool Application::isPlaying()
{
    return s_IsPlaying.Get()();
}

bool Application::isEditor()
{
    return s_IsEditor.Get()();
}

RuntimePlatform Application::platform()
{
    return static_cast<RuntimePlatform>(s_Platform.Get()());
}

ScriptString* Application::dataPath()
{
    return s_DataPath.Get()();
}

ScriptString* Application::persistentDataPath()
{
    return s_PersistentDataPath.Get()();
}

void Application::OpenURL(ScriptString* url)
{
    s_OpenURL.Get()(ICallString{url});
}

void Application::set_targetFrameRate(int32_t value)
{
    s_SetTargetFrameRate.Get()(value);
}

NetworkReachability Application::internetReachability()
{
    return static_cast<NetworkReachability>(s_InternetReachability.Get()());
}

void Application::CallLogCallback(ScriptString* logString, ScriptString* stackTrace, LogType type, bool invokedOnMainThread)
{
    if (invokedOnMainThread && s_LogCallbackHandler != nullptr)
        s_LogCallbackHandler->Invoke(logString, stackTrace, type);
    if (s_LogCallbackHandlerThreaded != nullptr)
        s_LogCallbackHandlerThreaded->Invoke(logString, stackTrace, type);
}
} // namespace VelkoEngine
