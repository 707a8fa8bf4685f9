#include "scripting-api/Application/SystemInfo.h"

#include <atomic>

#include "Runtime/Objects/Input/DisplayServices.h"
#include "Runtime/Device/Settings/PlatformQueries.h"
#include "Runtime/Simulation/Scripting/ScriptingBackend.h"
#include "scripting-api/Application/ApplicationBindings.h"
#include "scripting-api/Application/BindingText.h"
#include "scripting-api/ScriptApi.h"

namespace VelkoEngine
{
namespace
{
std::atomic<SystemInfoCapsSource> s_CapsSource{nullptr};

const SystemInfoCaps& Caps()
{
    static const SystemInfoCaps kNoCapabilities;
    SystemInfoCapsSource source = s_CapsSource.load();
    return source != nullptr ? source() : kNoCapabilities;
}
} // namespace

VELKO_API_GET(SystemInfo, int32_t, graphicsShaderLevel)
{
    return Caps().shaderLevel;
}

VELKO_API_GET(SystemInfo, bool, supportsRenderTextures)
{
    return Caps().hasRenderToTexture;
}

VELKO_API_GET(SystemInfo, bool, supportsImageEffects)
{
    const SystemInfoCaps& caps = Caps();
    return caps.hasRenderToTexture && caps.npotRenderTextureSupport > 0;
}

VELKO_API_GET(SystemInfo, bool, supports3DTextures)
{
    return Caps().has3DTexture;
}

VELKO_API_GET(SystemInfo, bool, supportsComputeShaders)
{
    return Caps().hasComputeShaders;
}

VELKO_API(SystemInfo, bool, SupportsRenderTextureFormat, (int32_t format), "SupportsRenderTextureFormat")
{
    if (static_cast<uint32_t>(format) >= SystemInfoCaps::kRenderTextureFormatCount)
        RaiseArgumentException("Failed SupportsRenderTextureFormat; format is not a valid RenderTextureFormat");
    const SystemInfoCaps& caps = Caps();
    return caps.hasRenderToTexture && caps.supportsRenderTextureFormat[format];
}

VELKO_API_GET(SystemInfo, Trellis::ScriptString*, deviceUniqueIdentifier)
{
    return NewScriptText(GetDeviceUniqueIdentifier());
}

VELKO_API_SET(Cursor, bool, visible)
{
    // The shell shows or hides its window's pointer; nothing without one.
    if (const DisplayServices* services = GetDisplayServices(); services != nullptr && services->setCursorVisible != nullptr)
        services->setCursorVisible(value);
}

InternalCallTable GetSystemInfoInternalCalls()
{
    return ScriptApiInternalCalls<SystemInfo>("VelkoEngine.SystemInfo");
}

InternalCallTable GetCursorInternalCalls()
{
    return ScriptApiInternalCalls<Cursor>("VelkoEngine.Cursor");
}
} // namespace VelkoEngine

void SetSystemInfoCapsSource(SystemInfoCapsSource source)
{
    VelkoEngine::s_CapsSource.store(source);
}
