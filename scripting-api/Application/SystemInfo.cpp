#include "scripting-api/Application/SystemInfo.h"

#include "scripting-api/Application/ApplicationBindings.h"

namespace VelkoEngine
{
int32_t SystemInfo::graphicsShaderLevel()
{
    return ScriptSystemInfoGetGraphicsShaderLevel();
}

bool SystemInfo::supportsRenderTextures()
{
    return ScriptSystemInfoGetSupportsRenderTextures();
}

bool SystemInfo::supportsImageEffects()
{
    return ScriptSystemInfoGetSupportsImageEffects();
}

bool SystemInfo::supports3DTextures()
{
    return ScriptSystemInfoGetSupports3DTextures();
}

bool SystemInfo::supportsComputeShaders()
{
    return ScriptSystemInfoGetSupportsComputeShaders();
}

bool SystemInfo::SupportsRenderTextureFormat(int32_t format)
{
    return ScriptSystemInfoSupportsRenderTextureFormat(format);
}

Trellis::ScriptString* SystemInfo::deviceUniqueIdentifier()
{
    return ScriptSystemInfoGetDeviceUniqueIdentifier();
}

void Cursor::set_visible(bool value)
{
    ScriptCursorSetVisible(value);
}
} // namespace VelkoEngine
