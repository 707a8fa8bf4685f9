#pragma once

#include <cstdint>

#include "Runtime/Device/GfxDevice/GfxDeviceTypes.h"
#include "Core/Math/Color.h"
#include "Core/Math/Matrix4x4.h"
#include "Core/Math/Rect.h"
#include "Core/Math/Vector3.h"
#include "Runtime/Simulation/Scripting/ScriptingRuntime.h"
#include "Runtime/Simulation/Scripting/ScriptingTypes.h"

// What the immediate drawing of scripts (Graphics.cpp) keeps on the engine's
// side and shares with materials and textures: the engine's layouts of the
// script's render buffers and draw-texture arguments, the last pass set, and
// the native compute buffers.
class ComputeBuffer;

namespace GraphicsBindings
{
// A colour or depth surface as scripts hold it: the render texture it
// belongs to (0 for the screen) and the device surface.
struct ScriptRenderBuffer
{
    int32_t m_RenderTextureInstanceID = 0;
    void* m_BufferPtr = nullptr;
};

struct InternalDrawTextureArguments
{
    Rectf screenRect;
    ScriptingObjectPtr texture = nullptr;
    Rectf sourceRect;
    int32_t leftBorder = 0, rightBorder = 0, topBorder = 0, bottomBorder = 0;
    ColorRGBA32 color;
    ScriptingObjectPtr mat = nullptr;
};

// What the last successful Material.SetPass left for GL.Begin and
// Graphics.DrawMeshNow: the material's shader and the channels of the pass.
struct LastPassState
{
    int32_t shaderInstanceID = 0;
    ChannelAssigns channels;
};
LastPassState& GetLastPassState();

// The device buffer behind a script compute buffer.
using NativeComputeBuffer = ::ComputeBuffer;
// The native buffer of a VelkoEngine.ComputeBuffer, null for none.
NativeComputeBuffer* ComputeBufferOf(ScriptingObjectPtr buffer);

// Back to one identity entry per stack (a new device).
void ResetGLMatrixStacks();
} // namespace GraphicsBindings
