/*
 * Sends the kit's error and information lines to a replacement sink if one is set, else to the
 * engine's log; one process-wide pointer decides this at the moment of the call.
 */
#include "kits/sprite/vexoKitLog.h"

#include "Platform/Trellis/TrellisRuntime.h"
#include "scripting-api/Application/Debug.h"

namespace VexoKit
{
namespace
{
VexoLogSink s_VexoLogSink = nullptr;
}

void VexoLogError(const std::string& message)
{
    if (s_VexoLogSink != nullptr)
    {
        s_VexoLogSink(message);
        return;
    }
    VelkoEngine::Debug::LogError(Trellis::NewString(message.c_str()));
}

void VexoLogInfo(const std::string& message)
{
    if (s_VexoLogSink != nullptr)
    {
        s_VexoLogSink("info: " + message);
        return;
    }
    VelkoEngine::Debug::Log(Trellis::NewString(message.c_str()));
}

VexoLogSink SetVexoLogSink(VexoLogSink sink)
{
    // Handing back the old sink lets a caller restore it afterwards.
    VexoLogSink previous = s_VexoLogSink;
    s_VexoLogSink = sink;
    return previous;
}
} // namespace VexoKit
