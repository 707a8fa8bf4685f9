/*
 * Sends the kit's messages, each with a level (2 error, 1 warning, 0 plain), either to an
 * installed sink or to the engine's log.
 */
#include "kits/ui/UIKitLog.h"

#include "Platform/Trellis/TrellisRuntime.h"
#include "Runtime/Objects/BaseClasses/GameObject.h"
#include "Runtime/Simulation/Scripting/ScriptingObjectServices.h"
#include "scripting-api/Application/Debug.h"

namespace UI
{
namespace
{
UIKitLogSink& UIKitSink()
{
    // Built on first use, so a static initialiser in another unit can already log.
    static UIKitLogSink sink;
    return sink;
}

void UIKitReport(int level, const std::string& message, GameObject* context = nullptr)
{
    if (UIKitSink())
    {
        // A sink replaces the engine's log and is not given the context object.
        UIKitSink()(level, message);
        return;
    }
    Trellis::ScriptString* text = Trellis::NewString(message.c_str());
    auto* wrapper = context != nullptr ? static_cast<ScriptingObjectWrapper*>(ScriptingWrapperFor(context)) : nullptr;
    if (level == 2)
        VelkoEngine::Debug::LogError(text, wrapper);
    else if (level == 1)
        VelkoEngine::Debug::LogWarning(text, wrapper);
    else
        VelkoEngine::Debug::Log(text);
}
} // namespace

void UIKitError(const std::string& message)
{
    UIKitReport(2, message);
}

void UIKitWarning(const std::string& message)
{
    UIKitReport(1, message);
}

void UIKitWarning(const std::string& message, GameObject* context)
{
    UIKitReport(1, message, context);
}

void UIKitLog(const std::string& message)
{
    UIKitReport(0, message);
}

UIKitLogSink SetUIKitLogSink(UIKitLogSink sink)
{
    // Moved out before the new sink is stored, so a caller can hand the answer back later to
    // restore it.
    UIKitLogSink previous = std::move(UIKitSink());
    UIKitSink() = std::move(sink);
    return previous;
}
} // namespace UI
