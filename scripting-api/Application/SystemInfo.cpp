/*
 * Answers script questions about the graphics device and the device identifier, and shows or hides
 * the pointer. Graphics answers come from a capability record fetched through a source function
 * that SetSystemInfoCapsSource installs; until then a default record answers. The identifier and
 * the pointer go to platform services instead and need no source.
 */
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

// The pointer is loaded once, so the null test and the call see the same source even if another
// thread swaps it between them. The default record is static because its reference outlives this
// function.
const SystemInfoCaps& Caps()
{
    static const SystemInfoCaps kNoCapabilities;
    SystemInfoCapsSource source = s_CapsSource.load();
    return source != nullptr ? source() : kNoCapabilities;
}
} // namespace

int32_t SystemInfo::graphicsShaderLevel()
{
    return Caps().shaderLevel;
}

bool SystemInfo::supportsRenderTextures()
{
    return Caps().hasRenderToTexture;
}

// Image effects need both: a device with render textures but an npotRenderTextureSupport of 0
// answers false.
bool SystemInfo::supportsImageEffects()
{
    const SystemInfoCaps& caps = Caps();
    return caps.hasRenderToTexture && caps.npotRenderTextureSupport > 0;
}

bool SystemInfo::supports3DTextures()
{
    return Caps().has3DTexture;
}

bool SystemInfo::supportsComputeShaders()
{
    return Caps().hasComputeShaders;
}

bool SystemInfo::SupportsRenderTextureFormat(int32_t format)
{
    // The cast folds both bounds into one test: -1 becomes 4294967295 and is refused like a value
    // past the end. The raise must not return, since format indexes the array below.
    if (static_cast<uint32_t>(format) >= SystemInfoCaps::kRenderTextureFormatCount)
        RaiseArgumentException("Failed SupportsRenderTextureFormat; format is not a valid RenderTextureFormat");
    const SystemInfoCaps& caps = Caps();
    return caps.hasRenderToTexture && caps.supportsRenderTextureFormat[format];
}

Trellis::ScriptString* SystemInfo::deviceUniqueIdentifier()
{
    return NewScriptText(GetDeviceUniqueIdentifier());
}

void Cursor::set_visible(bool value)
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

static const ScriptApiRows<SystemInfo> s_SystemInfoRows{
    ScriptApiRow::Method<&SystemInfo::graphicsShaderLevel>("get_graphicsShaderLevel"),
    ScriptApiRow::Method<&SystemInfo::supportsRenderTextures>("get_supportsRenderTextures"),
    ScriptApiRow::Method<&SystemInfo::supportsImageEffects>("get_supportsImageEffects"),
    ScriptApiRow::Method<&SystemInfo::supports3DTextures>("get_supports3DTextures"),
    ScriptApiRow::Method<&SystemInfo::supportsComputeShaders>("get_supportsComputeShaders"),
    ScriptApiRow::Method<&SystemInfo::SupportsRenderTextureFormat>("SupportsRenderTextureFormat"),
    ScriptApiRow::Method<&SystemInfo::deviceUniqueIdentifier>("get_deviceUniqueIdentifier"),
};

static const ScriptApiRows<Cursor> s_CursorRows{
    ScriptApiRow::Method<&Cursor::set_visible>("set_visible"),
};

} // namespace VelkoEngine

// Passing null brings the default record back.
void SetSystemInfoCapsSource(SystemInfoCapsSource source)
{
    VelkoEngine::s_CapsSource.store(source);
}
