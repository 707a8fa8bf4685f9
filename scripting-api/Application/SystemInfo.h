#pragma once

#include <cstdint>

#include "Platform/Trellis/TrellisObject.h"

struct InternalCallTable;

namespace VelkoEngine
{
// What the graphics device and the device itself offer.
struct SystemInfo
{
    static int32_t graphicsShaderLevel();
    static bool supportsRenderTextures();
    static bool supportsImageEffects();
    static bool supports3DTextures();
    static bool supportsComputeShaders();
    // `format` is a render-texture format value (0 to 21); any other value
    // raises the argument error.
    static bool SupportsRenderTextureFormat(int32_t format);
    static Trellis::ScriptString* deviceUniqueIdentifier();
};

struct Cursor
{
    static void set_visible(bool value);
};

// The classes' internal calls.
InternalCallTable GetSystemInfoInternalCalls();
InternalCallTable GetCursorInternalCalls();
} // namespace VelkoEngine
