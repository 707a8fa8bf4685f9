#pragma once

#include <cstdint>

#include "Platform/Trellis/TrellisObject.h"

struct InternalCallTable;
#include "Runtime/Scripting/ScriptingTypes.h"
#include "scripting-api/Math/Color.h"
#include "scripting-api/Math/Vector.h"

namespace VelkoEngine
{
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

    // Duration 0, depth test on.
    static void DrawLine(const Vector3& start, const Vector3& end, const Color& color);
    static void INTERNAL_CALL_DrawLine(Vector3& start, Vector3& end, Color& color, float duration, bool depthTest);

    // The build settings' debug-build switch; false before they are loaded.
    static bool isDebugBuild();
};

// The class's internal calls.
InternalCallTable GetDebugInternalCalls();
} // namespace VelkoEngine
