#include "scripting-api/Application/Debug.h"

#include "Platform/Trellis/TrellisException.h"
#include "Platform/Trellis/TrellisRuntime.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Vector3.h"
#include "scripting-api/Application/ApplicationBindings.h"
#include "scripting-api/Lang/ScriptValues.h"
#include "scripting-api/Math/MathCallSlot.h"

namespace VelkoEngine
{
namespace
{
using Trellis::ScriptObject;
using Trellis::ScriptString;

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
    const std::string text = ObjectToText(message);
    return Trellis::NewStringLen(text.data(), text.size());
}

// The one-argument Log and LogError write "Null" for a null message.
ScriptString* TextOrNull(ScriptObject* message)
{
    return message == nullptr ? Trellis::NewString("Null") : TextOf(message);
}
} // namespace

void Debug::Internal_Log(int32_t level, ScriptString* msg, ScriptingObjectWrapper* obj)
{
    ScriptDebugInternalLog(level, ICallString{msg}, obj);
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
    Vector3 from = start;
    Vector3 to = end;
    Color c = color;
    INTERNAL_CALL_DrawLine(from, to, c, 0.0f, true);
}

void Debug::INTERNAL_CALL_DrawLine(Vector3& start, Vector3& end, Color& color, float duration, bool depthTest)
{
    ScriptDebugDrawLine(Detail::FloatsFromScript<Vector3f>(start), Detail::FloatsFromScript<Vector3f>(end), Detail::FloatsFromScript<ColorRGBAf>(color), duration,
                        depthTest);
}

bool Debug::isDebugBuild()
{
    return ScriptDebugGetIsDebugBuild();
}
} // namespace VelkoEngine
