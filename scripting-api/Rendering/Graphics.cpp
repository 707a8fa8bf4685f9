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

// DrawTexture reinterprets the script's struct as the engine's without copying. The check covers
// the size and the offsets of color and mat, so a field added to one struct must be added at the
// same place in the other.
static_assert(sizeof(InternalDrawTextureArguments) == sizeof(GraphicsBindings::InternalDrawTextureArguments) &&
                  offsetof(InternalDrawTextureArguments, color) == offsetof(GraphicsBindings::InternalDrawTextureArguments, color) &&
                  offsetof(InternalDrawTextureArguments, mat) == offsetof(GraphicsBindings::InternalDrawTextureArguments, mat),
              "the script and the engine share the draw-texture arguments' layout");

namespace
{
// What Gizmos::color returns. set_color does not write it, so the getter gives the same value
// after any set.
ColorRGBAf s_GizmoColor(1, 1, 1, 1);

// An unchecked downcast: call it only after IsComputeBuffer has accepted the object.
ComputeBuffer* ComputeBufferObjectOf(ScriptingObjectPtr buffer)
{
    return static_cast<ComputeBuffer*>(buffer);
}

// Only a compute buffer's own field is read: any other object has none.
bool IsComputeBuffer(ScriptingObjectPtr buffer)
{
    // The class has to match exactly, so an object of a derived class is turned down as well. Null
    // is turned down first, before its class is asked for.
    return buffer != nullptr && Trellis::GetObjectClass(buffer) == Trellis::ClassOf<ComputeBuffer>();
}

// Copies the three tops to the device and leaves the stacks as they are, so it has to run after
// the pops in PopMatrix.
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
    // One state for the whole program, handed out by reference: what is written through it is what
    // DrawMeshNow and GL::Begin see next. It is built at the first call.
    static LastPassState s_State;
    return s_State;
}

// The common way from a script object to its native buffer. Null covers three cases: a null
// object, an object of another class, and a compute buffer that has been destroyed or not yet set
// up.
NativeComputeBuffer* ComputeBufferOf(ScriptingObjectPtr buffer)
{
    return VelkoEngine::IsComputeBuffer(buffer) ? static_cast<NativeComputeBuffer*>(VelkoEngine::ComputeBufferObjectOf(buffer)->m_Ptr)
                                                : nullptr;
}

