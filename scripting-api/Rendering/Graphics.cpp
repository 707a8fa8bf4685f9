// The members of VelkoEngine.Graphics, GL, Gizmos and ComputeBuffer:
// immediate drawing from scripts through the current device, each member
// written once with its internal call. Misuse that the script survives is
// reported as an error and draws nothing; "Invalid mode for GL.Begin" and
// "GetRef" are thrown.
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>

#include "Platform/Trellis/TrellisRegistration.h"
#include "Runtime/Objects/BaseClasses/GameObject.h"
#include "Runtime/Rendering/Camera/Camera.h"
#include "Runtime/Rendering/Camera/DeviceViewUtilities.h"
#include "Runtime/Rendering/Drawers/GUITexture.h"
#include "Runtime/Rendering/Drawers/ImageFilters.h"
#include "Runtime/Rendering/Drawers/ImmediateDrawing.h"
#include "Runtime/Rendering/Drawers/SkyboxDrawing.h"
#include "Runtime/Device/GfxDevice/FastPropertyName.h"
#include "Runtime/Device/GfxDevice/GLMatrixStack.h"
#include "Runtime/Device/GfxDevice/GfxDevice.h"
#include "Runtime/Device/GfxDevice/GfxDeviceCaps.h"
#include "Runtime/Device/GfxDevice/ImmediateMode.h"
#include "Runtime/Device/Lighting/RenderSettings.h"
#include "Runtime/Device/Lighting/Skybox.h"
#include "Runtime/Device/Meshes/Mesh.h"
#include "Runtime/Simulation/Scripting/ScriptingEngineClasses.h"
#include "Runtime/Simulation/Scripting/ScriptingObjectServices.h"
#include "Runtime/Device/Shaders/ComputeShader.h"
#include "Runtime/Device/Shaders/Material.h"
#include "Runtime/Device/Shaders/ShaderKeywords.h"
#include "Runtime/Device/Textures/RenderTexture.h"
#include "Runtime/Device/Textures/Texture.h"
#include "scripting-api/Math/MathCallSlot.h"
#include "scripting-api/Rendering/Camera.h"
#include "scripting-api/Rendering/GraphicsBindings.h"
#include "scripting-api/Rendering/GraphicsScriptClasses.h"
#include "scripting-api/Rendering/RenderingBindingSupport.h"
#include "scripting-api/Rendering/RenderingInternalCalls.h"
#include "scripting-api/ScriptApi.h"

namespace VelkoEngine
{
using GraphicsBindings::LastPassState;
using GraphicsBindings::NativeComputeBuffer;
using RenderingBindings::LiveObjectOf;
using RenderingBindings::LoadedObjectOf;
using RenderingBindings::ReportRenderingError;
using RenderingBindings::SelfOf;

static_assert(sizeof(InternalDrawTextureArguments) == sizeof(GraphicsBindings::InternalDrawTextureArguments) &&
                  offsetof(InternalDrawTextureArguments, color) == offsetof(GraphicsBindings::InternalDrawTextureArguments, color) &&
                  offsetof(InternalDrawTextureArguments, mat) == offsetof(GraphicsBindings::InternalDrawTextureArguments, mat),
              "the script and the engine share the draw-texture arguments' layout");

namespace
{
ColorRGBAf s_GizmoColor(1, 1, 1, 1);

ComputeBuffer* ComputeBufferObjectOf(ScriptingObjectPtr buffer)
{
    return static_cast<ComputeBuffer*>(buffer);
}

// Only a compute buffer's own field is read: any other object has none.
bool IsComputeBuffer(ScriptingObjectPtr buffer)
{
    return buffer != nullptr && Trellis::GetObjectClass(buffer) == Trellis::ClassOf<ComputeBuffer>();
}

void SetDeviceMatricesFromStackTops()
{
    GfxDevice& device = GetGfxDevice();
    device.SetViewMatrix(g_ViewMatrixStack.GetTop());
    device.SetWorldMatrix(g_WorldMatrixStack.GetTop());
    device.SetProjectionMatrix(g_ProjectionMatrixStack.GetTop());
}
} // namespace

} // namespace VelkoEngine

