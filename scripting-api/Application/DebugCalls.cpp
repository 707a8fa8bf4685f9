/*
 * Serves the debug internal calls as free functions over engine types. A log call converts its
 * message to UTF-8, maps the level to a log mode and reports both under a fixed file and line with
 * the context's instance ID.
 */
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Player/BuildSettings.h"
#include "Runtime/Scripting/ScriptingBackend.h"
#include "scripting-api/Application/ApplicationBindings.h"

const char* const kDebugLogFileName = "scripting-api/Application/DebugCalls.cpp";

// Level 1 gives a warning, while 3 and -1 both fall to the default.
int DebugLogModeForLevel(int32_t level)
{
    // Compared unsigned, so negative levels are assertions too.
    switch (static_cast<uint32_t>(level))
    {
    case 0:
        return kScriptingLog | kMayIgnoreLineNumber;
    case 1:
        return kScriptingWarning | kMayIgnoreLineNumber;
    case 2:
        return kScriptingError | kMayIgnoreLineNumber;
    default:
        return kScriptingAssertion | kMayIgnoreLineNumber;
    }
}

void ScriptDebugDrawLine(const Vector3f&, const Vector3f&, const ColorRGBAf&, float, bool) {}

void ScriptDebugInternalLog(int32_t level, ICallString message, ScriptingObjectPtr context)
{
    const std::string text = ScriptingStringArgToUTF8(message);
    ReportMessage(text.c_str(), 0, kDebugLogFileName, kDebugLogLine, DebugLogModeForLevel(level), ScriptingObjectGetInstanceID(context));
}

bool ScriptDebugGetIsDebugBuild()
{
    // The settings pointer can be null, which counts as no debug build.
    const BuildSettings* settings = GetBuildSettingsPtr();
    return settings != nullptr && settings->GetIsDebugBuild();
}