void ResetGLMatrixStacks()
{
    // All three are reset together because PushMatrix and PopMatrix look only at the world stack's
    // count and take it to hold for the other two.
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

void Graphics::DrawMeshNow(Mesh* mesh, const Matrix4x4& matrix, int32_t materialIndex)
{
    // Uses the shader and the vertex channels of the last pass that was set. The shader is looked
    // up by its instance ID, so a pass whose shader has since gone counts as no pass. This check
    // comes before the mesh is resolved, so without a pass the error is reported even for a dead
    // mesh. Any negative material index is passed on as -1.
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

// The device buffer supplies the counts, so nothing here can check their values; only the position
// of the arguments is checked.
void Graphics::DrawProceduralIndirect(MeshTopology topology, ComputeBuffer* bufferWithArgs, int32_t argsOffset)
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

void Graphics::DrawTexture(InternalDrawTextureArguments& arguments)
{
    // A view of the same memory in the engine's layout, which the static_assert above makes
    // possible. No copy is made, so the view is good only as long as arguments is.
    const GraphicsBindings::InternalDrawTextureArguments& a =
        reinterpret_cast<const GraphicsBindings::InternalDrawTextureArguments&>(arguments);
    DrawGUITexture(a.screenRect, LiveObjectOf<::Texture>(a.texture), a.sourceRect, a.leftBorder, a.rightBorder, a.topBorder, a.bottomBorder,
                   a.color, LiveObjectOf<::Velko::Material>(a.mat));
}

void Graphics::Blit(Texture* source, RenderTexture* destination)
{
    ::Blit(LiveObjectOf<::Texture>(source), LiveObjectOf<::RenderTexture>(destination));
}

void Graphics::Blit(Texture* source, RenderTexture* destination, Material* material, int32_t pass)
{
    // The public form always sets the render target itself; scripts that call
    // Internal_BlitMaterial can choose with the last argument.
    Internal_BlitMaterial(source, destination, material, pass, true);
}

void Graphics::Internal_BlitMaterial(Texture* source, RenderTexture* destination, Material* material, int32_t pass, bool setRenderTarget)
{
    ::Velko::Material* native = LiveObjectOf<::Velko::Material>(material);
    // Only the material is required. Source and destination are passed on as they are, and either
    // may be null here.
    if (native == nullptr)
    {
        ReportRenderingError("Graphics.Blit: material is null");
        return;
    }
    // The material goes in by reference, which is why null has to be ruled out above.
    BlitMaterial(LiveObjectOf<::Texture>(source), LiveObjectOf<::RenderTexture>(destination), *native, pass, setRenderTarget);
}

void Graphics::BlitMultiTap(Texture* source, RenderTexture* destination, Material* material, Trellis::ScriptArrayOf<Vector2>* offsets)
{
    ::Velko::Material* native = LiveObjectOf<::Velko::Material>(material);
    // The material is tested before the offsets, so when both are missing only the material is
    // reported.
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
    // An empty array has no element 0 to take the address of, so it is passed as a count of 0 with
    // a null pointer. Otherwise the native code reads the script array's own memory, with each
    // Vector2 taken as a Vector2f, so the two types must keep the same layout.
    const int count = ScriptingArraySize(offsets);
    const Vector2f* taps = count > 0 ? &ScriptingArrayElement<Vector2f>(offsets, 0) : nullptr;
    // Eight texture-coordinate sets are all a vertex carries.
    ::BlitMultiTap(LiveObjectOf<::Texture>(source), LiveObjectOf<::RenderTexture>(destination), *native, count, taps);
}

void Graphics::Internal_SetNullRT()
{
    // The same arguments as the branch for two screen buffers in SetRenderTargetImpl, so both ways
    // of leaving a render texture have the same effect.
    RenderTextureSetActiveHelper(nullptr, 0, -1, 0);
}

void Graphics::SetRenderTarget(RenderTexture* target)
{
    // Mip level 0 and face -1 are the defaults for callers that name neither; the overload taking
    // two buffers uses them too.
    SetRenderTargetImpl(target, 0, -1);
}

void Graphics::SetRenderTarget(RenderBuffer colorBuffer, RenderBuffer depthBuffer)
{
    SetRenderTargetImpl(colorBuffer, depthBuffer, 0, -1);
}

void Graphics::SetRenderTargetImpl(RenderTexture* target, int32_t mipLevel, int32_t face)
{
    // The target is tested through the script object's own conversion to bool, and this must
    // happen before its buffers are read further down.
    if (!Object::op_Implicit(target))
    {
        Internal_SetNullRT();
        return;
    }
    // Goes through the buffer overload, so a whole texture and a pair of separate buffers pass the
    // same checks.
    SetRenderTargetImpl(target->colorBuffer(), target->depthBuffer(), mipLevel, face);
}

// The instance ID, not the surface pointer, decides whether a buffer belongs to a render texture.
// An ID that finds no loaded texture counts as the screen. Both buffers must be on the same side:
// two textures or twice the screen.
void Graphics::SetRenderTargetImpl(RenderBuffer colorBuffer, RenderBuffer depthBuffer, int32_t mipLevel, int32_t face)
{
    ::RenderTexture* colorTexture = LoadedObjectOf<::RenderTexture>(colorBuffer.m_RenderTextureInstanceID);
    ::RenderTexture* depthTexture = LoadedObjectOf<::RenderTexture>(depthBuffer.m_RenderTextureInstanceID);
    // A mixed pair is reported and the current target stays set.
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
    // The mixed pairs have been dealt with, so a missing colour texture means that the depth
    // texture is missing too.
    if (colorTexture == nullptr)
    {
        RenderTextureSetActiveHelper(nullptr, 0, -1, 0);
        return;
    }
    // The surfaces are passed as an array with a count, so the address of this one local stands
    // for an array of one. The colour texture goes along as the owner; the depth buffer may come
    // from another render texture.
    RenderSurfaceHandle colorSurface = static_cast<RenderSurfaceHandle>(colorBuffer.m_BufferPtr);
    SetRenderTargetSurfaces(1, &colorSurface, static_cast<RenderSurfaceHandle>(depthBuffer.m_BufferPtr), colorTexture, mipLevel, face, 0);
}

void Graphics::SetRandomWriteTarget(int32_t index, ComputeBuffer* buffer)
{
    // The buffer is checked before the index, so a missing buffer raises even when the index is
    // out of range as well. The bad index is only reported, and the script goes on.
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

void Graphics::ClearRandomWriteTargets()
{
    GetGfxDevice().ClearRandomWriteTargets();
}

// GL.

void GL::Begin(int32_t mode)
{
    // The script's mode numbers are translated to the device's topologies case by case, so the two
    // sets of values need not match.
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
        // Raises, so the starting value 0 never reaches ImmediateBegin as a topology.
        RaiseVelkoException("Invalid mode for GL.Begin");
    }
    const LastPassState& last = GetLastPassState();
    // Before any pass has been set the shader ID is 0 and the device gets null for the channels.
    // Unlike DrawMeshNow, this asks only whether an ID was recorded, not whether its shader is
    // still loaded.
    GetGfxDevice().ImmediateBegin(topology, last.shaderInstanceID != 0 ? &last.channels : nullptr);
}

void GL::End()
{
    GetGfxDevice().ImmediateEnd();
}

void GL::Vertex3(float x, float y, float z)
{
    GetGfxDevice().ImmediateVertex(x, y, z);
}

void GL::TexCoord2(float x, float y)
{
    // Sets the coordinate for all units at once, where MultiTexCoord2 sets it for one. Both fill
    // the third component with 0.
    GetGfxDevice().ImmediateTexCoordAll(x, y, 0.0f);
}

void GL::MultiTexCoord2(int32_t unit, float x, float y)
{
    GetGfxDevice().ImmediateTexCoord(unit, x, y, 0.0f);
}

void GL::LoadOrtho()
{
    LoadFullScreenOrthoMatrix(false, GetGfxDevice(), -1.0f, 100.0f);
}

void GL::LoadProjectionMatrix(const Matrix4x4& matrix)
{
    // Changes the device's current matrix only. The projection stack gets it when PushMatrix next
    // reads the device.
    GetGfxDevice().SetProjectionMatrix(Detail::AsNative<Matrix4x4f>(matrix));
}

void GL::LoadIdentity()
{
    Matrix4x4f identity;
    identity.SetIdentity();
    // Only the view matrix is replaced; world and projection stay as they are.
    GetGfxDevice().SetViewMatrix(identity);
}

// The world, view and projection stacks move in step, so one full or empty
// stack is reported once for the three.
void GL::PushMatrix()
{
    GfxDevice& device = GetGfxDevice();
    // Must be read before the push, which changes the count. At a count of kDepth the world push
    // is still made, so that the overflow is reported, and the other two are skipped to avoid
    // reporting it again.
    const bool full = g_WorldMatrixStack.GetCount() >= GLMatrixStack::kDepth;
    g_WorldMatrixStack.Push(device.GetWorldMatrix());
    if (full)
        return;
    g_ViewMatrixStack.Push(device.GetViewMatrix());
    g_ProjectionMatrixStack.Push(device.GetProjectionMatrix());
}

void GL::PopMatrix()
{
    // A count of 1 means that only the bottom entry is left. The world stack is popped even then,
    // so that the error is reported, while the view and projection stacks are left alone.
    const bool empty = g_WorldMatrixStack.GetCount() <= 1;
    g_WorldMatrixStack.Pop();
    if (!empty)
    {
        g_ViewMatrixStack.Pop();
        g_ProjectionMatrixStack.Pop();
    }
    // Runs in the empty case too, so the device always ends up with the matrices at the tops of
    // the stacks.
    SetDeviceMatricesFromStackTops();
}

Matrix4x4 GL::GetGPUProjectionMatrix(const Matrix4x4& projection, bool renderIntoTexture)
{
    // The device converts this copy in place, so the script's matrix is not changed and neither is
    // the device's current projection.
    Matrix4x4f result = Detail::AsNative<Matrix4x4f>(projection);
    GfxDevice& device = GetRealGfxDevice();
    const int renderer = device.GetRenderer();
    // Every OpenGL renderer counts here, ES or desktop. A new OpenGL renderer has to be added to
    // this test, or its matrices would be converted for the other clip space.
    const bool openGLClipSpace =
        renderer == kGfxRendererOpenGLES20 || renderer == kGfxRendererOpenGLES3x || renderer == kGfxRendererOpenGLCore;
    device.CalculateDeviceProjectionMatrix(result, openGLClipSpace, renderIntoTexture);
    return Detail::AsNative<Matrix4x4>(result);
}

void GL::SetRevertBackfacing(bool revertBackFaces)
{
    GetGfxDevice().SetRevertBackfacing(revertBackFaces);
}

void GL::Clear(bool clearDepth, bool clearColor, const Color& backgroundColor, float depth)
{
    // Stencil has no switch of its own and goes with depth. Clear(true, false, ...) asks for depth
    // and stencil and leaves the colour alone; with both switches off the flags stay 0.
    uint32_t flags = 0;
    if (clearColor)
        flags |= kGfxClearColor;
    if (clearDepth)
        flags |= kGfxClearDepth | kGfxClearStencil;
    // A part viewport the device cannot clear alone is cleared by drawing.
    ClearRenderTarget(flags, Detail::FloatsFromScript<ColorRGBAf>(backgroundColor), depth, 0);
}

void GL::ClearWithSkybox(bool clearDepth, Camera* camera)
{
    ::Camera* native = LiveObjectOf<::Camera>(camera);
    // Done before the camera is looked at, so depth and stencil are cleared even for a null
    // camera. The colour is not cleared; the sky is drawn over it.
    if (clearDepth)
        GetGfxDevice().Clear(kGfxClearDepth | kGfxClearStencil, ColorRGBAf(0, 0, 0, 0), 1.0f, 0);
    if (native == nullptr)
        return;
    // The camera's own sky first, then the level's.
    ::Velko::Material* sky = nullptr;
    // A disabled skybox, or one whose material is not loaded, leaves sky null, so the level's
    // material is used just as if the camera had no skybox.
    if (::GameObject* object = native->GetGameObjectPtr())
        if (::Skybox* skybox = object->QueryComponent<::Skybox>(); skybox != nullptr && skybox->GetEnabled())
            sky = LoadedObjectOf<::Velko::Material>(skybox->GetMaterialInstanceID());
    if (sky == nullptr)
        if (::RenderSettings* settings = GetRenderSettingsPtr())
            sky = LoadedObjectOf<::Velko::Material>(settings->GetSkyboxMaterialInstanceID());
    // With no material from either source nothing is drawn and no error is reported.
    if (sky != nullptr)
        DrawSkybox(*sky, *native);
}

// Gizmos draw nothing outside an editor; their colour reads opaque white.

void Gizmos::DrawLine(const Vector3&, const Vector3&) {}

// The drawing calls do nothing but must exist, since s_GizmosRows binds them for scripts.
void Gizmos::DrawWireCube(const Vector3&, const Vector3&) {}

void Gizmos::DrawCube(const Vector3&, const Vector3&) {}

Color Gizmos::color()
{
    return Detail::AsNative<Color>(s_GizmoColor);
}

void Gizmos::set_color(const Color& value)
{
    // The cast only marks the parameter as used; the value is dropped.
    static_cast<void>(value);
}

void Gizmos::set_matrix(const Matrix4x4& value)
{
    static_cast<void>(value);
}

// ComputeBuffer: the native buffer owns a device buffer (none on a device
// without compute, where uploads and counts do nothing).

ComputeBuffer* ComputeBuffer::New(int32_t count, int32_t stride, ComputeBufferType type)
{
    ComputeBuffer* buffer = Trellis::New<ComputeBuffer>();
    // InitBuffer begins by destroying whatever m_Ptr refers to, so the field has to be null before
    // that call.
    buffer->m_Ptr = nullptr;
    InitBuffer(buffer, count, stride, int32_t(type));
    return buffer;
}

void ComputeBuffer::InitBuffer(ComputeBuffer* self, int32_t count, int32_t stride, int32_t type)
{
    // A null self or an object of another class is turned down before m_Ptr is touched.
    if (!IsComputeBuffer(self))
        RaiseNullExceptionForObject(self);
    // A second InitBuffer on the same object frees the first native buffer here; otherwise the
    // assignment below would lose the only pointer to it.
    DestroyBuffer(self);
    // Negative sizes become 0 before the cast. A count of -1 cast directly to uint64_t would be
    // 18446744073709551615. The script object owns the new buffer until DestroyBuffer deletes it.
    self->m_Ptr = new NativeComputeBuffer(uint64_t(count > 0 ? count : 0), uint64_t(stride > 0 ? stride : 0), uint32_t(type));
}

// May be called repeatedly: after the first time m_Ptr is null, ComputeBufferOf returns null and
// nothing happens. This is what lets Dispose follow an explicit destroy.
void ComputeBuffer::DestroyBuffer(ComputeBuffer* self)
{
    NativeComputeBuffer* buffer = ComputeBufferOf(self);
    if (buffer == nullptr)
        return;
    delete buffer;
    // Cleared straight after the delete, so no later call can reach the freed buffer.
    self->m_Ptr = nullptr;
}

void ComputeBuffer::InternalSetData(ComputeBuffer* self, ScriptingArrayPtr data, int32_t elementSize)
{
    NativeComputeBuffer* buffer = ComputeBufferOf(self);
    // A destroyed buffer raises, while missing data or an element size of zero or less is ignored
    // without a report.
    if (buffer == nullptr)
        RaiseNullReferenceException("GetRef");
    if (data == nullptr || elementSize <= 0)
        return;
    const int64_t length = ScriptingArraySize(data);
    // The address of element 0 is taken only when there is one. The byte count is made in 64 bits:
    // 600000000 elements of 4 bytes are 2400000000 bytes, more than an int32_t can hold.
    if (length > 0)
        buffer->SetData(ScriptingArrayElementAddress(data, 0, elementSize), uint64_t(length) * uint64_t(elementSize));
}

void ComputeBuffer::CopyCount(ComputeBuffer* source, ComputeBuffer* destination, int32_t destinationOffset)
{
    // A negative offset is ignored, because the cast below would make it a large positive one.
    // Either buffer can be null in the call, as ComputeBufferOf gives null for a missing or
    // destroyed one.
    if (destinationOffset < 0)
        return;
    NativeComputeBuffer::CopyCount(ComputeBufferOf(source), ComputeBufferOf(destination), uint32_t(destinationOffset));
}

void ComputeBuffer::Dispose()
{
    Dispose(true);
}

// The flag is not used: both overloads free the native buffer at once.
void ComputeBuffer::Dispose(bool)
{
    DestroyBuffer(this);
    m_Ptr = nullptr;
}

void ComputeBuffer::SetDataBytes(ScriptingArrayPtr data, int32_t elementSize)
{
    // Stricter than InternalSetData, which ignores null data: here the script gets an exception.
    if (data == nullptr)
        RaiseNullReferenceException("%s", "");
    InternalSetData(this, data, elementSize);
}

// Each row ties a script name to a member, and the name often differs from the C++ one:
// DrawMeshNow answers "INTERNAL_CALL_Internal_DrawMeshNow2". The function type beside it is the
// engine-side signature, with wrappers as ScriptingObjectPtr and math types in native form. The
// casts on Blit and SetRenderTargetImpl pick one overload.
static const ScriptApiRows<Graphics> s_GraphicsRows{
    ScriptApiRow::StaticCallAs<&Graphics::DrawMeshNow, void (*)(ScriptingObjectPtr, const Matrix4x4f&, int32_t)>(
        "INTERNAL_CALL_Internal_DrawMeshNow2"),
    ScriptApiRow::StaticCallAs<&Graphics::DrawProceduralIndirect, void (*)(int32_t, ScriptingObjectPtr, int32_t)>("DrawProceduralIndirect"),
    ScriptApiRow::StaticCallAs<&Graphics::DrawTexture, void (*)(const GraphicsBindings::InternalDrawTextureArguments&)>("DrawTexture"),
    ScriptApiRow::StaticCallAs<static_cast<void (*)(Texture*, RenderTexture*)>(&Graphics::Blit),
                               void (*)(ScriptingObjectPtr, ScriptingObjectPtr)>("Blit"),
    ScriptApiRow::StaticCallAs<&Graphics::Internal_BlitMaterial, void (*)(ScriptingObjectPtr, ScriptingObjectPtr, ScriptingObjectPtr,
                                                                          int32_t, bool)>("Internal_BlitMaterial"),
    ScriptApiRow::StaticCallAs<&Graphics::BlitMultiTap, void (*)(ScriptingObjectPtr, ScriptingObjectPtr, ScriptingObjectPtr,
                                                                 ScriptingArrayPtr)>("Internal_BlitMultiTap"),
    ScriptApiRow::Internal<&Graphics::Internal_SetNullRT>("Internal_SetNullRT"),
    ScriptApiRow::StaticCallAs<static_cast<void (*)(RenderBuffer, RenderBuffer, int32_t, int32_t)>(&Graphics::SetRenderTargetImpl),
                               void (*)(const GraphicsBindings::ScriptRenderBuffer&, const GraphicsBindings::ScriptRenderBuffer&, int32_t,
                                        int32_t)>("Internal_SetRTSimple"),
    ScriptApiRow::StaticCallAs<&Graphics::SetRandomWriteTarget, void (*)(int32_t, ScriptingObjectPtr)>(
        "Internal_SetRandomWriteTargetBuffer"),
    ScriptApiRow::Internal<&Graphics::ClearRandomWriteTargets>("ClearRandomWriteTargets"),
};

// Members that take only plain numbers and bools are bound directly; those with a matrix, a colour
// or an object also name their engine-side signature.
static const ScriptApiRows<GL> s_GLRows{
    ScriptApiRow::Internal<&GL::Begin>("Begin"),
    ScriptApiRow::Internal<&GL::End>("End"),
    ScriptApiRow::Internal<&GL::Vertex3>("Vertex3"),
    ScriptApiRow::Internal<&GL::TexCoord2>("TexCoord2"),
    ScriptApiRow::Internal<&GL::MultiTexCoord2>("MultiTexCoord2"),
    ScriptApiRow::Internal<&GL::LoadOrtho>("LoadOrtho"),
    ScriptApiRow::StaticCallAs<&GL::LoadProjectionMatrix, void (*)(const Matrix4x4f&)>("INTERNAL_CALL_LoadProjectionMatrix"),
    ScriptApiRow::Internal<&GL::LoadIdentity>("LoadIdentity"),
    ScriptApiRow::Internal<&GL::PushMatrix>("PushMatrix"),
    ScriptApiRow::Internal<&GL::PopMatrix>("PopMatrix"),
    ScriptApiRow::StaticCallAs<&GL::GetGPUProjectionMatrix, Matrix4x4f (*)(const Matrix4x4f&, bool)>(
        "INTERNAL_CALL_GetGPUProjectionMatrix"),
    ScriptApiRow::Internal<&GL::SetRevertBackfacing>("SetRevertBackfacing"),
    ScriptApiRow::StaticCallAs<&GL::Clear, void (*)(bool, bool, const ColorRGBAf&, float)>("INTERNAL_CALL_Internal_Clear"),
    ScriptApiRow::StaticCallAs<&GL::ClearWithSkybox, void (*)(bool, ScriptingObjectPtr)>("ClearWithSkybox"),
};

static const ScriptApiRows<Gizmos> s_GizmosRows{
    ScriptApiRow::StaticCallAs<&Gizmos::DrawLine, void (*)(const Vector3f&, const Vector3f&)>("INTERNAL_CALL_DrawLine"),
    ScriptApiRow::StaticCallAs<&Gizmos::DrawWireCube, void (*)(const Vector3f&, const Vector3f&)>("INTERNAL_CALL_DrawWireCube"),
    ScriptApiRow::StaticCallAs<&Gizmos::DrawCube, void (*)(const Vector3f&, const Vector3f&)>("INTERNAL_CALL_DrawCube"),
    ScriptApiRow::StaticGetterAs<&Gizmos::color, ColorRGBAf>("INTERNAL_get_color"),
    ScriptApiRow::StaticSetterAs<&Gizmos::set_color, ColorRGBAf>("INTERNAL_set_color"),
    ScriptApiRow::StaticSetterAs<&Gizmos::set_matrix, Matrix4x4f>("INTERNAL_set_matrix"),
};

// InitBuffer and its neighbours are static and receive the buffer as their first argument, while
// the Method rows are called on the object itself. Dispose appears twice because both overloads
// carry that name.
static const ScriptApiRows<ComputeBuffer> s_ComputeBufferRows{
    ScriptApiRow::StaticCallAs<&ComputeBuffer::InitBuffer, void (*)(ScriptingObjectPtr, int32_t, int32_t, int32_t)>("InitBuffer"),
    ScriptApiRow::StaticCallAs<&ComputeBuffer::DestroyBuffer, void (*)(ScriptingObjectPtr)>("DestroyBuffer"),
    ScriptApiRow::StaticCallAs<&ComputeBuffer::InternalSetData, void (*)(ScriptingObjectPtr, ScriptingArrayPtr, int32_t)>(
        "InternalSetData"),
    ScriptApiRow::StaticCallAs<&ComputeBuffer::CopyCount, void (*)(ScriptingObjectPtr, ScriptingObjectPtr, int32_t)>("CopyCount"),
    ScriptApiRow::Method<static_cast<void (ComputeBuffer::*)()>(&ComputeBuffer::Dispose)>("Dispose"),
    ScriptApiRow::Method<static_cast<void (ComputeBuffer::*)(bool)>(&ComputeBuffer::Dispose)>("Dispose"),
    ScriptApiRow::Method<&ComputeBuffer::Release>("Release"),
    ScriptApiRow::Method<&ComputeBuffer::Finalize>("Finalize"),
};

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
    // The count is taken from the array, so adding a class above needs no change here.
    outCount = static_cast<int>(std::size(tables));
    return tables;
}