namespace GraphicsBindings
{
LastPassState& GetLastPassState()
{
    static LastPassState s_State;
    return s_State;
}

NativeComputeBuffer* ComputeBufferOf(ScriptingObjectPtr buffer)
{
    return VelkoEngine::IsComputeBuffer(buffer) ? static_cast<NativeComputeBuffer*>(VelkoEngine::ComputeBufferObjectOf(buffer)->m_Ptr)
                                                : nullptr;
}

void ResetGLMatrixStacks()
{
    g_WorldMatrixStack.Reset();
    g_ViewMatrixStack.Reset();
    g_ProjectionMatrixStack.Reset();
}
} // namespace GraphicsBindings

namespace VelkoEngine
{
using GraphicsBindings::ComputeBufferOf;
using GraphicsBindings::GetLastPassState;

// Graphics.

VELKO_API_INTERNAL_AS(Graphics, void, DrawMeshNow, (Mesh * mesh, const Matrix4x4& matrix, int32_t materialIndex),
                      "INTERNAL_CALL_Internal_DrawMeshNow2", void (*)(ScriptingObjectPtr, const Matrix4x4f&, int32_t))
{
    const LastPassState& last = GetLastPassState();
    if (LoadedObjectOf<::Shader>(last.shaderInstanceID) == nullptr)
    {
        ReportRenderingError("DrawMesh requires material.SetPass before!");
        return;
    }
    ::Mesh& native = SelfOf<::Mesh>(mesh);
    // In the rendering camera's view; the device's matrices come back after.
    DrawMeshWithMatrix(last.channels, native, Detail::AsNative<Matrix4x4f>(matrix), materialIndex < 0 ? -1 : materialIndex, 1);
}

VELKO_API_INTERNAL_AS(Graphics, void, DrawProceduralIndirect, (MeshTopology topology, ComputeBuffer* bufferWithArgs, int32_t argsOffset),
                      "DrawProceduralIndirect", void (*)(int32_t, ScriptingObjectPtr, int32_t))
{
    const NativeComputeBuffer* native = ComputeBufferOf(bufferWithArgs);
    // A buffer whose device buffer is gone is no buffer either.
    if (native == nullptr || native->handle == 0)
    {
        ReportRenderingError("Graphics.DrawProceduralIndirect with null buffer");
        return;
    }
    // The arguments (vertex count and instance count) stay in the device
    // buffer: the device reads them there.
    if (argsOffset < 0 || uint64_t(argsOffset) + 8 > native->count * native->stride)
        return;
    GetGfxDevice().DrawNullGeometryIndirect(int32_t(topology), native->handle, uint32_t(argsOffset));
}

VELKO_API_INTERNAL_AS(Graphics, void, DrawTexture, (InternalDrawTextureArguments & arguments), "DrawTexture",
                      void (*)(const GraphicsBindings::InternalDrawTextureArguments&))
{
    const GraphicsBindings::InternalDrawTextureArguments& a =
        reinterpret_cast<const GraphicsBindings::InternalDrawTextureArguments&>(arguments);
    DrawGUITexture(a.screenRect, LiveObjectOf<::Texture>(a.texture), a.sourceRect, a.leftBorder, a.rightBorder, a.topBorder, a.bottomBorder,
                   a.color, LiveObjectOf<::Velko::Material>(a.mat));
}

VELKO_API_INTERNAL_OVERLOAD_AS(Graphics, void, Blit, (Texture * source, RenderTexture* destination), "Blit",
                               void (*)(ScriptingObjectPtr, ScriptingObjectPtr))
{
    ::Blit(LiveObjectOf<::Texture>(source), LiveObjectOf<::RenderTexture>(destination));
}

void Graphics::Blit(Texture* source, RenderTexture* destination, Material* material, int32_t pass)
{
    Internal_BlitMaterial(source, destination, material, pass, true);
}

VELKO_API_INTERNAL_AS(Graphics, void, Internal_BlitMaterial,
                      (Texture * source, RenderTexture* destination, Material* material, int32_t pass, bool setRenderTarget),
                      "Internal_BlitMaterial", void (*)(ScriptingObjectPtr, ScriptingObjectPtr, ScriptingObjectPtr, int32_t, bool))
{
    ::Velko::Material* native = LiveObjectOf<::Velko::Material>(material);
    if (native == nullptr)
    {
        ReportRenderingError("Graphics.Blit: material is null");
        return;
    }
    BlitMaterial(LiveObjectOf<::Texture>(source), LiveObjectOf<::RenderTexture>(destination), *native, pass, setRenderTarget);
}

VELKO_API_INTERNAL_AS(Graphics, void, BlitMultiTap,
                      (Texture * source, RenderTexture* destination, Material* material, Trellis::ScriptArrayOf<Vector2>* offsets),
                      "Internal_BlitMultiTap", void (*)(ScriptingObjectPtr, ScriptingObjectPtr, ScriptingObjectPtr, ScriptingArrayPtr))
{
    ::Velko::Material* native = LiveObjectOf<::Velko::Material>(material);
    if (native == nullptr)
    {
        ReportRenderingError("Graphics.BlitMultiTap: material is null");
        return;
    }
    if (offsets == nullptr)
    {
        ReportRenderingError("Graphics.BlitMultiTap: offsets is null");
        return;
    }
    const int count = ScriptingArraySize(offsets);
    const Vector2f* taps = count > 0 ? &ScriptingArrayElement<Vector2f>(offsets, 0) : nullptr;
    // Eight texture-coordinate sets are all a vertex carries.
    ::BlitMultiTap(LiveObjectOf<::Texture>(source), LiveObjectOf<::RenderTexture>(destination), *native, count, taps);
}

VELKO_API_INTERNAL(Graphics, void, Internal_SetNullRT, ())
{
    RenderTextureSetActiveHelper(nullptr, 0, -1, 0);
}

void Graphics::SetRenderTarget(RenderTexture* target)
{
    SetRenderTargetImpl(target, 0, -1);
}

void Graphics::SetRenderTarget(RenderBuffer colorBuffer, RenderBuffer depthBuffer)
{
    SetRenderTargetImpl(colorBuffer, depthBuffer, 0, -1);
}

void Graphics::SetRenderTargetImpl(RenderTexture* target, int32_t mipLevel, int32_t face)
{
    if (!Object::op_Implicit(target))
    {
        Internal_SetNullRT();
        return;
    }
    SetRenderTargetImpl(target->colorBuffer(), target->depthBuffer(), mipLevel, face);
}

VELKO_API_INTERNAL_OVERLOAD_AS(Graphics, void, SetRenderTargetImpl,
                               (RenderBuffer colorBuffer, RenderBuffer depthBuffer, int32_t mipLevel, int32_t face), "Internal_SetRTSimple",
                               void (*)(const GraphicsBindings::ScriptRenderBuffer&, const GraphicsBindings::ScriptRenderBuffer&, int32_t,
                                        int32_t))
{
    ::RenderTexture* colorTexture = LoadedObjectOf<::RenderTexture>(colorBuffer.m_RenderTextureInstanceID);
    ::RenderTexture* depthTexture = LoadedObjectOf<::RenderTexture>(depthBuffer.m_RenderTextureInstanceID);
    if (colorTexture != nullptr && depthTexture == nullptr)
    {
        ReportRenderingError(
            "SetRenderTarget can only mix color & depth buffers from RenderTextures. You're trying to set depth buffer from the screen.");
        return;
    }
    if (colorTexture == nullptr && depthTexture != nullptr)
    {
        ReportRenderingError(
            "SetRenderTarget can only mix color & depth buffers from RenderTextures. You're trying to set color buffer from the screen.");
        return;
    }
    if (colorTexture == nullptr)
    {
        RenderTextureSetActiveHelper(nullptr, 0, -1, 0);
        return;
    }
    RenderSurfaceHandle colorSurface = static_cast<RenderSurfaceHandle>(colorBuffer.m_BufferPtr);
    SetRenderTargetSurfaces(1, &colorSurface, static_cast<RenderSurfaceHandle>(depthBuffer.m_BufferPtr), colorTexture, mipLevel, face, 0);
}

VELKO_API_INTERNAL_AS(Graphics, void, SetRandomWriteTarget, (int32_t index, ComputeBuffer* buffer), "Internal_SetRandomWriteTargetBuffer",
                      void (*)(int32_t, ScriptingObjectPtr))
{
    const NativeComputeBuffer* native = ComputeBufferOf(buffer);
    if (native == nullptr || native->handle == 0)
        RaiseNullReferenceException("GetRef");
    // The draws write it while it stays bound; the device keeps eight slots.
    if (index < 0 || index >= 8)
    {
        ReportRenderingError("Graphics.SetRandomWriteTarget: the index must be from 0 to 7");
        return;
    }
    GetGfxDevice().SetRandomWriteTargetBuffer(index, native->handle);
}

VELKO_API_INTERNAL(Graphics, void, ClearRandomWriteTargets, ())
{
    GetGfxDevice().ClearRandomWriteTargets();
}

// GL.

VELKO_API_INTERNAL(GL, void, Begin, (int32_t mode))
{
    int topology = 0;
    switch (mode)
    {
    case LINES:
        topology = kPrimitiveLines;
        break;
    case TRIANGLES:
        topology = kPrimitiveTriangles;
        break;
    case TRIANGLE_STRIP:
        topology = kPrimitiveTriangleStrip;
        break;
    case QUADS:
        topology = kPrimitiveQuads;
        break;
    default:
        RaiseVelkoException("Invalid mode for GL.Begin");
    }
    const LastPassState& last = GetLastPassState();
    GetGfxDevice().ImmediateBegin(topology, last.shaderInstanceID != 0 ? &last.channels : nullptr);
}

VELKO_API_INTERNAL(GL, void, End, ())
{
    GetGfxDevice().ImmediateEnd();
}

VELKO_API_INTERNAL(GL, void, Vertex3, (float x, float y, float z))
{
    GetGfxDevice().ImmediateVertex(x, y, z);
}

VELKO_API_INTERNAL(GL, void, TexCoord2, (float x, float y))
{
    GetGfxDevice().ImmediateTexCoordAll(x, y, 0.0f);
}

VELKO_API_INTERNAL(GL, void, MultiTexCoord2, (int32_t unit, float x, float y))
{
    GetGfxDevice().ImmediateTexCoord(unit, x, y, 0.0f);
}

VELKO_API_INTERNAL(GL, void, LoadOrtho, ())
{
    LoadFullScreenOrthoMatrix(false, GetGfxDevice(), -1.0f, 100.0f);
}

VELKO_API_INTERNAL_AS(GL, void, LoadProjectionMatrix, (const Matrix4x4& matrix), "INTERNAL_CALL_LoadProjectionMatrix",
                      void (*)(const Matrix4x4f&))
{
    GetGfxDevice().SetProjectionMatrix(Detail::AsNative<Matrix4x4f>(matrix));
}

VELKO_API_INTERNAL(GL, void, LoadIdentity, ())
{
    Matrix4x4f identity;
    identity.SetIdentity();
    GetGfxDevice().SetViewMatrix(identity);
}

// The world, view and projection stacks move in step, so one full or empty
// stack is reported once for the three.
VELKO_API_INTERNAL(GL, void, PushMatrix, ())
{
    GfxDevice& device = GetGfxDevice();
    const bool full = g_WorldMatrixStack.GetCount() >= GLMatrixStack::kDepth;
    g_WorldMatrixStack.Push(device.GetWorldMatrix());
    if (full)
        return;
    g_ViewMatrixStack.Push(device.GetViewMatrix());
    g_ProjectionMatrixStack.Push(device.GetProjectionMatrix());
}

VELKO_API_INTERNAL(GL, void, PopMatrix, ())
{
    const bool empty = g_WorldMatrixStack.GetCount() <= 1;
    g_WorldMatrixStack.Pop();
    if (!empty)
    {
        g_ViewMatrixStack.Pop();
        g_ProjectionMatrixStack.Pop();
    }
    SetDeviceMatricesFromStackTops();
}

VELKO_API_INTERNAL_AS(GL, Matrix4x4, GetGPUProjectionMatrix, (const Matrix4x4& projection, bool renderIntoTexture),
                      "INTERNAL_CALL_GetGPUProjectionMatrix", Matrix4x4f (*)(const Matrix4x4f&, bool))
{
    Matrix4x4f result = Detail::AsNative<Matrix4x4f>(projection);
    GfxDevice& device = GetRealGfxDevice();
    const int renderer = device.GetRenderer();
    const bool openGLClipSpace =
        renderer == kGfxRendererOpenGLES20 || renderer == kGfxRendererOpenGLES3x || renderer == kGfxRendererOpenGLCore;
    device.CalculateDeviceProjectionMatrix(result, openGLClipSpace, renderIntoTexture);
    return Detail::AsNative<Matrix4x4>(result);
}

VELKO_API_INTERNAL(GL, void, SetRevertBackfacing, (bool revertBackFaces))
{
    GetGfxDevice().SetRevertBackfacing(revertBackFaces);
}

VELKO_API_INTERNAL_AS(GL, void, Clear, (bool clearDepth, bool clearColor, const Color& backgroundColor, float depth),
                      "INTERNAL_CALL_Internal_Clear", void (*)(bool, bool, const ColorRGBAf&, float))
{
    uint32_t flags = 0;
    if (clearColor)
        flags |= kGfxClearColor;
    if (clearDepth)
        flags |= kGfxClearDepth | kGfxClearStencil;
    // A part viewport the device cannot clear alone is cleared by drawing.
    ClearRenderTarget(flags, Detail::FloatsFromScript<ColorRGBAf>(backgroundColor), depth, 0);
}

VELKO_API_INTERNAL_AS(GL, void, ClearWithSkybox, (bool clearDepth, Camera* camera), "ClearWithSkybox", void (*)(bool, ScriptingObjectPtr))
{
    ::Camera* native = LiveObjectOf<::Camera>(camera);
    if (clearDepth)
        GetGfxDevice().Clear(kGfxClearDepth | kGfxClearStencil, ColorRGBAf(0, 0, 0, 0), 1.0f, 0);
    if (native == nullptr)
        return;
    // The camera's own sky first, then the level's.
    ::Velko::Material* sky = nullptr;
    if (::GameObject* object = native->GetGameObjectPtr())
        if (::Skybox* skybox = object->QueryComponent<::Skybox>(); skybox != nullptr && skybox->GetEnabled())
            sky = LoadedObjectOf<::Velko::Material>(skybox->GetMaterialInstanceID());
    if (sky == nullptr)
        if (::RenderSettings* settings = GetRenderSettingsPtr())
            sky = LoadedObjectOf<::Velko::Material>(settings->GetSkyboxMaterialInstanceID());
    if (sky != nullptr)
        DrawSkybox(*sky, *native);
}

// Gizmos draw nothing outside an editor; their colour reads opaque white.

VELKO_API_INTERNAL_AS(Gizmos, void, DrawLine, (const Vector3&, const Vector3&), "INTERNAL_CALL_DrawLine",
                      void (*)(const Vector3f&, const Vector3f&))
{
}

VELKO_API_INTERNAL_AS(Gizmos, void, DrawWireCube, (const Vector3&, const Vector3&), "INTERNAL_CALL_DrawWireCube",
                      void (*)(const Vector3f&, const Vector3f&))
{
}

VELKO_API_INTERNAL_AS(Gizmos, void, DrawCube, (const Vector3&, const Vector3&), "INTERNAL_CALL_DrawCube",
                      void (*)(const Vector3f&, const Vector3f&))
{
}

VELKO_API_STATIC_GET_AS(Gizmos, Color, color, ColorRGBAf)
{
    return Detail::AsNative<Color>(s_GizmoColor);
}

VELKO_API_STATIC_SET_AS(Gizmos, const Color&, color, ColorRGBAf)
{
    static_cast<void>(value);
}

VELKO_API_STATIC_SET_AS(Gizmos, const Matrix4x4&, matrix, Matrix4x4f)
{
    static_cast<void>(value);
}

// ComputeBuffer: the native buffer owns a device buffer (none on a device
// without compute, where uploads and counts do nothing).

ComputeBuffer* ComputeBuffer::New(int32_t count, int32_t stride, ComputeBufferType type)
{
    ComputeBuffer* buffer = Trellis::New<ComputeBuffer>();
    buffer->m_Ptr = nullptr;
    InitBuffer(buffer, count, stride, int32_t(type));
    return buffer;
}

VELKO_API_INTERNAL_AS(ComputeBuffer, void, InitBuffer, (ComputeBuffer * self, int32_t count, int32_t stride, int32_t type), "InitBuffer",
                      void (*)(ScriptingObjectPtr, int32_t, int32_t, int32_t))
{
    if (!IsComputeBuffer(self))
        RaiseNullExceptionForObject(self);
    DestroyBuffer(self);
    self->m_Ptr = new NativeComputeBuffer(uint64_t(count > 0 ? count : 0), uint64_t(stride > 0 ? stride : 0), uint32_t(type));
}

VELKO_API_INTERNAL_AS(ComputeBuffer, void, DestroyBuffer, (ComputeBuffer * self), "DestroyBuffer", void (*)(ScriptingObjectPtr))
{
    NativeComputeBuffer* buffer = ComputeBufferOf(self);
    if (buffer == nullptr)
        return;
    delete buffer;
    self->m_Ptr = nullptr;
}

VELKO_API_INTERNAL_AS(ComputeBuffer, void, InternalSetData, (ComputeBuffer * self, ScriptingArrayPtr data, int32_t elementSize),
                      "InternalSetData", void (*)(ScriptingObjectPtr, ScriptingArrayPtr, int32_t))
{
    NativeComputeBuffer* buffer = ComputeBufferOf(self);
    if (buffer == nullptr)
        RaiseNullReferenceException("GetRef");
    if (data == nullptr || elementSize <= 0)
        return;
    const int64_t length = ScriptingArraySize(data);
    if (length > 0)
        buffer->SetData(ScriptingArrayElementAddress(data, 0, elementSize), uint64_t(length) * uint64_t(elementSize));
}

VELKO_API_INTERNAL_AS(ComputeBuffer, void, CopyCount, (ComputeBuffer * source, ComputeBuffer* destination, int32_t destinationOffset),
                      "CopyCount", void (*)(ScriptingObjectPtr, ScriptingObjectPtr, int32_t))
{
    if (destinationOffset < 0)
        return;
    NativeComputeBuffer::CopyCount(ComputeBufferOf(source), ComputeBufferOf(destination), uint32_t(destinationOffset));
}

VELKO_API_OVERLOAD(ComputeBuffer, void, Dispose, (), "Dispose")
{
    Dispose(true);
}

VELKO_API_OVERLOAD(ComputeBuffer, void, Dispose, (bool), "Dispose")
{
    DestroyBuffer(this);
    m_Ptr = nullptr;
}

VELKO_API_ROW(ComputeBuffer, "Release", &ComputeBuffer::Release)
VELKO_API_ROW(ComputeBuffer, "Finalize", &ComputeBuffer::Finalize)

void ComputeBuffer::SetDataBytes(ScriptingArrayPtr data, int32_t elementSize)
{
    if (data == nullptr)
        RaiseNullReferenceException("%s", "");
    InternalSetData(this, data, elementSize);
}
} // namespace VelkoEngine

// In order of the managed class name, built at first use.
const InternalCallTable* GetGraphicsInternalCallTables(int& outCount)
{
    static const InternalCallTable tables[] = {
        ScriptApiInternalCalls<VelkoEngine::ComputeBuffer>("VelkoEngine.ComputeBuffer"),
        ScriptApiInternalCalls<VelkoEngine::Gizmos>("VelkoEngine.Gizmos"),
        ScriptApiInternalCalls<VelkoEngine::GL>("VelkoEngine.GL"),
        ScriptApiInternalCalls<VelkoEngine::Graphics>("VelkoEngine.Graphics"),
    };
    outCount = static_cast<int>(std::size(tables));
    return tables;
}
