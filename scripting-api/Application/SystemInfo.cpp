#include "scripting-api/Application/SystemInfo.h"

#include "scripting-api/Math/MathCallSlot.h"

namespace VelkoEngine
{
namespace
{
using Detail::MathCallSlot;

typedef int32_t (*IntGetter)();
typedef bool (*BoolGetter)();
typedef bool (*FormatCall)(int32_t);
typedef Trellis::ScriptString* (*StringGetter)();
typedef void (*BoolSetter)(bool);

MathCallSlot<IntGetter> s_GraphicsShaderLevel("VelkoEngine.SystemInfo::get_graphicsShaderLevel()");
MathCallSlot<BoolGetter> s_SupportsRenderTextures("VelkoEngine.SystemInfo::get_supportsRenderTextures()");
MathCallSlot<BoolGetter> s_SupportsImageEffects("VelkoEngine.SystemInfo::get_supportsImageEffects()");
MathCallSlot<BoolGetter> s_Supports3DTextures("VelkoEngine.SystemInfo::get_supports3DTextures()");
MathCallSlot<BoolGetter> s_SupportsComputeShaders("VelkoEngine.SystemInfo::get_supportsComputeShaders()");
MathCallSlot<FormatCall>
    s_SupportsRenderTextureFormat("VelkoEngine.SystemInfo::SupportsRenderTextureFormat(VelkoEngine.RenderTextureFormat)");
MathCallSlot<StringGetter> s_DeviceUniqueIdentifier("VelkoEngine.SystemInfo::get_deviceUniqueIdentifier()");
MathCallSlot<BoolSetter> s_CursorVisible("VelkoEngine.Cursor::set_visible(System.Boolean)");
} // namespace

int32_t SystemInfo::graphicsShaderLevel()
{
    return s_GraphicsShaderLevel.Get()();
}

bool SystemInfo::supportsRenderTextures()
{
    return s_SupportsRenderTextures.Get()();
}

bool SystemInfo::supportsImageEffects()
{
    return s_SupportsImageEffects.Get()();
}

bool SystemInfo::supports3DTextures()
{
    return s_Supports3DTextures.Get()();
}

bool SystemInfo::supportsComputeShaders()
{
    return s_SupportsComputeShaders.Get()();
}

bool SystemInfo::SupportsRenderTextureFormat(int32_t format)
{
    return s_SupportsRenderTextureFormat.Get()(format);
}

Trellis::ScriptString* SystemInfo::deviceUniqueIdentifier()
{
    return s_DeviceUniqueIdentifier.Get()();
}

void Cursor::set_visible(bool value)
{
    s_CursorVisible.Get()(value);
}
} // namespace VelkoEngine
