/*
 * Free-function form of the system-information and cursor calls. Graphics answers come from the
 * record of the installed source function, or from a default record while there is none.
 */
#include <atomic>

#include "Runtime/Input/DisplayServices.h"
#include "Runtime/Player/PlatformQueries.h"
#include "Runtime/Scripting/ScriptingBackend.h"
#include "scripting-api/Application/ApplicationBindings.h"
#include "scripting-api/Application/BindingText.h"

namespace
{
std::atomic<SystemInfoCapsSource> s_CapsSource{nullptr};

// Asks the source again on each call, so the answers follow a device that was re-created; a caller
// needing two fields keeps the one reference.
const SystemInfoCaps& Caps()
{
    static const SystemInfoCaps kNoCapabilities;
    SystemInfoCapsSource source = s_CapsSource.load();
    return source != nullptr ? source() : kNoCapabilities;
}
} // namespace

void SetSystemInfoCapsSource(SystemInfoCapsSource source)
{
    s_CapsSource.store(source);
}

int32_t ScriptSystemInfoGetGraphicsShaderLevel()
{
    return Caps().shaderLevel;
}

bool ScriptSystemInfoGetSupportsRenderTextures()
{
    return Caps().hasRenderToTexture;
}

bool ScriptSystemInfoGetSupportsImageEffects()
{
    const SystemInfoCaps& caps = Caps();
    return caps.hasRenderToTexture && caps.npotRenderTextureSupport > 0;
}

bool ScriptSystemInfoGetSupports3DTextures()
{
    return Caps().has3DTexture;
}

bool ScriptSystemInfoGetSupportsComputeShaders()
{
    return Caps().hasComputeShaders;
}

// Checks the range before touching the array, negative values included, since as unsigned they are
// larger than any valid format. Without render textures every valid format answers false, whatever
// the array says.
bool ScriptSystemInfoSupportsRenderTextureFormat(int32_t format)
{
    if (static_cast<uint32_t>(format) >= SystemInfoCaps::kRenderTextureFormatCount)
        RaiseArgumentException("Failed SupportsRenderTextureFormat; format is not a valid RenderTextureFormat");
    const SystemInfoCaps& caps = Caps();
    return caps.hasRenderToTexture && caps.supportsRenderTextureFormat[format];
}

ScriptingStringPtr ScriptSystemInfoGetDeviceUniqueIdentifier()
{
    return NewScriptText(GetDeviceUniqueIdentifier());
}

void ScriptCursorSetVisible(bool visible)
{
    // The shell shows or hides its window's pointer; nothing without one.
    if (const DisplayServices* services = GetDisplayServices(); services != nullptr && services->setCursorVisible != nullptr)
        services->setCursorVisible(visible);
}
