/*
 * Turns script log calls into engine log reports and lists them, with the debug-drawing and
 * debug-build calls, for the class "VelkoEngine.Debug". The plain Log, LogWarning and LogError
 * forms convert the message object to text and pass it to Internal_Log, which reports one fixed
 * file and line. LogAt serves the header's templates instead and reports the caller's own file and
 * line. Both routes take the log mode from DebugLogModeForLevel and attach the context's instance
 * ID. A null message is settled during the text conversion, before anything is reported.
 */
#include "scripting-api/Application/Debug.h"

#include <string>

#include "Platform/Trellis/TrellisException.h"
#include "Platform/Trellis/TrellisRuntime.h"
#include "Core/Logging/LogAssert.h"
#include "Core/Math/Color.h"
#include "Core/Math/Vector3.h"
#include "Runtime/Device/Settings/BuildSettings.h"
#include "Runtime/Simulation/Scripting/ScriptingBackend.h"
#include "scripting-api/Application/ApplicationBindings.h"
#include "scripting-api/Lang/ScriptValues.h"
#include "scripting-api/ScriptApi.h"

// The reports of Internal_Log name this file and line (scripts read them in
// their log handlers), so they stay as they were.
const char* const kDebugLogFileName = "scripting-api/Application/DebugCalls.cpp";

// Level -1 becomes 4294967295 when read as unsigned, matches no case and ends as an assertion,
// just as level 3 does.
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

namespace VelkoEngine
{
namespace
{
using Trellis::ScriptObject;
using Trellis::ScriptString;

// These values must agree with the cases of DebugLogModeForLevel and with the literals 0, 1 and 2
// that the header's templates pass to LogAt.
enum
{
    kLevelLog = 0,
    kLevelWarning = 1,
    kLevelError = 2,
};

// The message's own text conversion, which fails on null.
ScriptString* TextOf(ScriptObject* message)
{
    if (message == nullptr)
        throw Trellis::NullReferenceException();
    // Copied by length, so a NUL inside the text does not cut the new string short.
    const std::string text = ObjectToText(message);
    return Trellis::NewStringLen(text.data(), text.size());
}

// The one-argument Log and LogError write "Null" for a null message.
ScriptString* TextOrNull(ScriptObject* message)
{
    return message == nullptr ? Trellis::NewString("Null") : TextOf(message);
}

// LogWarning and LogError are overloaded and Log has a template beside its plain form, so the row
// table casts to these types to pick one function.
typedef void (*WithContext)(ScriptObject*, ScriptingObjectWrapper*);
typedef void (*WithoutContext)(ScriptObject*);
} // namespace

void Debug::Internal_Log(int32_t level, ScriptString* msg, ScriptingObjectWrapper* obj)
{
    const std::string text = ScriptingStringArgToUTF8(ICallString{msg});
    ReportMessage(text.c_str(), 0, kDebugLogFileName, kDebugLogLine, DebugLogModeForLevel(level), ScriptingObjectGetInstanceID(obj));
}

void Debug::LogAt(int32_t level, ScriptObject* message, ScriptingObjectWrapper* context, const ScriptCallSite& site)
{
    // Level 0 or 2 without a context turns null into "Null"; a warning, or a call with a context,
    // goes to TextOf, which throws on null before ReportMessage is reached.
    const bool nullIsText = context == nullptr && level != kLevelWarning;
    const std::string text = Trellis::StringToUTF8(nullIsText ? TextOrNull(message) : TextOf(message));
    ReportMessage(text.c_str(), 0, site.file, site.line, DebugLogModeForLevel(level), ScriptingObjectGetInstanceID(context));
}

void Debug::Log(ScriptObject* message)
{
    Internal_Log(kLevelLog, TextOrNull(message), nullptr);
}

void Debug::LogWarning(ScriptObject* message)
{
    Internal_Log(kLevelWarning, TextOf(message), nullptr);
}

void Debug::LogWarning(ScriptObject* message, ScriptingObjectWrapper* context)
{
    Internal_Log(kLevelWarning, TextOf(message), context);
}

void Debug::LogError(ScriptObject* message)
{
    Internal_Log(kLevelError, TextOrNull(message), nullptr);
}

void Debug::LogError(ScriptObject* message, ScriptingObjectWrapper* context)
{
    Internal_Log(kLevelError, TextOf(message), context);
}

void Debug::DrawLine(const Vector3& start, const Vector3& end, const Color& color)
{
    // The internal call takes non-const references, so the const arguments are copied into locals
    // first.
    Vector3 from = start;
    Vector3 to = end;
    Color c = color;
    INTERNAL_CALL_DrawLine(from, to, c, 0.0f, true);
}

// Debug lines are not drawn.
void Debug::INTERNAL_CALL_DrawLine(Vector3&, Vector3&, Color&, float, bool) {}

// The build settings' debug-build switch; false before they are loaded.
bool Debug::isDebugBuild()
{
    const BuildSettings* settings = GetBuildSettingsPtr();
    return settings != nullptr && settings->GetIsDebugBuild();
}

InternalCallTable GetDebugInternalCalls()
{
    return ScriptApiInternalCalls<Debug>("VelkoEngine.Debug");
}

// Internal_Log and INTERNAL_CALL_DrawLine each have a row that restates the signature in engine
// types, such as ICallString for ScriptString*. A changed parameter has to be changed there too.
static const ScriptApiRows<Debug> s_DebugRows{
    ScriptApiRow::StaticCallAs<&Debug::Internal_Log, void (*)(int32_t, ICallString, ScriptingObjectPtr)>("Internal_Log"),
    ScriptApiRow::MethodOnly<&Debug::Internal_Log>("Internal_Log"),
    ScriptApiRow::MethodOnly<static_cast<WithoutContext>(&Debug::Log)>("Log"),
    ScriptApiRow::MethodOnly<static_cast<WithoutContext>(&Debug::LogWarning)>("LogWarning"),
    ScriptApiRow::MethodOnly<static_cast<WithContext>(&Debug::LogWarning)>("LogWarning"),
    ScriptApiRow::MethodOnly<static_cast<WithoutContext>(&Debug::LogError)>("LogError"),
    ScriptApiRow::MethodOnly<static_cast<WithContext>(&Debug::LogError)>("LogError"),
    ScriptApiRow::MethodOnly<&Debug::DrawLine>("DrawLine"),
    ScriptApiRow::StaticCallAs<&Debug::INTERNAL_CALL_DrawLine, void (*)(const Vector3f&, const Vector3f&, const ColorRGBAf&, float, bool)>(
        "INTERNAL_CALL_DrawLine"),
    ScriptApiRow::MethodOnly<&Debug::INTERNAL_CALL_DrawLine>("INTERNAL_CALL_DrawLine"),
    ScriptApiRow::Method<&Debug::isDebugBuild>("get_isDebugBuild"),
};

} // namespace VelkoEngine
