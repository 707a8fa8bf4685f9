#pragma once

#include <cstdint>

#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Runtime/Scripting/ScriptingTypes.h"

// The engine side of VelkoEngine.Graphics, VelkoEngine.GL, VelkoEngine.Gizmos
// and VelkoEngine.ComputeBuffer: immediate drawing from scripts through the
// current device. Misuse that the script survives is reported as an error
// and draws nothing; "Invalid mode for GL.Begin" and "GetRef" are thrown.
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

// A compute buffer on a device without compute: the size and the data are
// kept on the CPU, so uploads and the hidden counter behave; nothing runs.
struct NativeComputeBuffer
{
    ComputeBufferID id = 0;
    int32_t count = 0;
    int32_t stride = 0;
    int32_t type = 0;
    uint32_t hiddenCounter = 0;
    uint8_t* data = nullptr;
};
// The native buffer of a VelkoEngine.ComputeBuffer, null for none.
NativeComputeBuffer* ComputeBufferOf(ScriptingObjectPtr buffer);

void Graphics_INTERNAL_CALL_Internal_DrawMeshNow2(ScriptingObjectPtr mesh, const Matrix4x4f& matrix, int32_t submeshIndex);
void Graphics_DrawProceduralIndirect(int32_t topology, ScriptingObjectPtr buffer, int32_t argsOffset);
void Graphics_DrawTexture(const InternalDrawTextureArguments& arguments);
void Graphics_Blit(ScriptingObjectPtr source, ScriptingObjectPtr destination);
void Graphics_Internal_BlitMaterial(ScriptingObjectPtr source, ScriptingObjectPtr destination, ScriptingObjectPtr material, int32_t pass,
                                    bool setRenderTarget);
void Graphics_Internal_BlitMultiTap(ScriptingObjectPtr source, ScriptingObjectPtr destination, ScriptingObjectPtr material,
                                    ScriptingArrayPtr offsets);
void Graphics_Internal_SetNullRT();
void Graphics_Internal_SetRTSimple(const ScriptRenderBuffer& color, const ScriptRenderBuffer& depth, int32_t mip, int32_t face);
void Graphics_ClearRandomWriteTargets();
void Graphics_Internal_SetRandomWriteTargetBuffer(int32_t index, ScriptingObjectPtr buffer);

void GL_Begin(int32_t mode);
void GL_End();
void GL_Vertex3(float x, float y, float z);
void GL_TexCoord2(float x, float y);
void GL_MultiTexCoord2(int32_t unit, float x, float y);
void GL_LoadOrtho();
void GL_INTERNAL_CALL_LoadProjectionMatrix(const Matrix4x4f& matrix);
void GL_LoadIdentity();
// The world, view and projection stacks, 16 entries each, kept in step.
void GL_PushMatrix();
void GL_PopMatrix();
Matrix4x4f GL_INTERNAL_CALL_GetGPUProjectionMatrix(const Matrix4x4f& matrix, bool renderIntoTexture);
void GL_SetRevertBackfacing(bool revert);
void GL_INTERNAL_CALL_Internal_Clear(bool clearDepth, bool clearColor, const ColorRGBAf& color, float depth);
void GL_ClearWithSkybox(bool clearDepth, ScriptingObjectPtr camera);
// Back to one identity entry per stack (a new device).
void ResetGLMatrixStacks();

// Gizmos draw nothing outside an editor; their colour reads opaque white.
void Gizmos_INTERNAL_CALL_DrawLine(const Vector3f& from, const Vector3f& to);
void Gizmos_INTERNAL_CALL_DrawWireCube(const Vector3f& center, const Vector3f& size);
void Gizmos_INTERNAL_CALL_DrawCube(const Vector3f& center, const Vector3f& size);
void Gizmos_INTERNAL_get_color(ColorRGBAf& color);
void Gizmos_INTERNAL_set_color(const ColorRGBAf& color);
void Gizmos_INTERNAL_set_matrix(const Matrix4x4f& matrix);

void ComputeBuffer_InitBuffer(ScriptingObjectPtr self, int32_t count, int32_t stride, int32_t type);
void ComputeBuffer_DestroyBuffer(ScriptingObjectPtr self);
void ComputeBuffer_InternalSetData(ScriptingObjectPtr self, ScriptingArrayPtr data, int32_t elementSize);
void ComputeBuffer_CopyCount(ScriptingObjectPtr source, ScriptingObjectPtr destination, int32_t destinationOffset);
} // namespace GraphicsBindings

const InternalCallTable* GetGraphicsInternalCallTables(int& outCount);
