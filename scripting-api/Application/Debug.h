#pragma once

#include <cstdint>
#include <type_traits>

#include "Platform/Trellis/TrellisObject.h"

struct InternalCallTable;
#include "Runtime/Simulation/Scripting/ScriptingTypes.h"
#include "scripting-api/Math/Color.h"
#include "scripting-api/Math/Vector.h"

namespace VelkoEngine
{
// Where script code made a call: filled at the call as a default argument
// ({__builtin_FILE(), __builtin_LINE()}, which every compiler the build uses
// has, unlike std::source_location).
struct ScriptCallSite
{
    const char* file;
    int line;
};

// Logging from scripts into the engine's log, and the debug-drawing calls
// (which draw nothing here). A message is any object: its text form goes to
// the log.
struct Debug
{
    // Level 0 log, 1 warning, 2 error, anything else (negative too) an
    // assertion; the context names the object the message is about (null
    // for none).
    static void Internal_Log(int32_t level, Trellis::ScriptString* msg, ScriptingObjectWrapper* obj);

    // A null message logs "Null".
    static void Log(Trellis::ScriptObject* message);
    // A null message raises the null-reference error and logs nothing.
    static void LogWarning(Trellis::ScriptObject* message);
    static void LogWarning(Trellis::ScriptObject* message, ScriptingObjectWrapper* context);
    // A null message logs "Null" at the error level.
    static void LogError(Trellis::ScriptObject* message);
    // A null message raises the null-reference error and logs nothing.
    static void LogError(Trellis::ScriptObject* message, ScriptingObjectWrapper* context);

    // The same from C++ script code: the call's own file and line are the
    // report's location, so a log line is followed by where the script
    // wrote it rather than by this binding's.
    template <class T, class = std::enable_if_t<std::is_base_of_v<Trellis::ScriptObject, T>>>
    static void Log(T* message, ScriptCallSite site = {__builtin_FILE(), __builtin_LINE()})
    {
        LogAt(0, message, nullptr, site);
    }
    template <class T, class = std::enable_if_t<std::is_base_of_v<Trellis::ScriptObject, T>>>
    static void LogWarning(T* message, ScriptCallSite site = {__builtin_FILE(), __builtin_LINE()})
    {
        LogAt(1, message, nullptr, site);
    }
    template <class T, class = std::enable_if_t<std::is_base_of_v<Trellis::ScriptObject, T>>>
    static void LogWarning(T* message, ScriptingObjectWrapper* context, ScriptCallSite site = {__builtin_FILE(), __builtin_LINE()})
    {
        LogAt(1, message, context, site);
    }
    template <class T, class = std::enable_if_t<std::is_base_of_v<Trellis::ScriptObject, T>>>
    static void LogError(T* message, ScriptCallSite site = {__builtin_FILE(), __builtin_LINE()})
    {
        LogAt(2, message, nullptr, site);
    }
    template <class T, class = std::enable_if_t<std::is_base_of_v<Trellis::ScriptObject, T>>>
    static void LogError(T* message, ScriptingObjectWrapper* context, ScriptCallSite site = {__builtin_FILE(), __builtin_LINE()})
    {
        LogAt(2, message, context, site);
    }
    // A null message is "Null" where the binding of that form writes it, and
    // the null-reference error where it raises one.
    static void LogAt(int32_t level, Trellis::ScriptObject* message, ScriptingObjectWrapper* context, const ScriptCallSite& site);

    // Duration 0, depth test on.
    static void DrawLine(const Vector3& start, const Vector3& end, const Color& color);
    static void INTERNAL_CALL_DrawLine(Vector3& start, Vector3& end, Color& color, float duration, bool depthTest);

    // The build settings' debug-build switch; false before they are loaded.
    static bool isDebugBuild();
};

// The class's internal calls.
InternalCallTable GetDebugInternalCalls();
} // namespace VelkoEngine
