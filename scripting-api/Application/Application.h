#pragma once

#include "Platform/Trellis/TrellisAsyncCall.h"

#include <cstdint>

#include "Platform/Trellis/TrellisObject.h"

struct InternalCallTable;

namespace VelkoEngine
{
enum class LogType : int32_t
{
    Error = 0,
    Assert = 1,
    Warning = 2,
    Log = 3,
    Exception = 4,
};

enum class RuntimePlatform : int32_t
{
    OSXEditor = 0,
    OSXPlayer = 1,
    WindowsPlayer = 2,
    OSXWebPlayer = 3,
    OSXDashboardPlayer = 4,
    WindowsWebPlayer = 5,
    WindowsEditor = 7,
    IPhonePlayer = 8,
    PS3 = 9,
    XBOX360 = 10,
    Android = 11,
    NaCl = 12,
    LinuxPlayer = 13,
    FlashPlayer = 15,
    WebGLPlayer = 17,
    MetroPlayerX86 = 18,
    WSAPlayerX86 = 18,
    MetroPlayerX64 = 19,
    WSAPlayerX64 = 19,
    MetroPlayerARM = 20,
    WSAPlayerARM = 20,
    WP8Player = 21,
    BlackBerryPlayer = 22,
    TizenPlayer = 23,
    PSP2 = 24,
    PS4 = 25,
    PSM = 26,
    XboxOne = 27,
    SamsungTVPlayer = 28,
};

enum class NetworkReachability : int32_t
{
    NotReachable = 0,
    ReachableViaCarrierDataNetwork = 1,
    ReachableViaLocalAreaNetwork = 2,
};

// The log-callback delegate (condition, stack trace, type). Invoking it calls
// every subscribed method in subscription order.
struct LogCallback : Trellis::ScriptObject
{
    typedef void (*Method)(Trellis::ScriptObject* target, Trellis::ScriptString* condition, Trellis::ScriptString* stackTrace,
                           LogType type);

    Trellis::ScriptObject* m_Target;
    Method m_Method;
    // The methods subscribed after this one.
    LogCallback* m_Next;

    static LogCallback* New(Method method, Trellis::ScriptObject* target);
    // A delegate over a native function: each call hands it UTF-8 copies of
    // the two strings, released after the call (null stays null).
    typedef void (*NativeMethod)(const char* condition, const char* stackTrace, LogType type);
    static LogCallback* FromNative(NativeMethod function);
    // A delegate calling a's methods, then b's; either may be null.
    static LogCallback* Combine(LogCallback* a, LogCallback* b);
    void Invoke(Trellis::ScriptString* condition, Trellis::ScriptString* stackTrace, LogType type);
    // The runtime's asynchronous call: it runs now, EndInvoke raises what it
    // raised.
    Trellis::ScriptAsyncResult* BeginInvoke(Trellis::ScriptString* condition, Trellis::ScriptString* stackTrace, LogType type,
                                            Trellis::ScriptAsyncCallback* callback, Trellis::ScriptObject* object);
    void EndInvoke(Trellis::ScriptAsyncResult* result);

    // The function of a delegate made by FromNative (the target is the
    // delegate itself).
    NativeMethod m_NativeMethod;
};

// The application: quitting, levels, paths and platform facts.
struct Application
{
    // The process ends (code 0) after the current frame.
    static void Quit();
    static Trellis::ScriptString* loadedLevelName();
    // Index -1 looks the level up by name. The asynchronous operation of the
    // load (an AsyncOperation), or null when no such level is in the build.
    static Trellis::ScriptObject* LoadLevelAsync(Trellis::ScriptString* levelName, int32_t index, bool additive,
                                                 bool mustCompleteNextFrame);
    // By name, replacing the loaded level, completed in the next frame.
    static void LoadLevel(Trellis::ScriptString* name);
    static bool isPlaying();
    // False: this player is never the editor.
    static bool isEditor();
    static RuntimePlatform platform();
    static Trellis::ScriptString* dataPath();
    static Trellis::ScriptString* persistentDataPath();
    // Through the shell's handler (g_OpenURLHandler).
    static void OpenURL(Trellis::ScriptString* url);
    // Plays the movie over the game, paused until it ends (or, with
    // cancelOnInput, until a touch or key), through g_PlayMovieHandler.
    static void PlayMovie(Trellis::ScriptString* path, bool cancelOnInput);
    static void set_targetFrameRate(int32_t value);
    static NetworkReachability internetReachability();

    // Called from the engine's log path: the main-thread handler when the
    // caller runs on the main thread, then the handler for every thread.
    static void CallLogCallback(Trellis::ScriptString* logString, Trellis::ScriptString* stackTrace, LogType type,
                                bool invokedOnMainThread);

    // Nothing in this system subscribes; they stay empty.
    static LogCallback* s_LogCallbackHandler;
    static LogCallback* s_LogCallbackHandlerThreaded;
};

// The class's internal calls.
InternalCallTable GetApplicationClassInternalCalls();
} // namespace VelkoEngine
